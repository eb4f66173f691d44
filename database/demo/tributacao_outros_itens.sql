-- ICMS tax lines of the demo's livestock, description and customer-return invoices,
-- summed from their items' own columns by CFOP and taxation type of the situation
-- (1 taxed: base, rate and value; 2 exempt and 3 other: the items' total as the
-- amount). The stock items' lines are written by pkg_tributacao_entrada.
WITH itens AS (
  SELECT e.sequencial_nota_entrada AS nota, e.codigo_natureza_operacao AS cfop,
         coalesce(e.situacao_tributaria_icms, e.codigo_situacao_tributaria) AS cst,
         e.valor_total AS total, e.base_calculo_icms AS base, e.aliquota_icms AS aliquota,
         e.valor_icms_nfe AS valor
    FROM zorva_pec.item_especie_nota e
  UNION ALL
  SELECT d.sequencial_nota_entrada, d.codigo_natureza_operacao, d.codigo_situacao_tributaria,
         d.valor_total_item, round(d.valor_total_item * (1 - coalesce(d.reducao_icms, 0) / 100), 2),
         d.aliquota_icms, d.valor_icms_nfe
    FROM zorva_pec.item_descricao_nota d
  UNION ALL
  SELECT c.sequencial_nota_entrada, i.codigo_natureza_operacao, i.situacao_tributaria_icms,
         round(i.quantidade * i.valor_unitario, 2), i.base_calculo_icms, i.aliquota_icms_nfe,
         i.valor_icms_nfe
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
