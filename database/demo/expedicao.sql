-- Demo: the e-mails of load 501's invoices: 95001 (order 501, four boxes read by the reader,
-- in typing) and 95003 (order 503, one box, authorised). Their customers ask for the expedition file in the semicolon layout; one layout of
-- each of the six formats has the same eight fields. The load's carrier asks for the list of
-- invoices of each of its loads. Both texts are auto-texts of their notification processes.
INSERT INTO zorva.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
VALUES (7, 'Arquivo de expedição', 'expedicao@serraazul.com.br'),
       (8, 'Aviso à transportadora', 'logistica@serraazul.com.br');
INSERT INTO zorva.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem)
VALUES (9801, 7, 'Arquivo de expedição do pedido <NUMERO_PEDIDO>',
        E'Prezado cliente,\r\nsegue em anexo o arquivo da expedição do pedido <NUMERO_PEDIDO>.'),
       (9802, 8, 'Romaneio <sequencial_romaneio> - veículo <placa_veiculo>',
        E'Prezados da <razao_social_transportadora>,\r\nseguem as notas do romaneio <sequencial_romaneio> da <razao_social_empresa>:\r\n\r\n<lista_dados_notas>');
UPDATE zorva_ven.parametros SET id_auto_texto_exped_fat_email = 9801 WHERE codigo_empresa = 1;
UPDATE zorva_fis.empresa SET email_faturamento = 'faturamento@serraazul.com.br' WHERE codigo_empresa = 1;

INSERT INTO zorva_ven.layout_arquivo_exp_rec (id_layout_arquivo_exp_rec, descricao, formato)
VALUES (9801, 'Expedição separada por vírgula', 'T'), (9802, 'Expedição separada por ponto e vírgula', 'P'),
       (9803, 'Expedição posicional', 'F'), (9804, 'Expedição separada por barra vertical', 'I'),
       (9805, 'Expedição planilha', 'E'), (9806, 'Expedição JSON', 'J');
SELECT setval('zorva_ven.sq_layout_arquivo_exp_rec', 9900);
INSERT INTO zorva_ven.layout_exp_rec_campos (id_layout_arquivo_exp_rec, campo, formato, ordem)
SELECT l.id_layout_arquivo_exp_rec, c.campo, c.formato, c.ordem
  FROM zorva_ven.layout_arquivo_exp_rec l
 CROSS JOIN (VALUES ('NUMERO_NOTA', '000000000', 1), ('DATA_EMISSAO', 'yyyymmdd', 2),
                    ('NOME_DEST', 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX', 3),
                    ('CODIGO_CAIXA', 'XXXXXXXXXX', 4), ('PESO_CAIXA', '9990,000', 5),
                    ('HORA_LEITURA', 'HH24:MI', 6), ('TEXTO_FIXO_1', 'SERRA AZUL', 7),
                    ('ZEROS_1', '0000', 8)) c(campo, formato, ordem)
 WHERE l.id_layout_arquivo_exp_rec BETWEEN 9801 AND 9806;

UPDATE zorva_ven.item_pedido_lote SET data_hora_leitura = date :'notas_hoje' + time '06:45'
 WHERE sequencial_item_pedido IN (5011, 5031);
UPDATE zorva_fin.cliente
   SET enviar_arquivo_expedicao_email = 1, id_layout_arquivo_exp_rec = 9802
 WHERE codigo_cliente IN (SELECT codigo_cliente FROM zorva_ven.pedido WHERE sequencial_pedido IN (501, 503));
INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
SELECT nextval('zorva_ven.sq_entidade_email'), c.id_entidade, 'FA', 'recebimento@cliente-expedicao.com.br'
  FROM zorva_fin.cliente c
 WHERE c.codigo_cliente IN (SELECT codigo_cliente FROM zorva_ven.pedido WHERE sequencial_pedido IN (501, 503))
   AND c.id_entidade IS NOT NULL
ON CONFLICT DO NOTHING;

UPDATE zorva_ven.romaneio SET placa_veiculo = 'GOX4F21' WHERE sequencial_romaneio = 501;
-- the carrier's register entity, for its addresses
INSERT INTO zorva_ven.entidade (id_entidade, nome, cnpj_cpf, tipo_entidade)
SELECT 98001, t.razao_social, t.cgc, 'J' FROM zorva_ven.transportadora t
 WHERE t.sequencial_transportadora = 1 AND t.id_entidade IS NULL;
UPDATE zorva_ven.transportadora SET id_entidade = 98001
 WHERE sequencial_transportadora = 1 AND id_entidade IS NULL;
UPDATE zorva_ven.transportadora SET enviar_email_transportadora = 1, id_auto_texto = 9802
 WHERE sequencial_transportadora = 1;
INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
SELECT nextval('zorva_ven.sq_entidade_email'), t.id_entidade, 'FA', 'cargas@transportadora-demo.com.br'
  FROM zorva_ven.transportadora t
 WHERE t.sequencial_transportadora = 1 AND t.id_entidade IS NOT NULL
ON CONFLICT DO NOTHING;
