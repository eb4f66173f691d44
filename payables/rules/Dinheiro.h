// Exact money of payable titles. An amount is a whole number of cents; a factor (an
// exchange rate, a percentage) a whole number of hundred-millionths. Both are read from
// their decimal text, never through binary floating point, and a product is rounded once
// to the cent, halves to the even cent (the rounding finance compares limits with).
#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace titulos {

enum class Arredondamento {
  MeioParaPar,      // a half goes to the even neighbour
  MeioLongeDoZero,  // a half goes away from zero (the database's numeric rounding)
};

// numerador / denominador rounded to a whole number. denominador must not be 0.
qint64 divideArredondando(__int128 numerador, __int128 denominador,
                          Arredondamento modo = Arredondamento::MeioParaPar);

// An amount in cents.
struct Valor {
  qint64 centavos = 0;

  static constexpr Valor emCentavos(qint64 c) { return Valor{c}; }
  // "1.234,56", "1234,56", "1234.56", "-0,5", "10": a decimal in Brazilian or plain
  // notation (a lone ',' or '.' with at most two digits after it is the decimal mark;
  // '.' with three digits, or before a ',', groups thousands). More than two decimals are
  // rounded to the cent, halves to even. Nothing (empty text, not a number) when the text
  // is not a decimal.
  static std::optional<Valor> deTexto(const QString& texto);
  // "1234.56", "-0.05".
  QString texto() const;
  // "1.234,56" ("##,###,###,##0.00" in Brazilian notation).
  QString formatado() const;

  friend constexpr auto operator<=>(const Valor&, const Valor&) = default;
  friend constexpr Valor operator+(Valor a, Valor b) { return Valor{a.centavos + b.centavos}; }
  friend constexpr Valor operator-(Valor a, Valor b) { return Valor{a.centavos - b.centavos}; }
  friend constexpr Valor operator*(Valor a, qint64 n) { return Valor{a.centavos * n}; }
};

// A factor with eight decimals: 1 is 100 000 000.
struct Fator {
  qint64 unidades = 0;
  static constexpr qint64 Um = 100'000'000;

  static constexpr Fator inteiro(qint64 n) { return Fator{n * Um}; }
  // As Valor::deTexto, with up to eight decimals (more are rounded, halves to even).
  static std::optional<Fator> deTexto(const QString& texto);
  // Plain notation without trailing zeros: "5.2", "1", "0.0175".
  QString texto() const;

  friend constexpr auto operator<=>(const Fator&, const Fator&) = default;
};

// valor × fator, rounded to the cent.
Valor vezes(Valor valor, Fator fator, Arredondamento modo = Arredondamento::MeioParaPar);
// valor ÷ fator, rounded to the cent; nothing when fator is 0.
std::optional<Valor> dividido(Valor valor, Fator fator,
                              Arredondamento modo = Arredondamento::MeioParaPar);
// percentual % of valor (percentual / 100 × valor), rounded to the cent.
Valor porcento(Valor valor, Fator percentual, Arredondamento modo = Arredondamento::MeioParaPar);

}  // namespace titulos
