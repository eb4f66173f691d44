// Fixed-point amounts and rates of the item taxes, and the roundings the tax
// routines use. Amounts are whole cents, rates whole ten-thousandths of a percent
// (four decimals, as the database keeps them); a computation works on exact
// fractions of those integers and rounds once, where the rule says.
#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>

namespace tributacao {

// An amount in cents.
struct Valor {
  qint64 centavos = 0;

  // A value read from a field: rounded to the cent, halves away from zero.
  static Valor de(double reais);
  static constexpr Valor emCentavos(qint64 c) { return Valor{c}; }
  double reais() const { return double(centavos) / 100.0; }
  // "1234.56", "-0.05".
  QString texto() const;

  friend constexpr auto operator<=>(const Valor&, const Valor&) = default;
  friend constexpr Valor operator+(Valor a, Valor b) { return Valor{a.centavos + b.centavos}; }
  friend constexpr Valor operator-(Valor a, Valor b) { return Valor{a.centavos - b.centavos}; }
};

// A rate in percent with four decimals: 100 % is 1 000 000.
struct Aliquota {
  qint64 dezMilesimos = 0;
  static constexpr qint64 Cem = 1'000'000;

  // A rate read from a field: rounded to four decimals, halves away from zero.
  static Aliquota de(double percentual);
  double percentual() const { return double(dezMilesimos) / 10000.0; }

  friend constexpr auto operator<=>(const Aliquota&, const Aliquota&) = default;
};

enum class Arredondamento {
  MeioParaPar,      // a half goes to the even cent (the client's rounding)
  MeioLongeDoZero,  // a half goes away from zero (the database's numeric rounding)
};

// numerador / denominador rounded to a whole number by the given rule. The
// denominador must not be 0 (the callers check their own divisors first).
qint64 DivideArredondando(__int128 numerador, __int128 denominador, Arredondamento modo);

// Cents of numerador / denominador cents, rounded by the rule.
inline Valor ValorArredondado(__int128 numeradorCentavos, __int128 denominador,
                              Arredondamento modo) {
  return Valor{DivideArredondando(numeradorCentavos, denominador, modo)};
}

}  // namespace tributacao
