-- Privileges of the application role zorva_user over every schema of the module:
-- the product's schemas (zorva%) and the packages (pkg_%). Schema zorva_privado holds
-- the storage of session-private views and stays closed: the views are the only way in.
-- Every table and view is readable; INSERT, UPDATE and DELETE are granted on the tables
-- of the rights policy (zorva.direito_tabela, rights.sql) only, each guarded there by its
-- window's rights. A table the module only reads is read-only to the application.
DO $$
DECLARE
  s name;
  t text;
BEGIN
  FOR s IN SELECT nspname FROM pg_namespace
            WHERE (nspname LIKE 'zorva%' OR nspname LIKE 'pkg\_%')
              AND nspname <> 'zorva_privado'
  LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO zorva_user', s);
    EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA %I TO zorva_user', s);
    EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %I TO zorva_user', s);
    EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO zorva_user', s);
    EXECUTE format('GRANT EXECUTE ON ALL PROCEDURES IN SCHEMA %I TO zorva_user', s);
  END LOOP;
  FOR t IN SELECT tabela FROM zorva.direito_tabela LOOP
    EXECUTE format('GRANT INSERT, UPDATE, DELETE ON %s TO zorva_user', t::regclass);
  END LOOP;
END
$$;

-- Routines with their owner's rights run for the module's role only, never for PUBLIC
-- (every function is executable by PUBLIC when created).
DO $$
DECLARE
  f regprocedure;
BEGIN
  FOR f IN SELECT p.oid FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
            WHERE p.prosecdef AND (n.nspname LIKE 'zorva%' OR n.nspname LIKE 'pkg\_%')
  LOOP
    EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f);
    EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO zorva_user', f);
  END LOOP;
END
$$;

REVOKE ALL ON SCHEMA zorva_privado FROM PUBLIC;
GRANT SELECT ON public.dual TO zorva_user;
-- Stored secrets: every other column of their tables stays readable; the secret itself
-- only through a routine with its owner's rights (the module's connection set-up and the
-- integrations call them).
--   zorva_nfe.parametros.edoc_senha          zorva_nfe.senha_manager(codigo_empresa)
--   zorva_pdv.parametros.edoc_senha          zorva_pdv.senha_manager_pdv(codigo_empresa)
--   zorva_fis.seguradora.senha_web_service   zorva_fis.senha_seguradora(id_seguradora)
--   zorva_mat.integracao_api.senha, token    zorva_mat.credenciais_integracao(id_integracao_api)
--   zorva_ven.parametros.web_service_senha   zorva_ven.senha_web_service(codigo_empresa)
DO $$
DECLARE
  r record;
  colunas text;
BEGIN
  FOR r IN SELECT v.tabela::regclass AS tabela, v.segredos
             FROM (VALUES ('zorva_nfe.parametros', ARRAY['edoc_senha']),
                          ('zorva_pdv.parametros', ARRAY['edoc_senha']),
                          ('zorva_fis.seguradora', ARRAY['senha_web_service']),
                          ('zorva_mat.integracao_api', ARRAY['senha', 'token']),
                          ('zorva_ven.parametros', ARRAY['web_service_senha'])) AS v(tabela, segredos)
  LOOP
    SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO colunas
      FROM pg_attribute
     WHERE attrelid = r.tabela AND attnum > 0 AND NOT attisdropped
       AND attname <> ALL (r.segredos);
    EXECUTE format('REVOKE SELECT ON %s FROM zorva_user', r.tabela);
    EXECUTE format('GRANT SELECT (%s) ON %s TO zorva_user', colunas, r.tabela);
  END LOOP;
END
$$;
-- The integrations' settings are read one by one through zorva_mat.configuracao_integracao.
REVOKE ALL ON zorva_mat.integracao_configuracao FROM zorva_user;
