-- A large invoice data set for the invoice-list benchmark, loaded on top of the demo data
-- of a database made from the template: the demo's invoices are continued up to 100 000,
-- with the same rules (kinds, categories, situations, NF-e rows, items, tax lines,
-- correction letters, change history, transfers and customer returns) and the same
-- registers (suppliers, customers, companies).
--
-- Most of the new invoices belong to company 1 and have their book date in 2025, so that
-- listing that company and year gives tens of thousands of rows:
--   company: 1 85%, 2 10%, 12 5%;  year: 2025 80%, 2024 10%, 2026 10%.
--
-- Set-based from generate_series; "random" values are hashes of the row number, so every
-- load gives the same data. Run it in one transaction on one connection (the helpers
-- and scratch tables live in that connection's pg_temp), then VACUUM ANALYZE.

SET LOCAL jit = off;
-- The rows are consistent by construction (the same data loads with its foreign keys
-- checked, which takes a third longer): as a restore does, the load does not fire the
-- constraint triggers. Needs a superuser, as the loader of the template does.
SET LOCAL session_replication_role = replica;
SET LOCAL work_mem = '64MB';

-- A pseudo-random number in [0, 2^32) from a text.
CREATE FUNCTION pg_temp.h(p_texto text) RETURNS bigint
LANGUAGE sql IMMUTABLE
AS $$ SELECT ('x' || substr(md5(p_texto), 1, 8))::bit(32)::bigint $$;

-- The same in [0, n), as an integer.
CREATE FUNCTION pg_temp.r(p_texto text, n integer) RETURNS integer
LANGUAGE sql IMMUTABLE
AS $$ SELECT (pg_temp.h(p_texto) % n)::integer $$;

-- Modulo-11 check digit: weights 2, 3, ... from the right, restarting at 2 after
-- p_peso_max (9 for access keys); a remainder of 0 or 1 gives 0.
CREATE FUNCTION pg_temp.dv11(p_digitos text, p_peso_max integer) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
  SELECT CASE WHEN s % 11 < 2 THEN '0' ELSE (11 - s % 11)::text END
    FROM (SELECT sum(substr(p_digitos, length(p_digitos) - k + 1, 1)::integer
                     * CASE WHEN p_peso_max = 0 THEN k + 1 ELSE (k - 1) % (p_peso_max - 1) + 2 END) s
            FROM generate_series(1, length(p_digitos)) k) x
$$;

-- The invoices: one row of attributes each, from which the tables are filled. They
-- continue the numbering of the demo's invoices up to 100 000.
CREATE TEMP TABLE b_nota AS
-- MATERIALIZED: each hash is computed once, not once for every use of its column.
WITH base AS MATERIALIZED (
  SELECT i,
         pg_temp.h('empresa' || i) % 100 AS h_empresa,
         pg_temp.h('tipo' || i) % 100 AS h_tipo,
         pg_temp.h('situacao' || i) % 100 AS h_sit,
         pg_temp.h('ano' || i) % 100 AS h_ano,
         pg_temp.h('dia' || i) % 346 AS dia,
         pg_temp.h('fornecedor' || i) AS h_forn
    FROM generate_series((SELECT coalesce(max(sequencial_nota_entrada), 0) + 1 FROM zorva_mat.nota_entrada)::integer,
                         100000) i
), tipo AS MATERIALIZED (
  SELECT b.*,
         CASE WHEN b.h_empresa < 85 THEN 1 WHEN b.h_empresa < 95 THEN 2 ELSE 12 END AS codigo_empresa,
         CASE WHEN b.h_ano < 80 THEN 2025 WHEN b.h_ano < 90 THEN 2024 ELSE 2026 END AS ano,
         -- kind: R customer return, G cattle, E electricity, T freight (CT-e), X transfer, P purchase
         CASE WHEN b.h_tipo < 8 THEN 'R' WHEN b.h_tipo < 15 THEN 'G' WHEN b.h_tipo < 19 THEN 'E'
              WHEN b.h_tipo < 25 THEN 'T' WHEN b.h_tipo < 28 THEN 'X' ELSE 'P' END AS tipo
    FROM base b
)
SELECT t.i AS sequencial_nota_entrada,
       t.codigo_empresa,
       t.tipo,
       CASE t.tipo WHEN 'R' THEN 7 WHEN 'G' THEN 8 WHEN 'E' THEN 4 WHEN 'T' THEN 5 WHEN 'X' THEN 6
                   ELSE (ARRAY[1, 2, 2, 3])[1 + t.i % 4] END AS categoria,
       CASE t.tipo WHEN 'R' THEN 'D' WHEN 'G' THEN 'F' WHEN 'X' THEN 'A'
                   ELSE CASE WHEN t.h_forn % 5 < 2 THEN 'R' ELSE 'M' END END AS origem,
       CASE WHEN t.tipo = 'R' THEN
              CASE WHEN t.h_sit < 75 THEN 'F' WHEN t.h_sit < 85 THEN 'C' WHEN t.h_sit < 92 THEN 'A' ELSE 'D' END
            WHEN t.h_sit < 70 THEN 'F' WHEN t.h_sit < 78 THEN 'A' WHEN t.h_sit < 85 THEN 'C'
            WHEN t.h_sit < 92 THEN 'D' WHEN t.h_sit < 97 THEN 'V' ELSE 'R' END AS situacao,
       -- divergences closed by hand: most become 'F' (the closing command's way), one in
       -- four stays 'D'
       (t.h_sit BETWEEN 85 AND 88) AS divergencia_baixada,
       CASE WHEN t.tipo = 'R' THEN NULL
            WHEN t.tipo = 'G' THEN 71 + t.h_forn % 10
            WHEN t.tipo = 'X' THEN CASE WHEN t.codigo_empresa = 1 THEN 82 ELSE 81 END
            ELSE 1 + t.h_forn % 70 END AS codigo_fornecedor,
       CASE WHEN t.tipo = 'R' THEN 1 + t.h_forn % 40 END AS codigo_cliente,
       make_date(t.ano, 1, 1) + t.dia::integer AS data_emissao,
       make_date(t.ano, 1, 1) + t.dia::integer + (pg_temp.h('entrada' || t.i) % 4)::integer AS data_entrada,
       CASE t.tipo WHEN 'E' THEN 1 WHEN 'T' THEN 1 WHEN 'G' THEN 1 + (t.h_forn / 7) % 2
                   ELSE 1 + pg_temp.h('itens' || t.i) % 5 END AS qtd_itens,
       CASE WHEN t.tipo IN ('P', 'X') AND pg_temp.h('frete' || t.i) % 5 = 0
            THEN round((pg_temp.h('vfrete' || t.i) % 90000) / 100.0 + 50, 2) ELSE 0 END AS frete,
       CASE WHEN pg_temp.h('forma' || t.i) % 40 = 0 THEN 5 WHEN pg_temp.h('forma' || t.i) % 40 = 1 THEN 6
            WHEN pg_temp.h('forma' || t.i) % 40 = 2 THEN 4 ELSE 1 END AS forma_emissao
  FROM tipo t;

UPDATE b_nota SET situacao = CASE WHEN sequencial_nota_entrada % 4 = 0 THEN 'D' ELSE 'F' END
 WHERE divergencia_baixada;

-- Model, numbering and the NF-e: models 55 (purchases, transfers, cattle, returns),
-- 06 (electricity) and 57 (freight); only model 55 has an NF-e row here. The company
-- issues the NF-e of cattle bought from producers and of customer returns (emitente 0).
ALTER TABLE b_nota
  ADD COLUMN id_modelo numeric, ADD COLUMN especie text, ADD COLUMN serie text, ADD COLUMN numero numeric,
  ADD COLUMN emitente numeric, ADD COLUMN sit_nfe text, ADD COLUMN cnpj_emitente text, ADD COLUMN uf_emitente text,
  ADD COLUMN uf_parte text, ADD COLUMN chave text;
UPDATE b_nota SET
  id_modelo = CASE tipo WHEN 'E' THEN 3 WHEN 'T' THEN 10 ELSE 9 END,
  especie   = CASE tipo WHEN 'E' THEN 'NF' WHEN 'T' THEN 'CTE' ELSE 'NFE' END,
  serie     = CASE WHEN tipo IN ('G', 'R') THEN '2' WHEN tipo = 'E' THEN 'U' ELSE '1' END,
  numero    = CASE WHEN tipo IN ('G', 'R')
                   THEN 100000 + row_number_own   -- the company's own series 2, after the demo's numbers
                   ELSE 10000 + (pg_temp.h('numero' || sequencial_nota_entrada) % 890000) END,
  emitente  = CASE WHEN tipo IN ('G', 'R') THEN 0 ELSE 1 END
  FROM (SELECT sequencial_nota_entrada AS s,
               row_number() OVER (PARTITION BY codigo_empresa, tipo IN ('G', 'R') ORDER BY data_emissao, sequencial_nota_entrada) AS row_number_own
          FROM b_nota) r
 WHERE r.s = b_nota.sequencial_nota_entrada;

-- The state of the other party (the supplier, or the customer of a return) decides the
-- CFOP; the issuer's state and CNPJ go into the access key.
UPDATE b_nota g SET
  sit_nfe = CASE WHEN g.id_modelo <> 9 THEN NULL
                 WHEN g.situacao = 'C' THEN 'C'
                 WHEN g.situacao = 'R' THEN 'G'
                 WHEN g.emitente = 0 AND g.situacao = 'A' THEN
                   (ARRAY['D', 'P', 'D'])[1 + g.sequencial_nota_entrada % 3]
                 ELSE 'A' END,
  cnpj_emitente = CASE WHEN g.emitente = 0 THEN p.cgc_empresa ELSE p.cgc_fornecedor END,
  uf_emitente   = CASE WHEN g.emitente = 0 THEN p.uf_empresa ELSE p.uf_fornecedor END,
  uf_parte      = coalesce(p.uf_fornecedor, p.uf_cliente)
  FROM (SELECT x.sequencial_nota_entrada AS s, e.cgc AS cgc_empresa, e.uf AS uf_empresa,
               f.cgc AS cgc_fornecedor, f.uf AS uf_fornecedor, c.uf AS uf_cliente
          FROM b_nota x
          JOIN zorva_fis.empresa e ON e.codigo_empresa = x.codigo_empresa
          LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = x.codigo_fornecedor
          LEFT JOIN zorva_fin.cliente c ON c.codigo_cliente = x.codigo_cliente) p
 WHERE p.s = g.sequencial_nota_entrada;

-- Access keys: cUF, AAMM, issuer's CNPJ, model, series, number, tpEmis, cNF, check digit.
-- Cattle bought from producers and customer returns come with the entry NF-e that the
-- company issues itself, under its own CNPJ.
UPDATE b_nota g SET chave = k || pg_temp.dv11(k, 9)
  FROM (SELECT sequencial_nota_entrada AS s,
               lpad(es.codigo_orgao_sefaz::text, 2, '0')
               || to_char(data_emissao, 'YYMM')
               || lpad(cnpj_emitente, 14, '0')
               || '55'
               || lpad(serie, 3, '0')
               || lpad(numero::text, 9, '0')
               || forma_emissao::text
               || lpad((pg_temp.h('cnf' || sequencial_nota_entrada) % 100000000)::text, 8, '0') AS k
          FROM b_nota JOIN zorva_mat.estado es ON es.uf = b_nota.uf_emitente
         WHERE id_modelo = 9) x
 WHERE x.s = g.sequencial_nota_entrada;

INSERT INTO zorva_nfe.nota_fiscal
  (id_nota_fiscal, codigo_empresa, tipo_documento, modelo, serie, especie, numero_documento, chave_acesso,
   situacao, emitente, forma_emissao, ambiente, origem, sequencial_nota, cnpj_emitente, nome_emitente,
   cnpj_destinatario, nome_dest, data_emissao, numero_protocolo, data_autorizacao, data_cancelamento,
   numero_protocolo_cancelamento, justificativa_cancelamento, usuario_transmissao, usuario_criacao, data_criacao)
SELECT g.sequencial_nota_entrada, g.codigo_empresa, CASE WHEN g.emitente = 0 THEN 0 ELSE 1 END, '55', g.serie, g.especie, g.numero, g.chave,
       g.sit_nfe, g.emitente, g.forma_emissao, 1,
       CASE g.tipo WHEN 'G' THEN 'FE' WHEN 'R' THEN 'DV' ELSE 'NE' END,
       g.sequencial_nota_entrada, g.cnpj_emitente,
       CASE WHEN g.emitente = 0 THEN e.razao_social ELSE f.razao_social END,
       CASE WHEN g.emitente = 0 THEN coalesce(f.cgc, c.cgc) ELSE e.cgc END,
       CASE WHEN g.emitente = 0 THEN coalesce(f.razao_social, c.razao_social) ELSE e.razao_social END,
       g.data_emissao + time '08:00' + make_interval(mins => (pg_temp.h('hora' || g.sequencial_nota_entrada) % 600)::integer),
       CASE WHEN g.sit_nfe IN ('A', 'C') THEN
         lpad(es.codigo_orgao_sefaz::text, 2, '0') || '126' || lpad((pg_temp.h('prot' || g.sequencial_nota_entrada) % 10000000000)::text, 10, '0') END,
       CASE WHEN g.sit_nfe IN ('A', 'C') THEN g.data_emissao + time '18:30' END,
       CASE WHEN g.sit_nfe = 'C' THEN g.data_emissao + time '20:00' + interval '1 day' END,
       CASE WHEN g.sit_nfe = 'C' THEN
         lpad(es.codigo_orgao_sefaz::text, 2, '0') || '126' || lpad((pg_temp.h('protc' || g.sequencial_nota_entrada) % 10000000000)::text, 10, '0') END,
       CASE WHEN g.sit_nfe = 'C' THEN 'Nota fiscal emitida com erro no destinatário, substituída.' END,
       CASE WHEN g.emitente = 0 AND g.sit_nfe <> 'D' THEN (ARRAY['JOAO', 'MARIA', 'ANA'])[1 + g.sequencial_nota_entrada % 3] END,
       (ARRAY['JOAO', 'MARIA', 'ANA', 'ZORVA'])[1 + g.sequencial_nota_entrada % 4],
       g.data_entrada + time '07:30' + make_interval(mins => (pg_temp.h('criacao' || g.sequencial_nota_entrada) % 660)::integer)
  FROM b_nota g
  JOIN zorva_fis.empresa e ON e.codigo_empresa = g.codigo_empresa
  JOIN zorva_mat.estado es ON es.uf = g.uf_emitente
  LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = g.codigo_fornecedor
  LEFT JOIN zorva_fin.cliente c ON c.codigo_cliente = g.codigo_cliente
 WHERE g.id_modelo = 9;
SELECT setval('zorva_nfe.seq_nota_fiscal', (SELECT max(id_nota_fiscal) FROM zorva_nfe.nota_fiscal)::bigint);

-- Items: one row per invoice and item number, with material, CFOP (inside or outside the
-- supplier's state) and tax situations.
CREATE TEMP TABLE b_item AS
SELECT g.sequencial_nota_entrada, n AS numero_item,
       g.sequencial_nota_entrada * 10 + n AS id_item,
       101 + pg_temp.h('material' || g.sequencial_nota_entrada || '/' || n) % 20 AS codigo_material,
       CASE g.tipo
         WHEN 'G' THEN 1 + pg_temp.h('qtd' || g.sequencial_nota_entrada || '/' || n) % 60
         WHEN 'E' THEN 1000 + pg_temp.h('qtd' || g.sequencial_nota_entrada || '/' || n) % 50000
         WHEN 'T' THEN 1
         ELSE round(1 + (pg_temp.h('qtd' || g.sequencial_nota_entrada || '/' || n) % 50000) / 10.0, 4)
       END AS quantidade,
       CASE g.tipo
         WHEN 'G' THEN 2500 + pg_temp.h('preco' || g.sequencial_nota_entrada || '/' || n) % 2000
         WHEN 'E' THEN round(0.6 + (pg_temp.h('preco' || g.sequencial_nota_entrada || '/' || n) % 40) / 100.0, 4)
         WHEN 'T' THEN round(300 + (pg_temp.h('preco' || g.sequencial_nota_entrada || '/' || n) % 500000) / 100.0, 4)
         ELSE round(0.5 + (pg_temp.h('preco' || g.sequencial_nota_entrada || '/' || n) % 40000) / 100.0, 4)
       END AS valor_unitario,
       CASE WHEN g.tipo = 'G' THEN '51'
            ELSE (ARRAY['00', '00', '00', '20', '40', '51', '90'])[1 + pg_temp.r('cst' || g.sequencial_nota_entrada || '/' || n, 7)]
       END AS cst,
       CASE WHEN g.tipo IN ('P', 'X') AND pg_temp.h('ipi' || g.sequencial_nota_entrada || '/' || n) % 4 = 0 THEN 5 ELSE 0 END AS aliquota_ipi,
       g.tipo, g.uf_parte, e.uf AS uf_empresa, g.categoria
  FROM b_nota g
  JOIN zorva_fis.empresa e ON e.codigo_empresa = g.codigo_empresa
  CROSS JOIN LATERAL generate_series(1, g.qtd_itens) n;

ALTER TABLE b_item ADD COLUMN cfop numeric, ADD COLUMN valor_mercadoria numeric, ADD COLUMN aliquota_icms numeric,
  ADD COLUMN reducao numeric;
UPDATE b_item SET
  cfop = CASE WHEN uf_parte = uf_empresa THEN 1000 ELSE 2000 END
         + CASE tipo WHEN 'R' THEN 202 WHEN 'X' THEN 152 WHEN 'E' THEN 252 WHEN 'T' THEN 353
                     ELSE CASE categoria WHEN 1 THEN 101 WHEN 2 THEN 102 ELSE 556 END END,
  valor_mercadoria = round(quantidade * valor_unitario, 2),
  -- interstate rates: 7% from the South and South-East (but ES) to the other regions, else 12%
  aliquota_icms = CASE WHEN cst IN ('40', '51') THEN 0 WHEN uf_parte = uf_empresa THEN 17
                       WHEN uf_parte IN ('SP', 'PR', 'MG', 'RJ', 'RS', 'SC') AND uf_empresa NOT IN ('SP', 'PR', 'MG', 'RJ', 'RS', 'SC') THEN 7
                       ELSE 12 END,
  reducao = CASE WHEN cst = '20' THEN 33.3333 ELSE 0 END;
-- Electricity comes from the local distributor.
UPDATE b_item SET cfop = 1252 WHERE tipo = 'E';

-- NF-e items (model 55 only).
INSERT INTO zorva_nfe.item_nota
  (id_item_nota, id_nota_fiscal, numero_item, codigo_produto, descricao, ncm, cfop, unidade, quantidade,
   valor_unitario, valor_total, codigo_situacao_tributaria, base_calculo_icms, aliquota_icms, valor_icms,
   situacao_tributaria_ipi, aliquota_ipi, valor_ipi, situacao_tributaria_pis, valor_pis, valor_cofins)
SELECT i.id_item, i.sequencial_nota_entrada, i.numero_item,
       CASE WHEN i.tipo = 'G' THEN 'GADO' || e.id_especie_gado ELSE lpad(i.codigo_material::text, 6, '0') END,
       CASE WHEN i.tipo = 'G' THEN e.descricao ELSE m.nome_material END,
       CASE WHEN i.tipo = 'G' THEN '01022990' ELSE m.ncm END,
       -- a supplier's document tells its own exit CFOP; the company's own entry NF-e the entry one
       CASE WHEN g.emitente = 0 THEN i.cfop
            WHEN i.cfop % 1000 = 556 THEN i.cfop + 4000 - 454
            ELSE i.cfop + 4000 END,
       CASE WHEN i.tipo = 'G' THEN 'CB' ELSE m.codigo_unidade_medida END,
       i.quantidade, i.valor_unitario, i.valor_mercadoria, i.cst,
       round(i.valor_mercadoria * (1 - i.reducao / 100), 2), i.aliquota_icms,
       round(round(i.valor_mercadoria * (1 - i.reducao / 100), 2) * i.aliquota_icms / 100, 2),
       CASE WHEN i.aliquota_ipi > 0 THEN '50' ELSE '53' END, i.aliquota_ipi,
       round(i.valor_mercadoria * i.aliquota_ipi / 100, 2),
       '01', round(i.valor_mercadoria * 0.0165, 2), round(i.valor_mercadoria * 0.076, 2)
  FROM b_item i
  JOIN b_nota g ON g.sequencial_nota_entrada = i.sequencial_nota_entrada
  JOIN zorva_mat.material m ON m.codigo_material = i.codigo_material
  LEFT JOIN zorva_pec.especie_gado e ON e.id_especie_gado = 1 + i.codigo_material % 6
 WHERE g.id_modelo = 9;
SELECT setval('zorva_nfe.seq_item_nota', (SELECT max(id_item_nota) FROM zorva_nfe.item_nota)::bigint);

-- The headers, with their totals summed from the items.
INSERT INTO zorva_mat.nota_entrada
  (sequencial_nota_entrada, codigo_empresa, sequencial_categoria_entrada, nota_entrada, serie, especie, documento,
   data_emissao, data_entrada, data_livro, situacao, origem, conferida, codigo_fornecedor, codigo_cliente,
   codigo_indice, total_produtos, descontos, frete, despesas_acessorias, valor_ipi, substituicao_icms,
   valor_servico, valor_total, uf, uf_destino, observacoes, usuario_baixa_divergencia, data_baixa_divergencia,
   justificativa_baixa_divergen, usuario_baixa_ajuste, data_baixa_ajuste, id_propriedade_rural, tipo_frete,
   sequencial_transportadora, id_modalidade_transporte, especie_volumes, placa_veiculo, uf_placa, peso_bruto,
   peso_liquido, chave_acesso_nfe, id_modelo_documento_efd, id_controle_timbrado, forma_pagamento,
   codigo_tipo_ligacao, codigo_grupo_tensao, origem_frete, destino_frete, id_nota_fiscal)
SELECT g.sequencial_nota_entrada, g.codigo_empresa, g.categoria, g.numero, g.serie, g.especie,
       CASE WHEN g.tipo = 'T' THEN 'CT-e ' || g.numero END,
       g.data_emissao, g.data_entrada, g.data_entrada,
       g.situacao,
       g.origem,
       CASE WHEN g.situacao = 'F' THEN 'S' ELSE 'N' END,
       g.codigo_fornecedor, g.codigo_cliente, 1,
       CASE WHEN g.tipo = 'T' THEN 0 ELSE t.mercadoria END,
       0, g.frete, 0, t.ipi, 0,
       CASE WHEN g.tipo = 'T' THEN t.mercadoria ELSE 0 END,
       t.mercadoria + t.ipi + g.frete,
       g.uf_parte, e.uf,
       CASE WHEN g.tipo = 'R' THEN 'Devolução referente à nota fiscal de venda ' || (20000 + g.sequencial_nota_entrada) END,
       CASE WHEN g.divergencia_baixada THEN (ARRAY['JOAO', 'ANA'])[1 + g.sequencial_nota_entrada % 2] END,
       CASE WHEN g.divergencia_baixada THEN g.data_entrada + time '16:45' END,
       CASE WHEN g.divergencia_baixada THEN 'Diferença de quantidade conferida com o fornecedor; crédito acordado.' END,
       CASE WHEN g.sequencial_nota_entrada % 97 = 0 THEN 'ANA' END,
       CASE WHEN g.sequencial_nota_entrada % 97 = 0 THEN g.data_entrada + time '10:15' + interval '2 days' END,
       CASE WHEN g.tipo = 'G' THEN g.codigo_fornecedor - 70 END,
       CASE WHEN g.tipo IN ('P', 'X', 'G') THEN CASE WHEN g.frete > 0 THEN 0 ELSE 1 END END,
       CASE WHEN g.tipo IN ('G', 'X') OR g.frete > 0 THEN 1 + g.sequencial_nota_entrada % 5 END,
       CASE WHEN g.tipo IN ('G', 'X') OR g.frete > 0 THEN 1 END,
       CASE WHEN g.tipo IN ('G', 'X') OR g.frete > 0 THEN CASE WHEN g.tipo = 'G' THEN 'CABEÇAS' ELSE 'VOLUMES' END END,
       CASE WHEN g.tipo IN ('G', 'X') OR g.frete > 0
            THEN chr(65 + (g.sequencial_nota_entrada % 26)::integer) || chr(65 + (g.sequencial_nota_entrada / 26 % 26)::integer)
                 || 'B' || (g.sequencial_nota_entrada % 10) || chr(65 + (g.sequencial_nota_entrada % 9)::integer)
                 || lpad((g.sequencial_nota_entrada % 100)::text, 2, '0') END,
       CASE WHEN g.tipo IN ('G', 'X') OR g.frete > 0 THEN g.uf_parte END,
       CASE WHEN g.tipo IN ('G', 'X') OR g.frete > 0 THEN round(t.quantidade * 1.02, 3) END,
       CASE WHEN g.tipo IN ('G', 'X') OR g.frete > 0 THEN t.quantidade END,
       g.chave, g.id_modelo,
       CASE WHEN g.codigo_fornecedor = 5 THEN 1 END,
       CASE WHEN g.tipo = 'P' THEN 1 ELSE 0 END,
       CASE WHEN g.tipo = 'E' THEN pm.codigo_tipo_ligacao ELSE 0 END,
       CASE WHEN g.tipo = 'E' THEN pm.codigo_grupo_tensao ELSE 0 END,
       CASE WHEN g.tipo = 'T' THEN f.codigo_cidade END,
       CASE WHEN g.tipo = 'T' THEN (SELECT min(id_cidade) FROM zorva_fin.cidade cc WHERE cc.uf = e.uf) END,
       CASE WHEN g.id_modelo = 9 THEN g.sequencial_nota_entrada END
  FROM b_nota g
  JOIN zorva_fis.empresa e ON e.codigo_empresa = g.codigo_empresa
  JOIN zorva_mat.parametro_materiais pm ON pm.codigo_empresa = g.codigo_empresa
  LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = g.codigo_fornecedor
  JOIN (SELECT sequencial_nota_entrada, sum(valor_mercadoria) AS mercadoria,
               sum(round(valor_mercadoria * aliquota_ipi / 100, 2)) AS ipi, sum(quantidade) AS quantidade
          FROM b_item GROUP BY sequencial_nota_entrada) t ON t.sequencial_nota_entrada = g.sequencial_nota_entrada;
SELECT setval('zorva_mat.seq_nota_entrada', (SELECT max(sequencial_nota_entrada) FROM zorva_mat.nota_entrada)::bigint);

-- Stock items: purchases and transfers.
INSERT INTO zorva_mat.item_entrada
  (sequencial_item_entrada, sequencial_nota_entrada, id_item_nota, codigo_material, codigo_almoxarifado,
   codigo_unidade_medida, unidade_entrada, quantidade, quantidade_und, quantidade_conversao, quantidade_conferida,
   valor_unitario, valor_unitario_item, valor_mercadoria, valor_total, custo_medio, ncm, codigo_natureza_operacao,
   codigo_situacao_tributaria, icms, reducao_icms, base_calculo_icms, valor_icms_nfe, valor_icms_destacado_nfe,
   credita_icms, ipi, situacao_tributaria_ipi, base_calculo_ipi, valor_ipi, valor_ipi_nfe, credita_ipi,
   situacao_tributaria_pis, situacao_tributaria_cofins, codigo_base_credito, codigo_tipo_credito,
   base_calculo_pis, base_calculo_cofins, aliquota_pis, aliquota_cofins, aliquota_percentual_pis,
   aliquota_percentual_cofins, valor_pis_nfe, valor_cofins_nfe, credita_pis, credita_cofins,
   tributacao_alterada_manual)
SELECT i.id_item, i.sequencial_nota_entrada, i.id_item, i.codigo_material, g.codigo_empresa * 10 + 1,
       m.codigo_unidade_medida, m.codigo_unidade_medida, i.quantidade, i.quantidade, i.quantidade,
       CASE WHEN g.situacao = 'F' THEN i.quantidade ELSE 0 END,
       i.valor_unitario, i.valor_unitario, i.valor_mercadoria,
       i.valor_mercadoria + round(i.valor_mercadoria * i.aliquota_ipi / 100, 2),
       round(i.valor_unitario * 0.97, 6), m.ncm, i.cfop, i.cst, i.aliquota_icms, i.reducao,
       round(i.valor_mercadoria * (1 - i.reducao / 100), 2),
       round(round(i.valor_mercadoria * (1 - i.reducao / 100), 2) * i.aliquota_icms / 100, 2),
       round(round(i.valor_mercadoria * (1 - i.reducao / 100), 2) * i.aliquota_icms / 100, 2),
       CASE WHEN i.aliquota_icms > 0 AND g.categoria <> 3 THEN 1 ELSE 0 END,
       i.aliquota_ipi, CASE WHEN i.aliquota_ipi > 0 THEN '00' ELSE '03' END,
       CASE WHEN i.aliquota_ipi > 0 THEN i.valor_mercadoria END,
       round(i.valor_mercadoria * i.aliquota_ipi / 100, 2), round(i.valor_mercadoria * i.aliquota_ipi / 100, 2),
       CASE WHEN i.aliquota_ipi > 0 AND g.categoria = 1 THEN 1 ELSE 0 END,
       CASE WHEN g.categoria = 3 THEN '70' ELSE '50' END, CASE WHEN g.categoria = 3 THEN '70' ELSE '50' END,
       CASE WHEN g.categoria = 3 THEN NULL ELSE 1 END, CASE WHEN g.categoria = 3 THEN NULL ELSE 101 END,
       i.valor_mercadoria, i.valor_mercadoria,
       CASE WHEN g.categoria = 3 THEN 0 ELSE 1.65 END, CASE WHEN g.categoria = 3 THEN 0 ELSE 7.6 END,
       CASE WHEN g.categoria = 3 THEN 0 ELSE 1.65 END, CASE WHEN g.categoria = 3 THEN 0 ELSE 7.6 END,
       CASE WHEN g.categoria = 3 THEN 0 ELSE round(i.valor_mercadoria * 0.0165, 2) END,
       CASE WHEN g.categoria = 3 THEN 0 ELSE round(i.valor_mercadoria * 0.076, 2) END,
       CASE WHEN g.categoria = 3 THEN 0 ELSE 1 END, CASE WHEN g.categoria = 3 THEN 0 ELSE 1 END,
       CASE WHEN pg_temp.h('manual' || i.id_item) % 25 = 0 THEN 1 ELSE 0 END
  FROM b_item i
  JOIN b_nota g ON g.sequencial_nota_entrada = i.sequencial_nota_entrada
  JOIN zorva_mat.material m ON m.codigo_material = i.codigo_material
 WHERE g.tipo IN ('P', 'X');
SELECT setval('zorva_mat.seq_item_entrada', (SELECT max(sequencial_item_entrada) FROM zorva_mat.item_entrada)::bigint);

-- Cattle items (invoices of rural producers): heads of a species; no IPI.
INSERT INTO zorva_pec.item_especie_nota
  (id_item_especie_nota, sequencial_nota_entrada, id_especie_gado, id_item_nota, quantidade, valor_unitario,
   valor_total, codigo_unidade_medida, codigo_natureza_operacao, ncm, codigo_situacao_tributaria,
   situacao_tributaria_icms, aliquota_icms, base_calculo_icms, reducao_base_icms, valor_icms_nfe, icms_diferido,
   situacao_tributaria_pis, situacao_tributaria_cofins, base_calculo_pis, aliquota_percentual_pis,
   aliquota_percentual_cofins, valor_pis_nfe, valor_cofins_nfe, cred_presumido_piscofins)
SELECT i.id_item, i.sequencial_nota_entrada, 1 + i.codigo_material % 6, i.id_item,
       i.quantidade, i.valor_unitario, i.valor_mercadoria, 'CB', i.cfop, '01022990', '51', '51', 0, 0, 0, 0, 100,
       '73', '73', i.valor_mercadoria, 0, 0, 0, 0, 1
  FROM b_item i
 WHERE i.tipo = 'G';
SELECT setval('zorva_pec.seq_item_especie_nota', (SELECT max(id_item_especie_nota) FROM zorva_pec.item_especie_nota)::bigint);

-- Description items: the electricity bill and the freight service, one line each.
INSERT INTO zorva_pec.item_descricao_nota
  (id_item_descricao_nota, sequencial_nota_entrada, descricao, codigo_unidade_medida, quantidade, valor_unitario,
   valor_total_item, codigo_natureza_operacao, ncm, codigo_situacao_tributaria, aliquota_icms, reducao_icms,
   valor_icms_nfe, situacao_tributaria_ipi, aliquota_ipi, valor_ipi, situacao_tributaria_pis, base_calculo_pis,
   aliquota_percentual_pis, valor_pis_nfe, situacao_tributaria_cofins, base_calculo_cofins,
   aliquota_percentual_cofins, valor_cofins_nfe)
SELECT i.id_item, i.sequencial_nota_entrada,
       CASE i.tipo WHEN 'E' THEN 'Fornecimento de energia elétrica - ' || to_char(g.data_emissao, 'MM/YYYY')
                   ELSE 'Frete sobre compra de mercadorias' END,
       CASE i.tipo WHEN 'E' THEN 'KWH' ELSE 'SV' END,
       i.quantidade, i.valor_unitario, i.valor_mercadoria, i.cfop,
       CASE i.tipo WHEN 'E' THEN '27160000' ELSE '99' END,
       i.cst, i.aliquota_icms, i.reducao,
       round(round(i.valor_mercadoria * (1 - i.reducao / 100), 2) * i.aliquota_icms / 100, 2),
       '03', 0, 0, '50', i.valor_mercadoria, 1.65, round(i.valor_mercadoria * 0.0165, 2),
       '50', i.valor_mercadoria, 7.6, round(i.valor_mercadoria * 0.076, 2)
  FROM b_item i JOIN b_nota g ON g.sequencial_nota_entrada = i.sequencial_nota_entrada
 WHERE i.tipo IN ('E', 'T');
SELECT setval('zorva_pec.seq_item_descricao_nota', (SELECT max(id_item_descricao_nota) FROM zorva_pec.item_descricao_nota)::bigint);

-- Customer returns: the return, the exit invoice it refers to and its items.
INSERT INTO zorva_ven.devolucao_cliente
  (id_devolucao_cliente, sequencial_nota_entrada, codigo_cliente, data_devolucao, motivo, valor_frete, valor_seguro)
SELECT (SELECT coalesce(max(id_devolucao_cliente), 0) FROM zorva_ven.devolucao_cliente)
         + row_number() OVER (ORDER BY g.sequencial_nota_entrada), g.sequencial_nota_entrada, g.codigo_cliente,
       g.data_emissao,
       (ARRAY['Mercadoria avariada no transporte', 'Produto fora da especificação', 'Pedido em duplicidade',
              'Temperatura de recebimento fora do padrão'])[1 + g.sequencial_nota_entrada % 4],
       0, 0
  FROM b_nota g WHERE g.tipo = 'R';
SELECT setval('zorva_ven.seq_devolucao_cliente', (SELECT max(id_devolucao_cliente) FROM zorva_ven.devolucao_cliente)::bigint);

INSERT INTO zorva_ven.devolucao_cliente_nota
  (id_devolucao_cliente_nota, id_devolucao_cliente, sequencial_nota_saida, numero_nota_saida, serie_nota_saida)
SELECT d.id_devolucao_cliente, d.id_devolucao_cliente, 900000 + d.sequencial_nota_entrada,
       20000 + d.sequencial_nota_entrada, '1'
  FROM zorva_ven.devolucao_cliente d
 WHERE d.sequencial_nota_entrada IN (SELECT sequencial_nota_entrada FROM b_nota);
SELECT setval('zorva_ven.seq_devolucao_cliente_nota', (SELECT max(id_devolucao_cliente_nota) FROM zorva_ven.devolucao_cliente_nota)::bigint);

INSERT INTO zorva_ven.devolucao_cliente_item
  (id_devolucao_cliente_item, id_devolucao_cliente_nota, id_item_nota, sequencial_produto, codigo_almoxarifado,
   quantidade, peso, valor_unitario, codigo_natureza_operacao, ncm, situacao_tributaria_icms, base_calculo_icms,
   aliquota_icms_nfe, valor_icms_nfe, situacao_tributaria_ipi, aliquota_ipi_nfe, valor_ipi_nfe,
   situacao_tributaria_pis, situacao_tributaria_cofins, valor_pis_nfe, valor_cofins_nfe, valor_frete, valor_seguro)
SELECT i.id_item, d.id_devolucao_cliente, i.id_item, i.codigo_material, d.codigo_cliente % 3 + 1,
       i.quantidade, i.quantidade, i.valor_unitario, i.cfop, m.ncm, i.cst,
       round(i.valor_mercadoria * (1 - i.reducao / 100), 2), i.aliquota_icms,
       round(round(i.valor_mercadoria * (1 - i.reducao / 100), 2) * i.aliquota_icms / 100, 2),
       '03', 0, 0, '50', '50', round(i.valor_mercadoria * 0.0165, 2), round(i.valor_mercadoria * 0.076, 2), 0, 0
  FROM b_item i
  JOIN zorva_ven.devolucao_cliente d ON d.sequencial_nota_entrada = i.sequencial_nota_entrada
  JOIN zorva_mat.material m ON m.codigo_material = i.codigo_material
 WHERE i.tipo = 'R';
SELECT setval('zorva_ven.seq_devolucao_cliente_item', (SELECT max(id_devolucao_cliente_item) FROM zorva_ven.devolucao_cliente_item)::bigint);

-- Tax lines per invoice, tax kind and CFOP, from the items' values: ICMS by taxation type
-- of its situation (00/20 taxed, 40 exempt, 51/90 other), IPI when charged, PIS and
-- COFINS on purchases with credit.
INSERT INTO zorva_mat.tributacao_entrada
  (sequencial_nota_entrada, codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao,
   base_calculo, aliquota, aliquota_icms_corresp, imposto_creditado, reducao_base_icms, imposto_calculado, origem)
SELECT sequencial_nota_entrada, 1,
       CASE WHEN cst IN ('00', '20') THEN 1 WHEN cst = '40' THEN 2 ELSE 3 END,
       cfop,
       sum(CASE WHEN cst IN ('00', '20') THEN round(valor_mercadoria * (1 - reducao / 100), 2) ELSE valor_mercadoria END),
       max(aliquota_icms), max(aliquota_icms),
       sum(round(round(valor_mercadoria * (1 - reducao / 100), 2) * aliquota_icms / 100, 2)),
       max(reducao), 1, 'A'
  FROM b_item
 GROUP BY sequencial_nota_entrada, cfop, CASE WHEN cst IN ('00', '20') THEN 1 WHEN cst = '40' THEN 2 ELSE 3 END
UNION ALL
SELECT sequencial_nota_entrada, 2, 1, cfop, sum(valor_mercadoria), max(aliquota_ipi), NULL,
       sum(round(valor_mercadoria * aliquota_ipi / 100, 2)), NULL, 1, 'A'
  FROM b_item WHERE aliquota_ipi > 0
 GROUP BY sequencial_nota_entrada, cfop
UNION ALL
SELECT i.sequencial_nota_entrada, k.tipo, 1, i.cfop, sum(i.valor_mercadoria), k.aliquota, NULL,
       sum(round(i.valor_mercadoria * k.aliquota / 100, 2)), NULL, 1, 'A'
  FROM b_item i CROSS JOIN (VALUES (3, 1.65), (4, 7.6)) k (tipo, aliquota)
 WHERE i.tipo IN ('P', 'X', 'E', 'T', 'R') AND i.categoria <> 3
 GROUP BY i.sequencial_nota_entrada, k.tipo, k.aliquota, i.cfop;

-- Correction letters of some authorised NF-e (one or two each).
INSERT INTO zorva_nfe.nota_fiscal_cce
  (id_nota_fiscal, sequencial_evento, texto_correcao, numero_protocolo, data_registro_evento, usuario)
SELECT n.id_nota_fiscal, s,
       (ARRAY['Correção do endereço de entrega: Rua das Palmeiras, 250.',
              'Inclusão nos dados adicionais do número do pedido de compra.',
              'Correção do peso líquido informado nos volumes transportados.'])[1 + (n.id_nota_fiscal + s) % 3],
       '9' || lpad((pg_temp.h('cce' || n.id_nota_fiscal || '/' || s) % 100000000000000)::text, 14, '0'),
       n.data_autorizacao + make_interval(days => s),
       (ARRAY['JOAO', 'MARIA', 'ANA'])[1 + n.id_nota_fiscal % 3]
  FROM zorva_nfe.nota_fiscal n
  CROSS JOIN LATERAL generate_series(1, 1 + (n.id_nota_fiscal % 2)::integer) s
 WHERE n.situacao = 'A' AND pg_temp.h('tem cce' || n.id_nota_fiscal) % 20 = 0
   AND n.id_nota_fiscal IN (SELECT sequencial_nota_entrada FROM b_nota);
SELECT setval('zorva_nfe.seq_nota_fiscal_cce', (SELECT max(id_nota_fiscal_cce) FROM zorva_nfe.nota_fiscal_cce)::bigint);

-- Change history of about a tenth of the invoices.
INSERT INTO zorva_mat.historico_alteracao_nf_entrada
  (sequencial_nota_entrada, data, usuario, nome_tabela, nome_campo, valor_anterior, valor_novo)
SELECT n.sequencial_nota_entrada,
       n.data_entrada + time '09:00' + make_interval(hours => s, mins => (pg_temp.h('hmin' || n.sequencial_nota_entrada || s) % 60)::integer),
       (ARRAY['JOAO', 'MARIA', 'ANA'])[1 + (n.sequencial_nota_entrada + s) % 3],
       CASE WHEN s = 2 THEN 'ITEM_ENTRADA' ELSE 'NOTA_ENTRADA' END,
       (ARRAY['DATA_ENTRADA', 'CODIGO_ALMOXARIFADO', 'OBSERVACOES'])[s],
       CASE s WHEN 1 THEN to_char(n.data_entrada - 1, 'DD/MM/YYYY') WHEN 2 THEN '11' ELSE NULL END,
       CASE s WHEN 1 THEN to_char(n.data_entrada, 'DD/MM/YYYY') WHEN 2 THEN (n.codigo_empresa * 10 + 1)::text
              ELSE 'Conferido com o pedido de compra.' END
  FROM zorva_mat.nota_entrada n
  CROSS JOIN LATERAL generate_series(1, 1 + (n.sequencial_nota_entrada % 3)::integer) s
 WHERE pg_temp.h('historico' || n.sequencial_nota_entrada) % 10 = 0
   AND n.sequencial_nota_entrada IN (SELECT sequencial_nota_entrada FROM b_nota);

-- Transfers between the companies: the sending company is the other one of 1 and 2.
INSERT INTO zorva_mat.entrada_transferencia (sequencial_nota_entrada, sequencial_nota_saida, codigo_empresa_origem)
SELECT g.sequencial_nota_entrada, 800000 + g.sequencial_nota_entrada, CASE WHEN g.codigo_empresa = 1 THEN 2 ELSE 1 END
  FROM b_nota g WHERE g.tipo = 'X';

DROP TABLE b_item, b_nota;
