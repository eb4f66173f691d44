// The title editor's own points of the cost distribution offscreen, on the demo titles
// (user JOAO): closing and starting a new title refuse a title of a species that must be
// fully distributed while its lines fall short, and leaving the value of an invoice title
// spreads the invoice's lines again over the new value.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgResult;

// Drives the real payables windows over the cost lines of a title and then reads the database to
// see what was stored. SetUp prepares the settings through db, opens the windows' own connection
// under the application's role, loads the module on it and creates the title list. A test then
// calls abre, which puts the list on a title, opens the editor as a modal and runs the script
// inside it, where the script closes the editor. TearDown fails the test on errors gathered in
// erros.
class TituloPagarRateioEditor : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva.config_zorva SET aprovacao_pagamento = 0, plano_contas_unificado = 0")));
    conexao = db->connect(QStringLiteral("joao"));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    CarregaModulo(conexao, erros);
    lista = std::make_unique<TF_Titulo_Pagar>();
  }
  // GoogleTest runs this even when SetUp stopped early, hence the test on db. Pending events are
  // delivered first so that their errors reach erros before the check; the list goes before the
  // module, and the connection last.
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    if (!db) return;
    DescarregaModulo();
    PQfinish(conexao);
  }
  TF_Titulo_Pagar_Detalhe& editor() { return *F_Titulo_Pagar_Detalhe.data(); }
  data::Query& titulo() { return *lista->Q_TituloPagar; }
  // A failed ASSERT here leaves abre alone, not the calling test. The second lambda runs while the
  // editor opened by the first is up, so script may use editor() and titulo().
  void abre(int chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script) {
    ASSERT_TRUE(lista->AbrePorChave(chave)) << chave;
    EXPECT_TRUE(widgets::ModalRunner::withNextModal([&] { editor().AlteraRegistro(titulo()); },
                                                    [&](QDialog&) { script(editor()); }));
  }

  std::unique_ptr<TestDatabase> db;
  PGconn* conexao = nullptr;
  QStringList erros;
  std::unique_ptr<TF_Titulo_Pagar> lista;
};

// Title 60 ("SRV", which must be fully distributed): 500,00 in lines of 300,00 and 200,00.
TEST_F(TituloPagarRateioEditor, ClosingAndNewTitleCheckTheDistribution) {
  const QString recusa = QStringLiteral(
      "O total do rateio custo ( 400,00 ) não confere com o \nvalor do título "
      "( 500,00 ) !");
  // Takes the second line from 200,00 to 100,00: 300,00 + 100,00 = 400,00, the total quoted in
  // recusa.
  const char* curto =
      "UPDATE zorva_fin.custo_titulo_pagar SET valor = 100 WHERE sequencial_titulo_pagar = 60 "
      "AND codigo_empenho = 3103;";
  const struct {
    const char* caso;
    QString preparo;  // SQL run before opening (empty: none)
    bool novo;        // "Novo" instead of closing
    bool recusado;
  } casos[] = {
      {"lines that add up", QString(), false, false},
      {"lines short of the value", QString::fromLatin1(curto), false, true},
      {"lines short of the value, new title", QString::fromLatin1(curto), true, true},
      {"species that need not be distributed",
       QString::fromLatin1(curto) +
           QStringLiteral("UPDATE zorva_fin.especie_titulo SET obrigatorio_rateio_custo_pagar = 0"),
       false, false},
  };
  // Puts back what title 60 depends on. It sets fixed values, so running it inside the script and
  // again after it does no harm.
  const QString desfaz = QStringLiteral(
      "UPDATE zorva_fin.custo_titulo_pagar SET valor = 200 WHERE sequencial_titulo_pagar = 60 "
      "AND codigo_empenho = 3103; UPDATE zorva_fin.especie_titulo SET "
      "obrigatorio_rateio_custo_pagar = 1 WHERE codigo_especie = 'SRV'");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    if (!c.preparo.isEmpty()) {
      ASSERT_TRUE(db->exec(c.preparo));
    }
    widgets::ScriptedDialogs dialogs;
    abre(60, [&](TF_Titulo_Pagar_Detalhe& e) {
      // Drops whatever opening the editor has shown, so the counts below cover the close or the
      // new title alone.
      dialogs.clear();
      if (c.novo) {
        EXPECT_THROW(e.B_NovoClick(), widgets::SilentAbort);
        // Still on the same title, back in editing.
        EXPECT_EQ(titulo().fieldByName(QStringLiteral("NUMERO_TITULO")).asString(),
                  QStringLiteral("7001-1"));
        EXPECT_EQ(titulo().state(), data::DataSetState::Edit);
      } else {
        e.close();
      }
      EXPECT_EQ(e.isVisible(), c.recusado);
      if (c.recusado) {
        EXPECT_EQ(dialogs.messages().size(), 1);
        // EXPECT_EQ goes on after a failure, so first() needs this guard against an empty list.
        if (!dialogs.messages().isEmpty()) {
          EXPECT_EQ(dialogs.messages().first().text, recusa);
          EXPECT_EQ(dialogs.messages().first().icon, widgets::MsgIcon::Error);
        }
        // Once the lines add up the window closes.
        EXPECT_TRUE(db->exec(desfaz));
        // The lines were mended through db, outside the editor, so the next close succeeds if the
        // check reads them afresh. No turns down an offer to save.
        dialogs.answer(MsgResult::No);
        e.close();
        EXPECT_FALSE(e.isVisible());
      } else {
        for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
      }
    });
    // Needed after the last case, which closes without restoring and leaves the line at 100,00 and
    // the flag at 0.
    ASSERT_TRUE(db->exec(desfaz));
  }
}

TEST_F(TituloPagarRateioEditor, ValueExitSpreadsTheInvoiceLinesAgain) {
  // Title 24 of an invoice entered after the cost system started: 1.250,00 in lines
  // taken from the invoice.
  ASSERT_TRUE(
      db->exec(QStringLiteral("SELECT pkg_nota_entrada_custo.gera_custo_titulo_pagar(24)")));
  // Reads the stored total as text with a point and two decimals, unlike the comma of the labels.
  auto soma = [&] {
    return db->scalar(
        QStringLiteral("SELECT sum(valor) FROM zorva_fin.custo_titulo_pagar WHERE "
                       "sequencial_titulo_pagar = 24"));
  };
  ASSERT_EQ(soma(), QStringLiteral("1250.00"));
  widgets::ScriptedDialogs dialogs;
  abre(24, [&](TF_Titulo_Pagar_Detalhe& e) {
    auto* valor = e.findChild<widgets::DbEdit*>(QStringLiteral("DBEdit7"));
    ASSERT_NE(valor, nullptr);
    valor->setFocus();
    valor->setText(QStringLiteral("1000,00"));
    // In Qt, setText does not emit textEdited, so the signal is sent by hand to pass for typing;
    // runExit then stands for leaving the field.
    emit valor->textEdited(valor->text());
    valor->runExit();
    // Checked while the editor is still open: the exit itself has to store both the new lines and
    // the title's new value.
    EXPECT_EQ(soma(), QStringLiteral("1000.00"));
    EXPECT_EQ(db->scalar(QStringLiteral(
                  "SELECT valor FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 24")),
              QStringLiteral("1000.00"));
    EXPECT_GT(e.Q_Custo_Titulo_Pagar->recordCount(), 0);
    EXPECT_EQ(e.findChild<QLabel*>(QStringLiteral("L_ADistribuir"))->text(),
              QStringLiteral("0,00"));
    dialogs.answer(MsgResult::No);
    e.close();
  });
  // Closing may ask whether to save. Another message would be a refusal or a warning, and fails
  // the test.
  for (const auto& m : dialogs.messages())
    if (m.text != QStringLiteral("Dados alterados. Deseja gravar o registro?"))
      ADD_FAILURE() << m.text.toStdString();
}

}  // namespace
