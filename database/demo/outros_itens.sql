-- Description, service and livestock items beyond those of notas_entrada.sql: service
-- invoices with ISS and a purchase of cattle described freely (description items with an
-- NF-e item each, so that the header's description page lists them), the live weight and
-- the rural property of the species items, and the cattle rates of the companies (the
-- presumed PIS/COFINS credit and the buyer's withholdings as substitute).

INSERT INTO zorva_fis.tipo_imposto
  (codigo_tipo_imposto, descricao, entrada, retencao_fonte, incluir_dirf, tipo_aliquota_imp_retencao,
   aliquota_fixa_imp_retencao, permitir_todas_categorias)
VALUES (25, 'RAT', 1, 1, 0, 'V', NULL, 0), (26, 'SENAR', 1, 1, 0, 'V', NULL, 0);
INSERT INTO zorva_fis.pais_tipo_imposto (id_pais, codigo_tipo_imposto) VALUES (1, 25), (1, 26);
-- The cattle withholdings on purchases of cattle: by the livestock category, and on the
-- goods purchases that buy cattle described freely.
INSERT INTO zorva_fis.tipo_imposto_categoria_entrada (codigo_tipo_imposto, sequencial_categoria_entrada)
VALUES (25, 8), (26, 8), (23, 2), (25, 2), (26, 2);

-- Rates of every company (Lei 8.212 art. 25 and 30, Lei 12.058 art. 33): FUNRURAL 1.2 %,
-- RAT 0.1 %, SENAR 0.2 % since 2018; the presumed credit on cattle bought from natural
-- persons, 40 % of the non-cumulative rates.
INSERT INTO zorva_pec.aliquota_compra_gado
  (codigo_empresa, codigo_tipo_imposto, vigencia_inicial, finalidade, aliquota)
SELECT e.codigo_empresa, r.tipo, r.vigencia, r.finalidade, r.aliquota
  FROM zorva_fis.empresa e
 CROSS JOIN (VALUES (23, DATE '2011-01-01', 'R', 2.1), (23, DATE '2018-01-01', 'R', 1.2),
                    (25, DATE '2011-01-01', 'R', 0.1), (26, DATE '2011-01-01', 'R', 0.2),
                    (3, DATE '2010-01-01', 'C', 0.66), (4, DATE '2010-01-01', 'C', 3.04)) r
                    (tipo, vigencia, finalidade, aliquota);

INSERT INTO zorva_fis.classificacao_fiscal (codigo_ncm, descricao)
SELECT '0102.29.90', 'Outros bovinos vivos, exceto reprodutores de raça pura'
 WHERE NOT EXISTS (SELECT 1 FROM zorva_fis.classificacao_fiscal WHERE zorva.so_numero(codigo_ncm) = '01022990');

-- The species items: about 480 kg a head, from the invoice's rural property.
UPDATE zorva_pec.item_especie_nota e
   SET peso = e.quantidade * (430 + e.id_item_especie_nota % 100),
       id_propriedade_rural = n.id_propriedade_rural
  FROM zorva_mat.nota_entrada n
 WHERE n.sequencial_nota_entrada = e.sequencial_nota_entrada;

-- New invoices of company 1, each after a livestock invoice of the company (its dates,
-- index and transport): three services of supplier 61 with ISS and one purchase of
-- cattle from the livestock invoice's producer, described freely (a goods purchase, not
-- the livestock category, whose invoices carry species items).
CREATE TEMP TABLE d_nota ON COMMIT DROP AS
SELECT (SELECT max(sequencial_nota_entrada) FROM zorva_mat.nota_entrada) + k AS chave,
       (SELECT greatest(max(id_nota_fiscal), (SELECT max(sequencial_nota_entrada) FROM zorva_mat.nota_entrada))
          FROM zorva_nfe.nota_fiscal) + k AS id_nf,
       k, m.sequencial_nota_entrada AS modelo, m.codigo_fornecedor AS produtor,
       -- the model's access key with series 1 and the new number, and its check digit
       left(m.chave_acesso_nfe, 22) || '001' || lpad((90000 + k)::text, 9, '0')
         || substr(m.chave_acesso_nfe, 35, 9) AS chave43
  FROM generate_series(1, 4) k
  JOIN (SELECT n.*, row_number() OVER (ORDER BY n.sequencial_nota_entrada) AS ordem
          FROM zorva_mat.nota_entrada n
         WHERE n.codigo_empresa = 1
           AND EXISTS (SELECT 1 FROM zorva_pec.item_especie_nota e
                        WHERE e.sequencial_nota_entrada = n.sequencial_nota_entrada)) m ON m.ordem = k;

CREATE TEMP TABLE d_item ON COMMIT DROP AS
SELECT d.chave, d.id_nf, x.numero, x.descricao, x.ncm, x.unidade, x.quantidade, x.unitario,
       round(x.quantidade * x.unitario, 2) AS total, x.cfop, x.iss
  FROM d_nota d
  JOIN (VALUES
    (1, 1, 'Manutenção de cercas e currais da unidade de confinamento', '99', 'UN', 1.0, 4850.00, 1949, 5.0),
    (1, 2, 'Roçada mecanizada de pastagens', '99', 'UN', 12.0, 380.00, 1949, 5.0),
    (2, 1, 'Assistência técnica veterinária - visita mensal', '99', 'UN', 4.0, 650.00, 1949, 2.0),
    (3, 1, 'Análise laboratorial de forragens', '99', 'UN', 6.0, 215.50, 1949, 3.0),
    (4, 1, 'Bois magros para recria - lote avulso', '01022990', 'KG', 24.0, 11.85, 1102, NULL))
    x (k, numero, descricao, ncm, unidade, quantidade, unitario, cfop, iss) ON x.k = d.k;
-- The cattle lot is priced by the kilogram: 24 heads of 410 kg.
UPDATE d_item SET total = round(24 * 410 * unitario, 2) WHERE ncm = '01022990';

INSERT INTO zorva_nfe.nota_fiscal
SELECT (jsonb_populate_record(f, jsonb_build_object(
          'id_nota_fiscal', d.id_nf, 'sequencial_nota', d.chave, 'numero_documento', 90000 + d.k,
          'serie', '1', 'chave_acesso', d.chave43 || pg_temp.dv11(d.chave43, 9)))).*
  FROM d_nota d JOIN zorva_nfe.nota_fiscal f ON f.id_nota_fiscal = d.modelo;

INSERT INTO zorva_mat.nota_entrada
SELECT (jsonb_populate_record(n, jsonb_build_object(
          'sequencial_nota_entrada', d.chave, 'id_nota_fiscal', d.id_nf,
          'nota_entrada', 90000 + d.k, 'serie', '1', 'situacao', 'F',
          'sequencial_categoria_entrada', CASE WHEN d.k = 4 THEN 2 ELSE 3 END,
          'codigo_fornecedor', CASE WHEN d.k = 4 THEN d.produtor ELSE 61 END,
          'id_propriedade_rural', CASE WHEN d.k = 4 THEN n.id_propriedade_rural END,
          'chave_acesso_nfe', d.chave43 || pg_temp.dv11(d.chave43, 9), 'especie_volumes', NULL,
          'total_produtos', (SELECT sum(i.total) FROM d_item i WHERE i.chave = d.chave),
          'valor_total', (SELECT sum(i.total) FROM d_item i WHERE i.chave = d.chave)))).*
  FROM d_nota d JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = d.modelo;

INSERT INTO zorva_nfe.item_nota
  (id_item_nota, id_nota_fiscal, numero_item, codigo_produto, descricao, ncm, cfop, unidade, quantidade,
   valor_unitario, valor_total)
SELECT (SELECT max(id_item_nota) FROM zorva_nfe.item_nota) + row_number() OVER (ORDER BY i.chave, i.numero),
       i.id_nf, i.numero, 'SRV' || i.numero, i.descricao, i.ncm, i.cfop + 4000, i.unidade, i.quantidade,
       i.unitario, i.total
  FROM d_item i;
SELECT setval('zorva_nfe.seq_item_nota', (SELECT max(id_item_nota) FROM zorva_nfe.item_nota)::bigint);

INSERT INTO zorva_pec.item_descricao_nota
  (sequencial_nota_entrada, id_item_nota, descricao, codigo_unidade_medida, quantidade, peso, valor_unitario,
   valor_total_item, codigo_natureza_operacao, ncm, codigo_situacao_tributaria, aliquota_icms, reducao_icms,
   valor_icms_nfe, icms_diferido, situacao_tributaria_ipi, aliquota_ipi, valor_ipi, situacao_tributaria_pis,
   base_calculo_pis, aliquota_percentual_pis, valor_pis_nfe, situacao_tributaria_cofins, base_calculo_cofins,
   aliquota_percentual_cofins, valor_cofins_nfe, cred_presumido_piscofins, base_calculo_iss, aliquota_iss,
   valor_iss)
SELECT i.chave, inf.id_item_nota, i.descricao, i.unidade, i.quantidade,
       CASE WHEN i.iss IS NULL THEN 24 * 410 END, i.unitario, i.total, i.cfop, i.ncm,
       CASE WHEN i.iss IS NULL THEN '051' ELSE '041' END, 0, 0, 0,
       CASE WHEN i.iss IS NULL THEN 100 ELSE 0 END, '03', 0, 0,
       CASE WHEN i.iss IS NULL THEN '73' ELSE '50' END, i.total,
       CASE WHEN i.iss IS NULL THEN 0 ELSE 1.65 END,
       CASE WHEN i.iss IS NULL THEN 0 ELSE round(i.total * 0.0165, 2) END,
       CASE WHEN i.iss IS NULL THEN '73' ELSE '50' END, i.total,
       CASE WHEN i.iss IS NULL THEN 0 ELSE 7.6 END,
       CASE WHEN i.iss IS NULL THEN 0 ELSE round(i.total * 0.076, 2) END,
       CASE WHEN i.iss IS NULL THEN 1 ELSE 0 END,
       CASE WHEN i.iss IS NOT NULL THEN i.total END, i.iss,
       CASE WHEN i.iss IS NOT NULL THEN round(i.total * i.iss / 100, 2) END
  FROM d_item i
  JOIN zorva_nfe.item_nota inf ON inf.id_nota_fiscal = i.id_nf AND inf.numero_item = i.numero;
SELECT setval('zorva_mat.seq_nota_entrada', (SELECT max(sequencial_nota_entrada) FROM zorva_mat.nota_entrada)::bigint);
-- The NF-e and their items above took keys past the sequences: later rows follow them.
SELECT setval('zorva_nfe.seq_nota_fiscal', (SELECT max(id_nota_fiscal) FROM zorva_nfe.nota_fiscal)::bigint);
SELECT setval('zorva_nfe.seq_item_nota', (SELECT max(id_item_nota) FROM zorva_nfe.item_nota)::bigint);
DROP TABLE d_item, d_nota;
