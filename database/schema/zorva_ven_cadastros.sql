-- Schema zorva_ven: entity flags of the invoice taxes and the carriers.

-- simples_nacional = 1 for entities taxed under the Simples Nacional regime (null reads
-- as 0). codigo_entidade (the code users know the entity by, the supplier code of a
-- cattle owner for instance) may already come with the table.
ALTER TABLE zorva_ven.entidade
  ADD COLUMN IF NOT EXISTS codigo_entidade  numeric(10),
  ADD COLUMN IF NOT EXISTS simples_nacional numeric(1) CHECK (simples_nacional IN (0, 1));

-- Carriers; cgc the CNPJ or CPF, digits only.
CREATE SEQUENCE zorva_ven.seq_transportadora;
CREATE TABLE zorva_ven.transportadora (
  sequencial_transportadora numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.seq_transportadora'),
  razao_social              text NOT NULL,
  cgc                       varchar(14),
  inscricao_estadual        text,
  uf                        varchar(2),
  id_entidade               numeric(10) REFERENCES zorva_ven.entidade
);
