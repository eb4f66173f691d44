-- Demo: trip monitoring of company 2 at Trafegus. The registry's Trafegus API (its
-- address is the demo's fake provider, set by scripts/demo and scripts/workbench) with
-- the resources of the look-ups, registrations, the trip insertion, effectivation and
-- cancellation, and the application code; a tractor with its driver and helper;
-- manifest 7101 with two invoiced orders to two customers (one in another state), the
-- first loaded with its authorised CT-e, waiting to be sent.

INSERT INTO zorva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio) VALUES
  (40, 'TRAFEGUS', 'http://127.0.0.1:9/trafegus', 'zorva-demo', 'trafegus-demo-senha', NULL);
INSERT INTO zorva_mat.integracao_recurso
  (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES
  (60, 40, 'Authenticate', ''),
  (61, 40, 'BuscarVeiculo', '/veiculo/'),
  (62, 40, 'EnviarVeiculo', '/veiculo'),
  (63, 40, 'BuscarMotorista', '/motorista/'),
  (64, 40, 'EnviarMotorista', '/motorista'),
  (65, 40, 'BuscarAjudante', '/ajudante/'),
  (66, 40, 'EnviarAjudante', '/ajudante'),
  (67, 40, 'BuscarTransportador', '/transportador/'),
  (68, 40, 'EnviarTransportador', '/transportador'),
  (69, 40, 'InserirViagem', '/viagem'),
  (70, 40, 'AtualizarViagem', '/viagem/:id_viagem/status'),
  (71, 40, 'cancelarViagem', '/viagem/:id_viagem/status');
SELECT setval('zorva_mat.seq_integracao_api', (SELECT max(id_integracao_api)::bigint FROM zorva_mat.integracao_api)),
       setval('zorva_mat.seq_integracao_recurso',
              (SELECT max(id_integracao_recurso)::bigint FROM zorva_mat.integracao_recurso));
INSERT INTO zorva_mat.integracao_configuracao (nome, valor) VALUES ('trafegus_aplicacao', '417')
  ON CONFLICT (nome) DO UPDATE SET valor = excluded.valor;

UPDATE zorva_ven.parametros SET layout_integracao = 'T', id_api_carga_trafegus = 40,
       codigo_pgr_padrao = 12
 WHERE codigo_empresa = 2;

INSERT INTO zorva_fro.equipamento (codigo, descricao, placa, tipo_rodado, uf_placa) VALUES
  (2, 'Cavalo mecânico', 'RST 5F67', '03', 'SP');

INSERT INTO zorva_ven.romaneio
  (sequencial_romaneio, codigo_empresa, data_romaneio, status_monitoramento,
   sequencial_transportadora, expedido, codigo_veiculo, codigo_motorista, codigo_entregador,
   polyline_roteirizador)
VALUES (7101, 2, date :'notas_hoje', '0', 1, 0, 2, 901, 902, 'nwwnBfoyfH}@aA');

-- Two customers with their addresses and coordinates.
UPDATE zorva_fin.cliente c SET endereco = x.endereco, numero = x.numero, bairro = x.bairro,
       cep = x.cep, refe_latitude = x.lat, refe_longitude = x.lng
  FROM (VALUES (0, 'Rua São João', '120', 'Centro', '13500-110', '-22.411412', '-47.561473'),
               (1, 'Avenida Brasil', '2200', 'Jardim América', '74000-020', '-16.686891', '-49.264794'))
       AS x(k, endereco, numero, bairro, cep, lat, lng)
 WHERE c.codigo_cliente = (SELECT codigo_cliente FROM zorva_fin.cliente ORDER BY codigo_cliente
                            OFFSET x.k LIMIT 1);

INSERT INTO zorva_ven.pedido
  (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, data_pedido, data_emissao,
   situacao, sequencial_romaneio, ordem_carregamento)
SELECT 7100 + k, 77100 + k, 2, c.codigo_cliente, date :'notas_hoje' - 1, date :'notas_hoje' - 1,
       'A', 7101, 3 - k
  FROM generate_series(1, 2) k
  JOIN LATERAL (SELECT codigo_cliente FROM zorva_fin.cliente ORDER BY codigo_cliente
                 OFFSET k - 1 LIMIT 1) c ON true;

-- Their NF-e, authorised, with keys carrying their check digit.
INSERT INTO zorva_nfe.nota_fiscal
  (id_nota_fiscal, codigo_empresa, tipo_documento, serie, especie, numero_documento,
   chave_acesso, situacao, emitente, forma_emissao, origem, cnpj_emitente, nome_emitente,
   data_emissao, valor_total, data_criacao)
SELECT 98100 + k, 2, 1, '1', 'NFE', 9100 + k, x.chave || pg_temp.dv11(x.chave, 9), 'A', 0, 1,
       'VE', e.cgc, e.razao_social, date :'notas_hoje', 800 * k + 0.5,
       date :'notas_hoje' + time '07:30'
  FROM generate_series(1, 2) k
  JOIN zorva_fis.empresa e ON e.codigo_empresa = 2
  JOIN zorva_mat.estado es ON es.uf = e.uf
  CROSS JOIN LATERAL (
    SELECT lpad(es.codigo_orgao_sefaz::text, 2, '0') || to_char(date :'notas_hoje', 'YYMM')
           || e.cgc || '55' || '001' || lpad((9100 + k)::text, 9, '0') || '1'
           || lpad((91000 + k)::text, 8, '0') AS chave) x;
INSERT INTO zorva_mat.nota_saida
  (sequencial_nota_saida, codigo_empresa, nota_saida, serie, data_emissao, situacao,
   codigo_cliente, id_nota_fiscal, sequencial_pedido, sequencial_pedido_faturado,
   sequencial_romaneio, uf, uf_dest, valor_total)
SELECT 98100 + k, 2, 9100 + k, '1', date :'notas_hoje', 'I', p.codigo_cliente, 98100 + k,
       p.sequencial_pedido, p.sequencial_pedido, 7101, 'SP', c.uf, 800 * k + 0.5
  FROM generate_series(1, 2) k
  JOIN zorva_ven.pedido p ON p.sequencial_pedido = 7100 + k
  JOIN zorva_fin.cliente c ON c.codigo_cliente = p.codigo_cliente;
UPDATE zorva_nfe.nota_fiscal n SET sequencial_nota = s.sequencial_nota_saida
  FROM zorva_mat.nota_saida s WHERE s.id_nota_fiscal = n.id_nota_fiscal AND s.sequencial_romaneio = 7101;

-- The authorised CT-e of the order loaded first (delivered last).
INSERT INTO zorva_fis.cte (id_cte, codigo_empresa, numero_documento, serie, situacao,
                           valor_prestacao_servico_total)
VALUES (98101, 2, 3101, '1', 'A', 350.00);
INSERT INTO zorva_fis.cte_viagem (id_cte_viagem, descricao) VALUES (98101, 'Manifesto 7101');
INSERT INTO zorva_fis.cte_viagem_pedido (id_cte_viagem, id_cte, sequencial_nota_saida)
VALUES (98101, 98101, 98102);
