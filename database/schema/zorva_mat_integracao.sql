-- The integration log, the settings of the partner integrations, and what the
-- trip-monitoring window reads and writes of the sales, fleet and fiscal tables: the
-- manifest's vehicle, driver and deliverers, the company's monitoring parameters and
-- the partners' ids, kept as the text the partner gave.

-- One row per logged exchange with an outside API. A failed exchange is pending
-- (resolve_integracao 1) until a later row resolves it (id_resolve_integracao).
CREATE SEQUENCE zorva_mat.sq_integracao_log;
CREATE TABLE zorva_mat.integracao_log (
  id_integracao_log     numeric(12) PRIMARY KEY,
  id_integracao_recurso numeric(10) NOT NULL
                        REFERENCES zorva_mat.integracao_recurso ON DELETE CASCADE,
  timestamp_log         timestamp(0) NOT NULL,
  identificador         text,
  chave                 text,
  situacao              text,
  json_envio            text,
  json_retorno          text,
  mensagem_retorno      text,
  resolve_integracao    numeric(1) NOT NULL CHECK (resolve_integracao IN (0, 1)),
  id_resolve_integracao numeric(12) REFERENCES zorva_mat.integracao_log
);
CREATE INDEX integracao_log_pendente ON zorva_mat.integracao_log
  (id_integracao_recurso, identificador, chave) WHERE resolve_integracao = 1;

-- The registry's secrets and what the module writes of it. The password and the token of
-- an API are closed to the application role (grants.sql), and the registry is read-only
-- to it: these routines run with their owner's rights. Any user of an integration renews
-- its token and records a resource's last exchange (they record, they do not decide).
--   SELECT zorva_mat.senha_integracao(3), zorva_mat.token_integracao(3)
--   SELECT zorva_mat.grava_token_integracao(3, 'eyJ...')            token only
--   SELECT zorva_mat.grava_token_integracao(3, 'eyJ...', now())     token and its validity
--   SELECT zorva_mat.grava_ponteiro_recurso(7, '10/03/2026 09:00:00')
--   SELECT zorva_mat.grava_ponteiro_recurso(7, '10/03/2026 09:00:00', 'OK')   and the message
CREATE FUNCTION zorva_mat.senha_integracao(p_id_integracao_api numeric) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$ SELECT a.senha FROM zorva_mat.integracao_api a WHERE a.id_integracao_api = p_id_integracao_api $$;

CREATE FUNCTION zorva_mat.token_integracao(p_id_integracao_api numeric) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$ SELECT a.token FROM zorva_mat.integracao_api a WHERE a.id_integracao_api = p_id_integracao_api $$;

CREATE FUNCTION zorva_mat.grava_token_integracao(p_id_integracao_api numeric, p_token text)
RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$ UPDATE zorva_mat.integracao_api SET token = p_token WHERE id_integracao_api = p_id_integracao_api $$;

CREATE FUNCTION zorva_mat.grava_token_integracao(p_id_integracao_api numeric, p_token text,
                                                 p_validade timestamp)
RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  UPDATE zorva_mat.integracao_api SET token = p_token, validade_token = p_validade
   WHERE id_integracao_api = p_id_integracao_api
$$;

CREATE FUNCTION zorva_mat.grava_ponteiro_recurso(p_id_integracao_recurso numeric, p_ponteiro text)
RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  UPDATE zorva_mat.integracao_recurso SET ponteiro_integracao = p_ponteiro
   WHERE id_integracao_recurso = p_id_integracao_recurso
$$;

CREATE FUNCTION zorva_mat.grava_ponteiro_recurso(p_id_integracao_recurso numeric, p_ponteiro text,
                                                 p_mensagem text)
RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  UPDATE zorva_mat.integracao_recurso SET ponteiro_integracao = p_ponteiro, ultima_mensagem = p_mensagem
   WHERE id_integracao_recurso = p_id_integracao_recurso
$$;

-- Settings of the partner integrations that have no other home (the trip provider's
-- password grant, the provider's application code). Closed to the application role
-- (grants.sql): it reads one value at a time, by a name of the list below.
CREATE TABLE zorva_mat.integracao_configuracao (
  nome  text PRIMARY KEY CHECK (nome IN ('ravex_usuario', 'ravex_senha', 'trafegus_aplicacao')),
  valor text
);
CREATE FUNCTION zorva_mat.configuracao_integracao(p_nome text) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$ SELECT c.valor FROM zorva_mat.integracao_configuracao c WHERE c.nome = p_nome $$;

-- The company's trip monitoring: the provider's letter in layout_integracao (P Pathfind,
-- T Trafegus, X the Ravex REST API, R the Ravex SOAP service) and the provider's API in
-- the registry.
ALTER TABLE zorva_ven.parametros
  ADD COLUMN IF NOT EXISTS id_api_carga_pathfind numeric(10),
  ADD COLUMN IF NOT EXISTS id_api_carga_trafegus numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_pgr_padrao     numeric(10),
  ADD COLUMN IF NOT EXISTS id_api_ravex          numeric(10),
  ADD COLUMN IF NOT EXISTS id_empresa_ravex      text,
  ADD COLUMN IF NOT EXISTS id_embarcador_ravex   text;

-- Vehicle types, vehicle owners and vehicles of the fleet. tipo_rodado is the vehicle
-- kind code ('00' trailer, '01' truck, '02' short truck, '03' tractor, '04' and '05'
-- utility vehicles).
CREATE TABLE IF NOT EXISTS zorva_fro.tipo_frota (
  codigo_tipo_frota   numeric(10) PRIMARY KEY,
  descricao           text NOT NULL,
  id_integracao_ravex text
);
CREATE TABLE IF NOT EXISTS zorva_fro.proprietario (
  codigo_proprietario numeric(10) PRIMARY KEY,
  nome                text NOT NULL,
  cnpj_cpf            varchar(14),
  id_integracao_ravex text
);
CREATE TABLE IF NOT EXISTS zorva_fro.equipamento (
  codigo                 numeric(10) PRIMARY KEY,
  descricao              text NOT NULL,
  placa                  varchar(10),
  tipo_rodado            varchar(2),
  codigo_tipo_frota      numeric(10) REFERENCES zorva_fro.tipo_frota,
  codigo_proprietario    numeric(10) REFERENCES zorva_fro.proprietario,
  id_integracao_trafegus text,
  id_integracao_ravex    text
);

-- The vehicle's description as the lists show it: description and plate.
CREATE OR REPLACE FUNCTION zorva_fro.descricao_equipamento(p_codigo numeric)
RETURNS text LANGUAGE sql STABLE AS $$
  SELECT e.descricao || coalesce(' - ' || e.placa, '')
    FROM zorva_fro.equipamento e WHERE e.codigo = p_codigo
$$;

-- Drivers and deliverers at Trafegus.
ALTER TABLE zorva_rh.funcionario
  ADD COLUMN IF NOT EXISTS id_motorista_trafegus text;

-- The manifest's vehicle, driver and deliverers, and its trip at the providers.
-- status_monitoramento holds the Pathfind and Trafegus states as digits ('0' to '3')
-- and the SOAP service's as letters ('P', 'A', 'M', 'C'): text, compared by value.
ALTER TABLE zorva_ven.romaneio
  ADD COLUMN IF NOT EXISTS codigo_veiculo          numeric(10) REFERENCES zorva_fro.equipamento,
  ADD COLUMN IF NOT EXISTS codigo_motorista        numeric(10) REFERENCES zorva_rh.funcionario,
  ADD COLUMN IF NOT EXISTS codigo_entregador       numeric(10) REFERENCES zorva_rh.funcionario,
  ADD COLUMN IF NOT EXISTS codigo_entregador2      numeric(10) REFERENCES zorva_rh.funcionario,
  ADD COLUMN IF NOT EXISTS id_viagem_trafegus      text,
  ADD COLUMN IF NOT EXISTS id_viagem_monitoramento text,
  ADD COLUMN IF NOT EXISTS polyline_roteirizador   text;

-- An order's route at the router and its deliveries at the providers.
ALTER TABLE zorva_ven.pedido
  ADD COLUMN IF NOT EXISTS rota_monitoramento_id    text,
  ADD COLUMN IF NOT EXISTS rota_monitoramento_poi   text,
  ADD COLUMN IF NOT EXISTS id_entrega_monitoramento text,
  ADD COLUMN IF NOT EXISTS id_integracao_ravex      text;

CREATE TABLE IF NOT EXISTS zorva_fin.tipo_cliente (
  sequencial_tipo_cliente numeric(10) PRIMARY KEY,
  descricao               text NOT NULL,
  id_integracao_ravex     text
);
ALTER TABLE zorva_fin.cliente
  ADD COLUMN IF NOT EXISTS id_integracao_ravex text;
ALTER TABLE zorva_ven.produto
  ADD COLUMN IF NOT EXISTS id_integracao_ravex text;
ALTER TABLE zorva_ven.item_pedido
  ADD COLUMN IF NOT EXISTS id_integracao_ravex text;
ALTER TABLE zorva_nfe.nota_fiscal
  ADD COLUMN IF NOT EXISTS id_integracao_monitoramento text;
ALTER TABLE zorva_nfe.item_nota
  ADD COLUMN IF NOT EXISTS id_integracao_monitoramento text;

-- The orders handed to a partner by file or API: situacao_pedido 'F' invoiced,
-- situacao_integracao 'E' sent.
CREATE SEQUENCE IF NOT EXISTS zorva_ven.sq_pedido_integracao;
CREATE TABLE IF NOT EXISTS zorva_ven.pedido_integracao (
  id_pedido_integracao numeric(10) PRIMARY KEY,
  sequencial_pedido    numeric(10) NOT NULL REFERENCES zorva_ven.pedido,
  situacao_pedido      varchar(1),
  situacao_integracao  varchar(1),
  nome_arquivo         text
);
