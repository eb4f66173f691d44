-- Schema zorva_mat: materials, incoming invoices, integration registry.

CREATE SCHEMA zorva_mat;

-- Registered outside APIs and their resources.
CREATE SEQUENCE zorva_mat.seq_integracao_api;
CREATE TABLE zorva_mat.integracao_api (
  id_integracao_api numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_integracao_api'),
  nome              text NOT NULL,
  endereco          text
);

CREATE SEQUENCE zorva_mat.seq_integracao_recurso;
CREATE TABLE zorva_mat.integracao_recurso (
  id_integracao_recurso numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_integracao_recurso'),
  id_integracao_api     numeric(10) NOT NULL REFERENCES zorva_mat.integracao_api ON DELETE CASCADE,
  nome                  text NOT NULL
);
CREATE INDEX integracao_recurso_api ON zorva_mat.integracao_recurso (id_integracao_api);
