// The notification builder as a service: address checks, size texts, placeholders,
// and the rows it writes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/frame/routines/RoutinesFixture.h"
#include "tests/support/FileFaults.h"
#include "frame/dialogs/U_Notify.h"
#include "platform/widgets/Dialogs.h"

using widgets::MsgIcon;

namespace {

// Exercises the notification builder from its pure helpers up to the rows it stores. The first
// tests call static functions of TF_Notify with tables of input and expected result and need no
// database; the later ones build a list of notifications by hand, pass it to notificar and read
// the outcome back with SQL. ScriptedDialogs records the message boxes raised while it is alive,
// so the tests can check how many there were, their icon and their text. A notification is written
// together with its attachments or not at all, and a failure in one does not stop the next.
TEST(NotifyValidaEmail, RuleByRule) {
  struct Caso {
    const char* email;
    bool valido;
  } casos[] = {
      {"fulano@empresa.com.br", true},
      {"ab@c.com", true},  // eight characters
      {"a@b.com", false},  // seven
      {"fulano@@empresa.com", false},
      {"fu@lano@empresa.com", false},
      {"fulano@empresacombr", false},    // no dot
      {"fulano.silva@localhost", true},  // a dot anywhere is enough
      {".fulano@empresa.com", false},
      {"fulano@empresa.com.", false},
      {"@fulano.empresa.com", false},
      {"fulano.empresa.com@", false},
      {"fulano.@empresa.com", false},
      {"fulano@.empresa.com", false},
      {"joão@empresa.com.br", false},
      {"fulano@emprça.com.br", false},
      {"FULANO@EMPRESA.COM.BR", true},
      {"JOÃO@EMPRESA.COM.BR", false},
      {"fulano+tag@empresa.com", false},
      {"fulano;beltrano@empresa.com", false},
      {"fulano#1@empresa.com", false},
      {"fulano(x)@empresa.com", false},
      {"fulano@empresa.com/x", false},
      {"fulano\\x@empresa.com", false},
      {"fulanoª@empresa.com", false},
      {"fulano˜@empresa.com", false},
      {"fulano²@empresa.com", false},
      {"o'brien@empresa.com", true},  // the apostrophe is not refused
      {"fulano_silva-2@empresa.com", true},
      {"", false},
  };
  // The table holds UTF-8 bytes, so the text is decoded explicitly; otherwise the accented cases
  // would depend on how a plain literal is converted. The streamed address names the failing row.
  for (const Caso& c : casos)
    EXPECT_EQ(TF_Notify::ValidaEmail(QString::fromUtf8(c.email)), c.valido) << c.email;
}

// A size moves to the next unit only when it is above 1024 of the current one, so 1024 stays in
// bytes and 1025 becomes Kb. The quotient is rounded to two decimals and trailing zeros are
// dropped: 1034 / 1024 = 1.0098 gives "1,01 Kb", while 1025 / 1024 = 1.00098 rounds to 1.00 and
// gives "1 Kb". Gb is the last unit, so larger sizes just grow, as in "2048 Gb".
TEST(NotifyFormataTamanhoArquivo, UnitsAndTwoDecimalsUnderPtBr) {
  struct Caso {
    qint64 bytes;
    const char* texto;
  } casos[] = {
      {0, " bytes"},  // "#.##" writes no digit for zero
      {1, "1 bytes"},
      {1024, "1024 bytes"},
      {1025, "1 Kb"},
      {1034, "1,01 Kb"},
      {1126, "1,1 Kb"},
      {1152, "1,13 Kb"},  // 1.125: half away from zero
      {1536, "1,5 Kb"},
      {1048576, "1024 Kb"},
      {1048577, "1 Mb"},
      {1073741824, "1024 Mb"},
      {1073741825, "1 Gb"},
      {Q_INT64_C(5) * 1073741824 + 536870912, "5,5 Gb"},
      {Q_INT64_C(2048) * 1073741824, "2048 Gb"},
      {-1, "-1 bytes"},  // a missing file
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TF_Notify::FormataTamanhoArquivo(c.bytes), QString::fromUtf8(c.texto)) << c.bytes;
}

// Measures a real file by its path, then formats that size in one call. An absent path yields -1
// instead of an error, the value that the formatter turns into "-1 bytes".
TEST(NotifyFormataTamanhoArquivo, SizeOfAFileOrMinusOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString caminho = dir.filePath("boleto.pdf");
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(1536, 'x'));
  // QFile buffers what is written, so the file is closed before its size is read by path; until
  // then part of the 1536 bytes may not have reached the disk.
  f.close();
  EXPECT_EQ(TF_Notify::TamanhoArquivoBytes(caminho), 1536);
  // 1536 / 1024 = 1.5, written with a decimal comma.
  EXPECT_EQ(TF_Notify::getTamanhoArquivoFormatado(caminho), QString("1,5 Kb"));
  EXPECT_EQ(TF_Notify::TamanhoArquivoBytes(dir.filePath("nenhum.pdf")), -1);
}

// Tags are applied one after the other over the whole text, so their order in the list decides the
// result. Matching ignores case but takes the tag name and its value literally, with no pattern or
// back-reference meaning.
TEST(NotifySubstituiVariavelMensagem, CaseInsensitiveLiteralInListOrder) {
  TEntidade e;
  // False is no sign of refusal here: the tag is stored all the same, as the count of five further
  // down shows.
  EXPECT_FALSE(e.adicionarTag("<cliente>", "Ana"));
  auto tag = std::make_shared<TTag>();
  // Read as a pattern this name would also match "<ABC>". The expected text keeps "<ABC>" and
  // replaces just the literal "<A.*>".
  tag->variavel = "<A.*>";
  tag->valor = "padrão";
  EXPECT_FALSE(e.adicionarTag(tag));
  e.adicionarTag("<NOTA>", "<VALOR>");  // a later tag sees the earlier replacement
  // Has to come after "<NOTA>": "<nota>" first becomes "<VALOR>", which this tag then turns into
  // "10,00". In the opposite order "<VALOR>" would stay in the text.
  e.adicionarTag("<valor>", "10,00");
  // An empty name is accepted into the list, but the replacement passes over it; "nunca" must not
  // turn up in the text.
  e.adicionarTag("", "nunca");
  EXPECT_EQ(e.ListaTags.Count(), 5);
  // The "$1 \\1" at the end would be altered by an engine that expands group references, so its
  // survival shows that plain text is copied through.
  EXPECT_EQ(TF_Notify::SubstituiVariavelMensagem(
                e.ListaTags, "Prezado <CLIENTE>, <Cliente>! <ABC> <A.*> nota <nota> $1 \\1"),
            QString("Prezado Ana, Ana! <ABC> padrão nota 10,00 $1 \\1"));
  // With no tags the text comes back unchanged, including anything that looks like a placeholder.
  EXPECT_EQ(TF_Notify::SubstituiVariavelMensagem(TListaTags(), "sem <TAGS>"),
            QString("sem <TAGS>"));
}

// Builds a notification whose fields pass the validation as long as the address given is valid, so
// a test can spoil one field and know what caused the outcome. It has no attachments and no tags;
// callers add them through ListaAnexos and Entidade, the latter already created by the object
// itself.
std::shared_ptr<TNotificacoes> notificacao(const QVariant& chave, const QString& nome,
                                           const QString& destinatario) {
  auto n = std::make_shared<TNotificacoes>();
  n->chave = chave;
  n->nome = nome;
  n->remetente = "financeiro@empresa.com.br";
  n->destinatario = destinatario;
  n->assunto = "Boleto";
  n->mensagem = "Segue o boleto.";
  // Has to be the id of an existing process for the row to be stored. The database fixture inserts
  // process 1, and a later test uses 99 to provoke the refusal.
  n->idProcesso = 1.0;
  n->codigoEmpresa = 1.0;
  n->tabela = "ZORVA_FIN.TITULO_RECEBER";
  return n;
}

// Each case spoils one field of notification 7 and leaves notification 8 with an invalid address.
// Exactly one warning is therefore expected in every round: from 7 when its case is faulty, from 8
// when 7 passes. A message of blanks and line breaks counts as empty, and a semicolon at the end
// of the address list is refused, as is a list with one bad address among good ones.
TEST(NotifyValidarListaDeEmail, FirstProblemWarnsAndStops) {
  struct Caso {
    const char* campo;
    const char* valor;
    const char* aviso;  // "" when the list passes
  } casos[] = {
      {"mensagem", "  \n ",
       "É Necessário Informar uma Mensagem para a Entidade: 7 - Cliente Sete!"},
      {"remetente", "", "É Necessário Informar o Remetente para a Entidade: 7 - Cliente Sete!"},
      {"assunto", "", "É Necessário Informar o Assunto para a Entidade: 7 - Cliente Sete!"},
      {"destinatario", "", "É Necessário informar o Email para a Entidade: 7 - Cliente Sete!"},
      {"destinatario", "cliente@sete.com.br;", "Email Inválido para a Entidade: 7 - Cliente Sete!"},
      {"destinatario", "cliente@sete.com.br;outro@sete.com.br;",
       "Email Inválido para a Entidade: 7 - Cliente Sete!"},
      {"destinatario", "cliente@sete.com.br;a@b.com",
       "Email Inválido para a Entidade: 7 - Cliente Sete!"},
      {"destinatario", "cliente@sete.com.br;outro@sete.com.br", ""},
  };
  for (const Caso& c : casos) {
    // Starts from a valid notification in each round, so that a field spoiled by the previous case
    // does not carry over.
    auto n = notificacao(7.0, "Cliente Sete", "cliente@sete.com.br");
    const QString campo = c.campo;
    const QString valor = QString::fromUtf8(c.valor);
    if (campo == "mensagem") n->mensagem = valor;
    if (campo == "remetente") n->remetente = valor;
    if (campo == "assunto") n->assunto = valor;
    if (campo == "destinatario") n->destinatario = valor;
    TListaNotificacoes lista;
    lista.AddObject("7", n);
    // A second, faulty notification is not reached when the first one fails.
    lista.AddObject("8", notificacao(8.0, "Cliente Oito", "invalido"));
    // Created inside the loop so that its messages start from none in each round.
    widgets::ScriptedDialogs dlg;
    const bool ok = TF_Notify::validarListaDeEmail(lista);
    // One message even when both notifications are faulty: the check ends at the first problem
    // instead of collecting them. It is an ASSERT because the lines below index the first message.
    ASSERT_EQ(dlg.messages().size(), 1) << c.valor;
    EXPECT_EQ(dlg.messages()[0].icon, MsgIcon::Warning);
    const QString aviso = QString::fromUtf8(c.aviso);
    // An empty expected text marks the case where 7 is valid. The result is still false, because
    // the check went on to 8 and stopped there.
    if (aviso.isEmpty()) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(dlg.messages()[0].text,
                QString("Email Inválido para a Entidade: 8 - Cliente Oito!"));
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(dlg.messages()[0].text, aviso) << c.valor;
    }
  }
  // The counterpart of the cases above: with nothing faulty in the list the result is true and no
  // message is shown.
  TListaNotificacoes boas;
  boas.AddObject("7", notificacao(7.0, "Cliente Sete", "cliente@sete.com.br"));
  widgets::ScriptedDialogs dlg;
  EXPECT_TRUE(TF_Notify::validarListaDeEmail(boas));
  EXPECT_TRUE(dlg.messages().isEmpty());
}

// ---- Rows written -------------------------------------------------------------------

class NotifyDatabase : public RoutinesFixture {
 protected:
  // Adds the processes and entities that the notifications refer to, after the base fixture has
  // prepared its connection.
  void SetUp() override {
    RoutinesFixture::SetUp();
    // The base SetUp can return without a connection; going on would dereference a null pointer.
    if (!db) return;
    ASSERT_TRUE(dir.isValid());
    // The process rows may exist already, so the insert turns into an update that sets their
    // default sender. The entities are inserted plainly and so must not be there beforehand.
    ASSERT_TRUE(db->exec(
        "INSERT INTO zorva.processo_notificacao (id_processo_notificacao, descricao, "
        "remetente_default)"
        " VALUES (1, 'Boletos', 'financeiro@empresa.com.br'), (2, 'Compras', NULL)"
        " ON CONFLICT (id_processo_notificacao) DO UPDATE SET remetente_default = "
        "excluded.remetente_default;"
        "INSERT INTO zorva_ven.entidade (id_entidade, codigo_entidade, nome) VALUES"
        " (10, 510, 'Cliente Dez'), (20, 520, 'Cliente Vinte'), (30, 530, 'Funcionário')"));
  }

  // Writes a file in the temporary folder and returns its path. The QFile is closed when it goes
  // out of scope, so the content is on disk before the caller uses the path. It checks with EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  QString arquivo(const QString& nome, const QByteArray& conteudo) {
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    return caminho;
  }
  // Makes an attachment backed by a real file. An idEntidade of 0 sends it with every notification
  // that lists it; any other value restricts it to the notification of that entity.
  std::shared_ptr<TAnexo> anexo(const QString& nome, double idEntidade,
                                const QByteArray& conteudo) {
    auto a = std::make_shared<TAnexo>();
    a->nomeArquivo = nome;
    a->caminhoArquivo = arquivo(nome, conteudo);
    a->idEntidade = idEntidade;
    return a;
  }
  // Folds a query of one text column into a single string, sorted so that the result does not
  // depend on the order of the rows. string_agg skips nulls, so a query that joins optional
  // columns has to use coalesce or the row drops out unnoticed.
  QString linhas(const QString& sql) {
    return db->scalar("SELECT string_agg(x, ' | ' ORDER BY x) FROM (" + sql + ") t(x)");
  }

  // Lives as long as the fixture, so the files are still there when notificar reads them, and the
  // folder is removed with the test.
  QTemporaryDir dir;
};

// Both notifications list the same four attachments, and the entity id on each attachment decides
// which are stored: 0 goes to both, 10 to the first, 20 to the second.
TEST_F(NotifyDatabase, WritesEachNotificationWithItsOwnAttachmentsAndPlaceholders) {
  // The length is given because the content has a zero byte in the middle, where a plain literal
  // would end: 4 + 1 + 5 = 10 bytes.
  auto geral = anexo("boleto.pdf", 0, QByteArray("%PDF\0geral", 10));
  auto dez = anexo("extrato10.txt", 10, "so do dez");
  auto vinte = anexo("extrato20.txt", 20, "so do vinte");
  // An empty but readable file is a valid attachment and must get its own row.
  auto vazio = anexo("vazio.txt", 20, QByteArray());

  TListaNotificacoes lista;
  for (double id : {10.0, 20.0}) {
    auto n = notificacao(id, "", "cliente@empresa.com.br");
    n->assunto = "Boleto de <cliente>";
    n->mensagem = "Prezado <CLIENTE>, anexos: <lista_anexo>.";
    n->Entidade->idEntidade = id;
    n->Entidade->adicionarTag("<Cliente>", id == 10 ? "Dez" : "Vinte");
    // Sending fills this tag with the names of the attachments that go to the entity, joined by ";
    // ". Notification 20 does not have the tag, so its text must keep "<lista_anexo>" as written.
    if (id == 10) n->Entidade->adicionarTag("<LISTA_ANEXO>", "");
    n->ListaAnexos.AddObject("boleto.pdf", geral);
    n->ListaAnexos.AddObject("extrato10.txt", dez);
    n->ListaAnexos.AddObject("extrato20.txt", vinte);
    n->ListaAnexos.AddObject("vazio.txt", vazio);
    lista.AddObject(QString::number(id), n);
  }
  widgets::ScriptedDialogs dlg;
  EXPECT_TRUE(TF_Notify::notificar(lista));
  EXPECT_TRUE(dlg.messages().isEmpty());
  // The caller had no transaction open, so notificar has to finish the ones it starts.
  EXPECT_FALSE(session().inTransaction());

  EXPECT_EQ(linhas("SELECT chave || ':' || assunto || ':' || mensagem FROM zorva.notificacao"),
            QString("10:Boleto de Dez:Prezado Dez, anexos: boleto.pdf; extrato10.txt. | "
                    "20:Boleto de Vinte:Prezado Vinte, anexos: <lista_anexo>."));
  // The tag keeps the list it was given.
  EXPECT_EQ(lista.Objects(0)->Entidade->ListaTags.Objects(1)->valor.toString(),
            QString("boleto.pdf; extrato10.txt"));
  // The two restricted files must not cross over: extrato10.txt is absent from 20, and
  // extrato20.txt and vazio.txt are absent from 10.
  EXPECT_EQ(
      linhas("SELECT n.chave || ':' || a.nome_arquivo FROM zorva.notificacao n"
             " JOIN zorva.notificacao_anexo a USING (id_notificacao)"),
      QString(
          "10:boleto.pdf | 10:extrato10.txt | 20:boleto.pdf | 20:extrato20.txt | 20:vazio.txt"));
  // Compared in hexadecimal so that the zero byte inside the content, and what follows it, are
  // part of the comparison.
  EXPECT_EQ(db->scalar("SELECT encode(anexo, 'hex') FROM zorva.notificacao_anexo a"
                       " JOIN zorva.notificacao n USING (id_notificacao)"
                       " WHERE n.chave = '10' AND a.nome_arquivo = 'boleto.pdf'"),
            QString(QByteArray("%PDF\0geral", 10).toHex()));
  // All the fixed columns are checked in one condition: a wrong value in either row takes the
  // count below 2. The creation time gets a margin of 600 seconds.
  EXPECT_EQ(db->scalar("SELECT count(*) FROM zorva.notificacao"
                       " WHERE tipo = 'E' AND enviado = 0 AND usuario_criacao = zorva.usuario()"
                       " AND remetente = 'financeiro@empresa.com.br'"
                       " AND destinatario = 'cliente@empresa.com.br'"
                       " AND tabela = 'ZORVA_FIN.TITULO_RECEBER' AND codigo_empresa = 1"
                       " AND id_processo_notificacao = 1"
                       " AND abs(extract(epoch FROM data_criacao - localtimestamp)) < 600"),
            QString("2"));
  // Ids come from the sequences.
  EXPECT_EQ(db->scalar("SELECT max(id_notificacao) = (SELECT last_value FROM zorva.sq_notificacao)"
                       " FROM zorva.notificacao"),
            QString("t"));
}

// Covers a failure while reading the file and one raised by the database on insert. Both must undo
// the whole notification, report one error with its cause, and let the next notification be
// written.
TEST_F(NotifyDatabase, AFailingAttachmentLeavesNothingOfItsNotificationAndTheNextGoesOn) {
  // A file that cannot be read, and one that the database refuses.
  ASSERT_TRUE(
      db->exec("ALTER TABLE zorva.notificacao_anexo"
               " ADD CONSTRAINT sem_exe CHECK (nome_arquivo NOT LIKE '%.exe')"));
  struct Caso {
    const char* nome;
    bool existe;
    const char* motivo;
  } casos[] = {
      {"sumiu.pdf", false, "Não foi possível abrir o arquivo"},
      {"programa.exe", true, "sem_exe"},
  };
  for (const Caso& c : casos) {
    // Without this the row of notification 20 from the previous round would appear a second time
    // in the final comparison.
    ASSERT_TRUE(db->exec("DELETE FROM zorva.notificacao"));
    auto bom = anexo("bom.pdf", 0, "bom");
    auto ruim = std::make_shared<TAnexo>();
    ruim->nomeArquivo = c.nome;
    ruim->caminhoArquivo = dir.filePath(c.nome);
    // In the other case the attachment keeps a path where no file was created, so opening it
    // fails.
    if (c.existe) ruim = anexo(c.nome, 0, "MZ");
    TListaNotificacoes lista;
    auto primeira = notificacao(10.0, "Cliente Dez", "dez@empresa.com.br");
    // The good attachment comes before the bad one, so the test would notice a notification left
    // behind with just part of its files.
    primeira->ListaAnexos.AddObject("bom.pdf", bom);
    primeira->ListaAnexos.AddObject(c.nome, ruim);
    auto segunda = notificacao(20.0, "Cliente Vinte", "vinte@empresa.com.br");
    segunda->ListaAnexos.AddObject("bom.pdf", bom);
    lista.AddObject("10", primeira);
    lista.AddObject("20", segunda);

    widgets::ScriptedDialogs dlg;
    EXPECT_FALSE(TF_Notify::notificar(lista)) << c.nome;
    // A single message: the second notification succeeds quietly, and success is not announced by
    // notificar itself.
    ASSERT_EQ(dlg.messages().size(), 1) << c.nome;
    EXPECT_EQ(dlg.messages()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(dlg.messages()[0].text.startsWith("Erro ao gerar Anexo Notificação. Erro: "))
        << dlg.messages()[0].text.toStdString();
    EXPECT_TRUE(dlg.messages()[0].text.contains(QString::fromUtf8(c.motivo)))
        << dlg.messages()[0].text.toStdString();
    EXPECT_FALSE(session().inTransaction());
    // The left join would show notification 10 as "10:-" if its row had stayed without
    // attachments, which an inner join would hide.
    EXPECT_EQ(
        linhas("SELECT n.chave || ':' || coalesce(a.nome_arquivo, '-') FROM zorva.notificacao n"
               " LEFT JOIN zorva.notificacao_anexo a USING (id_notificacao)"),
        QString("20:bom.pdf"))
        << c.nome;
  }
}

// The result reflects the whole list, not its last item. The same list is then sent again inside a
// transaction opened by the caller.
TEST_F(NotifyDatabase, EveryFailedNotificationMakesTheResultFalse) {
  // The first fails (an unknown process), the second is written: the send is not a
  // success even though its last statement succeeded.
  TListaNotificacoes lista;
  auto primeira = notificacao(10.0, "Cliente Dez", "dez@empresa.com.br");
  // The fixture inserts processes 1 and 2, so the database refuses the notification row itself.
  // That is why the message speaks of the notification and not of its attachment.
  primeira->idProcesso = 99.0;
  primeira->ListaAnexos.AddObject("a.pdf", anexo("a.pdf", 0, "a"));
  lista.AddObject("10", primeira);
  lista.AddObject("20", notificacao(20.0, "Cliente Vinte", "vinte@empresa.com.br"));
  widgets::ScriptedDialogs dlg;
  EXPECT_FALSE(TF_Notify::notificar(lista));
  ASSERT_EQ(dlg.messages().size(), 1);
  EXPECT_EQ(dlg.messages()[0].icon, MsgIcon::Error);
  EXPECT_TRUE(dlg.messages()[0].text.startsWith("Erro ao gerar Notificação. Erro: "))
      << dlg.messages()[0].text.toStdString();
  EXPECT_EQ(linhas("SELECT chave FROM zorva.notificacao"), QString("20"));
  EXPECT_EQ(db->scalar("SELECT count(*) FROM zorva.notificacao_anexo"), QString("0"));

  // Inside a transaction of the caller each notification is a savepoint: the failed
  // one goes, the good one stays part of the caller's work.
  ASSERT_TRUE(db->exec("DELETE FROM zorva.notificacao"));
  session().startTransaction();
  // Drops the message of the first send, so that the second one starts with an empty record.
  dlg.clear();
  EXPECT_FALSE(TF_Notify::notificar(lista));
  // The failure must not end a transaction that notificar did not open; that decision stays with
  // the caller.
  EXPECT_TRUE(session().inTransaction());
  // Undoing the caller's work removes the good notification too. A count of zero proves that it
  // had not been committed separately.
  session().rollback();
  EXPECT_EQ(db->scalar("SELECT count(*) FROM zorva.notificacao"), QString("0"));
}

// A file that cannot be sent as it is (a FIFO that would never end, a device that
// never stops, one that cannot be read, one over the limit) is told for its
// notification, which leaves nothing; it is never stored empty and never waited on.
TEST_F(NotifyDatabase, AnAttachmentThatCannotBeReadIsToldAndNothingOfItsNotificationStays) {
  const QString fila = dir.filePath("fila");
  // Opening a FIFO for reading blocks until someone opens it for writing, and nobody does here.
  // The send has to recognise the kind of file before a plain open, or the test would hang.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fila).constData(), 0600), 0);
  const QString fechado = arquivo("fechado.pdf", "segredo");
  ASSERT_TRUE(QFile::setPermissions(fechado, QFileDevice::WriteOwner));
  // One byte over the limit of 1024 * 1024. Rounded for display, 1048577 bytes read "1 Mb", so the
  // expected message shows the same figure for the size and the limit.
  const QString grande = arquivo("grande.pdf", QByteArray(1024 * 1024 + 1, 'x'));
  const QString nenhum = " Nenhum arquivo foi anexado.";
  const struct {
    const char* caso;
    QString caminho, texto;
  } casos[] = {
      {"a FIFO", fila,
       "O arquivo \"" + fila +
           "\" não é um arquivo comum (é um dispositivo, um FIFO ou um soquete)." + nenhum},
      {"an endless device", "/dev/zero",
       "O arquivo \"/dev/zero\" não é um arquivo comum (é um dispositivo, um FIFO ou um "
       "soquete)." +
           nenhum},
      {"a folder", dir.path(), "O arquivo \"" + dir.path() + "\" é uma pasta." + nenhum},
      {"unreadable", fechado,
       "Não foi possível ler o arquivo \"" + fechado + "\": sem permissão de leitura." + nenhum},
      {"over the limit", grande,
       "O arquivo \"" + grande + "\" tem 1 Mb e o limite para anexos é de 1 Mb." + nenhum},
  };
  // The limit is taken from the environment and counts in units of 1024 * 1024 bytes, which keeps
  // the oversized file small.
  qputenv("ZORVA_NOTIFICACAO_ANEXO_LIMITE_MB", "1");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ASSERT_TRUE(db->exec("DELETE FROM zorva.notificacao"));
    auto ruim = std::make_shared<TAnexo>();
    ruim->nomeArquivo = "ruim.pdf";
    ruim->caminhoArquivo = c.caminho;
    TListaNotificacoes lista;
    auto primeira = notificacao(10.0, "Cliente Dez", "dez@empresa.com.br");
    // Listed before the faulty one, so that a partly written notification would be noticed.
    primeira->ListaAnexos.AddObject("bom.pdf", anexo("bom.pdf", 0, "bom"));
    primeira->ListaAnexos.AddObject("ruim.pdf", ruim);
    lista.AddObject("10", primeira);
    lista.AddObject("20", notificacao(20.0, "Cliente Vinte", "vinte@empresa.com.br"));

    widgets::ScriptedDialogs dlg;
    // Starts as true so that the check below can pass only through the value returned.
    bool ok = true;
    {
      // Root is not held back by permission bits, so the unreadable case depends on this object.
      // The inner block limits it to the send.
      testing_files::PermissionsHold permissoes;  // for root too
      ok = TF_Notify::notificar(lista);
    }
    EXPECT_FALSE(ok);
    ASSERT_EQ(dlg.messages().size(), 1);
    EXPECT_EQ(dlg.messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(dlg.messages()[0].text.toStdString(),
              ("Erro ao gerar Anexo Notificação. Erro: " + c.texto).toStdString());
    // "20:-" is the second notification, stored with no attachment of its own. Nothing of 10 may
    // appear, not even its good file.
    EXPECT_EQ(
        linhas("SELECT n.chave || ':' || coalesce(a.nome_arquivo, '-') FROM zorva.notificacao n"
               " LEFT JOIN zorva.notificacao_anexo a USING (id_notificacao)"),
        QString("20:-"));
  }
  // The environment belongs to the whole process, so later tests would otherwise run with this
  // limit.
  qunsetenv("ZORVA_NOTIFICACAO_ANEXO_LIMITE_MB");
}

// A name with a line break would become a header line of the sending service's message:
// it is stored, and listed in the message, with its control characters replaced.
TEST_F(NotifyDatabase, AttachmentNamesAreStoredWithoutControlCharacters) {
  // The file on disk has an ordinary name; only the display name is changed below, so reading the
  // content is not affected.
  auto a = anexo("boleto.pdf", 0, "%PDF");
  // Each unwanted character becomes one underscore: CR and LF give the first "__", the tab and the
  // U+2028 line separator the second.
  a->nomeArquivo = QString::fromUtf8("boleto\r\nBcc: todos@empresa.com.br\t\u2028.pdf");
  auto n = notificacao(10.0, "Cliente Dez", "dez@empresa.com.br");
  n->mensagem = "Anexos: <LISTA_ANEXO>";
  n->Entidade->adicionarTag("<LISTA_ANEXO>", "");
  n->ListaAnexos.AddObject(a->nomeArquivo.toString(), a);
  TListaNotificacoes lista;
  lista.AddObject("10", n);
  widgets::ScriptedDialogs dlg;
  EXPECT_TRUE(TF_Notify::notificar(lista));
  EXPECT_TRUE(dlg.messages().isEmpty());
  EXPECT_EQ(linhas("SELECT nome_arquivo FROM zorva.notificacao_anexo"),
            QString("boleto__Bcc: todos@empresa.com.br__.pdf"));
  // The names put into the text go through the same replacement as the stored ones, so the message
  // and the attachment row agree.
  EXPECT_EQ(linhas("SELECT mensagem FROM zorva.notificacao"),
            QString("Anexos: boleto__Bcc: todos@empresa.com.br__.pdf"));
  // Delete, U+0085 and U+2029 are replaced one by one, hence three underscores, while the space
  // and the accented letter stay.
  EXPECT_EQ(TF_Notify::NomeAnexoLimpo(QString::fromUtf8("nota fiscal ç\x7f\u0085\u2029.xml")),
            QString::fromUtf8("nota fiscal ç___.xml"));
}

}  // namespace
