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

-- The value-added-tax withholding vouchers of an invoice (the customer withholds part of
-- the IVA and gives a voucher for it), offered to the layouts next to the invoice and
-- its items.
CREATE SEQUENCE zorva_fis.sq_comprovante_retencao_iva;
CREATE TABLE zorva_fis.comprovante_retencao_iva (
  id_comprovante_retencao numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fis.sq_comprovante_retencao_iva'),
  id_nota_fiscal          numeric(10) NOT NULL REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  numero_comprovante      text NOT NULL,
  data_emissao            date NOT NULL,
  base_calculo            numeric(15,2) NOT NULL DEFAULT 0,
  aliquota_iva            numeric(7,4) NOT NULL DEFAULT 0,
  valor_iva               numeric(15,2) NOT NULL DEFAULT 0,
  percentual_retencao     numeric(7,4) NOT NULL DEFAULT 0,
  valor_retido            numeric(15,2) NOT NULL DEFAULT 0
);
CREATE INDEX comprovante_retencao_iva_nota ON zorva_fis.comprovante_retencao_iva (id_nota_fiscal);
