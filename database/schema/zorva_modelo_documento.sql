-- Document models: printable documents kept with the statements that feed them and the
-- parameters those statements take, grouped in folders that belong to document groups.
-- A user sees the models of the folders whose group lists the user.
--
-- Who may change a model's statements: the statements are run as they are stored, with
-- the rights of whoever prints the model, so only members of a group marked
-- edita_modelos = 1 (and database superusers, who load the data) may insert, change or
-- remove them; the trigger below refuses everyone else. The groups and their members are
-- kept by the administrator: read-only to the application role (grants.sql).
--
-- A user belongs to a group when the group has a row whose usuario equals the session's
-- user name (upper case, see zorva.usuario()); there is no pattern matching on it.

CREATE TABLE zorva.grupo_documento (
  id_grupo_documento numeric(10) PRIMARY KEY,
  descricao          text NOT NULL,
  edita_modelos      numeric(1) NOT NULL DEFAULT 0 CHECK (edita_modelos IN (0, 1))
);

CREATE TABLE zorva.grupo_documento_usuario (
  id_grupo_documento numeric(10) NOT NULL REFERENCES zorva.grupo_documento ON DELETE CASCADE,
  usuario            text NOT NULL CHECK (usuario = upper(btrim(usuario))),
  PRIMARY KEY (id_grupo_documento, usuario)
);

CREATE TABLE zorva.grupo_documento_pasta (
  id_grupo_documento_pasta numeric(10) PRIMARY KEY,
  id_grupo_documento       numeric(10) NOT NULL REFERENCES zorva.grupo_documento,
  descricao                text
);

-- tipo 'R' a report model; any other value (D) an office document (ODT or DOCX) whose
-- <<FIELD>> markers are filled from the master statements. nome_arquivo is the file name
-- the document is written under; modelo the file itself.
CREATE SEQUENCE zorva.sq_modelo_documento;
CREATE TABLE zorva.modelo_documento (
  id_modelo_documento      numeric(10) PRIMARY KEY DEFAULT nextval('zorva.sq_modelo_documento'),
  descricao                text NOT NULL,
  tipo                     varchar(1) NOT NULL DEFAULT 'D',
  nome_arquivo             text,
  modelo                   bytea,
  id_grupo_documento_pasta numeric(10) REFERENCES zorva.grupo_documento_pasta
);

-- Statements of a model. pesquisa = 1: the look-up of a parameter, never part of the
-- printed document. id_query_master null or 0: a master statement (one document per row).
CREATE SEQUENCE zorva.sq_modelo_documento_query;
CREATE TABLE zorva.modelo_documento_query (
  id_modelo_documento_query numeric(10) PRIMARY KEY DEFAULT nextval('zorva.sq_modelo_documento_query'),
  id_modelo_documento       numeric(10) NOT NULL REFERENCES zorva.modelo_documento ON DELETE CASCADE,
  nome                      text NOT NULL CHECK (nome ~ '^[A-Za-z_][A-Za-z0-9_]*$'),
  comando_sql               text NOT NULL,
  id_query_master           numeric(10),
  pesquisa                  numeric(1) CHECK (pesquisa IN (0, 1))
);
CREATE UNIQUE INDEX modelo_documento_query_nome
  ON zorva.modelo_documento_query (id_modelo_documento, upper(nome));

-- Parameters: tipo 'Caracter', 'Numérico', 'Data' or 'Lista de Valores'; ordem the display
-- order and the CLAUSULA_IN key of a list's values; parametro_interno <> 0 hides it.
CREATE TABLE zorva.modelo_documento_parametro (
  id_modelo_documento       numeric(10) NOT NULL REFERENCES zorva.modelo_documento ON DELETE CASCADE,
  nome                      text NOT NULL CHECK (nome ~ '^[A-Za-z_][A-Za-z0-9_]*$'),
  label                     text,
  tipo                      text NOT NULL,
  valor_default             text,
  tamanho                   numeric(4) NOT NULL DEFAULT 120,
  ordem                     numeric(4) NOT NULL,
  pesquisa_descricao        numeric(1),
  parametro_interno         numeric(1),
  id_modelo_documento_query numeric(10) REFERENCES zorva.modelo_documento_query,
  PRIMARY KEY (id_modelo_documento, nome)
);

-- Whether the session's user may change model statements.
CREATE FUNCTION zorva.pode_editar_modelos() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = session_user AND rolsuper)
      OR EXISTS (SELECT 1
                   FROM zorva.grupo_documento g
                   JOIN zorva.grupo_documento_usuario u ON u.id_grupo_documento = g.id_grupo_documento
                  WHERE g.edita_modelos = 1 AND u.usuario = upper(session_user::text))
$$;

CREATE FUNCTION zorva.modelo_documento_query_direito() RETURNS trigger
LANGUAGE plpgsql
AS $$
BEGIN
  IF NOT zorva.pode_editar_modelos() THEN
    RAISE EXCEPTION 'O usuário % não pertence a um grupo que pode alterar os comandos dos modelos de documento.',
      upper(session_user::text) USING ERRCODE = '42501';
  END IF;
  RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$;

CREATE TRIGGER modelo_documento_query_direito
  BEFORE INSERT OR UPDATE OR DELETE ON zorva.modelo_documento_query
  FOR EACH ROW EXECUTE FUNCTION zorva.modelo_documento_query_direito();

-- The models a user may print: the model's folder belongs to one of the user's groups.
CREATE VIEW zorva.vw_modelo_documento_usuario AS
  SELECT m.id_modelo_documento, m.descricao, m.tipo
    FROM zorva.modelo_documento m
   WHERE EXISTS (SELECT 1
                   FROM zorva.grupo_documento_pasta p
                   JOIN zorva.grupo_documento_usuario u ON u.id_grupo_documento = p.id_grupo_documento
                  WHERE p.id_grupo_documento_pasta = m.id_grupo_documento_pasta
                    AND u.usuario = zorva.usuario());

-- CT-e of the carrier's trips (minimal: what the document models of a CT-e read).
-- tipo_cte 0 normal, 1 complement, 2 cancellation, 3 substitute; situacao 'A' authorised;
-- forma_emissao 1 normal emission; tomador_papel 0 sender, 1 shipper, 2 receiver,
-- 3 recipient, 4 another payer (tomador_id_entidade).
CREATE TABLE IF NOT EXISTS zorva_fis.cte (
  id_cte                   numeric(10) PRIMARY KEY,
  codigo_empresa           numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  numero_documento         numeric(9),
  serie                    text,
  tipo_cte                 numeric(1) NOT NULL DEFAULT 0,
  situacao                 varchar(1),
  forma_emissao            numeric(1) NOT NULL DEFAULT 1,
  id_cte_substituido       numeric(10),
  tomador_papel            numeric(1),
  remetente_id_entidade    numeric(10),
  expedidor_id_entidade    numeric(10),
  recebedor_id_entidade    numeric(10),
  destinatario_id_entidade numeric(10),
  tomador_id_entidade      numeric(10),
  valor_frete              numeric(15,2)
);
-- The CT-e table may come from the document manager's observations first.
ALTER TABLE zorva_fis.cte
  ADD COLUMN IF NOT EXISTS serie                    text,
  ADD COLUMN IF NOT EXISTS tipo_cte                 numeric(1) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS forma_emissao            numeric(1) NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS id_cte_substituido       numeric(10),
  ADD COLUMN IF NOT EXISTS tomador_papel            numeric(1),
  ADD COLUMN IF NOT EXISTS remetente_id_entidade    numeric(10),
  ADD COLUMN IF NOT EXISTS expedidor_id_entidade    numeric(10),
  ADD COLUMN IF NOT EXISTS recebedor_id_entidade    numeric(10),
  ADD COLUMN IF NOT EXISTS destinatario_id_entidade numeric(10),
  ADD COLUMN IF NOT EXISTS tomador_id_entidade      numeric(10),
  ADD COLUMN IF NOT EXISTS valor_frete              numeric(15,2);

CREATE TABLE IF NOT EXISTS zorva_fis.cte_viagem (
  id_cte_viagem             numeric(10) PRIMARY KEY,
  descricao                 text,
  subcontratacao            numeric(1),
  subcontratado_id_entidade numeric(10)
);

CREATE TABLE IF NOT EXISTS zorva_fis.cte_viagem_pedido (
  id_cte_viagem numeric(10) NOT NULL REFERENCES zorva_fis.cte_viagem,
  id_cte        numeric(10) NOT NULL REFERENCES zorva_fis.cte,
  PRIMARY KEY (id_cte_viagem, id_cte)
);

CREATE TABLE IF NOT EXISTS zorva_fis.cte_carta_frete (
  id_cte_carta_frete numeric(10) PRIMARY KEY,
  id_cte             numeric(10) NOT NULL REFERENCES zorva_fis.cte,
  valor              numeric(15,2)
);

CREATE TABLE IF NOT EXISTS zorva_fis.cte_viagem_abastecimento (
  id_cte_viagem_abastecimento numeric(10) PRIMARY KEY,
  id_cte_viagem               numeric(10) NOT NULL REFERENCES zorva_fis.cte_viagem,
  litros                      numeric(12,3),
  valor                       numeric(15,2)
);

-- The declarations a company hands to each payer of its CT-e.
CREATE TABLE IF NOT EXISTS zorva_ven.documentos_transportadora (
  codigo_empresa      numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  id_entidade         numeric(10) NOT NULL,
  id_modelo_documento numeric(10) NOT NULL REFERENCES zorva.modelo_documento,
  PRIMARY KEY (codigo_empresa, id_entidade, id_modelo_documento)
);

-- The service-contract model of the company's subcontracted trips.
ALTER TABLE zorva_ven.parametros
  ADD COLUMN IF NOT EXISTS id_modelo_documento_contrato numeric(10);
