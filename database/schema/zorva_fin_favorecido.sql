-- What the payment-modality editor reads of the favoured party and of the tax payments
-- beyond the payable-title tables: the INSS payment parameters by their code, and the
-- active accounts of a supplier's entity.

-- The code of an INSS payment parameter is the GPS payment code the user types (a
-- whole number, at most four digits); one parameter per code.
ALTER TABLE zorva_rh.parametro_pagamento_inss
  ALTER COLUMN codigo TYPE numeric(4) USING codigo::numeric;
CREATE UNIQUE INDEX IF NOT EXISTS parametro_pagamento_inss_codigo
  ON zorva_rh.parametro_pagamento_inss (codigo);

-- The default favoured bank reads the first active account of an entity.
CREATE INDEX IF NOT EXISTS conta_corrente_entidade_ativas
  ON zorva_fin.conta_corrente_entidade (id_entidade, id_conta_corrente_entidade) WHERE ativa = 1;
