-- Demo companies, configuration and shared registers. Company 12 is a branch of company 1
-- (the same CNPJ root, establishment 0002); company 2 stands on its own.

INSERT INTO zorva_fis.empresa
  (codigo_empresa, razao_social, nome_fantasia, cgc, inscricao_estadual, endereco, numero,
   bairro, cidade, uf, cep, telefone, email, codigo_pais, ramo_atividade)
VALUES
  (1, 'Agropecuária Serra Azul Ltda.', 'Serra Azul', '23456789000195', '103456789',
   'Rodovia GO-060', 'Km 12', 'Zona Rural', 'Goiânia', 'GO', '74000000', '(62) 3241-1000',
   'fiscal@serraazul.com.br', 1058, 'AGROPECUARIA'),
  (2, 'Frigorífico Rio Claro S.A.', 'Frigorífico Rio Claro', '34567890000130', '587123456111',
   'Avenida Visconde do Rio Claro', '1500', 'Distrito Industrial', 'Rio Claro', 'SP', '13500000',
   '(19) 3522-4000', 'nfe@frigorioclaro.com.br', 1058, 'FRIGORIFICO'),
  (12, 'Comércio de Insumos Vale Verde Ltda.', 'Vale Verde Insumos', '23456789000276', '9012345678',
   'Rua Pernambuco', '845', 'Centro', 'Londrina', 'PR', '86020000', '(43) 3324-7700',
   'compras@valeverde.com.br', 1058, 'COMERCIO');

INSERT INTO zorva.config_zorva
  (ativa_log_auditoria, validar_cnpj_cpf, mascara_cnpj, mascara_cpf, moeda_nacional,
   moeda_estrangeira1, moeda_estrangeira2, aprovacao_pagamento, recibo_titulo_pagar,
   imprime_recibo_pagar, insere_titulo_automatico_nf, recupera_ipi, data_sistema_custo_ne,
   calculo_faturamento, ativa_nota_entrada_unificada, inicio_imposto_entrada_auto)
VALUES
  -- the cost system runs since 2024: every invoice has its cost distribution
  (0, 1, '99.999.999/9999-99', '999.999.999-99', 1, 2, 3, 0, 1, 'LAYOUT_A', 0, 1, DATE '2024-01-01',
   'METODO_A', 0, NULL);

INSERT INTO zorva.parameters (name, c_value) VALUES ('zorva_demo', 'Base de demonstração');

-- ICMS situations: the goods' origin (0 national, 1 foreign, direct import) and the CST.
-- Taxation types: 1 taxed, 2 exempt or not taxed, 3 other; deferral total (1) or
-- partial (2); reduction of the base (1); ICMS ST charged on the entry.
INSERT INTO zorva_fis.situacao_tributaria
  (codigo_situacao_tributaria, descricao, codigo_tipo_tributacao, diferimento, codigo_tipo_diferimento,
   codigo_tipo_reducao, substituicao_tributaria) VALUES
  ('000', 'Tributada integralmente', 1, 0, NULL, 0, 0),
  ('010', 'Tributada e com cobrança do ICMS por substituição tributária', 1, 0, NULL, 0, 1),
  ('020', 'Com redução de base de cálculo', 1, 0, NULL, 1, 0),
  ('030', 'Isenta ou não tributada e com cobrança do ICMS por substituição tributária', 2, 0, NULL, 0, 1),
  ('040', 'Isenta', 2, 0, NULL, 0, 0),
  ('041', 'Não tributada', 2, 0, NULL, 0, 0),
  ('051', 'Diferimento', 1, 1, 2, 0, 0),
  ('060', 'ICMS cobrado anteriormente por substituição tributária', 3, 0, NULL, 0, 0),
  ('070', 'Com redução de base de cálculo e cobrança do ICMS por substituição tributária', 1, 0, NULL, 1, 1),
  ('090', 'Outras', 3, 0, NULL, 0, 0),
  ('100', 'Estrangeira - importação direta - tributada integralmente', 1, 0, NULL, 0, 0);

INSERT INTO zorva_ven.entidade (id_entidade, nome, cnpj_cpf, tipo_entidade, ativa) VALUES
  (1, 'João Batista Ferreira', '52998224725', 'F', 1),
  (2, 'Maria Aparecida Souza', '11144477735', 'F', 1),
  (3, 'Ana Carolina Lima', '12345678909', 'F', 1),
  (4, 'Transportadora Boa Viagem Ltda.', '56789012000100', 'J', 0);

INSERT INTO zorva_mat.integracao_api (id_integracao_api, nome, url) VALUES
  (1, 'MONITORAMENTO VIAGEM', 'http://127.0.0.1:9/viagem'),
  (2, 'WEBHOOK RECLASSIFICACAO', NULL);
INSERT INTO zorva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) VALUES
  (1, 1, 'viagem'),
  (2, 2, 'reclassificacao');
SELECT setval('zorva_mat.seq_integracao_api', 2), setval('zorva_mat.seq_integracao_recurso', 2);
