-- What the meat-traceability message is gathered from: the sales orders of enabled
-- customer groups, the boxes shipped for them with their products' EAN, and behind the
-- boxes the slaughter: PCP tables and production orders, boning weighings, quartered
-- halves of the slaughter records with their carcass weighing and quality, slaughter
-- batches, cattle purchase orders with their farms, receipts, animal transit documents
-- (GTA) and producer invoices. A unit of the group whose slaughter data live in
-- another database names its link (zorva.unidade.dblink, a name of
-- zorva_privado.link_banco).

CREATE TABLE IF NOT EXISTS zorva.unidade (
  id_unidade     numeric(10) PRIMARY KEY,
  codigo_empresa numeric(4),
  dblink         text
);

ALTER TABLE zorva_ven.parametros
  ADD COLUMN IF NOT EXISTS url_safe_trace           text,
  ADD COLUMN IF NOT EXISTS usuario_safe_trace       text,
  ADD COLUMN IF NOT EXISTS senha_safe_trace         text,
  ADD COLUMN IF NOT EXISTS destinatario_safe_trace  text,
  ADD COLUMN IF NOT EXISTS id_auto_texto_safe_trace numeric(10);

-- The head office's tax id of a branch customer: one enabled customer enables its group.
ALTER TABLE zorva_fin.cliente ADD COLUMN IF NOT EXISTS cgc_matriz text;
ALTER TABLE zorva_fin.cidade
  ADD COLUMN IF NOT EXISTS latitude  text,
  ADD COLUMN IF NOT EXISTS longitude text;
ALTER TABLE zorva_ven.produto ADD COLUMN IF NOT EXISTS codigo_barra text;
CREATE TABLE IF NOT EXISTS zorva_ven.produto_ean (
  sequencial_produto numeric(10) NOT NULL REFERENCES zorva_ven.produto,
  codigo_empresa     numeric(4) NOT NULL,
  padrao             text NOT NULL,  -- '13': EAN-13
  ean                text NOT NULL
);

ALTER TABLE zorva_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS id_tabela_pcp            numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_produto       numeric(10),
  ADD COLUMN IF NOT EXISTS data_abate               timestamp,
  ADD COLUMN IF NOT EXISTS id_pallet_expedicao      text,
  ADD COLUMN IF NOT EXISTS id_item_recepcao_produto numeric(10);
ALTER TABLE zorva_ven.item_recepcao_produto
  ADD COLUMN IF NOT EXISTS data_abate timestamp,
  ADD COLUMN IF NOT EXISTS sif        text;
ALTER TABLE zorva_ven.consistencia_item_recepcao
  ADD COLUMN IF NOT EXISTS codigo_empresa_origem    numeric(4),
  ADD COLUMN IF NOT EXISTS id_item_recepcao_produto numeric(10);

CREATE TABLE IF NOT EXISTS zorva_pcp.familia (
  id_familia numeric(10) PRIMARY KEY,
  descricao  text
);
CREATE TABLE IF NOT EXISTS zorva_pcp.tabela_pcp (
  id_tabela_pcp numeric(10) PRIMARY KEY,
  id_familia    numeric(10) REFERENCES zorva_pcp.familia
);
CREATE TABLE IF NOT EXISTS zorva_pcp.ordem_producao (
  id_ordem_producao numeric(10) PRIMARY KEY,
  id_tabela_pcp     numeric(10) REFERENCES zorva_pcp.tabela_pcp,
  data_abate        timestamp,
  sif               text
);

ALTER TABLE zorva_pec.propriedade_rural
  ADD COLUMN IF NOT EXISTS cnpj_propriedade text,
  ADD COLUMN IF NOT EXISTS nirf             text,
  ADD COLUMN IF NOT EXISTS numero_car       text;
ALTER TABLE zorva_pec.ordem_compra_gado
  ADD COLUMN IF NOT EXISTS id_propriedade_rural     numeric(10),
  ADD COLUMN IF NOT EXISTS id_entidade_proprietario numeric(10);
ALTER TABLE zorva_pec.lote_abate
  ADD COLUMN IF NOT EXISTS id_ordem_compra_gado numeric(10),
  ADD COLUMN IF NOT EXISTS data                 timestamp,
  ADD COLUMN IF NOT EXISTS sequencia            numeric(10);
CREATE TABLE IF NOT EXISTS zorva_pec.grupo_especie (
  id_grupo_especie numeric(10) PRIMARY KEY,
  descricao        text
);
ALTER TABLE zorva_pec.especie_gado ADD COLUMN IF NOT EXISTS id_grupo_especie numeric(10);

CREATE TABLE IF NOT EXISTS zorva_pec.qualidade_carcaca (
  id_qualidade_carcaca numeric(10) PRIMARY KEY,
  descricao            text
);
CREATE TABLE IF NOT EXISTS zorva_pec.carcaca_pesagem (
  id_carcaca_pesagem   numeric(10) PRIMARY KEY,
  id_qualidade_carcaca numeric(10),
  peso1                numeric(15,3),
  peso2                numeric(15,3)
);
-- The plant's own slaughter records; a plant that keeps none buys its raw material.
CREATE TABLE IF NOT EXISTS zorva_pec.registro_abate (
  id_registro_abate  numeric(10) PRIMARY KEY,
  codigo_empresa     numeric(4),
  id_lote_abate      numeric(10),
  id_carcaca_pesagem numeric(10),
  sequencia_abate    numeric(10),
  sexo               text,
  numero_dentes      numeric(2)
);
CREATE TABLE IF NOT EXISTS zorva_pcp.quarteio (
  id_quarteio       numeric(10) PRIMARY KEY,
  id_lote_entrada   numeric(10),
  id_registro_abate numeric(10),
  banda             numeric(1)
);
CREATE TABLE IF NOT EXISTS zorva_pec.pesagem_desossa (
  id_pesagem_desossa numeric(10) PRIMARY KEY,
  id_lote_entrada    numeric(10),
  id_ordem_producao  numeric(10),
  id_registro_abate  numeric(10),
  data_movimento     timestamp
);
CREATE TABLE IF NOT EXISTS zorva_pec.recebimento_gado (
  id_recebimento_gado  numeric(10) PRIMARY KEY,
  id_ordem_compra_gado numeric(10)
);
CREATE TABLE IF NOT EXISTS zorva_pec.item_recebimento_gado (
  id_item_recebimento_gado numeric(10) PRIMARY KEY,
  id_recebimento_gado      numeric(10),
  id_especie_gado          numeric(10)
);
CREATE TABLE IF NOT EXISTS zorva_pec.nota_fiscal_produtor (
  id_nota_fiscal_produtor     numeric(10) PRIMARY KEY,
  id_ordem_compra_gado        numeric(10),
  numero_nota_fiscal_produtor numeric(10)
);
CREATE TABLE IF NOT EXISTS zorva_pec.gta (
  id_gta              numeric(10) PRIMARY KEY,
  id_recebimento_gado numeric(10),
  numero_gta          text
);

-- What was stored and sent: one row per manifest (its text, the last order stored; 'E'
-- sent, 'P' a run failed) and one per order (the text that is sent). data_envio of an
-- order is set when the service accepted it, so that a later run does not send it again.
CREATE SEQUENCE IF NOT EXISTS zorva_ven.sq_safetrace;
CREATE TABLE IF NOT EXISTS zorva_ven.safetrace (
  id_safetrace        numeric(10) PRIMARY KEY,
  sequencial_romaneio numeric(10) NOT NULL UNIQUE,
  xml_remessa         text,
  data_geracao        timestamp,
  usuario_geracao     text,
  situacao            varchar(1) CHECK (situacao IN ('E', 'P')),
  enviado_manual      numeric(1) NOT NULL DEFAULT 0,
  data_envio          timestamp,
  usuario_envio       text
);
CREATE SEQUENCE IF NOT EXISTS zorva_ven.sq_safetrace_pedido;
CREATE TABLE IF NOT EXISTS zorva_ven.safetrace_pedido (
  id_safetrace_pedido numeric(10) PRIMARY KEY,
  sequencial_pedido   numeric(10) NOT NULL UNIQUE,
  xml_remessa         text,
  data_geracao        timestamp,
  usuario_geracao     text,
  situacao            varchar(1),
  enviado_manual      numeric(1) NOT NULL DEFAULT 0,
  data_envio          timestamp
);

-- A failure notification of the traceability send without a template has no process
-- and no sender; the mail process then uses its own.
ALTER TABLE zorva.notificacao
  ALTER COLUMN id_processo_notificacao DROP NOT NULL,
  ALTER COLUMN remetente DROP NOT NULL;
