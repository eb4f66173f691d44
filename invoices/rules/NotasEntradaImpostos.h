#pragma once

// The "Impostos" page's other taxes and withholdings (the lines the user types in,
// taxation type 1 of the kinds the tax routines do not own): the list's statement, the
// editor's exit steps, its checks before a line is written and its look-ups. Like the
// header's field rules, every function works on the line `linha` (the current row of
// Q_Outra_Tributacao) and returns a decision for the window to apply; nothing here
// touches a widget.

#include <QString>
#include <QVariant>
#include <optional>

#include "invoices/rules/NotasEntradaCampos.h"
#include "invoices/rules/NotasEntradaRecusa.h"

namespace data {
class DataSet;
class Query;
class Session;
class UpdateSql;
}  // namespace data

// The editor's controls the refusals focus.
namespace campos_imposto {
inline constexpr const char* Natureza = "DBEdit5";
inline constexpr const char* Imposto = "DBEdit4";
inline constexpr const char* CodigoRetencao = "DBEdit6";
inline constexpr const char* Base = "DBEdit1";
inline constexpr const char* Aliquota = "DBEdit2";
inline constexpr const char* Valor = "DBEdit3";
}  // namespace campos_imposto

// What the rules read of the invoice.
struct NotaImposto {
  QVariant sequencialNota;
  QVariant categoria;      // SEQUENCIAL_CATEGORIA_ENTRADA
  int ehFrete = 0;         // EH_FRETE, 1 for a freight invoice
  int codigoPais = 0;      // the company's country code
  bool devolucao = false;  // DESC_ORIGEM "DEVOLUCAO": a customer return
  // Brazil: the country code 55 or its BACEN code 1058.
  bool brasil() const { return codigoPais == 55 || codigoPais == 1058; }
};
// The invoice row's values, with the country of its company read from the database.
NotaImposto NotaDoImposto(data::Session& db, const data::DataSet& nota);
// pais.codigo_pais of the company (0 when it has none).
int CodigoPaisEmpresa(data::Session& db, const QVariant& codigoEmpresa);

// ---- the list -----------------------------------------------------------------------

// Q_Outra_Tributacao, by :sequencial_nota_entrada, :codigo_pais and :frete: the lines
// of taxation type 1 with NOME_IMPOSTO, RETENCAO_FONTE, TIPO_ALIQUOTA_IMP_RETENCAO of
// their kind and CODIGO_RETENCAO, DESCRICAO_CODIGO_RETENCAO of their withholding type.
// Brazil lists the kinds other than 1 to 4 and 11 (11 too on a freight invoice), any
// other country every kind. Cached updates through `upd` by
// SEQUENCIAL_TRIBUTACAO_ENTRADA; base, rate and value stored as 0 when null.
void PreparaOutraTributacao(data::Query& q, data::UpdateSql& upd);
void FormataOutraTributacao(data::DataSet& q);
void AbreOutraTributacao(data::Query& q, const NotaImposto& n);
// A new line's key, invoice, DESTACADO 1 and taxation type 1.
void IniciaOutraTributacao(data::DataSet& linha, const QVariant& sequencialNota);

// ---- values -------------------------------------------------------------------------

// base × rate / 100 in cents, rounded half away from zero (null reads as 0); empty
// when the base, the rate or the product is negative.
std::optional<double> ValorImposto(const QVariant& base, const QVariant& aliquota);
inline constexpr const char* MsgValorNegativo =
    "O valor do imposto não pode ser negativo! Por favor verifique!";
// Leaving the base or the rate (`foco` is the field left): IMPOSTO_CREDITADO takes
// ValorImposto, whichever field was left last; a negative amount is refused.
ResultadoNota SaidaValorImposto(data::DataSet& linha, const char* foco);

// ---- exit steps ---------------------------------------------------------------------

struct DecisaoTipoImposto {
  bool encontrado = false;  // false: an unknown kind or 1 to 4, nothing to change
  bool aliquotaHabilitada = true;
  bool painelRetencao = false;    // PanelCodigoRetencao shown (INCLUIR_DIRF 1)
  bool destacadoVisivel = false;  // the "Destacado" check shown (RETENCAO_FONTE 1)
  QString foco;                   // the field to focus next
  ResultadoNota recusa;           // a kind the invoice's category may not use
};
// Leaving the tax kind. `novaLinha`: the line is being inserted; `destacadoVisivel`:
// the check is shown now.
DecisaoTipoImposto SaidaTipoImposto(data::Session& db, data::DataSet& linha, const NotaImposto& n,
                                    bool novaLinha, bool destacadoVisivel);
// Leaving the nature of operation: it must be the nature of one of the invoice's items.
ResultadoNota SaidaNaturezaImposto(data::Session& db, data::DataSet& linha, const NotaImposto& n);
// Leaving the withholding code: it must exist and be permitted for the line's kind.
ResultadoNota SaidaCodigoRetencao(data::Session& db, data::DataSet& linha);

// The checks before a line is written, in order (kind, withholding code, nature,
// amounts); they also set ID_TIPO_RETENCAO_IRRF from the code.
// `painelRetencao`: the withholding-code panel is shown.
ResultadoNota VerificaOutraTributacao(data::Session& db, data::DataSet& linha, const NotaImposto& n,
                                      bool painelRetencao);

inline constexpr const char* MsgTipoImpostoInvalido = "Tipo imposto inválido !";
inline constexpr const char* MsgImpostoNaoPermitido =
    "Atenção! Este tipo de imposto não é permitido para esta operação de entrada! Verifique o "
    "cadastro de Tipo Imposto!";
inline constexpr const char* MsgNaturezaForaDaNota =
    "Natureza de Operação informada não pertence a nenhum dos itens da nota! Por favor "
    "verifique!";
inline constexpr const char* MsgCodigoRetencaoObrigatorio =
    "Atenção! É obrigatório informar o Código de Retenção. Por favor verifique.";
inline constexpr const char* MsgCodigoRetencaoNaoLocalizado =
    "Atenção! Código Retenção não localizado. Por favor verifique.";
inline constexpr const char* MsgRetencaoNaoPermitida =
    "Atenção! Este tipo de retenção não é permitido para este imposto! Verifique o cadastro de "
    "Tipo Imposto!";
inline constexpr const char* MsgNaturezaObrigatoria =
    "É obrigatório informar a Natureza de Operação! Por favor Verifique!";

// ---- look-ups -----------------------------------------------------------------------

BuscaCampo BuscaTipoImposto(const NotaImposto& n);                  // b_imposto
BuscaCampo BuscaNaturezaImposto(const NotaImposto& n);              // btnNatureza
BuscaCampo BuscaCodigoRetencao(const QVariant& codigoTipoImposto);  // b_CodigoRetencao

// ---- the tax lines (upper group) ----------------------------------------------------

// Before a tax line is posted: TIPO_IMPOSTO and TRIBUTACAO as text for kinds and types
// 1 to 4 (other codes keep theirs).
void TextosTributacao(data::DataSet& linha);
