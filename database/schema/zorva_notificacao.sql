-- E-mail notifications that the module records for the host's mailer, and what builds
-- them: notification processes with their default sender, text templates per process,
-- and the e-mail addresses of the entities.
--
-- The module only writes notifications (enviado 0); sending them and setting enviado
-- is the mailer's work. A notification and its attachments are written in one
-- transaction, so a notification never waits without its files.

CREATE TABLE zorva.processo_notificacao (
  id_processo_notificacao numeric(10) PRIMARY KEY,
  descricao               text NOT NULL,
  remetente_default       text              -- sender address offered first
);

-- Subject and message templates of a process; placeholders such as <LISTA_ANEXO> are
-- filled per addressee when a notification is built.
CREATE TABLE zorva.auto_texto (
  id_auto_texto           numeric(10) PRIMARY KEY,
  id_processo_notificacao numeric(10) NOT NULL REFERENCES zorva.processo_notificacao,
  assunto                 text,
  mensagem                text
);
CREATE INDEX auto_texto_processo ON zorva.auto_texto (id_processo_notificacao);

CREATE SEQUENCE zorva.sq_notificacao;
CREATE SEQUENCE zorva.sq_notificacao_anexo;

CREATE TABLE zorva.notificacao (
  id_notificacao          numeric(10) PRIMARY KEY,
  id_processo_notificacao numeric(10) NOT NULL REFERENCES zorva.processo_notificacao,
  data_criacao            timestamp NOT NULL,
  usuario_criacao         text NOT NULL,
  tipo                    char(1) NOT NULL CHECK (tipo IN ('E')),     -- E e-mail
  remetente               text NOT NULL,
  destinatario            text NOT NULL,     -- addresses separated by ";"
  assunto                 text,
  mensagem                text,
  enviado                 numeric(1) NOT NULL DEFAULT 0,
  tabela                  text,              -- table of the record notified about
  chave                   text,              -- its key, as text
  codigo_empresa          numeric(10)
);
CREATE INDEX notificacao_pendente ON zorva.notificacao (enviado, id_notificacao);
CREATE INDEX notificacao_registro ON zorva.notificacao (tabela, chave);

CREATE TABLE zorva.notificacao_anexo (
  id_notificacao_anexo numeric(10) PRIMARY KEY,
  id_notificacao       numeric(10) NOT NULL REFERENCES zorva.notificacao ON DELETE CASCADE,
  anexo                bytea,                -- the file's content (an empty file: NULL)
  nome_arquivo         text NOT NULL         -- file name without folder
);
CREATE INDEX notificacao_anexo_notificacao ON zorva.notificacao_anexo (id_notificacao);

-- E-mail addresses of an entity by purpose (tipo_mail): FI financial, FA invoicing,
-- CO commercial, EX export, PE personal, CP purchasing; other codes are file-transfer
-- addresses. An address is registered once per entity and purpose, whatever its case.
CREATE SEQUENCE zorva_ven.sq_entidade_email;

CREATE TABLE zorva_ven.entidade_email (
  id_entidade_email numeric(10) PRIMARY KEY,
  id_entidade       numeric(10) NOT NULL REFERENCES zorva_ven.entidade,
  tipo_mail         varchar(2) NOT NULL DEFAULT 'PE',
  email             text NOT NULL
);
CREATE UNIQUE INDEX entidade_email_unico
  ON zorva_ven.entidade_email (id_entidade, tipo_mail, lower(email));
