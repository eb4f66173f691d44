-- Package pkg_zorva: the session's current company, current window and rights.
-- State lives in session settings (zorva.empresa, zorva.form, zorva.nota_suprimento);
-- like any setting, a value set inside a transaction that rolls back is undone.
--
--   pkg_zorva.set_empresa(numeric) returns void        null clears
--   pkg_zorva.get_empresa() returns numeric             null when never set
--   pkg_zorva.set_form(text) returns void               window shown now (its class name)
--   pkg_zorva.get_form() returns text                   upper case; null when never set
--   pkg_zorva.get_no_insert() returns integer           1 denied for the current window, else 0
--   pkg_zorva.get_no_update() returns integer
--   pkg_zorva.get_no_delete() returns integer
--   pkg_zorva.set_nota_suprimento(integer) returns void
--   pkg_zorva.get_nota_suprimento() returns integer     0 when never set

CREATE SCHEMA pkg_zorva;

CREATE FUNCTION pkg_zorva.set_empresa(p_empresa numeric) RETURNS void
LANGUAGE sql
AS $$ SELECT set_config('zorva.empresa', coalesce(p_empresa::text, ''), false) $$;

CREATE FUNCTION pkg_zorva.get_empresa() RETURNS numeric
LANGUAGE sql STABLE
AS $$ SELECT nullif(current_setting('zorva.empresa', true), '')::numeric $$;

CREATE FUNCTION pkg_zorva.set_form(p_form text) RETURNS void
LANGUAGE sql
AS $$ SELECT set_config('zorva.form', coalesce(upper(trim(p_form)), ''), false) $$;

CREATE FUNCTION pkg_zorva.get_form() RETURNS text
LANGUAGE sql STABLE
AS $$ SELECT nullif(current_setting('zorva.form', true), '') $$;

-- One right of the session's user for the current window: 1 when denied.
CREATE FUNCTION pkg_zorva.direito_negado(p_acao text) RETURNS integer
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(max(CASE p_acao
                        WHEN 'INSERT' THEN d.no_insert
                        WHEN 'UPDATE' THEN d.no_update
                        WHEN 'DELETE' THEN d.no_delete
                      END), 0)::integer
    FROM zorva.usuario_form_direito d
   WHERE d.usuario = zorva.usuario()
     AND d.form = pkg_zorva.get_form()
$$;

CREATE FUNCTION pkg_zorva.get_no_insert() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT pkg_zorva.direito_negado('INSERT') $$;

CREATE FUNCTION pkg_zorva.get_no_update() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT pkg_zorva.direito_negado('UPDATE') $$;

CREATE FUNCTION pkg_zorva.get_no_delete() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT pkg_zorva.direito_negado('DELETE') $$;

-- Marks the invoice being edited as a stock-supplies invoice (1) or not (0).
CREATE FUNCTION pkg_zorva.set_nota_suprimento(p_nota_suprimento integer) RETURNS void
LANGUAGE sql
AS $$ SELECT set_config('zorva.nota_suprimento', coalesce(p_nota_suprimento, 0)::text, false) $$;

CREATE FUNCTION pkg_zorva.get_nota_suprimento() RETURNS integer
LANGUAGE sql STABLE
AS $$ SELECT coalesce(nullif(current_setting('zorva.nota_suprimento', true), '')::integer, 0) $$;
