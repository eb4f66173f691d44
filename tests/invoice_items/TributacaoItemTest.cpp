#include "invoice_items/rules/TributacaoItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace tributacao;

namespace {

money::Money V(double reais) { return money::Money::fromDouble(reais); }
money::Rate A(double percentual) { return money::Rate::fromDouble(percentual); }

}  // namespace

TEST(CalculaValorICMSDesonerado, ReducedIcmsAndReliefHalvesToEven) {
  struct Caso {
    double base, aliquota, reducao, icms, desonerado;
  };
  const Caso casos[] = {
      {1000, 12, 10, 108.00, 12.00}, {1000, 12, 0, 120.00, 0.00}, {1000, 12, 100, 0.00, 120.00},
      {10.50, 10, 50, 0.52, 0.52},  // 0.525 each: the even cent, taken before rounding
      {10.30, 10, 50, 0.52, 0.52},  // 0.515 each
      {0, 12, 10, 0.00, 0.00},       {1000, 0, 10, 0.00, 0.00},
  };
  for (const auto& c : casos) {
    const auto r = CalculaValorICMSDesonerado(V(c.base), A(c.aliquota), A(c.reducao));
    EXPECT_EQ(r.icms, V(c.icms)) << c.base << " " << c.aliquota << " " << c.reducao;
    EXPECT_EQ(r.desonerado, V(c.desonerado)) << c.base << " " << c.aliquota << " " << c.reducao;
  }
}

namespace {

// An item with a registered benefit, a prior relief and the manual release on.
EntradaDesoneracao itemComBeneficio(const char* metodo) {
  EntradaDesoneracao e;
  e.metodo = QString::fromLatin1(metodo);
  e.tipoTributacao = 3;
  e.resolucao = 1;
  e.exigeBeneficio = true;
  e.beneficioCadastrado = true;
  e.dataEntrada = QDateTime(QDate(2024, 5, 10), QTime(10, 0));
  e.aliquotaDesoneracao = A(12);
  e.baseICMS = V(1000);
  e.mercadoria = V(880);
  e.codigoAjuste = QStringLiteral("NOVO");
  e.valor = V(50);
  e.motivo = 3;
  e.codigoAjusteAtual = QStringLiteral("ANTIGO");
  return e;
}

}  // namespace

TEST(CalculaDesoneracao, DecisionTable) {
  const QDateTime depois(QDate(2024, 12, 31), QTime(0, 0));
  const QDateTime antes(QDate(2024, 1, 1), QTime(0, 0));
  struct Caso {
    const char* nome;
    std::function<void(EntradaDesoneracao&)> ajusta;
    double valor;
    std::optional<int> motivo;
    const char* codigo;
  };
  const Caso casos[] = {
      {"M, valid SUFRAMA: simple value, reason 7, no benefit needed",
       [&](auto& e) {
         e.suframa = QStringLiteral("123");
         e.validadeSuframa = depois;
         e.aliquotaDesoneracao = A(7);
         e.beneficioCadastrado = false;
       },
       70.00, 7, "ANTIGO"},
      {"H, valid SUFRAMA, the entry on the validity's own instant",
       [&](auto& e) {
         e.metodo = QStringLiteral("METODO_H");
         e.suframa = QStringLiteral("123");
         e.validadeSuframa = e.dataEntrada;
       },
       120.00, 7, "ANTIGO"},
      {"M, public body without SUFRAMA: reason 8", [&](auto& e) { e.orgaoPublico = true; }, 120.00,
       8, "ANTIGO"},
      {"M, public body with an expired SUFRAMA: reason 7",
       [&](auto& e) {
         e.orgaoPublico = true;
         e.suframa = QStringLiteral("123");
         e.validadeSuframa = antes;
       },
       120.00, 7, "ANTIGO"},
      {"M, public body, zero rate: value 0, reason kept",
       [&](auto& e) {
         e.orgaoPublico = true;
         e.aliquotaDesoneracao = A(0);
       },
       0.00, 3, "ANTIGO"},
      {"E, no resolution: nothing changes",
       [&](auto& e) {
         e.metodo = QStringLiteral("METODO_E");
         e.resolucao = 0;
       },
       50.00, 3, "ANTIGO"},
      {"E, resolution 2 is not a resolution",
       [&](auto& e) {
         e.metodo = QStringLiteral("METODO_E");
         e.resolucao = 2;
       },
       50.00, 3, "ANTIGO"},
      {"M, resolution 2 is a resolution: gross-up", [&](auto& e) { e.resolucao = 2; }, 120.00, 9,
       "NOVO"},
      {"M, tax type 2 with resolution: 880 / 0.88 x 0.12", [&](auto& e) { e.tipoTributacao = 2; },
       120.00, 9, "NOVO"},
      {"M, tax type 2 without resolution: simple value, code kept",
       [&](auto& e) {
         e.tipoTributacao = 2;
         e.resolucao = 0;
       },
       120.00, 9, "ANTIGO"},
      {"M, tax type 1 without resolution: simple value",
       [&](auto& e) {
         e.tipoTributacao = 1;
         e.resolucao = 0;
         e.aliquotaDesoneracao = A(7);
       },
       70.00, 9, "ANTIGO"},
      {"M, tax type 1, reduction type, reduction 0: cleared",
       [&](auto& e) {
         e.tipoTributacao = 1;
         e.tipoReducao = 1;
       },
       0.00, std::nullopt, ""},
      {"M, tax type 1, reduction type, reduction 50: 880 x 0.12 x 0.5 / 0.88",
       [&](auto& e) {
         e.tipoTributacao = 1;
         e.tipoReducao = 1;
         e.reducaoICMS = A(50);
       },
       60.00, 9, "NOVO"},
      {"P, tax type 1 with deferral: gross-up",
       [&](auto& e) {
         e.metodo = QStringLiteral("METODO_P");
         e.tipoTributacao = 1;
         e.diferimento = 1;
       },
       120.00, 9, "NOVO"},
      {"O, tax type 1 without deferral or reduction type: cleared",
       [&](auto& e) {
         e.metodo = QStringLiteral("METODO_O");
         e.tipoTributacao = 1;
       },
       0.00, std::nullopt, ""},
      {"O with a SUFRAMA registration: nothing",
       [&](auto& e) {
         e.metodo = QStringLiteral("METODO_O");
         e.suframa = QStringLiteral("123");
       },
       50.00, 3, "ANTIGO"},
      {"M without a registered benefit: cleared", [&](auto& e) { e.beneficioCadastrado = false; },
       0.00, std::nullopt, ""},
      {"E without the benefit required: cleared",
       [&](auto& e) {
         e.metodo = QStringLiteral("METODO_E");
         e.exigeBeneficio = false;
       },
       0.00, std::nullopt, ""},
      {"M, zero relief rate is no benefit: cleared", [&](auto& e) { e.aliquotaDesoneracao = A(0); },
       0.00, std::nullopt, ""},
      {"M, no benefit and a zero value: reason and code kept",
       [&](auto& e) {
         e.beneficioCadastrado = false;
         e.valor = V(0);
       },
       0.00, 3, "ANTIGO"},
      {"another method computes nothing", [&](auto& e) { e.metodo = QStringLiteral("METODO_X"); },
       50.00, 3, "ANTIGO"},
  };
  for (const auto& c : casos) {
    EntradaDesoneracao e = itemComBeneficio("METODO_M");
    c.ajusta(e);
    const Desoneracao r = CalculaDesoneracao(e);
    EXPECT_EQ(r.valor, V(c.valor)) << c.nome;
    EXPECT_EQ(r.motivo, c.motivo) << c.nome;
    EXPECT_EQ(r.codigoAjuste, QString::fromLatin1(c.codigo)) << c.nome;
    EXPECT_FALSE(r.liberaValor) << c.nome;
  }
}

TEST(CalculaDesoneracao, RelievedValueRoundsHalfAwayFromZero) {
  EntradaDesoneracao e = itemComBeneficio("METODO_M");
  e.resolucao = 0;
  e.baseICMS = V(0.25);
  e.aliquotaDesoneracao = A(10);  // 0.025: a tie
  EXPECT_EQ(CalculaDesoneracao(e).valor, V(0.03));
}

TEST(CalculaDesoneracao, GrossUpWithAFullRateIsRefused) {
  for (const double aliquota : {100.0, 120.0}) {
    EntradaDesoneracao e = itemComBeneficio("METODO_M");
    e.aliquotaDesoneracao = A(aliquota);
    EXPECT_THROW(CalculaDesoneracao(e), ErroTributacao) << aliquota;
    // The simple value divides by nothing.
    e.resolucao = 0;
    EXPECT_NO_THROW(CalculaDesoneracao(e)) << aliquota;
  }
  EntradaDesoneracao e = itemComBeneficio("METODO_M");
  e.aliquotaDesoneracao = A(100);
  try {
    CalculaDesoneracao(e);
    FAIL();
  } catch (const ErroTributacao& erro) {
    EXPECT_TRUE(erro.mensagem().contains(QStringLiteral("alíquota de desoneração")));
  }
}

TEST(CalculaPercentualDifal, AbsoluteDifference) {
  EXPECT_EQ(CalculaPercentualDifal(A(12), A(18)), A(6));
  EXPECT_EQ(CalculaPercentualDifal(A(18), A(12)), A(6));
  EXPECT_EQ(CalculaPercentualDifal(A(17.5), A(4)), A(13.5));
  EXPECT_EQ(CalculaPercentualDifal(A(0), A(0)), A(0));
}

TEST(CalculaBaseValorDifal, SingleAndDoubleBase) {
  struct Caso {
    const char* forma;
    double m, orig, interna;
    bool libera;
    double baseAtual, base, valor;
  };
  const Caso casos[] = {
      {"U", 1000, 12, 18, false, 0, 1000.00, 60.00},
      {"D", 1000, 12, 18, false, 0, 1073.17, 73.17},
      {"", 1000, 12, 18, false, 0, 1073.17, 73.17},  // every form but "U" is double
      {"U", 10.25, 0, 10, false, 0, 10.25, 1.03},    // 1.025: half away from zero
      {"D", 100, 7, 7, false, 0, 100.00, 0.00},
      {"U", 1000, 12, 18, true, 555.55, 555.55, 33.33},  // released base kept
      {"D", 1000, 12, 18, true, 2000, 2000.00, 240.00},
      {"D", 0, 12, 18, false, 0, 0.00, 0.00},
  };
  for (const auto& c : casos) {
    const QString forma = QString::fromLatin1(c.forma);
    const money::Rate diff = CalculaPercentualDifal(A(c.interna), A(c.orig));
    const auto r = CalculaBaseValorDifal(forma, V(c.m), diff, A(c.orig), A(c.interna), c.libera,
                                         V(c.baseAtual));
    EXPECT_EQ(r.base, V(c.base)) << c.forma << " " << c.m;
    EXPECT_EQ(r.valor, V(c.valor)) << c.forma << " " << c.m;
  }
}

TEST(CalculaBaseValorDifal, ImpossibleRatesAreRefused) {
  for (const char* forma : {"U", "D"}) {
    const QString f = QString::fromLatin1(forma);
    EXPECT_THROW(CalculaBaseDifal(f, V(1000), A(88), A(12), A(100), false, V(0)), ErroTributacao);
    EXPECT_THROW(CalculaValorDifal(f, V(1000), A(88), A(12), A(100), V(1000)), ErroTributacao);
    EXPECT_THROW(CalculaBaseDifal(f, V(1000), A(6), A(-12), A(18), false, V(0)), ErroTributacao);
    EXPECT_THROW(CalculaValorDifal(f, V(1000), A(-6), A(12), A(18), V(1000)), ErroTributacao);
    // A released base is not computed, so it is not checked either.
    EXPECT_EQ(CalculaBaseDifal(f, V(1000), A(88), A(12), A(100), true, V(7)), V(7));
  }
}

TEST(CalculaDifalPartilha, Table) {
  struct Caso {
    const char* nome;
    const char* forma;
    double m, dest, inter, red, share, pov;
    bool calculado, baseCalculada;
    double baseDestino, inicio, destino, pobreza;
  };
  const Caso casos[] = {
      {"U, all to the destination", "U", 1000, 18, 12, 0, 100, 0, true, true, 1000, 0, 60, 0},
      {"U, share 0 is 100", "U", 1000, 18, 12, 0, 0, 0, true, true, 1000, 0, 60, 0},
      {"U, 60 % share", "U", 1000, 18, 12, 0, 60, 0, true, true, 1000, 24, 36, 0},
      {"U, reduction: shares from the reduced base, fund from the whole", "U", 1000, 18, 12, 10,
       100, 2, true, true, 1000, 0, 42, 20},
      {"U, the shares round to the even cent", "U", 1000.75, 18, 12, 0, 50, 0, true, true, 1000.75,
       30.02, 30.02, 0},  // 60.05 / 2 = 30.025 each
      {"D without reduction or fund: the package's base", "D", 1000, 18, 12, 0, 100, 0, true, true,
       1073.17, 0, 73.17, 0},
      {"D with fund: grossed up by dest + pov", "D", 1000, 18, 12, 0, 60, 2, true, true, 1100, 32,
       48, 20},
      {"D with reduction", "D", 1000, 18, 12, 50, 100, 0, true, true, 536.59, 0, -23.41, 0},
      {"D, dest + pov at 100 %: dest alone", "D", 1000, 90, 12, 0, 100, 15, true, true, 8800, 0,
       7650, 150},
      {"zero destination rate clears the values", "U", 1000, 0, 12, 0, 100, 2, true, false, 0, 0, 0,
       0},
      {"zero interstate rate clears the values", "D", 1000, 18, 0, 0, 100, 0, true, false, 0, 0, 0,
       0},
      {"negative share clears the values", "U", 1000, 18, 12, 0, -5, 0, true, false, 0, 0, 0, 0},
      {"no merchandise: nothing computed", "U", 0, 18, 12, 0, 100, 0, false, false, 0, 0, 0, 0},
  };
  for (const auto& c : casos) {
    EntradaPartilhaDifal e{QString::fromLatin1(c.forma),
                           V(c.m),
                           A(c.dest),
                           A(c.inter),
                           A(c.red),
                           A(c.share),
                           A(c.pov)};
    const PartilhaDifal p = CalculaDifalPartilha(e);
    EXPECT_EQ(p.calculado, c.calculado) << c.nome;
    EXPECT_EQ(p.baseCalculada, c.baseCalculada) << c.nome;
    if (c.baseCalculada) {
      EXPECT_EQ(p.baseDestino, V(c.baseDestino)) << c.nome;
    }
    EXPECT_EQ(p.valorInicio, V(c.inicio)) << c.nome;
    EXPECT_EQ(p.valorDestino, V(c.destino)) << c.nome;
    EXPECT_EQ(p.valorPobreza, V(c.pobreza)) << c.nome;
  }
}

TEST(CalculaDifalPartilha, PercentagesWrittenBack) {
  const PartilhaDifal p =
      CalculaDifalPartilha({QStringLiteral("U"), V(0), A(18), A(12), A(0), A(0), A(-3)});
  EXPECT_EQ(p.partilha, A(100));
  EXPECT_EQ(p.pobreza, A(0));
}

TEST(CalculaDifalPartilha, DestinationRateOfAHundredIsRefused) {
  for (const char* forma : {"U", "D"})
    EXPECT_THROW(CalculaDifalPartilha(
                     {QString::fromLatin1(forma), V(1000), A(100), A(12), A(0), A(100), A(5)}),
                 ErroTributacao)
        << forma;
}
