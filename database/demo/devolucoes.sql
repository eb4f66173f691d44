-- Customer returns as their editor reads them: each return's company (its invoice's), the
-- terms of the sales its items undo (discounts, guideline price, ST margin), the PIS/COFINS
-- credit base and type of each item's CFOP, the PIS/COFINS rates behind the items' values
-- and the bases the items' taxes were computed on. Amounts stay as notas_entrada.sql wrote
-- them, so the invoices' totals keep adding up.
UPDATE zorva_ven.devolucao_cliente d
   SET codigo_empresa = n.codigo_empresa
  FROM zorva_mat.nota_entrada n
 WHERE n.sequencial_nota_entrada = d.sequencial_nota_entrada;

UPDATE zorva_ven.devolucao_cliente_item i
   SET codigo_base_credito = (SELECT min(b.codigo_base_credito) FROM zorva_fis.base_credito_cfop b
                               WHERE b.codigo_natureza_operacao = i.codigo_natureza_operacao),
       codigo_tipo_credito = (SELECT min(t.codigo_tipo_credito) FROM zorva_fis.tipo_credito_cfop t
                               WHERE t.codigo_natureza_operacao = i.codigo_natureza_operacao),
       venda_orgao_publico = 0,
       desconto_promocional = CASE WHEN i.id_devolucao_cliente_item % 5 = 0 THEN 3 ELSE 0 END,
       desconto_concedido = CASE WHEN i.id_devolucao_cliente_item % 4 = 0 THEN 2 ELSE 0 END,
       valor_unitario_pauta = round(i.valor_unitario * 0.9, 4),
       margem_lucro = 0, anulacao_proporcional = 0, agregar_ipi_icms = 0,
       modalidade_icms = 3,
       base_calculo_ipi = round(i.quantidade * i.valor_unitario, 2),
       base_calculo_pis = round(i.quantidade * i.valor_unitario, 2),
       base_calculo_cofins = round(i.quantidade * i.valor_unitario, 2),
       aliquota_percentual_pis = 1.65, aliquota_percentual_cofins = 7.6,
       base_icms_isentas_outras = i.base_calculo_icms,
       icms_diferido = coalesce(i.icms_diferido, 0),
       reducao_base_icms = coalesce(i.reducao_base_icms, 0);

-- The fiscal classifications of the returned items' NCMs, where the register lacks one.
INSERT INTO zorva_fis.classificacao_fiscal (codigo_ncm, descricao)
SELECT substr(x.ncm, 1, 4) || '.' || substr(x.ncm, 5, 2) || '.' || substr(x.ncm, 7, 2),
       'Classificação ' || x.ncm
  FROM (SELECT DISTINCT i.ncm FROM zorva_ven.devolucao_cliente_item i
         WHERE i.ncm IS NOT NULL AND i.ncm NOT LIKE '99%'
           AND NOT EXISTS (SELECT 1 FROM zorva_fis.classificacao_fiscal c
                            WHERE zorva.so_numero(c.codigo_ncm) = i.ncm)) x;
