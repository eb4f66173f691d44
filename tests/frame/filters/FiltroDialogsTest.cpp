// The filter dialogs against a real list query, and the OK/Cancel bases.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QLayout>
#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_Filter.h"
#include "frame/bases/C_EntryGrid2.h"
#include "frame/dialogs/C_Filter5.h"
#include "frame/dialogs/C_FiltroGlobal.h"
#include "frame/dialogs/C_FiltroGlobal2.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

// Heading of the message for a refused criterion. The tests join the parser's reason to it and
// compare the whole text, or check only that the message starts with it where the database
// supplies the rest. The "\r" line breaks are part of the compared text.
const QString ErroFiltro =
    QString::fromUtf8("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r");
// The statement has a parameter of its own, so each wrapped statement has to carry MINIMO along
// with its value. That is why it holds the first place in ParametersValues and the criterion's own
// FILTRO_n follow from index 1.
const QString Base =
    "SELECT * FROM (SELECT id, nome, valor, data FROM filtro_t WHERE id > :MINIMO) B";

// Gives each test a loaded library and an open list query over three rows chosen to tell criteria
// apart: a name with an apostrophe, a value above 100, and a row whose value and date are NULL.
// The tests take "three rows and the SQL still equal to Base" as the sign that the list was left
// alone.
class Filtros : public ::testing::Test {
 protected:
  // The order matters: the library is loaded and tied to the test connection before session() is
  // used, and the table exists before the query over it is opened. REQUIRE_DATABASE() stands ahead
  // of the creation of db, which is why TearDown tests the pointer.
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    frame::Load();
    frame::DBSync(db->conn());
    ASSERT_TRUE(db->exec(
        "CREATE TABLE filtro_t (id integer, nome varchar(40), valor numeric(12,2), data date);"
        "INSERT INTO filtro_t VALUES (1, 'O''Brien', 10, DATE '2024-02-01'),"
        " (2, 'Ana', 150, DATE '2024-03-10'), (3, 'Bia', NULL, NULL)"));
    lista = std::make_unique<data::Query>(session());
    lista->setSql(Base);
    // With "id > 0" all of the ids 1 to 3 pass, which gives the record count of 3 that later tests
    // compare with.
    lista->paramByName("MINIMO").setAsInteger(0);
    lista->open();
  }
  void TearDown() override {
    // The query was built on the library's session, so it is destroyed before LibExit() and
    // Unload() take the library down.
    lista.reset();
    if (db) {
      frame::LibExit();
      frame::Unload();
    }
  }
  data::Session& session() { return *DataModule_Library->Database1; }
  // Exact matching keeps a name from picking up a longer one that contains it. The ASSERT leaves
  // only this helper, not the calling test, so after a failure the test goes on with the former
  // selection.
  static void seleciona(QListWidget* l, const QString& nome) {
    const auto achados = l->findItems(nome, Qt::MatchExactly);
    ASSERT_EQ(achados.size(), 1);
    l->setCurrentItem(achados.first());
  }
  // What the list window does with the dialog's answer.
  void aplica(const TF_FiltroGlobal& d, const QString& sql) {
    // The new text goes in first because the parameters set below are looked up by name in it.
    // MINIMO is among the dialog's values too, so nothing has to be carried over from the former
    // statement.
    lista->setSql(sql);
    for (const ParametroFiltro& p : d.ParametersValues) {
      lista->paramByName(p.nome).setDataType(p.tipo);
      lista->paramByName(p.nome).setValue(p.valor);
    }
    lista->open();
  }

  std::unique_ptr<testing_support::TestDatabase> db;
  std::unique_ptr<data::Query> lista;
};

// Without a criterion the returned statement has no WHERE of its own, while Query1 gets "where 1 =
// 0", which makes the database check the statement without returning a row. The one parameter
// counted is MINIMO, taken from the list query.
TEST_F(Filtros, EmptyCriterionReturnsTheWrappedStatementAndTestsWithWhereOneEqualsZero) {
  widgets::ScriptedDialogs dialogs;
  TF_FiltroGlobal d;
  d.SQL_MAINTABLE = Base;
  EXPECT_EQ(d.Filtro(*lista, true), "SELECT * FROM ( " + Base + ") X");
  EXPECT_EQ(d.Query1->sqlText(), "SELECT * FROM ( " + Base + ") X where 1 = 0");
  ASSERT_EQ(d.ParametersCount, 1);
  EXPECT_EQ(d.ParametersValues[0].nome, "MINIMO");
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Follows a criterion from the buttons to the rows: the buttons write literals into the memo,
// Filtro() parses the memo and swaps each literal for a FILTRO_n parameter, and aplica() runs the
// result as the list window would.
TEST_F(Filtros, ButtonsComposeTheMemoAndTheParsedCriterionFindsTheRow) {
  widgets::ScriptedDialogs dialogs;
  TF_FiltroGlobal d;
  // The answers are taken in order: one for B_IgualClick, two for the period. The last is written
  // without leading zeros and comes out as 01/02/2024 in the memo. One question more would call
  // takeFirst() on an empty list.
  QStringList respostas{"O'Brien", "01/01/2024", "1/2/2024"};
  d.InputValor = [&](const QString&) { return respostas.takeFirst(); };
  d.SQL_MAINTABLE = Base;
  d.CONDICAO_EXTRA = " id < 100 ";
  d.SetOrderCommaText("id");
  d.Filtro(*lista, true);  // fills the lists
  EXPECT_EQ(d.ListFieldWhere->count(), 4);
  EXPECT_EQ(d.ListFieldOrder->count(), 3);  // "id" is already chosen

  seleciona(d.ListFieldWhere, "nome");
  d.B_IgualClick();
  d.B_EClick();
  seleciona(d.ListFieldWhere, "data");
  d.B_PeriodoClick();
  // The first condition starts with a blank and so does the second. B_EClick adds AND with a blank
  // on each side, hence the two blanks after it. The apostrophe is doubled here because the memo
  // holds SQL text, not a value.
  EXPECT_EQ(d.MemoWhere->toPlainText(),
            " \"nome\" = 'O''Brien' AND  \"data\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND "
            "TO_DATE('01/02/2024', 'DD-MM-YYYY')");

  seleciona(d.ListFieldOrder, "valor");
  d.ckDesc->setChecked(true);
  d.B_AdicionaClick();
  // An item with a blank is quoted as a whole in the comma text, direction included. In the ORDER
  // BY only the field name is quoted: "valor desc" becomes "valor" in quotes followed by a bare
  // desc.
  EXPECT_EQ(d.OrderCommaText(), "id,\"valor desc\"");

  const QString sql = d.Filtro(*lista, true);
  // The criterion and the trimmed CONDICAO_EXTRA each stand in parentheses. AND binds tighter than
  // OR, so without them an OR typed in the memo would let rows past the extra condition.
  EXPECT_EQ(sql, "SELECT * FROM ( " + Base +
                     ") X where (\"nome\" = :FILTRO_1 AND \"data\" BETWEEN :FILTRO_2 AND :FILTRO_3)"
                     " AND (id < 100)/* Clausula ORDER BY */ order by \"id\",\"valor\" desc");
  ASSERT_EQ(d.ParametersCount, 4);
  // Index 0 is MINIMO, so 1 to 3 are FILTRO_1 to FILTRO_3. The name has its single apostrophe
  // back, and the last value is a real date, 1 February, read with the day first.
  EXPECT_EQ(d.ParametersValues[1].valor, QVariant("O'Brien"));
  EXPECT_EQ(d.ParametersValues[3].valor, QVariant(QDate(2024, 2, 1)));
  EXPECT_TRUE(dialogs.messages().isEmpty());

  aplica(d, sql);
  // O'Brien's date is 1 February 2024, the last day of the period, so the row also shows that the
  // end of the period is included.
  ASSERT_EQ(lista->recordCount(), 1);
  EXPECT_EQ(lista->fieldByName("id").asInteger(), 1);

  // "Restaurar" brings back the criterion the dialog was opened with.
  d.B_LimparClick();
  EXPECT_TRUE(d.MemoWhere->toPlainText().isEmpty());
  // What returns is the composed criterion, not the empty memo that went with the first Filtro()
  // call.
  d.B_RestaurarClick();
  EXPECT_TRUE(d.MemoWhere->toPlainText().startsWith(" \"nome\" = "));
}

TEST_F(Filtros, RefusedCriteriaRunNothingAndKeepTheListQuery) {
  // Each case breaks a different rule, and its exact reason tells which check stopped it: a second
  // statement, a sub-query, a function call, a comment, and a field that the list query does not
  // have.
  const struct {
    const char* memo;
    const char* motivo;
  } casos[] = {
      {"nome = 'a'; DROP TABLE filtro_t",
       "O critério deve ser uma única condição (\";\" não é permitido)."},
      {"id IN (SELECT id FROM filtro_t)", "Sub-consultas não são permitidas no critério."},
      {"pg_sleep(5) IS NULL", "Funções não são permitidas no critério: pg_sleep."},
      {"nome = 'a' -- x", "Comentários não são permitidos no critério."},
      {"senha = 'x'", "Campo não disponível: senha."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.memo);
    widgets::ScriptedDialogs dialogs;
    // A new dialog for each case is what gives the null Query1 below its meaning: with a shared
    // one, a statement made by an earlier case could still be there.
    TF_FiltroGlobal d;
    d.SQL_MAINTABLE = Base;
    d.MemoWhere->setPlainText(QString::fromUtf8(c.memo));
    // The reason reaches the user through the message box. SilentAbort only unwinds the call, so
    // whoever catches it has nothing more to show.
    EXPECT_THROW(d.Filtro(*lista, true), widgets::SilentAbort);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Error);
    EXPECT_EQ(dialogs.messages()[0].text, ErroFiltro + QString::fromUtf8(c.motivo));
    EXPECT_EQ(d.Query1, nullptr);  // no test statement was even made
  }
  // Had the DROP of the first case run, this count would fail. The list query also has to keep its
  // text and stay open after all the refusals.
  EXPECT_EQ(db->scalar("SELECT count(*) FROM filtro_t"), "3");
  EXPECT_EQ(lista->sqlText(), Base);
  EXPECT_TRUE(lista->active());
}

TEST_F(Filtros, ACriterionTheDatabaseRejectsShowsItsMessage) {
  widgets::ScriptedDialogs dialogs;
  TF_FiltroGlobal d;
  d.SQL_MAINTABLE = Base;
  // Field, operator and literal are well formed, so the parser lets this through and the error
  // comes only when the database turns 'ontem' into a date. The test looks for the heading and the
  // quoted value, since the wording around them belongs to the server.
  d.MemoWhere->setPlainText("\"data\" = 'ontem'");
  EXPECT_THROW(d.Filtro(*lista, true), widgets::SilentAbort);
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_TRUE(dialogs.messages()[0].text.startsWith(ErroFiltro));
  EXPECT_TRUE(dialogs.messages()[0].text.contains("ontem"));
  // The empty command leaves a caller no half-checked statement to run.
  EXPECT_TRUE(d.ResultCommand.isEmpty());
  EXPECT_EQ(lista->sqlText(), Base);
  EXPECT_EQ(lista->recordCount(), 3);
}

// The time limit of the filters' statements, from its setting.
TEST(FiltroTempoLimite, ReadsTheSettingInSecondsWithThirtyByDefault) {
  // The value is read in seconds with a point for decimals and blanks around it ignored: " 1.5 "
  // gives 1500 ms. Zero, negative, infinite and non-numeric values fall back to 30000, so no
  // setting here switches the limit off.
  const struct {
    const char* valor;  // nullptr: not set
    int ms;
  } casos[] = {{nullptr, 30000}, {"", 30000},   {"2", 2000},    {"0.05", 50},  {" 1.5 ", 1500},
               {"0", 30000},     {"-3", 30000}, {"abc", 30000}, {"inf", 30000}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor ? c.valor : "(none)");
    if (c.valor)
      qputenv("ZORVA_FILTRO_TIMEOUT", c.valor);
    else
      qunsetenv("ZORVA_FILTRO_TIMEOUT");
    EXPECT_EQ(frame::TempoLimiteFiltroMs(), c.ms);
  }
  // The environment belongs to the whole process, so the variable is removed to keep the last case
  // away from the tests that run later.
  qunsetenv("ZORVA_FILTRO_TIMEOUT");
}

// The list window's filter runs its statement read-only: an extra condition that
// writes is refused by the database and writes nothing, with or without a
// transaction of the caller's (which goes on writable afterwards).
TEST_F(Filtros, TheFilteredStatementRunsReadOnly) {
  // The function writes a row and then returns true, so it is a valid condition by itself and only
  // the write can make the statement fail.
  ASSERT_TRUE(
      db->exec("CREATE TABLE filtro_escrita (n integer);"
               "CREATE FUNCTION filtro_escreve() RETURNS boolean LANGUAGE sql"
               "  AS 'INSERT INTO filtro_escrita VALUES (1); SELECT true'"));
  for (const bool transacao : {false, true}) {
    SCOPED_TRACE(transacao ? "inside the caller's transaction" : "on its own");
    widgets::ScriptedDialogs dialogs;
    lista->close();
    lista->setSql(Base);
    lista->open();
    if (transacao) session().startTransaction();
    TF_EntryGrid2 w;
    w.MainTable = lista.get();
    w.SetMaintableFiltro(lista.get());
    w.SQL_INICIAL_Filtro = Base;
    try {
      w.AplicaFiltro("filtro_escreve()");
      ADD_FAILURE() << "the write went through";
    } catch (const data::DatabaseError& e) {
      // 25006 is the SQLSTATE for a write attempted in a read-only transaction. Checking it keeps
      // another failure, such as a missing function, from passing as the expected refusal.
      EXPECT_EQ(e.sqlState(), "25006");
    }
    // A transaction that the filter opened for itself has to be closed again, and one that the
    // caller opened has to stay open.
    EXPECT_EQ(session().inTransaction(), transacao);
    if (transacao) {
      // PostgreSQL refuses further statements in a transaction after an error until it is rolled
      // back, at least to a savepoint. This insert therefore shows that the caller's transaction
      // is still usable and that it is writable again.
      data::Query q(session());
      q.setSql("INSERT INTO filtro_escrita VALUES (2)");
      EXPECT_NO_THROW(q.execSql());
      // Takes back the inserted 2 as well, so the count below has to be 0 in both rounds.
      session().rollback();
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM filtro_escrita"), "0");
  }
}

// A statement that takes longer than the limit is stopped, says so, and leaves the
// session as it was.
TEST_F(Filtros, AFilterLongerThanTheLimitIsStoppedWithAMessage) {
  // Sixty seconds of sleep against a limit of 50 ms: the statement cannot finish first, however
  // slow the machine is.
  ASSERT_TRUE(
      db->exec("CREATE FUNCTION filtro_lento() RETURNS boolean LANGUAGE sql"
               "  AS 'SELECT true FROM pg_sleep(60)'"));
  // Reads the time limit and the read-only switch as one text, so a single comparison before and
  // after covers both. The final check for " off" shows that the session was writable to begin
  // with.
  auto ajustes = [&] {
    data::Query q(session());
    q.setSql(
        "SELECT current_setting('statement_timeout') || ' ' || "
        "current_setting('transaction_read_only') a");
    q.open();
    return q.fieldByName("a").asString();
  };
  const QString antes = ajustes();
  qputenv("ZORVA_FILTRO_TIMEOUT", "0.05");
  widgets::ScriptedDialogs dialogs;
  TF_EntryGrid2 w;
  w.MainTable = lista.get();
  w.SetMaintableFiltro(lista.get());
  w.SQL_INICIAL_Filtro = Base;
  EXPECT_THROW(w.AplicaFiltro("filtro_lento()"), widgets::SilentAbort);
  // Removed before the ASSERT below, which could leave the test early and pass the short limit on
  // to later tests.
  qunsetenv("ZORVA_FILTRO_TIMEOUT");
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
  // 0.05 in the setting appears as "0,05" in the message. The icon is a warning, where a refused
  // criterion shows an error.
  EXPECT_EQ(dialogs.messages()[0].text,
            QString::fromUtf8(
                "O filtro demorou mais que o limite de 0,05 segundo(s) e foi interrompido.\r"
                "Restrinja o CRITÉRIO DE SELEÇÃO e tente novamente."));
  EXPECT_FALSE(session().inTransaction());
  EXPECT_EQ(ajustes(), antes);  // nothing of the limit stays with the session
  EXPECT_TRUE(antes.endsWith(" off"));
}

TEST_F(Filtros, ValueButtonsRefuseBadInputWithoutTouchingTheMemo) {
  widgets::ScriptedDialogs dialogs;
  TF_FiltroGlobal d;
  // The text has the shape of a date but names a day that does not exist, so it passes only if the
  // calendar is not checked. The check comes before anything is added to the memo.
  d.InputValor = [](const QString&) { return QStringLiteral("31/02/2024"); };
  d.SQL_MAINTABLE = Base;
  d.Filtro(*lista, true);
  d.MemoWhere->setPlainText("id = 1");

  seleciona(d.ListFieldWhere, "data");
  EXPECT_THROW(d.B_MaiorClick(), widgets::SilentAbort);
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text,
            QString::fromUtf8("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));

  dialogs.clear();
  // With no field selected the buttons differ: B_IgualClick shows a message and returns, while
  // B_ContendoClick throws an exception with its own text. Callers have to be ready for both.
  d.ListFieldWhere->setCurrentItem(nullptr);
  d.B_IgualClick();
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8("Selecione um campo disponível!"));
  try {
    d.B_ContendoClick();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Nenhum campo foi selecionado !");
  }
  EXPECT_EQ(d.MemoWhere->toPlainText(), "id = 1");

  // LIKE values double their apostrophes; an empty value appends nothing.
  seleciona(d.ListFieldWhere, "nome");
  // The answer " D'A " is trimmed, its apostrophe doubled and the % put after it, giving 'D''A%'
  // for "starts with".
  d.InputValor = [](const QString&) { return QStringLiteral(" D'A "); };
  d.B_IniciadoClick();
  d.InputValor = [](const QString&) { return QString(); };
  d.B_FinalizadoClick();
  EXPECT_EQ(d.MemoWhere->toPlainText(), "id = 1 \"nome\" like 'D''A%'");
}

TEST(FiltroCommaText, RoundTripsItemsWithBlanks) {
  // A plain item stays bare, one with a blank is quoted, and a quote inside an item is doubled:
  // a"b becomes "a""b". An empty text gives an empty list, not a list with one empty item.
  const QStringList itens{"id", "valor desc", "a\"b"};
  EXPECT_EQ(TF_FiltroGlobal::CommaText(itens), "id,\"valor desc\",\"a\"\"b\"");
  EXPECT_EQ(TF_FiltroGlobal::FromCommaText(TF_FiltroGlobal::CommaText(itens)), itens);
  EXPECT_EQ(TF_FiltroGlobal::FromCommaText("\"nome\""), QStringList{"nome"});
  EXPECT_TRUE(TF_FiltroGlobal::FromCommaText("").isEmpty());
}

// The table-based dialog.

void linha(data::DataSet& q, const QString& con, const QString& campo, const QString& op,
           const QString& v1, const QString& v2 = {}) {
  // Adds one criterion row as a user would fill it. The operator goes in before the values because
  // changing it clears the values that the new operator does not use.
  q.append();
  q.fieldByName("CONECTOR").setAsString(con);
  q.fieldByName("CAMPO").setAsString(campo);
  q.fieldByName("OPERADOR").setAsString(op);
  q.fieldByName("VALOR1").setAsString(v1);
  q.fieldByName("VALOR2").setAsString(v2);
  q.post();
}

TEST_F(Filtros, TableFilterRebuildsBetweenMarkersAndReopens) {
  const QStringList comMarcadores{Base,
                                  "/* Clausula WHERE */",
                                  "WHERE",
                                  "  nome = 'velho'",
                                  "/* Clausula ORDER BY */",
                                  "ORDER BY id DESC"};
  // The cases are an old WHERE replaced between its markers, a WHERE added with its marker to a
  // plain statement, and no rows, which removes the section but keeps the ORDER BY. Two records
  // match in the first two: O'Brien by name and Ana by 150 > 100. Bia's NULL value is not greater
  // than anything.
  const struct {
    QStringList sql;
    bool linhas;
    QStringList esperado;
    int registros;
  } casos[] = {
      {comMarcadores,
       true,
       {Base, "/* Clausula WHERE */", "WHERE ", "  \"nome\" = :FILTRO_1",
        "OR  \"valor\" > :FILTRO_2", "/* Clausula ORDER BY */", "ORDER BY id DESC"},
       2},
      {{Base},
       true,
       {Base, "/* Clausula WHERE */", "WHERE ", "  \"nome\" = :FILTRO_1",
        "OR  \"valor\" > :FILTRO_2"},
       2},
      {comMarcadores, false, {Base, "/* Clausula ORDER BY */", "ORDER BY id DESC"}, 3},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sql.join(" | ").toStdString());
    widgets::ScriptedDialogs dialogs;
    lista->setSql(c.sql);
    lista->paramByName("MINIMO").setAsInteger(0);
    lista->open();
    TF_FiltroGlobal2 d;
    d.Prepara(*lista);
    EXPECT_EQ(d.CampoDefault, "id");
    if (c.linhas) {
      // The connector of the first row is not written, since nothing stands before it; blanks take
      // its place. The second row's OU becomes the OR at the start of its line.
      linha(*d.Q_Criterio, "E", "nome", "IGUAL", "O'Brien");
      linha(*d.Q_Criterio, "OU", "valor", "MAIOR", "100");
    }
    ASSERT_TRUE(d.Aplica());
    EXPECT_TRUE(d.OK);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(lista->sql(), c.esperado);
    EXPECT_TRUE(lista->active());
    EXPECT_EQ(lista->recordCount(), c.registros);
    // The condition 1 = 0 stands inside the wrapped statement and outside it, so the trial run
    // returns no rows.
    EXPECT_TRUE(d.QryTeste->sqlText().endsWith("1 = 0\n) TESTE WHERE 1 = 0"));
  }
}

TEST_F(Filtros, TableFilterThatFailsLeavesTheQueryAsItWas) {
  // The first case passes the dialog's own checks and fails in the database, and its message is
  // the bare heading. The other two are refused by the dialog, which adds the reason. The DENTRO
  // value would close its list early and continue with a condition of its own.
  const struct {
    const char* campo;
    const char* op;
    const char* valor;
    const char* mensagem;
  } casos[] = {
      {"valor", "IGUAL", "abc", "Erro no Critério de Seleção!"},  // the database refuses it
      {"senha", "IGUAL", "1", "Erro no Critério de Seleção!\rCampo não disponível: senha."},
      {"id", "DENTRO", "1) OR (1 = 1", "Erro no Critério de Seleção!\rParênteses não balanceados."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    widgets::ScriptedDialogs dialogs;
    TF_FiltroGlobal2 d;
    d.Prepara(*lista);
    linha(*d.Q_Criterio, "E", c.campo, c.op, c.valor);
    // A failed criterion is reported and returned as false, so the dialog can stay open for a
    // correction. An invalid date, tested last, leaves Aplica() through SilentAbort instead.
    EXPECT_FALSE(d.Aplica());
    EXPECT_FALSE(d.OK);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(lista->sqlText(), Base);
    EXPECT_EQ(lista->recordCount(), 3);
  }

  widgets::ScriptedDialogs dialogs;
  TF_FiltroGlobal2 d;
  d.Prepara(*lista);
  linha(*d.Q_Criterio, "E", "data", "IGUAL", "31/02/2024");
  EXPECT_THROW(d.Aplica(), widgets::SilentAbort);
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text,
            QString::fromUtf8("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
  EXPECT_EQ(lista->sqlText(), Base);
}

TEST(FiltroGlobal2Linhas, NewRowsTakeDefaultsAndTheOperatorLocksUnusedValues) {
  TF_FiltroGlobal2 d;
  // Set ahead of append(), because a new row copies its default field at that moment.
  d.CampoDefault = "id";
  data::MemDataSet& q = *d.Q_Criterio;
  q.append();
  EXPECT_EQ(q.fieldByName("CONECTOR").asString(), "E");
  EXPECT_EQ(q.fieldByName("OPERADOR").asString(), "IGUAL");
  EXPECT_EQ(q.fieldByName("CAMPO").asString(), "id");
  q.fieldByName("VALOR1").setAsString("1");
  q.fieldByName("VALOR2").setAsString("2");
  // ENTRE uses both values, MAIOR only the first and NULO neither. Each change clears and locks
  // what the new operator does not use, so no leftover value stays in the row unseen.
  q.fieldByName("OPERADOR").setAsString("ENTRE");
  EXPECT_EQ(q.fieldByName("VALOR2").asString(), "2");
  EXPECT_FALSE(d.DBEdit2->widgets::DbControl::readOnly());
  q.fieldByName("OPERADOR").setAsString("MAIOR");
  EXPECT_TRUE(q.fieldByName("VALOR2").isNull());
  EXPECT_TRUE(d.DBEdit2->widgets::DbControl::readOnly());
  EXPECT_EQ(q.fieldByName("VALOR1").asString(), "1");
  q.fieldByName("OPERADOR").setAsString("NULO");
  EXPECT_TRUE(q.fieldByName("VALOR1").isNull());
  EXPECT_TRUE(d.DBEdit1->widgets::DbControl::readOnly());
  q.post();

  // Rows kept by the list window come back into a new dialog, field by position.
  data::MemDataSet guardadas;
  // The copy goes field by field by position, so the receiving set needs the same field
  // definitions in the same order first.
  guardadas.setFieldDefs(q.fieldDefs());
  TF_FiltroGlobal2::CopiaCriterios(q, guardadas);
  TF_FiltroGlobal2 outro;
  TF_FiltroGlobal2::CopiaCriterios(guardadas, *outro.Q_Criterio);
  ASSERT_EQ(outro.Q_Criterio->recordCount(), 1);
  EXPECT_EQ(outro.Q_Criterio->fieldByName("OPERADOR").asString(), "NULO");
  EXPECT_EQ(outro.Q_Criterio->fieldByName("CAMPO").asString(), "id");
}

TEST(Filter5, EnterMovesToTheNextControlAndOkFinishesTheEdit) {
  TFilter5 d;
  auto* a = new QLineEdit(&d);
  auto* b = new QLineEdit(&d);
  d.layout()->addWidget(a);
  d.layout()->addWidget(b);
  d.show();
  d.activateWindow();
  a->setFocus();
  // Showing, activating and focusing are completed through events, so a few rounds are run. The
  // ASSERT that follows makes the starting focus certain before Enter is sent.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), a);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(a, &enter);
  EXPECT_EQ(QApplication::focusWidget(), b);
  EXPECT_TRUE(d.isVisible());  // Enter is not the default button
  // Accepting has to take the focus away from b, as leaving a control is what ends an edit in
  // progress there.
  d.SpeedButton2Click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(QApplication::focusWidget() == b, false);
}

}  // namespace

namespace {

TEST(Filter, EnterMovesOnExceptInAMemo) {
  TFilter d;
  auto* a = new QLineEdit(&d);
  auto* m = new QPlainTextEdit(&d);
  // Stands after the memo so that Enter in the memo would have somewhere to go. If the exception
  // for memos were lost, the focus would move here.
  auto* b = new QLineEdit(&d);
  for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(m), static_cast<QWidget*>(b)})
    d.layout()->addWidget(w);
  d.show();
  d.activateWindow();
  a->setFocus();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), a);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(a, &enter);
  ASSERT_EQ(QApplication::focusWidget(), m);
  // A new event for the second key, because the first already carries the accepted state left by
  // its delivery.
  QKeyEvent enter2(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(m, &enter2);
  EXPECT_EQ(QApplication::focusWidget(), m);
  EXPECT_EQ(m->toPlainText(), "\n");
  EXPECT_TRUE(d.isVisible());
}

}  // namespace

namespace {

// What the filter dialogs show is Portuguese: the box that asks a value says "OK"
// and "Cancelar", and no button of theirs carries one of Qt's English captions;
// their own OK and Cancela show.
TEST(FiltroTextos, TheValueBoxAndTheDialogsShowNoEnglishButton) {
  const QStringList ingles{"Cancel", "Yes",  "No",      "Apply", "Close", "Reset", "Help",
                           "Save",   "Open", "Discard", "Abort", "Retry", "Ignore"};
  // Drops the "&" of the shortcuts and sorts, so the comparison does not depend on the order in
  // which the buttons were created. Buttons without a caption, such as picture buttons, are
  // skipped.
  auto textos = [](QWidget& w) {
    QStringList t;
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
      if (!b->text().isEmpty()) t << b->text().remove(u'&');
    t.sort();
    return t;
  };
  TF_FiltroGlobal f1;
  QString valor;
  // InputValor blocks until the box closes, so the second function runs while the box is open and
  // has to close it. The ASSERT in there leaves only that function. The result tells whether a box
  // appeared at all.
  const bool abriu = widgets::ModalRunner::withNextModal(
      [&] { valor = f1.InputValor(QString::fromUtf8("Valor igual a")); },
      [&](QDialog& d) {
        auto* caixa = qobject_cast<QInputDialog*>(&d);
        ASSERT_NE(caixa, nullptr);
        EXPECT_EQ(caixa->windowTitle(), "Valor igual a");
        EXPECT_EQ(caixa->labelText(), "Valor igual a");
        EXPECT_EQ(textos(d), (QStringList{"Cancelar", "OK"}));
        caixa->setTextValue("10");
        caixa->accept();
      });
  EXPECT_TRUE(abriu);
  EXPECT_EQ(valor, "10");

  TF_FiltroGlobal2 f2;
  TFilter f3;
  TFilter5 f4;
  for (QWidget* w : {static_cast<QWidget*>(&f1), static_cast<QWidget*>(&f2),
                     static_cast<QWidget*>(&f3), static_cast<QWidget*>(&f4)}) {
    SCOPED_TRACE(w->objectName().toStdString());
    const QStringList t = textos(*w);
    EXPECT_TRUE(t.contains("OK") && t.contains("Cancela"));
    for (const QString& texto : t) EXPECT_FALSE(ingles.contains(texto)) << texto.toStdString();
    // OK and Cancela show on the dialog.
    w->show();
    // isVisible() is false while the window is hidden, so the dialog is shown first. The captions
    // are compared with their "&" because they are read here straight from the buttons.
    for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
      if (b->text() == "&OK" || b->text() == "&Cancela") {
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
      }
    w->hide();
  }
}

}  // namespace
