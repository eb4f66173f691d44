-- Demo: company 1's connection to the SOAP trip service (its address is the demo's fake
-- provider, set by scripts/demo and scripts/workbench), and what load 501's trip is made
-- of: the company's postal code, the load's region, plate, driver and weighing, the
-- invoices' weights and values, the orders' loading order and representative. The
-- company keeps the Pathfind layout ("P") of the trip window; with layout "R" a send of
-- load 501's NF-e goes to the trip service instead.

INSERT INTO zorva_fin.cep (cep, codigo_cidade, endereco, bairro)
SELECT '74000000', 1, 'Rodovia GO-060', 'Zona Rural'
 WHERE NOT EXISTS (SELECT 1 FROM zorva_fin.cep WHERE cep = '74000000');

UPDATE zorva_ven.parametros
   SET web_service_url = 'http://127.0.0.1:9/ws/SiviraFullWebService.asmx',
       web_service_usuario = 'serraazul', web_service_senha = 'd3m0-ravex-senha',
       web_service_namespace = 'http://tempuri.org/SiviraFullWebService',
       codigo_cancelamento = '1', tipo_monitoramento = 'REFRIGERADO',
       temperatura_minima = 0, temperatura_maxima = 7
 WHERE codigo_empresa = 1;

INSERT INTO zorva_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES (11, 'Centro-Oeste');
INSERT INTO zorva_pec.pesagem (id_pesagem, peso_bruto) VALUES (501, 1850.5);
INSERT INTO zorva_fin.representante (codigo_representante, razao_social, fone, e_mail)
VALUES (31, 'Representações Cerrado Ltda.', '(62) 3222-4455', 'vendas@cerrado.com.br');

UPDATE zorva_ven.romaneio
   SET possui_romaneio_transbordo = 0, placa_veiculo = 'QRS4E56', sequencial_regiao_venda = 11,
       id_pesagem = 501
 WHERE sequencial_romaneio = 501;
UPDATE zorva_ven.pedido
   SET ordem_carregamento = sequencial_pedido - 500, codigo_representante = 31,
       data_entrega = date :'notas_hoje' + time '16:00'
 WHERE sequencial_romaneio = 501;
UPDATE zorva_mat.nota_saida
   SET peso_bruto = 420.5 * (sequencial_nota_saida - 95100), peso_liquido = 400 * (sequencial_nota_saida - 95100),
       valor_total = 1500 * (sequencial_nota_saida - 95100), data_saida = date :'notas_hoje' + time '14:00'
 WHERE sequencial_romaneio = 501;
