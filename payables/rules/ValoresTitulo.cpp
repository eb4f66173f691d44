#include "payables/rules/ValoresTitulo.h"

namespace titulos {

namespace {
bool positivo(Valor v) { return v.centavos > 0; }
}  // namespace

Valor valorLiquido(const ValoresTitulo& t, QDate hoje) {
  if (t.dataBaixa.isValid()) return Valor{};
  const bool abatimento = positivo(t.abatimento);
  const Valor base = abatimento ? t.valor - t.abatimento : t.valor;

  QDate vencimento = t.dataVencimentoOriginal;
  if (vencimento.isValid() && hoje.dayOfWeek() == Qt::Monday) {
    if (vencimento.dayOfWeek() == Qt::Saturday)
      vencimento = vencimento.addDays(2);
    else if (vencimento.dayOfWeek() == Qt::Sunday)
      vencimento = vencimento.addDays(1);
  }
  const bool atrasado = vencimento.isValid() && hoje > vencimento;
  const Valor multa = atrasado && positivo(t.multa) ? t.multa : Valor{};
  const Valor mora =
      atrasado && positivo(t.moraDiaria) ? t.moraDiaria * vencimento.daysTo(hoje) : Valor{};
  const Valor juros = positivo(t.valorJuros) ? t.valorJuros : Valor{};

  Valor desconto;
  if (t.dataDesconto.isValid() && t.dataDesconto >= hoje && t.desconto && positivo(*t.desconto)) {
    // the amount typed as a percentage: cents × 1 000 000 hundred-millionths of a percent
    desconto = t.descTipoDesconto == QStringLiteral("%")
                   ? porcento(t.valor, Fator{t.desconto->centavos * (Fator::Um / 100)})
                   : *t.desconto;
  }
  Valor descontoDiario;
  if (t.dataVencimentoOriginal.isValid() && t.dataVencimentoOriginal > hoje &&
      positivo(t.descontoDiario))
    descontoDiario = t.descontoDiario * hoje.daysTo(t.dataVencimentoOriginal);

  Valor soma = base + multa + mora + juros;
  if (!abatimento)
    soma = soma - desconto - descontoDiario;
  else
    soma = soma - (positivo(desconto) ? desconto : descontoDiario);
  return soma + t.taxaBoleto;
}

void aplicaPercentualMulta(ValoresTitulo& t) {
  if (t.jurosMulta.unidades > 0) t.multa = porcento(t.valor, t.jurosMulta);
}

void aplicaPercentualMora(ValoresTitulo& t) {
  if (t.jurosMora.unidades > 0) t.moraDiaria = porcento(t.valor, t.jurosMora);
  if (t.moraDiaria.centavos != 0 && t.valorJuros.centavos != 0) t.valorJuros = Valor{};
}

void aplicaJuros(ValoresTitulo& t) {
  if (t.valorJuros.centavos != 0 && t.moraDiaria.centavos != 0) {
    t.moraDiaria = Valor{};
    t.jurosMora = Fator{};
  }
}

void aplicaDescontoDiario(ValoresTitulo& t) {
  if (positivo(t.descontoDiario) && t.desconto && positivo(*t.desconto)) {
    t.desconto = Valor{};
    t.dataDesconto = QDate();
  }
}

bool aplicaDesconto(ValoresTitulo& t) {
  if (t.desconto && t.desconto->centavos != 0) {
    if (t.descontoDiario.centavos != 0) t.descontoDiario = Valor{};
    return true;
  }
  t.dataDesconto = QDate();
  return false;
}

std::optional<QString> verificaDataDesconto(ValoresTitulo& t) {
  if (t.dataDesconto.isValid() && t.dataVencimento.isValid() && t.dataDesconto > t.dataVencimento) {
    t.dataDesconto = QDate();
    return QStringLiteral(
        "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do "
        "Título!");
  }
  return std::nullopt;
}

Fator valorIndiceHoje(bool achouLinha, const std::optional<Fator>& valor) {
  if (!achouLinha) return Fator::inteiro(1);
  return valor.value_or(Fator{});
}

ConversaoInclusao converteInclusao(Valor valor, qint64 codigoIndice, Fator taxa) {
  ConversaoInclusao c;
  const Valor convertido = vezes(valor, taxa);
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

ConversaoInclusao converteNovoTitulo(Valor valor, qint64 codigoIndice,
                                     std::optional<qint64> moedaNacional, Fator taxa) {
  const bool nacional = codigoIndice == moedaNacional.value_or(1);
  return converteInclusao(valor, nacional ? 1 : (codigoIndice == 1 ? 0 : codigoIndice), taxa);
}

Valor valorTituloNacional(Valor valor, bool estrangeira, Fator taxaTitulo) {
  return estrangeira ? vezes(valor, taxaTitulo) : valor;
}

Valor valorAtualizadoDolar(Valor valor, Fator liquidado) {
  // the settled part comes unrounded from the database: cents first, halves to even
  const Valor liquidadoCentavos{divideArredondando(liquidado.unidades, Fator::Um / 100)};
  return valor - liquidadoCentavos;
}

Valor valorAtualizadoEstrangeiro(Valor valor, Fator liquidado, Fator taxaHoje) {
  return vezes(valorAtualizadoDolar(valor, liquidado), taxaHoje);
}

bool mostraCotacaoDia(std::optional<qint64> indice, std::optional<qint64> moedaNacional,
                      std::optional<qint64> moedaEstrangeira1) {
  return indice && indice != moedaNacional && indice != moedaEstrangeira1;
}

QString textoCotacaoDia(QDate dia, Fator taxa) {
  const qint64 milesimos =
      divideArredondando(taxa.unidades, Fator::Um / 1000, Arredondamento::MeioLongeDoZero);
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
