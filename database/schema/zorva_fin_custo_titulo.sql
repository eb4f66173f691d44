-- Cost distribution of payable titles: what a cost line carries beyond its commitment,
-- cost object and value, the accounting histories a line may name, and the species
-- that require a complete distribution.

-- Accounting histories (the standard texts of postings), by the code users type.
CREATE SEQUENCE zorva_fis.sq_historico;
CREATE TABLE zorva_fis.historico (
  id_historico     numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fis.sq_historico'),
  codigo_historico numeric(10) NOT NULL UNIQUE,
  descricao        text NOT NULL
);

-- The key of a cost line comes from sq_custo_titulo_pagar (the column's default follows
-- the rename). origem: how the line came to be: 'M' typed, 'T' a distribution table,
-- 'I' the invoice's costs, 'A' fixed by its origin (commitment and cost object locked);
-- null for lines of older titles.
ALTER SEQUENCE zorva_fin.seq_custo_titulo_pagar RENAME TO sq_custo_titulo_pagar;
ALTER TABLE zorva_fin.custo_titulo_pagar
  ADD COLUMN origem       varchar(1),
  ADD COLUMN observacao   varchar(500),
  ADD COLUMN id_historico numeric(10) REFERENCES zorva_fis.historico;

-- 1: a title of the species must have cost lines adding up to its value.
ALTER TABLE zorva_fin.especie_titulo
  ADD COLUMN obrigatorio_rateio_custo_pagar numeric(1) NOT NULL DEFAULT 0
    CHECK (obrigatorio_rateio_custo_pagar IN (0, 1));
