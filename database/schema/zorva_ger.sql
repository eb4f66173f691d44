-- Schema zorva_ger: management accounting. Commitment groups and commitments (empenho:
-- the budget heading an expense is charged to), cost objects (cost centres), the users
-- allowed to charge each cost object, the commitments' accounts per company, the cost
-- objects an account accepts, and distribution tables (percentages of an amount per
-- commitment and cost object).
--
-- With the unified chart of accounts (configuration plano_contas_unificado = 1) a
-- commitment's code is the number (conta) of a ledger account of zorva_fis.conta_contabil.

CREATE SCHEMA zorva_ger;

-- tipo: 'D' expenses, 'I' non-operating, 'R' revenue, 'C' costs.
CREATE TABLE zorva_ger.grupo_empenho (
  codigo_grupo_empenho numeric(10) PRIMARY KEY,
  descricao            text NOT NULL,
  tipo                 varchar(1) NOT NULL CHECK (tipo IN ('D', 'I', 'R', 'C'))
);
ALTER TABLE zorva_fis.conta_contabil
  ADD FOREIGN KEY (codigo_grupo_empenho) REFERENCES zorva_ger.grupo_empenho;

-- ativo = 1 active; tipo_empenho_financeiro = 1 usable by finance (invoices, payable
-- titles, distribution). codigo_conta_contabil: the account tied to the commitment
-- itself, when it has one.
CREATE TABLE zorva_ger.empenho (
  codigo_empenho          numeric(10) PRIMARY KEY,
  descricao               text NOT NULL,
  ativo                   numeric(1) NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1)),
  tipo_empenho_financeiro numeric(1) NOT NULL DEFAULT 1 CHECK (tipo_empenho_financeiro IN (0, 1)),
  codigo_grupo_empenho    numeric(10) REFERENCES zorva_ger.grupo_empenho,
  codigo_conta_contabil   numeric(10) REFERENCES zorva_fis.conta_contabil
);

CREATE TABLE zorva_ger.objeto_custo (
  codigo_objeto_custo numeric(10) PRIMARY KEY,
  descricao           text NOT NULL,
  ativo               numeric(1) NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1))
);

-- The employees (hence users, zorva_rh.funcionario.username) that may charge a cost object.
CREATE TABLE zorva_ger.objeto_custo_funcionario (
  codigo_objeto_custo numeric(10) NOT NULL REFERENCES zorva_ger.objeto_custo ON DELETE CASCADE,
  codigo_funcionario  numeric(10) NOT NULL REFERENCES zorva_rh.funcionario ON DELETE CASCADE,
  PRIMARY KEY (codigo_objeto_custo, codigo_funcionario)
);
CREATE INDEX objeto_custo_funcionario_funcionario ON zorva_ger.objeto_custo_funcionario (codigo_funcionario);

-- Commitments per company and cost object (without the unified chart), with the ledger
-- account a posting of that combination goes to.
CREATE TABLE zorva_ger.empenho_conta (
  codigo_empenho        numeric(10) NOT NULL REFERENCES zorva_ger.empenho ON DELETE CASCADE,
  codigo_empresa        numeric(4) NOT NULL REFERENCES zorva_fis.empresa ON DELETE CASCADE,
  codigo_objeto_custo   numeric(10) NOT NULL REFERENCES zorva_ger.objeto_custo ON DELETE CASCADE,
  codigo_conta_contabil numeric(10) REFERENCES zorva_fis.conta_contabil,
  PRIMARY KEY (codigo_empenho, codigo_empresa, codigo_objeto_custo)
);
CREATE INDEX empenho_conta_empresa ON zorva_ger.empenho_conta (codigo_empresa, codigo_objeto_custo);

-- The cost objects a ledger account accepts (schema zorva_fis; kept here, after both
-- registers it links). An account with exactly one takes it by default.
CREATE TABLE zorva_fis.conta_contabil_objeto_custo (
  codigo_conta_contabil numeric(10) NOT NULL REFERENCES zorva_fis.conta_contabil ON DELETE CASCADE,
  codigo_objeto_custo   numeric(10) NOT NULL REFERENCES zorva_ger.objeto_custo ON DELETE CASCADE,
  PRIMARY KEY (codigo_conta_contabil, codigo_objeto_custo)
);
CREATE INDEX conta_contabil_objeto_custo_objeto ON zorva_fis.conta_contabil_objeto_custo (codigo_objeto_custo);

-- Distribution tables: each item takes percentual % of the amount distributed, charged
-- to its commitment, cost object and (optionally) ledger account. codigo_empresa null:
-- a table of every company.
CREATE SEQUENCE zorva_ger.seq_tabela_rateio;
CREATE TABLE zorva_ger.tabela_rateio (
  id_tabela_rateio numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ger.seq_tabela_rateio'),
  descricao        text NOT NULL,
  codigo_empresa   numeric(4) REFERENCES zorva_fis.empresa,
  ativa            numeric(1) NOT NULL DEFAULT 1 CHECK (ativa IN (0, 1))
);

CREATE SEQUENCE zorva_ger.seq_tabela_rateio_item;
CREATE TABLE zorva_ger.tabela_rateio_item (
  id_tabela_rateio_item numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ger.seq_tabela_rateio_item'),
  id_tabela_rateio      numeric(10) NOT NULL REFERENCES zorva_ger.tabela_rateio ON DELETE CASCADE,
  codigo_empenho        numeric(10) NOT NULL REFERENCES zorva_ger.empenho,
  codigo_objeto_custo   numeric(10) REFERENCES zorva_ger.objeto_custo,
  codigo_conta_contabil numeric(10) REFERENCES zorva_fis.conta_contabil,
  percentual            numeric(7,4) NOT NULL CHECK (percentual > 0 AND percentual <= 100)
);
CREATE INDEX tabela_rateio_item_tabela ON zorva_ger.tabela_rateio_item (id_tabela_rateio);
