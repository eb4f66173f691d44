/*
 * Tests a registry that maps routine names to functions, and its use with a name stored in a
 * configuration column. Localiza trims the name and matches it by exact case; Executa takes the
 * name from the given column and calls the routine with the remaining arguments. Registrations
 * outlive a test, so each name added is removed again. A name that leads nowhere throws
 * ErroCarregandoDll, which stays distinct from errors thrown by the routine itself.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "tests/frame/routines/RoutinesFixture.h"
#include "invoices/windows/U_ImpressaoConfigurada.h"

namespace {

using Rotinas = impressao::RotinasImpressao<QStringList&, double>;

class ImpressaoConfigurada : public ::testing::Test {
 protected:
  void SetUp() override {
    Rotinas::Registra(QStringLiteral("imprime_nota_entrada"),
                      [](QStringList& log, double chave) { log << QString::number(chave); });
    Rotinas::Registra(QStringLiteral("imprime_com_falha"),
                      [](QStringList&, double) { throw std::logic_error("papel acabou"); });
  }
  void TearDown() override {
    Rotinas::Remove(QStringLiteral("imprime_nota_entrada"));
    Rotinas::Remove(QStringLiteral("imprime_com_falha"));
  }
};

TEST_F(ImpressaoConfigurada, ConfiguredNamesFindTheirRoutineTrimmedAndCaseSensitive) {
  const struct {
    QVariant nome;
    bool encontra;
  } casos[] = {
      {QStringLiteral("imprime_nota_entrada"), true},
      {QStringLiteral("  imprime_nota_entrada \t"), true},
      {QStringLiteral("Imprime_Nota_Entrada"), false},
      {QStringLiteral("imprime_nota"), false},
      {QStringLiteral(""), false},
      {QStringLiteral("   "), false},
      {QVariant(), false},
  };
  for (const auto& c : casos) {
    if (c.encontra) {
      QStringList log;
      Rotinas::Localiza(c.nome)(log, 42);
      EXPECT_EQ(log, QStringList{QStringLiteral("42")}) << c.nome.toString().toStdString();
    } else {
      // Caught by hand instead of with EXPECT_THROW, because the error's text is checked as well.
      try {
        Rotinas::Localiza(c.nome);
        ADD_FAILURE() << "found " << c.nome.toString().toStdString();
      } catch (const ErroCarregandoDll& e) {
        EXPECT_STREQ(e.what(), "erro tratado");
      }
    }
  }
}

// The name is registered at this point, but under the argument list (QStringList&, double). The
// registry for (double) is a separate one, so a routine cannot be called with arguments it does
// not take.
TEST_F(ImpressaoConfigurada, ARoutineOfAnotherArgumentListIsNotFound) {
  EXPECT_THROW(
      impressao::RotinasImpressao<double>::Localiza(QStringLiteral("imprime_nota_entrada")),
      ErroCarregandoDll);
}

TEST_F(ImpressaoConfigurada, TheRoutinesOwnErrorsAreNotTheLookupError) {
  QStringList log;
  try {
    Rotinas::Localiza(QStringLiteral("imprime_com_falha"))(log, 1);
    // The lookup error is caught first, so it would be told apart even if it derived from
    // std::logic_error.
    ADD_FAILURE();
  } catch (const ErroCarregandoDll&) {
    ADD_FAILURE() << "a failing routine must not look like a missing one";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "papel acabou");
  }
}

class ImpressaoConfiguradaBanco : public RoutinesFixture {};

TEST_F(ImpressaoConfiguradaBanco, TheConfigurationColumnNamesTheRoutine) {
  // This fixture does not inherit the registrations of the one above, so the test adds and removes
  // its own.
  Rotinas::Registra(QStringLiteral("imprime_nota_entrada"),
                    [](QStringList& log, double chave) { log << QString::number(chave); });
  ASSERT_TRUE(db->exec("ALTER TABLE zorva.config_zorva ADD COLUMN rotina_teste text"));
  QStringList log;
  // Null column: the caller's error.
  EXPECT_THROW(Rotinas::Executa(QStringLiteral("rotina_teste"), log, 7), ErroCarregandoDll);
  ASSERT_TRUE(db->exec("UPDATE zorva.config_zorva SET rotina_teste = ' imprime_nota_entrada '"));
  Rotinas::Executa(QStringLiteral("rotina_teste"), log, 7);
  EXPECT_EQ(log, QStringList{QStringLiteral("7")});
  ASSERT_TRUE(db->exec("UPDATE zorva.config_zorva SET rotina_teste = 'IMPRIME_NOTA_ENTRADA'"));
  EXPECT_THROW(Rotinas::Executa(QStringLiteral("rotina_teste"), log, 8), ErroCarregandoDll);
  // Still only the 7: the failed lookup ran nothing with the key 8.
  EXPECT_EQ(log, QStringList{QStringLiteral("7")});
  Rotinas::Remove(QStringLiteral("imprime_nota_entrada"));
}

}  // namespace
