-- Demo payable titles: species and who may use them, rates of the dollar, the euro and
-- the IGP-M around the anchor date, finance parameters, and titles for the demo invoices
-- in every state (open, partly paid, paid, cancelled) and in more than one currency.
-- Dates follow the anchor date (notas_hoje) like the invoices they belong to.

UPDATE zorva_fin.indice SET cifra = sigla, mascara = ',0.00';
INSERT INTO zorva_fin.indice (codigo_indice, descricao, sigla, cifra, mascara) VALUES
  (4, 'IGP-M', 'IGPM', 'IGPM', ',0.0000');
UPDATE zorva_fis.empresa SET codigo_indice = 1;

-- One rate a day for the last 120 days up to the anchor day: the dollar around 5,20, the euro
-- around 5,65, the IGP-M index creeping up.
INSERT INTO zorva_fin.cotacao_indice (codigo_indice, data_cotacao, valor)
SELECT i, date :'notas_hoje' + d,
       CASE i WHEN 2 THEN 5.2 + round(0.08 * sin(d / 7.0)::numeric, 4)
              WHEN 3 THEN 5.65 + round(0.06 * cos(d / 9.0)::numeric, 4)
              ELSE round(1.1250 * (1 + 0.0002 * (d + 120)), 6) END
  FROM generate_series(-120, 0) d CROSS JOIN (VALUES (2), (3), (4)) v(i);

INSERT INTO zorva_fin.banco (codigo_banco, nome) VALUES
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
SELECT sequencial_titulo_pagar, 'A', least(data_criacao + interval '1 day', date :'notas_hoje' + time '17:00'), 'JOAO'
  FROM zorva_fin.titulo_pagar WHERE situacao_aprovacao = 'A' ORDER BY sequencial_titulo_pagar;

-- Four more invoices of company 1, one title each: an import in dollars partly paid, one
-- in euros open, one cancelled, one in reais with an abatement and a discount; and two
-- titles without invoice (other expenses, a forecast in IGP-M). Each title is issued with
-- its invoice, and the invoices of the dollar and the euro titles are in that currency.
INSERT INTO zorva_fin.titulo_pagar
  (sequencial_titulo_pagar, numero_titulo, sequencial_especie_titulo, numero_titulo_banco, codigo_empresa,
   codigo_empresa_local, codigo_fornecedor, sequencial_nota_entrada, origem, numero_documento, parcela,
   codigo_indice, data_emissao, data_vencimento_original, data_vencimento, data_desconto, data_baixa,
   codigo_tipo_baixa, valor, abatimento, desconto, tipo_desconto, multa, mora_diaria, situacao_aprovacao,
   usuario_criacao, data_criacao, observacao)
SELECT 20 + n.k, n.nota_entrada::text || '/1', CASE n.k WHEN 4 THEN 4 ELSE 1 END, '.', 1, 1,
       n.codigo_fornecedor, n.sequencial_nota_entrada, 'M', n.nota_entrada::text, 1,
       CASE n.k WHEN 1 THEN 2 WHEN 2 THEN 3 ELSE 1 END,
       n.data_emissao, greatest(n.data_emissao + 10, date :'notas_hoje' + (n.k::integer * 10 - 25)),
       greatest(n.data_emissao + 10, date :'notas_hoje' + (n.k::integer * 10 - 25)),
       CASE n.k WHEN 4 THEN date :'notas_hoje' + 5 END,
       CASE n.k WHEN 3 THEN greatest(n.data_entrada, date :'notas_hoje' - 10) END, CASE n.k WHEN 3 THEN 'CAN' END,
       CASE n.k WHEN 1 THEN 2500.00 WHEN 2 THEN 1800.00 WHEN 3 THEN 730.45 ELSE 1250.00 END,
       CASE n.k WHEN 4 THEN 50 ELSE 0 END, CASE n.k WHEN 4 THEN 2 ELSE 0 END, 'P',
       CASE n.k WHEN 1 THEN 50 ELSE 0 END, CASE n.k WHEN 1 THEN 1.25 ELSE 0 END,
       CASE n.k WHEN 1 THEN 'V' ELSE 'N' END, 'JOAO', n.data_entrada + time '14:00',
       CASE n.k WHEN 3 THEN 'Cancelado: nota devolvida ao fornecedor' END
  FROM (SELECT row_number() OVER (ORDER BY sequencial_nota_entrada) - 10 AS k, * FROM zorva_mat.nota_entrada
         WHERE codigo_empresa = 1 AND situacao = 'F' AND origem = 'M' AND sequencial_categoria_entrada = 2
         ORDER BY sequencial_nota_entrada OFFSET 10 LIMIT 4) n;
INSERT INTO zorva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar)
SELECT sequencial_nota_entrada, sequencial_titulo_pagar FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar > 20;
UPDATE zorva_mat.nota_entrada n SET codigo_indice = t.codigo_indice
  FROM zorva_fin.titulo_pagar t
 WHERE t.sequencial_nota_entrada = n.sequencial_nota_entrada AND t.sequencial_titulo_pagar IN (21, 22);
INSERT INTO zorva_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar, tipo, data, usuario)
SELECT sequencial_titulo_pagar, 'V', data_criacao + interval '2 hours', 'MARIA'
  FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 21;
-- Half of the dollar title paid in reais at the rate of the day.
INSERT INTO zorva_fin.pagamento_titulo
  (sequencial_titulo_pagar, data_pagamento, valor_bruto, valor_liquido, moeda_pagamento, valor_cotacao,
   observacao, usuario, data_criacao)
SELECT 21, p.dia, 1250.00, round(1250.00 * zorva_fin.valor_indice(2, p.dia), 2), 1,
       zorva_fin.valor_indice(2, p.dia), 'Primeira parcela do câmbio', 'JOAO', p.dia + time '15:00'
  FROM (SELECT greatest(data_emissao + 10, date :'notas_hoje' - 20) AS dia
          FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 21) p;
INSERT INTO zorva_fin.historico_ocorrencia (sequencial_titulo_pagar, id_ocorrencia_pagar, data_ocorrencia, complemento, usuario)
SELECT 24, 1, greatest(data_criacao::date, date :'notas_hoje' - 30), '50', 'JOAO'
  FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 24;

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

-- A title's life beyond its own payments, on titles of their own (33 to 38) so that the
-- ones above keep their histories:
-- 33 services paid through the invoice title 35 (one payment approved, one awaiting
--    approval), a payment by bank transfer that was reversed, an electronic payment
--    rejected by the bank and a cancelled settlement;
-- 34 an advance to a supplier, partly reimbursed and used to pay 36;
-- 37 converted into 38.
INSERT INTO zorva_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia) VALUES (901, 341, '0912');
INSERT INTO zorva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, numero_conta, nome)
  VALUES (901, 901, '45120-7', 'Conta movimento');
INSERT INTO zorva_fin.movimento_bancario
  (sequencial_movimento_bancario, sequencial_conta_corrente, data, codigo_especie_movimento, documento, situacao) VALUES
  (901, 901, date :'notas_hoje' - 12, 'TED', '778812', 'C'),
  (902, 901, date :'notas_hoje' - 9, 'EST', '778812', NULL);

INSERT INTO zorva_fin.titulo_pagar
  (sequencial_titulo_pagar, numero_titulo, sequencial_especie_titulo, numero_titulo_banco, codigo_empresa,
   codigo_empresa_local, codigo_fornecedor, origem, codigo_indice, data_emissao, data_vencimento_original,
   data_vencimento, valor, usuario_criacao, data_criacao, observacao)
SELECT k, n, e, '.', 1, 1, (SELECT min(codigo_fornecedor) FROM zorva_mat.fornecedor), o, 1,
       date :'notas_hoje' - 30, date :'notas_hoje' + v, date :'notas_hoje' + v, valor, 'JOAO',
       date :'notas_hoje' - 30 + time '09:00', obs
  FROM (VALUES (33, 'SERV-0417', 2, 'D', 10, 1500.00, 'Manutenção das câmaras frias'),
               (34, 'ADTO-0052', 2, 'A', 0, 2000.00, 'Adiantamento para compra de embalagens'),
               (35, 'FAT-0009', 1, 'D', -5, 900.00, 'Fatura de serviços do mês'),
               (36, 'EMB-1180', 1, 'D', 15, 700.00, 'Embalagens'),
               (37, 'MAN-0301', 2, 'D', -2, 1200.00, 'Manutenção convertida em parcelas'),
               (38, 'MAN-0301/C', 2, 'O', 28, 1200.00, 'Parcela da conversão'))
       AS t(k, n, e, o, v, valor, obs);

INSERT INTO zorva_fin.pagamento_fatura
  (id_pagamento_fatura, sequencial_titulo_pagar, sequencial_titulo_fatura, data_pagamento, valor_bruto,
   valor_liquido, usuario, data_criacao)
  VALUES (1, 33, 35, date :'notas_hoje' - 15, 600.00, 600.00, 'JOAO', date :'notas_hoje' - 15 + time '10:00');
INSERT INTO zorva_ger.pagamento_fatura_wf
  (sequencial_titulo_pagar, sequencial_titulo_fatura, situacao, data_pagamento, valor_bruto, valor_liquido,
   usuario, data_criacao)
  VALUES (33, 35, 'P', date :'notas_hoje' - 2, 300.00, 300.00, 'MARIA', date :'notas_hoje' - 2 + time '15:30');
INSERT INTO zorva_fin.estorno_pagamento
  (id_estorno_pagamento, data_estorno, sequencial_movimento_bancario, observacao, usuario, data_criacao)
  VALUES (1, date :'notas_hoje' - 9, 902, 'Transferência devolvida pelo banco', 'JOAO',
          date :'notas_hoje' - 9 + time '16:00');
INSERT INTO zorva_fin.estorno_pagamento_titulo
  (id_estorno_pagamento, sequencial_titulo_pagar, data_pagamento, codigo_tipo_baixa, valor_bruto, valor_liquido,
   moeda_pagamento, sequencial_movimento_bancario, usuario, data_criacao)
  VALUES (1, 33, date :'notas_hoje' - 12, 'LIQ', 400.00, 400.00, 1, 901, 'JOAO',
          date :'notas_hoje' - 12 + time '11:20');
INSERT INTO zorva_fin.pagamento_eletronico (id_pagamento_eletronico, numero, data_geracao)
  VALUES (1, 1207, date :'notas_hoje' - 6);
INSERT INTO zorva_fin.historico_cancelamento_pagfor
  (sequencial_titulo_pagar, id_pagamento_eletronico, retorno, data_cancelamento, usuario, motivo)
  VALUES (33, 1, 'R', date :'notas_hoje' - 5 + time '08:10', 'JOAO', 'Conta do favorecido encerrada');
INSERT INTO zorva_fin.historico_cancelamento_liquida (tipo, id_documento, data_baixa, valor, usuario, data_criacao)
  VALUES ('P', 33, date :'notas_hoje' - 12, 400.00, 'JOAO', date :'notas_hoje' - 9 + time '16:00');

-- The advance: charged to a commitment, 300 reimbursed by a receivable, 700 used on 36.
INSERT INTO zorva_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho, valor) VALUES (34, 3101, 2000.00);
INSERT INTO zorva_fin.adiantamento_fornecedor (id_adiantamento_fornecedor, sequencial_titulo_pagar, data_adiantamento)
  VALUES (1, 34, date :'notas_hoje' - 30);
INSERT INTO zorva_fin.titulo_receber
  (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor, valor_recebido, data_recebimento)
  VALUES (1, 1, 'RESS-0052', 300.00, 300.00, date :'notas_hoje' - 4);
INSERT INTO zorva_fin.adiantamento_resarcimento (id_adiantamento_fornecedor, sequencial_titulo_receber) VALUES (1, 1);
INSERT INTO zorva_fin.pagamento_tit_com_adiantamento
  (sequencial_titulo_pagar, sequencial_titulo_adiantamento, valor_pago, data_pagamento)
  VALUES (36, 34, 700.00, date :'notas_hoje' - 3);

INSERT INTO zorva_fin.conversao_titulo_pagar (sequencial_conversao, codigo_empresa, data_conversao, valor)
  VALUES (1, 1, date :'notas_hoje' - 2, 1200.00);
INSERT INTO zorva_fin.item_conversao_pagar (sequencial_conversao, sequencial_titulo_origem, sequencial_titulo_destino, valor)
  VALUES (1, 37, 38, 1200.00);

-- Company 1's commitment 3103 (freight) wants at least 20 days to the due date.
UPDATE zorva_fin.parametros SET id_parametro = codigo_empresa;
INSERT INTO zorva_fin.parametros_empenho (id_parametro, codigo_empenho, dias_minimo_vencimento) VALUES (1, 3103, 20);
SELECT setval('zorva_fin.sq_titulo_pagar', (SELECT max(sequencial_titulo_pagar) FROM zorva_fin.titulo_pagar)::bigint);

-- The school of company 1: two enrolments in its first series (one without a contracting
-- person), and one of company 2's course.
INSERT INTO zorva_acad.pessoa (id_pessoa, nome) VALUES
  (1, 'Lucas Pereira'), (2, 'Helena Pereira'), (3, 'Rafael Souza'), (4, 'Bianca Lima');
INSERT INTO zorva_acad.curso (id_curso, descricao, codigo_empresa) VALUES
  (1, 'Técnico em Agropecuária', 1), (2, 'Técnico em Alimentos', 2);
INSERT INTO zorva_acad.serie (id_serie, id_curso, descricao) VALUES (1, 1, '1º ano'), (2, 2, '1º ano');
INSERT INTO zorva_acad.matricula (id_matricula, ano, id_pessoa, id_pessoa_contratante, id_serie, situacao) VALUES
  (20260101, 2026, 1, 2, 1, 'A'), (20260102, 2026, 3, NULL, 1, 'A'), (20260201, 2026, 4, 4, 2, 'A');
