-- The rows the invoice windows write besides the header (items of every kind, tax lines,
-- cost distribution lines, lots and their transfers, the items' cost split, freight
-- links, purchase-order deliveries and divergences) are part of the invoice: inserting,
-- changing or deleting one needs the same update right of the invoice list as the header
-- (zorva_mat.nota_entrada_verifica_direito), so that a user who may only view invoices
-- changes none of them by direct SQL either. The module's routines that rebuild these
-- rows from others (the tax lines from the items, the lots from the NF-e) run with their
-- owner's rights and are let through.
--   UPDATE zorva_mat.item_entrada ... by JOAO               refused
--   pkg_tributacao_entrada.gera_tributacao_item(...) by JOAO  allowed
DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['zorva_mat.item_entrada', 'zorva_pec.item_descricao_nota',
                           'zorva_pec.item_especie_nota', 'zorva_ven.devolucao_cliente_item',
                           'zorva_mat.tributacao_entrada', 'zorva_mat.nota_entrada_custo',
                           'zorva_mat.lote_validade', 'zorva_mat.lote_validade_transferencia',
                           'zorva_mat.objeto_custo_item_entrada', 'zorva_mat.frete_nota_entrada',
                           'zorva_mat.ordem_compra_entregue', 'zorva_mat.nota_entrada_divergencia']
  LOOP
    EXECUTE format('CREATE TRIGGER nota_entrada_verifica_direito'
                   ' BEFORE INSERT OR UPDATE OR DELETE ON %s'
                   ' FOR EACH ROW EXECUTE FUNCTION zorva_mat.nota_entrada_verifica_direito()', t);
  END LOOP;
END
$$;
