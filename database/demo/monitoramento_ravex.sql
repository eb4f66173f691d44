-- Demo: trip monitoring of company 12 at the Ravex REST API. The registry's Ravex API
-- (its address is the demo's fake provider, set by scripts/demo and scripts/workbench)
-- with its password grant and the resources of the registrations and of the invoiced
-- trip with its cancellation; a truck of a carrier already registered there; manifest 7201 with two invoiced
-- orders to two registered customers, one of them with its authorised CT-e, waiting to
-- be sent; order 7203 of the same company not yet registered (its customer type,
-- customer, products and items), and truck 73 not yet registered either.

INSERT INTO zorva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio) VALUES
  (46, 'RAVEX REST', 'http://127.0.0.1:9/ravex', 'zorva-demo', 'ravex-demo-senha', NULL);
INSERT INTO zorva_mat.integracao_recurso
  (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES
  (130, 46, 'Authenticate', '/token'),
  (131, 46, 'enviarGrupoReferencia', '/grupos-referencia'),
  (132, 46, 'enviarPontoReferencia', '/pontos-referencia'),
  (133, 46, 'enviarProdutos', '/produtos'),
  (134, 46, 'enviarPedido', '/pedidos'),
  (135, 46, 'enviarItensPedido', '/pedidos/:id_pedido/itens'),
  (136, 46, 'enviarTipoVeiculo', '/tipos-veiculo'),
  (137, 46, 'localizarTransportadora', '/transportadoras/documento/'),
  (138, 46, 'enviarVeiculo', '/veiculos'),
  (139, 46, 'localizarViagemFaturadaIdentificador', '/viagens-faturadas/identificador/'),
  (140, 46, 'enviarViagemFaturada', '/viagens-faturadas'),
  (141, 46, 'localizarEntrega',
   '/viagens-faturadas/:id_viagem_monitoramento/entregas/ponto/:id_integracao_ravex_pedido'),
  (142, 46, 'enviarEntregas', '/viagens-faturadas/:id_viagem_monitoramento/entregas'),
  (143, 46, 'enviarNotasFiscais',
   '/viagens-faturadas/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas'),
  (144, 46, 'enviarItensNotasFiscais',
   '/viagens-faturadas/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas/:id_integracao_monitoramento_nota/itens'),
  (145, 46, 'cancelarViagemFaturada', '/viagens-faturadas/:id_viagem_monitoramento/cancelar');
SELECT setval('zorva_mat.seq_integracao_api', (SELECT max(id_integracao_api)::bigint FROM zorva_mat.integracao_api)),
       setval('zorva_mat.seq_integracao_recurso',
              (SELECT max(id_integracao_recurso)::bigint FROM zorva_mat.integracao_recurso));
INSERT INTO zorva_mat.integracao_configuracao (nome, valor) VALUES
  ('ravex_usuario', 'zorva-demo'), ('ravex_senha', 'ravex-demo-grant')
  ON CONFLICT (nome) DO UPDATE SET valor = excluded.valor;

UPDATE zorva_ven.parametros SET layout_integracao = 'X', id_api_ravex = 46,
       id_empresa_ravex = '501', id_embarcador_ravex = '77'
 WHERE codigo_empresa = 12;

-- The fleet: truck 72 of a carrier and a type already at Ravex; truck 73 of the same
-- carrier, its type not registered.
INSERT INTO zorva_fro.tipo_frota (codigo_tipo_frota, descricao, id_integracao_ravex, capacidade_m3, capacidade_kg)
VALUES (72, 'Truck baú', 'TV-12', 48.5, 14000), (73, 'Toco refrigerado', NULL, 30.25, 8000.5);
INSERT INTO zorva_fro.proprietario (codigo_proprietario, nome, cnpj_cpf, id_integracao_ravex) VALUES
  (72, 'Transportes Vale Verde Ltda', '45678901000123', 'TR-9');
INSERT INTO zorva_fro.equipamento (codigo, descricao, placa, tipo_rodado, codigo_tipo_frota,
                                   codigo_proprietario, id_integracao_ravex, numero_patrimonio, tara_kg)
VALUES (72, 'Caminhão truck', 'TUV 7G89', '01', 72, 72, 'VE-31', 'FR-072', 6500),
       (73, 'Caminhão toco', 'UVW 8H90', '02', 73, 72, NULL, 'FR-073', 4200.5);

INSERT INTO zorva_ven.romaneio
  (sequencial_romaneio, codigo_empresa, data_romaneio, status_monitoramento, expedido, codigo_veiculo,
   data_saida, km_final)
VALUES (7201, 12, date :'notas_hoje', '0', 1, 72, date :'notas_hoje' + time '06:00', 412.5);

-- Two customers of one type, both registered at Ravex as reference points.
INSERT INTO zorva_fin.tipo_cliente (sequencial_tipo_cliente, descricao, id_integracao_ravex) VALUES
  (72, 'Revenda agropecuária', 'GR-4'), (73, 'Produtor rural', NULL);
UPDATE zorva_fin.cliente c SET refe_latitude = x.lat, refe_longitude = x.lng, sequencial_tipo_cliente = 72,
       id_integracao_ravex = x.ponto, e_mail = x.email
  FROM (VALUES (3, '-20.462681', '-54.615900', 'PR-2203', 'compras@santoscosta.com.br'),
               (4, '-19.932221', '-43.937351', 'PR-2204', 'paulo.costa@exemplo.com.br'))
       AS x(k, lat, lng, ponto, email)
 WHERE c.codigo_cliente = x.k;

INSERT INTO zorva_ven.pedido
  (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, data_pedido, data_emissao,
   situacao, sequencial_romaneio, ordem_carregamento, id_integracao_ravex, valor)
VALUES (7201, 77201, 12, 3, date :'notas_hoje' - 2, date :'notas_hoje' - 2, 'A', 7201, 2, 'PE-7201', 1850.40),
       (7202, 77202, 12, 4, date :'notas_hoje' - 2, date :'notas_hoje' - 2, 'A', 7201, 1, 'PE-7202', 96.00);

-- Their NF-e, authorised, with keys carrying their check digit, and their items.
INSERT INTO zorva_nfe.nota_fiscal
  (id_nota_fiscal, codigo_empresa, tipo_documento, serie, especie, numero_documento,
   chave_acesso, situacao, emitente, forma_emissao, origem, cnpj_emitente, nome_emitente,
   data_emissao, valor_total, data_criacao)
SELECT 98200 + k, 12, 1, '1', 'NFE', 9200 + k, x.chave || pg_temp.dv11(x.chave, 9), 'A', 0, 1,
       'VE', e.cgc, e.razao_social, date :'notas_hoje', v.valor, date :'notas_hoje' + time '07:30'
  FROM (VALUES (1, 1850.40), (2, 96.00)) v(k, valor)
  JOIN zorva_fis.empresa e ON e.codigo_empresa = 12
  JOIN zorva_mat.estado es ON es.uf = e.uf
  CROSS JOIN LATERAL (
    SELECT lpad(es.codigo_orgao_sefaz::text, 2, '0') || to_char(date :'notas_hoje', 'YYMM')
           || e.cgc || '55' || '001' || lpad((9200 + k)::text, 9, '0') || '1'
           || lpad((92000 + k)::text, 8, '0') AS chave) x;
INSERT INTO zorva_mat.nota_saida
  (sequencial_nota_saida, codigo_empresa, nota_saida, serie, data_emissao, situacao, codigo_cliente,
   id_nota_fiscal, sequencial_pedido, sequencial_pedido_faturado, sequencial_romaneio, uf, uf_dest,
   valor_total, peso_bruto, peso_liquido, quantidade_volumes)
VALUES (98201, 12, 9201, '1', date :'notas_hoje', 'I', 3, 98201, 7201, 7201, 7201, 'PR', 'MS',
        1850.40, 1520.5, 1500, 31),
       (98202, 12, 9202, '1', date :'notas_hoje', 'I', 4, 98202, 7202, 7202, 7201, 'PR', 'MG',
        96.00, 4.25, 4, 2);
UPDATE zorva_nfe.nota_fiscal SET sequencial_nota = id_nota_fiscal WHERE id_nota_fiscal IN (98201, 98202);
UPDATE zorva_ven.produto SET peso_bruto = 0.05, id_integracao_ravex = 'PD-104' WHERE sequencial_produto = 104;
UPDATE zorva_ven.produto SET id_integracao_ravex = 'PD-101' WHERE sequencial_produto = 101;
INSERT INTO zorva_nfe.item_nota
  (id_item_nota, id_nota_fiscal, numero_item, codigo_produto, descricao, unidade, quantidade,
   valor_unitario, valor_total, quantidade_volumes)
VALUES (98201, 98201, 1, '000101', 'Milho em grão', 'KG', 1500, 1.2336, 1850.40, 30),
       (98202, 98201, 2, '000104', 'Vacina contra febre aftosa', 'DS', 0, 0, 0, 1),
       (98203, 98202, 1, '000104', 'Vacina contra febre aftosa', 'DS', 80, 1.2, 96.00, 2);

-- The authorised CT-e of the first order's invoice.
INSERT INTO zorva_fis.cte (id_cte, codigo_empresa, numero_documento, serie, situacao, data_emissao,
                           valor_total_carga, valor_prestacao_servico_total)
VALUES (98201, 12, 3201, '1', 'A', date :'notas_hoje' + time '08:15:30', 1850.40, 420.00);
INSERT INTO zorva_fis.cte_viagem (id_cte_viagem, descricao) VALUES (98201, 'Manifesto 7201');
INSERT INTO zorva_fis.cte_viagem_pedido (id_cte_viagem, id_cte, sequencial_nota_saida, id_cte_viagem_pedido)
VALUES (98201, 98201, 98201, 98201);

-- Order 7203: a producer (customer type not registered) with two items of two products,
-- one of them not registered either.
UPDATE zorva_fin.cliente SET sequencial_tipo_cliente = 73, e_mail = 'antonio.barros@exemplo.com.br',
       id_integracao_ravex = NULL
 WHERE codigo_cliente = 1 AND id_integracao_ravex IS NULL;
INSERT INTO zorva_ven.pedido
  (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, data_pedido, data_emissao,
   data_entrega, situacao, valor, observacao)
VALUES (7203, 77203, 12, 1, date :'notas_hoje' - 1, date :'notas_hoje' - 1,
        date :'notas_hoje' + time '14:00', 'A', 512.30, 'Entregar pela manhã');
INSERT INTO zorva_ven.item_pedido
  (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, valor_unitario)
VALUES (7203, 7203, 102, 250, 1.8492), (7204, 7203, 101, 40, 1.250);
