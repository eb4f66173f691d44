-- Schema zorva_fin: receivable titles as the bank slips read them. The title's collection
-- data (client, dates, fine, interest, discount, bank, account, collection species, our
-- number), the collection species, the title's relations to outgoing invoices and sales
-- orders, the collection instructions of a title and how each bank takes them, the
-- collection parameters of an account, the slips generated for a title (PDF kept byte for
-- byte), the credit-bureau items that may carry a slip, and the records of the bank-slip
-- homologation. Flags are 1 for yes; null reads as 0 unless a comment says otherwise.

-- ---- collection species ----------------------------------------------------------------
-- tipo 'CO' marks a species collected by bank slip. carteira: the bank's wallet;
-- carteira_impressao: the wallet printed when it differs. especie_boleto: the document
-- species printed ('DM', 'DMI', ...). impressao_vencimento_fat 'O' prints the original due
-- date. percentual_mora: the daily interest rate in percent (the client's own rate wins
-- when it uses one). tipo_cobranca_carteira 0 simple collection.
CREATE SEQUENCE zorva_fin.sq_especie_cobranca;
CREATE TABLE zorva_fin.especie_cobranca (
  id_especie_cobranca          numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_especie_cobranca'),
  descricao                    text NOT NULL,
  tipo                         varchar(2) NOT NULL DEFAULT 'CO',
  observacao                   text,
  percentual_mora              numeric(9,4),
  carteira                     text,
  carteira_impressao           text,
  especie_boleto               text,
  aceite_cobranca              varchar(1),
  tipo_identificador_boleto    numeric(2),
  cobranca_registrada          numeric(1),
  tipo_cobranca_carteira       numeric(1),
  impressao_vencimento_fat     varchar(1),
  nao_emite_boleto_faturamento numeric(1)
);

-- ---- banks, agencies and accounts: what the slips read -------------------------------
-- html_boleto_cobrebemx: a bank's own receipt layout for the outside slip component.
ALTER TABLE zorva_fin.banco
  ADD COLUMN IF NOT EXISTS html_boleto_cobrebemx text;

ALTER TABLE zorva_fin.agencia
  ADD COLUMN IF NOT EXISTS digito_agencia text,
  ADD COLUMN IF NOT EXISTS nome           text;

-- The beneficiary side of an account. numero_boleto: the last our number used when the
-- bank numbers per account (banco.tipo_numeracao_boleto 'C'); nosso_numero_ini/_fim the
-- range the bank gave; flag_mensagem 1 warns quantidade_resta_msg numbers before its end.
-- imprime_endereco_cedente 1 prints the account's address (endereco ... cep) as the
-- beneficiary's. utiliza_observacao_boleto 1: the account's slip observation replaces
-- the bank's; gerar_obs_padrao_variaveis 1 writes its placeholders as whole sentences.
-- boleto_responsabilidade: 'B' the bank issues, 'C' the client. utiliza_cobrebemx 1: the
-- slips of the account go to the outside slip component. codigo_operacao: the operation
-- code of the banks that number by operation.
ALTER TABLE zorva_fin.conta_corrente
  ADD COLUMN IF NOT EXISTS digito                        text,
  ADD COLUMN IF NOT EXISTS tipo_conta                    text,
  ADD COLUMN IF NOT EXISTS codigo_cedente                text,
  ADD COLUMN IF NOT EXISTS digito_cedente                text,
  ADD COLUMN IF NOT EXISTS codigo_empresa_banco          text,
  ADD COLUMN IF NOT EXISTS identificacao_empresa_cobranca text,
  ADD COLUMN IF NOT EXISTS nome_cedente                  text,
  ADD COLUMN IF NOT EXISTS nome_beneficiario             text,
  ADD COLUMN IF NOT EXISTS complemento_cedente           text,
  ADD COLUMN IF NOT EXISTS imprime_endereco_cedente      numeric(1),
  ADD COLUMN IF NOT EXISTS endereco                      text,
  ADD COLUMN IF NOT EXISTS numero                        text,
  ADD COLUMN IF NOT EXISTS bairro                        text,
  ADD COLUMN IF NOT EXISTS cidade                        text,
  ADD COLUMN IF NOT EXISTS uf                            varchar(2),
  ADD COLUMN IF NOT EXISTS cep                           varchar(8),
  ADD COLUMN IF NOT EXISTS imprime_sacador_avalista      numeric(1),
  ADD COLUMN IF NOT EXISTS sacador_avalista              text,
  ADD COLUMN IF NOT EXISTS cpf_cnpj_avalista             varchar(14),
  ADD COLUMN IF NOT EXISTS uso_banco_cobranca            text,
  ADD COLUMN IF NOT EXISTS imprime_digito_verificador    numeric(1),
  ADD COLUMN IF NOT EXISTS nosso_numero_regra_padrao     numeric(1),
  ADD COLUMN IF NOT EXISTS cip                           varchar(3),
  ADD COLUMN IF NOT EXISTS boleto_responsabilidade       varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_convenio_pagamento     text,
  ADD COLUMN IF NOT EXISTS linha_digitavel_recib_pagador numeric(1),
  ADD COLUMN IF NOT EXISTS codigo_operacao               text,
  ADD COLUMN IF NOT EXISTS numero_boleto                 numeric(20),
  ADD COLUMN IF NOT EXISTS nosso_numero_ini              numeric(20),
  ADD COLUMN IF NOT EXISTS nosso_numero_fim              numeric(20),
  ADD COLUMN IF NOT EXISTS prefixo_boleto                text,
  ADD COLUMN IF NOT EXISTS quantidade_resta_msg          numeric(10),
  ADD COLUMN IF NOT EXISTS flag_mensagem                 numeric(1),
  ADD COLUMN IF NOT EXISTS posto_agencia                 text,
  ADD COLUMN IF NOT EXISTS utiliza_observacao_boleto     numeric(1),
  ADD COLUMN IF NOT EXISTS observacao_boleto             text,
  ADD COLUMN IF NOT EXISTS gerar_obs_padrao_variaveis    numeric(1),
  ADD COLUMN IF NOT EXISTS utiliza_cobrebemx             numeric(1),
  ADD COLUMN IF NOT EXISTS tipo_impressao_plugboleto     numeric(1);

-- Collection parameters of an account for the banks that take an operation code and a
-- beneficiary code of their own (the separate-slip statement reads these).
CREATE SEQUENCE zorva_fin.sq_parametros_cobranca;
CREATE TABLE zorva_fin.parametros_cobranca (
  id_parametros_cobranca    numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_parametros_cobranca'),
  sequencial_conta_corrente numeric(10) NOT NULL UNIQUE REFERENCES zorva_fin.conta_corrente ON DELETE CASCADE,
  codigo_operacao           text,
  codigo_cedente            text,
  digito_cedente            text
);

-- ---- clients, companies and parameters -------------------------------------------------
-- The client's address and its billing address (the slip prints the billing address when
-- it has one), its own daily interest (utiliza_mora_diaria 1: percentual_mora_diaria in
-- percent) and its standing collection instruction.
ALTER TABLE zorva_fin.cliente
  ADD COLUMN IF NOT EXISTS bairro                 text,
  ADD COLUMN IF NOT EXISTS cep                    varchar(9),
  ADD COLUMN IF NOT EXISTS complemento            text,
  ADD COLUMN IF NOT EXISTS endereco_cobranca      text,
  ADD COLUMN IF NOT EXISTS numero_cobranca        text,
  ADD COLUMN IF NOT EXISTS complemento_cobranca   text,
  ADD COLUMN IF NOT EXISTS bairro_cobranca        text,
  ADD COLUMN IF NOT EXISTS cep_cobranca           varchar(8),
  ADD COLUMN IF NOT EXISTS codigo_cidade_cobranca numeric(10) REFERENCES zorva_fin.cidade,
  ADD COLUMN IF NOT EXISTS utiliza_mora_diaria    numeric(1),
  ADD COLUMN IF NOT EXISTS percentual_mora_diaria numeric(9,4),
  ADD COLUMN IF NOT EXISTS instrucao_cobranca     text;

-- Finance parameters: the delivery receipt on the slip, the outside slip component's image
-- folder, the automatic text of the slip e-mail and the company's financial address.
ALTER TABLE zorva_fin.parametros
  ADD COLUMN IF NOT EXISTS imprime_comprovante_entrega numeric(1),
  ADD COLUMN IF NOT EXISTS caminho_imagens_cobrebemx   text,
  ADD COLUMN IF NOT EXISTS id_auto_texto               numeric(10) REFERENCES zorva.auto_texto
                                                          ON DELETE SET NULL,
  ADD COLUMN IF NOT EXISTS email_financeiro            text;

-- Sales parameters of the slips: the least amount a slip is issued for, the fee added to
-- it, and desconto_abatimento_boleto 1 prints the instructions' rebate on the slip.
ALTER TABLE zorva_ven.parametros
  ADD COLUMN IF NOT EXISTS valor_minimo_boleto        numeric(15,2),
  ADD COLUMN IF NOT EXISTS taxa_adicional             numeric(15,2),
  ADD COLUMN IF NOT EXISTS desconto_abatimento_boleto numeric(1);

-- How interest and fine are given to the outside slip component ('METODO_C': interest as a
-- rate; 'METODO_A': fine as a rate).
ALTER TABLE zorva.config_zorva
  ADD COLUMN IF NOT EXISTS calculo_mora  text,
  ADD COLUMN IF NOT EXISTS calculo_multa text;

-- Per user: 'V' opens documents instead of printing them.
ALTER TABLE zorva_rh.funcionario
  ADD COLUMN IF NOT EXISTS modo_emissao_documento_edoc varchar(1);

-- ---- receivable titles -----------------------------------------------------------------
-- data_baixa: settled (a settled title gets no slip). desconto: percent of valor until
-- data_desconto; multa: percent of valor once due; mora_diaria: interest per day late in
-- money. codigo_banco, sequencial_conta_corrente: where the title is collected (no account:
-- the bank's default account). numero_titulo_banco: our number, plain, as the database
-- handed it out (no check digit). situacao_aprovacao 'A' approved (null reads as 'A').
-- codigo_indice: the index the title is kept in (null: 1). supplier_codigo_autorizacao:
-- the authorisation of a supplier-financing operation (its slips are not generated again).
ALTER TABLE zorva_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS codigo_empresa_local        numeric(4) REFERENCES zorva_fis.empresa,
  ADD COLUMN IF NOT EXISTS codigo_cliente              numeric(10) REFERENCES zorva_fin.cliente,
  ADD COLUMN IF NOT EXISTS codigo_representante        numeric(10),
  ADD COLUMN IF NOT EXISTS data_emissao                date,
  ADD COLUMN IF NOT EXISTS data_vencimento             date,
  ADD COLUMN IF NOT EXISTS data_vencimento_original    date,
  ADD COLUMN IF NOT EXISTS desconto                    numeric(9,4),
  ADD COLUMN IF NOT EXISTS data_desconto               date,
  ADD COLUMN IF NOT EXISTS mora_diaria                 numeric(15,2),
  ADD COLUMN IF NOT EXISTS multa                       numeric(9,4),
  ADD COLUMN IF NOT EXISTS dias_protesto               numeric(3),
  ADD COLUMN IF NOT EXISTS codigo_banco                numeric(4) REFERENCES zorva_fin.banco,
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente   numeric(10) REFERENCES zorva_fin.conta_corrente,
  ADD COLUMN IF NOT EXISTS id_especie_cobranca         numeric(10) REFERENCES zorva_fin.especie_cobranca,
  ADD COLUMN IF NOT EXISTS numero_titulo_banco         numeric(20),
  ADD COLUMN IF NOT EXISTS linha_digitavel_boleto      text,
  ADD COLUMN IF NOT EXISTS situacao_aprovacao          varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_indice               numeric(4),
  ADD COLUMN IF NOT EXISTS supplier_codigo_autorizacao text,
  ADD COLUMN IF NOT EXISTS data_baixa                  date;
CREATE INDEX titulo_receber_cliente ON zorva_fin.titulo_receber (codigo_cliente);

-- A title's origin: the outgoing invoice and/or the sales order it was raised for.
CREATE SEQUENCE zorva_fin.sq_relacionamento_titulo_receber;
CREATE TABLE zorva_fin.relacionamento_titulo_receber (
  id_relacionamento_titulo_receber numeric(10) PRIMARY KEY
    DEFAULT nextval('zorva_fin.sq_relacionamento_titulo_receber'),
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES zorva_fin.titulo_receber ON DELETE CASCADE,
  sequencial_nota_saida     numeric(10) REFERENCES zorva_mat.nota_saida,
  sequencial_pedido         numeric(10) REFERENCES zorva_ven.pedido,
  CHECK (sequencial_nota_saida IS NOT NULL OR sequencial_pedido IS NOT NULL)
);
CREATE INDEX relacionamento_titulo_receber_titulo ON zorva_fin.relacionamento_titulo_receber (sequencial_titulo_receber);
CREATE INDEX relacionamento_titulo_receber_nota ON zorva_fin.relacionamento_titulo_receber (sequencial_nota_saida);
CREATE INDEX relacionamento_titulo_receber_pedido ON zorva_fin.relacionamento_titulo_receber (sequencial_pedido);

-- ---- collection instructions -----------------------------------------------------------
-- An instruction that changes the amount has campo_modificacao 'A' and a numeric
-- complement (tipo_complemento 'N'); tipo_modificacao 'S' subtracts it, otherwise adds.
CREATE TABLE zorva_fin.instrucao_cobranca (
  id_instrucao_cobranca numeric(10) PRIMARY KEY,
  descricao             text NOT NULL,
  campo_modificacao     varchar(1),
  tipo_complemento      varchar(1),
  tipo_modificacao      varchar(1)
);
-- The bank's code of each instruction; nao_enviar 1: the bank does not take it in its
-- remittance, so it does not change the slip either.
CREATE TABLE zorva_fin.instrucao_banco (
  id_instrucao_cobranca  numeric(10) NOT NULL REFERENCES zorva_fin.instrucao_cobranca ON DELETE CASCADE,
  codigo_banco           numeric(4) NOT NULL REFERENCES zorva_fin.banco ON DELETE CASCADE,
  codigo_instrucao_banco text,
  nao_enviar             numeric(1),
  PRIMARY KEY (id_instrucao_cobranca, codigo_banco)
);
CREATE SEQUENCE zorva_fin.sq_instrucao_titulo;
CREATE TABLE zorva_fin.instrucao_titulo (
  id_instrucao_titulo       numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_instrucao_titulo'),
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES zorva_fin.titulo_receber ON DELETE CASCADE,
  id_instrucao_cobranca     numeric(10) NOT NULL REFERENCES zorva_fin.instrucao_cobranca,
  complemento               text
);
CREATE INDEX instrucao_titulo_titulo ON zorva_fin.instrucao_titulo (sequencial_titulo_receber);

-- ---- generated slips -------------------------------------------------------------------
-- Every slip generated for a title, its PDF byte for byte; the newest (data_criacao, then
-- id) is the title's slip. origem: the run's origin letter. mensagem_completa: the
-- instruction lines as printed, one a line.
CREATE SEQUENCE zorva_fin.sq_titulo_receber_boleto;
CREATE TABLE zorva_fin.titulo_receber_boleto (
  id_titulo_receber_boleto  numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_titulo_receber_boleto'),
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES zorva_fin.titulo_receber ON DELETE CASCADE,
  nome_arquivo              text,
  boleto_impresso           bytea,
  usuario_criacao           text NOT NULL DEFAULT zorva.usuario(),
  data_criacao              timestamp NOT NULL DEFAULT localtimestamp,
  origem                    varchar(1),
  valor_boleto              numeric(15,2),
  linha_instrucao_1         text,
  linha_instrucao_2         text,
  linha_instrucao_3         text,
  linha_instrucao_4         text,
  linha_instrucao_5         text,
  linha_instrucao_6         text,
  linha_instrucao_7         text,
  linha_instrucao_8         text,
  mensagem_completa         text,
  justificativa             text
);
CREATE INDEX titulo_receber_boleto_titulo
  ON zorva_fin.titulo_receber_boleto (sequencial_titulo_receber, data_criacao DESC, id_titulo_receber_boleto DESC);
-- A slip's PDF is compressed already: kept out of line as it comes, without another try.
ALTER TABLE zorva_fin.titulo_receber_boleto ALTER COLUMN boleto_impresso SET STORAGE EXTERNAL;

-- Credit-bureau (PEFIN) items: a slip generated for an item is kept on the item.
CREATE SEQUENCE zorva_fin.sq_serasa_pefin_item;
CREATE TABLE zorva_fin.serasa_pefin_item (
  id_serasa_pefin_item      numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_serasa_pefin_item'),
  sequencial_titulo_receber numeric(10) REFERENCES zorva_fin.titulo_receber ON DELETE CASCADE,
  boleto_impresso           bytea,
  nome_arquivo              text,
  linha_digitavel           text,
  local_pagamento           text,
  linha_instrucao_1         text,
  linha_instrucao_2         text,
  linha_instrucao_3         text,
  linha_instrucao_4         text,
  linha_instrucao_5         text,
  linha_instrucao_6         text,
  linha_instrucao_7         text,
  linha_instrucao_8         text
);

-- ---- bank-slip homologation ------------------------------------------------------------
-- The reference key of a pair and who recorded it when; versao_chave_boleto the layout of
-- the key (1 the current one; null or 0 read as 1).
CREATE SEQUENCE zorva_fin.sq_homologacao_boleto;
ALTER TABLE zorva_fin.homologacao_boleto
  ADD COLUMN IF NOT EXISTS id_homologacao_boleto numeric(10) NOT NULL UNIQUE
    DEFAULT nextval('zorva_fin.sq_homologacao_boleto'),
  ADD COLUMN IF NOT EXISTS data_chave_boleto     timestamp,
  ADD COLUMN IF NOT EXISTS usuario_chave_boleto  text,
  ADD COLUMN IF NOT EXISTS versao_chave_boleto   numeric(3);

-- Each key recorded for a pair in homologation (tipo 'B': a bank-slip key).
CREATE SEQUENCE zorva_fin.sq_historico_homologacao;
CREATE TABLE zorva_fin.historico_homologacao (
  id_historico_homologacao  numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_historico_homologacao'),
  sequencial_conta_corrente numeric(10) NOT NULL,
  id_especie_cobranca       numeric(10) NOT NULL,
  tipo                      varchar(1) NOT NULL,
  sequencial_titulo_receber numeric(10),
  usuario                   text NOT NULL,
  data                      timestamp NOT NULL
);
CREATE INDEX historico_homologacao_par
  ON zorva_fin.historico_homologacao (sequencial_conta_corrente, id_especie_cobranca);

-- The divergences of the last homologation check of each session: session-private (as
-- zorva.clausula_in, schema/zorva.sql), so that two clerks generating slips at once never
-- see or delete each other's rows.
CREATE TABLE zorva_privado.divergencia_homologacao_boleto (
  sessao                    text NOT NULL DEFAULT zorva_privado.sessao(),
  sequencial_conta_corrente numeric(10),
  id_especie_cobranca       numeric(10),
  sequencial_titulo_receber numeric(10),
  campo_alterado            text,
  valor_antigo              text,
  valor_novo                text
);
CREATE INDEX divergencia_homologacao_boleto_sessao ON zorva_privado.divergencia_homologacao_boleto (sessao);
CREATE TRIGGER divergencia_homologacao_boleto_limpeza AFTER INSERT ON zorva_privado.divergencia_homologacao_boleto
  FOR EACH STATEMENT EXECUTE FUNCTION zorva_privado.limpa_sessoes_encerradas();
CREATE VIEW zorva_fin.divergencia_homologacao_boleto AS
  SELECT sequencial_conta_corrente, id_especie_cobranca, sequencial_titulo_receber,
         campo_alterado, valor_antigo, valor_novo
    FROM zorva_privado.divergencia_homologacao_boleto
   WHERE sessao = zorva_privado.sessao()
  WITH CASCADED CHECK OPTION;
