-- The layouts of pre-printed invoices (companies that do not issue NF-e print their
-- invoices on forms): one JSON document per layout saying where each datum of the
-- invoice and of its items goes on the form (read and written by the module; the
-- document's format is described where the module reads it). Each invoice category
-- names the layout its invoices print with: the sales-order categories for exit
-- invoices, the incoming-invoice categories for entry invoices.

CREATE SEQUENCE IF NOT EXISTS zorva_fis.sq_layout_nota_fiscal;
CREATE TABLE IF NOT EXISTS zorva_fis.layout_nota_fiscal (
  id_layout_nota_fiscal numeric(10) PRIMARY KEY,
  descricao             varchar(40) NOT NULL UNIQUE,
  -- a document that is not JSON is refused on the way in
  layout                text CHECK (layout IS NULL OR layout::json IS NOT NULL)
);

ALTER TABLE zorva_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS id_layout_nota_fiscal numeric(10)
    REFERENCES zorva_fis.layout_nota_fiscal ON DELETE SET NULL;
ALTER TABLE zorva_mat.categoria_nota_entrada
  ADD COLUMN IF NOT EXISTS id_layout_nota_fiscal numeric(10)
    REFERENCES zorva_fis.layout_nota_fiscal ON DELETE SET NULL;

-- The category of a sales order (the exit invoice's own category when the order has
-- none), and the net weight of a sale item, which items sold by the kilo print as their
-- quantity.
ALTER TABLE zorva_ven.pedido
  ADD COLUMN IF NOT EXISTS codigo_categoria_pedido numeric(6) REFERENCES zorva_ven.categoria_pedido;
ALTER TABLE zorva_ven.item_saida_produto
  ADD COLUMN IF NOT EXISTS peso_liquido numeric(15,3);
