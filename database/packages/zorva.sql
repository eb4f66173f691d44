-- Standalone routines and views of schema zorva.
--
--   zorva.set_nls_parameters() returns void
--   zorva.permissao_empresa(numeric) returns numeric   1 allowed, 0 not
--   zorva.empresas_permitidas (view: codigo_empresa)
--   zorva.so_numero(text) returns text                 the digits of a text

-- Session settings that keep the SQL side independent of the client's locale:
-- dates written and read as ISO with day-before-month for ambiguous input, the time
-- zone the companies work in, numbers and money formatted by to_char without locale.
CREATE FUNCTION zorva.set_nls_parameters() RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM set_config('DateStyle', 'ISO, DMY', false);
  PERFORM set_config('IntervalStyle', 'postgres', false);
  PERFORM set_config('TimeZone', 'America/Sao_Paulo', false);
  PERFORM set_config('lc_numeric', 'C', false);
  PERFORM set_config('lc_monetary', 'C', false);
  PERFORM set_config('lc_time', 'C', false);
  PERFORM set_config('extra_float_digits', '1', false);
END
$$;

-- Whether the session's user is a superuser of the database (who sees every company).
-- PL/pgSQL, so that a statement that calls it is not given an init plan for it: a
-- statement with an init plan at its top level cannot be run by parallel workers.
-- Read-only and on the session user, which parallel workers share: parallel safe.
CREATE FUNCTION zorva.superusuario() RETURNS boolean
LANGUAGE plpgsql STABLE PARALLEL SAFE
AS $$
BEGIN
  RETURN coalesce((SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = session_user),
                  false);
END
$$;

-- Whether the session's user may see a company: a row of zorva.usuario_empresa with
-- permitido = 1; the product's user ZORVA and superusers see every company. It reads
-- tables and the session user only: parallel safe.
CREATE FUNCTION zorva.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
  SELECT CASE
           WHEN zorva.usuario() = 'ZORVA'
                OR (SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = session_user)
             THEN CASE WHEN EXISTS (SELECT 1 FROM zorva_fis.empresa e
                                     WHERE e.codigo_empresa = p_codigo_empresa) THEN 1 ELSE 0 END
           WHEN EXISTS (SELECT 1 FROM zorva.usuario_empresa u
                         WHERE u.usuario = zorva.usuario()
                           AND u.codigo_empresa = p_codigo_empresa
                           AND u.permitido = 1) THEN 1
           ELSE 0
         END
$$;

-- The companies the session's user may see; one column, so that callers may write
-- "codigo_empresa in (select * from zorva.empresas_permitidas)". Written so that a list
-- narrowed by it may still be read by parallel workers: no init plan (the superuser
-- question is a function) and no correlated sub-select (a correlated sub-select keeps a
-- statement in the leader; an uncorrelated IN is hashed once).
CREATE VIEW zorva.empresas_permitidas AS
  SELECT e.codigo_empresa
    FROM zorva_fis.empresa e
   WHERE zorva.usuario() = 'ZORVA'
      OR zorva.superusuario()
      OR e.codigo_empresa IN (SELECT u.codigo_empresa FROM zorva.usuario_empresa u
                               WHERE u.usuario = zorva.usuario()
                                 AND u.permitido = 1);

-- The digits of a text, in their order ('8471.30.12' gives '84713012'); a text without
-- digits gives null, as an empty text is null to the module. Immutable, so that a code
-- stored with its punctuation can be indexed and compared by its digits.
--   SELECT zorva.so_numero('12.345.678/0001-90')   -- '12345678000190'
CREATE FUNCTION zorva.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT nullif(regexp_replace(p_texto, '[^0-9]', '', 'g'), '')
$$;

-- The fiscal classifications by the digits of their NCM (the NCM check of the items).
CREATE INDEX classificacao_fiscal_ncm_digitos ON zorva_fis.classificacao_fiscal (zorva.so_numero(codigo_ncm));
