// The NFS-e page's preview: the conference copy of the invoices the manager does not
// print, read back from its PDF (the invoice's services and duplicates above zero), the
// manager's PDFs of the others, and the refusals.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QPdfDocument>

#include "edocs_other/windows/ConferenciaNFSe.h"
#include "platform/reports/Renderer.h"
#include "tests/edocs_other/nfse/CenarioNFSe.h"

namespace {

QString textoPdf(QIODevice& dispositivo) {
  QPdfDocument pdf;
  pdf.load(&dispositivo);
  QString t;
  for (int i = 0; i < pdf.pageCount(); ++i) t += pdf.getAllText(i).text() + QLatin1Char('\n');
  return t;
}

struct Preview {
  QStringList textos;   // the conference copies shown
  QStringList abertos;  // the merged PDFs of the manager opened
  edocs::LogoJanela logo;

  void operator()(teste::CenarioNFSe& c) {
    nfse::previewNFSe(
        c.edoc, c.selecionar(), c.parametros.cidade,
        [this](const reports::Document& d, const QString&, bool visualizar) {
          EXPECT_TRUE(visualizar);
          QBuffer b;
          b.open(QIODevice::ReadWrite);
          reports::writePdf(d, b);
          b.seek(0);
          textos << textoPdf(b);
        },
        &logo,
        [this](const QString& arquivo) {
          QFile f(arquivo);
          EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
          abertos << textoPdf(f);
        });
  }
};

}  // namespace

// 301 and 302 in typing are printed here, 303 (authorised) comes from the manager.
TEST(ConferenciaNFSe, CopiaDosDigitadosEPdfDoManager) {
  REQUIRE_DATABASE();
  teste::CenarioNFSe c;
  c.fake.simularManager();
  // a duplicate of no value is not printed
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "INSERT INTO zorva_nfe.nota_fiscal_duplicata (id_nota_fiscal, numero, vencimento, valor)"
      " VALUES (96001, 2, DATE '2031-05-05', 0)")));
  c.marcadas = {96001, 96002, 96003};
  // the demo's duplicates fall due 30, 60 and 90 days after the invoices' date
  auto dia = [&c](int dias) {
    return c.db.scalar(QStringLiteral("SELECT to_char(data_emissao::date + %1, 'DD/MM/YYYY')"
                                      " FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = 96002")
                           .arg(dias));
  };
  Preview p;
  p(c);
  EXPECT_TRUE(c.vermelhas().isEmpty()) << c.vermelhas().join(u'\n').toStdString();
  ASSERT_EQ(p.textos.size(), 1);
  const QString& t = p.textos[0];
  for (const QString& esperado :
       {QStringLiteral("RPS Nº 301 Série 1"), QStringLiteral("RPS Nº 302 Série 1"),
        QStringLiteral("Documento para Conferência"),
        QStringLiteral("Manutenção de ordenhadeira mecânica"),
        QStringLiteral("Revisão do resfriador de leite"),
        QStringLiteral("Assistência veterinária ao rebanho"), QStringLiteral("1.850,00"),
        QStringLiteral("4.200,00"), QStringLiteral("1.400,00"), dia(30), dia(60), dia(90),
        QStringLiteral("Serviço prestado na fazenda do tomador.")})
    EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.toStdString();
  EXPECT_FALSE(t.contains(QStringLiteral("05/05/2031")));
  EXPECT_FALSE(t.contains(QStringLiteral("RPS Nº 303")));
  EXPECT_FALSE(t.contains(QStringLiteral("Exame andrológico")));

  ASSERT_EQ(p.abertos.size(), 1);
  EXPECT_TRUE(p.abertos[0].contains(QStringLiteral("RPS 303 serie 1")))
      << p.abertos[0].toStdString();
  const auto imprime = c.pedidos("imprime");
  ASSERT_EQ(imprime.size(), 1u);
  EXPECT_EQ(imprime[0].alvo,
            "/ManagerAPIWeb/nfse/imprime?NomeCidade=Goi%C3%A2nia&NumRPS=303&SerieRPS=1"
            "&ChaveNota=&url=1");

  // the logo is read once per window
  c.marcadas = {96002};
  p(c);
  EXPECT_EQ(p.textos.size(), 2);
  EXPECT_EQ(p.logo.leituras(), 1);
}

// A cancelled invoice last in the selection is shown only when its company prints the
// cancelled stripe; a manager that refuses the PDF leaves a red line and the conference
// copy of the others; nothing ticked is said.
TEST(ConferenciaNFSe, RecusasEFalhas) {
  REQUIRE_DATABASE();
  teste::CenarioNFSe c;
  c.fake.quando("GET", "/ManagerAPIWeb/nfse/imprime",
                {200, "text/plain",
                 fake::respostas::excecao("EspdManNFSeImprimeException", "RPS nao autorizado")});
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_nfe.nota_fiscal SET situacao = 'C' WHERE id_nota_fiscal = 96002;"
      "UPDATE zorva_ven.parametros SET nfe_tarja_cancelada = 0 WHERE codigo_empresa = 1")));
  const QString recusa =
      QStringLiteral("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!");
  struct Caso {
    QList<double> marcadas;
    int tarja;
    int copias;
    QString aviso;
  } casos[] = {
      {{96001, 96002}, 0, 0, recusa},
      {{96002, 96001}, 0, 1, QString()},  // the last one is not cancelled
      {{96001, 96002}, 1, 1, QString()},
      {{}, 0, 0, QStringLiteral("Nenhum Documento Selecionado para ser Impresso!")},
  };
  for (const Caso& k : casos) {
    ASSERT_TRUE(c.db.exec(
        QStringLiteral("UPDATE zorva_ven.parametros SET nfe_tarja_cancelada = %1").arg(k.tarja)));
    c.edoc.avisos.clear();
    c.marcadas = k.marcadas;
    Preview p;
    p(c);
    EXPECT_EQ(p.textos.size(), k.copias);
    EXPECT_EQ(c.edoc.avisos, k.aviso.isEmpty() ? QStringList{} : QStringList{k.aviso});
  }

  c.edoc.limparLog();
  c.marcadas = {96003, 96001};
  Preview p;
  p(c);
  EXPECT_TRUE(p.abertos.isEmpty());
  EXPECT_EQ(p.textos.size(), 1);
  EXPECT_TRUE(c.vermelhas().join(u'\n').contains(QStringLiteral("RPS nao autorizado")))
      << c.edoc.textoLog().toStdString();
}

// "Imprime": with PDF printing the manager's PDF of the authorised invoice goes to the
// workstation's printer and the one in typing is refused by number; with the manager's
// printing it prints on the chosen printer, and a manager that refuses is an error, not
// a printed document; a cancelled invoice of a company that prints the stripe is printed
// here as its cancelled copy.
TEST(ConferenciaNFSe, Imprime) {
  REQUIRE_DATABASE();
  teste::CenarioNFSe c;
  c.fake.simularManager();
  struct Caso {
    const char* nome;
    int pdf;
    QList<double> marcadas;
    bool recusaManager;
    QStringList informacoes, avisos, erros;
    QStringList impressos;  // the PDFs printed here, by what they read
    QString pedido;         // the manager's print request
  } casos[] = {
      {"pdf",
       1,
       {96001, 96003},
       false,
       {},
       {QStringLiteral("Os Documentos 301 não serão impressos pois não se encontram Autorizados, "
                       "Cancelados ou Denegados!\rOS outros Documentos Selecionados foram "
                       "impressos!")},
       {},
       {QStringLiteral("RPS 303 serie 1")},
       QStringLiteral("/ManagerAPIWeb/nfse/imprime?NomeCidade=Goi%C3%A2nia&NumRPS=303&SerieRPS=1"
                      "&ChaveNota=&url=1")},
      {"manager",
       0,
       {96003},
       false,
       {QStringLiteral("Documentos impressos na impressora padrão!")},
       {},
       {},
       {},
       QStringLiteral("/ManagerAPIWeb/nfse/imprime?NomeCidade=Goi%C3%A2nia&NumRPS=303&SerieRPS=1"
                      "&ChaveNota=&Impressora=HP%20Fiscal&ModoImpressao=Impressora&quantidade=1"
                      "&Url=0")},
      {"recusa",
       0,
       {96003},
       true,
       {},
       {},
       {QStringLiteral("Os documentos não foram impressos.\rEspdManNFSeImprimeException RPS nao "
                       "autorizado")},
       {},
       {}},
      {"so locais",
       0,
       {96001},
       false,
       {},
       {QStringLiteral("Os Documentos 301 não serão impressos pois não se encontram Autorizados, "
                       "Cancelados ou Denegados!")},
       {},
       {},
       {}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    if (k.recusaManager)
      c.fake.quando(
          "GET", "/ManagerAPIWeb/nfse/imprime",
          {200, "text/plain",
           fake::respostas::excecao("EspdManNFSeImprimeException", "RPS nao autorizado")});
    c.fake.limpar();
    c.edoc.avisos.clear();
    c.edoc.erros.clear();
    c.edoc.informacoes.clear();
    c.imprimePdf = k.pdf;
    c.marcadas = k.marcadas;
    QStringList impressos;
    int copias = 0;
    edocs::LogoJanela logo;
    nfse::imprimeNFSe(
        c.edoc, c.selecionar(), c.parametros.cidade, QStringLiteral("HP Fiscal"),
        [&copias](const reports::Document&, const QString&, bool) { ++copias; }, &logo,
        [&impressos](const QString& arquivo) {
          QFile f(arquivo);
          EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
          impressos << textoPdf(f).simplified();
        });
    EXPECT_EQ(c.edoc.informacoes, k.informacoes) << c.edoc.informacoes.join(u'|').toStdString();
    EXPECT_EQ(c.edoc.avisos, k.avisos) << c.edoc.avisos.join(u'|').toStdString();
    EXPECT_EQ(c.edoc.erros, k.erros) << c.edoc.erros.join(u'|').toStdString();
    ASSERT_EQ(impressos.size(), k.impressos.size());
    for (int i = 0; i < impressos.size(); ++i)
      EXPECT_TRUE(impressos[i].contains(k.impressos[i])) << impressos[i].toStdString();
    EXPECT_EQ(copias, 0);
    const auto pedidos = c.pedidos("imprime");
    if (k.pedido.isEmpty()) {
      EXPECT_EQ(pedidos.size(), k.recusaManager ? 1u : 0u);
    } else {
      ASSERT_EQ(pedidos.size(), 1u);
      EXPECT_EQ(QString::fromStdString(pedidos[0].alvo), k.pedido);
    }
  }

  // 302 cancelled, its company printing the stripe: counted as printed, and its cancelled
  // copy goes to the printer.
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_nfe.nota_fiscal SET situacao = 'C' WHERE id_nota_fiscal = 96002;"
      "UPDATE zorva_ven.parametros SET nfe_tarja_cancelada = 1 WHERE codigo_empresa = 1")));
  c.edoc.avisos.clear();
  c.edoc.informacoes.clear();
  c.marcadas = {96002};
  QStringList copias;
  nfse::imprimeNFSe(
      c.edoc, c.selecionar(), c.parametros.cidade, QString(),
      [&copias](const reports::Document& d, const QString&, bool visualizar) {
        EXPECT_FALSE(visualizar);
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        reports::writePdf(d, b);
        b.seek(0);
        copias << textoPdf(b);
      },
      nullptr, [](const QString&) { ADD_FAILURE() << "nothing comes from the manager"; });
  EXPECT_EQ(c.edoc.informacoes,
            QStringList{QStringLiteral("Documentos impressos na impressora padrão!")});
  EXPECT_TRUE(c.edoc.avisos.isEmpty());
  ASSERT_EQ(copias.size(), 1);
  EXPECT_TRUE(copias[0].contains(QStringLiteral("Documento Cancelado"))) << copias[0].toStdString();
  EXPECT_TRUE(copias[0].contains(QStringLiteral("RPS Nº 302"))) << copias[0].toStdString();
}
