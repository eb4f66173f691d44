-- Demo: the plant of company 1 prints sanitary certificates and transit guides for its
-- chilled beef; one outgoing invoice in typing with three product lines and a free one.
UPDATE zorva_ven.parametros
   SET serie_certificado = '2', graus_certificado = 4, vias_certificado = 3,
       informar_numero_sif = 1, imprime_dados_certificado = 0,
       nome_planta_certificado = 'Frigorífico Vale Verde', sif_planta_certificado = '4471'
 WHERE codigo_empresa = 1;
UPDATE zorva_fis.empresa
   SET sif = '4471', estabelecimento_origem = 'FRIGORIFICO VALE VERDE'
 WHERE codigo_empresa = 1;
UPDATE zorva.config_zorva
   SET imprime_certificado_inspecao = 'ex_impressao_certificado_sanitario_quenfar',
       imprime_guia_transito = 'ex_impressao_guia_transito_lunterra';

INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_certificado,
                               especie_volume, comestivel)
VALUES (770001, 'BV0101', 'Traseiro bovino resfriado', 'CARNE BOVINA RESFRIADA - TRASEIRO', 'CAIXA', 1),
       (770002, 'BV0102', 'Dianteiro bovino resfriado', 'CARNE BOVINA RESFRIADA - DIANTEIRO', 'CAIXA', 1),
       (770003, 'BV0201', 'Miúdos bovinos congelados', NULL, 'CAIXA', 1);

INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie,
                                  data_emissao, situacao, codigo_cliente)
SELECT 770001, 1, 4521, '1', date '2026-03-09', 'I', min(codigo_cliente) FROM zorva_fin.cliente;

INSERT INTO zorva_mat.item_nota_servico (sequencial_nota_saida, sequencial_produto, descricao,
                                         unidade, quantidade, peso, marca)
VALUES (770001, 770001, 'Traseiro bovino resfriado', 'KG', 48, 1296.4, 'VALE VERDE'),
       (770001, 770002, 'Dianteiro bovino resfriado', 'KG', 36, 842.75, 'VALE VERDE'),
       (770001, 770003, 'Miúdos bovinos congelados', 'KG', 20, 400, 'VALE VERDE'),
       (770001, NULL, 'Gelo em escamas', 'SC', 5, 125, NULL);
