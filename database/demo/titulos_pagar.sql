-- Demo payable titles: species and who may use them, rates of the dollar, the euro and
-- the IGP-M around the anchor date, finance parameters, and titles for the demo invoices
-- in every state (open, partly paid, paid, cancelled) and in more than one currency.
-- Dates follow the anchor date (notas_hoje) like the invoices they belong to.

UPDATE zorva_fin.indice SET cifra = sigla, mascara = ',0.00';
INSERT INTO zorva_fin.indice (codigo_indice, descricao, sigla, cifra, mascara) VALUES
  (4, 'IGP-M', 'IGPM', 'IGPM', ',0.0000');
UPDATE zorva_fis.empresa SET codigo_indice = 1;

-- One rate a day for the last 120 days and the next 10: the dollar around 5,20, the euro
-- around 5,65, the IGP-M index creeping up.
INSERT INTO zorva_fin.cotacao_indice (codigo_indice, data_cotacao, valor)
SELECT i, date :'notas_hoje' + d,
       CASE i WHEN 2 THEN 5.2 + round(0.08 * sin(d / 7.0)::numeric, 4)
              WHEN 3 THEN 5.65 + round(0.06 * cos(d / 9.0)::numeric, 4)
              ELSE round(1.1250 * (1 + 0.0002 * (d + 120)), 6) END
  FROM generate_series(-120, 10) d CROSS JOIN (VALUES (2), (3), (4)) v(i);

INSERT INTO zorva_fin.banco (codigo_banco, nome_banco) VALUES
  (1, 'Banco do Brasil S.A.'), (237, 'Banco Bradesco S.A.'), (341, 'Itaú Unibanco S.A.');

INSERT INTO zorva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (1, 'DUP', 'Duplicata'), (2, 'TIT', 'Título'), (3, 'NF', 'Nota Fiscal'), (4, 'BOL', 'Boleto Bancário');
SELECT setval('zorva_fin.sq_especie_titulo', 4);
-- JOAO and ZORVA every species, MARIA duplicates and titles, ANA invoices and bank slips.
INSERT INTO zorva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES
  (1, 'JOAO'), (2, 'JOAO'), (3, 'JOAO'), (4, 'JOAO'),
  (1, 'ZORVA'), (2, 'ZORVA'), (3, 'ZORVA'), (4, 'ZORVA'),
  (1, 'MARIA'), (2, 'MARIA'),
  (3, 'ANA'), (4, 'ANA');

INSERT INTO zorva_fin.tipo_baixa (codigo_tipo_baixa, descricao, cancelamento) VALUES
  ('LIQ', 'Liquidação', 0), ('CAN', 'Cancelamento', 1);

-- Company 12 collects at its head office; dues at most 120 days ahead in company 1.
INSERT INTO zorva_fin.parametros (codigo_empresa, codigo_empresa_local_tit_pagar, dias_vencimento_futuro_pagar) VALUES
  (1, NULL, 120), (2, 2, 0), (12, 1, 90);
INSERT INTO zorva_fis.parametro_contabil (nome, valor_n) VALUES ('p$dias_emissao_titulo_avulso', 5);

INSERT INTO zorva_fin.ocorrencia_pagar
  (id_ocorrencia_pagar, descricao, tipo_complemento, campo_modificacao, tipo_modificacao, atualiza_titulo) VALUES
  (1, 'Abatimento concedido pelo fornecedor', 'N', 'A', 'A', 1),
  (2, 'Alteração do número do título', 'T', 'U', 'A', 1),
  (3, 'Contato com o fornecedor', NULL, NULL, NULL, 0);
SELECT setval('zorva_fin.sq_ocorrencia_pagar', 3);
INSERT INTO zorva_fin.ocorrencia_pagar_usuario (id_ocorrencia_pagar, usuario) VALUES (1, 'JOAO'), (1, 'MARIA');

INSERT INTO zorva_fin.tipo_contrato (id_tipo_contrato, descricao, tipo) VALUES
  (1, 'Fornecimento', 'FO'), (2, 'Despesas', 'DP'), (3, 'Compra de gado', 'CG'), (4, 'Locação', 'LO');

-- The invoices' two instalments: numbered, duplicates, the paid ones settled by payment.
UPDATE zorva_fin.titulo_pagar
   SET numero_titulo = numero_documento || '/' || parcela, sequencial_especie_titulo = 1,
       numero_titulo_banco = '.', data_vencimento_original = data_vencimento,
       data_baixa = data_pagamento, codigo_tipo_baixa = CASE WHEN data_pagamento IS NOT NULL THEN 'LIQ' END,
       codigo_usuario = 0
 WHERE origem = 'M';
INSERT INTO zorva_fin.pagamento_titulo
  (sequencial_titulo_pagar, data_pagamento, valor_bruto, valor_liquido, moeda_pagamento, usuario, data_criacao)
SELECT sequencial_titulo_pagar, data_pagamento, valor, valor, 1, 'JOAO', data_pagamento + time '10:30'
  FROM zorva_fin.titulo_pagar WHERE data_pagamento IS NOT NULL ORDER BY sequencial_titulo_pagar;
INSERT INTO zorva_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar, tipo, data, usuario)
SELECT sequencial_titulo_pagar, 'A', data_criacao + interval '1 day', 'JOAO'
  FROM zorva_fin.titulo_pagar WHERE situacao_aprovacao = 'A' ORDER BY sequencial_titulo_pagar;

-- Four more invoices of company 1, one title each: an import in dollars partly paid, one
-- in euros open, one cancelled, one in reais with an abatement and a discount; and two
-- titles without invoice (other expenses, a forecast in IGP-M).
INSERT INTO zorva_fin.titulo_pagar
  (sequencial_titulo_pagar, numero_titulo, sequencial_especie_titulo, numero_titulo_banco, codigo_empresa,
   codigo_empresa_local, codigo_fornecedor, sequencial_nota_entrada, origem, numero_documento, parcela,
   codigo_indice, data_emissao, data_vencimento_original, data_vencimento, data_desconto, data_baixa,
   codigo_tipo_baixa, valor, abatimento, desconto, tipo_desconto, multa, mora_diaria, situacao_aprovacao,
   usuario_criacao, data_criacao, observacao)
SELECT 20 + n.k, n.nota_entrada::text || '/1', CASE n.k WHEN 4 THEN 4 ELSE 1 END, '.', 1, 1,
       n.codigo_fornecedor, n.sequencial_nota_entrada, 'M', n.nota_entrada::text, 1,
       CASE n.k WHEN 1 THEN 2 WHEN 2 THEN 3 ELSE 1 END,
       date :'notas_hoje' - 40, date :'notas_hoje' + (n.k::integer * 10 - 25), date :'notas_hoje' + (n.k::integer * 10 - 25),
       CASE n.k WHEN 4 THEN date :'notas_hoje' + 5 END,
       CASE n.k WHEN 3 THEN date :'notas_hoje' - 10 END, CASE n.k WHEN 3 THEN 'CAN' END,
       CASE n.k WHEN 1 THEN 2500.00 WHEN 2 THEN 1800.00 WHEN 3 THEN 730.45 ELSE 1250.00 END,
       CASE n.k WHEN 4 THEN 50 ELSE 0 END, CASE n.k WHEN 4 THEN 2 ELSE 0 END, 'P',
       CASE n.k WHEN 1 THEN 50 ELSE 0 END, CASE n.k WHEN 1 THEN 1.25 ELSE 0 END,
       CASE n.k WHEN 1 THEN 'V' ELSE 'N' END, 'JOAO', date :'notas_hoje' - 40 + time '14:00',
       CASE n.k WHEN 3 THEN 'Cancelado: nota devolvida ao fornecedor' END
  FROM (SELECT row_number() OVER (ORDER BY sequencial_nota_entrada) - 10 AS k, * FROM zorva_mat.nota_entrada
         WHERE codigo_empresa = 1 AND situacao = 'F' AND origem = 'M' AND sequencial_categoria_entrada = 2
         ORDER BY sequencial_nota_entrada OFFSET 10 LIMIT 4) n;
INSERT INTO zorva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar)
SELECT sequencial_nota_entrada, sequencial_titulo_pagar FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar > 20;
INSERT INTO zorva_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar, tipo, data, usuario)
SELECT sequencial_titulo_pagar, 'V', data_criacao + interval '2 hours', 'MARIA'
  FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 21;
-- Half of the dollar title paid in reais at the rate of the day.
INSERT INTO zorva_fin.pagamento_titulo
  (sequencial_titulo_pagar, data_pagamento, valor_bruto, valor_liquido, moeda_pagamento, valor_cotacao,
   observacao, usuario, data_criacao)
SELECT 21, date :'notas_hoje' - 20, 1250.00,
       round(1250.00 * zorva_fin.valor_indice(2, date :'notas_hoje' - 20), 2), 1,
       zorva_fin.valor_indice(2, date :'notas_hoje' - 20), 'Primeira parcela do câmbio', 'JOAO',
       date :'notas_hoje' - 20 + time '11:00'
 WHERE EXISTS (SELECT 1 FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 21);
INSERT INTO zorva_fin.historico_ocorrencia (sequencial_titulo_pagar, id_ocorrencia_pagar, data_ocorrencia, complemento, usuario)
SELECT 24, 1, date :'notas_hoje' - 30, '50', 'JOAO'
 WHERE EXISTS (SELECT 1 FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 24);

INSERT INTO zorva_fin.titulo_pagar
  (sequencial_titulo_pagar, numero_titulo, sequencial_especie_titulo, numero_titulo_banco, codigo_empresa,
   codigo_empresa_local, codigo_fornecedor, origem, codigo_indice, data_emissao, data_vencimento_original,
   data_vencimento, valor, taxa_boleto, usuario_criacao, data_criacao, observacao)
SELECT 31, 'ALUG-' || to_char(date :'notas_hoje', 'MM/YYYY'), 4, '.', 1, 1, min(codigo_fornecedor), 'D', 1,
       date :'notas_hoje' - 3, date :'notas_hoje' + 7, date :'notas_hoje' + 7, 3200.00, 2.50, 'ANA',
       date :'notas_hoje' - 3 + time '08:45', 'Aluguel do galpão de insumos'
  FROM zorva_mat.fornecedor
UNION ALL
SELECT 32, 'PREV-REAJ', 2, '.', 12, 1, max(codigo_fornecedor), 'P', 4,
       date :'notas_hoje', date :'notas_hoje' + 60, date :'notas_hoje' + 60, 1000.00, 0, 'JOAO',
       date :'notas_hoje' + time '16:20', 'Previsão de reajuste do contrato de manutenção'
  FROM zorva_mat.fornecedor;
SELECT setval('zorva_fin.sq_titulo_pagar', (SELECT max(sequencial_titulo_pagar) FROM zorva_fin.titulo_pagar)::bigint);
