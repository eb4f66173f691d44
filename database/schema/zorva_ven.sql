-- Schema zorva_ven: sales; entities (persons and companies the ERP deals with).

CREATE SCHEMA zorva_ven;

CREATE TABLE zorva_ven.entidade (
  id_entidade   numeric(10) PRIMARY KEY,
  codigo_entidade numeric(10),                                -- the code users know the entity by
  nome          text NOT NULL,
  cnpj_cpf      varchar(14),
  tipo_entidade char(1) CHECK (tipo_entidade IN ('F', 'J')),   -- F natural person, J company
  ativa         numeric(1) NOT NULL DEFAULT 1 CHECK (ativa IN (0, 1))
);
