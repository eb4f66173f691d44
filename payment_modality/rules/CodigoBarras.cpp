/*
 * Validates bank-slip input in either form and converts between the 44-digit bar code and the
 * 47-digit typeable line. Both checks answer with the bar code, so a caller goes on in the same
 * way whichever form was typed, and LeCodigoBarras cuts a checked code into its fields. The
 * due-date factor stays a number there, because DataDoFatorVencimento needs a reference date to
 * settle which day it means.
 */
#include "payment_modality/rules/CodigoBarras.h"

#include "frame/routines/Rotinas.h"

namespace titulos {

namespace {

// True for an empty text, so each caller here tests the length first.
bool somenteDigitos(const QString& texto) {
  for (const QChar c : texto)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// Positions counted from 1, as the layout describes them.
QString trecho(const QString& texto, int inicio, int fim) {
  return texto.mid(inicio - 1, fim - inicio + 1);
}

}  // namespace

ConferenciaBoleto ConfereCodigoBarras(const QString& texto) {
  if (texto.size() != TamanhoCodigoBarras) return {{}, MsgQuantidadeCodigoBarra};
  if (!somenteDigitos(texto) || !ValidaCodigoBarras(texto)) return {{}, MsgCodigoBarraIncorreto};
  return {texto, {}};
}

ConferenciaBoleto ConfereLinhaDigitavel(const QString& texto) {
  if (texto.size() != TamanhoLinhaDigitavel) return {{}, MsgQuantidadeLinhaDigitavel};
  if (!somenteDigitos(texto) || !ValidaLinhaDigitavel(texto))
    return {{}, MsgLinhaDigitavelIncorreta};
  // The field digits leave the general digit, the factor and the amount unchecked: the
  // bar code the line stands for must hold as well.
  const QString codigo = LinhaDigitavelParaCodigoBarras(texto);
  if (!ValidaCodigoBarras(codigo)) return {{}, MsgLinhaDigitavelIncorreta};
  return {codigo, {}};
}

ConferenciaBoleto ConfereEntradaBoleto(const QString& texto, LeiauteEntrada leiaute) {
  return leiaute == LeiauteEntrada::LinhaDigitavel ? ConfereLinhaDigitavel(texto)
                                                   : ConfereCodigoBarras(texto);
}

QString LinhaDigitavelParaCodigoBarras(const QString& linha) {
  // Positions 10, 21 and 32 hold the field digits left out; the pieces add up to 3 + 1 + 1 + 14 +
  // 5 + 10 + 10 = 44 characters.
  return trecho(linha, 1, 3) + trecho(linha, 4, 4) + trecho(linha, 33, 33) + trecho(linha, 34, 47) +
         trecho(linha, 5, 9) + trecho(linha, 11, 20) + trecho(linha, 22, 31);
}

QString CodigoBarrasParaLinhaDigitavel(const QString& codigo) {
  if (codigo.size() != TamanhoCodigoBarras || !somenteDigitos(codigo)) return {};
  // Fields of 9, 10 and 10 digits each gain a check digit, 32 in all; the general digit and the 14
  // digits of factor and amount bring the line to 47.
  const QString campo1 = trecho(codigo, 1, 4) + trecho(codigo, 20, 24);
  const QString campo2 = trecho(codigo, 25, 34);
  const QString campo3 = trecho(codigo, 35, 44);
  const auto comDigito = [](const QString& campo) {
    return campo + QString::number(CalculaDigitoModulo(campo, 10));
  };
  return comDigito(campo1) + comDigito(campo2) + comDigito(campo3) + trecho(codigo, 5, 5) +
         trecho(codigo, 6, 19);
}

std::optional<DadosCodigoBarras> LeCodigoBarras(const QString& codigo) {
  if (!ConfereCodigoBarras(codigo).valido()) return std::nullopt;
  DadosCodigoBarras dados;
  dados.banco = trecho(codigo, 1, 3);
  dados.moeda = codigo.at(3);
  dados.digitoGeral = codigo.at(4);
  dados.fatorVencimento = trecho(codigo, 6, 9).toInt();
  dados.valor = money::Money::fromCents(trecho(codigo, 10, 19).toLongLong());
  dados.campoLivre = trecho(codigo, 20, 44);
  return dados;
}

std::optional<QDate> DataDoFatorVencimento(int fator, QDate referencia) {
  if (fator < 1000 || fator > 9999) return std::nullopt;
  static const QDate base(1997, 10, 7);
  constexpr int Ciclo = 9000;
  // Start in the first cycle: factor 1000 gives 2000-07-03. With a reference of 2025-03-01 the
  // loop moves on once, to 2025-02-22, and stops because the next step would lead away. A tie
  // keeps the earlier date.
  QDate data = base.addDays(fator);
  if (!referencia.isValid()) return data;
  // Step cycle by cycle towards the reference while that brings the date nearer.
  while (qAbs(data.addDays(Ciclo).daysTo(referencia)) < qAbs(data.daysTo(referencia)))
    data = data.addDays(Ciclo);
  return data;
}

}  // namespace titulos
