// The rules of a title's cost distribution: the rights, the completeness check, the
// minimum term, the commitment group, the invoice lock, the totals and the account's
// cost-object rule.
#include <gtest/gtest.h>

#include <QLocale>

#include "payables/rules/RateioTitulo.h"

using namespace titulos;

namespace {

// Checks the rules around a title's cost distribution by calling each with plain values or a small
// input struct, without a database. The checks that can refuse return an optional message: empty
// means allowed, otherwise its text and type are compared as well. Amounts are exact, so one cent
// decides the completeness check. One test changes the process-wide default locale and sets it to
// C again before it ends.
money::Money reais(const char* t) { return *money::Money::fromText(QString::fromLatin1(t)); }

// Two gates in order. The first needs an employee row and permite equal to 1, and refuses with the
// general text even when alterar is 1. The second applies only with approval on, a title in
// situation A or V and an origin other than P, and then needs alterar equal to 1.
TEST(RateioTitulo, PermissionRefusalsAndTheirTexts) {
  const QString semAcesso = QStringLiteral(
      "Usuário não possui permissão para %1 a Distribuição "
      "Financeira !");
  const QString aprovados = QStringLiteral(
      "Usuário não possui permissão para %1 a Distribuição Financeira de Títulos Aprovados ou "
      "Vistados !");
  struct {
    bool funcionario;
    // An empty right is refused just as 0 is, in either gate.
    std::optional<int> permite, alterar;
    bool aprovacao;
    const char* situacao;
    const char* origem;
    // In these rows the action changes only the verb in the message, not the decision.
    AcaoDistribuicao acao;
    QString esperado;  // empty: allowed
  } casos[] = {
      {false, 1, 1, false, "N", "D", AcaoDistribuicao::Adicionar, semAcesso.arg("adicionar")},
      {true, 0, 1, false, "N", "D", AcaoDistribuicao::Alterar, semAcesso.arg("alterar")},
      {true, std::nullopt, 1, false, "N", "D", AcaoDistribuicao::Excluir, semAcesso.arg("excluir")},
      {true, 1, 0, false, "A", "D", AcaoDistribuicao::Alterar, {}},  // approval off
      {true, 1, 0, true, "N", "D", AcaoDistribuicao::Alterar, {}},   // pending title
      {true, 1, 0, true, "A", "P", AcaoDistribuicao::Alterar, {}},   // a forecast
      {true, 1, 0, true, "A", "D", AcaoDistribuicao::Alterar, aprovados.arg("alterar")},
      {true, 1, 0, true, "V", "M", AcaoDistribuicao::Excluir, aprovados.arg("excluir")},
      {true, 1, std::nullopt, true, "V", "M", AcaoDistribuicao::Adicionar,
       aprovados.arg("adicionar")},
      {true, 1, 1, true, "A", "D", AcaoDistribuicao::Excluir, {}},
  };
  for (const auto& c : casos) {
    DireitosDistribuicaoTitulo d;
    d.temFuncionario = c.funcionario;
    d.permiteExcluirDistribFin = c.permite;
    d.alterarDistribuicao = c.alterar;
    d.aprovacaoPagamento = c.aprovacao;
    d.situacaoAprovacao = QString::fromLatin1(c.situacao);
    d.origem = QString::fromLatin1(c.origem);
    const auto r = verificaPermissaoDistribuicao(c.acao, d);
    SCOPED_TRACE(c.esperado.toStdString());
    if (c.esperado.isEmpty()) {
      EXPECT_FALSE(r.has_value());
    } else {
      // Must be fatal: the next lines read through the optional.
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(r->mensagem, c.esperado);
      EXPECT_EQ(r->tipo, TipoMensagem::Informacao);
    }
  }
}

// The sum of the lines must equal the title's value exactly: 33,33 x 3 = 99,99 is refused for
// 100,00, and so is 100,01. The check is skipped when the window is view-only, when the species
// does not require a distribution, or when the title has no value.
TEST(RateioTitulo, LinesMustAddUpToTheTitleWhateverTheLocale) {
  // The check must not depend on the workstation's number format.
  for (const QLocale& local : {QLocale(QLocale::Portuguese, QLocale::Brazil),
                               QLocale(QLocale::English, QLocale::UnitedStates)}) {
    // The default is shared by the whole process and is picked up by each QLocale built without
    // arguments later. Brazil and the United States swap the decimal and thousands separators, so
    // text parsed or formatted through the default would differ between the two rounds.
    QLocale::setDefault(local);
    struct {
      bool editavel, obriga;
      const char* valor;
      money::Money soma;
      bool recusa;
    } casos[] = {
        {true, true, "100.00", reais("33.33") + reais("33.33") + reais("33.34"), false},
        {true, true, "100.00", reais("33.33") * 3, true},
        {true, true, "100.00", money::Money{}, true},    // no line at all
        {true, true, "100.00", reais("100.01"), true},   // more than the title
        {true, false, "100.00", reais("99.99"), false},  // the species does not require it
        {false, true, "100.00", reais("99.99"), false},  // opened view-only
        {true, true, "0", reais("5"), false},            // a title without value
    };
    for (const auto& c : casos) {
      EntradaVerificaRateio e;
      e.editavel = c.editavel;
      e.especieObrigaRateio = c.obriga;
      e.valorTitulo = reais(c.valor);
      e.somaLinhas = c.soma;
      EXPECT_EQ(verificaRateio(e).has_value(), c.recusa) << c.valor << " " << c.soma.cents();
    }
  }
  // Under the C locale the message below must still show 1.234.567,80, so its separators cannot
  // come from the default locale.
  QLocale::setDefault(QLocale::c());
  // editavel is left unset here, and the refusal expected below relies on it defaulting to true.
  EntradaVerificaRateio e;
  e.especieObrigaRateio = true;
  e.valorTitulo = reais("1234567.80");
  e.somaLinhas = reais("99.99");
  const auto r = verificaRateio(e);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->tipo, TipoMensagem::Erro);
  EXPECT_EQ(
      r->mensagem,
      QStringLiteral("O total do rateio custo ( 99,99 ) não confere com o \nvalor do título ( "
                     "1.234.567,80 ) !"));
}

// A commitment value of 0 or more replaces the company's, even when lower: with 10 and 5, a term
// of 7 passes. -1 means no parameter and falls back to the company's. A term equal to the minimum
// passes: 10 days against 10 is accepted, 9 is refused.
TEST(RateioTitulo, MinimumTermOfTheCompanyOrOfTheCommitment) {
  struct {
    qint64 empresa, empenho, dias;
    std::optional<qint64> recusaCom;  // the minimum named in the refusal
  } casos[] = {
      {10, 0, 1, std::nullopt},  // the commitment's 0 allows any term
      {10, -1, 9, 10},           // no commitment parameter: the company's
      {10, -1, 10, std::nullopt},
      {0, 15, 14, 15},  // the commitment's replaces a company without one
      {0, -1, 0, std::nullopt},
      {10, 5, 7, std::nullopt},
  };
  for (const auto& c : casos) {
    const auto r = verificaPrazoMinimo(c.empresa, c.empenho, c.dias);
    // Fatal so that recusaCom is read below only when both sides agree that there is a refusal.
    ASSERT_EQ(r.has_value(), c.recusaCom.has_value()) << c.empresa << " " << c.empenho;
    if (r) {
      EXPECT_EQ(
          r->mensagem,
          QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(*c.recusaCom));
      EXPECT_EQ(r->tipo, TipoMensagem::Informacao);
    }
  }
}

// The match is exact and case-sensitive: a lowercase d is refused although D is accepted.
TEST(RateioTitulo, CommitmentGroupMustBeExpensesOrNonOperating) {
  for (const char* t : {"D", "I"}) EXPECT_FALSE(verificaGrupoEmpenho(QString::fromLatin1(t)));
  for (const char* t : {"R", "C", "", "d"}) {
    const auto r = verificaGrupoEmpenho(QString::fromLatin1(t));
    ASSERT_TRUE(r.has_value()) << t;
    EXPECT_EQ(r->tipo, TipoMensagem::Erro);
    EXPECT_EQ(r->mensagem, QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo "
                                          "'Despesas' ou 'Não Operacionais' !"));
  }
}

// The invoice manages the cost only when all conditions hold together: an invoice exists, both
// origins are M, and the entry date is valid and not before a valid cut date. Entry on the cut day
// itself counts, the day before does not.
TEST(RateioTitulo, InvoiceLockAndRegeneration) {
  const QDate corte(2026, 1, 1);
  struct {
    bool nota;
    const char *titulo, *origemNota;
    QDate entrada, sistema;
    bool gerido;
  } casos[] = {
      {true, "M", "M", QDate(2026, 1, 1), corte, true},
      {true, "M", "M", QDate(2025, 12, 31), corte, false},  // entered before the cut
      {true, "M", "M", QDate(2026, 2, 1), QDate(), false},  // no cut date: no lock
      {true, "D", "M", QDate(2026, 2, 1), corte, false},
      {true, "M", "F", QDate(2026, 2, 1), corte, false},
      {false, "M", "M", QDate(2026, 2, 1), corte, false},
      {true, "M", "M", QDate(), corte, false},
  };
  for (const auto& c : casos) {
    // Filled by position, so the order of the struct's fields matters: the two origins have the
    // same type, as do the two dates, and swapping either pair would still compile.
    EntradaBloqueioNota e{c.nota, QString::fromLatin1(c.titulo), QString::fromLatin1(c.origemNota),
                          c.entrada, c.sistema};
    EXPECT_EQ(custoGeridoPelaNota(e), c.gerido) << c.titulo << c.entrada.toString().toStdString();
    // With true the refusal follows custoGeridoPelaNota exactly; with false the same input passes
    // even when the invoice manages the cost.
    EXPECT_EQ(verificaBloqueioNota(e, true).has_value(), c.gerido);
    EXPECT_FALSE(verificaBloqueioNota(e, false).has_value());  // value or note only
  }
  // Regeneration needs the first flag, a cut date and a day not before it, and then either no
  // lines yet (second flag false) or a changed value (third flag true).
  EXPECT_TRUE(regeneracaoDevida(true, false, false, corte, corte));
  EXPECT_TRUE(regeneracaoDevida(true, true, true, corte, corte.addDays(3)));
  EXPECT_FALSE(regeneracaoDevida(true, true, false, corte, corte));     // lines, same value
  EXPECT_FALSE(regeneracaoDevida(true, false, false, QDate(), corte));  // no cut date
  EXPECT_FALSE(regeneracaoDevida(true, false, false, corte, corte.addDays(-1)));
  EXPECT_FALSE(regeneracaoDevida(false, false, true, corte, corte));
}

// The remainder is the title less what is distributed: 1250,50 - 1000 = 250,50. The warning writes
// it with a comma, no thousands separator and no trailing zero, hence 250,5.
TEST(RateioTitulo, TotalsAndTheWarningAfterADeletion) {
  const money::Money titulo = reais("1250.50");
  const TotaisRateio sem = totaisRateio(titulo, false, money::Money{});
  EXPECT_EQ(sem.aDistribuir, titulo);  // a new line proposes the whole value
  EXPECT_EQ(
      avisoRestante(titulo, sem),
      QStringLiteral("Atenção! Faltam 1250,5 a serem distribuídos na apuração dos custos!!!"));
  const TotaisRateio parte = totaisRateio(titulo, true, reais("1000"));
  EXPECT_EQ(parte.distribuido, reais("1000"));
  EXPECT_EQ(parte.aDistribuir, reais("250.50"));
  EXPECT_EQ(avisoRestante(titulo, parte),
            QStringLiteral("Atenção! Faltam 250,5 a serem distribuídos na apuração dos custos!!!"));
  // No warning when nothing is left, nor when the lines exceed the title, here by 49,50.
  EXPECT_FALSE(avisoRestante(titulo, totaisRateio(titulo, true, titulo)));
  EXPECT_FALSE(avisoRestante(titulo, totaisRateio(titulo, true, reais("1300"))));
  EXPECT_EQ(valorComoTexto(reais("100")), QStringLiteral("100"));
  EXPECT_EQ(valorComoTexto(reais("0.05")), QStringLiteral("0,05"));
}

// The first number decides alone when it is 0: the cost object is cleared whatever the second
// says. When it is 1, a second number of exactly 1 fills the object in, while 0 or 3 leaves it
// free.
TEST(RateioTitulo, AccountDecidesTheCostObject) {
  EXPECT_EQ(objetoCustoDaConta(1, 1), ObjetoCustoConta::Preenche);
  EXPECT_EQ(objetoCustoDaConta(1, 3), ObjetoCustoConta::Libera);
  EXPECT_EQ(objetoCustoDaConta(1, 0), ObjetoCustoConta::Libera);
  EXPECT_EQ(objetoCustoDaConta(0, 1), ObjetoCustoConta::Limpa);
  EXPECT_EQ(objetoCustoDaConta(0, 0), ObjetoCustoConta::Limpa);
}

}  // namespace
