-- What the incoming invoice of a freight letter needs besides the letter: the
-- subcontracted carrier of trip 1 (Transportes Cerrado) as a supplier, the SEST/SENAT
-- withholding kind and the natures of operation of transport bought to perform a
-- transport (1351 inside the state, 2351 from another). Trip 1 is issued by company 1.
INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, cgc, tipo_entidade,
                                  inscricao_estadual, uf, id_entidade, ativo)
VALUES (9001, 'Transportes Cerrado Ltda.', 'Transportes Cerrado', '45678901000175', 'J', '104567893',
        'GO', 9001, 1);
INSERT INTO zorva_fis.tipo_imposto
  (codigo_tipo_imposto, descricao, entrada, retencao_fonte, incluir_dirf, tipo_aliquota_imp_retencao,
   aliquota_fixa_imp_retencao, permitir_todas_categorias)
VALUES (27, 'SEST/SENAT', 1, 1, 0, 'F', 2.5, 1);
INSERT INTO zorva_fis.pais_tipo_imposto (id_pais, codigo_tipo_imposto) VALUES (1, 27);
INSERT INTO zorva_mat.natureza_operacao (codigo_natureza_operacao, descricao, operacao, tipo_natureza)
VALUES (1351, 'Aquisição de serviço de transporte para execução de serviço da mesma natureza', 'E', 'DE'),
       (2351, 'Aquisição de serviço de transporte para execução de serviço da mesma natureza', 'E', 'FE')
ON CONFLICT DO NOTHING;
UPDATE zorva_fis.cte_viagem SET codigo_empresa = 1 WHERE id_cte_viagem = 1;
