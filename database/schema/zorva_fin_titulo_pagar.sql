-- Schema zorva_fin: payable titles, their species, currency rates, approvals, payments,
-- occurrences and cost lines, and the due dates of an invoice (zorva_mat.vencimentos_nota).
--
-- origem: 'M' incoming invoice, 'T' contract, 'A' advance, 'D' other expenses,
-- 'P' forecast, 'C' academic, 'O' conversion, 'L' payroll. situacao_aprovacao:
-- 'N' pending, 'V' visaed, 'A' approved, 'R' not approved.

-- Currency and price indices: display mask of the values (null reads as ',0.00') and
-- the symbol shown beside them.
ALTER TABLE zorva_fin.indice ADD COLUMN mascara text;
ALTER TABLE zorva_fin.indice ADD COLUMN cifra text;

-- The currency a company keeps its payable titles in.
ALTER TABLE zorva_fis.empresa ADD COLUMN codigo_indice numeric(4) REFERENCES zorva_fin.indice;

-- Rates of the indices: the value of one unit of the index in national currency from
-- data_cotacao on (until the next row). Read through zorva_fin.valor_indice(index, date).
CREATE TABLE zorva_fin.cotacao_indice (
  codigo_indice numeric(4) NOT NULL REFERENCES zorva_fin.indice ON DELETE CASCADE,
  data_cotacao  date NOT NULL,
  valor         numeric(18,8) NOT NULL CHECK (valor > 0),
  PRIMARY KEY (codigo_indice, data_cotacao)
);

-- Switches of the ledger kept by name; valor_n the number ('p$dias_emissao_titulo_avulso':
-- days back a new title of other expenses may be issued).
CREATE TABLE zorva_fis.parametro_contabil (
  nome    text PRIMARY KEY,
  valor_n numeric,
  valor_c text
);

-- Supplier state as finance reads it: 'A' active, 'I' inactive (from ativo).
ALTER TABLE zorva_mat.fornecedor
  ADD COLUMN situacao varchar(1) GENERATED ALWAYS AS (CASE WHEN ativo = 1 THEN 'A' ELSE 'I' END) STORED;

-- Finance parameters per company: the default collection place of new payable titles,
-- the furthest due term in days (0 or less: no limit) and the occurrence that records
-- the compensation of an advance.
CREATE TABLE zorva_fin.parametros (
  codigo_empresa                 numeric(4) PRIMARY KEY REFERENCES zorva_fis.empresa ON DELETE CASCADE,
  codigo_empresa_local_tit_pagar numeric(4) REFERENCES zorva_fis.empresa,
  dias_vencimento_futuro_pagar   numeric(5),
  ocorrencia_adiantamento        numeric(10)
);

-- Banks (the rest of the register in zorva_fin_bancos.sql). nome_banco is the name under
-- the column the payable-title windows read.
CREATE TABLE zorva_fin.banco (
  codigo_banco numeric(4) PRIMARY KEY,
  nome         text NOT NULL,
  nome_banco   text GENERATED ALWAYS AS (nome) STORED
);

-- Species of titles (DUP, TIT, NF, ...) and the users that may use each one (usuario in
-- upper case, as zorva.usuario() gives it).
CREATE SEQUENCE zorva_fin.sq_especie_titulo;
CREATE TABLE zorva_fin.especie_titulo (
  sequencial_especie_titulo numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_especie_titulo'),
  codigo_especie            varchar(5) NOT NULL UNIQUE,
  descricao                 text NOT NULL
);
CREATE TABLE zorva_fin.especie_titulo_usuario (
  id_especie_titulo numeric(10) NOT NULL REFERENCES zorva_fin.especie_titulo ON DELETE CASCADE,
  usuario           text NOT NULL CHECK (usuario = upper(usuario)),
  PRIMARY KEY (id_especie_titulo, usuario)
);

-- How a title was settled; cancelamento = 1: settled by cancellation (nothing paid).
CREATE TABLE zorva_fin.tipo_baixa (
  codigo_tipo_baixa varchar(3) PRIMARY KEY,
  descricao         text NOT NULL,
  cancelamento      numeric(1) NOT NULL DEFAULT 0 CHECK (cancelamento IN (0, 1))
);

-- Supplier contracts and their types ('FO' supply, 'DP' expenses, 'CG' cattle purchase, ...).
CREATE TABLE zorva_fin.tipo_contrato (
  id_tipo_contrato numeric(10) PRIMARY KEY,
  descricao        text NOT NULL,
  tipo             varchar(2) NOT NULL
);
CREATE SEQUENCE zorva_fin.sq_contrato;
CREATE TABLE zorva_fin.contrato (
  id_contrato       numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_contrato'),
  id_tipo_contrato  numeric(10) NOT NULL REFERENCES zorva_fin.tipo_contrato,
  codigo_fornecedor numeric(10) REFERENCES zorva_mat.fornecedor,
  numero_contrato   text NOT NULL
);

-- Accounts of a supplier's entity (id_entidade) in favour of another entity; ativa 0
-- for one no longer used. agencia and conta are the agency and account under the names
-- the payment-modality records read.
CREATE SEQUENCE zorva_fin.sq_conta_corrente_entidade;
CREATE TABLE zorva_fin.conta_corrente_entidade (
  id_conta_corrente_entidade numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_conta_corrente_entidade'),
  id_entidade                numeric(10) NOT NULL REFERENCES zorva_ven.entidade,
  id_entidade_favorecido     numeric(10) NOT NULL REFERENCES zorva_ven.entidade,
  codigo_banco               numeric(4) REFERENCES zorva_fin.banco,
  codigo_agencia             text,
  digito_agencia             text,
  conta_corrente             text,
  digito_conta               text,
  tipo_pessoa                varchar(1) CHECK (tipo_pessoa IN ('F', 'J')),
  cnpj_cpf                   varchar(14),
  ativa                      numeric(1) NOT NULL DEFAULT 1 CHECK (ativa IN (0, 1)),
  agencia                    text GENERATED ALWAYS AS (codigo_agencia) STORED,
  conta                      text GENERATED ALWAYS AS (conta_corrente) STORED
);
CREATE INDEX conta_corrente_entidade_entidades
  ON zorva_fin.conta_corrente_entidade (id_entidade, id_entidade_favorecido);

-- Payable titles. The key comes from sq_titulo_pagar. seq_titulo_pagar is an older name
-- that the invoice demo data still sets; nothing draws from it, and the payable-title demo
-- data moves sq_titulo_pagar past every stored key.
-- numero_documento, parcela and data_pagamento are what the invoice's due dates showed
-- before titles had a number, a species and a settlement of their own.
CREATE SEQUENCE zorva_fin.sq_titulo_pagar;
CREATE SEQUENCE zorva_fin.seq_titulo_pagar;
CREATE TABLE zorva_fin.titulo_pagar (
  sequencial_titulo_pagar       numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_titulo_pagar'),
  numero_titulo                 text,
  sequencial_especie_titulo     numeric(10) REFERENCES zorva_fin.especie_titulo,
  numero_titulo_banco           text,
  documento                     text,
  codigo_empresa                numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  codigo_empresa_local          numeric(4) REFERENCES zorva_fis.empresa,
  codigo_fornecedor             numeric(10) REFERENCES zorva_mat.fornecedor,
  codigo_cliente                numeric(10) REFERENCES zorva_fin.cliente,
  codigo_favorecido             numeric(10),                 -- a supplier; 0 or negative: none
  id_conta_corrente_entidade    numeric(10) REFERENCES zorva_fin.conta_corrente_entidade ON DELETE SET NULL,
  razao_social_favorecido       text,
  tipo_pessoa_favorecido        varchar(1),
  cnpj_cpf_favorecido           varchar(14),
  sequencial_nota_entrada       numeric(10) REFERENCES zorva_mat.nota_entrada ON DELETE SET NULL,
  origem                        varchar(1) NOT NULL DEFAULT 'M' CHECK (origem IN ('M', 'T', 'A', 'D', 'P', 'C', 'O', 'L')),
  id_contrato                   numeric(10) REFERENCES zorva_fin.contrato,
  id_adiantamento_fornecedor    numeric(10),
  sequencial_romaneio           numeric(10),
  sequencial_tributacao_entrada numeric(10),
  id_boletim_ocorrencia_dev     numeric(10),
  id_boletim_ocorrencia_gnre    numeric(10),
  id_cte_viagem                 numeric(10),
  codigo_empenho                numeric(10) REFERENCES zorva_ger.empenho,
  codigo_objeto_custo           numeric(10) REFERENCES zorva_ger.objeto_custo,
  titulo_icms_frete             numeric(1),
  compra_gado_aprovada          numeric(1),
  numero_documento              text,
  parcela                       numeric(3),
  codigo_indice                 numeric(4) NOT NULL REFERENCES zorva_fin.indice,
  data_emissao                  date NOT NULL,
  data_vencimento_original      date,
  data_vencimento               date NOT NULL,
  data_desconto                 date,
  data_baixa                    date,
  data_pagamento                date,
  data_fechamento_cambio        date,
  data_redirecionamento         timestamp,
  data_integracao               timestamp,
  data_envio                    timestamp,
  data_aprovacao_pagto          timestamp,
  data_baixa_pagfor             date,
  valor                         numeric(15,2) NOT NULL DEFAULT 0,
  valor_pago                    numeric(15,2) NOT NULL DEFAULT 0,
  despesas                      numeric(15,2) NOT NULL DEFAULT 0,
  abatimento                    numeric(15,2) NOT NULL DEFAULT 0,
  desconto                      numeric(15,2) DEFAULT 0,    -- an empty discount stays empty
  tipo_desconto                 varchar(1) NOT NULL DEFAULT 'P' CHECK (tipo_desconto IN ('P', 'V')),
  desconto_diario               numeric(15,2) NOT NULL DEFAULT 0,
  multa                         numeric(15,2) NOT NULL DEFAULT 0,
  mora_diaria                   numeric(15,2) NOT NULL DEFAULT 0,
  juros_multa                   numeric(9,4) NOT NULL DEFAULT 0,
  juros_mora                    numeric(9,4) NOT NULL DEFAULT 0,
  valor_juros                   numeric(15,2) NOT NULL DEFAULT 0,
  valor_carteira                numeric(15,2) DEFAULT 0,
  taxa_boleto                   numeric(15,2) DEFAULT 0,
  valor_documento               numeric(15,2) DEFAULT 0,
  valor_fechamento_cambio       numeric(18,8) DEFAULT 0,
  modalidade_pagamento          varchar(3) NOT NULL DEFAULT '00',
  codigo_banco                  numeric(4) REFERENCES zorva_fin.banco,
  codigo_banco_fornecedor       numeric(4),
  codigo_agencia_fornecedor     text,
  digito_agencia_fornecedor     text,
  conta_corrente_fornecedor     text,
  digito_conta_fornecedor       text,
  tipo_documento                text,
  finalidade_doc                text,
  tipo_conta                    text,
  instrucao                     text,
  carteira                      text,
  fator_vencimento              text,
  digito_codigo_barra           text,
  nosso_numero                  text,
  ano_nosso_numero              numeric(4),
  campo_livre                   text,
  status_pagfor                 text,
  observacao_pagfor             text,
  situacao_aprovacao            varchar(1) NOT NULL DEFAULT 'N' CHECK (situacao_aprovacao IN ('N', 'V', 'A', 'R')),
  usuario_aprovacao_pagto       text,
  pagamento_antecipado_liberado numeric(1),
  codigo_tipo_baixa             varchar(3) REFERENCES zorva_fin.tipo_baixa,
  usuario_baixa                 text,
  justificativa                 text,
  pedido_cheque                 numeric(1),
  finalidade_cheque             text,
  finalidade_titulo             text,
  codigo_usuario                numeric(10),
  usuario_criacao               text NOT NULL DEFAULT zorva.usuario(),
  data_criacao                  timestamp NOT NULL DEFAULT sysdate(),
  usuario_redirecionamento      text,
  observacao                    varchar(1024),
  codigo_representante          numeric(10),
  numero_recno_dataflex         numeric(10),
  excluir_fluxo_caixa           numeric(1),
  id_integracao_contabil        numeric(10),
  CHECK (data_baixa IS NOT NULL OR codigo_tipo_baixa IS NULL)
);
-- A list read whole (an export, a total, a search over a described column) is read by two
-- parallel workers beside its own process from a few tens of thousands of titles on; the
-- server's rule by size alone gives it one worker until the table is three times larger.
ALTER TABLE zorva_fin.titulo_pagar SET (parallel_workers = 2);
CREATE INDEX titulo_pagar_nota ON zorva_fin.titulo_pagar (sequencial_nota_entrada);
CREATE INDEX titulo_pagar_fornecedor ON zorva_fin.titulo_pagar (codigo_fornecedor);
CREATE INDEX titulo_pagar_vencimento ON zorva_fin.titulo_pagar (codigo_empresa, data_vencimento);

-- Approval history of a title ('A' approved, 'V' visaed, 'R' refused); written by the
-- approval module, read here.
CREATE SEQUENCE zorva_fin.sq_titulo_pagar_aprovacao;
CREATE TABLE zorva_fin.titulo_pagar_aprovacao (
  id_titulo_pagar_aprovacao numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_titulo_pagar_aprovacao'),
  sequencial_titulo_pagar   numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  tipo                      varchar(1) NOT NULL CHECK (tipo IN ('A', 'V', 'R')),
  data                      timestamp NOT NULL DEFAULT sysdate(),
  usuario                   text NOT NULL DEFAULT zorva.usuario()
);
CREATE INDEX titulo_pagar_aprovacao_titulo ON zorva_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar);

-- Payments of a title. valor_bruto is the part of the title's face value settled, in the
-- title's own currency; acrescimos and descontos adjust it into valor_liquido, the amount
-- paid in moeda_pagamento; valor_cotacao is the rate of the title's currency on the day
-- (1 for a national title).
CREATE SEQUENCE zorva_fin.sq_pagamento_titulo;
CREATE TABLE zorva_fin.pagamento_titulo (
  id_pagamento_titulo           numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_pagamento_titulo'),
  sequencial_titulo_pagar       numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  data_pagamento                date NOT NULL,
  valor_bruto                   numeric(15,2) NOT NULL,
  acrescimo1                    numeric(15,2) NOT NULL DEFAULT 0,
  acrescimo2                    numeric(15,2) NOT NULL DEFAULT 0,
  desconto1                     numeric(15,2) NOT NULL DEFAULT 0,
  desconto2                     numeric(15,2) NOT NULL DEFAULT 0,
  valor_liquido                 numeric(15,2) NOT NULL,
  moeda_pagamento               numeric(4) NOT NULL REFERENCES zorva_fin.indice,
  valor_cotacao                 numeric(18,8) NOT NULL DEFAULT 1,
  sequencial_movimento_bancario numeric(10),
  id_titulo_pagar_modalidade    numeric(10),
  observacao                    text,
  usuario                       text NOT NULL DEFAULT zorva.usuario(),
  data_criacao                  timestamp NOT NULL DEFAULT sysdate()
);
CREATE INDEX pagamento_titulo_titulo ON zorva_fin.pagamento_titulo (sequencial_titulo_pagar, data_pagamento);

-- Occurrence types of payable titles and the occurrences of each title. A type with
-- tipo_complemento 'N', campo_modificacao 'A', tipo_modificacao 'A' and atualiza_titulo 1
-- carries in its complement an amount deducted from the title (abatimento).
CREATE SEQUENCE zorva_fin.sq_ocorrencia_pagar;
CREATE TABLE zorva_fin.ocorrencia_pagar (
  id_ocorrencia_pagar numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_ocorrencia_pagar'),
  descricao           text NOT NULL,
  tipo_complemento    varchar(1),
  campo_modificacao   varchar(1),
  tipo_modificacao    varchar(1),
  atualiza_titulo     numeric(1) NOT NULL DEFAULT 0
);
CREATE SEQUENCE zorva_fin.sq_historico_ocorrencia;
CREATE TABLE zorva_fin.historico_ocorrencia (
  id_historico_ocorrencia numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_historico_ocorrencia'),
  sequencial_titulo_pagar numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  id_ocorrencia_pagar     numeric(10) NOT NULL REFERENCES zorva_fin.ocorrencia_pagar,
  data_ocorrencia         date NOT NULL DEFAULT current_date,
  complemento             text,
  usuario                 text NOT NULL DEFAULT zorva.usuario()
);
CREATE INDEX historico_ocorrencia_titulo ON zorva_fin.historico_ocorrencia (sequencial_titulo_pagar);

-- Exchange contracts of a foreign-currency title and the titles sent to the bank
-- electronically (retorno empty: no answer yet).
CREATE SEQUENCE zorva_fin.sq_contrato_cambio;
CREATE TABLE zorva_fin.contrato_cambio (
  id_contrato_cambio      numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_contrato_cambio'),
  sequencial_titulo_pagar numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  numero_contrato         text NOT NULL,
  valor_cambio            numeric(18,8) NOT NULL
);
CREATE SEQUENCE zorva_fin.sq_item_pagamento_eletronico;
CREATE TABLE zorva_fin.item_pagamento_eletronico (
  id_item_pagamento_eletronico numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_item_pagamento_eletronico'),
  sequencial_titulo_pagar      numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  retorno                      text
);

-- The titles with the supplier's name, the species and the index's mask and symbol.
CREATE VIEW zorva_fin.v_titulo_pagar AS
  SELECT t.*,
         f.razao_social                AS razao_social_fornecedor,
         coalesce(i.mascara, ',0.00')  AS mascara,
         i.cifra,
         e.codigo_especie,
         e.descricao                   AS descricao_especie_titulo
    FROM zorva_fin.titulo_pagar t
    JOIN zorva_fin.indice i ON i.codigo_indice = t.codigo_indice
    LEFT JOIN zorva_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
    LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor;

-- Cost lines of a title (commitment, cost object, value).
CREATE SEQUENCE zorva_fin.seq_custo_titulo_pagar;
CREATE TABLE zorva_fin.custo_titulo_pagar (
  id_custo_titulo_pagar   numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.seq_custo_titulo_pagar'),
  sequencial_titulo_pagar numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  codigo_objeto_custo     numeric(10) REFERENCES zorva_ger.objeto_custo,
  codigo_empenho          numeric(10) REFERENCES zorva_ger.empenho,
  valor                   numeric(15,2) NOT NULL DEFAULT 0
);
CREATE INDEX custo_titulo_pagar_titulo ON zorva_fin.custo_titulo_pagar (sequencial_titulo_pagar);

-- Due dates of an invoice: the payable titles it was split into.
CREATE TABLE zorva_mat.vencimentos_nota (
  sequencial_nota_entrada numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  sequencial_titulo_pagar numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  valor_pago              numeric(15,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (sequencial_nota_entrada, sequencial_titulo_pagar)
);
CREATE INDEX vencimentos_nota_titulo ON zorva_mat.vencimentos_nota (sequencial_titulo_pagar);

-- Users that may use an occurrence type; a type without rows is open to every user.
CREATE TABLE zorva_fin.ocorrencia_pagar_usuario (
  id_ocorrencia_pagar numeric(10) NOT NULL REFERENCES zorva_fin.ocorrencia_pagar ON DELETE CASCADE,
  usuario             text NOT NULL CHECK (usuario = upper(usuario)),
  PRIMARY KEY (id_ocorrencia_pagar, usuario)
);

-- Switches of the payable-title editor (1 = on): the academic origin is offered, data
-- is replicated between companies (the owner company may then be typed), the settled
-- foreign amounts are summed by the currencies paid in rather than the configured ones.
ALTER TABLE zorva.config_zorva
  ADD COLUMN IF NOT EXISTS utiliza_academico numeric(1),
  ADD COLUMN IF NOT EXISTS utiliza_replicacao_dados numeric(1),
  ADD COLUMN IF NOT EXISTS conta_moeda_internacional numeric(1);

-- The collection place a user's invoice titles of a company go to (usuario in upper case).
CREATE TABLE zorva_fin.parametro_local_cobranca (
  codigo_empresa       numeric(4) NOT NULL REFERENCES zorva_fis.empresa ON DELETE CASCADE,
  usuario              text NOT NULL CHECK (usuario = upper(usuario)),
  codigo_empresa_local numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  PRIMARY KEY (codigo_empresa, usuario)
);

-- The shortest due term in days a company's titles may have (0 or null: none).
ALTER TABLE zorva_fin.parametros ADD COLUMN IF NOT EXISTS dias_minimo_vencimento numeric(5);
