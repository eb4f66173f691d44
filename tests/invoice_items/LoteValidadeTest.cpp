#include "invoice_items/LoteValidade.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

using namespace lote_validade;

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(9, 30));

}  // namespace

// The checks of a lot before it is stored, in their order, with the column the grid
// moves to.
TEST(LoteValidade, VerificaLoteRecusaComOTextoEAColuna) {
  const QVariant item(31.0), amanha(QDate(2026, 3, 11));
  const struct {
    const char* nome;
    LoteDigitado lote;
    bool clickAdiciona;
    const char* texto;
    int coluna;
  } casos[] = {
      {"completo", {5.0, amanha, "AF2301", item}, false, "", -1},
      {"quantidade zero",
       {0.0, amanha, "AF2301", item},
       false,
       "Quantidade do Lote não pode ser zero! ",
       ColunaQuantidade},
      {"quantidade nula conta como zero",
       {QVariant(), amanha, "AF2301", item},
       false,
       "Quantidade do Lote não pode ser zero! ",
       ColunaQuantidade},
      {"sem validade",
       {5.0, QVariant(), "AF2301", item},
       false,
       "Data de Validade não pode ser nula! ",
       ColunaValidade},
      {"sem lote de fábrica",
       {5.0, amanha, QVariant(), item},
       false,
       "Número do Lote não pode ser nulo! ",
       ColunaLoteFabrica},
      {"lote de fábrica em branco",
       {5.0, amanha, "   ", item},
       false,
       "Número do Lote não pode ser nulo! ",
       ColunaLoteFabrica},
      {"validade hoje",
       {5.0, QDate(2026, 3, 10), "AF2301", item},
       false,
       "Data de Validade tem que ser maior que a Data Atual !",
       ColunaValidade},
      {"validade passada",
       {5.0, QDate(2025, 12, 31), "AF2301", item},
       false,
       "Data de Validade tem que ser maior que a Data Atual !",
       ColunaValidade},
      {"sem item",
       {5.0, amanha, "AF2301", QVariant()},
       false,
       "Sequencial Item Entrada não pode ser nulo !",
       -1},
      // the first failure wins
      {"zero e sem validade",
       {0.0, QVariant(), QVariant(), item},
       false,
       "Quantidade do Lote não pode ser zero! ",
       ColunaQuantidade},
      {"sem validade e sem lote",
       {5.0, QVariant(), QVariant(), item},
       false,
       "Data de Validade não pode ser nula! ",
       ColunaValidade},
      // a lot being added is checked for its item only
      {"adicionando vazio", {0.0, QVariant(), QVariant(), item}, true, "", -1},
      {"adicionando sem item",
       {0.0, QVariant(), QVariant(), QVariant()},
       true,
       "Sequencial Item Entrada não pode ser nulo !",
       -1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const RecusaLote r = VerificaLote(c.lote, kAgora, c.clickAdiciona);
    EXPECT_EQ(r.texto, QString::fromUtf8(c.texto));
    EXPECT_EQ(r.recusado(), *c.texto != 0);
    if (r.recusado()) {
      EXPECT_EQ(r.coluna, c.coluna);
    }
  }
}

TEST(LoteValidade, TotalDoLoteNaoPassaDaQuantidadeDaNota) {
  const QString excesso =
      QStringLiteral("Quantidade do Lote não pode ser maior que a Quantidade da Nota !");
  const struct {
    double total, nota;
    bool recusa;
  } casos[] = {
      {10, 10, false},
      {9.9999, 10, false},
      {10.0001, 10, true},
      {11, 10, true},
      {10.00004, 10, false},  // beyond the 4 decimals quantities are kept
                              // in
      {0.1 + 0.2, 0.3, false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(VerificaTotalLote(c.total, c.nota), c.recusa ? excesso : QString())
        << c.total << " " << c.nota;
  }
}

// Leaving a column posts the lot on the last column in use, and on the quantity or the
// expiry date once the lot is complete.
TEST(LoteValidade, SaidaDeColunaGrava) {
  const LoteDigitado completo{5.0, QDate(2026, 3, 11), "AF2301", 31.0};
  const LoteDigitado semLote{5.0, QDate(2026, 3, 11), QVariant(), 31.0};
  const struct {
    int coluna, compra;
    LoteDigitado lote;
    bool grava;
  } casos[] = {
      {ColunaQuantidade, 0, completo, true}, {ColunaValidade, 0, completo, true},
      {ColunaQuantidade, 0, semLote, false}, {ColunaUnidade, 0, completo, false},
      {ColunaLoteFabrica, 0, semLote, true}, {ColunaLoteFabrica, 1, completo, false},
      {ColunaReferencia, 1, semLote, true},  {ColunaDocumento, 1, completo, false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(SaidaColunaGrava(c.coluna, c.compra, c.lote), c.grava)
        << c.coluna << " compra " << c.compra;
  }
}
