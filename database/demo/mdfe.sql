-- The demo's manifests (MDF-e) of company 1, the road trips of its loads from Goiânia to
-- Rio Claro (SP) through Minas Gerais, in homologation: 951 (the trip of CT-e 902, load
-- 501) is authorised; 952 (the trip of load 502, with CT-e 903 and the authorised NF-e of
-- load 501) is closed for sending and in typing, ready to be sent, closed and cancelled
-- from the workbench's MDF-e opening. The driver search offers the employees of the
-- driver function 12.

UPDATE zorva_fis.mdfe
   SET chave_acesso = '52260323456789000195580010000000311000009514', serie = '1',
       tipo_emitente = 1, tipo_transportador = 'ETC',
       data_emissao = (date :'notas_hoje' - 1 + time '07:30') AT TIME ZONE 'America/Sao_Paulo',
       processo_emissao_versao = 'ZORVA 1.0', uf_carregamento_inicial = 'GO',
       uf_descarregamento_final = 'SP', tipo_carga = 5, produto_predominante = 'CARNE BOVINA',
       total_peso_bruto_carga = 18500, total_unidade_medida_carga = '01',
       total_valor_mercadoria_transp = 96500, rntrc = '12345678', sequencial_romaneio = 501,
       numero_protocolo = '958260000000951',
       data_autorizacao = date :'notas_hoje' - 1 + time '07:32', usuario_criacao = 'MARIA'
 WHERE id_mdfe = 951;

INSERT INTO zorva_fis.mdfe (id_mdfe, codigo_empresa, numero_documento, situacao, chave_acesso,
  serie, tipo_emitente, tipo_transportador, data_emissao, processo_emissao_versao,
  uf_carregamento_inicial, uf_descarregamento_final, tipo_carga, produto_predominante,
  total_peso_bruto_carga, total_unidade_medida_carga, total_valor_mercadoria_transp, rntrc,
  sequencial_romaneio, usuario_criacao, informacao_complementar)
VALUES (952, 1, 32, 'D', '52260323456789000195580010000000321000009520', '1', 1, 'ETC',
        (date :'notas_hoje' + time '08:30') AT TIME ZONE 'America/Sao_Paulo', 'ZORVA 1.0', 'GO',
        'SP', 5, 'CARNE BOVINA', 1500, '01', 4500, '12345678', 502, 'MARIA',
        'Carga refrigerada: manter entre 0 e 4 graus');

UPDATE zorva_fis.mdfe_documento SET modelo_tipo = 1, municipio_descarregamento_id = 4
 WHERE id_mdfe = 951;
INSERT INTO zorva_fis.mdfe_documento (id_mdfe_documento, id_mdfe, id_cte, id_nota_fiscal,
                                      modelo_tipo, municipio_descarregamento_id)
VALUES (9521, 952, 903, NULL, 1, 4), (9522, 952, NULL, 95003, 3, 4);

INSERT INTO zorva_fis.mdfe_local_carregamento (id_mdfe_local_carregamento, id_mdfe,
                                               municipio_codigo, municipio_nome)
VALUES (9511, 951, 5208707, 'Goiânia'), (9521, 952, 5208707, 'Goiânia');
INSERT INTO zorva_fis.mdfe_uf_percurso (id_mdfe_uf_percurso, id_mdfe, uf)
VALUES (9511, 951, 'MG'), (9521, 952, 'MG');
INSERT INTO zorva_fis.mdfe_veiculo (id_mdfe, ordem, codigo, placa, tara, capacidade_kg,
                                    capacidade_m3, tipo_rodado, tipo_carroceria, uf)
VALUES (951, 1, 'CAV01', 'GOX4F21', 8500, 30000, 90, '03', '02', 'GO'),
       (952, 1, 'CAV02', 'GOY7A10', 7800, 25000, 80, '03', '02', 'GO');
INSERT INTO zorva_fis.mdfe_motorista (id_mdfe_motorista, id_mdfe, nome, cpf)
VALUES (9511, 951, 'José Aparecido da Silva', '12345678909'),
       (9521, 952, 'José Aparecido da Silva', '12345678909');
INSERT INTO zorva_fis.mdfe_seguro (id_mdfe_seguro, id_mdfe, responsavel_seguro, cnpj_responsavel,
                                   id_seguradora, nome_seguradora, cnpj_seguradora, numero_apolice)
VALUES (9521, 952, 4, '23456789000195', 1, 'Cerrado Seguros S.A.', '33444555000172',
        'RCTR-C 0104271');
INSERT INTO zorva_fis.mdfe_seguro_averbacao (id_mdfe_seguro_averbacao, id_mdfe_seguro,
                                             numero_averbacao)
VALUES (9521, 9521, '0104270000952');

-- The technical notes of the MDF-e layout in force in homologation.
INSERT INTO zorva_pdv.nota_tecnica_vigencia (codigo_nota_tecnica, versao, modelo_documento,
                                             ambiente, data_vigencia)
VALUES ('2021.001', '1.01', '58', 'H', timestamp '2021-06-01 00:00:00'),
       ('2021.002', '1.02', '58', 'H', timestamp '2021-09-01 00:00:00'),
       ('2022.001', '1.00', '58', 'H', timestamp '2022-06-01 00:00:00')
ON CONFLICT DO NOTHING;

-- A second driver for the driver inclusion.
UPDATE zorva.config_zorva SET codigo_funcao_motorista = 12;
INSERT INTO zorva_ven.entidade (id_entidade, nome, cnpj_cpf, tipo_entidade, ativa)
VALUES (9701, 'Antônio Carlos Pereira', '98765432100', 'F', 1);
INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome, id_entidade, codigo_funcao)
VALUES (9701, 'Antônio Carlos Pereira', 9701, 12);
