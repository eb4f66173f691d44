-- A day's CT-e of company 1 (Agropecuária Serra Azul, which also runs its own trucks):
-- the freight of its outgoing invoices to the cooperative 9002, in layout 4.00 and in
-- homologation. 901 is authorised, 902 waits in processing (sent in FS-DA), 903, 906 and
-- 907 are closed and in typing, ready to be sent; 907 carries an invoice on paper and a
-- third party's trailer. Category 2 marks CT-e another system issued.

INSERT INTO zorva_fis.categoria_cte (id_categoria_cte, descricao, documento_manual,
                                     documento_emitido_fora_sistema) VALUES
  (1, 'CT-e de venda', 0, 0),
  (2, 'CT-e emitido por outro sistema', 0, 1);

INSERT INTO zorva_mat.material (codigo_material, nome_material, codigo_unidade_medida) VALUES
  (9501, 'FRETE PESO', 'KG'), (9502, 'PEDAGIO', 'KG');
INSERT INTO zorva_fis.cte_componente_transporte (id_cte_componente_transporte, codigo_material)
VALUES (1, 9501), (2, 9502);

UPDATE zorva_fis.empresa SET cidade_codigo_ibge = '5208707', regime_tributario = 3
 WHERE codigo_empresa = 1;
UPDATE zorva_nfe.parametros
   SET versao_cte_modal = '4.00', cnpj_resp_tecnico = '11222333000181',
       nome_resp_tecnico = 'Equipe Fiscal Zorva', email_resp_tecnico = 'fiscal@zorva.com.br',
       fone_resp_tecnico = '6232410000'
 WHERE codigo_empresa = 1;

INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
VALUES (9601, 9002, 'FA', 'faturamento@valedoaraguaia.coop.br');

INSERT INTO zorva_fis.cte (id_cte, codigo_empresa, numero_documento, serie, tipo_cte, situacao,
                           forma_emissao, tomador_papel, remetente_id_entidade,
                           destinatario_id_entidade, valor_frete)
VALUES (906, 1, 104, '1', 0, 'D', 1, 0, 9002, 9001, 1250.00),
       (907, 1, 105, '1', 0, 'D', 1, 0, 9002, 9001, 2310.40);

UPDATE zorva_fis.cte c
   SET id_categoria_cte = 1, fechado = 1, versao_modal = '4.00', modelo_documento_fiscal = '57',
       data_emissao = timestamptz '2026-03-09 08:00:00-03' + (c.id_cte - 901) * interval '1 hour',
       cfop = '6352', cfop_descricao = 'PRESTACAO DE SERVICO DE TRANSPORTE A ESTABELECIMENTO INDUSTRIAL',
       tipo_impressao = 1, tipo_ambiente = 2, processo_emissao_cte = 0,
       processo_emissao_cte_versao = 'ZORVA 1.0', modal = '01', tipo_servico = 0,
       cidade_ini_cmun = '5208707', cidade_ini_xmun = 'Goiânia', cidade_ini_uf = 'GO',
       cidade_fim_cmun = '3543907', cidade_fim_xmun = 'Rio Claro', cidade_fim_uf = 'SP', retira = 1,
       valor_prestacao_servico_total = c.valor_frete, valor_prestacao_serv_receber = c.valor_frete,
       icms_cst = '00', icms_base_calculo = c.valor_frete, icms_aliquota = 12.00,
       icms_valor = round(c.valor_frete * 0.12, 2),
       valor_total_carga = c.valor_frete * 20, produto_predominante = 'MILHO EM GRAOS',
       mrodo_rntrc = '12345678',
       remetente_cnpj = '67890123000116', remetente_inscricao_estadual = '104444556',
       remetente_razao_social = 'Cooperativa Agroindustrial Vale do Araguaia',
       remetente_fone = '6432210000', remetente_logradouro = 'Rodovia BR-153', remetente_numero = 'Km 4',
       remetente_bairro = 'Zona Rural', remetente_cidade_codigo_ibge = '5208707',
       remetente_cidade = 'Goiânia', remetente_cep = '74000000', remetente_uf = 'GO',
       remetente_pais_codigo_ibge = '1058', remetente_pais = 'BRASIL',
       destinatario_cnpj = '34567890000130', destinatario_inscricao_estadual = '587123456111',
       destinatario_razao_social = 'Frigorífico Rio Claro S.A.',
       destinatario_logradouro = 'Avenida Visconde do Rio Claro', destinatario_numero = '1500',
       destinatario_bairro = 'Distrito Industrial', destinatario_cidade_codigo_ibge = '3543907',
       destinatario_cidade = 'Rio Claro', destinatario_cep = '13500000', destinatario_uf = 'SP',
       destinatario_pais_codigo_ibge = '1058', destinatario_pais = 'BRASIL'
 WHERE c.id_cte BETWEEN 901 AND 907;

UPDATE zorva_fis.cte c SET chave_acesso = k.chave FROM (VALUES
  (901, '52261223456789000195570010000001011100001010'),
  (902, '52261223456789000195570010000001025100001029'),
  (903, '52261223456789000195570010000001031100001031'),
  (906, '52261223456789000195570010000001041100001047'),
  (907, '52261223456789000195570010000001051100001052')) k(id, chave)
 WHERE c.id_cte = k.id;
UPDATE zorva_fis.cte SET numero_protocolo = '152260000012345',
       data_autorizacao = timestamp '2026-03-09 08:02:11', usuario_transmissao = 'JOAO'
 WHERE id_cte = 901;
UPDATE zorva_fis.cte SET contingencia_data = timestamp '2026-03-09 09:05:00',
       contingencia_justificativa = 'Falha de comunicação com a SEFAZ', usuario_transmissao = 'JOAO'
 WHERE id_cte = 902;

INSERT INTO zorva_fis.cte_documento (id_cte_documento, id_cte, modelo, serie, numero,
                                     data_emissao, valor_total, nfe_chave_acesso) VALUES
  (9011, 901, 55, '1', '5101', DATE '2026-03-09', 97000.00, '52261223456789000195550010000051011000051010'),
  (9021, 902, 55, '1', '5102', DATE '2026-03-09', 62410.00, '52261223456789000195550010000051021000051027'),
  (9031, 903, 55, '1', '5103', DATE '2026-03-09', 19600.00, '52261223456789000195550010000051031000051033'),
  (9061, 906, 55, '1', '5104', DATE '2026-03-09', 25000.00, '52261223456789000195550010000051041000051049');
INSERT INTO zorva_fis.cte_documento (id_cte_documento, id_cte, modelo, serie, numero, data_emissao,
                                     base_calculo_icms, valor_icms, base_calculo_icms_st,
                                     valor_icms_st, valor_total_produtos, valor_total,
                                     codigo_natureza_operacao) VALUES
  (9071, 907, 1, '2', '774', DATE '2026-03-08', 46208.00, 5544.96, 0, 0, 46208.00, 46208.00, '6101');

INSERT INTO zorva_fis.cte_servico_componente (id_cte_servico_componente, id_cte,
                                              id_cte_componente_transporte, valor)
SELECT 9000 + id_cte * 2, id_cte, 1, valor_frete - 120.00 FROM zorva_fis.cte WHERE id_cte BETWEEN 901 AND 907
UNION ALL
SELECT 9001 + id_cte * 2, id_cte, 2, 120.00 FROM zorva_fis.cte WHERE id_cte BETWEEN 901 AND 907;

INSERT INTO zorva_fis.cte_carga (id_cte_carga, id_cte, codigo_unidade_medida, tipo_medida, quantidade)
SELECT 9000 + id_cte, id_cte, '01', 'PESO BRUTO', 32000 + (id_cte - 901) * 1250.5
  FROM zorva_fis.cte WHERE id_cte BETWEEN 901 AND 907;

INSERT INTO zorva_fis.cte_veiculo (id_cte_veiculo, id_cte, codigo_equipamento, renavam, placa,
                                   tara, capacidade_kg, tipo_propriedade_veiculo, tipo_rodado,
                                   tipo_carroceria, uf)
SELECT 9000 + id_cte, id_cte, 'CAV-01', '123456789', 'GOX4F21', 8900, '45000', 'P', '03', '00', 'GO'
  FROM zorva_fis.cte WHERE id_cte BETWEEN 901 AND 907;
INSERT INTO zorva_fis.cte_veiculo (id_cte_veiculo, id_cte, placa, tara, capacidade_kg,
                                   tipo_propriedade_veiculo, tipo_rodado, tipo_carroceria, uf,
                                   proprietario_tipo, proprietario_cpf_cnpj, proprietario_rntrc,
                                   proprietario_nome, proprietario_ie, proprietario_uf)
VALUES (9917, 907, 'GOY7A10', 7200, '40000', 'T', '00', '02', 'GO', 'J', '45678901000175',
        '87654321', 'Transportes Cerrado Ltda.', 'ISENTO', 'GO');
INSERT INTO zorva_fis.cte_motorista (id_cte_motorista, id_cte, nome, cpf)
SELECT 9000 + id_cte, id_cte, 'José Aparecido da Silva', '12345678909'
  FROM zorva_fis.cte WHERE id_cte BETWEEN 901 AND 907;

-- The manifest of the trip of 902, authorised: 902 cannot be cancelled while it stands.
INSERT INTO zorva_fis.mdfe (id_mdfe, codigo_empresa, numero_documento, situacao)
VALUES (951, 1, 31, 'A');
INSERT INTO zorva_fis.mdfe_documento (id_mdfe_documento, id_mdfe, id_cte) VALUES (9511, 951, 902);

-- 906 is a redispatch: its trip order names the two CT-e of the carrier that brought the
-- grain to Goiânia (Transportes Cerrado; no role, so the keys name the issuer).
UPDATE zorva_ven.entidade SET rg_inscricao = '104567893', uf = 'GO' WHERE id_entidade = 9001;
INSERT INTO zorva_fis.cte_viagem (id_cte_viagem, descricao, codigo_empresa)
VALUES (906, 'Redespacho Goiânia - Rio Claro', 1);
INSERT INTO zorva_fis.cte_viagem_pedido (id_cte_viagem, id_cte) VALUES (906, 906);
INSERT INTO zorva_fis.viagem_pedido_docanterior (id_cte_viagem_pedido, chave_acesso)
SELECT vp.id_cte_viagem_pedido, v.k
  FROM zorva_fis.cte_viagem_pedido vp,
       (VALUES (1, '52260345678901000175570010000005551000005557'),
               (2, '52260345678901000175570010000005561000005562')) v(n, k)
 WHERE vp.id_cte = 906
 ORDER BY v.n;
