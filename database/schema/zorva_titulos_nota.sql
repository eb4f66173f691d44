-- What the invoice header's payable-title commands read beyond the title record: the
-- company's title-number complement and default species, the entity types of a
-- customer, the supplier's commitment, the company's cost object, the currency of a
-- purchase order and the switch that saves a new invoice title at once.

-- complemento_titulo: text put after the invoice number in a title's number;
-- sequencial_especie_default: the species of an invoice's titles (0 or null: "DUP").
ALTER TABLE zorva_mat.parametro_materiais
  ADD COLUMN IF NOT EXISTS complemento_titulo         text,
  ADD COLUMN IF NOT EXISTS sequencial_especie_default numeric(10);

-- Kinds of relationship an entity has with the companies (3: supplier).
CREATE TABLE IF NOT EXISTS zorva_ven.tipo_entidade (
  codigo_tipo_entidade numeric(3) PRIMARY KEY,
  descricao            text NOT NULL
);
CREATE TABLE IF NOT EXISTS zorva_ven.relacionamento_entidade (
  id_entidade          numeric(10) NOT NULL REFERENCES zorva_ven.entidade ON DELETE CASCADE,
  codigo_tipo_entidade numeric(3) NOT NULL REFERENCES zorva_ven.tipo_entidade,
  PRIMARY KEY (id_entidade, codigo_tipo_entidade)
);
INSERT INTO zorva_ven.tipo_entidade (codigo_tipo_entidade, descricao)
  VALUES (1, 'Cliente'), (2, 'Transportadora'), (3, 'Fornecedor')
  ON CONFLICT DO NOTHING;

-- The commitment a supplier's payable titles are charged to.
ALTER TABLE zorva_mat.fornecedor
  ADD COLUMN IF NOT EXISTS codigo_empenho numeric(10) REFERENCES zorva_ger.empenho;

-- The cost object of a company (the cost line of an invoice's title).
ALTER TABLE zorva_fis.empresa
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo numeric(10) REFERENCES zorva_ger.objeto_custo;

-- The currency or index a purchase order's total is kept in (null: national currency).
ALTER TABLE zorva_mat.ordem_compra
  ADD COLUMN IF NOT EXISTS codigo_indice numeric(4) REFERENCES zorva_fin.indice;

-- 1: a title added from an invoice is saved, with its cost line, before its editor opens.
ALTER TABLE zorva.config_zorva
  ADD COLUMN IF NOT EXISTS insere_titulo_automatico_nf numeric(1);

-- 1: the invoices of the category must have payable titles adding up to their total.
ALTER TABLE zorva_mat.categoria_nota_entrada
  ADD COLUMN IF NOT EXISTS obrigatorio_titulo_pagar numeric(1);
