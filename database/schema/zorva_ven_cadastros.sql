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

-- Per-company sales parameters read by the invoice screens: series and species of the
-- raw-material entries (materia_prima), of the customer returns (devolucao) and of the
-- rural producer's NF-e (nfe_produtor); controle_numeracao = 1 when the company numbers
-- its own entry invoices; fechamento_frete = 1 when freight is closed per invoice;
-- limite_quebra_peso the weight loss tolerated on deliveries, in percent; versao_xml_nfe
-- the NF-e layout version the company issues ('4.00'; null reads as '3.10').
CREATE TABLE zorva_ven.parametros (
  codigo_empresa         numeric(4) PRIMARY KEY REFERENCES zorva_fis.empresa ON DELETE CASCADE,
  serie_materia_prima    text,
  especie_materia_prima  text,
  serie_devolucao        text,
  especie_devolucao      text,
  controle_numeracao     numeric(1) CHECK (controle_numeracao IN (0, 1)),
  fechamento_frete       numeric(1) CHECK (fechamento_frete IN (0, 1)),
  serie_nfe_produtor     text,
  especie_nfe_produtor   text,
  limite_quebra_peso     numeric(7,4),
  versao_xml_nfe         varchar(10)
);
