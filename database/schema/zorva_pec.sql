-- Schema zorva_pec: livestock. Rural properties, cattle species, and the items of the
-- incoming invoices of rural producers and livestock entries (species items, and free
-- description or service items).

CREATE SCHEMA zorva_pec;

-- Rural properties of an entity (a producer may own several); cep digits only.
CREATE SEQUENCE zorva_pec.seq_propriedade_rural;
CREATE TABLE zorva_pec.propriedade_rural (
  id_propriedade_rural numeric(10) PRIMARY KEY DEFAULT nextval('zorva_pec.seq_propriedade_rural'),
  id_entidade          numeric(10) NOT NULL REFERENCES zorva_ven.entidade,
  descricao            text NOT NULL,
  cep                  varchar(8) REFERENCES zorva_fin.cep,
  endereco             text,
  numero               text,
  telefone             text,
  inscricao_estadual   text
);
CREATE INDEX propriedade_rural_entidade ON zorva_pec.propriedade_rural (id_entidade);

CREATE TABLE zorva_pec.especie_gado (
  id_especie_gado numeric(10) PRIMARY KEY,
  descricao       text NOT NULL,
  sexo            char(1) CHECK (sexo IN ('M', 'F'))
);

-- Cattle items of an invoice: quantidade heads of a species, peso their live weight in
-- kilograms, id_propriedade_rural the seller's rural property the animals leave from.
CREATE SEQUENCE zorva_pec.seq_item_especie_nota;
CREATE TABLE zorva_pec.item_especie_nota (
  id_item_especie_nota          numeric(10) PRIMARY KEY DEFAULT nextval('zorva_pec.seq_item_especie_nota'),
  sequencial_nota_entrada       numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  id_especie_gado               numeric(10) NOT NULL REFERENCES zorva_pec.especie_gado,
  id_item_nota                  numeric(10) REFERENCES zorva_nfe.item_nota,
  quantidade                    numeric(15,2) NOT NULL DEFAULT 0,
  peso                          numeric(15,3),
  id_propriedade_rural          numeric(10) REFERENCES zorva_pec.propriedade_rural,
  valor_unitario                numeric(21,10) NOT NULL DEFAULT 0,
  valor_total                   numeric(15,2) NOT NULL DEFAULT 0,
  codigo_unidade_medida         text,
  codigo_natureza_operacao      numeric(4) REFERENCES zorva_mat.natureza_operacao,
  ncm                           varchar(8),
  codigo_situacao_tributaria    varchar(3),
  situacao_tributaria_icms      varchar(3),
  aliquota_icms                 numeric(7,4),
  base_calculo_icms             numeric(15,2),
  reducao_base_icms             numeric(7,4),
  valor_icms_nfe                numeric(15,2),
  icms_diferido                 numeric(7,4),
  base_calculo_icms_st          numeric(15,2),
  aliquota_icms_st              numeric(7,4),
  valor_icms_st                 numeric(15,2),
  situacao_tributaria_ipi       varchar(2),
  base_calculo_ipi              numeric(15,2),
  aliquota_ipi_nfe              numeric(7,4),
  valor_ipi_nfe                 numeric(15,2),
  codigo_base_credito_piscofins numeric(2),
  codigo_tipo_credito_piscofins numeric(3),
  situacao_tributaria_pis       varchar(2),
  situacao_tributaria_cofins    varchar(2),
  base_calculo_pis              numeric(15,2),
  aliquota_percentual_pis       numeric(7,4),
  aliquota_percentual_cofins    numeric(7,4),
  valor_pis_nfe                 numeric(15,2),
  valor_cofins_nfe              numeric(15,2),
  cred_presumido_piscofins      numeric(1)
);
CREATE INDEX item_especie_nota_nota ON zorva_pec.item_especie_nota (sequencial_nota_entrada);

-- Free-description and service items of an invoice. descricao holds at most 250
-- characters; valor_total_item the stored item total; the IPI value is valor_ipi
-- (valor_ipi_nfe is the value the NF-e declared, kept as read); the ISS of a service:
-- base_calculo_iss, aliquota_iss, valor_iss.
CREATE SEQUENCE zorva_pec.seq_item_descricao_nota;
CREATE TABLE zorva_pec.item_descricao_nota (
  id_item_descricao_nota        numeric(10) PRIMARY KEY DEFAULT nextval('zorva_pec.seq_item_descricao_nota'),
  sequencial_nota_entrada       numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  id_item_nota                  numeric(10) REFERENCES zorva_nfe.item_nota,
  descricao                     varchar(250) NOT NULL,
  codigo_unidade_medida         text,
  quantidade                    numeric(15,2) NOT NULL DEFAULT 0,
  peso                          numeric(15,3),
  valor_unitario                numeric(21,10) NOT NULL DEFAULT 0,
  valor_total_item              numeric(15,2) NOT NULL DEFAULT 0,
  codigo_natureza_operacao      numeric(4) REFERENCES zorva_mat.natureza_operacao,
  ncm                           varchar(8),
  id_classificacao_fiscal       numeric(10),
  codigo_situacao_tributaria    varchar(3),
  aliquota_icms                 numeric(7,4),
  reducao_icms                  numeric(7,4),
  valor_icms_nfe                numeric(15,2),
  icms_diferido                 numeric(7,4),
  situacao_tributaria_ipi       varchar(2),
  aliquota_ipi                  numeric(7,4),
  valor_ipi                     numeric(15,2),
  valor_ipi_nfe                 numeric(15,2),
  situacao_tributaria_pis       varchar(2),
  base_calculo_pis              numeric(15,2),
  aliquota_percentual_pis       numeric(7,4),
  valor_pis_nfe                 numeric(15,2),
  situacao_tributaria_cofins    varchar(2),
  base_calculo_cofins           numeric(15,2),
  aliquota_percentual_cofins    numeric(7,4),
  valor_cofins_nfe              numeric(15,2),
  codigo_tipo_credito_piscofins numeric(3),
  codigo_base_credito_piscofins numeric(2),
  cred_presumido_piscofins      numeric(1),
  base_calculo_iss              numeric(15,2),
  aliquota_iss                  numeric(7,4),
  valor_iss                     numeric(15,2)
);
CREATE INDEX item_descricao_nota_nota ON zorva_pec.item_descricao_nota (sequencial_nota_entrada);

-- Livestock purchase orders: cattle bought from an owner (id_entidade, the "pecuarista").
-- situacao: 'AB' open, 'FE' closed (delivered), 'CA' cancelled.
CREATE SEQUENCE zorva_pec.seq_ordem_compra_gado;
CREATE TABLE zorva_pec.ordem_compra_gado (
  id_ordem_compra_gado numeric(10) PRIMARY KEY DEFAULT nextval('zorva_pec.seq_ordem_compra_gado'),
  id_entidade          numeric(10) NOT NULL REFERENCES zorva_ven.entidade,
  codigo_empresa       numeric(4) REFERENCES zorva_fis.empresa,
  data_ordem           date NOT NULL,
  quantidade_cabecas   numeric(10),
  situacao             varchar(2) NOT NULL DEFAULT 'AB' CHECK (situacao IN ('AB', 'FE', 'CA'))
);
CREATE INDEX ordem_compra_gado_entidade ON zorva_pec.ordem_compra_gado (id_entidade);

-- Rates of a company for the cattle it buys from natural persons, each valid from a day
-- (the row of the latest vigencia_inicial not after the invoice's issue date applies):
-- finalidade 'C' the PIS (kind 3) or COFINS (kind 4) presumed credit on animal products,
-- 'R' a withholding of the buyer as substitute (FUNRURAL, RAT, SENAR: kinds of
-- zorva_fis.tipo_imposto), on the gross value of the cattle.
CREATE TABLE zorva_pec.aliquota_compra_gado (
  codigo_empresa      numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  codigo_tipo_imposto numeric(2) NOT NULL REFERENCES zorva_fis.tipo_imposto,
  vigencia_inicial    date NOT NULL,
  finalidade          char(1) NOT NULL CHECK (finalidade IN ('C', 'R')),
  aliquota            numeric(7,4) NOT NULL CHECK (aliquota >= 0 AND aliquota < 100),
  PRIMARY KEY (codigo_empresa, codigo_tipo_imposto, vigencia_inicial),
  CHECK (finalidade = 'R' OR codigo_tipo_imposto IN (3, 4)),
  CHECK (finalidade = 'C' OR codigo_tipo_imposto NOT IN (1, 2, 3, 4, 11))
);
