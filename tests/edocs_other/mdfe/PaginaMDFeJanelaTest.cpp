// The document manager opened on the demo's MDF-e as another module opens it, with the
// module loaded on a test database and the company's manager pointing at the fake
// manager: only the MDF-e page's buttons show, and with the manager in contingency the
// MDF-e in typing is sent in contingency from the page's "Envia".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "edocs/windows/LogProgressoEdoc.h"
#include "edocs/windows/U_eDoc.h"
#include "edocs_other/hooks/PaginaMDFeEdoc.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/net/HttpClient.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "tests/support/FakeManager.h"
#include "tests/support/ModuloCarregado.h"

namespace {

class PaginaMDFe : public ModuloCarregadoTeste {
 protected:
  void SetUp() override {
    ModuloCarregadoTeste::SetUp();
    if (parou()) return;
    mdfe::InstalaPaginaMDFe();
    fake.simularManager();
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_nfe.parametros SET edoc_porta = %1").arg(fake.porta())));
    data::Session& s = *DataModule_Library->Database1;
    s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = 16"));
    for (int id : {951, 952})
      s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES (16, $1)"),
             {data::BoundValue{id}});
  }
  void liberaJanelas() override { janela.reset(); }

  static void marca(TF_eDoc& w, const QList<int>& ids) {
    data::Query* q = w.Q_MDFe;
    for (q->first(); !q->eof(); q->next()) {
      q->edit();
      q->fieldByName(QStringLiteral("SEL"))
          .setAsInteger(ids.contains(int(q->fieldByName(QStringLiteral("ID_MDFE")).asInteger())));
      q->post();
    }
  }
  // The manager's mode, changed as another workstation would change it.
  void modoDoManager(const char* modo) {
    net::HttpClient c(net::Timeouts{2000, 5000});
    net::HttpRequest r;
    r.url = QStringLiteral("http://127.0.0.1:%1/ManagerAPIWeb/mdfe/modo?Modo=%2")
                .arg(fake.porta())
                .arg(QLatin1String(modo))
                .toUtf8();
    ASSERT_TRUE(c.perform(r).ok());
  }

  widgets::ScriptedDialogs dialogs;
  fake::FakeManager fake;
  std::unique_ptr<TF_eDoc> janela;
};

}  // namespace

TEST_F(PaginaMDFe, SoOsBotoesDaPaginaEEnvioEmContingencia) {
  modoDoManager("CONTINGENCIA");
  janela = std::make_unique<TF_eDoc>();
  QStringList visiveis, observacoes, log, modos;
  int indiceModo = -1;
  bool motivoVisivel = false;
  const bool aberta = widgets::ModalRunner::withNextModal(
      [&] { janela->gerenciarMDFe(); },
      [&](QDialog&) {
        TF_eDoc& w = *janela;
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
          if (!b->isVisibleTo(&w) || b->objectName().isEmpty()) continue;
          visiveis << b->objectName();
          if (b->text() == QStringLiteral("Observações")) observacoes << b->objectName();
        }
        auto* modo = w.findChild<QComboBox*>(QStringLiteral("comboModo"));
        indiceModo = modo ? modo->currentIndex() : -1;
        for (int i = 0; modo && i < modo->count(); ++i) modos << modo->itemText(i);
        auto* motivo = w.findChild<QComboBox*>(QStringLiteral("ComboBoxMotivoContingencia"));
        ASSERT_NE(motivo, nullptr);
        motivoVisivel = motivo->isVisibleTo(&w);
        motivo->setCurrentIndex(0);
        marca(w, {952});
        w.btnEnvia->click();
        log = w.RichProgresso->toPlainText().split(u'\n');
      });
  ASSERT_TRUE(aberta);
  EXPECT_EQ(observacoes, QStringList{QStringLiteral("btnObservacaoMDFe")});
  for (const char* nome : {"btnEncerra", "btnPreview", "btnExporta", "btnEnvia", "btnResolve",
                           "btnCancela", "btnReenvia", "b_SelecionarTodos"})
    EXPECT_TRUE(visiveis.contains(QLatin1String(nome))) << nome;
  for (const char* nome : {"btnExportaRomaneioExcel", "btnDesfazer", "btnObservacoesRomaneio",
                           "btnObservacoesCompraGado", "btnInutiliza", "btnComprovante",
                           "btnDocumentos", "btnTermoCompromisso", "BtnCertificados"})
    EXPECT_FALSE(visiveis.contains(QLatin1String(nome))) << nome;
  // The page's own modes, still after the window's show step redrew the combo.
  EXPECT_EQ(modos.join(u'|').toStdString(), "Normal|Contingência");
  EXPECT_EQ(indiceModo, 1);  // the manager's mode, read at opening
  EXPECT_TRUE(motivoVisivel);
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT situacao || forma_emissao || '/' ||"
                                      " coalesce(contingencia_justificativa, '')"
                                      " FROM zorva_fis.mdfe WHERE id_mdfe = 952")),
            QStringLiteral("P2/Falha de comunicação com a SEFAZ"))
      << log.join(u'\n').toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("MDFe: 32 : Resultado: MDFe emitido em Contingência")))
      << log.join(u'\n').toStdString();
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT situacao FROM zorva_fis.mdfe WHERE id_mdfe = 951")),
            QStringLiteral("A"));
}

// The page shows what its checks refuse, asks before a closing and a cancellation (No
// leaves everything as it was), and shows the messages a run hands back.
TEST_F(PaginaMDFe, RecusasPerguntasEMensagensDasExecucoes) {
  janela = std::make_unique<TF_eDoc>();
  for (widgets::MsgResult r :
       {widgets::MsgResult::Ok, widgets::MsgResult::Ok, widgets::MsgResult::No,
        widgets::MsgResult::No, widgets::MsgResult::Ok, widgets::MsgResult::Yes,
        widgets::MsgResult::Ok})
    dialogs.answer(r);
  QString depoisDasRecusas;
  const bool aberta = widgets::ModalRunner::withNextModal(
      [&] { janela->gerenciarMDFe(); },
      [&](QDialog&) {
        TF_eDoc& w = *janela;
        marca(w, {});
        w.btnCancela->click();
        marca(w, {952});
        w.btnCancela->click();
        marca(w, {951});
        w.btnEncerra->click();
        w.btnCancela->click();
        marca(w, {952});
        w.btnReenvia->click();
        depoisDasRecusas = db->scalar(QStringLiteral(
            "SELECT string_agg(id_mdfe || situacao, ',' ORDER BY id_mdfe) FROM zorva_fis.mdfe"
            " WHERE id_mdfe IN (951, 952)"));
        // Both closed: the one in typing is refused by the run, the other closed.
        marca(w, {951, 952});
        w.btnEncerra->click();
      });
  ASSERT_TRUE(aberta);
  EXPECT_EQ(depoisDasRecusas, QStringLiteral("951A,952D"));
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT situacao FROM zorva_fis.mdfe WHERE id_mdfe = 951")),
            QStringLiteral("E"));
  // Each message as its kind (0 error, 1 warning, 2 information, 3 question) and its text.
  QStringList vistas;
  for (const auto& m : dialogs.messages()) vistas << QString::number(int(m.icon)) + u' ' + m.text;
  const QStringList esperadas = {
      QStringLiteral("1 Atenção! Selecione uma MDFe para prosseguir! "),
      QStringLiteral("1 Não é permitido o cancelamento da(s) MDFe(s) 32 pois somente é permitido "
                     "o cancelamento de MDFe Autorizadas! "),
      QStringLiteral("3 Deseja realmente Encerrar esta(s) MDFe(s)?"),
      QStringLiteral("3 Deseja realmente Cancelar esta(s) MDFe(s)?"),
      QStringLiteral("1 Para a(s) mdfe(s) 32 selecionada(s) não é permitido envio de email! "
                     "Somente é permitido enviar e-mail de MDFes Autorizadas ou Canceladas! "),
      QStringLiteral("3 Deseja realmente Encerrar esta(s) MDFe(s)?"),
      QStringLiteral(
          "1 Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!"),
  };
  EXPECT_EQ(vistas, esperadas) << vistas.join(u'\n').toStdString();
}
