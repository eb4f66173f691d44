-- Observations printed on the documents of the document manager, the CT-e they may be
-- written to, and the user's printing preferences of the manager window.

ALTER TABLE zorva_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS observacoes_adicionais text;
ALTER TABLE zorva_mat.nota_saida
  ADD COLUMN IF NOT EXISTS observacoes_corpo text;

CREATE SEQUENCE IF NOT EXISTS zorva_fis.sq_cte;
CREATE TABLE IF NOT EXISTS zorva_fis.cte (
  id_cte             numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fis.sq_cte'),
  codigo_empresa     numeric(4) REFERENCES zorva_fis.empresa,
  numero_documento   numeric(9),
  situacao           varchar(1) NOT NULL DEFAULT 'D',
  observacoes_gerais text
);

-- impressoras_edoc: the manager's printers the user picked, ";" between them, the first
-- one the default; a user without an employee row keeps the row of their own entity.
ALTER TABLE zorva.usuario_preferencias
  ADD COLUMN IF NOT EXISTS impressoras_edoc text;
