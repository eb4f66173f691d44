-- Schema zorva_fin: shared registers of finance. Currency indices, cities, postal codes
-- and customers.

-- Currency and correction indices; the national currency is the one that
-- zorva.config_zorva.moeda_nacional names.
CREATE TABLE zorva_fin.indice (
  codigo_indice numeric(4) PRIMARY KEY,
  descricao     text NOT NULL,
  sigla         text
);

-- Cities, with the IBGE code the NF-e writes (cMun).
CREATE TABLE zorva_fin.cidade (
  id_cidade   numeric(10) PRIMARY KEY,
  descricao   text NOT NULL,
  uf          varchar(2) NOT NULL,
  codigo_ibge numeric(7)
);
CREATE INDEX cidade_uf ON zorva_fin.cidade (uf, descricao);

-- Postal codes (digits only) and their city.
CREATE TABLE zorva_fin.cep (
  cep           varchar(8) PRIMARY KEY,
  codigo_cidade numeric(10) NOT NULL REFERENCES zorva_fin.cidade,
  endereco      text,
  bairro        text
);

-- Customers. cgc holds the CNPJ or CPF, digits only; id_entidade the entity of the
-- customer (zorva_ven.entidade). Flags are 1 for yes; null reads as 0.
CREATE SEQUENCE zorva_fin.seq_cliente;
CREATE TABLE zorva_fin.cliente (
  codigo_cliente        numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.seq_cliente'),
  razao_social          text NOT NULL,
  nome_fantazia         text,
  cgc                   varchar(14),
  inscricao_estadual    text,
  uf                    varchar(2),
  codigo_cidade         numeric(10) REFERENCES zorva_fin.cidade,
  id_pais               numeric(10) REFERENCES zorva_fis.pais,   -- a foreign client's (uf 'EX') country
  id_entidade           numeric(10) REFERENCES zorva_ven.entidade,
  consumidor_final      numeric(1),
  beneficio_pis_cofins  numeric(1),
  suframa               text,                        -- SUFRAMA registration
  data_validade_suframa date,
  orgao_publico         numeric(1)
);
CREATE INDEX cliente_cgc ON zorva_fin.cliente (cgc);
