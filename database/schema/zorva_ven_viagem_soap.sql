-- What the SOAP trip service reads and writes: the company's connection to the service
-- (address, user, password, its target namespace and result element, the cancellation
-- code), the temperatures and kind of monitoring it reports, and what a trip is made
-- of: the manifest's driver, plate, sales region and weighing, its transshipments, the
-- orders' delivery places, loading order and sales representatives, the invoices'
-- weights and values, the lines' batches and packaging. The manifest keeps the copies
-- of the last request and answer and who sent or cancelled the trip when.

ALTER TABLE zorva_ven.parametros
  ADD COLUMN IF NOT EXISTS web_service_host          text,
  ADD COLUMN IF NOT EXISTS web_service_url           text,
  ADD COLUMN IF NOT EXISTS web_service_usuario       text,
  ADD COLUMN IF NOT EXISTS web_service_senha         text,
  -- The service's target namespace (SOAP action = namespace + "/" + operation) and the
  -- name of the result element inside the response (empty: operation + "Result").
  ADD COLUMN IF NOT EXISTS web_service_namespace     text,
  ADD COLUMN IF NOT EXISTS web_service_resultado     text,
  ADD COLUMN IF NOT EXISTS caminho_exportacao_xml    text,
  ADD COLUMN IF NOT EXISTS codigo_cancelamento       text,
  ADD COLUMN IF NOT EXISTS tipo_monitoramento        text,
  ADD COLUMN IF NOT EXISTS temperatura_minima        numeric(5),
  ADD COLUMN IF NOT EXISTS temperatura_maxima        numeric(5);

-- The service's password of a company. The column is closed to the application role
-- (grants.sql): the trip service reads it through this function, with its owner's rights.
CREATE FUNCTION zorva_ven.senha_web_service(p_codigo_empresa numeric) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$ SELECT p.web_service_senha FROM zorva_ven.parametros p WHERE p.codigo_empresa = p_codigo_empresa $$;

CREATE TABLE IF NOT EXISTS zorva_fin.regiao_venda (
  sequencial_regiao_venda numeric(10) PRIMARY KEY,
  nome                    text NOT NULL
);

CREATE TABLE IF NOT EXISTS zorva_pec.pesagem (
  id_pesagem  numeric(10) PRIMARY KEY,
  peso_bruto  numeric(15,3)
);

-- A delivery place of a customer (zorva_viagem_locais.sql): its code and city name.
ALTER TABLE zorva_fin.local_entrega
  ADD COLUMN IF NOT EXISTS codigo_local text,
  ADD COLUMN IF NOT EXISTS cidade       text;

CREATE TABLE IF NOT EXISTS zorva_fin.representante (
  codigo_representante numeric(10) PRIMARY KEY,
  razao_social         text NOT NULL,
  fone                 text,
  e_mail               text
);

CREATE TABLE IF NOT EXISTS zorva_ven.embalagem (
  id_embalagem numeric(10) PRIMARY KEY,
  descricao    text,
  peso         numeric(15,3)
);

-- Transshipment: a manifest with transshipments (possui_romaneio_transbordo not 0)
-- carries nothing itself; its load is on the manifests that name it as master with
-- transbordo_carga 1.
ALTER TABLE zorva_ven.romaneio
  ADD COLUMN IF NOT EXISTS possui_romaneio_transbordo  numeric(1),
  ADD COLUMN IF NOT EXISTS transbordo_carga            numeric(1),
  ADD COLUMN IF NOT EXISTS placa_veiculo               text,
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda     numeric(10) REFERENCES zorva_fin.regiao_venda,
  ADD COLUMN IF NOT EXISTS id_pesagem                  numeric(10) REFERENCES zorva_pec.pesagem,
  ADD COLUMN IF NOT EXISTS xml_envio_monitoramento     text,
  ADD COLUMN IF NOT EXISTS xml_retorno_monitoramento   text,
  ADD COLUMN IF NOT EXISTS data_envio_monitoramento    timestamp,
  ADD COLUMN IF NOT EXISTS usuario_envio_monitoramento text,
  ADD COLUMN IF NOT EXISTS data_cancelamento_moni      timestamp,
  ADD COLUMN IF NOT EXISTS usuario_cancelamento_moni   text;

ALTER TABLE zorva_ven.entidade
  ADD COLUMN IF NOT EXISTS fone text;

ALTER TABLE zorva_fin.cliente
  ADD COLUMN IF NOT EXISTS bairro    text,
  ADD COLUMN IF NOT EXISTS latitude  numeric(12,8),
  ADD COLUMN IF NOT EXISTS longitude numeric(12,8);

ALTER TABLE zorva_ven.pedido
  ADD COLUMN IF NOT EXISTS sequencial_local_entrega numeric(10) REFERENCES zorva_fin.local_entrega,
  ADD COLUMN IF NOT EXISTS codigo_representante     numeric(10) REFERENCES zorva_fin.representante,
  ADD COLUMN IF NOT EXISTS ordem_carregamento       numeric(4),
  ADD COLUMN IF NOT EXISTS data_entrega             timestamp;

ALTER TABLE zorva_mat.nota_saida
  ADD COLUMN IF NOT EXISTS data_saida             timestamp,
  ADD COLUMN IF NOT EXISTS peso_bruto             numeric(15,3),
  ADD COLUMN IF NOT EXISTS peso_liquido           numeric(15,3),
  ADD COLUMN IF NOT EXISTS valor_total            numeric(15,2),
  ADD COLUMN IF NOT EXISTS observacoes_adicionais text;

ALTER TABLE zorva_ven.item_saida_produto
  ADD COLUMN IF NOT EXISTS peso                  numeric(15,3),
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida text;

-- The packaging of a product and what its tare is made of; tipo_classificacao 'CCO'
-- for a product whose shipped weight carries no packaging.
ALTER TABLE zorva_ven.produto
  ADD COLUMN IF NOT EXISTS id_embalagem         numeric(10) REFERENCES zorva_ven.embalagem,
  ADD COLUMN IF NOT EXISTS embalagem_individual numeric(15,3),
  ADD COLUMN IF NOT EXISTS embalagem_coletiva   numeric(15,3),
  ADD COLUMN IF NOT EXISTS quantidade_embalagem numeric(15,3),
  ADD COLUMN IF NOT EXISTS tara_producao        numeric(15,3),
  ADD COLUMN IF NOT EXISTS tipo_classificacao   text;

-- modo_embarque 'B' ships an item by its gross weight.
ALTER TABLE zorva_ven.item_pedido
  DROP CONSTRAINT IF EXISTS item_pedido_modo_embarque_check,
  ADD CONSTRAINT item_pedido_modo_embarque_check CHECK (modo_embarque IN ('L', 'M', 'B')),
  ADD COLUMN IF NOT EXISTS quantidade_peso_bruto numeric(15,3),
  ADD COLUMN IF NOT EXISTS quantidade_peso       numeric(15,3),
  ADD COLUMN IF NOT EXISTS quantidade_faturar    numeric(15,4);

-- A box's batch: the order line's box it was shipped as, and its dates and tare.
ALTER TABLE zorva_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS id_item_pedido_lote numeric(10),
  ADD COLUMN IF NOT EXISTS data_producao       timestamp,
  ADD COLUMN IF NOT EXISTS data_validade       timestamp,
  ADD COLUMN IF NOT EXISTS tara_total          numeric(15,3),
  ADD COLUMN IF NOT EXISTS quantidade          numeric(15,3);
CREATE INDEX IF NOT EXISTS lote_entrada_item_pedido_lote ON zorva_pcp.lote_entrada (id_item_pedido_lote);
