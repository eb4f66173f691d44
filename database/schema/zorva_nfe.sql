-- Schema zorva_nfe: electronic fiscal documents (NF-e modelo 55) and their correction
-- letters, with the descriptions the screens show for situations and emission modes.
--
--   zorva_nfe.descricao_situacao(text, text) returns text
--   zorva_nfe.descricao_forma_emissao(numeric) returns text
--   zorva_nfe.descricao_situacao_telas(INOUT situacao text, OUT cor_label text)

CREATE SCHEMA zorva_nfe;

-- One NF-e. tipo_documento 0 entry, 1 exit (the NF-e's tpNF); emitente 0 when the
-- company itself issues the document (its own entry invoices and customer returns),
-- 1 when a third party did (a null emitente counts as 1). situacao: 'D' typing,
-- 'P' processing, 'A' authorised, 'C' cancelled, 'G' denied, 'E' closed.
-- forma_emissao: the key's tpEmis (1 normal, 4 EPEC, 5 FS-DA, 6 SVC-AN, 7 SVC-RS).
-- sequencial_nota: the incoming invoice (zorva_mat.nota_entrada) of the document.
CREATE SEQUENCE zorva_nfe.seq_nota_fiscal;
CREATE TABLE zorva_nfe.nota_fiscal (
  id_nota_fiscal                numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_nota_fiscal'),
  codigo_empresa                numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  tipo_documento                numeric(1) NOT NULL DEFAULT 0 CHECK (tipo_documento IN (0, 1)),
  modelo                        varchar(2) NOT NULL DEFAULT '55',
  serie                         text,
  especie                       text,
  numero_documento              numeric(9),
  chave_acesso                  varchar(44) CHECK (chave_acesso ~ '^[0-9]{44}$'),
  situacao                      varchar(1) NOT NULL DEFAULT 'D',
  emitente                      numeric(1) CHECK (emitente IN (0, 1)),
  forma_emissao                 numeric(1) NOT NULL DEFAULT 1,
  ambiente                      numeric(1) NOT NULL DEFAULT 2 CHECK (ambiente IN (1, 2)),  -- 1 production, 2 homologation
  origem                        text,
  sequencial_nota               numeric(10),
  cnpj_emitente                 varchar(14),
  nome_emitente                 text,
  cnpj_destinatario             varchar(14),
  nome_dest                     text,
  data_emissao                  timestamp,
  valor_total                   numeric(15,2),
  peso_bruto                    numeric(15,3),
  numero_protocolo              text,
  data_autorizacao              timestamp,
  data_cancelamento             timestamp,
  numero_protocolo_cancelamento text,
  justificativa_cancelamento    text,
  usuario_transmissao           text,
  usuario_criacao               text NOT NULL DEFAULT zorva.usuario(),
  data_criacao                  timestamp NOT NULL DEFAULT sysdate(),
  xml                           text
);
CREATE INDEX nota_fiscal_empresa ON zorva_nfe.nota_fiscal (codigo_empresa, data_emissao);
CREATE UNIQUE INDEX nota_fiscal_chave ON zorva_nfe.nota_fiscal (chave_acesso);
CREATE INDEX nota_fiscal_sequencial_nota ON zorva_nfe.nota_fiscal (sequencial_nota);

-- The items of an NF-e (det), as the document carries them.
CREATE SEQUENCE zorva_nfe.seq_item_nota;
CREATE TABLE zorva_nfe.item_nota (
  id_item_nota               numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_item_nota'),
  id_nota_fiscal             numeric(10) NOT NULL REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  numero_item                numeric(3) NOT NULL,
  codigo_produto             text,
  descricao                  text,
  ncm                        varchar(8),
  cfop                       numeric(4),
  unidade                    text,
  quantidade                 numeric(15,4),
  valor_unitario             numeric(21,10),
  valor_total                numeric(15,2),
  codigo_situacao_tributaria varchar(3),
  base_calculo_icms          numeric(15,2),
  aliquota_icms              numeric(7,4),
  valor_icms                 numeric(15,2),
  situacao_tributaria_ipi    varchar(2),
  aliquota_ipi               numeric(7,4),
  valor_ipi                  numeric(15,2),
  situacao_tributaria_pis    varchar(2),
  valor_pis                  numeric(15,2),
  valor_cofins               numeric(15,2),
  UNIQUE (id_nota_fiscal, numero_item)
);

-- Correction letters (CC-e events) of an NF-e, one row per event sequence.
CREATE SEQUENCE zorva_nfe.seq_nota_fiscal_cce;
CREATE TABLE zorva_nfe.nota_fiscal_cce (
  id_nota_fiscal_cce   numeric(10) PRIMARY KEY DEFAULT nextval('zorva_nfe.seq_nota_fiscal_cce'),
  id_nota_fiscal       numeric(10) NOT NULL REFERENCES zorva_nfe.nota_fiscal ON DELETE CASCADE,
  sequencial_evento    numeric(2) NOT NULL,
  texto_correcao       text NOT NULL,
  numero_protocolo     text,
  data_registro_evento timestamp,
  usuario              text NOT NULL DEFAULT zorva.usuario(),
  UNIQUE (id_nota_fiscal, sequencial_evento)
);

-- Description of a situation letter. p_tipo 'NF': the situation of an NF-e
-- (nota_fiscal.situacao); 'NE': the situation of an incoming invoice
-- (zorva_mat.nota_entrada.situacao). An unknown letter comes back as it is; null gives null.
CREATE FUNCTION zorva_nfe.descricao_situacao(p_situacao text, p_tipo text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE upper(p_tipo)
           WHEN 'NF' THEN
             CASE p_situacao
               WHEN 'D' THEN 'Digitação'
               WHEN 'P' THEN 'Processamento'
               WHEN 'A' THEN 'Autorizada'
               WHEN 'C' THEN 'Cancelada'
               WHEN 'G' THEN 'Denegada'
               WHEN 'E' THEN 'Encerrada'
               ELSE p_situacao
             END
           ELSE
             CASE p_situacao
               WHEN 'A' THEN 'Aberta'
               WHEN 'F' THEN 'Fechada'
               WHEN 'C' THEN 'Cancelada'
               WHEN 'R' THEN 'Denegada'
               WHEN 'D' THEN 'Divergências'
               WHEN 'V' THEN 'Advertências'
               ELSE p_situacao
             END
         END
$$;

-- Description of an NF-e emission mode (tpEmis of the access key), as the document
-- manager names the modes. A null mode is the normal one.
CREATE FUNCTION zorva_nfe.descricao_forma_emissao(p_forma_emissao numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE coalesce(p_forma_emissao, 1)
           WHEN 1 THEN 'Normal'
           WHEN 2 THEN 'FS'
           WHEN 3 THEN 'SCAN'
           WHEN 4 THEN 'EPEC'
           WHEN 5 THEN 'FS-DA'
           WHEN 6 THEN 'SVC-AN'
           WHEN 7 THEN 'SVC-RS'
           WHEN 9 THEN 'Off-line'
           ELSE 'Forma de emissão ' || p_forma_emissao::text
         END
$$;

-- Caption and font colour (a colour name of the screens, e.g. 'clWindowText') of the
-- filter of one invoice situation, the same on every screen that filters by situation:
--   SELECT situacao, cor_label FROM zorva_nfe.descricao_situacao_telas('C')
-- An unknown letter keeps its text, in the window's text colour.
CREATE FUNCTION zorva_nfe.descricao_situacao_telas(INOUT situacao text, OUT cor_label text)
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE situacao
           WHEN 'F' THEN 'Fechadas'
           WHEN 'C' THEN 'Canceladas'
           WHEN 'R' THEN 'Denegadas'
           WHEN 'A' THEN 'Abertas'
           WHEN 'D' THEN 'Com Divergências'
           WHEN 'V' THEN 'Com Advertências'
           ELSE situacao
         END,
         CASE situacao
           WHEN 'F' THEN 'clWindowText'
           WHEN 'C' THEN 'clRed'
           WHEN 'R' THEN 'clPurple'
           WHEN 'A' THEN 'clBlue'
           WHEN 'D' THEN 'clOlive'
           WHEN 'V' THEN 'clTeal'
           ELSE 'clWindowText'
         END
$$;
