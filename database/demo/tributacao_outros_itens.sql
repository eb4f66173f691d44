-- The tax lines of the demo's livestock and description invoices, written by their
-- routine (with the cattle's withholdings where the supplier is a natural person).
SELECT count(pkg_tributacao_entrada.gera_trib_gado_avulsa(n.sequencial_nota_entrada, n.codigo_empresa))
  FROM zorva_mat.nota_entrada n
 WHERE EXISTS (SELECT 1 FROM zorva_pec.item_especie_nota e WHERE e.sequencial_nota_entrada = n.sequencial_nota_entrada)
    OR EXISTS (SELECT 1 FROM zorva_pec.item_descricao_nota d WHERE d.sequencial_nota_entrada = n.sequencial_nota_entrada);

-- ICMS tax lines of the demo's customer-return invoices, summed from their items' own
-- columns by CFOP and taxation type of the situation (1 taxed: base, rate and value;
-- 2 exempt and 3 other: the items' total as the amount).
WITH itens AS (
  SELECT c.sequencial_nota_entrada AS nota, i.codigo_natureza_operacao AS cfop,
         i.situacao_tributaria_icms AS cst, round(i.quantidade * i.valor_unitario, 2) AS total,
         i.base_calculo_icms AS base, i.aliquota_icms_nfe AS aliquota, i.valor_icms_nfe AS valor
    FROM zorva_ven.devolucao_cliente_item i
    JOIN zorva_ven.devolucao_cliente_nota n ON n.id_devolucao_cliente_nota = i.id_devolucao_cliente_nota
    JOIN zorva_ven.devolucao_cliente c ON c.id_devolucao_cliente = n.id_devolucao_cliente
), tipados AS (
  SELECT i.*, CASE WHEN s.codigo_tipo_tributacao = 1 AND coalesce(i.valor, 0) > 0 THEN 1
                   WHEN s.codigo_tipo_tributacao = 2 THEN 2 ELSE 3 END AS tipo
    FROM itens i
    LEFT JOIN zorva_fis.situacao_tributaria s ON s.codigo_situacao_tributaria = i.cst
   WHERE NOT EXISTS (SELECT 1 FROM zorva_mat.item_entrada e WHERE e.sequencial_nota_entrada = i.nota)
)
INSERT INTO zorva_mat.tributacao_entrada
  (sequencial_nota_entrada, codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao,
   base_calculo, aliquota, aliquota_icms_corresp, imposto_creditado, imposto_calculado, origem)
SELECT nota, 1, tipo, cfop,
       sum(CASE WHEN tipo = 1 THEN coalesce(base, total) ELSE total END),
       CASE WHEN tipo = 1 THEN max(aliquota) ELSE 0 END,
       CASE WHEN tipo = 1 THEN max(aliquota) END,
       CASE WHEN tipo = 1 THEN sum(coalesce(valor, 0)) ELSE 0 END, 1, 'A'
  FROM tipados
 GROUP BY nota, tipo, cfop;
