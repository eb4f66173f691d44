// Amounts, rates and factors read from the columns' decimal text and written back so
// that the database receives them exactly.
#include <gtest/gtest.h>

#include "tests/platform/data/Print.h"

#include <functional>
#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/money/Money.h"

using namespace data;
using money::Factor;
using money::Money;
using money::Rate;
using testing_support::TestDatabase;

namespace {

// The refusal message, or "" when the call went through.
QString refusal(const std::function<void()>& f) {
  try {
    f();
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Usage) << e.message().toStdString();
    return e.message();
  }
  return {};
}

class FieldMoney : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(
        db->exec("create table t (id int primary key, valor numeric(20,2), aliquota numeric(9,4),"
                 " fator numeric(18,8), real float8, inteiro int, texto text);"
                 "insert into t values"
                 " (1, 1234.56, 12.3456, 5.2, 0.1, 7, '1.234,56'),"
                 " (2, 12345678901234567.89, 4.65, 0.00000001, 2.675, -3, '-0,05'),"
                 " (3, null, null, null, null, null, null),"
                 " (4, -0.05, -0.0001, -1.5, -1e-05, 0, ''),"
                 " (5, 0, 0, 0, 'NaN', 0, 'abc')"));
    s.open(db->conninfo());
    upd.modifySql = {"update t set valor = :VALOR, aliquota = :ALIQUOTA, fator = :FATOR,",
                     " real = :REAL, texto = :TEXTO where id = :OLD_ID"};
    q = std::make_unique<Query>(s);
    q->setSql(QStringList{"select id, valor, aliquota, fator, real, inteiro, texto", "from t",
                          "order by id"});
    q->setCachedUpdates(true);
    q->setUpdateObject(&upd);
    q->open();
  }
  Field& f(const char* name) { return q->fieldByName(name); }
  QString stored(int id) {
    return db->scalar(QStringLiteral("select concat_ws(' ', coalesce(valor::text, '<null>'),"
                                     " coalesce(aliquota::text, '<null>'), coalesce(fator::text,"
                                     " '<null>'), coalesce(real::text, '<null>'),"
                                     " coalesce(texto, '<null>')) from t where id = %1")
                          .arg(id));
  }

  std::unique_ptr<TestDatabase> db;
  Session s;
  UpdateSql upd;
  std::unique_ptr<Query> q;
};

}  // namespace

TEST_F(FieldMoney, ReadsTheColumnsDecimalTextExactly) {
  const struct {
    int id;
    qint64 valor, aliquota, fator, real, inteiro;
    const char* texto;  // cents of TEXTO, or its refusal
  } rows[] = {
      // 0.1 in float8 is 0.1000000000000000055...: its text "0.1" is what it stands for
      {1, 123456, 123456, 520000000, 10, 700, "123456"},
      // seventeen digits of whole reais: a double would have lost the cents
      {2, 1234567890123456789, 46500, 1, 268, -300, "-5"},
      {3, 0, 0, 0, 0, 0, "0"},  // NULL reads as 0
      // -1e-05 is half a thousandth of a cent away from 0: to the cent it is -0.00
      {4, -5, -1, -150000000, 0, 0, "0"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    ASSERT_TRUE(q->locate("ID", r.id));
    EXPECT_EQ(f("VALOR").asMoney().cents(), r.valor);
    EXPECT_EQ(f("ALIQUOTA").asRate().units(), r.aliquota);
    EXPECT_EQ(f("FATOR").asFactor().units(), r.fator);
    EXPECT_EQ(f("REAL").asMoney().cents(), r.real);
    EXPECT_EQ(f("INTEIRO").asMoney().cents(), r.inteiro);
    EXPECT_EQ(QString::number(f("TEXTO").asMoney().cents()), QString::fromLatin1(r.texto));
    // A plain statement's row reads the same cents.
    const Result p =
        s.exec(QStringLiteral("select valor, real, inteiro, texto from t where id = %1").arg(r.id));
    EXPECT_EQ(p.asMoney(0, 0).cents(), r.valor);
    EXPECT_EQ(p.asMoney(0, 1).cents(), r.real);
    EXPECT_EQ(p.asMoney(0, 2).cents(), r.inteiro);
    EXPECT_EQ(QString::number(p.asMoney(0, 3).cents()), QString::fromLatin1(r.texto));
  }
  // Rates and factors round their extra decimals away from zero, as the column would.
  ASSERT_TRUE(q->locate("ID", 1));
  EXPECT_EQ(f("ALIQUOTA").asMoney().cents(), 1235);
  EXPECT_EQ(f("REAL").asRate().units(), 1000);
  ASSERT_TRUE(q->locate("ID", 2));
  EXPECT_EQ(f("FATOR").asMoney().cents(), 0);
}

TEST_F(FieldMoney, RefusesWhatIsNotAnAmount) {
  ASSERT_TRUE(q->locate("ID", 5));
  EXPECT_EQ(refusal([&] { f("REAL").asMoney(); }),
            QString::fromUtf8("'NaN' não é um número válido."));
  EXPECT_EQ(refusal([&] { f("TEXTO").asMoney(); }),
            QString::fromUtf8("'abc' não é um número válido."));
  ASSERT_TRUE(q->locate("ID", 2));
  // 12345678901234567.89 in hundred-millionths passes 64 bits
  EXPECT_EQ(refusal([&] { f("VALOR").asFactor(); }),
            QString::fromUtf8(
                "O número 12345678901234567.89 está fora do intervalo de um valor monetário."));
}

TEST_F(FieldMoney, WritesTheDecimalTheDatabaseKeeps) {
  ASSERT_TRUE(q->locate("ID", 1));
  q->edit();
  f("VALOR").setAsMoney(Money(999999999999999));  // 9.999.999.999.999,99: fifteen digits
  f("ALIQUOTA").setAsRate(Rate(175));
  f("FATOR").setAsFactor(*Factor::fromText("1234567,12345678"));
  f("REAL").setAsMoney(Money(-5));
  f("TEXTO").setAsMoney(Money(123456));
  // What the fields read before the save is what they were given.
  EXPECT_EQ(f("VALOR").asMoney(), Money(999999999999999));
  EXPECT_EQ(f("ALIQUOTA").asRate(), Rate(175));
  EXPECT_EQ(f("FATOR").asFactor().text(), "1234567.12345678");
  EXPECT_EQ(f("TEXTO").asMoney(), Money(123456));
  q->post();
  ASSERT_TRUE(q->locate("ID", 4));
  q->edit();
  // Sixteen digits do not fit the edit buffer exactly: refused, the field unchanged.
  EXPECT_EQ(
      refusal([&] { f("VALOR").setAsMoney(Money(1000000000000000)); }),
      QString::fromUtf8("O número 10000000000000.00 tem mais dígitos do que o campo 'valor' guarda "
                        "exatamente."));
  EXPECT_EQ(f("VALOR").asMoney(), Money(-5));
  f("VALOR").setAsMoney(Money());
  q->post();
  s.startTransaction();
  q->applyUpdates();
  s.commit();
  EXPECT_EQ(stored(1), "9999999999999.99 0.0175 1234567.12345678 -0.05 1234.56");
  EXPECT_EQ(stored(4), "0.00 -0.0001 -1.50000000 -1e-05 <null>");
}

// The same on a local data set, whose numbers live only in the edit buffer.
TEST(FieldMoneyLocal, ReadsBackWhatWasWritten) {
  MemDataSet m;
  m.setFieldDefs(
      {{"VALOR", FieldType::Float}, {"COD", FieldType::Integer}, {"DESCR", FieldType::String}});
  m.open();
  m.append();
  const Money cases[] = {Money(0),
                         Money(1),
                         Money(-1),
                         Money(267),
                         Money(123456),
                         Money(-999999999999999),
                         Money(999999999999999)};
  for (const Money c : cases) {
    SCOPED_TRACE(c.text().toStdString());
    m.fieldByName("VALOR").setAsMoney(c);
    m.fieldByName("DESCR").setAsMoney(c);
    EXPECT_EQ(m.fieldByName("VALOR").asMoney(), c);
    EXPECT_EQ(m.fieldByName("DESCR").asMoney(), c);
    EXPECT_EQ(m.fieldByName("DESCR").asString(), c.text());
  }
  m.fieldByName("VALOR").setAsFloat(2.675);  // typed as a double: the decimal it stands for
  EXPECT_EQ(m.fieldByName("VALOR").asMoney(), Money(268));
  m.fieldByName("COD").setAsMoney(Money(250));  // a whole field rounds as it always does
  EXPECT_EQ(m.fieldByName("COD").asInteger(), 3);
  EXPECT_EQ(m.fieldByName("COD").asMoney(), Money(300));
  m.fieldByName("DESCR").setAsString("1.234,5");  // typed text, read as a user types it
  EXPECT_EQ(m.fieldByName("DESCR").asMoney(), Money(123450));
  m.fieldByName("VALOR").clear();
  EXPECT_EQ(m.fieldByName("VALOR").asMoney(), Money());
  m.cancel();
}
