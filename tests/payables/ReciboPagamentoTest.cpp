// Payment receipts: the layout switch, the date bounds, the month names and the payment
// phrase on tables; on the demo database (user JOAO) the receipts of the layouts with
// their amounts in words and paid values, the refusal without payment, and the run from
// the title list into a PDF read back.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/bases/U_Relatorio_Default.h"
#include "platform/money/Money.h"
#include "payables/windows/ReciboPagamento.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/rules/ValorExtenso.h"
#include "platform/reports/Renderer.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace {

namespace rc = titulos::recibo;
using rc::Layout;
using testing_support::TestDatabase;

// Tests the receipt rules on tables first, then builds receipts from the demo data, and last
// prints one from the title list and reads the PDF back. The database tests share state that is
// not passed as arguments: the connection is reached through DataModule_Library, and the chosen
// titles sit in a selection list that has to be filled before the receipts are built. Receipts are
// read by field name, so the checks compare printed text rather than numbers.
TEST(ReciboRegras, LayoutDateBoundsMonthsAndPhrase) {
  const struct {
    const char* valor;
    Layout layout;
  } layouts[] = {{"LAYOUT_B", Layout::B}, {"LAYOUT_C", Layout::C}, {"LAYOUT_D", Layout::D},
                 {"LAYOUT_E", Layout::E}, {"LAYOUT_F", Layout::F}, {"LAYOUT_A", Layout::A},
                 {"", Layout::A},         {"LAYOUT_G", Layout::A}};
  // LAYOUT_G matches no layout and falls back to A, so an unknown setting still yields a receipt.
  for (const auto& l : layouts)
    EXPECT_EQ(rc::LayoutDaConfiguracao(QString::fromLatin1(l.valor)), l.layout) << l.valor;

  // Today is passed in, which keeps the bounds fixed. Both ends are included: 1 January 1970 and
  // today plus 3650 days pass, one day beyond either is refused, and so is an invalid date.
  const QDate hoje(2026, 3, 10);
  EXPECT_TRUE(rc::DataAceita(QDate(1970, 1, 1), hoje));
  EXPECT_FALSE(rc::DataAceita(QDate(1969, 12, 31), hoje));
  EXPECT_TRUE(rc::DataAceita(hoje.addDays(3650), hoje));
  EXPECT_FALSE(rc::DataAceita(hoje.addDays(3651), hoje));
  EXPECT_FALSE(rc::DataAceita(QDate(), hoje));

  EXPECT_EQ(rc::DataPorExtenso(QDate(2026, 3, 1)), QStringLiteral("1 de Março de 2026"));
  EXPECT_EQ(rc::DataPorExtenso(QDate(2025, 12, 25)), QStringLiteral("25 de Dezembro de 2025"));

  // A payment closes the title only when the settlement date equals the receipt's day; no date or
  // another date makes it partial. When it closes, a single payment is "total" and one of several
  // is "final".
  const QDate dia(2026, 3, 5), outro(2026, 3, 6);
  const struct {
    int qtd;
    QDate baixa;
    const char* frase;
  } frases[] = {
      {1, dia, "referente ao pagamento total do(s):"},
      {1, QDate(), "referente ao pagamento parcial do(s):"},
      {1, outro, "referente ao pagamento parcial do(s):"},
      {3, dia, "referente ao pagamento final do(s):"},
      {3, outro, "referente ao pagamento parcial do(s):"},
      {0, dia, ""},
  };
  for (const auto& f : frases)
    EXPECT_EQ(rc::FrasePagamento(f.qtd, f.baixa, dia), QString::fromLatin1(f.frase)) << f.qtd;
}

class Recibos : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    conexao = db->connect(QStringLiteral("joao"));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    CarregaModulo(conexao, erros);
  }
  // Runs even when SetUp stopped early, hence the check on db. Pending events are processed first
  // so that errors they raise still reach the list being checked. The module is unloaded before
  // its connection is closed.
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    if (!db) return;
    DescarregaModulo();
    PQfinish(conexao);
  }
  data::Session& sessao() { return *DataModule_Library->Database1; }
  // Replaces the selection instead of adding to it, so titles from an earlier step of the same
  // test do not leak into the next receipts.
  void seleciona(std::initializer_list<int> titulos) {
    LimpaClausulaIn(0);
    for (int t : titulos) InsereClausulaIn(0, double(t));
  }
  QString sql(const QString& s) { return db->scalar(s); }

  std::unique_ptr<TestDatabase> db;
  PGconn* conexao = nullptr;
  QStringList erros;
};

// The receipt of `titulos` in `layout` (the current title's company is 1).
std::vector<rc::Recibo> monta(Layout layout, std::optional<QDate> data = std::nullopt,
                              const QString& numero = {}) {
  // The request carries no title ids: what is built depends on the last call to seleciona.
  rc::Pedido p;
  p.layout = layout;
  p.empresa = 1;
  p.data = data;
  p.numeroTituloAtual = numero;
  return rc::MontaRecibos(*DataModule_Library->Database1, p);
}

QString pdfTexto(const reports::Document& doc, int* paginas) {
  QBuffer buf;
  buf.open(QIODevice::ReadWrite);
  reports::writePdf(doc, buf);
  // Writing leaves the position at the end, so without this the PDF would be read from there. The
  // buffer is declared before the document that reads from it and so outlives it.
  buf.seek(0);
  QPdfDocument pdf;
  pdf.load(&buf);
  *paginas = pdf.pageCount();
  QString t;
  for (int i = 0; i < pdf.pageCount(); ++i) t += pdf.getAllText(i).text() + QLatin1Char('\n');
  return t;
}

TEST_F(Recibos, LayoutsBCFAndAWithTheirAmounts) {
  // The paid amount and its day are read from the payment row, so the expectations follow the demo
  // data instead of repeating it.
  const money::Money pago21 =
      *money::Money::fromText(sql("SELECT valor_liquido FROM zorva_fin.pagamento_titulo WHERE "
                                  "sequencial_titulo_pagar = 21"));
  const QDate dia21 = QDate::fromString(sql("SELECT data_pagamento FROM zorva_fin.pagamento_titulo "
                                            "WHERE sequencial_titulo_pagar = 21"),
                                        Qt::ISODate);
  seleciona({21});
  // B: the paid value, and the title's value in words.
  std::vector<rc::Recibo> b = monta(Layout::B);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]["VALOR_RECEBIDO"], pago21.formatted());
  // Layout B mixes two amounts: the figure is what was paid, while the words spell the title's
  // full value of 2.500,00. Layout C below spells the paid amount instead.
  EXPECT_EQ(b[0]["EXTENSO"], QStringLiteral("(dois mil e quinhentos reais)"));
  EXPECT_EQ(b[0]["REFERENTE"], QStringLiteral("referente ao pagamento do(s):"));
  EXPECT_EQ(b[0]["FECHO"], QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, "
                                          "geral e irrevogável quitação, nada mais tendo a "
                                          "receber. "));
  // C on the payment's date: a part payment, the amount paid that day in words.
  std::vector<rc::Recibo> c = monta(Layout::C, dia21);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0]["REFERENTE"], QStringLiteral("referente ao pagamento parcial do(s):"));
  EXPECT_EQ(c[0]["VALOR_RECEBIDO"], pago21.formatted());
  EXPECT_EQ(c[0]["EXTENSO"], QLatin1Char('(') + titulos::ValorExtenso(pago21) + QLatin1Char(')'));
  EXPECT_TRUE(c[0]["FORMAS"].startsWith(QStringLiteral("Liquidação Nº ")))
      << c[0]["FORMAS"].toStdString();
  EXPECT_EQ(c[0]["ATUAL_EMISSAO"], rc::DataPorExtenso(dia21));

  // F on 33: a bill payment of 600 and a reversed payment of 400 that was given back.
  seleciona({33});
  std::vector<rc::Recibo> f = monta(Layout::F);
  ASSERT_EQ(f.size(), 1u);
  // 600 + 400 - 400 = 600: the reversal cancels its payment in the total, yet remains listed as
  // -400,00 among the payment forms. The words again give the title's value, 1.500,00.
  EXPECT_EQ(f[0]["VALOR_RECEBIDO"], QStringLiteral("600,00"));
  EXPECT_EQ(f[0]["EXTENSO"], QStringLiteral("(mil e quinhentos reais)"));
  EXPECT_EQ(f[0]["FORMAS"].count(QLatin1Char('\n')), 2) << f[0]["FORMAS"].toStdString();
  EXPECT_TRUE(f[0]["FORMAS"].contains(QStringLiteral("Valor : -400,00")));
  EXPECT_EQ(f[0]["FECHO"], QStringLiteral("Por ser verdade, firmo o presente recibo. "));
  EXPECT_EQ(f[0]["NUMERO_TITULO"], QStringLiteral("SERV-0417"));  // paid through a bill only

  // Two parties on layout E: each receipt shows what its own party was paid.
  seleciona({21, 33});
  std::vector<rc::Recibo> e = monta(Layout::E);
  ASSERT_EQ(e.size(), 2u);
  QStringList pagos;
  for (const rc::Recibo& r : e)
    pagos << r["NUMERO_TITULO"] + QLatin1Char('=') + r["VALOR_RECEBIDO"];
  // Sorted so that the test does not depend on the order of the receipts. The expected text needs
  // the number of title 21 to sort before SERV-0417.
  pagos.sort();
  EXPECT_EQ(pagos.join(QLatin1Char(' ')).toStdString(),
            (b[0]["NUMERO_TITULO"] + QLatin1Char('=') + pago21.formatted() +
             QStringLiteral(" SERV-0417=600,00"))
                .toStdString());

  // A: one receipt per title, paid or not.
  seleciona({21, 22});
  std::vector<rc::Recibo> a = monta(Layout::A);
  // Title 22 has no payment and still gets a receipt here, while layout E refuses it in the next
  // test.
  ASSERT_EQ(a.size(), 2u);
  QStringList extensos{a[0]["EXTENSO"], a[1]["EXTENSO"]};
  extensos.sort();
  EXPECT_EQ(extensos, (QStringList{QStringLiteral("(dois mil e quinhentos reais)"),
                                   QStringLiteral("(mil e oitocentos reais)")}));
  EXPECT_TRUE(a[0]["RECEBEMOS_DE"].startsWith(QStringLiteral("Recebemos de ")));

  // A paid title (1, paid on its due date) prints its value as its net value; the partly
  // paid 21 (a fine and daily interest) adds up on paper as well.
  seleciona({1, 21});
  a = monta(Layout::A);
  ASSERT_EQ(a.size(), 2u);
  for (const rc::Recibo& r : a) {
    SCOPED_TRACE(r["NUMERO_TITULO"].toStdString());
    const auto v = [&](const char* campo) {
      // A field that cannot be read as money becomes a negative marker instead of dereferencing an
      // empty optional.
      return money::Money::fromText(r[QString::fromLatin1(campo)]).value_or(money::Money{-1});
    };
    // The printed figures must add up for the reader: net = value + additions - discounts. For
    // title 1 that is 15.273,05 + 0,00 - 0,00.
    EXPECT_EQ(v("LIQUIDO"), v("VALOR") + v("ACRESCIMOS") - v("DESCONTOS"))
        << r["VALOR"].toStdString() << " " << r["ACRESCIMOS"].toStdString() << " "
        << r["DESCONTOS"].toStdString() << " " << r["LIQUIDO"].toStdString();
    // Finds title 1 by its value because the order is not assumed. The check of both values after
    // the loop proves that this branch really ran.
    if (r["VALOR"] == QStringLiteral("15.273,05")) {
      EXPECT_EQ(r["ACRESCIMOS"], QStringLiteral("0,00"));
      EXPECT_EQ(r["LIQUIDO"], QStringLiteral("15.273,05"));
    }
  }
  QStringList valores{a[0]["VALOR"], a[1]["VALOR"]};
  // The sort is by text, which puts 15.273,05 before 2.500,00.
  valores.sort();
  EXPECT_EQ(valores, (QStringList{QStringLiteral("15.273,05"), QStringLiteral("2.500,00")}));
}

TEST_F(Recibos, NothingPaidStopsTheRun) {
  seleciona({22});
  // Installed before the run so that the warning is recorded instead of waiting for a user.
  widgets::ScriptedDialogs dialogs;
  // The message takes its title number from the request, T-22, and the abort then ends the run.
  // Exactly one message is expected, so the abort adds none of its own.
  EXPECT_THROW(monta(Layout::E, std::nullopt, QStringLiteral("T-22")), widgets::SilentAbort);
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
  EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Não existe pagamento para o título T-22!"));
}

TEST_F(Recibos, TheListRunsTheReceiptIntoAPdf) {
  // The layout is set before the list window is created, so it applies whether it is read on
  // opening or on the click.
  ASSERT_TRUE(
      db->exec(QStringLiteral("UPDATE zorva.config_zorva SET imprime_recibo_pagar = 'LAYOUT_B'")));
  auto lista = std::make_unique<TF_Titulo_Pagar>();
  ASSERT_TRUE(lista->AbrePorChave(21));
  // Created after the window has opened, so the count of messages below covers only the button.
  widgets::ScriptedDialogs dialogs;
  std::vector<reports::Document> mostrados;
  // Catches the documents that would be shown. The lambda holds a reference to mostrados, which is
  // declared first and so outlives it.
  frame::ScopedPreview preview([&](const reports::Document& d) { mostrados.push_back(d); });
  // Nothing selected: told, nothing printed.
  lista->DBGrid1->clearSelection();
  lista->B_ReciboClick();
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
  EXPECT_TRUE(mostrados.empty());

  // The list was opened on key 21, so its first row is the title whose value in words is looked
  // for below.
  lista->DBGrid1->selectRow(0);
  lista->B_ReciboClick();
  ASSERT_EQ(mostrados.size(), 1u);
  int paginas = 0;
  const QString texto = pdfTexto(mostrados[0], &paginas);
  // Both copies, 1ª Via and 2ª Via, must fit on a single page.
  EXPECT_EQ(paginas, 1);
  for (const char* t : {"Recibo", "1ª Via", "2ª Via", "dois mil e quinhentos reais",
                        "DECLARO, para os devidos fins de direito, ter recebido da firma",
                        "referente ao pagamento do(s):", "CPF/CNPJ:"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
  // Destroys the window while the scripted dialogs and the preview are still in place; as an
  // earlier local it would otherwise outlive them.
  lista.reset();
}

}  // namespace
