-- Demo bank-slip homologations: charge type 1 of account 1 approved, charge type 2 of
-- account 1 recorded but not yet marked approved; account 2 has none.
INSERT INTO zorva_fin.homologacao_boleto
  (id_especie_cobranca, sequencial_conta_corrente, versao_patch, homologado, chave_boleto)
VALUES
  (1, 1, '2026.1.0', 1, NULL),
  (2, 1, '2026.1.0', 0, NULL);
