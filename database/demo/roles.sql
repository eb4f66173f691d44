-- Demo login users (cluster-wide, created only when missing): clerks of the invoice
-- department. No password: the private cluster trusts its socket. Each is a member of
-- the application role.
DO $$
DECLARE
  u text;
BEGIN
  FOREACH u IN ARRAY ARRAY['joao', 'maria', 'ana'] LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = u) THEN
      BEGIN
        EXECUTE format('CREATE ROLE %I LOGIN', u);
      EXCEPTION WHEN duplicate_object OR unique_violation THEN
        NULL;
      END;
    END IF;
    IF NOT pg_has_role(u, 'zorva_user', 'MEMBER') THEN
      EXECUTE format('GRANT zorva_user TO %I', u);
    END IF;
  END LOOP;
END
$$;
