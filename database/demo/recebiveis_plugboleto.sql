-- Demo receivables registered at the bank-slip registration service: the two instalments
-- of invoice 8102 (its NF-e 95002 is still to be sent) are collected through the Banco do
-- Brasil account 2, whose remittance type is "PM". Sending the NF-e registers them at the
-- service (scripts/demo runs a fake one), stores their PDFs with the titles and prints
-- the batch. Their our numbers are generated before the registration.

INSERT INTO zorva_fin.conta_corrente
  (sequencial_conta_corrente, sequencial_agencia, numero_conta, nome, digito, codigo_cedente, digito_cedente,
   tipo_conta, nome_cedente, boleto_responsabilidade, numero_boleto, nosso_numero_ini, nosso_numero_fim,
   utiliza_observacao_boleto, observacao_boleto, tipo_remessa, tipo_impressao_plugboleto)
VALUES (2, 902, '20480', 'Conta cobrança registrada BB', '3', '45679', '1', 'CC',
        'Agropecuária Serra Azul Ltda.', 'B', 2000, 2001, 2999, 1,
        'Não receber após 30 dias do vencimento. Sujeito a multa de R$ <valor_multa> após o vencimento. <dias protesto>.',
        'PM', 0);

INSERT INTO zorva_fin.titulo_receber
  (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo, valor, codigo_cliente,
   codigo_representante, data_emissao, data_vencimento, data_vencimento_original, multa, dias_protesto,
   codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao)
SELECT 39020 + k, 1, 1, '8102-' || k, 1500.00, ns.codigo_cliente, 7, DATE '2026-03-10',
       DATE '2026-03-10' + 30 * k, DATE '2026-03-10' + 30 * k, 2, 5, 1, 2, 2, 'A'
  FROM generate_series(1, 2) k
  JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = 95102;
INSERT INTO zorva_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida, sequencial_pedido)
SELECT 39020 + k, 95102, ns.sequencial_pedido
  FROM generate_series(1, 2) k
  JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = 95102;
