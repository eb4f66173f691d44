-- Withholdings of the demo's invoices, typed in as the clerk would: IRRF (code 1708,
-- 1.5 %) and CSLL/PIS/COFINS (code 5952, 4.65 %) on services bought for use and
-- consumption, INSS (11 %) on one of them, and ISS withheld on freight (service)
-- invoices. Values are base × rate / 100 rounded to cents.
INSERT INTO zorva_fis.tipo_imposto
  (codigo_tipo_imposto, descricao, entrada, retencao_fonte, incluir_dirf, tipo_aliquota_imp_retencao,
   aliquota_fixa_imp_retencao, permitir_todas_categorias)
VALUES (24, 'ISS RETIDO', 1, 1, 0, 'V', NULL, 1);
INSERT INTO zorva_fis.pais_tipo_imposto (id_pais, codigo_tipo_imposto) VALUES (1, 24);
-- CSLL/PIS/COFINS withheld is also allowed on use-and-consumption purchases.
INSERT INTO zorva_fis.tipo_imposto_categoria_entrada (codigo_tipo_imposto, sequencial_categoria_entrada)
VALUES (22, 3);

WITH notas AS (
  SELECT n.sequencial_nota_entrada AS nota, n.sequencial_categoria_entrada AS categoria,
         n.valor_total AS base,
         (SELECT min(i.codigo_natureza_operacao) FROM zorva_mat.item_entrada i
           WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada) AS cfop,
         row_number() OVER (PARTITION BY n.sequencial_categoria_entrada
                            ORDER BY n.sequencial_nota_entrada) AS ordem
    FROM zorva_mat.nota_entrada n
   WHERE n.codigo_empresa = 1 AND n.sequencial_categoria_entrada IN (3, 5)
     AND coalesce(n.valor_total, 0) > 0
     AND EXISTS (SELECT 1 FROM zorva_mat.item_entrada i
                  WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada)
), linhas AS (
  SELECT nota, 20 AS tipo, base, 1.5 AS aliquota, cfop, 1 AS retencao FROM notas
   WHERE categoria = 3 AND ordem <= 2
  UNION ALL
  SELECT nota, 22, base, 4.65, cfop, 2 FROM notas WHERE categoria = 3 AND ordem <= 2
  UNION ALL
  SELECT nota, 21, base, 11, cfop, NULL FROM notas WHERE categoria = 3 AND ordem = 1
  UNION ALL
  SELECT nota, 24, base, 5, cfop, NULL FROM notas WHERE categoria = 5 AND ordem <= 2
)
INSERT INTO zorva_mat.tributacao_entrada
  (sequencial_nota_entrada, codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao,
   base_calculo, aliquota, imposto_creditado, imposto_calculado, origem, destacado,
   id_tipo_retencao_irrf)
SELECT nota, tipo, 1, cfop, base, aliquota, round(base * aliquota / 100, 2), 0, 'M', 0, retencao
  FROM linhas;
