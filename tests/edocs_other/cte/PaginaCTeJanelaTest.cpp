// The document manager opened on the demo's CT-e as another module opens it, with the
// module loaded on a test database and the company's manager pointing at the fake
// manager: the closed CT-e in typing are sent, the one in processing resolved, and one
// of the authorised cancelled, from the page's buttons.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <memory>

#include "edocs/windows/LogProgressoEdoc.h"
#include "edocs/windows/U_eDoc.h"
#include "edocs/windows/U_eDocCancelamento.h"
#include "edocs_other/hooks/PaginaCTeEdoc.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/routines/Funcoes.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "tests/support/FakeManager.h"
#include "tests/support/ModuloCarregado.h"

namespace {

// The base class loads the module and its database. SetUp then adds the CT-e page, the fake
// manager's port and the five demo CT-e in key 15 of clausula_in, so each test only creates the
// window and drives its controls.
class PaginaCTe : public ModuloCarregadoTeste {
 protected:
  void SetUp() override {
    ModuloCarregadoTeste::SetUp();
    // When the base set-up has already stopped the test, the rest is skipped, because it works
    // through db and DataModule_Library.
    if (parou()) return;
    cte::InstalaPaginaCTe();
    fake.simularManager();
    // The port is known only once the fake is running, so it is written to the parameters here,
    // before a test creates the window.
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_nfe.parametros SET edoc_porta = %1").arg(fake.porta())));
    data::Session& s = *DataModule_Library->Database1;
    // Key 15 is emptied first so that it holds these five ids and nothing left from before.
    s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = 15"));
    for (int id : {901, 902, 903, 906, 907})
      s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES (15, $1)"),
             {data::BoundValue{id}});
  }
  // Lets the base class destroy the window while the rest of the fixture still stands.
  void liberaJanelas() override { janela.reset(); }

  // Ticks exactly the CT-e `ids` of the page.
  static void marca(TF_eDoc& w, const QList<int>& ids) {
    // Every row is written, with 1 for a listed id and 0 for the others, so ticks from an earlier
    // call are cleared and an empty list unticks the whole page.
    data::Query* q = w.Q_Cte;
    for (q->first(); !q->eof(); q->next()) {
      // Each row goes through its own edit and post, so the new SEL is in place before the cursor
      // moves on.
      q->edit();
      q->fieldByName(QStringLiteral("SEL"))
          .setAsInteger(ids.contains(int(q->fieldByName(QStringLiteral("ID_CTE")).asInteger())));
      q->post();
    }
  }
  // Gives id and situation joined in id order, such as "901A,902P". It reads the table and not the
  // page's data set, so it shows what a run has really stored.
  QString situacoes() {
    return db->scalar(
        QStringLiteral("SELECT string_agg(id_cte || situacao, ',' ORDER BY id_cte)"
                       " FROM zorva_fis.cte WHERE id_cte BETWEEN 901 AND 907"));
  }

  widgets::ScriptedDialogs dialogs;
  fake::FakeManager fake;
  // Declared last, so it is destroyed first, while the dialogs and the fake manager still exist.
  std::unique_ptr<TF_eDoc> janela;
};

}  // namespace

TEST_F(PaginaCTe, EnviaResolveECancela) {
  // Guards the starting point: 903, 906 and 907 are in typing (D), 902 is in processing (P) and
  // 901 is authorised (A). The later comparisons mean nothing if the demo data differ.
  ASSERT_EQ(situacoes(), QStringLiteral("901A,902P,903D,906D,907D"));
  janela = std::make_unique<TF_eDoc>();
  // Results are copied out of the callback and compared after the window closes. An ASSERT inside
  // the lambda leaves only the lambda, not the test.
  QString depoisEnvio, depoisResolve, log;
  bool cancelamento = false, soCTe = false;
  // Queued in advance, because the question is raised by a click inside the nested callbacks
  // below.
  dialogs.answer(widgets::MsgResult::Yes);  // "Deseja realmente Cancelar esta(s) CTe(s)?"
  // The first function opens the window and blocks in it; the second works on it meanwhile. The
  // result tells whether a modal window appeared at all.
  const bool aberta = widgets::ModalRunner::withNextModal(
      [&] { janela->gerenciarCTe(); },
      [&](QDialog&) {
        TF_eDoc& w = *janela;
        // Opened for CT-e, the manager must stand on the CT-e page and hide the NF-e one.
        soCTe = w.PageControl1->currentWidget() == w.TabSheetCTe &&
                !w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.TabSheetNFe));
        // The order of the three runs matters: 903 leaves typing here (D to A), and only an
        // authorised CT-e can be cancelled further down.
        marca(w, {903, 906, 907});
        w.btnEnvia->click();
        depoisEnvio = situacoes();
        // Only 902 is ticked now, so its change from P to A can come from the resolve button
        // alone.
        marca(w, {902});
        w.btnResolve->click();
        depoisResolve = situacoes();
        marca(w, {903});
        // The cancel click opens a second modal window inside the first, so it needs its own
        // callback; the click does not return until that window closes.
        cancelamento = widgets::ModalRunner::withNextModal(
            [&] { w.btnCancela->click(); },
            [&](QDialog& d) {
              auto* c = qobject_cast<TF_eDocCancelamento*>(&d);
              ASSERT_NE(c, nullptr);
              c->MemoJustificativaCancelamento->setPlainText(
                  QStringLiteral("Frete lançado para o cliente errado"));
              // Despite its name, this button carries the cancellation on: after the click 903
              // ends as C with the typed justification stored.
              c->B_Sair->click();
            });
        log = w.RichProgresso->toPlainText();
      });
  ASSERT_TRUE(aberta);
  EXPECT_TRUE(soCTe);
  EXPECT_EQ(depoisEnvio, QStringLiteral("901A,902P,903A,906A,907A")) << log.toStdString();
  EXPECT_EQ(depoisResolve, QStringLiteral("901A,902A,903A,906A,907A")) << log.toStdString();
  EXPECT_TRUE(cancelamento);
  EXPECT_EQ(situacoes(), QStringLiteral("901A,902A,903C,906A,907A")) << log.toStdString();
  EXPECT_EQ(db->scalar("SELECT justificativa_cancelamento FROM zorva_fis.cte WHERE id_cte = 903"),
            QStringLiteral("Frete lançado para o cliente errado"));
  // The question must be the only message box of the whole run; sending, resolving and cancelling
  // report through the progress log, which is why the log is attached to the failures above.
  QStringList textos;
  for (const auto& m : dialogs.messages()) textos << m.text;
  EXPECT_EQ(textos, QStringList{QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?")});
}

// The page shows what its checks refuse before any request, asks before a cancellation
// (No leaves everything as it was), and shows the message a run hands back.
TEST_F(PaginaCTe, RecusasPerguntasEMensagensDasExecucoes) {
  janela = std::make_unique<TF_eDoc>();
  // Starting at -1 keeps a callback that never ran from passing as the expected 0.
  int pedidos = -1, cancelamentos = -1, impressoes = -1;
  // The three warnings, then No to "Deseja realmente Cancelar esta(s) CTe(s)?".
  for (int i = 0; i < 3; ++i) dialogs.answer(widgets::MsgResult::Ok);
  // Answers are used up in order, so the clicks below must raise the three warnings before the
  // question.
  dialogs.answer(widgets::MsgResult::No);
  const bool aberta = widgets::ModalRunner::withNextModal(
      [&] { janela->gerenciarCTe(); },
      [&](QDialog&) {
        TF_eDoc& w = *janela;
        // Opening the window may itself talk to the manager, so only requests made after this
        // point are counted.
        const int antes = int(fake.requisicoes().size());
        // The three refused clicks are a send with nothing ticked, a send of 901, which is already
        // authorised, and a cancellation of 903, which is still in typing.
        marca(w, {});
        w.btnEnvia->click();
        marca(w, {901});
        w.btnEnvia->click();
        marca(w, {903});
        w.btnCancela->click();
        // Taken before the cancellation question and the print, so it covers only the refused
        // clicks.
        pedidos = int(fake.requisicoes().size()) - antes;
        // 901 is authorised and passes the check, so this click gets as far as the question, where
        // the queued No stops it.
        marca(w, {901});
        w.btnCancela->click();
        cancelamentos = 0;
        // The cancellation target is compared whole, while the print target below is matched by
        // its beginning because parameters follow it.
        for (const fake::Requisicao& r : fake.requisicoes())
          cancelamentos += r.alvo == "/ManagerAPIWeb/cte/cancela";
        // 901 is still ticked, so this prints one document and sends one request.
        w.btnImprime->click();
        impressoes = 0;
        for (const fake::Requisicao& r : fake.requisicoes())
          impressoes += r.alvo.rfind("/ManagerAPIWeb/cte/imprime", 0) == 0;
      });
  ASSERT_TRUE(aberta);
  EXPECT_EQ(pedidos, 0);
  EXPECT_EQ(cancelamentos, 0);
  EXPECT_EQ(impressoes, 1);
  EXPECT_EQ(situacoes(), QStringLiteral("901A,902P,903D,906D,907D"));
  // Each message as its kind (0 error, 1 warning, 2 information, 3 question) and its text.
  QStringList vistas;
  for (const auto& m : dialogs.messages()) vistas << QString::number(int(m.icon)) + u' ' + m.text;
  // The list also fixes the order of the messages. The third names the CT-e as 103, not by the id
  // 903 that was ticked.
  const QStringList esperadas = {
      QStringLiteral("1 Atenção! Selecione um CTe para prosseguir! "),
      QStringLiteral("1 Atenção! Somente é permitido enviar CTe fechado e em Digitação!\nUtilize "
                     "o botão resolver caso tenha CTe em Processamento."),
      QStringLiteral("1 Não é permitido o cancelamento da(s) CTe(s) 103 pois somente é permitido "
                     "o cancelamento de CTe Autorizadas! "),
      QStringLiteral("3 Deseja realmente Cancelar esta(s) CTe(s)?"),
      QStringLiteral("2 Documentos impressos na impressora padrão!"),
  };
  EXPECT_EQ(vistas, esperadas) << vistas.join(u'\n').toStdString();
}

// The load page followed row by row: a romaneio whose invoices a trip with CT-e carries
// names that trip, and a manifest of its invoices shows the MDF-e page; back on a load
// without trip the trip is forgotten.
TEST_F(PaginaCTe, RomaneioSeguidoAteAViagemEOManifesto) {
  // Taking min() of the invoices yields a single row, so manifest 99001 carries exactly one
  // document of romaneio 7101.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_fis.mdfe (id_mdfe, codigo_empresa, numero_documento, situacao)"
      " VALUES (99001, 2, 99001, 'A');"
      "INSERT INTO zorva_fis.mdfe_documento (id_mdfe_documento, id_mdfe, id_nota_fiscal)"
      " SELECT 99001, 99001, min(id_nota_fiscal) FROM zorva_mat.nota_saida"
      "  WHERE sequencial_romaneio = 7101")));
  janela = std::make_unique<TF_eDoc>();
  TF_eDoc& w = *janela;
  for (int c : {501, 7101}) InsereClausulaIn(14, double(c));
  {
    // With the signals blocked, changing the page does not run the window's own handler. The inner
    // scope ends the block before the rows are moved.
    const QSignalBlocker semTroca(w.PageControl1);
    w.PageControl1->setCurrentWidget(w.TabSheetRomaneio);
  }
  const int mdfe = w.PageControl1->indexOf(w.TabSheetMDFe);
  // The MDF-e page is hidden by hand, so finding it visible later proves that moving to the row
  // showed it.
  w.PageControl1->setTabVisible(mdfe, false);
  // Opened again so that it reads both loads just added under key 14.
  w.Q_Romaneio->close();
  w.Q_Romaneio->open();
  // No button is clicked: moving the cursor to the row is enough to set the selected load and its
  // trip and to fill Q_MDFe.
  ASSERT_TRUE(w.Q_Romaneio->locate(QStringLiteral("SEQUENCIAL_ROMANEIO"), 7101));
  EXPECT_EQ(w.v_sequencial_romaneio_selecionado, 7101);
  EXPECT_EQ(w.v_id_viagem_romaneio, 98101);
  EXPECT_EQ(w.v_sequencial_romaneio_viagem, 7101);
  EXPECT_TRUE(w.PageControl1->isTabVisible(mdfe));
  EXPECT_EQ(w.Q_MDFe->recordCount(), 1);

  // The selected load follows to 501, but both trip fields must return to 0 instead of keeping the
  // values of 7101.
  ASSERT_TRUE(w.Q_Romaneio->locate(QStringLiteral("SEQUENCIAL_ROMANEIO"), 501));
  EXPECT_EQ(w.v_sequencial_romaneio_selecionado, 501);
  EXPECT_EQ(w.v_id_viagem_romaneio, 0);
  EXPECT_EQ(w.v_sequencial_romaneio_viagem, 0);
}

// The trip page's manifest on the MDF-e page, and the trip page after that visit with
// the buttons it opened with.
TEST_F(PaginaCTe, ViagemDeVoltaDoManifestoComSeusBotoes) {
  DataModule_Library->Database1->exec(
      QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = 14"));
  // Key 14 now holds only trip 1, the one whose manifest is expected below.
  InsereClausulaIn(14, 1.0);
  janela = std::make_unique<TF_eDoc>();
  // isVisibleTo judges a button by its own state and its parents' up to the window, so those on a
  // page not in front are left out. Unnamed buttons are skipped, and sorting makes the lists
  // comparable.
  auto visiveis = [](TF_eDoc& w) {
    QStringList v;
    for (QPushButton* b : w.findChildren<QPushButton*>())
      if (b->isVisibleTo(&w) && !b->objectName().isEmpty()) v << b->objectName();
    v.sort();
    return v;
  };
  QStringList antes, noManifesto, depois;
  const bool aberta = widgets::ModalRunner::withNextModal(
      [&] { janela->gerenciarViagem(); },
      [&](QDialog&) {
        TF_eDoc& w = *janela;
        // Recorded before any page change, as the state to come back to.
        antes = visiveis(w);
        ASSERT_TRUE(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.TabSheetMDFe)));
        w.PageControl1->setCurrentWidget(w.TabSheetMDFe);
        noManifesto = visiveis(w);
        // the manifest of 902 in the page's own columns
        ASSERT_EQ(w.Q_MDFe->recordCount(), 1);
        EXPECT_EQ(w.Q_MDFe->fieldByName(QStringLiteral("NUMERO_MDFE")).asInteger(), 31);
        w.PageControl1->setCurrentWidget(w.TabSheetViagem);
        depois = visiveis(w);
      });
  ASSERT_TRUE(aberta);
  // These checks keep the last comparison from passing trivially: btnDesfazer must be there at
  // first and gone on the MDF-e page, so the visit really changed the buttons.
  EXPECT_TRUE(antes.contains(QStringLiteral("btnDesfazer")));
  EXPECT_FALSE(antes.contains(QStringLiteral("btnExportaRomaneioExcel")));
  EXPECT_FALSE(noManifesto.contains(QStringLiteral("btnDesfazer")));
  EXPECT_EQ(depois, antes);
}

// "Desfazer Manifestação" of the trip page: the check's refusal, then the question (No
// leaves the trip's CT-e as they were).
TEST_F(PaginaCTe, DesfazerManifestacaoRecusaEPergunta) {
  // The username is taken from zorva.usuario(), so the row belongs to the user the database itself
  // reports. 902 is moved from processing to typing, which gives the trip one CT-e that may be
  // undone beside the authorised 901.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome, username,"
      " cte_permitir_faturar) VALUES (99, 'Conferente', upper(trim(zorva.usuario())), 1);"
      "UPDATE zorva_fis.cte SET situacao = 'D' WHERE id_cte = 902")));
  DataModule_Library->Database1->exec(
      QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = 14"));
  InsereClausulaIn(14, 1.0);
  janela = std::make_unique<TF_eDoc>();
  dialogs.answer(widgets::MsgResult::Ok);
  dialogs.answer(widgets::MsgResult::No);
  const bool aberta = widgets::ModalRunner::withNextModal(
      [&] { janela->gerenciarViagem(); },
      [&](QDialog&) {
        TF_eDoc& w = *janela;
        auto* desfazer = w.findChild<QPushButton*>(QStringLiteral("btnDesfazerFaturamentoCTe"));
        ASSERT_NE(desfazer, nullptr);
        // The order matches the queued answers: 901 is authorised and raises the warning answered
        // with Ok, then 902 is in typing and raises the question answered with No.
        for (int id : {901, 902}) {
          data::Query* q = w.Q_Viagem;
          for (q->first(); !q->eof(); q->next()) {
            q->edit();
            // The comparison yields 1 for the wanted row and 0 for the others, so a single CT-e is
            // ticked at each click.
            q->fieldByName(QStringLiteral("SEL"))
                .setAsInteger(int(q->fieldByName(QStringLiteral("ID_CTE")).asInteger()) == id);
            q->post();
          }
          desfazer->click();
        }
      });
  ASSERT_TRUE(aberta);
  QStringList vistas;
  for (const auto& m : dialogs.messages()) vistas << QString::number(int(m.icon)) + u' ' + m.text;
  EXPECT_EQ(vistas,
            (QStringList{QStringLiteral("1 Somente é permitido Desfazer o faturamento de CTe´s em "
                                        "digitaçao!"),
                         QStringLiteral("3 Deseja desfazer o faturamento do(s) CTe(s) "
                                        "selecionado(s)?")}))
      << vistas.join(u'\n').toStdString();
  // 902D comes from this test's own update; the refused undo changed nothing.
  EXPECT_EQ(situacoes(), QStringLiteral("901A,902D,903D,906D,907D"));
}
