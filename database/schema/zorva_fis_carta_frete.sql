-- Freight letters of subcontracted trips and the fuelling orders of trips: the trip
-- order's contract values (CIOT registration, subcontracting total and its deductions),
-- the letter's advance and tolerance, one emission row per printing of a letter, the
-- users who may reprint a letter as a clean copy, the carriers' header removal, and the
-- fuelling orders with their supplier, vehicle, quantity and fuel.

ALTER TABLE zorva_fis.cte_viagem_pedido
  ADD COLUMN IF NOT EXISTS registro_ciot        text,
  ADD COLUMN IF NOT EXISTS total_subcontratacao numeric(15,2),
  ADD COLUMN IF NOT EXISTS valor_seguro         numeric(15,2),
  ADD COLUMN IF NOT EXISTS valor_pedagio        numeric(15,2),
  ADD COLUMN IF NOT EXISTS valor_inss           numeric(15,2),
  ADD COLUMN IF NOT EXISTS valor_sistsenat      numeric(15,2),
  ADD COLUMN IF NOT EXISTS valor_irrf           numeric(15,2);

ALTER TABLE zorva_fis.cte_carta_frete
  ADD COLUMN IF NOT EXISTS subcontratado_adiantamento numeric(15,2),
  ADD COLUMN IF NOT EXISTS valor_combinado            numeric(15,2),
  ADD COLUMN IF NOT EXISTS quantidade_entregue        numeric(15,3),
  ADD COLUMN IF NOT EXISTS percentual_tolerancia      numeric(7,2),
  ADD COLUMN IF NOT EXISTS tipo_tolerancia            varchar(1),
  ADD COLUMN IF NOT EXISTS outros_descontos           numeric(15,2);

-- One row per printing of a freight letter (the first print and every clean reprint).
CREATE SEQUENCE IF NOT EXISTS zorva_fis.sq_cte_carta_frete_emissao;
CREATE TABLE IF NOT EXISTS zorva_fis.cte_carta_frete_emissao (
  id_cte_carta_frete_emissao numeric(10) PRIMARY KEY,
  id_cte_carta_frete         numeric(10) NOT NULL REFERENCES zorva_fis.cte_carta_frete,
  usuario                    text NOT NULL,
  data                       timestamp NOT NULL
);
CREATE INDEX IF NOT EXISTS cte_carta_frete_emissao_carta
  ON zorva_fis.cte_carta_frete_emissao (id_cte_carta_frete);

-- Users who may reprint a letter without the "Sem Valor" marks.
CREATE TABLE IF NOT EXISTS zorva_fis.parametros_usuario_2via (
  usuario text PRIMARY KEY
);

-- Carriers whose freight letters are printed without the issuer's header.
ALTER TABLE zorva_ven.parametros
  ADD COLUMN IF NOT EXISTS retirar_cabecalho_carta_frete numeric(1);

-- Fuelling orders of a trip: situacao C cancelled; an order with an incoming invoice was
-- settled. completar_tanque 1: fill the tank, whatever the litres.
ALTER TABLE zorva_fis.cte_viagem_abastecimento
  ADD COLUMN IF NOT EXISTS numero_ordem            numeric(10),
  ADD COLUMN IF NOT EXISTS situacao                varchar(1) NOT NULL DEFAULT 'A',
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada numeric(10),
  ADD COLUMN IF NOT EXISTS fornecedor              text,
  ADD COLUMN IF NOT EXISTS fornecedor_cnpj         varchar(14),
  ADD COLUMN IF NOT EXISTS placa                   varchar(8),
  ADD COLUMN IF NOT EXISTS combustivel             text,
  ADD COLUMN IF NOT EXISTS completar_tanque        numeric(1) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS responsavel             text,
  ADD COLUMN IF NOT EXISTS data_ordem              date;

-- The incoming invoice made from a freight letter (one per letter), which records the
-- subcontracted freight bought from the carrier.
ALTER TABLE zorva_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS sequencial_carta_frete numeric(10) REFERENCES zorva_fis.cte_carta_frete;
CREATE UNIQUE INDEX IF NOT EXISTS nota_entrada_carta_frete
  ON zorva_mat.nota_entrada (sequencial_carta_frete) WHERE sequencial_carta_frete IS NOT NULL;

-- The company that issues a trip's CT-e: the trip page shows only the CT-e of an issuer
-- with the trip issuer's CNPJ.
ALTER TABLE zorva_fis.cte_viagem
  ADD COLUMN IF NOT EXISTS codigo_empresa numeric(4) REFERENCES zorva_fis.empresa;
