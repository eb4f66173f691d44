// The slips as files and pictures: one PDF of each form written and read back (its texts,
// and its bar code measured on the rendered page against the code's element string), the
// operations' print and preview, the bar-code picture and the slip images. A picture of
// each form goes to slip-pictures/ beside the test program, to be looked at.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>

#include "bank_slips/layouts/Boleto.h"
#include "bank_slips/layouts/DesenhoBoleto.h"
#include "bank_slips/layouts/PreencheBoleto.h"
#include "frame/Arquivos.h"
#include "platform/reports/TextLayout.h"
#include "platform/system/Clock.h"
#include "tests/bank_slips/layouts/TituloTeste.h"

namespace {

using namespace boletos;
using namespace teste_boletos;

const sys::FixedClock kRelogio(QDateTime(kHoje, QTime(9, 30, 15)));

Apresentacao semJanelas(int* impressos = nullptr, int* vistos = nullptr) {
  Apresentacao a;
  a.relogio = &kRelogio;
  a.imprimir = [impressos](const reports::Document&, const QString&) {
    if (impressos) ++*impressos;
  };
  a.visualizar = [vistos](const reports::Document&, const QString&) {
    if (vistos) ++*vistos;
  };
  return a;
}

// The bars and spaces crossed by a line of the picture, from the first dark pixel to the
// last, as narrow (0) and wide (1) elements.
QString elementosMedidos(const QImage& img, int y, int x0, int x1) {
  std::vector<int> corridas;
  bool escuro = false, comecou = false;
  int n = 0;
  for (int x = x0; x < x1; ++x) {
    const bool e = qGray(img.pixel(x, y)) < 128;
    if (!comecou) {
      if (!e) continue;
      comecou = true;
      escuro = true;
    }
    if (e == escuro) {
      ++n;
    } else {
      corridas.push_back(n);
      escuro = e;
      n = 1;
    }
  }
  if (comecou && escuro) corridas.push_back(n);
  if (corridas.empty()) return {};
  const int menor = *std::min_element(corridas.begin(), corridas.end());
  QString s;
  for (int c : corridas) s += c > 2 * menor ? u'1' : u'0';
  return s;
}

struct Caso {
  Formulario formulario;
  const char* banco;
  int registrada;
  const char* proprio;  // a text only this form prints
};

TEST(Boleto, PdfDeCadaFormulario) {
  const Caso casos[] = {
      {Formulario::TBoleto, "341", 1,
       "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)"},
      {Formulario::TBoleto021, "021", 1, "CHAVE ASBACE: "},
      {Formulario::TBoleto104, "104", 1, "(+) Mora/Multa/Juros"},
      {Formulario::TBoletoSemRegistro, "399", 0, "CNR - COBRANÇA NÃO REGISTRADA"},
  };
  const QString figuras = QDir(QCoreApplication::applicationDirPath()).filePath("slip-pictures");
  QDir().mkpath(figuras);
  int n = 0;
  for (const Caso& c : casos) {
    const QString nome = nomeFormulario(c.formulario);
    const QString documento = QStringLiteral("4521%1").arg(++n);
    SCOPED_TRACE(nome.toStdString());
    auto t = titulo(QString::fromLatin1(c.banco));
    t->CobrancaRegistrada = c.registrada;
    t->NumeroDocumento = documento;
    t->ImprimeComprovanteEntrega = cobranca::aSim;
    t->Cedente.LinhaDigitavelRecibPagador = QStringLiteral("1");
    t->Cedente.Endereco->Rua = QStringLiteral("Rua das Indústrias, 400");
    t->GeraObsevacaoPadraoVariaveis = 1;
    t->ValorMoraJuros = money::Money(41);
    t->Instrucoes = QStringList{QStringLiteral("Não receber após 30 dias")};
    const cobranca::TqzCobCodBar codigo = t->CodigoBarra(kHoje);

    QStringList mensagem{QStringLiteral("linha antiga")};
    const QString arquivo =
        GerarPDF(*t, QStringLiteral("P"), QStringLiteral("A"), mensagem, semJanelas());
    ASSERT_TRUE(QFileInfo::exists(arquivo));
    EXPECT_EQ(QFileInfo(arquivo).fileName(),
              QStringLiteral("Tit1234") + documento + QStringLiteral("10032026093015.pdf"));
    EXPECT_EQ(mensagem, (QStringList{"Cobrar juros de R$ 0,41 por dia de atraso",
                                     "Não receber após 30 dias"}));

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(arquivo), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 1);  // the delivery receipt, copy 1 and copy 3 on one page
    const QString texto = pdf.getAllText(0).text();
    for (const QString& s : {codigo.LinhaDigitavel(), QString::fromUtf8(c.proprio),
                             QStringLiteral("Comprovante de Entrega"),
                             QStringLiteral("Autenticação mecânica - Ficha de Compensação"),
                             QStringLiteral("Não receber após 30 dias"),
                             QStringLiteral("MERCADO BOM PREÇO"), QStringLiteral("1.234,50")})
      EXPECT_TRUE(texto.contains(s)) << s.toStdString();

    // The bar code as printed: the row through the middle of its box, at 300 dpi.
    FolhaBoleto folha;
    const reports::Document doc = documentoBoleto(*t, kHoje, &folha);
    const auto barras = doc.pages.front().itemsOf<reports::BarcodeItem>();
    ASSERT_EQ(barras.size(), 1u);
    EXPECT_EQ(barras.front()->data, codigo.Codigo);
    const double dpmm = 300 / 25.4;
    // Qt Pdf leaves the paper transparent: on white, as printed.
    const QImage desenho = pdf.render(0, QSize(int(210 * dpmm), int(297 * dpmm)));
    QImage pagina(desenho.size(), QImage::Format_RGB32);
    pagina.fill(Qt::white);
    QPainter(&pagina).drawImage(0, 0, desenho);
    pagina.save(QDir(figuras).filePath(nome + QStringLiteral(".png")));
    const QRectF caixa = barras.front()->box;
    const QString medidos =
        elementosMedidos(pagina, int(caixa.center().y() * dpmm), int((caixa.left() - 3) * dpmm),
                         int((caixa.right() + 3) * dpmm));
    EXPECT_EQ(medidos, codigo.Elementos());
    EXPECT_EQ(medidos.size(), 227);
  }
}

TEST(Boleto, ImprimirVisualizarOuSoPdf) {
  const struct {
    const char* operacao;
    int impressos, vistos;
  } casos[] = {{"I", 1, 0}, {"Imprimir", 1, 0}, {"V", 0, 1}, {"P", 0, 0}, {"", 0, 0}};
  for (const auto& c : casos) {
    auto t = titulo(QStringLiteral("001"));
    int impressos = 0, vistos = 0;
    QStringList m;
    const QString arquivo = GerarPDF(*t, QString::fromLatin1(c.operacao), QStringLiteral("M"), m,
                                     semJanelas(&impressos, &vistos));
    EXPECT_TRUE(QFileInfo::exists(arquivo)) << c.operacao;
    EXPECT_EQ(impressos, c.impressos) << c.operacao;
    EXPECT_EQ(vistos, c.vistos) << c.operacao;
  }
  // Two slips of the same title in the same second get files of their own.
  auto t = titulo(QStringLiteral("001"));
  QStringList m;
  EXPECT_NE(GerarPDF(*t, "P", "A", m, semJanelas()), GerarPDF(*t, "P", "A", m, semJanelas()));

  // A refused title: nothing written, printed or shown.
  auto zero = titulo(QStringLiteral("001"));
  zero->NossoNumero = QStringLiteral("000");
  zero->NumeroDocumento = QStringLiteral("RECUSADO");
  int impressos = 0, vistos = 0;
  EXPECT_THROW(GerarPDF(*zero, "I", "A", m, semJanelas(&impressos, &vistos)),
               cobranca::ErroCobranca);
  EXPECT_THROW(Visualizar(*zero, semJanelas(&impressos, &vistos)), cobranca::ErroCobranca);
  EXPECT_THROW(Imprimir(*zero, semJanelas(&impressos, &vistos)), cobranca::ErroCobranca);
  EXPECT_EQ(impressos + vistos, 0);
  EXPECT_TRUE(QDir(PastaTemporaria()).entryList({"*RECUSADO*"}).isEmpty());

  // A document number cannot lead the file out of the private folder.
  auto fora = titulo(QStringLiteral("001"));
  fora->NumeroDocumento = QStringLiteral("../../x");
  const QString arquivo = GerarPDF(*fora, "P", "A", m, semJanelas());
  EXPECT_EQ(QFileInfo(arquivo).absolutePath(), QFileInfo(PastaTemporaria()).absoluteFilePath());
}

TEST(Boleto, ImagemDoCodigoDeBarras) {
  auto t = titulo(QStringLiteral("001"));
  const cobranca::TqzCobCodBar codigo = t->CodigoBarra(kHoje);
  const QImage img = Imagem(codigo);
  ASSERT_EQ(img.size(), QSize(405, 50));
  // Column by column, the elements again: black bars at even positions.
  const QString elementos = codigo.Elementos();
  int x = 0;
  for (qsizetype i = 0; i < elementos.size(); ++i) {
    const int w = elementos[i] == u'1' ? 3 : 1;
    for (int k = 0; k < w; ++k, ++x)
      for (int y : {0, 49}) ASSERT_EQ(qGray(img.pixel(x, y)) < 128, i % 2 == 0) << "column " << x;
  }
  // "12": the start (4), the pair (six narrow and four wide elements), the stop (3 + 1 + 1).
  EXPECT_EQ(imagemCodigoBarras(cobranca::Intercalado2de5("12")).width(), 4 + 6 + 4 * 3 + 5);
  const QImage erro = Imagem(cobranca::TqzCobCodBar(QStringLiteral("12A4")));
  EXPECT_EQ(erro.height(), 50);
  bool algumEscuro = false;
  for (int yy = 0; yy < erro.height(); ++yy)
    for (int xx = 0; xx < erro.width(); ++xx) algumEscuro |= qGray(erro.pixel(xx, yy)) < 128;
  EXPECT_TRUE(algumEscuro);  // the word drawn
}

TEST(Boleto, ImagensDoBoleto) {
  // The unregistered bank-399 title prints on its own form, but its image is the general one.
  auto t = titulo(QStringLiteral("399"));
  t->CobrancaRegistrada = 0;
  const QImage img = ImagemBoleto(*t, semJanelas());
  EXPECT_EQ(img.format(), QImage::Format_Mono);
  EXPECT_EQ(img.size(), QSize(794, 1123));
  const QImage ficha = ImagemFichaCompensacao(*t, semJanelas());
  EXPECT_EQ(ficha.size(), QSize(794, 1123 - 719));
  FolhaBoleto f = preencheBoleto(Formulario::TBoleto, *t, kHoje);
  EXPECT_EQ(f.formulario, Formulario::TBoleto);
  EXPECT_EQ(f.via3.txtEspecieDocumento, "PD");
  EXPECT_TRUE(f.via3.txtCodigoBaixa.isEmpty());  // unregistered 399 on the general form
}

// Every band where it belongs: with all four, the compensation copy goes to a second page.
TEST(Boleto, BandasNaPagina) {
  auto t = titulo(QStringLiteral("001"));
  t->ImprimeComprovanteEntrega = cobranca::aSim;
  t->ImprimeFichaRegistro = cobranca::tSim;
  const reports::Document doc = documentoBoleto(*t, kHoje);
  ASSERT_EQ(doc.pageCount(), 2);
  ASSERT_EQ(doc.pages[0].bands.size(), 3u);
  EXPECT_EQ(doc.pages[0].bands[0].name, kBandaEntrega);
  EXPECT_EQ(doc.pages[0].bands[2].name, kBandaFichaRegistro);
  EXPECT_NEAR(doc.pages[0].bands[1].top, 10 + reports::pixelsToMm(kAlturaComprovanteEntrega), 1e-9);
  ASSERT_EQ(doc.pages[1].bands.size(), 1u);
  EXPECT_EQ(doc.pages[1].bands[0].name, kBandaFichaCompensacao);
  EXPECT_EQ(doc.pages[1].itemsOf<reports::BarcodeItem>().size(), 1u);
  EXPECT_TRUE(doc.pages[0].itemsOf<reports::BarcodeItem>().empty());
}

// An address whose street already holds the number prints without a dangling comma,
// and an instruction longer than the box (an expanded observation) wraps inside it,
// every word kept, instead of running past the box's right edge.
TEST(Boleto, EnderecoSemNumeroEInstrucaoLonga) {
  auto t = titulo(QStringLiteral("001"));
  t->Sacado.Endereco->Rua = QStringLiteral("Rua das Palmeiras, 120");
  t->Sacado.Endereco->Numero.clear();
  t->Sacado.Endereco->Complemento.clear();
  const QString longa = QStringLiteral(
      "Não receber após 30 dias do vencimento. Após o vencimento cobrar multa de R$ 24,69. "
      "Juros de R$ 0,41 por dia de atraso. Sujeito a Protesto após 5 dias do Vencimento");
  t->Instrucoes = QStringList{QStringLiteral("  "), longa};
  FolhaBoleto folha;
  const reports::Document doc = documentoBoleto(*t, kHoje, &folha);
  EXPECT_EQ(folha.via3.txtSacadoRuaNumeroComplemento, QStringLiteral("RUA DAS PALMEIRAS, 120"));

  const reports::Page& p = doc.pages.back();
  const reports::TextItem* rotulo = nullptr;
  const reports::TextItem* coluna = nullptr;  // the amounts' column beside the instructions
  for (const reports::TextItem* i : p.itemsOf<reports::TextItem>()) {
    if (i->text.startsWith(QStringLiteral("Instruções ("))) rotulo = i;
    if (i->text == QStringLiteral("(-) Desconto/Abatimento")) coluna = i;
  }
  ASSERT_TRUE(rotulo && coluna);
  QStringList partes;
  for (const reports::TextItem* i : p.itemsOf<reports::TextItem>()) {
    if (i->box.top() <= rotulo->box.top() || i->box.top() > coluna->box.top() + 40) continue;
    if (i->box.left() > rotulo->box.left() + 1 || !longa.contains(i->text.trimmed()) ||
        i->text.trimmed().isEmpty())
      continue;
    EXPECT_LE(i->box.left() + reports::textWidthMm(i->font, i->text), coluna->box.left())
        << i->text.toStdString();
    partes << i->text.trimmed();
  }
  EXPECT_GT(partes.size(), 1);
  EXPECT_EQ(partes.join(u' '), longa);
}

}  // namespace

// Every caption of every copy fits its box on each form: a clipped caption reads as another
// word ("Sacador / Avalista" was cut on every copy).
TEST(Boleto, RotulosCabemNasCaixas) {
  const std::pair<Formulario, const char*> formularios[] = {
      {Formulario::TBoleto, "001"},
      {Formulario::TBoleto021, "021"},
      {Formulario::TBoleto104, "104"},
      {Formulario::TBoletoSemRegistro, "399"}};
  for (const auto& [formulario, banco] : formularios) {
    auto t = titulo(QString::fromLatin1(banco));
    t->CobrancaRegistrada = formulario == Formulario::TBoletoSemRegistro ? 0 : 1;
    t->ImprimeComprovanteEntrega = cobranca::aSim;
    t->ImprimeFichaRegistro = cobranca::tSim;
    t->SacadoAvalista->Nome = QStringLiteral("Fomento Mercantil Ltda");
    const reports::Document doc = desenhaBoleto(preencheBoleto(formulario, *t, kHoje));
    int rotulos = 0;
    for (const reports::Page& p : doc.pages)
      for (const reports::TextItem* i : p.itemsOf<reports::TextItem>()) {
        if (i->font.pointSize > 6 || i->text.trimmed().isEmpty()) continue;
        ++rotulos;
        EXPECT_LE(reports::textWidthMm(i->font, i->text.trimmed()), i->box.width() + 0.05)
            << banco << ": \"" << i->text.toStdString() << "\"";
      }
    EXPECT_GT(rotulos, 20) << banco;
  }
}
