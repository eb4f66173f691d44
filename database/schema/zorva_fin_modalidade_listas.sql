-- Schema zorva_fin: the per-bank lists of the payment-modality editor for the banks whose
-- launch forms come from a list (Banrisul, Safra, Sofisa, SICOOB): the bank's launch forms
-- (modalities), and the DOC purposes, service-type complements and TED purposes its
-- remittance accepts. The editor reads them through the four views, by bank.

-- A bank's launch forms. Most banks use the FEBRABAN CNAB 240 launch-form codes ("01"
-- account credit, "03" DOC/TED, "11" utilities and taxes with bar code, "16" to "27" taxes
-- without bar code, "30"/"31" slips, "45" PIX transfer, ...); Safra uses letter codes.
-- tipo: the kind of payment: 'C' account credit or transfer, 'B' bank slip, 'A' utilities
-- and taxes with bar code, 'T' tax without bar code, 'P' PIX.
-- enviar_observacao: 1 when the remittance may carry the title's note for the electronic
-- payment with this launch form.
CREATE TABLE IF NOT EXISTS zorva_fin.modalidade_pagamento_banco (
  codigo_banco         numeric(4) NOT NULL REFERENCES zorva_fin.banco ON DELETE CASCADE,
  modalidade_pagamento varchar(3) NOT NULL CHECK (modalidade_pagamento ~ '^[0-9A-Z]{2,3}$'),
  descricao_modalidade text NOT NULL,
  tipo                 varchar(1) NOT NULL CHECK (tipo IN ('C', 'B', 'A', 'T', 'P')),
  enviar_observacao    numeric(1) NOT NULL DEFAULT 0 CHECK (enviar_observacao IN (0, 1)),
  PRIMARY KEY (codigo_banco, modalidade_pagamento)
);

-- The other lists of a bank, one code set each: 'DOC' the DOC purpose (the service type
-- the record keeps in finalidade_doc), 'CTS' the service-type complement, 'TED' the TED
-- purpose. Codes are texts, kept as the remittance writes them ("5", not "00005").
CREATE TABLE IF NOT EXISTS zorva_fin.lista_pagamento_banco (
  lista        varchar(3) NOT NULL CHECK (lista IN ('DOC', 'CTS', 'TED')),
  codigo_banco numeric(4) NOT NULL REFERENCES zorva_fin.banco ON DELETE CASCADE,
  codigo       varchar(5) NOT NULL CHECK (codigo ~ '^[0-9]{1,5}$'),
  descricao    text NOT NULL,
  PRIMARY KEY (lista, codigo_banco, codigo)
);

-- The column eviar_observacao keeps the name the editor reads.
CREATE OR REPLACE VIEW zorva_fin.v_descricao_modalidade_pagto AS
  SELECT m.modalidade_pagamento, m.descricao_modalidade, m.codigo_banco, m.tipo,
         m.enviar_observacao AS eviar_observacao
    FROM zorva_fin.modalidade_pagamento_banco m;

CREATE OR REPLACE VIEW zorva_fin.v_finalidade_doc_pagto AS
  SELECT l.codigo AS finalidade_doc, l.descricao AS descricao_finalidade_doc, l.codigo_banco
    FROM zorva_fin.lista_pagamento_banco l
   WHERE l.lista = 'DOC';

CREATE OR REPLACE VIEW zorva_fin.v_comp_tipo_servico_pagto AS
  SELECT l.codigo AS comp_tipo_servico, l.descricao AS descricao_comp_tipo_servico, l.codigo_banco
    FROM zorva_fin.lista_pagamento_banco l
   WHERE l.lista = 'CTS';

CREATE OR REPLACE VIEW zorva_fin.v_finalidade_ted_pagto AS
  SELECT l.codigo AS finalidade_ted, l.descricao AS descricao_finalidade_ted, l.codigo_banco
    FROM zorva_fin.lista_pagamento_banco l
   WHERE l.lista = 'TED';

-- Safra's document type is a three-letter code ("OUT" others).
ALTER TABLE zorva_fin.titulo_pagar_modalidade ALTER COLUMN tipo_documento TYPE varchar(3);

-- The person type of a company, as the Itaú payer takes it: a CPF (11 digits) is a
-- natural person, anything else a legal one.
ALTER TABLE zorva_fis.empresa
  ADD COLUMN IF NOT EXISTS tipo_pessoa varchar(1)
    GENERATED ALWAYS AS (CASE WHEN length(cgc) = 11 THEN 'F' ELSE 'J' END) STORED;
