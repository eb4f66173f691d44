-- Demo: the partners of the card sales and of the reclassification webhook, and the
-- reclassification that undoing the invoicing of load 501 tells the webhook of.
--
-- Their addresses stay empty here: scripts/demo and scripts/workbench point them at the
-- fake partner when they start it ("/webhook" and "/checkout" on its port).

INSERT INTO zorva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES
  (20, 'MerovantWebhooks', NULL, 'zorva-demo', 'demo-webhook-senha'),
  (21, 'CIELO CHECKOUT', NULL, 'zorva-demo-client', 'demo-client-secret');
INSERT INTO zorva_mat.integracao_recurso
  (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES
  (20, 20, 'Reclassificacao', 'produtos/reclassificacao'),
  (21, 21, 'Token', 'oauth/token'),
  (22, 21, 'CriarLinkPagamento', 'links'),
  (23, 21, 'AtualizarLinkPagamento', 'links'),
  (24, 21, 'ConsultarLinkPagamento', 'links'),
  (25, 21, 'ExcluirLinkPagamento', 'links'),
  (26, 21, 'ConsultarPagamentoIDLink', 'links'),
  (27, 21, 'ConsultarPagamentoCheckoutOrderNumber', 'orders'),
  (28, 21, 'CapturarTransacao', 'orders'),
  (29, 21, 'CancelarTransacao', 'orders');
SELECT setval('zorva_mat.seq_integracao_api', (SELECT max(id_integracao_api)::bigint FROM zorva_mat.integracao_api)),
       setval('zorva_mat.seq_integracao_recurso',
              (SELECT max(id_integracao_recurso)::bigint FROM zorva_mat.integracao_recurso));

INSERT INTO zorva_fin.especie_cobranca
  (id_especie_cobranca, descricao, tipo, prec_acresc_pre_autorizado, tipo_integracao_api,
   id_integracao_api)
VALUES (11, 'CARTÃO DE CRÉDITO - LINK DE PAGAMENTO', 'CT', 10, 1, 21);

-- The goods of order 501 (product 102 in the books) were shipped as boxes of product
-- 101: undoing the load's invoicing reclassifies them back.
INSERT INTO zorva_fis.tipo_item_efd (codigo_tipo_item_efd, descricao) VALUES
  ('00', 'Mercadoria para Revenda'), ('04', 'Produto Acabado');
UPDATE zorva_mat.material SET codigo_tipo_item_efd = '04' WHERE codigo_material IN (101, 102, 103);
INSERT INTO zorva_ven.conta_corrente_estoque
  (sequencial_conta_corrente, sequencial_produto, codigo_almoxarifado, operacao, data_movimento,
   quantidade, peso)
VALUES (5011, 102, 11, 'E', date :'notas_hoje' - 4, 4, 90);
UPDATE zorva_ven.item_pedido SET sequencial_conta_corrente_entrada = 5011
 WHERE sequencial_item_pedido = 5011;
UPDATE zorva_ven.item_pedido_lote SET sequencial_produto = 101, codigo_almoxarifado = 11
 WHERE sequencial_item_pedido = 5011;
