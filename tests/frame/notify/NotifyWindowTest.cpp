// The notification window: sender and recipients of a process, the recipient
// buttons, attachments, the two searches and the send flow.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "tests/frame/routines/RoutinesFixture.h"
#include "tests/support/FileFaults.h"
#include "platform/data/Query.h"
#include "frame/dialogs/C_PesquisaGlobal2.h"
#include "frame/dialogs/U_Notify.h"
#include "platform/system/Shell.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

using widgets::MsgIcon;
using widgets::MsgResult;

namespace {

// Drives the notification window the way a user would, on top of a real database. A test first
// calls gerenciarNotificacoes, which loads the senders and the recipient grid for a process, then
// changes the grid, texts or attachments, and finally calls a button's handler and inspects the
// window and the tables. Message boxes and file choosers get their answers queued beforehand, and
// the searches are answered through the pesquisar hook or in the library's own dialog. The fixture
// supplies entities with addresses of several types, which decide the recipients a process starts
// with.
class NotifyWindow : public RoutinesFixture {
 protected:
  void SetUp() override {
    RoutinesFixture::SetUp();
    // The base fixture can leave db null, and the inserts below need it.
    if (!db) return;
    ASSERT_TRUE(dir.isValid());
    // The rows are chosen to tell the rules apart: entity 10 has two FI addresses and one CP, 20
    // has no CP, and 30 has no address at all. Entity 40 is tied to the current database user
    // through funcionario, so its two addresses are offered as senders. auto_texto is emptied
    // first so that the subject searches find just 501 and 502.
    ASSERT_TRUE(db->exec(
        "INSERT INTO zorva.processo_notificacao (id_processo_notificacao, descricao, "
        "remetente_default)"
        " VALUES (1, 'Boletos', 'financeiro@empresa.com.br'), (2, 'Compras', "
        "'compras@empresa.com.br'),"
        "        (3, 'Outros', 'outros@empresa.com.br')"
        " ON CONFLICT (id_processo_notificacao) DO UPDATE SET remetente_default = "
        "excluded.remetente_default;"
        "INSERT INTO zorva_ven.entidade (id_entidade, codigo_entidade, nome) VALUES"
        " (10, 510, 'Cliente Dez'), (20, 520, 'Cliente Vinte'), (30, 530, 'Sem E-mail'),"
        " (40, 540, 'Funcionário');"
        "INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) "
        "VALUES"
        " (101, 10, 'FI', 'fin1@dez.com.br'), (102, 10, 'CP', 'compras@dez.com.br'),"
        " (103, 10, 'FI', 'fin2@dez.com.br'), (104, 20, 'PE', 'pessoal@vinte.com.br'),"
        " (105, 20, 'FI', 'fin@vinte.com.br'), (106, 40, 'PE', 'eu@empresa.com.br'),"
        " (107, 40, 'CO', 'eu.comercial@empresa.com.br');"
        "INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome, username, id_entidade)"
        " VALUES (90, 'Eu', zorva.usuario(), 40);"
        "DELETE FROM zorva.auto_texto;"
        "INSERT INTO zorva.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem) "
        "VALUES"
        " (501, 1, 'Boleto <CLIENTE>', 'Prezado <CLIENTE>, segue: <LISTA_ANEXO>'),"
        " (502, 2, 'Pedido', 'Segue o pedido')"));
  }

  // The caller's addressees, each with a tag of its name.
  TListaEntidades entidades(std::initializer_list<double> ids) {
    TListaEntidades l;
    for (double id : ids) {
      auto e = std::make_shared<TEntidade>();
      e->idEntidade = id;
      // The value differs from the name in the database ("Cliente 10" against "Cliente Dez"), so
      // an expected text shows that it came from the tag.
      e->adicionarTag("<CLIENTE>", QStringLiteral("Cliente %1").arg(id));
      // Left empty on purpose: the send writes the attachment names into it.
      e->adicionarTag("<LISTA_ANEXO>", "");
      l.AddObject(QString::number(id), e);
    }
    return l;
  }

  // Column values of the recipient grid, one text per row.
  static QStringList grade(TF_Notify& w) {
    QStringList r;
    data::Query& d = *w.qryDestinatario;
    // Rows are read by index instead of by moving through the query, so a test can compare the
    // grid without disturbing the current row.
    for (int i = 0; i < d.recordCount(); ++i) {
      QStringList c;
      for (const char* f :
           {"SELECIONADO", "ID_ENTIDADE", "CODIGO_CLIENTE", "RAZAO_SOCIAL", "EMAIL"})
        c << d.textAt(i, d.fieldByName(f).index());
      r << c.join(':');
    }
    return r;
  }

  // Fills the two texts a send requires, with placeholders in another case than the tags of
  // entidades. The sender needs no filling, since loading the process already selects one.
  static void preenche(TF_Notify& w) {
    w.edtAssunto->setText("Boleto de <cliente>");
    w.meMensagens->setPlainText("Prezado <Cliente>: <lista_anexo>");
  }

  // The file is closed when the function returns, so its content is complete for whoever opens the
  // path next.
  QString arquivo(const QString& nome, const QByteArray& conteudo) {
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    return caminho;
  }

  // Sorted inside the aggregate, so the comparison does not depend on the order in which the
  // database returns the rows.
  QString linhas(const QString& sql) {
    return db->scalar("SELECT string_agg(x, ' | ' ORDER BY x) FROM (" + sql + ") t(x)");
  }

  QTemporaryDir dir;
};

// The process decides which type of address fills the grid: 1 takes FI, 2 takes CP, and 3 takes
// none of those present here. Several addresses of one entity are joined with ";", and an entity
// without a matching one still gets a ticked row with an empty address. The process's default
// sender comes first, followed by the user's own addresses.
TEST_F(NotifyWindow, PreparesSenderAndRecipientsOfTheProcess) {
  struct Caso {
    double processo;
    QStringList linhas;
    QStringList remetentes;
  } casos[] = {
      {1,
       {"1:10:510:Cliente Dez:fin1@dez.com.br;fin2@dez.com.br",
        "1:20:520:Cliente Vinte:fin@vinte.com.br", "1:30:530:Sem E-mail:"},
       {"financeiro@empresa.com.br", "eu.comercial@empresa.com.br", "eu@empresa.com.br"}},
      {2,
       {"1:10:510:Cliente Dez:compras@dez.com.br",
        "1:20:520:Cliente Vinte:", "1:30:530:Sem E-mail:"},
       {"compras@empresa.com.br", "eu.comercial@empresa.com.br", "eu@empresa.com.br"}},
      {3,
       {"1:10:510:Cliente Dez:", "1:20:520:Cliente Vinte:", "1:30:530:Sem E-mail:"},
       {"outros@empresa.com.br", "eu.comercial@empresa.com.br", "eu@empresa.com.br"}},
  };
  for (const Caso& c : casos) {
    // A new window for each process, so that nothing loaded for the previous one is left in the
    // grid or the sender list.
    TF_Notify w;
    EXPECT_EQ(w.windowTitle(), QString("Notificação"));
    w.gerenciarNotificacoes(c.processo, "ZORVA_FIN.TITULO_RECEBER", entidades({10, 20, 30}), 1,
                            c.processo == 1);
    EXPECT_EQ(grade(w), c.linhas) << c.processo;
    QStringList remetentes;
    for (int i = 0; i < w.cmbRemetente->count(); ++i) remetentes << w.cmbRemetente->itemText(i);
    EXPECT_EQ(remetentes, c.remetentes);
    EXPECT_EQ(w.cmbRemetente->currentIndex(), 0);
    // The last argument of gerenciarNotificacoes decides whether attachments are offered. The
    // window is not shown in this test, so isVisible would be false either way; isHidden tells
    // whether the panel itself was hidden.
    EXPECT_EQ(w.pnlAnexo->isHidden(), c.processo != 1);
    EXPECT_EQ(w.ListaEntidades.Count(), 3);
  }
}

TEST_F(NotifyWindow, RecipientButtonsTickClearAndInvert) {
  TF_Notify w;
  w.gerenciarNotificacoes(1, "T", entidades({10, 20, 30}), 1, false);
  // The tick is the first character of each row, so three rows condense to a text such as "101".
  auto ticks = [&] {
    QString s;
    for (const QString& l : grade(w)) s += l.left(1);
    return s;
  };
  // Record numbers start at 1, so this is Cliente Vinte, the middle row.
  w.qryDestinatario->setRecNo(2);
  w.qryDestinatario->edit();
  w.qryDestinatario->fieldByName("SELECIONADO").setAsInteger(0);
  w.qryDestinatario->post();
  EXPECT_EQ(ticks(), QString("101"));
  w.btnInverterSelecaoClick();
  EXPECT_EQ(ticks(), QString("010"));
  EXPECT_EQ(w.qryDestinatario->recNo(), 2);  // the current row stays
  w.btnSelecionarTodosClick();
  EXPECT_EQ(ticks(), QString("111"));
  w.btnDesmarcarTodosClick();
  EXPECT_EQ(ticks(), QString("000"));
  // Goes through the button itself instead of its handler, which also checks that the two are
  // connected.
  w.btnInverterSelecao->click();
  EXPECT_EQ(ticks(), QString("111"));
}

// Uses real mouse and key events, since the toggle belongs to the grid's input handling. A change
// must be posted at once, without waiting for the user to leave the row.
TEST_F(NotifyWindow, TickBoxColumnTogglesAndPostsAtOnce) {
  TF_Notify w;
  w.gerenciarNotificacoes(1, "T", entidades({10, 20}), 1, false);
  // The cell's rectangle, used to aim the click, needs a grid that has been laid out.
  w.show();
  widgets::DbGrid& g = *w.grdDestinatario;
  data::Query& d = *w.qryDestinatario;
  // Model indexes start at 0, so this is the tick box of the second row, which is not the current
  // one when the window loads.
  const QModelIndex caixa = g.model()->index(1, 0);
  auto clica = [&] {
    // Item views receive mouse events on their viewport, and visualRect uses the same coordinates.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(caixa).center());
  };
  clica();
  EXPECT_EQ(d.textAt(1, d.fieldByName("SELECIONADO").index()), QString("0"));
  EXPECT_EQ(d.textAt(0, d.fieldByName("SELECIONADO").index()), QString("1"));
  // Browse means that no edit is pending, so the toggle has already been posted.
  EXPECT_EQ(d.state(), data::DataSetState::Browse);
  clica();
  EXPECT_EQ(d.textAt(1, d.fieldByName("SELECIONADO").index()), QString("1"));
  // The space bar acts on the current cell, so the box is made current explicitly.
  g.setCurrentIndex(caixa);
  QTest::keyClick(g.viewport(), Qt::Key_Space);
  EXPECT_EQ(d.textAt(1, d.fieldByName("SELECIONADO").index()), QString("0"));
  EXPECT_EQ(d.state(), data::DataSetState::Browse);
}

TEST_F(NotifyWindow, SendWithoutTickedRecipientWarnsAndStaysOpen) {
  TF_Notify w;
  w.gerenciarNotificacoes(1, "T", entidades({10}), 1, false);
  // With the texts filled in, the lack of a ticked recipient is the one reason left for the
  // warning.
  preenche(w);
  w.btnDesmarcarTodosClick();
  w.show();
  widgets::ScriptedDialogs dlg;
  // Answers the confirmation. The warning that follows needs no queued answer.
  dlg.answer(MsgResult::Yes);
  w.btnEnviarClick();
  ASSERT_EQ(dlg.messages().size(), 2);
  EXPECT_EQ(dlg.messages()[0].icon, MsgIcon::Confirmation);
  EXPECT_EQ(dlg.messages()[0].text, QString("Deseja Enviar as Notificações?"));
  EXPECT_EQ(dlg.messages()[0].buttons, widgets::MsgButtons::YesNo);
  EXPECT_EQ(dlg.messages()[1].icon, MsgIcon::Warning);
  EXPECT_EQ(dlg.messages()[1].text,
            QString("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."));
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(db->scalar("SELECT count(*) FROM zorva.notificacao"), QString("0"));

  // Answered No: nothing is asked further and nothing is written.
  w.btnSelecionarTodosClick();
  // Clears the two messages of the first attempt, so that the count below refers to the second
  // one.
  dlg.clear();
  dlg.answer(MsgResult::No);
  w.btnEnviarClick();
  EXPECT_EQ(dlg.messages().size(), 1);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(db->scalar("SELECT count(*) FROM zorva.notificacao"), QString("0"));
}

// Follows a whole send: unposted grid edits, the choice of recipients, placeholders, attachments,
// registration of a new address, and what must survive in the window and with the caller.
TEST_F(NotifyWindow, SendWritesOneNotificationPerTickedRecipientAndCloses) {
  const QString boleto = arquivo("boleto.pdf", "PDF");
  TF_Notify w;
  // Kept in a variable so that the caller's tags can be examined after the send.
  TListaEntidades lista = entidades({10, 20, 30});
  // The company code 12 and the table name travel unchanged into each stored row, where they
  // appear as ":12:1" together with the process.
  w.gerenciarNotificacoes(1, "ZORVA_FIN.TITULO_RECEBER", lista, 12, true);
  TAnexo a;
  a.nomeArquivo = "boleto.pdf";
  a.caminhoArquivo = boleto;
  a.tamanhoArquivo = "3 bytes";
  // Entity 0 makes the file go to every recipient, which is why two attachment rows are expected
  // below.
  ASSERT_TRUE(w.adicionarAnexo(a, 0));
  w.cmbRemetente->setCurrentIndex(2);  // the user's own address
  preenche(w);
  // Cliente Vinte not ticked; a typed address for Cliente Dez, in other case.
  w.qryDestinatario->setRecNo(2);
  // Clears the tick of record 2 and posts it, so no row for entity 20 may be written.
  w.qryDestinatario->edit();
  w.qryDestinatario->fieldByName("SELECIONADO").setAsInteger(0);
  w.qryDestinatario->post();
  w.qryDestinatario->setRecNo(3);
  w.qryDestinatario->edit();
  // The send has to pick up this pending edit itself; if it did not, entity 30 would have no
  // address and the whole send would be refused.
  w.qryDestinatario->fieldByName("EMAIL").setAsString("Novo@SemEmail.com.br");  // left in edit
  w.show();
  widgets::ScriptedDialogs dlg;
  dlg.answer(MsgResult::Yes);
  w.btnEnviarClick();
  // The confirmation and the success notice; the latter carries the warning icon as well.
  ASSERT_EQ(dlg.messages().size(), 2);
  EXPECT_EQ(dlg.messages()[1].icon, MsgIcon::Warning);
  EXPECT_EQ(dlg.messages()[1].text, QString("Notificações Geradas com Sucesso!"));
  EXPECT_FALSE(w.isVisible());
  // The built list is emptied once sent, so a later send does not repeat it.
  EXPECT_EQ(w.listaNotificacoes.Count(), 0);

  // The address typed for entity 30 is stored in the notification as typed. Only its registration
  // in entidade_email, checked below, is in lower case.
  EXPECT_EQ(
      linhas("SELECT chave || ':' || remetente || ':' || destinatario || ':' || assunto || ':' ||"
             " mensagem || ':' || tabela || ':' || codigo_empresa || ':' || id_processo_notificacao"
             " FROM zorva.notificacao"),
      QString("10:eu@empresa.com.br:fin1@dez.com.br;fin2@dez.com.br:Boleto de Cliente 10:"
              "Prezado Cliente 10: boleto.pdf:ZORVA_FIN.TITULO_RECEBER:12:1 | "
              "30:eu@empresa.com.br:Novo@SemEmail.com.br:Boleto de Cliente 30:"
              "Prezado Cliente 30: boleto.pdf:ZORVA_FIN.TITULO_RECEBER:12:1"));
  EXPECT_EQ(
      db->scalar("SELECT count(*) FROM zorva.notificacao_anexo WHERE nome_arquivo = 'boleto.pdf'"
                 " AND anexo = 'PDF'::bytea"),
      QString("2"));
  // The typed address is registered for its entity, in lower case, as financial.
  EXPECT_EQ(
      linhas("SELECT id_entidade || ':' || tipo_mail || ':' || email FROM zorva_ven.entidade_email"
             " WHERE id_entidade = 30"),
      QString("30:FI:novo@sememail.com.br"));
  // The caller's entities and the window's attachment outlive the sent list.
  EXPECT_EQ(lista.Objects(0)->ListaTags.Objects(1)->valor.toString(), QString("boleto.pdf"));
  EXPECT_EQ(w.listaAnexos->Count(), 1);
}

// Entity 10 is valid and 30 has no address. Validation covers the whole list before anything is
// written, so one faulty recipient keeps the good one from being stored too.
TEST_F(NotifyWindow, SendThatFailsTheChecksKeepsTheWindowOpen) {
  TF_Notify w;
  w.gerenciarNotificacoes(1, "T", entidades({10, 30}), 1, false);
  preenche(w);
  w.show();
  widgets::ScriptedDialogs dlg;
  dlg.answer(MsgResult::Yes);
  w.btnEnviarClick();
  ASSERT_EQ(dlg.messages().size(), 2);
  EXPECT_EQ(dlg.messages()[1].text,
            QString("É Necessário informar o Email para a Entidade: 30 - Sem E-mail!"));
  EXPECT_TRUE(w.isVisible());
  // The list is emptied after a refused send as well, so a corrected second attempt does not start
  // with the notifications of the first.
  EXPECT_EQ(w.listaNotificacoes.Count(), 0);
  EXPECT_EQ(db->scalar("SELECT count(*) FROM zorva.notificacao"), QString("0"));
  EXPECT_EQ(db->scalar("SELECT count(*) FROM zorva_ven.entidade_email WHERE id_entidade = 10"),
            QString("3"));
}

// The process decides the type under which a new address is stored: FI for 1, CP for 2 and PE for
// 7. The first case splits at ";" into fin1, which is known, novo twice and some blanks, and so
// adds a single row.
TEST_F(NotifyWindow, RegistersOnlyNewAddressesInLowerCase) {
  struct Caso {
    double processo;
    const char* destinatario;
    const char* registrados;
  } casos[] = {
      // known ones in any case are left; a new one once, lower-cased; blanks and
      // line breaks do not count
      {1, " FIN1@dez.com.br ; Novo@Dez.com.br\n;novo@dez.com.br;; ",
       "10:CP:compras@dez.com.br | 10:FI:fin1@dez.com.br | 10:FI:fin2@dez.com.br | "
       "10:FI:novo@dez.com.br"},
      // the same address under another type is new
      {2, "FIN1@DEZ.COM.BR",
       "10:CP:compras@dez.com.br | 10:CP:fin1@dez.com.br | "
       "10:FI:fin1@dez.com.br | 10:FI:fin2@dez.com.br"},
      {7, "Compras@Dez.com.br",
       "10:CP:compras@dez.com.br | 10:FI:fin1@dez.com.br | "
       "10:FI:fin2@dez.com.br | 10:PE:compras@dez.com.br"},
  };
  for (const Caso& c : casos) {
    // Removes what the previous case registered and keeps the three seeded addresses, so that each
    // case starts from the same state.
    ASSERT_TRUE(
        db->exec("DELETE FROM zorva_ven.entidade_email WHERE id_entidade = 10"
                 " AND id_entidade_email NOT IN (101, 102, 103)"));
    TF_Notify w;
    // Only the entity key, the process and the address list are set, and the window has not been
    // loaded; the registration works from these alone.
    auto n = std::make_shared<TNotificacoes>();
    n->chave = 10.0;
    n->idProcesso = c.processo;
    n->destinatario = c.destinatario;
    TListaNotificacoes l;
    l.AddObject("10", n);
    w.GravaEmailsDestinatarios(l);
    EXPECT_EQ(linhas("SELECT id_entidade || ':' || tipo_mail || ':' || email"
                     " FROM zorva_ven.entidade_email WHERE id_entidade = 10"),
              QString(c.registrados))
        << c.processo;
  }
}

// Takes attachments through their whole course: chosen, refused as duplicates, opened, removed and
// added by an owner. The visible list and listaAnexos have to stay in step at each point.
TEST_F(NotifyWindow, AttachmentsAreListedOnceRemovedAndOpened) {
  const QString caminho = arquivo("nota.xml", QByteArray(2048, 'x'));
  TF_Notify w;
  w.gerenciarNotificacoes(1, "T", entidades({10}), 1, true);
  widgets::ScriptedDialogs dlg;
  // The answers are used in order by the three clicks: a new file, the same one again, and a path
  // that does not exist.
  dlg.answerFile(caminho);
  dlg.answerFile(caminho);
  dlg.answerFile(dir.filePath("nao_existe.xml"));
  w.btnAnexarArquivoClick();
  w.btnAnexarArquivoClick();
  w.btnAnexarArquivoClick();
  ASSERT_EQ(dlg.fileChoosers().size(), 3);
  EXPECT_EQ(dlg.fileChoosers()[0].filter, QString("*.*"));
  // Just the duplicate is reported. The nonexistent path is dropped without a message and without
  // an entry.
  ASSERT_EQ(dlg.messages().size(), 1);
  EXPECT_EQ(dlg.messages()[0].icon, MsgIcon::Warning);
  EXPECT_EQ(dlg.messages()[0].text,
            QString("ATENÇÃO: O Arquivo \" nota.xml\" já foi anexado. Por favor verifique."));
  ASSERT_EQ(w.lvAnexos->topLevelItemCount(), 1);
  EXPECT_EQ(w.lvAnexos->topLevelItem(0)->text(0), QString("nota.xml"));
  EXPECT_EQ(w.lvAnexos->topLevelItem(0)->text(1), QString("2 Kb"));
  ASSERT_EQ(w.listaAnexos->Count(), 1);
  EXPECT_EQ(w.listaAnexos->Objects(0)->caminhoArquivo.toString(), caminho);
  // Files chosen in the window belong to no single entity, so they go to every recipient.
  EXPECT_EQ(w.listaAnexos->Objects(0)->idEntidade.toDouble(), 0.0);

  QStringList abertos;
  // Takes the place of the system's file opening, so that the test records the path instead of
  // starting a program.
  sys::ScopedShellActions shell(
      [&](const QString& p) {
        abertos << p;
        return true;
      },
      {});
  // Opening and removing both act on the current item, so one has to be current first.
  w.lvAnexos->setCurrentItem(w.lvAnexos->topLevelItem(0));
  w.lvAnexosDblClick();
  EXPECT_EQ(abertos, QStringList{caminho});

  w.btnRemoverAnexoClick();
  EXPECT_EQ(w.lvAnexos->topLevelItemCount(), 0);
  EXPECT_EQ(w.listaAnexos->Count(), 0);

  // An owner's attachments, added before the window shows, are listed on show.
  TAnexo outro;
  // No path is given and the attachment is still accepted: adding by code does not look for the
  // file.
  outro.nomeArquivo = "pedido.pdf";
  outro.tamanhoArquivo = "1 Kb";
  EXPECT_TRUE(w.adicionarAnexo(outro, 10));
  // The second argument of adicionarAnexo ends up as the attachment's entity, here limiting it to
  // entity 10.
  EXPECT_EQ(w.listaAnexos->Objects(0)->idEntidade.toDouble(), 10.0);
  w.show();
  ASSERT_EQ(w.lvAnexos->topLevelItemCount(), 1);
  EXPECT_EQ(w.lvAnexos->topLevelItem(0)->text(0), QString("pedido.pdf"));
}

// "Anexar Arquivo" refuses, with a warning naming it, a file that could not be sent: a
// FIFO and an endless device (never waited on), one that cannot be read, one over the
// limit. A name with a line break is listed and kept without it.
TEST_F(NotifyWindow, AttachmentsThatCannotBeSentAreRefusedWhenChosen) {
  // Nothing writes to this FIFO, so an attempt to open it for plain reading would block the test
  // for good.
  const QString fila = dir.filePath("fila");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fila).constData(), 0600), 0);
  const QString fechado = arquivo("fechado.pdf", "segredo");
  ASSERT_TRUE(QFile::setPermissions(fechado, QFileDevice::WriteOwner));
  // One byte above 2 * 1024 * 1024. The message rounds it to "2 Mb", the same figure as the limit.
  const QString grande = arquivo("grande.pdf", QByteArray(2 * 1024 * 1024 + 1, 'x'));
  // The line break is part of the name on disk, so the path must be kept exactly while the
  // displayed name is cleaned.
  const QString quebrado = arquivo("boleto\nBcc: todos@empresa.com.br.pdf", "%PDF");
  const QString nenhum = " Nenhum arquivo foi anexado.";
  const QString especial = "\" não é um arquivo comum (é um dispositivo, um FIFO ou um soquete).";
  TF_Notify w;
  w.gerenciarNotificacoes(1, "T", entidades({10}), 1, true);
  // The limit is read from the environment. Its value of 2 matches the file built above, which is
  // one byte too large.
  qputenv("ZORVA_NOTIFICACAO_ANEXO_LIMITE_MB", "2");
  widgets::ScriptedDialogs dlg;
  // Queued in the order of the expected warnings. The last file is acceptable apart from its name
  // and must be attached.
  for (const QString& c : {fila, QString("/dev/zero"), fechado, grande, quebrado})
    dlg.answerFile(c);
  {
    // Needed for the unreadable file when the tests run as root, whom permission bits do not stop.
    // The block confines it to the five clicks.
    testing_files::PermissionsHold permissoes;  // for root too
    for (int i = 0; i < 5; ++i) w.btnAnexarArquivoClick();
  }
  qunsetenv("ZORVA_NOTIFICACAO_ANEXO_LIMITE_MB");
  QStringList avisos;
  for (const auto& m : dlg.messages()) {
    EXPECT_EQ(m.icon, MsgIcon::Warning);
    avisos << m.text;
  }
  // Four refusals for five choices, compared as one text so that their order is checked too. The
  // fifth file raises no message.
  EXPECT_EQ(
      avisos.join('\n').toStdString(),
      QStringList(
          {"O arquivo \"" + fila + especial + nenhum, "O arquivo \"/dev/zero" + especial + nenhum,
           "Não foi possível ler o arquivo \"" + fechado + "\": sem permissão de leitura." + nenhum,
           "O arquivo \"" + grande + "\" tem 2 Mb e o limite para anexos é de 2 Mb." + nenhum})
          .join('\n')
          .toStdString());
  ASSERT_EQ(w.lvAnexos->topLevelItemCount(), 1);
  EXPECT_EQ(w.lvAnexos->topLevelItem(0)->text(0), QString("boleto_Bcc: todos@empresa.com.br.pdf"));
  ASSERT_EQ(w.listaAnexos->Count(), 1);
  EXPECT_EQ(w.listaAnexos->Strings(0), QString("boleto_Bcc: todos@empresa.com.br.pdf"));
  EXPECT_EQ(w.listaAnexos->Objects(0)->nomeArquivo.toString(),
            QString("boleto_Bcc: todos@empresa.com.br.pdf"));
  // The path keeps the original line break. Cleaned like the name, it would point to a file that
  // does not exist.
  EXPECT_EQ(w.listaAnexos->Objects(0)->caminhoArquivo.toString(), quebrado);
}

// The hook takes the place of the search dialog: it receives the SQL and returns the id of the
// chosen text. The subject is replaced, whereas the message is added below what was already typed.
TEST_F(NotifyWindow, SubjectSearchFillsSubjectAndAddsTheMessage) {
  TF_Notify w;
  w.gerenciarNotificacoes(1, "T", entidades({10}), 1, false);
  QStringList sqls;
  // The hook captures this by reference, so assigning another value later changes what the next
  // search returns.
  QVariant resposta = 501.0;
  w.pesquisar = [&](const QString& sql, int coluna) {
    sqls << sql;
    EXPECT_EQ(coluna, 1);
    return resposta;
  };
  w.meMensagens->setPlainText("Linha anterior");
  w.btnLocalizarAssuntoClick();
  // The placeholders stay as they are in the window; they are replaced in the notifications when
  // sending.
  EXPECT_EQ(w.edtAssunto->text(), QString("Boleto <CLIENTE>"));
  EXPECT_EQ(w.meMensagens->toPlainText(),
            QString("Linha anterior\nPrezado <CLIENTE>, segue: <LISTA_ANEXO>"));
  ASSERT_EQ(sqls.size(), 1);
  // The offered texts are those of the process.
  EXPECT_EQ(linhas("SELECT \"Código\" || ':' || \"Assunto\" FROM (" + sqls[0] + ") s"),
            QString("501:Boleto <CLIENTE>"));
  // A text of another process is not taken; nothing picked changes nothing.
  resposta = 502.0;
  // 502 belongs to process 2 while the window works with process 1, so the lookup finds no text
  // and the subject ends up empty.
  w.btnLocalizarAssuntoClick();
  EXPECT_EQ(w.edtAssunto->text(), QString());
  // An invalid QVariant stands for a search closed without a choice. The subject is set to a known
  // word first, so that an unwanted change would show.
  resposta = QVariant();
  w.edtAssunto->setText("mantido");
  w.btnLocalizarAssuntoClick();
  EXPECT_EQ(w.edtAssunto->text(), QString("mantido"));
}

// Runs the same search with no hook set, so the real dialog opens and its result has to find its
// way back into the window.
TEST_F(NotifyWindow, SubjectSearchThroughTheLibrarysSearchDialog) {
  // The window uses this shared instance, which has to exist before the search starts.
  ASSERT_NE(F_PesquisaGlobal2, nullptr);
  TF_Notify w;
  w.gerenciarNotificacoes(2, "T", entidades({10}), 1, false);
  QStringList vistos;
  // Installed before the click, because the click does not return until the modal dialog has
  // closed. The cast relies on the search dialog being the one that opens next.
  widgets::NextModal escolha([&](QDialog& d) {
    auto& p = static_cast<TF_PesquisaGlobal2&>(d);
    for (p.Query->first(); !p.Query->eof(); p.Query->next())
      vistos << p.Query->fieldByName("Código").asString();
    // The loop above leaves the query past its last row; going back to the first gives OK a row to
    // return.
    p.Query->first();
    p.B_OK->click();
  });
  w.btnLocalizarAssuntoClick();
  EXPECT_TRUE(escolha.seen());
  EXPECT_EQ(vistos, QStringList{"502"});
  EXPECT_EQ(w.edtAssunto->text(), QString("Pedido"));
  // The message box was empty, so the text arrives without a line break before it.
  EXPECT_EQ(w.meMensagens->toPlainText(), QString("Segue o pedido"));
}

// The search leaves out addresses of the type the process already uses: process 1 offers only the
// CP address, while process 3, which matched no type, offers all three. The pick is appended after
// ";", or stands alone when the field was empty.
TEST_F(NotifyWindow, AddressSearchOffersTheOtherTypesAndAppendsThePick) {
  struct Caso {
    double processo;
    const char* oferecidos;
    const char* email;
  } casos[] = {
      {1, "compras@dez.com.br:Compras", "fin1@dez.com.br;fin2@dez.com.br;escolhido@dez.com.br"},
      {3, "compras@dez.com.br:Compras | fin1@dez.com.br:Financeiro | fin2@dez.com.br:Financeiro",
       "escolhido@dez.com.br"},
  };
  for (const Caso& c : casos) {
    TF_Notify w;
    w.gerenciarNotificacoes(c.processo, "T", entidades({10}), 1, false);
    QString oferecido;
    w.pesquisar = [&](const QString& sql, int coluna) {
      EXPECT_EQ(coluna, 1);
      // The SQL is run as a subquery, which also pins the column titles the user sees.
      oferecido = linhas("SELECT \"Email\" || ':' || \"Tipo de Email\" FROM (" + sql + ") s");
      return QVariant("escolhido@dez.com.br");
    };
    w.btnEmailDestinatarioClick();
    EXPECT_EQ(oferecido, QString(c.oferecidos)) << c.processo;
    EXPECT_EQ(w.qryDestinatario->fieldByName("EMAIL").asString(), QString(c.email));
    // The appended address is posted straight away, so no edit is left open in the grid.
    EXPECT_EQ(w.qryDestinatario->state(), data::DataSetState::Browse);
  }
}

}  // namespace
