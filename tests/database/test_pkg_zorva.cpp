// Session state of the core package: company, current window and its rights.
#include <gtest/gtest.h>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {
// Joins the three prohibitions into one text in the order insert, update, delete, where 1 forbids
// and 0 allows: "0,1,1" means that only inserting is allowed. COALESCE makes a missing answer read
// as 0.
const char* kRights =
    "SELECT COALESCE(pkg_zorva.get_no_insert(),0) || ',' || COALESCE(pkg_zorva.get_no_update(),0)"
    " || ',' || COALESCE(pkg_zorva.get_no_delete(),0) FROM dual";
}

// The expected rights depend on the pair of user and window: the same TF_NotasEntrada is
// restricted for joao but open to maria and ana.
TEST(PkgZorva, RightsFollowTheUserAndTheCurrentWindow) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const struct {
    const char* user;
    const char* form;  // nullptr: no window recorded yet
    const char* rights;
  } cases[] = {
      {"joao", nullptr, "0,0,0"},
      {"joao", "TF_NotasEntrada", "0,1,1"},
      {"joao", "tf_notasentrada ", "0,1,1"},  // window names compare without case and blanks
      {"joao", "TF_Titulo_Pagar", "0,0,0"},   // no row: allowed
      {"maria", "TF_NotasEntrada", "0,0,0"},
      {"ana", "TF_NotasEntrada", "0,0,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " / " + (c.form ? c.form : "(none)"));
    // A new session for each case keeps the window recorded by the one before from leaking in; the
    // case without a window depends on it.
    Conn s = appSession(db, c.user);
    if (c.form) call(s.get(), "pkg_zorva.set_form", c.form);
    EXPECT_EQ(value(s.get(), kRights), c.rights);
  }
  // The window recorded last is the one asked about.
  Conn s = appSession(db, "joao");
  call(s.get(), "pkg_zorva.set_form", "TF_NotasEntrada");
  // TF_Outra replaces TF_NotasEntrada, so joao's "0,1,1" from the first window must turn into
  // "0,0,0". The name is read back in capitals.
  call(s.get(), "pkg_zorva.set_form", "TF_Outra");
  EXPECT_EQ(value(s.get(), "SELECT pkg_zorva.get_form()"), "TF_OUTRA");
  EXPECT_EQ(value(s.get(), kRights), "0,0,0");
}

TEST(PkgZorva, RightsCannotBeChangedByTheApplicationRole) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn s = appSession(db, "joao");
  // 42501 is PostgreSQL's insufficient_privilege: the statement is refused by the grants, not by a
  // check inside a routine.
  EXPECT_EQ(failure(s.get(), "UPDATE zorva.usuario_form_direito SET no_update = 0").sqlState,
            "42501");
  EXPECT_EQ(failure(s.get(), "INSERT INTO zorva.usuario_empresa VALUES ('JOAO', 12, 1)").sqlState,
            "42501");
}

// Both sessions belong to the same user, which shows that the state hangs on the connection and
// not on the user name.
TEST(PkgZorva, CompanyAndFlagsAreSessionLocal) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn a = appSession(db, "joao");
  Conn b = appSession(db, "joao");
  // A new session has no company (null), while the flag starts at 0 and not at null.
  EXPECT_EQ(value(a.get(), "SELECT pkg_zorva.get_empresa()"), "<null>");
  EXPECT_EQ(value(a.get(), "SELECT pkg_zorva.get_nota_suprimento()"), "0");
  call(a.get(), "pkg_zorva.set_empresa", "12");
  query(a.get(), "SELECT pkg_zorva.set_nota_suprimento(1)");
  EXPECT_EQ(value(a.get(), "SELECT pkg_zorva.get_empresa()"), "12");
  EXPECT_EQ(value(a.get(), "SELECT pkg_zorva.get_nota_suprimento()"), "1");
  EXPECT_EQ(value(b.get(), "SELECT pkg_zorva.get_empresa()"), "<null>");
  EXPECT_EQ(value(b.get(), "SELECT pkg_zorva.get_nota_suprimento()"), "0");
  // The other direction: a value set in b must not overwrite the 12 held by a.
  call(b.get(), "pkg_zorva.set_empresa", "2");
  EXPECT_EQ(value(a.get(), "SELECT pkg_zorva.get_empresa()"), "12");
  // Passes a real SQL NULL, which takes the company back to its unset state.
  query(a.get(), "SELECT pkg_zorva.set_empresa(NULL)");
  EXPECT_EQ(value(a.get(), "SELECT pkg_zorva.get_empresa()"), "<null>");
}

// The permitted companies can be asked for in two ways, by the view and by the function for a
// single company. Both must give the same list for each user.
TEST(PkgZorva, PermittedCompaniesPerUser) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const struct {
    const char* user;
    const char* companies;
  } cases[] = {{"maria", "1,2"}, {"joao", "1,2,12"}, {"zorva", "1,2,12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    Conn s = appSession(db, c.user);
    EXPECT_EQ(value(s.get(),
                    "SELECT string_agg(codigo_empresa::text, ',' ORDER BY codigo_empresa) "
                    "FROM zorva.empresas_permitidas"),
              c.companies);
    EXPECT_EQ(value(s.get(),
                    "SELECT string_agg(codigo_empresa::text, ',' ORDER BY codigo_empresa) "
                    "FROM zorva_fis.empresa WHERE zorva.permissao_empresa(codigo_empresa) = 1"),
              c.companies);
  }
}

TEST(PkgZorva, NlsParametersFixDatesAndTimeZone) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn s = appSession(db, "ana");
  // Starts from a different style, so that the ISO, DMY expected below can only come from
  // set_nls_parameters.
  query(s.get(), "SET DateStyle = 'SQL, MDY'");
  query(s.get(), "SELECT zorva.set_nls_parameters()");
  EXPECT_EQ(value(s.get(), "SHOW DateStyle"), "ISO, DMY");
  EXPECT_EQ(value(s.get(), "SHOW TimeZone"), "America/Sao_Paulo");
  // Day first: 03/04 is read as 3 April. Under the MDY set above it would be 4 March.
  EXPECT_EQ(value(s.get(), "SELECT '03/04/2024'::date"), "2024-04-03");
  // G and D take their signs from the session's numeric locale; here they must be a comma for
  // thousands and a point for decimals.
  EXPECT_EQ(value(s.get(), "SELECT to_char(1234.5, 'FM9G999D00')"), "1,234.50");
}
