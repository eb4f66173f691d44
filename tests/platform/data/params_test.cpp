/*
 * Covers named parameters in two independent halves, with no database. parseSql rewrites :NAME
 * placeholders to $n and lists the names, and a ParamList carries values across a change of
 * statement and hands them out in the order of such a list. The name lists given to ParamList are
 * written by hand, so a parser failure does not disturb its test.
 */
#include <gtest/gtest.h>

#include "tests/platform/data/Print.h"

#include "platform/data/Params.h"

using namespace data;

TEST(ParseSql, PlaceholdersAndWhatIsNotAParameter) {
  struct Case {
    const char* in;
    const char* sql;
    // One entry per distinct name, spelled as first met; index i belongs to $i+1, so ":1, :2, :1"
    // yields two names and reuses $1.
    QStringList names;
  };
  const Case cases[] = {
      {"select * from t where a = :A and b = :b",
       "select * from t where a = $1 and b = $2",
       {"A", "b"}},
      // the same name, in any case, is one parameter
      {"where a = :ID or b = :id or c = :Id", "where a = $1 or b = $1 or c = $1", {"ID"}},
      {"values (:1, :2, :1)", "values ($1, $2, $1)", {"1", "2"}},
      {"select x::numeric, :V::text from t", "select x::numeric, $1::text from t", {"V"}},
      {"select ':NAO', 'it''s :NAO', :SIM", "select ':NAO', 'it''s :NAO', $1", {"SIM"}},
      {"select \"col:NAO\" from t where a=:A", "select \"col:NAO\" from t where a=$1", {"A"}},
      {"select 1 -- :NAO\n, :A", "select 1 -- :NAO\n, $1", {"A"}},
      {"select /* :NAO /* :NAO */ :NAO */ :A", "select /* :NAO /* :NAO */ :NAO */ $1", {"A"}},
      {"select E'\\' :NAO', :A", "select E'\\' :NAO', $1", {"A"}},
      {"do $$ begin x := :NAO; end $$; select :A",
       "do $$ begin x := :NAO; end $$; select $1",
       {"A"}},
      {"select $t$ :NAO $t$, :A", "select $t$ :NAO $t$, $1", {"A"}},
      {"select to_char(d, 'HH24:MI:SS'), :A", "select to_char(d, 'HH24:MI:SS'), $1", {"A"}},
      {"select :NOTA_ENTRADA_ID,:X", "select $1,$2", {"NOTA_ENTRADA_ID", "X"}},
      {"/* Clausula WHERE */ where a = :Ç", "/* Clausula WHERE */ where a = $1", {"Ç"}},
      {"select 'unterminated :NAO", "select 'unterminated :NAO", {}},
  };
  for (const Case& c : cases) {
    const ParsedSql p = parseSql(QString::fromUtf8(c.in));
    EXPECT_EQ(p.sql, QString::fromUtf8(c.sql)) << c.in;
    EXPECT_EQ(p.names, c.names) << c.in;
  }
}

TEST(ParamList, RebuildKeepsValuesAndBindNamesTheMissingOne) {
  ParamList params;
  params.rebuild({"ID_NOTA", "EMPRESA"});
  params.byName("id_nota").setAsFloat(12);
  params.byName("EMPRESA").setAsString("7");
  // the statement changes: EMPRESA stays, DATA is new
  params.rebuild({"Empresa", "DATA"});
  ASSERT_EQ(params.count(), 2);
  // EMPRESA moved from index 1 to 0: values follow the name, matched without regard to case, not
  // the position.
  EXPECT_EQ(params[0].value().toString(), "7");
  EXPECT_EQ(params[0].dataType(), FieldType::String);
  EXPECT_EQ(params.find("ID_NOTA"), nullptr);
  try {
    params.bind({"Empresa", "DATA"});
    FAIL() << "bind accepted a parameter with no value";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Usage);
    EXPECT_EQ(e.message(), QString::fromUtf8("Parâmetro não informado: DATA"));
  }
  // An explicit clear counts as informed, so bind now passes a null where the untouched parameter
  // was refused.
  params.byName("data").clear();
  const auto bound = params.bind({"Empresa", "DATA"});
  ASSERT_EQ(bound.size(), 2);
  EXPECT_TRUE(bound[1].value.isNull());
  // For an unknown name byName throws, while find above answers nullptr.
  EXPECT_THROW(params.byName("NADA"), DatabaseError);
}
