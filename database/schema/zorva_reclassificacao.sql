-- What the product reclassification of a production table, a boning or an incoming
-- invoice reads: a reclassification tells the stock partner that goods booked under one
-- product (the origin) are now another (the destination).

-- Production tables: operacao 'C' a cutting table (its production orders turn the
-- order's product into the products of the table's items, by their input batches).
ALTER TABLE zorva_pcp.tabela_pcp
  ADD COLUMN IF NOT EXISTS codigo_empresa numeric(4) REFERENCES zorva_fis.empresa,
  ADD COLUMN IF NOT EXISTS operacao       varchar(1),
  ADD COLUMN IF NOT EXISTS data_criacao   timestamp;
ALTER TABLE zorva_pcp.ordem_producao
  ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10) REFERENCES zorva_ven.produto;
ALTER TABLE zorva_pcp.item_tabela_pcp
  ADD COLUMN IF NOT EXISTS id_tabela_pcp      numeric(10) REFERENCES zorva_pcp.tabela_pcp,
  ADD COLUMN IF NOT EXISTS sequencial_produto numeric(10) REFERENCES zorva_ven.produto;
CREATE INDEX IF NOT EXISTS item_tabela_pcp_tabela ON zorva_pcp.item_tabela_pcp (id_tabela_pcp);
CREATE INDEX IF NOT EXISTS ordem_producao_tabela ON zorva_pcp.ordem_producao (id_tabela_pcp);
-- The input batch's weight and the warehouse it went into.
ALTER TABLE zorva_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS peso                numeric(15,3),
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric(10);
CREATE INDEX IF NOT EXISTS lote_entrada_item_tabela ON zorva_pcp.lote_entrada (id_item_tabela_pcp);

-- Boning weighings: the weight of the production order's product weighed at the boning.
ALTER TABLE zorva_pec.pesagem_desossa
  ADD COLUMN IF NOT EXISTS peso numeric(15,3);
CREATE INDEX IF NOT EXISTS pesagem_desossa_ordem ON zorva_pec.pesagem_desossa (id_ordem_producao);

-- A product's warehouse, and apuracao_quantidade_expedida 1 when its shipped quantity is
-- counted (otherwise each received item counts as one); a composition's quantity of the
-- child in the parent and the warehouse the composition is made in.
ALTER TABLE zorva_ven.produto
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado          numeric(10),
  ADD COLUMN IF NOT EXISTS apuracao_quantidade_expedida numeric(1);
ALTER TABLE zorva_ven.composicao
  ADD COLUMN IF NOT EXISTS quantidade          numeric(15,4),
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric(10);
CREATE INDEX IF NOT EXISTS composicao_filho ON zorva_ven.composicao (sequencial_produto_filho);

-- Stock movement types; classificacao 'R' a reclassification.
CREATE TABLE IF NOT EXISTS zorva_ven.tipo_movimento (
  codigo_tipo_movimento numeric(10) PRIMARY KEY,
  descricao             text NOT NULL,
  classificacao         varchar(1)
);
-- The stock-account row's movement type and the production table and boning weighing
-- that moved it.
ALTER TABLE zorva_ven.conta_corrente_estoque
  ADD COLUMN IF NOT EXISTS codigo_tipo_movimento numeric(10) REFERENCES zorva_ven.tipo_movimento,
  ADD COLUMN IF NOT EXISTS id_tabela_pcp         numeric(10),
  ADD COLUMN IF NOT EXISTS id_pesagem_desossa    numeric(10);
CREATE INDEX IF NOT EXISTS conta_corrente_estoque_pesagem
  ON zorva_ven.conta_corrente_estoque (id_pesagem_desossa);

-- Receptions of bought goods name the incoming invoice they came with by its number,
-- series and supplier entity (a reception of returned goods names its exit invoice,
-- sequencial_nota, instead); the received item's weight and warehouse.
ALTER TABLE zorva_ven.recepcao_produto
  ALTER COLUMN sequencial_nota DROP NOT NULL,
  ADD COLUMN IF NOT EXISTS nota_entrada numeric(9),
  ADD COLUMN IF NOT EXISTS serie        text,
  ADD COLUMN IF NOT EXISTS id_entidade  numeric(10) REFERENCES zorva_ven.entidade;
CREATE INDEX IF NOT EXISTS recepcao_produto_nota_entrada
  ON zorva_ven.recepcao_produto (nota_entrada, serie, id_entidade);
ALTER TABLE zorva_ven.item_recepcao_produto
  ADD COLUMN IF NOT EXISTS peso                numeric(15,3),
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric(10);
