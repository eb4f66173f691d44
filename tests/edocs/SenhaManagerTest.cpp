// The emission manager's password: closed to the application role, read only by the
// connection set-up through the definer's-rights function, and carried by the
// identification header alone.
#include <gtest/gtest.h>

#include "tests/edocs/CenarioEdoc.h"
#include "platform/data/DatabaseError.h"
#include "edocs/manager/ParametrosManager.h"
#include "edocs/operations/CartaCorrecao.h"
#include "edocs/rules/InutilizacaoEdoc.h"

using teste::CenarioEdoc;

TEST(SenhaManager, SoAConfiguracaoDaConexaoLeASenha) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_nfe.parametros SET edoc_senha = 'segredo-do-manager' "
                               "WHERE codigo_empresa = 1")));
  c.sessao.exec(QStringLiteral("SET ROLE zorva_user"));

  // The column is closed to the role, by name and through "*".
  for (const char* sql :
       {"SELECT edoc_senha FROM zorva_nfe.parametros", "SELECT * FROM zorva_nfe.parametros"}) {
    SCOPED_TRACE(sql);
    try {
      c.sessao.exec(QString::fromUtf8(sql));
      ADD_FAILURE() << "the password was readable";
    } catch (const data::DatabaseError& e) {
      EXPECT_EQ(e.sqlState(), "42501");
      EXPECT_FALSE(e.message().contains(QLatin1String("segredo")));
    }
  }
  // The other settings stay readable.
  EXPECT_EQ(c.sessao
                .exec(QStringLiteral("SELECT edoc_grupo FROM zorva_nfe.parametros"
                                     " WHERE codigo_empresa = 1"))
                .text(0, 0),
            "demo");

  // The connection set-ups of the window, the correction letters and the voiding.
  EXPECT_EQ(edocs::senhaManagerEmpresa(c.sessao, 1).toString(), "segredo-do-manager");
  edocs::ManagerEdoc m;
  edocs::conectarManagerEmpresa(c.sessao, m, 1);
  EXPECT_TRUE(m.conexao().cookie().contains("&senha=segredo-do-manager;"));
  edocs::FaixaInutilizacao f;
  f.codigo_empresa = 1;
  EXPECT_TRUE(edocs::lerParametrosInutilizacao(c.sessao, f)
                  .conexao.cookie()
                  .contains("&senha=segredo-do-manager;"));
  c.sessao.exec(QStringLiteral("RESET ROLE"));
}
