-- Schema zorva_fin and neighbours: what the payable-title editor shows about a title's
-- life beside its own payments: payments made through an invoice title (approved, or
-- still awaiting approval in the workflow), payment reversals, advances to suppliers and
-- what compensated them, conversions of titles into other titles, and the histories of
-- cancelled electronic payments and of cancelled settlements.

-- A title paid as part of an invoice title (fatura): the invoice title groups several
-- titles of one supplier and pays them at once. sequencial_titulo_fatura is the invoice
-- title; a payment that came from a supplier return names it in
-- zorva_mat.nota_devolucao_abatimento.
CREATE SEQUENCE zorva_fin.sq_pagamento_fatura;
CREATE TABLE zorva_fin.pagamento_fatura (
  id_pagamento_fatura      numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_pagamento_fatura'),
  sequencial_titulo_pagar  numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  sequencial_titulo_fatura numeric(10) REFERENCES zorva_fin.titulo_pagar,
  data_pagamento           date NOT NULL,
  valor_bruto              numeric(15,2) NOT NULL,
  acrescimo1               numeric(15,2) NOT NULL DEFAULT 0,
  acrescimo2               numeric(15,2) NOT NULL DEFAULT 0,
  desconto1                numeric(15,2) NOT NULL DEFAULT 0,
  desconto2                numeric(15,2) NOT NULL DEFAULT 0,
  valor_liquido            numeric(15,2) NOT NULL,
  observacao               text,
  usuario                  text NOT NULL DEFAULT zorva.usuario(),
  data_criacao             timestamp NOT NULL DEFAULT sysdate()
);
CREATE INDEX pagamento_fatura_titulo ON zorva_fin.pagamento_fatura (sequencial_titulo_pagar);

-- Supplier returns (devolução a fornecedor) and the invoice payments they settled.
CREATE SEQUENCE zorva_mat.sq_nota_devolucao;
CREATE TABLE zorva_mat.nota_devolucao (
  id_nota_devolucao numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.sq_nota_devolucao'),
  numero_nota       numeric(10) NOT NULL
);
CREATE TABLE zorva_mat.nota_devolucao_abatimento (
  id_nota_devolucao   numeric(10) NOT NULL REFERENCES zorva_mat.nota_devolucao,
  id_pagamento_fatura numeric(10) NOT NULL,
  PRIMARY KEY (id_pagamento_fatura, id_nota_devolucao)
);

-- Invoice payments still in the approval workflow: situacao 'P' pending, 'A' approved
-- (then also in zorva_fin.pagamento_fatura), 'R' refused.
CREATE SEQUENCE zorva_ger.sq_pagamento_fatura_wf;
CREATE TABLE zorva_ger.pagamento_fatura_wf (
  id_pagamento_fatura_wf   numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ger.sq_pagamento_fatura_wf'),
  id_pagamento_fatura      numeric(10),
  sequencial_titulo_pagar  numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  sequencial_titulo_fatura numeric(10) REFERENCES zorva_fin.titulo_pagar,
  situacao                 varchar(1) NOT NULL DEFAULT 'P' CHECK (situacao IN ('P', 'A', 'R')),
  data_pagamento           date NOT NULL,
  valor_bruto              numeric(15,2) NOT NULL,
  acrescimo1               numeric(15,2) NOT NULL DEFAULT 0,
  acrescimo2               numeric(15,2) NOT NULL DEFAULT 0,
  desconto1                numeric(15,2) NOT NULL DEFAULT 0,
  desconto2                numeric(15,2) NOT NULL DEFAULT 0,
  valor_liquido            numeric(15,2) NOT NULL,
  observacao               text,
  usuario                  text NOT NULL DEFAULT zorva.usuario(),
  data_criacao             timestamp NOT NULL DEFAULT sysdate()
);
CREATE INDEX pagamento_fatura_wf_titulo ON zorva_ger.pagamento_fatura_wf (sequencial_titulo_pagar);

-- A payment reversal: the reversal itself (its date, user and the bank movement it
-- generated) and each title payment it reversed, moved out of zorva_fin.pagamento_titulo
-- with the movement that had paid it.
CREATE SEQUENCE zorva_fin.sq_estorno_pagamento;
CREATE TABLE zorva_fin.estorno_pagamento (
  id_estorno_pagamento          numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_estorno_pagamento'),
  data_estorno                  date NOT NULL,
  sequencial_movimento_bancario numeric(10) REFERENCES zorva_fin.movimento_bancario,
  observacao                    text,
  usuario                       text NOT NULL DEFAULT zorva.usuario(),
  data_criacao                  timestamp NOT NULL DEFAULT sysdate()
);
CREATE SEQUENCE zorva_fin.sq_estorno_pagamento_titulo;
CREATE TABLE zorva_fin.estorno_pagamento_titulo (
  id_estorno_pagamento_titulo   numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_estorno_pagamento_titulo'),
  id_estorno_pagamento          numeric(10) NOT NULL REFERENCES zorva_fin.estorno_pagamento ON DELETE CASCADE,
  sequencial_titulo_pagar       numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  data_pagamento                date NOT NULL,
  codigo_tipo_baixa             varchar(3),
  valor_bruto                   numeric(15,2) NOT NULL,
  acrescimo1                    numeric(15,2) NOT NULL DEFAULT 0,
  acrescimo2                    numeric(15,2) NOT NULL DEFAULT 0,
  desconto1                     numeric(15,2) NOT NULL DEFAULT 0,
  desconto2                     numeric(15,2) NOT NULL DEFAULT 0,
  valor_liquido                 numeric(15,2) NOT NULL,
  moeda_pagamento               numeric(4) NOT NULL REFERENCES zorva_fin.indice,
  valor_cotacao                 numeric(18,8) NOT NULL DEFAULT 1,
  sequencial_movimento_bancario numeric(10) REFERENCES zorva_fin.movimento_bancario,
  observacao                    text,
  usuario                       text NOT NULL,
  data_criacao                  timestamp NOT NULL
);
CREATE INDEX estorno_pagamento_titulo_titulo ON zorva_fin.estorno_pagamento_titulo (sequencial_titulo_pagar);

-- Receivable titles, the least the payables read of them: a reimbursed advance becomes
-- a receivable of the supplier. valor_recebido is what was received up to data_recebimento.
CREATE SEQUENCE zorva_fin.sq_titulo_receber;
CREATE TABLE zorva_fin.titulo_receber (
  sequencial_titulo_receber numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_titulo_receber'),
  codigo_empresa            numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  numero_titulo             text NOT NULL,
  valor                     numeric(15,2) NOT NULL,
  valor_recebido            numeric(15,2) NOT NULL DEFAULT 0,
  data_recebimento          date
);

-- The open value of a receivable on a date: its value less what was received by then.
CREATE SCHEMA pkg_titulo_receber;
CREATE FUNCTION pkg_titulo_receber.valor_aberto(p_titulo numeric, p_data date) RETURNS numeric
  LANGUAGE sql STABLE AS $$
  SELECT r.valor - CASE WHEN r.data_recebimento <= p_data THEN r.valor_recebido ELSE 0 END
    FROM zorva_fin.titulo_receber r WHERE r.sequencial_titulo_receber = p_titulo
$$;
CREATE FUNCTION pkg_titulo_receber.valor_aberto(p_titulo numeric, p_data timestamp) RETURNS numeric
  LANGUAGE sql STABLE AS $$ SELECT pkg_titulo_receber.valor_aberto(p_titulo, CAST(p_data AS date)) $$;

-- Travel advances of the sales force; an advance to a supplier that pays one is not
-- compensated through the payables.
CREATE SEQUENCE zorva_ven.sq_adiantamento_viagem;
CREATE TABLE zorva_ven.adiantamento_viagem (
  id_adiantamento_viagem     numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.sq_adiantamento_viagem'),
  id_adiantamento_fornecedor numeric(10)
);

-- Advances to suppliers: the advance title (origin 'A') and the receivables that
-- reimbursed part of it.
CREATE SEQUENCE zorva_fin.sq_adiantamento_fornecedor;
CREATE TABLE zorva_fin.adiantamento_fornecedor (
  id_adiantamento_fornecedor numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_adiantamento_fornecedor'),
  sequencial_titulo_pagar    numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  data_adiantamento          date NOT NULL
);
CREATE TABLE zorva_fin.adiantamento_resarcimento (
  id_adiantamento_fornecedor numeric(10) NOT NULL REFERENCES zorva_fin.adiantamento_fornecedor ON DELETE CASCADE,
  sequencial_titulo_receber  numeric(10) NOT NULL REFERENCES zorva_fin.titulo_receber,
  PRIMARY KEY (id_adiantamento_fornecedor, sequencial_titulo_receber)
);

-- A title paid (in part) with an advance: sequencial_titulo_pagar is the paid title,
-- sequencial_titulo_adiantamento the advance.
CREATE SEQUENCE zorva_fin.sq_pagamento_tit_com_adiantamento;
CREATE TABLE zorva_fin.pagamento_tit_com_adiantamento (
  id_pagamento_tit_com_adiantamento numeric(10) PRIMARY KEY
    DEFAULT nextval('zorva_fin.sq_pagamento_tit_com_adiantamento'),
  sequencial_titulo_pagar        numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  sequencial_titulo_adiantamento numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  valor_pago                     numeric(15,2) NOT NULL,
  data_pagamento                 date NOT NULL
);
CREATE INDEX pagamento_tit_com_adiantamento_pago ON zorva_fin.pagamento_tit_com_adiantamento (sequencial_titulo_pagar);
CREATE INDEX pagamento_tit_com_adiantamento_adto
  ON zorva_fin.pagamento_tit_com_adiantamento (sequencial_titulo_adiantamento);

-- Conversions: titles of a company (origins) replaced by others (destinations, origin
-- 'O'). Each item links one origin to one destination with the amount converted.
CREATE SEQUENCE zorva_fin.sq_conversao_titulo_pagar;
CREATE TABLE zorva_fin.conversao_titulo_pagar (
  sequencial_conversao numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_conversao_titulo_pagar'),
  codigo_empresa       numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  data_conversao       date NOT NULL,
  valor                numeric(15,2) NOT NULL
);
CREATE SEQUENCE zorva_fin.sq_item_conversao_pagar;
CREATE TABLE zorva_fin.item_conversao_pagar (
  id_item_conversao_pagar   numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_item_conversao_pagar'),
  sequencial_conversao      numeric(10) NOT NULL REFERENCES zorva_fin.conversao_titulo_pagar ON DELETE CASCADE,
  sequencial_titulo_origem  numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar,
  sequencial_titulo_destino numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar,
  valor                     numeric(15,2) NOT NULL
);
CREATE INDEX item_conversao_pagar_origem ON zorva_fin.item_conversao_pagar (sequencial_titulo_origem);
CREATE INDEX item_conversao_pagar_destino ON zorva_fin.item_conversao_pagar (sequencial_titulo_destino);

-- Electronic payments (remessas to the paying bank) and the cancelled ones of a title:
-- retorno 'E' sent, 'O' accepted, 'R' rejected, 'F' finished.
CREATE SEQUENCE zorva_fin.sq_pagamento_eletronico;
CREATE TABLE zorva_fin.pagamento_eletronico (
  id_pagamento_eletronico numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_pagamento_eletronico'),
  numero                  numeric(10) NOT NULL,
  data_geracao            date NOT NULL
);
CREATE SEQUENCE zorva_fin.sq_historico_cancelamento_pagfor;
CREATE TABLE zorva_fin.historico_cancelamento_pagfor (
  id_historico_cancelamento_pagfor numeric(10) PRIMARY KEY
    DEFAULT nextval('zorva_fin.sq_historico_cancelamento_pagfor'),
  sequencial_titulo_pagar    numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  id_pagamento_eletronico    numeric(10) REFERENCES zorva_fin.pagamento_eletronico,
  id_titulo_pagar_modalidade numeric(10),
  retorno                    varchar(1) CHECK (retorno IN ('E', 'O', 'R', 'F')),
  data_cancelamento          timestamp NOT NULL DEFAULT sysdate(),
  usuario                    text NOT NULL DEFAULT zorva.usuario(),
  motivo                     text
);

-- Cancelled settlements of any document: tipo 'P' a payable title (id_documento its key),
-- 'R' a receivable.
CREATE SEQUENCE zorva_fin.sq_historico_cancelamento_liquida;
CREATE TABLE zorva_fin.historico_cancelamento_liquida (
  id_historico_cancelamento numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.sq_historico_cancelamento_liquida'),
  tipo                      varchar(1) NOT NULL CHECK (tipo IN ('P', 'R')),
  id_documento              numeric(10) NOT NULL,
  data_baixa                date,
  valor                     numeric(15,2) NOT NULL DEFAULT 0,
  usuario                   text NOT NULL DEFAULT zorva.usuario(),
  data_criacao              timestamp NOT NULL DEFAULT sysdate()
);
CREATE INDEX historico_cancelamento_liquida_doc ON zorva_fin.historico_cancelamento_liquida (tipo, id_documento);

-- Per-commitment finance parameters: a minimum due term for titles whose cost lines
-- charge the commitment, in place of the company's.
ALTER TABLE zorva_fin.parametros ADD COLUMN IF NOT EXISTS id_parametro numeric(10) UNIQUE;
CREATE TABLE zorva_fin.parametros_empenho (
  id_parametro           numeric(10) NOT NULL REFERENCES zorva_fin.parametros (id_parametro) ON DELETE CASCADE,
  codigo_empenho         numeric(10) NOT NULL REFERENCES zorva_ger.empenho,
  dias_minimo_vencimento numeric(5),
  PRIMARY KEY (id_parametro, codigo_empenho)
);
