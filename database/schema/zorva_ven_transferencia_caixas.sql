-- The shipped boxes of sales orders as the box transfer between orders moves them, the
-- record of each move, the receipt-consistency rows of the boxes, and the link to the
-- master database ("MASTER") where part of the orders live.
--
-- The same files build the master database, so everything here exists on both sides.

-- The database link: one named dblink connection per link and session, opened on first
-- use with the connection string kept in zorva_privado.link_banco (closed to the
-- application; only the function below, with its owner's rights, reads it). The remote
-- statements run as the user that string names, as an Oracle database link does.
CREATE EXTENSION IF NOT EXISTS dblink SCHEMA public;

CREATE TABLE zorva_privado.link_banco (
  nome    varchar(30) PRIMARY KEY CHECK (nome = upper(nome)),
  conexao text NOT NULL
);

-- The name of the session's open connection to the link (opened now when it is not);
-- fails when the link is not configured or cannot be reached.
CREATE FUNCTION zorva.conexao_link(p_nome text) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_nome    text := 'zorva_link_' || lower(p_nome);
  v_conexao text;
BEGIN
  IF v_nome = ANY (coalesce(dblink_get_connections(), '{}')) THEN
    RETURN v_nome;
  END IF;
  SELECT l.conexao INTO v_conexao FROM zorva_privado.link_banco l WHERE l.nome = upper(p_nome);
  IF v_conexao IS NULL THEN
    RAISE EXCEPTION 'Link de banco % não configurado!', upper(p_nome);
  END IF;
  PERFORM dblink_connect(v_nome, v_conexao);
  RETURN v_nome;
END
$$;
REVOKE ALL ON FUNCTION zorva.conexao_link(text) FROM PUBLIC;

-- Whether the link is configured.
CREATE FUNCTION zorva.link_existe(p_nome text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT EXISTS (SELECT 1 FROM zorva_privado.link_banco l WHERE l.nome = upper(p_nome))
$$;

-- Whether the server at the other end of the link takes prepared transactions.
CREATE FUNCTION zorva.link_aceita_preparacao(p_nome text) RETURNS boolean
LANGUAGE sql AS $$
  SELECT t.valor::integer > 0
    FROM dblink(zorva.conexao_link(p_nome), 'SHOW max_prepared_transactions') AS t(valor text)
$$;

-- Order situations: 'F' invoiced (the order's boxes can no longer move to it) besides
-- 'D' typing, 'A' approved and 'C' cancelled. The order's category decides whether its
-- boxes keep receipt-consistency rows.
ALTER TABLE zorva_ven.pedido DROP CONSTRAINT IF EXISTS pedido_situacao_check;
ALTER TABLE zorva_ven.pedido
  ADD CONSTRAINT pedido_situacao_check CHECK (situacao IN ('D', 'A', 'C', 'F')),
  ADD COLUMN IF NOT EXISTS sequencial_categoria_pedido numeric(6)
                           REFERENCES zorva_ven.categoria_pedido;
ALTER TABLE zorva_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS gera_consistencia_entrada numeric(1) NOT NULL DEFAULT 0
                           CHECK (gera_consistencia_entrada IN (0, 1));

-- An order item marked shipped (expedido 1) and what its boxes add up to, recomputed by
-- pkg_item_pedido_lote.atualiza_item_pedido.
ALTER TABLE zorva_ven.item_pedido
  ADD COLUMN IF NOT EXISTS expedido            numeric(1) NOT NULL DEFAULT 0
                           CHECK (expedido IN (0, 1)),
  ADD COLUMN IF NOT EXISTS quantidade_expedido numeric(15,4),
  ADD COLUMN IF NOT EXISTS quantidade_peso     numeric(15,3);

-- A shipped box. Its key comes from zorva_ven.sq_item_pedido_lote of the database that
-- holds it; a copy to the other database gets a new key there.
CREATE SEQUENCE IF NOT EXISTS zorva_ven.sq_item_pedido_lote;
ALTER TABLE zorva_ven.item_pedido_lote
  ALTER COLUMN id_item_pedido_lote SET DEFAULT nextval('zorva_ven.sq_item_pedido_lote'),
  ADD COLUMN IF NOT EXISTS id_lote                   numeric(10),
  ADD COLUMN IF NOT EXISTS numero_caixa              numeric(20),
  ADD COLUMN IF NOT EXISTS data_producao             date,
  ADD COLUMN IF NOT EXISTS sequencial_produto        numeric(10) REFERENCES zorva_ven.produto,
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente numeric(10),
  ADD COLUMN IF NOT EXISTS quantidade                numeric(15,4),
  ADD COLUMN IF NOT EXISTS data_movimentacao         timestamp,
  ADD COLUMN IF NOT EXISTS peso_embalagem            numeric(15,3),
  ADD COLUMN IF NOT EXISTS data_devolucao            timestamp,
  ADD COLUMN IF NOT EXISTS id_item_recepcao_produto  numeric(10),
  ADD COLUMN IF NOT EXISTS distribuido               numeric(1),
  ADD COLUMN IF NOT EXISTS id_item_saida_produto     numeric(10),
  ADD COLUMN IF NOT EXISTS conta_corrente_cancelada  numeric(1),
  ADD COLUMN IF NOT EXISTS liberado                  numeric(1),
  ADD COLUMN IF NOT EXISTS id_lote_validade          numeric(10),
  ADD COLUMN IF NOT EXISTS usuario_criacao           text,
  ADD COLUMN IF NOT EXISTS id_item_prateleira        numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado       numeric(10);
CREATE INDEX IF NOT EXISTS item_pedido_lote_caixa ON zorva_ven.item_pedido_lote (numero_caixa);

-- Compositions: a product (sequencial_produto) made of others (sequencial_produto_filho).
CREATE TABLE IF NOT EXISTS zorva_ven.composicao (
  sequencial_produto       numeric(10) NOT NULL REFERENCES zorva_ven.produto,
  sequencial_produto_filho numeric(10) NOT NULL REFERENCES zorva_ven.produto,
  PRIMARY KEY (sequencial_produto, sequencial_produto_filho)
);

-- The product groups as the transfer reads them: a product and the one it replaces.
CREATE OR REPLACE VIEW zorva_ven.grupo_produto AS
  SELECT g.sequencial_produto, g.sequencial_produto_substituto AS produto_substituido
    FROM zorva_ven.grupo_produto_item g;

-- One row per box moved between two orders: a box that goes back to the order it came
-- from loses its row.
CREATE SEQUENCE IF NOT EXISTS zorva_ven.sq_controle_etiqueta;
CREATE TABLE IF NOT EXISTS zorva_ven.controle_etiqueta (
  id_controle_etiqueta      numeric(10) PRIMARY KEY,
  numero_caixa              numeric(20) NOT NULL,
  sequencial_pedido_origem  numeric(10) NOT NULL,
  sequencial_pedido_destino numeric(10) NOT NULL,
  data_transferencia        timestamp NOT NULL,
  usuario_transferencia     text NOT NULL
);
CREATE INDEX IF NOT EXISTS controle_etiqueta_caixa ON zorva_ven.controle_etiqueta (numero_caixa);

-- The boxes of an order whose category checks the goods received against what was
-- shipped (gera_consistencia_entrada 1).
CREATE SEQUENCE IF NOT EXISTS zorva_ven.sq_consistencia_item_recepcao;
CREATE TABLE IF NOT EXISTS zorva_ven.consistencia_item_recepcao (
  id_consistencia_item_recepcao numeric(10) PRIMARY KEY
                                DEFAULT nextval('zorva_ven.sq_consistencia_item_recepcao'),
  sequencial_pedido             numeric(10) NOT NULL,
  numero_caixa                  numeric(20) NOT NULL
);
CREATE INDEX IF NOT EXISTS consistencia_item_recepcao_pedido
  ON zorva_ven.consistencia_item_recepcao (sequencial_pedido, numero_caixa);

-- The production batches of the boxes and the production table items, which give a
-- box's inspection service number (SIF): the item's when it has one, else the batch's.
CREATE SCHEMA IF NOT EXISTS zorva_pcp;
CREATE TABLE IF NOT EXISTS zorva_pcp.item_tabela_pcp (
  id_item_tabela_pcp numeric(10) PRIMARY KEY,
  sif                numeric(6)
);
CREATE TABLE IF NOT EXISTS zorva_pcp.lote_entrada (
  id_lote_entrada    numeric(10) PRIMARY KEY,
  numero_caixa       numeric(20) NOT NULL,
  codigo_sif         numeric(6),
  id_item_tabela_pcp numeric(10) REFERENCES zorva_pcp.item_tabela_pcp
);
CREATE INDEX IF NOT EXISTS lote_entrada_caixa ON zorva_pcp.lote_entrada (numero_caixa);
