// The values of a stock item of an incoming invoice over plain values: the two
// roundings of the item editor, the goods value from quantity, unit price and item
// discount and the unit price back from it, the item total, the landed unit cost
// ("Custo Médio Unitário") over the chain of complementary invoices, the effect of the
// credit check boxes, and the remember-and-recompute family of the editor's tax fields
// as a table with the decision each exit asks for.
//
// Nothing here touches a widget or the database: the editor reads its fields, calls
// these, and writes the answers back (or runs the steps they name, in their order).
#pragma once

#include "platform/money/Money.h"
#include "invoice_items/rules/TributacaoItem.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <functional>
#include <initializer_list>
#include <optional>

namespace tributacao {

// ---------------------------------------------------------------------------
// Exact decimals

// An exact decimal number: unidades × 10^−casas. Quantities (4 decimals), unit prices
// and unit costs (10 decimals) and the unrounded intermediate values of the item
// computations are kept in it; amounts and rates convert from money::Money and money::Rate
// without loss. Arithmetic is exact (a product carries the sum of both scales);
// only Divide and arredondado round, by the rule given.
class Decimal {
 public:
  constexpr Decimal() = default;
  static constexpr Decimal emUnidades(__int128 unidades, int casas) {
    return Decimal(unidades, casas);
  }
  static constexpr Decimal inteiro(qint64 n) { return Decimal(n, 0); }
  static constexpr Decimal de(money::Money v) { return Decimal(v.cents(), 2); }
  // The rate in percent (12.5 % is 12.5).
  static constexpr Decimal de(money::Rate a) { return Decimal(a.units(), 4); }
  // A value read from a floating-point field: the decimal of its 15 significant digits,
  // as the database reads a floating-point parameter into a numeric (1.005 is 1.005,
  // not the binary 1.00499999...). Infinity and NaN are refused (std::invalid_argument).
  static Decimal de(double real);
  // "1.005", "-12", "0.125"; a dot as decimal separator, no exponent. Empty answer for
  // any other text.
  static std::optional<Decimal> deTexto(const QString& texto);

  __int128 unidades() const { return unidades_; }
  int casas() const { return casas_; }
  bool zero() const { return unidades_ == 0; }
  bool negativo() const { return unidades_ < 0; }

  // The nearest double (to write into a floating-point field).
  double real() const;
  // With exactly its own decimals: "0.13", "-1.0050", "12".
  QString texto() const;

  // Rounded to casas decimals by the rule (casas below 0 rounds to tens, hundreds...;
  // the result then has 0 decimals). More decimals than the value has only rescale.
  Decimal arredondado(int casas, money::Rounding modo) const;
  // To the cent / to four decimals of percent, by the rule.
  money::Money valor(money::Rounding modo) const;
  money::Rate aliquota(money::Rounding modo) const;

  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  // By value: 1.50 == 1.5.
  friend bool operator==(const Decimal& a, const Decimal& b);
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

 private:
  constexpr Decimal(__int128 unidades, int casas) : unidades_(unidades), casas_(casas) {}
  __int128 unidades_ = 0;
  int casas_ = 0;
};

// a / b with casas decimals, rounded by the rule. b must not be 0 (std::logic_error);
// the callers check their own divisors first. Values beyond the 128-bit range raise
// std::overflow_error (no item value comes near it).
Decimal Divide(const Decimal& a, const Decimal& b, int casas, money::Rounding modo);

// ---------------------------------------------------------------------------
// Roundings

// The database's ROUND: VR at casasDecimais decimals, a half away from zero, on the
// exact decimal (1.005 → 1.01; 0.125 → 0.13). The result carries casasDecimais decimals
// (0 when casasDecimais is below 0: round(1250, -2) = 1300).
Decimal Redonda(const Decimal& VR, int casasDecimais);
double Redonda(double VR, int casasDecimais);

// The client's rounding: Vr at Casas decimals, a half to the even last digit
// (0.125 → 0.12, 0.375 → 0.38). The scale follows Casas: the value × 10^Casas is rounded
// and divided by 10^Casas again (the older form divided by 100 whatever Casas was, which
// was right only for 2 decimals).
Decimal RedondaValores(const Decimal& Vr, int Casas);
double RedondaValores(double Vr, int Casas);

// ---------------------------------------------------------------------------
// Goods value, unit price and item total

// The goods value of an item: total = quantity × unit price rounded to the cent, a
// half away from zero (as the database rounds); discount = the item's discount
// percentage of total when that percentage is not 0, else the item's discount amount;
// goods = total − discount, rounded to the cent (half away from zero, the column's
// rounding). Empty when total is 0: VALOR_MERCADORIA is then left as it is.
// (1 × 0.125 gives 0.13.)
std::optional<money::Money> Valor_Total_Item(const Decimal& quantidadeConversao,
                                             const Decimal& valorUnitarioItem,
                                             money::Rate percentualDescontoItem,
                                             money::Money valorDescontoItem);

// Decimals of VALOR_UNITARIO_ITEM and of VALOR_UNITARIO (numeric(21,10)).
inline constexpr int CasasValorUnitario = 10;

// The unit price back from the goods value, only when the goods value is above 0 and
// the unit price is 0 or less (else empty: VALOR_UNITARIO_ITEM stays): gross = goods +
// discount amount when the discount percentage is 0 or less, else goods / (1 − p / 100);
// price = gross / purchase quantity, at 10 decimals, a half away from zero. A purchase
// quantity of 0, and a discount percentage of 100 or more (the gross would be infinite
// or negative), are refused with ErroTributacao.
std::optional<Decimal> Valor_Unitario_Item(money::Money valorMercadoria,
                                           const Decimal& valorUnitarioItem,
                                           money::Rate percentualDescontoItem,
                                           money::Money valorDescontoItem,
                                           const Decimal& quantidadeConversao);

// VALOR_TOTAL = VALOR_IPI + VALOR_MERCADORIA + VALOR_ICMS_ST.
constexpr money::Money Valor_Total(money::Money valorIpi, money::Money valorMercadoria,
                                   money::Money valorIcmsSt) {
  return valorIpi + valorMercadoria + valorIcmsSt;
}

// ---------------------------------------------------------------------------
// Landed unit cost

// One item row as the landed cost reads it: the item's columns and the invoice-level
// values carried on it (for the edited row the editor first copies the current
// invoice's CODIGO_EMPRESA, TOTAL_PRODUTOS, DESCONTOS, DESPESAS_ACESSORIAS and FRETE into
// the row's CODIGO_EMPRESA, TOTAL_PRODUTOS_NOTA, DESCONTOS_NOTA,
// DESPESAS_ACESSORIAS_NOTA and FRETE_NOTA). A flag is true when its column is 1.
struct LinhaCustoItem {
  Decimal quantidadeUnd;    // QUANTIDADE_UND, the stock quantity
  money::Money mercadoria;  // VALOR_MERCADORIA
  money::Money totalProdutosNota;
  money::Money descontosNota;
  money::Money despesasAcessoriasNota;
  money::Money freteNota;
  money::Rate percentualDesconto;  // cost discount
  money::Money valorDesconto;
  money::Rate percentualAcrescimo;  // cost surcharge
  money::Money valorAcrescimo;
  money::Money valorIpi;
  bool creditaIpi = false;
  money::Rate ipi;  // IPI rate
  bool creditaIcms = false;
  money::Rate icms;  // ICMS rate
  money::Rate reducaoIcms;
  bool creditaPis = false;
  money::Money valorPis;  // VALOR_PIS_NFE
  bool creditaCofins = false;
  money::Money valorCofins;  // VALOR_COFINS_NFE
  money::Money valorIcmsSt;  // counted whatever CREDITA_ICMS_ST holds
  // DIFAL counted only when credited. When the edited row credits DIFAL, the editor
  // runs its DIFAL computation on it first and reads VALOR_DIFERENCIAL_ALIQUOTA after.
  bool creditaDifal = false;
  money::Money valorDifal;  // VALOR_DIFERENCIAL_ALIQUOTA
};

// The row read by column name (campo answers a column's value, 0 for null; a flag is
// true when 1): QUANTIDADE_UND, VALOR_MERCADORIA, TOTAL_PRODUTOS_NOTA, DESCONTOS_NOTA,
// DESPESAS_ACESSORIAS_NOTA, FRETE_NOTA, PERCENTUAL_DESCONTO, VALOR_DESCONTO,
// PERCENTUAL_ACRESCIMO, VALOR_ACRESCIMO, VALOR_IPI, CREDITA_IPI, IPI, CREDITA_ICMS, ICMS,
// REDUCAO_ICMS, CREDITA_PIS, VALOR_PIS_NFE, CREDITA_COFINS, VALOR_COFINS_NFE,
// VALOR_ICMS_ST, CREDITA_DIFERENCIAL_ALIQUOTA, VALOR_DIFERENCIAL_ALIQUOTA. The edited row
// and a row of Q_NF_Item carry the same names.
LinhaCustoItem LinhaCustoItemDe(const std::function<double(const QString& coluna)>& campo);

// Decimals at which the unrounded parts of a contribution (the invoice-level shares
// and the ICMS credit) are carried: each is rounded once, a half away from zero, so a
// contribution is within 2 × 10^−12 of the exact value, well inside the unit cost's 10
// decimals.
inline constexpr int CasasCalculoCusto = 12;

// The contribution of one item row to the landed cost: goods + IPI − the credits the
// company takes (IPI when credited: rate × goods; ICMS when credited: rate × the
// reduced base of goods − invoice discount share − cost discount + cost surcharge, or
// rate × that unreduced net when the reduced base is 0; PIS and COFINS values when
// credited) + cost surcharge − cost discount − invoice discount share + expense share +
// freight share + ST + DIFAL when credited. The invoice-level shares are the row's part
// of the invoice's discounts, expenses and freight by its goods over the invoice's
// products (none when the products are 0). Carried at CasasCalculoCusto decimals.
// (Goods 1000 of products 4000, discounts 200, expenses 40, freight 80, IPI 50 not
// credited, ICMS 12 % credited: 916.)
Decimal ContribuicaoCustoItem(const LinhaCustoItem& linha);

// An invoice of the complement chain: the state the chain queries take and give.
struct NotaCadeia {
  double sequencial = 0;  // sequencial_nota_entrada
  double empresa = 0;     // codigo_empresa
  int devolucao = 0;      // the category's devolucao (0: partner is the supplier)
  double cliFor = 0;      // the partner: supplier, or customer when devolucao is not 0
};

// A row of Q_NF_Complementar or Q_NF_Origem by column name: SEQUENCIAL_NOTA_ENTRADA,
// CODIGO_EMPRESA, DEVOLUCAO, COD_CLI_FOR.
NotaCadeia NotaCadeiaDe(const std::function<double(const QString& coluna)>& campo);

// What the landed cost reads of the chain of complementary invoices. The editor's
// adapter runs its queries on the shared session; a database error passes through
// (the unit cost then keeps its previous value).
class FonteCadeiaNotas {
 public:
  virtual ~FonteCadeiaNotas() = default;
  // Q_NF_Complementar: the first invoice that complements the given one (its number
  // and series as nota_complemento / serie_complemento, same partner), if any.
  virtual std::optional<NotaCadeia> complementar(const NotaCadeia& nota) = 0;
  // Q_NF_Origem: the invoice the given one complements, if any.
  virtual std::optional<NotaCadeia> origem(const NotaCadeia& nota) = 0;
  // Q_NF_Item: the first item row of the given material on the given invoice, with
  // that invoice's products, discounts, expenses and freight, if any.
  virtual std::optional<LinhaCustoItem> primeiroItem(const NotaCadeia& nota,
                                                     double codigoMaterial) = 0;
};

struct CustoUnitario {
  Decimal total;       // the contributions summed
  Decimal quantidade;  // the stock quantities summed (as summed, 0 included)
  // VALOR_UNITARIO: total / quantity (quantity 1 when the sum is 0), at
  // CasasValorUnitario decimals (the column's scale), a half away from zero.
  Decimal valorUnitario;
};

// The landed unit cost of the edited row over its chain of complementary invoices:
// from the edited row's invoice forward to its last complement (the first complement
// when several), then backward over the origins: each invoice adds the edited row
// (its own invoice) or the first item row of the same material (any other invoice;
// none when it has no such row). An invoice already walked ends a walk, so a cycle
// of complement links ends too.
CustoUnitario Valor_Unitario(FonteCadeiaNotas& fonte, const NotaCadeia& notaAtual,
                             const LinhaCustoItem& linhaEditada, double codigoMaterial);

// ---------------------------------------------------------------------------
// Enumerations of the editor's recompute steps

// A small set of enumerators (each below 32).
template <typename E>
class Conjunto {
 public:
  constexpr Conjunto() = default;
  constexpr Conjunto(std::initializer_list<E> itens) {
    for (E e : itens) inclui(e);
  }
  constexpr bool contem(E e) const { return (bits_ & bit(e)) != 0; }
  constexpr bool operator[](E e) const { return contem(e); }
  constexpr Conjunto& inclui(E e) {
    bits_ |= bit(e);
    return *this;
  }
  constexpr Conjunto& remove(E e) {
    bits_ &= ~bit(e);
    return *this;
  }
  constexpr Conjunto& define(E e, bool sim) { return sim ? inclui(e) : remove(e); }
  constexpr bool vazio() const { return bits_ == 0; }
  friend constexpr bool operator==(Conjunto, Conjunto) = default;

 private:
  static constexpr quint32 bit(E e) { return quint32(1) << static_cast<int>(e); }
  quint32 bits_ = 0;
};

// The manual-override check boxes of the item editor, with their columns (1 = the
// user took the value over): see ColunaLiberacao.
enum class Liberacao {
  BaseIcms,     // chkLiberadaBaseICMS, TRIBUTACAO_ALTERADA_MANUAL
  Icms,         // chkLiberadoICMS, LIBERADO_VALOR_ICMS_NFE
  Ipi,          // chkLiberadoIPI, LIBERADO_VALOR_IPI_NFE
  Pis,          // chkLiberadoPIS, LIBERADO_VALOR_PIS_NFE
  Cofins,       // chkLiberadoCOFINS, LIBERADO_VALOR_COFINS_NFE
  Iss,          // chkLiberadoISS, LIBERADO_VALOR_ISS
  Desoneracao,  // chkLiberadaValorDesoneracao, LIBERA_VALOR_DESONERACAO
};
using Liberacoes = Conjunto<Liberacao>;
const char* CaixaLiberacao(Liberacao l);   // "chkLiberadoICMS"
const char* ColunaLiberacao(Liberacao l);  // "LIBERADO_VALOR_ICMS_NFE"

// The request flags of verifica_situacao, parameters 4 to 14 in their order.
enum class Pedido {
  Pergunta,                  // pergunta
  AtualizaBase,              // atualiza_base
  AtualizaValorImposto,      // atualiza_valor_imposto
  AtualizaBaseIpi,           // atualiza_base_ipi
  AtualizaValorIpi,          // atualiza_valor_ipi
  AtualizaBasePisCofins,     // atualiza_base_pis_cofins
  AtualizaBaseIss,           // atualiza_base_iss
  AtualizaValorPis,          // atualiza_valor_pis
  AtualizaValorCofins,       // atualiza_valor_cofins
  AtualizaValorIss,          // atualiza_valor_iss
  AtualizaValorDesoneracao,  // atualiza_valor_desoneracao
};
// The flags of one verifica_situacao call (the situations are read from the row at
// the moment of the call); a flag not in the set is false.
using PedidoVerificacao = Conjunto<Pedido>;

// The value recomputations of the editor, as these functions name them.
enum class Recalculo {
  ValorTotalItem,     // Valor_Total_Item
  ValorTotal,         // Valor_Total
  ValorUnitario,      // Valor_Unitario (landed unit cost)
  ValorUnitarioItem,  // Valor_Unitario_Item
};

// Steps that follow a member's tax-situation call.
enum class Passo {
  CreditosPelaSituacaoPisCofins,  // credit flags from the PIS/COFINS situation
  CalculaDifal,                   // the DIFAL computation of the DIFAL tab
  CalculaDesoneracao,             // the relief computation by invoicing method
  DiferencialAliquota,   // DIFERENCIAL_ALIQUOTA := CalculaPercentualDifal(origin, internal)
  VerificaCalculoDifal,  // the DIFAL check of the DIFAL tab
};

// When an after-step runs.
enum class Quando {
  Sempre,
  SeMudou,                 // the member changed
  SeBaseDifalNaoLiberada,  // LIBERA_BASE_DIF_ALIQUOTA is 0 (the row is being edited)
};

// What a request flag is, in the family table.
enum class Condicao {
  Mudou,        // C: the member changed
  NaoLiberado,  // ¬X: override X is not checked at the moment of the call
};

// The members of the remember-and-recompute family (numeric fields). The tax
// situations and the CFOP remember their values the same way, but their exits are
// their own.
enum class Membro {
  ValorMercadoria,         // VALOR_MERCADORIA (DBEdit14)
  PercentualDescontoItem,  // PERCENTUAL_DESCONTO_ITEM (DBEdit12)
  QuantidadeCaixa,         // QUANTIDADE_CAIXA (DBEdit19)
  BaseIcms,                // BASE_CALCULO_ICMS (DBEdit4)
  BaseIcmsIva,             // BASE_CALCULO_ICMS on the tab "IVA" (DBEditBaseIVA)
  AliquotaIcms,            // ICMS (DBEdit18)
  AliquotaIcmsIva,         // ICMS on the tab "IVA" (DBEditAliquotaIVA)
  ReducaoIcms,             // REDUCAO_ICMS (DBEdit20)
  AliquotaDesoneracao,     // ALIQUOTA_DESONERACAO (DBEdit25)
  ValorIcmsDestacado,      // VALOR_ICMS_DESTACADO_NFE (Edt_ValorIcmsDestacadoNfe)
  AliquotaIpi,             // IPI (DBEdit21)
  BaseIpi,                 // BASE_CALCULO_IPI (DBEdit47)
  BasePis,                 // BASE_CALCULO_PIS (DBEdit52)
  BaseCofins,              // BASE_CALCULO_COFINS (Edt_BaseCalculoCofins)
  AliquotaPis,             // ALIQUOTA_PERCENTUAL_PIS (DBEdit53)
  AliquotaCofins,          // ALIQUOTA_PERCENTUAL_COFINS (DBEdit54)
  BaseIss,                 // BASE_CALCULO_ISS (DBEdit58)
  AliquotaIss,             // ALIQUOTA_ISS (DBEdit59)
  AliquotaEstadoOrigem,    // ALIQUOTA_ESTADO_ORIGEM (Edt_AliquotaEstadoOrigem)
  AliquotaIcmsInterno,     // ALIQUOTA_ICMS_INTERNO (DBEdit37)
};

// ---------------------------------------------------------------------------
// The remember-and-recompute family

struct FlagPedido {
  Pedido pedido;
  Condicao condicao;
  Liberacao liberacao = Liberacao::BaseIcms;  // the override X of NaoLiberado
};

struct PassoDepois {
  Passo passo;
  Quando quando;
};

// One row of the family table.
struct DadosMembro {
  Membro membro;
  const char* campo;            // "VALOR_MERCADORIA"
  const char* controle;         // "DBEdit14"
  const char* slotAntigo;       // "valor_total_Old"
  const char* slotNovo;         // "valor_total_New"
  QList<Recalculo> antes;       // before the new slot is taken
  QList<Liberacao> liberacoes;  // released on change, in this order
  // Released on change after the list above: the click handler runs without the box
  // being unchecked.
  QList<Liberacao> cliquesSemDesmarcar;
  // The overrides are released only when the old value was above 0 (QUANTIDADE_CAIXA);
  // the flags' C does not ask for it.
  bool liberaSoComAntigoPositivo = false;
  bool verifica = true;         // a verifica_situacao call at all
  bool nadaSeNaoMudou = false;  // unchanged: nothing after the new slot is taken
  QList<FlagPedido> pedidos;
  QList<PassoDepois> depois;
};

// The table, one row per member in the order of Membro.
const QList<DadosMembro>& TabelaFamilia();
const DadosMembro& DadosDoMembro(Membro m);

// What the editor does on leaving a member's field, in this order:
// 1. runs the recomputations of `antes` (none of them writes the member's own field,
//    so the new value may be read before or after them);
// 2. stores the new value in the member's new slot;
// 3. for each box of `liberar`, in order: a checked box is unchecked (its click
//    handler runs), an unchecked one has its click handler run all the same; then the
//    boxes of `cliquesSemDesmarcar` have their click handler run;
// 4. when `verifica` holds a request: verifica_situacao with the item's three
//    situations and those flags;
// 5. the steps of `depois`, in order.
struct SaidaMembro {
  bool mudou = false;  // new differs from old (for QUANTIDADE_CAIXA as C counts it)
  QList<Recalculo> antes;
  QList<Liberacao> liberar;
  QList<Liberacao> cliquesSemDesmarcar;
  std::optional<PedidoVerificacao> verifica;
  QList<Passo> depois;
};

// The decision of a member's exit. antigo is the old slot, novo the field's value
// (a null field is 0); marcadas are the override boxes checked on leaving (the flags
// ¬X are read after this exit's releases, so a released override counts as not
// checked); baseDifalLiberada is LIBERA_BASE_DIF_ALIQUOTA = 1.
SaidaMembro DecideSaidaMembro(Membro membro, double antigo, double novo, Liberacoes marcadas,
                              bool baseDifalLiberada = false);

// The exit of ICMS_DIFERIDO (edtIcmsDiferido): atualiza_valor_imposto when the ICMS
// override is not checked.
PedidoVerificacao PedidoSaidaIcmsDiferido(Liberacoes marcadas);
// The exit of DIFAL_VALOR_COMBATE_POBREZA (edtDifaValorCombatePobreza): only with the
// invoice's LIMINAR_EXCLUIR_ICMS_BASE_PIS = 1 and a highlighted ICMS above 0 (else
// empty: no call): atualiza_base_pis_cofins, and the PIS and COFINS values when their
// override is not checked.
std::optional<PedidoVerificacao> PedidoSaidaValorCombatePobreza(bool liminarExcluirIcms,
                                                                money::Money icmsDestacado,
                                                                Liberacoes marcadas);

// Value fields whose exit only recomputes values.
enum class CampoValor {
  ValorUnitarioItem,    // DBEdit3
  ValorDescontoItem,    // DBEdit17
  ValorIpi,             // DBEdit15
  ValorFrete,           // DBEdit16
  PercentualDesconto,   // DBEdit6
  ValorDesconto,        // DBEdit7
  PercentualAcrescimo,  // DBEdit8
  ValorAcrescimo,       // DBEdit9
  ValorIcms,            // DBEdit5 (then the copy into the highlighted ICMS)
  ValorIcmsIva,         // DBEditImpostoIVA
  DiferencialAliquota,  // DBEdit45
};
// The recomputations of such an exit, in order.
QList<Recalculo> RecalculosNaSaida(CampoValor campo);

// ---------------------------------------------------------------------------
// Credit check boxes

// "ICMS(-)", "IPI(+)", "PIS(-)", "COFINS(-)", "ICMS ST(+)", "DIF(+)".
enum class Credito { Icms, Ipi, Pis, Cofins, IcmsSt, Difal };
const char* ColunaCredito(Credito c);  // "CREDITA_ICMS", ...

struct CliqueCredito {
  int valor = 0;  // into the credit column: 1 checked, 0 not
  // PIS and COFINS: ALIQUOTA_PIS / ALIQUOTA_COFINS := this (the typed rate when
  // credited, else 0); empty for the other boxes.
  std::optional<money::Rate> aliquotaCreditada;
  // Always: the landed unit cost is recomputed (Valor_Unitario), after the column is
  // written.
  bool recalculaCusto = true;
};

// A click on a credit box. Empty (nothing happens) unless the item row is being edited
// or inserted. aliquotaPercentual is ALIQUOTA_PERCENTUAL_PIS or _COFINS for those boxes.
std::optional<CliqueCredito> DecideCliqueCredito(Credito c, bool marcada, bool editando,
                                                 money::Rate aliquotaPercentual = {});

// The row of ZORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS for the PIS/COFINS situation
// (a null column is 0).
struct TipoSituacaoPisCofins {
  int codigoTipoTributacao = 0;
  int incideCustoMedio = 0;
};

struct CreditosPisCofins {
  // "PIS(-)" and "COFINS(-)" both checked exactly when this holds; a change of a box's
  // state runs its click handler (PIS first).
  bool marcadas = false;
  bool desabilitadas = true;  // both boxes are disabled
};

// Credit flags from the PIS/COFINS situation: empty without a situation row (nothing
// changes); else both boxes checked exactly when the tax type is 1 and the average
// cost incidence is 1, and both disabled.
std::optional<CreditosPisCofins> CreditosPelaSituacao(
    const std::optional<TipoSituacaoPisCofins>& situacao);

}  // namespace tributacao
