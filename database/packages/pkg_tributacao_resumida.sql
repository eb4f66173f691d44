-- The tax lines of an invoice's other items (of pkg_tributacao_entrada): livestock species
-- items (zorva_pec.item_especie_nota), description and service items
-- (zorva_pec.item_descricao_nota) and customer-return items (zorva_ven.devolucao_cliente_item
-- of the return received through the invoice).
--
--   pkg_tributacao_entrada.aliquota_gado(p_sequencial_nota_entrada numeric, p_codigo_tipo_imposto numeric,
--                                        p_finalidade char) returns numeric
--   pkg_tributacao_entrada.partes_resumida(p_sequencial_nota_entrada numeric) returns table (...)
--   pkg_tributacao_entrada.retencoes_gado(p_sequencial_nota_entrada numeric) returns table (...)
--   pkg_tributacao_entrada.grava_linhas_resumidas(p_sequencial_nota_entrada numeric, p_retencoes boolean)
--     returns void
--   pkg_tributacao_entrada.gera_tributacao_resumida(p_sequencial_nota_entrada numeric) returns void
--   pkg_tributacao_entrada.gera_trib_gado_avulsa(p_sequencial_nota_entrada numeric,
--                                                p_codigo_empresa numeric) returns void

-- The rate of zorva_pec.aliquota_compra_gado that applies to an invoice: its company's row
-- of the tax kind and purpose ('C' presumed credit, 'R' withholding) of the latest
-- vigencia_inicial not after the invoice's issue date (its book date when it has none);
-- null when the company has none.
--   SELECT pkg_tributacao_entrada.aliquota_gado(1234, 23, 'R')   -- 1.2000
CREATE FUNCTION pkg_tributacao_entrada.aliquota_gado(p_sequencial_nota_entrada numeric,
                                                     p_codigo_tipo_imposto numeric, p_finalidade char)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT a.aliquota
    FROM zorva_mat.nota_entrada n
    JOIN zorva_pec.aliquota_compra_gado a
      ON a.codigo_empresa = n.codigo_empresa
     AND a.codigo_tipo_imposto = p_codigo_tipo_imposto
     AND a.finalidade = p_finalidade
     AND a.vigencia_inicial <= coalesce(n.data_emissao, n.data_livro)
   WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada
   ORDER BY a.vigencia_inicial DESC
   LIMIT 1
$$;

-- The other items of an invoice as parts of its tax lines, item by item, by the rules of
-- gera_tributacao_item over each kind's own columns (see gera_tributacao_resumida).
CREATE FUNCTION pkg_tributacao_entrada.partes_resumida(p_sequencial_nota_entrada numeric)
RETURNS TABLE (codigo_tipo_imposto numeric, codigo_tipo_tributacao numeric,
               codigo_natureza_operacao numeric, aliquota numeric, aliquota_icms_corresp numeric,
               reducao_base_icms numeric, base_calculo numeric, imposto_creditado numeric)
LANGUAGE sql STABLE
AS $$
  WITH itens AS (
    SELECT e.codigo_natureza_operacao AS cfop,
           coalesce(e.situacao_tributaria_icms, e.codigo_situacao_tributaria) AS cst_icms,
           coalesce(e.aliquota_icms, 0) AS icms, coalesce(e.reducao_base_icms, 0) AS reducao,
           coalesce(e.base_calculo_icms, 0) AS b_icms, coalesce(e.valor_icms_nfe, 0) AS v_icms,
           coalesce(e.icms_diferido, 0) AS diferido,
           coalesce(e.base_calculo_icms_st, 0) AS b_st, coalesce(e.aliquota_icms_st, 0) AS aliquota_st,
           coalesce(e.valor_icms_st, 0) AS v_st,
           e.situacao_tributaria_ipi AS cst_ipi, coalesce(e.aliquota_ipi_nfe, 0) AS ipi,
           coalesce(e.base_calculo_ipi, e.valor_total) AS b_ipi, coalesce(e.valor_ipi_nfe, 0) AS v_ipi,
           e.situacao_tributaria_pis AS cst_pis,
           coalesce(e.situacao_tributaria_cofins, e.situacao_tributaria_pis) AS cst_cofins,
           coalesce(e.aliquota_percentual_pis, 0) AS aliquota_pis,
           coalesce(e.aliquota_percentual_cofins, 0) AS aliquota_cofins,
           coalesce(e.base_calculo_pis, 0) AS b_pis, coalesce(e.base_calculo_pis, 0) AS b_cofins,
           coalesce(e.valor_pis_nfe, 0) AS v_pis, coalesce(e.valor_cofins_nfe, 0) AS v_cofins,
           0::numeric AS aliquota_iss, 0::numeric AS b_iss, 0::numeric AS v_iss,
           e.valor_total + coalesce(e.valor_ipi_nfe, 0) + coalesce(e.valor_icms_st, 0) AS vc,
           true AS gado, coalesce(e.cred_presumido_piscofins, 0) > 0 AS presumido,
           e.valor_total AS mercadoria
      FROM zorva_pec.item_especie_nota e
     WHERE e.sequencial_nota_entrada = p_sequencial_nota_entrada
    UNION ALL
    SELECT d.codigo_natureza_operacao, d.codigo_situacao_tributaria,
           coalesce(d.aliquota_icms, 0), coalesce(d.reducao_icms, 0),
           round(d.valor_total_item * (1 - coalesce(d.reducao_icms, 0) / 100), 2),
           coalesce(d.valor_icms_nfe, 0), coalesce(d.icms_diferido, 0), 0, 0, 0,
           d.situacao_tributaria_ipi, coalesce(d.aliquota_ipi, 0), d.valor_total_item,
           coalesce(d.valor_ipi, 0),
           d.situacao_tributaria_pis, coalesce(d.situacao_tributaria_cofins, d.situacao_tributaria_pis),
           coalesce(d.aliquota_percentual_pis, 0), coalesce(d.aliquota_percentual_cofins, 0),
           coalesce(d.base_calculo_pis, 0), coalesce(d.base_calculo_cofins, 0),
           coalesce(d.valor_pis_nfe, 0), coalesce(d.valor_cofins_nfe, 0),
           coalesce(d.aliquota_iss, 0), coalesce(d.base_calculo_iss, 0), coalesce(d.valor_iss, 0),
           d.valor_total_item + coalesce(d.valor_ipi, 0),
           coalesce(d.ncm LIKE '01%', false), coalesce(d.cred_presumido_piscofins, 0) > 0,
           d.valor_total_item
      FROM zorva_pec.item_descricao_nota d
     WHERE d.sequencial_nota_entrada = p_sequencial_nota_entrada
    UNION ALL
    SELECT r.codigo_natureza_operacao, r.situacao_tributaria_icms,
           coalesce(r.aliquota_icms_nfe, 0), coalesce(r.reducao_base_icms, 0),
           coalesce(r.base_calculo_icms, 0), coalesce(r.valor_icms_nfe, 0), coalesce(r.icms_diferido, 0),
           coalesce(r.base_calculo_icms_st, 0), coalesce(r.aliquota_icms_st, 0), coalesce(r.valor_icms_st, 0),
           r.situacao_tributaria_ipi, coalesce(r.aliquota_ipi_nfe, 0),
           coalesce(r.base_calculo_ipi, g.mercadoria), coalesce(r.valor_ipi_nfe, 0),
           r.situacao_tributaria_pis, coalesce(r.situacao_tributaria_cofins, r.situacao_tributaria_pis),
           coalesce(r.aliquota_percentual_pis, 0), coalesce(r.aliquota_percentual_cofins, 0),
           coalesce(r.base_calculo_pis, 0), coalesce(r.base_calculo_cofins, 0),
           coalesce(r.valor_pis_nfe, 0), coalesce(r.valor_cofins_nfe, 0), 0, 0, 0,
           g.mercadoria + coalesce(r.valor_ipi_nfe, 0)
             + coalesce(r.valor_icms_st, 0) + coalesce(r.valor_frete, 0) + coalesce(r.valor_seguro, 0)
             - coalesce(round(r.valor_desconto_icms_isento, 2), 0),
           false, false, g.mercadoria
      FROM zorva_ven.devolucao_cliente c
      JOIN zorva_ven.devolucao_cliente_nota n ON n.id_devolucao_cliente = c.id_devolucao_cliente
      JOIN zorva_ven.devolucao_cliente_item r ON r.id_devolucao_cliente_nota = n.id_devolucao_cliente_nota
      LEFT JOIN zorva_ven.produto p ON p.sequencial_produto = r.sequencial_produto
      -- the goods as the return's totals take them (pkg_devolucao_cliente.atualizar_nota):
      -- by the weight for a product sold by the 'KG' with a weight, else by the quantity
     CROSS JOIN LATERAL (SELECT round(r.valor_unitario *
                                      CASE WHEN p.codigo_unidade_medida = 'KG' AND coalesce(r.peso, 0) > 0
                                           THEN r.peso ELSE r.quantidade END, 2) AS mercadoria) g
     WHERE c.sequencial_nota_entrada = p_sequencial_nota_entrada
  ), nota AS (
    SELECT coalesce(f.tipo_entidade = 'F', false) AS pessoa_fisica,
           coalesce((SELECT c.frete FROM zorva_mat.categoria_nota_entrada c
                      WHERE c.sequencial_categoria_entrada = n0.sequencial_categoria_entrada), 0) = 1
             AS frete,
           pkg_tributacao_entrada.aliquota_gado(n0.sequencial_nota_entrada, 3, 'C') AS presumido_pis,
           pkg_tributacao_entrada.aliquota_gado(n0.sequencial_nota_entrada, 4, 'C') AS presumido_cofins
      FROM zorva_mat.nota_entrada n0
      LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n0.codigo_fornecedor
     WHERE n0.sequencial_nota_entrada = p_sequencial_nota_entrada
  ), presumidos AS (
    -- the presumed credit on cattle bought from a natural person: the item's PIS/COFINS
    -- base (its goods value when it has none) at the company's presumed-credit rate
    SELECT i.cfop, i.cst_icms, i.icms, i.reducao, i.b_icms, i.v_icms, i.diferido, i.b_st,
           i.aliquota_st, i.v_st, i.cst_ipi, i.ipi, i.b_ipi, i.v_ipi, i.cst_pis, i.cst_cofins,
           CASE WHEN cp.pis THEN n.presumido_pis ELSE i.aliquota_pis END AS aliquota_pis,
           CASE WHEN cp.cofins THEN n.presumido_cofins ELSE i.aliquota_cofins END AS aliquota_cofins,
           CASE WHEN cp.pis AND i.b_pis = 0 THEN i.mercadoria ELSE i.b_pis END AS b_pis,
           CASE WHEN cp.cofins AND i.b_cofins = 0 THEN i.mercadoria ELSE i.b_cofins END AS b_cofins,
           CASE WHEN cp.pis
                THEN round(CASE WHEN i.b_pis = 0 THEN i.mercadoria ELSE i.b_pis END * n.presumido_pis / 100, 2)
                ELSE i.v_pis END AS v_pis,
           CASE WHEN cp.cofins
                THEN round(CASE WHEN i.b_cofins = 0 THEN i.mercadoria ELSE i.b_cofins END
                           * n.presumido_cofins / 100, 2)
                ELSE i.v_cofins END AS v_cofins,
           -- no ISS on a freight invoice
           i.aliquota_iss, CASE WHEN n.frete THEN 0 ELSE i.b_iss END AS b_iss,
           CASE WHEN n.frete THEN 0 ELSE i.v_iss END AS v_iss,
           i.vc, cp.pis AS presumido_pis, cp.cofins AS presumido_cofins,
           n.pessoa_fisica
      FROM itens i
     CROSS JOIN nota n
     CROSS JOIN LATERAL (SELECT i.gado AND i.presumido AND n.pessoa_fisica AND n.presumido_pis IS NOT NULL AS pis,
                                i.gado AND i.presumido AND n.pessoa_fisica AND n.presumido_cofins IS NOT NULL AS cofins) cp
  ), classificados AS (
    SELECT i.*,
           CASE WHEN coalesce(st.codigo_tipo_tributacao, 3) = 1 AND i.icms > 0 THEN 1
                WHEN st.codigo_tipo_tributacao = 2 THEN 2 ELSE 3 END AS t_icms,
           CASE WHEN si.codigo_tipo_tributacao = 1 AND i.v_ipi > 0 AND cfg.recupera_ipi THEN 1
                WHEN si.codigo_tipo_tributacao = 2 THEN 2 ELSE 3 END AS t_ipi,
           CASE WHEN i.cst_pis IN ('50', '51', '52', '53', '54', '55', '56',
                                   '60', '61', '62', '63', '64', '65', '66')
                     AND i.v_pis > 0 AND (NOT i.pessoa_fisica OR sp.permite_pessoa_fisica = 1) THEN 1
                WHEN i.presumido_pis THEN 1
                WHEN i.cst_pis IN ('70', '71', '72', '73', '74', '75') THEN 2
                ELSE 3 END AS t_pis,
           CASE WHEN i.cst_cofins IN ('50', '51', '52', '53', '54', '55', '56',
                                      '60', '61', '62', '63', '64', '65', '66')
                     AND i.v_cofins > 0 AND (NOT i.pessoa_fisica OR sc.permite_pessoa_fisica = 1) THEN 1
                WHEN i.presumido_cofins THEN 1
                WHEN i.cst_cofins IN ('70', '71', '72', '73', '74', '75') THEN 2
                ELSE 3 END AS t_cofins
      FROM presumidos i
     CROSS JOIN (SELECT coalesce(max(z.recupera_ipi), 0) = 1 AS recupera_ipi FROM zorva.config_zorva z) cfg
      LEFT JOIN zorva_fis.situacao_tributaria st ON st.codigo_situacao_tributaria = i.cst_icms
      LEFT JOIN zorva_fis.situacao_tributaria_ipi si ON si.codigo_situacao_ipi = i.cst_ipi
      LEFT JOIN zorva_fis.situacao_tributaria_pis_cofins sp ON sp.codigo_situacao_pis_cofins = i.cst_pis
      LEFT JOIN zorva_fis.situacao_tributaria_pis_cofins sc ON sc.codigo_situacao_pis_cofins = i.cst_cofins
  ), icms AS (
    SELECT c.*,
           CASE WHEN c.t_icms = 1 AND c.diferido > 0
                THEN round(c.b_icms * least(c.diferido, 100) / 100, 2) ELSE 0 END AS b_diferida,
           CASE WHEN c.t_icms = 1 AND c.reducao > 0
                THEN CASE WHEN c.reducao >= 100 THEN greatest(c.vc - c.b_icms, 0)
                          ELSE least(greatest(c.vc - c.b_icms, 0),
                                     round(c.b_icms * c.reducao / (100 - c.reducao), 2)) END
                ELSE 0 END AS isentas
      FROM classificados c
  )
  SELECT p.*
    FROM icms g
   CROSS JOIN LATERAL (VALUES
     (1::numeric, g.t_icms::numeric, g.cfop, CASE WHEN g.t_icms = 1 THEN g.icms ELSE 0 END,
      CASE WHEN g.t_icms = 1 THEN g.icms END, CASE WHEN g.t_icms = 1 AND g.reducao > 0 THEN g.reducao END,
      CASE WHEN g.t_icms = 1 THEN g.b_icms - g.b_diferida ELSE g.vc END,
      CASE WHEN g.t_icms = 1 THEN g.v_icms ELSE 0 END),
     (1, 2, g.cfop, 0, NULL, NULL, g.isentas, 0),
     (1, 3, g.cfop, 0, NULL, NULL,
      CASE WHEN g.t_icms = 1 THEN g.vc - (g.b_icms - g.b_diferida) - g.isentas ELSE 0 END, 0),
     (1, 5, g.cfop, CASE WHEN g.v_st <> 0 THEN g.aliquota_st ELSE 0 END, g.icms,
      NULL, CASE WHEN g.v_st <> 0 THEN g.b_st ELSE 0 END, g.v_st),
     (2, g.t_ipi, g.cfop, CASE WHEN g.t_ipi = 1 THEN g.ipi ELSE 0 END, NULL, NULL,
      CASE WHEN g.t_ipi = 1 THEN g.b_ipi ELSE g.vc END, CASE WHEN g.t_ipi = 1 THEN g.v_ipi ELSE 0 END),
     (2, 3, g.cfop, 0, NULL, NULL, CASE WHEN g.t_ipi = 1 THEN g.vc - g.b_ipi ELSE 0 END, 0),
     (3, g.t_pis, g.cfop, CASE WHEN g.t_pis = 1 THEN g.aliquota_pis ELSE 0 END, NULL, NULL,
      g.b_pis, CASE WHEN g.t_pis = 1 THEN g.v_pis ELSE 0 END),
     (4, g.t_cofins, g.cfop, CASE WHEN g.t_cofins = 1 THEN g.aliquota_cofins ELSE 0 END, NULL, NULL,
      g.b_cofins, CASE WHEN g.t_cofins = 1 THEN g.v_cofins ELSE 0 END),
     (11, 1, g.cfop, CASE WHEN g.v_iss <> 0 THEN g.aliquota_iss ELSE 0 END, NULL, NULL,
      CASE WHEN g.v_iss <> 0 THEN g.b_iss ELSE 0 END, g.v_iss))
     AS p (codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao, aliquota,
           aliquota_icms_corresp, reducao_base_icms, base_calculo, imposto_creditado)
   WHERE p.base_calculo <> 0 OR p.imposto_creditado <> 0
$$;

-- The buyer's withholdings as substitute on the cattle an invoice buys from a natural
-- person (supplier of tipo_entidade 'F'): for each withholding kind of the company's
-- rates (aliquota_compra_gado, finalidade 'R'), per CFOP, the cattle's goods value as
-- the base, the rate and the value rounded to the cent (half away from zero). The cattle
-- are the species items and the description items of a live-animal NCM (chapter 01).
CREATE FUNCTION pkg_tributacao_entrada.retencoes_gado(p_sequencial_nota_entrada numeric)
RETURNS TABLE (codigo_tipo_imposto numeric, codigo_natureza_operacao numeric, aliquota numeric,
               base_calculo numeric, imposto_creditado numeric)
LANGUAGE sql STABLE
AS $$
  WITH gado AS (
    SELECT e.codigo_natureza_operacao AS cfop, e.valor_total AS valor
      FROM zorva_pec.item_especie_nota e
     WHERE e.sequencial_nota_entrada = p_sequencial_nota_entrada
    UNION ALL
    SELECT d.codigo_natureza_operacao, d.valor_total_item
      FROM zorva_pec.item_descricao_nota d
     WHERE d.sequencial_nota_entrada = p_sequencial_nota_entrada AND d.ncm LIKE '01%'
  ), bases AS (
    SELECT g.cfop, sum(g.valor) AS base
      FROM gado g
     WHERE EXISTS (SELECT 1 FROM zorva_mat.nota_entrada n
                     JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor
                    WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada AND f.tipo_entidade = 'F')
     GROUP BY g.cfop
  ), tipos AS (
    SELECT k.codigo_tipo_imposto,
           pkg_tributacao_entrada.aliquota_gado(p_sequencial_nota_entrada, k.codigo_tipo_imposto, 'R') AS aliquota
      FROM (SELECT DISTINCT a.codigo_tipo_imposto FROM zorva_pec.aliquota_compra_gado a
             WHERE a.finalidade = 'R') k
  )
  SELECT t.codigo_tipo_imposto, b.cfop, t.aliquota, b.base, round(b.base * t.aliquota / 100, 2)
    FROM bases b CROSS JOIN tipos t
   WHERE t.aliquota IS NOT NULL AND b.base <> 0
$$;

-- Writes the lines of the other items of an invoice (the parts of partes_resumida grouped
-- by kind, type, CFOP and rate, as gera_tributacao_item groups them), and with
-- p_retencoes the cattle withholdings of retencoes_gado. Replaces the lines of kinds 1, 2,
-- 3, 4 and, except on a freight invoice (whose ISS the user types in among the other
-- taxes; an ISS line written before the invoice became a freight one, its values still
-- the computed ones, is removed there), 11 and, with p_retencoes, the withholding lines
-- it wrote before (origem 'A' of
-- the withholding kinds of aliquota_compra_gado): a line of the same kind, type, CFOP
-- and rate is written over (its key and OBSERVACOES stay), the others of those kinds are
-- removed, new ones added (origem 'A', imposto_calculado 1). Lines of any other kind, and
-- withholdings typed in, are never touched. A withholding it wrote whose base, rate or
-- value the user changed afterwards (imposto_calculado 0, as the other taxes' editor
-- marks it) is kept as the user left it, like a value released by hand on an item, and
-- no line of the same kind and CFOP is written beside it; deleting it gives that
-- withholding back to the routine.
CREATE FUNCTION pkg_tributacao_entrada.grava_linhas_resumidas(p_sequencial_nota_entrada numeric,
                                                              p_retencoes boolean)
RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_frete boolean := coalesce((SELECT c.frete FROM zorva_mat.nota_entrada n
                                 JOIN zorva_mat.categoria_nota_entrada c
                                   ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada
                                WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada), 0) = 1;
BEGIN
  WITH novas AS (
    SELECT p.codigo_tipo_imposto, p.codigo_tipo_tributacao, p.codigo_natureza_operacao, p.aliquota,
           CASE WHEN count(p.aliquota_icms_corresp) = count(*)
                     AND min(p.aliquota_icms_corresp) = max(p.aliquota_icms_corresp)
                THEN min(p.aliquota_icms_corresp) END AS aliquota_icms_corresp,
           CASE WHEN count(p.reducao_base_icms) = count(*)
                     AND min(p.reducao_base_icms) = max(p.reducao_base_icms)
                THEN min(p.reducao_base_icms) END AS reducao_base_icms,
           sum(p.base_calculo) AS base_calculo, sum(p.imposto_creditado) AS imposto_creditado
      FROM pkg_tributacao_entrada.partes_resumida(p_sequencial_nota_entrada) p
     GROUP BY p.codigo_tipo_imposto, p.codigo_tipo_tributacao, p.codigo_natureza_operacao, p.aliquota
    UNION ALL
    SELECT r.codigo_tipo_imposto, 1, r.codigo_natureza_operacao, r.aliquota, NULL, NULL,
           r.base_calculo, r.imposto_creditado
      FROM pkg_tributacao_entrada.retencoes_gado(p_sequencial_nota_entrada) r
     WHERE p_retencoes
       -- a withholding of this kind and CFOP whose value the user changed is the user's
       AND NOT EXISTS (SELECT 1 FROM zorva_mat.tributacao_entrada t
                        WHERE t.sequencial_nota_entrada = p_sequencial_nota_entrada
                          AND t.origem = 'A' AND t.imposto_calculado = 0
                          AND t.codigo_tipo_imposto = r.codigo_tipo_imposto
                          AND t.codigo_natureza_operacao IS NOT DISTINCT FROM r.codigo_natureza_operacao)),
  antigas AS (
    SELECT t.sequencial_tributacao_entrada, t.codigo_tipo_imposto, t.codigo_tipo_tributacao,
           t.codigo_natureza_operacao, t.aliquota,
           row_number() OVER (PARTITION BY t.codigo_tipo_imposto, t.codigo_tipo_tributacao,
                                           t.codigo_natureza_operacao, t.aliquota
                              ORDER BY t.sequencial_tributacao_entrada) AS ordem
      FROM zorva_mat.tributacao_entrada t
     WHERE t.sequencial_nota_entrada = p_sequencial_nota_entrada
       AND (t.codigo_tipo_imposto IN (1, 2, 3, 4)
            OR (t.codigo_tipo_imposto = 11
                AND (NOT v_frete OR (t.origem = 'A' AND t.imposto_calculado IS DISTINCT FROM 0)))
            OR (p_retencoes AND t.origem = 'A' AND t.imposto_calculado IS DISTINCT FROM 0
                AND t.codigo_tipo_imposto IN (SELECT a.codigo_tipo_imposto FROM zorva_pec.aliquota_compra_gado a
                                               WHERE a.finalidade = 'R')))),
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
     WHERE t.sequencial_tributacao_entrada = a.sequencial_tributacao_entrada
       AND NOT EXISTS (SELECT 1 FROM pares p
                        WHERE p.sequencial_tributacao_entrada = a.sequencial_tributacao_entrada)),
  mantidas AS (
    UPDATE zorva_mat.tributacao_entrada t
       SET base_calculo = p.base_calculo, imposto_creditado = p.imposto_creditado,
           aliquota_icms_corresp = p.aliquota_icms_corresp, reducao_base_icms = p.reducao_base_icms,
           imposto_calculado = 1, origem = 'A'
      FROM pares p
     WHERE t.sequencial_tributacao_entrada = p.sequencial_tributacao_entrada)
  INSERT INTO zorva_mat.tributacao_entrada
    (sequencial_nota_entrada, codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao,
     base_calculo, aliquota, aliquota_icms_corresp, imposto_creditado, reducao_base_icms,
     imposto_calculado, origem)
  SELECT p_sequencial_nota_entrada, p.codigo_tipo_imposto, p.codigo_tipo_tributacao,
         p.codigo_natureza_operacao, p.base_calculo, p.aliquota, p.aliquota_icms_corresp,
         p.imposto_creditado, p.reducao_base_icms, 1, 'A'
    FROM pares p
   WHERE p.sequencial_tributacao_entrada IS NULL
   ORDER BY p.codigo_tipo_imposto, p.codigo_tipo_tributacao, p.codigo_natureza_operacao, p.aliquota;
END
$$;

-- Writes the tax lines of an invoice's livestock, description and customer-return items
-- (zorva_mat.tributacao_entrada, kinds 1 ICMS, 2 IPI, 3 PIS, 4 COFINS and 11 ISS) from
-- the items' own columns, by the rules of gera_tributacao_item; it recomputes none of the
-- items' taxes. Per item, with VC its accounting value and t the codigo_tipo_tributacao
-- of its ICMS situation (3 when unknown):
-- - VC: livestock valor_total + IPI (valor_ipi_nfe) + ICMS ST; description valor_total_item
--   + IPI (valor_ipi, the one column of their IPI value); return goods (as
--   pkg_devolucao_cliente.atualizar_nota takes them) + IPI + ICMS ST + freight +
--   insurance - the ICMS relief of an exempt item (valor_desconto_icms_isento), so that
--   a return's VC is its invoice's total.
-- - ICMS: t = 1 with an ICMS rate: type 1 with the ICMS base (less the deferred share,
--   icms_diferido % of it to the cent), rate and value; the reduction's exempt part
--   (base x reducao / (100 - reducao) to the cent, at most VC less the base) to type 2;
--   the rest of VC to type 3. A description item's base is its total less its
--   reducao_icms. t = 1 without a rate: VC to type 3; t = 2: VC to type 2; other: type 3.
--   ICMS ST (a value on the item): type 5 with the ST base, rate and value.
-- - IPI: type 1 with base, rate and value when the IPI situation is of type 1, the item
--   has an IPI value and the company recovers it (config_zorva.recupera_ipi = 1), the rest
--   of VC to type 3; otherwise VC to type 2 (situation of type 2) or type 3.
-- - PIS and COFINS by the CST: 50-56 and 60-66 with a value: type 1 with base, rate and
--   value (none from a natural person unless the situation allows it); 70-75: type 2;
--   any other: type 3. Cattle (species items, description items of NCM chapter 01)
--   bought from a natural person and marked for the presumed credit
--   (cred_presumido_piscofins) take, when the invoice's company has a presumed-credit rate
--   (aliquota_compra_gado 'C' for kind 3 or 4), type 1 at that rate on their base (their
--   goods value when the base is 0), the value rounded to the cent.
-- - ISS: description items with an ISS value: type 1 with base, rate and value; none on a
--   freight invoice (categoria_nota_entrada.frete = 1).
-- For ICMS and IPI the lines split VC exactly (types 1 by base, 2 and 3 by amount).
-- Replaces only kinds 1, 2, 3, 4 and, but on a freight invoice, 11 (see
-- grava_linhas_resumidas: OBSERVACOES kept, other kinds untouched); idempotent; locks
-- the invoice row; never commits. An invoice with stock items is left to
-- gera_tributacao_item; an unknown key changes nothing.
-- Example: a species item of 10 heads, total 30000.00, ICMS situation of type 1 at 12 %
-- with base 30000.00 and a deferral of 100 %: ICMS type 3 30000.00 (the deferred share).
-- Runs with its owner's rights: the lines follow the items whoever asks, also for a user
-- who may only view the invoice (see zorva.verifica_direito in rights.sql).
--   SELECT pkg_tributacao_entrada.gera_tributacao_resumida(1234)
CREATE FUNCTION pkg_tributacao_entrada.gera_tributacao_resumida(p_sequencial_nota_entrada numeric)
RETURNS void
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM 1 FROM zorva_mat.nota_entrada n
   WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada
     FOR NO KEY UPDATE;
  IF NOT FOUND OR EXISTS (SELECT 1 FROM zorva_mat.item_entrada i
                           WHERE i.sequencial_nota_entrada = p_sequencial_nota_entrada) THEN
    RETURN;
  END IF;
  PERFORM pkg_tributacao_entrada.grava_linhas_resumidas(p_sequencial_nota_entrada, false);
END
$$;

-- The lines of gera_tributacao_resumida for the invoice of company p_codigo_empresa,
-- and the buyer's withholdings on cattle bought from a natural person (FUNRURAL, RAT,
-- SENAR: the withholding kinds of the company's rates, retencoes_gado), as lines of type
-- 1 of their own kinds, which the user sees on the invoice's other taxes. Withholding
-- lines typed in (origem other than 'A') are kept; those it wrote before are replaced,
-- except those whose value the user changed since (see grava_linhas_resumidas).
-- An invoice of another company is refused (the rates are the invoice's company's);
-- idempotent; never commits. The commit hook of the description items' editor.
-- Runs with its owner's rights: the lines follow the items whoever asks, also for a user
-- who may only view the invoice (see zorva.verifica_direito in rights.sql).
--   SELECT pkg_tributacao_entrada.gera_trib_gado_avulsa(1234, 1)
CREATE FUNCTION pkg_tributacao_entrada.gera_trib_gado_avulsa(p_sequencial_nota_entrada numeric,
                                                             p_codigo_empresa numeric)
RETURNS void
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_empresa numeric;
BEGIN
  SELECT n.codigo_empresa INTO v_empresa
    FROM zorva_mat.nota_entrada n
   WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada
     FOR NO KEY UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  IF v_empresa IS DISTINCT FROM p_codigo_empresa THEN
    RAISE EXCEPTION 'A nota de entrada % não pertence à empresa %.', p_sequencial_nota_entrada, p_codigo_empresa;
  END IF;
  IF EXISTS (SELECT 1 FROM zorva_mat.item_entrada i
              WHERE i.sequencial_nota_entrada = p_sequencial_nota_entrada) THEN
    RETURN;
  END IF;
  PERFORM pkg_tributacao_entrada.grava_linhas_resumidas(p_sequencial_nota_entrada, true);
END
$$;
