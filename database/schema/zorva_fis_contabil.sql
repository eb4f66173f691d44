-- Schema zorva_fis: the chart of accounts and the group's company structure.
--
-- Ledger accounts belong to one company; conta is the account number users type (with
-- the unified chart of accounts it is also the commitment code of invoices and
-- distribution lines), classificacao the printed classification ('3.1.01.001').
-- codigo_conta_contabil_pai links an account to its parent: only accounts without
-- children (pkg_conta_contabil.possui_filhos = 0) take postings. possui_centro_custo
-- = 1 when postings to the account carry a cost object. codigo_grupo_empenho: with the
-- unified chart, the commitment group (zorva_ger.grupo_empenho) the account belongs to; a
-- commitment is charged to the account of its number only within the same group.

CREATE SEQUENCE zorva_fis.seq_conta_contabil;
CREATE TABLE zorva_fis.conta_contabil (
  codigo_conta_contabil     numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fis.seq_conta_contabil'),
  codigo_empresa            numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  conta                     numeric(10) NOT NULL,
  classificacao             text,
  descricao                 text NOT NULL,
  codigo_conta_contabil_pai numeric(10) REFERENCES zorva_fis.conta_contabil,
  possui_centro_custo       numeric(1) NOT NULL DEFAULT 0 CHECK (possui_centro_custo IN (0, 1)),
  ativo                     numeric(1) NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1)),
  codigo_grupo_empenho      numeric(10),
  UNIQUE (codigo_empresa, conta),
  CHECK (codigo_conta_contabil_pai IS DISTINCT FROM codigo_conta_contabil)
);
CREATE INDEX conta_contabil_pai ON zorva_fis.conta_contabil (codigo_conta_contabil_pai);
CREATE INDEX conta_contabil_conta ON zorva_fis.conta_contabil (conta);

-- Branches: codigo_empresa_filial is a branch of codigo_empresa and uses its chart of
-- accounts (an account of the head office serves the branch's invoices).
CREATE TABLE zorva_fis.filial (
  codigo_empresa        numeric(4) NOT NULL REFERENCES zorva_fis.empresa ON DELETE CASCADE,
  codigo_empresa_filial numeric(4) NOT NULL REFERENCES zorva_fis.empresa ON DELETE CASCADE,
  PRIMARY KEY (codigo_empresa, codigo_empresa_filial),
  CHECK (codigo_empresa <> codigo_empresa_filial)
);
CREATE INDEX filial_filial ON zorva_fis.filial (codigo_empresa_filial);
