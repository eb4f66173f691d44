-- Demo: company 1's routes at the Ravex router. The registry's Ravex API (its address is
-- the demo's fake provider, set by scripts/demo and scripts/workbench) with the router's
-- resources and the invoiced trip's cancellation; orders 7371 and 7372, approved and on
-- no manifest, that the fake router plans on a route of the demo's truck; and an import
-- made before: route import 1 with manifest 7371 and its order 7373, the manifest's
-- invoiced trip sent to Ravex. The company keeps its Pathfind layout ("P"); the
-- workbench's routing entry switches it to Ravex ("X") for its run.

INSERT INTO zorva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio) VALUES
  (48, 'RAVEX', 'http://127.0.0.1:9/ravex', 'zorva-demo', 'ravex-demo-senha', 'ZORVA');
INSERT INTO zorva_mat.integracao_recurso
  (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES
  (160, 48, 'Authenticate', '/token'),
  (161, 48, 'obterRotas', '/roteirizador/rotas?'),
  (162, 48, 'obterItensRota', '/roteirizador/rotas/:id_rota/itens'),
  (163, 48, 'cancelarRota', '/roteirizador/roteiros/:roteiro_integracao_ravex/cancelar'),
  (164, 48, 'cancelarPedido', '/roteirizador/roteiros/:roteiro_integracao_ravex/pedidos/cancelar'),
  (165, 48, 'cancelarViagemFaturada', '/viagens/:id_viagem_monitoramento/cancelar');
SELECT setval('zorva_mat.seq_integracao_api', (SELECT max(id_integracao_api)::bigint FROM zorva_mat.integracao_api)),
       setval('zorva_mat.seq_integracao_recurso',
              (SELECT max(id_integracao_recurso)::bigint FROM zorva_mat.integracao_recurso));

INSERT INTO zorva_ven.retorno_roteirizador
  (id_retorno_roteirizador, codigo_empresa, data_importacao, nome_arquivo, situacao)
VALUES (1, 1, date :'notas_hoje' - 1 + time '18:00', 'Retorno Integração RAVEX', 'F');
SELECT setval('zorva_ven.sq_retorno_roteirizador', 1);

INSERT INTO zorva_ven.romaneio
  (sequencial_romaneio, codigo_empresa, data_romaneio, data_saida, status_monitoramento, expedido,
   liberado, tipo_transporte, local_expedicao, frete, codigo_modalidade_frete, km_final,
   codigo_veiculo, id_integracao_ravex, id_retorno_roteirizador, id_viagem_monitoramento)
VALUES (7371, 1, date :'notas_hoje' - 1, date :'notas_hoje' - 1 + time '18:00', '0', 0, 1, 'PR',
        'L', 'E', '1', 86.4, 1, 'R-DEMO', 1, 'V-7371');

INSERT INTO zorva_ven.pedido
  (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, data_pedido, data_emissao,
   situacao, sequencial_romaneio, id_entrega_monitoramento)
SELECT 7370 + k, 77370 + k, 1, c.codigo_cliente, date :'notas_hoje' - 1, date :'notas_hoje' - 1,
       'A', CASE WHEN k = 3 THEN 7371 END, CASE WHEN k = 3 THEN 'E-7373' END
  FROM generate_series(1, 3) k
  JOIN LATERAL (SELECT codigo_cliente FROM zorva_fin.cliente ORDER BY codigo_cliente
                 OFFSET k - 1 LIMIT 1) c ON true;
INSERT INTO zorva_ven.retorno_roteirizador_pedido
  (id_retorno_roteirizador_pedido, id_retorno_roteirizador, codigo_empresa, placa,
   ordem_carregamento, sequencial_pedido)
VALUES (1, 1, 1, 'QRS-4E56', 1, 7373);
SELECT setval('zorva_ven.sq_retorno_roteirizador_pedido', 1);

-- New manifests take the numbers after the demo's.
SELECT setval('zorva_ven.seq_romaneio', (SELECT max(sequencial_romaneio)::bigint FROM zorva_ven.romaneio));
