// The shared data routines against a database.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdio>

#include <QBuffer>
#include <QImage>

#include "tests/frame/routines/RoutinesFixture.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "frame/FuncoesJanela.h"
#include "frame/Homologacao.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace {

// Each test calls the shared routines as plain functions, which take no connection argument, and
// then checks the outcome through db. db keeps working after session() is closed or given another
// connection, so it can inspect rows, end a server process or change the schema whatever state the
// session is in. Tests that need another user, or a broken link, close the session, adopt a
// connection of their own and free that connection at the end.
class DataRoutines : public RoutinesFixture {
 protected:
  // The base class has to run first because it provides db. With no database db stays null, and
  // the early return keeps this step from using it. A failed ASSERT here also keeps the test body
  // from running on half-made tables.
  void SetUp() override {
    RoutinesFixture::SetUp();
    if (!db) return;
    // Code 1 is there twice, with types A and B, so a look-up by code alone is ambiguous and the
    // extra condition can choose. Code 2 carries the nulls. The table vitima stays empty: a later
    // count of "0" proves that it still exists, since the count would fail on a dropped table.
    ASSERT_TRUE(
        db->exec("CREATE TABLE zorva.teste_busca (codigo numeric, nome text, data date, tipo text);"
                 "INSERT INTO zorva.teste_busca VALUES (1, 'primeiro', '2024-03-05', 'A'),"
                 " (1, 'segundo', NULL, 'B'), (2, NULL, NULL, 'A');"
                 "CREATE TABLE zorva.vitima (x int)"));
  }
};

TEST_F(DataRoutines, BuscaValorFirstRowNullOrWithTheExtraCondition) {
  // Two rows have code 1; the one inserted first is expected, not an error about several rows.
  EXPECT_EQ(BuscaValor("zorva.teste_busca", "nome", "codigo", "", 1.0), QVariant("primeiro"));
  EXPECT_TRUE(BuscaValor("zorva.teste_busca", "nome", "codigo", "", 9.0).isNull());
  // A null key gives the same null as a key without a row, so the caller need not test the key
  // beforehand.
  EXPECT_TRUE(BuscaValor("zorva.teste_busca", "nome", "codigo", "", QVariant()).isNull());
  // Only the second row with code 1 has type B, so the condition moves the answer from "primeiro"
  // to "segundo".
  EXPECT_EQ(BuscaValor("zorva.teste_busca", "nome", "codigo", "tipo = 'B' OR tipo = 'C'", 1.0),
            QVariant("segundo"));
  // The condition is parenthesised: its OR does not escape the key.
  EXPECT_TRUE(
      BuscaValor("zorva.teste_busca", "nome", "codigo", "tipo = 'X' OR 1 = 1", 9.0).isNull());
  // Names are found without regard to case, and a text key reaches a numeric column.
  EXPECT_EQ(BuscaValor("ZORVA.TESTE_BUSCA", "NOME", "Codigo", "", "2").toString(), QString());
  // Any column can serve as the key. The configuration row holds 0 in ativa_log_auditoria, so the
  // integer key 0 reaches it.
  EXPECT_EQ(BuscaValor("zorva.config_zorva", "mascara_cnpj", "ativa_log_auditoria", "", 0),
            QVariant("99.999.999/9999-99"));
}

TEST_F(DataRoutines, TextsThatWouldEndOrHideTheStatementAreRefusedBeforeAnythingRuns) {
  // The cases cover a semicolon, both kinds of SQL comment mark, and an empty or blank table,
  // column or key. Each sits in one argument while the other two are ordinary names, except in the
  // first case, so a refusal can be traced to that argument.
  const struct {
    const char *tabela, *coluna, *chave;
  } refused[] = {
      {"zorva.config_zorva; drop table zorva.vitima", "ativa_log_auditoria", "ativa_log_auditoria"},
      {"zorva.teste_busca", "nome from zorva.vitima; drop table zorva.vitima; --", "codigo"},
      {"zorva.teste_busca", "nome", "codigo -- "},
      {"zorva.teste_busca /* */", "nome", "codigo"},
      {"", "nome", "codigo"},
      {"zorva.teste_busca", " ", "codigo"},
      {"zorva.teste_busca", "nome", ""},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.tabela);
    // Pass 0 goes through BuscaValor and pass 1 through BuscaRegistro, so both entry points must
    // apply the same refusal.
    for (int registro = 0; registro < 2; ++registro) {
      try {
        if (registro)
          BuscaRegistro(c.tabela, {c.coluna}, c.chave, "", 1.0);
        else
          BuscaValor(c.tabela, c.coluna, c.chave, "", 1.0);
        // Reached only when the call did not throw. ADD_FAILURE does not leave the test, so the
        // remaining cases still run.
        ADD_FAILURE() << "accepted";
      } catch (const data::DatabaseError& e) {
        // The kind matters more than the throw: Usage marks a refusal by the data layer, whereas a
        // syntax error from the server would mean that the text had been sent.
        EXPECT_EQ(e.kind(), data::ErrorKind::Usage) << e.message().toStdString();
      }
    }
  }
  // Names the database does not know are the server's error.
  EXPECT_THROW(BuscaValor("zorva.nao_existe", "a", "a", "", 1.0), data::DatabaseError);
  // From here on only the exception type is checked, because the text is an acceptable name and it
  // is the database that does not know it.
  EXPECT_THROW(BuscaValor("zorva.teste_busca", "inexistente", "codigo", "", 1.0),
               data::DatabaseError);
  EXPECT_THROW(BuscaRegistro("nao_existe", {"a"}, "a", "", 1.0), data::DatabaseError);
  EXPECT_THROW(ValorConfiguracao("ativa_log_auditoria; drop table zorva.vitima"),
               data::DatabaseError);
  EXPECT_THROW(ValorConfiguracao("nao_existe"), data::DatabaseError);
  // One unknown name fails the whole list; the known column before it does not yield a partial
  // answer.
  EXPECT_THROW(ValoresConfiguracao({"mascara_cnpj", "nao_existe"}), data::DatabaseError);
  // Checked after all the calls, so it covers every text above that tried to drop the table.
  EXPECT_EQ(db->scalar("select count(*) from zorva.vitima"), "0");
}

TEST_F(DataRoutines, ExpressionsAndTableListsAsTheWindowsWriteThemWithTheKeyBound) {
  // Row 901 has the return flag set and row 902 has it null, which gives the two branches of nvl
  // below.
  ASSERT_TRUE(
      db->exec("INSERT INTO zorva_mat.categoria_nota_entrada (sequencial_categoria_entrada, "
               "descricao, devolucao)"
               " VALUES (901, 'Devolução', 1), (902, 'Compra', NULL)"));
  // A return flag read as "nvl(Devolucao,0)": a null flag is 0.
  EXPECT_EQ(BuscaValor("Zorva_Mat.Categoria_Nota_Entrada", "nvl(Devolucao,0)",
                       "Sequencial_Categoria_Entrada", "", 901.0)
                .toDouble(),
            1.0);
  // The row exists but its flag is null, so this 0 comes from nvl. The comparison is made as a
  // double, which leaves the variant's own type open.
  EXPECT_EQ(BuscaValor("Zorva_Mat.Categoria_Nota_Entrada", "nvl(Devolucao,0)",
                       "Sequencial_Categoria_Entrada", "", 902.0)
                .toDouble(),
            0.0);
  EXPECT_EQ(BuscaValor("zorva.teste_busca", "nvl(nome,'vazio')", "codigo", "", 2.0),
            QVariant("vazio"));
  // A count by key; no row counts 0.
  EXPECT_EQ(BuscaValor("zorva.teste_busca", "COUNT(1)", "codigo", "", 1.0).toInt(), 2);
  // An aggregate without GROUP BY yields one row even when no record matches, so the caller gets 0
  // here and not the null of a missing row.
  EXPECT_EQ(BuscaValor("zorva.teste_busca", "COUNT(1)", "codigo", "", 7.0).toInt(), 0);
  // Two tables, qualified columns, the join as the extra condition.
  EXPECT_EQ(BuscaValor("zorva_fis.pais, zorva_fis.empresa", "pais.codigo_pais",
                       "empresa.codigo_empresa", "pais.id_pais = empresa.id_pais", 1.0)
                .toInt(),
            db->scalar("SELECT p.codigo_pais FROM zorva_fis.pais p JOIN zorva_fis.empresa e"
                       " ON e.id_pais = p.id_pais WHERE e.codigo_empresa = 1")
                .toInt());
  // Aliases.
  const auto r = BuscaRegistro("zorva.teste_busca A, zorva.teste_busca B", {"A.NOME", "B.TIPO"},
                               "A.CODIGO", "B.CODIGO = 2 AND A.TIPO = 'B'", 1.0);
  // The same table is joined to itself. A is held to code 1 and type B, which is "segundo"; B is
  // held to code 2, whose type is A. Exactly one pair is left.
  ASSERT_TRUE(r.has_value());
  // A field is found under the text that was asked for, alias included, so two columns of the same
  // name from different tables stay apart.
  EXPECT_EQ(r->byName("A.NOME").value(), QVariant("segundo"));
  EXPECT_EQ(r->byName("B.TIPO").value(), QVariant("A"));
  // What the user typed stays a value, whatever it holds.
  for (const QVariant& typed :
       {QVariant("1' OR '1' = '1"), QVariant("1; DROP TABLE zorva.vitima")}) {
    // The key column is numeric, so the server tries to read the typed text as a number and fails.
    // An error is the right outcome here, not an empty result.
    EXPECT_THROW(BuscaValor("zorva.teste_busca", "nome", "codigo", "", typed), data::DatabaseError);
    // With the column cast to text the comparison is legal and simply matches no row. Had the
    // first text been pasted into the statement, its OR would have been true for every row and a
    // name would have come back.
    EXPECT_TRUE(
        BuscaValor("zorva.teste_busca", "nome", "CAST(codigo AS text)", "", typed).isNull());
  }
  EXPECT_EQ(db->scalar("select count(*) from zorva.vitima"), "0");
}

TEST_F(DataRoutines, BuscaRegistroGivesTheRowAsTypedTexts) {
  // The condition on type A leaves a single row for code 1. NOME is asked for in capitals on
  // purpose, for the name checks below.
  const auto r = BuscaRegistro("zorva.teste_busca", {"NOME", "data", "codigo", "tipo"}, "codigo",
                               "tipo = 'A'", 1.0);
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->count(), 4);
  // The field keeps the spelling of the request, while byName on the next line ignores case.
  EXPECT_EQ((*r)[0].name(), QStringLiteral("NOME"));
  EXPECT_EQ(r->byName("nome").value(), QVariant("primeiro"));
  // The stored 2024-03-05 comes back as text with the day first, 05/03/2024.
  EXPECT_EQ(r->byName("DATA").value(), QVariant("05/03/2024"));
  // The value is text but the field still reports the column's type, so a caller can tell a date
  // from a string that looks like one.
  EXPECT_EQ(r->byName("DATA").dataType(), data::FieldType::Date);
  EXPECT_EQ(r->byName("codigo").value(), QVariant("1"));
  // A numeric column counts as Float even though its text "1" shows no decimals.
  EXPECT_EQ(r->byName("codigo").dataType(), data::FieldType::Float);

  const auto nulos = BuscaRegistro("zorva.teste_busca", {"nome", "data"}, "codigo", "", 2.0);
  ASSERT_TRUE(nulos.has_value());
  // toString gives an empty string for a null variant and for an empty text alike, so this check
  // holds for either representation.
  EXPECT_EQ(nulos->byName("nome").value().toString(), QString());
  EXPECT_EQ(nulos->byName("data").value().toString(), QString());
  // A missing row is an empty optional. The row just above, whose fields are null, is a found
  // record; callers must keep the two apart.
  EXPECT_FALSE(BuscaRegistro("zorva.teste_busca", {"nome"}, "codigo", "", 3.0).has_value());
}

TEST_F(DataRoutines, ValorConfiguracaoNullColumnAndNoRow) {
  EXPECT_EQ(ValorConfiguracao("ATIVA_LOG_AUDITORIA").toDouble(), 0.0);
  // A null variant also converts to 0.0, so the check before this one cannot prove that the column
  // was read. This one does.
  EXPECT_FALSE(ValorConfiguracao("ativa_log_auditoria").isNull());
  EXPECT_EQ(ValorConfiguracao("calculo_faturamento"), QVariant("METODO_A"));
  EXPECT_TRUE(ValorConfiguracao("inicio_imposto_entrada_auto").isNull());
  ASSERT_TRUE(db->exec("DELETE FROM zorva.config_zorva"));
  // Without a configuration row the answer is null too, the same as for a null column, so a caller
  // cannot tell the two apart by the value.
  EXPECT_TRUE(ValorConfiguracao("calculo_faturamento").isNull());
}

// Counts the round trips a piece of work makes on a connection, from libpq's trace of
// the protocol: every request the client sends ends with a Sync (extended protocol,
// one per pipeline) or is one simple Query.
class RoundTrips {
 public:
  // The connection is borrowed and must outlive this object, because the destructor uses it again.
  // The trace goes to a temporary file that disappears when it is closed. A connection has one
  // trace at a time, so two of these must not overlap on it.
  explicit RoundTrips(PGconn* c) : conn_(c), file_(std::tmpfile()) {
    PQtrace(conn_, file_);
    // This has to follow PQtrace, since the flags apply to a trace already started. Without time
    // stamps the direction letter is the first field of a line, which count() relies on.
    PQsetTraceFlags(conn_, PQTRACE_SUPPRESS_TIMESTAMPS);
  }
  // Tracing must stop before the file is closed, or libpq would go on writing to a closed stream.
  ~RoundTrips() {
    if (tracing_) PQuntrace(conn_);
    std::fclose(file_);
  }
  // Taking the count ends the trace, so requests sent afterwards are not included. Use one object
  // for each piece of work to be measured.
  int count() {
    PQuntrace(conn_);
    tracing_ = false;
    std::rewind(file_);
    int n = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, file_)) {
      // Fields are direction, length and message type, separated by tabs. "F\t4\tSync\n" splits
      // into F, 4 and "Sync\n"; the type is the last field there, hence the trim. A Query line
      // goes on with its statement, so its type field carries no line end. Parse, Bind and Execute
      // lines are passed over, as the Sync after them stands for the whole group.
      const QList<QByteArray> f = QByteArray(line).split('\t');
      if (f.size() >= 3 && f[0] == "F" && (f[2].trimmed() == "Sync" || f[2] == "Query")) ++n;
    }
    return n;
  }

 private:
  PGconn* conn_;
  FILE* file_;
  // Tells the destructor whether count() has already ended the trace.
  bool tracing_ = true;
};

TEST_F(DataRoutines, EachLookUpIsOneRoundTripAndSeveralSwitchesAreReadTogether) {
  // Gives the fourth switch read below a value of its own, so that a mix-up of columns would show.
  ASSERT_TRUE(db->exec("UPDATE zorva.config_zorva SET mascara_cpf = '999.999.999-99'"));
  // The cost must be the same inside a transaction, where a routine might be tempted to add
  // statements of its own around the look-up.
  for (bool transacao : {false, true}) {
    SCOPED_TRACE(transacao);
    if (transacao) session().startTransaction();
    {
      // The counter starts after the transaction was opened, so that request is not counted. The
      // braces around each block end one trace before the next begins on the same connection.
      RoundTrips idas(session().handle());
      EXPECT_EQ(BuscaValor("zorva.teste_busca", "nome", "codigo", "tipo = 'A'", 1.0),
                QVariant("primeiro"));
      EXPECT_EQ(idas.count(), 1);
    }
    {
      RoundTrips idas(session().handle());
      EXPECT_TRUE(
          BuscaRegistro("zorva.teste_busca", {"nome", "tipo"}, "codigo", "", 1.0).has_value());
      EXPECT_EQ(idas.count(), 1);
    }
    {
      RoundTrips idas(session().handle());
      EXPECT_EQ(ValorConfiguracao("Mascara_CNPJ"), QVariant("99.999.999/9999-99"));
      EXPECT_EQ(idas.count(), 1);
    }
    {
      RoundTrips idas(session().handle());
      // Four columns arrive in one request. The values come in the order of the names asked for,
      // whatever their case, and a null in the middle keeps its place, so the positions can be
      // used directly.
      const QVariantList v = ValoresConfiguracao(
          {"MASCARA_CNPJ", "inicio_imposto_entrada_auto", "ativa_log_auditoria", "Mascara_Cpf"});
      EXPECT_EQ(idas.count(), 1);
      ASSERT_EQ(v.size(), 4);
      EXPECT_EQ(v[0], QVariant("99.999.999/9999-99"));
      EXPECT_TRUE(v[1].isNull());
      EXPECT_EQ(v[2].toDouble(), 0.0);
      EXPECT_FALSE(v[2].isNull());
      EXPECT_EQ(v[3], QVariant("999.999.999-99"));
    }
    if (transacao) session().rollback();
  }
  // An empty request gives an empty list and raises no error.
  EXPECT_TRUE(ValoresConfiguracao({}).isEmpty());
  // No configuration row: every value is null, one per column asked for.
  ASSERT_TRUE(db->exec("DELETE FROM zorva.config_zorva"));
  // The list still has one entry per name, so callers may index it without first checking that the
  // configuration row exists.
  const QVariantList nada = ValoresConfiguracao({"mascara_cnpj", "mascara_cpf"});
  ASSERT_EQ(nada.size(), 2);
  EXPECT_TRUE(nada[0].isNull());
  EXPECT_TRUE(nada[1].isNull());
}

TEST_F(DataRoutines, ProximoSequencialTrimsTheNameAndNamesAnUnknownOne) {
  ASSERT_TRUE(db->exec("CREATE SEQUENCE zorva.seq_teste START 41"));
  // The sequence starts at 41, so the first value taken is 41 and the next call, in capitals, gets
  // 42.
  EXPECT_EQ(ProximoSequencial("  zorva.seq_teste "), 41.0);
  EXPECT_EQ(ProximoSequencial("ZORVA.SEQ_TESTE"), 42.0);
  // The message repeats the name after trimming: " zorva.nao_ha  " loses its outer blanks. For an
  // empty name only the two blanks around it are left. A text with a semicolon is reported in the
  // same way, as one unknown name.
  const struct {
    const char *nome, *mensagem;
  } cases[] = {
      {" zorva.nao_ha  ", "Sequence zorva.nao_ha não existe!"},
      {"zorva.teste_busca", "Sequence zorva.teste_busca não existe!"},  // a table
      {"zorva.seq_teste; drop table zorva.vitima",
       "Sequence zorva.seq_teste; drop table zorva.vitima não existe!"},
      {"", "Sequence  não existe!"},
  };
  for (const auto& c : cases) {
    try {
      ProximoSequencial(c.nome);
      ADD_FAILURE() << c.nome;
    } catch (const data::DatabaseError& e) {
      EXPECT_EQ(e.message(), QString(c.mensagem));
    }
  }
  EXPECT_EQ(db->scalar("select count(*) from zorva.vitima"), "0");
  // The value follows 42 directly, so none of the failed calls used up a number.
  EXPECT_EQ(ProximoSequencial("zorva.seq_teste"), 43.0);

  // A lost connection is no missing sequence: it goes on in the data layer's words.
  PGconn* conn = db->connect();
  // The session gives up its own connection for one the test owns. adopt() does not take over the
  // duty of freeing it; PQfinish at the end does that.
  session().close();
  session().adopt(conn);
  // db ends the server process behind conn. The client learns of it only at its next request.
  ASSERT_TRUE(db->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(PQbackendPID(conn))));
  // The first call discovers the loss and the second meets a connection already known to be lost.
  // The fixed wording is required only from the second call on; the first is held to the kind and
  // to not blaming the sequence.
  for (int vez = 0; vez < 2; ++vez) {
    try {
      ProximoSequencial("zorva.seq_teste");
      ADD_FAILURE() << "no failure";
    } catch (const data::DatabaseError& e) {
      EXPECT_EQ(e.kind(), data::ErrorKind::ConnectionLost);
      EXPECT_FALSE(e.message().startsWith(QStringLiteral("Sequence ")))
          << e.message().toStdString();
      if (vez > 0) {
        EXPECT_EQ(e.message(), QStringLiteral("A conexão com o banco de dados foi perdida."));
      }
    }
  }
  // The session must let go of the connection before it is freed.
  session().close();
  PQfinish(conn);
}

TEST_F(DataRoutines, InsereClausulaInPicksTheColumnByType) {
  // A null coluna marks a type that must be refused. Accepted are integers up to 32 bits, signed
  // or not, floating point numbers, dates and strings; 64-bit integers, booleans, byte arrays and
  // a null value are not. The unsigned 4000000000 is beyond a signed 32-bit integer and would turn
  // negative if it were narrowed.
  const struct {
    QVariant valor;
    const char* coluna;  // nullptr: refused
    const char* texto;
  } cases[] = {
      {QVariant(int(7)), "numero", "7"},
      {QVariant(short(-3)), "numero", "-3"},
      {QVariant(uchar(200)), "numero", "200"},
      {QVariant(uint(4000000000u)), "numero", "4000000000"},
      {QVariant(2.5f), "numero", "2.5"},
      {QVariant(1234.567), "numero", "1234.567"},
      {QVariant(QDate(2024, 2, 29)), "data", "2024-02-29 00:00:00"},
      {QVariant(QDateTime(QDate(2024, 1, 2), QTime(13, 14, 15))), "data", "2024-01-02 13:14:15"},
      {QVariant(QStringLiteral("São Paulo")), "caracter", "São Paulo"},
      {QVariant(qlonglong(5)), nullptr, nullptr},
      {QVariant(qulonglong(5)), nullptr, nullptr},
      {QVariant(true), nullptr, nullptr},
      {QVariant(), nullptr, nullptr},
      {QVariant(QByteArray("x")), nullptr, nullptr},
  };
  // The case number doubles as the key, counted from 1, so each case can look up its own row.
  int chave = 0;
  for (const auto& c : cases) {
    ++chave;
    if (!c.coluna) {
      try {
        InsereClausulaIn(chave, c.valor);
        ADD_FAILURE() << c.valor.typeName();
      } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
      }
      // A refusal must come before the insert and leave no row under the key.
      EXPECT_EQ(
          db->scalar(
              QStringLiteral("select count(*) from zorva.clausula_in where chave = %1").arg(chave)),
          "0");
      continue;
    }
    InsereClausulaIn(chave, c.valor);
    // concat_ws leaves out nulls, so an expected text without a '|' also proves that just one of
    // the three columns was filled.
    EXPECT_EQ(db->scalar(QStringLiteral("select concat_ws('|', numero, data, caracter) from "
                                        "zorva.clausula_in where chave = %1")
                             .arg(chave)),
              QString::fromUtf8(c.texto))
        << c.valor.typeName();
  }
  // A key may hold several values: this adds an 8 beside the 7 of the first case.
  InsereClausulaIn(1, 8);
  // Nine accepted cases plus the extra value make 10. Clearing key 1 removes both of its rows and
  // leaves the other keys alone, hence the 8 below.
  EXPECT_EQ(db->scalar("select count(*) from zorva.clausula_in"), "10");
  LimpaClausulaIn(1);
  EXPECT_EQ(db->scalar("select count(*) from zorva.clausula_in where chave = 1"), "0");
  EXPECT_EQ(db->scalar("select count(*) from zorva.clausula_in"), "8");
}

TEST_F(DataRoutines, AuditRowOnlyAfterAListWindowAndItSurvivesARollback) {
  // Counts afresh at every call, through db and not through the session under test.
  auto linhas = [&] { return db->scalar("select count(*) from zorva.log_zorva").toInt(); };
  RegistraLogAuditoria("antes", "INSERT", "TF_TESTE");
  EXPECT_EQ(linhas(), 0);  // no list window yet

  // This global flag opens the way for audit rows; the call before it left the table empty.
  ListaCriada = true;
  session().startTransaction();
  RegistraLogAuditoria("texto do log", "UPDATE", "TF_TESTE");
  // The rollback undoes the session's own work, yet the row is found below, so the log entry
  // cannot be part of that transaction.
  session().rollback();
  EXPECT_EQ(
      db->scalar("select concat_ws('|', usuario, form, action, observacao) from zorva.log_zorva"),
      QStringLiteral("POSTGRES|TF_TESTE|UPDATE|texto do log"));

  // Any value but 0 leaves the log off, null too.
  for (const char* valor : {"1", "NULL"}) {
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva.config_zorva SET ativa_log_auditoria = %1").arg(valor)));
    RegistraLogAuditoria("desligado", "DELETE", "TF_TESTE");
    // The count stays at the single row from before for both values. Null is not treated as 0,
    // although it converts to 0 when read as a number.
    EXPECT_EQ(linhas(), 1) << valor;
  }

  // A failure to log is swallowed.
  ASSERT_TRUE(
      db->exec("UPDATE zorva.config_zorva SET ativa_log_auditoria = 0;"
               "ALTER TABLE zorva.log_zorva ADD CONSTRAINT recusa CHECK (form <> 'RECUSA')"));
  // The new constraint lets the switch be read but makes the insert itself fail.
  EXPECT_NO_THROW(RegistraLogAuditoria("falha", "INSERT", "RECUSA"));
  EXPECT_EQ(linhas(), 1);
  // Renaming the column moves the failure one step earlier, to reading the switch. Neither failure
  // may reach the code that was only trying to save something.
  ASSERT_TRUE(
      db->exec("ALTER TABLE zorva.config_zorva RENAME COLUMN ativa_log_auditoria TO outra"));
  EXPECT_NO_THROW(RegistraLogAuditoria("falha", "INSERT", "TF_TESTE"));
  EXPECT_EQ(linhas(), 1);
}

TEST_F(DataRoutines, NoAuditRowForTheProductsOwnUser) {
  PGconn* zorva = db->connect("zorva");
  session().close();
  session().adopt(zorva);
  // With the list flag on, the user is the one condition that differs from the test above, so the
  // empty log is due to the user.
  ListaCriada = true;
  // The role was given as "zorva" and the name comes back in capitals, the same form the audit row
  // stores.
  EXPECT_EQ(UsuarioBanco(), QStringLiteral("ZORVA"));
  RegistraLogAuditoria("do dono", "INSERT", "TF_TESTE");
  EXPECT_EQ(db->scalar("select count(*) from zorva.log_zorva"), "0");
  session().close();
  PQfinish(zorva);
}

TEST_F(DataRoutines, MensagemPacoteFallsBackToTheMessageOnBlanks) {
  EXPECT_EQ(MensagemPacote("Nota fiscal já cadastrada"),
            QStringLiteral("Nota fiscal já cadastrada"));
  // A known server error: the package answers '' and the message itself comes back.
  const QString dup = "duplicate key value violates unique constraint \"x\"";
  EXPECT_EQ(MensagemPacote(dup), dup);
  // The replaced function answers only blanks for 'a' and a padded text for everything else, which
  // separates a blank answer from one that merely has blanks around it.
  ASSERT_TRUE(db->exec(
      "CREATE OR REPLACE FUNCTION pkg_erro.mensagem_pkg(p_mensagem text) RETURNS text "
      "LANGUAGE sql AS $$ SELECT CASE WHEN p_mensagem = 'a' THEN '   ' ELSE ' resposta ' END $$"));
  EXPECT_EQ(MensagemPacote("a"), QStringLiteral("a"));
  EXPECT_EQ(MensagemPacote("b"), QStringLiteral(" resposta "));  // as returned, untrimmed
}

TEST_F(DataRoutines, CompanyUserAndRegistryLookups) {
  DataModule_Library->SetEmpresa(1);
  EXPECT_EQ(EmpresaAtual(), 1.0);
  // Zero and negative codes mean all companies and give a fixed label. A positive code with no
  // company gives an empty text.
  EXPECT_EQ(NomeRazaoSocialEmpresa(0), QStringLiteral("<Todas>"));
  EXPECT_EQ(NomeRazaoSocialEmpresa(-1), QStringLiteral("<Todas>"));
  EXPECT_EQ(NomeRazaoSocialEmpresa(1), QStringLiteral("AGROPECUÁRIA SERRA AZUL LTDA."));
  EXPECT_EQ(NomeRazaoSocialEmpresa(99), QString());
  EXPECT_EQ(RamoAtividadeEmpresa(2), QStringLiteral("FRIGORIFICO"));
  EXPECT_EQ(RamoAtividadeEmpresa(99), QString());
  EXPECT_EQ(NomeParametroBase(), QStringLiteral("ZORVA_DEMO"));
  // The user code is the role's oid on the server, not a number from an application table.
  EXPECT_EQ(QString::number(CodigoUsuarioBanco()),
            db->scalar("select oid from pg_roles where rolname = session_user"));
  EXPECT_EQ(EntidadeAtiva(1), 1);
  // An inactive entity and one that does not exist give the same 0.
  EXPECT_EQ(EntidadeAtiva(4), 0);
  EXPECT_EQ(EntidadeAtiva(99), 0);

  // The resource is compared whole and without regard to case: VIAGEM is found, viag is not. A "%"
  // given as the api does not act as a wildcard, and an empty api does not prevent a match.
  const struct {
    const char *api, *recurso;
    bool existe;
  } cases[] = {
      {"monitoramento", "VIAGEM", true}, {"", "viagem", true},
      {"viagem", "viagem", true},        {"webhook", "reclassificacao", false},  // no address
      {"monitoramento", "viag", false},  {"%", "viagem", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExisteRecursoIntegracao(c.api, c.recurso), c.existe) << c.api << " " << c.recurso;
}

TEST_F(DataRoutines, LogotipoOnlyFromAReadablePicture) {
  DataModule_Library->SetEmpresa(1);
  EXPECT_TRUE(LogotipoEmpresa().isNull());  // null column
  // A small picture with unequal sides, so that swapped width and height would show in the size
  // check.
  QImage img(3, 2, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  data::Query q(session());
  q.setSql("UPDATE zorva_fis.empresa SET logotipo = :logo WHERE codigo_empresa = 1");
  // Binding the bytes as a blob keeps the PNG's zero bytes and quotes out of the statement text.
  q.paramByName("logo").setAsBlob(png);
  q.execSql();
  const QImage logo = LogotipoEmpresa();
  EXPECT_EQ(logo.size(), QSize(3, 2));
  // These bytes are no picture format, so the result is the same null image as for an empty column
  // and no exception is raised.
  ASSERT_TRUE(
      db->exec("UPDATE zorva_fis.empresa SET logotipo = 'lixo'::bytea WHERE codigo_empresa = 1"));
  EXPECT_TRUE(LogotipoEmpresa().isNull());
  DataModule_Library->SetEmpresa(99);
  EXPECT_TRUE(LogotipoEmpresa().isNull());
  session().close();
  EXPECT_TRUE(LogotipoEmpresa().isNull());  // no connection: nothing, no error
}

TEST_F(DataRoutines, PermissionToInvoiceCTeByEmployeeRow) {
  const QString aviso = QStringLiteral(
      "O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de Funcionário aba "
      "\"Permissões\" sub-aba \"CTe\". Por Favor Verifique!");
  // A null value allows.
  ASSERT_TRUE(db->exec(
      "UPDATE zorva_rh.funcionario SET cte_permitir_faturar = NULL WHERE username = 'JOAO'"));
  // An empty name connects as postgres, which has no employee row and is refused. For joao the
  // null set above counts as permission, so a missing row and a null value lead to opposite
  // results.
  const struct {
    const char* usuario;
    bool permitido;
  } cases[] = {{"", false} /* postgres: no employee row */, {"joao", true}, {"ana", false}};
  for (const auto& c : cases) {
    PGconn* conn = db->connect(c.usuario);
    session().close();
    session().adopt(conn);
    // Created anew for each user, so its list of messages starts empty. It records a dialog
    // instead of showing it, and the test does not wait for anyone to answer.
    widgets::ScriptedDialogs dialogs;
    if (c.permitido) {
      EXPECT_NO_THROW(VerificaPermissaoFaturarCTe()) << c.usuario;
      EXPECT_TRUE(dialogs.messages().isEmpty());
    } else {
      // The routine warns first and then throws SilentAbort, which stops the caller's action
      // without a second window.
      EXPECT_THROW(VerificaPermissaoFaturarCTe(), widgets::SilentAbort) << c.usuario;
      ASSERT_EQ(dialogs.messages().size(), 1);
      EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
      EXPECT_EQ(dialogs.messages()[0].text, aviso);
    }
    session().close();
    PQfinish(conn);
  }
  // Asked while the session is closed, after the loop let go of its last connection.
  EXPECT_TRUE(TemPermissao("print", "TF_Print_Form"));
}

TEST_F(DataRoutines, AbreConsultaGivesAnOpenQuery) {
  auto q = AbreConsulta("SELECT codigo_empresa FROM zorva_fis.empresa ORDER BY 1");
  // The query comes back already opened, so the caller can read rows at once.
  ASSERT_TRUE(q->active());
  EXPECT_EQ(q->recordCount(), 3);
  EXPECT_EQ(q->sql(), QStringList{"SELECT codigo_empresa FROM zorva_fis.empresa ORDER BY 1"});
}

TEST_F(DataRoutines, HomologationRowOrTheWarning) {
  ASSERT_TRUE(
      db->exec("DELETE FROM zorva_fin.homologacao_boleto;"
               "INSERT INTO zorva_fin.homologacao_boleto (id_especie_cobranca, "
               "sequencial_conta_corrente, homologado) VALUES (7, 3, NULL), (8, 3, 1)"));
  widgets::ScriptedDialogs dialogs;
  // A row for this account and charge type is enough. Its homologado value is not decisive, since
  // null passes just as 1 does.
  EXPECT_TRUE(VerificaHomologacaoBoleto("Banco do Brasil - 1234-5", 3, 7));  // homologado null
  EXPECT_TRUE(VerificaHomologacaoBoleto("Banco do Brasil - 1234-5", 3, 8));
  EXPECT_TRUE(dialogs.messages().isEmpty());
  // Account 4 has no row for type 7, so the routine answers false and shows one warning. The
  // charge type is padded to five digits there, which turns 7 into 00007.
  EXPECT_FALSE(VerificaHomologacaoBoleto("Banco do Brasil - 1234-5", 4, 7));
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
  EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral(".:: Advertência ::."));
  EXPECT_EQ(
      dialogs.messages()[0].text,
      QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta "
                     "Banco do Brasil - 1234-5, espécie de cobrança 00007 e não será possível "
                     "a emissão do boleto, por favor, contacte o administrador do sistema!"));
}

}  // namespace
