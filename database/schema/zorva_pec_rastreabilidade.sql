-- The ICMS-ST value of an exit invoice's sale item (the delivery receipt adds it to the
-- line total), and the slaughter traceability of a sales order: the lots of animals whose
-- carcasses went into the order, with the slaughter's species, sequence and date, the
-- product and its weight and value, and how the customer pays for it.
ALTER TABLE zorva_ven.item_saida_produto
  ADD COLUMN IF NOT EXISTS valor_icms_st numeric(15,2) NOT NULL DEFAULT 0;

CREATE SEQUENCE zorva_pec.seq_rastreabilidade_abate;
CREATE TABLE zorva_pec.rastreabilidade_abate (
  id_rastreabilidade_abate numeric(10) PRIMARY KEY DEFAULT nextval('zorva_pec.seq_rastreabilidade_abate'),
  sequencial_pedido        numeric(10) NOT NULL REFERENCES zorva_ven.pedido ON DELETE CASCADE,
  id_especie_gado          numeric(10) NOT NULL REFERENCES zorva_pec.especie_gado,
  sequencia_abate          numeric(10) NOT NULL,
  data_abate               date NOT NULL,
  quantidade               numeric(15,2) NOT NULL DEFAULT 0,
  sequencial_produto       numeric(10) NOT NULL REFERENCES zorva_ven.produto,
  peso                     numeric(15,3) NOT NULL DEFAULT 0,
  valor_unitario           numeric(21,10) NOT NULL DEFAULT 0,
  forma_pagamento          text,
  data_vencimento          date
);
CREATE INDEX rastreabilidade_abate_pedido ON zorva_pec.rastreabilidade_abate (sequencial_pedido);
