-- Package pkg_erro: the texts the error window shows.
--
--   pkg_erro.mensagem_erro(text) returns text
--   pkg_erro.mensagem_pkg(text) returns text
--   pkg_erro.mensagem_primaria(text) returns text       the primary message of a report
--   pkg_erro.traduz_servidor(text) returns text         Portuguese text, null when unknown
--
-- Input is an error text as the client has it: the server's primary message alone, or
-- the full report ("ERROR:  message", optionally with the SQLSTATE in verbose form, and
-- DETAIL/HINT/CONTEXT lines). Server messages are matched in English (the cluster's
-- lc_messages); the primary message is what the rules look at, DETAIL supplies the key.
--
-- Messages raised by our own routines (RAISE EXCEPTION, SQLSTATE P0001) are texts for
-- the user: they match none of the server's patterns and come back as they were raised.

CREATE SCHEMA pkg_erro;

-- The primary message: severity tag and verbose SQLSTATE dropped, everything from the
-- first DETAIL/HINT/CONTEXT/QUERY/LOCATION/STATEMENT line on dropped, trimmed.
CREATE FUNCTION pkg_erro.mensagem_primaria(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT trim(regexp_replace(
           regexp_replace(
             regexp_replace(coalesce(p_texto, ''),
                            E'\\n\\s*(DETAIL|HINT|CONTEXT|QUERY|LOCATION|STATEMENT|LINE \\d+):.*$', '', 's'),
             E'^\\s*(ERROR|FATAL|PANIC|ERRO|WARNING):\\s+', ''),
           E'^[0-9A-Z]{5}:\\s+', ''))
$$;

-- Whether an error text names a broken connection (libpq's and the server's wording).
CREATE FUNCTION pkg_erro.conexao_perdida(p_texto text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT coalesce(p_texto, '') ~* ANY (ARRAY[
    'server closed the connection unexpectedly',
    'no connection to the server',
    'terminating connection due to',
    'connection to server .* failed',
    'could not connect to server',
    'could not send data to server',
    'could not receive data from server',
    'SSL connection has been closed unexpectedly',
    'SSL SYSCALL error',
    'connection pointer is NULL',
    'the database system is (shutting down|starting up|in recovery mode)'
  ])
$$;

-- The Portuguese message for a known server error, null for any other text.
CREATE FUNCTION pkg_erro.traduz_servidor(p_texto text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
  msg   text := pkg_erro.mensagem_primaria(p_texto);
  chave text := substring(coalesce(p_texto, '') FROM E'DETAIL:\\s+Key (\\(.*?\\)=\\(.*?\\))');
  m     text[];
BEGIN
  IF pkg_erro.conexao_perdida(p_texto) THEN
    RETURN 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.';
  END IF;

  m := regexp_match(msg, '^duplicate key value violates unique constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    RETURN 'Registro duplicado: já existe um registro com estes dados (restrição ' || m[1] || ')'
           || coalesce('. Chave: ' || chave, '') || '.';
  END IF;

  m := regexp_match(msg, '^insert or update on table "([^"]+)" violates foreign key constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    RETURN 'Registro relacionado não encontrado: o valor informado não existe no cadastro de origem '
           || '(tabela ' || m[1] || ', restrição ' || m[2] || ')' || coalesce('. Chave: ' || chave, '') || '.';
  END IF;

  m := regexp_match(msg, '^update or delete on table "([^"]+)" violates foreign key constraint "([^"]+)" on table "([^"]+)"');
  IF m IS NOT NULL THEN
    RETURN 'O registro não pode ser excluído ou alterado: há registros que dependem dele na tabela '
           || m[3] || ' (restrição ' || m[2] || ').';
  END IF;

  m := regexp_match(msg, '^null value in column "([^"]+)"(?: of relation "([^"]+)")? violates not-null constraint');
  IF m IS NOT NULL THEN
    RETURN 'Campo obrigatório não informado: ' || m[1] || coalesce(' (tabela ' || m[2] || ')', '') || '.';
  END IF;

  m := regexp_match(msg, '^new row for relation "([^"]+)" violates check constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    RETURN 'Valor não permitido: a regra ' || m[2] || ' da tabela ' || m[1] || ' não foi atendida.';
  END IF;

  m := regexp_match(msg, '^value for domain (\S+) violates check constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    RETURN 'Valor não permitido: a regra ' || m[2] || ' não foi atendida.';
  END IF;

  m := regexp_match(msg, '^value too long for type character(?: varying)?\((\d+)\)');
  IF m IS NOT NULL THEN
    RETURN 'Texto longo demais: o campo aceita no máximo ' || m[1] || ' caracteres.';
  END IF;

  m := regexp_match(msg, '^invalid input syntax for type (numeric|integer|bigint|smallint|real|double precision|money): "(.*)"$');
  IF m IS NOT NULL THEN
    RETURN 'Número inválido: "' || m[2] || '".';
  END IF;

  m := regexp_match(msg, '^invalid input syntax for type (date|timestamp|timestamp with time zone|time|time with time zone|interval): "(.*)"$');
  IF m IS NOT NULL THEN
    RETURN 'Data ou hora inválida: "' || m[2] || '".';
  END IF;

  m := regexp_match(msg, '^date/time field value out of range: "(.*)"$');
  IF m IS NOT NULL THEN
    RETURN 'Data ou hora inválida: "' || m[1] || '".';
  END IF;

  IF msg ~ '^(date|timestamp) out of range' OR msg ~ '^invalid value ".*" for "[A-Za-z]+"' THEN
    RETURN 'Data ou hora inválida.';
  END IF;

  IF msg ~ '^numeric field overflow' OR msg ~ '^(smallint|integer|bigint) out of range'
     OR msg ~ '^value ".*" is out of range for type' THEN
    RETURN 'Valor numérico grande demais para o campo.';
  END IF;

  IF msg ~ '^division by zero' THEN
    RETURN 'Divisão por zero.';
  END IF;

  IF msg ~ '^deadlock detected' THEN
    RETURN 'Conflito com outro usuário que alterava os mesmos registros (deadlock). A operação foi desfeita; tente novamente.';
  END IF;

  IF msg ~ '^canceling statement due to lock timeout' OR msg ~ '^could not obtain lock on row' THEN
    RETURN 'Registro em uso por outro usuário. Aguarde e tente novamente.';
  END IF;

  IF msg ~ '^could not serialize access due to' THEN
    RETURN 'Os dados foram alterados por outro usuário durante a operação. Tente novamente.';
  END IF;

  IF msg ~ '^canceling statement due to (statement timeout|user request)' THEN
    RETURN 'Operação cancelada: o tempo limite foi atingido ou a consulta foi interrompida.';
  END IF;

  m := regexp_match(msg, '^permission denied for (\S+) (.+)$');
  IF m IS NOT NULL THEN
    RETURN 'Acesso negado: o usuário não tem permissão sobre ' || m[2] || '.';
  END IF;

  RETURN NULL;
END
$$;

-- Whether a full error report shows a message raised by a routine (RAISE in PL/pgSQL,
-- or the verbose code P0001).
CREATE FUNCTION pkg_erro.erro_levantado(p_texto text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT coalesce(p_texto, '') ~ E'^\\s*(ERROR|ERRO):\\s+P0001:'
      OR coalesce(p_texto, '') ~ E'\\n\\s*CONTEXT:\\s+PL/pgSQL function .* at RAISE'
$$;

-- The text the error window shows for a raw error text: known server errors in
-- Portuguese; a message raised by our routines as it was raised (the report's
-- technical lines dropped); anything else as it came.
CREATE FUNCTION pkg_erro.mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT coalesce(pkg_erro.traduz_servidor(p_mensagem),
                  CASE WHEN pkg_erro.erro_levantado(p_mensagem)
                       THEN pkg_erro.mensagem_primaria(p_mensagem) END,
                  p_mensagem)
$$;

-- The message of an error raised by our routines: the primary message of a text that is
-- not a known server error; blank ('') for known server errors and empty input.
CREATE FUNCTION pkg_erro.mensagem_pkg(p_mensagem text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE
           WHEN pkg_erro.traduz_servidor(p_mensagem) IS NOT NULL THEN ''
           ELSE pkg_erro.mensagem_primaria(p_mensagem)
         END
$$;
