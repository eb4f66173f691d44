#include "payables/rules/ParcelasTitulo.h"

namespace titulos {

QDate somaMeses(const QDate& data, int meses) {
  if (!data.isValid()) return {};
  const QDate primeiro = QDate(data.year(), data.month(), 1).addMonths(meses);
  const int ultimo = primeiro.daysInMonth();
  const bool fimDeMes = data.day() == data.daysInMonth();
  const int dia = fimDeMes || data.day() > ultimo ? ultimo : data.day();
  return QDate(primeiro.year(), primeiro.month(), dia);
}

QDate vencimentoParcela(ModoVencimento modo, const QDate& base, int i, int dias) {
  switch (modo) {
    case ModoVencimento::DataFixa:
      return base;
    case ModoVencimento::DiaFixo:
      return somaMeses(base, i);
    case ModoVencimento::ProjecaoDias:
      break;
  }
  return base.addDays(qint64(i) * dias);
}

NumeroDecomposto decompoeNumero(const QString& numero) {
  QString f = numero;
  f.replace(QLatin1Char('/'), QLatin1Char('-'));
  // Positions counted from 1, as the ledger's text functions count them.
  const qsizetype primeiro = f.indexOf(QLatin1Char('-'));
  const qsizetype s1 = primeiro < 0 ? 1 : primeiro + 2;
  const qsizetype segundo = primeiro < 0 ? -1 : f.indexOf(QLatin1Char('-'), primeiro + 1);
  const qsizetype s2 = segundo < 0 ? -1 : segundo;  // position of the second "-" minus 1
  NumeroDecomposto d;
  if (s1 - 2 > 0) d.prefixo = numero.left(s1 - 2);
  if (s2 > 0) d.sufixo = numero.mid(s2 + 1, 100);
  d.parcela = s2 < s1 ? f.mid(s1 - 1, 100) : f.mid(s1 - 1, s2 - s1 + 1);
  if (d.parcela.isEmpty()) d.parcela = QStringLiteral("1");
  d.parcela = d.parcela.trimmed();
  return d;
}

QString numeroParcela(const QString& numero, int i) {
  const NumeroDecomposto d = decompoeNumero(numero);
  bool ok = false;
  const qint64 parte = d.parcela.toLongLong(&ok);
  const qint64 n = (ok ? parte + 1 : 1) + (i - 1);
  QString r = d.prefixo + QLatin1Char('-') + QString::number(n);
  if (!d.sufixo.isEmpty()) r += QLatin1Char('/') + d.sufixo;
  return r;
}

QList<money::Money> copiaCustos(const QList<money::Money>& linhas, money::Money total) {
  QList<money::Money> r = linhas;
  if (r.isEmpty()) return r;
  money::Money soma;
  bool negativa = false;
  for (const money::Money& v : linhas) {
    soma = soma + v;
    negativa = negativa || v.cents() < 0;
  }
  if (soma == total) return r;
  if (soma.cents() <= 0 || negativa) {
    // No proportion to keep: the last line takes the difference.
    r.last() = r.last() + (total - soma);
    return r;
  }
  // Each line the share of the installment its value has of the lines' sum. The running
  // share is rounded, not each line: the lines add up to the installment to the cent, and
  // none is negative, since the running share never falls.
  __int128 acumulado = 0;
  qint64 anterior = 0;
  for (qsizetype i = 0; i < r.size(); ++i) {
    acumulado += linhas[i].cents();
    const qint64 ate = money::roundHalfEven(__int128(total.cents()) * acumulado, soma.cents());
    r[i] = money::Money::fromCents(ate - anterior);
    anterior = ate;
  }
  return r;
}

QList<Parcela> planoParcelas(const EntradaParcelas& e) {
  QList<Parcela> r;
  for (int i = 1; i <= e.quantidade; ++i) {
    Parcela p;
    p.numero = numeroParcela(e.numeroTitulo, i);
    p.vencimento = vencimentoParcela(e.modo, e.base, i, e.dias);
    p.valor = e.valorTitulo;
    if (!e.previsao && i == e.quantidade && e.saldoNota) {
      const money::Money falta = *e.saldoNota - e.valorTitulo * (e.quantidade - 1);
      if (falta.cents() > 0) p.valor = falta;
    }
    p.custos = copiaCustos(e.custos, p.valor);
    r << p;
  }
  return r;
}

}  // namespace titulos
