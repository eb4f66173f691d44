// Wording of database errors: real server errors provoked here, their texts fed to
// pkg_erro.mensagem_erro and pkg_erro.mensagem_pkg.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;
using ::testing::HasSubstr;

namespace {

// The constraint and column names matter: the tests look for them in the translated texts. Row 1
// of t_pai and t_nota serves several cases at once: a second id 1 breaks t_nota_pk, and the note's
// reference to its parent blocks DELETE FROM t_pai. valida_nota raises a text of its own, which
// must pass through untranslated.
const char* kFixture = R"sql(
  CREATE TABLE t_pai (id integer PRIMARY KEY);
  CREATE TABLE t_nota (
    id integer CONSTRAINT t_nota_pk PRIMARY KEY,
    serie varchar(3) NOT NULL,
    valor numeric(7,2) CONSTRAINT t_nota_valor_positivo CHECK (valor >= 0),
    data date,
    id_pai integer CONSTRAINT t_nota_pai_fk REFERENCES t_pai);
  INSERT INTO t_pai VALUES (1);
  INSERT INTO t_nota VALUES (1, '1', 10, '2024-01-01', 1);
  CREATE FUNCTION valida_nota() RETURNS void LANGUAGE plpgsql AS
    $$ BEGIN RAISE EXCEPTION 'Nota fiscal já lançada para este fornecedor!'; END $$;
)sql";

}  // namespace

// Each statement breaks exactly one rule, so the server's own error decides which wording is
// expected. The texts are taken from the server at run time rather than typed in here.
TEST(PkgErro, ServerErrorsGetAPortugueseMessage) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  const struct {
    const char* sql;
    std::vector<const char*> expected;  // parts of the message
  } cases[] = {
      {"INSERT INTO t_nota VALUES (1, '1', 1, NULL, NULL)", {"Registro duplicado", "t_nota_pk"}},
      {"INSERT INTO t_nota VALUES (2, '1', 1, NULL, 99)",
       {"Registro relacionado não encontrado", "t_nota_pai_fk"}},
      {"DELETE FROM t_pai", {"não pode ser excluído", "t_nota"}},
      {"INSERT INTO t_nota (id) VALUES (3)", {"Campo obrigatório", "serie"}},
      {"INSERT INTO t_nota VALUES (4, '1', -5, NULL, NULL)",
       {"Valor não permitido", "t_nota_valor_positivo"}},
      {"INSERT INTO t_nota VALUES (5, '12345', 1, NULL, NULL)", {"no máximo 3 caracteres"}},
      {"SELECT 'abc'::numeric", {"Número inválido", "abc"}},
      {"SELECT '12x'::integer", {"Número inválido", "12x"}},
      {"SELECT '31/02/2024'::date", {"Data ou hora inválida", "31/02/2024"}},
      {"SELECT 'ontem'::date", {"Data ou hora inválida", "ontem"}},
      {"INSERT INTO t_nota VALUES (6, '1', 123456, NULL, NULL)", {"grande demais"}},
      {"SELECT 1 / 0", {"Divisão por zero"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    // The failure carries the primary message and the full report separately; both are put through
    // the same routine below.
    const Failure f = failure(db.conn(), c.sql);
    // The primary message alone and the full report give the same text.
    const std::string fromPrimary = call(db.conn(), "pkg_erro.mensagem_erro", f.primary);
    const std::string fromFull = call(db.conn(), "pkg_erro.mensagem_erro", f.full);
    // Compares only the opening 30 bytes. The specific parts, such as the constraint name, are
    // looked for in the text made from the full report.
    EXPECT_EQ(fromPrimary.substr(0, 30), fromFull.substr(0, 30));
    for (const char* part : c.expected) EXPECT_THAT(fromFull, HasSubstr(part)) << f.full;
    // mensagem_pkg answers only for errors raised by a routine, so an error of the server's own
    // gives an empty text.
    EXPECT_EQ(call(db.conn(), "pkg_erro.mensagem_pkg", f.full), "");
  }
}

TEST(PkgErro, LockConflictsAndLostConnections) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  Conn holder(db.connect());
  Conn waiter(db.connect());
  // The transaction stays open and keeps the row locked until the ROLLBACK below, so both
  // statements of the waiter must run before it.
  query(holder.get(), "BEGIN; SELECT * FROM t_nota WHERE id = 1 FOR UPDATE");
  // Without a timeout the UPDATE would wait for ever: the holder is released by this same thread,
  // only after the UPDATE returns.
  query(waiter.get(), "SET lock_timeout = '100ms'");
  // One conflict is met in two ways, giving two server texts: the UPDATE gives up after 100 ms,
  // while NOWAIT fails at once. Both must end in the same wording.
  const Failure timeout = failure(waiter.get(), "UPDATE t_nota SET valor = 2 WHERE id = 1");
  const Failure nowait = failure(waiter.get(), "SELECT * FROM t_nota FOR UPDATE NOWAIT");
  query(holder.get(), "ROLLBACK");
  for (const Failure& f : {timeout, nowait})
    EXPECT_THAT(call(db.conn(), "pkg_erro.mensagem_erro", f.full),
                HasSubstr("em uso por outro usuário"))
        << f.full;

  // The waiter ends its own backend and cannot be used afterwards; the translations are asked for
  // over db.conn().
  const Failure killed = failure(waiter.get(), "SELECT pg_terminate_backend(pg_backend_pid())");
  // The first entry points into killed.full, so killed must outlive the array and stay unchanged.
  // The others are fixed texts without severity or SQLSTATE.
  const char* lost[] = {
      killed.full.c_str(),
      "server closed the connection unexpectedly\n\tThis probably means the server terminated "
      "abnormally\n\tbefore or while processing the request.",
      "no connection to the server",
      "deadlock detected",
  };
  EXPECT_THAT(call(db.conn(), "pkg_erro.mensagem_erro", lost[0]), HasSubstr("conexão")) << lost[0];
  EXPECT_THAT(call(db.conn(), "pkg_erro.mensagem_erro", lost[1]), HasSubstr("conexão"));
  EXPECT_THAT(call(db.conn(), "pkg_erro.mensagem_erro", lost[2]), HasSubstr("conexão"));
  EXPECT_THAT(call(db.conn(), "pkg_erro.mensagem_erro", lost[3]), HasSubstr("deadlock"));
}

TEST(PkgErro, OurOwnMessagesAndUnknownTexts) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  const std::string own = "Nota fiscal já lançada para este fornecedor!";
  const Failure raised = failure(db.conn(), "SELECT valida_nota()");
  // P0001 is the state PostgreSQL gives to RAISE EXCEPTION when no other is named.
  EXPECT_EQ(raised.sqlState, "P0001");
  // Raised by a routine: the text as raised, from the primary message or the report.
  EXPECT_EQ(call(db.conn(), "pkg_erro.mensagem_erro", raised.primary), own);
  EXPECT_EQ(call(db.conn(), "pkg_erro.mensagem_erro", raised.full), own);
  EXPECT_EQ(call(db.conn(), "pkg_erro.mensagem_pkg", raised.full), own);
  // The severity and the state in front of the text are cut off, leaving only what was raised.
  EXPECT_EQ(call(db.conn(), "pkg_erro.mensagem_pkg", "ERROR:  P0001: " + own), own);
  // Texts that are not database errors come back unchanged; blanks give blanks.
  EXPECT_EQ(call(db.conn(), "pkg_erro.mensagem_erro", "Tipo de dado inválido!"),
            "Tipo de dado inválido!");
  // A missing table is a genuine server error without a wording of its own, so the whole report
  // comes back rather than a vague message.
  const Failure unknown = failure(db.conn(), "SELECT * FROM nao_existe");
  EXPECT_EQ(call(db.conn(), "pkg_erro.mensagem_erro", unknown.full), unknown.full);
  EXPECT_EQ(call(db.conn(), "pkg_erro.mensagem_pkg", "   "), "");
}
