-- Card sales through the payment-link checkout and the product reclassification of a
-- load: the charge species that name the checkout, the order's link and card situation,
-- its card-transaction history, its receivable titles, its payment condition, the
-- weights and values of its items, and the stock-account entries its items came from.

-- Charge species: how a title is charged. tipo_integracao_api 1 is the payment-link
-- checkout of the registry API id_integracao_api; prec_acresc_pre_autorizado is the
-- surcharge (percent) pre-authorised on top of the order's value; id_auto_texto_integracao
-- the text of the notification that sends the link.
CREATE TABLE IF NOT EXISTS zorva_fin.especie_cobranca (
  id_especie_cobranca        numeric(10) PRIMARY KEY,
  descricao                  text NOT NULL
);
ALTER TABLE zorva_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS prec_acresc_pre_autorizado numeric(7,4),
  ADD COLUMN IF NOT EXISTS tipo_integracao_api        numeric(2),
  ADD COLUMN IF NOT EXISTS id_integracao_api          numeric(10)
                           REFERENCES zorva_mat.integracao_api,
  ADD COLUMN IF NOT EXISTS id_auto_texto_integracao   numeric(10) REFERENCES zorva.auto_texto;

-- Payment conditions: tipo_condicao 'D' splits by the issue day (each installment row
-- covers a range of days of the month), any other type has all its rows.
CREATE TABLE IF NOT EXISTS zorva_ven.condicao_pagamento (
  codigo_condicao_pagamento numeric(10) PRIMARY KEY,
  descricao                 text NOT NULL,
  tipo_condicao             varchar(1)
);
CREATE TABLE IF NOT EXISTS zorva_ven.parcela_condicao_pagamento (
  codigo_condicao_pagamento numeric(10) NOT NULL REFERENCES zorva_ven.condicao_pagamento
                            ON DELETE CASCADE,
  parcela                   numeric(3) NOT NULL,
  dias                      numeric(4),
  dia_inicial               numeric(2),
  dia_final                 numeric(2),
  PRIMARY KEY (codigo_condicao_pagamento, parcela)
);

-- The order's card sale: its charge species and payment condition, the payment link at
-- the checkout (id_link, url_link), the checkout's order number of the payment made
-- through it, the card situation ('P' link open, 'A' paid, authorised or captured, 'R'
-- denied, 'C' expired, cancelled or voided), the pre-authorised surcharge in force and
-- the dates the checkout steps read and write. situacao 'E' is an order sent for payment.
ALTER TABLE zorva_ven.pedido DROP CONSTRAINT IF EXISTS pedido_situacao_check;
ALTER TABLE zorva_ven.pedido
  ADD CONSTRAINT pedido_situacao_check CHECK (situacao IN ('D', 'A', 'C', 'F', 'E')),
  ADD COLUMN IF NOT EXISTS id_especie_cobranca       numeric(10)
                           REFERENCES zorva_fin.especie_cobranca,
  ADD COLUMN IF NOT EXISTS codigo_condicao_pagamento numeric(10)
                           REFERENCES zorva_ven.condicao_pagamento,
  ADD COLUMN IF NOT EXISTS id_link                   text,
  ADD COLUMN IF NOT EXISTS url_link                  text,
  ADD COLUMN IF NOT EXISTS order_number_link         text,
  ADD COLUMN IF NOT EXISTS cartao_situacao           varchar(1)
                           CHECK (cartao_situacao IN ('P', 'A', 'R', 'C')),
  ADD COLUMN IF NOT EXISTS perc_pre_autorizacao      numeric(7,4),
  ADD COLUMN IF NOT EXISTS data_entrega              timestamp,
  ADD COLUMN IF NOT EXISTS data_alteracao            timestamp;

-- Every step of an order's card sale: operacao 'A' link opened, 'P' paid through the
-- link, 'F' payment read by its order number, 'V' captured, 'C' cancelled, denied or
-- voided; status the checkout's code (1 pending, 2 paid, 3 denied, 4 expired,
-- 5 cancelled, 6 not finished, 7 authorised, 8 charged back); valor in reais.
CREATE SEQUENCE IF NOT EXISTS zorva_ven.sq_historico_transacao_cartao;
CREATE TABLE IF NOT EXISTS zorva_ven.historico_transacao_cartao (
  id_historico_transacao_cartao numeric(12) PRIMARY KEY,
  sequencial_pedido             numeric(10) NOT NULL REFERENCES zorva_ven.pedido ON DELETE CASCADE,
  operacao                      varchar(1) NOT NULL CHECK (operacao IN ('A', 'P', 'F', 'V', 'C')),
  data                          timestamp NOT NULL,
  data_evento                   timestamp,
  vigencia_autorizacao          timestamp,
  valor                         numeric(15,2),
  status                        numeric(2),
  bandeira                      text,
  codigo_autorizacao            text,
  link_preautorizacao           text
);
ALTER TABLE zorva_ven.historico_transacao_cartao
  ALTER COLUMN id_historico_transacao_cartao SET DEFAULT nextval('zorva_ven.sq_historico_transacao_cartao');
CREATE INDEX IF NOT EXISTS historico_transacao_cartao_pedido
  ON zorva_ven.historico_transacao_cartao (sequencial_pedido);

-- The receivable titles an order's invoicing generated.
CREATE TABLE IF NOT EXISTS zorva_fin.relacionamento_titulo_receber (
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES zorva_fin.titulo_receber
                            ON DELETE CASCADE,
  sequencial_pedido         numeric(10) NOT NULL REFERENCES zorva_ven.pedido ON DELETE CASCADE,
  PRIMARY KEY (sequencial_titulo_receber, sequencial_pedido)
);
CREATE INDEX IF NOT EXISTS relacionamento_titulo_receber_pedido
  ON zorva_fin.relacionamento_titulo_receber (sequencial_pedido);

-- What the link's description and weight read of the products and items: the product's
-- net weight, its average stock weight, its weight unit ('KG' a kilogram product), and
-- the item's unit value and measure ('U' sold by the unit).
ALTER TABLE zorva_ven.produto
  ADD COLUMN IF NOT EXISTS peso_liquido          numeric(15,3),
  ADD COLUMN IF NOT EXISTS peso_medio_estoque    numeric(15,3),
  ADD COLUMN IF NOT EXISTS codigo_unidade_peso   text;
ALTER TABLE zorva_ven.item_pedido
  ADD COLUMN IF NOT EXISTS valor_unitario        numeric(15,4),
  ADD COLUMN IF NOT EXISTS tipo_medida           varchar(1),
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente_entrada numeric(10);

-- The EFD item types of the materials (00 goods for resale, 04 finished products...).
CREATE TABLE IF NOT EXISTS zorva_fis.tipo_item_efd (
  codigo_tipo_item_efd varchar(2) PRIMARY KEY,
  descricao            text NOT NULL
);
ALTER TABLE zorva_mat.material
  ADD COLUMN IF NOT EXISTS codigo_tipo_item_efd varchar(2) REFERENCES zorva_fis.tipo_item_efd;

-- The stock's current account of the sales products: operacao 'E' an entry, 'S' an exit.
-- An order item names the entry its goods came from; a shipped box may be of another
-- product (a reclassification).
CREATE TABLE IF NOT EXISTS zorva_ven.conta_corrente_estoque (
  sequencial_conta_corrente numeric(10) PRIMARY KEY,
  sequencial_produto        numeric(10) NOT NULL REFERENCES zorva_ven.produto,
  codigo_almoxarifado       numeric(10),
  operacao                  varchar(1) NOT NULL CHECK (operacao IN ('E', 'S')),
  data_movimento            timestamp NOT NULL DEFAULT sysdate(),
  quantidade                numeric(15,4),
  peso                      numeric(15,3)
);
