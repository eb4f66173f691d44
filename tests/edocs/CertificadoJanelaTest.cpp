// The certificate / guide window offscreen on the demo's outgoing invoice: the printing
// parameters at showing, the routine configured for each document run over the product
// lines (pages captured from the viewer, or a PDF through the print program), and the
// refusals: no document type, no routine, no product lines.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/U_Datamodule_Library.h"
#include "edocs/windows/U_Rel_Nota_Avulsa_Certificado_Sanitario.h"
#include "frame/bases/NumEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

using testing_support::TestDatabase;

namespace {

class CertificadoJanela : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    CarregaModulo(db->conn(), erros);
  }
  void TearDown() override {
    janela.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    if (db) DescarregaModulo();
  }
  TF_Rel_Nota_Avulsa_Certificado_Sanitario& abre(int empresa = 1) {
    edocs::NotaCertificado n;
    n.sequencialNotaSaida = 770001;
    n.notaSaida = 4521;
    n.codigoEmpresa = empresa;
    n.nomeEmpresa = QStringLiteral("AGRO VALE VERDE LTDA");
    n.cidade = QStringLiteral("ANAPOLIS - GO");
    janela = std::make_unique<TF_Rel_Nota_Avulsa_Certificado_Sanitario>(n);
    janela->Visualizador = [this](const reports::Document& d) { vistos.push_back(d); };
    janela->show();
    return *janela;
  }
  // The texts of a shown page, in drawing order.
  QStringList textos(int pagina = 0) const { return vistos.back().pages[pagina].texts(); }

  std::unique_ptr<TestDatabase> db;
  QStringList erros;
  std::unique_ptr<TF_Rel_Nota_Avulsa_Certificado_Sanitario> janela;
  std::vector<reports::Document> vistos;
};

TEST_F(CertificadoJanela, ParametrosAoMostrar) {
  auto& w = abre();
  EXPECT_EQ(w.edSerie->text(), "2");
  EXPECT_EQ(w.edGrau1->text(), "4");
  EXPECT_EQ(w.edGrau2->text(), "GRAUS");
  EXPECT_EQ(w.edVias->Value(), 3);
  EXPECT_FALSE(w.EdtSif->isHidden());
  EXPECT_EQ(w.EdtSif->text(), "4471");
  EXPECT_EQ(w.tipoDocumento(), -1);
  // A company that does not inform the inspection number: field and label hidden, empty.
  auto& outra = abre(12);
  EXPECT_TRUE(outra.EdtSif->isHidden());
  EXPECT_TRUE(outra.lblSif->isHidden());
  EXPECT_TRUE(outra.EdtSif->text().isEmpty());
  EXPECT_EQ(outra.edVias->Value(), 3);  // no parameters row: the form's defaults
}

// Tab (and Enter) go through the typed fields in the form's order.
TEST_F(CertificadoJanela, OrdemDosCampos) {
  auto& w = abre();
  QStringList ordem;
  QWidget* primeiro = w.findChild<QWidget*>(QStringLiteral("rgTipoDocumento0"));
  ASSERT_TRUE(primeiro);
  QWidget* c = primeiro;
  do {
    if (c->isVisibleTo(&w) && (c->focusPolicy() & Qt::TabFocus) &&
        w.clientArea()->isAncestorOf(c) && !c->objectName().startsWith(QLatin1String("qt_")))
      ordem << c->objectName();
    c = c->nextInFocusChain();
  } while (c != primeiro);
  EXPECT_EQ(ordem.join(QLatin1Char(' ')).toStdString(),
            "rgTipoDocumento0 rgTipoDocumento1 edSerie edVias edGrau1 edGrau2 TirvelDateTimeEdit3 "
            "edNumeroLacre EdtSif edtEstabelecimentoOrigem edMeioTransporte edPlaca Memo1");
}

TEST_F(CertificadoJanela, CertificadoEGuiaPelasRotinas) {
  auto& w = abre();
  widgets::ScriptedDialogs dialogos;
  w.B_VisualizaClick(w.B_Visualiza);
  ASSERT_EQ(dialogos.messages().size(), 1);
  EXPECT_EQ(dialogos.messages()[0].text, "Informe o tipo de Documento para imprimir!");
  EXPECT_TRUE(vistos.empty());

  w.setTipoDocumento(1);
  w.edNumeroLacre->setText(QStringLiteral("L-889"));
  w.B_VisualizaClick(w.B_Visualiza);
  ASSERT_EQ(vistos.size(), 1u);
  QStringList t = textos();
  // The product lines (the certificate's description, else the item's), in order.
  EXPECT_GE(t.indexOf(QStringLiteral("CARNE BOVINA RESFRIADA - DIANTEIRO")), 0)
      << t.join('|').toStdString();
  EXPECT_GE(t.indexOf(QStringLiteral("Gelo em escamas")), 0);
  EXPECT_LT(t.indexOf(QStringLiteral("CARNE BOVINA RESFRIADA - DIANTEIRO")),
            t.indexOf(QStringLiteral("CARNE BOVINA RESFRIADA - TRASEIRO")));
  // The Quenfar certificate's footer with the totals of the four lines.
  EXPECT_GE(t.indexOf(QStringLiteral("QUENFAR")), 0);
  EXPECT_GE(t.indexOf(edocs::pesoCertificado(2664.15)), 0);
  EXPECT_GE(t.indexOf(edocs::quantidadeCertificado(109)), 0);
  EXPECT_GE(t.indexOf(QStringLiteral("L-889")), 0);
  EXPECT_GE(t.indexOf(QStringLiteral("4521")), 0);
  EXPECT_EQ(w.geometria().linhas, 44);

  // The guide: the Lunterra form of the demo, 51 lines.
  w.setTipoDocumento(0);
  w.B_VisualizaClick(w.B_Visualiza);
  ASSERT_EQ(vistos.size(), 2u);
  EXPECT_EQ(w.geometria(), (edocs::GeometriaTexto{51, 136, edocs::LinhasPorPolegada::Seis,
                                                  edocs::FontePadraoTexto::S17cpp}));
  t = textos();
  EXPECT_GE(t.indexOf(QStringLiteral("Frigorifico Vale Verde - S.I.F. 4471")), 0)
      << t.join('|').toStdString();

  // The guide routine that reads the plant's statement: every line carries the product
  // code with the inspection number, also on the certificate.
  ASSERT_TRUE(
      db->exec(QStringLiteral("UPDATE zorva.config_zorva SET imprime_guia_transito = "
                              "'ex_impressao_guia_transito_ulmaro'")));
  w.setTipoDocumento(1);
  w.B_VisualizaClick(w.B_Visualiza);
  ASSERT_EQ(vistos.size(), 3u);
  EXPECT_GE(textos().indexOf(QStringLiteral("BV0101/4471 CARNE BOVINA RESFRIADA - TRASEIRO")), 0)
      << textos().join('|').toStdString();
  EXPECT_TRUE(dialogos.messages().size() == 1);
}

TEST_F(CertificadoJanela, ImpressaoPeloSistemaDeImpressao) {
  QTemporaryDir pasta;
  const QString script = pasta.filePath(QStringLiteral("lp.sh"));
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\ncp \"$1\" '" + pasta.filePath("impresso.pdf") + "'\n").toUtf8());
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  qputenv("ZORVA_LP", script.toUtf8());
  auto& w = abre();
  w.setTipoDocumento(1);
  widgets::ScriptedDialogs dialogos;
  w.B_ImprimeClick(w.B_Imprime);
  qunsetenv("ZORVA_LP");
  EXPECT_TRUE(dialogos.messages().isEmpty());
  EXPECT_TRUE(vistos.empty());
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(pasta.filePath(QStringLiteral("impresso.pdf"))), QPdfDocument::Error::None);
  EXPECT_EQ(pdf.pageCount(), 1);
  EXPECT_TRUE(pdf.getAllText(0).text().contains(QLatin1String("CARNE BOVINA RESFRIADA")));
  // The printed form, to look at (not asserted).
  const QSizeF pontos = pdf.pagePointSize(0);
  pdf.render(0, (pontos * 1.5).toSize()).save(QStringLiteral("certificado_impresso.png"));
}

TEST_F(CertificadoJanela, RotinaAusenteESemProdutos) {
  auto& w = abre();
  widgets::ScriptedDialogs dialogos;
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva.config_zorva SET imprime_guia_transito = 'ex_guia_de_outra_planta', "
      "imprime_certificado_inspecao = NULL")));
  w.setTipoDocumento(0);
  w.B_VisualizaClick(w.B_Visualiza);
  w.setTipoDocumento(1);
  w.B_VisualizaClick(w.B_Visualiza);
  ASSERT_EQ(dialogos.messages().size(), 2);
  EXPECT_EQ(dialogos.messages()[0].text,
            "Não foi possível executar a impressão da(s) guia(s) de transito!");
  EXPECT_EQ(dialogos.messages()[1].text,
            "Não foi possível executar a impressão do(s) certificado(s) sanitário!");
  EXPECT_TRUE(vistos.empty());

  // A guide layout that needs the edible flag, on an invoice whose lines have no product.
  dialogos.clear();
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva.config_zorva SET imprime_guia_transito = 'ex_impressao_guia_transito_drumkal';"
      "UPDATE zorva_mat.item_nota_servico SET sequencial_produto = NULL "
      " WHERE sequencial_nota_saida = 770001")));
  w.setTipoDocumento(0);
  EXPECT_THROW(w.B_VisualizaClick(w.B_Visualiza), widgets::SilentAbort);
  // An invoice no longer in typing has no lines to print.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_mat.nota_saida SET situacao = 'F' WHERE sequencial_nota_saida = 770001")));
  w.setTipoDocumento(1);
  EXPECT_THROW(w.B_VisualizaClick(w.B_Visualiza), widgets::SilentAbort);
  ASSERT_EQ(dialogos.messages().size(), 2);
  for (const auto& m : dialogos.messages()) {
    EXPECT_EQ(m.text, "Não há produtos para imprimir!");
    EXPECT_EQ(m.icon, widgets::MsgIcon::Error);
  }
  EXPECT_TRUE(vistos.empty());
}

TEST_F(CertificadoJanela, AbertoPelaNFeDaNotaDeSaida) {
  widgets::ScriptedDialogs dialogos;
  data::Session& s = *DataModule_Library->Database1;
  const double comSaida =
      db->scalar(QStringLiteral("SELECT min(id_nota_fiscal) FROM zorva_mat.nota_saida")).toDouble();
  ASSERT_GT(comSaida, 0);
  edocs::NotaCertificado vista;
  EXPECT_TRUE(widgets::ModalRunner::withNextModal(
      [&] { edocs::abreCertificadoSanitario(s, comSaida, nullptr); },
      [&](QDialog& d) {
        vista = static_cast<TF_Rel_Nota_Avulsa_Certificado_Sanitario&>(d).nota();
      }));
  EXPECT_EQ(QString::number(vista.sequencialNotaSaida),
            db->scalar(QStringLiteral("SELECT min(sequencial_nota_saida) FROM zorva_mat.nota_saida"
                                      " WHERE id_nota_fiscal = %1")
                           .arg(comSaida)));
  EXPECT_FALSE(vista.nomeEmpresa.isEmpty());
  EXPECT_TRUE(dialogos.messages().isEmpty());
  // An NF-e of an incoming invoice has no outgoing one.
  edocs::abreCertificadoSanitario(s, 999999999, nullptr);
  ASSERT_EQ(dialogos.messages().size(), 1);
  EXPECT_EQ(dialogos.messages()[0].icon, widgets::MsgIcon::Warning);
}

}  // namespace
