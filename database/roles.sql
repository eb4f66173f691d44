-- Cluster-wide roles of the module. Roles outlive any one database, so each is created
-- only when missing; several loads may run at once, hence the duplicate handlers.
--
--   zorva_user  NOLOGIN  the application role: holds every privilege the module needs.
--                        Sessions log in as their own user and run SET ROLE zorva_user
--                        (membership takes the place of a role password).
--   zorva       LOGIN    the product's own user (the schema owner's account of the host);
--                        member of zorva_user.
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT * FROM (VALUES ('zorva_user', false), ('zorva', true)) AS v(nome, login) LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r.nome) THEN
      BEGIN
        EXECUTE format('CREATE ROLE %I %s', r.nome, CASE WHEN r.login THEN 'LOGIN' ELSE 'NOLOGIN' END);
      EXCEPTION WHEN duplicate_object OR unique_violation THEN
        NULL;  -- created meanwhile by a concurrent load
      END;
    END IF;
  END LOOP;
  IF NOT pg_has_role('zorva', 'zorva_user', 'MEMBER') THEN
    GRANT zorva_user TO zorva;
  END IF;
END
$$;
