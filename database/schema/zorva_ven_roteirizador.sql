-- The routes planned by the router and imported as shipping manifests: one import row
-- per route, one row per order the route accepted, one row per route whose plate names
-- no active vehicle; what a manifest made from a route carries, and the order's link to
-- it.

CREATE SEQUENCE IF NOT EXISTS zorva_ven.sq_retorno_roteirizador;
CREATE SEQUENCE IF NOT EXISTS zorva_ven.sq_retorno_roteirizador_pedido;
CREATE SEQUENCE IF NOT EXISTS zorva_ven.sq_retorno_roteirizador_incon;

-- situacao 'F': the import finished.
CREATE TABLE IF NOT EXISTS zorva_ven.retorno_roteirizador (
  id_retorno_roteirizador numeric(10) PRIMARY KEY,
  codigo_empresa          numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  data_importacao         timestamp NOT NULL,
  nome_arquivo            text,
  situacao                varchar(1)
);

CREATE TABLE IF NOT EXISTS zorva_ven.retorno_roteirizador_pedido (
  id_retorno_roteirizador_pedido numeric(10) PRIMARY KEY,
  id_retorno_roteirizador        numeric(10) NOT NULL REFERENCES zorva_ven.retorno_roteirizador,
  codigo_empresa                 numeric(4) NOT NULL,
  placa                          text,
  ordem_carregamento             numeric(5),
  sequencial_pedido              numeric(10) NOT NULL REFERENCES zorva_ven.pedido
);
CREATE INDEX IF NOT EXISTS retorno_roteirizador_pedido_retorno
  ON zorva_ven.retorno_roteirizador_pedido (id_retorno_roteirizador);

-- The manifest number was drawn for the route but no manifest was written: no key to it.
CREATE TABLE IF NOT EXISTS zorva_ven.retorno_roteirizador_inconsis (
  id_inconsistencia        numeric(10) PRIMARY KEY,
  sequencial_romaneio      numeric(10),
  descricao_inconsistencia text,
  codigo_empresa           numeric(4) NOT NULL,
  data_importacao          timestamp NOT NULL,
  sequencial_pedido        numeric(10),
  placa                    text
);

-- A vehicle in use ('A') or out of service.
ALTER TABLE zorva_fro.equipamento
  ADD COLUMN IF NOT EXISTS ativo_inativo varchar(1) NOT NULL DEFAULT 'A';

-- The manifest's route at the router and its import, and the shipping columns an
-- imported manifest is written with (flags 0/1, amounts, kilometres, the freight type).
ALTER TABLE zorva_ven.romaneio
  ADD COLUMN IF NOT EXISTS id_integracao_ravex       text,
  ADD COLUMN IF NOT EXISTS id_retorno_roteirizador   numeric(10)
                           REFERENCES zorva_ven.retorno_roteirizador,
  ADD COLUMN IF NOT EXISTS exportacao                numeric(1),
  ADD COLUMN IF NOT EXISTS valor_frete               numeric(15,2),
  ADD COLUMN IF NOT EXISTS km_inicial                numeric(15,3),
  ADD COLUMN IF NOT EXISTS km_final                  numeric(15,3),
  ADD COLUMN IF NOT EXISTS vale                      numeric(15,2),
  ADD COLUMN IF NOT EXISTS sobra                     numeric(15,2),
  ADD COLUMN IF NOT EXISTS em_expedicao              numeric(1),
  ADD COLUMN IF NOT EXISTS impresso_faturamento      numeric(1),
  ADD COLUMN IF NOT EXISTS impresso_estoque          numeric(1),
  ADD COLUMN IF NOT EXISTS nao_possui_bo             numeric(1),
  ADD COLUMN IF NOT EXISTS nao_possui_cheque         numeric(1),
  ADD COLUMN IF NOT EXISTS pagar_descarga            numeric(1),
  ADD COLUMN IF NOT EXISTS pagar_entrega             numeric(1),
  ADD COLUMN IF NOT EXISTS despesa_adicional_frete   numeric(15,2),
  ADD COLUMN IF NOT EXISTS expedicao_palm            numeric(1),
  ADD COLUMN IF NOT EXISTS valor_pedagio             numeric(15,2),
  ADD COLUMN IF NOT EXISTS liberado                  numeric(1),
  ADD COLUMN IF NOT EXISTS tipo_transporte           varchar(2),
  ADD COLUMN IF NOT EXISTS local_expedicao           varchar(1),
  ADD COLUMN IF NOT EXISTS frete                     varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_modalidade_frete   varchar(2),
  ADD COLUMN IF NOT EXISTS data_saida                timestamp,
  ADD COLUMN IF NOT EXISTS usuario_visto             text;

-- Who put the order on its manifest, and when.
ALTER TABLE zorva_ven.pedido
  ADD COLUMN IF NOT EXISTS usuario_inclusao_romaneio text,
  ADD COLUMN IF NOT EXISTS data_inclusao_romaneio    timestamp;

-- An order refused ('R') does not travel, as a cancelled one ('C').
ALTER TABLE zorva_ven.pedido DROP CONSTRAINT IF EXISTS pedido_situacao_check;
ALTER TABLE zorva_ven.pedido
  ADD CONSTRAINT pedido_situacao_check CHECK (situacao IN ('D', 'A', 'C', 'F', 'E', 'R'));
