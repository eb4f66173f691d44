-- Schema zorva_fin: the bank register (identity, electronic-payment remittance, cheque
-- form, statement histories, financial products), the bar-code layout types of each
-- bank with their fields, and the payment-modality records of a payable title in full.

-- ---- banks --------------------------------------------------------------------------
-- leiaute_pagfor: the remittance layout of electronic payments; numero_inicial_remessa_pagfor
-- the first remittance number (at least 1). Cheque lines and columns place the amount, the
-- two lines of the amount in words, the payee, city and date, year and the due date of a
-- post-dated cheque; the _cheque2/_cheque3 columns the second and third cheque of a form.
ALTER TABLE zorva_fin.banco
  ADD COLUMN IF NOT EXISTS home_page text,
  ADD COLUMN IF NOT EXISTS banco_correspondente numeric(1) NOT NULL DEFAULT 0 CHECK (banco_correspondente IN (0, 1)),
  ADD COLUMN IF NOT EXISTS codigo_ispb varchar(8) CHECK (codigo_ispb ~ '^[0-9]{1,8}$'),
  ADD COLUMN IF NOT EXISTS remessa_pagamento_eletronico text,
  ADD COLUMN IF NOT EXISTS retorno_pagamento_eletronico text,
  ADD COLUMN IF NOT EXISTS leiaute_pagfor text
    CHECK (leiaute_pagfor IN ('CNAB 240', 'CNAB 320', 'CNAB 400', 'CNAB 500', 'CNAB 600')),
  ADD COLUMN IF NOT EXISTS versao_leiaute_arquivo_pagfor varchar(3),
  ADD COLUMN IF NOT EXISTS densidade_gravacao_pagfor varchar(5),
  ADD COLUMN IF NOT EXISTS numero_inicial_remessa_pagfor numeric(10) NOT NULL DEFAULT 1
    CHECK (numero_inicial_remessa_pagfor >= 1),
  ADD COLUMN IF NOT EXISTS quantidade_linhas numeric(5),
  ADD COLUMN IF NOT EXISTS largura numeric(5),
  ADD COLUMN IF NOT EXISTS digito_impressora_cheque numeric(5),
  ADD COLUMN IF NOT EXISTS quantidade_cheques numeric(5),
  ADD COLUMN IF NOT EXISTS impressao_oitavos numeric(5),
  ADD COLUMN IF NOT EXISTS linha_valor numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_valor numeric(5),
  ADD COLUMN IF NOT EXISTS linha_extenso1 numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_extenso1 numeric(5),
  ADD COLUMN IF NOT EXISTS linha_extenso2 numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_extenso2 numeric(5),
  ADD COLUMN IF NOT EXISTS linha_nominal numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_nominal numeric(5),
  ADD COLUMN IF NOT EXISTS linha_data numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_data numeric(5),
  ADD COLUMN IF NOT EXISTS linha_ano numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_ano numeric(5),
  ADD COLUMN IF NOT EXISTS linha_vencimento numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_vencimento numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_valor_cheque2 numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_extenso1_cheque2 numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_extenso2_cheque2 numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_nominal_cheque2 numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_data_cheque2 numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_ano_cheque2 numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_valor_cheque3 numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_extenso1_cheque3 numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_extenso2_cheque3 numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_nominal_cheque3 numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_data_cheque3 numeric(5),
  ADD COLUMN IF NOT EXISTS coluna_ano_cheque3 numeric(5),
  ADD COLUMN IF NOT EXISTS descricao_vencimento text,
  ADD COLUMN IF NOT EXISTS ano_quantidade_casas numeric(1) CHECK (ano_quantidade_casas IN (2, 4)),
  ADD COLUMN IF NOT EXISTS taxa numeric(15,2),
  ADD COLUMN IF NOT EXISTS endereco text,
  ADD COLUMN IF NOT EXISTS cidade text,
  ADD COLUMN IF NOT EXISTS cep text,
  ADD COLUMN IF NOT EXISTS sequencial_conta_garantida numeric(10),
  ADD COLUMN IF NOT EXISTS incide_fluxo numeric(1),
  ADD COLUMN IF NOT EXISTS sequencial_conta_cobranca numeric(10),
  ADD COLUMN IF NOT EXISTS tipo_numeracao_boleto text,
  ADD COLUMN IF NOT EXISTS numero_documento_boleto text,
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente numeric(10)
    REFERENCES zorva_fin.conta_corrente ON DELETE SET NULL,
  ADD COLUMN IF NOT EXISTS procedure_imprime_boleto text,
  ADD COLUMN IF NOT EXISTS codigo_empresa_banco text,
  ADD COLUMN IF NOT EXISTS digito_empresa_banco text,
  ADD COLUMN IF NOT EXISTS pos_id_titulo_codigo_barra numeric(3),
  ADD COLUMN IF NOT EXISTS tam_id_titulo_codigo_barra numeric(3),
  ADD COLUMN IF NOT EXISTS observacao_boleto text,
  ADD COLUMN IF NOT EXISTS numero_boleto numeric(15),
  ADD COLUMN IF NOT EXISTS remessa_cobranca_eletronica text,
  ADD COLUMN IF NOT EXISTS retorno_cobranca_eletronica text,
  ADD COLUMN IF NOT EXISTS prefixo_remessa text,
  ADD COLUMN IF NOT EXISTS extensao_remessa text,
  ADD COLUMN IF NOT EXISTS prefixo_retorno text,
  ADD COLUMN IF NOT EXISTS extensao_retorno text,
  ADD COLUMN IF NOT EXISTS local_pagamento text,
  ADD COLUMN IF NOT EXISTS prefixo_boleto text,
  ADD COLUMN IF NOT EXISTS versao_leiaute_arquivo text,
  ADD COLUMN IF NOT EXISTS versao_leiaute_lote text,
  ADD COLUMN IF NOT EXISTS densidade_gravacao text;

-- The account through which an account of a correspondent bank operates.
ALTER TABLE zorva_fin.conta_corrente
  ADD COLUMN IF NOT EXISTS seq_conta_correspondente numeric(10) REFERENCES zorva_fin.conta_corrente;

-- Kinds of bank movement ('C' credit, 'D' debit) and the bank histories of each kind.
CREATE TABLE IF NOT EXISTS zorva_fin.especie_movimento (
  codigo_especie_movimento text PRIMARY KEY,
  descricao                text NOT NULL,
  tipo                     varchar(1) NOT NULL CHECK (tipo IN ('C', 'D'))
);
CREATE TABLE IF NOT EXISTS zorva_fin.historico_bancario (
  codigo_historico_bancario numeric(10) PRIMARY KEY,
  descricao                 text NOT NULL,
  codigo_especie_movimento  text NOT NULL REFERENCES zorva_fin.especie_movimento
);

-- How a bank's statement names its movements, and the credit and debit histories each
-- description reconciles to. forma_busca_hist_bancario: 0 the exact text, 1 a text
-- starting with it.
CREATE SEQUENCE IF NOT EXISTS zorva_fin.sq_histor_conciliacao_extrato;
CREATE TABLE IF NOT EXISTS zorva_fin.historico_conciliacao_extrato (
  id_histor_conciliacao_extrato numeric(10) PRIMARY KEY,
  codigo_banco                  numeric(4) NOT NULL REFERENCES zorva_fin.banco ON DELETE CASCADE,
  historico_correspondente      text NOT NULL CHECK (historico_correspondente = upper(historico_correspondente)),
  codigo_historico_bancario     numeric(10) REFERENCES zorva_fin.historico_bancario,
  codigo_historico_bancario_deb numeric(10) REFERENCES zorva_fin.historico_bancario,
  atualiza_extrato              numeric(1) NOT NULL DEFAULT 1 CHECK (atualiza_extrato IN (0, 1)),
  forma_busca_hist_bancario     numeric(1) NOT NULL DEFAULT 0 CHECK (forma_busca_hist_bancario IN (0, 1))
);

-- Financial products and the banks that offer them.
CREATE TABLE IF NOT EXISTS zorva_fin.produto_financeiro (
  id_produto_financeiro numeric(10) PRIMARY KEY,
  descricao             text NOT NULL
);
CREATE SEQUENCE IF NOT EXISTS zorva_fin.sq_banco_produto_financeiro;
CREATE TABLE IF NOT EXISTS zorva_fin.banco_produto_financeiro (
  id_banco_produto_financeiro numeric(10) PRIMARY KEY,
  id_produto_financeiro       numeric(10) NOT NULL REFERENCES zorva_fin.produto_financeiro,
  codigo_banco                numeric(4) NOT NULL REFERENCES zorva_fin.banco ON DELETE CASCADE,
  UNIQUE (codigo_banco, id_produto_financeiro)
);

-- ---- bar-code layout types --------------------------------------------------------------
-- A type is a named list of slices of a bank slip's bar code (tipo 0) or typeable line
-- (tipo 1), each going into the column nome_campo of the payment-modality record. At
-- most one type per bank is its default (codigo_barra_padrao 1). A type's fields go with
-- it.
CREATE SEQUENCE IF NOT EXISTS zorva_fin.sq_tipo_codbar;
CREATE TABLE IF NOT EXISTS zorva_fin.tipo_codbar (
  id_tipo_codbar      numeric(10) PRIMARY KEY,
  codigo_banco        numeric(4) NOT NULL REFERENCES zorva_fin.banco,
  descricao           text,
  codigo_barra_padrao numeric(1) NOT NULL DEFAULT 0 CHECK (codigo_barra_padrao IN (0, 1))
);
CREATE UNIQUE INDEX IF NOT EXISTS tipo_codbar_um_padrao
  ON zorva_fin.tipo_codbar (codigo_banco) WHERE codigo_barra_padrao = 1;
CREATE SEQUENCE IF NOT EXISTS zorva_fin.sq_config_boleto;
CREATE TABLE IF NOT EXISTS zorva_fin.config_boleto (
  sequencial_config_boleto numeric(10) PRIMARY KEY,
  id_tipo_codbar           numeric(10) REFERENCES zorva_fin.tipo_codbar ON DELETE CASCADE,
  codigo_banco             numeric(4),
  tipo                     numeric(1) NOT NULL DEFAULT 0 CHECK (tipo IN (0, 1)),
  ordem                    numeric(5),
  nome_campo               text NOT NULL,
  descricao                text,
  posicao                  numeric(3) CHECK (posicao >= 1),
  tamanho                  numeric(3) CHECK (tamanho >= 1)
);
CREATE INDEX IF NOT EXISTS config_boleto_tipo ON zorva_fin.config_boleto (id_tipo_codbar, tipo, ordem);

CREATE VIEW zorva_fin.v_config_boleto AS
  SELECT c.*,
         CASE c.tipo WHEN 0 THEN 'Código Barra' WHEN 1 THEN 'Linha Digitável' END AS descricao_tipo
    FROM zorva_fin.config_boleto c;

-- ---- payment-modality records ---------------------------------------------------------------
-- GPS payment codes.
CREATE TABLE IF NOT EXISTS zorva_rh.parametro_pagamento_inss (
  id_parametro_pagamento_inss numeric(10) PRIMARY KEY,
  codigo                      text NOT NULL,
  descricao                   text
);

-- The supplier's account type ('1' current, '2' savings), PIX key and person type as the
-- payment-modality records default them.
ALTER TABLE zorva_mat.fornecedor
  ADD COLUMN IF NOT EXISTS tipo_conta varchar(2),
  ADD COLUMN IF NOT EXISTS tipo_chave varchar(2),
  ADD COLUMN IF NOT EXISTS chave_pix text;
ALTER TABLE zorva_mat.fornecedor
  ADD COLUMN IF NOT EXISTS tipo_pessoa varchar(1) GENERATED ALWAYS AS (tipo_entidade) STORED;

-- One row per part of a title paid through a paying bank's remittance
-- (codigo_banco_modalidade): the launch form, the favoured party and account, the slip,
-- tax and PIX data.
ALTER TABLE zorva_fin.titulo_pagar_modalidade
  ADD COLUMN IF NOT EXISTS razao_social_favorecido text,
  ADD COLUMN IF NOT EXISTS tipo_pessoa_favorecido varchar(1),
  ADD COLUMN IF NOT EXISTS cnpj_cpf_favorecido varchar(14),
  ADD COLUMN IF NOT EXISTS codigo_banco_fornecedor numeric(4),
  ADD COLUMN IF NOT EXISTS codigo_agencia_fornecedor text,
  ADD COLUMN IF NOT EXISTS digito_agencia_fornecedor text,
  ADD COLUMN IF NOT EXISTS conta_corrente_fornecedor text,
  ADD COLUMN IF NOT EXISTS digito_conta_fornecedor text,
  ADD COLUMN IF NOT EXISTS tipo_documento varchar(2),
  ADD COLUMN IF NOT EXISTS campo_livre varchar(25),
  ADD COLUMN IF NOT EXISTS finalidade_doc text,
  ADD COLUMN IF NOT EXISTS tipo_conta text,
  ADD COLUMN IF NOT EXISTS instrucao text,
  ADD COLUMN IF NOT EXISTS carteira text,
  ADD COLUMN IF NOT EXISTS fator_vencimento text,
  ADD COLUMN IF NOT EXISTS codigo_empresa_local text,
  ADD COLUMN IF NOT EXISTS nosso_numero text,
  ADD COLUMN IF NOT EXISTS valor_documento numeric(15,2),
  ADD COLUMN IF NOT EXISTS codigo_banco numeric(4),
  ADD COLUMN IF NOT EXISTS digito_codigo_barra varchar(1),
  ADD COLUMN IF NOT EXISTS hora_consulta_saldo text,
  ADD COLUMN IF NOT EXISTS codigo_compensacao text,
  ADD COLUMN IF NOT EXISTS id_parametro_pagamento_inss numeric(10) REFERENCES zorva_rh.parametro_pagamento_inss,
  ADD COLUMN IF NOT EXISTS tipo_contribuinte numeric(2),
  ADD COLUMN IF NOT EXISTS id_contribuinte text,
  ADD COLUMN IF NOT EXISTS nome_contribuinte text,
  ADD COLUMN IF NOT EXISTS codigo_receita_tributo text,
  ADD COLUMN IF NOT EXISTS numero_referencia_tributo text,
  ADD COLUMN IF NOT EXISTS codigo_divida_ativa text,
  ADD COLUMN IF NOT EXISTS inscricao_estadual text,
  ADD COLUMN IF NOT EXISTS numero_parcela_notificacao text,
  ADD COLUMN IF NOT EXISTS exercicio text,
  ADD COLUMN IF NOT EXISTS renavam text,
  ADD COLUMN IF NOT EXISTS unidade_federativa varchar(2),
  ADD COLUMN IF NOT EXISTS codigo_municipio text,
  ADD COLUMN IF NOT EXISTS placa text,
  ADD COLUMN IF NOT EXISTS valor_receita_bruta_acumulada numeric(15,2),
  ADD COLUMN IF NOT EXISTS pagamento_fgts numeric(2),
  ADD COLUMN IF NOT EXISTS id_fgts text,
  ADD COLUMN IF NOT EXISTS numero_lacre_conect_social text,
  ADD COLUMN IF NOT EXISTS digito_lacre_conect_social text,
  ADD COLUMN IF NOT EXISTS codigo_filial text,
  ADD COLUMN IF NOT EXISTS linha_digitavel_boleto text,
  ADD COLUMN IF NOT EXISTS valor_honorario numeric(15,2),
  ADD COLUMN IF NOT EXISTS codigo_indice numeric(4),
  ADD COLUMN IF NOT EXISTS codigo_barra_boleto varchar(44),
  ADD COLUMN IF NOT EXISTS valor_outras_entidades numeric(15,2),
  ADD COLUMN IF NOT EXISTS id_tipo_codbar numeric(10) REFERENCES zorva_fin.tipo_codbar ON DELETE SET NULL,
  ADD COLUMN IF NOT EXISTS novo_renavam text,
  ADD COLUMN IF NOT EXISTS codigo_rastreamento text,
  ADD COLUMN IF NOT EXISTS reconhecimento_divida varchar(2),
  ADD COLUMN IF NOT EXISTS codigo_motivo_alegacao varchar(4),
  ADD COLUMN IF NOT EXISTS moeda varchar(1),
  ADD COLUMN IF NOT EXISTS data_vencimento_boleto date,
  ADD COLUMN IF NOT EXISTS data_pagamento_boleto date,
  ADD COLUMN IF NOT EXISTS razao_social_pagador text,
  ADD COLUMN IF NOT EXISTS tipo_pessoa_pagador varchar(1),
  ADD COLUMN IF NOT EXISTS cnpj_cpf_pagador varchar(14),
  ADD COLUMN IF NOT EXISTS razao_social_sacador text,
  ADD COLUMN IF NOT EXISTS tipo_pessoa_sacador varchar(1),
  ADD COLUMN IF NOT EXISTS cnpj_cpf_sacador varchar(14),
  ADD COLUMN IF NOT EXISTS tipo_chave varchar(2) CHECK (tipo_chave IN ('01', '02', '03', '04', '05')),
  ADD COLUMN IF NOT EXISTS chave_pix text,
  ADD COLUMN IF NOT EXISTS pix_qrcode text,
  ADD COLUMN IF NOT EXISTS indicativo_forma_pagamento text,
  ADD COLUMN IF NOT EXISTS comp_tipo_servico text,
  ADD COLUMN IF NOT EXISTS finalidade_ted text;

-- A remittance item names the modality record it carries (retorno 'E' sent, 'O'
-- accepted, 'R' rejected, 'F' finished).
ALTER TABLE zorva_fin.item_pagamento_eletronico
  ADD COLUMN IF NOT EXISTS id_titulo_pagar_modalidade numeric(10)
    REFERENCES zorva_fin.titulo_pagar_modalidade ON DELETE SET NULL;
CREATE INDEX IF NOT EXISTS item_pagamento_eletronico_modalidade
  ON zorva_fin.item_pagamento_eletronico (id_titulo_pagar_modalidade);
