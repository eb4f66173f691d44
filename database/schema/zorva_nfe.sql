-- Schema zorva_nfe: electronic fiscal documents (NF-e modelo 55) and their correction
-- letters, with the descriptions the screens show for situations and emission modes.
--
--   zorva_nfe.descricao_situacao(text, text) returns text
--   zorva_nfe.descricao_forma_emissao(numeric) returns text
--   zorva_nfe.descricao_situacao_telas(INOUT situacao text, OUT cor_label text)

CREATE SCHEMA zorva_nfe;

-- One NF-e. tipo_documento 0 entry, 1 exit (the NF-e's tpNF); emitente 0 when the
-- company itself issues the document (its own entry invoices and customer returns),
-- 1 when a third party did (a null emitente counts as 1). situacao: 'D' typing,
-- 'P' processing, 'A' authorised, 'C' cancelled, 'G' denied, 'E' closed.
-- forma_emissao: the key's tpEmis (1 normal, 4 EPEC, 5 FS-DA, 6 SVC-AN, 7 SVC-RS).
-- sequencial_nota: the incoming invoice (zorva_mat.nota_entrada) of the document.
CREATE SEQUENCE zorva_nfe.seq_nota_fiscal;
CREATE TABLE zorva_nfe.nota_fiscal (
  id_nota_fiscal                numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_nota_fiscal'),
  codigo_empresa                numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  tipo_documento                numeric(1) NOT NULL DEFAULT 0 CHECK (tipo_documento IN (0, 1)),
  modelo                        varchar(2) NOT NULL DEFAULT '55',
  serie                         text,
  especie                       text,
  numero_documento              numeric(9),
  chave_acesso                  varchar(44) CHECK (chave_acesso ~ '^[0-9]{44}$'),
  situacao                      varchar(1) NOT NULL DEFAULT 'D',
  emitente                      numeric(1) CHECK (emitente IN (0, 1)),
  forma_emissao                 numeric(1) NOT NULL DEFAULT 1,
  ambiente                      numeric(1) NOT NULL DEFAULT 2 CHECK (ambiente IN (1, 2)),  -- 1 production, 2 homologation
  origem                        text,
  sequencial_nota               numeric(10),
  cnpj_emitente                 varchar(14),
  nome_emitente                 text,
  cnpj_destinatario             varchar(14),
  nome_dest                     text,
  data_emissao                  timestamp,
  valor_total                   numeric(15,2),
  peso_bruto                    numeric(15,3),
  numero_protocolo              text,
  data_autorizacao              timestamp,
  data_cancelamento             timestamp,
  numero_protocolo_cancelamento text,
  justificativa_cancelamento    text,
  usuario_transmissao           text,
  usuario_criacao               text NOT NULL DEFAULT zorva.usuario(),
  data_criacao                  timestamp NOT NULL DEFAULT sysdate(),
  xml                           text
);
CREATE INDEX nota_fiscal_empresa ON zorva_nfe.nota_fiscal (codigo_empresa, data_emissao);
CREATE UNIQUE INDEX nota_fiscal_chave ON zorva_nfe.nota_fiscal (chave_acesso);
CREATE INDEX nota_fiscal_sequencial_nota ON zorva_nfe.nota_fiscal (sequencial_nota);

-- The items of an NF-e (det), as the document carries them.
CREATE SEQUENCE zorva_nfe.seq_item_nota;
CREATE TABLE zorva_nfe.item_nota (
  id_item_nota               numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_item_nota'),
  id_nota_fiscal             numeric(10) NOT NULL REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  numero_item                numeric(3) NOT NULL,
  codigo_produto             text,
  descricao                  text,
  ncm                        varchar(8),
  cfop                       numeric(4),
  unidade                    text,
  quantidade                 numeric(15,4),
  valor_unitario             numeric(21,10),
  valor_total                numeric(15,2),
  codigo_situacao_tributaria varchar(3),
  base_calculo_icms          numeric(15,2),
  aliquota_icms              numeric(7,4),
  valor_icms                 numeric(15,2),
  situacao_tributaria_ipi    varchar(2),
  aliquota_ipi               numeric(7,4),
  valor_ipi                  numeric(15,2),
  situacao_tributaria_pis    varchar(2),
  valor_pis                  numeric(15,2),
  valor_cofins               numeric(15,2),
  UNIQUE (id_nota_fiscal, numero_item)
);

-- Correction letters (CC-e events) of an NF-e, one row per event sequence.
CREATE SEQUENCE zorva_nfe.seq_nota_fiscal_cce;
CREATE TABLE zorva_nfe.nota_fiscal_cce (
  id_nota_fiscal_cce   numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_nota_fiscal_cce'),
  id_nota_fiscal       numeric(10) NOT NULL REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  sequencial_evento    numeric(2) NOT NULL,
  texto_correcao       text NOT NULL,
  numero_protocolo     text,
  data_registro_evento timestamp,
  usuario              text NOT NULL DEFAULT zorva.usuario(),
  UNIQUE (id_nota_fiscal, sequencial_evento)
);

-- Description of a situation letter. p_tipo 'NF': the situation of an NF-e
-- (nota_fiscal.situacao); 'NE': the situation of an incoming invoice
-- (zorva_mat.nota_entrada.situacao). An unknown letter comes back as it is; null gives null.
CREATE FUNCTION zorva_nfe.descricao_situacao(p_situacao text, p_tipo text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE upper(p_tipo)
           WHEN 'NF' THEN
             CASE p_situacao
               WHEN 'D' THEN 'Digitação'
               WHEN 'P' THEN 'Processamento'
               WHEN 'A' THEN 'Autorizada'
               WHEN 'C' THEN 'Cancelada'
               WHEN 'G' THEN 'Denegada'
               WHEN 'E' THEN 'Encerrada'
               ELSE p_situacao
             END
           ELSE
             CASE p_situacao
               WHEN 'A' THEN 'Aberta'
               WHEN 'F' THEN 'Fechada'
               WHEN 'C' THEN 'Cancelada'
               WHEN 'R' THEN 'Denegada'
               WHEN 'D' THEN 'Divergências'
               WHEN 'V' THEN 'Advertências'
               ELSE p_situacao
             END
         END
$$;

-- Description of an NF-e emission mode (tpEmis of the access key), as the document
-- manager names the modes. A null mode is the normal one.
CREATE FUNCTION zorva_nfe.descricao_forma_emissao(p_forma_emissao numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE coalesce(p_forma_emissao, 1)
           WHEN 1 THEN 'Normal'
           WHEN 2 THEN 'FS'
           WHEN 3 THEN 'SCAN'
           WHEN 4 THEN 'EPEC'
           WHEN 5 THEN 'FS-DA'
           WHEN 6 THEN 'SVC-AN'
           WHEN 7 THEN 'SVC-RS'
           WHEN 9 THEN 'Off-line'
           ELSE 'Forma de emissão ' || p_forma_emissao::text
         END
$$;

-- Caption and font colour (a colour name of the screens, e.g. 'clWindowText') of the
-- filter of one invoice situation, the same on every screen that filters by situation:
--   SELECT situacao, cor_label FROM zorva_nfe.descricao_situacao_telas('C')
-- An unknown letter keeps its text, in the window's text colour.
CREATE FUNCTION zorva_nfe.descricao_situacao_telas(INOUT situacao text, OUT cor_label text)
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE situacao
           WHEN 'F' THEN 'Fechadas'
           WHEN 'C' THEN 'Canceladas'
           WHEN 'R' THEN 'Denegadas'
           WHEN 'A' THEN 'Abertas'
           WHEN 'D' THEN 'Com Divergências'
           WHEN 'V' THEN 'Com Advertências'
           ELSE situacao
         END,
         CASE situacao
           WHEN 'F' THEN 'clWindowText'
           WHEN 'C' THEN 'clRed'
           WHEN 'R' THEN 'clPurple'
           WHEN 'A' THEN 'clBlue'
           WHEN 'D' THEN 'clOlive'
           WHEN 'V' THEN 'clTeal'
           ELSE 'clWindowText'
         END
$$;

-- ---------------------------------------------------------------------------
-- The data of an NF-e the company issues itself, as the TX2 text sends it. The
-- header keeps the identification, the addressee and the additional information; the
-- totals, the transport, the volumes, the billing and the payments have tables of their
-- own. The rows are written by pkg_nota_fiscal.gerar_nfe and pkg_item_nota.gerar_item_nfe
-- from the source document (the incoming invoice).
ALTER TABLE zorva_nfe.nota_fiscal
  ADD COLUMN categoria                  numeric(10),   -- the source document's category
  ADD COLUMN id_modelo_documento_efd    numeric(10),
  ADD COLUMN natureza_operacao          text,
  ADD COLUMN finalidade                 numeric(1) NOT NULL DEFAULT 1 CHECK (finalidade BETWEEN 1 AND 4),
  ADD COLUMN codigo_numerico            varchar(8) CHECK (codigo_numerico ~ '^[0-9]{8}$'),
  ADD COLUMN digito_verificador         numeric(1),
  ADD COLUMN uf_emitente                varchar(2),
  ADD COLUMN codigo_municipio_fg        numeric(7),
  ADD COLUMN data_saida_entrada         timestamp,
  ADD COLUMN consumidor_final           numeric(1) NOT NULL DEFAULT 0 CHECK (consumidor_final IN (0, 1)),
  ADD COLUMN indicador_intermediador    numeric(1),
  ADD COLUMN dest_inscricao_estadual    text,
  ADD COLUMN dest_indicador_ie          numeric(1),   -- 1 taxpayer, 2 exempt, 9 not a taxpayer
  ADD COLUMN dest_logradouro            text,
  ADD COLUMN dest_numero                text,
  ADD COLUMN dest_bairro                text,
  ADD COLUMN dest_codigo_municipio      numeric(7),
  ADD COLUMN dest_municipio             text,
  ADD COLUMN dest_uf                    varchar(2),   -- 'EX' for a foreign addressee
  ADD COLUMN dest_cep                   varchar(8),
  ADD COLUMN dest_codigo_pais           numeric(4),
  ADD COLUMN dest_pais                  text,
  ADD COLUMN dest_fone                  text,
  ADD COLUMN dest_email                 text,
  ADD COLUMN dest_suframa               text,
  ADD COLUMN informacoes_complementares text,
  ADD COLUMN data_contingencia          timestamp,
  ADD COLUMN justificativa_contingencia text,
  ADD COLUMN resp_tecnico_cnpj          varchar(14),
  ADD COLUMN resp_tecnico_contato       text,
  ADD COLUMN resp_tecnico_email         text,
  ADD COLUMN resp_tecnico_fone          text,
  ADD COLUMN indicador_pagamento        numeric(1),   -- layout 3: 0 cash, 1 term, 2 other
  ADD COLUMN arquivo_tx2                text,
  ADD COLUMN arquivo_nfe                text;

-- Totals of an NF-e (group W), one row per NF-e, summed from its items; the interstate
-- DIFAL shares (W04c-W04g) and the transport ICMS retention (X12-X16).
CREATE TABLE zorva_nfe.nota_fiscal_total (
  id_nota_fiscal      numeric(10) PRIMARY KEY REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  valor_bc            numeric(15,2),
  valor_icms          numeric(15,2),   -- FCP included
  valor_icms_deson    numeric(15,2),
  valor_fcp           numeric(15,2),
  valor_bc_st         numeric(15,2),
  valor_st            numeric(15,2),   -- FCP-ST included
  valor_fcp_st        numeric(15,2),
  valor_fcp_st_ret    numeric(15,2),
  valor_produtos      numeric(15,2),
  valor_frete         numeric(15,2),
  valor_seguro        numeric(15,2),
  valor_desconto      numeric(15,2),
  valor_ii            numeric(15,2),
  valor_ipi           numeric(15,2),
  valor_pis           numeric(15,2),
  valor_cofins        numeric(15,2),
  valor_outros        numeric(15,2),
  valor_nf            numeric(15,2),
  valor_tot_trib      numeric(15,2),
  valor_fcp_uf_dest   numeric(15,2),
  valor_icms_uf_dest  numeric(15,2),
  valor_icms_uf_remet numeric(15,2),
  ret_valor_servico   numeric(15,2),
  ret_valor_bc        numeric(15,2),
  ret_aliquota        numeric(7,4),
  ret_valor_icms      numeric(15,2),
  ret_cfop            numeric(4)
);

-- Transport of an NF-e (group X): freight mode, carrier, vehicle and trailer.
CREATE TABLE zorva_nfe.nota_fiscal_transporte (
  id_nota_fiscal      numeric(10) PRIMARY KEY REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  modalidade_frete    numeric(1) NOT NULL DEFAULT 9 CHECK (modalidade_frete IN (0, 1, 2, 3, 4, 9)),
  transp_cnpj_cpf     varchar(14),
  transp_nome         text,
  transp_ie           text,
  transp_endereco     text,
  transp_municipio    text,
  transp_uf           varchar(2),
  placa               varchar(8),
  uf_placa            varchar(2),
  rntc                text,
  placa_reboque       varchar(8),
  uf_reboque          varchar(2)
);

-- Volumes carried (group X26): the header sends their sums and the first kind and mark.
CREATE SEQUENCE zorva_nfe.seq_nota_fiscal_volume;
CREATE TABLE zorva_nfe.nota_fiscal_volume (
  id_nota_fiscal_volume numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_nota_fiscal_volume'),
  id_nota_fiscal        numeric(10) NOT NULL REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  quantidade            numeric(15),
  especie               text,
  marca                 text,
  peso_liquido          numeric(15,3),
  peso_bruto            numeric(15,3),
  lacres                text
);
CREATE INDEX nota_fiscal_volume_nota ON zorva_nfe.nota_fiscal_volume (id_nota_fiscal);

-- Billing (group Y): the invoice and its duplicates. linha_digitavel is the typeable
-- line of the duplicate's bank slip, once one was issued.
CREATE TABLE zorva_nfe.nota_fiscal_fatura (
  id_nota_fiscal   numeric(10) PRIMARY KEY REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  numero_fatura    text NOT NULL,
  valor_original   numeric(15,2) NOT NULL,
  valor_desconto   numeric(15,2) NOT NULL DEFAULT 0,
  valor_liquido    numeric(15,2) NOT NULL
);
CREATE SEQUENCE zorva_nfe.seq_nota_fiscal_duplicata;
CREATE TABLE zorva_nfe.nota_fiscal_duplicata (
  id_nota_fiscal_duplicata numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_nota_fiscal_duplicata'),
  id_nota_fiscal           numeric(10) NOT NULL REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  numero                   numeric(3) NOT NULL,
  vencimento               date NOT NULL,
  valor                    numeric(15,2) NOT NULL,
  linha_digitavel          text,
  UNIQUE (id_nota_fiscal, numero)
);

-- Payments (group YA): the means of payment (tPag, two digits) and the card data.
CREATE SEQUENCE zorva_nfe.seq_nota_fiscal_pagamento;
CREATE TABLE zorva_nfe.nota_fiscal_pagamento (
  id_nota_fiscal_pagamento numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_nota_fiscal_pagamento'),
  id_nota_fiscal           numeric(10) NOT NULL REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  sequencia                numeric(3) NOT NULL,
  tipo_pagamento           varchar(2) NOT NULL CHECK (tipo_pagamento ~ '^[0-9]{2}$'),
  descricao                text,
  valor                    numeric(15,2) NOT NULL,
  tipo_integracao          numeric(1),
  cnpj_credenciadora       varchar(14),
  bandeira                 varchar(2),
  autorizacao              text,
  UNIQUE (id_nota_fiscal, sequencia)
);

-- Referenced documents (group BA), the taxpayer's observation (Z04) and the parties
-- authorised to download the XML (group GA).
-- A reference is of one of nine kinds, in the order the text sends them: 1 complemented
-- document, 2 indirect export, 3 devolution, 4 entry document, 5 exit document, 6 fiscal
-- printer receipt, 7 consumer receipt, 8 rural producer note, 9 devolution of an indirect
-- export. It names an electronic document by its key (NF-e or CT-e), a paper invoice of
-- model 01 or a producer note by state, year and month, tax id, model, series and number,
-- or a fiscal-printer receipt by model, printer number and operation counter.
CREATE SEQUENCE zorva_nfe.seq_nota_fiscal_referenciada;
CREATE TABLE zorva_nfe.nota_fiscal_referenciada (
  id_nota_fiscal_referenciada numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_nota_fiscal_referenciada'),
  id_nota_fiscal              numeric(10) NOT NULL REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  tipo                        numeric(1) NOT NULL DEFAULT 4 CHECK (tipo BETWEEN 1 AND 9),
  chave_referenciada          varchar(44) CHECK (chave_referenciada ~ '^[0-9]{44}$'),
  chave_cte                   varchar(44) CHECK (chave_cte ~ '^[0-9]{44}$'),
  codigo_uf                   numeric(2),
  ano_mes                     varchar(4) CHECK (ano_mes ~ '^[0-9]{2}(0[1-9]|1[0-2])$'),
  cnpj                        varchar(14),
  cpf                         varchar(11),
  inscricao_estadual          text,
  modelo                      varchar(2),
  serie                       numeric(3),
  numero                      numeric(9),
  numero_ecf                  numeric(3),
  numero_coo                  numeric(6),
  CHECK (chave_referenciada IS NOT NULL OR chave_cte IS NOT NULL OR numero IS NOT NULL
         OR numero_coo IS NOT NULL)
);
CREATE INDEX nota_fiscal_referenciada_nota ON zorva_nfe.nota_fiscal_referenciada (id_nota_fiscal);

-- Export of an NF-e (group ZA): the state and place of shipment.
CREATE TABLE zorva_nfe.nota_fiscal_exportacao (
  id_nota_fiscal numeric(10) PRIMARY KEY REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  uf_embarque    varchar(2) NOT NULL,
  local_embarque text NOT NULL
);

-- The card transactions of an NF-e's sale (group YA with its card group): the last one
-- is the one the text sends. bandeira is the card brand's name as the acquirer gives it.
CREATE SEQUENCE zorva_nfe.seq_nota_fiscal_cartao;
CREATE TABLE zorva_nfe.nota_fiscal_cartao (
  id_nota_fiscal_cartao numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_nota_fiscal_cartao'),
  id_nota_fiscal        numeric(10) NOT NULL REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  data_transacao        timestamp NOT NULL,
  tipo_pagamento        varchar(2) NOT NULL CHECK (tipo_pagamento ~ '^[0-9]{2}$'),
  descricao             text,
  valor                 numeric(15,2) NOT NULL,
  tipo_integracao       numeric(1) NOT NULL DEFAULT 1 CHECK (tipo_integracao IN (1, 2)),
  cnpj_credenciadora    varchar(14),
  bandeira              text,
  autorizacao           varchar(20)
);
CREATE INDEX nota_fiscal_cartao_nota ON zorva_nfe.nota_fiscal_cartao (id_nota_fiscal, data_transacao);

-- The company's tax regime (CRT: 1 Simples Nacional, 2 Simples Nacional with excess
-- revenue, 3 normal regime).
ALTER TABLE zorva_fis.empresa
  ADD COLUMN regime_tributario numeric(1) NOT NULL DEFAULT 3 CHECK (regime_tributario IN (1, 2, 3));
CREATE TABLE zorva_nfe.nota_fiscal_obs_cont (
  id_nota_fiscal numeric(10) PRIMARY KEY REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  campo          varchar(20) NOT NULL,
  texto          varchar(60) NOT NULL
);
CREATE SEQUENCE zorva_nfe.seq_nota_fiscal_autoriza_xml;
CREATE TABLE zorva_nfe.nota_fiscal_autoriza_xml (
  id_nota_fiscal_autoriza_xml numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_nota_fiscal_autoriza_xml'),
  id_nota_fiscal              numeric(10) NOT NULL REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  cnpj                        varchar(14),
  cpf                         varchar(11),
  CHECK ((cnpj IS NULL) <> (cpf IS NULL))
);

-- The item's data beyond the columns above: commercial and tributary units, the ICMS
-- groups (FCP, ST, relief, deferral, Simples Nacional credit), IPI framing, import tax,
-- PIS/COFINS bases and rates, the interstate DIFAL and the customer's order.
ALTER TABLE zorva_nfe.item_nota
  ADD COLUMN origem_mercadoria          numeric(1) NOT NULL DEFAULT 0,
  ADD COLUMN cest                       varchar(7),
  ADD COLUMN codigo_beneficio           text,
  ADD COLUMN ean                        varchar(14),
  ADD COLUMN ean_tributavel             varchar(14),
  ADD COLUMN dun14                      varchar(14),
  ADD COLUMN unidade_tributavel         text,
  ADD COLUMN quantidade_tributavel      numeric(15,4),
  ADD COLUMN valor_unitario_tributavel  numeric(21,10),
  ADD COLUMN valor_frete                numeric(15,2),
  ADD COLUMN valor_seguro               numeric(15,2),
  ADD COLUMN valor_desconto             numeric(15,2),
  ADD COLUMN valor_outros               numeric(15,2),
  ADD COLUMN informacoes_adicionais     text,
  ADD COLUMN modalidade_bc              numeric(1),
  ADD COLUMN reducao_bc                 numeric(7,4),
  ADD COLUMN aliquota_fcp               numeric(7,4),
  ADD COLUMN valor_fcp                  numeric(15,2),
  ADD COLUMN modalidade_bc_st           numeric(1),
  ADD COLUMN mva_st                     numeric(7,4),
  ADD COLUMN reducao_bc_st              numeric(7,4),
  ADD COLUMN base_calculo_icms_st       numeric(15,2),
  ADD COLUMN aliquota_icms_st           numeric(7,4),
  ADD COLUMN valor_icms_st              numeric(15,2),   -- FCP-ST included
  ADD COLUMN aliquota_fcp_st            numeric(7,4),
  ADD COLUMN valor_fcp_st               numeric(15,2),
  ADD COLUMN valor_icms_deson           numeric(15,2),
  ADD COLUMN motivo_deson               numeric(2),
  ADD COLUMN percentual_diferimento     numeric(7,4),
  ADD COLUMN valor_icms_operacao        numeric(15,2),
  ADD COLUMN valor_icms_diferido        numeric(15,2),
  ADD COLUMN base_st_retido             numeric(15,2),
  ADD COLUMN valor_st_retido            numeric(15,2),
  ADD COLUMN aliquota_credito_sn        numeric(7,4),
  ADD COLUMN valor_credito_sn           numeric(15,2),
  ADD COLUMN enquadramento_ipi          varchar(3),
  ADD COLUMN base_calculo_ipi           numeric(15,2),
  ADD COLUMN base_ii                    numeric(15,2),
  ADD COLUMN despesas_aduaneiras        numeric(15,2),
  ADD COLUMN valor_ii                   numeric(15,2),
  ADD COLUMN valor_iof                  numeric(15,2),
  ADD COLUMN base_calculo_pis           numeric(15,2),
  ADD COLUMN aliquota_pis               numeric(7,4),
  ADD COLUMN situacao_tributaria_cofins varchar(2),
  ADD COLUMN base_calculo_cofins        numeric(15,2),
  ADD COLUMN aliquota_cofins            numeric(7,4),
  ADD COLUMN difal_base_uf_dest         numeric(15,2),
  ADD COLUMN difal_base_fcp_uf_dest     numeric(15,2),
  ADD COLUMN difal_aliquota_fcp_uf_dest numeric(7,4),
  ADD COLUMN difal_aliquota_uf_dest     numeric(7,4),
  ADD COLUMN difal_aliquota_inter       numeric(7,4),
  ADD COLUMN difal_percentual_partilha  numeric(7,4),
  ADD COLUMN difal_valor_fcp_uf_dest    numeric(15,2),
  ADD COLUMN difal_valor_icms_uf_dest   numeric(15,2),
  ADD COLUMN difal_valor_icms_uf_remet  numeric(15,2),
  ADD COLUMN valor_tot_trib             numeric(15,2),
  ADD COLUMN pedido_cliente             text,
  ADD COLUMN item_pedido_cliente        numeric(6),
  ADD COLUMN sequencial_item_origem     numeric(10),  -- the source item gerar_item_nfe copied
  ADD COLUMN numero_drawback            varchar(20);  -- the drawback act of an exported item

-- Export data of an item (group I50): an export of its own (indireta 0) or an indirect
-- export through a trading company (indireta 1: the export registry, the key of the NF-e
-- received for export and the quantity exported).
CREATE SEQUENCE zorva_nfe.seq_item_nota_exportacao;
CREATE TABLE zorva_nfe.item_nota_exportacao (
  id_item_nota_exportacao numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_item_nota_exportacao'),
  id_item_nota            numeric(10) NOT NULL REFERENCES zorva_nfe.item_nota ON DELETE CASCADE,
  indireta                numeric(1) NOT NULL DEFAULT 1 CHECK (indireta IN (0, 1)),
  numero_registro         varchar(12),
  chave_nfe               varchar(44) CHECK (chave_nfe ~ '^[0-9]{44}$'),
  quantidade              numeric(15,4)
);
CREATE INDEX item_nota_exportacao_item ON zorva_nfe.item_nota_exportacao (id_item_nota);

-- Import declaration of an item (group I18) and its additions (I25).
CREATE SEQUENCE zorva_nfe.seq_item_nota_di;
CREATE TABLE zorva_nfe.item_nota_di (
  id_item_nota_di      numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_item_nota_di'),
  id_item_nota         numeric(10) NOT NULL UNIQUE REFERENCES zorva_nfe.item_nota ON DELETE CASCADE,
  numero_di            text NOT NULL,
  data_di              date NOT NULL,
  local_desembaraco    text NOT NULL,
  uf_desembaraco       varchar(2) NOT NULL,
  data_desembaraco     date NOT NULL,
  via_transporte       numeric(2) NOT NULL,
  valor_afrmm          numeric(15,2),
  tipo_intermedio      numeric(1) NOT NULL DEFAULT 1,
  codigo_exportador    text NOT NULL
);
CREATE SEQUENCE zorva_nfe.seq_item_nota_di_adicao;
CREATE TABLE zorva_nfe.item_nota_di_adicao (
  id_item_nota_di_adicao numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_item_nota_di_adicao'),
  id_item_nota_di        numeric(10) NOT NULL REFERENCES zorva_nfe.item_nota_di ON DELETE CASCADE,
  numero_adicao          numeric(3) NOT NULL,
  sequencia_adicao       numeric(3) NOT NULL,
  codigo_fabricante      text NOT NULL,
  valor_desconto         numeric(15,2)
);

-- Emission-manager parameters of a company that the NF-e text reads: the layout version
-- (versao_xml), the environment of the billing block (identificacao_ambiente_nfe, 1
-- production, 2 homologation) and the technical responsible's CSRT (envia_hash_resp_tecnico
-- 1: send its id and hash).
CREATE TABLE zorva_nfe.parametros (
  codigo_empresa             numeric(4) PRIMARY KEY REFERENCES zorva_fis.empresa ON DELETE CASCADE,
  versao_xml                 varchar(10) NOT NULL DEFAULT '4.00',
  identificacao_ambiente_nfe numeric(1) NOT NULL DEFAULT 2,
  envia_hash_resp_tecnico    numeric(1) NOT NULL DEFAULT 0,
  id_csrt_resp_tecnico       text
);

-- Technical notes of the NF-e layout and the date from which each is in force, for a
-- company (null: every company), model and environment letter ('P' production, 'H'
-- homologation).
CREATE SCHEMA IF NOT EXISTS zorva_pdv;
CREATE TABLE zorva_pdv.nota_tecnica_vigencia (
  codigo_nota_tecnica text NOT NULL,
  versao              text NOT NULL,
  codigo_empresa      numeric(4),
  modelo_documento    varchar(2) NOT NULL DEFAULT '55',
  ambiente            char(1) NOT NULL CHECK (ambiente IN ('P', 'H')),
  data_vigencia       timestamp NOT NULL,
  UNIQUE NULLS NOT DISTINCT (codigo_nota_tecnica, versao, codigo_empresa, modelo_documento, ambiente)
);

-- The in-force date of a technical note for a company, model ('55' when null or empty)
-- and environment letter: the company's own row, else the row for every company; null
-- when the note is not known (never in force).
CREATE FUNCTION zorva_pdv.datavigencianotatecnica(p_codigo text, p_empresa numeric,
    p_modelo text, p_versao text, p_ambiente text) RETURNS timestamp
LANGUAGE sql STABLE
AS $$
  SELECT v.data_vigencia
    FROM zorva_pdv.nota_tecnica_vigencia v
   WHERE v.codigo_nota_tecnica = p_codigo AND v.versao = p_versao
     AND v.modelo_documento = coalesce(nullif(p_modelo, ''), '55')
     AND v.ambiente = upper(left(coalesce(p_ambiente, 'P'), 1))
     AND (v.codigo_empresa = p_empresa OR v.codigo_empresa IS NULL)
   ORDER BY v.codigo_empresa NULLS LAST
   LIMIT 1
$$;

-- True when the technical note is in force now.
CREATE FUNCTION zorva_pdv.nota_tecnica_vigente(p_codigo text, p_empresa numeric,
    p_modelo text, p_versao text, p_ambiente text) RETURNS boolean
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(zorva_pdv.datavigencianotatecnica(p_codigo, p_empresa, p_modelo, p_versao,
                                                   p_ambiente) <= sysdate(), false)
$$;

-- The NF-e with its emitter (the company) and the manager parameters, what the TX2
-- header statement reads: cnpj_emit the emitter's digits, visualizar 1 for the documents
-- the company issues itself (the document manager manages those, with or without a file).
CREATE VIEW zorva_nfe.vw_nfe2 AS
  SELECT n.*,
         e.cgc AS cnpj_emit, e.razao_social AS emit_razao_social, e.nome_fantasia AS emit_fantasia,
         e.endereco AS emit_logradouro, e.numero AS emit_numero, e.complemento AS emit_complemento,
         e.bairro AS emit_bairro, e.cidade AS emit_municipio, e.uf AS emit_uf, e.cep AS emit_cep,
         e.telefone AS emit_fone, e.inscricao_estadual AS emit_ie,
         CASE WHEN n.emitente = 0 THEN 1 ELSE 0 END AS visualizar,
         coalesce(p.versao_xml, '4.00') AS versao_xml,
         e.regime_tributario, length(regexp_replace(coalesce(e.cgc, ''), '[^0-9]', '', 'g')) = 11 AS emit_pessoa_fisica,
         coalesce(p.envia_hash_resp_tecnico, 0) AS envia_hash_resp_tecnico,
         p.id_csrt_resp_tecnico,
         t.valor_bc, t.valor_icms, t.valor_icms_deson, t.valor_fcp, t.valor_bc_st, t.valor_st,
         t.valor_fcp_st, t.valor_fcp_st_ret, t.valor_produtos, t.valor_frete, t.valor_seguro,
         t.valor_desconto, t.valor_ii, t.valor_ipi, t.valor_pis, t.valor_cofins, t.valor_outros,
         t.valor_nf, t.valor_tot_trib, t.valor_fcp_uf_dest, t.valor_icms_uf_dest,
         t.valor_icms_uf_remet, t.ret_valor_servico, t.ret_valor_bc, t.ret_aliquota,
         t.ret_valor_icms, t.ret_cfop,
         coalesce(x.modalidade_frete, 9) AS modalidade_frete, x.transp_cnpj_cpf, x.transp_nome,
         x.transp_ie, x.transp_endereco, x.transp_municipio, x.transp_uf, x.placa, x.uf_placa,
         x.rntc, x.placa_reboque, x.uf_reboque,
         v.vol_quantidade, v.vol_especie, v.vol_marca, v.vol_peso_liquido, v.vol_peso_bruto,
         v.vol_lacres
    FROM zorva_nfe.nota_fiscal n
    JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa
    LEFT JOIN zorva_nfe.parametros p ON p.codigo_empresa = n.codigo_empresa
    LEFT JOIN zorva_nfe.nota_fiscal_total t ON t.id_nota_fiscal = n.id_nota_fiscal
    LEFT JOIN zorva_nfe.nota_fiscal_transporte x ON x.id_nota_fiscal = n.id_nota_fiscal
    LEFT JOIN LATERAL (
      SELECT sum(vo.quantidade) AS vol_quantidade,
             (array_agg(vo.especie ORDER BY vo.id_nota_fiscal_volume))[1] AS vol_especie,
             (array_agg(vo.marca ORDER BY vo.id_nota_fiscal_volume))[1] AS vol_marca,
             sum(vo.peso_liquido) AS vol_peso_liquido, sum(vo.peso_bruto) AS vol_peso_bruto,
             string_agg(vo.lacres, ', ' ORDER BY vo.id_nota_fiscal_volume) AS vol_lacres
        FROM zorva_nfe.nota_fiscal_volume vo
       WHERE vo.id_nota_fiscal = n.id_nota_fiscal
      HAVING count(*) > 0) v ON true;

-- The items of an NF-e with the header data their rules read: the addressee's state and
-- the emitter's, whether the addressee is a final consumer without registration, the
-- tax regime of the company, the layout version of its manager parameters, and the
-- item's three-digit ICMS code (origin digit and CST, or the CSOSN).
CREATE VIEW zorva_nfe.vw_item_nfe2 AS
  SELECT i.*,
         n.codigo_empresa, n.dest_uf, e.uf AS emit_uf, n.consumidor_final, n.dest_indicador_ie,
         e.regime_tributario, coalesce(p.versao_xml, '4.00') AS versao_xml,
         lpad(coalesce(i.codigo_situacao_tributaria, ''), 3, '0') AS tag_icms
    FROM zorva_nfe.item_nota i
    JOIN zorva_nfe.nota_fiscal n ON n.id_nota_fiscal = i.id_nota_fiscal
    JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa
    LEFT JOIN zorva_nfe.parametros p ON p.codigo_empresa = n.codigo_empresa;

-- The billing of an NF-e: one row per duplicate (numero null for an invoice without
-- duplicates), with the invoice's own columns on each.
CREATE VIEW zorva_nfe.vw_fatura2 AS
  SELECT f.id_nota_fiscal, f.numero_fatura, f.valor_original, f.valor_desconto, f.valor_liquido,
         d.numero, d.vencimento, d.valor, d.linha_digitavel
    FROM zorva_nfe.nota_fiscal_fatura f
    LEFT JOIN zorva_nfe.nota_fiscal_duplicata d ON d.id_nota_fiscal = f.id_nota_fiscal;
