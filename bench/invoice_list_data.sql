-- A large invoice data set for the invoice-list benchmark, loaded with psql (one
-- transaction: psql -1) on top of the demo data of a database made from the template:
-- the demo's own invoice generator continues its invoices up to 100 000, with the same
-- rules and the same registers.
--
-- Most of the new invoices belong to company 1 and have their book date in 2025, so that
-- listing that company and year gives tens of thousands of rows:
--   company: 1 85%, 2 10%, 12 5%;  year: 2025 80%, 2024 10%, the rest in the two months up
--   to the template's anchor date (2026).
-- Then VACUUM ANALYZE.

-- The rows are consistent by construction (the same data loads with its foreign keys
-- checked, which takes a third longer): as a restore does, the load does not fire the
-- constraint triggers. Needs a superuser, as the loader of the template does.
SET LOCAL session_replication_role = replica;
SET LOCAL work_mem = '64MB';

-- the template's anchor date (scripts/test loads it with --date 2026-03-10)
\set notas_hoje 2026-03-10
\set notas_sem_cadastros true
\set notas_ate 100000
\set notas_empresa1 85
\set notas_empresa2 95
\set notas_2025 80
\set notas_2024 10
-- the companies' own series 2 continues after the demo's numbers
\set notas_numero_proprio 100000
\ir ../database/demo/notas_entrada.sql
