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

-- The plant's other reclassifications (company 1, warehouse 11), one of each kind:
-- cutting table 9701 turns carcasses into hindquarters and forequarters by their input
-- batches; boning 9702 weighed carcasses whose quarters left the stock as reclassified;
-- incoming invoice 180 (Cerealista Boa Esperança: bulk maize) was received as bagged
-- maize, a child of the bulk maize's composition.
INSERT INTO zorva_mat.material (codigo_material, nome_material, codigo_unidade_medida,
                                codigo_tipo_item_efd) VALUES
  (97001, 'Carcaça bovina resfriada', 'KG', '04'),
  (97002, 'Traseiro bovino resfriado', 'KG', '04'),
  (97003, 'Dianteiro bovino resfriado', 'KG', '04'),
  (97005, 'Milho em grão ensacado 60 kg', 'KG', '04');
INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material,
                               codigo_almoxarifado, apuracao_quantidade_expedida) VALUES
  (97001, 'BV7001', 'Carcaça bovina resfriada', 97001, 11, 1),
  (97002, 'BV7002', 'Traseiro bovino resfriado', 97002, 11, 1),
  (97003, 'BV7003', 'Dianteiro bovino resfriado', 97003, 11, 1),
  (97004, 'GR7004', 'Milho em grão a granel', 101, 11, 1),
  (97005, 'GR7005', 'Milho em grão ensacado 60 kg', 97005, 11, 1);
INSERT INTO zorva_ven.composicao (sequencial_produto, sequencial_produto_filho, quantidade,
                                  codigo_almoxarifado) VALUES
  (97001, 97002, 2, 11), (97001, 97003, 2, 11), (97004, 97005, 1, 11);

INSERT INTO zorva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, operacao, data_criacao) VALUES
  (9701, 1, 'C', date :'notas_hoje' - 1 + time '06:30'),
  (9702, 1, 'D', date :'notas_hoje' - 1 + time '07:15');
INSERT INTO zorva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, sequencial_produto) VALUES
  (97011, 9701, 97001), (97021, 9702, 97001);
INSERT INTO zorva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto) VALUES
  (97011, 9701, 97002), (97012, 9701, 97003);
INSERT INTO zorva_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_item_tabela_pcp, peso,
                                    codigo_almoxarifado) VALUES
  (97011, 970110001, 97011, 61.250, 11), (97012, 970110002, 97011, 59.800, 11),
  (97013, 970110003, 97011, 60.400, 11), (97014, 970120001, 97012, 52.100, 11),
  (97015, 970120002, 97012, 50.950, 11);

INSERT INTO zorva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, peso,
                                       data_movimento) VALUES
  (97021, 97021, 241.500, date :'notas_hoje' - 1 + time '08:00'),
  (97022, 97021, 236.250, date :'notas_hoje' - 1 + time '08:20');
INSERT INTO zorva_ven.tipo_movimento (codigo_tipo_movimento, descricao, classificacao) VALUES
  (97, 'Reclassificação de produto', 'R'), (98, 'Saída para produção', 'P');
INSERT INTO zorva_ven.conta_corrente_estoque
  (sequencial_conta_corrente, sequencial_produto, codigo_almoxarifado, operacao, data_movimento,
   quantidade, peso, codigo_tipo_movimento, id_tabela_pcp, id_pesagem_desossa)
VALUES
  (97021, 97002, 11, 'S', date :'notas_hoje' - 1 + time '08:00', 2, 121.300, 97, 9702, 97021),
  (97022, 97003, 11, 'S', date :'notas_hoje' - 1 + time '08:00', 2, 104.800, 97, 9702, 97021),
  (97023, 97002, 11, 'S', date :'notas_hoje' - 1 + time '08:20', 2, 118.900, 97, 9702, 97022),
  -- sent to production, not reclassified: it does not count
  (97024, 97003, 11, 'S', date :'notas_hoje' - 1 + time '08:20', 2, 101.700, 98, 9702, 97022);

INSERT INTO zorva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, tipo_recepcao,
                                        data_recepcao, nota_entrada, serie, id_entidade)
SELECT 97001, n.codigo_empresa, 'N', n.data_entrada + time '14:00', n.nota_entrada, n.serie,
       f.id_entidade
  FROM zorva_mat.nota_entrada n
  JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor
 WHERE n.sequencial_nota_entrada = 180;
INSERT INTO zorva_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto,
                                             sequencial_produto, quantidade, peso,
                                             codigo_almoxarifado)
SELECT 97000 + v.n, r.id_recepcao_produto, v.produto, v.quantidade, v.peso, 11
  FROM zorva_ven.recepcao_produto r,
       (VALUES (1, 97005, 400, 24000.000), (2, 97005, 250, 15000.000),
               -- received as it was bought: no reclassification
               (3, 97004, 1, 9000.000)) v(n, produto, quantidade, peso)
 WHERE r.id_recepcao_produto = 97001;
