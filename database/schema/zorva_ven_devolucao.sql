-- Schema zorva_ven: customer returns. A return (devolucao_cliente) is received through
-- one incoming invoice (sequencial_nota_entrada) and returns items of one or more exit
-- invoices of the company (devolucao_cliente_nota), item by item. The totals of a return
-- (valor_produtos .. valor_total) are those of the invoice it was received through, as
-- pkg_devolucao_cliente.atualizar_nota last rebuilt them from the items.

CREATE SEQUENCE zorva_ven.seq_devolucao_cliente;
CREATE TABLE zorva_ven.devolucao_cliente (
  id_devolucao_cliente    numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.seq_devolucao_cliente'),
  sequencial_nota_entrada numeric(10) UNIQUE REFERENCES zorva_mat.nota_entrada ON DELETE SET NULL,
  codigo_empresa          numeric(4) REFERENCES zorva_fis.empresa,
  codigo_cliente          numeric(10) NOT NULL REFERENCES zorva_fin.cliente,
  data_devolucao          date NOT NULL,
  motivo                  text,
  valor_frete             numeric(15,2),
  valor_seguro            numeric(15,2),
  valor_produtos          numeric(15,2),
  valor_ipi               numeric(15,2),
  valor_icms_st           numeric(15,2),
  valor_desconto          numeric(15,2),
  valor_total             numeric(15,2)
);

-- The exit invoices a return refers to.
CREATE SEQUENCE zorva_ven.seq_devolucao_cliente_nota;
CREATE TABLE zorva_ven.devolucao_cliente_nota (
  id_devolucao_cliente_nota numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.seq_devolucao_cliente_nota'),
  id_devolucao_cliente      numeric(10) NOT NULL REFERENCES zorva_ven.devolucao_cliente ON DELETE CASCADE,
  sequencial_nota_saida     numeric(10),
  numero_nota_saida         numeric(9),
  serie_nota_saida          text
);
CREATE INDEX devolucao_cliente_nota_devolucao ON zorva_ven.devolucao_cliente_nota (id_devolucao_cliente);

-- Returned items, with the taxes of the return and the terms of the sale they undo:
--   venda_orgao_publico    1: sold to a public body (no ICMS on it)
--   desconto_promocional, desconto_concedido   the sale's discount percentages
--   valor_unitario_pauta   the guideline (minimum taxable) unit price of the product
--   margem_lucro, anulacao_proporcional        ICMS ST margin and annulment percentages
--   agregar_ipi_icms       1: the IPI enters the ICMS base
--   modalidade_icms        how the ICMS base was set: 1 guideline price, 3 operation value
--   base_reducao           the amount the ICMS base reduction took out
CREATE SEQUENCE zorva_ven.seq_devolucao_cliente_item;
CREATE TABLE zorva_ven.devolucao_cliente_item (
  id_devolucao_cliente_item  numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.seq_devolucao_cliente_item'),
  id_devolucao_cliente_nota  numeric(10) NOT NULL REFERENCES zorva_ven.devolucao_cliente_nota ON DELETE CASCADE,
  id_item_nota               numeric(10) REFERENCES zorva_nfe.item_nota,
  sequencial_produto         numeric(10),
  codigo_almoxarifado        numeric(4),
  quantidade                 numeric(15,4) NOT NULL DEFAULT 0,
  peso                       numeric(15,3),
  valor_unitario             numeric(21,10) NOT NULL DEFAULT 0,
  codigo_natureza_operacao   numeric(4) REFERENCES zorva_mat.natureza_operacao,
  ncm                        varchar(8),
  situacao_tributaria_icms   varchar(3),
  base_calculo_icms          numeric(15,2),
  aliquota_icms_nfe          numeric(7,4),
  valor_icms_nfe             numeric(15,2),
  icms_diferido              numeric(7,4),
  situacao_tributaria_ipi    varchar(2),
  aliquota_ipi_nfe           numeric(7,4),
  valor_ipi_nfe              numeric(15,2),
  situacao_tributaria_pis    varchar(2),
  situacao_tributaria_cofins varchar(2),
  valor_pis_nfe              numeric(15,2),
  valor_cofins_nfe           numeric(15,2),
  valor_frete                numeric(15,2),
  valor_seguro               numeric(15,2),
  venda_orgao_publico        numeric(1) NOT NULL DEFAULT 0,
  desconto_promocional       numeric(7,4),
  desconto_concedido         numeric(7,4),
  valor_unitario_pauta       numeric(21,10),
  margem_lucro               numeric(7,4),
  anulacao_proporcional      numeric(7,4),
  agregar_ipi_icms           numeric(1),
  modalidade_icms            numeric(1),
  base_reducao               numeric(15,2)
);
CREATE INDEX devolucao_cliente_item_nota ON zorva_ven.devolucao_cliente_item (id_devolucao_cliente_nota);

-- Sales orders (the part the returns refer to): numero_pedido the number users know;
-- data_faturamento the day the order was invoiced.
CREATE SEQUENCE zorva_ven.seq_pedido;
CREATE TABLE zorva_ven.pedido (
  sequencial_pedido numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.seq_pedido'),
  numero_pedido     numeric(10) NOT NULL,
  codigo_empresa    numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  codigo_cliente    numeric(10) REFERENCES zorva_fin.cliente,
  data_pedido       date,
  data_faturamento  date
);
CREATE INDEX pedido_numero ON zorva_ven.pedido (numero_pedido);

-- Return occurrence reports: the customer's report of goods sent back, received through
-- the incoming invoice sequencial_nota_entrada. A report names the returned order itself
-- (sequencial_pedido) or, when it covers several, names them on its items.
CREATE SEQUENCE zorva_ven.seq_boletim_ocorrencia_dev;
CREATE TABLE zorva_ven.boletim_ocorrencia_dev (
  id_boletim_ocorrencia_dev numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.seq_boletim_ocorrencia_dev'),
  sequencial_nota_entrada   numeric(10) REFERENCES zorva_mat.nota_entrada ON DELETE SET NULL,
  sequencial_pedido         numeric(10) REFERENCES zorva_ven.pedido,
  data_ocorrencia           date NOT NULL,
  descricao                 text
);
CREATE INDEX boletim_ocorrencia_dev_nota ON zorva_ven.boletim_ocorrencia_dev (sequencial_nota_entrada);

CREATE SEQUENCE zorva_ven.seq_boletim_ocorrencia_dev_item;
CREATE TABLE zorva_ven.boletim_ocorrencia_dev_item (
  id_boletim_ocorrencia_dev_item numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.seq_boletim_ocorrencia_dev_item'),
  id_boletim_ocorrencia_dev      numeric(10) NOT NULL REFERENCES zorva_ven.boletim_ocorrencia_dev ON DELETE CASCADE,
  sequencial_pedido              numeric(10) NOT NULL REFERENCES zorva_ven.pedido,
  sequencial_produto             numeric(10),
  quantidade                     numeric(15,4)
);
CREATE INDEX boletim_ocorrencia_dev_item_boletim ON zorva_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev);

-- A fiscal classification whose sales are exempt from PIS/COFINS (1); its returns then
-- recompute PIS and COFINS only for a final consumer. Null reads as 0.
ALTER TABLE zorva_fis.classificacao_fiscal
  ADD COLUMN IF NOT EXISTS isencao_pis_cofins numeric(1);
