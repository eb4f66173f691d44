// The manager window's rules without the window: the checks of a selection before its
// documents are printed or mailed, the company's emission by the manager and the ICMS
// payment guide of the cattle purchase an NF-e settled.

#include <gtest/gtest.h>

#include "edocs/rules/GerenciadorEdoc.h"
#include "tests/edocs/CenarioEdoc.h"

namespace {

// Checks the manager window's selection rules and two rules that read the database by calling the
// edocs functions directly. The selection tests are tables of cases: nota builds each selected
// invoice, with emission form 1 unless a case says otherwise, and the expected refusal is compared
// as a whole text, an empty one meaning accepted. The other tests open a CenarioEdoc, change rows
// through c.db and then ask the rule through c.sessao, so the rows must be written before the rule
// is called.
edocs::NFeSelecionada nota(const QVariant& numero, const char* situacao, int forma = 1) {
  edocs::NFeSelecionada n;
  n.numero_documento = numero;
  n.situacao = QLatin1String(situacao);
  n.forma_emissao = forma;
  return n;
}

// The blank at the end belongs to the text: the cases compare the whole string, so trimming it on
// either side breaks them.
const QString kSelecione = QStringLiteral("Atenção! Selecione uma nota para prosseguir! ");

// notas holds the refused numbers alone, joined by a comma without a blank, such as "14,16".
QString recusaImpressao(const QString& notas) {
  return QStringLiteral("Não é permitido a impressão dos Documentos da(s) nota(s) ") + notas +
         QStringLiteral(
             " pois somente é permitido a impressão de Documentos de notas fiscais "
             "Autorizadas ou Emitidas em Contingência! ");
}

QString recusaEmail(const QString& notas) {
  return QStringLiteral("Para a(s) nota(s) ") + notas +
         QStringLiteral(
             " selecionada(s) não é permitido envio de email! Somente é permitido "
             "enviar e-mail de notas fiscais Autorizadas ou Canceladas! ");
}

// Situation A passes in the normal form. Forms 4 and 5 let D and P through as well, but the form
// does not rescue every letter: note 16 is G under form 4 and is still refused, while note 15
// between the two refused ones is left out of the list.
TEST(RegrasGerenciadorEdoc, PrintingNeedsAuthorisedOrContingencyDocuments) {
  struct Caso {
    const char* nome;
    QList<edocs::NFeSelecionada> selecao;
    QString recusa;
  };
  // A selection without a number is still refused, and its place in the text stays empty instead
  // of showing a zero.
  const Caso casos[] = {
      {"nothing selected", {}, kSelecione},
      {"authorised", {nota(10, "A")}, QString()},
      {"refused under EPEC", {nota(11, "D", 4)}, QString()},
      {"processing under FS-DA", {nota(12, "P", 5)}, QString()},
      {"processing in the normal form", {nota(13, "P")}, recusaImpressao(QStringLiteral("13"))},
      {"cancelled and denied, in order",
       {nota(14, "C"), nota(15, "A"), nota(16, "G", 4)},
       recusaImpressao(QStringLiteral("14,16"))},
      {"not yet numbered", {nota(QVariant(), "D")}, recusaImpressao(QString())},
      {"a lower-case letter is not authorised",
       {nota(17, "a")},
       recusaImpressao(QStringLiteral("17"))},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(edocs::recusaSelecaoImpressao(c.selecao), c.recusa) << c.nome;
}

// Here the emission form gives no right: note 22 is P under form 4, which printing would accept,
// and it is refused. C changes sides too, being accepted for mail and refused for printing.
TEST(RegrasGerenciadorEdoc, MailNeedsAuthorisedOrCancelledDocuments) {
  struct Caso {
    const char* nome;
    QList<edocs::NFeSelecionada> selecao;
    QString recusa;
  };
  const Caso casos[] = {
      {"nothing selected", {}, kSelecione},
      {"authorised and cancelled", {nota(20, "A"), nota(21, "C")}, QString()},
      {"contingency is not enough", {nota(22, "P", 4)}, recusaEmail(QStringLiteral("22"))},
      {"the refused ones listed",
       {nota(23, "D"), nota(24, "A"), nota(25, "G")},
       recusaEmail(QStringLiteral("23,25"))},
      {"an empty situation", {nota(26, "")}, recusaEmail(QStringLiteral("26"))},
  };
  for (const Caso& c : casos) EXPECT_EQ(edocs::recusaSelecaoEmail(c.selecao), c.recusa) << c.nome;
}

TEST(RegrasGerenciadorEdoc, TheCompanyIssuesThroughTheManagerOnlyWithUtilizaNfeOne) {
  teste::CenarioEdoc c;
  const double empresa =
      c.db.scalar(QStringLiteral("SELECT min(codigo_empresa) FROM zorva_ven.parametros"))
          .toDouble();
  // valor is pasted into the UPDATE as it stands, so "NULL" becomes the SQL null and not a text.
  struct Caso {
    const char* valor;
    bool emite;
  };
  for (const Caso& k : {Caso{"1", true}, Caso{"0", false}, Caso{"2", false}, Caso{"NULL", false}}) {
    // The same row is rewritten on each turn. A failed update must end the test, or the check
    // below would read the value of the previous case.
    ASSERT_TRUE(c.db.exec(
        QStringLiteral("UPDATE zorva_ven.parametros SET utiliza_nfe = %1 WHERE codigo_empresa = %2")
            .arg(QLatin1String(k.valor))
            .arg(empresa)));
    EXPECT_EQ(edocs::emiteNFeManager(c.sessao, empresa), k.emite) << k.valor;
  }
  // A company code with no parameters row must answer false rather than fail.
  EXPECT_FALSE(edocs::emiteNFeManager(c.sessao, 999999));
}

TEST(RegrasGerenciadorEdoc, TheGuideOfTheCattlePurchaseAnFENFeSettled) {
  teste::CenarioEdoc c;
  const QString empresa =
      c.db.scalar(QStringLiteral("SELECT min(codigo_empresa) FROM zorva_fis.empresa"));
  const QString entidade =
      c.db.scalar(QStringLiteral("SELECT min(id_entidade) FROM zorva_ven.entidade"));
  // Builds the whole chain the rule has to follow: invoice 880 to settlement 1, settlement 1 to
  // order 7001, order 7001 to guide 123, and a parameter row for the company.
  ASSERT_TRUE(c.db.exec(
      QStringLiteral(
          "INSERT INTO zorva_pec.ordem_compra_gado (id_ordem_compra_gado, id_entidade,"
          " codigo_empresa, data_ordem) VALUES (7001, %1, %2, DATE '2024-01-10');"
          "INSERT INTO zorva_pec.acerto VALUES (1, 7001);"
          "INSERT INTO zorva_pec.acerto_nota_fiscal VALUES (1, 880);"
          "INSERT INTO zorva_pec.ordem_compra_guia_rec_icms (id_ordem_compra_gado, numero_guia)"
          " VALUES (7001, '123');"
          "INSERT INTO zorva_pec.parametro_ordem_compra_gado VALUES (%2, 1)")
          .arg(entidade, empresa)));
  struct Caso {
    const char* nome;
    const char* origem;
    QVariant sequencial;
    bool guia;
  };
  // Each refused case differs from the first in one value only: the origin, an invoice number
  // outside the settlement, or a null number.
  const Caso casos[] = {
      {"settled FE invoice", "FE", 880, true},
      {"another origin reads nothing", "NE", 880, false},
      {"an FE invoice no settlement holds", "FE", 881, false},
      {"an FE invoice without its incoming invoice", "FE", QVariant(), false},
  };
  for (const Caso& k : casos)
    EXPECT_EQ(edocs::existeGuiaRecolhimentoNFe(c.sessao, QLatin1String(k.origem), k.sequencial,
                                               empresa.toInt()),
              k.guia)
        << k.nome;
  // Without the company's guides, none counts.
  ASSERT_TRUE(c.db.exec(QStringLiteral("DELETE FROM zorva_pec.parametro_ordem_compra_gado")));
  // Repeats the accepted case with the chain untouched, so only the deleted parameter row can turn
  // the answer to false.
  EXPECT_FALSE(
      edocs::existeGuiaRecolhimentoNFe(c.sessao, QStringLiteral("FE"), 880, empresa.toInt()));
}

}  // namespace
