-- Package pkg_inconsistencia_contabil (of zorva_fis): the inconsistencies the on-line
-- accounting finds, kept per session until the error window shows them.
--
--   pkg_inconsistencia_contabil.registra_inconsistencia(p_codigo_empresa numeric,
--       p_data timestamp, p_chave numeric, p_especie text, p_documento text,
--       p_descricao_erro text) returns void        adds one pending inconsistency
--   pkg_inconsistencia_contabil.grava_inconsistencia() returns void
--       publishes the pending ones into zorva_fis.inconsistencia_contabilizacao
--   pkg_inconsistencia_contabil.zera_inconsistencia() returns void
--       forgets the pending ones
--
-- Pending rows are rows of a table: registered inside a transaction that rolls back,
-- they go with it. The accounting routine that raises a CTB_ONLINE error must therefore
-- register them where they outlive the failed save (after the rollback, or through a
-- connection of its own).

CREATE SCHEMA pkg_inconsistencia_contabil;

CREATE FUNCTION pkg_inconsistencia_contabil.registra_inconsistencia(
    p_codigo_empresa numeric, p_data timestamp, p_chave numeric, p_especie text,
    p_documento text, p_descricao_erro text) RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
  INSERT INTO zorva_privado.inconsistencia_pendente
    (codigo_empresa, data, chave, especie, documento, descricao_erro)
  VALUES (p_codigo_empresa, p_data, p_chave, p_especie, p_documento, p_descricao_erro)
$$;

CREATE FUNCTION pkg_inconsistencia_contabil.grava_inconsistencia() RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
  INSERT INTO zorva_fis.inconsistencia_contabilizacao
    (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM zorva_privado.inconsistencia_pendente
   WHERE sessao = zorva_privado.sessao();
  DELETE FROM zorva_privado.inconsistencia_pendente WHERE sessao = zorva_privado.sessao();
$$;

CREATE FUNCTION pkg_inconsistencia_contabil.zera_inconsistencia() RETURNS void
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$ DELETE FROM zorva_privado.inconsistencia_pendente WHERE sessao = zorva_privado.sessao() $$;
