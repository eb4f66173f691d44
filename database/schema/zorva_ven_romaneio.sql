-- The loads (romaneios) of the sales side and what the load page of the document
-- manager reads and undoes: the exit invoices of a load and the order each billed, the
-- billing dates a company opens and closes, and the retained ICMS-ST control of the
-- units an exit invoice used from incoming invoices.

-- A load: the company's, with its trip-monitoring status ('P' pending, 'A' sent,
-- 'M' being monitored; null counts as 'P') and the protocol of the trip sent. A load
-- moved by transshipment names its master load.
CREATE SEQUENCE IF NOT EXISTS zorva_ven.seq_romaneio;
CREATE TABLE IF NOT EXISTS zorva_ven.romaneio (
  sequencial_romaneio         numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.seq_romaneio'),
  codigo_empresa              numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  data_romaneio               date,
  sequencial_romaneio_mestre  numeric(10) REFERENCES zorva_ven.romaneio,
  status_monitoramento        varchar(1),
  protocolo_envio_moni        text
);

-- The exit invoice's load, the sales order it was invoiced for by the load's invoicing
-- (above 0 when it was), and whether it travels again on a re-delivery (1).
ALTER TABLE zorva_mat.nota_saida
  ADD COLUMN IF NOT EXISTS sequencial_romaneio         numeric(10) REFERENCES zorva_ven.romaneio,
  ADD COLUMN IF NOT EXISTS sequencial_pedido_faturado  numeric(10),
  ADD COLUMN IF NOT EXISTS reentrega                   numeric(1) NOT NULL DEFAULT 0
                                                       CHECK (reentrega IN (0, 1));
CREATE INDEX IF NOT EXISTS nota_saida_romaneio ON zorva_mat.nota_saida (sequencial_romaneio);

-- The billing dates of a company: 'P' planned (not yet open), 'A' open, 'F' closed.
CREATE TABLE IF NOT EXISTS zorva_fis.controle_data_faturamento (
  codigo_empresa    numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  data_faturamento  date NOT NULL,
  situacao          varchar(1),
  PRIMARY KEY (codigo_empresa, data_faturamento)
);

-- Retained ICMS-ST: the units of a material of an incoming invoice (whose ST was
-- retained earlier) that an exit invoice used, and the units still available after it.
CREATE SEQUENCE IF NOT EXISTS zorva_ven.seq_controle_icmsst_retido;
CREATE TABLE IF NOT EXISTS zorva_ven.controle_icmsst_retido (
  id_controle_icmsst_retido  numeric(10) PRIMARY KEY
                             DEFAULT nextval('zorva_ven.seq_controle_icmsst_retido'),
  sequencial_nota_saida      numeric(10) NOT NULL,
  sequencial_nota_entrada    numeric(10),
  codigo_material            numeric(10),
  unidades_utilizadas        numeric(15,4) NOT NULL DEFAULT 0,
  unidades_disponiveis       numeric(15,4) NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS controle_icmsst_retido_saida
  ON zorva_ven.controle_icmsst_retido (sequencial_nota_saida);
CREATE INDEX IF NOT EXISTS controle_icmsst_retido_entrada
  ON zorva_ven.controle_icmsst_retido (sequencial_nota_entrada, codigo_material);
