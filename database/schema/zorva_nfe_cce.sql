-- Correction letters: what the letter window stores besides the letter itself, the
-- state's time zone the event is dated in, and the users' printing preferences.
-- Columns are added only when missing, so that other parts of the schema may declare
-- them too.

-- fuso_horario: the state's offset from UTC as the authority writes it ("-03:00").
ALTER TABLE zorva_mat.estado
  ADD COLUMN IF NOT EXISTS codigo_orgao_sefaz numeric(2),
  ADD COLUMN IF NOT EXISTS fuso_horario       varchar(6) CHECK (fuso_horario ~ '^[+-][0-9]{2}:[0-9]{2}$');

-- A letter's ids come from sq_nota_fiscal_cce; the last e-mail of its XML to the
-- addressee is dated with its user (null: never e-mailed).
CREATE SEQUENCE IF NOT EXISTS zorva_nfe.sq_nota_fiscal_cce;
ALTER TABLE zorva_nfe.nota_fiscal_cce
  ALTER COLUMN id_nota_fiscal_cce SET DEFAULT nextval('zorva_nfe.sq_nota_fiscal_cce'),
  ADD COLUMN IF NOT EXISTS xml                  text,
  ADD COLUMN IF NOT EXISTS data_ultimo_email    timestamp,
  ADD COLUMN IF NOT EXISTS usuario_ultimo_email text;

-- A user's printing preferences, by the user's entity (zorva_rh.funcionario.id_entidade):
-- utiliza_impressao_edoc 1 prints documents on a printer of the emission manager,
-- impressora the one preferred there.
CREATE TABLE IF NOT EXISTS zorva.usuario_preferencias (
  id_entidade            numeric(10) PRIMARY KEY REFERENCES zorva_ven.entidade,
  utiliza_impressao_edoc numeric(1) NOT NULL DEFAULT 0,
  impressora             text
);
