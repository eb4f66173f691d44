-- Taxes and withholdings typed in on an invoice (the tax lines of kinds the tax routines
-- do not own): their amounts are never negative. The routines' own kinds (1 ICMS, 2 IPI,
-- 3 PIS, 4 COFINS, 11 ISS) follow their items and are left to them.
ALTER TABLE zorva_mat.tributacao_entrada
  ADD CONSTRAINT tributacao_entrada_outros_nao_negativos
  CHECK (codigo_tipo_imposto IN (1, 2, 3, 4, 11)
         OR (base_calculo >= 0 AND aliquota >= 0 AND imposto_creditado >= 0));

-- The withholding code of a line is looked up by its text.
CREATE INDEX IF NOT EXISTS tipo_retencao_irrf_codigo ON zorva_fis.tipo_retencao_irrf (codigo_retencao);
