-- Schema zorva_mat: materials, incoming invoices, integration registry.

CREATE SCHEMA zorva_mat;

-- The integration registry: the outside APIs (base address and credentials) and the
-- resources each offers, maintained outside the module. The module writes only the
-- token columns and the two status columns of a resource; the log is in
-- zorva_mat_integracao.sql.
CREATE SEQUENCE zorva_mat.seq_integracao_api;
CREATE TABLE zorva_mat.integracao_api (
  id_integracao_api numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_integracao_api'),
  nome              text NOT NULL,
  url               text,
  usuario           text,
  senha             text,
  token             text,
  validade_token    timestamp,
  dominio           text
);

CREATE SEQUENCE zorva_mat.seq_integracao_recurso;
CREATE TABLE zorva_mat.integracao_recurso (
  id_integracao_recurso numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_integracao_recurso'),
  id_integracao_api     numeric(10) NOT NULL REFERENCES zorva_mat.integracao_api ON DELETE CASCADE,
  nome_recurso          text NOT NULL,
  stored_procedure      text,
  ponteiro_integracao   text,   -- "dd/mm/yyyy hh24:mi:ss", local time of the last exchange
  ultima_mensagem       text,
  frequencia            numeric(10),
  id_job                numeric(10),
  resolve_automatico    numeric(1)
);
CREATE INDEX integracao_recurso_api ON zorva_mat.integracao_recurso (id_integracao_api);
