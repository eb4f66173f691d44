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

-- A user's printing preferences, one row per user: by the user's employee entity, or, for a
-- user without an employee row, by the user's name (usuario) so that users never share one.
CREATE SEQUENCE IF NOT EXISTS zorva.sq_usuario_preferencias;
ALTER TABLE zorva.usuario_preferencias
  ADD COLUMN IF NOT EXISTS id_usuario_preferencias numeric(10)
    NOT NULL DEFAULT nextval('zorva.sq_usuario_preferencias'),
  ADD COLUMN IF NOT EXISTS usuario text UNIQUE,
  DROP CONSTRAINT IF EXISTS usuario_preferencias_pkey,
  ALTER COLUMN id_entidade DROP NOT NULL,
  ADD CONSTRAINT usuario_preferencias_dono CHECK ((id_entidade IS NULL) <> (usuario IS NULL));
ALTER TABLE zorva.usuario_preferencias ADD PRIMARY KEY (id_usuario_preferencias);
ALTER TABLE zorva.usuario_preferencias ADD UNIQUE (id_entidade);

-- Categories whose orders may print documents without fiscal validity (receipts of an
-- invoice not yet authorised).
ALTER TABLE zorva_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS gera_doc_sem_validade_fiscal numeric(1) NOT NULL DEFAULT 0;

-- The company resends its bank slips' e-mail together with the NF-e's.
ALTER TABLE zorva_fin.parametros
  ADD COLUMN IF NOT EXISTS enviar_email_boleto numeric(1);
