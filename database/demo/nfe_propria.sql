-- Demo: the NF-e the company issues itself for its own entry invoices (imports, rural
-- producers, returns) get the data of their TX2 text from their invoices
-- (pkg_nota_fiscal.gerar_nfe: addressee, transport, volumes, billing, payment, totals),
-- keeping their numbers and keys; one authorised document is closed, so that every
-- situation has a document. Also the manager parameters of each company and the in-force
-- dates of the technical notes the text asks for.
INSERT INTO zorva_nfe.parametros (codigo_empresa, versao_xml, identificacao_ambiente_nfe)
SELECT codigo_empresa, '4.00', 2 FROM zorva_fis.empresa ON CONFLICT DO NOTHING;

INSERT INTO zorva_pdv.nota_tecnica_vigencia (codigo_nota_tecnica, versao, ambiente, data_vigencia)
VALUES ('2020.006', '1.00', 'H', '2021-04-05'), ('2020.006', '1.00', 'P', '2021-06-07'),
       ('2020.005', '1.00', 'H', '2021-01-04'), ('2020.005', '1.20', 'H', '2021-05-03');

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
