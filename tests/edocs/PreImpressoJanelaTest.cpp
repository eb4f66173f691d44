// The document manager window of the company that prints its invoices on forms, with the
// module loaded on a test database: "Imprime" asks the first form's number (a wrong one
// is refused and asked again), prints the invoice on its category's form and shows it
// printed; "Integral" cancels it through the cancellation dialog; "Formulário" is only
// for the load page.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "edocs/windows/LogProgressoEdoc.h"
#include "edocs/windows/U_eDoc.h"
#include "edocs/windows/U_eDocCancelamento.h"
#include "edocs/windows/U_eDocValidaNumeroNota.h"
#include "edocs/windows/U_eDoc_Impressao_Comprovantes.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

using testing_support::TestDatabase;

namespace {

// Each test gets its own database object, module load and temporary folder. The print program is
// replaced by a script that only notes its arguments, so no printer is needed.
class PreImpressoJanela : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    CarregaModulo(db->conn(), erros);
    const QString script = pasta.filePath(QStringLiteral("lp.sh"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Arguments are appended one per line with nothing between jobs. Two prints in one test would
    // run together in the file, so argumentos() suits tests that print once.
    f.write(
        ("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + pasta.filePath(QStringLiteral("args")) + "'\n")
            .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The variable belongs to the whole process, which is why TearDown removes it again.
    qputenv("ZORVA_LP", script.toUtf8());
  }
  void TearDown() override {
    qunsetenv("ZORVA_LP");
    // Events still queued are delivered first, so that an error they raise is in erros before the
    // list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // The window goes before the module is unloaded, and db is destroyed later still, with the
    // fixture's members.
    janela.reset();
    // TearDown also runs when SetUp ended early. In that case db is still null and there is no
    // module to unload.
    if (db) DescarregaModulo();
  }
  // A missing file means that the print program never ran, and gives an empty list. Skipping empty
  // parts drops the piece after the last line break.
  QStringList argumentos() {
    QFile f(pasta.filePath(QStringLiteral("args")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  widgets::ScriptedDialogs dialogs;
  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<TF_eDoc> janela;
  QStringList erros;
  QTemporaryDir pasta;
};

}  // namespace

TEST_F(PreImpressoJanela, ImpressaNoFormularioECanceladaPorInteiro) {
  // Takes the invoice with the lowest id among those of company 12 in status D and category 8.
  // With no such row min() yields null, which the next check is there to catch.
  const QString id = db->scalar(QStringLiteral(
      "SELECT min(n.id_nota_fiscal) FROM zorva_nfe.nota_fiscal n"
      "  JOIN zorva_mat.nota_entrada e ON e.id_nota_fiscal = n.id_nota_fiscal"
      " WHERE n.codigo_empresa = 12 AND n.situacao = 'D' AND e.sequencial_categoria_entrada = 8"));
  ASSERT_FALSE(id.isEmpty());
  const QString numero = db->scalar(
      QStringLiteral("SELECT numero_documento FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = ") +
      id);
  // Reads the status from the database at each call, so it shows what the window's actions stored.
  auto situacao = [&] {
    return db->scalar(
        QStringLiteral("SELECT situacao FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = ") + id);
  };

  janela = std::make_unique<TF_eDoc>();
  QStringList numerosPedidos;
  // The starting values are the opposite of what is expected at the end, so the checks fail if the
  // code inside the window never runs.
  bool formularioHabilitado = true, grupoCancelamento = false;
  int alturaGrupo = 0;
  // gerenciarNFe shows a modal window, so the steps are handed over beforehand and run while it is
  // open.
  ASSERT_TRUE(widgets::ModalRunner::withNextModal(
      [&] { janela->gerenciarNFe(id.toInt()); },
      [&](QDialog&) {
        TF_eDoc& w = *janela;
        // A failed ASSERT here leaves only the lambda. The test then continues with the checks
        // after the window.
        ASSERT_TRUE(w.Pnl_Impressao->isVisible());
        formularioHabilitado = w.BtnCancelaFormulario->isEnabled();

        // A wrong number keeps the dialog asking; the right one prints.
        widgets::NextModal confirmacao([&](QDialog& d) {
          auto& n = static_cast<TF_eDocValidaNumeroNota&>(d);
          // The number offered by the dialog is read before anything is typed. The 'f' format with
          // 0 decimals turns the floating-point value into plain digits, without an exponent, to
          // compare with numero.
          numerosPedidos << QString::number(n.v_numero_nota, 'f', 0);
          // Counts as wrong only as long as the chosen invoice isn't number 1.
          n.Edit1->setText(QStringLiteral("1"));
          n.SpeedButton2Click();
          // A refused number must leave the same dialog open, so the second attempt below works on
          // the same object.
          EXPECT_TRUE(n.isVisible());
          n.Edit1->setText(numero);
          n.SpeedButton2Click();
        });
        // The click returns once the dialog has closed, so its handler has to be in place
        // beforehand. The same holds for the other NextModal objects.
        w.btnImprimeNota->click();
        EXPECT_TRUE(confirmacao.seen());
        EXPECT_TRUE(w.RichProgresso->toPlainText().contains(QStringLiteral("Nota ") + numero +
                                                            QStringLiteral(" impressa.")));

        dialogs.answer(widgets::MsgResult::Yes);  // "Deseja realmente Cancelar ..."
        widgets::NextModal cancelamento([&](QDialog& d) {
          auto& c = static_cast<TF_eDocCancelamento&>(d);
          // The field is checked as the dialog opens, before the handler changes anything.
          EXPECT_EQ(c.imprime, 0);
          c.MemoJustificativaCancelamento->setPlainText(
              QStringLiteral("Formulário rasgado na impressora"));
          c.SpeedButton3Click();
        });
        w.BtnCancelaIntegral->click();
        EXPECT_TRUE(cancelamento.seen());
        // Visibility and height are read while the window is still open, since a child of a closed
        // window no longer counts as visible.
        grupoCancelamento = w.GroupCancelamento->isVisible();
        alturaGrupo = w.GroupCancelamento->height();
      }));
  EXPECT_FALSE(formularioHabilitado);  // not on the NF-e page
  EXPECT_EQ(numerosPedidos, QStringList{numero});
  const QStringList args = argumentos();
  // The three are the option switch, the media and the file. A chosen printer would put two more
  // in front, so this also shows that none was passed.
  ASSERT_EQ(args.size(), 3);
  EXPECT_EQ(args[1], "media=Custom.180x180mm");
  QStringList textos;
  for (const widgets::ShownMessage& m : dialogs.messages()) textos << m.text;
  EXPECT_TRUE(textos.contains(QStringLiteral("Deseja realmente Cancelar esta(s) Nota(s)?")))
      << textos.join('|').toStdString();
  EXPECT_EQ(situacao(), "C");
  // The reason typed into the dialog must arrive in the invoice's row unchanged.
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT justificativa_cancelamento FROM"
                                      " zorva_nfe.nota_fiscal WHERE id_nota_fiscal = ") +
                       id),
            "Formulário rasgado na impressora");
  EXPECT_TRUE(grupoCancelamento);
  EXPECT_EQ(alturaGrupo, 50);
}

TEST_F(PreImpressoJanela, PainelDeImpressaoEComprovanteDoPainel) {
  const QString id = db->scalar(QStringLiteral(
      "SELECT min(n.id_nota_fiscal) FROM zorva_nfe.nota_fiscal n"
      "  JOIN zorva_mat.nota_entrada e ON e.id_nota_fiscal = n.id_nota_fiscal"
      " WHERE n.codigo_empresa = 12 AND n.situacao = 'D' AND e.sequencial_categoria_entrada = 8"));
  ASSERT_FALSE(id.isEmpty());
  // The status is changed before the window exists, so the window opens on an invoice that already
  // counts as printed.
  db->exec(
      QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal = ") +
      id);
  janela = std::make_unique<TF_eDoc>();
  QStringList textos;
  bool dialogo = false;
  ASSERT_TRUE(widgets::ModalRunner::withNextModal(
      [&] { janela->gerenciarNFe(id.toInt()); },
      [&](QDialog&) {
        TF_eDoc& w = *janela;
        // The texts are collected in the order of these names, so this list and the expected one
        // below must change together.
        for (const char* nome :
             {"lblImpressaoOperacoes", "btnImprimeNota", "lblImpressaoCancelamento",
              "BtnCancelaIntegral", "BtnCancelaFormulario", "lblImpressaoExtras",
              "btnComprovantePy", "btnDocumentosPy", "lblImpressaoDataCertificado"}) {
          // The search starts at the print panel and goes down through its children, so a control
          // moved to another panel is not found.
          QWidget* c = w.Pnl_Impressao->findChild<QWidget*>(QLatin1String(nome));
          ASSERT_NE(c, nullptr) << nome;
          // A control that is neither button nor label adds no text. The list then comes out short
          // and the comparison below fails.
          if (auto* b = qobject_cast<QPushButton*>(c))
            textos << b->text();
          else if (auto* l = qobject_cast<QLabel*>(c))
            textos << l->text();
        }
        // the print panel's receipts open the same choice as the operations panel's
        widgets::NextModal escolha([&](QDialog& d) {
          // The checked cast gives null for another dialog class, so opening the wrong window
          // leaves dialogo false.
          dialogo = qobject_cast<TF_eDoc_Impressao_Comprovantes*>(&d) != nullptr;
          // Closes the dialog without a choice. Without this the click that opened it would not
          // return.
          d.reject();
        });
        w.btnComprovantePy->click();
        EXPECT_TRUE(escolha.seen());
      }));
  EXPECT_EQ(textos, (QStringList{QStringLiteral("Operações"), QStringLiteral("Imprime"),
                                 QStringLiteral("Cancelamento"), QStringLiteral("Integral"),
                                 QStringLiteral("Formulário"), QStringLiteral("Extras"),
                                 QStringLiteral("Comprovante"), QStringLiteral("Documentos"),
                                 QStringLiteral("Data Certificado")}));
  EXPECT_TRUE(dialogo);
}
