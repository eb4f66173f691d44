// PIS and COFINS of a stock item over plain values: the rates and base flags a chosen
// PIS/COFINS situation brings (from the fiscal classification of the item's NCM, or
// from the situation's defaults for the company's regime), the request of the
// situation's exit, and the exclusion of the highlighted ICMS and of the poverty-fund
// value from the PIS and COFINS bases under the company's court injunction.
#pragma once

#include "platform/money/Money.h"
#include "invoice_items/rules/ValoresItem.h"

#include <QList>

#include <optional>

namespace tributacao {

// The base flags of a PIS/COFINS situation, as the item keeps them
// (POSSUI_EXCECAO_BASE_PIS_COFINS, DEDUZ_ICMS_BASE_PIS, DEDUZ_ICMS_BASE_COFINS,
// DEDUZ_FECP_BASE_PIS, DEDUZ_FECP_BASE_COFINS); true is 1, a null column is 0.
struct FlagsBasePisCofins {
  bool possuiExcecao = false;
  bool deduzIcmsPis = false;
  bool deduzIcmsCofins = false;
  bool deduzFecpPis = false;
  bool deduzFecpCofins = false;
  friend bool operator==(const FlagsBasePisCofins&, const FlagsBasePisCofins&) = default;
};

// A row of the fiscal classification's PIS/COFINS table (legal persons or natural
// persons, by the supplier's person type) for the item's NCM, the item's CFOP and the
// chosen situation, outer-joined to the situation.
struct ClassificacaoPisCofins {
  double idClassificacaoFiscal = 0;
  std::optional<double> idNaturezaReceita;  // id_natureza_receita_pis_cofins
  std::optional<double> idObservacao;       // id_observacao_pis_cofins
  money::Rate aliquotaPis;
  money::Rate aliquotaCofins;
  // The situation's codigo_tipo_tributacao and incide_custo_medio; empty without a
  // situation row.
  std::optional<TipoSituacaoPisCofins> situacao;
};

// The situation's row joined with the company's (ZORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS
// for the code, ZORVA_FIS.EMPRESA for the invoice's company).
struct SituacaoPisCofinsEmpresa {
  TipoSituacaoPisCofins tipo;
  std::optional<int> incidenciaTribPisCofins;  // the company's regime: null or 1 non-cumulative
  money::Rate pisNaoCumulativo;                // ALIQ_PIS_NAO_CUMULATIVO
  money::Rate pisCumulativo;                   // ALIQ_PIS_CUMULATIVO
  money::Rate cofinsNaoCumulativo;             // ALIQ_COFINS_NAO_CUMULATIVO
  money::Rate cofinsCumulativo;                // ALIQ_COFINS_CUMULATIVO
  FlagsBasePisCofins flags;
};

// The rates of the company's regime: the non-cumulative ones when
// INCIDENCIA_TRIB_PIS_COFINS is null or 1, else the cumulative ones.
struct AliquotasPisCofins {
  money::Rate pis;
  money::Rate cofins;
  friend bool operator==(const AliquotasPisCofins&, const AliquotasPisCofins&) = default;
};
AliquotasPisCofins AliquotasPadrao(const SituacaoPisCofinsEmpresa& s);

enum class OrigemAliquotasPisCofins { Classificacao, Padrao };

// What the situation brings to the item.
struct EscolhaPisCofins {
  OrigemAliquotasPisCofins origem = OrigemAliquotasPisCofins::Padrao;
  // The credit marks rule on the chosen row (a classification row without its
  // situation row counts as tax type 0: not credited, boxes disabled).
  CreditosPisCofins creditos;
  // ALIQUOTA_PERCENTUAL_PIS and ALIQUOTA_PERCENTUAL_COFINS, only when the situation
  // changed (then verifica_situacao runs again with PedidoSaidaSituacaoPisCofins).
  std::optional<AliquotasPisCofins> aliquotas;
  // The five base flags into the item's columns, from the situation's row, on either
  // path (a classification carries no flags of its own; the flags must follow the
  // situation the item now has). Empty only when there is no situation row.
  std::optional<FlagsBasePisCofins> flags;
};

// The choice for a PIS/COFINS situation. classificacoes are the classification rows
// that match (NCM, CFOP, situation), in any order: the one taken is the lowest
// id_classificacao_fiscal, then the lowest revenue nature, then the lowest observation
// (a missing id after any present one), so the same rows always give the same rates.
// Without a classification row, the company defaults (situacao). Empty when neither
// exists: nothing more changes. The flags come from situacao, the situation's row.
std::optional<EscolhaPisCofins> EscolheAliquotasPisCofins(
    const QList<ClassificacaoPisCofins>& classificacoes,
    const std::optional<SituacaoPisCofinsEmpresa>& situacao, bool situacaoMudou);

// The request of the situation exit (and of its second run after new rates):
// atualiza_base_pis_cofins when the situation changed; the PIS and COFINS values when
// their override is not checked (a changed situation has withdrawn both, PIS first).
PedidoVerificacao PedidoSaidaSituacaoPisCofins(bool situacaoMudou, Liberacoes marcadas);

// The deductions of the PIS and COFINS bases.
struct DeducoesPisCofins {
  bool icmsPis = false;     // DEDUZ_ICMS_BASE_PIS / the company's DEDUZ_ICMS_PIS
  bool icmsCofins = false;  // DEDUZ_ICMS_BASE_COFINS / DEDUZ_ICMS_COFINS
  bool fecpPis = false;     // DEDUZ_FECP_BASE_PIS
  bool fecpCofins = false;  // DEDUZ_FECP_BASE_COFINS
};

struct EntradaBasePisCofins {
  bool liminarExcluirIcms = false;  // the invoice's LIMINAR_EXCLUIR_ICMS_BASE_PIS = 1
  // t = goods + expense share − discount share, as verifica_situacao computed them.
  Decimal mercadoria;
  Decimal despesas;
  Decimal descontos;
  money::Money icmsDestacado;        // VALOR_ICMS_DESTACADO_NFE
  money::Money valorCombatePobreza;  // DIFAL_VALOR_COMBATE_POBREZA
  FlagsBasePisCofins item;           // the item's flags
  DeducoesPisCofins empresa;         // the company's (read when the item has no exception)
};

struct BasesPisCofins {
  money::Money pis;     // BASE_CALCULO_PIS
  money::Money cofins;  // BASE_CALCULO_COFINS
  friend bool operator==(const BasesPisCofins&, const BasesPisCofins&) = default;
};

// The deductions that apply: the item's flags when it has its own base rule
// (POSSUI_EXCECAO_BASE_PIS_COFINS = 1), else the company's.
DeducoesPisCofins DeducoesAplicaveis(const FlagsBasePisCofins& item,
                                     const DeducoesPisCofins& empresa);

// CalculaBasePisCofins: empty without the injunction (the bases stay). Else each base
// = t − the highlighted ICMS (when its ICMS flag holds) − the poverty-fund value (when
// its poverty-fund flag holds), rounded to the cent, a half away from zero (the
// column's rounding).
std::optional<BasesPisCofins> CalculaBasePisCofins(const EntradaBasePisCofins& e);

}  // namespace tributacao
