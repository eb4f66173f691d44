-- Demo incoming invoices with their registers: states, cities, currency indices, document
-- models, transport modes, CFOPs, tax situations, PIS/COFINS credit bases and types,
-- units, families, fiscal classifications, materials with their conversions, warehouses,
-- categories, carriers, 84 suppliers and 40 customers (each with its entity; companies 1 and 12, head office and
-- branch of one CNPJ root, are suppliers 81 and 82 of the transfers between them), rural
-- properties, and 3,600 invoices of companies 1, 2 and 12 with items (their taxes as the
-- item editor computes them), NF-e rows, correction letters, change history, transfers and
-- customer returns. The tax lines are not written here: the tax-line generators make
-- them from the items (a later step of the demo).
--
-- Everything is generated set-based from generate_series; "random" values are hashes of
-- the row number (pg_temp.h), so every load with the same anchor date gives the same data.
-- Tax ids and access keys carry valid check digits (modulo 11); state registrations have
-- the length of their state's. Header totals are the sums of the items.
--
-- The invoices come from one generator, parameterised by psql variables (defaults: this
-- demo's 3,600 invoices); the invoice-list benchmark runs this same file on a database
-- made from the template to continue them, with the registers left out:
--   notas_hoje           the anchor date (YYYY-MM-DD; default: the day of the load): the
--                        book dates lie in the notas_dias days up to it, so that a list
--                        opened on that day shows a day's worth of invoices
--   notas_dias           days before the anchor that the book dates span (default 60)
--   notas_sem_cadastros  true: only the invoices (the registers exist already)
--   notas_ate            the last invoice key; the invoices continue the existing ones
--   notas_empresa1, notas_empresa2
--                        percent of the invoices of company 1, and of 1 and 2 together
--                        (the rest are company 12's)
--   notas_2025, notas_2024
--                        percent of the invoices booked in the years 2025 and 2024 (the
--                        rest in the days up to the anchor)
--   notas_numero_proprio the number after which the companies' own series 2 continues
--
-- Invoice mix: about 8% customer returns (category 7, origin 'D', NF-e issued by the
-- company); 7% cattle from rural producers (category 8, origin 'F', NF-e issued by the
-- company, restricted to the users JOAO and ANA); electricity bills (model 06) of the
-- company's state's utility (without an electronic document row) and freight CT-e (model
-- 57, with their access keys and a document row holding the freight line) of the
-- carriers; transfers between the head office (1) and its branch (12);
-- 1% imports of veterinary products by companies 1 and 2 (CFOP 3102, NF-e issued by the
-- company); the rest purchases of goods, each category its kind of material at its
-- market's prices and quantities. The stock items cover taxed, reduced-base, exempt,
-- deferred (inside the state), ICMS ST (veterinary products for resale, CFOP 1403/2403),
-- ICMS charged before (diesel, 1653/2653), DIFAL (use and consumption from other states,
-- 2556) and imported goods, each with the values the item editor computes. Suppliers number their documents in order per series, so no supplier,
-- series and number repeat. Situations of the purchases: F 70%, A 8%, C 7%, D 7%, V 5%,
-- R 3%; about half of the 'D' ones had their divergences closed (data_baixa_divergencia),
-- and three in four of those then became 'F'.
--
-- Suppliers: 1-60 goods, 61-65 the carriers (zorva_ven.transportadora), 66-68 the
-- electricity utilities of GO, SP and PR, 69-70 goods, 71-80 rural producers, 81-82 the
-- head office and its branch, 83-84 the exporters abroad.

-- The planner's guesses for generate_series and the temporary tables are large enough to
-- make it compile statements (JIT), which costs more than running them; not for this load.
SET LOCAL jit = off;

\if :{?notas_hoje} \else
SELECT current_date AS notas_hoje \gset
\endif
\if :{?notas_dias} \else \set notas_dias 60 \endif
\if :{?notas_sem_cadastros} \else \set notas_sem_cadastros false \endif
\if :{?notas_ate} \else \set notas_ate 3600 \endif
\if :{?notas_empresa1} \else \set notas_empresa1 60 \endif
\if :{?notas_empresa2} \else \set notas_empresa2 85 \endif
\if :{?notas_2025} \else \set notas_2025 0 \endif
\if :{?notas_2024} \else \set notas_2024 0 \endif
\if :{?notas_numero_proprio} \else \set notas_numero_proprio 5000 \endif

-- Helpers of this load only (schema pg_temp: gone when the loading session ends).

-- A pseudo-random number in [0, 2^32) from a text.
CREATE FUNCTION pg_temp.h(p_texto text) RETURNS bigint
LANGUAGE sql IMMUTABLE
AS $$ SELECT ('x' || substr(md5(p_texto), 1, 8))::bit(32)::bigint $$;

-- The same in [0, n), as an integer (array positions, small counts).
CREATE FUNCTION pg_temp.r(p_texto text, n integer) RETURNS integer
LANGUAGE sql IMMUTABLE
AS $$ SELECT (pg_temp.h(p_texto) % n)::integer $$;

-- Modulo-11 check digit: weights 2, 3, ... from the right, restarting at 2 after
-- p_peso_max (9 for CNPJ and access keys), or never restarting (0, CPF); a remainder of
-- 0 or 1 gives 0.
CREATE FUNCTION pg_temp.dv11(p_digitos text, p_peso_max integer) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
  SELECT CASE WHEN s % 11 < 2 THEN '0' ELSE (11 - s % 11)::text END
    FROM (SELECT sum(substr(p_digitos, length(p_digitos) - k + 1, 1)::integer
                     * CASE WHEN p_peso_max = 0 THEN k + 1 ELSE (k - 1) % (p_peso_max - 1) + 2 END) s
            FROM generate_series(1, length(p_digitos)) k) x
$$;

CREATE FUNCTION pg_temp.cnpj(p_base text) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$ SELECT p_base || d1 || pg_temp.dv11(p_base || d1, 9) FROM (SELECT pg_temp.dv11(p_base, 9) d1) x $$;

CREATE FUNCTION pg_temp.cpf(p_base text) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$ SELECT p_base || d1 || pg_temp.dv11(p_base || d1, 0) FROM (SELECT pg_temp.dv11(p_base, 0) d1) x $$;

-- A state registration of the length its state gives it (the states' own first digits
-- where they have them), the remaining digits from the hash of p_semente.
CREATE FUNCTION pg_temp.ie(p_uf text, p_semente text) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
  SELECT x.prefixo || lpad((pg_temp.h('ie' || p_semente) % (10 ^ (x.tamanho - length(x.prefixo)))::bigint)::text,
                           x.tamanho - length(x.prefixo), '0')
    FROM (SELECT CASE p_uf WHEN 'SP' THEN 12 WHEN 'MG' THEN 13 WHEN 'DF' THEN 13 WHEN 'AC' THEN 13
                           WHEN 'RO' THEN 14 WHEN 'MT' THEN 11 WHEN 'PR' THEN 10 WHEN 'RS' THEN 10
                           WHEN 'RJ' THEN 8 WHEN 'BA' THEN 9 ELSE 9 END AS tamanho,
                 CASE p_uf WHEN 'GO' THEN '10' WHEN 'MS' THEN '28' WHEN 'DF' THEN '07' WHEN 'TO' THEN '29'
                           WHEN 'MT' THEN '13' WHEN 'SC' THEN '25' WHEN 'PE' THEN '0' ELSE '' END AS prefixo) x
$$;

\if :notas_sem_cadastros
\else
-- Company flags and configuration of the invoice screens.
UPDATE zorva_fis.empresa SET incide_ipi = 1, deduz_icms_pis = 1, deduz_icms_cofins = 1,
       deduz_fecp_base_pis = 0, deduz_fecp_base_cofins = 0, exige_beneficio_fiscal_icms = 0
 WHERE codigo_empresa = 2;
UPDATE zorva_fis.empresa SET incide_ipi = 0, exige_beneficio_fiscal_icms = 1
 WHERE codigo_empresa = 1;
UPDATE zorva.config_zorva SET codigo_pais_empresa = 1058;

INSERT INTO zorva_mat.nota_entrada_parametros (codigo_empresa, mascara_numero_documento) VALUES
  (1, NULL), (2, NULL), (12, '000-000-0000000');
INSERT INTO zorva_mat.parametro_materiais (codigo_empresa, codigo_tipo_ligacao, codigo_grupo_tensao) VALUES
  (1, 3, 9), (2, 3, 5), (12, 1, 12);

INSERT INTO zorva_mat.estado (uf, nome, codigo_orgao_sefaz) VALUES
  ('RO', 'Rondônia', 11), ('AC', 'Acre', 12), ('AM', 'Amazonas', 13), ('RR', 'Roraima', 14),
  ('PA', 'Pará', 15), ('AP', 'Amapá', 16), ('TO', 'Tocantins', 17), ('MA', 'Maranhão', 21),
  ('PI', 'Piauí', 22), ('CE', 'Ceará', 23), ('RN', 'Rio Grande do Norte', 24),
  ('PB', 'Paraíba', 25), ('PE', 'Pernambuco', 26), ('AL', 'Alagoas', 27), ('SE', 'Sergipe', 28),
  ('BA', 'Bahia', 29), ('MG', 'Minas Gerais', 31), ('ES', 'Espírito Santo', 32),
  ('RJ', 'Rio de Janeiro', 33), ('SP', 'São Paulo', 35), ('PR', 'Paraná', 41),
  ('SC', 'Santa Catarina', 42), ('RS', 'Rio Grande do Sul', 43), ('MS', 'Mato Grosso do Sul', 50),
  ('MT', 'Mato Grosso', 51), ('GO', 'Goiás', 52), ('DF', 'Distrito Federal', 53),
  ('EX', 'Exterior', NULL);

INSERT INTO zorva_fin.cidade (id_cidade, descricao, uf, codigo_ibge) VALUES
  (1, 'Goiânia', 'GO', 5208707), (2, 'Anápolis', 'GO', 5201108), (3, 'Rio Verde', 'GO', 5218805),
  (4, 'Rio Claro', 'SP', 3543907), (5, 'São Paulo', 'SP', 3550308), (6, 'Campinas', 'SP', 3509502),
  (7, 'Ribeirão Preto', 'SP', 3543402), (8, 'Londrina', 'PR', 4113700), (9, 'Curitiba', 'PR', 4106902),
  (10, 'Maringá', 'PR', 4115200), (11, 'Belo Horizonte', 'MG', 3106200), (12, 'Uberlândia', 'MG', 3170206),
  (13, 'Uberaba', 'MG', 3170107), (14, 'Campo Grande', 'MS', 5002704), (15, 'Dourados', 'MS', 5003702),
  (16, 'Cuiabá', 'MT', 5103403), (17, 'Rondonópolis', 'MT', 5107602), (18, 'Porto Alegre', 'RS', 4314902),
  (19, 'Chapecó', 'SC', 4204202), (20, 'Rio de Janeiro', 'RJ', 3304557), (21, 'Salvador', 'BA', 2927408),
  (22, 'Recife', 'PE', 2611606), (23, 'Brasília', 'DF', 5300108), (24, 'Palmas', 'TO', 1721000);

INSERT INTO zorva_fin.cep (cep, codigo_cidade, endereco, bairro) VALUES
  ('75901970', 3, 'Rodovia BR-060', 'Zona Rural'),
  ('78700970', 17, 'Rodovia MT-130', 'Zona Rural'),
  ('79800970', 15, 'Rodovia MS-156', 'Zona Rural'),
  ('38400970', 12, 'Rodovia BR-365', 'Zona Rural'),
  ('74000970', 1, 'Rodovia GO-060', 'Zona Rural');

INSERT INTO zorva_fin.indice (codigo_indice, descricao, sigla) VALUES
  (1, 'Real', 'R$'), (2, 'Dólar Americano', 'US$'), (3, 'Euro', '€');

INSERT INTO zorva_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao, eletronico) VALUES
  (1, '01', 'Nota Fiscal', 0),
  (2, '04', 'Nota Fiscal de Produtor', 0),
  (3, '06', 'Nota Fiscal/Conta de Energia Elétrica', 0),
  (4, '07', 'Nota Fiscal de Serviço de Transporte', 0),
  (5, '21', 'Nota Fiscal de Serviço de Comunicação', 0),
  (6, '22', 'Nota Fiscal de Serviço de Telecomunicação', 0),
  (7, '28', 'Nota Fiscal/Conta de Fornecimento de Gás Canalizado', 0),
  (8, '29', 'Nota Fiscal/Conta de Fornecimento de Água Canalizada', 0),
  (9, '55', 'Nota Fiscal Eletrônica', 1),
  (10, '57', 'Conhecimento de Transporte Eletrônico', 1),
  (11, '65', 'Nota Fiscal de Consumidor Eletrônica', 1),
  (12, '66', 'Nota Fiscal de Energia Elétrica Eletrônica', 1),
  (13, '67', 'Conhecimento de Transporte Eletrônico para Outros Serviços', 1);
SELECT setval('zorva_fis.seq_modelo_documento_efd', 13);

INSERT INTO zorva_mat.modalidade_transporte
  (id_modalidade_transporte, codigo_modalidade_transporte, descricao, utiliza_placa) VALUES
  (1, 1, 'Rodoviário', 1), (2, 2, 'Ferroviário', 0), (3, 3, 'Aquaviário', 0),
  (4, 4, 'Aéreo', 0), (5, 5, 'Dutoviário', 0);
SELECT setval('zorva_mat.seq_modalidade_transporte', 5);

-- CFOPs with their type (DE inside the state, FE from another state, EI foreign trade)
-- and the DIEF operation of an entry with ICMS ST (1 retained by the sender) and without
-- it (3 retained before, 4 subject to ST without retention, 5 no substitution).
INSERT INTO zorva_mat.natureza_operacao
  (codigo_natureza_operacao, descricao, operacao, tipo_natureza, operacao_st_dief, operacao_st_dief_sem) VALUES
  (1101, 'Compra para industrialização', 'E', 'DE', 1, 5),
  (1102, 'Compra para comercialização', 'E', 'DE', 1, 5),
  (1152, 'Transferência para comercialização', 'E', 'DE', 1, 5),
  (1202, 'Devolução de venda de mercadoria adquirida ou recebida de terceiros', 'E', 'DE', 1, 5),
  (1252, 'Compra de energia elétrica por estabelecimento industrial', 'E', 'DE', NULL, NULL),
  (1353, 'Aquisição de serviço de transporte por estabelecimento comercial', 'E', 'DE', NULL, NULL),
  (1403, 'Compra para comercialização em operação com mercadoria sujeita ao regime de substituição tributária', 'E', 'DE', 1, 4),
  (1407, 'Compra de mercadoria para uso ou consumo cuja mercadoria está sujeita ao regime de substituição tributária', 'E', 'DE', 1, 4),
  (1556, 'Compra de material para uso ou consumo', 'E', 'DE', 1, 5),
  (1653, 'Compra de combustível ou lubrificante por consumidor ou usuário final', 'E', 'DE', 1, 3),
  (1949, 'Outra entrada de mercadoria ou prestação de serviço não especificada', 'E', 'DE', 1, 5),
  (2101, 'Compra para industrialização', 'E', 'FE', 1, 5),
  (2102, 'Compra para comercialização', 'E', 'FE', 1, 5),
  (2152, 'Transferência para comercialização', 'E', 'FE', 1, 5),
  (2202, 'Devolução de venda de mercadoria adquirida ou recebida de terceiros', 'E', 'FE', 1, 5),
  (2353, 'Aquisição de serviço de transporte por estabelecimento comercial', 'E', 'FE', NULL, NULL),
  (2403, 'Compra para comercialização em operação com mercadoria sujeita ao regime de substituição tributária', 'E', 'FE', 1, 4),
  (2407, 'Compra de mercadoria para uso ou consumo cuja mercadoria está sujeita ao regime de substituição tributária', 'E', 'FE', 1, 4),
  (2556, 'Compra de material para uso ou consumo', 'E', 'FE', 1, 5),
  (2653, 'Compra de combustível ou lubrificante por consumidor ou usuário final', 'E', 'FE', 1, 3),
  (3101, 'Compra para industrialização', 'E', 'EI', NULL, NULL),
  (3102, 'Compra para comercialização', 'E', 'EI', NULL, NULL),
  (3556, 'Compra de material para uso ou consumo', 'E', 'EI', NULL, NULL),
  (5102, 'Venda de mercadoria adquirida ou recebida de terceiros', 'S', 'DE', NULL, NULL),
  (6102, 'Venda de mercadoria adquirida ou recebida de terceiros', 'S', 'FE', NULL, NULL);

-- PIS/COFINS credit bases (EFD Contribuições table 4.3.7) and credit types (4.3.6), and
-- the ones each entry CFOP allows.
INSERT INTO zorva_fis.base_credito_pis_cofins (codigo_credito, descricao) VALUES
  (1, 'Aquisição de bens para revenda'),
  (2, 'Aquisição de bens utilizados como insumo'),
  (3, 'Aquisição de serviços utilizados como insumo'),
  (4, 'Energia elétrica e térmica, inclusive sob a forma de vapor'),
  (5, 'Aluguéis de prédios'),
  (6, 'Aluguéis de máquinas e equipamentos'),
  (7, 'Armazenagem de mercadoria e frete na operação de venda'),
  (8, 'Contraprestações de arrendamento mercantil'),
  (9, 'Máquinas, equipamentos e outros bens incorporados ao ativo imobilizado (crédito sobre encargos de depreciação)'),
  (10, 'Máquinas, equipamentos e outros bens incorporados ao ativo imobilizado (crédito com base no valor de aquisição)'),
  (11, 'Amortização e depreciação de edificações e benfeitorias em imóveis'),
  (12, 'Devolução de vendas sujeitas à incidência não-cumulativa'),
  (13, 'Outras operações com direito a crédito'),
  (14, 'Atividade de transporte de cargas - subcontratação'),
  (15, 'Atividade imobiliária - custo incorrido de unidade imobiliária'),
  (16, 'Atividade imobiliária - custo orçado de unidade não concluída'),
  (17, 'Atividade de prestação de serviços de limpeza, conservação e manutenção - vale-transporte, vale-refeição ou vale-alimentação, fardamento ou uniforme'),
  (18, 'Estoque de abertura de bens');
INSERT INTO zorva_fis.tipo_credito_pis_cofins (codigo_credito, descricao) VALUES
  (101, 'Crédito vinculado à receita tributada no mercado interno - alíquota básica'),
  (102, 'Crédito vinculado à receita tributada no mercado interno - alíquotas diferenciadas'),
  (103, 'Crédito vinculado à receita tributada no mercado interno - alíquota por unidade de produto'),
  (104, 'Crédito vinculado à receita tributada no mercado interno - estoque de abertura'),
  (105, 'Crédito vinculado à receita tributada no mercado interno - aquisição embalagens para revenda'),
  (106, 'Crédito vinculado à receita tributada no mercado interno - presumido da agroindústria'),
  (107, 'Crédito vinculado à receita tributada no mercado interno - outros créditos presumidos'),
  (108, 'Crédito vinculado à receita tributada no mercado interno - importação'),
  (199, 'Crédito vinculado à receita tributada no mercado interno - outros'),
  (201, 'Crédito vinculado à receita não tributada no mercado interno - alíquota básica'),
  (301, 'Crédito vinculado à receita de exportação - alíquota básica');
INSERT INTO zorva_fis.base_credito_cfop (codigo_natureza_operacao, codigo_base_credito)
SELECT o.codigo_natureza_operacao,
       CASE o.codigo_natureza_operacao % 1000
         WHEN 101 THEN 2 WHEN 102 THEN 1 WHEN 403 THEN 1 WHEN 202 THEN 12 WHEN 252 THEN 4
         WHEN 353 THEN 3 ELSE 13 END
  FROM zorva_mat.natureza_operacao o WHERE o.operacao = 'E';
-- purchases for industry may also credit other inputs (base 13)
INSERT INTO zorva_fis.base_credito_cfop (codigo_natureza_operacao, codigo_base_credito) VALUES
  (1101, 13), (2101, 13);
INSERT INTO zorva_fis.tipo_credito_cfop (codigo_natureza_operacao, codigo_tipo_credito)
SELECT o.codigo_natureza_operacao, CASE WHEN o.codigo_natureza_operacao >= 3000 THEN 108 ELSE 101 END
  FROM zorva_mat.natureza_operacao o WHERE o.operacao = 'E';
INSERT INTO zorva_fis.tipo_credito_cfop (codigo_natureza_operacao, codigo_tipo_credito) VALUES
  (1102, 105), (2102, 105);

INSERT INTO zorva_fis.situacao_tributaria_ipi
  (codigo_situacao_ipi, descricao, operacao, codigo_tipo_tributacao, tributado_aliquota_zero) VALUES
  ('00', 'Entrada com recuperação de crédito', 'E', 1, 0),
  ('01', 'Entrada tributada com alíquota zero', 'E', 1, 1),
  ('02', 'Entrada isenta', 'E', 2, 0),
  ('03', 'Entrada não tributada', 'E', 3, 0),
  ('49', 'Outras entradas', 'E', 3, 0),
  ('50', 'Saída tributada', 'S', 1, 0),
  ('53', 'Saída não tributada', 'S', 3, 0),
  ('99', 'Outras saídas', 'S', 3, 0);

-- PIS/COFINS situations of the entries with their taxation type (1 credit, 2 no
-- incidence, 3 other), whether the credit comes off the landed cost, whether natural
-- persons may sell under them (presumed credits only), and the rates of the
-- non-cumulative and cumulative regimes.
INSERT INTO zorva_fis.situacao_tributaria_pis_cofins
  (codigo_situacao_pis_cofins, descricao, operacao, codigo_tipo_tributacao, tributado_aliquota_zero,
   permite_pessoa_fisica, incide_custo_medio, aliq_pis_nao_cumulativo, aliq_cofins_nao_cumulativo,
   aliq_pis_cumulativo, aliq_cofins_cumulativo) VALUES
  ('01', 'Operação tributável com alíquota básica', 'S', 1, 0, 1, 0, 1.65, 7.6, 0.65, 3),
  ('50', 'Operação com direito a crédito - vinculada exclusivamente a receita tributada no mercado interno', 'E', 1, 0, 0, 1, 1.65, 7.6, 0, 0),
  ('51', 'Operação com direito a crédito - vinculada exclusivamente a receita não tributada no mercado interno', 'E', 1, 0, 0, 1, 1.65, 7.6, 0, 0),
  ('52', 'Operação com direito a crédito - vinculada exclusivamente a receita de exportação', 'E', 1, 0, 0, 1, 1.65, 7.6, 0, 0),
  ('53', 'Operação com direito a crédito - vinculada a receitas tributadas e não-tributadas no mercado interno', 'E', 1, 0, 0, 1, 1.65, 7.6, 0, 0),
  ('54', 'Operação com direito a crédito - vinculada a receitas tributadas no mercado interno e de exportação', 'E', 1, 0, 0, 1, 1.65, 7.6, 0, 0),
  ('55', 'Operação com direito a crédito - vinculada a receitas não-tributadas no mercado interno e de exportação', 'E', 1, 0, 0, 1, 1.65, 7.6, 0, 0),
  ('56', 'Operação com direito a crédito - vinculada a receitas tributadas e não-tributadas no mercado interno e de exportação', 'E', 1, 0, 0, 1, 1.65, 7.6, 0, 0),
  ('60', 'Crédito presumido - operação de aquisição vinculada exclusivamente a receita tributada no mercado interno', 'E', 1, 0, 1, 1, 0.99, 4.56, 0, 0),
  ('70', 'Operação de aquisição sem direito a crédito', 'E', 3, 0, 1, 0, 0, 0, 0, 0),
  ('71', 'Operação de aquisição com isenção', 'E', 2, 0, 1, 0, 0, 0, 0, 0),
  ('72', 'Operação de aquisição com suspensão', 'E', 2, 0, 1, 0, 0, 0, 0, 0),
  ('73', 'Operação de aquisição a alíquota zero', 'E', 1, 1, 1, 0, 0, 0, 0, 0),
  ('74', 'Operação de aquisição sem incidência da contribuição', 'E', 2, 0, 1, 0, 0, 0, 0, 0),
  ('75', 'Operação de aquisição por substituição tributária', 'E', 3, 0, 1, 0, 0, 0, 0, 0),
  ('98', 'Outras operações de entrada', 'E', 3, 0, 1, 0, 0, 0, 0, 0),
  ('99', 'Outras operações', 'E', 3, 0, 1, 0, 0, 0, 0, 0);
UPDATE zorva_fis.empresa SET incidencia_trib_pis_cofins = 1;

INSERT INTO zorva_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES
  ('BB', 'Bombona'), ('CX', 'Caixa'), ('DS', 'Dose'), ('FD', 'Fardo'), ('FR', 'Frasco'),
  ('GL', 'Galão'), ('KG', 'Quilograma'), ('L', 'Litro'), ('M', 'Metro'), ('PC', 'Pacote'),
  ('PCT', 'Pacote'), ('PR', 'Par'), ('RL', 'Rolo'), ('SC', 'Saco'), ('TN', 'Tonelada'),
  ('SV', 'Serviço'), ('UN', 'Unidade'), ('UND', 'Unidade');

-- Families and fiscal classifications of the materials.
INSERT INTO zorva_mat.familia (codigo_familia, descricao, lote_validade_compra) VALUES
  (1, 'Grãos e rações', 0), (2, 'Insumos agrícolas', 1), (3, 'Combustíveis e lubrificantes', 0),
  (4, 'Embalagens', 0), (5, 'Ferramentas e EPI', 0), (6, 'Limpeza e refrigeração', 0),
  (7, 'Peças e manutenção', 0), (8, 'Escritório, informática e uniformes', 0),
  (9, 'Medicamentos veterinários', 1);

INSERT INTO zorva_fis.classificacao_fiscal
  (id_classificacao_fiscal, codigo_ncm, descricao, possui_excecao_regra_difal, forma_calculo_difal) VALUES
  (1, '1005.90.10', 'Milho em grão, exceto para semeadura', 0, NULL),
  (2, '2304.00.10', 'Farelo e resíduos da extração do óleo de soja', 0, NULL),
  (3, '2309.90.90', 'Outras preparações dos tipos utilizados na alimentação de animais', 0, NULL),
  (4, '3002.30.90', 'Outras vacinas para medicina veterinária', 0, NULL),
  (5, '2710.19.21', 'Óleo diesel', 0, NULL),
  (6, '7313.00.00', 'Arame farpado de ferro ou aço', 0, NULL),
  (7, '3102.10.10', 'Ureia com teor de nitrogênio superior a 45 %', 0, NULL),
  (8, '3923.21.90', 'Sacos de polímeros de etileno', 0, NULL),
  (9, '4819.10.00', 'Caixas de papel ou cartão canelado', 0, NULL),
  (10, '8211.91.00', 'Facas de lâmina fixa', 0, NULL),
  (11, '7326.90.90', 'Outras obras de ferro ou aço', 0, NULL),
  (12, '3402.20.00', 'Preparações tensoativas para lavagem e limpeza', 0, NULL),
  (13, '3824.78.00', 'Misturas de hidrofluorocarbonetos', 0, NULL),
  (14, '8482.10.10', 'Rolamentos de esferas', 0, NULL),
  (15, '4010.19.00', 'Correias transportadoras de borracha vulcanizada', 0, NULL),
  (16, '4011.20.90', 'Pneus novos de borracha dos tipos utilizados em ônibus ou caminhões', 0, NULL),
  (17, '1209.29.90', 'Sementes de plantas forrageiras', 0, NULL),
  (18, '3808.93.29', 'Herbicidas à base de glifosato', 0, NULL),
  (19, '4802.56.10', 'Papel de escrita em folhas', 0, NULL),
  (20, '6203.42.00', 'Calças e macacões de algodão', 0, NULL),
  -- computers bought for use: the single-base DIFAL whatever the supplier's form
  (21, '8471.30.12', 'Máquinas portáteis para processamento de dados (notebooks)', 1, 'U'),
  (22, '3917.40.00', 'Acessórios para tubos de plásticos', 0, NULL),
  (23, '8544.49.00', 'Outros condutores elétricos para tensão não superior a 1.000 V', 0, NULL),
  (24, '3004.90.99', 'Outros medicamentos em doses', 0, NULL),
  (25, '0102.29.90', 'Bovinos vivos, outros', 0, NULL),
  -- services have no NCM: the EFD's code 00
  (26, '00', 'Serviço', 0, NULL);
SELECT setval('zorva_fis.seq_classificacao_fiscal', 26);


INSERT INTO zorva_mat.material (codigo_material, nome_material, codigo_unidade_medida, ncm, utiliza_lote_validade) VALUES
  (101, 'Milho em grão', 'KG', '10059010', 'N'),
  (102, 'Farelo de soja', 'KG', '23040010', 'N'),
  (103, 'Sal mineral para bovinos', 'KG', '23099090', 'S'),
  (104, 'Vacina contra febre aftosa', 'DS', '30023090', 'S'),
  (105, 'Óleo diesel S10', 'L', '27101921', 'N'),
  (106, 'Arame farpado 500 m', 'RL', '73130000', 'N'),
  (107, 'Ureia fertilizante', 'KG', '31021010', 'N'),
  (108, 'Embalagem plástica a vácuo', 'UN', '39232190', 'N'),
  (109, 'Caixa de papelão ondulado', 'UN', '48191000', 'N'),
  (110, 'Faca de desossa', 'UN', '82119100', 'N'),
  (111, 'Luva de malha de aço', 'PR', '73269090', 'N'),
  (112, 'Detergente alcalino clorado', 'L', '34022000', 'N'),
  (113, 'Gás refrigerante R-404A', 'KG', '38247800', 'N'),
  (114, 'Rolamento de esferas 6205', 'UN', '84821010', 'N'),
  (115, 'Correia transportadora', 'M', '40101900', 'N'),
  (116, 'Pneu 295/80 R22,5', 'UN', '40112090', 'N'),
  (117, 'Semente de braquiária', 'KG', '12092990', 'S'),
  (118, 'Herbicida glifosato', 'L', '38089329', 'S'),
  (119, 'Papel A4', 'PC', '48025610', 'N'),
  (120, 'Uniforme de brim', 'UN', '62034200', 'N'),
  (121, 'Notebook corporativo', 'UN', '84713012', 'N'),
  (122, 'Conexão de PVC soldável', 'UN', '39174000', 'N'),
  (123, 'Cabo flexível de cobre', 'M', '85444900', 'N'),
  (124, 'Antibiótico injetável veterinário', 'FR', '30049099', 'S'),
  -- the freight service a carrier's CT-e bills (a service: NCM 00)
  (125, 'Serviço de frete', 'SV', '00', 'N');
UPDATE zorva_mat.material m
   SET id_classificacao_fiscal = c.id_classificacao_fiscal,
       codigo_familia = CASE WHEN m.codigo_material IN (101, 102, 103) THEN 1
                             WHEN m.codigo_material IN (106, 107, 117, 118) THEN 2
                             WHEN m.codigo_material = 105 THEN 3
                             WHEN m.codigo_material IN (108, 109) THEN 4
                             WHEN m.codigo_material IN (110, 111) THEN 5
                             WHEN m.codigo_material IN (112, 113) THEN 6
                             WHEN m.codigo_material IN (114, 115, 116, 122, 123) THEN 7
                             WHEN m.codigo_material IN (119, 120, 121) THEN 8
                             ELSE 9 END,
       tipo_material = CASE WHEN m.codigo_material = 121 THEN 'P' ELSE 'M' END
  FROM zorva_fis.classificacao_fiscal c
 WHERE zorva.so_numero(c.codigo_ncm) = m.ncm;

-- The units the materials are bought in: one unit of the conversion is that many stock
-- units (a sack of mineral salt holds 25 kg); equivalent units are the stock unit under
-- the code some suppliers write.
INSERT INTO zorva_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao) VALUES
  (101, 'SC', 60), (101, 'TN', 1000), (102, 'SC', 50), (102, 'TN', 1000), (103, 'SC', 25),
  (104, 'FR', 50), (107, 'SC', 50), (107, 'TN', 1000), (108, 'CX', 500), (109, 'FD', 25),
  (112, 'GL', 5), (112, 'BB', 50), (117, 'SC', 20), (118, 'GL', 20), (119, 'CX', 10),
  (122, 'CX', 50), (123, 'RL', 100), (124, 'CX', 10);
INSERT INTO zorva_mat.unidade_equivalente (codigo_material, codigo_unidade_medida) VALUES
  (108, 'UND'), (109, 'UND'), (110, 'UND'), (114, 'UND'), (116, 'UND'), (119, 'PCT'),
  (120, 'UND'), (121, 'UND'), (122, 'UND');

-- Warehouses: each company's main one (code company * 10 + 1), and a second one for
-- company 1's veterinary and maintenance stock.
INSERT INTO zorva_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo) VALUES
  (11, 'Almoxarifado Central', 1, 1), (12, 'Farmácia Veterinária', 1, 1),
  (13, 'Oficina de Manutenção', 1, 0), (21, 'Almoxarifado Geral', 2, 1),
  (121, 'Depósito Londrina', 12, 1);

INSERT INTO zorva_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES
  (1, 'Boi gordo', 'M'), (2, 'Vaca gorda', 'F'), (3, 'Novilha', 'F'),
  (4, 'Garrote', 'M'), (5, 'Bezerro', 'M'), (6, 'Bezerra', 'F');

-- Categories (see the file header for their kinds).
INSERT INTO zorva_mat.categoria_nota_entrada
  (sequencial_categoria_entrada, descricao, ativa, utiliza_permissao_usuario, atualiza_estoque_entrada,
   estoque, servicos, frete, livro_fiscal, conta_debito, objeto_custo_item_nota_entrada, devolucao,
   imprime_nota_devolucao, registro_88_grf, importacao, nota_complemento, informar_equipamento_item,
   realizar_apontamento_ret_rem, nota_transferencia_icms, possui_regime_especial, ressarcimento_st,
   controle_patrimonial, validar_emissao_ordem_compra, solicitar_boletim_ocorrencia, id_modelo_documento_efd)
VALUES
  (1, 'COMPRA PARA INDUSTRIALIZAÇÃO', 1, 0, 'S', 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 9),
  (2, 'COMPRA PARA COMERCIALIZAÇÃO', 1, 0, 'S', 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9),
  (3, 'MATERIAL DE USO E CONSUMO', 1, 0, 'S', 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9),
  (4, 'ENERGIA ELÉTRICA', 1, 0, 'N', 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3),
  (5, 'FRETE SOBRE COMPRAS', 1, 0, 'N', 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10),
  (6, 'TRANSFERÊNCIA ENTRE FILIAIS', 1, 0, 'S', 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 9),
  (7, 'DEVOLUÇÃO DE VENDA', 1, 0, 'S', 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 9),
  (8, 'COMPRA DE GADO DE PRODUTOR RURAL', 1, 1, 'S', 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 9),
  (9, 'IMOBILIZADO', 0, 0, 'S', 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 9);
SELECT setval('zorva_mat.seq_categoria_nota_entrada', 9);

INSERT INTO zorva_mat.categoria_entrada_usuario (sequencial_categoria_entrada, usuario) VALUES
  (8, 'JOAO'), (8, 'ANA');

-- Entities, suppliers and customers. Entities 101-180 are the suppliers 1-80 (1-70
-- companies with CNPJ, 71-80 rural producers with CPF); entities 201-240 the customers
-- 1-40 (1-30 persons with CPF, final consumers; 31-40 companies with CNPJ).
-- The carriers (suppliers 61-65, also the register of carriers below) and the utilities
-- (66-68) have fixed names, tax ids and cities; the other names are made of parts chosen
-- so that no two parties share one. A goods supplier's last digit tells its trade, and so
-- what it sells (see g_item): 0 farm supplies, 1 grain, 2 seeds and agrochemicals, 3 fuel,
-- 4 feed, 5 packaging, 6 cleaning and refrigeration, 7 industrial parts, 8 tyres and
-- parts, 9 office supplies and uniforms. Suppliers 14 and 11 are branches of 4 and 1 (the
-- same name and CNPJ root, establishment 0002).
CREATE TEMP TABLE g_fixo (codigo, nome, fantasia, raiz, uf, id_cidade, ie) AS VALUES
  (61, 'Transportes Rodoboi Ltda.', 'Rodoboi', '61234567', 'GO', 1, '104567891'),
  (62, 'Expresso Frigorificado Paulista S.A.', 'Expresso Paulista', '62345678', 'SP', 5, '587456123110'),
  (63, 'Rápido Norte Paraná Ltda.', 'Rápido Norte', '63456789', 'PR', 8, '9034567812'),
  (64, 'TransCerrado Logística Ltda.', 'TransCerrado', '64567890', 'GO', 3, '105678902'),
  (65, 'Graneleiro Centro-Oeste Ltda.', 'Graneleiro', '65678901', 'MT', 17, '13012345678'),
  (66, 'Energia Goiana Distribuidora S.A.', 'Energia Goiana', '01543032', 'GO', 1, '100056901'),
  (67, 'Companhia Paulista de Distribuição de Energia S.A.', 'Paulista Energia', '33050196', 'SP', 6, '244012345117'),
  (68, 'Paraná Energia Distribuição S.A.', 'Paraná Energia', '04368898', 'PR', 9, '9023307165');

CREATE TEMP TABLE g_parte AS
SELECT p.*,
       CASE WHEN x.raiz IS NOT NULL THEN pg_temp.cnpj(x.raiz || '0001')
            WHEN p.papel = 'F' AND p.codigo IN (11, 14)
            THEN pg_temp.cnpj(lpad((pg_temp.h('cnpj' || 'F' || (p.codigo - 10)) % 100000000)::text, 8, '0') || '0002')
            WHEN p.pessoa = 'J'
            THEN pg_temp.cnpj(lpad((pg_temp.h('cnpj' || p.chave) % 100000000)::text, 8, '0') || '0001')
            ELSE pg_temp.cpf(lpad((pg_temp.h('cpf' || p.chave) % 1000000000)::text, 9, '0'))
       END AS cgc,
       coalesce(x.id_cidade,
                (ARRAY[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24])
                  [1 + pg_temp.r('cidade' || p.chave, 24)]) AS id_cidade,
       x.ie AS ie_fixa,
       coalesce(x.nome, n.nome) AS nome,
       coalesce(x.fantasia, f.fantasia) AS fantasia
  FROM (SELECT 'F' || i AS chave, i AS codigo, 'F' AS papel, CASE WHEN i <= 70 THEN 'J' ELSE 'F' END AS pessoa,
               100 + i AS id_entidade
          FROM generate_series(1, 80) i
        UNION ALL
        SELECT 'C' || i, i, 'C', CASE WHEN i <= 30 THEN 'F' ELSE 'J' END, 200 + i
          FROM generate_series(1, 40) i) p
  LEFT JOIN g_fixo x ON p.papel = 'F' AND x.codigo = p.codigo
  -- k = 10q + r (suppliers) or 6q + r (customers) gives the first part by r and the
  -- second by q, so no two companies of a role share a name; persons likewise by 16.
  CROSS JOIN LATERAL (
    SELECT CASE
             WHEN p.pessoa = 'J' AND p.papel = 'F' THEN
               (ARRAY['Agropecuária', 'Cerealista', 'Distribuidora de Insumos', 'Distribuidora de Combustíveis',
                      'Nutrição Animal', 'Embalagens', 'Química', 'Metalúrgica', 'Auto Peças e Pneus',
                      'Papelaria e Suprimentos'])[1 + p.codigo % 10]
               || ' ' ||
               (ARRAY['Santa Fé', 'Boa Esperança', 'São Jorge', 'Planalto', 'Três Rios', 'Horizonte', 'Cerrado',
                      'Vale do Sol', 'Nova Aliança', 'Bandeirantes', 'Pantanal', 'Araguaia'])
                 [1 + (p.codigo / 10 * 5 + p.codigo % 10) % 12]
             WHEN p.pessoa = 'J' THEN
               (ARRAY['Supermercado', 'Casa de Carnes', 'Atacadista', 'Açougue', 'Restaurante',
                      'Distribuidora de Alimentos'])[1 + p.codigo % 6]
               || ' ' ||
               (ARRAY['Santa Fé', 'Boa Esperança', 'São Jorge', 'Planalto', 'Três Rios', 'Horizonte', 'Cerrado',
                      'Vale do Sol', 'Nova Aliança', 'Bandeirantes', 'Pantanal', 'Araguaia'])
                 [1 + (p.codigo / 6 * 7 + p.codigo % 6) % 12]
             ELSE
               (ARRAY['José', 'Antônio', 'Francisco', 'Carlos', 'Paulo', 'Pedro', 'Luiz', 'Marcos', 'Ana', 'Maria',
                      'Francisca', 'Juliana', 'Adriana', 'Márcia', 'Fernanda', 'Patrícia'])[1 + (p.codigo + 3 * (p.papel = 'F')::integer) % 16]
               || ' ' ||
               (ARRAY['da Silva', 'dos Santos', 'Oliveira', 'Souza', 'Rodrigues', 'Ferreira', 'Alves', 'Pereira',
                      'Lima', 'Gomes', 'Ribeiro', 'Carvalho', 'Almeida', 'Barbosa'])
                 [1 + ((p.codigo + 3 * (p.papel = 'F')::integer) / 16 * 11 + 5 * ((p.codigo + 3 * (p.papel = 'F')::integer) % 16)) % 14]
               || ' ' ||
               (ARRAY['Costa', 'Martins', 'Araújo', 'Melo', 'Barros', 'Cardoso', 'Teixeira', 'Moreira'])[1 + pg_temp.r('n3' || p.chave, 8)]
           END AS fantasia) f
  CROSS JOIN LATERAL (
    SELECT f.fantasia || CASE WHEN p.pessoa = 'F' THEN ''
                              WHEN pg_temp.h('n3' || p.chave) % 3 = 0 THEN ' S.A.' ELSE ' Ltda.' END AS nome) n;
-- the branches take their head office's names
UPDATE g_parte b SET nome = m.nome, fantasia = m.fantasia
  FROM g_parte m
 WHERE b.papel = 'F' AND m.papel = 'F' AND b.codigo IN (11, 14) AND m.codigo = b.codigo - 10;

INSERT INTO zorva_ven.entidade (id_entidade, codigo_entidade, nome, cnpj_cpf, tipo_entidade, ativa, simples_nacional)
SELECT g.id_entidade, g.codigo, g.nome, g.cgc, g.pessoa, 1,
       CASE WHEN g.pessoa = 'J' AND pg_temp.h('simples' || g.chave) % 4 = 0 THEN 1 ELSE 0 END
  FROM g_parte g;

INSERT INTO zorva_mat.fornecedor
  (codigo_fornecedor, razao_social, nome_fantasia, cgc, tipo_entidade, inscricao_estadual, uf, codigo_cidade,
   id_entidade, forma_calculo_difal, liminar_excluir_icms_base_pis, natureza_estabelecimento, ativo)
SELECT g.codigo, g.nome, g.fantasia, g.cgc, g.pessoa,
       coalesce(g.ie_fixa, pg_temp.ie(c.uf, g.chave)), c.uf, c.id_cidade, g.id_entidade,
       CASE WHEN g.codigo % 9 = 0 THEN 'D' WHEN g.codigo % 9 = 1 THEN NULL ELSE 'U' END,
       CASE WHEN g.codigo % 17 = 0 THEN 1 END,
       CASE WHEN g.codigo % 13 = 0 THEN 1 ELSE 0 END,
       1
  FROM g_parte g JOIN zorva_fin.cidade c ON c.id_cidade = g.id_cidade
 WHERE g.papel = 'F';
-- The head office (company 1) and its branch (company 12) as suppliers of the transfers
-- between them (suppliers 81 and 82).
INSERT INTO zorva_ven.entidade (id_entidade, codigo_entidade, nome, cnpj_cpf, tipo_entidade, ativa, simples_nacional)
SELECT 180 + x.fornecedor - 80, x.fornecedor, e.razao_social, e.cgc, 'J', 1, 0
  FROM (VALUES (1, 81), (12, 82)) x (empresa, fornecedor)
  JOIN zorva_fis.empresa e ON e.codigo_empresa = x.empresa;
INSERT INTO zorva_mat.fornecedor
  (codigo_fornecedor, razao_social, nome_fantasia, cgc, tipo_entidade, inscricao_estadual, uf, codigo_cidade,
   id_entidade, forma_calculo_difal, ativo)
SELECT x.fornecedor, e.razao_social, e.nome_fantasia, e.cgc, 'J', e.inscricao_estadual, e.uf,
       (SELECT c.id_cidade FROM zorva_fin.cidade c WHERE c.descricao = e.cidade AND c.uf = e.uf),
       180 + x.fornecedor - 80, 'U', 1
  FROM (VALUES (1, 81), (12, 82)) x (empresa, fornecedor)
  JOIN zorva_fis.empresa e ON e.codigo_empresa = x.empresa;
-- The exporters of the veterinary products that companies 1 and 2 import (suppliers 83
-- and 84): abroad, without state registration, and with the tax id of zeros that the
-- registers give a foreign party (it has no CNPJ).
INSERT INTO zorva_ven.entidade (id_entidade, codigo_entidade, nome, cnpj_cpf, tipo_entidade, ativa, simples_nacional) VALUES
  (183, 83, 'Vetpharma Animal Health GmbH', '00000000000000', 'J', 1, 0),
  (184, 84, 'Laboratorios Pecuarios del Plata S.A.', '00000000000000', 'J', 1, 0);
INSERT INTO zorva_mat.fornecedor
  (codigo_fornecedor, razao_social, nome_fantasia, cgc, tipo_entidade, inscricao_estadual, uf, codigo_cidade,
   id_entidade, forma_calculo_difal, ativo) VALUES
  (83, 'Vetpharma Animal Health GmbH', 'Vetpharma', '00000000000000', 'J', NULL, 'EX', NULL, 183, NULL, 1),
  (84, 'Laboratorios Pecuarios del Plata S.A.', 'Pecuarios del Plata', '00000000000000', 'J', NULL, 'EX', NULL, 184, NULL, 1);
SELECT setval('zorva_mat.seq_fornecedor', 84);

INSERT INTO zorva_fin.cliente
  (codigo_cliente, razao_social, nome_fantazia, cgc, inscricao_estadual, uf, codigo_cidade, id_entidade,
   consumidor_final, beneficio_pis_cofins, suframa, data_validade_suframa, orgao_publico)
SELECT g.codigo, g.nome, g.fantasia, g.cgc,
       CASE WHEN g.pessoa = 'J' THEN pg_temp.ie(c.uf, g.chave) END,
       c.uf, c.id_cidade, g.id_entidade,
       CASE WHEN g.pessoa = 'F' THEN 1 ELSE 0 END,
       CASE WHEN g.codigo % 11 = 0 THEN 1 END,
       CASE WHEN g.codigo = 37 THEN '200123456' END,
       CASE WHEN g.codigo = 37 THEN date :'notas_hoje' + 470 END,
       CASE WHEN g.codigo = 40 THEN 1 ELSE 0 END
  FROM g_parte g JOIN zorva_fin.cidade c ON c.id_cidade = g.id_cidade
 WHERE g.papel = 'C';
SELECT setval('zorva_fin.seq_cliente', 40);

INSERT INTO zorva_ven.transportadora (sequencial_transportadora, razao_social, cgc, inscricao_estadual, uf)
SELECT x.codigo - 60, x.nome, pg_temp.cnpj(x.raiz || '0001'), x.ie, x.uf FROM g_fixo x WHERE x.codigo <= 65;
SELECT setval('zorva_ven.seq_transportadora', 5);

-- Rural properties of the producers 71-80: some lie in another state than the one the
-- producer is registered in (the invoice's state then follows the property).
INSERT INTO zorva_pec.propriedade_rural
  (id_propriedade_rural, id_entidade, descricao, cep, endereco, numero, telefone, inscricao_estadual)
SELECT i - 70, 100 + i,
       (ARRAY['Fazenda Santa Luzia', 'Fazenda Boa Vista', 'Fazenda Água Limpa', 'Fazenda São Bento',
              'Fazenda Três Barras', 'Fazenda Santa Rita', 'Fazenda Bom Jardim', 'Fazenda Barreiro',
              'Fazenda Ouro Verde', 'Fazenda Capão Alto'])[i - 70],
       (ARRAY['75901970', '78700970', '79800970', '38400970', '74000970'])[1 + i % 5],
       'Estrada vicinal, km ' || (i % 40 + 3), 's/n', NULL,
       pg_temp.ie((ARRAY['GO', 'MT', 'MS', 'MG', 'GO'])[1 + i % 5], 'p' || i)
  FROM generate_series(71, 80) i;
SELECT setval('zorva_pec.seq_propriedade_rural', 10);

INSERT INTO zorva_fis.controle_timbrado (id_controle_timbrado, codigo_fornecedor, numero_timbrado, data_validade) VALUES
  (1, 5, '12345678', date :'notas_hoje' + 380), (2, 12, '23456789', date :'notas_hoje' + 200);
SELECT setval('zorva_fis.seq_controle_timbrado', 2);

DROP TABLE g_parte, g_fixo;
\endif

-- The invoices: one row of attributes each, from which the tables are filled. They
-- continue the keys of the existing ones up to :notas_ate.
CREATE TEMP TABLE g_nota AS
-- MATERIALIZED: each hash is computed once, not once for every use of its column.
WITH base AS MATERIALIZED (
  SELECT i,
         pg_temp.h('empresa' || i) % 100 AS h_empresa,
         pg_temp.h('tipo' || i) % 100 AS h_tipo,
         pg_temp.h('situacao' || i) % 100 AS h_sit,
         pg_temp.h('ano' || i) % 100 AS h_ano,
         pg_temp.h('dia' || i) AS h_dia,
         pg_temp.h('fornecedor' || i) AS h_forn
    FROM generate_series((SELECT coalesce(max(sequencial_nota_entrada), 0) + 1 FROM zorva_mat.nota_entrada)::integer,
                         :notas_ate) i
), tipo AS MATERIALIZED (
  SELECT b.*,
         CASE WHEN b.h_empresa < :notas_empresa1 THEN 1 WHEN b.h_empresa < :notas_empresa2 THEN 2
              ELSE 12 END AS codigo_empresa,
         -- the book date: in one of the benchmark's years, or in the days up to the anchor
         CASE WHEN b.h_ano < :notas_2025 THEN make_date(2025, 1, 1) + (b.h_dia % 365)::integer
              WHEN b.h_ano < :notas_2025 + :notas_2024 THEN make_date(2024, 1, 1) + (b.h_dia % 366)::integer
              ELSE date :'notas_hoje' - (b.h_dia % (:notas_dias + 1))::integer END AS data_entrada,
         -- kind: R customer return, G cattle, E electricity, T freight (CT-e), X transfer
         -- (between the head office and its branch only), I import of veterinary
         -- products (companies 1 and 2), P purchase
         CASE WHEN b.h_tipo < 8 THEN 'R' WHEN b.h_tipo < 15 THEN 'G' WHEN b.h_tipo < 16 THEN 'E'
              WHEN b.h_tipo < 24 THEN 'T'
              WHEN b.h_tipo < 27 AND (b.h_empresa < :notas_empresa1 OR b.h_empresa >= :notas_empresa2) THEN 'X'
              WHEN b.h_tipo = 99 AND b.h_empresa < :notas_empresa2 THEN 'I'
              ELSE 'P' END AS tipo
    FROM base b
)
SELECT t.i AS sequencial_nota_entrada,
       t.codigo_empresa,
       t.tipo,
       CASE t.tipo WHEN 'R' THEN 7 WHEN 'G' THEN 8 WHEN 'E' THEN 4 WHEN 'T' THEN 5 WHEN 'X' THEN 6
                   WHEN 'I' THEN 2 ELSE (ARRAY[1, 2, 2, 3])[1 + t.i % 4] END AS categoria,
       CASE t.tipo WHEN 'R' THEN 'D' WHEN 'I' THEN 'D' WHEN 'G' THEN 'F' WHEN 'X' THEN 'A'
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
            WHEN t.tipo = 'E' THEN CASE t.codigo_empresa WHEN 1 THEN 66 WHEN 2 THEN 67 ELSE 68 END
            WHEN t.tipo = 'T' THEN 61 + t.h_forn % 5
            WHEN t.tipo = 'I' THEN 83 + t.h_forn % 2
            -- a supplier of the category's trade (the code's last digit)
            ELSE coalesce(nullif(10 * ((t.h_forn / 16) % 6)
                        + CASE (ARRAY[1, 2, 2, 3])[1 + t.i % 4]
                            WHEN 1 THEN (ARRAY[1, 4, 5])[1 + t.h_forn % 3]
                            WHEN 2 THEN (ARRAY[0, 2])[1 + t.h_forn % 2]
                            ELSE (ARRAY[3, 6, 7, 8, 9])[1 + t.h_forn % 5] END, 0), 60) END AS codigo_fornecedor,
       CASE WHEN t.tipo = 'R' THEN 1 + t.h_forn % 40 END AS codigo_cliente,
       -- issued up to three days before it was entered
       t.data_entrada - (pg_temp.h('entrada' || t.i) % 4)::integer AS data_emissao,
       t.data_entrada,
       CASE t.tipo WHEN 'E' THEN 1 WHEN 'T' THEN 1 WHEN 'G' THEN 1 + (t.h_forn / 7) % 2
                   ELSE 1 + pg_temp.h('itens' || t.i) % 5 END AS qtd_itens,
       CASE WHEN t.tipo IN ('P', 'X') AND pg_temp.h('frete' || t.i) % 5 = 0
            THEN round((pg_temp.h('vfrete' || t.i) % 90000) / 100.0 + 50, 2) ELSE 0 END AS frete,
       CASE WHEN pg_temp.h('forma' || t.i) % 40 = 0 THEN 5 WHEN pg_temp.h('forma' || t.i) % 40 = 1 THEN 6
            WHEN pg_temp.h('forma' || t.i) % 40 = 2 THEN 4 ELSE 1 END AS forma_emissao
  FROM tipo t;

UPDATE g_nota SET situacao = CASE WHEN sequencial_nota_entrada % 4 = 0 THEN 'D' ELSE 'F' END
 WHERE divergencia_baixada;
-- The NF-e row of an invoice: its key when no NF-e row holds that key or a later one (a
-- first load), else after every NF-e row already there (the invoices continued on top of
-- a database whose other NF-e, issued or received, took keys of their own).
ALTER TABLE g_nota ADD COLUMN id_nota_fiscal numeric;
UPDATE g_nota SET id_nota_fiscal = sequencial_nota_entrada
       + greatest((SELECT coalesce(max(id_nota_fiscal), 0) FROM zorva_nfe.nota_fiscal)
                  - (SELECT min(sequencial_nota_entrada) FROM g_nota) + 1, 0);
-- The planner knows nothing of a temporary table until it is analysed: the joins of the
-- items with their invoices below would otherwise run as nested loops.
CREATE INDEX ON g_nota (sequencial_nota_entrada);
ANALYZE g_nota;

-- Model, numbering and the NF-e: models 55 (purchases, transfers, cattle, returns,
-- imports), 06 (electricity) and 57 (freight); models 55 and 57 have a document row in
-- zorva_nfe.nota_fiscal (the CT-e's with its one freight line). The
-- company issues the NF-e of cattle bought from producers, of customer returns and of
-- its imports (emitente 0).
ALTER TABLE g_nota
  ADD COLUMN id_modelo numeric, ADD COLUMN especie text, ADD COLUMN serie text, ADD COLUMN numero numeric,
  ADD COLUMN emitente numeric, ADD COLUMN sit_nfe text, ADD COLUMN cnpj_emitente text, ADD COLUMN uf_emitente text,
  ADD COLUMN uf_parte text, ADD COLUMN chave text;
UPDATE g_nota SET
  id_modelo = CASE tipo WHEN 'E' THEN 3 WHEN 'T' THEN 10 ELSE 9 END,
  especie   = CASE tipo WHEN 'E' THEN 'NF' WHEN 'T' THEN 'CTE' ELSE 'NFE' END,
  serie     = CASE WHEN tipo IN ('G', 'R', 'I') THEN '2' WHEN tipo = 'E' THEN 'U' ELSE '1' END,
  numero    = CASE WHEN tipo IN ('G', 'R', 'I')
                   -- the company's own series 2, in order, each company in its own range
                   THEN :notas_numero_proprio + CASE codigo_empresa WHEN 1 THEN 0 WHEN 2 THEN 20000 ELSE 40000 END
                        + r.ordem
                   -- a supplier numbers its documents of a series in order, after those it
                   -- issued before (the existing invoices, or where its numbering stood)
                   ELSE coalesce(r.anterior, 1000 + pg_temp.h('numero' || codigo_fornecedor) % 80000) + r.ordem END,
  emitente  = CASE WHEN tipo IN ('G', 'R', 'I') THEN 0 ELSE 1 END
  FROM (SELECT x.sequencial_nota_entrada AS s, x.ordem, a.anterior
          FROM (SELECT sequencial_nota_entrada, codigo_fornecedor,
                       CASE WHEN tipo IN ('G', 'R', 'I') THEN '2' WHEN tipo = 'E' THEN 'U' ELSE '1' END AS serie,
                       row_number() OVER (PARTITION BY CASE WHEN tipo IN ('G', 'R', 'I') THEN -codigo_empresa ELSE codigo_fornecedor END,
                                                       CASE WHEN tipo IN ('G', 'R', 'I') THEN '2' WHEN tipo = 'E' THEN 'U' ELSE '1' END
                                              ORDER BY data_emissao, sequencial_nota_entrada) AS ordem,
                       tipo IN ('G', 'R', 'I') AS propria
                  FROM g_nota) x
          LEFT JOIN (SELECT codigo_fornecedor, serie, max(nota_entrada) AS anterior
                       FROM zorva_mat.nota_entrada WHERE codigo_fornecedor IS NOT NULL
                      GROUP BY codigo_fornecedor, serie) a
            ON NOT x.propria AND a.codigo_fornecedor = x.codigo_fornecedor AND a.serie = x.serie) r
 WHERE r.s = g_nota.sequencial_nota_entrada;

-- The state of the other party (the supplier, or the customer of a return) decides the
-- CFOP; the issuer's state and CNPJ go into the access key.
UPDATE g_nota g SET
  sit_nfe = CASE WHEN g.id_modelo NOT IN (9, 10) THEN NULL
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
          FROM g_nota x
          JOIN zorva_fis.empresa e ON e.codigo_empresa = x.codigo_empresa
          LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = x.codigo_fornecedor
          LEFT JOIN zorva_fin.cliente c ON c.codigo_cliente = x.codigo_cliente) p
 WHERE p.s = g.sequencial_nota_entrada;

-- Access keys: cUF, AAMM, issuer's CNPJ, model, series, number, tpEmis, cNF, check digit.
-- Cattle bought from producers and customer returns come with the entry NF-e that the
-- company issues itself, under its own CNPJ. The carriers' CT-e (model 57) are issued
-- normally (tpEmis 1).
UPDATE g_nota g SET chave = k || pg_temp.dv11(k, 9)
  FROM (SELECT sequencial_nota_entrada AS s,
               lpad(es.codigo_orgao_sefaz::text, 2, '0')
               || to_char(data_emissao, 'YYMM')
               || lpad(cnpj_emitente, 14, '0')
               || CASE WHEN id_modelo = 10 THEN '57' ELSE '55' END
               || lpad(serie, 3, '0')
               || lpad(numero::text, 9, '0')
               || CASE WHEN id_modelo = 10 THEN '1' ELSE forma_emissao::text END
               || lpad((pg_temp.h('cnf' || sequencial_nota_entrada) % 100000000)::text, 8, '0') AS k
          FROM g_nota JOIN zorva_mat.estado es ON es.uf = g_nota.uf_emitente
         WHERE id_modelo IN (9, 10)) x
 WHERE x.s = g.sequencial_nota_entrada;

INSERT INTO zorva_nfe.nota_fiscal
  (id_nota_fiscal, codigo_empresa, tipo_documento, modelo, serie, especie, numero_documento, chave_acesso,
   situacao, emitente, forma_emissao, ambiente, origem, sequencial_nota, cnpj_emitente, nome_emitente,
   cnpj_destinatario, nome_dest, data_emissao, numero_protocolo, data_autorizacao, data_cancelamento,
   numero_protocolo_cancelamento, justificativa_cancelamento, usuario_transmissao, usuario_criacao, data_criacao)
SELECT g.id_nota_fiscal, g.codigo_empresa, CASE WHEN g.emitente = 0 THEN 0 ELSE 1 END,
       CASE WHEN g.id_modelo = 10 THEN '57' ELSE '55' END, g.serie, g.especie, g.numero, g.chave,
       g.sit_nfe, g.emitente, CASE WHEN g.id_modelo = 10 THEN 1 ELSE g.forma_emissao END, 1,
       CASE g.tipo WHEN 'G' THEN 'FE' WHEN 'R' THEN 'DV' ELSE 'NE' END,
       g.sequencial_nota_entrada, g.cnpj_emitente,
       CASE WHEN g.emitente = 0 THEN e.razao_social ELSE f.razao_social END,
       CASE WHEN g.emitente = 0 THEN coalesce(f.cgc, c.cgc) ELSE e.cgc END,
       CASE WHEN g.emitente = 0 THEN coalesce(f.razao_social, c.razao_social) ELSE e.razao_social END,
       g.data_emissao + time '08:00' + make_interval(mins => (pg_temp.h('hora' || g.sequencial_nota_entrada) % 600)::integer),
       CASE WHEN g.sit_nfe IN ('A', 'C') THEN
         lpad(es.codigo_orgao_sefaz::text, 2, '0') || '126' || lpad((pg_temp.h('prot' || g.sequencial_nota_entrada) % 10000000000)::text, 10, '0') END,
       CASE WHEN g.sit_nfe IN ('A', 'C') THEN g.data_emissao + time '18:30' END,
       -- cancelled the next day, or the same evening when issued on the anchor day
       CASE WHEN g.sit_nfe = 'C' THEN least(g.data_emissao + time '20:00' + interval '1 day',
                                            date :'notas_hoje' + time '20:00') END,
       CASE WHEN g.sit_nfe = 'C' THEN
         lpad(es.codigo_orgao_sefaz::text, 2, '0') || '126' || lpad((pg_temp.h('protc' || g.sequencial_nota_entrada) % 10000000000)::text, 10, '0') END,
       CASE WHEN g.sit_nfe = 'C' THEN 'Nota fiscal emitida com erro no destinatário, substituída.' END,
       CASE WHEN g.emitente = 0 AND g.sit_nfe <> 'D' THEN (ARRAY['JOAO', 'MARIA', 'ANA'])[1 + g.sequencial_nota_entrada % 3] END,
       (ARRAY['JOAO', 'MARIA', 'ANA', 'ZORVA'])[1 + g.sequencial_nota_entrada % 4],
       g.data_entrada + time '07:30' + make_interval(mins => (pg_temp.h('criacao' || g.sequencial_nota_entrada) % 660)::integer)
  FROM g_nota g
  JOIN zorva_fis.empresa e ON e.codigo_empresa = g.codigo_empresa
  JOIN zorva_mat.estado es ON es.uf = g.uf_emitente
  LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = g.codigo_fornecedor
  LEFT JOIN zorva_fin.cliente c ON c.codigo_cliente = g.codigo_cliente
 WHERE g.id_modelo IN (9, 10);
SELECT setval('zorva_nfe.seq_nota_fiscal', (SELECT max(id_nota_fiscal) FROM zorva_nfe.nota_fiscal)::bigint);

-- Items: one row per invoice and item number, with material, CFOP (inside or outside the
-- supplier's state) and tax situations.
-- What each category buys, and at what price and in what quantity each material comes
-- (unit price from preco_min to preco_max; quantity from qtd_min to qtd_max in steps of
-- passo): feed and grain by the truckload at a few reais per kilo, tyres by the unit,
-- office supplies in the hundreds of reais.
CREATE TEMP TABLE g_preco (codigo_material, preco_min, preco_max, qtd_min, qtd_max, passo) AS VALUES
  (101, 1.05, 1.45, 8000, 32000, 10),    -- milho em grão, kg
  (102, 2.10, 2.90, 5000, 27000, 10),    -- farelo de soja, kg
  (103, 3.20, 5.80, 250, 3000, 25),      -- sal mineral, kg (bags of 25 kg)
  (104, 1.80, 2.60, 500, 5000, 50),      -- vacina, doses
  (105, 5.60, 6.40, 2000, 15000, 100),   -- óleo diesel, litres
  (106, 390, 520, 5, 60, 1),             -- arame farpado, rolls
  (107, 2.60, 3.60, 2000, 20000, 50),    -- ureia, kg
  (108, 0.35, 0.85, 2000, 20000, 500),   -- embalagem a vácuo, units
  (109, 2.80, 6.50, 500, 5000, 50),      -- caixa de papelão, units
  (110, 45, 110, 6, 60, 1),              -- faca de desossa
  (111, 180, 320, 2, 24, 1),             -- luva de malha de aço, pairs
  (112, 12, 24, 50, 1000, 50),           -- detergente, litres
  (113, 85, 160, 10, 100, 1),            -- gás refrigerante, kg
  (114, 25, 70, 4, 60, 2),               -- rolamento
  (115, 180, 420, 5, 50, 1),             -- correia transportadora, metres
  (116, 1900, 2800, 2, 16, 2),           -- pneu
  (117, 18, 35, 100, 2000, 20),          -- semente de braquiária, kg
  (118, 22, 38, 100, 2000, 20),          -- glifosato, litres
  (119, 24, 34, 5, 30, 1),               -- papel A4, packs
  (120, 75, 140, 5, 30, 1),              -- uniforme
  (121, 3800, 5200, 1, 10, 1),           -- notebook
  (122, 2.50, 9.00, 50, 1000, 50),       -- conexão de PVC, units (boxes of 50)
  (123, 3.20, 6.50, 100, 2000, 100),     -- cabo flexível, metres (rolls of 100 m)
  (124, 38, 95, 20, 400, 10);            -- antibiótico, vials

CREATE TEMP TABLE g_item AS
SELECT x.*,
       CASE x.tipo
         WHEN 'G' THEN 10 + pg_temp.h('qtd' || x.sequencial_nota_entrada || '/' || x.numero_item) % 51
         WHEN 'E' THEN 8000 + 10 * (pg_temp.h('qtd' || x.sequencial_nota_entrada || '/' || x.numero_item) % 11201)
         WHEN 'T' THEN 1
         -- a customer returns part of what it bought: a tenth of a delivery; an import
         -- comes in the lots worth its clearance costs, ten deliveries at once
         ELSE (p.qtd_min + p.passo * (pg_temp.h('qtd' || x.sequencial_nota_entrada || '/' || x.numero_item)
                                      % ((p.qtd_max - p.qtd_min) / p.passo + 1)))
              / CASE WHEN x.tipo = 'R' AND p.qtd_min >= 50 THEN 10 ELSE 1 END
              * CASE WHEN x.tipo = 'I' THEN 10 ELSE 1 END
       END AS quantidade,
       CASE x.tipo
         WHEN 'G' THEN (ARRAY[5200, 4200, 3200, 2800, 2000, 1800])[1 + x.codigo_material % 6]
                       + pg_temp.h('preco' || x.sequencial_nota_entrada || '/' || x.numero_item) % 1000
         WHEN 'E' THEN round(0.68 + (pg_temp.h('preco' || x.sequencial_nota_entrada || '/' || x.numero_item) % 25) / 100.0, 4)
         WHEN 'T' THEN round(450 + (pg_temp.h('preco' || x.sequencial_nota_entrada || '/' || x.numero_item) % 900000) / 100.0, 2)
         ELSE round(p.preco_min + (p.preco_max - p.preco_min)
                    * (pg_temp.h('preco' || x.sequencial_nota_entrada || '/' || x.numero_item) % 1001) / 1000.0,
                    CASE WHEN p.preco_max < 10 THEN 4 ELSE 2 END)
       END AS valor_unitario
  FROM (
SELECT g.sequencial_nota_entrada, n AS numero_item,
       g.sequencial_nota_entrada * 10 + n AS id_item,
       CASE WHEN g.tipo = 'T' THEN 125
            WHEN g.tipo IN ('G', 'E') THEN 101 + pg_temp.h('material' || g.sequencial_nota_entrada || '/' || n) % 20
            -- different materials on the lines of one invoice
            ELSE m.lista[1 + (pg_temp.h('material' || g.sequencial_nota_entrada) + n) % cardinality(m.lista)]
       END AS codigo_material,
       CASE WHEN g.tipo = 'G' THEN '051'
            ELSE (ARRAY['000', '000', '000', '020', '040', '051', '090'])[1 + pg_temp.r('cst' || g.sequencial_nota_entrada || '/' || n, 7)]
       END AS cst,
       CASE WHEN g.tipo IN ('P', 'X') AND pg_temp.h('ipi' || g.sequencial_nota_entrada || '/' || n) % 4 = 0 THEN 5 ELSE 0 END AS aliquota_ipi,
       g.tipo, g.uf_parte, e.uf AS uf_empresa, g.categoria
  FROM g_nota g
  JOIN zorva_fis.empresa e ON e.codigo_empresa = g.codigo_empresa
  -- what the supplier's trade sells; the goods transferred between the establishments
  -- and those the customers return
  CROSS JOIN LATERAL (SELECT CASE WHEN g.tipo = 'X' THEN ARRAY[101, 102, 103, 104, 107, 117, 118]
                                  WHEN g.tipo = 'I' THEN ARRAY[104, 124]
                                  WHEN g.tipo <> 'P' THEN ARRAY[103, 104, 106, 107, 117, 118]
                                  ELSE CASE g.codigo_fornecedor % 10
                                         WHEN 0 THEN ARRAY[103, 104, 106, 117, 118, 124]
                                         WHEN 1 THEN ARRAY[101, 102]
                                         WHEN 2 THEN ARRAY[104, 107, 117, 118, 124]
                                         WHEN 3 THEN ARRAY[105]
                                         WHEN 4 THEN ARRAY[101, 102, 103]
                                         WHEN 5 THEN ARRAY[108, 109]
                                         WHEN 6 THEN ARRAY[112, 113]
                                         WHEN 7 THEN ARRAY[110, 111, 114, 115, 122, 123]
                                         WHEN 8 THEN ARRAY[114, 116]
                                         ELSE ARRAY[119, 120, 121] END
                             END AS lista) m
  CROSS JOIN LATERAL generate_series(1, CASE WHEN g.tipo IN ('P', 'X', 'R', 'I') THEN least(g.qtd_itens, cardinality(m.lista))
                                             ELSE g.qtd_itens END) n) x
  LEFT JOIN g_preco p ON p.codigo_material = x.codigo_material;
-- The NF-e item keys follow the same rule as the NF-e's own: the item's key (0 on the first
-- load), else after every NF-e item already there (the demo's other NF-e bring items of
-- their own, with keys the items continued on top of it would otherwise take again).
ALTER TABLE g_item ADD COLUMN id_item_nota numeric;
UPDATE g_item SET id_item_nota = id_item
       + greatest((SELECT coalesce(max(id_item_nota), 0) FROM zorva_nfe.item_nota)
                  - (SELECT min(id_item) FROM g_item) + 1, 0);
CREATE INDEX ON g_item (sequencial_nota_entrada, numero_item);
ANALYZE g_item;

-- The situations the goods call for: deferral only inside the state; diesel comes with
-- its ICMS charged before by substitution; veterinary products bought for resale carry
-- ICMS ST; imports are foreign goods taxed in full. No IPI on medicines (TIPI 0%).
UPDATE g_item SET cst = CASE WHEN tipo = 'I' THEN '100'
                             WHEN tipo = 'P' AND codigo_material = 105 THEN '060'
                             WHEN tipo = 'P' AND categoria = 2 AND codigo_material IN (104, 124) THEN '010'
                             WHEN cst = '051' AND (uf_parte <> uf_empresa OR categoria = 3) THEN '000'
                             ELSE cst END
 WHERE tipo <> 'G';
UPDATE g_item SET aliquota_ipi = 0 WHERE codigo_material IN (104, 124);

ALTER TABLE g_item ADD COLUMN cfop numeric, ADD COLUMN valor_mercadoria numeric, ADD COLUMN aliquota_icms numeric,
  ADD COLUMN reducao numeric, ADD COLUMN interna numeric, ADD COLUMN diferido numeric;
UPDATE g_item SET
  cfop = CASE WHEN uf_parte = 'EX' THEN 3000 WHEN uf_parte = uf_empresa THEN 1000 ELSE 2000 END
         + CASE tipo WHEN 'R' THEN 202 WHEN 'X' THEN 152 WHEN 'E' THEN 252 WHEN 'T' THEN 353 WHEN 'I' THEN 102
                     ELSE CASE categoria WHEN 1 THEN 101
                                         WHEN 2 THEN CASE WHEN cst = '010' THEN 403 ELSE 102 END
                                         ELSE CASE WHEN codigo_material = 105 THEN 653 ELSE 556 END END END,
  valor_mercadoria = round(quantidade * valor_unitario, 2),
  -- the internal rate of the company's state
  interna = CASE uf_empresa WHEN 'GO' THEN 19 WHEN 'SP' THEN 18 WHEN 'PR' THEN 19.5 ELSE 17 END,
  reducao = CASE WHEN cst = '020' THEN 33.3333 ELSE 0 END,
  -- total deferral of the internal sales of grain and inputs, partial (a third) in Paraná
  diferido = CASE WHEN cst = '051' AND tipo <> 'G' THEN CASE WHEN uf_empresa = 'PR' THEN 33.3333 ELSE 100 END END;
-- No ICMS rate for exempt, not taxed and charged-before situations, nor for "other" but on
-- transfers; internal rate inside the state and on imports; interstate rates: 7% from the
-- South and South-East (but ES) to the other regions, else 12%. Cattle are deferred.
UPDATE g_item SET
  aliquota_icms = CASE WHEN tipo = 'G' OR cst IN ('030', '040', '041', '060') OR (cst = '090' AND tipo <> 'X') THEN 0
                       WHEN tipo = 'I' OR uf_parte = uf_empresa THEN interna
                       WHEN uf_parte IN ('SP', 'PR', 'MG', 'RJ', 'RS', 'SC') AND uf_empresa NOT IN ('SP', 'PR', 'MG', 'RJ', 'RS', 'SC') THEN 7
                       ELSE 12 END;
-- Electricity comes from the local distributor.
UPDATE g_item SET cfop = 1252 WHERE tipo = 'E';

-- The taxes of the stock items, as the item editor computes them from the goods value m
-- and the item's share of the header's freight d (freight over the goods by goods value;
-- the invoices have no discount or accessory expenses), n = m + d:
--   II       imports only: base the customs value m, value base x the rate of the
--            material's tariff line; on the NF-e item (vII) and its totals, in the IPI
--            and ICMS bases and, being no credit, in the landed cost
--   IPI      base n (imports: m + II), value base x rate (situation 00 when charged, 03
--            otherwise)
--   ICMS ST  the supplier's: base (n + IPI) x 1.4 (MVA 40%) at the internal rate, less
--            the own ICMS
--   ICMS     taxed situations: base n - reduction x (m + IPI + ST + d) / 100, value
--            base x rate x (1 - deferral / 100); imports: the base of the customs
--            clearance, the tax within its own base, typed by hand (m + II + IPI + PIS +
--            COFINS) / (1 - rate / 100); other situations: base n, value 0 (on transfers
--            with situation 090 the rate applies)
--   PIS/COFINS  base n (less the highlighted ICMS when the supplier holds the court
--            order and the company deducts it), situation 50 with the non-cumulative
--            rates (imports 2.1% and 9.65%), 73 at zero rate for fertilisers, seeds,
--            herbicides and veterinary vaccines, 70 for use and consumption, 98 for
--            transfers; credited under 50 only
--   DIFAL    interstate purchases for use and consumption with taxed ICMS: the
--            difference between the internal and the interstate rate on the ICMS base,
--            by the form of the material's classification or else the supplier's (null
--            reads as the single base): U base b, value b x diff / 100; D base (b - b x
--            orig / 100) / (1 - int / 100), value base x int / 100 - b x orig / 100
-- Amounts round to cents half away from zero; each value is computed from the rounded
-- base it is stored with. The landed unit cost (valor_unitario) is the item's value
-- less the credited taxes plus freight, ST and DIFAL, over the stock quantity.
ALTER TABLE g_item
  ADD COLUMN frete_parte numeric NOT NULL DEFAULT 0, ADD COLUMN valor_frete numeric NOT NULL DEFAULT 0,
  ADD COLUMN fator numeric NOT NULL DEFAULT 1, ADD COLUMN unidade_compra text, ADD COLUMN codigo_fabricante text,
  ADD COLUMN aliquota_ii numeric NOT NULL DEFAULT 0, ADD COLUMN valor_ii numeric NOT NULL DEFAULT 0,
  ADD COLUMN base_ipi numeric, ADD COLUMN valor_ipi numeric NOT NULL DEFAULT 0,
  ADD COLUMN base_st numeric, ADD COLUMN aliquota_st numeric, ADD COLUMN valor_st numeric NOT NULL DEFAULT 0,
  ADD COLUMN base_icms numeric, ADD COLUMN valor_icms numeric NOT NULL DEFAULT 0, ADD COLUMN manual numeric NOT NULL DEFAULT 0,
  ADD COLUMN credita_icms numeric NOT NULL DEFAULT 0, ADD COLUMN credita_ipi numeric NOT NULL DEFAULT 0,
  ADD COLUMN cst_pis text, ADD COLUMN aliquota_pis numeric NOT NULL DEFAULT 0, ADD COLUMN aliquota_cofins numeric NOT NULL DEFAULT 0,
  ADD COLUMN base_pis numeric, ADD COLUMN valor_pis numeric NOT NULL DEFAULT 0, ADD COLUMN valor_cofins numeric NOT NULL DEFAULT 0,
  ADD COLUMN credita_pis numeric NOT NULL DEFAULT 0,
  ADD COLUMN forma_difal text, ADD COLUMN base_difal numeric, ADD COLUMN valor_difal numeric NOT NULL DEFAULT 0,
  ADD COLUMN custo numeric;

-- Freight costs a few percent of the goods it carries: at most 8% of them.
UPDATE g_nota g SET frete = least(g.frete, round(t.mercadoria * 0.08, 2))
  FROM (SELECT sequencial_nota_entrada AS s, sum(valor_mercadoria) AS mercadoria FROM g_item GROUP BY 1) t
 WHERE t.s = g.sequencial_nota_entrada AND g.frete > 0;

-- The header's freight over the goods: the exact share d for the bases, the stored part in
-- cents with the rounding difference on the item of largest goods value.
UPDATE g_item i SET frete_parte = x.d,
                    valor_frete = x.parte + CASE WHEN x.maior = 1 THEN g.frete - x.soma_partes ELSE 0 END
  FROM (SELECT sequencial_nota_entrada AS s, numero_item AS n, d, parte,
               sum(parte) OVER (PARTITION BY sequencial_nota_entrada) AS soma_partes,
               row_number() OVER (PARTITION BY sequencial_nota_entrada ORDER BY valor_mercadoria DESC, numero_item) AS maior
          FROM (SELECT i2.sequencial_nota_entrada, i2.numero_item, i2.valor_mercadoria,
                       g2.frete * (i2.valor_mercadoria * 100 / sum(i2.valor_mercadoria) OVER w) / 100 AS d,
                       round(g2.frete * i2.valor_mercadoria / sum(i2.valor_mercadoria) OVER w, 2) AS parte
                  FROM g_item i2 JOIN g_nota g2 ON g2.sequencial_nota_entrada = i2.sequencial_nota_entrada
                 WHERE g2.frete > 0
                WINDOW w AS (PARTITION BY i2.sequencial_nota_entrada)) y) x,
       g_nota g
 WHERE i.sequencial_nota_entrada = x.s AND i.numero_item = x.n AND g.sequencial_nota_entrada = x.s;

-- Purchase units: sacks, gallons, vials, boxes, bundles and rolls of the register's
-- conversions; the supplier's own code of the material (its NF-e's cProd).
UPDATE g_item i SET unidade_compra = CASE WHEN i.tipo IN ('P', 'I') THEN coalesce(c.unidade_medida_conversao, m.codigo_unidade_medida)
                                          ELSE m.codigo_unidade_medida END,
                    fator = CASE WHEN i.tipo IN ('P', 'I') THEN coalesce(c.fator_conversao, 1) ELSE 1 END,
                    codigo_fabricante = CASE WHEN i.tipo = 'P'
                                             THEN (10 + pg_temp.h('fabricante' || g.codigo_fornecedor) % 90) || '-'
                                                  || lpad(i.codigo_material::text, 4, '0') END
  FROM zorva_mat.material m
  JOIN g_nota g ON true
  LEFT JOIN (VALUES (103, 'SC'), (104, 'FR'), (107, 'SC'), (108, 'CX'), (109, 'FD'), (112, 'GL'), (117, 'SC'),
                    (118, 'GL'), (122, 'CX'), (123, 'RL'), (124, 'CX')) u (codigo_material, unidade) ON u.codigo_material = m.codigo_material
  LEFT JOIN zorva_mat.conversao_unidade c
    ON c.codigo_material = u.codigo_material AND c.unidade_medida_conversao = u.unidade
 WHERE m.codigo_material = i.codigo_material AND g.sequencial_nota_entrada = i.sequencial_nota_entrada
   AND i.tipo IN ('P', 'X', 'I', 'T');

-- The import tax of the imported veterinary products, at the rates of their tariff lines
-- in this demo (vaccines 3002.30 at 4 %, antibiotics 3004.90 at 8 %).
UPDATE g_item SET aliquota_ii = CASE codigo_material WHEN 104 THEN 4 ELSE 8 END,
                  valor_ii = round(valor_mercadoria * CASE codigo_material WHEN 104 THEN 4 ELSE 8 END / 100, 2)
 WHERE tipo = 'I';
UPDATE g_item SET base_ipi = round(valor_mercadoria + frete_parte + valor_ii, 2),
                  valor_ipi = round(round(valor_mercadoria + frete_parte + valor_ii, 2) * aliquota_ipi / 100, 2),
                  credita_ipi = CASE WHEN aliquota_ipi > 0 AND categoria = 1 THEN 1 ELSE 0 END
 WHERE tipo IN ('P', 'X', 'I', 'T');
UPDATE g_item SET base_st = round((valor_mercadoria + frete_parte + valor_ipi) * 1.4, 2), aliquota_st = interna
 WHERE cst = '010';
UPDATE g_item SET valor_st = round(base_st * aliquota_st / 100, 2)
                             - round(round(valor_mercadoria + frete_parte, 2) * aliquota_icms / 100, 2)
 WHERE cst = '010';
UPDATE g_item SET
  base_icms = CASE WHEN cst IN ('000', '010', '020', '051', '070')
                   THEN round(valor_mercadoria + frete_parte
                              - reducao * (valor_mercadoria + valor_ipi + valor_st + frete_parte) / 100, 2)
                   ELSE round(valor_mercadoria + frete_parte, 2) END;
UPDATE g_item SET
  valor_icms = CASE WHEN cst IN ('000', '010', '020', '051', '070') OR (cst = '090' AND tipo = 'X')
                    THEN round(base_icms * aliquota_icms / 100 * (1 - coalesce(diferido, 0) / 100), 2)
                    ELSE 0 END,
  -- own ICMS is credited on goods for industry, resale and transfers, not under ST nor
  -- when all of it is deferred
  credita_icms = CASE WHEN aliquota_icms > 0 AND categoria <> 3 AND cst <> '010' AND coalesce(diferido, 0) < 100
                      THEN 1 ELSE 0 END;
UPDATE g_item i SET
  cst_pis = CASE WHEN i.tipo = 'X' THEN '98' WHEN i.categoria = 3 THEN '70'
                 WHEN i.codigo_material IN (104, 107, 117, 118) THEN '73' ELSE '50' END,
  base_pis = round(i.valor_mercadoria + i.frete_parte
                   - CASE WHEN coalesce(f.liminar_excluir_icms_base_pis, 0) = 1 AND coalesce(e.deduz_icms_pis, 0) = 1
                          THEN i.valor_icms ELSE 0 END, 2)
  FROM g_nota g
  JOIN zorva_fis.empresa e ON e.codigo_empresa = g.codigo_empresa
  LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = g.codigo_fornecedor
 WHERE g.sequencial_nota_entrada = i.sequencial_nota_entrada AND i.tipo IN ('P', 'X', 'I', 'T');
UPDATE g_item SET aliquota_pis = CASE WHEN tipo = 'I' THEN 2.1 ELSE 1.65 END,
                  aliquota_cofins = CASE WHEN tipo = 'I' THEN 9.65 ELSE 7.6 END,
                  credita_pis = 1
 WHERE cst_pis = '50';
UPDATE g_item SET valor_pis = round(base_pis * aliquota_pis / 100, 2),
                  valor_cofins = round(base_pis * aliquota_cofins / 100, 2)
 WHERE cst_pis IS NOT NULL;
UPDATE g_item SET base_icms = round((valor_mercadoria + valor_ii + valor_ipi + valor_pis + valor_cofins) / (1 - aliquota_icms / 100), 2),
                  manual = 1
 WHERE cst = '100';
UPDATE g_item SET valor_icms = round(base_icms * aliquota_icms / 100, 2), credita_icms = 1
 WHERE cst = '100';
UPDATE g_item i SET
  forma_difal = CASE WHEN c.possui_excecao_regra_difal = 1 THEN c.forma_calculo_difal ELSE f.forma_calculo_difal END
  FROM g_nota g, zorva_mat.fornecedor f, zorva_mat.material m
  LEFT JOIN zorva_fis.classificacao_fiscal c ON c.id_classificacao_fiscal = m.id_classificacao_fiscal
 WHERE g.sequencial_nota_entrada = i.sequencial_nota_entrada AND f.codigo_fornecedor = g.codigo_fornecedor
   AND m.codigo_material = i.codigo_material
   AND i.tipo = 'P' AND i.categoria = 3 AND i.uf_parte NOT IN (i.uf_empresa, 'EX') AND i.cst IN ('000', '020');
UPDATE g_item SET
  base_difal = CASE WHEN forma_difal = 'D'
                    THEN round((base_icms - base_icms * aliquota_icms / 100) / (1 - interna / 100), 2)
                    ELSE base_icms END,
  valor_difal = CASE WHEN forma_difal = 'D'
                     THEN round((base_icms - base_icms * aliquota_icms / 100) / (1 - interna / 100) * interna / 100
                                - base_icms * aliquota_icms / 100, 2)
                     ELSE round(base_icms * (interna - aliquota_icms) / 100, 2) END
 WHERE tipo = 'P' AND categoria = 3 AND uf_parte NOT IN (uf_empresa, 'EX') AND cst IN ('000', '020');
UPDATE g_item SET custo = round(
         (valor_ipi + valor_mercadoria
          - CASE WHEN credita_ipi = 1 THEN aliquota_ipi * valor_mercadoria / 100 ELSE 0 END
          - CASE WHEN credita_icms = 0 THEN 0
                 WHEN valor_mercadoria - valor_mercadoria * reducao / 100 <> 0
                 THEN aliquota_icms * (valor_mercadoria - valor_mercadoria * reducao / 100) / 100
                 ELSE valor_mercadoria * aliquota_icms / 100 END
          - credita_pis * (valor_pis + valor_cofins)
          + frete_parte + valor_ii + valor_st + valor_difal) / quantidade, 10)
 WHERE tipo IN ('P', 'X', 'I', 'T');

-- Items of the electronic documents: the NF-e's, and the CT-e's freight service.
INSERT INTO zorva_nfe.item_nota
  (id_item_nota, id_nota_fiscal, numero_item, codigo_produto, descricao, ncm, cfop, unidade, quantidade,
   valor_unitario, valor_total, codigo_situacao_tributaria, base_calculo_icms, aliquota_icms, valor_icms,
   situacao_tributaria_ipi, aliquota_ipi, valor_ipi, situacao_tributaria_pis, valor_pis, valor_cofins,
   base_ii, despesas_aduaneiras, valor_ii, valor_iof, base_calculo_ipi)
SELECT i.id_item_nota, g.id_nota_fiscal, i.numero_item,
       CASE WHEN i.tipo = 'G' THEN 'GADO' || e.id_especie_gado
            ELSE coalesce(i.codigo_fabricante, lpad(i.codigo_material::text, 6, '0')) END,
       CASE WHEN i.tipo = 'G' THEN e.descricao ELSE m.nome_material END,
       CASE WHEN i.tipo = 'G' THEN '01022990' ELSE m.ncm END,
       -- a supplier's document tells its own exit CFOP; the company's own entry NF-e the entry one
       CASE WHEN g.emitente = 0 THEN i.cfop
            WHEN i.cfop % 1000 = 556 THEN i.cfop + 4000 - 454
            WHEN i.cfop % 1000 = 653 THEN i.cfop + 4003
            ELSE i.cfop + 4000 END,
       CASE WHEN i.tipo = 'G' THEN 'CB' ELSE coalesce(i.unidade_compra, m.codigo_unidade_medida) END,
       -- in the unit of the document (the purchase unit of the stock items)
       i.quantidade / i.fator, i.valor_unitario * i.fator, i.valor_mercadoria, i.cst,
       i.base_icms, i.aliquota_icms, i.valor_icms,
       CASE WHEN i.aliquota_ipi > 0 THEN '50' ELSE '53' END, i.aliquota_ipi, i.valor_ipi,
       '01',
       -- an import's PIS/COFINS are the import ones, on the customs value
       CASE WHEN i.tipo = 'I' THEN i.valor_pis ELSE round(i.valor_mercadoria * 0.0165, 2) END,
       CASE WHEN i.tipo = 'I' THEN i.valor_cofins ELSE round(i.valor_mercadoria * 0.076, 2) END,
       CASE WHEN i.tipo = 'I' THEN i.valor_mercadoria END, CASE WHEN i.tipo = 'I' THEN 0 END,
       CASE WHEN i.tipo = 'I' THEN i.valor_ii END, CASE WHEN i.tipo = 'I' THEN 0 END, i.base_ipi
  FROM g_item i
  JOIN g_nota g ON g.sequencial_nota_entrada = i.sequencial_nota_entrada
  JOIN zorva_mat.material m ON m.codigo_material = i.codigo_material
  LEFT JOIN zorva_pec.especie_gado e ON e.id_especie_gado = 1 + i.codigo_material % 6
 WHERE g.id_modelo IN (9, 10);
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
       -- a CT-e's line is a service: its value is the header's service value, as the
       -- header's totals routine keeps it for a freight category
       CASE WHEN g.tipo = 'T' THEN 0 ELSE t.mercadoria END,
       0, g.frete, 0, t.ipi, t.st,
       CASE WHEN g.tipo = 'T' THEN t.mercadoria ELSE 0 END,
       t.mercadoria + t.ipi + t.st + g.frete,
       g.uf_parte, e.uf,
       CASE WHEN g.tipo = 'R' THEN 'Devolução referente à nota fiscal de venda ' || (20000 + g.sequencial_nota_entrada) END,
       CASE WHEN g.divergencia_baixada THEN (ARRAY['JOAO', 'ANA'])[1 + g.sequencial_nota_entrada % 2] END,
       CASE WHEN g.divergencia_baixada THEN g.data_entrada + time '16:45' END,
       CASE WHEN g.divergencia_baixada THEN 'Diferença de quantidade conferida com o fornecedor; crédito acordado.' END,
       CASE WHEN g.sequencial_nota_entrada % 97 = 0 THEN 'ANA' END,
       CASE WHEN g.sequencial_nota_entrada % 97 = 0 THEN g.data_entrada + time '10:15' + interval '2 days' END,
       CASE WHEN g.tipo = 'G' THEN g.codigo_fornecedor - 70 END,
       -- a CT-e carries the freight the company hired (by the addressee, on the road)
       CASE WHEN g.tipo IN ('P', 'X', 'G') THEN CASE WHEN g.frete > 0 THEN 0 ELSE 1 END
            WHEN g.tipo = 'T' THEN 1 END,
       CASE WHEN g.tipo IN ('G', 'X') OR g.frete > 0 THEN 1 + g.sequencial_nota_entrada % 5 END,
       CASE WHEN g.tipo IN ('G', 'X', 'T') OR g.frete > 0 THEN 1 END,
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
       CASE WHEN g.id_modelo IN (9, 10) THEN g.id_nota_fiscal END
  FROM g_nota g
  JOIN zorva_fis.empresa e ON e.codigo_empresa = g.codigo_empresa
  JOIN zorva_mat.parametro_materiais pm ON pm.codigo_empresa = g.codigo_empresa
  LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = g.codigo_fornecedor
  JOIN (SELECT sequencial_nota_entrada, sum(valor_mercadoria) AS mercadoria,
               sum(valor_ipi) AS ipi, sum(valor_st) AS st, sum(quantidade) AS quantidade
          FROM g_item GROUP BY sequencial_nota_entrada) t ON t.sequencial_nota_entrada = g.sequencial_nota_entrada;
SELECT setval('zorva_mat.seq_nota_entrada', :notas_ate);

-- Stock items: purchases, transfers, imports and the carriers' freight service (one line
-- of material 125 per CT-e, the page the freight category shows), with the taxes computed
-- above. The
-- purchase quantity is in the document's unit and the stock quantity in the material's;
-- the entry unit is the stock unit. The PIS/COFINS credit base and type are the first
-- ones the CFOP allows; the DIEF operation is the CFOP's with or without ST.
INSERT INTO zorva_mat.item_entrada
  (sequencial_item_entrada, sequencial_nota_entrada, id_item_nota, codigo_material, codigo_almoxarifado,
   codigo_unidade_medida, unidade_entrada, utilizacao, quantidade, quantidade_und, quantidade_conversao,
   quantidade_conferida, quantidade_caixa, valor_unitario, valor_unitario_item, valor_mercadoria, valor_total,
   valor_frete, custo_medio, ncm, codigo_natureza_operacao, codigo_material_fornecedor,
   codigo_situacao_tributaria, icms, reducao_icms, base_calculo_icms, valor_icms_nfe, valor_icms_destacado_nfe,
   credita_icms, icms_diferido, base_calculo_icms_st, aliquota_icms_st, valor_icms_st, credita_icms_st,
   operacao_st_dief, ipi, situacao_tributaria_ipi, base_calculo_ipi, valor_ipi, valor_ipi_nfe, credita_ipi,
   situacao_tributaria_pis, situacao_tributaria_cofins, codigo_base_credito, codigo_tipo_credito,
   base_calculo_pis, base_calculo_cofins, aliquota_pis, aliquota_cofins, aliquota_percentual_pis,
   aliquota_percentual_cofins, valor_pis_nfe, valor_cofins_nfe, credita_pis, credita_cofins,
   diferencial_aliquota, aliquota_icms_interno, aliquota_estado_origem, base_diferencial_aliquota,
   valor_diferencial_aliquota, libera_base_dif_aliquota, credita_diferencial_aliquota, forma_calculo_difal,
   tributacao_alterada_manual, liberado_valor_icms_nfe, liberado_valor_ipi_nfe, liberado_valor_pis_nfe,
   liberado_valor_cofins_nfe, liberado_valor_iss, libera_valor_desoneracao, aliquota_desoneracao,
   valor_desoneracao)
SELECT i.id_item, i.sequencial_nota_entrada, i.id_item_nota, i.codigo_material,
       -- company 1 keeps the veterinary products in its pharmacy
       CASE WHEN g.codigo_empresa = 1 AND i.codigo_material IN (104, 124) THEN 12 ELSE g.codigo_empresa * 10 + 1 END,
       i.unidade_compra, m.codigo_unidade_medida, 'C',
       i.quantidade, i.quantidade, i.quantidade / i.fator,
       CASE WHEN g.situacao = 'F' THEN i.quantidade ELSE 0 END,
       CASE WHEN i.fator > 1 THEN i.quantidade / i.fator END,
       i.custo, i.valor_unitario * i.fator, i.valor_mercadoria, i.valor_mercadoria + i.valor_ipi + i.valor_st,
       i.valor_frete, round(i.custo * 0.97, 6), m.ncm, i.cfop, i.codigo_fabricante,
       i.cst, i.aliquota_icms, i.reducao, i.base_icms, i.valor_icms, i.valor_icms,
       i.credita_icms, i.diferido, i.base_st, i.aliquota_st, i.valor_st, CASE WHEN i.valor_st > 0 THEN 1 ELSE 0 END,
       CASE WHEN i.valor_st > 0 THEN o.operacao_st_dief ELSE o.operacao_st_dief_sem END,
       i.aliquota_ipi, CASE WHEN i.aliquota_ipi > 0 THEN '00' ELSE '03' END, i.base_ipi, i.valor_ipi, i.valor_ipi,
       i.credita_ipi,
       i.cst_pis, i.cst_pis,
       (SELECT min(b.codigo_base_credito) FROM zorva_fis.base_credito_cfop b WHERE b.codigo_natureza_operacao = i.cfop),
       (SELECT min(t.codigo_tipo_credito) FROM zorva_fis.tipo_credito_cfop t WHERE t.codigo_natureza_operacao = i.cfop),
       i.base_pis, i.base_pis, i.credita_pis * i.aliquota_pis, i.credita_pis * i.aliquota_cofins,
       i.aliquota_pis, i.aliquota_cofins, i.valor_pis, i.valor_cofins, i.credita_pis, i.credita_pis,
       CASE WHEN i.base_difal IS NOT NULL THEN i.interna - i.aliquota_icms END,
       CASE WHEN i.base_difal IS NOT NULL THEN i.interna END,
       CASE WHEN i.base_difal IS NOT NULL THEN i.aliquota_icms END,
       i.base_difal, i.valor_difal, 0, CASE WHEN i.valor_difal > 0 THEN 1 ELSE 0 END, i.forma_difal,
       i.manual, 0, 0, 0, 0, 0, 0, 0, 0
  FROM g_item i
  JOIN g_nota g ON g.sequencial_nota_entrada = i.sequencial_nota_entrada
  JOIN zorva_mat.material m ON m.codigo_material = i.codigo_material
  JOIN zorva_mat.natureza_operacao o ON o.codigo_natureza_operacao = i.cfop
 WHERE g.tipo IN ('P', 'X', 'I', 'T');
SELECT setval('zorva_mat.seq_item_entrada', (SELECT max(sequencial_item_entrada) FROM zorva_mat.item_entrada)::bigint);

-- Cattle items (invoices of rural producers): heads of a species; no IPI.
INSERT INTO zorva_pec.item_especie_nota
  (id_item_especie_nota, sequencial_nota_entrada, id_especie_gado, id_item_nota, quantidade, valor_unitario,
   valor_total, codigo_unidade_medida, codigo_natureza_operacao, ncm, codigo_situacao_tributaria,
   situacao_tributaria_icms, aliquota_icms, base_calculo_icms, reducao_base_icms, valor_icms_nfe, icms_diferido,
   situacao_tributaria_pis, situacao_tributaria_cofins, base_calculo_pis, aliquota_percentual_pis,
   aliquota_percentual_cofins, valor_pis_nfe, valor_cofins_nfe, cred_presumido_piscofins)
SELECT i.id_item, i.sequencial_nota_entrada, 1 + i.codigo_material % 6, i.id_item_nota,
       i.quantidade, i.valor_unitario, i.valor_mercadoria, 'CB', i.cfop, '01022990', '051', '051', 0, 0, 0, 0, 100,
       '73', '73', i.valor_mercadoria, 0, 0, 0, 0, 1
  FROM g_item i
 WHERE i.tipo = 'G';
SELECT setval('zorva_pec.seq_item_especie_nota', (SELECT max(id_item_especie_nota) FROM zorva_pec.item_especie_nota)::bigint);

-- Description items: the electricity bill, one line.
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
  FROM g_item i JOIN g_nota g ON g.sequencial_nota_entrada = i.sequencial_nota_entrada
 WHERE i.tipo = 'E';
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
  FROM g_nota g WHERE g.tipo = 'R';
SELECT setval('zorva_ven.seq_devolucao_cliente', (SELECT max(id_devolucao_cliente) FROM zorva_ven.devolucao_cliente)::bigint);

INSERT INTO zorva_ven.devolucao_cliente_nota
  (id_devolucao_cliente_nota, id_devolucao_cliente, sequencial_nota_saida, numero_nota_saida, serie_nota_saida)
SELECT d.id_devolucao_cliente, d.id_devolucao_cliente, 900000 + d.sequencial_nota_entrada,
       20000 + d.sequencial_nota_entrada, '1'
  FROM zorva_ven.devolucao_cliente d
 WHERE d.sequencial_nota_entrada IN (SELECT sequencial_nota_entrada FROM g_nota);
SELECT setval('zorva_ven.seq_devolucao_cliente_nota', (SELECT max(id_devolucao_cliente_nota) FROM zorva_ven.devolucao_cliente_nota)::bigint);

INSERT INTO zorva_ven.devolucao_cliente_item
  (id_devolucao_cliente_item, id_devolucao_cliente_nota, id_item_nota, sequencial_produto, codigo_almoxarifado,
   quantidade, peso, valor_unitario, codigo_natureza_operacao, ncm, situacao_tributaria_icms, base_calculo_icms,
   aliquota_icms_nfe, valor_icms_nfe, situacao_tributaria_ipi, aliquota_ipi_nfe, valor_ipi_nfe,
   situacao_tributaria_pis, situacao_tributaria_cofins, valor_pis_nfe, valor_cofins_nfe, valor_frete, valor_seguro)
SELECT i.id_item, d.id_devolucao_cliente, i.id_item_nota, i.codigo_material, d.codigo_cliente % 3 + 1,
       i.quantidade, i.quantidade, i.valor_unitario, i.cfop, m.ncm, i.cst,
       round(i.valor_mercadoria * (1 - i.reducao / 100), 2), i.aliquota_icms,
       round(round(i.valor_mercadoria * (1 - i.reducao / 100), 2) * i.aliquota_icms / 100, 2),
       '03', 0, 0, '50', '50', round(i.valor_mercadoria * 0.0165, 2), round(i.valor_mercadoria * 0.076, 2), 0, 0
  FROM g_item i
  JOIN zorva_ven.devolucao_cliente d ON d.sequencial_nota_entrada = i.sequencial_nota_entrada
  JOIN zorva_mat.material m ON m.codigo_material = i.codigo_material
 WHERE i.tipo = 'R';
SELECT setval('zorva_ven.seq_devolucao_cliente_item', (SELECT max(id_devolucao_cliente_item) FROM zorva_ven.devolucao_cliente_item)::bigint);

-- Correction letters of some authorised NF-e (one or two each).
INSERT INTO zorva_nfe.nota_fiscal_cce
  (id_nota_fiscal, sequencial_evento, texto_correcao, numero_protocolo, data_registro_evento, usuario)
SELECT n.id_nota_fiscal, s,
       (ARRAY['Correção do endereço de entrega: Rua das Palmeiras, 250.',
              'Inclusão nos dados adicionais do número do pedido de compra.',
              'Correção do peso líquido informado nos volumes transportados.'])[1 + (n.id_nota_fiscal + s) % 3],
       '9' || lpad((pg_temp.h('cce' || n.id_nota_fiscal || '/' || s) % 100000000000000)::text, 14, '0'),
       least(n.data_autorizacao + make_interval(days => s), date :'notas_hoje' + time '18:30' + make_interval(mins => s)),
       (ARRAY['JOAO', 'MARIA', 'ANA'])[1 + n.id_nota_fiscal % 3]
  FROM zorva_nfe.nota_fiscal n
  CROSS JOIN LATERAL generate_series(1, 1 + (n.id_nota_fiscal % 2)::integer) s
 WHERE n.situacao = 'A' AND pg_temp.h('tem cce' || n.id_nota_fiscal) % 20 = 0
   AND n.id_nota_fiscal IN (SELECT id_nota_fiscal FROM g_nota WHERE id_modelo = 9);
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
   AND n.sequencial_nota_entrada IN (SELECT sequencial_nota_entrada FROM g_nota);

-- Transfers between the head office and its branch: the sending company is the other
-- one of 1 and 12.
INSERT INTO zorva_mat.entrada_transferencia (sequencial_nota_entrada, sequencial_nota_saida, codigo_empresa_origem)
SELECT g.sequencial_nota_entrada, 800000 + g.sequencial_nota_entrada, CASE WHEN g.codigo_empresa = 1 THEN 12 ELSE 1 END
  FROM g_nota g WHERE g.tipo = 'X';

DROP TABLE g_item, g_nota, g_preco;
