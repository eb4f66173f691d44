-- What the document manager's receivables, card and supplier-payment steps read and write
-- beside the receivable tables: the remittance type of an account and of a title, the
-- registration service's id of a title, the slip observation of a bank, the card and
-- supplier-financing data of clients, orders and NF-e, the card history of an order and
-- the outbox of the dialogues the database stands in for.

-- tipo_remessa: how an account's slips are produced ('SM' or empty: by the module; 'PM',
-- 'PA': registered at the bank-slip registration service; anything else: no slip step).
ALTER TABLE zorva_fin.conta_corrente
  ADD COLUMN IF NOT EXISTS tipo_remessa varchar(2);
-- observacao_boleto: the bank's slip observation (an account's own wins when it uses one).
ALTER TABLE zorva_fin.banco
  ADD COLUMN IF NOT EXISTS observacao_boleto text;
-- id_integracao_plugboleto: the registration service's id of the title's slip;
-- tipo_remessa: the account's remittance type when it was registered.
ALTER TABLE zorva_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS id_integracao_plugboleto text,
  ADD COLUMN IF NOT EXISTS tipo_remessa             varchar(2);

-- A species of tipo 'CT' (card) with tipo_integracao_api 1 is paid through the card
-- checkout; 'CA' prints duplicates instead of slips.
ALTER TABLE zorva_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS tipo_integracao_api numeric(2);
-- The order's billing species and its supplier-financing transaction.
ALTER TABLE zorva_ven.pedido
  ADD COLUMN IF NOT EXISTS id_especie_cobranca       numeric(10) REFERENCES zorva_fin.especie_cobranca,
  ADD COLUMN IF NOT EXISTS supplier_codigo_transacao text;
ALTER TABLE zorva_mat.nota_saida
  ADD COLUMN IF NOT EXISTS id_especie_cobranca numeric(10) REFERENCES zorva_fin.especie_cobranca;

-- Credit analysis of a client: forma_analise_credito 2 is supplier financing (Supplier
-- Pay); its type says whether an NF-e in FS-DA contingency is invoiced there while still
-- in processing (supplier_envio_nfe_fsda 1).
CREATE SEQUENCE IF NOT EXISTS zorva_fin.sq_tipo_analise_credito;
CREATE TABLE IF NOT EXISTS zorva_fin.tipo_analise_credito (
  id_tipo_analise_credito numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_tipo_analise_credito'),
  descricao               text NOT NULL,
  supplier_envio_nfe_fsda numeric(1) NOT NULL DEFAULT 0
);
ALTER TABLE zorva_fin.cliente
  ADD COLUMN IF NOT EXISTS forma_analise_credito   numeric(1),
  ADD COLUMN IF NOT EXISTS id_tipo_analise_credito numeric(10) REFERENCES zorva_fin.tipo_analise_credito;
-- When the supplier-financing service took the NF-e's cancellation.
ALTER TABLE zorva_nfe.nota_fiscal
  ADD COLUMN IF NOT EXISTS supplier_pay_data_cancelada timestamp;

-- The card transactions of an order as the checkout client records them: operacao 'F'
-- invoicing; vigencia_autorizacao the end of the pre-authorisation; status 1 pending,
-- 2 paid, 3 denied, 4 expired, 5 cancelled, 6 not finished, 7 authorised, other chargeback.
CREATE SEQUENCE IF NOT EXISTS zorva_ven.sq_historico_transacao_cartao;
CREATE TABLE IF NOT EXISTS zorva_ven.historico_transacao_cartao (
  id_historico_transacao_cartao numeric(10) PRIMARY KEY
    DEFAULT nextval('zorva_ven.sq_historico_transacao_cartao'),
  sequencial_pedido numeric(10) NOT NULL
);
ALTER TABLE zorva_ven.historico_transacao_cartao
  ADD COLUMN IF NOT EXISTS operacao             varchar(1),
  ADD COLUMN IF NOT EXISTS data                 timestamp,
  ADD COLUMN IF NOT EXISTS vigencia_autorizacao timestamp,
  ADD COLUMN IF NOT EXISTS valor                numeric(15,2),
  ADD COLUMN IF NOT EXISTS status               numeric(2);
CREATE INDEX IF NOT EXISTS historico_transacao_cartao_pedido
  ON zorva_ven.historico_transacao_cartao (sequencial_pedido, data DESC);

-- The outbox of the dialogues with outside services that stored routines stand in for
-- (PostgreSQL makes no HTTP call): each request a routine would send (rotina, chave and
-- the request), and the answer once there is one. An answer may be given before the
-- request (requisicao null, situacao 'R'): the next request of that routine and key takes
-- it. situacao 'P' pending (asked, not answered), 'R' answered. resposta 'OK' is a
-- success; any other text is the service's refusal.
CREATE SEQUENCE IF NOT EXISTS zorva.sq_integracao_saida;
CREATE TABLE IF NOT EXISTS zorva.integracao_saida (
  id_integracao_saida numeric(12) PRIMARY KEY DEFAULT nextval('zorva.sq_integracao_saida'),
  rotina              text NOT NULL,
  chave               numeric(20) NOT NULL,
  requisicao          jsonb,
  resposta            text,
  situacao            varchar(1) NOT NULL DEFAULT 'P' CHECK (situacao IN ('P', 'R')),
  data_requisicao     timestamp,
  data_resposta       timestamp
);
CREATE INDEX IF NOT EXISTS integracao_saida_rotina ON zorva.integracao_saida (rotina, chave);

-- The duplicate layout of the "Documentos" button ('PADRAO' the standard one; empty: no
-- duplicate is printed).
ALTER TABLE zorva.config_zorva
  ADD COLUMN IF NOT EXISTS imprime_duplicata text;

-- Customer returns taken as a credit: opcao_devolucao 'C' gives the customer a voucher (the
-- number of the return invoice) that the "Documentos" button prints with the NF-e of the
-- returned order until it is spent (voucher_utilizado 1).
ALTER TABLE zorva_ven.boletim_ocorrencia_dev
  ADD COLUMN IF NOT EXISTS opcao_devolucao   varchar(1),
  ADD COLUMN IF NOT EXISTS voucher_utilizado numeric(1) NOT NULL DEFAULT 0;
-- The stubs of delivered invoices: data_retorno_canhoto is the day the signed stub came
-- back (null while it is out). A company that follows them (imprime_canhoto_pendente_fat
-- 1) gets with the documents of its loads the list of its customers' stubs still out
-- canhoto_pendente_dias days after the issue (null: 0).
ALTER TABLE zorva_mat.nota_saida
  ADD COLUMN IF NOT EXISTS data_retorno_canhoto date;
ALTER TABLE zorva_ven.parametros
  ADD COLUMN IF NOT EXISTS imprime_canhoto_pendente_fat numeric(1) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS canhoto_pendente_dias        numeric(4);
