-- Package pkg_nota_entrada (of zorva_mat): checks and session state of the invoice
-- header editor.
--
--   pkg_nota_entrada.set_nota_suprimento(p_nota_suprimento integer) returns void
--   pkg_nota_entrada.get_nota_suprimento() returns integer     0 when never set
--   pkg_nota_entrada.validar_nota_imposto(p_sequencial_nota numeric) returns void
--   pkg_nota_entrada.formata_valor(numeric) returns text       '1.234,56'

CREATE SCHEMA pkg_nota_entrada;

-- Marks the invoice on display as a stock-supplies invoice (1) or not (0, also for
-- null) for the rest of the session: the setting of pkg_zorva.set_nota_suprimento, read
-- with pkg_zorva.get_nota_suprimento(). Like any setting, undone by a rollback of the
-- transaction that set it. Writes no row.
--   SELECT pkg_nota_entrada.set_nota_suprimento(1)
CREATE FUNCTION pkg_nota_entrada.set_nota_suprimento(p_nota_suprimento integer) RETURNS void
LANGUAGE sql
AS $$ SELECT pkg_zorva.set_nota_suprimento(p_nota_suprimento) $$;

-- The session's supplies flag (pkg_zorva.get_nota_suprimento): 1 or 0.
--   SELECT pkg_nota_entrada.get_nota_suprimento()
CREATE FUNCTION pkg_nota_entrada.get_nota_suprimento() RETURNS integer
LANGUAGE sql STABLE
AS $$ SELECT pkg_zorva.get_nota_suprimento() $$;

-- A value as the messages show it: thousands with '.', two decimals after ','.
CREATE FUNCTION pkg_nota_entrada.formata_valor(p_valor numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT translate(to_char(coalesce(p_valor, 0), 'FM999,999,999,990.00'), ',.', '.,') $$;

-- Name of a tax kind in the messages.
CREATE FUNCTION pkg_nota_entrada.nome_imposto(p_codigo_tipo_imposto numeric) RETURNS text
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(CASE p_codigo_tipo_imposto
                    WHEN 1 THEN 'ICMS' WHEN 2 THEN 'IPI' WHEN 3 THEN 'PIS'
                    WHEN 4 THEN 'COFINS' WHEN 11 THEN 'ISS' END,
                  (SELECT t.descricao FROM zorva_fis.tipo_imposto t
                    WHERE t.codigo_tipo_imposto = p_codigo_tipo_imposto),
                  'Imposto ' || p_codigo_tipo_imposto::text)
$$;

-- Checks the tax lines of an invoice (zorva_mat.tributacao_entrada) when the header
-- editor closes after a line was changed; raises the first inconsistency found as an
-- error for the user (nothing is written):
-- 1. Each taxed line (type 1) must carry its value. For a line the generators write
--    (ICMS, IPI, PIS, COFINS, and ISS but on a freight invoice) that is what they give it:
--    the sum of the values of its items (kind, type, CFOP and rate as they group them,
--    pkg_tributacao_entrada.partes_item for stock items, partes_resumida for the other
--    items), so an ICMS value released by hand on an item and the ICMS left after a
--    special regime's relief pass although they are not base times rate. Any other taxed
--    line (typed in, or of a kind, CFOP or rate the items no longer give) must carry
--    round(base_calculo * aliquota / 100, 2). A line sums the items of its nature of
--    operation, each rounded on its own, so the tolerance is one cent per document item
--    of that nature (stock, livestock, description and customer-return items), at least
--    one cent. Lines of types 2 (exempt) and 3 (other) carry amounts of the fiscal book
--    without a rate rule; the values of types 4 (DIFAL: the double base deducts the
--    origin's ICMS) and 5 (ICMS ST: deducts the own operation's ICMS) are not their base
--    times their rate; none of these is checked here.
-- 2. With stock items, the lines must carry what the items credit, as
--    pkg_tributacao_entrada.partes_item gives it from the items' own values: for ICMS
--    (types 1 to 3), the substitution lines (ICMS, type 5), the DIFAL lines (ICMS, type
--    4), IPI, PIS, COFINS and ISS the lines' values must add up to the items' credited
--    values (valor_icms_nfe, valor_icms_st, valor_diferencial_aliquota, valor_ipi_nfe or
--    else valor_ipi, valor_pis_nfe, valor_cofins_nfe, valor_iss of the items whose
--    situation and credit box give a credit); for IPI, PIS, COFINS and ISS the bases of
--    the taxed lines must add up to those items' bases. One cent of tolerance. The ISS
--    of a freight invoice is typed in by the user and not compared with its items.
-- Example: a taxed ICMS line of base 1.000,00 at 18% whose items credit 180,00 holding
-- 170,00 raises
--   "Tributação inconsistente: ICMS Tributado (CFOP 1102) com base 1.000,00 e alíquota
--    18,0000% deve ter valor 180,00, mas está com 170,00. Corrija a tributação da nota."
--   SELECT pkg_nota_entrada.validar_nota_imposto(1234)
CREATE FUNCTION pkg_nota_entrada.validar_nota_imposto(p_sequencial_nota numeric) RETURNS void
LANGUAGE plpgsql STABLE
AS $$
DECLARE
  r record;
  v_frete boolean := EXISTS (SELECT 1 FROM zorva_mat.nota_entrada n
                               JOIN zorva_mat.categoria_nota_entrada c
                                 ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada
                              WHERE n.sequencial_nota_entrada = p_sequencial_nota AND c.frete = 1);
  v_estoque boolean := EXISTS (SELECT 1 FROM zorva_mat.item_entrada i
                                WHERE i.sequencial_nota_entrada = p_sequencial_nota);
BEGIN
  -- 1. value against what the items give the line, or else against base and rate
  FOR r IN
    WITH partes AS (
      SELECT * FROM pkg_tributacao_entrada.partes_item(p_sequencial_nota) WHERE v_estoque
      UNION ALL
      SELECT * FROM pkg_tributacao_entrada.partes_resumida(p_sequencial_nota) WHERE NOT v_estoque),
    geradas AS (
      SELECT p.codigo_tipo_imposto, p.codigo_natureza_operacao, p.aliquota,
             sum(p.imposto_creditado) AS valor
        FROM partes p
       WHERE p.codigo_tipo_tributacao = 1
         AND (p.codigo_tipo_imposto IN (1, 2, 3, 4) OR (p.codigo_tipo_imposto = 11 AND NOT v_frete))
       GROUP BY p.codigo_tipo_imposto, p.codigo_natureza_operacao, p.aliquota)
    SELECT t.codigo_tipo_imposto, t.codigo_tipo_tributacao, t.codigo_natureza_operacao,
           t.base_calculo, t.aliquota, t.imposto_creditado,
           coalesce((SELECT g.valor FROM geradas g
                      WHERE g.codigo_tipo_imposto = t.codigo_tipo_imposto
                        AND g.codigo_natureza_operacao IS NOT DISTINCT FROM t.codigo_natureza_operacao
                        AND g.aliquota = t.aliquota),
                    round(t.base_calculo * t.aliquota / 100, 2)) AS calculado,
           greatest(1, (SELECT count(*) FROM zorva_mat.item_entrada i
                         WHERE i.sequencial_nota_entrada = t.sequencial_nota_entrada
                           AND i.codigo_natureza_operacao IS NOT DISTINCT FROM t.codigo_natureza_operacao)
                     + (SELECT count(*) FROM zorva_pec.item_especie_nota i
                         WHERE i.sequencial_nota_entrada = t.sequencial_nota_entrada
                           AND i.codigo_natureza_operacao IS NOT DISTINCT FROM t.codigo_natureza_operacao)
                     + (SELECT count(*) FROM zorva_pec.item_descricao_nota i
                         WHERE i.sequencial_nota_entrada = t.sequencial_nota_entrada
                           AND i.codigo_natureza_operacao IS NOT DISTINCT FROM t.codigo_natureza_operacao)
                     + (SELECT count(*)
                          FROM zorva_ven.devolucao_cliente d
                          JOIN zorva_ven.devolucao_cliente_nota dn ON dn.id_devolucao_cliente = d.id_devolucao_cliente
                          JOIN zorva_ven.devolucao_cliente_item i ON i.id_devolucao_cliente_nota = dn.id_devolucao_cliente_nota
                         WHERE d.sequencial_nota_entrada = t.sequencial_nota_entrada
                           AND i.codigo_natureza_operacao IS NOT DISTINCT FROM t.codigo_natureza_operacao)
                   ) * 0.01 AS tolerancia
      FROM zorva_mat.tributacao_entrada t
     WHERE t.sequencial_nota_entrada = p_sequencial_nota
       AND t.codigo_tipo_tributacao = 1
     ORDER BY t.sequencial_tributacao_entrada
  LOOP
    IF abs(r.imposto_creditado - r.calculado) > r.tolerancia THEN
      RAISE EXCEPTION 'Tributação inconsistente: % % (CFOP %) com base % e alíquota % deve ter valor %, mas está com %. Corrija a tributação da nota.',
        pkg_nota_entrada.nome_imposto(r.codigo_tipo_imposto),
        CASE r.codigo_tipo_tributacao WHEN 1 THEN 'Tributado' WHEN 4 THEN 'Diferença'
                                      ELSE 'Substituição Tributária' END,
        coalesce(r.codigo_natureza_operacao::text, 'não informado'),
        pkg_nota_entrada.formata_valor(r.base_calculo),
        translate(to_char(r.aliquota, 'FM990.0000'), '.', ',') || '%',
        pkg_nota_entrada.formata_valor(r.calculado),
        pkg_nota_entrada.formata_valor(r.imposto_creditado);
    END IF;
  END LOOP;

  -- 2. lines against the stock items, tax by tax
  IF NOT v_estoque THEN
    RETURN;
  END IF;
  FOR r IN
    WITH itens AS (
      SELECT coalesce(sum(p.imposto_creditado) FILTER (WHERE p.codigo_tipo_imposto = 1 AND p.codigo_tipo_tributacao NOT IN (4, 5)), 0) AS v1,
             coalesce(sum(p.imposto_creditado) FILTER (WHERE p.codigo_tipo_imposto = 2), 0) AS v2,
             coalesce(sum(p.imposto_creditado) FILTER (WHERE p.codigo_tipo_imposto = 3), 0) AS v3,
             coalesce(sum(p.imposto_creditado) FILTER (WHERE p.codigo_tipo_imposto = 4), 0) AS v4,
             coalesce(sum(p.imposto_creditado) FILTER (WHERE p.codigo_tipo_imposto = 11), 0) AS v11,
             coalesce(sum(p.imposto_creditado) FILTER (WHERE p.codigo_tipo_imposto = 1 AND p.codigo_tipo_tributacao = 5), 0) AS vst,
             coalesce(sum(p.imposto_creditado) FILTER (WHERE p.codigo_tipo_imposto = 1 AND p.codigo_tipo_tributacao = 4), 0) AS vdif,
             coalesce(sum(p.base_calculo) FILTER (WHERE p.codigo_tipo_imposto = 2 AND p.codigo_tipo_tributacao = 1), 0) AS b2,
             coalesce(sum(p.base_calculo) FILTER (WHERE p.codigo_tipo_imposto = 3 AND p.codigo_tipo_tributacao = 1), 0) AS b3,
             coalesce(sum(p.base_calculo) FILTER (WHERE p.codigo_tipo_imposto = 4 AND p.codigo_tipo_tributacao = 1), 0) AS b4,
             coalesce(sum(p.base_calculo) FILTER (WHERE p.codigo_tipo_imposto = 11 AND p.codigo_tipo_tributacao = 1), 0) AS b11
        FROM pkg_tributacao_entrada.partes_item(p_sequencial_nota) p),
    linhas AS (
      SELECT coalesce(sum(t.imposto_creditado) FILTER (WHERE t.codigo_tipo_imposto = 1 AND t.codigo_tipo_tributacao NOT IN (4, 5)), 0) AS v1,
             coalesce(sum(t.imposto_creditado) FILTER (WHERE t.codigo_tipo_imposto = 2), 0) AS v2,
             coalesce(sum(t.imposto_creditado) FILTER (WHERE t.codigo_tipo_imposto = 3), 0) AS v3,
             coalesce(sum(t.imposto_creditado) FILTER (WHERE t.codigo_tipo_imposto = 4), 0) AS v4,
             coalesce(sum(t.imposto_creditado) FILTER (WHERE t.codigo_tipo_imposto = 11), 0) AS v11,
             coalesce(sum(t.imposto_creditado) FILTER (WHERE t.codigo_tipo_imposto = 1 AND t.codigo_tipo_tributacao = 5), 0) AS vst,
             coalesce(sum(t.imposto_creditado) FILTER (WHERE t.codigo_tipo_imposto = 1 AND t.codigo_tipo_tributacao = 4), 0) AS vdif,
             coalesce(sum(t.base_calculo) FILTER (WHERE t.codigo_tipo_imposto = 2 AND t.codigo_tipo_tributacao = 1), 0) AS b2,
             coalesce(sum(t.base_calculo) FILTER (WHERE t.codigo_tipo_imposto = 3 AND t.codigo_tipo_tributacao = 1), 0) AS b3,
             coalesce(sum(t.base_calculo) FILTER (WHERE t.codigo_tipo_imposto = 4 AND t.codigo_tipo_tributacao = 1), 0) AS b4,
             coalesce(sum(t.base_calculo) FILTER (WHERE t.codigo_tipo_imposto = 11 AND t.codigo_tipo_tributacao = 1), 0) AS b11
        FROM zorva_mat.tributacao_entrada t
       WHERE t.sequencial_nota_entrada = p_sequencial_nota
         -- the ISS of a freight invoice is typed in, not given by its items
         AND NOT (t.codigo_tipo_imposto = 11 AND v_frete))
    SELECT c.ordem, c.imposto, c.o_que, c.itens, c.linhas
      FROM itens i CROSS JOIN linhas l
     CROSS JOIN LATERAL (VALUES
       (1, 'ICMS', 'o valor', i.v1, l.v1),
       (2, 'ICMS Substituição Tributária', 'o valor', i.vst, l.vst),
       (3, 'ICMS Diferencial de Alíquota', 'o valor', i.vdif, l.vdif),
       (4, 'IPI', 'o valor', i.v2, l.v2),
       (5, 'IPI', 'a base de cálculo', i.b2, l.b2),
       (6, 'PIS', 'o valor', i.v3, l.v3),
       (7, 'PIS', 'a base de cálculo', i.b3, l.b3),
       (8, 'COFINS', 'o valor', i.v4, l.v4),
       (9, 'COFINS', 'a base de cálculo', i.b4, l.b4),
       (10, 'ISS', 'o valor', i.v11, l.v11),
       (11, 'ISS', 'a base de cálculo', i.b11, l.b11)) c (ordem, imposto, o_que, itens, linhas)
     WHERE abs(c.itens - c.linhas) > 0.01
     ORDER BY c.ordem
     LIMIT 1
  LOOP
    RAISE EXCEPTION 'Tributação inconsistente: % de % das linhas de impostos (%) não confere com a soma dos itens da nota (%). Corrija a tributação da nota.',
      r.o_que, r.imposto, pkg_nota_entrada.formata_valor(r.linhas), pkg_nota_entrada.formata_valor(r.itens);
  END LOOP;
END
$$;
