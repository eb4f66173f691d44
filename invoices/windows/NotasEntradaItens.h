#pragma once

// The item pages of the invoice header: the statements of the four item lists, of the
// NF-e items and of the tax lines, the checks before a stock item is written, the NCM
// rule, and the database steps that follow a stock-item change (the invoice's ICMS-ST
// total and the regeneration of its tax lines).
//
// The window owns the queries and applies the answers; nothing here touches a widget.
// The editor's fields reach the checks as field views (regras::VistaCampo).

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "platform/widgets/Dialogs.h"

namespace data {
class DataSet;
class Query;
class Session;
class UpdateSql;
}  // namespace data
namespace regras {
class VistaCampo;
}

// ---- statements -------------------------------------------------------------------
//
// Each Prepara* sets the statement, the update object (cached updates) and the
// after-open step that gives the list its display formats; a caller that sets its own
// after-open calls the Formata* step itself. None of the update objects inserts: the
// window only changes the items the NF-e brought.

// Q_Item_Entrada, by :sequencial_nota_entrada: the invoice's stock items that have an
// NF-e item, in key order, with CUSTO_MEDIO_1, MATERIAL, ALMOXARIFADO, NCM_ITEM and
// ALIQUOTAESTADOORIGEM. Modify and delete by SEQUENCIAL_ITEM_ENTRADA.
void PreparaItemEntrada(data::Query& q, data::UpdateSql& upd);
void FormataItemEntrada(data::DataSet& q);

// Q_ItemNotaServico, by :SEQUENCIAL_NOTA_ENTRADA: the description and service items.
// Their IPI value is read from and written to the item's VALOR_IPI column (as their
// ICMS, PIS and COFINS values keep to one column each); a service item also has its ISS.
void PreparaItemNotaServico(data::Query& q, data::UpdateSql& upd);
void FormataItemNotaServico(data::DataSet& q);

// Q_ItemEspecieNota, by :SEQUENCIAL_NOTA_ENTRADA: the livestock-species items, with their
// live weight and the rural property they come from.
void PreparaItemEspecieNota(data::Query& q, data::UpdateSql& upd);
void FormataItemEspecieNota(data::DataSet& q);

// Q_Item_Devolucao, by :sequencial_nota_entrada: the items of the customer return
// received through the invoice, with their product and material. The exit invoice and
// its item are read where the database has them: the return note's own exit number
// stands in for an exit invoice the database does not hold. DATA_EMISSAO is the exit
// invoice's emission (the sale's), null when the database does not hold it.
void PreparaItemDevolucao(data::Query& q, data::UpdateSql& upd);
void FormataItemDevolucao(data::DataSet& q);

// Q_ItemNFe, by :ID_NOTA_FISCAL: the NF-e items with the descriptions of their ICMS
// and IPI situations. Read only.
void PreparaItemNFe(data::Query& q);
void FormataItemNFe(data::DataSet& q);

// Q_Grid_Tributacao, by :sequencial_nota_entrada and :frete (the invoice's EH_FRETE):
// the ICMS, IPI, PIS, COFINS and (not for freight) ISS lines of taxation types 1 to 5,
// with TIPO_IMPOSTO ("IVA" for ICMS when the company's country is 5860). The update
// object only writes OBSERVACOES.
void PreparaGridTributacao(data::Query& q, data::UpdateSql& upd);
void FormataGridTributacao(data::DataSet& q);
// Opens it for the invoice (closed first).
void AbreGridTributacao(data::Query& q, const QVariant& sequencialNota, const QVariant& ehFrete);

// ---- checks before a stock item is written ------------------------------------------

// A refused item: the message to show (empty when the check showed its own), the
// box's title, the editor field to focus (objectName; empty: none) and whether the
// editor shows its "ICMS ST" page with the retained-ST format first.
struct RecusaItem {
  QString texto;
  QString titulo;
  QString foco;
  bool paginaIcmsSt = false;
  widgets::MsgIcon icone = widgets::MsgIcon::Error;
};

// What the checks read of the header and of the item editor.
struct ContextoItemEstoque {
  double notaTransferenciaIcms = 0;              // vnotaTransferenciaICMS
  double possuiRegimeEspecial = 0;               // V_PossuiRegimeEspecial
  int realizaApontamentoRetornoNotaRemessa = 0;  // vRealizaApontamentoRetornoNotaRemessa
  bool aplicacaoDireta = false;                  // the editor's "Aplicação Direta"
  std::function<double()> totalLote;             // the lots' quantity total of the item
};

// The editor's fields the tax-rule checks read and write.
struct CamposItemEstoque {
  regras::VistaCampo& descricaoBaseCredito;  // DBText14
  regras::VistaCampo& descricaoTipoCredito;  // DBText15
  regras::VistaCampo& aliquotaIcms;          // DBEdit18
  regras::VistaCampo& valorIcms;             // DBEdit5
  regras::VistaCampo& aliquotaIpi;           // DBEdit21
  regras::VistaCampo& valorIpi;              // DBEdit48
  regras::VistaCampo& aliquotaPis;           // DBEdit53
  regras::VistaCampo& valorPis;              // DBEdit56
  regras::VistaCampo& aliquotaCofins;        // DBEdit54
  regras::VistaCampo& valorCofins;           // DBEdit57
};

struct VerificacaoItem {
  std::optional<RecusaItem> recusa;  // empty: the row may be written
  // Whether the row's values differ from the stored ones, once the checks got that far.
  std::optional<bool> alterou;
};

// The editor's controls the refusals name.
namespace campos_item {
inline constexpr const char* BaseIcmsSt = "DbEdtBaseAproveitamentoICMSST";
inline constexpr const char* AliquotaIcmsSt = "DbEdtAliquotaAproveitamentoICMSST";
inline constexpr const char* ValorIcmsSt = "DbEdtValorAproveitamentoICMSST";
inline constexpr const char* FormatoIcmsSt = "DBLCBFormatoICMSST";
inline constexpr const char* NotaRemessa = "edtNotaRemessa";
inline constexpr const char* ReducaoIcms = "DBEdit20";
inline constexpr const char* AliquotaInterna = "DBEdit37";
}  // namespace campos_item

// Every check before the stock item `item` (in edit state) is written, in order; it
// also sets the columns the rules derive (NCM, QUANTIDADE, APLICACAO_DIRETA, the ST
// columns of a situation without substitution, SEQUENCIAL_NOTA_SAIDA). `nota` is the
// invoice row (CODIGO_FORNECEDOR, FORMA_CALCULO_DIFAL).
VerificacaoItem VerificaItemEstoqueAntesGravar(data::Session& db, data::DataSet& item,
                                               const data::DataSet& nota,
                                               const ContextoItemEstoque& ctx,
                                               CamposItemEstoque& campos);

// The invoice's NCM rule: an NCM beginning with "99" passes; any other must be the
// NCM of a fiscal classification (compared by digits). An empty NCM is refused.
std::optional<RecusaItem> ValidaNcm(data::Session& db, const QString& ncm);

// The ICMS-deferral bounds (0 to 100 percent, null reads as 0).
std::optional<RecusaItem> VerificaIcmsDiferido(const QVariant& percentual);

// ---- after a stock item is written --------------------------------------------------

// The sum of the ICMS ST of the invoice's stored stock items (0 when none): the
// header's SUBSTITUICAO_ICMS.
double SomaIcmsSt(data::Session& db, const QVariant& sequencialNota);

// Regenerates the invoice's tax lines from its items
// (pkg_tributacao_entrada.gera_tributacao_item). Part of the caller's unit of work.
void GeraTributacaoItem(data::Session& db, const QVariant& sequencialNota);
