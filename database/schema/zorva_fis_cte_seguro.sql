-- Cargo insurance of the CT-e and of the manifests that carry them: the insurers and how
-- they take registrations (averbação) by web service, the registration state and answers
-- on the CT-e's insurance rows, the trip orders' insurance rows, and the insurance rows of
-- the MDF-e with the registration numbers they send.

-- Insurers. utiliza_web_service 1: the registrations go to the insurer's SOAP service with
-- the company's code there (codigo_atm) and the insurer's user and password.
-- bo_enviar_averbacao_pendente 1: a cancelled CT-e whose cancellation at the insurer is
-- still pending is sent again on every later run, while its issue date is at most
-- numero_dia_envio days back. The password is closed to the application role (grants.sql):
-- the module reads it through zorva_fis.senha_seguradora only when it calls the insurer.
CREATE TABLE IF NOT EXISTS zorva_fis.seguradora (
  id_seguradora                numeric(10) PRIMARY KEY,
  nome                         text NOT NULL,
  cnpj                         varchar(14),
  utiliza_web_service          numeric(1) NOT NULL DEFAULT 0,
  codigo_atm                   text,
  usuario_web_service          text,
  senha_web_service            text,
  bo_enviar_averbacao_pendente numeric(1) NOT NULL DEFAULT 0,
  numero_dia_envio             numeric(4)
);

CREATE FUNCTION zorva_fis.senha_seguradora(p_id_seguradora numeric) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$ SELECT s.senha_web_service FROM zorva_fis.seguradora s WHERE s.id_seguradora = p_id_seguradora $$;

-- The registration of a CT-e's insurance row (the one whose responsible is the CT-e's
-- issuer, responsavel_seguro 4): situacao_averbacao A registered, P pending, C cancelled
-- (null counts as P); origem_averbacao A when the registration came from the insurer's
-- service; the insurer's answers to the registration and to its cancellation.
ALTER TABLE zorva_fis.cte_seguro
  ADD COLUMN IF NOT EXISTS id_seguradora            numeric(10) REFERENCES zorva_fis.seguradora,
  ADD COLUMN IF NOT EXISTS situacao_averbacao       varchar(1)
    CHECK (situacao_averbacao IN ('A', 'P', 'C')),
  ADD COLUMN IF NOT EXISTS origem_averbacao         varchar(1),
  ADD COLUMN IF NOT EXISTS xml_retorno_averbacao    text,
  ADD COLUMN IF NOT EXISTS xml_retorno_cancelamento text,
  ADD COLUMN IF NOT EXISTS usuario_averbacao        text,
  ADD COLUMN IF NOT EXISTS usuario_cancelamento     text,
  ADD COLUMN IF NOT EXISTS data_averbacao           timestamp,
  ADD COLUMN IF NOT EXISTS data_cancelamento        timestamp;
CREATE SEQUENCE IF NOT EXISTS zorva_fis.sq_cte_seguro;
CREATE INDEX IF NOT EXISTS cte_seguro_cte ON zorva_fis.cte_seguro (id_cte);

-- A trip order has its own key, so that its insurance rows can name it.
CREATE SEQUENCE IF NOT EXISTS zorva_fis.sq_cte_viagem_pedido;
ALTER TABLE zorva_fis.cte_viagem_pedido
  ADD COLUMN IF NOT EXISTS id_cte_viagem_pedido numeric(10) NOT NULL
    DEFAULT nextval('zorva_fis.sq_cte_viagem_pedido') UNIQUE;

-- The insurance of a trip order, per insurer: the registration number of the order's CT-e.
CREATE SEQUENCE IF NOT EXISTS zorva_fis.sq_cte_viagem_pedido_seguro;
CREATE TABLE IF NOT EXISTS zorva_fis.cte_viagem_pedido_seguro (
  id_cte_viagem_pedido_seguro numeric(10) PRIMARY KEY
    DEFAULT nextval('zorva_fis.sq_cte_viagem_pedido_seguro'),
  id_cte_viagem_pedido        numeric(10) NOT NULL
    REFERENCES zorva_fis.cte_viagem_pedido (id_cte_viagem_pedido) ON DELETE CASCADE,
  id_seguradora               numeric(10) NOT NULL REFERENCES zorva_fis.seguradora,
  numero_apolice              text,
  numero_averbacao            text
);

-- The insurances of a manifest (responsavel_seguro 4 the manifest's issuer, 5 the
-- contractor) and the registration numbers each sends; the registrations of the CT-e a
-- manifest carries are added and removed here as the insurer confirms them.
CREATE SEQUENCE IF NOT EXISTS zorva_fis.sq_mdfe_seguro;
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_seguro (
  id_mdfe_seguro     numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fis.sq_mdfe_seguro'),
  id_mdfe            numeric(10) NOT NULL REFERENCES zorva_fis.mdfe ON DELETE CASCADE,
  responsavel_seguro numeric(1) NOT NULL,
  cnpj_responsavel   varchar(14),
  id_seguradora      numeric(10) REFERENCES zorva_fis.seguradora,
  nome_seguradora    text,
  cnpj_seguradora    varchar(14),
  numero_apolice     text
);
CREATE INDEX IF NOT EXISTS mdfe_seguro_mdfe ON zorva_fis.mdfe_seguro (id_mdfe);

CREATE SEQUENCE IF NOT EXISTS zorva_fis.sq_mdfe_seguro_averbacao;
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_seguro_averbacao (
  id_mdfe_seguro_averbacao numeric(10) PRIMARY KEY
    DEFAULT nextval('zorva_fis.sq_mdfe_seguro_averbacao'),
  id_mdfe_seguro           numeric(10) NOT NULL REFERENCES zorva_fis.mdfe_seguro ON DELETE CASCADE,
  numero_averbacao         text
);
CREATE INDEX IF NOT EXISTS mdfe_seguro_averbacao_seguro
  ON zorva_fis.mdfe_seguro_averbacao (id_mdfe_seguro);
