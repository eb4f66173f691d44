// The SQL-text and value helpers that need no database.
#include <gtest/gtest.h>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/data/MemDataSet.h"
#include "frame/routines/Funcoes.h"
#include "frame/Homologacao.h"

namespace {

// Checks the text and value helpers by their exact output, mostly over small tables of input and
// expected result. The SQL helpers get a Query on a default-constructed Session that is not opened
// here, so only statement text and parameter parsing are exercised. RegistroAlterado runs on an
// in-memory data set that is walked through closed, browse, edit and insert states; the steps
// share that one data set, so each cancel or post prepares the next check.
TEST(AjustaMarcadoresSQL, SwitchesEverySectionOfEachMarkerAndBack) {
  data::Session s;
  data::Query q(s);
  const QStringList live{"SELECT * FROM t WHERE 1 = 1",
                         "/*FILTRO(I)*/",
                         "AND X = :X",
                         "/*FILTRO(F)*/",
                         "/*DATA(I)*/ AND d >= :INICIO /*DATA(F)*/",
                         "/*FILTRO(I)*/ AND y::text = :Y /*FILTRO(F)*/"};
  q.setSql(live);
  ASSERT_EQ(q.params().count(), 3);

  // Switching off turns (I) and (F) into (R) and moves the comment's closing mark to the end of
  // the section, so that the text between becomes one comment. Each colon inside is doubled, :X to
  // ::X and y::text to y::::text, and the way back must halve them again.
  AjustaMarcadoresSQL(q, {"FILTRO"}, false);
  EXPECT_EQ(q.sql(), (QStringList{"SELECT * FROM t WHERE 1 = 1", "/*FILTRO(R)", "AND X = ::X",
                                  "FILTRO(R)*/", "/*DATA(I)*/ AND d >= :INICIO /*DATA(F)*/",
                                  "/*FILTRO(R) AND y::::text = ::Y FILTRO(R)*/"}));
  // The switched-off sections are comments: only the live parameter is left.
  ASSERT_EQ(q.params().count(), 1);
  EXPECT_EQ(q.params()[0].name(), QStringLiteral("INICIO"));

  AjustaMarcadoresSQL(q, {"FILTRO"}, true);
  EXPECT_EQ(q.sql(), live);

  AjustaMarcadoresSQL(q, {"DATA", "FILTRO"}, false);
  AjustaMarcadoresSQL(q, {"DATA", "FILTRO"}, true);
  EXPECT_EQ(q.sql(), live);

  // A marker that is not there, or a switch to the state the text already has.
  AjustaMarcadoresSQL(q, {"OUTRO"}, false);
  AjustaMarcadoresSQL(q, {"FILTRO"}, true);
  EXPECT_EQ(q.sql(), live);
}

TEST(SubstituiTexto, LeftToRightNonOverlappingCaseSensitive) {
  const struct {
    const char *texto, *antigo, *novo, *esperado;
  } cases[] = {
      {"aaaa", "aa", "b", "bb"}, {"aaa", "aa", "b", "ba"},        {"Abc abc", "abc", "x", "Abc x"},
      {"abc", "", "x", "abc"},   {"a:b:c", ":", "::", "a::b::c"}, {"", "a", "b", ""},
  };
  // Replaced text is not searched again: ":" to "::" gives a::b::c, and "aaa" gives "ba" because
  // the first match uses up two letters. An empty search text returns the input unchanged.
  for (const auto& c : cases)
    EXPECT_EQ(SubstituiTexto(c.texto, c.antigo, c.novo), QString(c.esperado)) << c.texto;

  data::Session s;
  data::Query q(s);
  q.setSql(QStringList{"SELECT a FROM t", "WHERE a = 'T'", "ORDER BY t"});
  SubstituiTextoSQL(q, "t", "u");
  // The quoted 'T' stays because of its case; both lower-case t are replaced.
  EXPECT_EQ(q.sql(), (QStringList{"SELECT a FROM u", "WHERE a = 'T'", "ORDER BY u"}));
}

TEST(JuntaLinhas, TrimsEachLineAndJoinsWithOneBlank) {
  const struct {
    const char *texto, *esperado;
  } cases[] = {
      {"  um \n dois\t\r\ntres  ", "um dois tres"},
      {"a\n\nb", "a  b"},  // an empty line leaves its blank
      {"a\r\n", "a"},      // a final break opens no line
      {"a\rb", "a b"},
      {"", ""},
      {"\n\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(JuntaLinhas(c.texto), QString(c.esperado)) << c.texto;
}

TEST(SeparaLinhas, DropsLineBreaksAndKeepsEmptyParts) {
  const struct {
    const char *texto, *delimitadores;
    QStringList esperado;
  } cases[] = {
      {"a;b,c", ";,", {"a", "b", "c"}},
      {"a;;b;", ";", {"a", "", "b", ""}},
      {"li\r\nnha;du\npla", ";", {"linha", "dupla"}},
      {"abc", ";", {"abc"}},
      {"", ";", {""}},
  };
  // A line break goes without leaving a blank, so a word cut by one is whole again. Three
  // delimiters give four parts even where nothing stands between or after them, as in a;;b; above.
  for (const auto& c : cases)
    EXPECT_EQ(SeparaLinhas(c.texto, c.delimitadores), c.esperado) << c.texto;
}

TEST(ValueHelpers, MonthNamesConditionAndChargeTypeFormat) {
  EXPECT_EQ(NomeMes(1), QStringLiteral("Janeiro"));
  EXPECT_EQ(NomeMes(3), QStringLiteral("Março"));
  EXPECT_EQ(NomeMes(12), QStringLiteral("Dezembro"));
  EXPECT_EQ(NomeMes(0), QString());
  EXPECT_EQ(NomeMes(13), QString());

  EXPECT_EQ(IIfVariant(1, "s", "n"), QVariant("s"));
  // Zero and a null condition both choose the last argument.
  EXPECT_EQ(IIfVariant(0.0, "s", "n"), QVariant("n"));
  EXPECT_EQ(IIfVariant(QVariant(), "s", "n"), QVariant("n"));

  const struct {
    double id;
    const char* texto;
  } cases[] = {{7, "00007"},   {12345, "12345"}, {123456, "123456"},
               {2.5, "00003"}, {0, "00000"},     {-3, "-00003"}};
  // At least five digits are shown, the minus sign not counted (-3 gives -00003). Longer numbers
  // are not cut, and 2.5 rounds up to 3, not to the even 2.
  for (const auto& c : cases) EXPECT_EQ(FormataEspecieCobranca(c.id), QString(c.texto)) << c.id;
}

// A record's state: edit compares texts (null equals ""), insert counts any value
// (defaults too), a blob counts in any state.
TEST(RegistroAlterado, ByStateAndField) {
  EXPECT_FALSE(RegistroAlterado(nullptr));
  data::MemDataSet ds;
  ds.setFieldDefs({{"CODIGO", data::FieldType::Float},
                   {"NOME", data::FieldType::String},
                   {"FOTO", data::FieldType::Blob}});
  EXPECT_FALSE(RegistroAlterado(&ds));  // closed
  ds.open();
  EXPECT_FALSE(RegistroAlterado(&ds));  // no current record
  ds.appendRow({1.0, QVariant(), QByteArray("img")});
  ds.first();
  EXPECT_FALSE(RegistroAlterado(&ds));  // browse, nothing pending

  ds.edit();
  ds.fieldByName("CODIGO").setValue(1.0);  // the same value typed again
  ds.fieldByName("NOME").setAsString("");  // null -> "" is no change
  EXPECT_FALSE(RegistroAlterado(&ds));
  ds.fieldByName("NOME").setAsString("novo");
  EXPECT_TRUE(RegistroAlterado(&ds));
  ds.cancel();

  ds.edit();
  ds.fieldByName("FOTO").setAsBlob(QByteArray("outra"));
  EXPECT_TRUE(RegistroAlterado(&ds));
  ds.cancel();

  ds.append();
  EXPECT_FALSE(RegistroAlterado(&ds));  // nothing set yet
  ds.fieldByName("CODIGO").setValue(0.0);
  EXPECT_TRUE(RegistroAlterado(&ds));
  ds.cancel();

  // Browse state: a pending blob change counts, a pending text change does not.
  ds.setCachedUpdates(true);
  ds.first();
  ds.edit();
  ds.fieldByName("NOME").setAsString("pendente");
  // With cached updates on, post ends the edit but keeps the change pending.
  ds.post();
  EXPECT_FALSE(RegistroAlterado(&ds));
  ds.edit();
  ds.fieldByName("FOTO").setAsBlob(QByteArray("nova"));
  ds.post();
  EXPECT_TRUE(RegistroAlterado(&ds));

  data::MemDataSet comPadrao;
  comPadrao.setFieldDefs({{"ATIVO", data::FieldType::Float}});
  // The handler sets this default while append runs; nobody types it, and it still counts as a
  // change.
  comPadrao.onNewRecord = [](data::DataSet& d) { d.fieldByName("ATIVO").setValue(1.0); };
  comPadrao.open();
  comPadrao.append();
  EXPECT_TRUE(RegistroAlterado(&comPadrao));
}

}  // namespace
