-- Schema zorva_fis: the fiscal registers the incoming invoices refer to. Company flags of
-- the invoice taxes, EFD document models, stamped-form control, electricity connection
-- types and voltage groups, IPI and PIS/COFINS tax situations.

-- Company flags read by the invoice screens (null reads as 0 where they are used).
ALTER TABLE zorva_fis.empresa
  ADD COLUMN incide_ipi                  numeric(1),
  ADD COLUMN deduz_icms_pis              numeric(1),   -- ICMS deducted from the PIS base
  ADD COLUMN deduz_icms_cofins           numeric(1),   -- ICMS deducted from the COFINS base
  ADD COLUMN deduz_fecp_base_pis         numeric(1),   -- poverty fund deducted from the PIS base
  ADD COLUMN deduz_fecp_base_cofins      numeric(1),
  ADD COLUMN exige_beneficio_fiscal_icms numeric(1);   -- items must name their ICMS benefit code

-- Fiscal document models of the EFD (table 4.1.1): codigo is the two-character model
-- ('01', '06', '55', ...); eletronico = 1 for models that carry an access key.
CREATE SEQUENCE zorva_fis.seq_modelo_documento_efd;
CREATE TABLE zorva_fis.modelo_documento_efd (
  id_modelo_documento_efd numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fis.seq_modelo_documento_efd'),
  codigo                  varchar(2) NOT NULL UNIQUE,
  descricao               text NOT NULL,
  eletronico              numeric(1) NOT NULL DEFAULT 0 CHECK (eletronico IN (0, 1))
);

-- Stamped forms authorised per supplier (timbrado), with their validity.
CREATE SEQUENCE zorva_fis.seq_controle_timbrado;
CREATE TABLE zorva_fis.controle_timbrado (
  id_controle_timbrado numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fis.seq_controle_timbrado'),
  codigo_fornecedor    numeric(10) NOT NULL,
  numero_timbrado      text NOT NULL,
  data_validade        date,
  UNIQUE (codigo_fornecedor, numero_timbrado)
);

-- Electricity invoices (models 06, 28, 29): connection type and voltage group, with the
-- codes of the EFD ICMS/IPI register C500 (fields TP_LIGACAO and COD_GRUPO_TENSAO).
CREATE VIEW zorva_fis.v_tipo_ligacao (codigo, descricao) AS
  VALUES (1::numeric, 'Monofásico'::text), (2, 'Bifásico'), (3, 'Trifásico');

CREATE VIEW zorva_fis.v_grupo_tensao (codigo, descricao) AS
  VALUES (1::numeric, 'A1 - Alta Tensão (230kV ou mais)'::text),
         (2, 'A2 - Alta Tensão (88 a 138kV)'),
         (3, 'A3 - Alta Tensão (69kV)'),
         (4, 'A3a - Alta Tensão (30kV a 44kV)'),
         (5, 'A4 - Alta Tensão (2,3kV a 25kV)'),
         (6, 'AS - Alta Tensão Subterrâneo'),
         (7, 'B1 - Residencial'),
         (8, 'B1 - Residencial Baixa Renda'),
         (9, 'B2 - Rural'),
         (10, 'B2 - Cooperativa de Eletrificação Rural'),
         (11, 'B2 - Serviço Público de Irrigação'),
         (12, 'B3 - Demais Classes'),
         (13, 'B4a - Iluminação Pública - rede de distribuição'),
         (14, 'B4b - Iluminação Pública - bulbo de lâmpada');

-- IPI tax situations (CST IPI); operacao 'E' entry codes (00-49), 'S' exit codes (50-99).
CREATE TABLE zorva_fis.situacao_tributaria_ipi (
  codigo_situacao_ipi     varchar(2) PRIMARY KEY,
  descricao               text NOT NULL,
  operacao                char(1) NOT NULL CHECK (operacao IN ('E', 'S')),
  codigo_tipo_tributacao  numeric(2),                  -- 1 taxed, 2 exempt, 3 other
  tributado_aliquota_zero numeric(1) NOT NULL DEFAULT 0 CHECK (tributado_aliquota_zero IN (0, 1))
);

-- PIS/COFINS tax situations (CST PIS/COFINS); operacao 'E' for the entry codes (50-99).
CREATE TABLE zorva_fis.situacao_tributaria_pis_cofins (
  codigo_situacao_pis_cofins varchar(2) PRIMARY KEY,
  descricao                  text NOT NULL,
  operacao                   char(1) NOT NULL CHECK (operacao IN ('E', 'S')),
  codigo_tipo_tributacao     numeric(2),
  tributado_aliquota_zero    numeric(1) NOT NULL DEFAULT 0 CHECK (tributado_aliquota_zero IN (0, 1)),
  permite_pessoa_fisica      numeric(1) NOT NULL DEFAULT 1 CHECK (permite_pessoa_fisica IN (0, 1))
);

-- Countries, with their BACEN code (1058 Brasil, 5860 Paraguai); a company names its
-- country by id_pais (codigo_pais of the company is the code itself).
CREATE TABLE zorva_fis.pais (
  id_pais     numeric(10) PRIMARY KEY,
  codigo_pais numeric(4) NOT NULL UNIQUE,
  nome        text NOT NULL
);
ALTER TABLE zorva_fis.empresa ADD COLUMN id_pais numeric(10) REFERENCES zorva_fis.pais;

-- Freight modes of the NF-e (modFrete): 0 hired by the issuer (CIF), 1 by the addressee
-- (FOB), 2 by third parties, 3 own transport of the issuer, 4 own transport of the
-- addressee, 9 no transport. The invoice screens list 0-4 and 9 for layouts up to 3.10
-- and every mode of the table for later layouts.
CREATE TABLE zorva_fis.modalidade_frete_nfe (
  codigo_modalidade_frete numeric(2) PRIMARY KEY CHECK (codigo_modalidade_frete BETWEEN 0 AND 99),
  descricao               text NOT NULL
);

-- Tax kinds of the tax lines (codigo_tipo_imposto of zorva_mat.tributacao_entrada):
-- 1 ICMS, 2 IPI, 3 PIS, 4 COFINS, 11 ISS, and the taxes and withholdings typed in.
-- entrada = 1 usable on incoming invoices; retencao_fonte = 1 withheld at source;
-- incluir_dirf = 1 reported with a withholding code; permitir_todas_categorias null
-- reads as 1, 0 restricts the kind to the categories of tipo_imposto_categoria_entrada.
CREATE TABLE zorva_fis.tipo_imposto (
  codigo_tipo_imposto        numeric(2) PRIMARY KEY,
  descricao                  text NOT NULL,
  entrada                    numeric(1) NOT NULL DEFAULT 1 CHECK (entrada IN (0, 1)),
  retencao_fonte             numeric(1) NOT NULL DEFAULT 0 CHECK (retencao_fonte IN (0, 1)),
  incluir_dirf               numeric(1) NOT NULL DEFAULT 0 CHECK (incluir_dirf IN (0, 1)),
  tipo_aliquota_imp_retencao varchar(1),        -- 'F' fixed rate, 'V' rate typed per line
  aliquota_fixa_imp_retencao numeric(7,4),
  permitir_todas_categorias  numeric(1) CHECK (permitir_todas_categorias IN (0, 1))
);

-- The tax kinds of a country.
CREATE TABLE zorva_fis.pais_tipo_imposto (
  id_pais             numeric(10) NOT NULL REFERENCES zorva_fis.pais ON DELETE CASCADE,
  codigo_tipo_imposto numeric(2) NOT NULL REFERENCES zorva_fis.tipo_imposto ON DELETE CASCADE,
  PRIMARY KEY (id_pais, codigo_tipo_imposto)
);

-- Withholding codes (DARF/DIRF codes) of income-tax and other withholdings.
CREATE TABLE zorva_fis.tipo_retencao_irrf (
  id_tipo_retencao_irrf numeric(10) PRIMARY KEY,
  codigo_retencao       varchar(4) NOT NULL,
  descricao             text NOT NULL
);

-- The withholding codes permitted for a tax kind.
CREATE TABLE zorva_fis.tipo_imposto_ret_permitido (
  codigo_tipo_imposto   numeric(2) NOT NULL REFERENCES zorva_fis.tipo_imposto ON DELETE CASCADE,
  id_tipo_retencao_irrf numeric(10) NOT NULL REFERENCES zorva_fis.tipo_retencao_irrf ON DELETE CASCADE,
  PRIMARY KEY (codigo_tipo_imposto, id_tipo_retencao_irrf)
);

-- PIS/COFINS regime of a company: 1 (or null) non-cumulative (lucro real), 2 cumulative.
ALTER TABLE zorva_fis.empresa ADD COLUMN incidencia_trib_pis_cofins numeric(1);

-- What an entry PIS/COFINS situation brings to the item: incide_custo_medio = 1 the
-- credited PIS and COFINS come off the landed cost (the credit boxes follow it for
-- taxed situations); the default rates of the company's regime (non-cumulative or
-- cumulative); possui_excecao_base_pis_cofins = 1 the situation has its own base rule,
-- given by the four deduz_* flags (ICMS and the poverty fund deducted from each base);
-- otherwise the company's flags apply.
ALTER TABLE zorva_fis.situacao_tributaria_pis_cofins
  ADD COLUMN incide_custo_medio             numeric(1) NOT NULL DEFAULT 0 CHECK (incide_custo_medio IN (0, 1)),
  ADD COLUMN aliq_pis_nao_cumulativo        numeric(7,4),
  ADD COLUMN aliq_pis_cumulativo            numeric(7,4),
  ADD COLUMN aliq_cofins_nao_cumulativo     numeric(7,4),
  ADD COLUMN aliq_cofins_cumulativo         numeric(7,4),
  ADD COLUMN possui_excecao_base_pis_cofins numeric(1),
  ADD COLUMN deduz_icms_base_pis            numeric(1),
  ADD COLUMN deduz_icms_base_cofins         numeric(1),
  ADD COLUMN deduz_fecp_base_pis            numeric(1),
  ADD COLUMN deduz_fecp_base_cofins         numeric(1);

-- Fiscal classifications (NCM). codigo_ncm as registered, with or without its dots
-- ('8471.30.12'); compare it through zorva.so_numero (packages/zorva.sql indexes its
-- digits). possui_excecao_regra_difal = 1:
-- the classification's own DIFAL form (forma_calculo_difal 'U' single base, 'D' double
-- base) overrides the supplier's.
CREATE SEQUENCE zorva_fis.seq_classificacao_fiscal;
CREATE TABLE zorva_fis.classificacao_fiscal (
  id_classificacao_fiscal    numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fis.seq_classificacao_fiscal'),
  codigo_ncm                 varchar(10) NOT NULL,
  descricao                  text NOT NULL,
  possui_excecao_regra_difal numeric(1) NOT NULL DEFAULT 0 CHECK (possui_excecao_regra_difal IN (0, 1)),
  forma_calculo_difal        char(1) CHECK (forma_calculo_difal IN ('U', 'D'))
);

-- Revenue natures of the EFD Contribuições (tables 4.3.10 to 4.3.16) and the standard
-- observations of PIS/COFINS, named by the classification rates below.
CREATE TABLE zorva_fis.natureza_receita_pis_cofins (
  id_natureza_receita_pis_cofins numeric(10) PRIMARY KEY,
  codigo                         varchar(3) NOT NULL,
  descricao                      text NOT NULL
);
CREATE TABLE zorva_fis.observacao_pis_cofins (
  id_observacao_pis_cofins numeric(10) PRIMARY KEY,
  descricao                text NOT NULL
);

-- ICMS benefits a company holds for an ICMS situation (the benefit code the items
-- name when the company requires one, exige_beneficio_fiscal_icms = 1).
CREATE TABLE zorva_fis.empresa_beneficio_icms (
  codigo_empresa             numeric(4) NOT NULL REFERENCES zorva_fis.empresa ON DELETE CASCADE,
  codigo_situacao_tributaria text NOT NULL REFERENCES zorva_fis.situacao_tributaria,
  codigo_beneficio           varchar(10) NOT NULL,
  PRIMARY KEY (codigo_empresa, codigo_situacao_tributaria, codigo_beneficio)
);

-- Formats of the ICMS ST withheld earlier that an item without ST credit declares:
-- 1 withheld by the supplier as substitute, 2 charged on the entry into the establishment.
CREATE VIEW zorva_fis.vw_formato_icms_st_retido (codigo, descricao) AS
  VALUES (1::numeric, 'ICMS/ST Retido Anteriormente pelo Substituto'::text),
         (2, 'ICMS/ST Apurado no Momento da Entrada no Estabelecimento');

-- Operations of ICMS ST on entries of the DIEF: the code the item declares with its ST.
CREATE VIEW zorva_fis.v_op_st_dief_entrada (codigo, descricao) AS
  VALUES (1::numeric, 'Entrada com ICMS ST retido pelo remetente'::text),
         (2, 'Entrada com ICMS ST recolhido antecipadamente pelo destinatário'),
         (3, 'Entrada com ICMS ST retido anteriormente'),
         (4, 'Entrada de mercadoria sujeita a ST sem retenção'),
         (5, 'Entrada de mercadoria sem substituição tributária');
