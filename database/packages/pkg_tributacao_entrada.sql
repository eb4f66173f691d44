-- Package pkg_tributacao_entrada (of zorva_mat): the taxes of an incoming invoice.
--
--   pkg_tributacao_entrada.gera_tributacao_item(p_sequencial_nota numeric) returns void
--   pkg_tributacao_entrada.partes_item(p_sequencial_nota numeric) returns table (...)
--   pkg_tributacao_entrada.partes_item_centavos(p_sequencial_nota numeric) returns table (...)
--   pkg_tributacao_entrada.gera_rateio_itens(p_sequencial_nota_entrada numeric) returns void
--   pkg_tributacao_entrada.rateia(p_valor numeric, p_pesos numeric[]) returns numeric[]
--   aggregate pkg_tributacao_entrada.soma(bigint)

CREATE SCHEMA pkg_tributacao_entrada;

-- The sum of amounts in whole cents (bigint), as sum() gives it (nulls skipped, null when
-- there is no value), kept as a plain running bigint. sum(bigint) keeps a wide
-- accumulator per group and answers a numeric; the tax lines sum a few items into many
-- groups and go on computing in cents, where this is cheaper.
--   SELECT pkg_tributacao_entrada.soma(v) FROM (VALUES (150::bigint), (NULL), (225)) t (v)   -- 375
CREATE AGGREGATE pkg_tributacao_entrada.soma(bigint) (
  SFUNC = int8pl,
  STYPE = bigint,
  PARALLEL = SAFE
);

-- Spreads p_valor over weights in proportion, rounded to cents, so that the parts add
-- up to p_valor exactly: each part is round(p_valor * weight / sum of weights, 2) and
-- the rounding difference goes to the largest weight (the first of equal ones). With
-- no positive weight sum, the whole value goes to the first largest weight. Null value
-- reads as 0; an empty array gives an empty array.
--   SELECT pkg_tributacao_entrada.rateia(10, ARRAY[1, 1, 1])   -- {3.34,3.33,3.33}
CREATE FUNCTION pkg_tributacao_entrada.rateia(p_valor numeric, p_pesos numeric[]) RETURNS numeric[]
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
  n       integer := coalesce(cardinality(p_pesos), 0);
  total   numeric := 0;
  maior   integer := 1;
  partes  numeric[] := '{}';
  soma    numeric := 0;
  valor   numeric := coalesce(p_valor, 0);
  k       integer;
BEGIN
  IF n = 0 THEN
    RETURN partes;
  END IF;
  FOR k IN 1 .. n LOOP
    total := total + coalesce(p_pesos[k], 0);
    IF coalesce(p_pesos[k], 0) > coalesce(p_pesos[maior], 0) THEN
      maior := k;
    END IF;
  END LOOP;
  FOR k IN 1 .. n LOOP
    partes[k] := CASE WHEN total > 0 THEN round(valor * coalesce(p_pesos[k], 0) / total, 2) ELSE 0 END;
    soma := soma + partes[k];
  END LOOP;
  partes[maior] := partes[maior] + (round(valor, 2) - soma);
  RETURN partes;
END
$$;

-- Re-apportions the header's discount (descontos), freight (frete) and accessory
-- expenses (despesas_acessorias) of an invoice over its stock items in proportion to
-- their goods value (valor_mercadoria), into the items' desconto_nota, valor_frete and
-- despesas_acessorias (rateia above: parts in cents, the rounding difference on the item
-- of largest goods value, the first by key among equal ones). The header has no insurance
-- value, so none is spread.
-- The items' taxes are to be reprocessed from the new values, so every manual change is
-- withdrawn: tributacao_alterada_manual becomes 0 (not null: the header's discount step
-- counts the items whose flag is set to decide whether to re-apportion) and the release
-- flags liberado_valor_icms_nfe, liberado_valor_ipi_nfe, liberado_valor_pis_nfe,
-- liberado_valor_cofins_nfe, liberado_valor_iss, libera_base_dif_aliquota and
-- libera_valor_desoneracao become 0. The routine spreads values only: the items' tax
-- values and the tax lines stay as they are (the header recomputes each item's taxes and
-- then regenerates the lines with gera_tributacao_item, in its save's transaction); the
-- header totals are recomputed (zorva_mat.atualiza_nota_entrada).
-- Writes: the invoice's zorva_mat.item_entrada rows (and its header totals). An invoice
-- without stock items, or an unknown key, changes nothing.
-- Example: discount 10.00 over items of goods value 100.00, 100.00 and 100.00 gives
-- desconto_nota 3.34, 3.33 and 3.33.
--   SELECT pkg_tributacao_entrada.gera_rateio_itens(1234)
CREATE FUNCTION pkg_tributacao_entrada.gera_rateio_itens(p_sequencial_nota_entrada numeric) RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_nota  record;
  v_itens numeric[];
  v_pesos numeric[];
  v_desc  numeric[];
  v_frete numeric[];
  v_desp  numeric[];
BEGIN
  SELECT n.descontos, n.frete, n.despesas_acessorias
    INTO v_nota
    FROM zorva_mat.nota_entrada n
   WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada
     FOR UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;

  SELECT array_agg(i.sequencial_item_entrada ORDER BY i.sequencial_item_entrada),
         array_agg(i.valor_mercadoria ORDER BY i.sequencial_item_entrada)
    INTO v_itens, v_pesos
    FROM zorva_mat.item_entrada i
   WHERE i.sequencial_nota_entrada = p_sequencial_nota_entrada;
  IF v_itens IS NULL THEN
    RETURN;
  END IF;

  v_desc  := pkg_tributacao_entrada.rateia(v_nota.descontos, v_pesos);
  v_frete := pkg_tributacao_entrada.rateia(v_nota.frete, v_pesos);
  v_desp  := pkg_tributacao_entrada.rateia(v_nota.despesas_acessorias, v_pesos);

  UPDATE zorva_mat.item_entrada i
     SET desconto_nota              = x.desconto,
         valor_frete                = x.frete,
         despesas_acessorias        = x.despesas,
         tributacao_alterada_manual = 0,
         liberado_valor_icms_nfe    = 0,
         liberado_valor_ipi_nfe     = 0,
         liberado_valor_pis_nfe     = 0,
         liberado_valor_cofins_nfe  = 0,
         liberado_valor_iss         = 0,
         libera_base_dif_aliquota   = 0,
         libera_valor_desoneracao   = 0
    FROM unnest(v_itens, v_desc, v_frete, v_desp) AS x (item, desconto, frete, despesas)
   WHERE i.sequencial_item_entrada = x.item;

  PERFORM zorva_mat.atualiza_nota_entrada(p_sequencial_nota_entrada);
END
$$;


-- The stock items of an invoice as parts of its tax lines, in cents: the amounts they
-- bring to each tax kind (codigo_tipo_imposto 1 ICMS, 2 IPI, 3 PIS, 4 COFINS, 11 ISS) and
-- taxation type (1 taxed, 2 exempt, 3 other, 4 DIFAL, 5 ICMS ST), with the line's CFOP,
-- rate, corresponding ICMS rate and base reduction. The items are read from
-- zorva_mat.item_entrada_tributacao (their amounts in cents, the per-item roundings
-- already taken) and first summed over their perfil, the one column of what decides
-- their lines, in one pass that looks nothing up; the deciding values are read once per
-- perfil, the situations, the supplier and the company's settings joined once per such
-- group, which is classified and summed again over what decides the lines (taxation
-- types instead of codes), so that a part sums the items of one such group. Sums are
-- whole cents (bigint), exact. partes_item gives the parts in money; gera_tributacao_item
-- groups these into the lines. The rules are those of gera_tributacao_item; parts of no
-- base and no value are left out. The items' own values are the input: nothing is
-- recomputed.
CREATE FUNCTION pkg_tributacao_entrada.partes_item_centavos(p_sequencial_nota numeric)
RETURNS TABLE (codigo_tipo_imposto numeric, codigo_tipo_tributacao numeric,
               codigo_natureza_operacao numeric, aliquota numeric, aliquota_icms_corresp numeric,
               reducao_base_icms numeric, base_calculo bigint, imposto_creditado bigint)
LANGUAGE sql STABLE
AS $$
  SELECT p.imposto, p.tipo, g.cfop, p.aliquota, p.corresp, p.reducao, p.base, p.valor
    FROM (
      SELECT c.cfop, c.t_icms, c.icms, c.reducao, c.aliquota_st, c.diferencial, c.interna,
             c.t_ipi, c.ipi, c.t_pis, c.aliquota_pis, c.t_cofins, c.aliquota_cofins, c.aliquota_iss,
             pkg_tributacao_entrada.soma(c.vc) AS vc,
             coalesce(pkg_tributacao_entrada.soma(c.b_icms), 0) AS b_icms,
             coalesce(pkg_tributacao_entrada.soma(c.b_diferida), 0) AS b_diferida,
             coalesce(pkg_tributacao_entrada.soma(c.isentas), 0) AS isentas,
             coalesce(pkg_tributacao_entrada.soma(c.v_icms), 0) AS v_icms,
             coalesce(pkg_tributacao_entrada.soma(c.b_st), 0) AS b_st,
             coalesce(pkg_tributacao_entrada.soma(c.v_st), 0) AS v_st,
             coalesce(pkg_tributacao_entrada.soma(c.b_dif), 0) AS b_dif,
             pkg_tributacao_entrada.soma(c.v_dif) AS v_dif,
             coalesce(pkg_tributacao_entrada.soma(c.b_ipi), 0) AS b_ipi,
             pkg_tributacao_entrada.soma(c.v_ipi) AS v_ipi,
             coalesce(pkg_tributacao_entrada.soma(c.b_pis), 0) AS b_pis,
             coalesce(pkg_tributacao_entrada.soma(c.v_pis), 0) AS v_pis,
             coalesce(pkg_tributacao_entrada.soma(c.b_cofins), 0) AS b_cofins,
             coalesce(pkg_tributacao_entrada.soma(c.v_cofins), 0) AS v_cofins,
             coalesce(pkg_tributacao_entrada.soma(c.b_iss), 0) AS b_iss,
             coalesce(pkg_tributacao_entrada.soma(c.v_iss), 0) AS v_iss
        FROM (
          SELECT k.cfop,
                 -- ICMS: 1 taxed and credited, 2 exempt, 3 other (t = 1 without credit too)
                 CASE WHEN st.codigo_tipo_tributacao = 1 AND k.credita_icms = 1 THEN 1
                      WHEN st.codigo_tipo_tributacao = 2 THEN 2 ELSE 3 END AS t_icms,
                 k.icms, k.reducao, k.aliquota_st, k.diferencial, k.interna,
                 -- IPI: 1 taxed, credited and recovered by the company, 2 exempt, 3 other
                 CASE WHEN si.codigo_tipo_tributacao = 1 AND k.credita_ipi = 1 AND cfg.recupera_ipi THEN 1
                      WHEN si.codigo_tipo_tributacao = 2 THEN 2 ELSE 3 END AS t_ipi,
                 k.ipi,
                 -- PIS and COFINS by the CST: 1 credited, 2 exempt (70-75), 3 other
                 CASE WHEN k.cst_pis IN ('50', '51', '52', '53', '54', '55', '56',
                                         '60', '61', '62', '63', '64', '65', '66')
                           AND k.credita_pis = 1 AND (NOT n.pessoa_fisica OR sp.permite_pessoa_fisica = 1) THEN 1
                      WHEN k.cst_pis IN ('70', '71', '72', '73', '74', '75') THEN 2
                      ELSE 3 END AS t_pis,
                 k.aliquota_pis,
                 CASE WHEN k.cst_cofins IN ('50', '51', '52', '53', '54', '55', '56',
                                            '60', '61', '62', '63', '64', '65', '66')
                           AND k.credita_cofins = 1 AND (NOT n.pessoa_fisica OR sc.permite_pessoa_fisica = 1) THEN 1
                      WHEN k.cst_cofins IN ('70', '71', '72', '73', '74', '75') THEN 2
                      ELSE 3 END AS t_cofins,
                 k.aliquota_cofins,
                 -- ISS: not on freight invoices
                 CASE WHEN NOT n.frete THEN k.aliquota_iss END AS aliquota_iss,
                 k.vc, k.b_icms, k.v_icms,
                 -- the deferred share and the reduction's exempt part count for credited ICMS only
                 CASE WHEN st.codigo_tipo_tributacao = 1 AND k.credita_icms = 1 THEN k.b_diferida END AS b_diferida,
                 CASE WHEN st.codigo_tipo_tributacao = 1 AND k.credita_icms = 1 THEN k.isentas END AS isentas,
                 k.b_st, k.v_st, k.b_dif, k.v_dif, k.b_ipi, k.v_ipi, k.b_pis, k.v_pis, k.b_cofins, k.v_cofins,
                 CASE WHEN NOT n.frete THEN k.b_iss END AS b_iss,
                 CASE WHEN NOT n.frete THEN k.v_iss END AS v_iss
            FROM (
              -- the items of one perfil summed, the deciding values read from the first of
              -- them by its key (a lookup per perfil, never a pass over other invoices)
              SELECT r.cfop, r.cst_icms, r.credita_icms, r.icms, r.reducao, r.aliquota_st, r.diferencial,
                     r.interna, r.cst_ipi, r.credita_ipi, r.ipi, r.cst_pis, r.credita_pis, r.aliquota_pis,
                     r.cst_cofins, r.credita_cofins, r.aliquota_cofins, r.aliquota_iss, s.*
                FROM (SELECT min(t.sequencial_item_entrada) AS item,
                             pkg_tributacao_entrada.soma(t.vc) AS vc,
                             pkg_tributacao_entrada.soma(t.b_icms) AS b_icms,
                             pkg_tributacao_entrada.soma(t.v_icms) AS v_icms,
                             pkg_tributacao_entrada.soma(t.b_diferida) AS b_diferida,
                             pkg_tributacao_entrada.soma(t.isentas) AS isentas,
                             pkg_tributacao_entrada.soma(t.b_st) AS b_st,
                             pkg_tributacao_entrada.soma(t.v_st) AS v_st,
                             pkg_tributacao_entrada.soma(t.b_dif) AS b_dif,
                             pkg_tributacao_entrada.soma(t.v_dif) AS v_dif,
                             pkg_tributacao_entrada.soma(t.b_ipi) AS b_ipi,
                             pkg_tributacao_entrada.soma(t.v_ipi) AS v_ipi,
                             pkg_tributacao_entrada.soma(t.b_pis) AS b_pis,
                             pkg_tributacao_entrada.soma(t.v_pis) AS v_pis,
                             pkg_tributacao_entrada.soma(t.b_cofins) AS b_cofins,
                             pkg_tributacao_entrada.soma(t.v_cofins) AS v_cofins,
                             pkg_tributacao_entrada.soma(t.b_iss) AS b_iss,
                             pkg_tributacao_entrada.soma(t.v_iss) AS v_iss
                        FROM zorva_mat.item_entrada_tributacao t
                       WHERE t.sequencial_nota_entrada = p_sequencial_nota
                       GROUP BY t.perfil) s
               CROSS JOIN LATERAL (SELECT r0.* FROM zorva_mat.item_entrada_tributacao r0
                                    WHERE r0.sequencial_item_entrada = s.item LIMIT 1) r
              -- planned on its own, so that the situations below are joined to its result
              OFFSET 0
            ) k
           CROSS JOIN (SELECT coalesce(f.tipo_entidade = 'F', false) AS pessoa_fisica,
                              coalesce(c.frete, 0) = 1 AS frete
                         FROM zorva_mat.nota_entrada n0
                         LEFT JOIN zorva_mat.categoria_nota_entrada c
                                ON c.sequencial_categoria_entrada = n0.sequencial_categoria_entrada
                         LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n0.codigo_fornecedor
                        WHERE n0.sequencial_nota_entrada = p_sequencial_nota) n
           CROSS JOIN (SELECT coalesce(max(z.recupera_ipi), 0) = 1 AS recupera_ipi FROM zorva.config_zorva z) cfg
            LEFT JOIN zorva_fis.situacao_tributaria st ON st.codigo_situacao_tributaria = k.cst_icms
            LEFT JOIN zorva_fis.situacao_tributaria_ipi si ON si.codigo_situacao_ipi = k.cst_ipi
            LEFT JOIN zorva_fis.situacao_tributaria_pis_cofins sp ON sp.codigo_situacao_pis_cofins = k.cst_pis
            LEFT JOIN zorva_fis.situacao_tributaria_pis_cofins sc ON sc.codigo_situacao_pis_cofins = k.cst_cofins
        ) c
       GROUP BY c.cfop, c.t_icms, c.icms, c.reducao, c.aliquota_st, c.diferencial, c.interna,
                c.t_ipi, c.ipi, c.t_pis, c.aliquota_pis, c.t_cofins, c.aliquota_cofins, c.aliquota_iss
    ) g
   -- the ten parts of a group, one row each (constant rows and CASE expressions, so that
   -- nothing is set up again for each group)
   CROSS JOIN (VALUES
     -- ICMS of the items' own operation: the credited base less the deferred share, the
     -- reduction's exempt part, the rest of the accounting value as other
     (1, 1::numeric, NULL::numeric), (2, 1, 2), (3, 1, 3),
     -- ICMS ST and DIFAL: only items that carry a value of them
     (4, 1, 5), (5, 1, 4),
     -- IPI, PIS and COFINS, ISS of service items
     (6, 2, NULL), (7, 2, 3), (8, 3, NULL), (9, 4, NULL), (10, 11, 1)) s (parte, imposto, tipo)
   CROSS JOIN LATERAL (SELECT
     s.imposto,
     coalesce(s.tipo, CASE s.parte WHEN 1 THEN g.t_icms WHEN 6 THEN g.t_ipi WHEN 8 THEN g.t_pis
                                   ELSE g.t_cofins END) AS tipo,
     CASE s.parte WHEN 1 THEN CASE WHEN g.t_icms = 1 THEN g.icms ELSE 0 END
                  WHEN 4 THEN coalesce(g.aliquota_st, 0)
                  WHEN 5 THEN coalesce(g.diferencial, 0)
                  WHEN 6 THEN CASE WHEN g.t_ipi = 1 THEN g.ipi ELSE 0 END
                  WHEN 8 THEN CASE WHEN g.t_pis = 1 THEN g.aliquota_pis ELSE 0 END
                  WHEN 9 THEN CASE WHEN g.t_cofins = 1 THEN g.aliquota_cofins ELSE 0 END
                  WHEN 10 THEN coalesce(g.aliquota_iss, 0)
                  ELSE 0 END AS aliquota,
     CASE s.parte WHEN 1 THEN CASE WHEN g.t_icms = 1 THEN g.icms END
                  WHEN 4 THEN g.icms
                  WHEN 5 THEN g.interna END AS corresp,
     CASE WHEN s.parte = 1 AND g.t_icms = 1 AND g.reducao > 0 THEN g.reducao END AS reducao,
     CASE s.parte WHEN 1 THEN CASE WHEN g.t_icms = 1 THEN g.b_icms - g.b_diferida ELSE g.vc END
                  WHEN 2 THEN CASE WHEN g.t_icms = 1 THEN g.isentas ELSE 0 END
                  WHEN 3 THEN CASE WHEN g.t_icms = 1 THEN g.vc - (g.b_icms - g.b_diferida) - g.isentas
                                   ELSE 0 END
                  WHEN 4 THEN g.b_st
                  WHEN 5 THEN g.b_dif
                  WHEN 6 THEN CASE WHEN g.t_ipi = 1 THEN g.b_ipi ELSE g.vc END
                  WHEN 7 THEN CASE WHEN g.t_ipi = 1 THEN g.vc - g.b_ipi ELSE 0 END
                  WHEN 8 THEN g.b_pis
                  WHEN 9 THEN g.b_cofins
                  ELSE g.b_iss END AS base,
     CASE s.parte WHEN 1 THEN CASE WHEN g.t_icms = 1 THEN g.v_icms ELSE 0 END
                  WHEN 4 THEN g.v_st
                  WHEN 5 THEN g.v_dif
                  WHEN 6 THEN CASE WHEN g.t_ipi = 1 THEN g.v_ipi ELSE 0 END
                  WHEN 8 THEN CASE WHEN g.t_pis = 1 THEN g.v_pis ELSE 0 END
                  WHEN 9 THEN CASE WHEN g.t_cofins = 1 THEN g.v_cofins ELSE 0 END
                  WHEN 10 THEN g.v_iss
                  ELSE 0 END AS valor) p
   WHERE p.base <> 0 OR p.valor <> 0
$$;

-- The parts of partes_item_centavos in money (numeric, two decimals): what
-- pkg_nota_entrada.validar_nota_imposto compares the lines with.
--   SELECT * FROM pkg_tributacao_entrada.partes_item(1234)
CREATE FUNCTION pkg_tributacao_entrada.partes_item(p_sequencial_nota numeric)
RETURNS TABLE (codigo_tipo_imposto numeric, codigo_tipo_tributacao numeric,
               codigo_natureza_operacao numeric, aliquota numeric, aliquota_icms_corresp numeric,
               reducao_base_icms numeric, base_calculo numeric, imposto_creditado numeric)
LANGUAGE sql STABLE
AS $$
  SELECT p.codigo_tipo_imposto, p.codigo_tipo_tributacao, p.codigo_natureza_operacao, p.aliquota,
         p.aliquota_icms_corresp, p.reducao_base_icms, p.base_calculo * 0.01, p.imposto_creditado * 0.01
    FROM pkg_tributacao_entrada.partes_item_centavos(p_sequencial_nota) p
$$;

-- Writes the tax lines of an invoice's stock items (zorva_mat.tributacao_entrada, kinds
-- 1 ICMS, 2 IPI, 3 PIS, 4 COFINS and 11 ISS) from the items' own columns (as
-- zorva_mat.item_entrada_tributacao keeps them, through partes_item_centavos); the item
-- editors compute the items' taxes, this routine recomputes none of them.
-- Lines are grouped by kind, taxation type, CFOP and rate (the entry book's grouping),
-- summing the items' bases and values as they are stored (cents summed, so a line's
-- value is within a cent per item of its base times its rate). Per item, with VC its
-- accounting value (goods + IPI + ICMS ST + freight + accessory expenses - the invoice's
-- discount share) and t the codigo_tipo_tributacao of its situation (3 when unknown):
-- - ICMS, t = 1 and the item credits ICMS (credita_icms = 1): type 1 with the item's
--   ICMS base (less the deferred share, icms_diferido % of the base, rounded to the cent),
--   its rate and ICMS value (imposto_creditado); the part the base reduction removed,
--   base x reducao / (100 - reducao) to the cent, at most VC less the base (all of that at
--   a reduction of 100 %), to type 2; the rest of VC (the deferred share, IPI, ST, expenses outside the base) to
--   type 3. t = 1 without credit: VC to type 3; t = 2: VC to type 2; any other: VC to 3.
-- - ICMS ST (items with a valor_icms_st): type 5 with the ST base, rate and value.
--   DIFAL (items with a valor_diferencial_aliquota): type 4 with the DIFAL base, the rate
--   difference and the value. aliquota_icms_corresp: the item's own ICMS rate on types 1
--   and 5, the destination's internal rate on type 4; reducao_base_icms the reduction of
--   type 1 lines. Where the items of one line differ in these, the line leaves them null.
-- - IPI: type 1 with base, rate and value when the IPI situation is of type 1, the item
--   credits IPI and the company recovers it (zorva.config_zorva.recupera_ipi = 1), the
--   rest of VC to type 3; otherwise VC to type 2 (situation of type 2) or type 3.
-- - PIS and COFINS, by the CST number: 50-56 and 60-66 with the item's credit box ticked:
--   type 1 with base, rate and value; 70-75: the base to type 2; 98, 99, any other, and a
--   credit CST without the box: the base to type 3. A supplier that is a natural person
--   (tipo_entidade 'F') gives no credit unless the situation allows it
--   (permite_pessoa_fisica = 1, the presumed credit): then its base goes to type 3.
-- - ISS: items with an ISS value, type 1 with base, rate and value; none on a freight
--   invoice (categoria_nota_entrada.frete = 1).
-- For ICMS and IPI the lines so split VC exactly: for each kind, the bases of type 1 and
-- the amounts (in base_calculo) of types 2 and 3 add up to the items' VC. Types 2 and 3
-- carry rate 0 and no value.
-- Replaces only the lines of kinds 1, 2, 3, 4 and, except on a freight invoice, 11; lines
-- of other kinds are never touched. A freight invoice generates no ISS: its ISS is typed
-- in by the user among the other taxes, and those lines stay as they are; an ISS line
-- generated before the invoice became a freight one (origem 'A', its values still the
-- computed ones) is removed, one whose values the user changed stays. A line of the
-- same kind, type, CFOP and rate as an existing one is written over that line (its key
-- and OBSERVACOES stay), other lines of those kinds are removed, new ones added (origem
-- 'A', imposto_calculado 1): running it twice leaves the same rows.
-- An invoice without stock items, or an unknown key, changes nothing (its lines belong to
-- its other items' routines). The invoice row is locked for the run; the routine never
-- commits (the caller's transaction holds the change, which validar_nota_imposto checks).
-- Example: one item of CFOP 1102, goods 1000.00, IPI 100.00, ICMS 18 % on 1000.00 = 180.00
-- credited, IPI not recovered: ICMS type 1 base 1000.00 value 180.00 and type 3 100.00;
-- IPI type 3 1100.00.
-- Runs with its owner's rights: the lines follow the items whoever asks, also for a user
-- who may only view the invoice (see zorva.verifica_direito in rights.sql).
--   SELECT pkg_tributacao_entrada.gera_tributacao_item(1234)
CREATE FUNCTION pkg_tributacao_entrada.gera_tributacao_item(p_sequencial_nota numeric) RETURNS void
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
-- The plan kept for the routine is made for the few items of a usual invoice, and would
-- sort the items on every key of their grouping; summing them in a hash table is several
-- times faster on a large invoice. Without sorts the plan's cost estimate is meaningless,
-- so it must not make the server compile the plan (JIT) either. The plan reads one
-- invoice by its key whatever the invoice, so it is made once per session and kept
-- (planning the statement costs about as much as running it on a large invoice).
SET enable_sort = off
SET jit = off
SET plan_cache_mode = force_generic_plan
AS $$
DECLARE
  v_frete boolean;
BEGIN
  SELECT coalesce(c.frete, 0) = 1 INTO v_frete
    FROM zorva_mat.nota_entrada n
    LEFT JOIN zorva_mat.categoria_nota_entrada c
           ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada
   WHERE n.sequencial_nota_entrada = p_sequencial_nota
     FOR NO KEY UPDATE OF n;
  IF NOT FOUND OR NOT EXISTS (SELECT 1 FROM zorva_mat.item_entrada i
                               WHERE i.sequencial_nota_entrada = p_sequencial_nota) THEN
    RETURN;
  END IF;

  WITH novas AS (
    SELECT p.codigo_tipo_imposto, p.codigo_tipo_tributacao, p.codigo_natureza_operacao, p.aliquota,
           CASE WHEN count(p.aliquota_icms_corresp) = count(*)
                     AND min(p.aliquota_icms_corresp) = max(p.aliquota_icms_corresp)
                THEN min(p.aliquota_icms_corresp) END AS aliquota_icms_corresp,
           CASE WHEN count(p.reducao_base_icms) = count(*)
                     AND min(p.reducao_base_icms) = max(p.reducao_base_icms)
                THEN min(p.reducao_base_icms) END AS reducao_base_icms,
           pkg_tributacao_entrada.soma(p.base_calculo) * 0.01 AS base_calculo,
           pkg_tributacao_entrada.soma(p.imposto_creditado) * 0.01 AS imposto_creditado
      FROM pkg_tributacao_entrada.partes_item_centavos(p_sequencial_nota) p
     GROUP BY p.codigo_tipo_imposto, p.codigo_tipo_tributacao, p.codigo_natureza_operacao, p.aliquota),
  antigas AS (
    SELECT t.sequencial_tributacao_entrada, t.codigo_tipo_imposto, t.codigo_tipo_tributacao,
           t.codigo_natureza_operacao, t.aliquota,
           row_number() OVER (PARTITION BY t.codigo_tipo_imposto, t.codigo_tipo_tributacao,
                                           t.codigo_natureza_operacao, t.aliquota
                              ORDER BY t.sequencial_tributacao_entrada) AS ordem
      FROM zorva_mat.tributacao_entrada t
     WHERE t.sequencial_nota_entrada = p_sequencial_nota
       AND (t.codigo_tipo_imposto IN (1, 2, 3, 4)
            OR (t.codigo_tipo_imposto = 11
                AND (NOT v_frete OR (t.origem = 'A' AND t.imposto_calculado IS DISTINCT FROM 0))))),
  pares AS (
    SELECT n.*, a.sequencial_tributacao_entrada
      FROM novas n
      LEFT JOIN antigas a
        ON a.ordem = 1
       AND a.codigo_tipo_imposto = n.codigo_tipo_imposto
       AND a.codigo_tipo_tributacao = n.codigo_tipo_tributacao
       AND a.codigo_natureza_operacao IS NOT DISTINCT FROM n.codigo_natureza_operacao
       AND a.aliquota = n.aliquota),
  removidas AS (
    DELETE FROM zorva_mat.tributacao_entrada t
     USING antigas a
     WHERE t.sequencial_nota_entrada = p_sequencial_nota
       AND t.sequencial_tributacao_entrada = a.sequencial_tributacao_entrada
       AND NOT EXISTS (SELECT 1 FROM pares p
                        WHERE p.sequencial_tributacao_entrada = a.sequencial_tributacao_entrada)),
  mantidas AS (
    UPDATE zorva_mat.tributacao_entrada t
       SET base_calculo = p.base_calculo,
           imposto_creditado = p.imposto_creditado,
           aliquota_icms_corresp = p.aliquota_icms_corresp,
           reducao_base_icms = p.reducao_base_icms,
           imposto_calculado = 1,
           origem = 'A'
      FROM pares p
     -- the invoice's own lines only, so that the plan reads them by the invoice's index
     -- and never the whole table
     WHERE t.sequencial_nota_entrada = p_sequencial_nota
       AND t.sequencial_tributacao_entrada = p.sequencial_tributacao_entrada
       AND (t.base_calculo, t.imposto_creditado, t.aliquota_icms_corresp, t.reducao_base_icms,
            t.imposto_calculado, t.origem)
           IS DISTINCT FROM
           (p.base_calculo, p.imposto_creditado, p.aliquota_icms_corresp, p.reducao_base_icms,
            1::numeric, 'A'::varchar))
  INSERT INTO zorva_mat.tributacao_entrada
    (sequencial_nota_entrada, codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao,
     base_calculo, aliquota, aliquota_icms_corresp, imposto_creditado, reducao_base_icms,
     imposto_calculado, origem)
  SELECT p_sequencial_nota, p.codigo_tipo_imposto, p.codigo_tipo_tributacao, p.codigo_natureza_operacao,
         p.base_calculo, p.aliquota, p.aliquota_icms_corresp, p.imposto_creditado, p.reducao_base_icms,
         1, 'A'
    FROM pares p
   WHERE p.sequencial_tributacao_entrada IS NULL
   ORDER BY p.codigo_tipo_imposto, p.codigo_tipo_tributacao, p.codigo_natureza_operacao, p.aliquota;
END
$$;
