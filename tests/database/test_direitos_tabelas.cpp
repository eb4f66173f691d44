// Rights in the database over every table the module writes: the tables the application
// role may write are read from the catalogue, each must be in the rights policy
// (zorva.direito_tabela) and guarded, a user who may only view changes none of them by
// plain SQL and a user with the rights changes them all; routines with their owner's
// rights run for the module's role only, and the stored secrets are not readable.
#include <gtest/gtest.h>

#include <string>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

// The relations of the module's schemas the application role may insert into, update or
// delete from, with the window of their rule (empty: every user writes them; "<none>":
// no rule) and whether the guard trigger is on them.
const char* const kEscritas =
    "SELECT c.oid::regclass::text, coalesce(d.form, CASE WHEN d.tabela IS NULL THEN '<none>'"
    "       END, ''),"
    "       EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = c.oid AND NOT g.tgisinternal"
    "                  AND g.tgenabled <> 'D' AND g.tgfoid = 'zorva.verifica_direito'::regproc"
    "                  AND g.tgtype & 1 = 1 AND g.tgtype & 2 = 2"  // row, before
    "                  AND g.tgtype & 28 = 28)"                    // insert, delete, update
    "  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
    "  LEFT JOIN zorva.direito_tabela d ON d.tabela = c.oid::regclass::text"
    " WHERE (n.nspname LIKE 'zorva%' OR n.nspname LIKE 'pkg\\_%') AND c.relkind IN ('r', 'v', 'p')"
    "   AND (has_table_privilege('zorva_user', c.oid, 'INSERT')"
    "        OR has_table_privilege('zorva_user', c.oid, 'UPDATE')"
    "        OR has_table_privilege('zorva_user', c.oid, 'DELETE'))"
    " ORDER BY 1";

std::string conteudo(PGconn* c, const std::string& tabela) {
  return value(c,
               "SELECT count(*) || '|' || md5(coalesce(string_agg(t::text, ',' ORDER BY"
               " t::text), '')) FROM " +
                   tabela + " t");
}

}  // namespace

// Every relation the application role may write has a rule, every rule with a window has
// its guard, and no rule names a table the role may not write: a new table granted to
// the module without a rule or a guard fails here.
TEST(DireitosTabelas, EveryWrittenTableHasItsRuleAndGuard) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const Rows escritas = query(db.conn(), kEscritas);
  ASSERT_GT(escritas.size(), 80u);
  int guardadas = 0;
  for (const auto& r : escritas) {
    SCOPED_TRACE(r[0]);
    EXPECT_NE(r[1], "<none>") << "written by the module without a rule in zorva.direito_tabela";
    if (r[1].empty()) {
      EXPECT_EQ(r[2], "f");
    } else {
      EXPECT_EQ(r[2], "t") << "no guard zorva.verifica_direito";
      ++guardadas;
    }
  }
  EXPECT_GT(guardadas, 70);
  EXPECT_EQ(value(db.conn(),
                  "SELECT string_agg(tabela, ', ') FROM zorva.direito_tabela"
                  " WHERE NOT has_table_privilege('zorva_user', tabela, 'INSERT, UPDATE, DELETE')"),
            "<null>");
  // Rights, permissions, configuration and the registers kept elsewhere are read only.
  for (const char* t : {"zorva.usuario_form_direito", "zorva.usuario_empresa", "zorva.config_zorva",
                        "zorva.direito_tabela", "zorva_fis.empresa", "zorva_mat.integracao_api",
                        "zorva_mat.integracao_recurso", "zorva_fin.especie_titulo_usuario"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(value(db.conn(), std::string("SELECT has_table_privilege('zorva_user', '") + t +
                                   "', 'INSERT') OR has_table_privilege('zorva_user', '" + t +
                                   "', 'UPDATE') OR has_table_privilege('zorva_user', '" + t +
                                   "', 'DELETE')"),
              "f");
  }
}

// For each guarded table: JOAO, made a user who may only view in every window of the
// policy, is refused INSERT, UPDATE and DELETE with the window's text and the table stays
// as it was; MARIA, with every right, writes the same row (in a transaction undone).
TEST(DireitosTabelas, ViewOnlyUserChangesNoTableAndPermittedUserChangesEach) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(
      db.exec("INSERT INTO zorva.usuario_form_direito (usuario, form, no_insert, no_update,"
              " no_delete) SELECT DISTINCT 'JOAO', form, 1, 1, 1 FROM zorva.direito_tabela"
              " WHERE form IS NOT NULL ON CONFLICT (usuario, form) DO UPDATE"
              " SET no_insert = 1, no_update = 1, no_delete = 1;"
              "DELETE FROM zorva.usuario_form_direito WHERE usuario = 'MARIA'"));
  Conn joao = appSession(db, "joao");
  Conn maria = appSession(db, "maria");
  int comLinha = 0, copiaram = 0, guardadas = 0;
  for (const auto& r : query(db.conn(), kEscritas)) {
    if (r[1].empty()) continue;
    ++guardadas;
    const std::string& t = r[0];
    SCOPED_TRACE(t);
    const Rows regra = query(db.conn(),
                             "SELECT coalesce(replace(mensagem, '%1$s', 'JOAO'), ''),"
                             " (SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum)"
                             "    FROM pg_attribute a WHERE a.attrelid = '" +
                                 t +
                                 "'::regclass AND a.attnum > 0 AND NOT a.attisdropped"
                                 "     AND a.attgenerated = ''),"
                                 " has_table_privilege('zorva_user', '" +
                                 t +
                                 "', 'SELECT'),"
                                 " EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = '" +
                                 t +
                                 "'::regclass AND a.attname = 'codigo_empresa')"
                                 " FROM zorva.direito_tabela WHERE tabela = '" +
                                 t + "'");
    ASSERT_EQ(regra.size(), 1u);
    const std::string& mensagem = regra[0][0];
    const std::string& colunas = regra[0][1];
    const std::string coluna = colunas.substr(0, colunas.find(','));
    // A table with a secret column is not read whole by the role: its rule and guard are
    // checked above, its rows are not copied here.
    if (regra[0][2] != "t") continue;
    // A row both users may see: of a company MARIA may use.
    const std::string filtro =
        regra[0][3] == "t"
            ? " WHERE codigo_empresa IS NULL OR codigo_empresa IN (SELECT codigo_empresa FROM"
              " zorva.usuario_empresa WHERE usuario = 'MARIA' AND permitido = 1)"
            : "";
    const std::string ctid =
        value(db.conn(), "SELECT ctid FROM " + t + filtro + " ORDER BY ctid LIMIT 1");
    const std::string linha = " WHERE ctid = '" + ctid + "'";
    // The window's text, or the standard one; a table with a check of its own that
    // speaks first (the document models' editor groups) refuses in a text naming JOAO.
    auto recusada = [&](const std::string& sql, const char* acao) {
      SCOPED_TRACE(sql);
      const Failure f = failure(joao.get(), sql);
      const std::string padrao = std::string("Usuário JOAO sem permissão para ") + acao +
                                 " registros de " + t + " (direitos da janela ";
      const bool daRegra =
          f.sqlState == "P0001" &&
          (mensagem.empty() ? f.primary.rfind(padrao, 0) == 0 : f.primary == mensagem);
      const bool daTabela = f.primary.find(" JOAO ") != std::string::npos;
      EXPECT_TRUE(daRegra || daTabela) << f.sqlState << " " << f.primary;
    };
    // MARIA's statement passes the guard: it succeeds, or fails for the table's own
    // constraints (rows that depend on it, an empty row), never for want of a right.
    auto aceita = [&](const std::string& sql) {
      SCOPED_TRACE(sql);
      PGresult* res = PQexec(maria.get(), sql.c_str());
      std::string primeiro = "<error>";
      if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        primeiro = PQntuples(res) > 0 ? PQgetvalue(res, 0, 0) : "<none>";
      } else if (PQresultStatus(res) != PGRES_COMMAND_OK) {
        const std::string erro = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
        EXPECT_EQ(erro.find("sem permissão"), std::string::npos) << erro;
        EXPECT_NE(std::string(PQresultErrorField(res, PG_DIAG_SQLSTATE)), "42501") << erro;
      }
      PQclear(res);
      return primeiro;
    };
    const std::string antes = conteudo(db.conn(), t);
    if (ctid == "<none>") {
      recusada("INSERT INTO " + t + " DEFAULT VALUES", "incluir");
      EXPECT_EQ(conteudo(db.conn(), t), antes);
      // MARIA passes the guard; the empty row may still break the table's constraints.
      query(maria.get(), "BEGIN");
      aceita("INSERT INTO " + t + " DEFAULT VALUES");
      query(maria.get(), "ROLLBACK");
      continue;
    }
    ++comLinha;
    recusada("INSERT INTO " + t + " (" + colunas + ") SELECT " + colunas + " FROM " + t + linha,
             "incluir");
    recusada("UPDATE " + t + " SET " + coluna + " = " + coluna + linha, "alterar");
    recusada("DELETE FROM " + t + linha, "excluir");
    EXPECT_EQ(conteudo(db.conn(), t), antes);
    query(maria.get(), "BEGIN");
    EXPECT_EQ(value(maria.get(), "WITH u AS (UPDATE " + t + " SET " + coluna + " = " + coluna +
                                     linha + " RETURNING 1) SELECT count(*) FROM u"),
              "1");
    query(maria.get(), "ROLLBACK");
    // The row deleted and written again in one statement (its key stays free for it); a
    // table whose rows others depend on may refuse it, but not for want of a right.
    query(maria.get(), "BEGIN");
    const std::string copia = "WITH d AS (DELETE FROM " + t + linha +
                              " RETURNING *), i AS (INSERT INTO " + t + " (" + colunas +
                              ") SELECT " + colunas + " FROM d RETURNING 1) SELECT count(*) FROM i";
    const std::string copiadas = aceita(copia);
    if (copiadas != "<error>") {
      EXPECT_EQ(copiadas, "1");
      ++copiaram;
    }
    query(maria.get(), "ROLLBACK");
  }
  EXPECT_GT(comLinha, 50);
  EXPECT_GT(copiaram, 30);
  EXPECT_GT(guardadas, 70);
}

// The rights are per company: MARIA, with every right of the windows, changes no row of
// company 12, which she may not use; the refusal names her, the action and the company.
TEST(DireitosTabelas, RowsOfACompanyTheUserMayNotUseAreRefused) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn maria = appSession(db, "maria");
  const struct {
    const char* tabela;
    const char* escrita;
    const char* recusa;
  } casos[] = {
      {"zorva_mat.nota_entrada",
       "UPDATE zorva_mat.nota_entrada SET data_livro = data_livro WHERE codigo_empresa = 12",
       "Usuário MARIA sem permissão para alterar registros da empresa 12 em "
       "zorva_mat.nota_entrada!"},
      {"zorva_nfe.nota_fiscal", "DELETE FROM zorva_nfe.nota_fiscal WHERE codigo_empresa = 12",
       "Usuário MARIA sem permissão para excluir registros da empresa 12 em "
       "zorva_nfe.nota_fiscal!"},
      // one refused row undoes the statement: the rows of company 1 stay as they were
      {"zorva_mat.nota_entrada",
       "UPDATE zorva_mat.nota_entrada SET data_livro = data_livro + 1 WHERE codigo_empresa IN (1, "
       "12)",
       "Usuário MARIA sem permissão para alterar registros da empresa 12 em "
       "zorva_mat.nota_entrada!"},
      // moving a row into the company is refused as well
      {"zorva_mat.nota_entrada",
       "UPDATE zorva_mat.nota_entrada SET codigo_empresa = 12 WHERE sequencial_nota_entrada ="
       " (SELECT min(sequencial_nota_entrada) FROM zorva_mat.nota_entrada WHERE codigo_empresa = "
       "1)",
       "Usuário MARIA sem permissão para alterar registros da empresa 12 em "
       "zorva_mat.nota_entrada!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.escrita);
    const std::string antes = conteudo(db.conn(), c.tabela);
    const Failure f = failure(maria.get(), c.escrita);
    EXPECT_EQ(f.sqlState, "P0001");
    EXPECT_EQ(f.primary, c.recusa);
    EXPECT_EQ(conteudo(db.conn(), c.tabela), antes);
  }
}

// What every user of the module writes: the logs and the session's scratch rows, also a
// user who may only view.
TEST(DireitosTabelas, ViewOnlyUserWritesTheLogsAndScratchRows) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn joao = appSession(db, "joao");
  for (const char* sql : {
           "INSERT INTO zorva.log_zorva (form, action, observacao) VALUES ('TF_NOTASENTRADA',"
           " 'V', 'consulta')",
           "INSERT INTO zorva.clausula_in (chave, numero) VALUES (1, 10)",
           "DELETE FROM zorva.clausula_in WHERE chave = 1",
           "INSERT INTO zorva.zorva_session (name, c_value) VALUES ('*BDE*USER NAME', 'joao')",
       }) {
    SCOPED_TRACE(sql);
    query(joao.get(), sql);
  }
  EXPECT_EQ(value(db.conn(),
                  "SELECT count(*) FROM zorva.log_zorva WHERE usuario = 'JOAO'"
                  " AND observacao = 'consulta'"),
            "1");
}

// Routines with their owner's rights: a fixed search path ending in pg_temp, executable by
// the module's role and not by PUBLIC.
TEST(DireitosTabelas, DefinerRoutinesRunForTheModuleRoleOnly) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const Rows rotinas = query(
      db.conn(),
      "SELECT p.oid::regprocedure::text,"
      "       coalesce((SELECT c FROM unnest(p.proconfig) c WHERE c LIKE 'search\\_path=%'), ''),"
      "       EXISTS (SELECT 1 FROM aclexplode(coalesce(p.proacl, acldefault('f', p.proowner))) a"
      "                WHERE a.grantee = 0 AND a.privilege_type = 'EXECUTE'),"
      "       has_function_privilege('zorva_user', p.oid, 'EXECUTE')"
      "  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
      " WHERE p.prosecdef AND (n.nspname LIKE 'zorva%' OR n.nspname LIKE 'pkg\\_%') ORDER BY 1");
  ASSERT_GT(rotinas.size(), 15u);
  for (const auto& r : rotinas) {
    SCOPED_TRACE(r[0]);
    EXPECT_EQ(r[1].rfind("search_path=pg_catalog", 0), 0u) << r[1];
    EXPECT_EQ(r[1].substr(r[1].size() - 7), "pg_temp") << r[1];
    EXPECT_EQ(r[2], "f") << "executable by PUBLIC";
    EXPECT_EQ(r[3], "t");
  }
}

// The partners' passwords and tokens: closed to a plain SELECT, read through the routines.
TEST(DireitosTabelas, StoredSecretsAreReadOnlyThroughTheirRoutines) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(
      db.exec("UPDATE zorva_mat.integracao_api SET senha = 's-' || id_integracao_api,"
              " token = 't-' || id_integracao_api;"
              "UPDATE zorva_ven.parametros SET web_service_senha = 'w-' || codigo_empresa;"));
  Conn joao = appSession(db, "joao");
  for (const char* sql :
       {"SELECT senha FROM zorva_mat.integracao_api", "SELECT token FROM zorva_mat.integracao_api",
        "SELECT * FROM zorva_mat.integracao_api",
        "SELECT web_service_senha FROM zorva_ven.parametros",
        "SELECT edoc_senha FROM zorva_nfe.parametros",
        "UPDATE zorva_mat.integracao_api SET token = 'x'"}) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(failure(joao.get(), sql).sqlState, "42501");
  }
  const std::string api =
      value(db.conn(), "SELECT min(id_integracao_api) FROM zorva_mat.integracao_api");
  EXPECT_EQ(value(joao.get(), "SELECT zorva_mat.senha_integracao(" + api +
                                  ") || ' ' ||"
                                  " zorva_mat.token_integracao(" +
                                  api + ")"),
            "s-" + api + " t-" + api);
  EXPECT_EQ(value(joao.get(), "SELECT zorva_ven.senha_web_service(1)"), "w-1");
  // The token is renewed, and a resource's last exchange recorded, by any user.
  query(joao.get(), "SELECT zorva_mat.grava_token_integracao(" + api + ", 'novo')");
  EXPECT_EQ(value(db.conn(),
                  "SELECT token FROM zorva_mat.integracao_api WHERE id_integracao_api = " + api),
            "novo");
  const std::string recurso =
      value(db.conn(), "SELECT min(id_integracao_recurso) FROM zorva_mat.integracao_recurso");
  query(joao.get(),
        "SELECT zorva_mat.grava_ponteiro_recurso(" + recurso + ", '10/03/2026 09:00:00', 'OK')");
  EXPECT_EQ(value(db.conn(),
                  "SELECT ponteiro_integracao || ' ' || ultima_mensagem FROM"
                  " zorva_mat.integracao_recurso WHERE id_integracao_recurso = " +
                      recurso),
            "10/03/2026 09:00:00 OK");
}

// A routine with its owner's rights that serves an action the windows refuse to a user who
// may only view checks the caller's right itself: JOAO does not record an NF-e's denial.
TEST(DireitosTabelas, DefinerRoutinesCheckTheCallersRightWhereTheActionNeedsIt) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const std::string nota = value(
      db.conn(), "SELECT min(id_nota_fiscal) FROM zorva_nfe.nota_fiscal WHERE situacao = 'A'");
  const std::string situacao =
      "SELECT situacao FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = " + nota;
  Conn joao = appSession(db, "joao");
  const Failure f = failure(joao.get(), "SELECT pkg_nota_fiscal.denegar_nfe_facade(" + nota + ")");
  EXPECT_EQ(f.primary,
            "Usuário não possui permissão para alterar notas fiscais: somente é permitida a "
            "consulta dos documentos eletrônicos!");
  EXPECT_EQ(value(db.conn(), situacao), "A");
  Conn maria = appSession(db, "maria");
  query(maria.get(), "SELECT pkg_nota_fiscal.denegar_nfe_facade(" + nota + ")");
  EXPECT_EQ(value(db.conn(), situacao), "G");
}
