-- The sanitary-inspection certificate and the transit guide of the outgoing invoices:
-- the companies' printing parameters, the plant's data, the products' certificate
-- texts, and the items of the outgoing invoices the certificate lists.
ALTER TABLE zorva_ven.parametros
  ADD COLUMN IF NOT EXISTS serie_certificado         text,
  ADD COLUMN IF NOT EXISTS graus_certificado         numeric(5, 1),
  ADD COLUMN IF NOT EXISTS vias_certificado          numeric(2),
  ADD COLUMN IF NOT EXISTS informar_numero_sif       numeric(1),
  ADD COLUMN IF NOT EXISTS imprime_dados_certificado numeric(1),
  -- The plant's firm name and inspection number as the forms print them.
  ADD COLUMN IF NOT EXISTS nome_planta_certificado   text,
  ADD COLUMN IF NOT EXISTS sif_planta_certificado    text;

ALTER TABLE zorva_fis.empresa
  ADD COLUMN IF NOT EXISTS sif                    text,   -- federal inspection number
  ADD COLUMN IF NOT EXISTS estabelecimento_origem text;

ALTER TABLE zorva_ven.produto
  ADD COLUMN IF NOT EXISTS descricao_certificado text,
  ADD COLUMN IF NOT EXISTS especie_volume        text,
  ADD COLUMN IF NOT EXISTS comestivel            numeric(1);

-- The print routines of the certificate and of the guide, by name.
ALTER TABLE zorva.config_zorva
  ADD COLUMN IF NOT EXISTS imprime_certificado_inspecao text,
  ADD COLUMN IF NOT EXISTS imprime_guia_transito        text;

-- The lines of an outgoing invoice: a product of the sales register, or a free
-- description with its unit.
CREATE SEQUENCE IF NOT EXISTS zorva_mat.sq_item_nota_servico;
CREATE TABLE IF NOT EXISTS zorva_mat.item_nota_servico (
  sequencial_item_nota_servico numeric(10) PRIMARY KEY
                               DEFAULT nextval('zorva_mat.sq_item_nota_servico'),
  sequencial_nota_saida        numeric(10) NOT NULL
                               REFERENCES zorva_mat.nota_saida ON DELETE CASCADE,
  sequencial_produto           numeric(10) REFERENCES zorva_ven.produto,
  descricao                    text NOT NULL,
  unidade                      text,
  quantidade                   numeric(15, 4) NOT NULL DEFAULT 0,
  peso                         numeric(15, 3) NOT NULL DEFAULT 0,
  marca                        text
);
CREATE INDEX IF NOT EXISTS item_nota_servico_nota ON zorva_mat.item_nota_servico (sequencial_nota_saida);
