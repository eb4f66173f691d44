-- Demo: load 7401 of company 1 for the SOAP trip service: one order with its invoice
-- issued and the invoice's NF-e in typing (made from load 501's first one), on the
-- monitored carrier with the demo's truck and driver, its trip not yet sent. Sending
-- that NF-e leaves the load with nothing pending, so the manager's trip step sends the
-- load's trip; cancelling it cancels the trip. The company keeps its Pathfind layout
-- ("P"); the workbench's entry for this load switches it to the SOAP service ("R").

INSERT INTO zorva_ven.romaneio
  (sequencial_romaneio, codigo_empresa, data_romaneio, status_monitoramento,
   sequencial_transportadora, expedido, codigo_veiculo, codigo_motorista,
   possui_romaneio_transbordo, placa_veiculo, sequencial_regiao_venda)
VALUES (7401, 1, date :'notas_hoje', 'P', 1, 0, 1, 901, 0, 'QRS4E56', 11);

CREATE TEMP TABLE demo_soap_pedido AS SELECT * FROM zorva_ven.pedido WHERE sequencial_pedido = 501;
UPDATE demo_soap_pedido SET sequencial_pedido = 7401, numero_pedido = 77401, sequencial_romaneio = 7401,
       ordem_carregamento = 1;
INSERT INTO zorva_ven.pedido SELECT * FROM demo_soap_pedido;

CREATE TEMP TABLE demo_soap_nfe AS SELECT * FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = 95001;
UPDATE demo_soap_nfe
   SET id_nota_fiscal = 97401, numero_documento = 8401, situacao = 'D', sequencial_nota = 97401,
       chave_acesso = k.chave || pg_temp.dv11(k.chave, 9)
  FROM (SELECT substr(chave_acesso, 1, 25) || lpad('8401', 9, '0') || '1' || lpad('84001', 8, '0') AS chave
          FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = 95001) k;
INSERT INTO zorva_nfe.nota_fiscal SELECT * FROM demo_soap_nfe;

CREATE TEMP TABLE demo_soap_item AS SELECT * FROM zorva_nfe.item_nota WHERE id_nota_fiscal = 95001;
UPDATE demo_soap_item SET id_item_nota = nextval('zorva_nfe.seq_item_nota'), id_nota_fiscal = 97401;
INSERT INTO zorva_nfe.item_nota SELECT * FROM demo_soap_item;

CREATE TEMP TABLE demo_soap_saida AS SELECT * FROM zorva_mat.nota_saida WHERE sequencial_nota_saida = 95101;
UPDATE demo_soap_saida
   SET sequencial_nota_saida = 97401, nota_saida = 8401, id_nota_fiscal = 97401, sequencial_pedido = 7401,
       sequencial_pedido_faturado = 7401, sequencial_romaneio = 7401, situacao = 'I', reentrega = 0;
INSERT INTO zorva_mat.nota_saida SELECT * FROM demo_soap_saida;

DROP TABLE demo_soap_pedido, demo_soap_nfe, demo_soap_item, demo_soap_saida;
