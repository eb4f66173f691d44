-- Demo: the point of sale of company 1 for the workbench's stand-in of the point-of-sale
-- caller (TF_PDV_Cupons). Applied by scripts/demo and scripts/workbench after the demo
-- data (the tests build their own point of sale on the template). Terminal 7 prints on an
-- ESC/POS printer and has a SAT device; its manager and SAT are registered at port 9 of
-- this machine until the scripts point them at the fakes. Coupons 801 and 802 are NFC-e
-- in typing (802 with no customer, a consumer's CPF only), 803 a CF-e for the SAT.
INSERT INTO zorva_pdv.cidade VALUES (5208707, 'GOIÂNIA', 'GO', '5208707');
INSERT INTO zorva_pdv.cep VALUES ('74000-000', 5208707), ('74043-011', 5208707);
INSERT INTO zorva_pdv.empresa VALUES (1, '23.456.789/0001-95', 'Agropecuária Serra Azul Ltda.',
  'Serra Azul', ' Rodovia GO-060 ', 'Km 12', ' Zona Rural ', 'Goiânia', 'GO', '74000-000',
  '(62) 3212-4400', '10.345.678-9', 3);
INSERT INTO zorva_pdv.parametros (codigo_empresa, edoc_usuario, edoc_host, edoc_porta, edoc_grupo, edoc_senha,
  edoc_motivos_contingencia, edoc_delimitador, versao_xml_nfce, versao_xml, identificacao_ambiente_nfce,
  cnpj_resp_tecnico, nome_resp_tecnico, email_resp_tecnico, fone_resp_tecnico, sat_delimitador, cnpj_software_house)
  VALUES (1, 'pdv', '127.0.0.1', '9', 'LOJA1', 'demo', 'Sem internet;Queda da SEFAZ', '|', '4.00', '4.00', 2,
  '99888777000166', 'Suporte Zorva', 'suporte@zorva.com.br', '1140041234', '|', '16716114000172');
INSERT INTO zorva_pdv.parametro_empresa VALUES (1, '59');
INSERT INTO zorva_pdv.parametros_venda VALUES (1, '2');
INSERT INTO zorva_pdv.pdv (sequencial_pdv, codigo_empresa, nfce_impressora, forma_impressao, serie_nota,
  sat_serie, sat_porta, sat_ip, sat_versao, sat_sign_ac)
  VALUES (7, 1, 'BEMATECH', 'E', '1', '900123456', '9', '127.0.0.1', '0.07', 'SGR-SAT SISTEMA DE GESTAO');
INSERT INTO zorva_pdv.modelo_documento_efd VALUES (65, '65'), (59, '59');
INSERT INTO zorva_pdv.categoria_pedido VALUES (1, '11222333000181', 'BALCÃO', 1);
INSERT INTO zorva_pdv.entidade VALUES (10, '61186888000193', 0), (11, '01425787000104', 0);
INSERT INTO zorva_pdv.cliente (id_cliente, id_entidade, razao_social, endereco, numero, bairro, cidade, uf, cep, fone, tipo_pessoa)
  VALUES (20, NULL, 'Antônio Ferreira Barros', 'Av. Anhanguera ', '5500', ' Setor Central ', 'GOIÂNIA', 'GO',
  '74043-011', '62 3212-1010', 'F');
INSERT INTO zorva_pdv.natureza_operacao VALUES (5102, 'Venda de mercadoria'), (5405, 'Venda com ST');
INSERT INTO zorva_pdv.classificacao_fiscal VALUES (1, '1005.90.10', NULL), (2, '2309.90.90', NULL);
INSERT INTO zorva_pdv.produto VALUES (100, '7891', 'Milho em grão 25 kg', 'SC', 1),
  (101, '55', 'Ração bovina 40 kg', 'SC', 2);
INSERT INTO zorva_pdv.forma_pagamento VALUES (1, '01', 'Dinheiro', 1), (3, '03', 'Cartão de Crédito', 1);
INSERT INTO zorva_pdv.cartao_operadora VALUES (1, 'Cielo Visa Crédito', 11, 'CIELO');
INSERT INTO zorva_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, sequencial_categoria_pedido, id_modelo_documento_efd,
  id_cliente, situacao, chave_acesso, numero_cupom, serie, tipo_emissao_nfce, data_emissao, cpf, email, observacoes,
  valor_troco, valor_aproximado_tributos, criacao_data, criacao_user)
  VALUES (801, 1, 7, 1, 65, 20, 'D', '52261223456789000195650010000008011000056070', 801, '1', 1,
          sysdate() - interval '30 minutes', '12345678909', 'antonio.barros@demonstracao.com.br',
          'Volte sempre', 5.00, 9.80, sysdate() - interval '1 hour', 'CAIXA1'),
         (802, 1, 7, 1, 65, NULL, 'D', '52261223456789000195650010000008021000056140', 802, '1', 1,
          sysdate() - interval '20 minutes', '98765432100', NULL, NULL, 0, 4.10,
          sysdate() - interval '1 hour', 'CAIXA1'),
         (803, 1, 7, 1, 59, 20, 'D', '52261223456789000195650010000008031000056210', 803, '1', 1,
          sysdate() - interval '10 minutes', '12345678909', 'antonio.barros@demonstracao.com.br',
          NULL, 0, 4.10, sysdate() - interval '1 hour', 'CAIXA1');
INSERT INTO zorva_pdv.cupom_item (id_cupom_item, id_cupom, sequencial_ins, id_produto, codigo_natureza_operacao, codigo_barra,
  quantidade, valor_unitario, valor_bruto, valor_desconto, valor_total, origem, icms_cst, icms_base_calculo, icms_aliquota,
  icms_valor, pis_cst, pis_base_calculo, pis_aliquota, pis_valor, cofins_cst, cofins_base_calculo, cofins_aliquota,
  cofins_valor, valor_aproximado_tributos)
  VALUES (1, 801, 1, 100, 5102, '7891000100103', 2, 42.50, 85.00, 0, 85.00, 0, '000', 85.00, 17, 14.45, '01', 85.00,
          1.65, 1.40, '01', 85.00, 7.60, 6.46, 5.70),
         (2, 801, 2, 101, 5405, NULL, 1, 65.00, 65.00, 5.00, 60.00, 0, '060', 0, 0, 0, '04', 0, 0, 0, '04', 0, 0, 0,
          4.10),
         (3, 802, 1, 101, 5102, NULL, 1, 65.00, 65.00, 0, 65.00, 0, '102', 0, 0, 0, '07', 0, 0, 0, '07', 0, 0, 0, 4.10),
         (4, 803, 1, 101, 5102, NULL, 1, 65.00, 65.00, 0, 65.00, 0, '102', 0, 0, 0, '07', 0, 0, 0, '07', 0, 0, 0, 4.10);
INSERT INTO zorva_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, id_forma_pagamento, valor, origem,
  id_cartao_operadora, nome_adm_cartao, rede_cartao, protocolo_autorizacao)
  VALUES (1, 801, 1, 50.00, 'M', NULL, NULL, NULL, NULL),
         (2, 801, 3, 100.00, 'T', 1, 'VISA', 'CIELO', '998877'),
         (3, 802, 1, 65.00, 'M', NULL, NULL, NULL, NULL),
         (4, 803, 1, 65.00, 'M', NULL, NULL, NULL, NULL);
INSERT INTO zorva_pdv.tef_operacao VALUES (1, 2, 'CRT');
