// Values on their way to a field or to the database: read as a Brazilian user types
// them, and refused with a clear message when they cannot be kept as they stand.
#include <gtest/gtest.h>

#include "tests/platform/data/Print.h"

#include <cmath>
#include <limits>
#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

using namespace data;
using testing_support::TestDatabase;

namespace {

// Sends values through two ways into the data layer, parameters bound to a statement and values
// set on a field, and checks what comes out or which message refuses them. The larger tests run
// tables of cases in which a row gives either a result or the full refusal text. A helper turns a
// thrown error into its message, so accepted and refused rows pass through the same comparisons.
// The bound tests share a fixture with a test database and an open session, while the field test
// works on an in-memory data set alone.
const QString kOutOfRange64 = QString::fromUtf8(
    "O número %1 está fora do intervalo de um campo inteiro (-9223372036854775808 a "
    "9223372036854775807).");
const QString kNul = QString::fromUtf8(
    "O texto contém um caractere nulo (NUL), que não pode ser gravado no banco de dados.");
// The NUL is joined in as a QChar because fromUtf8 on a plain literal stops at the first NUL and
// would give just "ab".
const QString kNulText = QString::fromUtf8("ab") + QChar(0) + QString::fromUtf8("cd");

// The refusal message, or "" when the call went through.
QString refusal(const std::function<void()>& f) {
  try {
    f();
  } catch (const DatabaseError& e) {
    // The kind is checked as well as the message, so an error of another kind fails here even if
    // its text matches. EXPECT does not return, so the caller still gets the message to compare.
    EXPECT_EQ(e.kind(), ErrorKind::Usage) << e.message().toStdString();
    return e.message();
  }
  // Empty means accepted, which is why accepted rows in the tables leave their refusal as {}.
  return {};
}

// Googletest builds a new fixture for each test, so rows left in v by one test are not seen by the
// next.
class BindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec("create table v (n bigint)"));
    s.open(db->conninfo());
  }
  // Declared before the session so that it is destroyed after it: members go in reverse order, and
  // the session is gone before the database it was using.
  std::unique_ptr<TestDatabase> db;
  Session s;
};

}  // namespace

// What the server receives for a value bound with a type: the text it reads back, or
// the message that refused the value before anything was sent.
TEST_F(BindTest, ValuesReachTheServerUnchangedOrAreRefused) {
  struct Case {
    const char* name;
    // The variant's own type matters: 1e20 as a double and twenty nines as text are refused with
    // the number written differently.
    QVariant value;
    FieldType type;
    const char* sent;  // the server's text of $1 ("<null>" for NULL)
    QString refused;   // or the refusal
  };
  // A dot groups thousands in "1.234" but stays a decimal mark in "12.5" and in "0.125", whose
  // three places follow a lone zero. 9007199254740993 is 2^53 + 1, the first whole number a double
  // cannot hold; a detour through double would send it as 9007199254740992.
  const Case cases[] = {
      {"pt-BR thousands into an integer", QString("1.234"), FieldType::LargeInt, "1234", {}},
      {"pt-BR thousands into a number", QString("1.234"), FieldType::Float, "1234", {}},
      {"pt-BR groups and comma", QString("1.234.567,89"), FieldType::Float, "1234567.89", {}},
      {"pt-BR comma", QString("0,5"), FieldType::Float, "0.5", {}},
      {"decimal point kept", QString("12.5"), FieldType::Float, "12.5", {}},
      {"decimal point with three places", QString("0.125"), FieldType::Float, "0.125", {}},
      {"exact past 2^53", QString("9007199254740993"), FieldType::LargeInt, "9007199254740993", {}},
      {"exact past 2^53 into a number",
       QVariant(qlonglong(9007199254740993LL)),
       FieldType::Float,
       "9007199254740993",
       {}},
      {"text past 64 bits", QString("99999999999999999999"), FieldType::LargeInt, nullptr,
       kOutOfRange64.arg("99999999999999999999")},
      {"double past 64 bits", QVariant(1e20), FieldType::LargeInt, nullptr,
       kOutOfRange64.arg("1e+20")},
      {"unsigned past 64 bits", QVariant(quint64(18446744073709551615ULL)), FieldType::Unknown,
       nullptr, kOutOfRange64.arg("18446744073709551615")},
      {"NaN into an integer", QVariant(std::nan("")), FieldType::Integer, nullptr,
       QString::fromUtf8("O valor nan não é um número inteiro válido.")},
      {"text with a NUL", kNulText, FieldType::String, nullptr, kNul},
      {"untyped text with a NUL", kNulText, FieldType::Unknown, nullptr, kNul},
      {"date as typed", QString("31/12/2024"), FieldType::Date, "2024-12-31", {}},
      {"ISO date", QString("2024-12-31"), FieldType::Date, "2024-12-31", {}},
      {"empty date text is NULL", QString(""), FieldType::Date, "<null>", {}},
      {"null QDate is NULL", QVariant(QDate()), FieldType::Date, "<null>", {}},
      {"text that is no date", QString("31/02/2024"), FieldType::Date, nullptr,
       QString::fromUtf8("'31/02/2024' não é uma data válida.")},
      {"word as a date", QString("amanhã"), FieldType::Date, nullptr,
       QString::fromUtf8("'amanhã' não é uma data válida.")},
      {"date only as a date-time",
       QString("31/12/2024"),
       FieldType::DateTime,
       "2024-12-31 00:00:00",
       {}},
      {"text that is no date-time", QString("31/12/2024 25:00:00"), FieldType::DateTime, nullptr,
       QString::fromUtf8("'31/12/2024 25:00:00' não é uma data válida.")},
      {"text that is no time", QString("25:61"), FieldType::Time, nullptr,
       QString::fromUtf8("'25:61' não é uma hora válida.")},
  };
  for (const Case& c : cases) {
    QString got;
    const QString why = refusal([&] {
      // The cast makes the server write back its own reading of the parameter. When the value is
      // refused, exec throws before got is assigned, so got stays empty.
      const Result r = s.exec("select $1::text", {BoundValue{c.value, c.type}});
      got = r.isNull(0, 0) ? QStringLiteral("<null>") : r.text(0, 0);
    });
    EXPECT_EQ(why, c.refused) << c.name;
    // Refused rows have a null pointer here, as there is no server text to compare.
    if (c.sent) {
      EXPECT_EQ(got, QString::fromUtf8(c.sent)) << c.name;
    }
  }
  // The session is usable after every refusal, also inside a transaction.
  s.startTransaction();
  // An error raised by the server would leave the PostgreSQL transaction aborted and make the next
  // insert fail. That insert going through shows that the refusal happened without one.
  EXPECT_EQ(
      refusal([&] {
        s.exec("insert into v values ($1)", {BoundValue{QVariant(1e20), FieldType::LargeInt}});
      }),
      kOutOfRange64.arg("1e+20"));
  s.exec("insert into v values ($1)", {BoundValue{QString("1.234"), FieldType::Float}});
  s.commit();
  // One row is expected, 1234 from the text "1.234"; a second number in the list would mean that
  // the refused insert had written something.
  EXPECT_EQ(db->scalar("select string_agg(n::text, ',') from v"), "1234");
}

// The third of four values is out of range, so 1 and 2 come before the refusal and must not be
// left in the table. It runs once without a transaction and once inside one held by the caller.
TEST_F(BindTest, ARefusedValueInABatchWritesNothingAndLeavesTheSessionUsable) {
  for (bool inTx : {false, true}) {
    if (inTx) s.startTransaction();
    const QVariant values[] = {1, 2, 1e20, 4};
    EXPECT_EQ(refusal([&] {
                // The callback fills in the parameters of row i; here each row has one.
                s.execBatch("insert into v values ($1)", 4, [&](int i, QVector<BoundValue>& v) {
                  v.append(BoundValue{values[i], FieldType::LargeInt});
                });
              }),
              kOutOfRange64.arg("1e+20"));
    s.exec("insert into v values (5)");
    if (inTx) s.commit();
    // Just the 5 inserted afterwards may be there; "1,2,5" would mean that the batch had been
    // partly kept.
    EXPECT_EQ(db->scalar("select string_agg(n::text, ',') from v"), "5");
    // Empties the table for the second pass, which would otherwise read "5,5".
    db->exec("delete from v");
  }
}

TEST_F(BindTest, ANumericBeyond64BitsReadAsAnIntegerIsRefused) {
  Query q(s);
  q.setSql("select 1e20::numeric as grande, 2.5::numeric as meio");
  q.open();
  // The query opens normally, since numeric can hold 1e20; the refusal comes when the field is
  // read as a 64-bit integer.
  EXPECT_EQ(refusal([&] { q.fieldByName("GRANDE").asInteger(); }), kOutOfRange64.arg("1e+20"));
  // The half goes up to 3, where rounding to even would give 2.
  EXPECT_EQ(q.fieldByName("MEIO").asInteger(), 3);
}

// The same rules when a value is set on a field (what the user typed, or code).
TEST(FieldValues, SettersReadPtBRAndRefuseWhatCannotBeKept) {
  MemDataSet m;
  m.setFieldDefs({{"COD", FieldType::Integer},
                  {"BIG", FieldType::LargeInt},
                  {"VALOR", FieldType::Float},
                  {"DESCR", FieldType::String},
                  {"DIA", FieldType::Date},
                  {"HORA", FieldType::Time}});
  m.open();
  // Every case sets its value on this one appended record, which is cancelled at the end and so is
  // not posted.
  m.append();
  struct Case {
    const char* field;
    QVariant value;
    QVariant stored;  // when accepted
    QString refused;
  };
  const QString int32Range = QString::fromUtf8(
      "O número %1 está fora do intervalo de um campo inteiro (-2147483648 a 2147483647).");
  // 3000000000 is past the 32-bit limit of 2147483647, so COD refuses it as text and as a number
  // while BIG keeps it. The byte array is given its length, 5, because otherwise it would end at
  // the NUL.
  const Case cases[] = {
      {"COD", QString("1.234"), QVariant(1234), {}},
      {"VALOR", QString("1.234"), QVariant(1234.0), {}},
      {"VALOR", QString("1.234,5"), QVariant(1234.5), {}},
      {"VALOR", QString("12.5"), QVariant(12.5), {}},
      {"COD", QString("3000000000"), {}, int32Range.arg("3000000000")},
      {"COD", QVariant(qlonglong(3000000000LL)), {}, int32Range.arg("3000000000")},
      {"COD", QVariant(-3e9), {}, int32Range.arg("-3000000000")},
      {"BIG", QString("3000000000"), QVariant(qlonglong(3000000000LL)), {}},
      {"BIG", QString("99999999999999999999"), {}, kOutOfRange64.arg("99999999999999999999")},
      {"BIG", QVariant(1e20), {}, kOutOfRange64.arg("1e+20")},
      {"BIG",
       QVariant(quint64(18446744073709551615ULL)),
       {},
       kOutOfRange64.arg("18446744073709551615")},
      {"DESCR", kNulText, {}, kNul},
      {"DESCR", QVariant(QByteArray("ab\0cd", 5)), {}, kNul},
      {"DIA", QString("31/02/2024"), {}, QString::fromUtf8("'31/02/2024' não é uma data válida.")},
      {"HORA", QString("08:30"), QVariant(QTime(8, 30)), {}},
      {"HORA", QString("25:61"), {}, QString::fromUtf8("'25:61' não é uma hora válida.")},
  };
  for (const Case& c : cases) {
    Field& f = m.fieldByName(c.field);
    // Without this a refused case would still show the value of an earlier one, such as the 1234
    // left in COD.
    f.clear();
    const QString why = refusal([&] { f.setValue(c.value); });
    EXPECT_EQ(why, c.refused) << c.field << " " << c.value.toString().toStdString();
    // For a refused row stored is an invalid variant, so this also checks that the refusal left
    // the cleared field without a value.
    EXPECT_EQ(f.value(), c.stored) << c.field << " " << c.value.toString().toStdString();
  }
  m.cancel();
}
