-- Demo: one voided NF-e number range of each company that issues through the manager, so
-- that the voiding dialog lists something.
INSERT INTO zorva_mat.inutilizacao_nfe
  (id_inutilizacao_nfe, codigo_empresa, nota_servico_eletronica, serie, numero_inicial,
   numero_final, motivo, numero_protocolo, indicador_operacao, data_criacao, usuario_criacao)
SELECT nextval('zorva_mat.sq_inutilizacao_nfe'), p.codigo_empresa, 0, '1', 900000, 900009,
       'Numeração pulada por falha na emissão', '152240000000' || lpad(p.codigo_empresa::text, 3, '0'),
       1, TIMESTAMP '2024-01-08 09:30:00', 'DEMO'
  FROM zorva_ven.parametros p
 WHERE p.utiliza_nfe = 1
 ORDER BY p.codigo_empresa;
