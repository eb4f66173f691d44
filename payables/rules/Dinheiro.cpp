/*
 * Does the money arithmetic on whole numbers: lerDecimal turns text into cents or
 * hundred-millionths, and the operations multiply in 128 bits before dividing back. Rounding
 * happens in divideArredondando alone, for parsing as well as for products and quotients. The
 * functions keep no state.
 */
#include "payables/rules/Dinheiro.h"

#include <QStringList>

#include <stdexcept>

namespace titulos {

// Works on magnitudes and puts the sign back at the end, so -5/2 mirrors 5/2. For 5/2, q is 2 and
// the doubled remainder equals the denominator: a tie, which stays at the even 2 or goes to 3 with
// MeioLongeDoZero. 7/2 gives 4 in both modes. The quotient must fit 64 bits.
qint64 divideArredondando(__int128 numerador, __int128 denominador, Arredondamento modo) {
  if (denominador == 0) throw std::logic_error("divideArredondando: division by zero");
  if (denominador < 0) {
    numerador = -numerador;
    denominador = -denominador;
  }
  const bool negativo = numerador < 0;
  const __int128 n = negativo ? -numerador : numerador;
  __int128 q = n / denominador;
  const __int128 resto2 = (n % denominador) * 2;
  if (resto2 > denominador ||
      (resto2 == denominador && (modo == Arredondamento::MeioLongeDoZero || q % 2 != 0)))
    ++q;
  return qint64(negativo ? -q : q);
}

namespace {

// The decimal text as a whole number of 10^-casas units.
std::optional<qint64> lerDecimal(const QString& bruto, int casas) {
  QString t = bruto.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool negativo = false;
  // One sign is taken off; a second one fails the digit test below.
  if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
    negativo = t.startsWith(QLatin1Char('-'));
    t = t.mid(1);
  }
  const qsizetype virgula = t.lastIndexOf(QLatin1Char(','));
  QString inteira, fracao;
  if (virgula >= 0) {  // Brazilian: ',' decimal, '.' thousands
    inteira = t.left(virgula);
    fracao = t.mid(virgula + 1);
    if (inteira.contains(QLatin1Char('.'))) {
      const QStringList grupos = inteira.split(QLatin1Char('.'));
      for (qsizetype i = 1; i < grupos.size(); ++i)
        if (grupos[i].size() != 3) return std::nullopt;
      inteira = grupos.join(QString());
    }
  } else {
    const qsizetype ponto = t.lastIndexOf(QLatin1Char('.'));
    // A lone point with three digits after it is the ambiguous case: "1.234" is 1234 when reading
    // cents, but 1.234 as a factor, through the next branch. "1234.56" is a decimal for both.
    if (ponto >= 0 && t.count(QLatin1Char('.')) == 1 && t.size() - ponto - 1 != 3) {
      inteira = t.left(ponto);
      fracao = t.mid(ponto + 1);
    } else if (ponto >= 0 && t.count(QLatin1Char('.')) == 1 && casas > 2) {
      // "5.200" as a rate is five and two tenths
      inteira = t.left(ponto);
      fracao = t.mid(ponto + 1);
    } else {
      const QStringList grupos = t.split(QLatin1Char('.'));
      for (qsizetype i = 1; i < grupos.size(); ++i)
        if (grupos[i].size() != 3) return std::nullopt;
      inteira = grupos.join(QString());
    }
  }
  if (inteira.isEmpty() && fracao.isEmpty()) return std::nullopt;
  for (const QChar c : inteira + fracao)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  // Keeps the 128-bit steps below from overflowing: 18 fraction digits times 10^8 stays under
  // 10^26.
  if (inteira.size() > 15 || fracao.size() > 18) return std::nullopt;
  __int128 n = 0;
  for (const QChar c : inteira) n = n * 10 + (c.unicode() - '0');
  __int128 f = 0, escala = 1;
  for (const QChar c : fracao) {
    f = f * 10 + (c.unicode() - '0');
    escala *= 10;
  }
  __int128 alvo = 1;
  for (int i = 0; i < casas; ++i) alvo *= 10;
  // Only the fraction needs rounding, and a carry simply adds to the whole part. For "0,125" in
  // cents, 12500/1000 is a tie at 12.5 and gives 12; "0,995" gives 100, which is 1.00.
  const qint64 unidades = qint64(n * alvo) + divideArredondando(f * alvo, escala);
  return negativo ? -unidades : unidades;
}

}  // namespace

std::optional<Valor> Valor::deTexto(const QString& texto) {
  const auto u = lerDecimal(texto, 2);
  if (!u) return std::nullopt;
  return Valor{*u};
}

QString Valor::texto() const {
  const qint64 a = centavos < 0 ? -centavos : centavos;
  return QStringLiteral("%1%2.%3")
      .arg(centavos < 0 ? QStringLiteral("-") : QString())
      .arg(a / 100)
      .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString Valor::formatado() const {
  // The magnitude unsigned: the smallest 64-bit value has no positive counterpart.
  const quint64 a = centavos < 0 ? 0 - quint64(centavos) : quint64(centavos);
  QString inteira = QString::number(a / 100);
  // Inserts from the right so that earlier positions stay valid: "1234567" becomes "1234.567",
  // then "1.234.567".
  for (qsizetype i = inteira.size() - 3; i > 0; i -= 3) inteira.insert(i, QLatin1Char('.'));
  return QStringLiteral("%1%2,%3")
      .arg(centavos < 0 ? QStringLiteral("-") : QString(), inteira)
      .arg(a % 100, 2, 10, QLatin1Char('0'));
}

std::optional<Fator> Fator::deTexto(const QString& texto) {
  const auto u = lerDecimal(texto, 8);
  if (!u) return std::nullopt;
  return Fator{*u};
}

QString Fator::texto() const {
  const quint64 a = unidades < 0 ? 0 - quint64(unidades) : quint64(unidades);
  // Padding to eight digits keeps leading zeros: 1750000 units give "01750000", cut to "0175" and
  // shown as 0.0175. A whole factor loses all eight and gets no point.
  QString fracao = QStringLiteral("%1").arg(a % quint64(Um), 8, 10, QLatin1Char('0'));
  while (fracao.endsWith(QLatin1Char('0'))) fracao.chop(1);
  return QStringLiteral("%1%2%3%4")
      .arg(unidades < 0 ? QStringLiteral("-") : QString())
      .arg(a / Um)
      .arg(fracao.isEmpty() ? QString() : QStringLiteral("."), fracao);
}

Valor vezes(Valor valor, Fator fator, Arredondamento modo) {
  return Valor{divideArredondando(__int128(valor.centavos) * fator.unidades, Fator::Um, modo)};
}

std::optional<Valor> dividido(Valor valor, Fator fator, Arredondamento modo) {
  if (fator.unidades == 0) return std::nullopt;
  return Valor{divideArredondando(__int128(valor.centavos) * Fator::Um, fator.unidades, modo)};
}

// The extra 100 turns the percentage into a fraction within the single rounding: 1000 cents at
// 0.25 % are 2.5, so 2, or 3 with MeioLongeDoZero.
Valor porcento(Valor valor, Fator percentual, Arredondamento modo) {
  return Valor{divideArredondando(__int128(valor.centavos) * percentual.unidades,
                                  __int128(Fator::Um) * 100, modo)};
}

}  // namespace titulos
