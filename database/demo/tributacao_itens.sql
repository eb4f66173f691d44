-- The tax lines of the demo invoices with stock items, as the header editor's save
-- leaves them: pkg_tributacao_entrada.gera_tributacao_item over each invoice (its ICMS,
-- IPI, PIS, COFINS and ISS lines from the items' own values; other lines stay).
SELECT count(pkg_tributacao_entrada.gera_tributacao_item(n.sequencial_nota_entrada)) AS notas_com_itens
  FROM zorva_mat.nota_entrada n
 WHERE EXISTS (SELECT 1 FROM zorva_mat.item_entrada i
                WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada);
