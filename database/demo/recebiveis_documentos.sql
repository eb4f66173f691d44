-- What the document manager's "Documentos" button shows besides slips: a customer return
-- of order 503 taken as a credit, so NF-e 95003 (invoice 8103) prints its voucher; and
-- company 1 following its delivery stubs (every stub still out is listed: 0 days), the
-- stub of invoice 8103 already back, so the load page of load 501 lists those of
-- invoices 8101 and 8102 (with any other of the load's customers').

INSERT INTO zorva_ven.boletim_ocorrencia_dev
  (sequencial_nota_entrada, sequencial_pedido, data_ocorrencia, descricao, opcao_devolucao)
SELECT d.sequencial_nota_entrada, 503, date :'notas_hoje', 'Devolução parcial com crédito ao cliente', 'C'
  FROM zorva_ven.devolucao_cliente d
 ORDER BY d.id_devolucao_cliente DESC
 LIMIT 1;

INSERT INTO zorva_ven.parametros (codigo_empresa, imprime_canhoto_pendente_fat, canhoto_pendente_dias)
VALUES (1, 1, 0)
ON CONFLICT (codigo_empresa) DO UPDATE
  SET imprime_canhoto_pendente_fat = 1, canhoto_pendente_dias = 0;
UPDATE zorva_mat.nota_saida SET data_retorno_canhoto = date :'notas_hoje'
 WHERE sequencial_nota_saida = 95103;
