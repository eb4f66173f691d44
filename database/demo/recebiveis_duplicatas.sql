-- Demo: an authorised NF-e whose "Documentos" prints duplicates and slips. NF-e 95004
-- (number 8104, customer 3) invoices two orders of the same customer, each with its own
-- output invoice: order 561 is billed in the company's own portfolio (species 3, type
-- 'CA': its two instalments print as duplicates), order 562 is collected by bank slip
-- (species 2) through the Banco do Brasil account 1, whose slips the module generates
-- itself (remittance type "SM"). The company prints the standard duplicate layout.
-- Account 1 is homologated for the portfolio titles too, so that the slip step's check of
-- the NF-e's accounts lets the slips through.

UPDATE zorva_fin.conta_corrente SET tipo_remessa = 'SM' WHERE sequencial_conta_corrente = 1;
UPDATE zorva.config_zorva SET imprime_duplicata = 'PADRAO';
INSERT INTO zorva_fin.homologacao_boleto
  (id_especie_cobranca, sequencial_conta_corrente, versao_patch, homologado, chave_boleto)
VALUES (3, 1, '2026.1.0', 1, NULL);

-- the orders, as order 503 of the same customer, out of any load
CREATE TEMP TABLE demo_dup_pedido AS
SELECT p.* FROM zorva_ven.pedido p, generate_series(1, 2) k WHERE p.sequencial_pedido = 503;
UPDATE demo_dup_pedido SET sequencial_pedido = 561, numero_pedido = 70561, id_especie_cobranca = 3,
       sequencial_romaneio = NULL
 WHERE ctid = (SELECT min(ctid) FROM demo_dup_pedido);
UPDATE demo_dup_pedido SET sequencial_pedido = 562, numero_pedido = 70562, id_especie_cobranca = 2,
       sequencial_romaneio = NULL
 WHERE sequencial_pedido = 503;
INSERT INTO zorva_ven.pedido SELECT * FROM demo_dup_pedido;

CREATE TEMP TABLE demo_dup_nfe AS SELECT * FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = 95003;
UPDATE demo_dup_nfe
   SET id_nota_fiscal = 95004, numero_documento = 8104, sequencial_nota = 95104, valor_total = 3200,
       peso_bruto = 896.4, numero_protocolo = '152000000000004',
       chave_acesso = k.chave || pg_temp.dv11(k.chave, 9)
  FROM (SELECT substr(chave_acesso, 1, 25) || lpad('8104', 9, '0') || '1' || lpad('81004', 8, '0') AS chave
          FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = 95003) k;
INSERT INTO zorva_nfe.nota_fiscal SELECT * FROM demo_dup_nfe;

CREATE TEMP TABLE demo_dup_saida AS
SELECT s.* FROM zorva_mat.nota_saida s, generate_series(1, 2) k WHERE s.sequencial_nota_saida = 95103;
UPDATE demo_dup_saida SET sequencial_nota_saida = 95104, sequencial_pedido = 561, sequencial_pedido_faturado = 561
 WHERE ctid = (SELECT min(ctid) FROM demo_dup_saida);
UPDATE demo_dup_saida SET sequencial_nota_saida = 95105, sequencial_pedido = 562, sequencial_pedido_faturado = 562
 WHERE sequencial_nota_saida = 95103;
UPDATE demo_dup_saida SET nota_saida = 8104, id_nota_fiscal = 95004, sequencial_romaneio = NULL, reentrega = 0,
       valor_total = 1600.00, data_retorno_canhoto = NULL;
INSERT INTO zorva_mat.nota_saida SELECT * FROM demo_dup_saida;
DROP TABLE demo_dup_pedido, demo_dup_nfe, demo_dup_saida;

INSERT INTO zorva_fin.titulo_receber
  (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo, valor, codigo_cliente,
   codigo_representante, data_emissao, data_vencimento, data_vencimento_original, mora_diaria, multa,
   dias_protesto, codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao)
SELECT v.titulo, 1, 1, '8104-' || v.parcela, 800.00, 3, 7, date :'notas_hoje',
       date :'notas_hoje' + 30 * v.parcela, date :'notas_hoje' + 30 * v.parcela, 0.27, 2, 5, 1, 1,
       v.especie, 'A'
  FROM (VALUES (39041, 1, 3), (39042, 2, 3), (39043, 3, 2), (39044, 4, 2)) v(titulo, parcela, especie);
INSERT INTO zorva_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida, sequencial_pedido)
VALUES (39041, 95104, 561), (39042, 95104, 561), (39043, 95105, 562), (39044, 95105, 562);
