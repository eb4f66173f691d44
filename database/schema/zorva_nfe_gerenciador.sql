-- What the document manager window reads besides the NF-e: the emission manager's
-- connection and contingency settings of each company, the sales switches that decide
-- how the company issues its documents, and the country the installation runs in.
-- Columns are added only when missing, so that other parts of the schema may declare
-- them too.

ALTER TABLE zorva_nfe.parametros
  ADD COLUMN IF NOT EXISTS edoc_host                 text,
  ADD COLUMN IF NOT EXISTS edoc_porta                numeric(5),
  ADD COLUMN IF NOT EXISTS edoc_grupo                text,
  ADD COLUMN IF NOT EXISTS edoc_usuario              text,
  ADD COLUMN IF NOT EXISTS edoc_senha                text,  -- the setting ZORVA_EDOC_SENHA replaces it
  ADD COLUMN IF NOT EXISTS edoc_delimitador          varchar(1),
  ADD COLUMN IF NOT EXISTS edoc_serie_scan           text,
  ADD COLUMN IF NOT EXISTS edoc_motivos_contingencia text,  -- ";"-separated
  ADD COLUMN IF NOT EXISTS impressoras_edoc          text,
  ADD COLUMN IF NOT EXISTS versao_cte_modal          text,
  ADD COLUMN IF NOT EXISTS qtd_dias_notificacao      numeric(4),  -- null: 50 days
  ADD COLUMN IF NOT EXISTS ativa_controle_epec       numeric(1),
  ADD COLUMN IF NOT EXISTS controle_epec_intervalo   numeric(5);  -- minutes

-- The manager's password of a company. The column is closed to the application role
-- (grants.sql): the module's connection set-up reads it through this function, which runs
-- with its owner's rights.
CREATE FUNCTION zorva_nfe.senha_manager(p_codigo_empresa numeric) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$ SELECT p.edoc_senha FROM zorva_nfe.parametros p WHERE p.codigo_empresa = p_codigo_empresa $$;

-- utiliza_nfe 1: the company issues through the emission manager; otherwise it prints
-- pre-printed invoices.
ALTER TABLE zorva_ven.parametros
  ADD COLUMN IF NOT EXISTS utiliza_nfe                    numeric(1),
  ADD COLUMN IF NOT EXISTS utiliza_monitoramento_viagem   numeric(1),
  ADD COLUMN IF NOT EXISTS layout_integracao              varchar(1),
  ADD COLUMN IF NOT EXISTS imprime_recibo_pgto_entrega    numeric(1),
  ADD COLUMN IF NOT EXISTS integra_safe_trace             numeric(1),
  ADD COLUMN IF NOT EXISTS nao_enviar_transp_op_intermun  numeric(1),
  ADD COLUMN IF NOT EXISTS id_documento_termo_compromisso numeric(10),
  ADD COLUMN IF NOT EXISTS nfe_tarja_cancelada            numeric(1),
  ADD COLUMN IF NOT EXISTS imprime_documento_pdf          numeric(1);

-- The BACEN code of the installation's country (5860: Paraguay, where the manager's
-- status is not consulted and every progress line is also shown in a box).
ALTER TABLE zorva.config_zorva
  ADD COLUMN IF NOT EXISTS codigo_pais_empresa numeric(4);
