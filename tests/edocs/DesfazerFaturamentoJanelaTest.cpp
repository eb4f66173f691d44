// The load page of the document manager window: "Desfazer Faturamento" over the ticked
// rows, and the billing-date control in front of the send.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "tests/support/FakeManager.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "edocs/windows/U_eDoc.h"
#include "frame/routines/Funcoes.h"
#include "platform/widgets/Dialogs.h"

using testing_support::TestDatabase;

namespace {

// The fixture gives each test its own database, the module loaded on that connection, a fake
// manager and the window open on the load page. Load 600 holds one order (9101), one NF-e in
// typing (880001) and the exit invoice that links them (7101). Each test then drives a click
// handler of the window and reads the result from the dialogs, the tables and the requests the
// fake received.
class PaginaRomaneio : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    CarregaModulo(db->conn(), erros);
    // Set before the window exists, so that whatever it sends goes to the fake's port and shows up
    // in `requisicoes()`.
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_nfe.parametros SET edoc_porta = %1").arg(fake.porta())));
    empresa = db->scalar(QStringLiteral("SELECT min(codigo_empresa) FROM zorva_fis.empresa"));
    // The order is billed on 10 March and the NF-e leaves on 11 March; the billing-date test lives
    // on that one day of difference.
    ASSERT_TRUE(db->exec(
        QStringLiteral(
            "INSERT INTO zorva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (600, %1);"
            "INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa,"
            " data_faturamento) VALUES (9101, 1, %1, DATE '2026-03-10');"
            "INSERT INTO zorva_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, tipo_documento,"
            " situacao, emitente, data_saida_entrada)"
            " VALUES (880001, %1, 1, 'D', 0, DATE '2026-03-11');"
            "INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida,"
            " id_nota_fiscal, sequencial_pedido, sequencial_romaneio, data_emissao)"
            " VALUES (7101, %1, 1, 880001, 9101, 600, DATE '2026-03-11');")
            .arg(empresa)));
    janela = std::make_unique<TF_eDoc>();
    // The load page lists the NF-e of the loads under key 14.
    InsereClausulaIn(14, 600);
    janela->PageControl1->setCurrentWidget(janela->TabSheetRomaneio);
    // Closed and opened again so that the statement runs with load 600 already under key 14.
    janela->Q_Romaneio->close();
    janela->Q_Romaneio->open();
    dialogs.clear();  // the window's own set-up messages
  }
  void TearDown() override {
    // Pending events run first, so that errors raised by queued work are in `erros` before it is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    janela.reset();
    // TearDown also runs after a skipped SetUp; `db` is then null and no module was loaded. The
    // window goes first because its queries use the module's connection.
    if (db) DescarregaModulo();
  }

  widgets::ScriptedDialogs dialogs;
  std::unique_ptr<TestDatabase> db;
  QStringList erros;
  fake::FakeManager fake;
  std::unique_ptr<TF_eDoc> janela;
  QString empresa;
};

}  // namespace

TEST_F(PaginaRomaneio, ABillingDateOtherThanTheExitDateStopsTheSend) {
  // With 10 March entered for the company, the refusal comes from comparing the dates and not from
  // a missing control row.
  db->exec(
      QStringLiteral(
          "INSERT INTO zorva_fis.controle_data_faturamento VALUES (%1, DATE '2026-03-10', 'A')")
          .arg(empresa));
  janela->vParametroDataFaturamento = 1;
  janela->vCodigoEmpresa = empresa.toInt();
  janela->vDataFaturamento = QStringLiteral("10/03/2026");
  janela->btnEnviaClick();
  QStringList textos;
  for (const auto& m : dialogs.messages()) textos << m.text;
  ASSERT_EQ(dialogs.messages().size(), 1) << textos.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(
      dialogs.messages()[0].text,
      QStringLiteral("A Data Movimento 11/03/2026 maior que a Data do Faturamento 10/03/2026"));
  EXPECT_TRUE(fake.requisicoes().empty());
}

TEST_F(PaginaRomaneio, UndoingTheTickedRowGivesTheOrderBack) {
  // Queued before the click, because the question is asked inside it.
  dialogs.answer(widgets::MsgResult::Yes);
  janela->btnDesfazerClick();
  QStringList textos;
  for (const auto& m : dialogs.messages()) textos << m.text;
  EXPECT_EQ(
      textos.join(QLatin1Char('|')).toStdString(),
      (QStringList{QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"),
                   QStringLiteral("Processamento Concluído!")}
           .join(QLatin1Char('|'))
           .toStdString()));
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT count(*) FROM zorva_mat.nota_saida WHERE sequencial_romaneio = 600")),
            QStringLiteral("0"));
  // The '-' stands for a null date on an order that still exists.
  EXPECT_EQ(
      db->scalar(QStringLiteral("SELECT coalesce(data_faturamento::text, '-') FROM zorva_ven.pedido"
                                " WHERE sequencial_pedido = 9101")),
      QStringLiteral("-"));
}
