-- Demo: the shipped boxes of the load orders with their numbers, production dates and
-- inspection numbers, for the box transfer of the NF-e cancellation dialog. Order 503's
-- authorised NF-e 95003 can be cancelled for a new invoicing to order 504, which gets an
-- item of the same product to receive its boxes; the master database (database/master)
-- holds order 9601 for moves over the link and order 9602, a destination of the
-- dialog on the master.

UPDATE zorva_ven.item_pedido_lote l
   SET numero_caixa = 100000 + l.id_item_pedido_lote,
       sequencial_produto = i.sequencial_produto,
       data_producao = date :'notas_hoje' - 5,
       quantidade = 1,
       peso_embalagem = 0.4,
       liberado = 1,
       usuario_criacao = 'MARIA'
  FROM zorva_ven.item_pedido i
 WHERE i.sequencial_item_pedido = l.sequencial_item_pedido;

INSERT INTO zorva_ven.item_pedido_lote
  (sequencial_item_pedido, codigo_caixa, peso, numero_caixa, sequencial_produto, data_producao,
   quantidade, peso_embalagem, liberado, usuario_criacao)
VALUES (5031, 'CX900002', 19.2, 900002, 103, date :'notas_hoje' - 4, 1, 0.4, 1, 'MARIA');

INSERT INTO zorva_ven.item_pedido
  (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, modo_embarque)
VALUES (5042, 504, 103, 12, 'L');

INSERT INTO zorva_pcp.item_tabela_pcp (id_item_tabela_pcp, sif) VALUES (1, 1234);
INSERT INTO zorva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_sif, id_item_tabela_pcp)
SELECT row_number() OVER (ORDER BY l.numero_caixa), l.numero_caixa, 4321,
       CASE WHEN l.numero_caixa > 900000 THEN 1 END
  FROM zorva_ven.item_pedido_lote l WHERE l.numero_caixa IS NOT NULL;
