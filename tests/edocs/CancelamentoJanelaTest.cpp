// The document manager window's "Cancela" and "Inutiliza" on the module loaded over a
// test database, against the fake manager: the NF-e cancelled through the dialog, the
// voiding dialog of the NF-e page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <memory>

#include "tests/support/FakeManager.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "edocs/windows/U_Inutilizacao_eDoc.h"
#include "edocs/windows/U_eDoc.h"
#include "edocs/windows/U_eDocCancelamento.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

using testing_support::TestDatabase;

namespace r = fake::respostas;

// Drives the document manager window end to end on one authorised NF-e taken from the test
// database. The module is loaded first and the fake manager's port is stored in the parameters,
// and only then is the window built and opened. The clicks run inside nested modal callbacks,
// which leave what they saw in local flags. Those flags, the database row and the recorded
// messages are checked once the window has closed.
TEST(CancelamentoJanela, CancelaEInutilizaDaPaginaNFe) {
  REQUIRE_DATABASE();
  widgets::ScriptedDialogs dialogs;
  TestDatabase db;
  QStringList erros;
  CarregaModulo(db.conn(), erros);
  fake::FakeManager fake;
  fake.autorizarTudo();
  ASSERT_TRUE(
      db.exec(QStringLiteral("UPDATE zorva_nfe.parametros SET edoc_porta = %1").arg(fake.porta())));
  // min() yields a row even when no note matches, so a missing candidate shows up as an empty id
  // and stops the test before the window opens.
  const QString id = db.scalar(
      QStringLiteral("SELECT min(id_nota_fiscal) FROM zorva_nfe.nota_fiscal WHERE emitente = 0"
                     " AND codigo_empresa = 1 AND situacao = 'A' AND chave_acesso IS NOT NULL"));
  ASSERT_FALSE(id.isEmpty());
  const std::string chave =
      db.scalar(QStringLiteral("SELECT chave_acesso FROM zorva_nfe.nota_fiscal"
                               " WHERE id_nota_fiscal = ") +
                id)
          .toStdString();
  // The protocol here must equal the one in the consultation's answer below, since the final
  // SELECT expects that number in the note's row.
  fake.quando("POST", "/ManagerAPIWeb/nfe/cancela",
              {200, "text/plain", r::cancelamento("135240000000555", "Evento registrado")});
  fake.quando("GET", "/ManagerAPIWeb/nfe/consulta?limite=1&Campos=xmlcancdestinatario",
              {200, "text/plain", "<![CDATA[<procCancNFe/>]]>"});
  fake.quando("GET", "/ManagerAPIWeb/nfe/consulta?limite=1&Campos=nprotenvio",
              {200, "text/plain", r::cancelada(chave, "135240000000555", "16/01/2024 11:00:00")});

  auto janela = std::make_unique<TF_eDoc>();
  bool cancelamento = false, inutilizacao = false, grupo = false;
  // Starts at -1 so that the final check for at least one range fails if the voiding callback is
  // not reached.
  int faixas = -1;
  // Queued before the window opens, because the question is raised while the click is still
  // running inside the modal callbacks.
  dialogs.answer(widgets::MsgResult::Yes);  // "Deseja realmente Cancelar esta(s) NFe(s)?"
  const bool aberta = widgets::ModalRunner::withNextModal(
      [&] { janela->gerenciarNFe(id.toInt()); },
      [&](QDialog&) {
        TF_eDoc& w = *janela;
        // An ASSERT inside a lambda leaves only that lambda. The flags then keep their initial
        // false, and the expectations after the window closes report the failure as well.
        ASSERT_TRUE(w.btnCancela->isEnabled());
        cancelamento = widgets::ModalRunner::withNextModal(
            [&] { w.btnCancela->click(); },
            [&](QDialog& d) {
              auto* c = qobject_cast<TF_eDocCancelamento*>(&d);
              ASSERT_NE(c, nullptr);
              c->MemoJustificativaCancelamento->setPlainText(
                  QStringLiteral("Nota emitida com valor errado"));
              c->B_Sair->click();
            });
        // Read while the window is still open, as a widget of a closed window no longer counts as
        // visible.
        grupo = w.GroupCancelamento->isVisible();
        inutilizacao =
            widgets::ModalRunner::withNextModal([&] { w.btnInutiliza->click(); },
                                                [&](QDialog& d) {
                                                  auto* i = qobject_cast<TF_Inutilizacao_eDoc*>(&d);
                                                  ASSERT_NE(i, nullptr);
                                                  faixas = i->cxGrid1->rowCount();
                                                });
      });
  ASSERT_TRUE(aberta);
  EXPECT_TRUE(cancelamento);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT situacao || '/' || numero_protocolo_cancelamento ||"
                                     " '/' || justificativa_cancelamento"
                                     " FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = ") +
                      id),
            "C/135240000000555/Nota emitida com valor errado");
  EXPECT_TRUE(grupo);
  EXPECT_TRUE(inutilizacao);
  EXPECT_GE(faixas, 1);  // the demo's voided range
  QStringList textos;
  for (const auto& m : dialogs.messages()) textos << m.text;
  // Comparing the whole list also proves that no error or warning box appeared besides the
  // question.
  EXPECT_EQ(textos, QStringList{QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?")});
  // The window goes before the module is unloaded, and pending events are delivered before the
  // collected errors are checked.
  janela.reset();
  QCoreApplication::processEvents();
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
  DescarregaModulo();
}
