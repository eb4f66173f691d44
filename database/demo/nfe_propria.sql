-- Demo: NF-e the company issues itself, one in each situation (typing, processing,
-- authorised, cancelled, denied, closed), with items, totals, transport, volumes,
-- billing, payments and additional information, numbered and keyed by the package.
INSERT INTO zorva_nfe.parametros (codigo_empresa, versao_xml, identificacao_ambiente_nfe)
SELECT codigo_empresa, '4.00', 2 FROM zorva_fis.empresa ON CONFLICT DO NOTHING;

INSERT INTO zorva_pdv.nota_tecnica_vigencia (codigo_nota_tecnica, versao, ambiente, data_vigencia)
VALUES ('2020.006', '1.00', 'H', '2021-04-05'), ('2020.006', '1.00', 'P', '2021-06-07'),
       ('2020.005', '1.00', 'H', '2021-01-04'), ('2020.005', '1.20', 'H', '2021-05-03');

CREATE TEMPORARY TABLE demo_nfe AS
SELECT nextval('zorva_nfe.seq_nota_fiscal') AS id, s.situacao, s.ordem,
       (SELECT min(codigo_empresa) FROM zorva_fis.empresa) AS empresa
  FROM unnest(ARRAY['D', 'P', 'A', 'C', 'G', 'E']) WITH ORDINALITY s (situacao, ordem);

INSERT INTO zorva_nfe.nota_fiscal
  (id_nota_fiscal, codigo_empresa, tipo_documento, modelo, serie, situacao, emitente, forma_emissao,
   ambiente, origem, natureza_operacao, data_emissao, data_saida_entrada, cnpj_destinatario, nome_dest,
   dest_inscricao_estadual, dest_indicador_ie, dest_logradouro, dest_numero, dest_bairro,
   dest_codigo_municipio, dest_municipio, dest_uf, dest_cep, dest_codigo_pais, dest_pais, dest_email,
   codigo_municipio_fg, informacoes_complementares, numero_protocolo, data_autorizacao, usuario_transmissao)
SELECT d.id, d.empresa, 0, '55', '1', d.situacao, 0, 1, 2, 'ES', 'COMPRA DE PRODUTOR RURAL',
       timestamp '2026-11-02 09:00' + d.ordem * interval '1 day',
       timestamp '2026-11-02 10:00' + d.ordem * interval '1 day',
       '12345678909', 'JOSE DA SILVA PRODUTOR', NULL, 9, 'ESTRADA DO CAMPO', 'KM 12', 'ZONA RURAL',
       5208707, 'GOIANIA', 'GO', '74000000', 1058, 'BRASIL', 'produtor@example.com', 5208707,
       'Entrada de mercadoria adquirida de produtor rural.' || E'\n' || 'Pedido 771.',
       CASE WHEN d.situacao IN ('A', 'C', 'E') THEN '135' || lpad(d.id::text, 12, '0') END,
       CASE WHEN d.situacao IN ('A', 'C', 'E') THEN timestamp '2026-11-02 09:05' + d.ordem * interval '1 day' END,
       CASE WHEN d.situacao <> 'D' THEN 'MARIA' END
  FROM demo_nfe d;

INSERT INTO zorva_nfe.item_nota
  (id_nota_fiscal, numero_item, codigo_produto, descricao, ncm, cfop, unidade, quantidade, valor_unitario,
   valor_total, codigo_situacao_tributaria, origem_mercadoria, modalidade_bc, base_calculo_icms,
   aliquota_icms, valor_icms, situacao_tributaria_ipi, enquadramento_ipi, aliquota_ipi, valor_ipi,
   situacao_tributaria_pis, base_calculo_pis, aliquota_pis, valor_pis, situacao_tributaria_cofins,
   base_calculo_cofins, aliquota_cofins, valor_cofins, unidade_tributavel, quantidade_tributavel,
   valor_unitario_tributavel)
SELECT d.id, k, lpad((100 + k)::text, 6, '0'), (ARRAY['MILHO EM GRAO', 'SOJA EM GRAO'])[k],
       (ARRAY['10059010', '12019000'])[k], 1102, 'SC', 100 * k, 60 + k, (100 * k) * (60 + k), '000', 0, 3,
       (100 * k) * (60 + k), 12, round((100 * k) * (60 + k) * 0.12, 2), '53', '999', 0, 0,
       '01', (100 * k) * (60 + k), 1.65, round((100 * k) * (60 + k) * 0.0165, 2),
       '01', (100 * k) * (60 + k), 7.6, round((100 * k) * (60 + k) * 0.076, 2), 'KG', 6000 * k,
       round((60 + k) / 60.0, 10)
  FROM demo_nfe d, generate_series(1, 2) k;

INSERT INTO zorva_nfe.nota_fiscal_transporte (id_nota_fiscal, modalidade_frete, transp_cnpj_cpf,
  transp_nome, transp_ie, transp_endereco, transp_municipio, transp_uf, placa, uf_placa)
SELECT id, 0, '11222333000181', 'TRANSPORTES RODOVIA LTDA', '110042490114', 'AV. DAS CARGAS, 100',
       'ANAPOLIS', 'GO', 'ABC1D23', 'GO'
  FROM demo_nfe;
INSERT INTO zorva_nfe.nota_fiscal_volume (id_nota_fiscal, quantidade, especie, marca, peso_liquido, peso_bruto)
SELECT id, 300, 'SACOS', 'GRANEL', 18000, 18100 FROM demo_nfe;
INSERT INTO zorva_nfe.nota_fiscal_duplicata (id_nota_fiscal, numero, vencimento, valor, linha_digitavel)
SELECT d.id, k, date '2026-12-01' + 30 * (k - 1), CASE k WHEN 1 THEN 9000 ELSE 9500 END,
       CASE WHEN d.situacao = 'A' AND k = 1 THEN '34191.09008 61207.727308 71444.640008 1 96610000900000' END
  FROM demo_nfe d, generate_series(1, 2) k;
INSERT INTO zorva_nfe.nota_fiscal_fatura (id_nota_fiscal, numero_fatura, valor_original, valor_desconto, valor_liquido)
SELECT id, 'FAT-' || id, 18500, 0, 18500 FROM demo_nfe;
INSERT INTO zorva_nfe.nota_fiscal_pagamento (id_nota_fiscal, sequencia, tipo_pagamento, valor)
SELECT id, 1, '15', 18500 FROM demo_nfe;

SELECT pkg_nota_fiscal.numerar_nfe(id), pkg_nota_fiscal.totalizar_nfe(id) FROM demo_nfe ORDER BY id;
DROP TABLE demo_nfe;
