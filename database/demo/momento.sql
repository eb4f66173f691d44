-- Demo: nothing has happened after the moment of the load. The files before this one
-- write the events of the anchor day (notas_hoje) at the hours of a whole working day
-- (authorisations at 18:30, cancellations at 20:00, ...); a load made earlier in the day
-- (the psql variable carga_hora: the time of the load, or the loader's --time) would show
-- them in the future. Here every time of the anchor day after the moment of the load, in
-- every timestamp column of the demo's tables, is brought before it: the times from K
-- (an hour before the moment, never before the day's start) to the latest one of the day
-- are spread, in the same order, between K and the moment. One map for every column, so
-- that events keep their order across tables (an authorisation after its NF-e's
-- emission, a correction letter after its authorisation); no time leaves its day, so the
-- dates beside them stay true. Times before K, and the deadlines that are in the future
-- by nature (due dates, validities, in-force dates, discount limits), are not touched.
-- Triggers are off for the pass: the rows' change records are not the demo's.

CREATE TEMPORARY TABLE demo_momento AS
SELECT m AS momento, greatest(d, m - interval '1 hour') AS inicio, d + interval '1 day' AS fim
  FROM (SELECT (date :'notas_hoje' + CAST(:'carga_hora' AS time))::timestamp(0) AS m,
               (date :'notas_hoje')::timestamp AS d) x;

SET session_replication_role = replica;

DO $$
DECLARE
  c record;
  v_momento timestamp;
  v_inicio timestamp;
  v_fim timestamp;
  v_ultimo timestamp;
  v timestamp;
  v_fator double precision;
BEGIN
  SELECT momento, inicio, fim INTO v_momento, v_inicio, v_fim FROM demo_momento;
  CREATE TEMPORARY TABLE demo_momento_colunas AS
  SELECT col.table_schema AS esquema, col.table_name AS tabela, col.column_name AS coluna,
         col.data_type AS tipo
    FROM information_schema.columns col
    JOIN information_schema.tables t USING (table_schema, table_name)
   WHERE t.table_type = 'BASE TABLE' AND col.table_schema LIKE 'zorva%'
     AND col.data_type IN ('timestamp without time zone', 'timestamp with time zone')
     AND col.column_name !~ '(vencimento|validade|vigencia|desconto)';
  -- the latest time of the day after the moment, over every column
  FOR c IN SELECT * FROM demo_momento_colunas LOOP
    EXECUTE format('SELECT max(%I::timestamp) FROM %I.%I WHERE %I::timestamp > $1 AND %I::timestamp < $2',
                   c.coluna, c.esquema, c.tabela, c.coluna, c.coluna)
       INTO v USING v_momento, v_fim;
    IF v IS NOT NULL AND (v_ultimo IS NULL OR v > v_ultimo) THEN
      v_ultimo := v;
    END IF;
  END LOOP;
  IF v_ultimo IS NOT NULL THEN
    v_fator := extract(epoch FROM v_momento - v_inicio) / extract(epoch FROM v_ultimo - v_inicio);
    FOR c IN SELECT * FROM demo_momento_colunas LOOP
      -- a timestamp with time zone is read and written as the session's local time
      EXECUTE format('UPDATE %I.%I SET %I = least($1 + (%I::timestamp - $1) * $3, $4)::%s'
                     ' WHERE %I::timestamp > $1 AND %I::timestamp < $2',
                     c.esquema, c.tabela, c.coluna, c.coluna,
                     CASE c.tipo WHEN 'timestamp with time zone' THEN 'timestamptz' ELSE 'timestamp' END,
                     c.coluna, c.coluna)
        USING v_inicio, v_fim, v_fator, v_momento;
    END LOOP;
  END IF;
  DROP TABLE demo_momento_colunas;
END
$$;

RESET session_replication_role;
DROP TABLE demo_momento;
