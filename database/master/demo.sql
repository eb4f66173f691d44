-- Demo of the master database (a demo database of its own, reached over the link
-- "MASTER"): order 9601 of company 1 with items of products 101 and 103, one of them
-- with a shipped box, to receive boxes from the local orders and give them back; and
-- order 9602 on the master's load 502 (not shipped) with an item of product 103 and no
-- boxes yet, a destination the NF-e cancellation dialog accepts for a new invoicing.
INSERT INTO zorva_ven.pedido
  (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, data_pedido, data_emissao,
   situacao)
SELECT 9601, 79601, 1, min(codigo_cliente), current_date, current_date, 'A'
  FROM zorva_fin.cliente;
INSERT INTO zorva_ven.item_pedido
  (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, modo_embarque)
VALUES (96011, 9601, 101, 20, 'L'), (96012, 9601, 103, 20, 'L');
SELECT setval('zorva_ven.sq_item_pedido_lote', 960000);
INSERT INTO zorva_ven.item_pedido_lote
  (sequencial_item_pedido, codigo_caixa, peso, numero_caixa, sequencial_produto, data_producao,
   quantidade, liberado, usuario_criacao)
VALUES (96011, 'MX960001', 22.5, 960001, 101, current_date - 2, 1, 1, 'MARIA');
INSERT INTO zorva_ven.pedido
  (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, data_pedido, data_emissao,
   situacao, sequencial_romaneio)
SELECT 9602, 79602, 1, min(codigo_cliente), current_date, current_date, 'A', 502
  FROM zorva_fin.cliente;
INSERT INTO zorva_ven.item_pedido
  (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, modo_embarque)
VALUES (96021, 9602, 103, 12, 'L');
