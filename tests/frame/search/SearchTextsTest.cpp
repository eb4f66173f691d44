// The texts the search dialogs build: comparisons with their bound values, and the
// statement a title click orders.
#include <gtest/gtest.h>

#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/dialogs/PesquisaPecas.h"

namespace {

TEST(Predicado, EachOperatorComparesWithTheBoundValueAndLikeWordsMatchAsTyped) {
  const struct {
    const char* operador;
    const char* valor;
    const char* sql;
    const char* ligado;
    bool like;
  } casos[] = {
      {"Contendo", " ab ", "LIKE :VALOR_PESQUISA", "%ab%", true},
      {"Iniciado", "AB", "LIKE :VALOR_PESQUISA", "AB%", true},
      {"Finalizado", "AB", "LIKE :VALOR_PESQUISA", "%AB", true},
      // The word's own wildcards and escape character are escaped.
      {"Contendo", "100%", "LIKE :VALOR_PESQUISA", "%100\\%%", true},
      {"Iniciado", "a_b", "LIKE :VALOR_PESQUISA", "a\\_b%", true},
      {"Finalizado", "c:\\tmp", "LIKE :VALOR_PESQUISA", "%c:\\\\tmp", true},
      // Quotes and statement text are only a value.
      {"Iniciado", "O'Brien'; DROP TABLE x; --", "LIKE :VALOR_PESQUISA",
       "O'Brien'; DROP TABLE x; --%", true},
      {"=", " 5 ", "= :VALOR_PESQUISA", "5", false},
      {"<", "5", "< :VALOR_PESQUISA", "5", false},
      {"<=", "5", "<= :VALOR_PESQUISA", "5", false},
      {">", "5", "> :VALOR_PESQUISA", "5", false},
      {">=", "5", ">= :VALOR_PESQUISA", "5", false},
      {"<>", "a%", "<> :VALOR_PESQUISA", "a%", false},
      // Anything else is no operator of ours: equality.
      {"; DELETE", "5", "= :VALOR_PESQUISA", "5", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.operador) + " / " + c.valor);
    const Comparacao r = Predicado(QString::fromUtf8(c.operador), QString::fromUtf8(c.valor));
    EXPECT_EQ(r.sql, QString::fromUtf8(c.sql));
    EXPECT_EQ(r.valor, QString::fromUtf8(c.ligado));
    EXPECT_EQ(r.like, c.like);
  }
}

TEST(OrdenaSqlPorTitulo, KeepsTheConditionDropsTheOldOrderAndTogglesTheDirection) {
  const QString asc = " ASC /* ORDER ASC */";
  const QString desc = " DESC /* ORDER DESC */";
  const struct {
    QString sql, campo, esperado;
  } casos[] = {
      {"select a \"Nome\" from t", "Nome", "select a \"Nome\" from t order by \"Nome\"" + asc},
      {"select a from t WHERE a = :WordSearch ORDER BY a", "a",
       "select a from t  where a = :WordSearch order by \"a\"" + asc},
      {"select a from t where a > 1 order by \"a\"" + asc, "a",
       "select a from t  where a > 1 order by \"a\"" + desc},
      {"select a from t where a > 1 order by \"a\"" + desc, "a",
       "select a from t  where a > 1 order by \"a\"" + asc},
      // Another column starts ascending.
      {"select a, b from t order by \"a\"" + asc, "b", "select a, b from t  order by \"b\"" + asc},
      // WHERE and ORDER BY of sub-selects, literals and comments are not the statement's.
      {"select (select max(x) from u where u.id = t.id order by 1) m from t where t.n = 'order by "
       "where'"
       " /* Clausula ORDER BY */ order by m",
       "m",
       "select (select max(x) from u where u.id = t.id order by 1) m from t  where t.n = 'order by "
       "where' /* Clausula ORDER BY */ order by \"m\"" +
           asc},
      {"select nowhere, \"where\" from t", "nowhere",
       "select nowhere, \"where\" from t order by \"nowhere\"" + asc},
      // A line comment at the end does not swallow the ordering.
      {"select a from t -- PRG 1\nwhere a = 1 -- fim", "a",
       "select a from t -- PRG 1\n where a = 1 -- fim\n order by \"a\"" + asc},
      // Quotes in a column name are doubled.
      {"select 1 \"a\"\"b\"", "a\"b", "select 1 \"a\"\"b\" order by \"a\"\"b\"" + asc},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sql.toStdString());
    EXPECT_EQ(OrdenaSqlPorTitulo(c.sql, c.campo), c.esperado);
  }
}

TEST(MontaPesquisa, WrapsTheStatementBetweenTheMarkers) {
  EXPECT_EQ(frame::MontaPesquisa("select 1 a", {}, {}),
            (QStringList{"SELECT * FROM (", "select 1 a", ") X", "/* Clausula WHERE */",
                         "/* Clausula ORDER BY */"}));
  EXPECT_EQ(
      frame::MontaPesquisa("select 1 a", "WHERE \"a\" = :VALOR_PESQUISA", "ORDER BY \"a\""),
      (QStringList{"SELECT * FROM (", "select 1 a", ") X", "/* Clausula WHERE */",
                   "WHERE \"a\" = :VALOR_PESQUISA", "/* Clausula ORDER BY */", "ORDER BY \"a\""}));
}

// Documents show masked only in a column titled for them, and only when they have the
// digits of a CNPJ or a CPF; anything else shows as it is.
TEST(TextoDaCelula, MasksCnpjAndCpfInDocumentColumnsOnly) {
  const struct {
    const char* coluna;
    const char* texto;
    const char* mostrado;
  } casos[] = {
      {"CGC", "12345678000190", "12.345.678/0001-90"},
      {"CNPJ", "12345678000190", "12.345.678/0001-90"},
      {"CNPJ/CPF", "12345678909", "123.456.789-09"},
      {"CPF", " 12345678909 ", "123.456.789-09"},
      {"cgc fornecedor", "12345678000190", "12.345.678/0001-90"},
      {"CGC", "12.345.678/0001-90", "12.345.678/0001-90"},  // already masked
      {"CGC", "1234567800019", "1234567800019"},            // 13 digits
      {"CGC", "EX0000000001", "EX0000000001"},              // a foreign supplier's code
      {"CGC", "", ""},
      {"Código", "12345678000190", "12345678000190"},
      {"Inscrição Estadual", "12345678909", "12345678909"},
      {"CGCX", "12345678000190", "12345678000190"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.coluna);
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(
        frame::pesquisa::TextoDaCelula(QString::fromUtf8(c.coluna), QString::fromUtf8(c.texto)),
        QString::fromUtf8(c.mostrado));
  }
}

}  // namespace
