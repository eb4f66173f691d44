-- Schema zorva_fin: what a payable title keeps besides its amounts and what its payment
-- receipts read: the occurrence history in full (observation, creation time, the rows
-- that the invoice's fixed-day due rule writes, the logistics occurrences that create
-- rows), the files attached to a title (kept whole, as bytea), and how each settlement
-- type counts for a receipt.

-- An occurrence type asks for a complement when complemento is 1.
ALTER TABLE zorva_fin.ocorrencia_pagar ADD COLUMN IF NOT EXISTS complemento numeric(1);

-- data_ocorrencia is the occurrence's date (the server's, without time); data_criacao
-- orders the history. Rows that the fixed-day due rule of an invoice writes carry the
-- invoice and the origin 'A'.
ALTER TABLE zorva_fin.historico_ocorrencia
  ADD COLUMN IF NOT EXISTS observacao              varchar(1024),
  ADD COLUMN IF NOT EXISTS data_criacao            timestamp NOT NULL DEFAULT sysdate(),
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada numeric(10),
  ADD COLUMN IF NOT EXISTS origem                  varchar(1);
ALTER TABLE zorva_fin.historico_ocorrencia ALTER COLUMN complemento SET NOT NULL;

-- A logistics occurrence and the history row it created (deleted only from logistics).
CREATE SEQUENCE zorva_fin.sq_ocorrencia_logistica;
CREATE TABLE zorva_fin.ocorrencia_logistica (
  id_ocorrencia_logistica numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_ocorrencia_logistica'),
  id_historico_ocorrencia numeric(10) REFERENCES zorva_fin.historico_ocorrencia ON DELETE CASCADE,
  descricao               text
);

-- Files attached to a title: the name without its folder, a description, the bytes.
CREATE SEQUENCE zorva_fin.sq_titulo_pagar_anexos;
CREATE TABLE zorva_fin.titulo_pagar_anexos (
  id_titulo_pagar_anexos  numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_titulo_pagar_anexos'),
  sequencial_titulo_pagar numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  descricao               varchar(250) NOT NULL,
  nome_arquivo            text NOT NULL CHECK (nome_arquivo !~ '[/\\]'),
  arquivo                 bytea
);
CREATE INDEX titulo_pagar_anexos_titulo ON zorva_fin.titulo_pagar_anexos (sequencial_titulo_pagar);

-- A settlement type counts as a payment on a receipt when pagar is 1 and tipo is 'B',
-- 'C' or 'D'. Payments and bill payments name their type.
ALTER TABLE zorva_fin.tipo_baixa
  ADD COLUMN IF NOT EXISTS pagar numeric(1) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS tipo  varchar(1);
ALTER TABLE zorva_fin.pagamento_titulo
  ADD COLUMN IF NOT EXISTS codigo_tipo_baixa varchar(3) REFERENCES zorva_fin.tipo_baixa;
ALTER TABLE zorva_fin.pagamento_fatura
  ADD COLUMN IF NOT EXISTS codigo_tipo_baixa varchar(3) REFERENCES zorva_fin.tipo_baixa;

-- The address and phone a receipt prints for its party (supplier or client).
ALTER TABLE zorva_mat.fornecedor
  ADD COLUMN IF NOT EXISTS endereco text,
  ADD COLUMN IF NOT EXISTS numero   text,
  ADD COLUMN IF NOT EXISTS fone     text;
ALTER TABLE zorva_fin.cliente
  ADD COLUMN IF NOT EXISTS endereco     text,
  ADD COLUMN IF NOT EXISTS numero       text,
  ADD COLUMN IF NOT EXISTS fone         text,
  ADD COLUMN IF NOT EXISTS tipo_pessoa  char(1);

-- Files attached to an incoming invoice (kept by the invoice's windows; the title editor
-- lists them beside its titles' own).
CREATE SEQUENCE IF NOT EXISTS zorva_mat.sq_nota_entrada_anexos;
CREATE TABLE IF NOT EXISTS zorva_mat.nota_entrada_anexos (
  id_nota_entrada_anexos  numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.sq_nota_entrada_anexos'),
  sequencial_nota_entrada numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  descricao               varchar(250) NOT NULL,
  nome_arquivo            text NOT NULL,
  arquivo                 bytea
);
CREATE INDEX IF NOT EXISTS nota_entrada_anexos_nota ON zorva_mat.nota_entrada_anexos (sequencial_nota_entrada);
