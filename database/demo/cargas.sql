-- Demo: two loads of company 1 for the load page of the document manager, and the
-- settlements of the first cattle purchase orders for its purchase-order page.
--
-- Load 501 travels with a monitored carrier and holds three orders: two invoiced with
-- their NF-e in typing (one shipped with the reader, the other by hand) and one
-- re-delivered from an earlier trip with an authorised NF-e whose goods came back
-- through a closed reception. Load 502 is the transshipment of 501 and carries an
-- approved order not yet shipped, a destination for boxes moved from 501. The client of
-- the re-delivered order takes part in the traceability service.

UPDATE zorva_ven.transportadora SET utiliza_sistema_monitoramento = 1
 WHERE sequencial_transportadora = 1;

INSERT INTO zorva_ven.romaneio
  (sequencial_romaneio, codigo_empresa, data_romaneio, status_monitoramento,
   sequencial_transportadora, expedido)
VALUES (501, 1, date :'notas_hoje', 'P', 1, 0),
       (502, 1, date :'notas_hoje', NULL, 1, 0);
UPDATE zorva_ven.romaneio SET sequencial_romaneio_mestre = 501 WHERE sequencial_romaneio = 502;

INSERT INTO zorva_ven.pedido
  (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, data_pedido, data_emissao,
   data_faturamento, situacao, sequencial_romaneio)
SELECT 500 + k, 70500 + k, 1, c.codigo_cliente, date :'notas_hoje' - 3, date :'notas_hoje' - 3,
       CASE WHEN k <= 3 THEN date :'notas_hoje' END, 'A', CASE WHEN k <= 3 THEN 501 ELSE 502 END
  FROM generate_series(1, 4) k
  JOIN LATERAL (SELECT codigo_cliente FROM zorva_fin.cliente ORDER BY codigo_cliente
                 OFFSET (k - 1) % 3 LIMIT 1) c ON true;

UPDATE zorva_fin.cliente SET ativo_safe_trace = 1
 WHERE codigo_cliente = (SELECT codigo_cliente FROM zorva_ven.pedido WHERE sequencial_pedido = 503);

INSERT INTO zorva_ven.item_pedido
  (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, modo_embarque)
VALUES (5011, 501, 101, 40, 'L'), (5012, 501, 102, 10, 'M'), (5021, 502, 102, 25, 'M'),
       (5031, 503, 103, 12, 'L'), (5041, 504, 101, 30, 'L');
SELECT setval('zorva_ven.seq_item_pedido', 6000);
INSERT INTO zorva_ven.item_pedido_lote (sequencial_item_pedido, codigo_caixa, peso)
SELECT 5011, 'CX' || lpad(k::text, 6, '0'), 20 + k FROM generate_series(1, 4) k;
INSERT INTO zorva_ven.item_pedido_lote (sequencial_item_pedido, codigo_caixa, peso)
VALUES (5031, 'CX900001', 18.5);

-- the NF-e of the three invoiced orders, issued by company 1 (keys with their check
-- digit)
INSERT INTO zorva_nfe.nota_fiscal
  (id_nota_fiscal, codigo_empresa, tipo_documento, serie, especie, numero_documento,
   chave_acesso, situacao, emitente, forma_emissao, origem, cnpj_emitente, nome_emitente,
   nome_dest, data_emissao, data_saida_entrada, valor_total, peso_bruto, numero_protocolo,
   data_autorizacao, data_criacao)
SELECT 95000 + k, 1, 1, '1', 'NFE', 8100 + k,
       x.chave || pg_temp.dv11(x.chave, 9),
       CASE WHEN k = 3 THEN 'A' ELSE 'D' END, 0, 1, 'VE', e.cgc, e.razao_social, c.razao_social,
       date :'notas_hoje', date :'notas_hoje', 1500 * k, 420.5 * k,
       CASE WHEN k = 3 THEN '152' || lpad(k::text, 12, '0') END,
       CASE WHEN k = 3 THEN date :'notas_hoje' + time '10:15' END, date :'notas_hoje' + time '08:00'
  FROM generate_series(1, 3) k
  JOIN zorva_ven.pedido p ON p.sequencial_pedido = 500 + k
  JOIN zorva_fin.cliente c ON c.codigo_cliente = p.codigo_cliente
  JOIN zorva_fis.empresa e ON e.codigo_empresa = 1
  JOIN zorva_mat.estado es ON es.uf = e.uf
  CROSS JOIN LATERAL (
    SELECT lpad(es.codigo_orgao_sefaz::text, 2, '0') || to_char(date :'notas_hoje', 'YYMM')
           || e.cgc || '55' || '001' || lpad((8100 + k)::text, 9, '0') || '1'
           || lpad((81000 + k)::text, 8, '0') AS chave) x;

INSERT INTO zorva_mat.nota_saida
  (sequencial_nota_saida, codigo_empresa, nota_saida, serie, data_emissao, situacao,
   codigo_cliente, id_nota_fiscal, sequencial_pedido, sequencial_pedido_faturado,
   sequencial_romaneio, reentrega)
SELECT 95100 + k, 1, 8100 + k, '1', date :'notas_hoje', CASE WHEN k = 3 THEN 'I' ELSE 'G' END,
       p.codigo_cliente, 95000 + k, p.sequencial_pedido, p.sequencial_pedido, 501,
       CASE WHEN k = 3 THEN 1 ELSE 0 END
  FROM generate_series(1, 3) k
  JOIN zorva_ven.pedido p ON p.sequencial_pedido = 500 + k;
UPDATE zorva_nfe.nota_fiscal n SET sequencial_nota = s.sequencial_nota_saida
  FROM zorva_mat.nota_saida s WHERE s.id_nota_fiscal = n.id_nota_fiscal AND s.sequencial_romaneio = 501;

INSERT INTO zorva_ven.recepcao_produto
  (id_recepcao_produto, codigo_empresa, sequencial_nota, tipo_recepcao, data_recepcao,
   data_encerramento)
VALUES (801, 1, 95103, 'N', date :'notas_hoje' - 1, date :'notas_hoje' - 1),
       (802, 1, 95103, 'N', date :'notas_hoje', NULL);
SELECT setval('zorva_ven.seq_recepcao_produto', 900);
INSERT INTO zorva_ven.item_recepcao_produto (id_recepcao_produto, sequencial_produto, quantidade)
VALUES (801, 103, 12), (802, 103, 2);

-- The purchase-order page: the first cattle order settled by the producer's NF-e.
INSERT INTO zorva_pec.acerto (id_acerto, id_ordem_compra_gado)
SELECT 501, o.id_ordem_compra_gado FROM zorva_pec.ordem_compra_gado o
 WHERE o.id_ordem_compra_gado = (SELECT min(id_ordem_compra_gado) FROM zorva_pec.ordem_compra_gado
                                  WHERE situacao = 'FE');
INSERT INTO zorva_pec.acerto_nota_fiscal (id_acerto, sequencial_nota_entrada)
SELECT 501, n.sequencial_nota FROM zorva_nfe.nota_fiscal n
 WHERE n.origem = 'FE' AND n.sequencial_nota IS NOT NULL
   AND EXISTS (SELECT 1 FROM zorva_pec.acerto a WHERE a.id_acerto = 501)
 ORDER BY n.id_nota_fiscal LIMIT 2;
