-- Demo: the sales the document manager's card and supplier-financing steps follow.
--
-- Customer 32 (Atacadista Boa Esperança) buys financed by Supplier Pay (credit-analysis
-- form 2): its titles are collected through the financing's own account 3, whose slips
-- the service issues (remittance type "SP": the module generates none). Customer 33
-- (Açougue São Jorge) pays by credit card through the checkout (species 11): its order
-- was pre-authorised for the invoice's value plus the species' 10 %, and the checkout's
-- order number is known, so that the capture after the send takes the invoice's value.
--
-- Load 503 (company 1, an unmonitored carrier) carries order 571 (financed, NF-e 95007
-- in typing) and order 572 (card, NF-e 95008 in typing): sending both on the load page
-- revalidates the financing, sends the NF-e, tells the service of the invoicing, asks it
-- for the slips and captures the card. NF-e 95009 (order 573, financed) stayed in
-- processing: resolving it tells the service of its invoicing too. NF-e 95010 (order
-- 574, financed) is authorised: cancelling it tells the service of the cancellation.
--
-- The service's answers the database holds for them (zorva.integracao_saida, given before
-- the request): the revalidation and the invoicing of 95007, the invoicing and the slips
-- of 95009 and the cancellation of 95010 are taken; the slips of 95007 have no answer
-- yet, so that request stays queued.

INSERT INTO zorva_fin.tipo_analise_credito (id_tipo_analise_credito, descricao, supplier_envio_nfe_fsda)
VALUES (1, 'Financiamento Supplier Pay', 0);
SELECT setval('zorva_fin.sq_tipo_analise_credito', 1);
UPDATE zorva_fin.cliente SET forma_analise_credito = 2, id_tipo_analise_credito = 1
 WHERE codigo_cliente = 32;

INSERT INTO zorva_fin.conta_corrente
  (sequencial_conta_corrente, sequencial_agencia, numero_conta, nome, digito, tipo_conta, nome_cedente,
   tipo_remessa)
VALUES (3, 902, '30715', 'Conta Supplier Pay', '2', 'CC', 'Agropecuária Serra Azul Ltda.', 'SP');

INSERT INTO zorva_ven.romaneio
  (sequencial_romaneio, codigo_empresa, data_romaneio, status_monitoramento, sequencial_transportadora,
   expedido)
VALUES (503, 1, date :'notas_hoje', NULL, 2, 0);

INSERT INTO zorva_ven.pedido
  (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, data_pedido, data_emissao,
   data_faturamento, situacao, sequencial_romaneio, id_especie_cobranca, supplier_codigo_transacao,
   id_link, url_link, order_number_link, cartao_situacao)
VALUES
  (571, 70571, 1, 32, date :'notas_hoje' - 2, date :'notas_hoje' - 2, date :'notas_hoje', 'A', 503, 2,
   'SPAY-2026-000571', NULL, NULL, NULL, NULL),
  (572, 70572, 1, 33, date :'notas_hoje' - 2, date :'notas_hoje' - 2, date :'notas_hoje', 'A', 503, 11,
   NULL, 'L572', 'https://checkout.exemplo/L572', 'O-L572', 'A'),
  (573, 70573, 1, 32, date :'notas_hoje' - 3, date :'notas_hoje' - 3, date :'notas_hoje' - 1, 'A', NULL, 2,
   'SPAY-2026-000573', NULL, NULL, NULL, NULL),
  (574, 70574, 1, 32, date :'notas_hoje' - 5, date :'notas_hoje' - 5, date :'notas_hoje' - 2, 'A', NULL, 2,
   'SPAY-2026-000574', NULL, NULL, NULL, NULL);

-- the card's history: the payment link, paid, and the pre-authorised transaction
INSERT INTO zorva_ven.historico_transacao_cartao
  (id_historico_transacao_cartao, sequencial_pedido, operacao, data, data_evento, vigencia_autorizacao,
   valor, status, bandeira, codigo_autorizacao, link_preautorizacao)
VALUES
  (nextval('zorva_ven.sq_historico_transacao_cartao'), 572, 'A', date :'notas_hoje' - 2 + time '09:10',
   date :'notas_hoje' - 2 + time '09:10', date :'notas_hoje' + 13, 1650.00, 1, NULL, NULL,
   'https://checkout.exemplo/L572'),
  (nextval('zorva_ven.sq_historico_transacao_cartao'), 572, 'P', date :'notas_hoje' - 2 + time '09:40',
   date :'notas_hoje' - 2 + time '09:38', date :'notas_hoje' + 13, 1650.00, 2, NULL, NULL, NULL),
  (nextval('zorva_ven.sq_historico_transacao_cartao'), 572, 'F', date :'notas_hoje' - 2 + time '09:41',
   date :'notas_hoje' - 2 + time '09:38', date :'notas_hoje' + 5, 1650.00, 7, 'Visa', 'A50812', NULL);

-- the NF-e, as load 501's first one: 95007 and 95008 in typing, 95009 in processing,
-- 95010 authorised
CREATE TEMP TABLE demo_sp_nfe AS
SELECT n.*, v.*, substr(n.chave_acesso, 1, 25) || lpad((v.v_id - 95000 + 8100)::text, 9, '0') || '1'
                 || lpad((v.v_id - 95000 + 81000)::text, 8, '0') AS v_chave
  FROM zorva_nfe.nota_fiscal n,
       (VALUES (95007, 32, 'D', 2400.00), (95008, 33, 'D', 1500.00),
               (95009, 32, 'P', 1850.00), (95010, 32, 'A', 980.00)) v(v_id, v_cliente, v_situacao, v_valor)
 WHERE n.id_nota_fiscal = 95001;
UPDATE demo_sp_nfe d
   SET id_nota_fiscal = v_id, numero_documento = v_id - 95000 + 8100, situacao = v_situacao,
       sequencial_nota = v_id + 100, valor_total = v_valor, nome_dest = c.razao_social,
       chave_acesso = v_chave || pg_temp.dv11(v_chave, 9),
       numero_protocolo = CASE WHEN v_situacao = 'A' THEN '152' || lpad(v_id::text, 12, '0') END,
       data_autorizacao = CASE WHEN v_situacao = 'A' THEN date :'notas_hoje' - 2 + time '11:20' END
  FROM zorva_fin.cliente c
 WHERE c.codigo_cliente = d.v_cliente;
ALTER TABLE demo_sp_nfe DROP COLUMN v_id, DROP COLUMN v_cliente, DROP COLUMN v_situacao,
  DROP COLUMN v_valor, DROP COLUMN v_chave;
INSERT INTO zorva_nfe.nota_fiscal SELECT * FROM demo_sp_nfe;
DROP TABLE demo_sp_nfe;

INSERT INTO zorva_mat.nota_saida
  (sequencial_nota_saida, codigo_empresa, nota_saida, serie, data_emissao, situacao, codigo_cliente,
   id_nota_fiscal, sequencial_pedido, sequencial_pedido_faturado, sequencial_romaneio, reentrega,
   valor_total)
SELECT n.id_nota_fiscal + 100, 1, n.numero_documento, '1', n.data_emissao,
       CASE WHEN n.situacao = 'A' THEN 'I' ELSE 'G' END, p.codigo_cliente, n.id_nota_fiscal,
       p.sequencial_pedido, p.sequencial_pedido, p.sequencial_romaneio, 0, n.valor_total
  FROM zorva_nfe.nota_fiscal n
  JOIN zorva_ven.pedido p ON p.sequencial_pedido = n.id_nota_fiscal - 95000 + 564
 WHERE n.id_nota_fiscal BETWEEN 95007 AND 95010;

-- the titles: the financed ones in two instalments on the financing's account, the card
-- sale's one of the card species (the checkout pays it)
INSERT INTO zorva_fin.titulo_receber
  (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo, valor, codigo_cliente,
   codigo_representante, data_emissao, data_vencimento, data_vencimento_original, codigo_banco,
   sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao, supplier_codigo_autorizacao)
SELECT 39000 + (ns.id_nota_fiscal - 95000) * 10 + k, 1, 1, ns.nota_saida || '-' || k,
       round(ns.valor_total / 2, 2), ns.codigo_cliente, 7, ns.data_emissao, ns.data_emissao + 30 * k,
       ns.data_emissao + 30 * k, 1, 3, 2, 'A', 'SPA-' || ns.sequencial_pedido || '-' || k
  FROM zorva_mat.nota_saida ns, generate_series(1, 2) k
 WHERE ns.id_nota_fiscal IN (95007, 95009, 95010);
INSERT INTO zorva_fin.titulo_receber
  (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo, valor, codigo_cliente,
   codigo_representante, data_emissao, data_vencimento, data_vencimento_original, id_especie_cobranca,
   situacao_aprovacao)
SELECT 39081, 1, 1, ns.nota_saida || '-1', ns.valor_total, ns.codigo_cliente, 7, ns.data_emissao,
       ns.data_emissao + 30, ns.data_emissao + 30, 11, 'A'
  FROM zorva_mat.nota_saida ns WHERE ns.id_nota_fiscal = 95008;
INSERT INTO zorva_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida, sequencial_pedido)
SELECT t.sequencial_titulo_receber, ns.sequencial_nota_saida, ns.sequencial_pedido
  FROM zorva_fin.titulo_receber t
  JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = 95100 + div(t.sequencial_titulo_receber - 39000, 10)
 WHERE t.sequencial_titulo_receber BETWEEN 39071 AND 39102;

INSERT INTO zorva.integracao_saida (rotina, chave, resposta, situacao, data_resposta) VALUES
  ('zorva_ven.pkg_supplier_pay.revalidarpreautorizacao', 95007, 'OK', 'R', date :'notas_hoje' + time '07:00'),
  ('zorva_ven.pkg_supplier_pay.enviarfaturamento', 95007, 'OK', 'R', date :'notas_hoje' + time '07:00'),
  ('zorva_ven.pkg_supplier_pay.enviarfaturamento', 95009, 'OK', 'R', date :'notas_hoje' + time '07:00'),
  ('zorva_ven.pkg_supplier_pay.solicitarboletos', 95009, 'OK', 'R', date :'notas_hoje' + time '07:00'),
  ('zorva_ven.pkg_supplier_pay.cancelarfaturamento', 95010, 'OK', 'R', date :'notas_hoje' + time '07:00');
