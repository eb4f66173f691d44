-- Demo bank register: the paying banks of the electronic payments with their remittance
-- layouts, a few statement histories and financial products, at least one bar-code
-- layout type per bank (the first one its default), the supplier's bank data and PIX
-- key, and payment-modality records on some titles.

UPDATE zorva_fin.banco SET home_page = 'www.bb.com.br', leiaute_pagfor = 'CNAB 240', codigo_ispb = '00000000',
       remessa_pagamento_eletronico = 'bb240', retorno_pagamento_eletronico = 'bbret'
 WHERE codigo_banco = 1;
UPDATE zorva_fin.banco SET home_page = 'www.bradesco.com.br', leiaute_pagfor = 'CNAB 500', codigo_ispb = '60746948',
       remessa_pagamento_eletronico = 'pagfor', retorno_pagamento_eletronico = 'pagforret',
       versao_leiaute_arquivo_pagfor = '05', densidade_gravacao_pagfor = '01600'
 WHERE codigo_banco = 237;
UPDATE zorva_fin.banco SET home_page = 'www.itau.com.br', leiaute_pagfor = 'CNAB 240', codigo_ispb = '60701190',
       remessa_pagamento_eletronico = 'sispag', retorno_pagamento_eletronico = 'sispagret'
 WHERE codigo_banco = 341;

INSERT INTO zorva_fin.banco (codigo_banco, nome, home_page, leiaute_pagfor, codigo_ispb,
                             remessa_pagamento_eletronico, retorno_pagamento_eletronico, banco_correspondente) VALUES
  (33, 'Banco Santander (Brasil) S.A.', 'www.santander.com.br', 'CNAB 240', '90400888', 'santander240', 'santanderret', 0),
  (41, 'Banco do Estado do Rio Grande do Sul S.A.', 'www.banrisul.com.br', 'CNAB 240', '92702067', 'banrisul240', NULL, 0),
  (104, 'Caixa Econômica Federal', 'www.caixa.gov.br', 'CNAB 240', '360305', NULL, NULL, 0),
  (275, 'Banco Real S.A.', NULL, 'CNAB 240', NULL, 'real240', NULL, 0),
  (356, 'Banco Real (ABN AMRO)', NULL, 'CNAB 240', NULL, 'real240', NULL, 0),
  (399, 'HSBC Bank Brasil S.A.', 'www.hsbc.com.br', 'CNAB 240', NULL, 'hsbc240', NULL, 0),
  (409, 'Unibanco S.A.', NULL, 'CNAB 240', NULL, 'unibanco240', NULL, 0),
  (422, 'Banco Safra S.A.', 'www.safra.com.br', 'CNAB 240', '58160789', 'safra240', NULL, 0),
  (637, 'Banco Sofisa S.A.', 'www.sofisa.com.br', 'CNAB 240', '60889128', 'sofisa240', NULL, 0),
  (745, 'Banco Citibank S.A.', 'www.citibank.com.br', 'CNAB 240', '33479023', 'citi240', NULL, 0),
  (748, 'Banco Cooperativo Sicredi S.A.', 'www.sicredi.com.br', 'CNAB 240', '1181521', NULL, NULL, 1),
  (756, 'Banco Cooperativo do Brasil S.A. - SICOOB', 'www.sicoob.com.br', 'CNAB 240', '2038232', 'sicoob240', 'sicoobret', 1);

-- Every bank with the new-bank defaults of the cheque form.
UPDATE zorva_fin.banco
   SET tipo_numeracao_boleto = 'B', numero_documento_boleto = 'T', ano_quantidade_casas = 4,
       descricao_vencimento = 'BOM PARA ', quantidade_linhas = 20, largura = 80, quantidade_cheques = 1,
       impressao_oitavos = 0, linha_valor = 2, coluna_valor = 60, linha_extenso1 = 4, coluna_extenso1 = 12,
       linha_extenso2 = 5, coluna_extenso2 = 2, linha_nominal = 7, coluna_nominal = 6, linha_data = 9,
       coluna_data = 34, linha_ano = 9, coluna_ano = 66;

-- Account 1 of Banco do Brasil has approved bank-slip settings (homologacao.sql): the
-- bank's code, name and correspondent flag are locked in its register.
INSERT INTO zorva_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia) VALUES (902, 1, '3344');
INSERT INTO zorva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, numero_conta, nome)
  VALUES (1, 902, '10245-9', 'Conta cobrança BB');
UPDATE zorva_fin.banco SET sequencial_conta_corrente = 1 WHERE codigo_banco = 1;
SELECT setval('zorva_fin.sq_conta_corrente', 1000);

INSERT INTO zorva_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES
  ('DEP', 'Depósito', 'C'), ('TED', 'Transferência', 'D'), ('TAR', 'Tarifa bancária', 'D'), ('REN', 'Rendimento', 'C');
INSERT INTO zorva_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento) VALUES
  (10, 'Depósito em conta', 'DEP'), (11, 'Rendimento de aplicação', 'REN'),
  (20, 'Transferência enviada', 'TED'), (21, 'Tarifa de manutenção', 'TAR');
INSERT INTO zorva_fin.historico_conciliacao_extrato
  (id_histor_conciliacao_extrato, codigo_banco, historico_correspondente, codigo_historico_bancario,
   codigo_historico_bancario_deb, atualiza_extrato, forma_busca_hist_bancario) VALUES
  (1, 341, 'TED RECEBIDA', 10, NULL, 1, 1),
  (2, 341, 'TAR PACOTE ITAU', NULL, 21, 1, 0),
  (3, 237, 'DEPOSITO', 10, NULL, 0, 1);
SELECT setval('zorva_fin.sq_histor_conciliacao_extrato', 3);

INSERT INTO zorva_fin.produto_financeiro (id_produto_financeiro, descricao) VALUES
  (1, 'CDB pós-fixado'), (2, 'Fundo DI'), (3, 'Conta garantida'), (4, 'Cobrança registrada');
INSERT INTO zorva_fin.banco_produto_financeiro (id_banco_produto_financeiro, id_produto_financeiro, codigo_banco) VALUES
  (1, 1, 341), (2, 4, 341), (3, 3, 237);
SELECT setval('zorva_fin.sq_banco_produto_financeiro', 3);

-- One layout type per bank, its default, splitting the free part of the bar code
-- (positions 20 to 44) as the bank lays it out; Bradesco and Itaú have a second one.
INSERT INTO zorva_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao)
SELECT row_number() OVER (ORDER BY codigo_banco), codigo_banco, 'Padrão ' || nome, 1 FROM zorva_fin.banco;
INSERT INTO zorva_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao)
SELECT 100 + row_number() OVER (ORDER BY codigo_banco), codigo_banco, 'Linha digitável', 0
  FROM zorva_fin.banco WHERE codigo_banco IN (237, 341);
SELECT setval('zorva_fin.sq_tipo_codbar', 200);

-- Every default type: the bank, the currency, the check digit, the due-date factor and
-- the amount; Bradesco's own free field (agency, portfolio, nosso número, account).
INSERT INTO zorva_fin.config_boleto
  (sequencial_config_boleto, id_tipo_codbar, codigo_banco, tipo, ordem, nome_campo, descricao, posicao, tamanho)
SELECT row_number() OVER (ORDER BY t.id_tipo_codbar, c.ordem), t.id_tipo_codbar, t.codigo_banco, 0, c.ordem,
       c.nome_campo, c.descricao, c.posicao, c.tamanho
  FROM zorva_fin.tipo_codbar t
 CROSS JOIN (VALUES (1, 'CODIGO_BANCO', 'Banco', 1, 3), (2, 'MOEDA', 'Moeda', 4, 1),
                    (3, 'DIGITO_CODIGO_BARRA', 'Dígito', 5, 1), (4, 'FATOR_VENCIMENTO', 'Fator Vencimento', 6, 4),
                    (5, 'VALOR_DOCUMENTO', 'Valor', 10, 10)) AS c(ordem, nome_campo, descricao, posicao, tamanho)
 WHERE t.codigo_barra_padrao = 1;
INSERT INTO zorva_fin.config_boleto
  (sequencial_config_boleto, id_tipo_codbar, codigo_banco, tipo, ordem, nome_campo, descricao, posicao, tamanho)
SELECT 500 + c.ordem, t.id_tipo_codbar, 237, 0, 5 + c.ordem, c.nome_campo, c.descricao, c.posicao, c.tamanho
  FROM zorva_fin.tipo_codbar t
 CROSS JOIN (VALUES (1, 'CODIGO_EMPRESA_LOCAL', 'Agência', 20, 4), (2, 'CARTEIRA', 'Carteira', 24, 2),
                    (3, 'NOSSO_NUMERO', 'Nosso Número', 26, 11)) AS c(ordem, nome_campo, descricao, posicao, tamanho)
 WHERE t.codigo_banco = 237 AND t.codigo_barra_padrao = 1;
INSERT INTO zorva_fin.config_boleto
  (sequencial_config_boleto, id_tipo_codbar, codigo_banco, tipo, ordem, nome_campo, descricao, posicao, tamanho)
SELECT 600 + row_number() OVER (ORDER BY t.id_tipo_codbar), t.id_tipo_codbar, t.codigo_banco, 1, 1,
       'NOSSO_NUMERO', 'Nosso Número', 12, 8
  FROM zorva_fin.tipo_codbar t WHERE t.id_tipo_codbar > 100;
SELECT setval('zorva_fin.sq_config_boleto', 700);

INSERT INTO zorva_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao) VALUES
  (1, '2100', 'Empresas em Geral - CNPJ'), (2, '2631', 'Contribuição retida sobre NF/Fatura da Prestadora de Serviço - CNPJ');

-- The first supplier keeps its account at Bradesco with a PIX e-mail key; its entity has
-- an older account (inactive) and the current one at Itaú.
UPDATE zorva_mat.fornecedor
   SET codigo_banco = 237, codigo_agencia = '1234', digito_agencia = '5', conta_corrente_fornecedor = '0045678',
       digito_conta_corrente = '9', tipo_conta = '1', tipo_chave = '02', chave_pix = 'financeiro@fornecedor.com.br'
 WHERE codigo_fornecedor = (SELECT min(codigo_fornecedor) FROM zorva_mat.fornecedor);

-- A bank slip's bar code (FEBRABAN): bank and currency, the check digit (modulo 11 over
-- the other 43 digits, weights 2 to 9 from the right; 0, 10 and 11 give 1), the due
-- factor (days since 1997-10-07, restarted at 1000 on 2025-02-22), the amount in cents
-- and the bank's free field of 25 digits.
CREATE FUNCTION pg_temp.codigo_barras(p_banco_moeda text, p_vencimento date, p_valor numeric, p_livre text)
RETURNS text LANGUAGE sql IMMUTABLE
AS $$
  SELECT substr(b, 1, 4) || CASE WHEN s % 11 < 2 THEN '1' ELSE (11 - s % 11)::text END || substr(b, 5)
    FROM (SELECT b, sum(substr(b, length(b) - k + 1, 1)::integer * ((k - 1) % 8 + 2)) s
            FROM (SELECT p_banco_moeda
                         || lpad((CASE WHEN p_vencimento >= date '2025-02-22' THEN p_vencimento - date '2025-02-22' + 1000
                                       ELSE p_vencimento - date '1997-10-07' END)::text, 4, '0')
                         || lpad(round(p_valor * 100)::text, 10, '0') || p_livre AS b) x
           CROSS JOIN generate_series(1, 43) k GROUP BY b) y
$$;

-- Title 35 (services, 900.00): a credit of 600.00 at Bradesco sent in a remittance, and a
-- PIX of 200.00 through Itaú. Title 38: a slip of 1,200.00 through Santander whose item the
-- bank rejected.
INSERT INTO zorva_fin.titulo_pagar_modalidade
  (id_titulo_pagar_modalidade, sequencial_titulo_pagar, codigo_banco_modalidade, modalidade_pagamento,
   descricao_modalidade, valor, razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido,
   codigo_banco_fornecedor, codigo_agencia_fornecedor, digito_agencia_fornecedor, conta_corrente_fornecedor,
   digito_conta_fornecedor, tipo_conta, tipo_documento, finalidade_doc, codigo_indice, tipo_chave, chave_pix,
   valor_receita_bruta_acumulada, pagamento_fgts, valor_outras_entidades, codigo_barra_boleto,
   valor_documento, data_vencimento_boleto)
SELECT v.id, v.titulo, v.banco, v.modalidade, v.descricao, v.valor, f.razao_social, f.tipo_entidade, f.cgc,
       v.banco_fav, v.agencia, v.dig_agencia, v.conta, v.dig_conta, v.tipo_conta, '01', v.finalidade, 1,
       v.tipo_chave, v.chave, 0, 0, 0, v.codbar, v.valor_doc, v.venc
  FROM (VALUES
        (1, 35, 237, '01', 'Crédito Conta Corrente', 600.00, 237, '1234', '5', '0045678', '9', '1', '01',
         NULL, NULL, NULL, NULL::numeric, NULL::date),
        (2, 35, 341, '45', 'PIX TRANSFERÊNCIA', 200.00, NULL, NULL, NULL, NULL, NULL, '01', '01',
         '02', 'financeiro@fornecedor.com.br', NULL, NULL, NULL),
        (3, 38, 33, '31', 'Liquidação de Títulos outros Bancos', 1200.00, 341, NULL, NULL, NULL, NULL, '1',
         NULL, NULL, NULL, pg_temp.codigo_barras('3419', date :'notas_hoje' + 10, 1200.00, '1091200000045120700000000'), 1200.00,
         date :'notas_hoje' + 10))
       AS v(id, titulo, banco, modalidade, descricao, valor, banco_fav, agencia, dig_agencia, conta, dig_conta,
            tipo_conta, finalidade, tipo_chave, chave, codbar, valor_doc, venc)
  JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = v.titulo
  JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor;
SELECT setval('zorva_fin.sq_titulo_pagar_modalidade', 10);
INSERT INTO zorva_fin.item_pagamento_eletronico (sequencial_titulo_pagar, id_titulo_pagar_modalidade, retorno)
SELECT sequencial_titulo_pagar, id_titulo_pagar_modalidade, CASE id_titulo_pagar_modalidade WHEN 1 THEN 'E' ELSE 'R' END
  FROM zorva_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade IN (1, 3);
UPDATE zorva_fin.titulo_pagar SET valor_carteira = 100.00 WHERE sequencial_titulo_pagar = 35;
