-- Privileges of the application role zorva_user over every schema of the module:
-- the product's schemas (zorva%) and the packages (pkg_%). Schema zorva_privado holds
-- the storage of session-private views and stays closed: the views are the only way in.
-- Rights and company permissions are read-only to the application.
DO $$
DECLARE
  s name;
BEGIN
  FOR s IN SELECT nspname FROM pg_namespace
            WHERE (nspname LIKE 'zorva%' OR nspname LIKE 'pkg\_%')
              AND nspname <> 'zorva_privado'
  LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO zorva_user', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO zorva_user', s);
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO zorva_user', s);
    EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO zorva_user', s);
    EXECUTE format('GRANT EXECUTE ON ALL PROCEDURES IN SCHEMA %I TO zorva_user', s);
  END LOOP;
END
$$;

REVOKE ALL ON SCHEMA zorva_privado FROM PUBLIC;
REVOKE INSERT, UPDATE, DELETE ON zorva.usuario_form_direito, zorva.usuario_empresa FROM zorva_user;
REVOKE INSERT, UPDATE, DELETE ON zorva.config_zorva, zorva.parameters FROM zorva_user;
-- Document groups and their members decide who may change model statements.
REVOKE INSERT, UPDATE, DELETE ON zorva.grupo_documento, zorva.grupo_documento_usuario FROM zorva_user;
GRANT SELECT ON public.dual TO zorva_user;
-- Which species and occurrence types a user may use, and the approval history the delete
-- check reads, are kept by other modules: read-only here.
REVOKE INSERT, UPDATE, DELETE ON zorva_fin.especie_titulo_usuario, zorva_fin.ocorrencia_pagar_usuario,
  zorva_fin.titulo_pagar_aprovacao FROM zorva_user;
-- The workstations' peripheral settings are kept by the production module.
REVOKE INSERT, UPDATE, DELETE ON zorva_pcp.parametro_balanca FROM zorva_user;
-- The emission manager's password: every other column of the manager parameters stays
-- readable; the password only through zorva_nfe.senha_manager (definer's rights).
REVOKE SELECT ON zorva_nfe.parametros FROM zorva_user;
DO $$
DECLARE
  colunas text;
BEGIN
  SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO colunas
    FROM pg_attribute
   WHERE attrelid = 'zorva_nfe.parametros'::regclass AND attnum > 0 AND NOT attisdropped
     AND attname <> 'edoc_senha';
  EXECUTE format('GRANT SELECT (%s) ON zorva_nfe.parametros TO zorva_user', colunas);
END
$$;
REVOKE ALL ON FUNCTION zorva_nfe.senha_manager(numeric) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION zorva_nfe.senha_manager(numeric) TO zorva_user;
-- The integrations' settings are read one by one through zorva_mat.configuracao_integracao.
REVOKE ALL ON zorva_mat.integracao_configuracao FROM zorva_user;
-- The terminals' manager password, likewise: every other column of their parameters stays
-- readable; the password only through zorva_pdv.senha_manager_pdv.
REVOKE SELECT ON zorva_pdv.parametros FROM zorva_user;
DO $$
DECLARE
  colunas text;
BEGIN
  SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO colunas
    FROM pg_attribute
   WHERE attrelid = 'zorva_pdv.parametros'::regclass AND attnum > 0 AND NOT attisdropped
     AND attname <> 'edoc_senha';
  EXECUTE format('GRANT SELECT (%s) ON zorva_pdv.parametros TO zorva_user', colunas);
END
$$;
REVOKE ALL ON FUNCTION zorva_pdv.senha_manager_pdv(numeric) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION zorva_pdv.senha_manager_pdv(numeric) TO zorva_user;
-- The insurers' web-service passwords: every other column of the insurers stays readable;
-- the password only through zorva_fis.senha_seguradora.
REVOKE SELECT ON zorva_fis.seguradora FROM zorva_user;
DO $$
DECLARE
  colunas text;
BEGIN
  SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO colunas
    FROM pg_attribute
   WHERE attrelid = 'zorva_fis.seguradora'::regclass AND attnum > 0 AND NOT attisdropped
     AND attname <> 'senha_web_service';
  EXECUTE format('GRANT SELECT (%s) ON zorva_fis.seguradora TO zorva_user', colunas);
END
$$;
REVOKE ALL ON FUNCTION zorva_fis.senha_seguradora(numeric) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION zorva_fis.senha_seguradora(numeric) TO zorva_user;
