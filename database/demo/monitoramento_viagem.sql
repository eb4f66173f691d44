-- Demo: trip monitoring of company 1 at Pathfind. The registry's Pathfind API (its
-- address is the demo's fake provider, set by scripts/demo and scripts/workbench) with
-- its login and the load confirmation and release resources; a truck, its driver and a
-- helper; manifest 7001 with two orders routed at the provider, waiting to be sent;
-- the orders of load 501 routed too. scripts/demo switches the company's trip
-- monitoring on, so that a send of the load's NF-e opens the trip window.

INSERT INTO zorva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio) VALUES
  (10, 'PATHFIND', 'http://127.0.0.1:9/pathfind', 'zorva-demo', 'c0ffee00-demo-uuid', 'ZORVA');
INSERT INTO zorva_mat.integracao_recurso
  (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES
  (10, 10, 'Authenticate', '/auth/login'),
  (11, 10, 'confirmarCarregamento', '/routes/load-confirmation'),
  (12, 10, 'consultarliberacaoViagem', '/routes/:idRoute/release'),
  (13, 10, 'liberarViagem', '/routes/:idRoute/release'),
  (14, 10, 'consultaliberacaoViagem', '/routes/:idRoute/release'),
  (15, 10, 'reverterliberacaoViagem', '/routes/:idRoute/revert');
SELECT setval('zorva_mat.seq_integracao_api', 10), setval('zorva_mat.seq_integracao_recurso', 15);

UPDATE zorva_ven.parametros SET layout_integracao = 'P', id_api_carga_pathfind = 10
 WHERE codigo_empresa = 1;

INSERT INTO zorva_ven.entidade (id_entidade, nome, cnpj_cpf, tipo_entidade, ativa) VALUES
  (901, 'Carlos Eduardo Rocha', '52998224725', 'F', 1),
  (902, 'Paulo Henrique Dias', '11144477735', 'F', 1);
INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome, id_entidade) VALUES
  (901, 'Carlos Eduardo Rocha', 901),
  (902, 'Paulo Henrique Dias', 902);
INSERT INTO zorva_fro.equipamento (codigo, descricao, placa, tipo_rodado) VALUES
  (1, 'Caminhão baú refrigerado', 'QRS 4E56', '01');

INSERT INTO zorva_ven.romaneio
  (sequencial_romaneio, codigo_empresa, data_romaneio, status_monitoramento,
   sequencial_transportadora, expedido, codigo_veiculo, codigo_motorista, codigo_entregador)
VALUES (7001, 1, date :'notas_hoje', '0', 1, 0, 1, 901, 902);
UPDATE zorva_ven.romaneio SET codigo_veiculo = 1, codigo_motorista = 901
 WHERE sequencial_romaneio = 501;

INSERT INTO zorva_ven.pedido
  (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, data_pedido, data_emissao,
   situacao, sequencial_romaneio, rota_monitoramento_id, rota_monitoramento_poi)
SELECT 7000 + k, 77000 + k, 1, c.codigo_cliente, date :'notas_hoje' - 1, date :'notas_hoje' - 1,
       'A', 7001, 'RT-7001', 'POI-' || k
  FROM generate_series(1, 2) k
  JOIN LATERAL (SELECT codigo_cliente FROM zorva_fin.cliente ORDER BY codigo_cliente
                 OFFSET k - 1 LIMIT 1) c ON true;
UPDATE zorva_ven.pedido SET rota_monitoramento_id = 'RT-501',
       rota_monitoramento_poi = 'POI-' || sequencial_pedido
 WHERE sequencial_romaneio = 501;
