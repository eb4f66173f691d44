// The tolerant reads of a row's field by name, and the first-row reads of a statement.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/RowFields.h"
#include "platform/data/Session.h"

using namespace data;
using testing_support::TestDatabase;

namespace {

// A field present with a value, present and null, absent: each read as the helpers say,
// whatever the case of the name.
TEST(RowFields, PresentNullAndMissingFields) {
  MemDataSet m;
  m.setFieldDefs(
      {{"COD", FieldType::Integer}, {"VALOR", FieldType::Float}, {"NOME", FieldType::String}});
  m.open();
  m.appendRow({7, QVariant(), "Alfa"});
  const struct {
    const char* nome;
    QVariant valor;
    QString texto;
    double numero;
    bool nulo;
  } casos[] = {
      {"cod", 7, "7", 7, false},
      {"Nome", "Alfa", "Alfa", 0, false},
      {"VALOR", QVariant(), "", 0, true},
      {"AUSENTE", QVariant(), "", 0, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(fieldValue(m, c.nome).toString(), c.valor.toString());
    EXPECT_EQ(fieldValue(m, c.nome).isNull(), c.valor.isNull());
    EXPECT_EQ(fieldValue(m, QString::fromLatin1(c.nome)).toString(), c.valor.toString());
    EXPECT_EQ(fieldText(m, c.nome), c.texto);
    EXPECT_EQ(fieldNumber(m, c.nome), c.numero);
    EXPECT_EQ(fieldIsNull(m, c.nome), c.nulo);
  }
}

// A write goes to a field the row has and is skipped for one it has not.
TEST(RowFields, WriteOnlyWhereTheFieldIs) {
  MemDataSet m;
  m.setFieldDefs({{"NOME", FieldType::String}});
  m.open();
  m.appendRow({"Alfa"});
  m.edit();
  setFieldIfPresent(m, "nome", "Beta");
  EXPECT_NO_THROW(setFieldIfPresent(m, "AUSENTE", "Gama"));
  m.post();
  EXPECT_EQ(fieldText(m, "NOME"), "Beta");
  EXPECT_EQ(m.fieldCount(), 1);
}

// No row, a NULL, a value, another column: what the first-row reads answer.
TEST(RowFields, FirstRowOfAStatement) {
  REQUIRE_DATABASE();
  TestDatabase db;
  Session s;
  s.adopt(db.conn());
  const struct {
    const char* caso;
    const char* sql;
    int coluna;
    QVariant valor;
    QString texto;
  } casos[] = {
      {"no row", "SELECT 1 WHERE false", 0, QVariant(), ""},
      {"null", "SELECT NULL::numeric", 0, QVariant(), ""},
      {"value", "SELECT 12.5::numeric, 'b'", 0, 12.5, "12.5"},
      {"second column", "SELECT 1, 'b' UNION ALL SELECT 2, 'c'", 1, "b", "b"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const Result r = s.exec(QString::fromLatin1(c.sql));
    EXPECT_EQ(firstValue(r, c.coluna).isNull(), c.valor.isNull());
    EXPECT_EQ(firstValue(r, c.coluna).toString(), c.valor.toString());
    EXPECT_EQ(firstText(r, c.coluna), c.texto);
    if (c.coluna == 0) {
      EXPECT_EQ(firstValue(s, QString::fromLatin1(c.sql)).toString(), c.valor.toString());
      EXPECT_EQ(firstText(s, QString::fromLatin1(c.sql)), c.texto);
    }
  }
  // Values travel bound.
  EXPECT_EQ(firstText(s, QStringLiteral("SELECT $1::text || $2::text"), {{"a"}, {"b"}}), "ab");
  s.drop();
}

}  // namespace
