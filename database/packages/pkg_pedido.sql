-- Package pkg_pedido: the sales order's card sale through the payment-link checkout.
--
--   pkg_pedido.valor_item(p_sequencial_item_pedido numeric) returns numeric
--   pkg_pedido.valor_itens(p_sequencial_pedido numeric) returns numeric
--   pkg_pedido.atualiza_perc_pre_autorizacao(p_sequencial_pedido numeric) returns void
--   pkg_pedido.busca_valor_pre_autorizacao(p_sequencial_pedido numeric) returns numeric
--   pkg_pedido.inserir_notificacao_link_pgto(p_sequencial_pedido numeric) returns void
--
-- These are the least the checkout client needs of the sales side: the order's value
-- with its pre-authorised surcharge, and the e-mail that sends the payment link to the
-- customer. None commits.

CREATE SCHEMA pkg_pedido;

-- The value of one order item, rounded to cents (0 without a unit value), as the link's
-- description values it; a kilogram product is one whose weight unit, or else its
-- measure unit, is 'KG', a unit-measured item one of tipo_medida 'U':
--   expedited, unit-measured, kilogram product   weight quantity (quantity times average
--                                                weight when that is 0 or null)
--   expedited, unit-measured, other product      shipped quantity (quantity when 0 or null)
--   expedited, other                             weight quantity (quantity when 0 or null)
--   not expedited, unit-measured, kilogram       quantity times average weight
--   not expedited, other                         quantity
-- each times the unit value. The average weight is the product's average stock weight,
-- else its net weight, else 0.
CREATE FUNCTION pkg_pedido.valor_item(p_sequencial_item_pedido numeric) RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT round(coalesce(
           CASE
             WHEN i.expedido = 1 AND i.tipo_medida = 'U'
                  AND upper(coalesce(p.codigo_unidade_peso, p.codigo_unidade_medida)) = 'KG'
               THEN coalesce(nullif(i.quantidade_peso, 0),
                             i.quantidade * coalesce(p.peso_medio_estoque, p.peso_liquido, 0))
             WHEN i.expedido = 1 AND i.tipo_medida = 'U'
               THEN coalesce(nullif(i.quantidade_expedido, 0), i.quantidade)
             WHEN i.expedido = 1
               THEN coalesce(nullif(i.quantidade_peso, 0), i.quantidade)
             WHEN i.tipo_medida = 'U'
                  AND upper(coalesce(p.codigo_unidade_peso, p.codigo_unidade_medida)) = 'KG'
               THEN i.quantidade * coalesce(p.peso_medio_estoque, p.peso_liquido, 0)
             ELSE i.quantidade
           END * i.valor_unitario, 0), 2)
    FROM zorva_ven.item_pedido i
    JOIN zorva_ven.produto p ON p.sequencial_produto = i.sequencial_produto
   WHERE i.sequencial_item_pedido = p_sequencial_item_pedido
$$;

-- The value of an order's items (0 for an order without items).
CREATE FUNCTION pkg_pedido.valor_itens(p_sequencial_pedido numeric) RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(sum(pkg_pedido.valor_item(i.sequencial_item_pedido)), 0)
    FROM zorva_ven.item_pedido i
   WHERE i.sequencial_pedido = p_sequencial_pedido
$$;

-- Takes the pre-authorised surcharge of the order's charge species into the order, where
-- the amount to pre-authorise reads it (a species without one: no surcharge).
CREATE FUNCTION pkg_pedido.atualiza_perc_pre_autorizacao(p_sequencial_pedido numeric)
RETURNS void LANGUAGE sql
AS $$
  UPDATE zorva_ven.pedido p
     SET perc_pre_autorizacao = coalesce(
           (SELECT e.prec_acresc_pre_autorizado FROM zorva_fin.especie_cobranca e
             WHERE e.id_especie_cobranca = p.id_especie_cobranca), 0)
   WHERE p.sequencial_pedido = p_sequencial_pedido
$$;

-- The amount to pre-authorise on the customer's card: the items' value with the
-- order's surcharge, rounded to cents; null for an order that does not exist.
CREATE FUNCTION pkg_pedido.busca_valor_pre_autorizacao(p_sequencial_pedido numeric)
RETURNS numeric LANGUAGE sql STABLE
AS $$
  SELECT round(pkg_pedido.valor_itens(p.sequencial_pedido)
               * (1 + coalesce(p.perc_pre_autorizacao, 0) / 100), 2)
    FROM zorva_ven.pedido p
   WHERE p.sequencial_pedido = p_sequencial_pedido
$$;

-- The e-mail that sends the order's payment link to the customer: one notification of
-- the charge species' text (subject and message, "<LINK_PAGAMENTO>" and
-- "<NUMERO_PEDIDO>" filled in) to the customer's billing addresses. Nothing when the
-- species has no text, the order no link or the customer no billing address.
CREATE FUNCTION pkg_pedido.inserir_notificacao_link_pgto(p_sequencial_pedido numeric)
RETURNS void LANGUAGE plpgsql
AS $$
DECLARE
  v record;
  v_destinatario text;
BEGIN
  SELECT p.sequencial_pedido, p.numero_pedido, p.codigo_empresa, p.codigo_cliente, p.url_link,
         t.id_processo_notificacao, t.assunto, t.mensagem, pn.remetente_default
    INTO v
    FROM zorva_ven.pedido p
    JOIN zorva_fin.especie_cobranca e ON e.id_especie_cobranca = p.id_especie_cobranca
    JOIN zorva.auto_texto t ON t.id_auto_texto = e.id_auto_texto_integracao
    JOIN zorva.processo_notificacao pn ON pn.id_processo_notificacao = t.id_processo_notificacao
   WHERE p.sequencial_pedido = p_sequencial_pedido;
  IF NOT FOUND OR coalesce(v.url_link, '') = '' THEN
    RETURN;
  END IF;
  SELECT string_agg(m.email, ';' ORDER BY m.email) INTO v_destinatario
    FROM zorva_fin.cliente c
    JOIN zorva_ven.entidade_email m ON m.id_entidade = c.id_entidade AND m.tipo_mail = 'FA'
   WHERE c.codigo_cliente = v.codigo_cliente;
  IF coalesce(v_destinatario, '') = '' THEN
    RETURN;
  END IF;
  INSERT INTO zorva.notificacao (id_notificacao, id_processo_notificacao, data_criacao,
      usuario_criacao, tipo, remetente, destinatario, assunto, mensagem, tabela, chave,
      codigo_empresa)
  VALUES (nextval('zorva.sq_notificacao'), v.id_processo_notificacao, sysdate(), zorva.usuario(),
      'E', coalesce(v.remetente_default, ''), v_destinatario,
      replace(replace(v.assunto, '<LINK_PAGAMENTO>', v.url_link), '<NUMERO_PEDIDO>', v.numero_pedido::text),
      replace(replace(v.mensagem, '<LINK_PAGAMENTO>', v.url_link), '<NUMERO_PEDIDO>', v.numero_pedido::text),
      'ZORVA_VEN.PEDIDO', v.sequencial_pedido::text, v.codigo_empresa);
END;
$$;
