-- Demo registers of the invoice header editor, on top of the demo invoices
-- (demo/notas_entrada.sql): countries, NF-e freight modes, tax kinds and withholding
-- codes, the sales parameters per company, the clerks' right to change invoice totals,
-- management accounting (commitment groups, commitments, cost objects and who may charge
-- them), a small chart of accounts per company with company 12 a branch of company 1,
-- distribution tables, branch suppliers, purchase orders delivered by purchase invoices,
-- divergences of invoices in situation 'D', freight links, livestock purchase orders, sales
-- orders with return occurrence reports, payable titles and the cost distribution of every
-- invoice typed in (origin 'M'), which adds up to the invoice's total; and the fiscal
-- registers of the stock items: the suppliers' codes of their materials, PIS/COFINS rates
-- per fiscal classification, tax observations per CFOP, ICMS benefits and the EFD codes
-- of relieved ICMS, DIFAL parameters and the item editor's switches.
--
-- Dates follow the invoices' anchor date (psql variable notas_hoje, see
-- demo/notas_entrada.sql).
-- Fixed keys and rows chosen from the demo invoices by key order, so every load gives the
-- same data.
--
-- Unified chart of accounts: a commitment's code is the number (conta) of a ledger
-- account. Company 1 (and its branch 12):
--   3      DESPESAS                         group
--   31       DESPESAS OPERACIONAIS          group
--   3101       MATERIAL DE CONSUMO          leaf, cost objects 10 and 20
--   3102       ENERGIA ELÉTRICA             leaf, cost object 20 only (taken by default)
--   3103       FRETES E CARRETOS            leaf, no cost centre
--   32       DESPESAS NÃO OPERACIONAIS      group
--   3201       MULTAS E JUROS               leaf, no cost centre
-- Company 2: 3 DESPESAS with the leaves 3101 (cost objects 10, 20, 30) and 3105
-- MANUTENÇÃO (cost object 30). Commitment 3104 is inactive, 3106 not financial, and 31
-- names a group account (refused where a leaf is required).

\if :{?notas_hoje} \else
SELECT current_date AS notas_hoje \gset
\endif

-- Countries and the companies' country.
INSERT INTO zorva_fis.pais (id_pais, codigo_pais, nome) VALUES (1, 1058, 'Brasil'), (2, 5860, 'Paraguai');
UPDATE zorva_fis.empresa SET id_pais = 1;

-- Freight modes of the NF-e (modFrete).
INSERT INTO zorva_fis.modalidade_frete_nfe (codigo_modalidade_frete, descricao) VALUES
  (0, 'Contratação do Frete por conta do Remetente (CIF)'),
  (1, 'Contratação do Frete por conta do Destinatário (FOB)'),
  (2, 'Contratação do Frete por conta de Terceiros'),
  (3, 'Transporte Próprio por conta do Remetente'),
  (4, 'Transporte Próprio por conta do Destinatário'),
  (9, 'Sem Ocorrência de Transporte');

-- The invoices' freight mode as the header's freight-mode list stores it ('C' for mode
-- 0, 'F' for mode 1).
UPDATE zorva_mat.nota_entrada
   SET tipo_frete = CASE tipo_frete WHEN '0' THEN 'C' ELSE 'F' END
 WHERE tipo_frete IN ('0', '1');

-- Tax kinds, their country and withholding codes.
INSERT INTO zorva_fis.tipo_imposto
  (codigo_tipo_imposto, descricao, entrada, retencao_fonte, incluir_dirf, tipo_aliquota_imp_retencao,
   aliquota_fixa_imp_retencao, permitir_todas_categorias)
VALUES
  (1, 'ICMS', 1, 0, 0, NULL, NULL, 1),
  (2, 'IPI', 1, 0, 0, NULL, NULL, 1),
  (3, 'PIS', 1, 0, 0, NULL, NULL, 1),
  (4, 'COFINS', 1, 0, 0, NULL, NULL, 1),
  (11, 'ISS', 1, 0, 0, NULL, NULL, 1),
  (20, 'IRRF', 1, 1, 1, 'V', NULL, 1),
  (21, 'INSS', 1, 1, 0, 'F', 11, 1),
  (22, 'CSLL / PIS / COFINS RETIDOS', 1, 1, 1, 'F', 4.65, 0),
  (23, 'FUNRURAL', 1, 1, 0, 'F', 1.5, 0);
INSERT INTO zorva_fis.pais_tipo_imposto (id_pais, codigo_tipo_imposto)
  SELECT 1, codigo_tipo_imposto FROM zorva_fis.tipo_imposto;
INSERT INTO zorva_fis.tipo_retencao_irrf (id_tipo_retencao_irrf, codigo_retencao, descricao) VALUES
  (1, '1708', 'Remuneração de serviços profissionais prestados por pessoa jurídica'),
  (2, '5952', 'Retenção de CSLL, PIS e COFINS sobre pagamentos a pessoa jurídica'),
  (3, '8045', 'Comissões e corretagens pagas a pessoa jurídica');
INSERT INTO zorva_fis.tipo_imposto_ret_permitido (codigo_tipo_imposto, id_tipo_retencao_irrf) VALUES
  (20, 1), (20, 3), (22, 2);
INSERT INTO zorva_fis.tipo_imposto_categoria_entrada (codigo_tipo_imposto, sequencial_categoria_entrada) VALUES
  (22, 5), (23, 8);

-- Sales parameters per company: company 1 issues NF-e layout 4.00, company 12 is still on
-- 3.10 and company 2 has no version (read as 3.10).
INSERT INTO zorva_ven.parametros
  (codigo_empresa, serie_materia_prima, especie_materia_prima, serie_devolucao, especie_devolucao,
   controle_numeracao, fechamento_frete, serie_nfe_produtor, especie_nfe_produtor, limite_quebra_peso,
   versao_xml_nfe)
VALUES
  (1, '1', 'NFE', '2', 'NFE', 1, 0, '3', 'NFE', 0.5, '4.00'),
  (2, '1', 'NFE', '1', 'NFE', 1, 1, '5', 'NFE', 0.3, NULL),
  (12, '1', 'NF', '1', 'NF', 0, 0, NULL, NULL, NULL, '3.10');

-- ANA may change the totals of producer, livestock and own-issue invoices; JOAO and
-- MARIA may not.
UPDATE zorva_rh.funcionario
   SET alterar_valor_nota = CASE username WHEN 'ANA' THEN 1 ELSE 0 END;

-- Company 12 is a branch of company 1 and uses its chart of accounts.
INSERT INTO zorva_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (1, 12);

INSERT INTO zorva_fis.conta_contabil
  (codigo_conta_contabil, codigo_empresa, conta, classificacao, descricao, codigo_conta_contabil_pai,
   possui_centro_custo, ativo)
VALUES
  (1, 1, 3, '3', 'DESPESAS', NULL, 0, 1),
  (2, 1, 31, '3.1', 'DESPESAS OPERACIONAIS', 1, 0, 1),
  (3, 1, 3101, '3.1.01', 'MATERIAL DE CONSUMO', 2, 1, 1),
  (4, 1, 3102, '3.1.02', 'ENERGIA ELÉTRICA', 2, 1, 1),
  (5, 1, 3103, '3.1.03', 'FRETES E CARRETOS', 2, 0, 1),
  (6, 1, 32, '3.2', 'DESPESAS NÃO OPERACIONAIS', 1, 0, 1),
  (7, 1, 3201, '3.2.01', 'MULTAS E JUROS', 6, 0, 1),
  (8, 2, 3, '3', 'DESPESAS', NULL, 0, 1),
  (9, 2, 3101, '3.1.01', 'MATERIAL DE CONSUMO', 8, 1, 1),
  (10, 2, 3105, '3.1.05', 'MANUTENÇÃO', 8, 1, 1);
SELECT setval('zorva_fis.seq_conta_contabil', 10);

INSERT INTO zorva_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES
  (1, 'DESPESAS OPERACIONAIS', 'D'),
  (2, 'DESPESAS NÃO OPERACIONAIS', 'I'),
  (3, 'RECEITAS', 'R');

INSERT INTO zorva_ger.empenho
  (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, codigo_grupo_empenho, codigo_conta_contabil)
VALUES
  (31, 'DESPESAS OPERACIONAIS (GRUPO)', 1, 1, 1, NULL),
  (3101, 'MATERIAL DE CONSUMO', 1, 1, 1, NULL),
  (3102, 'ENERGIA ELÉTRICA', 1, 1, 1, 4),
  (3103, 'FRETES E CARRETOS', 1, 1, 1, 5),
  (3104, 'COMBUSTÍVEIS (DESATIVADO)', 0, 1, 1, NULL),
  (3105, 'MANUTENÇÃO', 1, 1, 1, NULL),
  (3106, 'PROVISÃO DE FÉRIAS (NÃO FINANCEIRO)', 1, 0, 1, NULL),
  (3201, 'MULTAS E JUROS', 1, 1, 2, 7),
  (4101, 'VENDA DE SUCATA', 1, 1, 3, NULL);
-- Each account belongs to the group of the commitment of its number (unified chart).
UPDATE zorva_fis.conta_contabil cc SET codigo_grupo_empenho = e.codigo_grupo_empenho
  FROM zorva_ger.empenho e WHERE e.codigo_empenho = cc.conta;

INSERT INTO zorva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (10, 'ADMINISTRAÇÃO', 1),
  (20, 'PRODUÇÃO', 1),
  (30, 'MANUTENÇÃO INDUSTRIAL', 1),
  (40, 'COMERCIAL', 1),
  (90, 'OBRA DO GALPÃO (ENCERRADA)', 0);

INSERT INTO zorva_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES
  (3, 10), (3, 20), (4, 20), (9, 10), (9, 20), (9, 30), (10, 30);

-- JOAO charges every active cost object, MARIA administration and production, ANA all
-- but the commercial one.
INSERT INTO zorva_ger.objeto_custo_funcionario (codigo_objeto_custo, codigo_funcionario) VALUES
  (10, 1), (20, 1), (30, 1), (40, 1),
  (10, 2), (20, 2),
  (10, 3), (20, 3), (30, 3), (90, 3);

-- Commitments per company and cost object (without the unified chart), with their account.
INSERT INTO zorva_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo, codigo_conta_contabil) VALUES
  (3101, 1, 10, 3), (3101, 1, 20, 3), (3102, 1, 20, 4), (3103, 1, 10, 5), (3201, 1, 10, 7),
  (3101, 12, 10, 3), (3103, 12, 10, 5),
  (3101, 2, 10, 9), (3101, 2, 20, 9), (3101, 2, 30, 9), (3105, 2, 30, 10);

-- Distribution tables.
INSERT INTO zorva_ger.tabela_rateio (id_tabela_rateio, descricao, codigo_empresa, ativa) VALUES
  (1, 'ADMINISTRAÇÃO 60% / PRODUÇÃO 40%', 1, 1),
  (2, 'RATEIO GERAL DE DESPESAS', NULL, 1),
  (3, 'RATEIO ANTIGO (INATIVO)', NULL, 0);
INSERT INTO zorva_ger.tabela_rateio_item
  (id_tabela_rateio_item, id_tabela_rateio, codigo_empenho, codigo_objeto_custo, codigo_conta_contabil, percentual)
VALUES
  (1, 1, 3101, 10, 3, 60), (2, 1, 3101, 20, 3, 40),
  (3, 2, 3101, 10, NULL, 50), (4, 2, 3102, 20, NULL, 30), (5, 2, 3103, NULL, NULL, 20),
  (6, 3, 3101, 10, NULL, 100);
SELECT setval('zorva_ger.seq_tabela_rateio', 3), setval('zorva_ger.seq_tabela_rateio_item', 6);

-- Branch suppliers: 14 is a branch of 4 and 11 a branch of 1 (the head office's tax id).
UPDATE zorva_mat.fornecedor f
   SET cgc_matriz = m.cgc
  FROM (VALUES (14, 4), (11, 1)) AS x (filial, matriz)
  JOIN zorva_mat.fornecedor m ON m.codigo_fornecedor = x.matriz
 WHERE f.codigo_fornecedor = x.filial;

-- Commitment and cost object of some purchases of material for use and consumption
-- (category 3): the first twenty of companies 1 and 12, charged to 3101, ADMINISTRAÇÃO.
UPDATE zorva_mat.nota_entrada
   SET codigo_empenho = 3101, codigo_objeto_custo = 10
 WHERE sequencial_nota_entrada IN (
   SELECT sequencial_nota_entrada FROM zorva_mat.nota_entrada
    WHERE sequencial_categoria_entrada = 3 AND codigo_empresa IN (1, 12)
    ORDER BY sequencial_nota_entrada LIMIT 20);

-- Purchase orders delivered by the first forty purchase invoices for industrialisation
-- (category 1, which checks the orders' issue date), typed in, with a supplier: issued
-- three to twelve days before the invoice, by the invoice's supplier or, for a branch
-- supplier, by its head office. Plus two open orders without delivery.
CREATE TEMPORARY TABLE demo_ordem ON COMMIT DROP AS
  SELECT row_number() OVER (ORDER BY n.sequencial_nota_entrada) AS numero, n.*
    FROM zorva_mat.nota_entrada n
   WHERE n.sequencial_categoria_entrada = 1 AND n.origem = 'M' AND n.codigo_fornecedor > 0
     AND n.situacao IN ('F', 'D', 'A')
   ORDER BY n.sequencial_nota_entrada
   LIMIT 40;

INSERT INTO zorva_mat.ordem_compra
  (ano_ordem_compra, numero_ordem_compra, numero_ordem, codigo_empresa, codigo_fornecedor, data_emissao,
   codigo_empenho, valor_total, situacao)
SELECT extract(year FROM o.data_emissao - (3 + (o.numero % 10))::integer), o.numero,
       'OC-' || lpad(o.numero::text, 5, '0'), o.codigo_empresa,
       coalesce(m.codigo_fornecedor, o.codigo_fornecedor),
       o.data_emissao - (3 + (o.numero % 10))::integer,
       CASE WHEN o.codigo_empresa = 2 THEN 3105 ELSE 3101 END,
       o.total_produtos, 'E'
  FROM demo_ordem o
  JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = o.codigo_fornecedor
  LEFT JOIN zorva_mat.fornecedor m ON m.cgc = f.cgc_matriz
UNION ALL
SELECT extract(year FROM date :'notas_hoje' - 25), 41, 'OC-00041', 1, 4, date :'notas_hoje' - 25, 3101, 12500.00, 'A'
UNION ALL
SELECT extract(year FROM date :'notas_hoje' - 20), 42, ' OC-00042 ', 2, 2, date :'notas_hoje' - 20, 3105, 3200.00, 'A';

INSERT INTO zorva_mat.ordem_compra_entregue (sequencial_nota_entrada, ano_ordem_compra, numero_ordem_compra)
SELECT o.sequencial_nota_entrada, extract(year FROM o.data_emissao - (3 + (o.numero % 10))::integer), o.numero
  FROM demo_ordem o;

-- Divergences of the first fifteen purchase invoices in situation 'D': a quantity and a
-- price difference each, and for every third one an item without purchase order ('O').
INSERT INTO zorva_mat.nota_entrada_divergencia (sequencial_nota_entrada, tipo, descricao, valor_a, valor_b)
SELECT d.sequencial_nota_entrada, v.tipo, v.descricao, v.valor_a, v.valor_b
  FROM (SELECT row_number() OVER (ORDER BY n.sequencial_nota_entrada) AS k, n.sequencial_nota_entrada,
               (SELECT sum(i.quantidade) FROM zorva_mat.item_entrada i
                 WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada) AS quantidade,
               (SELECT max(i.valor_unitario) FROM zorva_mat.item_entrada i
                 WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada) AS unitario,
               n.total_produtos
          FROM zorva_mat.nota_entrada n
         WHERE n.situacao = 'D' AND n.origem = 'M' AND n.sequencial_categoria_entrada IN (1, 2)
         ORDER BY n.sequencial_nota_entrada
         LIMIT 15) d
 CROSS JOIN LATERAL (VALUES
   ('Q', 'Quantidade da nota maior que a quantidade da ordem de compra', d.quantidade, round(d.quantidade * 0.9, 4)),
   ('P', 'Preço unitário da nota maior que o preço da ordem de compra', d.unitario, round(d.unitario * 0.95, 4)),
   ('O', 'Item da nota sem ordem de compra do fornecedor', d.total_produtos, 0)) v (tipo, descricao, valor_a, valor_b)
 WHERE v.tipo <> 'O' OR d.k % 3 = 0;

-- Freight links: the first four closed freight invoices (category 5) of each company
-- pay the transport of the purchases of the same company entered on the same day or
-- shortly before (the two latest each).
INSERT INTO zorva_mat.frete_nota_entrada (sequencial_nota_frete, sequencial_nota_entrada)
SELECT fr.sequencial_nota_entrada, g.sequencial_nota_entrada
  FROM (SELECT n.*, row_number() OVER (PARTITION BY n.codigo_empresa ORDER BY n.sequencial_nota_entrada) AS k
          FROM zorva_mat.nota_entrada n
         WHERE n.sequencial_categoria_entrada = 5 AND n.situacao = 'F') fr
 CROSS JOIN LATERAL (SELECT m.sequencial_nota_entrada
                       FROM zorva_mat.nota_entrada m
                      WHERE m.codigo_empresa = fr.codigo_empresa
                        AND m.sequencial_categoria_entrada IN (1, 2)
                        AND m.situacao = 'F'
                        AND m.data_entrada <= fr.data_entrada
                      ORDER BY m.data_entrada DESC, m.sequencial_nota_entrada
                      LIMIT 2) g
 WHERE fr.k <= 4;

-- Livestock purchase orders of the rural producers (suppliers 71 to 80); one cancelled.
INSERT INTO zorva_pec.ordem_compra_gado
  (id_ordem_compra_gado, id_entidade, codigo_empresa, data_ordem, quantidade_cabecas, situacao)
SELECT k, f.id_entidade, 1 + (k % 2), date :'notas_hoje' - 175 + (k * 17), 20 + k * 5,
       CASE WHEN k = 4 THEN 'CA' WHEN k <= 6 THEN 'FE' ELSE 'AB' END
  FROM generate_series(1, 10) k
  JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = 70 + k;
SELECT setval('zorva_pec.seq_ordem_compra_gado', 10);

-- Sales orders returned by the first six customer returns, invoiced a few days before the
-- return, and their occurrence reports: the odd ones name the order on the report, the
-- even ones on the report's items (two orders each).
INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, data_pedido, data_faturamento)
SELECT 2 * k - 1 + j, 50000 + 2 * k - 1 + j, n.codigo_empresa, d.codigo_cliente,
       n.data_emissao - (20 + j), n.data_emissao - (5 + 3 * j)
  FROM (SELECT row_number() OVER (ORDER BY id_devolucao_cliente) AS k, * FROM zorva_ven.devolucao_cliente
         ORDER BY id_devolucao_cliente LIMIT 6) d
  JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = d.sequencial_nota_entrada
 CROSS JOIN generate_series(0, 1) j;
SELECT setval('zorva_ven.seq_pedido', 12);

INSERT INTO zorva_ven.boletim_ocorrencia_dev
  (id_boletim_ocorrencia_dev, sequencial_nota_entrada, sequencial_pedido, data_ocorrencia, descricao)
SELECT k, d.sequencial_nota_entrada, CASE WHEN k % 2 = 1 THEN 2 * k - 1 END, d.data_devolucao,
       CASE WHEN k % 2 = 1 THEN 'Mercadoria avariada no transporte' ELSE 'Produto divergente do pedido' END
  FROM (SELECT row_number() OVER (ORDER BY id_devolucao_cliente) AS k, * FROM zorva_ven.devolucao_cliente
         ORDER BY id_devolucao_cliente LIMIT 6) d;
INSERT INTO zorva_ven.boletim_ocorrencia_dev_item
  (id_boletim_ocorrencia_dev_item, id_boletim_ocorrencia_dev, sequencial_pedido, quantidade)
SELECT 2 * k - 1 + j, k, 2 * k - 1 + j, 10 + j
  FROM generate_series(2, 6, 2) k CROSS JOIN generate_series(0, 1) j;
SELECT setval('zorva_ven.seq_boletim_ocorrencia_dev', 6), setval('zorva_ven.seq_boletim_ocorrencia_dev_item', 12);

-- Payable titles of the first ten closed purchases of company 1: two instalments each, the
-- first approved and paid, the second pending.
INSERT INTO zorva_fin.titulo_pagar
  (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor, sequencial_nota_entrada,
   origem, numero_documento, parcela, codigo_indice, data_emissao, data_vencimento, data_pagamento, valor,
   valor_pago, situacao_aprovacao, usuario_criacao, data_criacao)
SELECT 2 * n.k - 1 + p, n.codigo_empresa, n.codigo_empresa, n.codigo_fornecedor, n.sequencial_nota_entrada,
       'M', n.nota_entrada::text, p + 1, 1, n.data_emissao, n.data_emissao + 30 * (p + 1),
       -- paid on its due date, or already when that date is still ahead
       CASE WHEN p = 0 THEN greatest(n.data_entrada, least(n.data_emissao + 30, date :'notas_hoje')) END,
       CASE WHEN p = 0 THEN round(n.valor_total / 2, 2) ELSE n.valor_total - round(n.valor_total / 2, 2) END,
       CASE WHEN p = 0 THEN round(n.valor_total / 2, 2) ELSE 0 END,
       CASE WHEN p = 0 THEN 'A' ELSE 'N' END, 'JOAO', n.data_entrada + time '09:00'
  FROM (SELECT row_number() OVER (ORDER BY sequencial_nota_entrada) AS k, * FROM zorva_mat.nota_entrada
         WHERE codigo_empresa = 1 AND situacao = 'F' AND origem = 'M' AND sequencial_categoria_entrada = 2
         ORDER BY sequencial_nota_entrada LIMIT 10) n
 CROSS JOIN generate_series(0, 1) p;
SELECT setval('zorva_fin.seq_titulo_pagar', 20);
INSERT INTO zorva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar)
SELECT sequencial_nota_entrada, sequencial_titulo_pagar FROM zorva_fin.titulo_pagar WHERE parcela = 1;

-- Cost distribution of the first three purchases charged to 3101 above: the table
-- 'ADMINISTRAÇÃO 60% / PRODUÇÃO 40%' applied to each.
SELECT pkg_tabela_rateio_item.incluir_nota_entrada_custo(1, sequencial_nota_entrada)
  FROM (SELECT sequencial_nota_entrada FROM zorva_mat.nota_entrada
         WHERE codigo_empenho = 3101 AND codigo_empresa = 1 AND valor_total > 0
         ORDER BY sequencial_nota_entrada LIMIT 3) n;

-- Switches of the invoice header editor: the document number before the complement
-- number, both shown, commitment and cost object on the header, commitments kept apart
-- from the ledger accounts, no stock items generated on their own.
UPDATE zorva.config_zorva
   SET gerar_item_entrada = 0, documento_nota_entrada = 1, visualiza_numero_complemento = 1,
       utiliza_objeto_custo_entrada = 1, plano_contas_unificado = 0;

-- The destination state belongs to freight invoices only (the header clears it for
-- any other category).
UPDATE zorva_mat.nota_entrada n
   SET uf_destino = NULL
  FROM zorva_mat.categoria_nota_entrada c
 WHERE c.sequencial_categoria_entrada = n.sequencial_categoria_entrada
   AND coalesce(c.frete, 0) <> 1 AND n.uf_destino IS NOT NULL;

-- The cost distribution of the invoices typed in (origin 'M', the ones whose header
-- editor shows the "Financeiro" page) that have none yet: electricity to 3102 ENERGIA
-- ELÉTRICA (production), freight to 3103 FRETES E CARRETOS, material for use and
-- consumption 60% to administration and the rest to production, everything else to
-- production; company 2 charges its material for use to 3105 MANUTENÇÃO and the rest to
-- 3101. The lines of an invoice add up to its total, to the cent.
INSERT INTO zorva_mat.nota_entrada_custo
  (sequencial_nota_entrada, codigo_empenho, codigo_objeto_custo, codigo_conta_contabil, valor, origem)
SELECT n.sequencial_nota_entrada, r.empenho, r.objeto, r.conta,
       CASE WHEN r.parte = 1 THEN n.valor_total - round(n.valor_total * (100 - r.percentual) / 100, 2)
            ELSE round(n.valor_total * r.percentual / 100, 2) END,
       'M'
  FROM zorva_mat.nota_entrada n
  JOIN (VALUES (1, 4, 1, 3102, 20, 4, 100), (1, 5, 1, 3103, NULL, 5, 100),
               (1, 3, 1, 3101, 10, 3, 60), (1, 3, 2, 3101, 20, 3, 40), (1, 0, 1, 3101, 20, 3, 100),
               (2, 3, 1, 3105, 30, 10, 100), (2, 0, 1, 3101, 20, 9, 100))
    AS r (empresa, categoria, parte, empenho, objeto, conta, percentual)
    ON r.empresa = CASE WHEN n.codigo_empresa = 2 THEN 2 ELSE 1 END
   AND r.categoria = CASE WHEN n.codigo_empresa = 2 AND n.sequencial_categoria_entrada = 3 THEN 3
                          WHEN n.codigo_empresa = 2 THEN 0
                          WHEN n.sequencial_categoria_entrada IN (3, 4, 5) THEN n.sequencial_categoria_entrada
                          ELSE 0 END
 WHERE n.origem = 'M' AND n.valor_total > 0
   AND NOT EXISTS (SELECT 1 FROM zorva_mat.nota_entrada_custo c WHERE c.sequencial_nota_entrada = n.sequencial_nota_entrada)
 ORDER BY n.sequencial_nota_entrada, r.parte;

-- The item editor: the material of an item is not changed (no purchase by grid); the
-- boxes or sacks of the purchases for industry and resale are shown.
UPDATE zorva.config_zorva SET compra_grade = 0;
UPDATE zorva_mat.categoria_nota_entrada
   SET utiliza_quantidade_caixa = CASE WHEN sequencial_categoria_entrada IN (1, 2) THEN 1 ELSE 0 END;

-- The suppliers' own codes of their materials, as their NF-e name them, with the unit
-- they sell in.
INSERT INTO zorva_mat.material_fornecedor (codigo_fornecedor, codigo_material_fornecedor, codigo_material, codigo_unidade_medida)
SELECT DISTINCT n.codigo_fornecedor, i.codigo_material_fornecedor, i.codigo_material, i.codigo_unidade_medida
  FROM zorva_mat.item_entrada i
  JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada
 WHERE i.codigo_material_fornecedor IS NOT NULL;

-- PIS/COFINS at zero rate on fertilisers, herbicides, forage seeds and veterinary vaccines
-- (Lei 10.925/2004, art. 1º), bought from companies or from natural persons, for
-- industry, resale and transfers.
INSERT INTO zorva_fis.natureza_receita_pis_cofins (id_natureza_receita_pis_cofins, codigo, descricao) VALUES
  (1, '101', 'Adubos ou fertilizantes classificados no Capítulo 31 da TIPI'),
  (2, '102', 'Defensivos agropecuários classificados na posição 38.08 da TIPI'),
  (3, '103', 'Sementes e mudas destinadas à semeadura e plantio'),
  (4, '105', 'Vacinas para medicina veterinária');
INSERT INTO zorva_fis.observacao_pis_cofins (id_observacao_pis_cofins, descricao) VALUES
  (1, 'Alíquota zero de PIS/COFINS - Lei nº 10.925/2004, art. 1º');
INSERT INTO zorva_fis.classificacao_fiscal_pc
  (id_classificacao_fiscal_pc, id_classificacao_fiscal, codigo_natureza_operacao, codigo_situacao_pis_cofins,
   aliquota_pis, aliquota_cofins, id_natureza_receita_pis_cofins, id_observacao_pis_cofins)
SELECT row_number() OVER (ORDER BY c.id, o.cfop), c.id, o.cfop, '73', 0, 0, c.natureza, 1
  FROM (VALUES (7, 1), (18, 2), (17, 3), (4, 4)) c (id, natureza)
  CROSS JOIN (VALUES (1101), (1102), (2101), (2102), (1403), (2403), (3102)) o (cfop);
INSERT INTO zorva_fis.classificacao_fiscal_pc_fisica
  (id_classificacao_fiscal_pc, id_classificacao_fiscal, codigo_natureza_operacao, codigo_situacao_pis_cofins,
   aliquota_pis, aliquota_cofins, id_natureza_receita_pis_cofins, id_observacao_pis_cofins)
SELECT id_classificacao_fiscal_pc, id_classificacao_fiscal, codigo_natureza_operacao, codigo_situacao_pis_cofins,
       aliquota_pis, aliquota_cofins, id_natureza_receita_pis_cofins, id_observacao_pis_cofins
  FROM zorva_fis.classificacao_fiscal_pc
 WHERE codigo_natureza_operacao IN (1101, 1102);
SELECT setval('zorva_fis.seq_classificacao_fiscal_pc', (SELECT max(id_classificacao_fiscal_pc) FROM zorva_fis.classificacao_fiscal_pc)::bigint);

-- Entries that credit PIS and COFINS (tax kinds 3 and 4), for every company: purchases for
-- industry and resale, and imports.
INSERT INTO zorva_mat.observacao_imposto (sequencial_natureza_operacao, codigo_tipo_imposto, codigo_empresa, observacao)
SELECT o.cfop, k.tipo, NULL, 'Crédito de ' || k.nome || ' sobre aquisições (regime não cumulativo)'
  FROM (VALUES (1101), (1102), (1403), (2101), (2102), (2403), (3101), (3102)) o (cfop)
  CROSS JOIN (VALUES (3, 'PIS'), (4, 'COFINS')) k (tipo, nome)
 ORDER BY 1, 2;

-- ICMS benefits (cBenef) of company 1, which requires them on relieved items, and of
-- company 2, and the EFD adjustment codes of relieved ICMS per state and category.
INSERT INTO zorva_fis.empresa_beneficio_icms (codigo_empresa, codigo_situacao_tributaria, codigo_beneficio) VALUES
  (1, '020', 'GO020007'), (1, '040', 'GO040011'), (1, '051', 'GO051002'),
  (2, '020', 'SP020014'), (2, '040', 'SP040022');
INSERT INTO zorva_mat.categoria_ajustes_efd (uf, finalidade, sequencial_categoria_entrada, codigo_ajuste, id_historico_icms)
SELECT x.uf, 'ID', c.categoria, x.codigo, NULL
  FROM (VALUES ('GO', 'GO50000019'), ('SP', 'SP50000311'), ('PR', 'PR50000012')) x (uf, codigo)
  CROSS JOIN (VALUES (1), (2), (3)) c (categoria);

-- DIFAL of the automatic entry taxes for material for use and consumption (category 3):
-- the double base in Goiás and Paraná, the single base in São Paulo, from every state of
-- origin; computers bought by company 1 keep the single base (their classification).
INSERT INTO zorva_fis.parametro_imp_ent_icms
  (uf_origem, uf_destino, sequencial_categoria_entrada, id_classificacao_fiscal, data_inicial, difal_forma_calculo)
SELECT o.uf, d.uf, 3, 0, DATE '2024-01-01', d.forma
  FROM zorva_mat.estado o
  CROSS JOIN (VALUES ('GO', 'D'), ('PR', 'D'), ('SP', 'U')) d (uf, forma)
 WHERE o.uf NOT IN (d.uf, 'EX')
UNION ALL
SELECT o.uf, 'GO', 3, 21, DATE '2024-01-01', 'U'
  FROM zorva_mat.estado o WHERE o.uf NOT IN ('GO', 'EX');

-- The products of the materials (the sales side's register, whose units the lots count
-- in) and one lot of each item of a material kept by lot and expiry date, for the whole
-- stock quantity: the manufacturer's lot number, the expiry (a year for vaccines and
-- seeds, two for the others) and, for the families that keep them, the document and the
-- supplier's reference the lot came with.
INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, codigo_unidade_medida)
SELECT m.codigo_material, lpad(m.codigo_material::text, 6, '0'), m.nome_material, m.codigo_material,
       m.codigo_unidade_medida
  FROM zorva_mat.material m;
INSERT INTO zorva_mat.lote_validade
  (sequencial_item_entrada, sequencial_produto, quantidade, data_validade, numero_lote_fabrica, documento, referencia)
SELECT i.sequencial_item_entrada, i.codigo_material, i.quantidade_und,
       n.data_emissao + CASE WHEN i.codigo_material IN (104, 117) THEN 365 ELSE 730 END,
       upper(substr(md5('lote' || i.sequencial_item_entrada), 1, 2)) || to_char(n.data_emissao - 40, 'YYMM')
         || lpad((i.sequencial_item_entrada % 1000)::text, 3, '0'),
       CASE WHEN f.lote_validade_compra = 1 THEN 'NF ' || n.nota_entrada END,
       CASE WHEN f.lote_validade_compra = 1 THEN i.codigo_material_fornecedor END
  FROM zorva_mat.item_entrada i
  JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada
  JOIN zorva_mat.material m ON m.codigo_material = i.codigo_material
  LEFT JOIN zorva_mat.familia f ON f.codigo_familia = m.codigo_familia
 WHERE m.utiliza_lote_validade = 'S'
 ORDER BY i.sequencial_item_entrada;
