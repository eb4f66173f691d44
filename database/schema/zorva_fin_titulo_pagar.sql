-- Schema zorva_fin: payable titles as the invoice header reads them, their cost lines,
-- and the due dates of an invoice (zorva_mat.vencimentos_nota).
--
-- origem: 'M' incoming invoice, 'T' contract, 'A' advance, 'D' other expenses,
-- 'P' forecast, 'C' academic, 'O' conversion, 'L' payroll. situacao_aprovacao:
-- 'N' pending, 'V' visaed, 'A' approved, 'R' not approved.

-- Display mask of the values of a currency index (null reads as ',0.00').
ALTER TABLE zorva_fin.indice ADD COLUMN mascara text;

CREATE SEQUENCE zorva_fin.seq_titulo_pagar;
CREATE TABLE zorva_fin.titulo_pagar (
  sequencial_titulo_pagar numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.seq_titulo_pagar'),
  codigo_empresa          numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  codigo_empresa_local    numeric(4) REFERENCES zorva_fis.empresa,
  codigo_fornecedor       numeric(10) REFERENCES zorva_mat.fornecedor,
  sequencial_nota_entrada numeric(10) REFERENCES zorva_mat.nota_entrada ON DELETE SET NULL,
  origem                  varchar(1) NOT NULL DEFAULT 'M' CHECK (origem IN ('M', 'T', 'A', 'D', 'P', 'C', 'O', 'L')),
  numero_documento        text,
  parcela                 numeric(3),
  codigo_indice           numeric(4) NOT NULL REFERENCES zorva_fin.indice,
  data_emissao            date NOT NULL,
  data_vencimento         date NOT NULL,
  data_pagamento          date,
  valor                   numeric(15,2) NOT NULL DEFAULT 0,
  valor_pago              numeric(15,2) NOT NULL DEFAULT 0,
  despesas                numeric(15,2) NOT NULL DEFAULT 0,
  abatimento              numeric(15,2) NOT NULL DEFAULT 0,
  desconto                numeric(15,2) NOT NULL DEFAULT 0,
  multa                   numeric(15,2) NOT NULL DEFAULT 0,
  mora_diaria             numeric(15,2) NOT NULL DEFAULT 0,
  situacao_aprovacao      varchar(1) NOT NULL DEFAULT 'N' CHECK (situacao_aprovacao IN ('N', 'V', 'A', 'R')),
  usuario_criacao         text NOT NULL DEFAULT zorva.usuario(),
  data_criacao            timestamp NOT NULL DEFAULT sysdate()
);
CREATE INDEX titulo_pagar_nota ON zorva_fin.titulo_pagar (sequencial_nota_entrada);

-- The titles with the supplier's name and the index's mask.
CREATE VIEW zorva_fin.v_titulo_pagar AS
  SELECT t.*,
         f.razao_social                AS razao_social_fornecedor,
         coalesce(i.mascara, ',0.00')  AS mascara
    FROM zorva_fin.titulo_pagar t
    JOIN zorva_fin.indice i ON i.codigo_indice = t.codigo_indice
    LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor;

-- Cost lines of a title (commitment, cost object, value).
CREATE SEQUENCE zorva_fin.seq_custo_titulo_pagar;
CREATE TABLE zorva_fin.custo_titulo_pagar (
  id_custo_titulo_pagar   numeric(10) PRIMARY KEY DEFAULT nextval('zorva_fin.seq_custo_titulo_pagar'),
  sequencial_titulo_pagar numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  codigo_objeto_custo     numeric(10) REFERENCES zorva_ger.objeto_custo,
  codigo_empenho          numeric(10) REFERENCES zorva_ger.empenho,
  valor                   numeric(15,2) NOT NULL DEFAULT 0
);
CREATE INDEX custo_titulo_pagar_titulo ON zorva_fin.custo_titulo_pagar (sequencial_titulo_pagar);

-- Due dates of an invoice: the payable titles it was split into.
CREATE TABLE zorva_mat.vencimentos_nota (
  sequencial_nota_entrada numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  sequencial_titulo_pagar numeric(10) NOT NULL REFERENCES zorva_fin.titulo_pagar ON DELETE CASCADE,
  PRIMARY KEY (sequencial_nota_entrada, sequencial_titulo_pagar)
);
CREATE INDEX vencimentos_nota_titulo ON zorva_mat.vencimentos_nota (sequencial_titulo_pagar);
