// The manager's return vouchers and its list of stubs still out, as the page model holds
// them: three vouchers to a page with their numbers and pt-BR amounts; the list's header
// again on every page it runs to.
#include <gtest/gtest.h>

#include "receivables/windows/RelatoriosDocumentosEdoc.h"

using namespace recebiveis;

// Builds rows in memory, hands them to montarVouchers or montarRelacaoCanhotos and inspects the
// page model that comes back, with nothing printed. Each function lays out the whole list in one
// call, and the tests then search the texts of each page, so they fix the wording and the page
// breaks but not the positions. An empty list must give an empty document, not a page with
// headings alone.
TEST(RelatoriosDocumentosEdoc, VouchersGoThreeToAPage) {
  QList<cobranca::VoucherDevolucao> v;
  for (int i = 1; i <= 4; ++i) {
    cobranca::VoucherDevolucao x;
    x.voucher = 880 + i;
    x.nota_entrada = QString::number(70 + i);
    x.serie_entrada = QStringLiteral("2");
    x.nota_saida = QStringLiteral("8102");
    x.serie_saida = QStringLiteral("1");
    x.cliente = QStringLiteral("Mercado São João");
    x.data_devolucao = QStringLiteral("05/12/2026");
    // The amount grows with the voucher so that each can be told apart: the fourth is 1234.5 × 4 =
    // 4938, expected as 4.938,00.
    x.valor_total = 1234.5 * i;
    v << x;
  }
  const reports::Document d = montarVouchers(v);
  ASSERT_EQ(d.pageCount(), 2);
  EXPECT_EQ(d.pages[0].texts().count(QStringLiteral("VOUCHER")), 3);
  // Four vouchers at three to a page leave number 884 alone here.
  const QStringList ultima = d.pages[1].texts();
  for (const char* t :
       {"VOUCHER", "Nº 884", "Cliente: Mercado São João", "Nota de Devolução: 74 / 2",
        "Data: 05/12/2026", "Nota Fiscal de Saída: 8102 / 1", "Valor do Voucher: R$ 4.938,00"})
    EXPECT_TRUE(ultima.contains(QString::fromUtf8(t))) << t;
  EXPECT_TRUE(montarVouchers({}).isEmpty());
}

TEST(RelatoriosDocumentosEdoc, TheStubListRepeatsItsHeaderOnEveryPage) {
  QList<cobranca::CanhotoPendente> c;
  for (int i = 0; i < 70; ++i) {
    cobranca::CanhotoPendente x;
    x.cliente = QStringLiteral("Cliente %1").arg(i / 10);
    x.nota_saida = QString::number(8000 + i);
    x.serie = QStringLiteral("1");
    x.data_emissao = QStringLiteral("01/12/2026");
    x.valor_total = 1234.5;
    x.dias = 16;
    c << x;
  }
  const reports::Document d = montarRelacaoCanhotos(c);
  ASSERT_EQ(d.pageCount(), 2);
  int linhas = 0;
  for (const reports::Page& p : d.pages) {
    const QStringList t = p.texts();
    EXPECT_TRUE(t.contains(QString::fromUtf8("Relação de Canhotos")));
    EXPECT_TRUE(t.contains(QStringLiteral("Nota / Série")));
    // count() matches whole texts, so this counts rows by their amount; a sum of 70 means none was
    // lost or repeated at the page break.
    linhas += int(t.count(QStringLiteral("R$ 1.234,50")));
  }
  EXPECT_EQ(linhas, 70);
  const QStringList primeira = d.pages[0].texts();
  EXPECT_TRUE(primeira.contains(QStringLiteral("8000 / 1")));
  EXPECT_TRUE(d.pages[1].texts().contains(QStringLiteral("70 canhoto(s) pendente(s)")));
  EXPECT_TRUE(montarRelacaoCanhotos({}).isEmpty());
}
