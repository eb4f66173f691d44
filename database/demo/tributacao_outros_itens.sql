-- The tax lines of the demo's livestock and description invoices, written by their
-- routine (with the cattle's withholdings where the supplier is a natural person).
SELECT count(pkg_tributacao_entrada.gera_trib_gado_avulsa(n.sequencial_nota_entrada, n.codigo_empresa))
  FROM zorva_mat.nota_entrada n
 WHERE EXISTS (SELECT 1 FROM zorva_pec.item_especie_nota e WHERE e.sequencial_nota_entrada = n.sequencial_nota_entrada)
    OR EXISTS (SELECT 1 FROM zorva_pec.item_descricao_nota d WHERE d.sequencial_nota_entrada = n.sequencial_nota_entrada);

-- The customer-return invoices as their item editor leaves them: the totals rebuilt from
-- the return's items (pkg_devolucao_cliente.atualizar_nota, which writes the return's own
-- totals) and the tax lines written by their routine.
SELECT count(pkg_devolucao_cliente.atualizar_nota(d.id_devolucao_cliente, d.sequencial_nota_entrada))
       AS devolucoes
  FROM zorva_ven.devolucao_cliente d
 WHERE d.sequencial_nota_entrada IS NOT NULL;
SELECT count(pkg_tributacao_entrada.gera_tributacao_resumida(d.sequencial_nota_entrada)) AS notas_devolucao
  FROM zorva_ven.devolucao_cliente d
 WHERE d.sequencial_nota_entrada IS NOT NULL;
