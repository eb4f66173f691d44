-- Schema zorva_fin: finance.

CREATE SCHEMA IF NOT EXISTS zorva_fin;

-- Bank-slip homologation: a charge type (id_especie_cobranca) of a bank account
-- (sequencial_conta_corrente) may print bank slips once its layout was approved and
-- recorded here. chave_boleto holds the slip data of the approved layout in scrambled
-- form (the frame's text scrambler); versao_patch the system version that recorded it.
-- A row counts as homologation whatever homologado says (null reads as 0).
CREATE TABLE zorva_fin.homologacao_boleto (
  id_especie_cobranca       numeric(10) NOT NULL,
  sequencial_conta_corrente numeric(10) NOT NULL,
  versao_patch              text,
  homologado                numeric(1) CHECK (homologado IN (0, 1)),
  chave_boleto              text,
  PRIMARY KEY (id_especie_cobranca, sequencial_conta_corrente)
);
