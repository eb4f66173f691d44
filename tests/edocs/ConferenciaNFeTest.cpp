// The local conference copy of the NF-e the manager does not print, read back from its
// PDF; the cancelled copy on the print road; the slips' e-mail question.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPdfDocument>

#include "tests/edocs/CenarioEdoc.h"
#include "tests/edocs/Impressao.h"
#include "edocs/operations/ConferenciaNFe.h"
#include "edocs/operations/SaidasNFe.h"
#include "platform/reports/Renderer.h"

namespace {

// Renders the report to PDF in memory and reads the text back with QPdfDocument, so the tests
// check what reaches the page and not the document model. Each page's text ends with a newline.
// The page count is written only when the caller passes a pointer.
QString textoPdf(const reports::Document& doc, int* paginas = nullptr) {
  QBuffer buf;
  buf.open(QIODevice::ReadWrite);
  reports::writePdf(doc, buf);
  // Writing leaves the buffer positioned at its end, so it is rewound before the PDF is loaded
  // from it.
  buf.seek(0);
  QPdfDocument pdf;
  pdf.load(&buf);
  if (paginas) *paginas = pdf.pageCount();
  QString t;
  for (int i = 0; i < pdf.pageCount(); ++i) t += pdf.getAllText(i).text() + QLatin1Char('\n');
  return t;
}

// A pending NF-e of normal emission with two items and one duplicate above zero.
struct CenarioConferencia : teste::CenarioEdoc {
  edocs::NFeSelecionada nfe;
  // saidas and textos each gain one entry for each report delivered, so the same index refers to
  // the same report until one of them is cleared. The flag is true for a preview and false for a
  // print.
  QList<std::pair<QString, bool>> saidas;
  QList<QString> textos;
  CenarioConferencia() {
    // An existing NF-e supplies the company code and the other selection fields. Its id is then
    // replaced by that of a newly inserted row; a result that is not a number becomes 0, which the
    // tests catch with ASSERT_GT before going on.
    nfe = notas(QStringLiteral("true"), 1).value(0);
    nfe.id_nota_fiscal =
        db.scalar(
              QStringLiteral("INSERT INTO zorva_nfe.nota_fiscal (codigo_empresa, tipo_documento,"
                             " situacao, emitente, forma_emissao, numero_documento, serie,"
                             " nome_dest) VALUES (%1, 1, 'P', 0, 1, 4321, '1', 'Casa de Carnes"
                             " Boi Gordo') RETURNING id_nota_fiscal")
                  .arg(nfe.codigo_empresa))
            .toDouble();
    // The selection still holds the values of the borrowed NF-e, so these two fields are set to
    // match the inserted row.
    nfe.situacao = QStringLiteral("P");
    nfe.forma_emissao = 1;
    // Format 'f' with no decimals writes the id as a plain integer; the default format would turn
    // 1234567 into 1.23457e+06.
    const QString id = QString::number(nfe.id_nota_fiscal, 'f', 0);
    // The figures agree with each other: 2 x 35.5 = 71 and 3 x 20 = 60, which add up to the 131 of
    // the invoice and of the first duplicate. The second duplicate is worth 0 so that its due date
    // can be checked for absence.
    db.exec(QStringLiteral(
                "INSERT INTO zorva_nfe.item_nota (id_nota_fiscal, numero_item, codigo_produto,"
                " descricao, quantidade, valor_unitario, valor_total) VALUES"
                " (%1, 1, 'A10', 'Alcatra resfriada', 2, 35.5, 71),"
                " (%1, 2, 'C20', 'Costela bovina', 3, 20, 60);"
                "INSERT INTO zorva_nfe.nota_fiscal_fatura (id_nota_fiscal, numero_fatura,"
                " valor_original, valor_liquido) VALUES (%1, 'F1', 131, 131);"
                "INSERT INTO zorva_nfe.nota_fiscal_duplicata (id_nota_fiscal, numero, vencimento,"
                " valor) VALUES (%1, 1, DATE '2027-01-15', 131), (%1, 2, DATE '2027-02-15', 0);")
                .arg(id));
    janela.selecao = {nfe};
  }
  // The callback captures this scenario by pointer, so the scenario must outlive it. The text is
  // extracted during the call, while the document reference is valid.
  edocs::SaidaRelatorio saida() {
    return [this](const reports::Document& d, const QString& nome, bool visualizar) {
      saidas.append({nome, visualizar});
      textos << textoPdf(d);
    };
  }
  // This is an UPDATE only: the company must already have a row in parametros for the flag to
  // change.
  void tarja(int v) {
    db.exec(QStringLiteral("UPDATE zorva_ven.parametros SET nfe_tarja_cancelada = %1 WHERE"
                           " codigo_empresa = %2")
                .arg(v)
                .arg(nfe.codigo_empresa));
  }
};

TEST(ConferenciaNFe, CopiaDeConferenciaComItensEDuplicatas) {
  REQUIRE_DATABASE();
  CenarioConferencia c;
  ASSERT_GT(c.nfe.id_nota_fiscal, 0);
  edocs::previewConferencia(c.janela, c.janela.selecao, c.saida());
  // Stops before saidas[0] is read when nothing was delivered, and shows the window's warnings as
  // the likely reason.
  ASSERT_EQ(c.saidas.size(), 1) << c.janela.avisos.join(";").toStdString();
  EXPECT_TRUE(c.saidas[0].second);
  const QString t = c.textos[0];
  // The title is checked word by word, so the match does not depend on how the extracted text
  // separates the words. The item total 71 is expected as 71,00 and the due date as 15/01/2027.
  for (const char* esperado :
       {"Documento", "para", "Conferência", "Alcatra resfriada", "Costela bovina", "71,00",
        "15/01/2027", "Fatura / Duplicata", "Cálculo do Imposto", "Dados Adicionais"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado;
  EXPECT_FALSE(t.contains(QStringLiteral("15/02/2027")));  // a duplicate of zero
  EXPECT_FALSE(t.contains(QStringLiteral("Cancelado")));
  EXPECT_TRUE(t.contains(QStringLiteral("Casa de Carnes Boi Gordo")));

  // an authorised NF-e goes through the manager: no local copy
  c.saidas.clear();
  // Works on a copy, so only the situation differs from the NF-e that was previewed above.
  edocs::NFeSelecionada autorizada = c.nfe;
  autorizada.situacao = QStringLiteral("A");
  edocs::previewConferencia(c.janela, {autorizada}, c.saida());
  EXPECT_TRUE(c.saidas.isEmpty());
}

TEST(ConferenciaNFe, CanceladaSomenteComTarjaDaEmpresa) {
  REQUIRE_DATABASE();
  CenarioConferencia c;
  ASSERT_GT(c.nfe.id_nota_fiscal, 0);
  // Only the selection in memory becomes cancelled; the inserted row keeps situation P in the
  // database.
  c.janela.selecao[0].situacao = QStringLiteral("C");
  const auto sel = c.janela.selecao;

  c.tarja(0);
  edocs::previewConferencia(c.janela, sel, c.saida());
  // With the flag at 0 the print call returns false and delivers nothing. The single warning
  // checked below covers both calls, so refusing to print adds no second message.
  EXPECT_FALSE(edocs::imprimeConferenciaCancelada(c.janela, sel, c.saida()));
  EXPECT_TRUE(c.saidas.isEmpty());
  EXPECT_EQ(
      c.janela.avisos,
      QStringList{"ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"});

  c.tarja(1);
  // Printing comes first and previewing second, which fixes the order of the two entries checked
  // below. Nothing was delivered while the flag was 0, so the lists need no clearing.
  EXPECT_TRUE(edocs::imprimeConferenciaCancelada(c.janela, sel, c.saida()));
  edocs::previewConferencia(c.janela, sel, c.saida());
  ASSERT_EQ(c.saidas.size(), 2);
  EXPECT_FALSE(c.saidas[0].second);  // printed
  EXPECT_TRUE(c.saidas[1].second);   // previewed
  for (const QString& t : c.textos) {
    EXPECT_TRUE(t.contains(QStringLiteral("Cancelado")));
    EXPECT_FALSE(t.contains(QStringLiteral("Conferência")));
  }
}

TEST(ConferenciaNFe, LogoLidoUmaVezPorJanela) {
  REQUIRE_DATABASE();
  teste::CenarioEdoc c;
  edocs::LogoJanela logo;
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray png;
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  // The PNG bytes go in as a typed Blob parameter.
  c.sessao.exec(
      QStringLiteral("UPDATE zorva_fis.empresa SET logotipo = $1 WHERE codigo_empresa = 1"),
      {{QVariant(png), data::FieldType::Blob}});
  EXPECT_EQ(logo.logo(c.sessao, 1).size(), QSize(4, 4));
  c.sessao.exec(QStringLiteral("UPDATE zorva_fis.empresa SET logotipo = NULL"));
  // The column is now NULL for every company, so a 4 x 4 image can only come from what the object
  // kept after its first read. The counter of 1 confirms it.
  EXPECT_EQ(logo.logo(c.sessao, 1).size(), QSize(4, 4));
  EXPECT_EQ(logo.leituras(), 1);
}

TEST(ConferenciaNFe, PerguntaDosBoletosMesmoComNaoNaPrimeira) {
  REQUIRE_DATABASE();
  teste::CenarioEdoc c;
  edocs::NFeSelecionada n = c.notas(QStringLiteral("situacao = 'A'"), 1).value(0);
  ASSERT_GT(n.id_nota_fiscal, 0);
  c.janela.selecao = {n};
  const QString boletos =
      QStringLiteral("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?");
  struct Caso {
    const char* parametro;
    bool pergunta;
  } casos[] = {{"NULL", false}, {"0", false}, {"1", true}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.parametro);
    // The value goes into the SQL as bare text, so "NULL" becomes an SQL NULL. The upsert is
    // needed because from the second case on the company already has its row.
    c.db.exec(
        QStringLiteral("INSERT INTO zorva_fin.parametros (codigo_empresa, enviar_email_boleto)"
                       " VALUES (%1, %2) ON CONFLICT (codigo_empresa) DO UPDATE SET"
                       " enviar_email_boleto = EXCLUDED.enviar_email_boleto")
            .arg(n.codigo_empresa)
            .arg(QString::fromLatin1(k.parametro)));
    // Questions and steps recorded by the previous case would otherwise satisfy or spoil the
    // checks of this one.
    c.janela.perguntas.clear();
    c.janela.passos.clear();
    // The first answer is no and the second is yes. With the parameter at 1 the slips question
    // must still appear after the no, and its yes must lead to gerenciarEnvioBoletos.
    c.janela.respostas = {false, true};
    edocs::reenviarEmailFacade(c.janela);
    EXPECT_EQ(c.janela.perguntas.contains(boletos), k.pergunta);
    EXPECT_EQ(c.janela.passos.contains(QStringLiteral("gerenciarEnvioBoletos")), k.pergunta);
  }
}

}  // namespace
