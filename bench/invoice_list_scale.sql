-- A million invoice headers for the invoice list at scale, loaded with psql (one
-- transaction: psql -1) on top of the demo data of a database made from the template.
--
-- The list reads headers only (with their registers and NF-e rows), so the headers are
-- copies of the demo's invoices, every situation, category and origin of the mix, with
-- their own keys and numbers; each copy of an invoice that has an NF-e row gets its own
-- copy of that row (the NF-e table grows with the invoices, as it does in use). All of
-- company 1, 2 500 a day from 2024-01-01 (400 days, to 2025-02-03), so that a period of
-- 4 days holds 10 000 invoices, 40 days 100 000, 275 days 687 500 (about 565 000 of them
-- listed) and the whole span 1 000 000. The demo's own invoices lie in the days before
-- the template's anchor (2026), outside these periods.
--
-- One INSERT ... SELECT over generate_series per table; the column lists come from the
-- catalogue, so a column added to a table is copied too. Then VACUUM ANALYZE (by the
-- benchmark).

-- The copies are consistent by construction: as a restore does, the load does not fire
-- the constraint triggers. Needs a superuser, as the loader of the template does.
SET LOCAL session_replication_role = replica;
SET LOCAL jit = off;
SET LOCAL work_mem = '64MB';
SET LOCAL maintenance_work_mem = '512MB';

\if :{?notas_total} \else \set notas_total 1000000 \endif
\if :{?notas_por_dia} \else \set notas_por_dia 2500 \endif

CREATE TEMP TABLE modelo AS
SELECT (row_number() OVER (ORDER BY sequencial_nota_entrada) - 1)::integer AS ordem, n.*
  FROM zorva_mat.nota_entrada n;
CREATE INDEX ON modelo (ordem);
ANALYZE modelo;

SELECT count(*) AS modelos,
       (SELECT coalesce(max(sequencial_nota_entrada), 0) FROM zorva_mat.nota_entrada) AS base,
       (SELECT coalesce(max(id_nota_fiscal), 0) FROM zorva_nfe.nota_fiscal) AS base_nfe
  FROM modelo \gset

-- Copy g: invoice base + g; its NF-e row, when its model has one, base_nfe + g.
SELECT string_agg(quote_ident(column_name), ', ' ORDER BY ordinal_position) AS colunas_nfe,
       string_agg(CASE column_name
                    WHEN 'id_nota_fiscal' THEN :'base_nfe' || ' + g'
                    WHEN 'codigo_empresa' THEN '1'
                    WHEN 'sequencial_nota' THEN :'base' || ' + g'
                    WHEN 'numero_documento' THEN '100000000 + g'
                    WHEN 'chave_acesso' THEN '''9'' || lpad(g::text, 43, ''0'')'
                    WHEN 'data_emissao' THEN 'timestamp ''2023-12-31 10:00'' + ((g - 1) / '
                                             || :'notas_por_dia' || ') * interval ''1 day'''
                    WHEN 'data_criacao' THEN 'timestamp ''2024-01-01 11:00'' + ((g - 1) / '
                                             || :'notas_por_dia' || ') * interval ''1 day'''
                    WHEN 'xml' THEN 'NULL'
                    ELSE 'f.' || quote_ident(column_name) END,
                  ', ' ORDER BY ordinal_position) AS valores_nfe
  FROM information_schema.columns
 WHERE table_schema = 'zorva_nfe' AND table_name = 'nota_fiscal' AND is_generated = 'NEVER'
\gset

INSERT INTO zorva_nfe.nota_fiscal (:colunas_nfe)
SELECT :valores_nfe
  FROM generate_series(1, :notas_total) g
  JOIN modelo t ON t.ordem = g % :modelos
  JOIN zorva_nfe.nota_fiscal f ON f.id_nota_fiscal = t.id_nota_fiscal;

SELECT string_agg(quote_ident(column_name), ', ' ORDER BY ordinal_position) AS colunas,
       string_agg(CASE column_name
                    WHEN 'sequencial_nota_entrada' THEN :'base' || ' + g'
                    WHEN 'codigo_empresa' THEN '1'
                    -- a number of its own: no supplier repeats a series and number
                    WHEN 'nota_entrada' THEN '100000000 + g'
                    WHEN 'data_livro' THEN 'date ''2024-01-01'' + (g - 1) / ' || :'notas_por_dia'
                    WHEN 'data_entrada' THEN 'date ''2024-01-01'' + (g - 1) / ' || :'notas_por_dia'
                    WHEN 'data_emissao' THEN 'date ''2023-12-31'' + (g - 1) / ' || :'notas_por_dia'
                    WHEN 'id_nota_fiscal' THEN 'CASE WHEN t.id_nota_fiscal IS NOT NULL THEN '
                                               || :'base_nfe' || ' + g END'
                    WHEN 'chave_acesso_nfe' THEN 'CASE WHEN t.chave_acesso_nfe IS NOT NULL THEN '
                                                 || '''9'' || lpad(g::text, 43, ''0'') END'
                    ELSE 't.' || quote_ident(column_name) END,
                  ', ' ORDER BY ordinal_position) AS valores
  FROM information_schema.columns
 WHERE table_schema = 'zorva_mat' AND table_name = 'nota_entrada' AND is_generated = 'NEVER'
\gset

INSERT INTO zorva_mat.nota_entrada (:colunas)
SELECT :valores
  FROM generate_series(1, :notas_total) g
  JOIN modelo t ON t.ordem = g % :modelos;

SELECT setval('zorva_mat.seq_nota_entrada', (SELECT max(sequencial_nota_entrada) FROM zorva_mat.nota_entrada)::bigint);
SELECT setval('zorva_nfe.seq_nota_fiscal', (SELECT max(id_nota_fiscal) FROM zorva_nfe.nota_fiscal)::bigint);
