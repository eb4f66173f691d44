-- What the cancellation of an NF-e and the voiding of number ranges read and write:
-- the exit invoice behind an NF-e and its devolution occurrences, the cattle purchase
-- settlements and the SIGSIF slaughter appraisals that lock their NF-e, the ICMS
-- payment guides of a purchase order, and the voided NF-e, NFS-e and CT-e ranges.

-- The exit invoice of an NF-e the company issued, and the sales order it billed.
ALTER TABLE zorva_mat.nota_saida
  ADD COLUMN IF NOT EXISTS id_nota_fiscal     numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_pedido  numeric(10);
CREATE INDEX IF NOT EXISTS nota_saida_nota_fiscal ON zorva_mat.nota_saida (id_nota_fiscal);

-- Sales parameters of the voiding list and the cancellation dialog: the NFS-e series,
-- whether a withdrawal needs a closed physical reception, and whether receptions are
-- made automatically.
ALTER TABLE zorva_ven.parametros
  ADD COLUMN IF NOT EXISTS serie_nfse                  text,
  ADD COLUMN IF NOT EXISTS exige_recepcao_cancelamento numeric(1),
  ADD COLUMN IF NOT EXISTS realiza_recepcao_auto       numeric(1);

-- Settlements of cattle purchase orders: the slaughter batches they settle and the
-- incoming invoices (NF-e of the company's own entry) they were issued for.
CREATE SEQUENCE IF NOT EXISTS zorva_pec.seq_lote_abate;
CREATE TABLE IF NOT EXISTS zorva_pec.lote_abate (
  id_lote_abate numeric(10) PRIMARY KEY DEFAULT nextval('zorva_pec.seq_lote_abate'),
  data_abate    date NOT NULL
);
CREATE SEQUENCE IF NOT EXISTS zorva_pec.seq_acerto;
CREATE TABLE IF NOT EXISTS zorva_pec.acerto (
  id_acerto            numeric(10) PRIMARY KEY DEFAULT nextval('zorva_pec.seq_acerto'),
  id_ordem_compra_gado numeric(10) NOT NULL REFERENCES zorva_pec.ordem_compra_gado
);
CREATE TABLE IF NOT EXISTS zorva_pec.acerto_lote (
  id_acerto     numeric(10) NOT NULL REFERENCES zorva_pec.acerto ON DELETE CASCADE,
  id_lote_abate numeric(10) NOT NULL REFERENCES zorva_pec.lote_abate,
  PRIMARY KEY (id_acerto, id_lote_abate)
);
CREATE TABLE IF NOT EXISTS zorva_pec.acerto_nota_fiscal (
  id_acerto               numeric(10) NOT NULL REFERENCES zorva_pec.acerto ON DELETE CASCADE,
  sequencial_nota_entrada numeric(10) NOT NULL,
  PRIMARY KEY (id_acerto, sequencial_nota_entrada)
);

-- Whether a company's purchase orders carry ICMS payment guides (1), and those guides.
CREATE TABLE IF NOT EXISTS zorva_pec.parametro_ordem_compra_gado (
  codigo_empresa              numeric(4) PRIMARY KEY REFERENCES zorva_fis.empresa,
  informar_guia_recolhimento  numeric(1)
);
CREATE SEQUENCE IF NOT EXISTS zorva_pec.seq_ordem_compra_guia_rec_icms;
CREATE TABLE IF NOT EXISTS zorva_pec.ordem_compra_guia_rec_icms (
  id_ordem_compra_guia_rec_icms numeric(10) PRIMARY KEY
                                DEFAULT nextval('zorva_pec.seq_ordem_compra_guia_rec_icms'),
  id_ordem_compra_gado          numeric(10) NOT NULL REFERENCES zorva_pec.ordem_compra_gado,
  numero_guia                   text
);

-- SIGSIF slaughter appraisals (the federal inspection's map of a slaughter day) and the
-- batches each covers. situacao 'A' open; a closed appraisal has fechamento_data.
CREATE SCHEMA IF NOT EXISTS zorva_pcp;
CREATE SEQUENCE IF NOT EXISTS zorva_pcp.seq_sigsif_apuracao_abate;
CREATE TABLE IF NOT EXISTS zorva_pcp.sigsif_apuracao_abate (
  id_sigsif_apuracao_abate numeric(10) PRIMARY KEY
                           DEFAULT nextval('zorva_pcp.seq_sigsif_apuracao_abate'),
  data_abate               date NOT NULL,
  situacao                 varchar(1) NOT NULL DEFAULT 'A',
  fechamento_data          timestamp
);
CREATE TABLE IF NOT EXISTS zorva_pcp.sigsif_apuracao_abate_lote (
  id_sigsif_apuracao_abate numeric(10) NOT NULL REFERENCES zorva_pcp.sigsif_apuracao_abate
                           ON DELETE CASCADE,
  id_lote_abate            numeric(10) NOT NULL REFERENCES zorva_pec.lote_abate,
  PRIMARY KEY (id_sigsif_apuracao_abate, id_lote_abate)
);

-- Voided NF-e (nota_servico_eletronica 0) and NFS-e (1) number ranges of a company, with
-- the protocol the tax authority granted. indicador_operacao 0 entry, 1 exit. Two ranges
-- of the same company, kind and series never overlap (refused on insert).
CREATE SEQUENCE IF NOT EXISTS zorva_mat.sq_inutilizacao_nfe;
CREATE TABLE IF NOT EXISTS zorva_mat.inutilizacao_nfe (
  id_inutilizacao_nfe     numeric(10) PRIMARY KEY,
  codigo_empresa          numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  nota_servico_eletronica numeric(1) NOT NULL DEFAULT 0 CHECK (nota_servico_eletronica IN (0, 1)),
  serie                   text NOT NULL,
  numero_inicial          numeric(9) NOT NULL,
  numero_final            numeric(9) NOT NULL,
  motivo                  text NOT NULL,
  numero_protocolo        text,
  indicador_operacao      numeric(1) CHECK (indicador_operacao IN (0, 1)),
  data_criacao            timestamp NOT NULL DEFAULT sysdate(),
  usuario_criacao         text NOT NULL DEFAULT zorva.usuario(),
  CHECK (numero_inicial >= 1 AND numero_final >= numero_inicial)
);
CREATE INDEX IF NOT EXISTS inutilizacao_nfe_empresa
  ON zorva_mat.inutilizacao_nfe (codigo_empresa, nota_servico_eletronica, serie);

-- Voided CT-e number ranges of an emitter (a carrier entity of the company).
CREATE SEQUENCE IF NOT EXISTS zorva_fis.sq_cte_inutilizacao;
CREATE TABLE IF NOT EXISTS zorva_fis.cte_inutilizacao (
  id_cte_inutilizacao numeric(10) PRIMARY KEY,
  codigo_empresa      numeric(4) REFERENCES zorva_fis.empresa,
  id_entidade_emit    numeric(10) NOT NULL REFERENCES zorva_ven.entidade,
  serie               text NOT NULL,
  numero_inicial      numeric(9) NOT NULL,
  numero_final        numeric(9) NOT NULL,
  motivo              text NOT NULL,
  numero_protocolo    text,
  data_criacao        timestamp NOT NULL DEFAULT sysdate(),
  usuario_criacao     text NOT NULL DEFAULT zorva.usuario(),
  CHECK (numero_inicial >= 1 AND numero_final >= numero_inicial)
);
CREATE INDEX IF NOT EXISTS cte_inutilizacao_emitente
  ON zorva_fis.cte_inutilizacao (id_entidade_emit, serie);

-- Carriers that issue their own CT-e.
ALTER TABLE zorva_ven.transportadora
  ADD COLUMN IF NOT EXISTS gerar_conhecimento_transporte numeric(1) NOT NULL DEFAULT 0;

-- A voided range may not overlap one already voided for the same numbering (company,
-- kind and series of an NF-e range; emitter and series of a CT-e range).
CREATE FUNCTION zorva_mat.inutilizacao_sem_sobreposicao() RETURNS trigger
LANGUAGE plpgsql
AS $$
BEGIN
  -- two sessions voiding in the same series wait for each other here
  PERFORM pg_advisory_xact_lock(hashtext('inutilizacao.' || TG_TABLE_NAME || '.' || NEW.serie));
  IF TG_TABLE_NAME = 'inutilizacao_nfe' THEN
    PERFORM 1 FROM zorva_mat.inutilizacao_nfe i
     WHERE i.codigo_empresa = NEW.codigo_empresa
       AND i.nota_servico_eletronica = NEW.nota_servico_eletronica
       AND i.serie = NEW.serie
       AND i.id_inutilizacao_nfe <> NEW.id_inutilizacao_nfe
       AND i.numero_inicial <= NEW.numero_final AND NEW.numero_inicial <= i.numero_final;
  ELSE
    PERFORM 1 FROM zorva_fis.cte_inutilizacao i
     WHERE i.id_entidade_emit = NEW.id_entidade_emit
       AND i.serie = NEW.serie
       AND i.id_cte_inutilizacao <> NEW.id_cte_inutilizacao
       AND i.numero_inicial <= NEW.numero_final AND NEW.numero_inicial <= i.numero_final;
  END IF;
  IF FOUND THEN
    RAISE EXCEPTION 'A faixa % a % da série % sobrepõe uma faixa já inutilizada!',
      NEW.numero_inicial, NEW.numero_final, NEW.serie;
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER inutilizacao_nfe_sem_sobreposicao BEFORE INSERT OR UPDATE
  ON zorva_mat.inutilizacao_nfe FOR EACH ROW EXECUTE FUNCTION zorva_mat.inutilizacao_sem_sobreposicao();
CREATE TRIGGER cte_inutilizacao_sem_sobreposicao BEFORE INSERT OR UPDATE
  ON zorva_fis.cte_inutilizacao FOR EACH ROW EXECUTE FUNCTION zorva_mat.inutilizacao_sem_sobreposicao();
