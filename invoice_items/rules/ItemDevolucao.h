// The tax computations of a customer-return item over plain values: the line total,
// the effect of the item's tax situations and the full recomputation of its ICMS,
// ICMS ST, IPI, PIS and COFINS. The return-item editor reads the row and the invoice,
// calls these and writes the answers back; nothing here touches a row or a widget.
//
// Amounts are fixed point. A computation keeps its working amounts exact to 1e-10 of
// a real and rounds each amount it hands back once, to the cent: halves away from
// zero (as the database stores a numeric amount), except the line total, whose halves
// go to the even cent.
#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "platform/money/Money.h"

namespace devolucao {

// A quantity or a weight, with four decimals.
struct Quantidade {
  qint64 dezMilesimos = 0;
  static Quantidade de(double q);
  friend constexpr auto operator<=>(const Quantidade&, const Quantidade&) = default;
};

// A unit price, with ten decimals.
struct Preco {
  qint64 unidades = 0;  // 1e-10 of a real
  static Preco de(double reais);
  friend constexpr auto operator<=>(const Preco&, const Preco&) = default;
};

// The business lines whose products are taxed by the guideline price.
inline constexpr char RamoFrigorifico[] = "FRIG";
inline constexpr char RamoSaboaria[] = "SOAP";
inline constexpr char UnidadeQuilo[] = "KG";

// The line total: price × weight for a "FRIG" company's item sold by the "KG" with a
// weight above 0, price × quantity otherwise; to the cent, halves to the even cent.
// `ramoAtividade` is the business line of the invoice's company.
money::Money ValorTotal(const QString& ramoAtividade, const QString& unidade, Quantidade quantidade,
                        Quantidade peso, Preco valorUnitario);

// A SUFRAMA registration is valid on a day when there is one and its validity does not
// end before that day.
bool SuframaValida(const QString& suframa, const QDate& validade, const QDate& dia);

// The refusal of a CFOP type ("DE", "FE", "EI") for a return between the company's and
// the customer's states; empty when accepted. A freight invoice is never refused.
QString RecusaDirecaoCfop(bool ehFrete, const QString& ufEmpresa, const QString& ufCliente,
                          const QString& tipoNatureza);

// ---- the item's tax situations --------------------------------------------------------

// What the situations' rows say (a missing row reads as 0 throughout).
struct TiposSituacao {
  int tipoIcms = 0;       // codigo_tipo_tributacao of the ICMS situation
  int tipoReducao = 0;    // codigo_tipo_reducao
  int substituicao = 0;   // substituicao_tributaria
  int diferimento = 0;    // diferimento
  int tipoIpi = 0;        // codigo_tipo_tributacao of the IPI situation
  int tipoPisCofins = 0;  // of the PIS/COFINS situation
};

struct EntradaSituacoes {
  TiposSituacao tipos;
  money::Money valorTotal;  // VALOR_TOTAL
  money::Rate aliquotaIpi, aliquotaPis, aliquotaCofins;
  bool atualiza = true;  // refresh the IPI and PIS/COFINS bases and values
};

// What to write and which fields to enable. An empty optional leaves the column alone.
struct ResultadoSituacoes {
  int tipoTributacaoIcms = 0;      // codigo_tipo_tributacao_icms
  bool diferimento = false;        // the deferral field: enabled; disabled zeroes ICMS_DIFERIDO
  bool reducaoHabilitada = false;  // DBEdtReducaoICMS
  bool habilitaBaseIcms = false;   // DBEdtBCICMS enabled (ICMS type 1; otherwise untouched)
  bool zeraReducao = false;        // REDUCAO_BASE_ICMS := 0
  bool zeraIcms = false;           // ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE := 0 (and the reduction)
  bool substituicao = false;       // the ICMS ST fields: enabled; disabled zeroes them
  std::optional<money::Rate> aliquotaIpi;
  std::optional<money::Money> baseIpi, valorIpi;
  std::optional<money::Rate> aliquotaPis, aliquotaCofins;
  std::optional<money::Money> basePis, valorPis, valorCofins;
};

ResultadoSituacoes VerificaSituacaoTributaria(const EntradaSituacoes& e);

// ---- the full recomputation -----------------------------------------------------------

struct EntradaRecalculo {
  // Which taxes are written.
  bool icms = true, st = true, ipi = true, pis = true, cofins = true;

  QString ramoAtividade;  // of the invoice's company
  QString unidade;
  Quantidade quantidade, peso;
  Preco valorUnitario;
  // The sale being returned.
  bool vendaOrgaoPublico = false;
  money::Rate descontoPromocional, descontoConcedido;
  Preco valorUnitarioPauta;
  money::Money seguro, frete;
  money::Rate margemLucro, anulacaoProporcional;
  bool agregarIpiIcms = false;
  // SUFRAMA validity at the sale's emission and at the invoice's emission.
  bool suframaValidaItem = false;
  bool suframaValidaNota = false;
  // The row as it stands.
  int tipoTributacaoIcms = 0, tipoTributacaoIpi = 0;
  bool substituicaoTributaria = false;
  money::Rate aliquotaIcms, reducaoBaseIcms, icmsDiferido, aliquotaDescontoIcmsIsento;
  money::Rate aliquotaIcmsSt, reducaoIcmsSt;
  money::Rate aliquotaIpi;
  money::Money valorIpi;
  money::Rate aliquotaPis, aliquotaCofins;
  // The invoice's PIS/COFINS rules.
  bool beneficioPisCofins = false, deduzIcmsPis = false, deduzIcmsCofins = false;
  // The tax kinds (3 PIS, 4 COFINS) of the tax observations of the item's CFOP for the
  // invoice's company and customer, in the order read.
  std::vector<int> observacoesPisCofins;
};

struct ResultadoRecalculo {
  money::Money valorTotal;  // VALOR_TOTAL (to the cent, halves to even)
  std::optional<money::Rate> aliquotaIcms;
  std::optional<money::Money> baseIcms, valorIcms, baseIsentasOutras, baseReducao,
      valorDescontoIcmsIsento;
  std::optional<int> modalidadeIcms;  // 1 guideline price, 3 operation value
  std::optional<money::Rate> aliquotaIpi;
  std::optional<money::Money> valorIpi, baseIpi;
  std::optional<money::Money> baseIcmsSt, valorIcmsSt;
  std::optional<money::Money> basePis, valorPis, baseCofins, valorCofins;
};

ResultadoRecalculo RecalculaImpostos(const EntradaRecalculo& e);

}  // namespace devolucao
