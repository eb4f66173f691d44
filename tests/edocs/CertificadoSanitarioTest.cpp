// The sanitary certificate and transit guide: page geometry by configured routine, the
// footers of the plants' forms as cells (checked against the forms' tables), the
// "DIVERSOS" decision, and the text page rendered on its character grid.
#include <gtest/gtest.h>

#include <QPdfDocument>
#include <QTemporaryDir>

#include "edocs/documents/CertificadoSanitario.h"
#include "platform/reports/Renderer.h"

namespace {

using namespace edocs;
using L = LinhasPorPolegada;
using F = FontePadraoTexto;

// Each row runs one routine name from the same starting geometry, so a result can't lean on the
// row before it. Blanks around the name are ignored, but letter case counts: the padded dorvesk
// name gives 57 x 155, while its upper-case form falls to the unknown guide's 44 x 136. An empty
// certificate routine keeps the starting 44 x 142.
TEST(CertificadoSanitario, GeometriaPorRotina) {
  const GeometriaTexto inicial;  // 44 x 142, six lines per inch, 17 cpi
  const struct {
    TipoDocumentoCertificado tipo;
    const char* rotina;
    // The answer the callback gives when asked whether the product is edible. It picks between two
    // layouts of the same routine: for drumkal, 1 gives 63 x 140 at eight lines per inch and 0
    // gives 44 x 136 at six.
    int comestivel;
    GeometriaTexto esperada;
  } casos[] = {
      {TipoDocumentoCertificado::GuiaTransito,
       "ex_impressao_guia_transito_bravek_para",
       0,
       {51, 136, L::Seis, F::S17cpp}},
      {TipoDocumentoCertificado::GuiaTransito,
       "  ex_impressao_guia_transito_dorvesk ",
       0,
       {57, 155, L::Oito, F::S20cpp}},
      {TipoDocumentoCertificado::GuiaTransito,
       "ex_impressao_guia_transito_ulmaro",
       0,
       {44, 136, L::Seis, F::S20cpp}},
      {TipoDocumentoCertificado::GuiaTransito,
       "ex_impressao_guia_transito_drumkal",
       1,
       {63, 140, L::Oito, F::S17cpp}},
      {TipoDocumentoCertificado::GuiaTransito,
       "ex_impressao_guia_transito_drumkal",
       0,
       {44, 136, L::Seis, F::S17cpp}},
      {TipoDocumentoCertificado::GuiaTransito,
       "EX_IMPRESSAO_GUIA_TRANSITO_DORVESK",
       0,
       {44, 136, L::Seis, F::S17cpp}},  // compared exactly: an unknown name
      {TipoDocumentoCertificado::CertificadoSanitario,
       "ex_impressao_certificado_sanitario_pradomar",
       0,
       {64, 160, L::Oito, F::S17cpp}},
      {TipoDocumentoCertificado::CertificadoSanitario,
       "ex_impressao_certificado_sanitario_lamendor",
       0,
       {51, 142, L::Seis, F::S17cpp}},
      {TipoDocumentoCertificado::CertificadoSanitario, "", 0, {44, 142, L::Seis, F::S17cpp}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.rotina);
    // Starts at -1, a value no row uses, so the later check can tell a layout that was written
    // from one left alone.
    int layout = -1, chamadas = 0;
    const GeometriaTexto g = geometriaCertificado(
        c.tipo, QString::fromLatin1(c.rotina), inicial,
        [&] {
          // The flag comes through a callback so that it is looked up on demand; the counter shows
          // that a routine which doesn't depend on it never asks.
          ++chamadas;
          return c.comestivel;
        },
        layout);
    EXPECT_EQ(g, c.esperada);
    // Derived from the routine's name, so a new row whose routine also asks for the flag must
    // extend this condition.
    const bool pedeComestivel = QString::fromLatin1(c.rotina).contains(QLatin1String("drumkal"));
    EXPECT_EQ(chamadas, pedeComestivel ? 1 : 0);
    if (pedeComestivel) {
      EXPECT_EQ(layout, c.comestivel);
    }
  }
  // A guide after a certificate keeps the certificate's lines per inch and font when its
  // routine sets neither.
  int layout = 0;
  // The empty callback is enough here because neither of these two routines asks for the edible
  // flag.
  GeometriaTexto g = geometriaCertificado(
      TipoDocumentoCertificado::CertificadoSanitario,
      QStringLiteral("ex_impressao_certificado_sanitario_vescal"), inicial, {}, layout);
  // The previous result goes in as the starting geometry, which is how one window's successive
  // prints carry over into each other.
  g = geometriaCertificado(TipoDocumentoCertificado::GuiaTransito,
                           QStringLiteral("ex_impressao_guia_transito_quenfar_vetrona"), g, {},
                           layout);
  // Lines and columns are the guide's own, 48 x 136. Eight lines per inch and the 20 cpi font
  // differ from the starting six and 17, so they show what was carried over.
  EXPECT_EQ(g, (GeometriaTexto{48, 136, L::Oito, F::S20cpp}));
}

TEST(CertificadoSanitario, DiversosERemoveChar) {
  // Both the consignee and the destination must differ from the first ones for "DIVERSOS" to
  // apply: the second row shares the destination and the third the consignee, and either match is
  // enough to refuse it.
  const struct {
    const char *consIni, *destIni;
    bool diversos;
  } casos[] = {
      {"OUTRO CLIENTE", "OUTRA CIDADE - GO", true},
      {"OUTRO CLIENTE", "GOIANIA - GO", false},
      {"CLIENTE", "OUTRA CIDADE - GO", false},
  };
  for (const auto& c : casos) {
    // A new state for each row, because the decision sticks to the state once it is made.
    EstadoDiversos e;
    e.Consignatario_Ini = QString::fromLatin1(c.consIni);
    e.Destino_Ini = QString::fromLatin1(c.destIni);
    VerificaDiversos(e, QStringLiteral("CLIENTE"), QStringLiteral("GOIANIA - GO"));
    EXPECT_EQ(e.ImprimeDiversos, c.diversos) << c.consIni << " / " << c.destIni;
    // Decided once per window: later rows change only the last values.
    VerificaDiversos(e, QStringLiteral("X"), QStringLiteral("Y"));
    // X and Y differ from both initial values in each row, so deciding again here would turn the
    // second and third rows to true.
    EXPECT_EQ(e.ImprimeDiversos, c.diversos);
    EXPECT_EQ(e.Destino_Fim, "Y");
  }
  // Each CR and each LF becomes one blank, so a CRLF leaves two and the text keeps its length.
  EXPECT_EQ(RemoveChar(QStringLiteral("linha\r\n")), "linha  ");
  EXPECT_EQ(RemoveChar(QStringLiteral("a\rb\nc")), "a b c");
  // Both formats pad on the left to a fixed width: 15 characters with three decimals for a weight,
  // 10 with two for a quantity. The footer tests look cells up by these padded strings, so
  // changing a width breaks them as well.
  EXPECT_EQ(pesoCertificado(1296.4), QStringLiteral("      1.296,400"));
  EXPECT_EQ(quantidadeCertificado(104), QStringLiteral("    104,00"));
}

// The common footer input; each test takes a copy and changes just the fields it is about. The
// expected positions are looked up by these texts, so changing a value here means changing the
// tables below.
RodapeCertificado rodape() {
  RodapeCertificado r;
  r.linha = {{QStringLiteral("NOTAS"), QStringLiteral("4521")},
             {QStringLiteral("PONTO_EMBARQUE"), QStringLiteral("ANAPOLIS - GO")},
             {QStringLiteral("REMETENTE"), QStringLiteral("AGRO VALE VERDE")},
             {QStringLiteral("EMBARCADOR"), QStringLiteral("AGRO VALE VERDE")},
             {QStringLiteral("ESTABELECIMENTO_ORIGEM"), QStringLiteral("FRIGORIFICO")},
             {QStringLiteral("DESTINO"), QStringLiteral("GOIANIA - GO")},
             {QStringLiteral("CIDADE"), QStringLiteral("ANAPOLIS")}};
  r.totalPeso = 2539.15;
  r.totalQuantidade = 104;
  r.consignatarioIni = QStringLiteral("MERCADO CENTRAL");
  r.serie = QStringLiteral("2");
  r.grau1 = QStringLiteral("4");
  r.grau2 = QStringLiteral("GRAUS");
  // Printed with two digits, so the tests look for "03".
  r.vias = 3;
  r.horaLacre = QTime(14, 30);
  r.numeroLacre = QStringLiteral("L-889");
  r.meioTransporte = QStringLiteral("CAMINHAO BAU");
  r.sif = QStringLiteral("4471");
  r.nomeEmpresa = QStringLiteral("AGRO VALE VERDE LTDA");
  r.cidadeEmpresa = QStringLiteral("ANAPOLIS - GO");
  r.nomePlanta = QStringLiteral("VALE VERDE");
  r.sifPlanta = QStringLiteral("4471");
  // A fixed date keeps the expected day, month name and year independent of the clock.
  r.hoje = QDate(2026, 3, 10);
  // A shift of the whole form to the right. It isn't zero, so a footer that forgot to add it would
  // miss its expected columns.
  r.col = 2;
  return r;
}

// Where a text landed, as (line, column) of its first cell; (0, 0) when not printed.
QPair<int, int> onde(const CelulasTexto& cs, const QString& texto) {
  // The whole cell must match, padding included, and the first match wins, so a text printed twice
  // reports just its earlier cell.
  for (const auto& c : cs)
    if (c.texto == texto) return {c.linha, c.coluna};
  // Lines and columns count from 1, which leaves (0, 0) free to mean absent.
  return {0, 0};
}

TEST(CertificadoSanitario, RodapesQuenfar) {
  using P = QPair<int, int>;
  const RodapeCertificado base = rodape();
  // Certificate A, certificate C, guide A, guide C: (line, offset) from the forms.
  const struct {
    // Columns are given without the shift; {0, 0} says that this form doesn't print the text.
    QString texto;
    P pos[4];
  } linhas[] = {
      {QStringLiteral("4521"), {{23, 32}, {23, 24}, {23, 32}, {23, 25}}},
      {QStringLiteral("2"), {{23, 60}, {23, 44}, {23, 60}, {23, 55}}},
      {pesoCertificado(2539.15), {{23, 76}, {23, 66}, {23, 76}, {23, 71}}},
      {quantidadeCertificado(104), {{23, 97}, {23, 87}, {23, 97}, {23, 92}}},
      {QStringLiteral("4 GRAUS"), {{23, 113}, {23, 103}, {23, 113}, {23, 107}}},
      {QStringLiteral("ANAPOLIS - GO"), {{0, 0}, {26, 31}, {0, 0}, {24, 31}}},
      {QStringLiteral("FRIGORIFICO- S.I.F 4471"), {{0, 0}, {0, 0}, {0, 0}, {26, 41}}},
      {QStringLiteral("QUENFAR"), {{27, 33}, {27, 25}, {27, 33}, {25, 28}}},
      {QStringLiteral("MERCADO CENTRAL"), {{26, 95}, {27, 99}, {27, 103}, {25, 98}}},
      {QStringLiteral("CAMINHAO BAU"), {{29, 35}, {29, 28}, {28, 35}, {27, 30}}},
      {QStringLiteral("GOIANIA - GO"), {{29, 96}, {29, 92}, {29, 96}, {27, 92}}},
      {QStringLiteral("14:30:00"), {{30, 47}, {30, 38}, {30, 47}, {28, 40}}},
      {QStringLiteral("L-889"), {{30, 100}, {30, 89}, {30, 100}, {28, 96}}},
      {QStringLiteral("03"), {{31, 87}, {31, 79}, {31, 87}, {29, 80}}},
      {QStringLiteral("                ANAPOLIS,"), {{0, 0}, {0, 0}, {0, 0}, {32, 25}}},
      {QStringLiteral("Março"), {{34, 106}, {34, 97}, {34, 106}, {32, 95}}},
  };
  // The order must follow the columns of the table: the flag is false for form A and true for form
  // C.
  const CelulasTexto variantes[4] = {
      ImprimeTotaisCertificadoSanitario(base, false), ImprimeTotaisCertificadoSanitario(base, true),
      ImprimeTotaisGuiaTransitoQuenfar(base, false), ImprimeTotaisGuiaTransitoQuenfar(base, true)};
  for (int v = 0; v < 4; ++v)
    for (const auto& l : linhas) {
      P esperado = l.pos[v];
      // The shift applies to printed texts alone. On certificate A the invoice number is expected
      // at 32 + 2 = 34, while an absent text must stay (0, 0) to equal what onde returns.
      if (esperado.first) esperado.second += base.col;
      EXPECT_EQ(onde(variantes[v], l.texto), esperado) << v << " " << l.texto.toStdString();
    }
  // The company's own data and "DIVERSOS" take their places.
  RodapeCertificado d = base;
  d.imprimeDadosEmpresa = true;
  d.imprimeDiversos = true;
  // The copy keeps the shift of 2, so the columns below are final ones: the transport text goes
  // from 35 + 2 = 37 to 41.
  const CelulasTexto c = ImprimeTotaisCertificadoSanitario(d, false);
  EXPECT_EQ(onde(c, QStringLiteral("AGRO VALE VERDE LTDA")), P(26, 105));
  EXPECT_EQ(onde(c, QStringLiteral("S.I.F. 4471")), P(28, 49));
  EXPECT_EQ(onde(c, QStringLiteral("Rodoviário - CAMINHAO BAU")), P(29, 41));
  // The words are still on the page but inside a longer cell, and only whole cells match.
  EXPECT_EQ(onde(c, QStringLiteral("CAMINHAO BAU")), P(0, 0));
  EXPECT_EQ(onde(c, QStringLiteral("MERCADO CENTRAL")), P(0, 0));
  EXPECT_EQ(onde(c, QStringLiteral("GOIANIA - GO")), P(0, 0));
  // Counted by hand because onde stops at the first match; two are expected, one for the consignee
  // and one for the destination that vanished.
  int diversos = 0;
  for (const auto& x : c) diversos += x.texto == QLatin1String("DIVERSOS");
  EXPECT_EQ(diversos, 2);
  // The date's day and year in the normal font.
  for (const auto& x : c)
    if (x.texto == QLatin1String("10") || x.texto == QLatin1String("2026")) {
      EXPECT_EQ(x.fonte, "normal");
    }
  // Vetrona: the totals on line 24, the date on line 34, the city before it in C.
  const CelulasTexto vc = ImprimeTotaisGuiaTransitoQuenfarVetrona(base, true);
  EXPECT_EQ(onde(vc, QStringLiteral("4521")).first, 24);
  EXPECT_EQ(onde(vc, QStringLiteral("Março")).first, 34);
  EXPECT_EQ(onde(vc, QStringLiteral("                ANAPOLIS,")).first, 34);
  // The same place as on guide A in the table above, 106 plus the shift of 2.
  EXPECT_EQ(onde(ImprimeTotaisGuiaTransitoQuenfarVetrona(base, false), QStringLiteral("Março")),
            P(34, 108));
}

TEST(CertificadoSanitario, RodapesPradomarELunterra) {
  using P = QPair<int, int>;
  RodapeCertificado r = rodape();
  // Without the shift, the columns below are the form's own.
  r.col = 0;
  const CelulasTexto p = ImprimeTotaisCertificadoSanitarioPradomar(r);
  // Both documents produce identical cells, so checking the certificate's positions covers the
  // guide too.
  EXPECT_EQ(p, ImprimeTotaisGuiaTransitoPradomar(r));
  EXPECT_EQ(onde(p, QStringLiteral("4521")), P(38, 25));
  EXPECT_EQ(onde(p, QStringLiteral("4 GRAUS")), P(38, 135));
  EXPECT_EQ(onde(p, pesoCertificado(r.totalPeso)), P(0, 0));  // no totals on this form
  EXPECT_EQ(onde(p, QStringLiteral("FRIGORIFICO- S.I.F 4471")), P(43, 41));
  EXPECT_EQ(onde(p, QStringLiteral("CAMINHAO BAU")), P(44, 33));
  EXPECT_EQ(onde(p, QStringLiteral("                ANAPOLIS,")), P(51, 68));
  EXPECT_EQ(onde(p, QStringLiteral("2026")), P(51, 151));
  r.imprimeDadosEmpresa = true;
  const CelulasTexto pd = ImprimeTotaisCertificadoSanitarioPradomar(r);
  // The prefix goes into the same cell here, whereas the Quenfar certificate moves the transport
  // text to another column.
  EXPECT_EQ(onde(pd, QStringLiteral("Rodoviário - CAMINHAO BAU")), P(44, 33));
  EXPECT_EQ(onde(pd, QStringLiteral("S.I.F. 4471")), P(43, 41));
  EXPECT_EQ(onde(pd, QStringLiteral("AGRO VALE VERDE LTDA")), P(43, 41));

  r.imprimeDadosEmpresa = false;
  CelulasTexto l = ImprimeTotaisGuiaTransitoLunterra(r);
  EXPECT_EQ(onde(l, pesoCertificado(r.totalPeso)), P(24, 71));
  EXPECT_EQ(onde(l, QStringLiteral("FRIGORIFICO- S.I.F 4471")), P(29, 36));
  EXPECT_EQ(onde(l, QStringLiteral("VALE VERDE - S.I.F. 4471")), P(28, 26));
  EXPECT_EQ(onde(l, QStringLiteral("CAMINHAO BAU")), P(30, 27));
  // The origin typed in the window takes precedence.
  r.estabelecimentoOrigem = QStringLiteral("ENTREPOSTO NORTE");
  l = ImprimeTotaisGuiaTransitoLunterra(r);
  // The typed origin takes the cell alone, with no inspection number appended to it.
  EXPECT_EQ(onde(l, QStringLiteral("ENTREPOSTO NORTE")), P(29, 36));
  EXPECT_EQ(onde(l, QStringLiteral("FRIGORIFICO- S.I.F 4471")), P(0, 0));
}

TEST(CertificadoSanitario, PaginaDeTexto) {
  const GeometriaTexto g{44, 136, L::Seis, F::S17cpp};
  // The cells exercise the first column, accents, an overrun of the right edge and a font of their
  // own.
  const CelulasTexto celulas = {{1, 1, QStringLiteral("CERTIFICADO")},
                                {3, 10, QStringLiteral("Ação Março")},
                                {3, 130, QStringLiteral("CORTADO NA MARGEM")},
                                {5, 20, QStringLiteral("04"), QStringLiteral("normal")}};
  // Every line of the grid gets a string, so the size is the page's 44 although just three lines
  // carry text.
  const QStringList linhas = linhasTexto(g, celulas);
  ASSERT_EQ(linhas.size(), 44);
  EXPECT_EQ(linhas[0], "CERTIFICADO");
  // Column 10 means nine blanks first. The ten letters end at column 19, 110 blanks reach 129, and
  // from 130 to 136 there is room for seven characters. Accents are dropped without changing the
  // length.
  EXPECT_EQ(linhas[2], QString(9, QLatin1Char(' ')) + "Acao Marco" +
                           QString(110, QLatin1Char(' ')) + "CORTADO");
  // 136 columns at 17 per inch and 44 lines at 6 per inch, plus the margins.
  const QSizeF t = tamanhoPaginaTexto(g);
  // In millimetres: 136 x 25.4 / 17 = 203.2, plus 20 for both margins together, gives 223.2.
  EXPECT_NEAR(t.width(), 20 + 136 * 25.4 / 17, 0.01);
  EXPECT_NEAR(t.height(), 20 + 44 * 25.4 / 6, 0.01);

  const reports::Document doc = documentoTexto(g, {celulas, {{1, 1, QStringLiteral("2")}}});
  ASSERT_EQ(doc.pages.size(), 2u);
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("pagina.pdf"));
  reports::writePdf(doc, arquivo);
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(arquivo), QPdfDocument::Error::None);
  EXPECT_EQ(pdf.pageCount(), 2);
  const QString texto = pdf.getAllText(0).text();
  EXPECT_TRUE(texto.contains(QLatin1String("Acao Marco"))) << texto.toStdString();
  // Points are 1/72 inch, so 223.2 mm comes to about 632.7; the tolerance of one point absorbs
  // rounding in the PDF.
  EXPECT_NEAR(pdf.pagePointSize(0).width(), t.width() * 72 / 25.4, 1);
}

}  // namespace
