// "Grava" on the header editor after a refusal: the row stays in editing with what
// the clerk typed, and the next "Grava" checks what is on screen now.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <functional>
#include <memory>

#include "TestDatabase.h"
#include "data/Query.h"
#include "frame/Application.h"
#include "frame/U_Library.h"
#include "invoices/U_NotasEntrada.h"
#include "invoices/U_NotasEntradaDetalhe.h"
#include "widgets/DbControls.h"
#include "widgets/Dialogs.h"
#include "widgets/ModalRunner.h"
#include "widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;

// Fixture that starts the application frame on a TestDatabase of its own and shows the invoice
// list over it. Exceptions reaching the application handler are gathered in erros, so a failure
// inside an event handler still fails the test at TearDown.
class NotasEntradaGrava : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(
        "UPDATE zorva.config_zorva SET ativa_log_auditoria = 0, data_sistema_custo_ne = NULL"));
    frame::Load();
    PGconn* c = db->conn();
    // These two calls set state in the database session itself, so they run on the connection that
    // DBSync receives next.
    PQclear(PQexec(c, "SELECT zorva.set_nls_parameters()"));
    PQclear(PQexec(c, "SELECT pkg_zorva.set_empresa(1)"));
    frame::DBSync(c);
    frame::ApplicationObject::setExceptionHandler(
        [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    lista.reset(TF_NotasEntrada::Create());
    lista->show();
  }
  void TearDown() override {
    // Pending events run before the check so that an exception thrown by one of them is already in
    // erros.
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // The window goes before the frame is shut down. db is still null when SetUp stopped at the
    // database requirement, and then there is nothing to unload.
    lista.reset();
    if (!db) return;
    frame::LibExit();
    frame::Unload();
  }
  // Reads straight from the table, so the result is what was stored and not what a window holds.
  // expressao is pasted in as SQL text, which lets a caller pass a column or an expression.
  QString coluna(double chave, const char* expressao) {
    return db->scalar(
        QStringLiteral("SELECT %1 FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %2")
            .arg(QString::fromLatin1(expressao))
            .arg(chave));
  }
  // Opens the header editor from the list on the invoice and runs `script` in it.
  void abre(double chave, const std::function<void(TF_NotasEntradaDetalhe&)>& script) {
    // Both ends of the list's period get the invoice's own book date; otherwise locate might not
    // find it among the listed rows.
    const QDate dia = QDate::fromString(coluna(chave, "data_livro"), Qt::ISODate);
    lista->TirvelDateTimeEdit1->setDate(dia);
    lista->TirvelDateTimeEdit2->setDate(dia);
    lista->b_executaClick();
    ASSERT_TRUE(lista->Q_Nota_Entrada->locate("SEQUENCIAL_NOTA_ENTRADA", chave)) << chave;
    const bool abriu =
        widgets::ModalRunner::withNextModal([&] { lista->B_AlteraClick(); },
                                            [&](QDialog& d) {
                                              auto* w = qobject_cast<TF_NotasEntradaDetalhe*>(&d);
                                              ASSERT_NE(w, nullptr);
                                              script(*w);
                                            });
    EXPECT_TRUE(abriu);
  }

  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<TF_NotasEntrada> lista;
  QStringList erros;
};

TEST_F(NotasEntradaGrava, AfterARefusalTheCorrectionOnScreenIsWhatTheNextGravaChecks) {
  widgets::ScriptedDialogs dialogs;
  const double chave =
      db->scalar(
            "SELECT min(n.sequencial_nota_entrada) FROM zorva_mat.nota_entrada n"
            " WHERE n.codigo_empresa = 1 AND n.origem = 'M' AND n.id_modelo_documento_efd = 3"
            " AND n.id_nota_fiscal IS NULL AND n.data_entrada IS NOT NULL")
          .toDouble();
  ASSERT_NE(chave, 0);
  const QDate entrada = QDate::fromString(coluna(chave, "data_entrada"), Qt::ISODate);
  const QString recusa =
      QStringLiteral("ATENÇÃO: A data emissão da nota não pode ser maior que a data entrada!");
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    auto* emissao = w.findChild<widgets::DbEdit*>(QStringLiteral("DBDateEdit5"));
    ASSERT_NE(emissao, nullptr);
    // Imitates typing: QLineEdit's setText does not emit textEdited, so the signal is sent by hand
    // after the text is in place.
    auto digita = [&](const QDate& d) {
      emissao->setFocus();
      const QString texto = d.toString(QStringLiteral("dd/MM/yyyy"));
      emissao->setText(texto);
      emit emissao->textEdited(texto);
    };
    // Two refusals in a row, each of what is typed, then the correction goes through.
    for (int dias : {1, 2}) {
      // Two different late dates, one and two days after the entry date, show that the second
      // refusal concerns the new text and not the first one kept.
      digita(entrada.addDays(dias));
      EXPECT_THROW(w.B_GravaClick(), widgets::SilentAbort);
      ASSERT_FALSE(dialogs.messages().isEmpty());
      EXPECT_EQ(dialogs.messages().last().text, recusa);
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(lista->Q_Nota_Entrada->state(), data::DataSetState::Edit);
      EXPECT_EQ(lista->Q_Nota_Entrada->fieldByName(QStringLiteral("DATA_EMISSAO")).asDate(),
                entrada.addDays(dias));
    }
    // Marks where the refusals end; a message after this index belongs to the accepted save and is
    // reported as a failure.
    const qsizetype mostradas = dialogs.messages().size();
    digita(entrada.addDays(-1));
    w.B_GravaClick();
    EXPECT_FALSE(w.isVisible());
    for (qsizetype i = mostradas; i < dialogs.messages().size(); ++i)
      ADD_FAILURE() << dialogs.messages()[i].text.toStdString();
  });
  EXPECT_EQ(coluna(chave, "data_emissao"), entrada.addDays(-1).toString(Qt::ISODate));
}

}  // namespace
