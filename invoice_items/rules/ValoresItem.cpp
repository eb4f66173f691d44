/*
 * Provides the exact decimal arithmetic of the item rules and, on top of it, the item's total,
 * unit price, landed unit cost and the decisions taken when a field is left. A Decimal is a
 * 128-bit integer with a count of decimal places; results are rounded only where a function asks
 * for it, and overflow throws. Valor_Unitario walks a chain of invoices through FonteCadeiaNotas
 * and sums what ContribuicaoCustoItem gives for each row. Field exits are driven by data:
 * montaTabela describes each member once, and DecideSaidaMembro reads that row to say what to
 * recompute, release and request. The decision functions only return their answer, so carrying it
 * out is left to the caller.
 */
#include "invoice_items/rules/ValoresItem.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <limits>
#include <stdexcept>
#include <utility>

namespace tributacao {

namespace {

using int128 = __int128;
constexpr auto Longe = money::Rounding::HalfAwayFromZero;

[[noreturn]] void foraDoIntervalo() {
  throw std::overflow_error("Decimal: value out of the 128-bit range");
}

// Signed overflow is undefined in C++, so the product is checked and refused instead of being used
// wrapped.
int128 multiplica(int128 a, int128 b) {
  int128 r;
  if (__builtin_mul_overflow(a, b, &r)) foraDoIntervalo();
  return r;
}

int128 soma(int128 a, int128 b) {
  int128 r;
  if (__builtin_add_overflow(a, b, &r)) foraDoIntervalo();
  return r;
}

int128 potencia10(int n) {
  // 10^38 is the largest power of ten that a signed 128-bit integer holds.
  if (n < 0 || n > 38) foraDoIntervalo();
  int128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Parses [-+]digits[.digits][e[-+]digits]; exponent only when permitted.
std::optional<Decimal> analisa(const QString& texto, bool comExpoente) {
  const QString t = texto.trimmed();
  int i = 0;
  const int n = int(t.size());
  bool negativo = false;
  if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
    negativo = t[i] == QLatin1Char('-');
    ++i;
  }
  int128 unidades = 0;
  int casas = 0;
  // Counts digits so that a lone sign or point is refused instead of being read as zero.
  int digitos = 0;
  bool ponto = false;
  for (; i < n; ++i) {
    const QChar c = t[i];
    // A second point falls through to the break below and is then refused as leftover text.
    if (c == QLatin1Char('.') && !ponto) {
      ponto = true;
      continue;
    }
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    // The digits accumulate as one integer and casas remembers the point: "1.005" becomes 1005
    // with 3 places.
    unidades = soma(multiplica(unidades, 10), c.unicode() - '0');
    ++digitos;
    if (ponto) ++casas;
  }
  if (digitos == 0) return std::nullopt;
  if (i < n && comExpoente && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    ++i;
    bool expNegativo = false;
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
      expNegativo = t[i] == QLatin1Char('-');
      ++i;
    }
    int expoente = 0;
    int expDigitos = 0;
    for (; i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) {
      expoente = expoente * 10 + (t[i].unicode() - '0');
      // Stops a long exponent before the int can overflow.
      if (expoente > 400) return std::nullopt;
      ++expDigitos;
    }
    if (expDigitos == 0) return std::nullopt;
    // A negative exponent only adds places: "1.5e-7" is 15 with 8 places. A positive one first
    // uses up the places, then multiplies: "1.5e3" is 15 × 10^2 with none.
    if (expNegativo) {
      casas += expoente;
    } else if (expoente <= casas) {
      casas -= expoente;
    } else {
      unidades = multiplica(unidades, potencia10(expoente - casas));
      casas = 0;
    }
  }
  // Whatever was not consumed makes the whole text invalid, including an exponent when comExpoente
  // is false.
  if (i != n) return std::nullopt;
  return Decimal::emUnidades(negativo ? -unidades : unidades, casas);
}

// Both at the larger scale.
std::pair<int128, int128> alinhados(const Decimal& a, const Decimal& b, int& casas) {
  // Scaling up loses nothing: 1.5 and 0.25 become 150 and 25 at 2 places. Addition and comparison
  // both rely on it, and the scaling may throw on overflow.
  casas = std::max(a.casas(), b.casas());
  return {multiplica(a.unidades(), potencia10(casas - a.casas())),
          multiplica(b.unidades(), potencia10(casas - b.casas()))};
}

// x / 100, exactly.
Decimal porCento(const Decimal& x) { return Decimal::emUnidades(x.unidades(), x.casas() + 2); }

}  // namespace

// ---------------------------------------------------------------------------
// Decimal

Decimal Decimal::de(double real) {
  // NaN and infinity have no decimal form. For the rest, 15 significant digits drop the binary
  // residue, so 0.1 + 0.2 reads as 0.3; the 'g' format may write an exponent, so the parser is
  // told to accept one.
  if (!std::isfinite(real)) throw std::invalid_argument("Decimal: not a finite number");
  // QString::number ignores the locale (a pt-BR session would write "1,005").
  const auto d = analisa(QString::number(real, 'g', 15), true);
  if (!d) throw std::invalid_argument("Decimal: unreadable number");
  return *d;
}

// Refuses exponents, so "1e3" gives an empty result.
std::optional<Decimal> Decimal::deTexto(const QString& texto) { return analisa(texto, false); }

double Decimal::real() const { return texto().toDouble(); }

QString Decimal::texto() const {
  const bool neg = unidades_ < 0;
  int128 a = neg ? -unidades_ : unidades_;
  QString digitos;
  // The do-while writes one digit even for zero.
  do {
    digitos.prepend(QChar(char('0' + int(a % 10))));
    a /= 10;
  } while (a != 0);
  if (casas_ > 0) {
    // Pads so that a digit stands before the point: 5 with 3 places becomes "0005", then "0.005".
    if (digitos.size() <= casas_) digitos = QString(casas_ - digitos.size() + 1, u'0') + digitos;
    digitos.insert(digitos.size() - casas_, QLatin1Char('.'));
  }
  return neg ? QLatin1Char('-') + digitos : digitos;
}

Decimal Decimal::arredondado(int casas, money::Rounding modo) const {
  // Asking for as many or more places only rescales, with no rounding.
  if (casas >= casas_) return Decimal(multiplica(unidades_, potencia10(casas - casas_)), casas);
  const int128 q = money::divideRoundedWide(unidades_, potencia10(casas_ - casas), modo);
  if (casas >= 0) return Decimal(q, casas);
  // Negative places round to tens or hundreds and scale back: 1250 at −2, halves away from zero,
  // is 13 × 100 = 1300.
  return Decimal(multiplica(q, potencia10(-casas)), 0);
}

money::Money Decimal::valor(money::Rounding modo) const {
  // At two places the units are cents, which must fit the 64 bits of Money.
  const int128 c = arredondado(2, modo).unidades();
  if (c > std::numeric_limits<qint64>::max() || c < std::numeric_limits<qint64>::min())
    foraDoIntervalo();
  return money::Money{qint64(c)};
}

money::Rate Decimal::aliquota(money::Rounding modo) const {
  // At four places the units are those of Rate: 18 becomes 180000.
  const int128 c = arredondado(4, modo).unidades();
  if (c > std::numeric_limits<qint64>::max() || c < std::numeric_limits<qint64>::min())
    foraDoIntervalo();
  return money::Rate{qint64(c)};
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  int casas = 0;
  const auto [x, y] = alinhados(a, b, casas);
  return Decimal(soma(x, y), casas);
}

Decimal operator-(const Decimal& a) { return Decimal(-a.unidades_, a.casas_); }

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b) {
  // Exact: the places add up, so a long chain of products grows in digits until it is rounded or
  // throws.
  return Decimal(multiplica(a.unidades_, b.unidades_), a.casas_ + b.casas_);
}

// Compares values, not representations: 1.50 equals 1.5.
bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
  int casas = 0;
  const auto [x, y] = alinhados(a, b, casas);
  return x <=> y;
}

Decimal Divide(const Decimal& a, const Decimal& b, int casas, money::Rounding modo) {
  if (b.zero()) throw std::logic_error("Divide: division by zero");
  // a.u × 10^−a.c / (b.u × 10^−b.c) = q × 10^−casas, q = a.u × 10^(casas + b.c − a.c) / b.u
  const int e = casas + b.casas() - a.casas();
  // Scales the dividend when e is positive and the divisor when it is negative, so the only
  // rounding is that of the quotient. For 10.00 / 3 at 4 places, e = 2 and 100000 / 3 gives 33333,
  // that is 3.3333.
  const int128 n = e >= 0 ? multiplica(a.unidades(), potencia10(e)) : a.unidades();
  const int128 d = e >= 0 ? b.unidades() : multiplica(b.unidades(), potencia10(-e));
  const int128 q = money::divideRoundedWide(n, d, modo);
  if (casas >= 0) return Decimal::emUnidades(q, casas);
  return Decimal::emUnidades(multiplica(q, potencia10(-casas)), 0);
}

// ---------------------------------------------------------------------------
// Roundings

Decimal Redonda(const Decimal& VR, int casasDecimais) {
  return VR.arredondado(casasDecimais, Longe);
}

double Redonda(double VR, int casasDecimais) {
  // Goes through the decimal reading of the double, so 1.005 at 2 places gives 1.01 although its
  // binary value lies slightly below.
  return Redonda(Decimal::de(VR), casasDecimais).real();
}

Decimal RedondaValores(const Decimal& Vr, int Casas) {
  // Halves go to the even digit: at 2 places 1.005 gives 1.00 and 1.015 gives 1.02.
  return Vr.arredondado(Casas, money::Rounding::HalfEven);
}

double RedondaValores(double Vr, int Casas) {
  return RedondaValores(Decimal::de(Vr), Casas).real();
}

// ---------------------------------------------------------------------------
// Goods value, unit price

std::optional<money::Money> Valor_Total_Item(const Decimal& quantidadeConversao,
                                             const Decimal& valorUnitarioItem,
                                             money::Rate percentualDescontoItem,
                                             money::Money valorDescontoItem) {
  // The gross total is rounded before the discount: 3 × 33.335 = 100.005 becomes 100.01, less 10 %
  // is 90.009, stored as 90.01.
  const Decimal total = Redonda(quantidadeConversao * valorUnitarioItem, 2);
  // Empty means that there is nothing to compute, which differs from a computed value of 0.00.
  if (total.zero()) return std::nullopt;
  // A nonzero percentage takes precedence over the discount amount.
  const Decimal desconto = percentualDescontoItem.units() != 0
                               ? porCento(Decimal::de(percentualDescontoItem) * total)
                               : Decimal::de(valorDescontoItem);
  return (total - desconto).valor(Longe);
}

std::optional<Decimal> Valor_Unitario_Item(money::Money valorMercadoria,
                                           const Decimal& valorUnitarioItem,
                                           money::Rate percentualDescontoItem,
                                           money::Money valorDescontoItem,
                                           const Decimal& quantidadeConversao) {
  // Works only from a positive goods value and never replaces a unit price already above zero.
  if (valorMercadoria.cents() <= 0 || valorUnitarioItem > Decimal()) return std::nullopt;
  if (quantidadeConversao.zero())
    throw ErroTributacao(QStringLiteral(
        "Informe a quantidade do item para calcular o valor unitário. Por favor verifique!"));
  const Decimal mercadoria = Decimal::de(valorMercadoria);
  // Reverses the discount of Valor_Total_Item: without a percentage, the amount is added back
  // before dividing by the quantity.
  if (percentualDescontoItem.units() <= 0)
    return Divide(mercadoria + Decimal::de(valorDescontoItem), quantidadeConversao,
                  CasasValorUnitario, Longe);
  if (percentualDescontoItem.units() >= money::Rate::Hundred)
    throw ErroTributacao(QStringLiteral(
        "O percentual de desconto do item deve ser menor que 100%. Por favor verifique!"));
  // goods / ((100 − p) / 100) / quantity, with one rounding.
  const Decimal restante = Decimal::inteiro(100) - Decimal::de(percentualDescontoItem);
  return Divide(mercadoria * Decimal::inteiro(100), restante * quantidadeConversao,
                CasasValorUnitario, Longe);
}

// ---------------------------------------------------------------------------
// Landed unit cost

Decimal ContribuicaoCustoItem(const LinhaCustoItem& l) {
  const Decimal vm = Decimal::de(l.mercadoria);
  const auto parte = [&](money::Money daNota) {
    // The invoice's amounts are shared by the item's weight in its goods total: a 10.00 discount
    // on an item of 200.00 in 1000.00 gives 2.00. A zero total gives no share and avoids the
    // division.
    if (l.totalProdutosNota.cents() == 0) return Decimal();
    return Divide(Decimal::de(daNota) * vm, Decimal::de(l.totalProdutosNota), CasasCalculoCusto,
                  Longe);
  };
  const Decimal descontoNota = parte(l.descontosNota);
  const Decimal despesasNota = parte(l.despesasAcessoriasNota);
  const Decimal freteNota = parte(l.freteNota);
  const auto percentualOuValor = [&](money::Rate p, money::Money v) {
    // As in Valor_Total_Item, the percentage wins over the amount when it is not zero.
    return p.units() != 0 ? porCento(Decimal::de(p) * vm) : Decimal::de(v);
  };
  const Decimal descontoCusto = percentualOuValor(l.percentualDesconto, l.valorDesconto);
  const Decimal acrescimoCusto = percentualOuValor(l.percentualAcrescimo, l.valorAcrescimo);
  const Decimal creditoIpi = l.creditaIpi ? porCento(Decimal::de(l.ipi) * vm) : Decimal();
  Decimal creditoIcms;
  if (l.creditaIcms) {
    // The base of the ICMS credit takes discounts and surcharge into account, but not the
    // invoice's expenses or freight.
    const Decimal liquido = vm - descontoNota - descontoCusto + acrescimoCusto;
    const Decimal base = liquido - porCento(liquido * Decimal::de(l.reducaoIcms));
    // A reduction of the whole base credits the rate over the unreduced net.
    const Decimal sobre = base.zero() ? liquido : base;
    // Net 1000.00, reduction 10 %, ICMS 18 %: the credit is 18 % of 900.00, or 162.00.
    creditoIcms = porCento(Decimal::de(l.icms) * sobre).arredondado(CasasCalculoCusto, Longe);
  }
  const Decimal pis = l.creditaPis ? Decimal::de(l.valorPis) : Decimal();
  const Decimal cofins = l.creditaCofins ? Decimal::de(l.valorCofins) : Decimal();
  const Decimal difal = l.creditaDifal ? Decimal::de(l.valorDifal) : Decimal();
  // Credited taxes come off the cost, while IPI, ICMS ST, expenses and freight go in. The sum is
  // exact and is rounded once on return.
  const Decimal r = Decimal::de(l.valorIpi) + vm - creditoIpi - creditoIcms - pis - cofins +
                    acrescimoCusto - descontoCusto - descontoNota + despesasNota + freteNota +
                    Decimal::de(l.valorIcmsSt) + difal;
  return r.arredondado(CasasCalculoCusto, Longe);
}

LinhaCustoItem LinhaCustoItemDe(const std::function<double(const QString& coluna)>& campo) {
  // The reader answers with a plain double, so it has to settle for itself what a null column
  // means.
  const auto valor = [&](const char* c) {
    return money::Money::fromDouble(campo(QString::fromLatin1(c)));
  };
  const auto aliquota = [&](const char* c) {
    return money::Rate::fromDouble(campo(QString::fromLatin1(c)));
  };
  // Only exactly 1 counts as set; any other number reads as false.
  const auto flag = [&](const char* c) { return campo(QString::fromLatin1(c)) == 1; };
  LinhaCustoItem l;
  l.quantidadeUnd = Decimal::de(campo(QStringLiteral("QUANTIDADE_UND")));
  l.mercadoria = valor("VALOR_MERCADORIA");
  l.totalProdutosNota = valor("TOTAL_PRODUTOS_NOTA");
  l.descontosNota = valor("DESCONTOS_NOTA");
  l.despesasAcessoriasNota = valor("DESPESAS_ACESSORIAS_NOTA");
  l.freteNota = valor("FRETE_NOTA");
  l.percentualDesconto = aliquota("PERCENTUAL_DESCONTO");
  l.valorDesconto = valor("VALOR_DESCONTO");
  l.percentualAcrescimo = aliquota("PERCENTUAL_ACRESCIMO");
  l.valorAcrescimo = valor("VALOR_ACRESCIMO");
  l.valorIpi = valor("VALOR_IPI");
  l.creditaIpi = flag("CREDITA_IPI");
  l.ipi = aliquota("IPI");
  l.creditaIcms = flag("CREDITA_ICMS");
  l.icms = aliquota("ICMS");
  l.reducaoIcms = aliquota("REDUCAO_ICMS");
  l.creditaPis = flag("CREDITA_PIS");
  l.valorPis = valor("VALOR_PIS_NFE");
  l.creditaCofins = flag("CREDITA_COFINS");
  l.valorCofins = valor("VALOR_COFINS_NFE");
  l.valorIcmsSt = valor("VALOR_ICMS_ST");
  l.creditaDifal = flag("CREDITA_DIFERENCIAL_ALIQUOTA");
  l.valorDifal = valor("VALOR_DIFERENCIAL_ALIQUOTA");
  return l;
}

NotaCadeia NotaCadeiaDe(const std::function<double(const QString& coluna)>& campo) {
  // The braces fill NotaCadeia by position, so the columns must keep this order.
  return NotaCadeia{campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")),
                    campo(QStringLiteral("CODIGO_EMPRESA")),
                    int(campo(QStringLiteral("DEVOLUCAO"))), campo(QStringLiteral("COD_CLI_FOR"))};
}

CustoUnitario Valor_Unitario(FonteCadeiaNotas& fonte, const NotaCadeia& notaAtual,
                             const LinhaCustoItem& linhaEditada, double codigoMaterial) {
  // Forward to the last complement.
  NotaCadeia nota = notaAtual;
  // Remembers the invoices seen on the way forward, so a chain that points back to itself ends the
  // loop with nota at the last new one.
  std::set<double> percorridas{nota.sequencial};
  while (const auto seguinte = fonte.complementar(nota)) {
    if (!percorridas.insert(seguinte->sequencial).second) break;
    nota = *seguinte;
  }
  // Backward over the origins, each invoice once.
  CustoUnitario r;
  // A separate set, because the way back has to visit invoices already seen on the way forward.
  // The insert in the loop condition both marks an invoice and stops at a repeated one.
  std::set<double> somadas;
  while (somadas.insert(nota.sequencial).second) {
    // The current invoice uses the edited line handed in, so its figures count in place of what
    // the source would return.
    const std::optional<LinhaCustoItem> linha = nota.sequencial == notaAtual.sequencial
                                                    ? std::optional(linhaEditada)
                                                    : fonte.primeiroItem(nota, codigoMaterial);
    // An invoice without the material adds nothing, but the walk goes on to its origin. A row of
    // 1000.00 for 100 units and a complement of 50.00 with quantity 0 give 1050.00 / 100 = 10.50.
    if (linha) {
      r.total = r.total + ContribuicaoCustoItem(*linha);
      r.quantidade = r.quantidade + linha->quantidadeUnd;
    }
    const auto anterior = fonte.origem(nota);
    if (!anterior) break;
    nota = *anterior;
  }
  // With no quantity at all the divisor is 1, so the unit value equals the total and Divide does
  // not throw.
  const Decimal divisor = r.quantidade.zero() ? Decimal::inteiro(1) : r.quantidade;
  r.valorUnitario = Divide(r.total, divisor, CasasValorUnitario, Longe);
  return r;
}

// ---------------------------------------------------------------------------
// Names

const char* CaixaLiberacao(Liberacao l) {
  // Without a default label, compilers can warn when a new enumerator has no case; the empty text
  // after the switch answers values outside the enumeration.
  switch (l) {
    case Liberacao::BaseIcms:
      return "chkLiberadaBaseICMS";
    case Liberacao::Icms:
      return "chkLiberadoICMS";
    case Liberacao::Ipi:
      return "chkLiberadoIPI";
    case Liberacao::Pis:
      return "chkLiberadoPIS";
    case Liberacao::Cofins:
      return "chkLiberadoCOFINS";
    case Liberacao::Iss:
      return "chkLiberadoISS";
    case Liberacao::Desoneracao:
      return "chkLiberadaValorDesoneracao";
  }
  return "";
}

const char* ColunaLiberacao(Liberacao l) {
  // The column names follow no single pattern, BaseIcms being the clearest case, so they cannot be
  // derived from the enumerator or the check box.
  switch (l) {
    case Liberacao::BaseIcms:
      return "TRIBUTACAO_ALTERADA_MANUAL";
    case Liberacao::Icms:
      return "LIBERADO_VALOR_ICMS_NFE";
    case Liberacao::Ipi:
      return "LIBERADO_VALOR_IPI_NFE";
    case Liberacao::Pis:
      return "LIBERADO_VALOR_PIS_NFE";
    case Liberacao::Cofins:
      return "LIBERADO_VALOR_COFINS_NFE";
    case Liberacao::Iss:
      return "LIBERADO_VALOR_ISS";
    case Liberacao::Desoneracao:
      return "LIBERA_VALOR_DESONERACAO";
  }
  return "";
}

// ---------------------------------------------------------------------------
// The remember-and-recompute family

namespace {

using L = Liberacao;
using P = Pedido;
using R = Recalculo;

// C requests p when the member's value changed.
FlagPedido C(P p) { return {p, Condicao::Mudou}; }
// Nao requests p while override x is unmarked, whether or not the value changed. DecideSaidaMembro
// evaluates it after withdrawing the member's own overrides.
FlagPedido Nao(P p, L x) { return {p, Condicao::NaoLiberado, x}; }

const QList<FlagPedido>& pedidosDaMercadoria() {
  // Built once and shared by the goods value, the item discount and the box quantity. Bases other
  // than ICMS depend on the change; the tax values and the ICMS base depend on their overrides.
  static const QList<FlagPedido> f{
      C(P::Pergunta),
      Nao(P::AtualizaBase, L::BaseIcms),
      Nao(P::AtualizaValorImposto, L::Icms),
      C(P::AtualizaBaseIpi),
      Nao(P::AtualizaValorIpi, L::Ipi),
      C(P::AtualizaBasePisCofins),
      C(P::AtualizaBaseIss),
      Nao(P::AtualizaValorPis, L::Pis),
      Nao(P::AtualizaValorCofins, L::Cofins),
      Nao(P::AtualizaValorIss, L::Iss),
  };
  return f;
}

// The rows must stand in the order of the Membro enumerators, because DadosDoMembro uses the
// enumerator as an index. A new member needs its row at the matching position.
QList<DadosMembro> montaTabela() {
  const QList<L> seis{L::BaseIcms, L::Icms, L::Ipi, L::Cofins, L::Pis, L::Iss};
  const QList<R> totalItem{R::ValorTotalItem, R::ValorTotal, R::ValorUnitario};
  const QList<PassoDepois> creditos{{Passo::CreditosPelaSituacaoPisCofins, Quando::Sempre}};
  const QList<PassoDepois> difal{{Passo::DiferencialAliquota, Quando::SeMudou},
                                 {Passo::VerificaCalculoDifal, Quando::SeMudou}};
  const QList<FlagPedido> pisCofins{Nao(P::AtualizaValorPis, L::Pis),
                                    Nao(P::AtualizaValorCofins, L::Cofins)};
  // Sets the identifying fields and leaves the rest at the defaults of DadosMembro. Each row
  // starts from a fresh result, so no setting carries over from the row before.
  const auto m = [](Membro membro, const char* campo, const char* controle, const char* antigo,
                    const char* novo) {
    DadosMembro d;
    d.membro = membro;
    d.campo = campo;
    d.controle = controle;
    d.slotAntigo = antigo;
    d.slotNovo = novo;
    return d;
  };
  QList<DadosMembro> t;

  auto d = m(Membro::ValorMercadoria, "VALOR_MERCADORIA", "DBEdit14", "valor_total_Old",
             "valor_total_New");
  d.antes = {R::ValorTotal, R::ValorUnitario, R::ValorUnitarioItem};
  d.liberacoes = seis;
  // Listed apart from the released overrides: DecideSaidaMembro passes this click on but does not
  // take the mark out of its own set.
  d.cliquesSemDesmarcar = {L::Desoneracao};
  d.pedidos = pedidosDaMercadoria();
  t << d;

  d = m(Membro::PercentualDescontoItem, "PERCENTUAL_DESCONTO_ITEM", "DBEdit12", "desconto_Old",
        "desconto_New");
  d.antes = totalItem;
  d.liberacoes = seis;
  d.pedidos = pedidosDaMercadoria();
  t << d;

  d = m(Membro::QuantidadeCaixa, "QUANTIDADE_CAIXA", "DBEdit19", "qtde_caixas_Old",
        "qtde_caixas_New");
  d.liberacoes = seis;
  // A first quantity, such as 0 to 10, keeps the overrides; a change from 10 to 12 withdraws them.
  d.liberaSoComAntigoPositivo = true;
  d.pedidos = pedidosDaMercadoria();
  d.depois = creditos;
  t << d;

  d = m(Membro::BaseIcms, "BASE_CALCULO_ICMS", "DBEdit4", "base_Old", "base_New");
  d.antes = {R::ValorUnitario};
  d.liberacoes = {L::Icms};
  d.pedidos = {Nao(P::AtualizaValorImposto, L::Icms)};
  // Depends only on the DIFAL base not being released, so it runs even when the ICMS base did not
  // change.
  d.depois = {{Passo::CalculaDifal, Quando::SeBaseDifalNaoLiberada}};
  t << d;

  // Shares its column with the previous member but has its own control and rules: it withdraws no
  // override and requests the tax only on a change.
  d = m(Membro::BaseIcmsIva, "BASE_CALCULO_ICMS", "DBEditBaseIVA", "base_Old", "base_New");
  d.antes = {R::ValorUnitario};
  d.pedidos = {C(P::AtualizaValorImposto)};
  t << d;

  d = m(Membro::AliquotaIcms, "ICMS", "DBEdit18", "aliq_Old", "aliq_New");
  d.antes = {R::ValorUnitario};
  d.liberacoes = {L::Icms};
  d.pedidos = {Nao(P::AtualizaValorImposto, L::Icms)};
  t << d;

  d = m(Membro::AliquotaIcmsIva, "ICMS", "DBEditAliquotaIVA", "aliq_Old", "aliq_New");
  d.antes = {R::ValorUnitario};
  // Both requests follow the change alone, so marked ICMS overrides do not hold them back here.
  d.pedidos = {C(P::AtualizaBase), C(P::AtualizaValorImposto)};
  t << d;

  d = m(Membro::ReducaoIcms, "REDUCAO_ICMS", "DBEdit20", "aliq_red_Old", "aliq_red_New");
  d.antes = totalItem;
  d.liberacoes = {L::Icms};
  // Only the ICMS value override is withdrawn above, so a marked base override still blocks the
  // base request.
  d.pedidos = {Nao(P::AtualizaBase, L::BaseIcms), Nao(P::AtualizaValorImposto, L::Icms)};
  d.depois = {{Passo::CalculaDesoneracao, Quando::SeMudou}};
  t << d;

  d = m(Membro::AliquotaDesoneracao, "ALIQUOTA_DESONERACAO", "DBEdit25", "aliq_Desoneracao_Old",
        "aliq_Desoneracao_New");
  d.liberacoes = {L::Desoneracao};
  d.pedidos = {Nao(P::AtualizaValorDesoneracao, L::Desoneracao)};
  d.depois = {{Passo::CalculaDesoneracao, Quando::SeMudou}};
  t << d;

  d = m(Membro::ValorIcmsDestacado, "VALOR_ICMS_DESTACADO_NFE", "Edt_ValorIcmsDestacadoNfe",
        "Valor_Icms_Destacado_Nfe_Old", "Valor_Icms_Destacado_Nfe_New");
  // The requests below look only at the overrides, so without this flag an unchanged exit would
  // still ask for the PIS and COFINS values.
  d.nadaSeNaoMudou = true;
  d.pedidos = pisCofins;
  t << d;

  d = m(Membro::AliquotaIpi, "IPI", "DBEdit21", "aliq_IPI_Old", "aliq_IPI_New");
  d.liberacoes = {L::Ipi};
  d.pedidos = {Nao(P::AtualizaValorIpi, L::Ipi)};
  t << d;

  d = m(Membro::BaseIpi, "BASE_CALCULO_IPI", "DBEdit47", "base_ipi_old", "base_ipi_New");
  d.liberacoes = {L::Ipi};
  d.pedidos = {Nao(P::AtualizaValorIpi, L::Ipi)};
  t << d;

  d = m(Membro::BasePis, "BASE_CALCULO_PIS", "DBEdit52", "base_pis_cofins_old",
        "base_pis_cofins_new");
  // This field withdraws both overrides, whereas the COFINS base below withdraws only its own;
  // there a marked PIS override still blocks the PIS value.
  d.liberacoes = {L::Pis, L::Cofins};
  d.pedidos = pisCofins;
  d.depois = creditos;
  t << d;

  d = m(Membro::BaseCofins, "BASE_CALCULO_COFINS", "Edt_BaseCalculoCofins",
        "Base_Calculo_Cofins_old", "Base_Calculo_Cofins_new");
  d.liberacoes = {L::Cofins};
  d.pedidos = pisCofins;
  t << d;

  d = m(Membro::AliquotaPis, "ALIQUOTA_PERCENTUAL_PIS", "DBEdit53", "aliq_pis_old", "aliq_pis_new");
  d.liberacoes = {L::Pis};
  d.pedidos = {Nao(P::AtualizaValorPis, L::Pis)};
  d.depois = creditos;
  t << d;

  d = m(Membro::AliquotaCofins, "ALIQUOTA_PERCENTUAL_COFINS", "DBEdit54", "aliq_cofins_old",
        "aliq_cofins_new");
  d.liberacoes = {L::Cofins};
  d.pedidos = {Nao(P::AtualizaValorCofins, L::Cofins)};
  d.depois = creditos;
  t << d;

  d = m(Membro::BaseIss, "BASE_CALCULO_ISS", "DBEdit58", "base_iss_old", "base_iss_new");
  d.liberacoes = {L::Iss};
  d.pedidos = {Nao(P::AtualizaValorIss, L::Iss)};
  t << d;

  d = m(Membro::AliquotaIss, "ALIQUOTA_ISS", "DBEdit59", "aliq_iss_old", "aliq_iss_new");
  d.liberacoes = {L::Iss};
  d.pedidos = {Nao(P::AtualizaValorIss, L::Iss)};
  t << d;

  d = m(Membro::AliquotaEstadoOrigem, "ALIQUOTA_ESTADO_ORIGEM", "Edt_AliquotaEstadoOrigem",
        "aliq_estado_origem_old", "aliq_estado_origem_new");
  // No verification request is produced for this member or the next; a change leads only to the
  // two DIFAL steps.
  d.verifica = false;
  d.nadaSeNaoMudou = true;
  d.depois = difal;
  t << d;

  d = m(Membro::AliquotaIcmsInterno, "ALIQUOTA_ICMS_INTERNO", "DBEdit37", "aliq_icms_interno_old",
        "aliq_icms_interno_new");
  d.verifica = false;
  d.nadaSeNaoMudou = true;
  d.depois = difal;
  t << d;

  return t;
}

}  // namespace

const QList<DadosMembro>& TabelaFamilia() {
  // Built on the first call and kept for the life of the program, so references to its rows stay
  // valid.
  static const QList<DadosMembro> tabela = montaTabela();
  return tabela;
}

const DadosMembro& DadosDoMembro(Membro m) {
  const auto& t = TabelaFamilia();
  const int i = static_cast<int>(m);
  // Checks the row's own id as well as the range, so a table out of step with the enumeration
  // throws instead of giving another member's rules.
  if (i < 0 || i >= t.size() || t[i].membro != m)
    throw std::logic_error("DadosDoMembro: member not in the table");
  return t[i];
}

SaidaMembro DecideSaidaMembro(Membro membro, double antigo, double novo, Liberacoes marcadas,
                              bool baseDifalLiberada) {
  const DadosMembro& d = DadosDoMembro(membro);
  SaidaMembro s;
  // Filled before the early return, so these recalculations are reported even when the value did
  // not change.
  s.antes = d.antes;
  // Compares the doubles exactly, so any difference counts as a change.
  s.mudou = novo != antigo;
  if (!s.mudou && d.nadaSeNaoMudou) return s;
  if (s.mudou && (!d.liberaSoComAntigoPositivo || antigo > 0)) {
    s.liberar = d.liberacoes;
    s.cliquesSemDesmarcar = d.cliquesSemDesmarcar;
    // Removing the marks from this local copy must come before the requests are evaluated. With
    // the IPI override marked, a rate going from 5 to 10 releases it and requests the IPI value;
    // an unchanged rate keeps the mark and requests nothing.
    for (Liberacao l : d.liberacoes) marcadas.remove(l);
  }
  if (d.verifica) {
    // Stays empty when the member does not verify, which differs from a request with every flag
    // off.
    PedidoVerificacao p;
    for (const FlagPedido& f : d.pedidos)
      p.define(f.pedido, f.condicao == Condicao::Mudou ? s.mudou : !marcadas[f.liberacao]);
    s.verifica = p;
  }
  for (const PassoDepois& p : d.depois) {
    // Steps keep the order of the table, and those marked Sempre run without a change too.
    const bool roda = p.quando == Quando::Sempre || (p.quando == Quando::SeMudou && s.mudou) ||
                      (p.quando == Quando::SeBaseDifalNaoLiberada && !baseDifalLiberada);
    if (roda) s.depois << p.passo;
  }
  return s;
}

PedidoVerificacao PedidoSaidaIcmsDiferido(Liberacoes marcadas) {
  // Takes no change flag: leaving the field requests the ICMS value whenever its override is
  // unmarked.
  return PedidoVerificacao().define(Pedido::AtualizaValorImposto, !marcadas[Liberacao::Icms]);
}

std::optional<PedidoVerificacao> PedidoSaidaValorCombatePobreza(bool liminarExcluirIcms,
                                                                money::Money icmsDestacado,
                                                                Liberacoes marcadas) {
  // Without the injunction or a positive highlighted ICMS there is no request at all.
  if (!liminarExcluirIcms || icmsDestacado.cents() <= 0) return std::nullopt;
  // The base is requested unconditionally from here, while each value still respects its own
  // override.
  return PedidoVerificacao{Pedido::AtualizaBasePisCofins}
      .define(Pedido::AtualizaValorPis, !marcadas[Liberacao::Pis])
      .define(Pedido::AtualizaValorCofins, !marcadas[Liberacao::Cofins]);
}

QList<Recalculo> RecalculosNaSaida(CampoValor campo) {
  // The recalculations form a cascade of item total, total and unit value. A field enters at the
  // first figure it affects, and everything after that point is listed too.
  switch (campo) {
    case CampoValor::ValorUnitarioItem:
    case CampoValor::ValorDescontoItem:
      return {R::ValorTotalItem, R::ValorTotal, R::ValorUnitario};
    case CampoValor::ValorIpi:
    case CampoValor::ValorFrete:
      return {R::ValorTotal, R::ValorUnitario};
    case CampoValor::PercentualDesconto:
    case CampoValor::ValorDesconto:
    case CampoValor::PercentualAcrescimo:
    case CampoValor::ValorAcrescimo:
    case CampoValor::ValorIcms:
    case CampoValor::ValorIcmsIva:
    case CampoValor::DiferencialAliquota:
      return {R::ValorUnitario};
  }
  return {};
}

// ---------------------------------------------------------------------------
// Credit check boxes

const char* ColunaCredito(Credito c) {
  // The same column names are read back as flags by LinhaCustoItemDe, except CREDITA_ICMS_ST,
  // which has no flag there.
  switch (c) {
    case Credito::Icms:
      return "CREDITA_ICMS";
    case Credito::Ipi:
      return "CREDITA_IPI";
    case Credito::Pis:
      return "CREDITA_PIS";
    case Credito::Cofins:
      return "CREDITA_COFINS";
    case Credito::IcmsSt:
      return "CREDITA_ICMS_ST";
    case Credito::Difal:
      return "CREDITA_DIFERENCIAL_ALIQUOTA";
  }
  return "";
}

std::optional<CliqueCredito> DecideCliqueCredito(Credito c, bool marcada, bool editando,
                                                 money::Rate aliquotaPercentual) {
  // Outside editing a click yields nothing to write.
  if (!editando) return std::nullopt;
  CliqueCredito r;
  r.valor = marcada ? 1 : 0;
  // Only PIS and COFINS carry a credited rate: marking copies the given percentage and unmarking
  // sets it to zero. The other credits leave the field at its default.
  if (c == Credito::Pis || c == Credito::Cofins)
    r.aliquotaCreditada = marcada ? aliquotaPercentual : money::Rate{};
  return r;
}

std::optional<CreditosPisCofins> CreditosPelaSituacao(
    const std::optional<TipoSituacaoPisCofins>& situacao) {
  // No situation gives an empty result, which is not the same as a situation that grants no
  // credit.
  if (!situacao) return std::nullopt;
  // Credit needs both codes equal to 1; the second field is true for any situation.
  return CreditosPisCofins{situacao->codigoTipoTributacao == 1 && situacao->incideCustoMedio == 1,
                           true};
}

}  // namespace tributacao
