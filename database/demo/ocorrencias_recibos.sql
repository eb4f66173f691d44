-- Demo occurrences, attachments and receipts: the occurrence types say whether they ask
-- for a complement; two titles carry attached files; settlements count as payments on a
-- receipt; the title list shows its receipt button, in the per-title layout.

UPDATE zorva_fin.ocorrencia_pagar SET complemento = CASE id_ocorrencia_pagar WHEN 3 THEN 0 ELSE 1 END;
INSERT INTO zorva_fin.ocorrencia_pagar
  (id_ocorrencia_pagar, descricao, complemento, tipo_complemento, campo_modificacao, tipo_modificacao, atualiza_titulo)
VALUES
  (4, 'Prorrogação de vencimento combinada', 1, 'D', NULL, NULL, 0),
  (5, 'Protesto cancelado', 1, 'V', NULL, NULL, 0),
  (6, 'Título enviado ao banco', 1, 'C', 'R', NULL, 0);
SELECT setval('zorva_fin.sq_ocorrencia_pagar', 6);

UPDATE zorva_fin.historico_ocorrencia
   SET data_criacao = data_ocorrencia + time '09:15', observacao = 'Abatimento de avaria na entrega';
INSERT INTO zorva_fin.historico_ocorrencia
  (sequencial_titulo_pagar, id_ocorrencia_pagar, data_ocorrencia, complemento, usuario, observacao, data_criacao)
SELECT 33, 3, date :'notas_hoje' - 6, '.', 'JOAO', 'Fornecedor confirmou o envio da nota de serviço por e-mail',
       date :'notas_hoje' - 6 + time '14:40'
 WHERE EXISTS (SELECT 1 FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 33);

INSERT INTO zorva_fin.titulo_pagar_anexos (sequencial_titulo_pagar, descricao, nome_arquivo, arquivo)
SELECT 33, 'Relatório da manutenção das câmaras frias', 'relatorio_manutencao.txt',
       convert_to('Manutenção preventiva das câmaras frias 1 e 2.' || chr(10) || 'Técnico: R. Almeida.' || chr(10), 'UTF8')
 WHERE EXISTS (SELECT 1 FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 33)
UNION ALL
SELECT 21, 'Fatura comercial da importação', 'invoice_0417.csv',
       convert_to('item;quantidade;valor' || chr(10) || 'embalagem;1000;2500.00' || chr(10), 'UTF8')
 WHERE EXISTS (SELECT 1 FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 21);

UPDATE zorva_fin.tipo_baixa SET pagar = CASE cancelamento WHEN 0 THEN 1 ELSE 0 END,
                                tipo = CASE cancelamento WHEN 0 THEN 'B' END;
UPDATE zorva_fin.pagamento_titulo SET codigo_tipo_baixa = 'LIQ';
UPDATE zorva_fin.pagamento_fatura SET codigo_tipo_baixa = 'LIQ';

UPDATE zorva_mat.fornecedor SET endereco = 'Rodovia PR-445, km 12', numero = 's/n', fone = '(43) 3025-1180'
 WHERE endereco IS NULL;
UPDATE zorva.config_zorva SET recibo_titulo_pagar = 1;
