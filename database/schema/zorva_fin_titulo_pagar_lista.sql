-- Schema zorva_fin: what the payable-title list reads beside the title itself: the
-- supplier's own bank data, the bank register the payments went through (agency,
-- account, bank movement), the title's payment-modality records, and the finance
-- switch that lets seen or approved titles be changed.

-- The supplier's bank data, the default of a title's payment data.
ALTER TABLE zorva_mat.fornecedor ADD COLUMN IF NOT EXISTS codigo_banco numeric(4);
ALTER TABLE zorva_mat.fornecedor ADD COLUMN IF NOT EXISTS codigo_agencia text;
ALTER TABLE zorva_mat.fornecedor ADD COLUMN IF NOT EXISTS digito_agencia text;
ALTER TABLE zorva_mat.fornecedor ADD COLUMN IF NOT EXISTS conta_corrente_fornecedor text;
ALTER TABLE zorva_mat.fornecedor ADD COLUMN IF NOT EXISTS digito_conta_corrente text;

-- Agencies and accounts of the banks the companies pay from.
CREATE SEQUENCE IF NOT EXISTS zorva_fin.sq_agencia;
CREATE TABLE IF NOT EXISTS zorva_fin.agencia (
  sequencial_agencia numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_agencia'),
  codigo_banco       numeric(4) NOT NULL REFERENCES zorva_fin.banco,
  codigo_agencia     text NOT NULL
);
CREATE SEQUENCE IF NOT EXISTS zorva_fin.sq_conta_corrente;
CREATE TABLE IF NOT EXISTS zorva_fin.conta_corrente (
  sequencial_conta_corrente numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_conta_corrente'),
  sequencial_agencia        numeric(10) NOT NULL REFERENCES zorva_fin.agencia,
  numero_conta              text NOT NULL,
  nome                      text
);

-- Movements of an account: a payment of a title points at the one that paid it.
-- codigo_especie_movimento is the kind of document ('CH' cheque, 'TED', ...);
-- situacao 'C' once reconciled.
CREATE SEQUENCE IF NOT EXISTS zorva_fin.sq_movimento_bancario;
CREATE TABLE IF NOT EXISTS zorva_fin.movimento_bancario (
  sequencial_movimento_bancario numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_movimento_bancario'),
  sequencial_conta_corrente     numeric(10) NOT NULL REFERENCES zorva_fin.conta_corrente,
  data                          date NOT NULL,
  codigo_especie_movimento      text,
  documento                     text,
  situacao                      varchar(1)
);

-- How the paying banks pay parts of a title (one row per part), with the launch form's
-- code and description.
CREATE SEQUENCE IF NOT EXISTS zorva_fin.sq_titulo_pagar_modalidade;
CREATE TABLE IF NOT EXISTS zorva_fin.titulo_pagar_modalidade (
  id_titulo_pagar_modalidade numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_titulo_pagar_modalidade'),
  sequencial_titulo_pagar    numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  codigo_banco_modalidade    numeric(4),
  modalidade_pagamento       varchar(3),
  descricao_modalidade       text,
  valor                      numeric(15,2) NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS titulo_pagar_modalidade_titulo
  ON zorva_fin.titulo_pagar_modalidade (sequencial_titulo_pagar);

-- The list reads the exchange contracts and the electronic-payment items of every title.
CREATE INDEX IF NOT EXISTS contrato_cambio_titulo ON zorva_fin.contrato_cambio (sequencial_titulo_pagar);
CREATE INDEX IF NOT EXISTS item_pagamento_eletronico_titulo
  ON zorva_fin.item_pagamento_eletronico (sequencial_titulo_pagar);

-- 1: a seen or approved title of the company may still be changed; 0 or null: it opens
-- view-only.
ALTER TABLE zorva_fin.parametros ADD COLUMN IF NOT EXISTS altera_titulo_pagar numeric(1);

-- What the invoice header's new title reads: the supplier's commitment, the number
-- complement and default species of the company's materials parameters, the cost
-- object of the company and the currency of a purchase order.
ALTER TABLE zorva_mat.fornecedor ADD COLUMN IF NOT EXISTS codigo_empenho numeric(10) REFERENCES zorva_ger.empenho;
ALTER TABLE zorva_mat.parametro_materiais ADD COLUMN IF NOT EXISTS complemento_titulo text;
ALTER TABLE zorva_mat.parametro_materiais ADD COLUMN IF NOT EXISTS sequencial_especie_default numeric(10);
ALTER TABLE zorva_fis.empresa ADD COLUMN IF NOT EXISTS codigo_objeto_custo numeric(10) REFERENCES zorva_ger.objeto_custo;
ALTER TABLE zorva_mat.ordem_compra ADD COLUMN IF NOT EXISTS codigo_indice numeric(4) REFERENCES zorva_fin.indice;

-- The kinds of relation an entity has with the companies (codigo_tipo_entidade 3: it is a
-- supplier).
CREATE TABLE IF NOT EXISTS zorva_ven.relacionamento_entidade (
  id_entidade          numeric(10) NOT NULL REFERENCES zorva_ven.entidade ON DELETE CASCADE,
  codigo_tipo_entidade numeric(4) NOT NULL,
  PRIMARY KEY (id_entidade, codigo_tipo_entidade)
);
