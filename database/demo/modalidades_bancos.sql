-- Demo: one payment-modality record for each paying bank that has none yet, so that the
-- modality editor can be opened on every bank's tab. The banks that still operate pay open
-- titles of company 1 that carry no other record. Banco Real, HSBC, Unibanco and
-- Citibank's retail bank no longer operate: their records stay on the cancelled title 23,
-- which no one pays, so that no title a clerk would pay today goes through them (with the
-- Citibank DOC, within its value).
-- The credits go to the account of the title's own supplier: the suppliers of these titles
-- that have none get one at Bradesco, numbered after their code, with its modulo-11 digits.
UPDATE zorva_mat.fornecedor f
   SET codigo_banco = 237, codigo_agencia = a.agencia, digito_agencia = pg_temp.dv11(a.agencia, 5),
       conta_corrente_fornecedor = a.conta, digito_conta_corrente = pg_temp.dv11(a.conta, 7), tipo_conta = '1'
  FROM zorva_fin.titulo_pagar t
 CROSS JOIN LATERAL (SELECT lpad((1000 + t.codigo_fornecedor * 37 % 9000)::text, 4, '0') AS agencia,
                            lpad((100000 + t.codigo_fornecedor * 7919 % 900000)::text, 7, '0') AS conta) a
 WHERE t.codigo_fornecedor = f.codigo_fornecedor AND t.sequencial_titulo_pagar IN (6, 18, 23)
   AND f.codigo_banco IS NULL;

INSERT INTO zorva_fin.titulo_pagar_modalidade
  (id_titulo_pagar_modalidade, sequencial_titulo_pagar, codigo_banco_modalidade, modalidade_pagamento,
   descricao_modalidade, valor, razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido,
   codigo_banco_fornecedor, codigo_agencia_fornecedor, digito_agencia_fornecedor, conta_corrente_fornecedor,
   digito_conta_fornecedor, tipo_conta, tipo_documento, finalidade_doc, codigo_indice, tipo_chave, chave_pix,
   valor_receita_bruta_acumulada, pagamento_fgts, valor_outras_entidades, codigo_barra_boleto,
   valor_documento, data_vencimento_boleto, codigo_compensacao)
SELECT v.id, v.titulo, v.banco, v.modalidade, v.descricao, v.valor, f.razao_social, f.tipo_entidade, f.cgc,
       v.banco_fav,
       -- '1234' stands for the supplier's own account at Bradesco
       CASE WHEN v.agencia = '1234' THEN f.codigo_agencia ELSE v.agencia END,
       CASE WHEN v.agencia = '1234' THEN f.digito_agencia ELSE v.dig_agencia END,
       CASE WHEN v.agencia = '1234' THEN f.conta_corrente_fornecedor ELSE v.conta END,
       CASE WHEN v.agencia = '1234' THEN f.digito_conta_corrente ELSE v.dig_conta END,
       v.tipo_conta, '01', v.finalidade, 1,
       v.tipo_chave, v.chave, 0, 0, 0, v.codbar, v.valor_doc, v.venc, v.compensacao
  FROM (VALUES
        -- Banco do Brasil: another bank's slip
        (11, 4, 1, '31', 'Pagamento de Títulos de outros Bancos', 1200.00, 341, NULL, NULL, NULL, NULL,
         '1', '98', NULL, NULL, pg_temp.codigo_barras('3419', date :'notas_hoje' + 10, 1200.00, '1091200000045120700000000'), 1200.00::numeric,
         date :'notas_hoje' + 10, NULL),
        -- Banrisul: a DOC/TED to the supplier's account at Bradesco
        (12, 6, 41, '03', 'DOC/TED', 5000.00, 237, '1234', '5', '0045678', '9', '1', '01', NULL, NULL,
         NULL, NULL, NULL, '018'),
        -- Banco Real: a tax without bar code
        (13, 23, 356, '16', 'Tributo - DARF Normal', 120.00, NULL, NULL, NULL, NULL, NULL, '1', '22',
         NULL, NULL, NULL, NULL, NULL, NULL),
        -- HSBC: a credit in the supplier's account
        (14, 23, 399, '01', 'Crédito Conta Corrente', 150.00, 237, '1234', '5', '0045678', '9', '1',
         '01', NULL, NULL, NULL, NULL, NULL, NULL),
        -- Unibanco: a credit in an account at the bank
        (15, 23, 409, '02', 'Crédito em Conta Corrente do Unibanco', 100.00, 409, '0101', '2',
         '0012345', '6', '1', '2', NULL, NULL, NULL, NULL, NULL, '5'),
        -- Safra: a credit in an account
        (16, 18, 422, 'CC', 'Crédito em Conta Corrente', 3000.00, 237, '1234', '5', '0045678', '9',
         '1', '01', NULL, NULL, NULL, NULL, NULL, '03'),
        -- Sofisa: a PIX transfer to the supplier's key
        (17, 20, 637, '45', 'Transferências via PIX', 2000.00, NULL, NULL, NULL, NULL, NULL, '1', '01',
         '02', 'financeiro@fornecedor.com.br', NULL, NULL, NULL, NULL),
        -- SICOOB: a utility bill with bar code, typed later
        (18, 8, 756, '11', 'Pagamento de Contas e Tributos com Código de Barras', 400.00, NULL, NULL,
         NULL, NULL, NULL, '1', '01', NULL, NULL, NULL, NULL, NULL, NULL),
        -- Citibank: a DOC to another bank
        (19, 23, 745, '071', 'DOC COMPE', 300.00, 237, '1234', '5', '0045678', '9', '1', '01', NULL,
         NULL, NULL, NULL, NULL, NULL))
       AS v(id, titulo, banco, modalidade, descricao, valor, banco_fav, agencia, dig_agencia, conta, dig_conta,
            tipo_conta, finalidade, tipo_chave, chave, codbar, valor_doc, venc, compensacao)
  JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = v.titulo
  JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor;
SELECT setval('zorva_fin.sq_titulo_pagar_modalidade', 20);

-- The records hold what the modality editor writes. A slip read from its bar code keeps
-- the layout type of the slip's bank and the pieces that type cuts from it (bank,
-- currency, check digit, due factor, amount); a DARF its period, revenue code and the
-- company as its taxpayer.
UPDATE zorva_fin.titulo_pagar_modalidade m
   SET id_tipo_codbar = t.id_tipo_codbar,
       codigo_banco = substr(m.codigo_barra_boleto, 1, 3)::numeric,
       moeda = substr(m.codigo_barra_boleto, 4, 1),
       digito_codigo_barra = substr(m.codigo_barra_boleto, 5, 1),
       fator_vencimento = substr(m.codigo_barra_boleto, 6, 4),
       valor_documento = substr(m.codigo_barra_boleto, 10, 10)::numeric / 100
  FROM (SELECT codigo_banco, min(id_tipo_codbar) AS id_tipo_codbar
          FROM zorva_fin.tipo_codbar GROUP BY codigo_banco) t
 WHERE m.codigo_barra_boleto IS NOT NULL
   AND t.codigo_banco = substr(m.codigo_barra_boleto, 1, 3)::integer;
UPDATE zorva_fin.titulo_pagar_modalidade m
   SET codigo_receita_tributo = '1708',
       exercicio = to_char(date_trunc('month', date :'notas_hoje') - interval '1 day', 'DDMMYYYY'),
       tipo_contribuinte = 2, id_contribuinte = e.cgc, nome_contribuinte = e.razao_social
  FROM zorva_fin.titulo_pagar tp
  JOIN zorva_fis.empresa e ON e.codigo_empresa = tp.codigo_empresa
 WHERE tp.sequencial_titulo_pagar = m.sequencial_titulo_pagar AND m.id_titulo_pagar_modalidade = 13;
