-- Cost distribution of the demo titles: accounting histories, a species that requires a
-- complete distribution, cost lines of the rent title 31, and title 60 (a service title
-- of company 1 split in cost lines) to generate installments from.

INSERT INTO zorva_fis.historico (id_historico, codigo_historico, descricao) VALUES
  (1, 101, 'PAGAMENTO A FORNECEDOR'),
  (2, 102, 'DESPESAS DIVERSAS'),
  (3, 205, 'ALUGUEL DE IMÓVEIS');
SELECT setval('zorva_fis.sq_historico', 3);
INSERT INTO zorva_fis.parametro_contabil (nome, valor_n) VALUES ('p$_visualiza_historico_titulo_pagar', 1);

-- Service notes ("SRV", the species of title 60) must be fully distributed.
INSERT INTO zorva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao, obrigatorio_rateio_custo_pagar)
  VALUES (5, 'SRV', 'Nota de Serviço', 1);
SELECT setval('zorva_fin.sq_especie_titulo', 5);
INSERT INTO zorva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (5, 'JOAO'), (5, 'ZORVA');

INSERT INTO zorva_fin.custo_titulo_pagar
  (sequencial_titulo_pagar, codigo_empenho, codigo_objeto_custo, valor, origem, observacao, id_historico)
VALUES
  (31, 3101, 10, 2000.00, 'M', 'Área administrativa do galpão', 3),
  (31, 3102, 20, 1200.00, 'M', NULL, 3);

INSERT INTO zorva_fin.titulo_pagar
  (sequencial_titulo_pagar, numero_titulo, sequencial_especie_titulo, numero_titulo_banco, codigo_empresa,
   codigo_empresa_local, codigo_fornecedor, origem, codigo_indice, data_emissao, data_vencimento_original,
   data_vencimento, valor, usuario_criacao, data_criacao, observacao)
SELECT 60, '7001-1', 5, '.', 1, 1, min(codigo_fornecedor), 'D', 1,
       date :'notas_hoje' - 1, date :'notas_hoje' + 30, date :'notas_hoje' + 30, 500.00, 'JOAO',
       date :'notas_hoje' - 1 + time '09:30', 'Manutenção mensal das empilhadeiras'
  FROM zorva_mat.fornecedor;
INSERT INTO zorva_fin.custo_titulo_pagar
  (sequencial_titulo_pagar, codigo_empenho, codigo_objeto_custo, valor, origem)
VALUES
  (60, 3101, 10, 300.00, 'M'),
  (60, 3103, 10, 200.00, 'M');
SELECT setval('zorva_fin.sq_titulo_pagar',
              greatest((SELECT max(sequencial_titulo_pagar) FROM zorva_fin.titulo_pagar),
                       (SELECT last_value FROM zorva_fin.sq_titulo_pagar))::bigint);
