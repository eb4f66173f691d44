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
#include "tests/edocs_other/CenarioNFSe.h"

namespace {

QString textoPdf(QIODevice& dispositivo) {
  QPdfDocument pdf;
  pdf.load(&dispositivo);
  QString t;
  for (int i = 0; i < pdf.pageCount(); ++i) t += pdf.getAllText(i).text() + QLatin1Char('\n');
  return t;
}

struct Preview {
  QStringList textos;  // the conference copies shown
  QStringList abertos;  // the merged PDFs of the manager opened
  edocs::LogoJanela logo;

  void operator()(teste::CenarioNFSe& c) {
    nfse::previewNFSe(
        c.janela,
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
  c.janela.marcadas = {96001, 96002, 96003};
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
        QStringLiteral("Documento para Conferência"), QStringLiteral("Manutenção de ordenhadeira mecânica"),
        QStringLiteral("Revisão do resfriador de leite"), QStringLiteral("Assistência veterinária ao rebanho"),
        QStringLiteral("1.850,00"), QStringLiteral("4.200,00"), QStringLiteral("1.400,00"),
        dia(30), dia(60), dia(90), QStringLiteral("Serviço prestado na fazenda do tomador.")})
    EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.toStdString();
  EXPECT_FALSE(t.contains(QStringLiteral("05/05/2031")));
  EXPECT_FALSE(t.contains(QStringLiteral("RPS Nº 303")));
  EXPECT_FALSE(t.contains(QStringLiteral("Exame andrológico")));

  ASSERT_EQ(p.abertos.size(), 1);
  EXPECT_TRUE(p.abertos[0].contains(QStringLiteral("RPS 303 serie 1"))) << p.abertos[0].toStdString();
  const auto imprime = c.pedidos("imprime");
  ASSERT_EQ(imprime.size(), 1u);
  EXPECT_EQ(imprime[0].alvo,
            "/ManagerAPIWeb/nfse/imprime?NomeCidade=Goi%C3%A2nia&NumRPS=303&SerieRPS=1"
            "&ChaveNota=&url=1");

  // the logo is read once per window
  c.janela.marcadas = {96002};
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
    c.janela.marcadas = k.marcadas;
    Preview p;
    p(c);
    EXPECT_EQ(p.textos.size(), k.copias);
    EXPECT_EQ(c.edoc.avisos, k.aviso.isEmpty() ? QStringList{} : QStringList{k.aviso});
  }

  c.edoc.limparLog();
  c.janela.marcadas = {96003, 96001};
  Preview p;
  p(c);
  EXPECT_TRUE(p.abertos.isEmpty());
  EXPECT_EQ(p.textos.size(), 1);
  EXPECT_TRUE(c.vermelhas().join(u'\n').contains(QStringLiteral("RPS nao autorizado")))
      << c.edoc.textoLog().toStdString();
}
