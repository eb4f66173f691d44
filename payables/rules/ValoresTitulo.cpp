/*
 * Works out what a payable title is worth on a given day and keeps its amount fields consistent
 * with each other. valorLiquido only reads the title, while the functions that recompute on
 * leaving a field change it in place, and the field left last wins over the one it excludes. The
 * conversion functions take a rate from the caller and round to cents with halves to even. Nothing
 * here reads a clock or a database.
 */
#include "payables/rules/ValoresTitulo.h"

namespace titulos {

namespace {
bool positivo(money::Money v) { return v.cents() > 0; }
}  // namespace

// The net value can come out negative, as no step stops at zero. Example: valor 100,00, fine 2,00,
// daily interest 0,10 and 5 days late give 102,50.
money::Money valorLiquido(const ValoresTitulo& t, QDate hoje) {
  if (t.dataBaixa.isValid()) return money::Money{};
  const bool abatimento = positivo(t.abatimento);
  const money::Money base = abatimento ? t.valor - t.abatimento : t.valor;

  QDate vencimento = t.dataVencimentoOriginal;
  // A Saturday due date moves two days and a Sunday one day, both onto the Monday, so on that
  // Monday `hoje > vencimento` is false and neither fine nor daily interest is added.
  if (vencimento.isValid() && hoje.dayOfWeek() == Qt::Monday) {
    if (vencimento.dayOfWeek() == Qt::Saturday)
      vencimento = vencimento.addDays(2);
    else if (vencimento.dayOfWeek() == Qt::Sunday)
      vencimento = vencimento.addDays(1);
  }
  const bool atrasado = vencimento.isValid() && hoje > vencimento;
  const money::Money multa = atrasado && positivo(t.multa) ? t.multa : money::Money{};
  const money::Money mora =
      atrasado && positivo(t.moraDiaria) ? t.moraDiaria * vencimento.daysTo(hoje) : money::Money{};
  const money::Money juros = positivo(t.valorJuros) ? t.valorJuros : money::Money{};

  money::Money desconto;
  if (t.dataDesconto.isValid() && t.dataDesconto >= hoje && t.desconto && positivo(*t.desconto)) {
    // the amount typed as a percentage: cents × 1 000 000 hundred-millionths of a percent
    desconto = t.descTipoDesconto == QStringLiteral("%")
                   ? money::percentOf(
                         t.valor, money::Factor{t.desconto->cents() * (money::Factor::One / 100)},
                         money::Rounding::HalfEven)
                   : *t.desconto;
  }
  money::Money descontoDiario;
  // Uses the due date as stored, not the one moved off the weekend. Three days early at 1,00 a day
  // takes off 3,00.
  if (t.dataVencimentoOriginal.isValid() && t.dataVencimentoOriginal > hoje &&
      positivo(t.descontoDiario))
    descontoDiario = t.descontoDiario * hoje.daysTo(t.dataVencimentoOriginal);

  money::Money soma = base + multa + mora + juros;
  if (!abatimento)
    soma = soma - desconto - descontoDiario;
  else
    soma = soma - (positivo(desconto) ? desconto : descontoDiario);
  return soma + t.taxaBoleto;
}

void aplicaPercentualMulta(ValoresTitulo& t) {
  if (t.jurosMulta.units() > 0)
    t.multa = money::percentOf(t.valor, t.jurosMulta, money::Rounding::HalfEven);
}

// Here the daily interest wins and the interest amount is cleared; aplicaJuros decides the same
// conflict the other way.
void aplicaPercentualMora(ValoresTitulo& t) {
  if (t.jurosMora.units() > 0)
    t.moraDiaria = money::percentOf(t.valor, t.jurosMora, money::Rounding::HalfEven);
  if (t.moraDiaria.cents() != 0 && t.valorJuros.cents() != 0) t.valorJuros = money::Money{};
}

void aplicaJuros(ValoresTitulo& t) {
  if (t.valorJuros.cents() != 0 && t.moraDiaria.cents() != 0) {
    t.moraDiaria = money::Money{};
    // The percentage goes too: left in place, the next aplicaPercentualMora would set the daily
    // interest again and clear the amount just typed.
    t.jurosMora = money::Factor{};
  }
}

void aplicaDescontoDiario(ValoresTitulo& t) {
  if (positivo(t.descontoDiario) && t.desconto && positivo(*t.desconto)) {
    // The discount becomes a typed zero, not an empty one.
    t.desconto = money::Money{};
    t.dataDesconto = QDate();
  }
}

bool aplicaDesconto(ValoresTitulo& t) {
  if (t.desconto && t.desconto->cents() != 0) {
    if (t.descontoDiario.cents() != 0) t.descontoDiario = money::Money{};
    return true;
  }
  t.dataDesconto = QDate();
  return false;
}

std::optional<QString> verificaDataDesconto(ValoresTitulo& t) {
  // A discount date equal to the due date is accepted. The comparison uses dataVencimento, not the
  // original due date.
  if (t.dataDesconto.isValid() && t.dataVencimento.isValid() && t.dataDesconto > t.dataVencimento) {
    t.dataDesconto = QDate();
    return QStringLiteral(
        "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do "
        "Título!");
  }
  return std::nullopt;
}

money::Factor valorIndiceHoje(bool achouLinha, const std::optional<money::Factor>& valor) {
  if (!achouLinha) return money::Factor::fromInteger(1);
  return valor.value_or(money::Factor{});
}

// Example with valor 100,00 and rate 5: index 2 gives valorTotal 100,00 and valorTitulo 500,00;
// index 1 swaps them. valorAtualizado is 500,00 in both cases.
ConversaoInclusao converteInclusao(money::Money valor, qint64 codigoIndice, money::Factor taxa) {
  ConversaoInclusao c;
  const money::Money convertido = money::times(valor, taxa, money::Rounding::HalfEven);
  if (codigoIndice == 1) {
    c.valorTotal = convertido;
    c.valorTitulo = valor;
  } else {
    c.valorTotal = valor;
    c.valorTitulo = convertido;
  }
  c.valorAtualizado = convertido;
  c.valorAberto = valor;
  return c;
}

ConversaoInclusao converteNovoTitulo(money::Money valor, qint64 codigoIndice,
                                     std::optional<qint64> moedaNacional, money::Factor taxa) {
  const bool nacional = codigoIndice == moedaNacional.value_or(1);
  // converteInclusao treats code 1 as national, so the configured currency is passed as 1, and an
  // index 1 that is not national is passed as 0 to keep it out of that branch.
  return converteInclusao(valor, nacional ? 1 : (codigoIndice == 1 ? 0 : codigoIndice), taxa);
}

money::Money valorTituloNacional(money::Money valor, bool estrangeira, money::Factor taxaTitulo) {
  return estrangeira ? money::times(valor, taxaTitulo, money::Rounding::HalfEven) : valor;
}

// Example: a settled part of 10,015 becomes 10,02 and one of 10,005 becomes 10,00 before it is
// subtracted.
money::Money valorAtualizadoDolar(money::Money valor, money::Factor liquidado) {
  // the settled part comes unrounded from the database: cents first, halves to even
  const money::Money liquidadoCentavos{
      money::roundHalfEven(liquidado.units(), money::Factor::One / 100)};
  return valor - liquidadoCentavos;
}

money::Money valorAtualizadoEstrangeiro(money::Money valor, money::Factor liquidado,
                                        money::Factor taxaHoje) {
  return money::times(valorAtualizadoDolar(valor, liquidado), taxaHoje, money::Rounding::HalfEven);
}

bool mostraCotacaoDia(std::optional<qint64> indice, std::optional<qint64> moedaNacional,
                      std::optional<qint64> moedaEstrangeira1) {
  // An unset currency never equals a set index, so a missing configuration hides nothing.
  return indice && indice != moedaNacional && indice != moedaEstrangeira1;
}

QString textoCotacaoDia(QDate dia, money::Factor taxa) {
  const qint64 milesimos = money::divideRounded(taxa.units(), money::Factor::One / 1000,
                                                money::Rounding::HalfAwayFromZero);
  // The sign is written apart from the digits, because -0,050 has a whole part of 0 and would lose
  // it. A rate of 5,4321 shows as "5,432".
  const qint64 a = milesimos < 0 ? -milesimos : milesimos;
  return QStringLiteral("%1 - %2%3,%4")
      .arg(dia.toString(QStringLiteral("dd/MM/yyyy")),
           milesimos < 0 ? QStringLiteral("-") : QString())
      .arg(a / 1000)
      .arg(a % 1000, 3, 10, QLatin1Char('0'));
}

bool mostraFechamentoCambio(std::optional<qint64> moedaNacional, qint64 indice) {
  return moedaNacional && *moedaNacional != indice;
}

}  // namespace titulos
