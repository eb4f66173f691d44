// The stock-item editor's central tax recompute over plain values: from the item's
// three tax situations and the flags of the calling event, which ICMS, IPI, ST,
// deferral and DIFAL fields are editable, which bases and values are recomputed from
// the item's goods value and its shares of the invoice's discount, expenses and
// freight, the item's credit marks, and the special-regime relief.
//
// The window resolves the look-ups first (the three situations' rows, the CFOP's
// nature, the deduction flags of the PIS/COFINS bases), reads the item row, the
// invoice row and the header editor's flags into EntradaVerificaSituacao, calls
// VerificaSituacao, and applies the answer: it writes only the columns whose member is
// set, sets the controls, sets the credit boxes (cbIcms, CBICMSST, cbIpi, then cbPis
// and cbCofins) running each box's click handler in that order, copies the editor
// fields, and runs VerificaCalculoDifal when `verificaDifal` says so.
//
// Arithmetic. Amounts are cents and rates ten-thousandths of a percent (the item's
// numeric columns). Every stored amount is computed as an exact fraction of those
// integers and rounded once to the cent, halves away from zero, as the database
// rounds a numeric(15,2) column; an amount computed from another stored amount (a
// value from its base) uses that amount as stored, to the cent. The ICMS value with a
// deferral is written once, with the deferral factor (there is no intermediate value
// without it). The special-regime relief is computed by CalculaValorICMSDesonerado,
// whose own rounding applies (halves to the even cent). Nothing here throws for a
// zero divisor: a share whose divisor is 0 is not spread.
//
// The function keeps no state: two calls with the same input give the same answer.
#pragma once

#include "platform/money/Money.h"

#include <QString>

#include <functional>
#include <optional>

namespace tributacao {

// The row of an ICMS situation (ZORVA_FIS.SITUACAO_TRIBUTARIA). A code without a row
// reads as the default: type 0, no substitution, no reduction, no deferral.
struct SituacaoICMSLida {
  int tipoTributacao = 0;     // codigo_tipo_tributacao; 1 is taxed throughout
  bool substituicao = false;  // substituicao_tributaria = 1
  int tipoReducao = 0;        // codigo_tipo_reducao (null read as 0)
  int diferimento = 0;        // diferimento (null read as 0); 1 allows a deferral
};

// How the ICMS highlighted on the supplier's invoice is taken out of the PIS and
// COFINS bases. Only read when the item's VALOR_ICMS_DESTACADO_NFE is above 0.
struct ExclusaoBasePisCofins {
  bool liminar = false;  // the invoice's LIMINAR_EXCLUIR_ICMS_BASE_PIS = 1
  // The deduction flags in force, each true when equal to 1: the item's own
  // (DEDUZ_ICMS_BASE_PIS, ...) when its POSSUI_EXCECAO_BASE_PIS_COFINS = 1, else the
  // company's (DEDUZ_ICMS_PIS, DEDUZ_ICMS_COFINS, DEDUZ_FECP_BASE_PIS,
  // DEDUZ_FECP_BASE_COFINS, null read as 0). Only needed when `liminar`.
  bool deduzIcmsPis = false;
  bool deduzIcmsCofins = false;
  bool deduzFecpPis = false;
  bool deduzFecpCofins = false;
};

// The request flags of the calling event, named as the callers name them. Every flag
// a caller does not name is false.
struct PedidosVerificaSituacao {
  bool pergunta = false;                    // ask before recomputing a filled ICMS base
  bool atualiza_base = false;               // recompute the ICMS base even when filled
  bool atualiza_valor_imposto = false;      // recompute the ICMS value
  bool atualiza_base_ipi = false;           // recompute the IPI base
  bool atualiza_valor_ipi = false;          // recompute the IPI value
  bool atualiza_base_pis_cofins = false;    // recompute the PIS and COFINS bases
  bool atualiza_base_iss = false;           // recompute the ISS base
  bool atualiza_valor_pis = false;          // recompute the PIS value
  bool atualiza_valor_cofins = false;       // recompute the COFINS value
  bool atualiza_valor_iss = false;          // recompute the ISS value
  bool atualiza_valor_desoneracao = false;  // ICMS and relief value through the relief rate
};

// Everything the recompute reads. A null amount or rate is passed as 0; a null
// integer flag as 0.
struct EntradaVerificaSituacao {
  // The item's three situation codes at the moment of the call.
  QString situacaoICMS;       // CODIGO_SITUACAO_TRIBUTARIA
  QString situacaoIPI;        // SITUACAO_TRIBUTARIA_IPI
  QString situacaoPisCofins;  // SITUACAO_TRIBUTARIA_PIS
  // The looked-up situation rows.
  SituacaoICMSLida icms;
  int tipoTributacaoIPI = 0;        // of ZORVA_FIS.SITUACAO_TRIBUTARIA_IPI; 0 without a row
  int tipoTributacaoPisCofins = 0;  // of ZORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS; 0 without a row
  // The item has a CFOP whose TIPO_NATUREZA (ZORVA_MAT.NATUREZA_OPERACAO) is "FE".
  bool cfopNaturezaFE = false;

  // Item columns.
  money::Money valorMercadoria;      // VALOR_MERCADORIA (m)
  money::Money valorTotal;           // VALOR_TOTAL
  money::Rate aliquotaICMS;          // ICMS
  money::Rate reducaoICMS;           // REDUCAO_ICMS
  money::Money baseICMS;             // BASE_CALCULO_ICMS (null as 0: "not filled")
  money::Money valorICMS;            // VALOR_ICMS_NFE
  money::Rate icmsDiferido;          // ICMS_DIFERIDO
  money::Rate aliquotaIPI;           // IPI
  money::Money valorIPI;             // VALOR_IPI (the IPI value typed for the item)
  money::Money baseIPI;              // BASE_CALCULO_IPI
  int formatoSTRetido = 0;           // FORMATO_ICMS_ST_RETIDO; 0 is empty
  money::Money valorSTRetido;        // VALOR_ICMS_ST_RETIDO
  money::Money basePis;              // BASE_CALCULO_PIS
  money::Money baseCofins;           // BASE_CALCULO_COFINS
  money::Rate aliquotaPis;           // ALIQUOTA_PERCENTUAL_PIS
  money::Rate aliquotaCofins;        // ALIQUOTA_PERCENTUAL_COFINS
  money::Money icmsDestacado;        // VALOR_ICMS_DESTACADO_NFE
  money::Money valorCombatePobreza;  // DIFAL_VALOR_COMBATE_POBREZA
  money::Money baseISS;              // BASE_CALCULO_ISS
  money::Rate aliquotaISS;           // ALIQUOTA_ISS
  int creditaICMS = 0;               // CREDITA_ICMS
  int creditaICMSST = 0;             // CREDITA_ICMS_ST
  int creditaIPI = 0;                // CREDITA_IPI
  money::Rate aliquotaDesoneracao;   // ALIQUOTA_DESONERACAO
  money::Money valorDesoneracao;     // VALOR_DESONERACAO
  bool emEdicao = false;             // the item row is being edited or inserted

  // Invoice columns (the current row of the invoice list).
  money::Money descontos;           // DESCONTOS
  money::Money despesasAcessorias;  // DESPESAS_ACESSORIAS
  money::Money frete;               // FRETE
  money::Money totalProdutos;       // TOTAL_PRODUTOS
  money::Money valorServico;        // VALOR_SERVICO
  ExclusaoBasePisCofins exclusaoPisCofins;

  // Header editor flags (from the invoice's entry category), each true when 1.
  bool transferenciaICMS = false;  // vnotaTransferenciaICMS
  bool regimeEspecial = false;     // V_PossuiRegimeEspecial

  // Editor fields read.
  money::Rate aliquotaDigitada;  // aliq_New: the ICMS rate last left in the rate edit
  QString sitTribNew;            // sit_trib_New

  PedidosVerificaSituacao pedidos;
};

// The colour a control is painted with.
enum class CorCampo {
  Janela,  // clWindow
  Cinza,   // clInactiveBorder
  Branca,  // clWhite
  Menu,    // clMenu
};

struct EstadoCampo {
  bool habilitado = false;
  CorCampo cor = CorCampo::Cinza;
  friend bool operator==(const EstadoCampo&, const EstadoCampo&) = default;
};

// The controls the recompute sets. A member left empty is not touched.
struct EstadosCampos {
  EstadoCampo aliquotaInterna;      // DBEdit37 (ALIQUOTA_ICMS_INTERNO)
  EstadoCampo diferencialAliquota;  // DBEdit45 (DIFERENCIAL_ALIQUOTA): always off, grey
  EstadoCampo diferimento;          // edtIcmsDiferido
  EstadoCampo reducaoICMS;          // DBEdit20 (REDUCAO_ICMS)
  // DBEdit18 (ICMS rate) and DBEdit4 (ICMS base): set only on a transfer or
  // special-regime invoice with ICMS situation "090" (enabled, window colour).
  std::optional<EstadoCampo> aliquotaICMS;
  std::optional<EstadoCampo> baseICMS;
  // ICMS-ST tab.
  EstadoCampo grupoSTComCredito;  // GBAproveitamentoCreditoICMSST and its five edits
  EstadoCampo grupoSTSemCredito;  // GBSemAproveitamentoCreditoICMSST and DBLCBFormatoICMSST
  EstadoCampo valorSTSemCredito;  // DbEdtValorSAproveitamentoICMSST
  EstadoCampo retidosST;          // the retained base, rate and reduction edits
  // The value edit of the group without credit is bound to VALOR_ICMS_ST_RETIDO
  // (formats 1 and 2). When false its binding is left as it is (it is never bound
  // back to VALOR_ICMS_ST here).
  bool valorSTNoRetido = false;
  friend bool operator==(const EstadosCampos&, const EstadosCampos&) = default;
};

// The item columns written; an empty member is not written.
struct ValoresGravados {
  std::optional<money::Rate> icmsDiferido;  // ICMS_DIFERIDO := 0 without a deferral
  std::optional<money::Rate> reducaoICMS;   // REDUCAO_ICMS
  std::optional<money::Rate> aliquotaICMS;  // ICMS
  std::optional<money::Money> baseICMS;     // BASE_CALCULO_ICMS
  std::optional<money::Money> valorICMS;    // VALOR_ICMS_NFE
  std::optional<money::Rate> aliquotaIPI;   // IPI
  std::optional<money::Money> baseIPI;      // BASE_CALCULO_IPI
  std::optional<money::Money> valorIPI;     // VALOR_IPI_NFE
  // BASE_CALCULO_ICMS_ST, ALIQUOTA_ICMS_ST, ALIQUOTA_REDUCAO_ICMS_ST and
  // ANULACAO_PROPORCIONAL := 0.
  bool zeraSTComCredito = false;
  // FORMATO_ICMS_ST_RETIDO := null and BASE_CALCULO_ICMS_ST_RETIDO,
  // ALIQUOTA_ICMS_ST_RETIDO, ALIQUOTA_RED_ICMS_ST_RETIDO := 0.
  bool limpaSTRetido = false;
  std::optional<money::Money> valorICMSST;       // VALOR_ICMS_ST
  std::optional<money::Money> basePis;           // BASE_CALCULO_PIS
  std::optional<money::Money> baseCofins;        // BASE_CALCULO_COFINS
  std::optional<money::Money> valorPis;          // VALOR_PIS_NFE
  std::optional<money::Money> valorCofins;       // VALOR_COFINS_NFE
  std::optional<money::Money> baseISS;           // BASE_CALCULO_ISS
  std::optional<money::Money> valorISS;          // VALOR_ISS
  std::optional<money::Money> valorDesoneracao;  // VALOR_DESONERACAO
  friend bool operator==(const ValoresGravados&, const ValoresGravados&) = default;
};

// The credit boxes' states, to be set in this order, each followed by its click
// handler (cbPis and cbCofins both set before their handlers run, PIS first).
struct MarcasCredito {
  bool icms = false;    // cbIcms: CREDITA_ICMS = 1
  bool icmsST = false;  // CBICMSST: CREDITA_ICMS_ST = 1
  bool ipi = false;     // cbIpi: CREDITA_IPI = 1
  bool pis = false;     // cbPis: PIS/COFINS tax type 1
  bool cofins = false;  // cbCofins: the same
  friend bool operator==(const MarcasCredito&, const MarcasCredito&) = default;
};

// The editor fields the recompute keeps.
struct CamposEditor {
  int tipoTributacao = 0;  // V_Codigo_TipoTributacao
  int diferimento = 0;     // V_Diferimento
  int tipoReducao = 0;     // V_CodigoTipoReducao
  QString codigoSituacao;  // V_CodigoSituacaoTributaria := the ICMS situation
  QString sitTribOld;      // sit_trib_Old := sit_trib_New
  // V_Valor_ICMS and V_Valor_Desonerado: set only by the special-regime relief step.
  std::optional<money::Money> valorICMSDesoneracao;
  std::optional<money::Money> valorDesonerado;
  friend bool operator==(const CamposEditor&, const CamposEditor&) = default;
};

struct ResultadoVerificaSituacao {
  ValoresGravados gravados;
  EstadosCampos campos;
  MarcasCredito credito;
  CamposEditor editor;
  // The user was asked whether to reprocess the ICMS base (and answered `confirmou`).
  bool perguntou = false;
  bool confirmou = false;
  // Run VerificaCalculoDifal after writing the values (it reads none of the columns
  // written after the ICMS step). Always true: both ICMS branches end with it.
  bool verificaDifal = true;
  friend bool operator==(const ResultadoVerificaSituacao&,
                         const ResultadoVerificaSituacao&) = default;
};

// The question asked before recomputing an ICMS base that is already filled.
QString PerguntaReprocessarICMS();

// The recompute. `confirma` is asked the question of PerguntaReprocessarICMS (it
// answers Yes with true) only when the ICMS tax type is 1, the base is filled,
// `atualiza_base` is not set and `pergunta` is; an empty `confirma` answers No. The
// question text is built only when it is asked.
//
// Shares of the invoice, with m the goods value: discount share q = DESCONTOS × m /
// (TOTAL_PRODUTOS + VALOR_SERVICO) when DESCONTOS > 0, expense share d =
// DESPESAS_ACESSORIAS × m / (TOTAL_PRODUTOS + VALOR_SERVICO) when DESPESAS_ACESSORIAS
// > 0, plus FRETE × m / TOTAL_PRODUTOS when FRETE > 0; the net value n = m + d − q.
// A share whose divisor is 0 is 0 (nothing to spread over). The ICMS base recomputed
// by itself is n − REDUCAO_ICMS × (VALOR_TOTAL + d − q) / 100; after Yes to the
// question it is n − REDUCAO_ICMS × n / 100.
ResultadoVerificaSituacao VerificaSituacao(
    const EntradaVerificaSituacao& e, const std::function<bool(const QString&)>& confirma = {});

// The same, writing into `r` (reset first), for callers that recompute many items.
void VerificaSituacao(const EntradaVerificaSituacao& e,
                      const std::function<bool(const QString&)>& confirma,
                      ResultadoVerificaSituacao& r);

}  // namespace tributacao
