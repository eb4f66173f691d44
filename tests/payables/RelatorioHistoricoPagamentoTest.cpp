/*
 * Checks the printed payment history of a payable title: where the summary rows land, how their
 * amounts and captions read, that a PDF comes out, and that an empty history is refused. Historico
 * supplies the title and its payments as in-memory datasets, and the summary comes either from
 * fixed amounts or from labels on a widget. Prepara takes all three and must run before a test
 * looks at the report's bands, builds its pages or saves it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/data/MemDataSet.h"
#include "payables/windows/RelatorioHistoricoPagamento.h"
#include "platform/reports/PageModel.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using data::FieldType;
using money::Money;
using titulos::ResumoHistorico;

// A title and its payment history as the editor holds them.
struct Historico {
  data::MemDataSet titulo, baixa;
  // Rows are appended by position, so the values must stay in the order of the field definitions.
  // Payments fall on consecutive days from 1 April 2026, which keeps the dates valid for up to 30
  // of them. With 0 the payment dataset is open but has no rows.
  explicit Historico(int pagamentos) {
    titulo.setFieldDefs({{"RAZAO_SOCIAL_EMPRESA"},
                         {"RAZAO_SOCIAL_FORNECEDOR"},
                         {"DATA_VENCIMENTO", FieldType::Date},
                         {"NUMERO_TITULO"},
                         {"VALOR", FieldType::Float}});
    titulo.open();
    titulo.appendRow(
        {"Agropecuária Serra Azul Ltda.", "Fornecedor Um", QDate(2026, 4, 1), "123/NF", 1000.0});
    baixa.setFieldDefs({{"CONCILIADO"},
                        {"DATA", FieldType::Date},
                        {"CODIGO_TIPO_BAIXA"},
                        {"CIFRA"},
                        {"BRUTO", FieldType::Float},
                        {"ACRESCIMOS", FieldType::Float},
                        {"DESCONTOS", FieldType::Float},
                        {"LIQUIDO", FieldType::Float},
                        {"USUARIO"}});
    baixa.open();
    for (int i = 0; i < pagamentos; ++i)
      baixa.appendRow({"", QDate(2026, 4, 1 + i), "PG", "R$", 400.0, 0.0, 0.0, 400.0, "JOAO"});
  }
};

// The amounts are fixed and given in cents, so 101050 is expected in print as "1.010,50" and -2050
// as "-20,50". Only the visibility of the two settled lines varies between callers.
ResumoHistorico resumo(bool nacional, bool estrangeira) {
  ResumoHistorico r;
  r.original = money::Money::fromCents(100000);
  r.atualizado = money::Money::fromCents(101050);
  r.liquidadoNacional = money::Money::fromCents(80000);
  r.liquidadoEstrangeira = money::Money::fromCents(15000);
  r.emAberto = money::Money::fromCents(-2050);
  r.nacionalVisivel = nacional;
  r.estrangeiraVisivel = estrangeira;
  r.legendaNacional = QStringLiteral("Liquidado (R$) ");
  r.legendaEstrangeira = QStringLiteral("Liquidado (US$) ");
  return r;
}

TEST(RelatorioHistoricoPagamento, SummaryRowsFollowTheScreenAndEveryPrintStartsAsDesigned) {
  Historico h(2);
  // One report object serves all four cases on purpose: a row moved or hidden by one Prepara has
  // to be back in its designed place at the next.
  RelatorioHistoricoPagamento r;
  // The tops follow the order of Linhas. Hiding a settled row closes the gap: without the foreign
  // line, EmAberto rises from 26.19 to 21.96. The steps between rows are not equal (4.23, then
  // 4.24), so adding one fixed step to 9.26 would miss 17.73.
  const struct {
    const char* caso;
    bool nacional, estrangeira;
    // Top of each row (mm) or hidden (-1), and the two settled captions.
    double topos[5];
    const char* legendaNacional;
    const char* legendaEstrangeira;
  } casos[] = {
      {"foreign line hidden",
       true,
       false,
       {9.26, 13.49, 17.73, -1, 21.96},
       "Liquidado (R$) ",
       "Liquidado"},
      {"both shown, after a print that moved the rows",
       true,
       true,
       {9.26, 13.49, 17.73, 21.96, 26.19},
       "Liquidado",
       "Liquidado"},
      {"national line hidden",
       false,
       true,
       {9.26, 13.49, -1, 17.73, 21.96},
       "Liquidado",
       "Liquidado (US$) "},
      {"both shown again",
       true,
       true,
       {9.26, 13.49, 17.73, 21.96, 26.19},
       "Liquidado",
       "Liquidado"},
  };
  const char* valores[] = {"1.000,00", "1.010,50", "800,00", "150,00", "-20,50"};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    r.Prepara(h.titulo, h.baixa, resumo(c.nacional, c.estrangeira));
    const reports::Band* b = r.report().findBand(reports::BandKind::Summary);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 5; ++i) {
      const QString nome = QString::fromLatin1(RelatorioHistoricoPagamento::Linhas[i]);
      const reports::Element* t = b->find(nome + "Titulo");
      const reports::Element* v = b->find(nome + "Valor");
      ASSERT_TRUE(t && v) << nome.toStdString();
      EXPECT_EQ(t->visible, c.topos[i] >= 0) << nome.toStdString();
      EXPECT_EQ(v->visible, c.topos[i] >= 0) << nome.toStdString();
      if (c.topos[i] >= 0) {
        EXPECT_DOUBLE_EQ(t->box().top(), c.topos[i]) << nome.toStdString();
        EXPECT_DOUBLE_EQ(v->box().top(), c.topos[i]) << nome.toStdString();
      }
      // Checked outside the visibility test, so a hidden row must carry its amount too: "150,00"
      // is expected even while the foreign line is not shown.
      EXPECT_EQ(std::get<reports::TextItem>(v->item).text, QString::fromLatin1(valores[i]));
      EXPECT_EQ(std::get<reports::TextItem>(v->item).halign, reports::HAlign::Right);
    }
    // The summary's own caption, trailing space included, is expected only when a single settled
    // line is shown. With both shown, and on a hidden line, the text is plain "Liquidado".
    EXPECT_EQ(std::get<reports::TextItem>(b->find("LiquidadoNacionalTitulo")->item).text,
              QString::fromUtf8(c.legendaNacional));
    EXPECT_EQ(std::get<reports::TextItem>(b->find("LiquidadoEstrangeiraTitulo")->item).text,
              QString::fromUtf8(c.legendaEstrangeira));
  }
  // The footer and the page.
  const reports::Band* rodape = r.report().findBand(reports::BandKind::PageFooter);
  ASSERT_NE(rodape, nullptr);
  EXPECT_EQ(std::get<reports::TextItem>(rodape->find(reports::frame::kProduct)->item).text,
            QStringLiteral("ZORVA - Sistemas Corporativos (RB)"));
  EXPECT_DOUBLE_EQ(r.report().page.margins.left, 6.35);
  EXPECT_EQ(r.QRLabel1.caption(), QStringLiteral("Histórico Pagamento"));
}

// The screen's summary labels come in whatever form the editor shows them ("13000",
// "6.471,88", "-20,5"); the print gives every amount in pt-BR with two places, each caption
// on the line of its value.
TEST(RelatorioHistoricoPagamento, TheSummaryPrintsTheScreensAmountsInOneFormat) {
  Historico h(1);
  // A dot is read by what follows it: "13.000" is thirteen thousand, while "6528.12" has two
  // decimals. With a comma present, as in "6.471,88", the dot groups thousands.
  const struct {
    const char* rotulo;
    const char* tela;
    const char* linha;
    const char* impresso;
  } casos[] = {
      {"DBText_VALOR_TITULO", "13000", "Original", "13.000,00"},
      {"DBText_VALOR_ATUALIZADO_N", "13.000", "Atualizado", "13.000,00"},
      {"lbLiquidadoN", "6.471,88", "LiquidadoNacional", "6.471,88"},
      {"lbLiquidado1E", "0", "LiquidadoEstrangeira", "0,00"},
      {"lbAbertoN", "6528.12", "EmAberto", "6.528,12"},
  };
  QWidget tela;
  for (const auto& c : casos) {
    // The widget owns the label as its parent and deletes it at the end of the test.
    auto* l = new QLabel(QString::fromUtf8(c.tela), &tela);
    l->setObjectName(QString::fromLatin1(c.rotulo));
  }
  RelatorioHistoricoPagamento r;
  // The amounts take the whole path here, from label text through ResumoDaTela to the printed
  // line.
  r.Prepara(h.titulo, h.baixa, titulos::ResumoDaTela(tela, h.titulo));
  const reports::Band* b = r.report().findBand(reports::BandKind::Summary);
  ASSERT_NE(b, nullptr);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linha);
    const QString nome = QString::fromLatin1(c.linha);
    const reports::Element* t = b->find(nome + "Titulo");
    const reports::Element* v = b->find(nome + "Valor");
    ASSERT_TRUE(t && v);
    EXPECT_EQ(std::get<reports::TextItem>(v->item).text, QString::fromUtf8(c.impresso));
    EXPECT_DOUBLE_EQ(t->box().top(), v->box().top());
    EXPECT_DOUBLE_EQ(t->box().height(), v->box().height());
  }
}

TEST(RelatorioHistoricoPagamento, APdfIsWrittenWithOneLinePerPayment) {
  Historico h(3);
  RelatorioHistoricoPagamento r;
  r.Prepara(h.titulo, h.baixa, resumo(true, false));
  const reports::Document doc = r.report().build();
  ASSERT_EQ(doc.pages.size(), 1u);
  // In this data only the payment rows hold the text "JOAO", one per row, so counting it counts
  // the printed lines.
  int linhas = 0;
  for (const reports::Item& it : doc.pages[0].items)
    if (const auto* t = std::get_if<reports::TextItem>(&it))
      if (t->text == QLatin1String("JOAO")) ++linhas;
  EXPECT_EQ(linhas, 3);

  // Declared before the file, so the file is closed first and the directory is then removed along
  // with the PDF.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("historico.pdf"));
  r.SavePdf(pdf);
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(5).startsWith("%PDF-"));
}

TEST(RelatorioHistoricoPagamento, AnEmptyHistoryIsNotPrinted) {
  Historico h(0);
  QWidget editor;
  // Must exist before the print is tried, since it records the message that the test reads
  // afterwards.
  widgets::ScriptedDialogs dialogs;
  // The title row is present and only the payments are missing. The user is told once, and the
  // exception then ends the operation.
  EXPECT_THROW(ImprimeHistoricoPagamento(editor, h.titulo, h.baixa), widgets::SilentAbort);
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Information);
  EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Não há Dados para Imprimir! "));
}

}  // namespace
