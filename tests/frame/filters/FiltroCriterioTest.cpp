// The criterion grammar of the filter dialogs: what it accepts, the SQL and bound
// values it gives, and what it refuses.
#include <gtest/gtest.h>

#include "frame/routines/FiltroCriterio.h"

namespace f = frame::filtro;
using data::FieldType;

namespace {

// The columns a criterion may use; a name not listed here, such as SENHA, is refused. The last
// name holds a blank and quotation marks, so its quoted form has to double them.
const QVector<f::Coluna> Colunas{{"NOME", FieldType::String},
                                 {"VALOR", FieldType::Float},
                                 {"DATA", FieldType::Date},
                                 {"CODIGO", FieldType::Integer},
                                 {"Nome \"composto\"", FieldType::String}};

// Builds an expected value under the name of its parameter: v(2, ...) belongs to :FILTRO_2.
f::Valor v(int n, const QVariant& x, FieldType t) {
  return {QStringLiteral("FILTRO_%1").arg(n), x, t};
}

// A criterion as typed, the SQL it must give, and the values in the order of their parameter
// numbers.
struct Aceito {
  const char* texto;
  const char* sql;
  QVector<f::Valor> valores;
};

TEST(FiltroCriterio, AcceptedCriteriaGiveQuotedColumnsAndBoundValues) {
  const QDate d1(2024, 2, 1), d2(2024, 2, 28);
  // A comma is a decimal sign in a comparison, so 1,5 is the number 1.5, but within IN it
  // separates: (1,5, 7) gives the three values 1, 5 and 7. Whole numbers are bound as LargeInt and
  // others as Float. LIKE on a column that is not text compares a cast of it, and NOT before a
  // bare condition gains parentheses.
  const Aceito casos[] = {
      {"", "", {}},
      {" \"NOME\" = 'O''Brien'", "\"NOME\" = :FILTRO_1", {v(1, "O'Brien", FieldType::String)}},
      {"nome <> 'x'", "\"NOME\" <> :FILTRO_1", {v(1, "x", FieldType::String)}},
      {"\"VALOR\" >= 10", "\"VALOR\" >= :FILTRO_1", {v(1, 10LL, FieldType::LargeInt)}},
      {"\"VALOR\" < 1,5", "\"VALOR\" < :FILTRO_1", {v(1, 1.5, FieldType::Float)}},
      {"VALOR <= -2.25", "\"VALOR\" <= :FILTRO_1", {v(1, -2.25, FieldType::Float)}},
      {"VALOR != 3", "\"VALOR\" <> :FILTRO_1", {v(1, 3LL, FieldType::LargeInt)}},
      // A number met by a text column is compared as the text typed.
      {"NOME = 0012", "\"NOME\" = :FILTRO_1", {v(1, "0012", FieldType::String)}},
      {" \"DATA\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND '28/02/2024'",
       "\"DATA\" BETWEEN :FILTRO_1 AND :FILTRO_2",
       {v(1, d1, FieldType::Date), v(2, d2, FieldType::Date)}},
      // A text that is no date goes as text: the database decides.
      {"DATA = 'ontem'", "\"DATA\" = :FILTRO_1", {v(1, "ontem", FieldType::Unknown)}},
      {" \"NOME\" like 'AB%'", "\"NOME\" LIKE :FILTRO_1", {v(1, "AB%", FieldType::String)}},
      {"VALOR NOT LIKE '%5'",
       "CAST(\"VALOR\" AS text) NOT LIKE :FILTRO_1",
       {v(1, "%5", FieldType::String)}},
      {"CODIGO IN (1,5, 7)",
       "\"CODIGO\" IN (:FILTRO_1, :FILTRO_2, :FILTRO_3)",
       {v(1, 1LL, FieldType::LargeInt), v(2, 5LL, FieldType::LargeInt),
        v(3, 7LL, FieldType::LargeInt)}},
      {"NOME NOT IN ('a', 'b')",
       "\"NOME\" NOT IN (:FILTRO_1, :FILTRO_2)",
       {v(1, "a", FieldType::String), v(2, "b", FieldType::String)}},
      {"DATA IS NULL OR NOME is not null", "\"DATA\" IS NULL OR \"NOME\" IS NOT NULL", {}},
      {" ( NOME = 'a' OR NOME = 'b' ) AND NOT (VALOR > 0) AND NOT CODIGO = 1",
       "(\"NOME\" = :FILTRO_1 OR \"NOME\" = :FILTRO_2) AND NOT (\"VALOR\" > :FILTRO_3) AND "
       "NOT (\"CODIGO\" = :FILTRO_4)",
       {v(1, "a", FieldType::String), v(2, "b", FieldType::String), v(3, 0LL, FieldType::LargeInt),
        v(4, 1LL, FieldType::LargeInt)}},
      {"((\"Nome \"\"composto\"\"\" = '--;/*'))",
       "((\"Nome \"\"composto\"\"\" = :FILTRO_1))",
       {v(1, "--;/*", FieldType::String)}},
  };
  for (const Aceito& c : casos) {
    SCOPED_TRACE(c.texto);
    // Names are counted within this object, so a new one for each case lets the numbers start at
    // 1.
    f::Nomes nomes;
    f::Criterio r;
    // An unexpected refusal ends the whole test here, because there would be no result to compare.
    ASSERT_NO_THROW(r = f::analisa(QString::fromUtf8(c.texto), Colunas, nomes));
    EXPECT_EQ(r.sql, QString::fromUtf8(c.sql));
    EXPECT_EQ(r.valores, c.valores);
  }
}

TEST(FiltroCriterio, RefusedCriteriaSayWhy) {
  // The left side must be a listed column and the right side a literal, so both 1 = 1 and NOME =
  // VALOR are refused. The connector E belongs to the table rows tested further down; typed text
  // takes AND and OR. A plain text that is no date is accepted, but within TO_DATE the date must
  // exist and the format must match.
  const struct {
    const char* texto;
    const char* motivo;
  } casos[] = {
      {"NOME IN (SELECT senha FROM usuarios)", "Sub-consultas não são permitidas no critério."},
      {"(SELECT 1) = 1", "Sub-consultas não são permitidas no critério."},
      {"NOME = 'a'; DELETE FROM t",
       "O critério deve ser uma única condição (\";\" não é permitido)."},
      {"upper(NOME) = 'A'", "Funções não são permitidas no critério: upper."},
      {"NOME = pg_sleep(10)", "Funções não são permitidas no critério: pg_sleep."},
      {"NOME = 'a' -- resto", "Comentários não são permitidos no critério."},
      {"NOME = 'a' /* x */", "Comentários não são permitidos no critério."},
      {"SENHA = 'x'", "Campo não disponível: SENHA."},
      {"\"X\".\"NOME\" = 'a'", "Caractere não permitido no critério: ."},
      {"NOME = :SENHA", "Caractere não permitido no critério: :"},
      {"VALOR::text = '1'", "Caractere não permitido no critério: :"},
      {"(NOME = 'a'", "Parênteses não balanceados."},
      {"NOME = 'a')", "Parênteses não balanceados."},
      {"NOME = 'a", "Texto sem o apóstrofo final."},
      {"NOME 'a'", "Operador esperado após o campo NOME."},
      {"NOME = VALOR", "Valor esperado em vez de \"VALOR\"."},
      {"NOME = 'a' NOME = 'b'", "Texto inesperado: \"NOME\"."},
      {"1 = 1", "Campo esperado em vez de \"1\"."},
      {"DATA = TO_DATE('31/02/2024', 'DD-MM-YYYY')", "Data inválida: '31/02/2024'."},
      {"DATA = TO_DATE('01/02/2024', 'YYYY')", "TO_DATE espera o formato 'DD-MM-YYYY'."},
      {"NOME LIKE 5", "LIKE espera um texto entre apóstrofos."},
      {"NOME = 'a' E NOME = 'b'", "Texto inesperado: \"E\"."},
      // Digits of other scripts are no number (they used to be read as 0).
      {"VALOR = \u0661\u0662", "Número inválido: \u0661\u0662"},
      {"CODIGO IN (1, \u0663)", "Número inválido: \u0663"},
      {"VALOR > 1.\u0665", "Número inválido: 1.\u0665"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    f::Nomes nomes;
    try {
      f::analisa(QString::fromUtf8(c.texto), Colunas, nomes);
      // Without this line a criterion that was accepted by mistake would pass unnoticed, since the
      // checks sit in the catch block.
      ADD_FAILURE() << "accepted";
    } catch (const f::ErroCriterio& e) {
      EXPECT_EQ(e.motivo(), QString::fromUtf8(c.motivo));
    }
  }
  // Deep nesting is refused, not a crash.
  f::Nomes nomes;
  // The 500 pairs are balanced and the condition inside is valid, so the depth is the only ground
  // for refusal.
  EXPECT_THROW(f::analisa(QString(500, u'(') + "NOME = 'a'" + QString(500, u')'), Colunas, nomes),
               f::ErroCriterio);
}

TEST(FiltroCriterio, ParameterNamesAvoidTheStatementsOwn) {
  // The statement already uses filtro_1. Names are compared without regard to case, so FILTRO_1 is
  // passed over and the two values become FILTRO_2 and FILTRO_3.
  f::Nomes nomes({"filtro_1", "EMPRESA"});
  const auto r = f::analisa("NOME = 'a' AND VALOR = 1", Colunas, nomes);
  EXPECT_EQ(r.sql, "\"NOME\" = :FILTRO_2 AND \"VALOR\" = :FILTRO_3");
}

// Each entry is a column name, quoted or not, with an optional desc that comes out in lower case.
// The names are matched without regard to case, quoted in their listed spelling and joined by
// commas.
TEST(FiltroCriterio, OrderingQuotesListedNamesAndKeepsDesc) {
  EXPECT_EQ(f::ordenacao({"NOME desc"}, Colunas), "\"NOME\" desc");
  EXPECT_EQ(f::ordenacao({"valor", "\"DATA\" DESC", "Nome \"composto\" desc"}, Colunas),
            "\"VALOR\",\"DATA\" desc,\"Nome \"\"composto\"\"\" desc");
  // An entry has to match a listed column as a whole. Text after a valid name, as in the next
  // check, is refused and not passed on.
  EXPECT_THROW(f::ordenacao({"1; drop table t"}, Colunas), f::ErroCriterio);
  EXPECT_THROW(f::ordenacao({"NOME, (select 1)"}, Colunas), f::ErroCriterio);
}

// Text is put between apostrophes, with inner ones doubled. A date is read as day, month and year
// and padded, so 1/2/2024 becomes 01/02/2024; an impossible date or another order of parts gives
// no literal. The remaining class returns the text unchanged.
TEST(FiltroCriterio, ButtonLiteralsByColumnClass) {
  EXPECT_EQ(f::literal(f::Classe::Texto, "D'Ávila"), "'D''Ávila'");
  EXPECT_EQ(f::literal(f::Classe::Data, "1/2/2024"), "TO_DATE('01/02/2024', 'DD-MM-YYYY')");
  EXPECT_EQ(f::literal(f::Classe::Data, "31/02/2024"), std::nullopt);
  EXPECT_EQ(f::literal(f::Classe::Data, "2024-02-01"), std::nullopt);
  EXPECT_EQ(f::literal(f::Classe::Outro, "1,5"), "1,5");
  EXPECT_EQ(f::classeDe(FieldType::DateTime), f::Classe::Data);
  // A memo column falls into the class without quoting rules, not into the text class.
  EXPECT_EQ(f::classeDe(FieldType::Memo), f::Classe::Outro);
}

// A row holds connector, column, operator and two values, and becomes one line of the condition
// with its values bound as in typed criteria.
TEST(FiltroCriterio, TableRowsGiveOneLineEach) {
  // The first row drops its connector but keeps the two blanks that follow it; later ones turn E
  // into AND and OU into OR. The operators place the percent signs in the value and not in the
  // SQL: INICIADO makes AB%, CONTENDO %7% and FINALIZADO %Z. ENTRE uses both values, DENTRO splits
  // the first at its commas, and NULO binds nothing.
  const struct {
    f::Linha linha;
    bool primeira;
    const char* sql;
    QVector<f::Valor> valores;
  } casos[] = {
      {{"E", "nome", "IGUAL", "O'Brien", ""},
       true,
       "  \"NOME\" = :FILTRO_1",
       {v(1, "O'Brien", FieldType::String)}},
      {{"OU", "VALOR", "MAIOR IGUAL", "1,5", ""},
       false,
       "OR  \"VALOR\" >= :FILTRO_1",
       {v(1, 1.5, FieldType::Float)}},
      {{"E", "NOME", "INICIADO", "AB", ""},
       false,
       "AND  \"NOME\" LIKE :FILTRO_1",
       {v(1, "AB%", FieldType::String)}},
      {{"E", "CODIGO", "CONTENDO", "7", ""},
       false,
       "AND  CAST(\"CODIGO\" AS text) LIKE :FILTRO_1",
       {v(1, "%7%", FieldType::String)}},
      {{"E", "NOME", "FINALIZADO", "Z", ""},
       false,
       "AND  \"NOME\" LIKE :FILTRO_1",
       {v(1, "%Z", FieldType::String)}},
      {{"E", "DATA", "ENTRE", "01/02/2024", "28/02/2024"},
       false,
       "AND  \"DATA\" BETWEEN :FILTRO_1 AND :FILTRO_2",
       {v(1, QDate(2024, 2, 1), FieldType::Date), v(2, QDate(2024, 2, 28), FieldType::Date)}},
      {{"E", "CODIGO", "DENTRO", " 1, 2 ", ""},
       false,
       "AND  \"CODIGO\" IN (:FILTRO_1, :FILTRO_2)",
       {v(1, 1LL, FieldType::LargeInt), v(2, 2LL, FieldType::LargeInt)}},
      {{"E", "NOME", "NULO", "", ""}, false, "AND  \"NOME\" IS NULL", {}},
      {{"E", "VALOR", "DIFERENTE", "abc", ""},
       false,
       "AND  \"VALOR\" <> :FILTRO_1",
       {v(1, "abc", FieldType::Unknown)}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sql);
    f::Nomes nomes;
    // Filled by the call through a reference, so each case starts with an empty list to compare.
    QVector<f::Valor> valores;
    EXPECT_EQ(f::linha(c.linha, c.primeira, Colunas, nomes, valores), QString::fromUtf8(c.sql));
    EXPECT_EQ(valores, c.valores);
  }

  // Shared by the refusals below; only the exceptions are checked, not what these two hold
  // afterwards.
  f::Nomes nomes;
  QVector<f::Valor> valores;
  EXPECT_THROW(f::linha({"E", "SENHA", "IGUAL", "1", ""}, true, Colunas, nomes, valores),
               f::ErroCriterio);
  // The text for DENTRO must be a plain list of values. A closing parenthesis or a SELECT within
  // it raises an error instead of reaching the SQL.
  EXPECT_THROW(f::linha({"E", "CODIGO", "DENTRO", "1) OR (1=1", ""}, true, Colunas, nomes, valores),
               f::ErroCriterio);
  EXPECT_THROW(
      f::linha({"E", "CODIGO", "DENTRO", "select id from t", ""}, true, Colunas, nomes, valores),
      f::ErroCriterio);
  // An impossible date has an error type of its own. This differs from abc for the number column
  // above, which is still bound, as a value of unknown type.
  EXPECT_THROW(f::linha({"E", "DATA", "IGUAL", "31/02/2024", ""}, true, Colunas, nomes, valores),
               f::DataInvalida);
  // A number typed with digits of other scripts is refused, saying so.
  for (const char* valor : {"\u0661\u0662", "1,\u0665"}) {
    SCOPED_TRACE(valor);
    try {
      f::linha({"E", "VALOR", "IGUAL", QString::fromUtf8(valor), ""}, true, Colunas, nomes,
               valores);
      ADD_FAILURE() << "accepted";
    } catch (const f::ErroCriterio& e) {
      EXPECT_EQ(e.motivo(), QStringLiteral("Número inválido: ") + QString::fromUtf8(valor));
    }
  }
}

}  // namespace
