// The duplicates of the demo's outgoing invoices 8101 and 8103 (company 1): the report's
// pages and its PDF read back, the order-only relation, no duplicates at all, and the
// document manager's "Documentos" button printing the standard form ("PADRAO").
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "receivables/services/RecebiveisEdoc.h"
#include "edocs/manager/ManagerEdoc.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "platform/reports/Renderer.h"
#include "receivables/hooks/PassosRecebiveisEdoc.h"
#include "receivables/rules/ConsultasBoleto.h"
#include "receivables/windows/U_EdocImpressaoBoleto.h"
#include "tests/support/JanelaEdocTeste.h"
#include "tests/support/TestDatabase.h"

using namespace recebiveis;

namespace {

// Stands in for the document manager's window in the button test. It reports the NF-e page as
// visible and every selection as authorised, so neither answer holds the run back from printing.
struct JanelaRecebiveisTeste : edocs::JanelaRecebiveis {
  // Held by reference and not owned: the window given must outlive this object.
  teste::JanelaEdocTeste& j;
  explicit JanelaRecebiveisTeste(teste::JanelaEdocTeste& x) : j(x) {}
  edocs::JanelaEdoc& janela() override { return j; }
  bool abaNFeVisivel() override { return true; }
  QList<qlonglong> romaneiosPagina() override { return {}; }
  QVariant nfeAtualPagina() override { return {}; }
  bool verificaSelecaoAutorizada(const QList<edocs::NFeSelecionada>&) override { return true; }
  void cursorEspera(bool) override {}
};

// Captures what the form would show: each report handed over becomes one entry in paginas, so its
// size counts reports and not pages, and each message goes to informacoes.
class Duplicata : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    frame::Load();
    frame::DBSync(db->conn());
    // payers whose names put the later invoice first, a known invoice total, a logo
    x("UPDATE zorva_fin.cliente SET razao_social = 'Alfa Cereais Ltda' WHERE codigo_cliente = 3");
    x("UPDATE zorva_fin.cliente SET razao_social = 'Beta Insumos Ltda' WHERE codigo_cliente = 1");
    // One cent more than 3 x 1.234,50 = 3.703,50, so a match on 3.703,51 cannot be a multiple of
    // that title value.
    x("UPDATE zorva_mat.nota_saida SET valor_total = 3703.51 WHERE sequencial_nota_saida = 95103");
    QImage logo(40, 20, QImage::Format_RGB32);
    // A QImage created by size has uninitialised pixels until it is filled.
    logo.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    logo.save(&b, "PNG");
    // Hex lets the binary PNG travel inside the SQL text; decode turns it back into bytes.
    x(QStringLiteral(
          "UPDATE zorva_fis.empresa SET logotipo = decode('%1', 'hex') WHERE codigo_empresa = 1")
          .arg(QString::fromLatin1(png.toHex())));
    // Built only now because sessao() dereferences the library's data module, which must be loaded
    // and bound to the test connection first.
    w = std::make_unique<TF_eDocImpressaoBoleto>(sessao());
    w->saidas.informacao = [this](const QString& t) { informacoes << t; };
    w->saidas.duplicatas = [this](const reports::Document& d) { paginas.push_back(d); };
  }
  // Runs even when SetUp ended early, hence the check on db. The form goes first, since it was
  // built on the session that the unloading takes down.
  void TearDown() override {
    w.reset();
    if (db) {
      frame::LibExit();
      frame::Unload();
    }
  }
  data::Session& sessao() { return *DataModule_Library->Database1; }
  // ASSERT_TRUE returns from this helper only: a failed statement marks the test as failed, but
  // the caller carries on.
  void x(const QString& sql) { ASSERT_TRUE(db->exec(sql)); }
  QString q(const QString& sql) { return db->scalar(sql); }
  // Each page's duplicate numbers (each copy prints it once), in page order.
  static QStringList numeros(const reports::Document& d) {
    QStringList r;
    for (const reports::Page& p : d.pages) {
      QStringList n;
      // The pattern is anchored at both ends, so a bare "8103" or a number inside a sentence is
      // not counted.
      for (const QString& t : p.texts())
        if (QRegularExpression(QStringLiteral("^810[13]-\\d$")).match(t).hasMatch()) n << t;
      // A page with no match still adds an empty string, which keeps the list aligned with the
      // pages.
      r << n.join(u'+');
    }
    return r;
  }

  std::unique_ptr<testing_support::TestDatabase> db;
  std::unique_ptr<TF_eDocImpressaoBoleto> w;
  QStringList informacoes;
  std::vector<reports::Document> paginas;
};

TEST_F(Duplicata, EachDuplicateOnAPageInTwoCopies) {
  // VisualizarDuplicatas takes no arguments; the invoices reach it through the selection filled
  // here.
  PreencheClausulaIn(sessao(), 8, {95101, 95103});
  ASSERT_TRUE(w->VisualizarDuplicatas());
  ASSERT_EQ(paginas.size(), 1u);
  const reports::Document& d = paginas.front();
  // by payer, then invoice and due date; the two copies of one duplicate on each page
  EXPECT_EQ(numeros(d), QStringList({"8103-1+8103-1", "8103-2+8103-2", "8103-3+8103-3",
                                     "8101-1+8101-1", "8101-2+8101-2"}));
  EXPECT_EQ(d.pages.front().itemsOf<reports::ImageItem>().size(), 2u);

  // Declared before the PDF reader so that it is destroyed after it: the folder is deleted once
  // the file is no longer open.
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("duplicatas.pdf"));
  reports::writePdf(d, arquivo);
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(arquivo), QPdfDocument::Error::None);
  ASSERT_EQ(pdf.pageCount(), 5);
  // the company's name ends with a full stop: the text keeps one
  ASSERT_EQ(q("SELECT razao_social FROM zorva_fis.empresa WHERE codigo_empresa = 1"),
            QString::fromUtf8("Agropecuária Serra Azul Ltda."));
  // simplified() turns line breaks and runs of spaces into single spaces, so wrapped sentences
  // match. It also trims the end, so "Insc. CNPJ: " is found only when something follows it. The
  // discount of 24,69 is 2% of 1.234,50.
  const QString texto = pdf.getAllText(0).text().simplified();
  for (const QString& s :
       {QStringLiteral("1ª Via"), QStringLiteral("2ª Via"), QStringLiteral("F A T U R A"),
        QStringLiteral("D U P L I C A T A"), QStringLiteral("VALOR POR"), QStringLiteral("EXTENSO"),
        QStringLiteral("3.703,51"), QStringLiteral("1.234,50"), QStringLiteral("09/04/2026"),
        QStringLiteral("R$ 24,69 até 04/04/2026"), QStringLiteral("Alfa Cereais Ltda"),
        QStringLiteral("Rua das Palmeiras, 120 - Jardim dos Estados"),
        QStringLiteral("**mil duzentos e trinta e quatro reais e cinquenta centavos**"),
        QStringLiteral("Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na "
                       "importância acima que "
                       "pagarei à Agropecuária Serra Azul Ltda., ou à sua ordem na praça e "
                       "vencimento acima indicados."),
        QStringLiteral("Insc. CNPJ: "), QStringLiteral("Data do Aceite"),
        QStringLiteral("Assinatura do Sacado")})
    EXPECT_TRUE(texto.contains(s)) << s.toStdString();
  // a title without discount says so
  EXPECT_TRUE(pdf.getAllText(1).text().contains(QStringLiteral("Sem desconto")));
  // Pages count from zero: 0 to 2 hold the three duplicates of 8103, so 3 is the first of 8101.
  EXPECT_TRUE(pdf.getAllText(3).text().contains(QStringLiteral("Beta Insumos Ltda")));
}

TEST_F(Duplicata, AnOrderOnlyRelationTakesTheInvoicesTotalAndNoneIsSaid) {
  x("INSERT INTO zorva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, "
    "codigo_empresa_local,"
    " numero_titulo, valor, codigo_cliente, data_emissao, data_vencimento, id_especie_cobranca, "
    "situacao_aprovacao)"
    " VALUES (39099, 1, 1, '8103-9', 10, 3, DATE '2026-03-10', DATE '2026-07-08', 3, 'A')");
  // Only the order is named here, so the title has no direct link to the invoice.
  x("INSERT INTO zorva_fin.relacionamento_titulo_receber (sequencial_titulo_receber, "
    "sequencial_pedido)"
    " VALUES (39099, 503)");
  PreencheClausulaIn(sessao(), 8, {95103});
  ASSERT_TRUE(w->VisualizarDuplicatas());
  // Refers into paginas, so it must not be used after the clear further down.
  const reports::Document& d = paginas.front();
  ASSERT_EQ(d.pageCount(), 4);
  // The added title has the latest due date, which puts it on the last page.
  const QStringList ultima = d.pages.back().texts();
  EXPECT_TRUE(ultima.contains(QStringLiteral("8103-9")));
  // Whole texts are counted: two on each of the two copies. The title's own value is 10, so none
  // of them comes from it.
  EXPECT_EQ(ultima.count(QStringLiteral("3.703,51")),
            4);  // the invoice's total, as invoice and as duplicate
  EXPECT_TRUE(informacoes.isEmpty());

  paginas.clear();
  // The empty selection must leave nothing of the earlier one, or 8103 would print again.
  PreencheClausulaIn(sessao(), 8, {});
  EXPECT_FALSE(w->VisualizarDuplicatas());
  EXPECT_TRUE(paginas.empty());
  EXPECT_EQ(informacoes, QStringList{QStringLiteral("Nenhuma duplicata a ser impressa!")});
}

TEST_F(Duplicata, TheDocumentsButtonPrintsTheStandardForm) {
  x("UPDATE zorva.config_zorva SET imprime_duplicata = 'PADRAO'");
  x("UPDATE zorva_mat.nota_saida SET id_especie_cobranca = 3 WHERE sequencial_nota_saida = 95103");
  x("UPDATE zorva_ven.pedido SET id_especie_cobranca = NULL WHERE sequencial_pedido = 503");
  edocs::ManagerEdoc manager;
  teste::JanelaEdocTeste janela(sessao(), manager);
  JanelaRecebiveisTeste recebiveis(janela);
  edocs::NFeSelecionada n;
  // A different key from the 95103 used in the statements above; the steps have to get from one to
  // the other to reach invoice 8103.
  n.id_nota_fiscal = 95003;
  n.situacao = QStringLiteral("A");
  janela.selecao = {n};
  cobranca::ServicosRecebiveis sv;
  // The steps open a window of their own, not the fixture's w, so its output has to be routed to
  // paginas here.
  sv.janelaBoletos = [this, &recebiveis] {
    return janelaBoletoEdoc(sessao(), recebiveis, [this](TF_eDocImpressaoBoleto& j) {
      j.saidas.duplicatas = [this](const reports::Document& d) { paginas.push_back(d); };
    });
  };
  cobranca::RecebiveisEdoc passos(sessao(), recebiveis, sv);
  passos.imprimirDocumentos();
  EXPECT_TRUE(janela.erros.isEmpty()) << janela.erros.join(u'\n').toStdString();
  ASSERT_EQ(paginas.size(), 1u);
  EXPECT_EQ(numeros(paginas.front()),
            QStringList({"8103-1+8103-1", "8103-2+8103-2", "8103-3+8103-3"}));
  // The run must leave no selection rows behind.
  EXPECT_EQ(q("SELECT count(*) FROM zorva.clausula_in"), "0");
}

}  // namespace
