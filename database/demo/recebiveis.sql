-- Demo receivables: the titles of the outgoing invoices, collected by bank slip through
-- the Banco do Brasil account 1. Invoice 8103 (authorised NF-e) has three instalments of
-- charge type 2 (in homologation: each slip records the settings as the reference); invoice
-- 8101 two of charge type 1 (approved without a reference key, so its slips are refused
-- with the divergence report). Company 1 sends its slips by e-mail (process 1, template 1)
-- to the client's financial address.

INSERT INTO zorva_fin.especie_cobranca
  (id_especie_cobranca, descricao, tipo, observacao, percentual_mora, carteira, carteira_impressao,
   especie_boleto, aceite_cobranca, tipo_identificador_boleto, cobranca_registrada,
   tipo_cobranca_carteira, impressao_vencimento_fat, nao_emite_boleto_faturamento) VALUES
  (1, 'Cobrança simples BB (homologada)', 'CO', NULL, 0.0333, '17', NULL, 'DM', 'N', 4, 1, 0, NULL, 0),
  (2, 'Cobrança simples BB', 'CO', NULL, 0.0333, '17', NULL, 'DM', 'N', 4, 1, 0, NULL, 0),
  (3, 'Carteira (sem boleto)', 'CA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0);
SELECT setval('zorva_fin.sq_especie_cobranca', 3);

UPDATE zorva_fin.banco
   SET tipo_numeracao_boleto = 'C', local_pagamento = 'PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO',
       codigo_empresa_banco = '1234567', digito_empresa_banco = '0',
       observacao_boleto = 'Não receber após 30 dias do vencimento.'
 WHERE codigo_banco = 1;
UPDATE zorva_fin.agencia SET digito_agencia = '5', nome = 'Centro' WHERE sequencial_agencia = 902;
UPDATE zorva_fin.conta_corrente
   SET codigo_cedente = '45678', digito_cedente = '9', codigo_empresa_banco = '1234567', tipo_conta = 'CC',
       nome_cedente = 'Agropecuária Serra Azul Ltda.', imprime_endereco_cedente = 0,
       imprime_digito_verificador = 0, nosso_numero_regra_padrao = 1, cip = '000', boleto_responsabilidade = 'B',
       numero_boleto = 1000, nosso_numero_ini = 1001, nosso_numero_fim = 1999, prefixo_boleto = '1234567',
       quantidade_resta_msg = 50, flag_mensagem = 1, utiliza_observacao_boleto = 1, gerar_obs_padrao_variaveis = 1,
       observacao_boleto = 'Não receber após 30 dias do vencimento. Após o vencimento cobrar multa de R$ <valor_multa>. '
                           || 'Juros de R$ <valor mora diaria> por dia de atraso. <dias protesto>',
       utiliza_cobrebemx = 0, tipo_impressao_plugboleto = 0
 WHERE sequencial_conta_corrente = 1;

UPDATE zorva_fin.parametros SET enviar_email_boleto = 1, id_auto_texto = 1, imprime_comprovante_entrega = 0,
       email_financeiro = 'financeiro@serraazul.com.br'
 WHERE codigo_empresa = 1;
UPDATE zorva_ven.parametros SET valor_minimo_boleto = 5, taxa_adicional = 0, desconto_abatimento_boleto = 0
 WHERE codigo_empresa = 1;

UPDATE zorva_fin.cliente SET endereco = 'Rua das Palmeiras', numero = '120', bairro = 'Jardim dos Estados',
       cep = '79020010', tipo_pessoa = 'F'
 WHERE codigo_cliente = 3;
UPDATE zorva_fin.cliente SET endereco = 'Avenida Cândido de Abreu', numero = '830', bairro = 'Centro Cívico',
       cep = '80530000', tipo_pessoa = 'F'
 WHERE codigo_cliente = 1;
INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
SELECT nextval('zorva_ven.sq_entidade_email'), c.id_entidade, 'FI', 'financeiro.cliente' || c.codigo_cliente || '@demonstracao.com.br'
  FROM zorva_fin.cliente c WHERE c.codigo_cliente IN (1, 3) AND c.id_entidade IS NOT NULL;

INSERT INTO zorva_fin.titulo_receber
  (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo, valor, codigo_cliente,
   codigo_representante, data_emissao, data_vencimento, data_vencimento_original, desconto, data_desconto,
   mora_diaria, multa, dias_protesto, codigo_banco, sequencial_conta_corrente, id_especie_cobranca,
   situacao_aprovacao) VALUES
  (39001, 1, 1, '8103-1', 1234.50, 3, 7, DATE '2026-03-10', DATE '2026-04-09', DATE '2026-04-09', 2, DATE '2026-04-04', 0.41, 2, 5, 1, 1, 2, 'A'),
  (39002, 1, 1, '8103-2', 1234.50, 3, 7, DATE '2026-03-10', DATE '2026-05-09', DATE '2026-05-09', NULL, NULL, 0.41, 2, 5, 1, 1, 2, 'A'),
  (39003, 1, 1, '8103-3', 1234.51, 3, 7, DATE '2026-03-10', DATE '2026-06-08', DATE '2026-06-08', NULL, NULL, 0.41, 2, 5, 1, 1, 2, 'A'),
  (39011, 1, 1, '8101-1', 860.00, 1, 7, DATE '2026-03-10', DATE '2026-04-09', DATE '2026-04-09', NULL, NULL, 0.29, 2, 0, 1, 1, 1, 'A'),
  (39012, 1, 1, '8101-2', 860.00, 1, 7, DATE '2026-03-10', DATE '2026-05-09', DATE '2026-05-09', NULL, NULL, 0.29, 2, 0, 1, 1, 1, 'A');
INSERT INTO zorva_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida, sequencial_pedido) VALUES
  (39001, 95103, 503), (39002, 95103, 503), (39003, 95103, 503), (39011, 95101, 501), (39012, 95101, 501);
