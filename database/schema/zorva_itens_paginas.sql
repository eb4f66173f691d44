-- What the invoice header's item pages read and write beside the stock items: the
-- taxes of a customer-return item (ICMS base reduction and substitution, the IPI and
-- PIS/COFINS bases and rates, the ICMS relief of an exempt sale, the PIS/COFINS credit
-- base and type) and the exit item it returns; the freight type of an exit invoice.

-- Customer-return items: the taxes as the return item editor keeps them.
--   aliquota_desconto_icms_isento, valor_desconto_icms_isento: the discount granted for
--                                  the ICMS of an exempt sale (rate and value)
--   base_icms_isentas_outras       the ICMS base of the exempt or other operations
--   sequencial_item_saida          the exit invoice's item the return refers to
ALTER TABLE zorva_ven.devolucao_cliente_item
  ADD COLUMN IF NOT EXISTS reducao_base_icms             numeric(7,4),
  ADD COLUMN IF NOT EXISTS base_calculo_icms_st          numeric(15,2),
  ADD COLUMN IF NOT EXISTS aliquota_icms_st              numeric(7,4),
  ADD COLUMN IF NOT EXISTS aliquota_reducao_icms_st      numeric(7,4),
  ADD COLUMN IF NOT EXISTS valor_icms_st                 numeric(15,2),
  ADD COLUMN IF NOT EXISTS base_calculo_ipi              numeric(15,2),
  ADD COLUMN IF NOT EXISTS base_calculo_pis              numeric(15,2),
  ADD COLUMN IF NOT EXISTS base_calculo_cofins           numeric(15,2),
  ADD COLUMN IF NOT EXISTS aliquota_percentual_pis       numeric(7,4),
  ADD COLUMN IF NOT EXISTS aliquota_percentual_cofins    numeric(7,4),
  ADD COLUMN IF NOT EXISTS aliquota_desconto_icms_isento numeric(7,4),
  ADD COLUMN IF NOT EXISTS valor_desconto_icms_isento    numeric(15,2),
  ADD COLUMN IF NOT EXISTS base_icms_isentas_outras      numeric(15,2),
  ADD COLUMN IF NOT EXISTS codigo_base_credito           numeric(2),
  ADD COLUMN IF NOT EXISTS codigo_tipo_credito           numeric(3),
  ADD COLUMN IF NOT EXISTS sequencial_item_saida         numeric(10);

-- The freight mode of an exit invoice (the NF-e's modFrete: 0 sender, 1 recipient,
-- 2 third party, 9 none).
ALTER TABLE zorva_mat.nota_saida
  ADD COLUMN IF NOT EXISTS tipo_frete numeric(1);
