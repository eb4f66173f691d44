// The NF-e situation writers against the database: a failure of the database keeps its
// kind on the way out.
#include <gtest/gtest.h>

#include "tests/edocs/CenarioEdoc.h"
#include "tests/support/FalhaInjetada.h"
#include "edocs/rules/SituacaoNFe.h"

using teste::CenarioEdoc;

// The cancelled situation refused by the database is the database's error as it came (a
// lost connection stays one), not a text made of it; the run's log reads the same words
// either way, and the NF-e keeps its situation.
TEST(SituacaoNFe, CancelamentoRecusadoPeloBancoGuardaSeuTipo) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  const auto l = c.notas("situacao = 'A' AND chave_acesso IS NOT NULL", 1);
  ASSERT_EQ(l.size(), 1);
  const double id = l[0].id_nota_fiscal;
  // The write of the protocol, after the cancel routine of the database has run.
  FalhaInjetada falha(c.db, QStringLiteral("zorva_nfe.nota_fiscal"), QStringLiteral("UPDATE"),
                      QStringLiteral("NEW.numero_protocolo_cancelamento IS NOT NULL"));
  try {
    edocs::setarSituacaoNFeCancelada(c.sessao, c.manager, id, l[0].chave_acesso,
                                     QStringLiteral("135240000000002"),
                                     QStringLiteral("10/03/2026 11:00:00"));
    ADD_FAILURE() << "cancellation stored through the refusal";
  } catch (const data::DatabaseError& e) {
    EXPECT_EQ(e.kind(), data::ErrorKind::Raised);
    EXPECT_TRUE(e.message().startsWith(FalhaInjetada::texto())) << e.message().toStdString();
    EXPECT_EQ(edocs::mensagemErro(e), e.message());
  }
  EXPECT_EQ(c.coluna(id, "situacao"), "A");
}
