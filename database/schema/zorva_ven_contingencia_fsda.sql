-- Whether a company may issue NF-e in FS-DA contingency (security form): 1 or null
-- permitted, 0 not. The document manager greys the mode out for a company whose sales
-- parameters say 0, or that has no sales parameters at all.
ALTER TABLE zorva_ven.parametros
  ADD COLUMN IF NOT EXISTS permite_contigencia_fsda numeric(1)
    CHECK (permite_contigencia_fsda IN (0, 1));
