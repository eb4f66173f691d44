/*
 * Checks two fixed look-ups, branch code to name and GPS code to identifier type, where an unknown
 * or shortened code gives no value instead of a near match.
 */
#include <gtest/gtest.h>

#include "payment_modality/rules/ListasModalidade.h"

#include <set>

namespace {

using namespace titulos;

TEST(ListasModalidade, BranchesAndGpsCodes) {
  EXPECT_EQ(NomeFilialCitibank("010"), "CURITUBA");
  EXPECT_EQ(NomeFilialCitibank("016"), QString::fromUtf8("RIBEIRÃO PRETO"));
  EXPECT_EQ(NomeFilialCitibank("002"), std::nullopt);
  EXPECT_EQ(NomeFilialCitibank("10"), std::nullopt);
  EXPECT_EQ(std::size(FiliaisCitibank), 11u);

  // 76 codes, none twice, ordered by the kind of identifier.
  std::set<int> vistos;
  // Starting at '0' lets the first row pass; after it, a type lower than its predecessor's means a
  // code was inserted outside its group.
  char anterior = '0';
  for (const auto& c : CodigosGps) {
    EXPECT_TRUE(vistos.insert(c.codigo).second) << c.codigo;
    EXPECT_LE(anterior, c.tipoDocumento) << c.codigo;
    anterior = c.tipoDocumento;
  }
  EXPECT_EQ(vistos.size(), 76u);
  const struct {
    int codigo;
    std::optional<char> tipo;
  } casos[] = {{1007, '7'}, {2100, '3'}, {2208, '6'}, {6106, '2'},
               {4308, '9'}, {9016, '8'}, {6440, '1'}, {1234, std::nullopt}};
  for (const auto& c : casos) EXPECT_EQ(TipoDocumentoGps(c.codigo), c.tipo) << c.codigo;
}

}  // namespace
