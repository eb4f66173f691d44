-- Demo lots: the traceability groups (rastro) of the NF-e items of the materials kept by
-- lot and expiry date, and items whose lots the item editor generates from them on the
-- first visit of its lot tab.
--
-- Every lot-controlled item keeps the lot the register gave it (cadastros_nota_entrada.sql),
-- and its NF-e item declares that lot as one group, in the NF-e's unit. The items of the
-- first invoice of companies 1 and 2 typed by hand (origin 'M', open or closed) that carry
-- lot-controlled materials, and the first vaccine item of such an invoice of company 1,
-- arrived in two batches instead (60 % and 40 %, the second expiring three months later);
-- they have no lots yet. Vaccines are also sold by the bottle of 50 doses (a product in
-- 'FR'), so the vaccine's generated lots count bottles and their total shows in doses.

INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, codigo_unidade_medida)
VALUES (1104, '001104', 'Vacina contra febre aftosa - frasco 50 doses', 104, 'FR');

CREATE TEMPORARY TABLE lotes_gerados ON COMMIT DROP AS
WITH candidatas AS (
  SELECT i.sequencial_item_entrada, i.codigo_material, n.codigo_empresa, n.sequencial_nota_entrada
    FROM zorva_mat.item_entrada i
    JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada
    JOIN zorva_mat.material m ON m.codigo_material = i.codigo_material
   WHERE m.utiliza_lote_validade = 'S' AND i.id_item_nota IS NOT NULL
     AND n.origem = 'M' AND n.situacao IN ('A', 'F') AND n.codigo_empresa IN (1, 2)
)
SELECT c.sequencial_item_entrada
  FROM candidatas c
 WHERE c.sequencial_nota_entrada = (SELECT min(o.sequencial_nota_entrada) FROM candidatas o
                                     WHERE o.codigo_empresa = c.codigo_empresa)
UNION
SELECT min(c.sequencial_item_entrada)
  FROM candidatas c
 WHERE c.codigo_empresa = 1 AND c.codigo_material = 104;

INSERT INTO zorva_nfe.item_nota_rastro (id_item_nota, numero_lote, quantidade, data_fabricacao, data_validade)
SELECT i.id_item_nota, g.numero, round(inf.quantidade * g.parte, 3), n.data_emissao - 130 + g.atraso,
       l.data_validade + g.atraso
  FROM zorva_mat.lote_validade l
  JOIN zorva_mat.item_entrada i ON i.sequencial_item_entrada = l.sequencial_item_entrada
  JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada
  JOIN zorva_nfe.item_nota inf ON inf.id_item_nota = i.id_item_nota
  JOIN zorva_mat.material m ON m.codigo_material = i.codigo_material
  CROSS JOIN LATERAL (
    SELECT l.numero_lote_fabrica AS numero, 1.0 AS parte, 0 AS atraso
     WHERE i.sequencial_item_entrada NOT IN (SELECT sequencial_item_entrada FROM lotes_gerados)
    UNION ALL
    SELECT v.numero, v.parte, v.atraso
      FROM (VALUES (l.numero_lote_fabrica || 'A', 0.6, 0), (l.numero_lote_fabrica || 'B', 0.4, 90))
           v (numero, parte, atraso)
     WHERE i.sequencial_item_entrada IN (SELECT sequencial_item_entrada FROM lotes_gerados)) g
 WHERE m.utiliza_lote_validade = 'S'
 ORDER BY i.sequencial_item_entrada, g.atraso;

DELETE FROM zorva_mat.lote_validade
 WHERE sequencial_item_entrada IN (SELECT sequencial_item_entrada FROM lotes_gerados);
