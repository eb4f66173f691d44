-- Schema zorva_fis: companies and fiscal tables.

CREATE SCHEMA zorva_fis;

CREATE TABLE zorva_fis.empresa (
  codigo_empresa     numeric(4) PRIMARY KEY,
  razao_social       text NOT NULL,
  nome_fantasia      text,
  cgc                varchar(14),          -- CNPJ, digits only
  inscricao_estadual text,
  endereco           text,
  numero             text,
  complemento        text,
  bairro             text,
  cidade             text,
  uf                 char(2),
  cep                varchar(8),
  telefone           text,
  email              text,
  codigo_pais        numeric(4) NOT NULL DEFAULT 1058,   -- BACEN country code; 1058 Brasil
  fuso_horario       text DEFAULT 'America/Sao_Paulo',
  ramo_atividade     text,
  logotipo           bytea
);

ALTER TABLE zorva.usuario_empresa
  ADD FOREIGN KEY (codigo_empresa) REFERENCES zorva_fis.empresa (codigo_empresa) ON DELETE CASCADE;

-- ICMS tax situations: the goods' origin digit and the CST ('000', '020', '090', ...).
--   codigo_tipo_tributacao  1 taxed (rate and value required), 2 exempt or not taxed,
--                           3 other (deferred, suspended, charged before, ...)
--   diferimento = 1         the ICMS may be deferred (the item's deferral field is open);
--                           codigo_tipo_diferimento: 1 total, 2 partial
--   codigo_tipo_reducao     0 none, 1 the base is reduced (the reduction must be typed)
--   substituicao_tributaria = 1: the situation charges ICMS ST on the entry (CST 10, 30, 70)
CREATE TABLE zorva_fis.situacao_tributaria (
  codigo_situacao_tributaria text PRIMARY KEY,
  descricao                  text,
  codigo_tipo_tributacao     numeric(2),
  diferimento                numeric(1) NOT NULL DEFAULT 0 CHECK (diferimento IN (0, 1)),
  codigo_tipo_diferimento    numeric(2),
  codigo_tipo_reducao        numeric(2) NOT NULL DEFAULT 0,
  substituicao_tributaria    numeric(1) NOT NULL DEFAULT 0 CHECK (substituicao_tributaria IN (0, 1))
);

-- Accounting inconsistencies the on-line accounting found for the session's last
-- operation; filled by pkg_inconsistencia_contabil.grava_inconsistencia, listed by the
-- inconsistency window, emptied by the caller afterwards. Session-private like the
-- scratch tables of schema zorva (see schema/zorva.sql).
CREATE TABLE zorva_privado.inconsistencia_contabilizacao (
  sessao         text NOT NULL DEFAULT zorva_privado.sessao(),
  codigo_empresa numeric(4),
  data           timestamp,
  chave          numeric,
  especie        text,
  documento      text,
  descricao_erro text
);
CREATE INDEX inconsistencia_contabilizacao_sessao ON zorva_privado.inconsistencia_contabilizacao (sessao);
CREATE TRIGGER inconsistencia_contabilizacao_limpeza AFTER INSERT ON zorva_privado.inconsistencia_contabilizacao
  FOR EACH STATEMENT EXECUTE FUNCTION zorva_privado.limpa_sessoes_encerradas();

CREATE VIEW zorva_fis.inconsistencia_contabilizacao AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM zorva_privado.inconsistencia_contabilizacao
   WHERE sessao = zorva_privado.sessao()
  WITH CASCADED CHECK OPTION;

-- Pending inconsistencies of the package (what grava_inconsistencia publishes).
CREATE TABLE zorva_privado.inconsistencia_pendente (LIKE zorva_privado.inconsistencia_contabilizacao INCLUDING DEFAULTS);
CREATE INDEX inconsistencia_pendente_sessao ON zorva_privado.inconsistencia_pendente (sessao);
CREATE TRIGGER inconsistencia_pendente_limpeza AFTER INSERT ON zorva_privado.inconsistencia_pendente
  FOR EACH STATEMENT EXECUTE FUNCTION zorva_privado.limpa_sessoes_encerradas();
