// The document manager window opened on demo NF-e, with the module loaded on a test
// database and the company's manager pointing at the fake manager.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <memory>

#include "tests/support/FakeManager.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/windows/LogProgressoEdoc.h"
#include "edocs/windows/U_eDoc.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

using testing_support::TestDatabase;

namespace {

// Common ground for the window tests: the module on a test database, a fake manager that
// authorises, and scripted dialogs in place of message boxes. A test picks an NF-e with nfe(),
// opens the window on it with abre() and then looks at what the callback copied out, at the
// requests and at the messages.
class GerenciadorEdoc : public ModuloCarregadoTeste {
 protected:
  // The base class comes first because db exists only after it. If it stopped the test, the rest
  // would run without a database, hence the early return.
  void SetUp() override {
    ModuloCarregadoTeste::SetUp();
    if (parou()) return;
    fake.autorizarTudo();
    // The certificate's expiry is counted from today, a year ahead, so the answer never grows old
    // and no warning about it disturbs the tests.
    fake.quando("GET", "/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO",
                fake::Resposta{200, "text/plain; charset=utf-8",
                               QDate::currentDate()
                                   .addYears(1)
                                   .toString(QStringLiteral("dd/MM/yyyy 23:59:59"))
                                   .toStdString()});
    // The manager's port is read from the company's parameters, so writing the fake's port there
    // is what leads the window to it. There is no WHERE: the rows of all companies are changed.
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_nfe.parametros SET edoc_porta = %1").arg(fake.porta())));
  }
  // Called by the base class when windows must be gone; dropping the pointer destroys the last one
  // opened.
  void liberaJanelas() override { janela.reset(); }

  // A demo NF-e the company issued itself.
  int nfe(const QString& condicao) {
    // min() makes the choice the same on every run. With no match the id comes back empty: a
    // failure is recorded and 0 is returned, but the test goes on.
    const QString id = db->scalar(
        QStringLiteral("SELECT min(id_nota_fiscal) FROM zorva_nfe.nota_fiscal WHERE emitente = 0 "
                       "AND ") +
        condicao);
    EXPECT_FALSE(id.isEmpty()) << condicao.toStdString();
    return id.toInt();
  }

  // gerenciarNFe on a new window; `naJanela` runs while it is shown.
  TNFe abre(int id, const std::function<void(TF_eDoc&)>& naJanela = {}) {
    // A new window for every call, even within one test, so nothing shown earlier is carried over.
    // The old one is destroyed here, which means pointers to its widgets do not outlive the next
    // call.
    janela = std::make_unique<TF_eDoc>();
    TNFe r;
    // gerenciarNFe blocks while its window is shown, so the callback is the only moment to act on
    // it. aberta tells afterwards whether a modal window came up at all; a refusal leaves it
    // false.
    aberta = widgets::ModalRunner::withNextModal([&] { r = janela->gerenciarNFe(id); },
                                                 [&](QDialog&) {
                                                   if (naJanela) naJanela(*janela);
                                                 });
    return r;
  }

  // The module session's selection list of a key (the list is private to a session).
  static QList<int> naLista(int chave) {
    // Goes through the module's own connection and not through db, which is another session and
    // would not see these rows.
    const data::Result r = DataModule_Library->Database1->exec(
        QStringLiteral("SELECT numero FROM zorva.clausula_in WHERE chave = $1 ORDER BY numero"),
        {data::BoundValue{chave}});
    QList<int> ids;
    for (int i = 0; i < r.rowCount(); ++i) ids << r.value(i, 0).toInt();
    return ids;
  }

  // Counts the requests whose target begins with the prefix, since the last fake.limpar(). The
  // query part can therefore be left out.
  int pedidos(const std::string& prefixo) {
    int n = 0;
    for (const auto& r : fake.requisicoes())
      if (r.alvo.rfind(prefixo, 0) == 0) ++n;
    return n;
  }

  // Members are destroyed in reverse order, so the window goes before the fake and the scripted
  // dialogs it may still use while closing.
  widgets::ScriptedDialogs dialogs;
  fake::FakeManager fake;
  std::unique_ptr<TF_eDoc> janela;
  bool aberta = false;
};

// A selected row with just the fields the print and e-mail checks depend on: situation, emission
// form and the number their warnings quote.
edocs::NFeSelecionada nota(const char* situacao, int forma, int numero) {
  edocs::NFeSelecionada s;
  s.situacao = QLatin1String(situacao);
  s.forma_emissao = forma;
  s.numero_documento = numero;
  return s;
}

}  // namespace

// The same opening for two companies, one without a manager (12) and one with (1); nearly every
// expectation is the opposite in the other.
TEST_F(GerenciadorEdoc, ACompanyWithoutNFeOpensThePrePrintedPanelAndAsksTheManagerNothing) {
  const struct {
    const char* empresa;
    bool manager;
  } casos[] = {{"12", false}, {"1", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.empresa);
    // Forgets the requests of the round before, so the check at the end speaks of this window
    // alone.
    fake.limpar();
    const int id =
        nfe(QStringLiteral("situacao = 'A' AND codigo_empresa = ") + QLatin1String(c.empresa));
    bool painel = false, impressao = false, cancelaFormulario = false, certificado = false;
    int altura = 0;
    // The state is copied into locals while the window is up, because isVisible() gives false for
    // its widgets once it has closed. The other tests do the same.
    abre(id, [&](TF_eDoc& w) {
      painel = w.Panel1->isVisible();
      impressao = w.Pnl_Impressao->isVisible();
      cancelaFormulario = w.BtnCancelaFormulario->isEnabled();
      certificado = w.findChild<QWidget*>(QStringLiteral("pnlVerificaCertificado"))->isVisible();
      altura = w.height();
    });
    ASSERT_TRUE(aberta);
    EXPECT_EQ(painel, c.manager);
    EXPECT_EQ(certificado, c.manager);
    EXPECT_EQ(impressao, !c.manager);
    EXPECT_EQ(cancelaFormulario, c.manager);
    // Without the manager's panel the window shrinks to 607 - 212 = 395; with it the height is
    // 605.
    EXPECT_EQ(altura, c.manager ? 605 : 607 - 212);
    if (c.manager)
      EXPECT_FALSE(fake.requisicoes().empty());
    else
      EXPECT_TRUE(fake.requisicoes().empty());
  }
}

TEST_F(GerenciadorEdoc, TheCancellationGroupAndTheResultFollowTheNFe) {
  for (const char* situacao : {"C", "A", "D"}) {
    SCOPED_TRACE(situacao);
    const int id =
        nfe(QStringLiteral("codigo_empresa = 1 AND situacao = '%1'").arg(QLatin1String(situacao)));
    // Starts as false, so for 'C' the callback must really have seen the group.
    bool grupo = false;
    QStringList abas;
    QString valor;
    const TNFe r = abre(id, [&](TF_eDoc& w) {
      grupo = w.GroupCancelamento->isVisible();
      valor = w.findChild<QLineEdit*>(QStringLiteral("DBEditValorTotal"))->text();
      // Hidden pages still count in count(), so each one is asked whether its tab shows.
      for (int i = 0; i < w.PageControl1->count(); ++i)
        if (w.PageControl1->isTabVisible(i)) abas << w.PageControl1->tabText(i);
    });
    ASSERT_TRUE(aberta);
    EXPECT_EQ(grupo, QLatin1String(situacao) == QLatin1String("C"));
    EXPECT_EQ(abas, QStringList{QStringLiteral("NFe")});
    // The database is taken to write 1,234.50 and the window shows 1.234,50. The separators are
    // swapped by way of '#': 1#234.50, then 1#234,50, then 1.234,50. Replacing directly would turn
    // both into the same sign.
    EXPECT_EQ(valor,
              db->scalar(QStringLiteral("SELECT to_char(valor_total, 'FM999G999G990D00') "
                                        "FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = %1")
                             .arg(id))
                  .replace(QLatin1Char(','), QLatin1Char('#'))
                  .replace(QLatin1Char('.'), QLatin1Char(','))
                  .replace(QLatin1Char('#'), QLatin1Char('.')));
    EXPECT_EQ(r.id_nota, id);
    EXPECT_EQ(r.situacao, QLatin1String(situacao));
    // The description is taken from the database's own function, so the test does not repeat its
    // texts.
    EXPECT_EQ(r.descricao_situacao,
              db->scalar(QStringLiteral("SELECT zorva_nfe.descricao_situacao('%1', 'NF')")
                             .arg(QLatin1String(situacao))));
    // The result brings back id, situation and description; these three fields stay empty.
    EXPECT_TRUE(r.NFe.isEmpty());
    EXPECT_TRUE(r.chave_acesso.isEmpty());
    EXPECT_TRUE(r.descricaoFormaEmissao.isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
  }
}

TEST_F(GerenciadorEdoc, CertificatesShowOnlyForAnAuthorisedNFeOfOriginA) {
  // Each refused row changes a single thing from the accepted one, the situation or the origin, so
  // both conditions are shown to count.
  const struct {
    const char* origem;
    const char* situacao;
    bool visivel;
  } casos[] = {{"A", "A", true}, {"A", "C", false}, {"FE", "A", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.origem) + "/" + c.situacao);
    const int id = nfe(
        QStringLiteral("codigo_empresa = 1 AND situacao = '%1'").arg(QLatin1String(c.situacao)));
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET origem = '%1' WHERE "
                                        "id_nota_fiscal = %2")
                             .arg(QLatin1String(c.origem))
                             .arg(id)));
    // Starts as the opposite of what is expected, so a callback that never ran cannot pass for a
    // right answer.
    bool visivel = !c.visivel;
    abre(id, [&](TF_eDoc& w) { visivel = w.BtnCertificados->isVisible(); });
    ASSERT_TRUE(aberta);
    EXPECT_EQ(visivel, c.visivel);
  }
}

TEST_F(GerenciadorEdoc, WithoutItsNFeTheWindowWarnsAndStaysClosed) {
  // The company's own NF-e opens whether or not it has a file yet.
  const int semArquivo = nfe(QStringLiteral("codigo_empresa = 1 AND situacao = 'D'"));
  // Both places where a document can be kept are emptied, xml and arquivo_nfe.
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET xml = NULL, arquivo_nfe = "
                                      "NULL WHERE id_nota_fiscal = %1")
                           .arg(semArquivo)));
  EXPECT_EQ(abre(semArquivo).id_nota, semArquivo);
  EXPECT_TRUE(aberta);
  // The streamed messages()[0] is evaluated only when the check fails, that is when there is at
  // least one message.
  EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages()[0].text.toStdString();

  // A supplier's NF-e is not the company's to manage but in a 5860 installation.
  const int terceiros = db->scalar(QStringLiteral("SELECT min(id_nota_fiscal) FROM"
                                                  " zorva_nfe.nota_fiscal WHERE emitente = 1"))
                            .toInt();
  // An empty result becomes 0 through toInt(), which would make the refusal below prove nothing.
  ASSERT_GT(terceiros, 0);
  // An id that does not exist and an NF-e issued by somebody else must be refused in the same way,
  // with the same words.
  for (int id : {999999, terceiros}) {
    dialogs.clear();
    const TNFe r = abre(id);
    EXPECT_FALSE(aberta);
    // The result is left blank: a caller recognises the refusal by id_nota being 0.
    EXPECT_EQ(r.id_nota, 0);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"));
  }
  // With this country code the supplier's NF-e that was refused just above has to open.
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva.config_zorva SET codigo_pais_empresa = 5860")));
  dialogs.clear();
  const TNFe r = abre(terceiros);
  EXPECT_TRUE(aberta);
  EXPECT_EQ(r.id_nota, terceiros);
}

TEST_F(GerenciadorEdoc, In5860TheServiceStatusIsNeverAsked) {
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva.config_zorva SET codigo_pais_empresa = 5860")));
  const int id = nfe(QStringLiteral("codigo_empresa = 1 AND situacao = 'D'"));
  abre(id, [&](TF_eDoc& w) {
    // Both ways of asking are tried, so neither may go round the check of the country.
    w.atualizarStatusServico();
    w.consultarStatusServico();
  });
  ASSERT_TRUE(aberta);
  // The count starts before the window opens, so it also covers any status request made by the
  // opening itself.
  EXPECT_EQ(pedidos("/ManagerAPIWeb/nfe/status"), 0);

  // Elsewhere the same calls do ask.
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva.config_zorva SET codigo_pais_empresa = 1058")));
  fake.limpar();
  abre(id, [&](TF_eDoc& w) { w.atualizarStatusServico(); });
  // At least one and not exactly one, because opening the window may ask for the status too.
  EXPECT_GE(pedidos("/ManagerAPIWeb/nfe/status"), 1);
}

TEST_F(GerenciadorEdoc, TheSelectionIsTheNFeOfThePageAndIsTickedAgainAfterARun) {
  const int id = nfe(QStringLiteral("codigo_empresa = 1 AND situacao = 'D'"));
  QList<edocs::NFeSelecionada> selecao;
  // Both start as the opposite of what is expected, so the callback has to set them.
  bool grupoAntes = true, grupoDepois = false;
  abre(id, [&](TF_eDoc& w) {
    selecao = w.selecionarNFe();
    grupoAntes = w.GroupCancelamento->isVisible();
    // The row is changed behind the window's back. Ticking the selection again must therefore read
    // the NF-e anew, or the cancellation group would go on hidden.
    db->exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET situacao = 'C' WHERE id_nota_fiscal "
                            "= %1")
                 .arg(id));
    w.marcarSelecionadosNFe(selecao);
    grupoDepois = w.GroupCancelamento->isVisible();
  });
  ASSERT_TRUE(aberta);
  ASSERT_EQ(selecao.size(), 1);
  EXPECT_EQ(int(selecao[0].id_nota_fiscal), id);
  EXPECT_EQ(selecao[0].situacao, QStringLiteral("D"));
  EXPECT_EQ(selecao[0].codigo_empresa, 1);
  EXPECT_FALSE(grupoAntes);
  EXPECT_TRUE(grupoDepois);
  // Selecting also writes the chosen ids to the session's list under key 1.
  EXPECT_EQ(naLista(1), QList<int>{id});
}

TEST_F(GerenciadorEdoc, OnlyAuthorisedOrContingencyDocumentsPassThePrintCheck) {
  // The checks work on the list they are given, so the window is built but never shown.
  janela = std::make_unique<TF_eDoc>();
  const QString semNota = QStringLiteral("Atenção! Selecione uma nota para prosseguir! ");
  // In the first selection P and D pass because their forms, 4 and 5, are contingency ones. In the
  // second 11 and 13 fail with form 1, and 12 fails as cancelled although its form is 4; only 10
  // is missing from the warning.
  const struct {
    QList<edocs::NFeSelecionada> selecao;
    QString aviso;  // empty: accepted
  } casos[] = {
      {{nota("A", 1, 10), nota("P", 4, 11), nota("D", 5, 12)}, {}},
      {{nota("A", 1, 10), nota("P", 1, 11), nota("C", 4, 12), nota("D", 1, 13)},
       QStringLiteral("Não é permitido a impressão dos Documentos da(s) nota(s) 11,12,13 pois "
                      "somente é permitido a impressão de Documentos de notas fiscais Autorizadas "
                      "ou Emitidas em Contingência! ")},
      {{}, semNota},
  };
  for (const auto& c : casos) {
    dialogs.clear();
    EXPECT_EQ(janela->verificaSelecaoAutorizada(c.selecao), c.aviso.isEmpty());
    if (c.aviso.isEmpty()) {
      EXPECT_TRUE(dialogs.messages().isEmpty());
    } else {
      ASSERT_EQ(dialogs.messages().size(), 1);
      EXPECT_EQ(dialogs.messages()[0].text, c.aviso);
    }
  }
  dialogs.clear();
  // The rule for e-mail is another one: a contingency form does not help, so number 2 in D with
  // form 4 is refused, while a cancelled NF-e passes below.
  EXPECT_FALSE(janela->verificaSelecaoReenviarEmail({nota("A", 1, 1), nota("D", 4, 2)}));
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("Para a(s) nota(s) 2 selecionada(s) não é permitido envio de email! "
                           "Somente é permitido enviar e-mail de notas fiscais Autorizadas ou "
                           "Canceladas! "));
  EXPECT_TRUE(janela->verificaSelecaoReenviarEmail({nota("A", 1, 1), nota("C", 1, 2)}));
}

TEST_F(GerenciadorEdoc, TickingAllOnTheLoadPageAsksAboutTheFirstFifty) {
  janela = std::make_unique<TF_eDoc>();
  TF_eDoc& w = *janela;
  // A load of 51 NF-e (the loads' own tables come with their subsystem).
  w.Q_Romaneio->setSql(QStringLiteral(
      "SELECT 0 AS sel, 1000 + g AS id_nota_fiscal, g AS numero_documento, '1' AS serie,"
      " 'D' AS situacao, 'Cliente' AS nome_dest, 10.0 AS valor_total,"
      " CASE WHEN g % 10 = 0 THEN 'Sim' ELSE 'Não' END AS reentrega"
      " FROM generate_series(1, 51) g ORDER BY g"));
  // The tick buttons act on the grid of the current page, which the two assertions after this
  // confirm to be the load's.
  w.PageControl1->setCurrentWidget(w.TabSheetRomaneio);
  ASSERT_TRUE(w.abaRomaneioVisivel());
  ASSERT_EQ(w.gridAtiva(), w.DBTVRomaneio);
  // Reads the ticked ids by walking the data set from the first row to the end, which leaves its
  // cursor past the last row.
  auto marcados = [&] {
    QList<int> r;
    data::DataSet& q = *w.Q_Romaneio;
    for (q.first(); !q.eof(); q.next())
      if (q.fieldByName(QStringLiteral("SEL")).asInteger() == 1)
        r << int(q.fieldByName(QStringLiteral("ID_NOTA_FISCAL")).asInteger());
    return r;
  };
  const struct {
    widgets::MsgResult resposta;
    int marcados;
  } casos[] = {{widgets::MsgResult::Yes, 50}, {widgets::MsgResult::No, 51}};
  // Both answers are tried on the same window. The second round starts with 50 rows ticked and
  // must end with all 51.
  for (const auto& c : casos) {
    dialogs.clear();
    // The answer is queued before the click, since the question is asked and answered within it.
    dialogs.answer(c.resposta);
    w.b_SelecionarTodosClick();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Deseja selecionar apenas as 50 primeiras NFe´s ?"));
    EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral("Atenção"));
    const QList<int> m = marcados();
    ASSERT_EQ(m.size(), c.marcados);
    EXPECT_EQ(m.first(), 1001);
    // The ids are 1000 + g, so 50 ticked rows end at 1050 and 51 at 1051: the first fifty are
    // taken in the grid's order.
    EXPECT_EQ(m.last(), 1000 + c.marcados);
  }
  // The selection is what is ticked, with the re-deliveries counted.
  w.selecionarNFe();
  const QList<int> lista = naLista(1);
  ASSERT_EQ(lista.size(), 51);
  EXPECT_EQ(lista.first(), 1001);
  // Re-deliveries are the rows where g is divisible by 10: 10, 20, 30, 40 and 50.
  EXPECT_EQ(w.V_QtdeReentradaSelecionado, 5);

  // With everything ticked, inverting leaves nothing. Unticking after that starts from an empty
  // state and must change nothing.
  w.b_InverterSelecaoClick();
  EXPECT_TRUE(marcados().isEmpty());
  w.b_DesmarcarTodosClick();
  EXPECT_TRUE(marcados().isEmpty());
}

TEST_F(GerenciadorEdoc, SendingFromTheWindowAuthorisesTheNFeThereAndInTheDatabase) {
  const int id = nfe(QStringLiteral("codigo_empresa = 1 AND situacao = 'D'"));
  QString naJanela, log;
  const TNFe r = abre(id, [&](TF_eDoc& w) {
    w.btnEnvia->click();
    // Read before the window closes: the window's own data set must already show the new situation
    // without being reopened.
    naJanela = w.Q_NFe->fieldByName(QStringLiteral("SITUACAO")).asString();
    log = w.RichProgresso->toPlainText();
  });
  ASSERT_TRUE(aberta);
  EXPECT_EQ(naJanela, QStringLiteral("A"));
  // The caller learns of the send through the returned value, so it has to reflect the state at
  // closing and not the one at opening.
  EXPECT_EQ(r.situacao, QStringLiteral("A"));
  EXPECT_EQ(r.descricao_situacao, QStringLiteral("Autorizada"));
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT situacao FROM zorva_nfe.nota_fiscal WHERE "
                                      "id_nota_fiscal = %1")
                           .arg(id)),
            QStringLiteral("A"));
  EXPECT_EQ(pedidos("/ManagerAPIWeb/nfe/envia"), 1);
  // The outside steps ran after the send, each saying so.
  EXPECT_TRUE(log.contains(QStringLiteral("Iniciando Integração Trafegus"))) << log.toStdString();
  // A successful send reports in the log and opens no message box.
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(GerenciadorEdoc, LongRunsDisableTheActionButtonsAndMayGiveBackTheExtras) {
  janela = std::make_unique<TF_eDoc>();
  TF_eDoc& w = *janela;
  // The actions that must not be started twice or during a run. The buttons in extras can be
  // released apart from them.
  const QList<QPushButton*> principais{w.btnEnvia,   w.btnResolve,   w.btnCancela,
                                       w.btnImprime, w.btnPreview,   w.btnReenvia,
                                       w.btnExporta, w.btnInutiliza, w.btnEncerra};
  const QList<QPushButton*> extras{w.btnObservacoesRomaneio, w.btnDocumentos, w.btnTermoCompromisso,
                                   w.btnObservacoesCompraGado, w.btnComprovante};
  auto* status = w.findChild<QWidget*>(QStringLiteral("btnAtualizaStatus"));
  // Found by its object name, so a renamed button would give a null pointer; stop here instead of
  // using it.
  ASSERT_NE(status, nullptr);
  // The second flag matters when the first is false: off and off disables everything, off with
  // re-enable gives back the extras alone, and on enables both groups.
  const struct {
    bool habilitar, reabilitar, principais, extras;
  } casos[] = {{false, false, false, false}, {false, true, false, true}, {true, false, true, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.habilitar) + std::to_string(c.reabilitar));
    w.habilitaBotoes(c.habilitar, c.reabilitar);
    for (QPushButton* b : principais)
      EXPECT_EQ(b->isEnabled(), c.principais) << b->objectName().toStdString();
    EXPECT_EQ(status->isEnabled(), c.principais);
    for (QPushButton* b : extras)
      EXPECT_EQ(b->isEnabled(), c.extras) << b->objectName().toStdString();
  }
}

TEST_F(GerenciadorEdoc, TheAccessKeysPopUpMenuCopiesTheKeyOfTheNFeShown) {
  const int id =
      nfe(QStringLiteral("codigo_empresa = 1 AND situacao = 'A' AND chave_acesso IS"
                         " NOT NULL"));
  // A known text is put there first, so the key found later must come from the menu and not from
  // an earlier copy.
  QGuiApplication::clipboard()->setText(QStringLiteral("anterior"));
  bool menuAberto = false;
  QStringList itens;
  QString copiada;
  abre(id, [&](TF_eDoc& w) {
    auto* chave = w.findChild<QLineEdit*>(QStringLiteral("DBEditChave"));
    // Inside the callback ASSERT leaves the callback only, not the test. The locals then keep
    // their first values and the checks after closing fail as well.
    ASSERT_NE(chave, nullptr);
    ASSERT_EQ(chave->contextMenuPolicy(), Qt::CustomContextMenu);
    // Emits the signal that a right click would cause. The menu must open without blocking, or the
    // lines that look at it would not be reached.
    emit chave->customContextMenuRequested(QPoint(2, 2));
    menuAberto = w.ppChaveAcesso->isVisible();
    for (const QAction* a : w.ppChaveAcesso->actions()) itens << a->text();
    // Closed by hand, because an open popup would keep the input while the window tries to close.
    // The action is then triggered directly.
    w.ppChaveAcesso->hide();
    w.CopiarChaveAcesso1->trigger();
    copiada = QGuiApplication::clipboard()->text();
  });
  ASSERT_TRUE(aberta);
  EXPECT_TRUE(menuAberto);
  EXPECT_EQ(itens, QStringList{QStringLiteral("Copiar Chave Acesso")});
  EXPECT_EQ(copiada,
            db->scalar(
                QStringLiteral("SELECT chave_acesso FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal"
                               " = %1")
                    .arg(id)));
  EXPECT_EQ(copiada.size(), 44);
}

// The issuer's CNPJ shows punctuated while the field holds the bare digits, and the
// access key shows whole: all 44 digits, none cut at the edit's left edge.
TEST_F(GerenciadorEdoc, TheIssuersCnpjShowsMaskedAndTheAccessKeyWhole) {
  const int id =
      nfe(QStringLiteral("codigo_empresa = 1 AND situacao = 'A' AND chave_acesso IS"
                         " NOT NULL"));
  const QString cnpj = db->scalar(
      QStringLiteral("SELECT cnpj_emit FROM zorva_nfe.vw_nfe2 WHERE id_nota_fiscal = %1").arg(id));
  const QString chaveGuardada = db->scalar(
      QStringLiteral("SELECT chave_acesso FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = %1")
          .arg(id));
  // The pieces below are cut at fixed positions, so the lengths are settled first.
  ASSERT_EQ(cnpj.size(), 14);
  ASSERT_EQ(chaveGuardada.size(), 44);
  QString mostradoCnpj, guardadoCnpj, mostradaChave;
  bool chaveCabe = false;
  abre(id, [&](TF_eDoc& w) {
    auto* emitente = w.findChild<widgets::DbEdit*>(QStringLiteral("DBEditCnpjEmit"));
    auto* chave = w.findChild<widgets::DbEdit*>(QStringLiteral("DBEditChave"));
    ASSERT_NE(emitente, nullptr);
    ASSERT_NE(chave, nullptr);
    // Widths are final only after the window has been shown and the pending layout events have
    // run; measured earlier, the fit would say nothing.
    w.show();
    QCoreApplication::processEvents();
    mostradoCnpj = emitente->text();
    // text() is what the user sees and the field is what would be stored; the mask must stay on
    // the first.
    guardadoCnpj = emitente->field() ? emitente->field()->asString() : QString();
    mostradaChave = chave->text();
    // Compares the width of the text in the edit's own font with the room left after frame and
    // margins. It must be smaller, because an edit scrolls a text that does not fit and hides one
    // end.
    chaveCabe =
        chave->fontMetrics().horizontalAdvance(chave->text()) <
        chave->contentsRect().width() - chave->textMargins().left() - chave->textMargins().right();
  });
  ASSERT_TRUE(aberta);
  // Cuts 14 digits as 2, 3, 3, 4 and 2: 12345678000195 becomes 12.345.678/0001-95.
  EXPECT_EQ(mostradoCnpj, cnpj.left(2) + "." + cnpj.mid(2, 3) + "." + cnpj.mid(5, 3) + "/" +
                              cnpj.mid(8, 4) + "-" + cnpj.mid(12, 2));
  EXPECT_EQ(guardadoCnpj, cnpj);
  EXPECT_EQ(mostradaChave, chaveGuardada);
  EXPECT_TRUE(chaveCabe);
}

// A manager that does not answer: while the window waits, a box shows the request and
// the seconds waited with "Desistir"; giving up makes the first message say that the
// manager did not answer (not that the certificate is missing), and the window opens
// without control, without waiting a second time for the first contact.
TEST_F(GerenciadorEdoc, ASilentManagerIsToldAndItsWaitCanBeGivenUp) {
  const int id = nfe(QStringLiteral("situacao = 'A' AND codigo_empresa = 1"));
  // Every answer is held for 60 seconds, far longer than the test means to wait: the wait must end
  // by the button.
  fake.responder([](const fake::Requisicao&) {
    fake::Resposta r{200, "text/plain", "OK|Normal"};
    r.atrasoMs = 60000;
    return r;
  });
  // In place only while the window is built, then removed so that windows made later are not
  // affected.
  qputenv("ZORVA_EDOC_TIMEOUT", "30");
  janela = std::make_unique<TF_eDoc>();
  qunsetenv("ZORVA_EDOC_TIMEOUT");

  int caixas = 0;
  QString rotulo, log;
  bool vista = false, semControle = false, painelFalha = false;
  QTimer vigia;
  // abre() handles a single modal window, but here the waiting box comes up first and the window
  // after it. A timer works for both, as it goes on firing inside the nested event loops.
  vigia.setInterval(5);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    auto* caixa = qobject_cast<QProgressDialog*>(w);
    if (caixa && caixa->objectName() == QLatin1String("EsperaManagerEdoc") && caixa->isVisible()) {
      // The timer may fire again before the box has closed. The property marks a box already dealt
      // with, so it is neither counted nor clicked twice.
      if (caixa->property("desistiu").toBool()) return;
      caixa->setProperty("desistiu", true);
      ++caixas;
      rotulo = caixa->labelText();
      // Read while the box is still up: the log must tell of the wait while it lasts, not once it
      // is over.
      log = janela->RichProgresso->toPlainText();
      auto* desistir = caixa->findChild<QPushButton*>();
      ASSERT_NE(desistir, nullptr);
      EXPECT_EQ(desistir->text(), QStringLiteral("Desistir"));
      desistir->click();
      return;
    }
    // The second stage: the box is gone and the window itself is active. Its state is copied and
    // it is then rejected, which lets gerenciarNFe return.
    if (w && w == janela.get() && janela->isVisible()) {
      vista = true;
      semControle = janela->FSemControle;
      painelFalha =
          janela->findChild<QWidget*>(QStringLiteral("pnlStatusComunicacaoManager"))->isVisible();
      janela->reject();
    }
  });
  vigia.start();
  janela->gerenciarNFe(id);
  // Stopped before the checks, since its callback works on the locals and on the window.
  vigia.stop();

  EXPECT_EQ(caixas, 1);
  EXPECT_TRUE(rotulo.startsWith(
      QStringLiteral("Aguardando resposta do Manager eDoc a GET /ManagerAPIWeb/nfe/modo...")))
      << rotulo.toStdString();
  EXPECT_TRUE(log.contains(
      QStringLiteral("Aguardando resposta do Manager eDoc a GET /ManagerAPIWeb/nfe/modo...")))
      << log.toStdString();
  // first() below needs at least one message.
  ASSERT_FALSE(dialogs.messages().isEmpty());
  EXPECT_TRUE(dialogs.messages().first().text.startsWith(QStringLiteral(
      "Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele está ativo.\n")))
      << dialogs.messages().first().text.toStdString();
  for (const auto& m : dialogs.messages())
    EXPECT_FALSE(m.text.contains(QStringLiteral("certificado"), Qt::CaseInsensitive))
        << m.text.toStdString();
  EXPECT_TRUE(vista);
  EXPECT_TRUE(semControle);
  EXPECT_TRUE(painelFalha);
  // Counts every request to the manager from opening to closing: after giving up, no other may
  // follow, or the user would have to wait again.
  EXPECT_EQ(pedidos("/ManagerAPIWeb/"), 1);
}

// The resend goes to every billing address of the addressee the selection finds for the
// NF-e (its invoice's supplier), one request each.
TEST_F(GerenciadorEdoc, TheEmailGoesToTheBillingAddressesOfTheNFesAddressee) {
  const int id =
      nfe(QStringLiteral("codigo_empresa = 1 AND situacao = 'A' AND "
                         "zorva_nfe.entidade_destinatario(id_nota_fiscal) IS NOT NULL"));
  const QString entidade =
      db->scalar(QStringLiteral("SELECT zorva_nfe.entidade_destinatario(%1)").arg(id));
  // The demo addresses are removed, so the two put in below are the only ones the resend can find.
  ASSERT_TRUE(db->exec(
      QStringLiteral("DELETE FROM zorva_ven.entidade_email WHERE id_entidade = %1").arg(entidade)));
  for (const char* email : {"compras@fornecedor.com.br", "fiscal@fornecedor.com.br"})
    ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO zorva_ven.entidade_email (id_entidade_email,"
                                        " id_entidade, tipo_mail, email) VALUES"
                                        " (nextval('zorva_ven.sq_entidade_email'), %1, 'FA', '%2')")
                             .arg(entidade, QString::fromUtf8(email))));
  fake.quando("POST", "/ManagerAPIWeb/nfe/email",
              fake::Resposta{200, "text/plain; charset=utf-8", "Email enviado"});
  fake.limpar();
  abre(id, [&](TF_eDoc& w) { w.btnReenviaClick(); });
  ASSERT_TRUE(aberta);
  QStringList destinatarios;
  // The body is decoded and cut into lines, and the first of them names the addressee. The list
  // keeps the order of the requests, so a repeated or missing address shows up.
  for (const fake::Requisicao& q : fake.requisicoes())
    if (q.metodo == "POST" && q.alvo == "/ManagerAPIWeb/nfe/email")
      destinatarios << QString::fromStdString(fake::respostas::decodificar(q.corpo))
                           .split(QStringLiteral("\r\n"))
                           .first();
  EXPECT_EQ(destinatarios, (QStringList{"EmailDestinatario=compras@fornecedor.com.br",
                                        "EmailDestinatario=fiscal@fornecedor.com.br"}));
}

// The NF-e text is built from what the window shows: the environment of the status the
// manager answered (in homologation the technical responsible's CSRT id goes, in
// production it is not yet in force) and the manager printer chosen.
TEST_F(GerenciadorEdoc, TheTextOfASendFollowsTheStatusAndThePrinterShown) {
  // Two printers are offered, and the test chooses the second: a send that simply took the first
  // would be noticed.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_nfe.parametros SET envia_hash_resp_tecnico = 1, id_csrt_resp_tecnico = '01',"
      " impressoras_edoc = 'Expedicao;Fiscal' WHERE codigo_empresa = 1")));
  struct Caso {
    const char* ambiente;
    bool csrt;
  };
  for (const Caso& c : {Caso{"Homologação", true}, Caso{"Produção", false}}) {
    SCOPED_TRACE(c.ambiente);
    // A manager of its own for each environment.
    fake::FakeManager manager;
    // The status answer and the port differ in every round, so the parameters are pointed at the
    // new manager before the window is opened.
    manager.simularManager();
    manager.quando("GET", "/ManagerAPIWeb/nfe/status",
                   fake::Resposta{200, "text/plain; charset=utf-8",
                                  fake::respostas::status(c.ambiente, "Normal")});
    manager.quando("GET", "/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO",
                   fake::Resposta{200, "text/plain; charset=utf-8",
                                  fake::respostas::vencimentoCertificado(365)});
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_nfe.parametros SET edoc_porta = %1").arg(manager.porta())));
    // Looked up again in each round, because an NF-e that has been sent leaves 'D' and could not
    // be sent a second time.
    const int id = nfe(QStringLiteral("codigo_empresa = 1 AND situacao = 'D'"));
    abre(id, [&](TF_eDoc& w) {
      // The printer list counts when printing by the manager is ticked, so the box is set before
      // the choice is made.
      w.findChild<QCheckBox*>(QStringLiteral("CheckUtilizaImpressaoEdoc"))->setChecked(true);
      auto* impressoras = w.findChild<QComboBox*>(QStringLiteral("ComboBoxImpressoras"));
      // findText gives -1 for a name that is not there, which clears the choice; the IMPRESSORA
      // check below would then fail.
      impressoras->setCurrentIndex(impressoras->findText(QStringLiteral("Fiscal")));
      EXPECT_EQ(w.textoAmbiente(), QString::fromUtf8(c.ambiente));
      w.btnEnvia->click();
    });
    ASSERT_TRUE(aberta);
    QStringList texto;
    // The first eight characters of the body are skipped and the rest is decoded and split into
    // lines. If there were several posts, the last would be kept.
    for (const fake::Requisicao& q : manager.requisicoes())
      if (q.metodo == "POST" && q.alvo == "/ManagerAPIWeb/nfe/envia")
        texto = QString::fromStdString(fake::respostas::decodificar(q.corpo.substr(8)))
                    .split(QStringLiteral("\r\n"));
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_EQ(texto.contains(QStringLiteral("IDCSRT_ZD08=01")), c.csrt)
        << texto.join('\n').toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("IMPRESSORA=Fiscal")));
  }
}

// A demo NF-e sent in homologation carries the company's CSRT id as the demo holds it,
// and its vehicle follows the sales parameter the window reads for the company
// (NAO_ENVIAR_TRANSP_OP_INTERMUN): set, the plate goes only when the addressee is in the
// emitter's town; unset, for any addressee in the emitter's state.
TEST_F(GerenciadorEdoc, ADemoSendCarriesTheCsrtIdAndTheVehicleTheSalesParameterAllows) {
  // Chosen among NF-e that have a plate, or its absence from the text would prove nothing.
  const int id = nfe(QStringLiteral(
      "codigo_empresa = 1 AND situacao = 'D' AND id_nota_fiscal IN (SELECT id_nota_fiscal FROM "
      "zorva_nfe.nota_fiscal_transporte WHERE placa IS NOT NULL)"));
  const QString placa =
      db->scalar(QStringLiteral("SELECT placa FROM zorva_nfe.nota_fiscal_transporte WHERE "
                                "id_nota_fiscal = %1")
                     .arg(id));
  // NULL and 0 must behave alike. The last two rows differ in the town alone, which shows that the
  // parameter holds back the plate only for another town.
  const struct {
    const char* parametro;  // NAO_ENVIAR_TRANSP_OP_INTERMUN of company 1
    const char* municipio;  // the addressee's town in Goiás (the emitter's: 5208707)
    bool veiculo;
  } casos[] = {
      {"NULL", "5201405", true},
      {"0", "5201405", true},
      {"1", "5201405", false},
      {"1", "5208707", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.parametro) + " " + c.municipio);
    fake.limpar();
    // Also puts the situation back to 'D', since the same NF-e is sent in every round and the one
    // before has changed it.
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_ven.parametros SET nao_enviar_transp_op_intermun = %1 "
                       "WHERE codigo_empresa = 1;"
                       "UPDATE zorva_nfe.nota_fiscal SET situacao = 'D', dest_uf = 'GO', "
                       "dest_codigo_municipio = %2 WHERE id_nota_fiscal = %3")
            .arg(QLatin1String(c.parametro), QLatin1String(c.municipio))
            .arg(id)));
    abre(id, [&](TF_eDoc& w) { w.btnEnvia->click(); });
    ASSERT_TRUE(aberta);
    QStringList texto;
    for (const fake::Requisicao& q : fake.requisicoes())
      if (q.metodo == "POST" && q.alvo == "/ManagerAPIWeb/nfe/envia")
        texto = QString::fromStdString(fake::respostas::decodificar(q.corpo.substr(8)))
                    .split(QStringLiteral("\r\n"));
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_TRUE(texto.contains(QStringLiteral("IDCSRT_ZD08=01"))) << texto.join('\n').toStdString();
    // Looks for the complete line with the plate read at the start, so another vehicle's plate
    // would not do.
    EXPECT_EQ(texto.contains(QStringLiteral("PLACA_X19=") + placa), c.veiculo)
        << texto.join('\n').toStdString();
  }
}

// A parameter the manager needs and does not have is the configuration's fault: the
// window says so and goes on. A read of the parameters that fails in the database is
// not: it reaches the caller with its kind, and no configuration message hides it.
TEST_F(GerenciadorEdoc, AFailingReadOfTheManagerParametersIsNoConfigurationMessage) {
  const int id = nfe(QStringLiteral("situacao = 'A' AND codigo_empresa = 1"));
  QList<widgets::ShownMessage> semHost;
  bool lancou = false;
  QString estado;
  abre(id, [&](TF_eDoc& w) {
    // Drops what the opening may have shown, so the messages counted belong to the call below.
    dialogs.clear();
    db->exec(QStringLiteral("UPDATE zorva_nfe.parametros SET edoc_host = NULL"));
    w.setarParametrosManager();
    // Copied before the list is cleared for the second part.
    semHost = dialogs.messages();
    dialogs.clear();
    // With the column renamed, the query itself fails. This is a fault of the database and not a
    // parameter left empty.
    db->exec(QStringLiteral(
        "ALTER TABLE zorva_nfe.parametros RENAME COLUMN edoc_serie_scan TO serie_scan_antiga"));
    // Caught inside the callback, because an exception must not travel through Qt's event loop.
    try {
      w.setarParametrosManager();
    } catch (const data::DatabaseError& e) {
      lancou = true;
      estado = e.sqlState();
    }
  });
  ASSERT_TRUE(aberta);
  ASSERT_EQ(semHost.size(), 1);
  EXPECT_EQ(semHost[0].icon, widgets::MsgIcon::Error);
  EXPECT_EQ(semHost[0].caption, QStringLiteral("Gerenciador e-Doc"));
  EXPECT_EQ(semHost[0].text,
            QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o "
                           "erro retornado.\rAtenção! Host não configurado!"));
  EXPECT_TRUE(lancou);
  // PostgreSQL's code for an undefined column; finding it here shows that the error arrived whole.
  EXPECT_EQ(estado, QStringLiteral("42703"));
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

// The printer preference that cannot be read when the window opens, or written when it
// closes, reaches the error window as the database's error; the window opens and closes
// all the same and no plain message box stands for it.
TEST_F(GerenciadorEdoc, APreferenceTheDatabaseRefusesReachesTheErrorWindow) {
  const int id = nfe(QStringLiteral("situacao = 'A' AND codigo_empresa = 1"));
  // Renaming the table makes both the reading on opening and the writing on closing fail, without
  // touching the window.
  ASSERT_TRUE(db->exec(
      QStringLiteral("ALTER TABLE zorva.usuario_preferencias RENAME TO usuario_preferencias_x")));
  QStringList aoAbrir;
  // A copy of the fixture's error list taken while the window is up, so the error of opening can
  // be told from the one of closing.
  abre(id, [&](TF_eDoc&) { aoAbrir = erros; });
  EXPECT_TRUE(aberta);
  ASSERT_EQ(aoAbrir.size(), 1);
  EXPECT_TRUE(aoAbrir[0].contains(QStringLiteral("usuario_preferencias")))
      << aoAbrir[0].toStdString();
  // One error more than while the window was open: the second comes from closing it.
  ASSERT_EQ(erros.size(), 2);
  EXPECT_TRUE(erros[1].contains(QStringLiteral("usuario_preferencias"))) << erros[1].toStdString();
  for (const widgets::ShownMessage& m : dialogs.messages())
    EXPECT_NE(m.icon, widgets::MsgIcon::Error) << m.text.toStdString();
  erros.clear();
}

// On a contingency day the operations panel gives the motive the room its box needs at the
// window's own size, also with the cancellation group shown: the motive, the mode combo
// and "Atualiza" show whole, inside the manager group and the window. The picture of each
// goes into the build tree (test-pictures/) to be looked at.
TEST_F(GerenciadorEdoc, InContingencyTheMotiveShowsWholeAtTheWindowsOwnSize) {
  // SVCRS in place of "Normal" is what puts the window in contingency.
  fake.quando("GET", "/ManagerAPIWeb/nfe/status",
              fake::Resposta{200, "text/plain; charset=utf-8",
                             fake::respostas::status("Homologação", "SVCRS")});
  // Saving a picture does not create its directory.
  QDir().mkpath(QStringLiteral(ZORVA_TEST_PICTURES));
  for (const char* situacao : {"A", "C"}) {
    SCOPED_TRACE(situacao);
    const int id =
        nfe(QStringLiteral("codigo_empresa = 1 AND situacao = '%1'").arg(QLatin1String(situacao)));
    // The flags start as false, so a control the callback did not reach counts as not shown.
    struct Controle {
      const char* nome;
      bool visivel = false, inteiro = false, dentro = false;
    } controles[] = {{"ComboBoxMotivoContingencia"}, {"comboModo"}, {"btnAtualizaStatus"}};
    bool cancelamento = false;
    int altura = 0;
    abre(id, [&](TF_eDoc& w) {
      // Handling one layout event may post others, so a few passes are made before anything is
      // measured.
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      altura = w.height();
      cancelamento = w.GroupCancelamento->isVisible();
      w.grab().save(QStringLiteral(ZORVA_TEST_PICTURES "/edoc-contingencia-%1.png")
                        .arg(QLatin1String(situacao)));
      auto* grupo = w.findChild<QWidget*>(QStringLiteral("GroupBoxEdoc"));
      // The group and the controls may have different parents, so their rectangles are brought to
      // the window's coordinates before they are compared.
      const QRect areaGrupo(grupo->mapTo(&w, QPoint(0, 0)), grupo->size());
      for (Controle& c : controles) {
        auto* x = w.findChild<QWidget*>(QString::fromLatin1(c.nome));
        c.visivel = x->isVisible();
        // A control counts as whole when it has at least its own minimum size hint in both
        // directions; a squeezed layout would give it less.
        c.inteiro = x->height() >= x->minimumSizeHint().height() &&
                    x->width() >= x->minimumSizeHint().width();
        const QRect area(x->mapTo(&w, QPoint(0, 0)), x->size());
        // Being inside the group is not enough, since the group itself could reach past the
        // window's edge.
        c.dentro = areaGrupo.contains(area) && w.rect().contains(area);
      }
    });
    ASSERT_TRUE(aberta);
    // Making the window taller would also make room for the motive, so the height is held to its
    // usual 605.
    EXPECT_EQ(altura, 605) << "the window's own height";
    EXPECT_EQ(cancelamento, QLatin1String(situacao) == QLatin1String("C"));
    for (const Controle& c : controles) {
      SCOPED_TRACE(c.nome);
      EXPECT_TRUE(c.visivel);
      EXPECT_TRUE(c.inteiro);
      EXPECT_TRUE(c.dentro);
    }
  }
}
