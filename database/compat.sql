-- Helpers that keep the Oracle semantics the module's statements rely on, where
-- PostgreSQL differs. Statements call the date helpers and DUAL unqualified, so these
-- live in schema public (always on the search path); the user helpers belong to the
-- product and live in schema zorva.
--
--   public.dual                       one row, dummy = 'X'
--   public.sysdate()                  timestamp: the clock at the call, to the second
--   public.add_months(date, integer)  date       Oracle's month-end rule
--   public.add_months(timestamp, integer) timestamp (time of day kept)
--   public.add_months(timestamptz, integer) timestamp (in the session's time zone)
--   public.last_day(date)             date
--   public.last_day(timestamp)        timestamp (time of day kept, as Oracle does)
--   public.last_day(timestamptz)      timestamp (in the session's time zone)
-- The timestamptz forms also take untyped parameters and literals: timestamptz is the
-- preferred type of its category, so '2024-01-31' resolves to them without ambiguity.
--   public.trunc(date|timestamp|timestamptz)  date: the day, time dropped
--   public.nvl(a, b)                  Oracle's NVL: a unless it is null, else b
--   zorva.usuario()                   text: the session's user in upper case
--   zorva.codigo_usuario()            integer: numeric id of the session's user

CREATE SCHEMA IF NOT EXISTS zorva;

CREATE TABLE public.dual (dummy varchar(1) NOT NULL DEFAULT 'X' CHECK (dummy = 'X'));
-- one row, for ever
CREATE UNIQUE INDEX dual_uma_linha ON public.dual ((true));
INSERT INTO public.dual VALUES ('X');
REVOKE ALL ON public.dual FROM PUBLIC;
GRANT SELECT ON public.dual TO PUBLIC;

-- The statement's clock, to the second, as a timestamp of the session's time zone.
-- Unlike now() it advances inside a transaction, as Oracle's SYSDATE does.
CREATE FUNCTION public.sysdate() RETURNS timestamp
LANGUAGE sql VOLATILE PARALLEL SAFE
AS $$ SELECT date_trunc('second', clock_timestamp())::timestamp $$;

CREATE FUNCTION public.last_day(p_data date) RETURNS date
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
AS $$ SELECT (date_trunc('month', p_data) + interval '1 month - 1 day')::date $$;

CREATE FUNCTION public.last_day(p_data timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
AS $$ SELECT public.last_day(p_data::date) + p_data::time $$;

CREATE FUNCTION public.last_day(p_data timestamptz) RETURNS timestamp
LANGUAGE sql STABLE STRICT PARALLEL SAFE
AS $$ SELECT public.last_day(p_data::timestamp) $$;

-- Oracle's ADD_MONTHS: when the start date is the last day of its month, or the day does
-- not exist in the target month, the result is the last day of the target month;
-- otherwise the same day of the target month.
CREATE FUNCTION public.add_months(p_data date, p_meses integer) RETURNS date
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
AS $$
  SELECT CASE
           WHEN p_data = public.last_day(p_data)
             THEN public.last_day((date_trunc('month', p_data) + make_interval(months => p_meses))::date)
           -- date + interval already clamps a missing day to the month's end
           ELSE (p_data + make_interval(months => p_meses))::date
         END
$$;

CREATE FUNCTION public.add_months(p_data timestamp, p_meses integer) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
AS $$ SELECT public.add_months(p_data::date, p_meses) + p_data::time $$;

CREATE FUNCTION public.add_months(p_data timestamptz, p_meses integer) RETURNS timestamp
LANGUAGE sql STABLE STRICT PARALLEL SAFE
AS $$ SELECT public.add_months(p_data::timestamp, p_meses) $$;

-- TRUNC of a date value: the day without its time.
CREATE FUNCTION public.trunc(p_data date) RETURNS date
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
AS $$ SELECT p_data $$;

CREATE FUNCTION public.trunc(p_data timestamp) RETURNS date
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
AS $$ SELECT p_data::date $$;

-- The day in the session's time zone.
CREATE FUNCTION public.trunc(p_data timestamptz) RETURNS date
LANGUAGE sql STABLE STRICT PARALLEL SAFE
AS $$ SELECT p_data::date $$;

-- Oracle's NVL, for the column expressions the program writes ("nvl(Devolucao,0)").
-- anycompatible: a numeric column and an integer literal meet in numeric.
CREATE FUNCTION public.nvl(p_valor anycompatible, p_padrao anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT COALESCE(p_valor, p_padrao) $$;

-- Oracle's USER: the user that logged in (session_user, not current_user: the module
-- runs SET ROLE zorva_user and still must see the person), in upper case.
CREATE FUNCTION zorva.usuario() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT upper(session_user::text) $$;

-- Oracle's UID: the numeric id of the session's user (its role oid).
CREATE FUNCTION zorva.codigo_usuario() RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT oid::bigint::integer FROM pg_catalog.pg_roles WHERE rolname = session_user $$;
