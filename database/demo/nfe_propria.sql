-- Demo: the NF-e the company issues itself for its own entry invoices (imports, rural
-- producers, returns) get the data of their TX2 text from their invoices
-- (pkg_nota_fiscal.gerar_nfe: addressee, transport, volumes, billing, payment, totals),
-- keeping their numbers and keys; one authorised document is closed, so that every
-- situation has a document. Also the manager parameters of each company and the in-force
-- dates of the technical notes the text asks for.
INSERT INTO zorva_nfe.parametros (codigo_empresa, versao_xml, identificacao_ambiente_nfe)
SELECT codigo_empresa, '4.00', 2 FROM zorva_fis.empresa ON CONFLICT DO NOTHING;
-- Every company sends the technical responsible's CSRT: its id as the tax authority gave
-- it (the CSRT itself is a setting of the installation, never a row).
UPDATE zorva_nfe.parametros SET envia_hash_resp_tecnico = 1, id_csrt_resp_tecnico = '01';

INSERT INTO zorva_pdv.nota_tecnica_vigencia (codigo_nota_tecnica, versao, ambiente, data_vigencia)
VALUES ('2020.006', '1.00', 'H', '2021-04-05'), ('2020.006', '1.00', 'P', '2021-06-07'),
       ('2020.005', '1.00', 'H', '2021-01-04'), ('2020.005', '1.20', 'H', '2021-05-03');

-- the foreign suppliers' countries, which their NF-e send as the addressee's
INSERT INTO zorva_fis.pais (id_pais, codigo_pais, nome)
VALUES (230, 230, 'Alemanha'), (639, 639, 'Argentina') ON CONFLICT DO NOTHING;
UPDATE zorva_mat.fornecedor
   SET id_pais = (SELECT id_pais FROM zorva_fis.pais
                   WHERE codigo_pais = CASE WHEN razao_social LIKE '%GmbH' THEN 230 ELSE 639 END)
 WHERE uf = 'EX' AND id_pais IS NULL;

CREATE TEMPORARY TABLE demo_nfe AS
SELECT n.id_nota_fiscal, n.situacao, n.origem, e.sequencial_nota_entrada
  FROM zorva_nfe.nota_fiscal n
  JOIN zorva_mat.nota_entrada e ON e.id_nota_fiscal = n.id_nota_fiscal
 WHERE n.emitente = 0;

-- gerar_nfe works on documents in typing: each goes back to its situation afterwards
UPDATE zorva_nfe.nota_fiscal n SET situacao = 'D' FROM demo_nfe d WHERE d.id_nota_fiscal = n.id_nota_fiscal;
SELECT count(pkg_nota_fiscal.gerar_nfe(sequencial_nota_entrada, origem, 1))
  FROM (SELECT * FROM demo_nfe ORDER BY id_nota_fiscal) d;
UPDATE zorva_nfe.nota_fiscal n SET situacao = d.situacao FROM demo_nfe d WHERE d.id_nota_fiscal = n.id_nota_fiscal;

-- the text's own data the invoices do not hold: the addressee's address, the issuer's
-- town, additional information, the first item's EAN
UPDATE zorva_nfe.nota_fiscal n
   SET dest_logradouro = 'Rua das Indústrias', dest_numero = (100 + n.id_nota_fiscal % 900)::text,
       dest_bairro = 'Distrito Industrial', dest_cep = '74000000', codigo_municipio_fg = 5208707,
       informacoes_complementares = coalesce(n.informacoes_complementares,
                                             'Nota fiscal de entrada emitida pela empresa.')
  FROM demo_nfe d WHERE d.id_nota_fiscal = n.id_nota_fiscal;

UPDATE zorva_nfe.nota_fiscal SET situacao = 'E'
 WHERE id_nota_fiscal = (SELECT min(id_nota_fiscal) FROM demo_nfe WHERE situacao = 'A');

-- the returns (origin "DV") in typing or processing reference the company's first
-- authorised purchase NF-e as the document returned
INSERT INTO zorva_nfe.nota_fiscal_referenciada (id_nota_fiscal, tipo, chave_referenciada)
SELECT d.id_nota_fiscal, 3, r.chave_acesso
  FROM demo_nfe d
  JOIN zorva_nfe.nota_fiscal n ON n.id_nota_fiscal = d.id_nota_fiscal
  JOIN LATERAL (SELECT o.chave_acesso FROM zorva_nfe.nota_fiscal o
                 WHERE o.codigo_empresa = n.codigo_empresa AND o.origem = 'FE'
                   AND o.situacao = 'A' AND o.chave_acesso ~ '^[0-9]{44}$'
                 ORDER BY o.id_nota_fiscal LIMIT 1) r ON true
 WHERE d.origem = 'DV' AND d.situacao IN ('D', 'P');
DROP TABLE demo_nfe;

-- The emission manager of the demo: the fake manager on this machine (scripts/demo
-- writes the port it listens on at start). Every company issues through it but
-- company 12, which prints pre-printed invoices.
UPDATE zorva_nfe.parametros
   SET edoc_host = '127.0.0.1', edoc_porta = 18550, edoc_grupo = 'demo', edoc_usuario = 'demo',
       edoc_senha = 'demo', edoc_delimitador = '|',
       edoc_motivos_contingencia = 'Falha de comunicação com a SEFAZ;Serviço da SEFAZ indisponível';
UPDATE zorva_ven.parametros SET utiliza_nfe = CASE WHEN codigo_empresa = 12 THEN 0 ELSE 1 END;
UPDATE zorva.config_zorva SET codigo_pais_empresa = 1058;
