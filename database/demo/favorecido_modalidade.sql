-- Demo data of the favoured party's bank data and the tax codes of the payment-modality
-- editor: more INSS payment parameters, the accounts of the last supplier's entity (an
-- old one at Banco do Brasil, no longer used, and the current one at Itaú; the
-- supplier itself names no bank), and a user who may not change suppliers.

INSERT INTO zorva_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao) VALUES
  (3, 1007, 'Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP'),
  (4, 2003, 'Simples - CNPJ'),
  (5, 2208, 'Empresas em Geral - CEI'),
  (6, 2402, 'Órgãos do Poder Público - CNPJ'),
  (7, 2909, 'Reclamatória Trabalhista - CNPJ'),
  (8, 6106, 'Pagamento de Dívida Ativa Parcelamento - Referência (Preenchimento exclusivo pelo INSS)');

INSERT INTO zorva_fin.conta_corrente_entidade
  (id_entidade, id_entidade_favorecido, codigo_banco, codigo_agencia, digito_agencia, conta_corrente,
   digito_conta, tipo_pessoa, cnpj_cpf, ativa)
SELECT f.id_entidade, f.id_entidade, v.banco, v.agencia, v.dig_agencia, v.conta, v.dig_conta, f.tipo_entidade,
       f.cgc, v.ativa
  FROM (VALUES (1, '0101', '1', '0012345', '6', 0), (341, '0350', NULL, '0098765', '4', 1))
       AS v(banco, agencia, dig_agencia, conta, dig_conta, ativa)
 CROSS JOIN (SELECT * FROM zorva_mat.fornecedor
              WHERE codigo_fornecedor = (SELECT max(codigo_fornecedor) FROM zorva_mat.fornecedor)) f;

-- ANA may not change the supplier register (nor, so, a supplier's bank data from a
-- payment modality).
INSERT INTO zorva.usuario_form_direito (usuario, form, no_insert, no_update, no_delete) VALUES
  ('ANA', 'TF_FORNECEDOR', 0, 1, 0);
