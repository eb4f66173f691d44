-- Schema zorva: session hand-over, selection lists, configuration, audit log, rights.
--
-- Session-private scratch tables. zorva.zorva_session and zorva.clausula_in are views
-- over tables of schema zorva_privado (to which the application role has no access).
-- Each row carries the identity of the backend that wrote it (zorva_privado.sessao():
-- pid plus the backend's start time, so a reused pid never sees a dead session's rows);
-- the views show and change only the current session's rows, and WITH CHECK OPTION
-- keeps a session from writing rows under another identity. Rows of sessions that have
-- ended are removed by the first insert of each new session (a statement trigger), so
-- the tables stay small without a scheduled job. To add another such table: a base
-- table in zorva_privado with the column sessao, a view filtered on it, and the
-- trigger zorva_privado.limpa_sessoes_encerradas.

CREATE SCHEMA IF NOT EXISTS zorva;
CREATE SCHEMA zorva_privado;

-- Identity of the current backend. SECURITY DEFINER: after SET ROLE the current role may
-- not read its own backend's start time from the statistics views.
CREATE FUNCTION zorva_privado.sessao() RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER PARALLEL RESTRICTED
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT pg_backend_pid()::text || '@' ||
         (extract(epoch FROM a.backend_start) * 1000000)::bigint::text
    FROM pg_stat_get_activity(pg_backend_pid()) a
$$;

-- Statement trigger on each base table: the first insert of a session deletes the rows
-- of backends that no longer exist. Rows another session is deleting are skipped.
-- The server hands out the list of backends once per transaction and keeps it until
-- the transaction ends (any earlier look at a backend, sessao() included, takes it),
-- so the trigger first drops that list and reads the backends as they are now: a
-- session that connected after this transaction began is alive and keeps its rows.
-- A backend that started after the list was read is not in it either; its rows are
-- kept by their start time (the part after '@' of the identity).
CREATE FUNCTION zorva_privado.limpa_sessoes_encerradas() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  marca text := 'zorva.limpeza_' || TG_TABLE_NAME;
  atual text := zorva_privado.sessao();
  vivas text[];
  lida bigint;
BEGIN
  IF current_setting(marca, true) IS NOT DISTINCT FROM atual THEN
    RETURN NULL;
  END IF;
  PERFORM pg_stat_clear_snapshot();
  lida := (extract(epoch FROM clock_timestamp()) * 1000000)::bigint;
  SELECT array_agg(a.pid::text || '@' || (extract(epoch FROM a.backend_start) * 1000000)::bigint::text)
    INTO vivas
    FROM pg_stat_get_activity(NULL) a
   WHERE a.pid IS NOT NULL AND a.backend_start IS NOT NULL;
  EXECUTE format(
    'DELETE FROM %I.%I WHERE ctid IN (SELECT ctid FROM %I.%I'
    ' WHERE sessao <> ALL ($1) AND split_part(sessao, ''@'', 2)::bigint < $2'
    ' FOR UPDATE SKIP LOCKED)',
    TG_TABLE_SCHEMA, TG_TABLE_NAME, TG_TABLE_SCHEMA, TG_TABLE_NAME)
    USING vivas, lida;
  PERFORM set_config(marca, atual, false);
  RETURN NULL;
END
$$;

-- Hand-over of the host's connection parameters: one row per parameter, name prefixed
-- with '*BDE*', n_value the order of the lines.
CREATE TABLE zorva_privado.zorva_session (
  sessao  text NOT NULL DEFAULT zorva_privado.sessao(),
  name    text,
  c_value text,
  n_value numeric
);
CREATE INDEX zorva_session_sessao ON zorva_privado.zorva_session (sessao);
CREATE TRIGGER zorva_session_limpeza AFTER INSERT ON zorva_privado.zorva_session
  FOR EACH STATEMENT EXECUTE FUNCTION zorva_privado.limpa_sessoes_encerradas();

CREATE VIEW zorva.zorva_session AS
  SELECT name, c_value, n_value
    FROM zorva_privado.zorva_session
   WHERE sessao = zorva_privado.sessao()
  WITH CASCADED CHECK OPTION;

-- Selection lists for sub-selects: a list is the set of the session's rows of one key.
CREATE TABLE zorva_privado.clausula_in (
  sessao   text NOT NULL DEFAULT zorva_privado.sessao(),
  chave    integer NOT NULL,
  numero   numeric,
  data     timestamp,
  caracter text
);
CREATE INDEX clausula_in_sessao_chave ON zorva_privado.clausula_in (sessao, chave);
CREATE TRIGGER clausula_in_limpeza AFTER INSERT ON zorva_privado.clausula_in
  FOR EACH STATEMENT EXECUTE FUNCTION zorva_privado.limpa_sessoes_encerradas();

CREATE VIEW zorva.clausula_in AS
  SELECT chave, numero, data, caracter
    FROM zorva_privado.clausula_in
   WHERE sessao = zorva_privado.sessao()
  WITH CASCADED CHECK OPTION;

-- System switches: exactly one row, read by column name.
CREATE TABLE zorva.config_zorva (
  ativa_log_auditoria          numeric(1),   -- 0 writes the audit log; any other value or null does not
  validar_cnpj_cpf             numeric(1),
  mascara_cnpj                 text,
  mascara_cpf                  text,
  moeda_nacional               numeric,      -- index of the national currency
  moeda_estrangeira1           numeric,
  moeda_estrangeira2           numeric,
  aprovacao_pagamento          numeric(1),
  recibo_titulo_pagar          numeric(1),
  imprime_recibo_pagar         text,         -- receipt layout, e.g. 'LAYOUT_C'
  insere_titulo_automatico_nf  numeric(1),
  recupera_ipi                 numeric(1),
  data_sistema_custo_ne        date,
  calculo_faturamento          text,
  ativa_nota_entrada_unificada numeric(1),
  inicio_imposto_entrada_auto  date,
  -- switches of the incoming-invoice header editor (1 = on)
  gerar_item_entrada           numeric(1),   -- stock items generated from the NF-e items
  documento_nota_entrada       numeric(1),   -- the document number shows before the complement
  visualiza_numero_complemento numeric(1),   -- the complement number shows
  utiliza_objeto_custo_entrada numeric(1),   -- commitment and cost object on the header
  plano_contas_unificado       numeric(1)    -- commitments are ledger accounts
);
CREATE UNIQUE INDEX config_zorva_uma_linha ON zorva.config_zorva ((true));

-- Audit rows.
CREATE TABLE zorva.log_zorva (
  usuario    text NOT NULL DEFAULT zorva.usuario(),
  data       timestamp NOT NULL DEFAULT sysdate(),
  form       text,
  action     text,
  observacao text
);
CREATE INDEX log_zorva_data ON zorva.log_zorva (data);

-- Parameters of this database; the smallest name names the base.
CREATE TABLE zorva.parameters (
  name    text PRIMARY KEY,
  c_value text,
  n_value numeric
);

-- Rights per user and window: 1 denies the action. A missing row, or a null or 0
-- value, allows it. User and window are kept in upper case.
CREATE TABLE zorva.usuario_form_direito (
  usuario   text NOT NULL CHECK (usuario = upper(usuario)),
  form      text NOT NULL CHECK (form = upper(form)),
  no_insert numeric(1) NOT NULL DEFAULT 0 CHECK (no_insert IN (0, 1)),
  no_update numeric(1) NOT NULL DEFAULT 0 CHECK (no_update IN (0, 1)),
  no_delete numeric(1) NOT NULL DEFAULT 0 CHECK (no_delete IN (0, 1)),
  PRIMARY KEY (usuario, form)
);

-- Companies a user may see (permitido = 1). The product's own user ZORVA and database
-- superusers see every company (zorva.permissao_empresa). The foreign key to
-- zorva_fis.empresa is added with that table.
CREATE TABLE zorva.usuario_empresa (
  usuario        text NOT NULL CHECK (usuario = upper(usuario)),
  codigo_empresa numeric(4) NOT NULL,
  permitido      numeric(1) NOT NULL DEFAULT 1 CHECK (permitido IN (0, 1)),
  PRIMARY KEY (usuario, codigo_empresa)
);
