-- Demo: the sale items of the first exit invoice of the demo load (order 501): a carcass
-- sold by the kilo and boxes of offal with ICMS-ST, and the slaughter traceability of the
-- order, which its delivery receipt prints on a page of its own.
INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida)
VALUES (780001, 'BV0301', 'Carcaça bovina resfriada', 'KG'),
       (780002, 'BV0302', 'Miúdos bovinos - caixa 20 kg', 'CX');
INSERT INTO zorva_ven.item_saida_produto
  (sequencial_item_saida, sequencial_nota_saida, sequencial_produto, quantidade, valor_unitario,
   peso_liquido, valor_icms_st)
VALUES (951011, 95101, 780001, 2, 18.75, 512.4, 0),
       (951012, 95101, 780002, 10, 64.9, 200, 23.37);
INSERT INTO zorva_pec.rastreabilidade_abate
  (sequencial_pedido, id_especie_gado, sequencia_abate, data_abate, quantidade,
   sequencial_produto, peso, valor_unitario, forma_pagamento, data_vencimento)
SELECT 501, (SELECT min(id_especie_gado) FROM zorva_pec.especie_gado), 1200 + k,
       date :'notas_hoje' - 2, 1, 780001, 256.2, 18.75, 'Boleto 28 dias',
       date :'notas_hoje' + 28
  FROM generate_series(1, 2) k;
