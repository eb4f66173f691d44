-- Expedition files: a customer may ask to receive, with each invoice shipped to it, a file
-- describing the shipment (the boxes read by the loading reader) in a layout configured for
-- it; and a carrier may ask for an e-mail listing the invoices of each manifest it carries.

-- A layout of expedition or reception files. formato is the file format: "T" comma,
-- "P" semicolon, "F" fixed width, "I" pipe (.txt), "E" spreadsheet (.csv), "J" JSON
-- (compared exactly: another text writes no file).
CREATE SEQUENCE zorva_ven.sq_layout_arquivo_exp_rec;
CREATE TABLE zorva_ven.layout_arquivo_exp_rec (
  id_layout_arquivo_exp_rec numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.sq_layout_arquivo_exp_rec'),
  descricao                 text NOT NULL,
  formato                   varchar(1) NOT NULL,
  ativo                     numeric(1) NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1)),
  expedicao                 numeric(1) NOT NULL DEFAULT 1 CHECK (expedicao IN (0, 1))  -- 0 reception
);

-- The catalogue of the fields a layout may use: campo is a column of the expedition data
-- (v_dados_layout_arquivo_exp_rec), descricao its name in the file. The name decides how
-- a value is written: "Texto Fixo…" writes the field's format itself, "Data…" a date,
-- "…Hora…" a time, "Zeros…" zeros.
CREATE TABLE zorva_ven.exp_expedicao_campos (
  campo          text PRIMARY KEY CHECK (campo ~ '^[A-Za-z_][A-Za-z0-9_]*$'),
  descricao      text NOT NULL,
  permite_edicao numeric(1) NOT NULL DEFAULT 0
);
CREATE VIEW zorva_ven.v_exp_expedicao_campos_disp AS
SELECT campo, descricao, permite_edicao FROM zorva_ven.exp_expedicao_campos;

-- The fields of a layout, in order; formato is the field's format (a number mask such as
-- "99990,00", a date pattern such as "dd/mm/yyyy", a time pattern such as "HH24:MI", an
-- edit mask such as "99.999.999/9999-99", or the fixed text).
CREATE SEQUENCE zorva_ven.sq_layout_exp_rec_campos;
CREATE TABLE zorva_ven.layout_exp_rec_campos (
  id_layout_exp_rec_campos  numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.sq_layout_exp_rec_campos'),
  id_layout_arquivo_exp_rec numeric(10) NOT NULL REFERENCES zorva_ven.layout_arquivo_exp_rec ON DELETE CASCADE,
  campo                     text NOT NULL,
  formato                   text,
  ordem                     numeric(4) NOT NULL
);
CREATE INDEX layout_exp_rec_campos_layout ON zorva_ven.layout_exp_rec_campos (id_layout_arquivo_exp_rec, ordem);
CREATE VIEW zorva_ven.v_arquivo_expedicao AS
SELECT c.id_layout_arquivo_exp_rec, c.campo, c.formato, c.ordem, l.formato AS formato_arquivo
  FROM zorva_ven.layout_exp_rec_campos c
  JOIN zorva_ven.layout_arquivo_exp_rec l ON l.id_layout_arquivo_exp_rec = c.id_layout_arquivo_exp_rec;

-- When the loading reader read the box.
ALTER TABLE zorva_ven.item_pedido_lote ADD COLUMN IF NOT EXISTS data_hora_leitura timestamp;

-- The expedition data of an invoice: one row per box of its order shipped with the reader.
CREATE VIEW zorva_ven.v_dados_layout_arquivo_exp_rec AS
SELECT n.id_nota_fiscal, n.numero_documento AS numero_nota, n.serie, n.data_emissao,
       n.chave_acesso, e.cgc AS cnpj_emitente, n.cnpj_destinatario, n.nome_dest,
       p.numero_pedido, pr.codigo_produto, pr.descricao AS descricao_produto, l.codigo_caixa,
       l.peso AS peso_caixa, l.data_producao, l.data_hora_leitura AS hora_leitura,
       NULL::text AS texto_fixo_1, NULL::text AS texto_fixo_2, NULL::text AS zeros_1
  FROM zorva_nfe.nota_fiscal n
  JOIN zorva_mat.nota_saida ns ON ns.id_nota_fiscal = n.id_nota_fiscal
  JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa
  JOIN zorva_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido
  JOIN zorva_ven.item_pedido ip ON ip.sequencial_pedido = p.sequencial_pedido AND ip.modo_embarque = 'L'
  JOIN zorva_ven.item_pedido_lote l ON l.sequencial_item_pedido = ip.sequencial_item_pedido
  JOIN zorva_ven.produto pr ON pr.sequencial_produto = ip.sequencial_produto
 ORDER BY l.id_item_pedido_lote;

INSERT INTO zorva_ven.exp_expedicao_campos (campo, descricao, permite_edicao) VALUES
  ('NUMERO_NOTA', 'Nota Fiscal', 0), ('SERIE', 'Serie', 0), ('DATA_EMISSAO', 'Data Emissao', 0),
  ('CHAVE_ACESSO', 'Chave de Acesso', 0), ('CNPJ_EMITENTE', 'CNPJ Emitente', 0),
  ('CNPJ_DESTINATARIO', 'CNPJ Destinatario', 0), ('NOME_DEST', 'Destinatario', 0),
  ('NUMERO_PEDIDO', 'Pedido', 0), ('CODIGO_PRODUTO', 'Produto', 0),
  ('DESCRICAO_PRODUTO', 'Descricao Produto', 0), ('CODIGO_CAIXA', 'Caixa', 0),
  ('PESO_CAIXA', 'Peso Caixa', 0), ('DATA_PRODUCAO', 'Data Producao', 0),
  ('HORA_LEITURA', 'Hora Leitura', 0), ('TEXTO_FIXO_1', 'Texto Fixo 1', 1),
  ('TEXTO_FIXO_2', 'Texto Fixo 2', 1), ('ZEROS_1', 'Zeros 1', 1);

-- The customer's expedition file by e-mail (1) and its layout.
ALTER TABLE zorva_fin.cliente
  ADD COLUMN IF NOT EXISTS enviar_arquivo_expedicao_email numeric(1) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_layout_arquivo_exp_rec numeric(10) REFERENCES zorva_ven.layout_arquivo_exp_rec;

-- The company's text of the expedition e-mail (an auto-text of notification process 7).
ALTER TABLE zorva_ven.parametros
  ADD COLUMN IF NOT EXISTS id_auto_texto_exped_fat_email numeric(10) REFERENCES zorva.auto_texto ON DELETE SET NULL;

-- A carrier told by e-mail of the invoices it carries (1), with its text.
ALTER TABLE zorva_ven.transportadora
  ADD COLUMN IF NOT EXISTS enviar_email_transportadora numeric(1) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_auto_texto numeric(10) REFERENCES zorva.auto_texto ON DELETE SET NULL;

-- The vehicle of a manifest.
ALTER TABLE zorva_ven.romaneio ADD COLUMN IF NOT EXISTS placa_veiculo varchar(8);

-- The company's address for outgoing billing e-mails.
ALTER TABLE zorva_fis.empresa ADD COLUMN IF NOT EXISTS email_faturamento text;
