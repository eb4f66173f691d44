-- The NF-e sends: the batch numbers the document manager gives its sends, and the
-- recipient's cancellation XML the manager returns for a cancelled NF-e.
CREATE SEQUENCE IF NOT EXISTS zorva_nfe.sq_numero_lote;

ALTER TABLE zorva_nfe.nota_fiscal ADD COLUMN IF NOT EXISTS xml_cancelamento text;
