-- The electronic cargo manifest (MDF-e, model 58): the manifest row with what its text
-- takes (issue, route states, totals of the load, the road modal's vehicles), its
-- documents, loading places, route, seals, CIOT, drivers, toll vouchers, contractors,
-- freight payments with their components and instalments. The insurance rows
-- (mdfe_seguro, mdfe_seguro_averbacao) belong to the cargo-insurance tables.
--
-- The manifest's situation stays in `situacao` and its number in `numero_documento`
-- (the names the CT-e cancellation and the manager's list already read); the view
-- zorva_fis.v_mdfe gives them as situacao_mdfe and numero_mdfe too.

ALTER TABLE zorva_fis.mdfe
  ADD COLUMN IF NOT EXISTS chave_acesso                  varchar(44),
  ADD COLUMN IF NOT EXISTS serie                         text,
  ADD COLUMN IF NOT EXISTS modelo_codigo_documento       varchar(2) NOT NULL DEFAULT '58',
  ADD COLUMN IF NOT EXISTS tipo_ambiente                 numeric(1) NOT NULL DEFAULT 2,
  -- 1 carrier of others' goods, 2 own load, 3 CT-e issued globally
  ADD COLUMN IF NOT EXISTS tipo_emitente                 numeric(1) NOT NULL DEFAULT 2,
  -- "ETC" company, "TAC" independent driver, "CTC" cooperative
  ADD COLUMN IF NOT EXISTS tipo_transportador            varchar(3),
  ADD COLUMN IF NOT EXISTS modalidade_transporte         numeric(1) NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS data_emissao                  timestamptz,
  -- 1 normal, 2 contingency
  ADD COLUMN IF NOT EXISTS forma_emissao                 numeric(1) NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS processo_emissao              numeric(1) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS processo_emissao_versao       text,
  ADD COLUMN IF NOT EXISTS uf_carregamento_inicial       char(2),
  ADD COLUMN IF NOT EXISTS uf_descarregamento_final      char(2),
  ADD COLUMN IF NOT EXISTS informacao_fisco              text,
  ADD COLUMN IF NOT EXISTS informacao_complementar       text,
  ADD COLUMN IF NOT EXISTS tipo_carga                    numeric(2),
  ADD COLUMN IF NOT EXISTS produto_predominante          text,
  ADD COLUMN IF NOT EXISTS cean                          text,
  ADD COLUMN IF NOT EXISTS id_classificacao_fiscal       numeric(10),
  ADD COLUMN IF NOT EXISTS cep_inicial                   text,
  ADD COLUMN IF NOT EXISTS cep_final                     text,
  ADD COLUMN IF NOT EXISTS total_peso_bruto_carga        numeric(15, 4),
  -- 01 KG, 02 TON
  ADD COLUMN IF NOT EXISTS total_unidade_medida_carga    varchar(2),
  ADD COLUMN IF NOT EXISTS total_valor_mercadoria_transp numeric(15, 2),
  ADD COLUMN IF NOT EXISTS rntrc                         text,
  ADD COLUMN IF NOT EXISTS sequencial_romaneio           numeric(10),
  -- "F" closed for sending (the manager lists only those)
  ADD COLUMN IF NOT EXISTS situacao_fechamento           varchar(1) NOT NULL DEFAULT 'F',
  ADD COLUMN IF NOT EXISTS contingencia_data             timestamp,
  ADD COLUMN IF NOT EXISTS contingencia_justificativa    text,
  ADD COLUMN IF NOT EXISTS usuario_criacao               text,
  ADD COLUMN IF NOT EXISTS usuario_transmissao           text,
  ADD COLUMN IF NOT EXISTS data_autorizacao              timestamp,
  ADD COLUMN IF NOT EXISTS numero_protocolo              text,
  ADD COLUMN IF NOT EXISTS data_cancelamento             timestamp,
  ADD COLUMN IF NOT EXISTS numero_protocolo_cancelamento text,
  ADD COLUMN IF NOT EXISTS justificativa_cancelamento    text,
  ADD COLUMN IF NOT EXISTS usuario_cancelamento          text,
  ADD COLUMN IF NOT EXISTS xml_cancelamento              text,
  ADD COLUMN IF NOT EXISTS data_encerramento             timestamp,
  ADD COLUMN IF NOT EXISTS numero_protocolo_encerramento text,
  ADD COLUMN IF NOT EXISTS usuario_encerramento          text,
  ADD COLUMN IF NOT EXISTS arquivo_tx2                   text,
  ADD COLUMN IF NOT EXISTS arquivo_mdfe                  text;
ALTER TABLE zorva_fis.mdfe ADD CHECK (situacao IN ('D', 'P', 'A', 'C', 'G', 'E'));

-- The vehicles of the road modal: the first is the traction unit, the second to fourth
-- its trailers. An owner other than the issuer (outro_proprietario 1) goes with its data.
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_veiculo (
  id_mdfe                   numeric(10) NOT NULL REFERENCES zorva_fis.mdfe ON DELETE CASCADE,
  ordem                     numeric(1) NOT NULL CHECK (ordem BETWEEN 1 AND 4),
  codigo                    text NOT NULL,
  placa                     varchar(7) NOT NULL,
  tara                      numeric(6),
  capacidade_kg             numeric(6),
  capacidade_m3             numeric(3),
  tipo_rodado               varchar(2),
  tipo_carroceria           varchar(2),
  uf                        char(2),
  outro_proprietario        numeric(1) NOT NULL DEFAULT 0,
  proprietario_tipo         char(1) CHECK (proprietario_tipo IN ('F', 'J')),
  proprietario_cpf_cnpj     varchar(14),
  proprietario_rntc         text,
  proprietario_nome         text,
  proprietario_ie           text,
  proprietario_uf           char(2),
  PRIMARY KEY (id_mdfe, ordem)
);

-- The documents: modelo_tipo 1 CT-e, 2 paper CT, 3 NF-e, 4 paper NF. An electronic one
-- is a CT-e or an NF-e of the system, or only its key; the unloading municipality is a
-- city of zorva_fin.cidade.
ALTER TABLE zorva_fis.mdfe_documento DROP CONSTRAINT IF EXISTS mdfe_documento_check;
ALTER TABLE zorva_fis.mdfe_documento
  ADD CHECK (id_nota_fiscal IS NULL OR id_cte IS NULL),
  ADD COLUMN IF NOT EXISTS modelo_tipo                  numeric(1),
  ADD COLUMN IF NOT EXISTS chave_acesso                 varchar(44),
  ADD COLUMN IF NOT EXISTS municipio_descarregamento_id numeric(10) REFERENCES zorva_fin.cidade,
  ADD COLUMN IF NOT EXISTS numero_documento             text,
  ADD COLUMN IF NOT EXISTS serie                        text,
  ADD COLUMN IF NOT EXISTS data_emissao                 date,
  ADD COLUMN IF NOT EXISTS valor_total_carga            numeric(15, 2),
  ADD COLUMN IF NOT EXISTS emitente_cnpj                varchar(14),
  ADD COLUMN IF NOT EXISTS emitente_pin_suframa         text,
  -- the addressee of a document that is neither a CT-e nor an NF-e of the system
  ADD COLUMN IF NOT EXISTS destinatario_id_entidade     numeric(10);

CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_local_carregamento (
  id_mdfe_local_carregamento numeric(10) PRIMARY KEY,
  id_mdfe                    numeric(10) NOT NULL REFERENCES zorva_fis.mdfe ON DELETE CASCADE,
  municipio_codigo           numeric(7) NOT NULL,
  municipio_nome             text NOT NULL
);
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_uf_percurso (
  id_mdfe_uf_percurso numeric(10) PRIMARY KEY,
  id_mdfe             numeric(10) NOT NULL REFERENCES zorva_fis.mdfe ON DELETE CASCADE,
  uf                  char(2) NOT NULL
);
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_lacre (
  id_mdfe_lacre numeric(10) PRIMARY KEY,
  id_mdfe       numeric(10) NOT NULL REFERENCES zorva_fis.mdfe ON DELETE CASCADE,
  lacre         text NOT NULL
);
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_ciot (
  id_mdfe_ciot          numeric(10) PRIMARY KEY,
  id_mdfe               numeric(10) NOT NULL REFERENCES zorva_fis.mdfe ON DELETE CASCADE,
  registro_ciot         text,
  cnpj_responsavel_ciot varchar(14)
);
CREATE SEQUENCE IF NOT EXISTS zorva_fis.sq_mdfe_motorista START 1000;
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_motorista (
  id_mdfe_motorista numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fis.sq_mdfe_motorista'),
  id_mdfe           numeric(10) NOT NULL REFERENCES zorva_fis.mdfe ON DELETE CASCADE,
  id_entidade       numeric(10) REFERENCES zorva_ven.entidade,
  nome              text NOT NULL,
  cpf               varchar(11) NOT NULL
);
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_vale_pedagio (
  id_mdfe_vale_pedagio          numeric(10) PRIMARY KEY,
  id_mdfe                       numeric(10) NOT NULL REFERENCES zorva_fis.mdfe ON DELETE CASCADE,
  vale_pedagio_fornecedor_cnpj  varchar(14),
  vale_pedagio_responsavel_cnpj varchar(14),
  vale_pedagio_num_comprovante  text,
  valor                         numeric(15, 2),
  -- 01 tag, 02 voucher, 03 card
  tipo                          varchar(2),
  -- the vehicle combination's category of the voucher (technical note 2021.001)
  combinacao_veicular           numeric(2)
);
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_contratante (
  id_mdfe_contratante   numeric(10) PRIMARY KEY,
  id_mdfe               numeric(10) NOT NULL REFERENCES zorva_fis.mdfe ON DELETE CASCADE,
  cpf_contratante       varchar(11),
  cnpj_contratante      varchar(14),
  nome_contratante      text,
  id_estrangeiro        text,
  numero_contrato       text,
  valor_global_contrato numeric(15, 2)
);

-- Freight payments (technical note 2021.001 and later): the payer, the contract's value,
-- the form (0 at sight, 1 in instalments), a PIX key or the bank account.
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_pagamento_frete (
  id_mdfe_pagamento_frete        numeric(10) PRIMARY KEY,
  id_mdfe                        numeric(10) NOT NULL REFERENCES zorva_fis.mdfe ON DELETE CASCADE,
  id_responsavel_pagamento       numeric(10) REFERENCES zorva_ven.entidade,
  valor_contrato                 numeric(15, 2),
  transporte_alto_desempenho     numeric(1),
  tipo_pagamento                 numeric(1),
  chave_pix                      text,
  codigo_banco                   text,
  agencia                        text,
  digito_agencia                 text,
  cnpj_epef                      varchar(14),
  valor_adiantamento             numeric(15, 2),
  permite_antecipar_adiantamento numeric(1),
  antecipacao_parcela            numeric(1)
);
-- The freight components' types of the layout (01 toll voucher, 02 taxes, 03 expenses, 99 other).
CREATE TABLE IF NOT EXISTS zorva_fis.tipo_componente_frete (
  tipo_componente numeric(2) PRIMARY KEY,
  descricao       text NOT NULL
);
INSERT INTO zorva_fis.tipo_componente_frete VALUES
  (1, 'Vale Pedágio'), (2, 'Impostos, taxas e contribuições'), (3, 'Despesas (bancárias, meios de pagamento, outras)'),
  (99, 'Outros')
ON CONFLICT DO NOTHING;
CREATE OR REPLACE VIEW zorva_fis.v_tipo_componente_frete AS
  SELECT tipo_componente, descricao FROM zorva_fis.tipo_componente_frete;
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_componentes_pag_frete (
  id_mdfe_componentes_pag_frete numeric(10) PRIMARY KEY,
  id_mdfe_pagamento_frete       numeric(10) NOT NULL
                                REFERENCES zorva_fis.mdfe_pagamento_frete ON DELETE CASCADE,
  tipo_componente               numeric(2) NOT NULL REFERENCES zorva_fis.tipo_componente_frete,
  valor_componente              numeric(15, 2) NOT NULL
);
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_pagamento_prazo (
  id_mdfe_pagamento_prazo numeric(10) PRIMARY KEY,
  id_mdfe_pagamento_frete numeric(10) NOT NULL
                          REFERENCES zorva_fis.mdfe_pagamento_frete ON DELETE CASCADE,
  data_vencimento         date NOT NULL,
  valor_contrato          numeric(15, 2) NOT NULL
);

CREATE SEQUENCE IF NOT EXISTS zorva_fis.sq_mdfe_numero_lote;

-- The employee function of the drivers the driver inclusion offers.
ALTER TABLE zorva.config_zorva ADD COLUMN IF NOT EXISTS codigo_funcao_motorista numeric(6);
ALTER TABLE zorva_rh.funcionario ADD COLUMN IF NOT EXISTS codigo_funcao numeric(6);
