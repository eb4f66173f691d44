-- The CT-e as the document manager sends, settles and cancels it: the CT-e row with the
-- parties, amounts and taxes frozen when it was typed, its child rows (documents carried,
-- price components, cargo, insurance, previous documents, complements, toll vouchers,
-- vehicles, drivers), its category, its receivable titles, and the view v_cte that gives
-- the columns the CT-e text is built from. The MDF-e rows here are the least the CT-e and
-- NF-e cancellations read (which manifests carry a document).

-- The company's city code (IBGE) and state code, for the issuer group of the CT-e.
ALTER TABLE zorva_fis.empresa
  ADD COLUMN IF NOT EXISTS cidade_codigo_ibge text,
  ADD COLUMN IF NOT EXISTS regime_tributario  numeric(1);  -- CRT: 1 Simples, 3 normal

-- Categories of CT-e: documento_manual 1 for CT-e typed from paper (never sent);
-- documento_emitido_fora_sistema 1 for CT-e another system issued (cancelled here in the
-- database only).
CREATE TABLE IF NOT EXISTS zorva_fis.categoria_cte (
  id_categoria_cte               numeric(10) PRIMARY KEY,
  descricao                      text NOT NULL,
  documento_manual               numeric(1) NOT NULL DEFAULT 0,
  documento_emitido_fora_sistema numeric(1) NOT NULL DEFAULT 0
);

-- The CT-e row. situacao: D typing, P processing at the manager, A authorised, G denied,
-- C cancelled. forma_emissao: 1 normal, 5 FS-DA, 7 SVC-RS, 8 SVC-SP. tipo_servico: 0
-- normal, 1 subcontracting, 2 redispatch, 3 intermediate redispatch, 4 multimodal.
-- versao_modal: the layout the CT-e is written in ("4.00", "3.00", anything else the old
-- one). fechado 1: the CT-e is complete and may be sent. cte_importado_terceiro 1: a CT-e
-- another company issued, imported here (its invoicing may be undone whatever its situation).
ALTER TABLE zorva_fis.cte
  ADD COLUMN IF NOT EXISTS id_categoria_cte              numeric(10) REFERENCES zorva_fis.categoria_cte,
  ADD COLUMN IF NOT EXISTS fechado                       numeric(1) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS cte_importado_terceiro        numeric(1),
  ADD COLUMN IF NOT EXISTS especie                       text DEFAULT 'CTE',
  ADD COLUMN IF NOT EXISTS chave_acesso                  varchar(44),
  ADD COLUMN IF NOT EXISTS versao_modal                  text DEFAULT '4.00',
  ADD COLUMN IF NOT EXISTS modelo_documento_fiscal       text DEFAULT '57',
  ADD COLUMN IF NOT EXISTS data_emissao                  timestamptz,
  ADD COLUMN IF NOT EXISTS cfop                          text,
  ADD COLUMN IF NOT EXISTS cfop_descricao                text,
  ADD COLUMN IF NOT EXISTS forma_pagamento               numeric(1),
  ADD COLUMN IF NOT EXISTS tipo_impressao                numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS tipo_ambiente                 numeric(1) DEFAULT 2,
  ADD COLUMN IF NOT EXISTS processo_emissao_cte          numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS processo_emissao_cte_versao   text DEFAULT 'ZORVA 1.0',
  ADD COLUMN IF NOT EXISTS chave_acesso_complemento      varchar(44),
  ADD COLUMN IF NOT EXISTS chave_acesso_referenciado     varchar(44),
  ADD COLUMN IF NOT EXISTS modal                         text DEFAULT '01',
  ADD COLUMN IF NOT EXISTS tipo_servico                  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS cidade_ini_cmun               text,
  ADD COLUMN IF NOT EXISTS cidade_ini_xmun               text,
  ADD COLUMN IF NOT EXISTS cidade_ini_uf                 char(2),
  ADD COLUMN IF NOT EXISTS cidade_fim_cmun               text,
  ADD COLUMN IF NOT EXISTS cidade_fim_xmun               text,
  ADD COLUMN IF NOT EXISTS cidade_fim_uf                 char(2),
  ADD COLUMN IF NOT EXISTS retira                        numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS contingencia_data             timestamp,
  ADD COLUMN IF NOT EXISTS contingencia_justificativa    text,
  ADD COLUMN IF NOT EXISTS observacoes_fisco             text,
  ADD COLUMN IF NOT EXISTS valor_prestacao_servico_total numeric(15,2),
  ADD COLUMN IF NOT EXISTS valor_prestacao_serv_receber  numeric(15,2),
  ADD COLUMN IF NOT EXISTS icms_cst                      varchar(2),
  ADD COLUMN IF NOT EXISTS icms_simples_nacional         numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS icms_base_calculo             numeric(15,2),
  ADD COLUMN IF NOT EXISTS icms_aliquota                 numeric(7,2),
  ADD COLUMN IF NOT EXISTS icms_valor                    numeric(15,2),
  ADD COLUMN IF NOT EXISTS icms_aliquota_reducao         numeric(7,2),
  ADD COLUMN IF NOT EXISTS difa_base_calc_uf_destino     numeric(15,2),
  ADD COLUMN IF NOT EXISTS difa_aliquota_uf_destino      numeric(7,2),
  ADD COLUMN IF NOT EXISTS difa_aliquota_interestadual   numeric(7,2),
  ADD COLUMN IF NOT EXISTS difa_percentual_partilha      numeric(7,2),
  ADD COLUMN IF NOT EXISTS difa_valor_icms_uf_destino    numeric(15,2),
  ADD COLUMN IF NOT EXISTS difa_valor_icms_uf_inicio     numeric(15,2),
  ADD COLUMN IF NOT EXISTS difa_percentual_combate_pobre numeric(7,2),
  ADD COLUMN IF NOT EXISTS difa_valor_combate_pobreza    numeric(15,2),
  ADD COLUMN IF NOT EXISTS valor_total_carga             numeric(15,2),
  ADD COLUMN IF NOT EXISTS produto_predominante          text,
  ADD COLUMN IF NOT EXISTS ctesub_ch_acesso_cte_original varchar(44),
  ADD COLUMN IF NOT EXISTS ctesub_tomador_icms           numeric(1),
  ADD COLUMN IF NOT EXISTS ctesub_chv_nfe_emitido_tomador numeric(1),
  ADD COLUMN IF NOT EXISTS ctesub_chv_cte_emitido_tomador numeric(1),
  ADD COLUMN IF NOT EXISTS ctesub_inf_nfe_cte_tomador    numeric(1),
  ADD COLUMN IF NOT EXISTS ctesub_ch_acesso_nfe          varchar(44),
  ADD COLUMN IF NOT EXISTS ctesub_ch_acesso_cte          varchar(44),
  ADD COLUMN IF NOT EXISTS ctesub_ch_acesso_anulacao     varchar(44),
  ADD COLUMN IF NOT EXISTS ctesub_cnpj                   varchar(14),
  ADD COLUMN IF NOT EXISTS ctesub_modelo_documento       text,
  ADD COLUMN IF NOT EXISTS ctesub_serie                  text,
  ADD COLUMN IF NOT EXISTS ctesub_numero_documento       text,
  ADD COLUMN IF NOT EXISTS ctesub_valor_documento        numeric(15,2),
  ADD COLUMN IF NOT EXISTS ctesub_data_emissao           date,
  ADD COLUMN IF NOT EXISTS cteanu_ch_acesso_anulada      varchar(44),
  ADD COLUMN IF NOT EXISTS cteanu_data_declara_nao_icms  date,
  ADD COLUMN IF NOT EXISTS mrodo_rntrc                   text,
  ADD COLUMN IF NOT EXISTS mrodo_data_previsao_entrega   date,
  ADD COLUMN IF NOT EXISTS mrodo_lotacao                 numeric(1),
  ADD COLUMN IF NOT EXISTS mrodo_motorista_nome          text,
  ADD COLUMN IF NOT EXISTS mrodo_cpf                     varchar(11),
  ADD COLUMN IF NOT EXISTS registro_ciot                 text,
  ADD COLUMN IF NOT EXISTS emissor_doc_anterior_papel    numeric(1),
  ADD COLUMN IF NOT EXISTS rem_naocontribuinte_icms      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS exp_naocontribuinte_icms      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_naocontribuinte_icms      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS dest_naocontribuinte_icms     numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS tom_naocontribuinte_icms      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS usuario_transmissao           text,
  ADD COLUMN IF NOT EXISTS data_autorizacao              timestamp,
  ADD COLUMN IF NOT EXISTS numero_protocolo              text,
  ADD COLUMN IF NOT EXISTS arquivo_tx2                   text,
  ADD COLUMN IF NOT EXISTS arquivo_cte                   text,
  ADD COLUMN IF NOT EXISTS xml_cancelamento              text,
  ADD COLUMN IF NOT EXISTS data_cancelamento             timestamp,
  ADD COLUMN IF NOT EXISTS numero_protocolo_cancelamento text,
  ADD COLUMN IF NOT EXISTS justificativa_cancelamento    text,
  ADD COLUMN IF NOT EXISTS usuario_cancelamento          text;

-- The five parties (sender, shipper, receiver, recipient, other payer) as the CT-e was
-- typed with them: one set of columns per party, named <party>_<field>.
DO $$
DECLARE
  p text;
  c text;
BEGIN
  FOREACH p IN ARRAY ARRAY['remetente', 'expedidor', 'recebedor', 'destinatario', 'tomador'] LOOP
    FOREACH c IN ARRAY ARRAY['cnpj', 'cpf', 'inscricao_estadual', 'razao_social', 'nome_fantasia',
                             'fone', 'logradouro', 'numero', 'complemento', 'bairro',
                             'cidade_codigo_ibge', 'cidade', 'cep', 'uf', 'pais_codigo_ibge',
                             'pais', 'email', 'isuf'] LOOP
      EXECUTE format('ALTER TABLE zorva_fis.cte ADD COLUMN IF NOT EXISTS %I text', p || '_' || c);
    END LOOP;
  END LOOP;
END
$$;

CREATE UNIQUE INDEX IF NOT EXISTS cte_chave_acesso ON zorva_fis.cte (chave_acesso);

-- Batch numbers of the CT-e sends.
CREATE SEQUENCE IF NOT EXISTS zorva_fis.sq_cte_numero_lote;

-- Documents the CT-e carries: model 55 NF-e by key; models 1 and 4 invoices on paper; 0,
-- 10 and 99 other documents.
CREATE TABLE IF NOT EXISTS zorva_fis.cte_documento (
  id_cte_documento         numeric(10) PRIMARY KEY,
  id_cte                   numeric(10) NOT NULL REFERENCES zorva_fis.cte ON DELETE CASCADE,
  modelo                   numeric(2) NOT NULL,
  serie                    text,
  numero                   text,
  data_emissao             date,
  base_calculo_icms        numeric(15,2),
  valor_icms               numeric(15,2),
  base_calculo_icms_st     numeric(15,2),
  valor_icms_st            numeric(15,2),
  valor_total_produtos     numeric(15,2),
  valor_total              numeric(15,2),
  codigo_natureza_operacao text,
  nfe_chave_acesso         varchar(44),
  nfe_pin                  text,
  data_previsao_entrega    date
);

-- Transport components (freight by weight, toll, ...), each a service material.
CREATE TABLE IF NOT EXISTS zorva_fis.cte_componente_transporte (
  id_cte_componente_transporte numeric(10) PRIMARY KEY,
  codigo_material              numeric(10) NOT NULL REFERENCES zorva_mat.material
);
CREATE TABLE IF NOT EXISTS zorva_fis.cte_servico_componente (
  id_cte_servico_componente    numeric(10) PRIMARY KEY,
  id_cte                       numeric(10) NOT NULL REFERENCES zorva_fis.cte ON DELETE CASCADE,
  id_cte_componente_transporte numeric(10) NOT NULL REFERENCES zorva_fis.cte_componente_transporte,
  valor                        numeric(15,2) NOT NULL
);

-- Quantities of the cargo; tipo_medida is the row's own description of the measure.
CREATE TABLE IF NOT EXISTS zorva_fis.cte_carga (
  id_cte_carga          numeric(10) PRIMARY KEY,
  id_cte                numeric(10) NOT NULL REFERENCES zorva_fis.cte ON DELETE CASCADE,
  codigo_unidade_medida text NOT NULL,
  tipo_medida           text,
  quantidade            numeric(15,4) NOT NULL
);
-- The measure type of each unit code of the CT-e layout (00 m3, 01 kg, 02 t, 03 units,
-- 04 litres, 05 MMBTU).
CREATE OR REPLACE VIEW zorva_fis.v_cte_tipo_medida AS
  SELECT * FROM (VALUES ('00', 'M3'), ('01', 'PESO BRUTO'), ('02', 'TONELADA'),
                        ('03', 'UNIDADE'), ('04', 'LITROS'), ('05', 'MMBTU'))
                AS t(codigo_unidade_medida, tipo_medida);

-- Cargo insurance (responsavel_seguro: 0 sender ... 3 recipient, 4 the CT-e's issuer, 5 payer).
CREATE TABLE IF NOT EXISTS zorva_fis.cte_seguro (
  id_cte_seguro      numeric(10) PRIMARY KEY,
  id_cte             numeric(10) NOT NULL REFERENCES zorva_fis.cte ON DELETE CASCADE,
  responsavel_seguro numeric(1) NOT NULL,
  nome_seguradora    text,
  numero_apolice     text,
  numero_averbacao   text,
  valor_carga        numeric(15,2)
);

-- Previous documents of a redispatch or subcontracting CT-e (by key).
CREATE TABLE IF NOT EXISTS zorva_fis.cte_docanterior (
  id_cte_docanterior numeric(10) PRIMARY KEY,
  id_cte             numeric(10) NOT NULL REFERENCES zorva_fis.cte ON DELETE CASCADE,
  chave_acesso       varchar(44) NOT NULL
);

-- Complements: the CT-e a complement CT-e completes, with their components.
CREATE TABLE IF NOT EXISTS zorva_fis.cte_complemento (
  id_cte_complemento       numeric(10) PRIMARY KEY,
  id_cte                   numeric(10) NOT NULL REFERENCES zorva_fis.cte ON DELETE CASCADE,
  chave_acesso_complemento varchar(44) NOT NULL
);
CREATE TABLE IF NOT EXISTS zorva_fis.cte_complemento_componente (
  id_cte_complemento_componente numeric(10) PRIMARY KEY,
  id_cte_complemento            numeric(10) NOT NULL REFERENCES zorva_fis.cte_complemento ON DELETE CASCADE,
  codigo_material               numeric(10) NOT NULL REFERENCES zorva_mat.material,
  valor                         numeric(15,2) NOT NULL
);

CREATE TABLE IF NOT EXISTS zorva_fis.cte_vale_pedagio (
  id_cte_vale_pedagio numeric(10) PRIMARY KEY,
  id_cte              numeric(10) NOT NULL REFERENCES zorva_fis.cte ON DELETE CASCADE,
  cnpj_fornecedor     text,
  numero_comprovante  text,
  cnpj_pagamento      text
);

-- Vehicles: tipo_propriedade_veiculo 'P' own, 'T' of another owner (proprietario_*;
-- proprietario_tipo 'F' person, 'J' company); tipo_rodado "00" marks the tractor.
CREATE TABLE IF NOT EXISTS zorva_fis.cte_veiculo (
  id_cte_veiculo           numeric(10) PRIMARY KEY,
  id_cte                   numeric(10) NOT NULL REFERENCES zorva_fis.cte ON DELETE CASCADE,
  codigo_equipamento       text,
  renavam                  text,
  placa                    text NOT NULL,
  tara                     numeric(10),
  capacidade_kg            text,
  capacidade_m3            numeric(10),
  tipo_propriedade_veiculo char(1) NOT NULL DEFAULT 'P',
  tipo_rodado              varchar(2),
  tipo_carroceria          varchar(2),
  uf                       char(2),
  proprietario_tipo        char(1),
  proprietario_cpf_cnpj    text,
  proprietario_rntrc       text,
  proprietario_nome        text,
  proprietario_ie          text,
  proprietario_uf          char(2)
);
CREATE TABLE IF NOT EXISTS zorva_fis.cte_motorista (
  id_cte_motorista numeric(10) PRIMARY KEY,
  id_cte           numeric(10) NOT NULL REFERENCES zorva_fis.cte ON DELETE CASCADE,
  nome             text NOT NULL,
  cpf              text
);

-- The receivable titles the CT-e's freight was billed in.
CREATE TABLE IF NOT EXISTS zorva_fis.cte_titulo_receber (
  id_cte                    numeric(10) NOT NULL REFERENCES zorva_fis.cte ON DELETE CASCADE,
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES zorva_fin.titulo_receber,
  PRIMARY KEY (id_cte, sequencial_titulo_receber)
);

-- Manifests (MDF-e) and the documents they carry, an NF-e or a CT-e per row. situacao: D
-- typing, P processing, A authorised, E closed, C cancelled, G denied.
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe (
  id_mdfe          numeric(10) PRIMARY KEY,
  codigo_empresa   numeric(4) REFERENCES zorva_fis.empresa,
  numero_documento numeric(9),
  situacao         varchar(1) NOT NULL DEFAULT 'D'
);
CREATE TABLE IF NOT EXISTS zorva_fis.mdfe_documento (
  id_mdfe_documento numeric(10) PRIMARY KEY,
  id_mdfe           numeric(10) NOT NULL REFERENCES zorva_fis.mdfe ON DELETE CASCADE,
  id_nota_fiscal    numeric(10),
  id_cte            numeric(10),
  CHECK ((id_nota_fiscal IS NULL) <> (id_cte IS NULL))
);
CREATE INDEX IF NOT EXISTS mdfe_documento_nota ON zorva_fis.mdfe_documento (id_nota_fiscal);
CREATE INDEX IF NOT EXISTS mdfe_documento_cte ON zorva_fis.mdfe_documento (id_cte);

-- The technical responsible the CT-e text names (the company's software house).
ALTER TABLE zorva_nfe.parametros
  ADD COLUMN IF NOT EXISTS cnpj_resp_tecnico  varchar(14),
  ADD COLUMN IF NOT EXISTS nome_resp_tecnico  text,
  ADD COLUMN IF NOT EXISTS email_resp_tecnico text,
  ADD COLUMN IF NOT EXISTS fone_resp_tecnico  text;

-- The outgoing invoice a trip order carries (the send checks that it is authorised).
ALTER TABLE zorva_fis.cte_viagem_pedido
  ADD COLUMN IF NOT EXISTS sequencial_nota_saida numeric(10);
