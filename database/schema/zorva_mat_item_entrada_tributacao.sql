-- What the tax lines read of each stock item (pkg_tributacao_entrada.partes_item), one
-- row per zorva_mat.item_entrada, kept by triggers on the items' own writes: every path
-- that inserts or changes items (the item editors, the header's re-apportionment, the
-- recalculations, plain SQL) keeps their rows right, and deleting an item deletes its row.
-- A load that fires no triggers (session_replication_role = replica) leaves its items
-- without rows: after it, any update of the items, such as "UPDATE zorva_mat.item_entrada
-- SET valor_mercadoria = valor_mercadoria", writes them.
-- - perfil: one text of the item's values that decide its lines (CFOP, the ICMS, IPI,
--   PIS and COFINS situations and credit boxes, the rates; the ST, DIFAL and ISS rates
--   only where the item carries a value of them), the text of the row of them, as
--   '(1102,100,1,18.0000,...)' (a null is empty, a text with a comma or quote is quoted,
--   so no two lists of values give the same text). Items of equal perfil give the same
--   lines, so the lines sum the items of one perfil in one pass over one column.
-- - the amounts the lines sum, in cents (bigint): vc the accounting value (goods + IPI +
--   ICMS ST + freight + accessory expenses - the invoice's discount share); the ICMS base
--   and value; b_diferida the deferred share of the base (icms_diferido % of it, to the
--   cent); isentas the part of vc the base reduction removed (base x reducao / (100 -
--   reducao) to the cent, at most vc less the base, all of that at 100 %); the ST base
--   and value, the DIFAL base and value, the ST, DIFAL and ISS bases only where the item
--   carries a value of them; IPI (valor_ipi_nfe, else valor_ipi), PIS, COFINS and ISS
--   bases and values. Null where the item's column is null.
-- - after them, the deciding values themselves, as the lines use them.
CREATE TABLE zorva_mat.item_entrada_tributacao (
  sequencial_item_entrada numeric(10) PRIMARY KEY
                          REFERENCES zorva_mat.item_entrada ON DELETE CASCADE ON UPDATE CASCADE,
  sequencial_nota_entrada numeric(10) NOT NULL,
  perfil                  text COLLATE "C" NOT NULL,
  vc                      bigint NOT NULL,
  b_icms                  bigint,
  v_icms                  bigint,
  b_diferida              bigint,
  isentas                 bigint,
  b_st                    bigint,
  v_st                    bigint,
  b_dif                   bigint,
  v_dif                   bigint,
  b_ipi                   bigint,
  v_ipi                   bigint,
  b_pis                   bigint,
  v_pis                   bigint,
  b_cofins                bigint,
  v_cofins                bigint,
  b_iss                   bigint,
  v_iss                   bigint,
  cfop                    numeric,
  cst_icms                varchar,
  credita_icms            numeric,
  icms                    numeric,
  reducao                 numeric,
  aliquota_st             numeric,
  diferencial             numeric,
  interna                 numeric,
  cst_ipi                 varchar,
  credita_ipi             numeric,
  ipi                     numeric,
  cst_pis                 varchar,
  credita_pis             numeric,
  aliquota_pis            numeric,
  cst_cofins              varchar,
  credita_cofins          numeric,
  aliquota_cofins         numeric,
  aliquota_iss            numeric
);
CREATE INDEX item_entrada_tributacao_nota ON zorva_mat.item_entrada_tributacao (sequencial_nota_entrada);

-- Writes the rows of zorva_mat.item_entrada_tributacao of the items a statement inserted
-- or updated (the transition table novos), all in one statement: inserted, or over the
-- rows they had. The deciding values are compared through perfil, their exact text, so a
-- row whose text and amounts are already those of its item is not written again.
-- Deletions and renumberings reach the rows through the foreign key's cascades, which
-- run before this (row events of the statement come before its statement events).
CREATE FUNCTION zorva_mat.item_entrada_tributacao_grava() RETURNS trigger
LANGUAGE plpgsql
AS $$
BEGIN
  INSERT INTO zorva_mat.item_entrada_tributacao AS t
  SELECT i.sequencial_item_entrada, i.sequencial_nota_entrada,
         k::text,
         (x.vc * 100)::bigint,
         (i.base_calculo_icms * 100)::bigint,
         (i.valor_icms_nfe * 100)::bigint,
         (CASE WHEN i.icms_diferido > 0
               THEN round(coalesce(i.base_calculo_icms, 0) * least(i.icms_diferido, 100) / 100, 2)
          END * 100)::bigint,
         (CASE WHEN i.reducao_icms > 0
               THEN CASE WHEN i.reducao_icms >= 100
                         THEN greatest(x.vc - coalesce(i.base_calculo_icms, 0), 0)
                         ELSE least(greatest(x.vc - coalesce(i.base_calculo_icms, 0), 0),
                                    round(coalesce(i.base_calculo_icms, 0) * i.reducao_icms
                                          / (100 - i.reducao_icms), 2)) END
          END * 100)::bigint,
         (CASE WHEN i.valor_icms_st <> 0 THEN i.base_calculo_icms_st END * 100)::bigint,
         (i.valor_icms_st * 100)::bigint,
         (CASE WHEN i.valor_diferencial_aliquota <> 0 THEN i.base_diferencial_aliquota END * 100)::bigint,
         (i.valor_diferencial_aliquota * 100)::bigint,
         (i.base_calculo_ipi * 100)::bigint,
         (coalesce(i.valor_ipi_nfe, i.valor_ipi) * 100)::bigint,
         (i.base_calculo_pis * 100)::bigint,
         (i.valor_pis_nfe * 100)::bigint,
         (i.base_calculo_cofins * 100)::bigint,
         (i.valor_cofins_nfe * 100)::bigint,
         (CASE WHEN i.valor_iss <> 0 THEN i.base_calculo_iss END * 100)::bigint,
         (i.valor_iss * 100)::bigint,
         k.*
    FROM novos i
   CROSS JOIN LATERAL (SELECT i.valor_mercadoria + coalesce(i.valor_ipi_nfe, i.valor_ipi)
                              + coalesce(i.valor_icms_st, 0) + i.valor_frete
                              + i.despesas_acessorias - i.desconto_nota AS vc) x
   CROSS JOIN LATERAL (
     SELECT i.codigo_natureza_operacao AS cfop, i.codigo_situacao_tributaria AS cst_icms,
            i.credita_icms, i.icms, i.reducao_icms AS reducao,
            CASE WHEN i.valor_icms_st <> 0 THEN i.aliquota_icms_st END AS aliquota_st,
            CASE WHEN i.valor_diferencial_aliquota <> 0 THEN i.diferencial_aliquota END AS diferencial,
            CASE WHEN i.valor_diferencial_aliquota <> 0 THEN i.aliquota_icms_interno END AS interna,
            i.situacao_tributaria_ipi AS cst_ipi, i.credita_ipi, i.ipi,
            i.situacao_tributaria_pis AS cst_pis, i.credita_pis,
            coalesce(i.aliquota_percentual_pis, i.aliquota_pis, 0) AS aliquota_pis,
            coalesce(i.situacao_tributaria_cofins, i.situacao_tributaria_pis) AS cst_cofins,
            i.credita_cofins,
            coalesce(i.aliquota_percentual_cofins, i.aliquota_cofins, 0) AS aliquota_cofins,
            CASE WHEN i.valor_iss <> 0 THEN i.aliquota_iss END AS aliquota_iss) k
  ON CONFLICT (sequencial_item_entrada) DO UPDATE
     SET (sequencial_nota_entrada, perfil, vc, b_icms, v_icms, b_diferida, isentas, b_st, v_st,
          b_dif, v_dif, b_ipi, v_ipi, b_pis, v_pis, b_cofins, v_cofins, b_iss, v_iss,
          cfop, cst_icms, credita_icms, icms, reducao, aliquota_st, diferencial, interna,
          cst_ipi, credita_ipi, ipi, cst_pis, credita_pis, aliquota_pis,
          cst_cofins, credita_cofins, aliquota_cofins, aliquota_iss)
       = (EXCLUDED.sequencial_nota_entrada, EXCLUDED.perfil, EXCLUDED.vc, EXCLUDED.b_icms,
          EXCLUDED.v_icms, EXCLUDED.b_diferida, EXCLUDED.isentas, EXCLUDED.b_st, EXCLUDED.v_st,
          EXCLUDED.b_dif, EXCLUDED.v_dif, EXCLUDED.b_ipi, EXCLUDED.v_ipi, EXCLUDED.b_pis,
          EXCLUDED.v_pis, EXCLUDED.b_cofins, EXCLUDED.v_cofins, EXCLUDED.b_iss, EXCLUDED.v_iss,
          EXCLUDED.cfop, EXCLUDED.cst_icms, EXCLUDED.credita_icms, EXCLUDED.icms,
          EXCLUDED.reducao, EXCLUDED.aliquota_st, EXCLUDED.diferencial, EXCLUDED.interna,
          EXCLUDED.cst_ipi, EXCLUDED.credita_ipi, EXCLUDED.ipi, EXCLUDED.cst_pis,
          EXCLUDED.credita_pis, EXCLUDED.aliquota_pis, EXCLUDED.cst_cofins,
          EXCLUDED.credita_cofins, EXCLUDED.aliquota_cofins, EXCLUDED.aliquota_iss)
   -- a row that is already right is left as it is (an update of other columns)
   WHERE (t.sequencial_nota_entrada, t.perfil, t.vc, t.b_icms, t.v_icms, t.b_diferida, t.isentas,
          t.b_st, t.v_st, t.b_dif, t.v_dif, t.b_ipi, t.v_ipi, t.b_pis, t.v_pis, t.b_cofins,
          t.v_cofins, t.b_iss, t.v_iss)
         IS DISTINCT FROM
         (EXCLUDED.sequencial_nota_entrada, EXCLUDED.perfil, EXCLUDED.vc, EXCLUDED.b_icms,
          EXCLUDED.v_icms, EXCLUDED.b_diferida, EXCLUDED.isentas, EXCLUDED.b_st, EXCLUDED.v_st,
          EXCLUDED.b_dif, EXCLUDED.v_dif, EXCLUDED.b_ipi, EXCLUDED.v_ipi, EXCLUDED.b_pis,
          EXCLUDED.v_pis, EXCLUDED.b_cofins, EXCLUDED.v_cofins, EXCLUDED.b_iss, EXCLUDED.v_iss);
  RETURN NULL;
END
$$;

-- One trigger per event, as transition tables allow. Trigger column lists do not go with
-- transition tables, so the update trigger runs on every update of the items; an update
-- of none of the columns the rows are made of (such as the quantities checked) finds its
-- rows already right and writes nothing.
CREATE TRIGGER item_entrada_tributacao_inclui AFTER INSERT ON zorva_mat.item_entrada
  REFERENCING NEW TABLE AS novos
  FOR EACH STATEMENT EXECUTE FUNCTION zorva_mat.item_entrada_tributacao_grava();
CREATE TRIGGER item_entrada_tributacao_altera AFTER UPDATE ON zorva_mat.item_entrada
  REFERENCING NEW TABLE AS novos
  FOR EACH STATEMENT EXECUTE FUNCTION zorva_mat.item_entrada_tributacao_grava();

-- Items already in the database when the triggers are created get their rows now (none on
-- a new database).
UPDATE zorva_mat.item_entrada SET valor_mercadoria = valor_mercadoria
 WHERE NOT EXISTS (SELECT 1 FROM zorva_mat.item_entrada_tributacao t
                    WHERE t.sequencial_item_entrada = item_entrada.sequencial_item_entrada);
