-- How a cattle settlement is paid: the payable titles that pay it, the settlement's date,
-- and the advance already paid on each of its invoices (a title's linked-invoices grid
-- shows these).
CREATE TABLE IF NOT EXISTS zorva_pec.acerto_forma_pagamento (
  id_acerto               numeric(10) NOT NULL REFERENCES zorva_pec.acerto ON DELETE CASCADE,
  sequencial_titulo_pagar numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  PRIMARY KEY (id_acerto, sequencial_titulo_pagar)
);
CREATE INDEX IF NOT EXISTS acerto_forma_pagamento_titulo
  ON zorva_pec.acerto_forma_pagamento (sequencial_titulo_pagar);
ALTER TABLE zorva_pec.acerto ADD COLUMN IF NOT EXISTS data date;
ALTER TABLE zorva_pec.acerto_nota_fiscal
  ADD COLUMN IF NOT EXISTS valor_adiantamento numeric(15,2) NOT NULL DEFAULT 0;
