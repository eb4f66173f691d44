-- The point-of-sale schema as the coupon operations of the document manager read and
-- write it: the coupon with its items and receipts, the company, its parameters and its
-- terminals (PDV), the customer, the payment forms and card operators, the cash
-- closings, the emission-type log, and the formatting functions the TX2 statements call.
-- Only the columns the coupon operations use.

CREATE SCHEMA IF NOT EXISTS zorva_pdv;

CREATE TABLE zorva_pdv.cidade (
  id_cidade             numeric(8) PRIMARY KEY,
  descricao             text NOT NULL,
  uf                    varchar(2) NOT NULL,
  codigo_municipio_ibge varchar(7)
);

CREATE TABLE zorva_pdv.cep (
  cep           varchar(9) PRIMARY KEY,
  codigo_cidade numeric(8) REFERENCES zorva_pdv.cidade
);

CREATE TABLE zorva_pdv.empresa (
  codigo_empresa     numeric(4) PRIMARY KEY,
  cgc                varchar(18),
  razao_social       text,
  nome_fantasia      text,
  endereco           text,
  numero             text,
  bairro             text,
  cidade             text,
  uf                 varchar(2),
  cep                varchar(9),
  fone               text,
  inscricao_estadual text,
  regime_tributario  numeric(1)
);

-- The company's point-of-sale parameters: the emission manager's connection, the XML
-- versions, the environment of the NFC-e, the technical responsible and the SAT's.
CREATE TABLE zorva_pdv.parametros (
  codigo_empresa              numeric(4) PRIMARY KEY REFERENCES zorva_pdv.empresa,
  edoc_usuario                text,
  edoc_host                   text,
  edoc_porta                  text,
  edoc_grupo                  text,
  edoc_senha                  text,
  edoc_serie_scan             text,
  edoc_motivos_contingencia   text,
  edoc_delimitador            text,
  versao_xml_nfce             varchar(10) DEFAULT '4.00',
  versao_xml                  varchar(10) DEFAULT '4.00',
  impressoras_edoc            text,
  identificacao_ambiente_nfce numeric(1) DEFAULT 2,
  cnpj_resp_tecnico           text,
  nome_resp_tecnico           text,
  email_resp_tecnico          text,
  fone_resp_tecnico           text,
  sat_delimitador             text,
  cnpj_software_house         text
);

CREATE TABLE zorva_pdv.parametro_empresa (
  codigo_empresa          numeric(4) PRIMARY KEY REFERENCES zorva_pdv.empresa,
  sat_id_modelo_documento text
);

CREATE TABLE zorva_pdv.parametros_venda (
  codigo_empresa numeric(4) PRIMARY KEY REFERENCES zorva_pdv.empresa,
  serie          text
);

CREATE TABLE zorva_pdv.pdv (
  sequencial_pdv            numeric(6) PRIMARY KEY,
  codigo_empresa            numeric(4) NOT NULL REFERENCES zorva_pdv.empresa,
  ativo                     numeric(1) NOT NULL DEFAULT 1,
  modo_integracao           text DEFAULT 'ONLINE',
  nfce_impressora           text,
  forma_impressao           varchar(1),
  serie_nota                text,
  tipo_emissao              text,
  contingencia_forma        text,
  tipo_emissao_contingencia numeric(2),
  contingencia_motivo       text,
  contingencia_data         timestamp,
  sat_serie                 text,
  sat_porta                 text,
  sat_ip                    text,
  sat_versao                text,
  sat_sign_ac               text
);

CREATE SEQUENCE zorva_pdv.sq_pdv_log_tipo_emissao_valores;
-- The key of a new emission-type log row (read as a plain value by its callers).
CREATE FUNCTION zorva_pdv.sq_pdv_log_tipo_emissao() RETURNS bigint
LANGUAGE sql VOLATILE AS $$ SELECT nextval('zorva_pdv.sq_pdv_log_tipo_emissao_valores') $$;

CREATE TABLE zorva_pdv.pdv_log_tipo_emissao (
  id_pdv_log_tipo_emissao numeric(12) PRIMARY KEY,
  sequencial_pdv          numeric(6) NOT NULL,
  data                    timestamp NOT NULL,
  motivo                  varchar(256),
  tipo_emissao            text,
  usuario                 text,
  id_usuario              numeric(10),
  contingencia_forma      text
);

CREATE TABLE zorva_pdv.modelo_documento_efd (
  id_modelo_documento_efd numeric(6) PRIMARY KEY,
  codigo                  varchar(2) NOT NULL
);

CREATE TABLE zorva_pdv.categoria_pedido (
  sequencial_categoria_pedido numeric(6) PRIMARY KEY,
  cnpj_intermediador          text,
  identificacao_perfil        text,
  utiliza_intermediador       numeric(1)
);

CREATE TABLE zorva_pdv.entidade (
  id_entidade            numeric(10) PRIMARY KEY,
  cpf_cnpj               text,
  nao_contribuinte_icms  numeric(1)
);

CREATE TABLE zorva_pdv.cliente (
  id_cliente         numeric(10) PRIMARY KEY,
  id_entidade        numeric(10) REFERENCES zorva_pdv.entidade,
  razao_social       text,
  endereco           text,
  numero             text,
  bairro             text,
  cidade             text,
  uf                 varchar(2),
  cep                varchar(9),
  fone               text,
  inscricao_estadual text,
  tipo_pessoa        varchar(1),
  suframa            text
);

CREATE TABLE zorva_pdv.propriedade_rural (
  id_propriedade_rural numeric(10) PRIMARY KEY,
  cnpj                 text,
  endereco             text,
  numero               text,
  bairro               text,
  cep                  varchar(9),
  telefone             text
);

CREATE TABLE zorva_pdv.natureza_operacao (
  codigo_natureza_operacao numeric(6) PRIMARY KEY,
  descricao                text
);

CREATE TABLE zorva_pdv.classificacao_fiscal (
  id_classificacao_fiscal numeric(10) PRIMARY KEY,
  codigo_ncm              text,
  codigo_cest             text
);

CREATE TABLE zorva_pdv.produto (
  id_produto              numeric(10) PRIMARY KEY,
  codigo_produto          text NOT NULL,
  descricao               text,
  codigo_unidade_medida   text,
  id_classificacao_fiscal numeric(10) REFERENCES zorva_pdv.classificacao_fiscal
);

CREATE TABLE zorva_pdv.cupom (
  id_cupom                     numeric(12) PRIMARY KEY,
  codigo_empresa               numeric(4) NOT NULL REFERENCES zorva_pdv.empresa,
  sequencial_pdv               numeric(6) REFERENCES zorva_pdv.pdv,
  sequencial_categoria_pedido  numeric(6) REFERENCES zorva_pdv.categoria_pedido,
  id_modelo_documento_efd      numeric(6) REFERENCES zorva_pdv.modelo_documento_efd,
  id_cliente                   numeric(10) REFERENCES zorva_pdv.cliente,
  id_propriedade_rural         numeric(10) REFERENCES zorva_pdv.propriedade_rural,
  situacao                     varchar(1) NOT NULL DEFAULT 'D',
  chave_acesso                 varchar(44),
  senha_chave_acesso           text,
  codigo_modelo_documento      varchar(2) DEFAULT '65',
  tipo_nota                    varchar(4) NOT NULL DEFAULT 'NFCE',
  numero_cupom                 numeric(9),
  serie                        text,
  numero_documento             numeric(9),
  serie_nfe                    text,
  tipo_emissao_nfce            numeric(2) DEFAULT 1,
  id_transmitido               numeric(1),
  data_emissao                 timestamp,
  data_autorizacao             timestamp,
  numero_protocolo             text,
  cancelamento_data            timestamp,
  cancelamento_motivo          text,
  cancelamento_user            text,
  cancelamento_protocolo       text,
  situacao_ws_offline          varchar(1),
  txt2                         text,
  xml_sefaz                    text,
  retorno_sefaz                text,
  log_operacao_venda           text,
  log_operacao_envio           text,
  email                        text,
  cpf                          varchar(14),
  inscricao_estadual           text,
  observacoes                  text,
  valor_troco                  numeric(14,2),
  valor_aproximado_tributos    numeric(14,2),
  valor_total_tributos         numeric(14,2),
  desc_meio_pagamento_sefaz    text,
  situacao_cupom_ignorado      varchar(1) DEFAULT 'N',
  resolver_contingencia_offline numeric(1) DEFAULT 0,
  criacao_data                 timestamp NOT NULL DEFAULT sysdate(),
  criacao_user                 text
);

CREATE TABLE zorva_pdv.cupom_item (
  id_cupom_item               numeric(12) PRIMARY KEY,
  id_cupom                    numeric(12) NOT NULL REFERENCES zorva_pdv.cupom ON DELETE CASCADE,
  sequencial_ins              numeric(6) NOT NULL,
  id_produto                  numeric(10) NOT NULL REFERENCES zorva_pdv.produto,
  codigo_natureza_operacao    numeric(6) REFERENCES zorva_pdv.natureza_operacao,
  codigo_barra                text,
  codigo_beneficio_icms       text,
  quantidade                  numeric(14,4),
  valor_unitario              numeric(14,4),
  valor_bruto                 numeric(14,2),
  valor_desconto              numeric(14,2) DEFAULT 0,
  valor_desconto_venda        numeric(14,2) DEFAULT 0,
  valor_acrescimo             numeric(14,2) DEFAULT 0,
  valor_acrescimo_venda       numeric(14,2) DEFAULT 0,
  valor_total                 numeric(14,2),
  origem                      numeric(1) DEFAULT 0,
  icms_cst                    varchar(3),
  icms_base_calculo           numeric(14,2),
  icms_aliquota               numeric(7,4),
  icms_valor                  numeric(14,2),
  icms_modalidade             numeric(2),
  icms_aliquota_reducao       numeric(7,4),
  icms_st_base_calculo        numeric(14,2),
  icms_st_valor               numeric(14,2),
  icms_st_margem_lucro        numeric(7,4),
  valor_desoneracao_beneficio numeric(14,2),
  ipi_cst                     varchar(3),
  ipi_base_calculo            numeric(14,2),
  ipi_aliquota                numeric(7,4),
  ipi_valor                   numeric(14,2),
  pis_cst                     varchar(2),
  pis_base_calculo            numeric(14,2),
  pis_aliquota                numeric(7,4),
  pis_valor                   numeric(14,2),
  cofins_cst                  varchar(2),
  cofins_base_calculo         numeric(14,2),
  cofins_aliquota             numeric(7,4),
  cofins_valor                numeric(14,2),
  valor_aproximado_tributos   numeric(14,2),
  valor_total_tributos        numeric(14,2)
);

CREATE TABLE zorva_pdv.forma_pagamento (
  id_forma_pagamento        numeric(6) PRIMARY KEY,
  codigo_forma_pgto_sefaz   varchar(2) NOT NULL,
  desc_meio_pagamento_sefaz text,
  ativo                     numeric(1) NOT NULL DEFAULT 1
);

CREATE TABLE zorva_pdv.cartao_operadora (
  id_cartao_operadora numeric(6) PRIMARY KEY,
  descricao           text,
  id_entidade         numeric(10) REFERENCES zorva_pdv.entidade,
  rede                text
);

CREATE TABLE zorva_pdv.cupom_recebimento (
  id_cupom_recebimento  numeric(12) PRIMARY KEY,
  id_cupom              numeric(12) NOT NULL REFERENCES zorva_pdv.cupom ON DELETE CASCADE,
  id_forma_pagamento    numeric(6) NOT NULL REFERENCES zorva_pdv.forma_pagamento,
  valor                 numeric(14,2) NOT NULL,
  origem                varchar(1),
  id_cartao_operadora   numeric(6) REFERENCES zorva_pdv.cartao_operadora,
  nome_adm_cartao       text,
  rede_cartao           text,
  protocolo_autorizacao text,
  recebimento_enviado   numeric(1) NOT NULL DEFAULT 1
);

CREATE TABLE zorva_pdv.tef_operacao (
  id_tef_operacao      numeric(12) PRIMARY KEY,
  id_cupom_recebimento numeric(12) NOT NULL REFERENCES zorva_pdv.cupom_recebimento ON DELETE CASCADE,
  tipo                 varchar(3) NOT NULL
);

CREATE TABLE zorva_pdv.fechamento (
  id_fechamento   numeric(12) PRIMARY KEY,
  sequencial_pdv  numeric(6) NOT NULL,
  data_fechamento timestamp NOT NULL
);

CREATE SEQUENCE zorva_pdv.sq_numero_lote_nfce;
CREATE SEQUENCE zorva_pdv.sq_numero_lote_nfe_valores;
-- The batch number of a coupon sent as NF-e: read as a plain value, so each read must
-- yield a new one.
CREATE FUNCTION zorva_pdv.sq_numero_lote_nfe() RETURNS bigint
LANGUAGE sql VOLATILE AS $$ SELECT nextval('zorva_pdv.sq_numero_lote_nfe_valores') $$;

-- The digits of a text.
CREATE FUNCTION zorva_pdv.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT regexp_replace(coalesce(p_texto, ''), '[^0-9]', '', 'g') $$;

-- A contingency date as the terminals store it: to the second.
CREATE FUNCTION zorva_pdv.format_date_pdv(p_data timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('second', p_data) $$;

-- A money or quantity value of the TX2: a point before n decimals, no thousands
-- separator, rounded half away from zero; null stays null.
CREATE FUNCTION zorva_pdv.format_valor_nfce(p_valor numeric, p_decimais integer) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_valor IS NULL THEN NULL
              WHEN p_decimais <= 0 THEN round(p_valor)::text
              ELSE to_char(round(p_valor, p_decimais),
                           'FM999999999999990.' || repeat('0', p_decimais)) END
$$;

-- The emission date-time of the TX2: ISO with the offset of the session's time zone.
CREATE FUNCTION zorva_pdv.format_date_nfce(p_data timestamp) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT to_char(p_data::timestamptz, 'YYYY-MM-DD"T"HH24:MI:SSTZH:TZM')
$$;

-- The payment indicator of a coupon for the 3.10 layout: 0 cash when every receipt is
-- cash (code 01), else 1 on credit.
CREATE FUNCTION zorva_pdv.retorna_forma_pgto_nfce(p_id_cupom numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN bool_and(fp.codigo_forma_pgto_sefaz = '01') THEN '0' ELSE '1' END
    FROM zorva_pdv.cupom_recebimento cr
    JOIN zorva_pdv.forma_pagamento fp ON fp.id_forma_pagamento = cr.id_forma_pagamento
   WHERE cr.id_cupom = p_id_cupom
$$;

-- The description of a coupon situation letter (or of a manager word kept as it came).
CREATE FUNCTION zorva_pdv.descricao_situacao(p_situacao text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE upper(coalesce(p_situacao, ''))
           WHEN 'D' THEN 'Em Digitação'
           WHEN 'P' THEN 'Processamento'
           WHEN 'A' THEN 'Autorizada'
           WHEN 'G' THEN 'Denegada'
           WHEN 'C' THEN 'Cancelada'
           WHEN 'B' THEN 'Não Transmitida'
           WHEN 'I' THEN 'Ignorada'
           WHEN 'R' THEN 'Em Digitação'
           ELSE initcap(coalesce(p_situacao, '')) END
$$;

-- Whether an ICMS situation belongs to one of the sets the TX2 statements decide by:
-- A every situation sent with an origin, B those sent with a CST, T those with an own
-- ICMS, S (totals) and SI (items) those with substitution, R with a base reduction,
-- N the Simples Nacional ones (CSOSN), D those with a relief, M those whose relief
-- motive is sent with a value.
CREATE FUNCTION zorva_pdv.cst_no_conjunto(p_cst text, p_conjunto text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE p_conjunto
    WHEN 'A' THEN p_cst = ANY (ARRAY['000','010','020','030','040','041','050','051','060','070',
      '090','100','101','102','110','120','130','140','141','150','151','160','170','190','200',
      '201','202','210','220','230','240','241','250','251','260','270','290','500','900'])
    WHEN 'B' THEN p_cst = ANY (ARRAY['000','010','020','030','040','041','050','051','060','070',
      '090','100','110','120','130','140','141','150','151','160','170','190','200','210','220',
      '230','240','241','250','251','260','270','290'])
    WHEN 'T' THEN p_cst = ANY (ARRAY['000','010','020','051','070','090','100','110','120','151',
      '170','190','200','210','220','251','270','290','900'])
    WHEN 'S' THEN p_cst = ANY (ARRAY['010','030','070','090','110','130','170','190','201','202',
      '210','230','270','290','900'])
    WHEN 'SI' THEN p_cst = ANY (ARRAY['010','030','070','110','130','170','190','201','202',
      '210','230','270','290','900'])
    WHEN 'R' THEN p_cst = ANY (ARRAY['020','051','070','090','120','151','170','190','220','251',
      '270','290','900'])
    WHEN 'N' THEN p_cst = ANY (ARRAY['101','102','201','202','500','900'])
    WHEN 'D' THEN p_cst = ANY (ARRAY['020','030','040','041','050','070','090','120','130','140',
      '141','150','170','190','220','230','240','241','250','270','290'])
    WHEN 'M' THEN p_cst ~ '^[0-8](30|40|41|51)$'
    ELSE false END
$$;

-- PIS and COFINS taxed: CST 01 or 02, or any code outside 01-04 and 06-09.
CREATE FUNCTION zorva_pdv.pis_cofins_tributado(p_cst text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
  SELECT p_cst IN ('01', '02') OR
         coalesce(p_cst, '') NOT IN ('01', '02', '03', '04', '06', '07', '08', '09')
$$;

-- The card brand code of an operator's description (upper case), the first pattern that
-- matches; 99 for any other.
CREATE FUNCTION zorva_pdv.bandeira_cartao(p_descricao text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT coalesce((SELECT b.codigo
                     FROM (VALUES (1, '%VISA%', '01'), (2, '%MASTERCARD%', '02'),
                                  (3, '%AMERICAN%EXPRESS%', '03'), (4, '%SOROCRED%', '04'),
                                  (5, '%DINERS%CLUB%', '05'), (6, '%ELO%', '06'),
                                  (7, '%HIPERCARD%', '07'), (8, '%AURA%', '08'),
                                  (9, '%CABAL%', '09'), (10, '%ALELO%', '10'),
                                  (11, '%BANES CARD%', '11'), (12, '%CALCARD%', '12'),
                                  (13, '%CREDZ%', '13'), (14, '%DISCOVER%', '14'),
                                  (15, '%GOODCARD%', '15'), (16, '%GREENCARD%', '16'),
                                  (17, '%HIPER%', '17'), (18, '%JCB%', '18'),
                                  (19, '%MAIS%', '19'), (20, '%MAXVAN%', '20'),
                                  (21, '%POLICARD%', '21'), (22, '%REDECOMPRAS%', '22'),
                                  (23, '%SODEXO%', '23'), (24, '%VALECARD%', '24'),
                                  (25, '%VEROCHEQUE%', '25'), (26, '%VR%', '26'),
                                  (27, '%TICKET%', '27')) AS b(ordem, padrao, codigo)
                    WHERE upper(coalesce(p_descricao, '')) LIKE b.padrao
                    ORDER BY b.ordem LIMIT 1), '99')
$$;

-- A phone as the TX2 sends it: its digits zero-padded to 12, without the first one.
CREATE FUNCTION zorva_pdv.fone_tx2(p_fone text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_fone IS NULL THEN NULL
              ELSE substr(lpad(zorva_pdv.so_numero(p_fone), 12, '0'), 2) END
$$;

-- The addressee's address of a coupon: its rural property's when it has one, else the
-- customer's; zero is true for the zero CPF (no addressee).
CREATE FUNCTION zorva_pdv.endereco_destinatario_cupom(p_id_cupom numeric,
    OUT zero boolean, OUT endereco text, OUT numero text, OUT bairro text, OUT cidade text,
    OUT uf text, OUT cep text)
LANGUAGE sql STABLE AS $$
  SELECT coalesce(c.cpf = '00000000000', false),
         CASE WHEN prp.id_propriedade_rural IS NOT NULL THEN prp.endereco ELSE cli.endereco END,
         CASE WHEN prp.id_propriedade_rural IS NOT NULL THEN prp.numero ELSE cli.numero END,
         CASE WHEN prp.id_propriedade_rural IS NOT NULL THEN prp.bairro ELSE cli.bairro END,
         CASE WHEN prp.id_propriedade_rural IS NOT NULL THEN cid.descricao ELSE cli.cidade END,
         CASE WHEN prp.id_propriedade_rural IS NOT NULL THEN cid.uf ELSE coalesce(cidc.uf, cli.uf) END,
         CASE WHEN prp.id_propriedade_rural IS NOT NULL THEN prp.cep ELSE cli.cep END
    FROM zorva_pdv.cupom c
    LEFT JOIN zorva_pdv.cliente cli ON cli.id_cliente = c.id_cliente
    LEFT JOIN zorva_pdv.propriedade_rural prp ON prp.id_propriedade_rural = c.id_propriedade_rural
    LEFT JOIN zorva_pdv.cep cp ON cp.cep = prp.cep
    LEFT JOIN zorva_pdv.cidade cid ON cid.id_cidade = cp.codigo_cidade
    LEFT JOIN zorva_pdv.cep cpc ON cpc.cep = cli.cep
    LEFT JOIN zorva_pdv.cidade cidc ON cidc.id_cidade = cpc.codigo_cidade
   WHERE c.id_cupom = p_id_cupom
$$;

-- The emission manager's password of the company's terminals: the column is closed to
-- the application role, which reads it only through this function.
CREATE FUNCTION zorva_pdv.senha_manager_pdv(p_codigo_empresa numeric) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$ SELECT p.edoc_senha FROM zorva_pdv.parametros p WHERE p.codigo_empresa = p_codigo_empresa $$;
