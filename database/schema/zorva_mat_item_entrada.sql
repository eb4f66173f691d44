-- Registers of the stock items of an incoming invoice: unit conversions, the suppliers'
-- codes of the materials, warehouses, PIS/COFINS credit bases and types per CFOP, the
-- PIS/COFINS rates per fiscal classification, tax observations per CFOP, DIFAL
-- parameters, EFD adjustment codes of relieved ICMS, storage remittances (exit
-- invoices), lots; and the items' view with the names the item editor shows.

-- The item editor lets the material be changed only for purchases by grid (1).
ALTER TABLE zorva.config_zorva ADD COLUMN compra_grade numeric(1);

-- Conversions of a material: one unidade_medida_conversao is fator_conversao units of
-- the material's stock unit (a sack 'SC' of 25 kg: fator 25 for a material kept in 'KG').
CREATE TABLE zorva_mat.conversao_unidade (
  codigo_material          numeric(10) NOT NULL REFERENCES zorva_mat.material ON DELETE CASCADE,
  unidade_medida_conversao text NOT NULL REFERENCES zorva_mat.unidade_medida,
  fator_conversao          numeric(15,6) NOT NULL CHECK (fator_conversao > 0),
  PRIMARY KEY (codigo_material, unidade_medida_conversao)
);

-- Units that mean the material's stock unit under another code (factor 1), as some
-- suppliers write it ('KGS', 'PC' for 'UN', ...).
CREATE TABLE zorva_mat.unidade_equivalente (
  codigo_material       numeric(10) NOT NULL REFERENCES zorva_mat.material ON DELETE CASCADE,
  codigo_unidade_medida text NOT NULL REFERENCES zorva_mat.unidade_medida,
  PRIMARY KEY (codigo_material, codigo_unidade_medida)
);

-- The supplier's own code of a material (cProd of its NF-e) and the unit it sells it in.
CREATE TABLE zorva_mat.material_fornecedor (
  codigo_fornecedor          numeric(10) NOT NULL REFERENCES zorva_mat.fornecedor ON DELETE CASCADE,
  codigo_material_fornecedor text NOT NULL,
  codigo_material            numeric(10) NOT NULL REFERENCES zorva_mat.material ON DELETE CASCADE,
  codigo_unidade_medida      text REFERENCES zorva_mat.unidade_medida,
  PRIMARY KEY (codigo_fornecedor, codigo_material_fornecedor)
);
CREATE INDEX material_fornecedor_material ON zorva_mat.material_fornecedor (codigo_material, codigo_fornecedor);

-- Warehouses of the companies; the view lists the active ones (what an item may name).
CREATE TABLE zorva_mat.almoxarifado (
  codigo_almoxarifado numeric(4) PRIMARY KEY,
  nome                text NOT NULL,
  codigo_empresa      numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  ativo               numeric(1) NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1))
);
CREATE VIEW zorva_mat.v_almoxarifado AS
  SELECT a.codigo_almoxarifado, a.nome, a.codigo_empresa
    FROM zorva_mat.almoxarifado a
   WHERE a.ativo = 1;

-- PIS/COFINS credit bases (EFD Contribuições table 4.3.7, codes 01-18) and credit types
-- (table 4.3.6, codes 101-308), and the ones each CFOP allows.
CREATE TABLE zorva_fis.base_credito_pis_cofins (
  codigo_credito numeric(2) PRIMARY KEY,
  descricao      text NOT NULL
);
CREATE TABLE zorva_fis.tipo_credito_pis_cofins (
  codigo_credito numeric(3) PRIMARY KEY,
  descricao      text NOT NULL
);
CREATE TABLE zorva_fis.base_credito_cfop (
  codigo_base_credito      numeric(2) NOT NULL REFERENCES zorva_fis.base_credito_pis_cofins ON DELETE CASCADE,
  codigo_natureza_operacao numeric(4) NOT NULL REFERENCES zorva_mat.natureza_operacao ON DELETE CASCADE,
  PRIMARY KEY (codigo_natureza_operacao, codigo_base_credito)
);
CREATE TABLE zorva_fis.tipo_credito_cfop (
  codigo_tipo_credito      numeric(3) NOT NULL REFERENCES zorva_fis.tipo_credito_pis_cofins ON DELETE CASCADE,
  codigo_natureza_operacao numeric(4) NOT NULL REFERENCES zorva_mat.natureza_operacao ON DELETE CASCADE,
  PRIMARY KEY (codigo_natureza_operacao, codigo_tipo_credito)
);

-- PIS/COFINS of a fiscal classification per CFOP and situation: the rates of purchases
-- from companies (classificacao_fiscal_pc) and from natural persons (_pc_fisica), with
-- the revenue nature and the observation of the EFD.
CREATE SEQUENCE zorva_fis.seq_classificacao_fiscal_pc;
CREATE TABLE zorva_fis.classificacao_fiscal_pc (
  id_classificacao_fiscal_pc     numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fis.seq_classificacao_fiscal_pc'),
  id_classificacao_fiscal        numeric(10) NOT NULL REFERENCES zorva_fis.classificacao_fiscal ON DELETE CASCADE,
  codigo_natureza_operacao       numeric(4) NOT NULL REFERENCES zorva_mat.natureza_operacao,
  codigo_situacao_pis_cofins     varchar(2) NOT NULL REFERENCES zorva_fis.situacao_tributaria_pis_cofins,
  aliquota_pis                   numeric(7,4) NOT NULL DEFAULT 0,
  aliquota_cofins                numeric(7,4) NOT NULL DEFAULT 0,
  id_natureza_receita_pis_cofins numeric(10) REFERENCES zorva_fis.natureza_receita_pis_cofins,
  id_observacao_pis_cofins       numeric(10) REFERENCES zorva_fis.observacao_pis_cofins,
  UNIQUE (id_classificacao_fiscal, codigo_natureza_operacao, codigo_situacao_pis_cofins)
);
CREATE TABLE zorva_fis.classificacao_fiscal_pc_fisica (
  LIKE zorva_fis.classificacao_fiscal_pc INCLUDING DEFAULTS,
  PRIMARY KEY (id_classificacao_fiscal_pc),
  UNIQUE (id_classificacao_fiscal, codigo_natureza_operacao, codigo_situacao_pis_cofins),
  FOREIGN KEY (id_classificacao_fiscal) REFERENCES zorva_fis.classificacao_fiscal ON DELETE CASCADE,
  FOREIGN KEY (codigo_natureza_operacao) REFERENCES zorva_mat.natureza_operacao,
  FOREIGN KEY (codigo_situacao_pis_cofins) REFERENCES zorva_fis.situacao_tributaria_pis_cofins,
  FOREIGN KEY (id_natureza_receita_pis_cofins) REFERENCES zorva_fis.natureza_receita_pis_cofins,
  FOREIGN KEY (id_observacao_pis_cofins) REFERENCES zorva_fis.observacao_pis_cofins
);

-- Tax observations of a CFOP (sequencial_natureza_operacao is the CFOP code) for a tax
-- kind (3 PIS, 4 COFINS) and a company (null: every company): an entry of that CFOP
-- credits the tax.
CREATE SEQUENCE zorva_mat.seq_observacao_imposto;
CREATE TABLE zorva_mat.observacao_imposto (
  id_observacao_imposto        numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_observacao_imposto'),
  sequencial_natureza_operacao numeric(4) NOT NULL REFERENCES zorva_mat.natureza_operacao ON DELETE CASCADE,
  codigo_tipo_imposto          numeric(2) NOT NULL REFERENCES zorva_fis.tipo_imposto,
  codigo_empresa               numeric(4) REFERENCES zorva_fis.empresa ON DELETE CASCADE,
  observacao                   text
);
CREATE INDEX observacao_imposto_cfop ON zorva_mat.observacao_imposto (sequencial_natureza_operacao, codigo_tipo_imposto);

-- DIFAL form of the automatic entry taxes per origin and destination state and entry
-- category, optionally narrowed by the supplier's establishment nature and framing, the
-- fiscal classification, the CFOP and the ICMS situation (0 or '0' matches any) and a
-- validity period (a null limit is open). difal_forma_calculo 'U' single base, 'D' double.
CREATE SEQUENCE zorva_fis.seq_parametro_imp_ent_icms;
CREATE TABLE zorva_fis.parametro_imp_ent_icms (
  id_parametro_imp_ent_icms     numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fis.seq_parametro_imp_ent_icms'),
  uf_origem                     varchar(2) NOT NULL REFERENCES zorva_mat.estado,
  uf_destino                    varchar(2) NOT NULL REFERENCES zorva_mat.estado,
  sequencial_categoria_entrada  numeric(10) NOT NULL REFERENCES zorva_mat.categoria_nota_entrada ON DELETE CASCADE,
  natureza_estabelecimento      numeric(2) NOT NULL DEFAULT 0,
  enquadramento_estabelecimento numeric(2) NOT NULL DEFAULT 0,
  id_classificacao_fiscal       numeric(10) NOT NULL DEFAULT 0,
  codigo_natureza_operacao      numeric(4) NOT NULL DEFAULT 0,
  codigo_situacao_tributaria    text NOT NULL DEFAULT '0',
  data_inicial                  date,
  data_final                    date,
  difal_forma_calculo           char(1) CHECK (difal_forma_calculo IN ('U', 'D'))
);
CREATE INDEX parametro_imp_ent_icms_ufs ON zorva_fis.parametro_imp_ent_icms (uf_origem, uf_destino, sequencial_categoria_entrada);

-- EFD adjustment codes (table 5.1.1 of the state) per company state, purpose and entry
-- category; purpose 'ID' holds the codes of relieved ICMS.
CREATE SEQUENCE zorva_mat.seq_categoria_ajustes_efd;
CREATE TABLE zorva_mat.categoria_ajustes_efd (
  id_categoria_ajustes_efd     numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_categoria_ajustes_efd'),
  uf                           varchar(2) NOT NULL REFERENCES zorva_mat.estado,
  finalidade                   varchar(2) NOT NULL,
  sequencial_categoria_entrada numeric(10) NOT NULL REFERENCES zorva_mat.categoria_nota_entrada ON DELETE CASCADE,
  codigo_ajuste                varchar(10) NOT NULL,
  id_historico_icms            numeric(10)
);
CREATE INDEX categoria_ajustes_efd_uf ON zorva_mat.categoria_ajustes_efd (uf, finalidade, sequencial_categoria_entrada);

-- Products sold (the sales side's view of a material), order categories and the exit
-- invoices with their items: what a storage remittance returned by an entry is.
-- remessa_armazenagem = 1: the category sends goods to storage. Exit situation 'I'
-- issued, 'C' cancelled.
CREATE TABLE zorva_ven.produto (
  sequencial_produto    numeric(10) PRIMARY KEY,
  codigo_produto        text NOT NULL,
  descricao             text NOT NULL,
  codigo_material       numeric(10) REFERENCES zorva_mat.material,
  codigo_unidade_medida text REFERENCES zorva_mat.unidade_medida
);
CREATE INDEX produto_material ON zorva_ven.produto (codigo_material);

-- cnpj_intermediador, identificacao_perfil: the intermediary of the category's sales
-- (a marketplace) that their NF-e name (the NF-e's categoria is the category's code).
CREATE TABLE zorva_ven.categoria_pedido (
  codigo_categoria_pedido numeric(6) PRIMARY KEY,
  descricao               text NOT NULL,
  remessa_armazenagem     numeric(1) NOT NULL DEFAULT 0 CHECK (remessa_armazenagem IN (0, 1)),
  cnpj_intermediador      varchar(14) CHECK (cnpj_intermediador ~ '^[0-9]{14}$'),
  identificacao_perfil    varchar(60)
);

CREATE TABLE zorva_mat.nota_saida (
  sequencial_nota_saida   numeric(10) PRIMARY KEY,
  codigo_empresa          numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  nota_saida              numeric(9) NOT NULL,
  serie                   text,
  data_emissao            date,
  situacao                varchar(1) NOT NULL DEFAULT 'I',
  codigo_cliente          numeric(10) REFERENCES zorva_fin.cliente,
  codigo_categoria_pedido numeric(6) REFERENCES zorva_ven.categoria_pedido
);
CREATE INDEX nota_saida_numero ON zorva_mat.nota_saida (nota_saida);

CREATE TABLE zorva_ven.item_saida_produto (
  sequencial_item_saida numeric(10) PRIMARY KEY,
  sequencial_nota_saida numeric(10) NOT NULL REFERENCES zorva_mat.nota_saida ON DELETE CASCADE,
  sequencial_produto    numeric(10) NOT NULL REFERENCES zorva_ven.produto,
  quantidade            numeric(15,4) NOT NULL DEFAULT 0,
  valor_unitario        numeric(21,10) NOT NULL DEFAULT 0
);
CREATE INDEX item_saida_produto_nota ON zorva_ven.item_saida_produto (sequencial_nota_saida);

-- Lots and expiry dates of the items of materials that control them, and the parts of
-- lots transferred to another item.
CREATE SEQUENCE zorva_mat.seq_lote_validade;
CREATE TABLE zorva_mat.lote_validade (
  id_lote_validade          numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_lote_validade'),
  sequencial_item_entrada   numeric(10) REFERENCES zorva_mat.item_entrada ON DELETE CASCADE,
  sequencial_produto        numeric(10) REFERENCES zorva_ven.produto,
  quantidade                numeric(15,4) NOT NULL DEFAULT 0 CHECK (quantidade >= 0),
  data_validade             date,
  numero_lote_fabrica       text,
  documento                 text,
  referencia                text,
  id_item_compra            numeric(10),
  id_devolucao_cliente_item numeric(10),
  etiqueta_impressa         numeric(1) NOT NULL DEFAULT 0
);
CREATE INDEX lote_validade_item ON zorva_mat.lote_validade (sequencial_item_entrada);

CREATE TABLE zorva_mat.lote_validade_transferencia (
  id_lote_validade        numeric(10) NOT NULL REFERENCES zorva_mat.lote_validade ON DELETE CASCADE,
  sequencial_item_entrada numeric(10) NOT NULL REFERENCES zorva_mat.item_entrada ON DELETE CASCADE,
  quantidade              numeric(15,4) NOT NULL DEFAULT 0,
  PRIMARY KEY (id_lote_validade, sequencial_item_entrada)
);

-- The traceability groups (rastro) of an NF-e item: the batches the goods came in, as the
-- supplier declared them (nLote, qLote in the item's unit, dFab, dVal, cAgreg). The lots of
-- the stock item of that NF-e item are generated from them.
CREATE SEQUENCE zorva_nfe.seq_item_nota_rastro;
CREATE TABLE zorva_nfe.item_nota_rastro (
  id_item_nota_rastro numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_item_nota_rastro'),
  id_item_nota        numeric(10) NOT NULL REFERENCES zorva_nfe.item_nota ON DELETE CASCADE,
  numero_lote         varchar(20) NOT NULL,
  quantidade          numeric(11,3) NOT NULL CHECK (quantidade > 0),
  data_fabricacao     date,
  data_validade       date,
  codigo_agregacao    varchar(20)
);
CREATE INDEX item_nota_rastro_item ON zorva_nfe.item_nota_rastro (id_item_nota);

-- The stock items with what the item editor shows beside their codes: the material's
-- name, lot flag and fiscal classification; the warehouse's name; the remittance's
-- number (nota_remessa); the CFOP's name, direction (operacao) and type (tipo_natureza);
-- the descriptions of the ICMS, IPI and PIS/COFINS situations and the ICMS situation's
-- taxation type; the descriptions of the PIS/COFINS credit base and type; the invoice's
-- company, supplier and the header values the landed cost spreads over the items
-- (total_produtos_nota, descontos_nota, despesas_acessorias_nota, frete_nota); and
-- aliquotaestadoorigem, the origin state's rate derived from the internal rate and the
-- rate difference when the item has none (internal − difference, when the difference
-- and the internal rate are positive and the origin rate is 0 or null).
CREATE VIEW zorva_mat.v_item_entrada AS
  SELECT i.*,
         m.nome_material,
         m.utiliza_lote_validade,
         m.id_classificacao_fiscal,
         a.nome                      AS nome_almoxarifado,
         ns.nota_saida               AS nota_remessa,
         o.nome                      AS descricao_natureza_operacao,
         o.operacao,
         o.tipo_natureza,
         st.descricao                AS descricao_situacao_tributaria,
         st.codigo_tipo_tributacao,
         si.descricao                AS descricao_situacao_ipi,
         sp.descricao                AS descricao_situacao_pis_cofins,
         bc.descricao                AS descricao_base_credito,
         tc.descricao                AS descricao_tipo_credito,
         n.codigo_empresa,
         n.codigo_fornecedor,
         n.total_produtos            AS total_produtos_nota,
         n.descontos                 AS descontos_nota,
         n.despesas_acessorias       AS despesas_acessorias_nota,
         n.frete                     AS frete_nota,
         CASE WHEN i.diferencial_aliquota > 0 AND coalesce(i.aliquota_estado_origem, 0) = 0
                   AND i.aliquota_icms_interno > 0
              THEN i.aliquota_icms_interno - i.diferencial_aliquota END AS aliquotaestadoorigem
    FROM zorva_mat.item_entrada i
    JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada
    LEFT JOIN zorva_mat.material m ON m.codigo_material = i.codigo_material
    LEFT JOIN zorva_mat.almoxarifado a ON a.codigo_almoxarifado = i.codigo_almoxarifado
    LEFT JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = i.sequencial_nota_saida
    LEFT JOIN zorva_mat.natureza_operacao o ON o.codigo_natureza_operacao = i.codigo_natureza_operacao
    LEFT JOIN zorva_fis.situacao_tributaria st ON st.codigo_situacao_tributaria = i.codigo_situacao_tributaria
    LEFT JOIN zorva_fis.situacao_tributaria_ipi si ON si.codigo_situacao_ipi = i.situacao_tributaria_ipi
    LEFT JOIN zorva_fis.situacao_tributaria_pis_cofins sp ON sp.codigo_situacao_pis_cofins = i.situacao_tributaria_pis
    LEFT JOIN zorva_fis.base_credito_pis_cofins bc ON bc.codigo_credito = i.codigo_base_credito
    LEFT JOIN zorva_fis.tipo_credito_pis_cofins tc ON tc.codigo_credito = i.codigo_tipo_credito;
