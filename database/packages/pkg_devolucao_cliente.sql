-- Package pkg_devolucao_cliente (of zorva_ven): the customer returns received through an
-- incoming invoice.
--
--   pkg_devolucao_cliente.atualizar_nota(p_id_devolucao_cliente numeric,
--       p_sequencial_nota_entrada numeric) returns void
--
-- atualizar_nota rebuilds the invoice's totals from the items of the return as an NF-e
-- total is built, and writes them onto the return:
--   goods     = the items' line totals: unit price x weight for a product sold by the
--               'KG' with a weight above 0, unit price x quantity otherwise, each
--               rounded to the cent (halves away from zero)
--   IPI, ICMS ST, freight, insurance = the items' amounts
--   discount  = the ICMS relief granted on exempt items (valor_desconto_icms_isento)
--   total     = goods + IPI + ICMS ST + freight + insurance - discount
-- The invoice takes goods, IPI, ICMS ST, discount and total, and freight plus insurance
-- as its FRETE (the invoice has no insurance of its own). The return takes the totals;
-- its freight and insurance only when one of them is above 0, so that values kept on a
-- return whose items carry none stay as they were.
-- It refuses a return received through another invoice, of another company or of
-- another customer than the invoice's, with a message for the user. It never commits.

CREATE SCHEMA pkg_devolucao_cliente;

CREATE FUNCTION pkg_devolucao_cliente.atualizar_nota(p_id_devolucao_cliente numeric,
                                                     p_sequencial_nota_entrada numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_nota  record;
  v_dev   record;
  v_emp   numeric;
  v_soma  record;
BEGIN
  SELECT n.codigo_empresa, n.codigo_cliente INTO v_nota
    FROM zorva_mat.nota_entrada n
   WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Nota de entrada % não encontrada!', p_sequencial_nota_entrada;
  END IF;
  SELECT d.sequencial_nota_entrada, d.codigo_empresa, d.codigo_cliente INTO v_dev
    FROM zorva_ven.devolucao_cliente d
   WHERE d.id_devolucao_cliente = p_id_devolucao_cliente
     FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Devolução de cliente % não encontrada!', p_id_devolucao_cliente;
  END IF;
  IF v_dev.sequencial_nota_entrada IS DISTINCT FROM p_sequencial_nota_entrada THEN
    RAISE EXCEPTION 'A devolução de cliente % não foi recebida por esta nota de entrada!',
      p_id_devolucao_cliente;
  END IF;
  -- The return's company: its own, or that of the exit invoices it returns.
  v_emp := coalesce(v_dev.codigo_empresa,
                    (SELECT min(s.codigo_empresa)
                       FROM zorva_ven.devolucao_cliente_nota dn
                       JOIN zorva_mat.nota_saida s ON s.sequencial_nota_saida = dn.sequencial_nota_saida
                      WHERE dn.id_devolucao_cliente = p_id_devolucao_cliente));
  IF v_emp IS NOT NULL AND v_emp <> v_nota.codigo_empresa THEN
    RAISE EXCEPTION 'A devolução de cliente % é de outra empresa!', p_id_devolucao_cliente;
  END IF;
  IF v_dev.codigo_cliente IS DISTINCT FROM v_nota.codigo_cliente THEN
    RAISE EXCEPTION 'A devolução de cliente % é de outro cliente!', p_id_devolucao_cliente;
  END IF;

  SELECT coalesce(sum(round(i.valor_unitario *
                            CASE WHEN p.codigo_unidade_medida = 'KG' AND coalesce(i.peso, 0) > 0
                                 THEN i.peso ELSE i.quantidade END, 2)), 0) AS produtos,
         coalesce(sum(i.valor_ipi_nfe), 0) AS ipi,
         coalesce(sum(i.valor_icms_st), 0) AS st,
         coalesce(sum(i.valor_frete), 0) AS frete,
         coalesce(sum(i.valor_seguro), 0) AS seguro,
         coalesce(sum(round(i.valor_desconto_icms_isento, 2)), 0) AS desconto
    INTO v_soma
    FROM zorva_ven.devolucao_cliente_nota dn
    JOIN zorva_ven.devolucao_cliente_item i ON i.id_devolucao_cliente_nota = dn.id_devolucao_cliente_nota
    LEFT JOIN zorva_ven.produto p ON p.sequencial_produto = i.sequencial_produto
   WHERE dn.id_devolucao_cliente = p_id_devolucao_cliente;

  UPDATE zorva_mat.nota_entrada
     SET total_produtos    = v_soma.produtos,
         valor_ipi         = v_soma.ipi,
         substituicao_icms = v_soma.st,
         frete             = v_soma.frete + v_soma.seguro,
         descontos         = v_soma.desconto,
         valor_total       = v_soma.produtos + v_soma.ipi + v_soma.st + v_soma.frete
                             + v_soma.seguro - v_soma.desconto
   WHERE sequencial_nota_entrada = p_sequencial_nota_entrada;

  UPDATE zorva_ven.devolucao_cliente
     SET valor_produtos = v_soma.produtos,
         valor_ipi      = v_soma.ipi,
         valor_icms_st  = v_soma.st,
         valor_desconto = v_soma.desconto,
         valor_total    = v_soma.produtos + v_soma.ipi + v_soma.st + v_soma.frete
                          + v_soma.seguro - v_soma.desconto,
         valor_frete    = CASE WHEN v_soma.frete > 0 OR v_soma.seguro > 0 THEN v_soma.frete
                               ELSE valor_frete END,
         valor_seguro   = CASE WHEN v_soma.frete > 0 OR v_soma.seguro > 0 THEN v_soma.seguro
                               ELSE valor_seguro END
   WHERE id_devolucao_cliente = p_id_devolucao_cliente;
END
$$;
