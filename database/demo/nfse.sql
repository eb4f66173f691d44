-- Demo: the service invoices (NFS-e) of company 1: technical assistance and veterinary
-- services to a customer, two in typing (one with a single receivable title, one paid in
-- three), one authorised (for the e-mail). The NFS-e page of the workbench opens on them
-- (CLAUSULA_IN key 5, ids 96001 to 96003); the demo's fake manager answers their RPS.
UPDATE zorva_fis.empresa
   SET inscricao_municipal = '1234567', email_financeiro = 'financeiro@serraazul.com.br'
 WHERE codigo_empresa = 1;

CREATE TEMPORARY TABLE demo_nfse_cliente AS
SELECT c.codigo_cliente, c.razao_social, c.cgc, c.id_entidade
  FROM zorva_fin.cliente c
 WHERE c.id_entidade IS NOT NULL AND length(c.cgc) = 14
 ORDER BY c.codigo_cliente LIMIT 1;

UPDATE zorva_fin.cliente c
   SET endereco_cobranca = 'Av. Anhanguera, 5500 - Setor Central - Goiânia/GO'
  FROM demo_nfse_cliente d WHERE d.codigo_cliente = c.codigo_cliente;
UPDATE zorva_ven.entidade e SET inscricao_municipal = '7654321'
  FROM demo_nfse_cliente d WHERE d.id_entidade = e.id_entidade;
INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
SELECT nextval('zorva_ven.sq_entidade_email'), d.id_entidade, 'FA', 'contasapagar@cliente-servicos.com.br'
  FROM demo_nfse_cliente d ON CONFLICT DO NOTHING;
-- Its financial address, where the slips of its titles go.
INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
SELECT nextval('zorva_ven.sq_entidade_email'), d.id_entidade, 'FI', 'financeiro@cliente-servicos.com.br'
  FROM demo_nfse_cliente d ON CONFLICT DO NOTHING;

INSERT INTO zorva_nfe.nota_fiscal
  (id_nota_fiscal, codigo_empresa, tipo_documento, modelo, serie, especie, numero_documento,
   situacao, emitente, forma_emissao, origem, cnpj_emitente, nome_emitente, nome_dest,
   cnpj_destinatario, dest_logradouro, dest_numero, dest_bairro, dest_codigo_municipio,
   dest_municipio, dest_uf, dest_cep, dest_pais, dest_fone, data_emissao, valor_total,
   numero_protocolo, data_autorizacao, data_criacao)
SELECT 96000 + k, 1, 1, 'SE', '1', 'NFSE', 300 + k, CASE WHEN k = 3 THEN 'A' ELSE 'D' END, 0, 1,
       'VS', e.cgc, e.razao_social, d.razao_social, d.cgc, 'Av. Anhanguera', '5500',
       'Setor Central', 5208707, 'Goiânia', 'GO', '74043011', 'Brasil', '(62) 3212-4400',
       date :'notas_hoje', CASE k WHEN 1 THEN 1850 WHEN 2 THEN 4200 ELSE 960 END,
       CASE WHEN k = 3 THEN 'NFSE000303' END,
       CASE WHEN k = 3 THEN date :'notas_hoje' + time '09:40' END, date :'notas_hoje' + time '08:30'
  FROM generate_series(1, 3) k
  CROSS JOIN demo_nfse_cliente d
  JOIN zorva_fis.empresa e ON e.codigo_empresa = 1;

INSERT INTO zorva_mat.nota_saida
  (sequencial_nota_saida, codigo_empresa, nota_saida, serie, data_emissao, situacao,
   codigo_cliente, id_nota_fiscal, codigo_atividade_servico, observacoes_corpo)
SELECT 96100 + k, 1, 300 + k, '1', date :'notas_hoje', 'I', d.codigo_cliente, 96000 + k,
       CASE WHEN k = 2 THEN '0501' ELSE '1401' END,
       'Serviço prestado na fazenda do tomador.'
  FROM generate_series(1, 3) k CROSS JOIN demo_nfse_cliente d;
UPDATE zorva_nfe.nota_fiscal SET sequencial_nota = id_nota_fiscal + 100
 WHERE id_nota_fiscal BETWEEN 96001 AND 96003;
-- their keys as every document of the demo has one (issuer's state, month, CNPJ, series,
-- number, form, code and check digit)
UPDATE zorva_nfe.nota_fiscal n
   SET chave_acesso = (
     SELECT k.c || pg_temp.dv11(k.c, 9)
       FROM (SELECT lpad(es.codigo_orgao_sefaz::text, 2, '0') || to_char(date :'notas_hoje', 'YYMM')
                    || e.cgc || '55001' || lpad(n.numero_documento::text, 9, '0') || '1'
                    || lpad((96000 + n.numero_documento)::text, 8, '0') AS c
               FROM zorva_fis.empresa e JOIN zorva_mat.estado es ON es.uf = e.uf
              WHERE e.codigo_empresa = n.codigo_empresa) k)
 WHERE n.id_nota_fiscal BETWEEN 96001 AND 96003;

INSERT INTO zorva_mat.item_nota_servico
  (sequencial_nota_saida, descricao, unidade, quantidade, valor_unitario, valor_total,
   base_calculo_pis, aliquota_pis, base_calculo_cofins, aliquota_cofins, csll, irrf, inss,
   aliquota_issqn_nfe, codigo_natureza_operacao)
VALUES (96101, 'Manutenção de ordenhadeira mecânica', 'H', 10, 120, 1200, 1200, 0.65, 1200, 3, 1, 1.5, 0, 5, '1'),
       (96101, 'Revisão do resfriador de leite', 'UN', 1, 650, 650, 650, 0.65, 650, 3, 1, 1.5, 0, 5, '1'),
       (96102, 'Assistência veterinária ao rebanho', 'H', 35, 120, 4200, 4200, 0.65, 4200, 3, 1, 1.5, 11, 2, '1'),
       (96103, 'Exame andrológico de touros', 'UN', 8, 120, 960, 960, 0.65, 960, 3, 1, 1.5, 0, 2, '1');

-- The titles as the company's others: collected by bank slip through the Banco do Brasil
-- account 1 in the charge type in homologation (demo/recebiveis.sql), so that a send prints
-- their slips.
INSERT INTO zorva_fin.titulo_receber
  (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo, valor,
   data_emissao, data_vencimento, data_vencimento_original, codigo_cliente, codigo_representante,
   mora_diaria, multa, codigo_banco, sequencial_conta_corrente, id_especie_cobranca,
   situacao_aprovacao)
SELECT 96200 + n, 1, 1, t.numero, t.valor, date :'notas_hoje', date :'notas_hoje' + t.dias,
       date :'notas_hoje' + t.dias, d.codigo_cliente, 7, round(t.valor * 0.000333, 2), 2, 1, 1, 2,
       'A'
  FROM (VALUES (1, '301-1', 1850.00, 30), (2, '302-1', 1400.00, 30), (3, '302-2', 1400.00, 60),
               (4, '302-3', 1400.00, 90), (5, '303-1', 960.00, 15)) t(n, numero, valor, dias)
  CROSS JOIN demo_nfse_cliente d;
INSERT INTO zorva_fin.relacionamento_titulo_receber (sequencial_nota_saida, sequencial_titulo_receber)
VALUES (96101, 96201), (96102, 96202), (96102, 96203), (96102, 96204), (96103, 96205);
-- The invoices' own items and duplicates, which their conference copy prints.
INSERT INTO zorva_nfe.item_nota
  (id_nota_fiscal, numero_item, codigo_produto, descricao, unidade, quantidade, valor_unitario,
   valor_total)
VALUES (96001, 1, 'S1401', 'Manutenção de ordenhadeira mecânica', 'H', 10, 120, 1200),
       (96001, 2, 'S1402', 'Revisão do resfriador de leite', 'UN', 1, 650, 650),
       (96002, 1, 'S0501', 'Assistência veterinária ao rebanho', 'H', 35, 120, 4200),
       (96003, 1, 'S0502', 'Exame andrológico de touros', 'UN', 8, 120, 960);
INSERT INTO zorva_nfe.nota_fiscal_fatura (id_nota_fiscal, numero_fatura, valor_original, valor_liquido)
VALUES (96001, '301', 1850, 1850), (96002, '302', 4200, 4200), (96003, '303', 960, 960);
INSERT INTO zorva_nfe.nota_fiscal_duplicata (id_nota_fiscal, numero, vencimento, valor)
VALUES (96001, 1, date :'notas_hoje' + 30, 1850),
       (96002, 1, date :'notas_hoje' + 30, 1400), (96002, 2, date :'notas_hoje' + 60, 1400),
       (96002, 3, date :'notas_hoje' + 90, 1400),
       (96003, 1, date :'notas_hoje' + 15, 960);
DROP TABLE demo_nfse_cliente;
