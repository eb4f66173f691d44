// The stock-item editor's values, landed cost and tax handlers.
// TODO(tax handlers): every body below is still to be written.
#include "invoice_items/U_NotasEntradaDetalheItem.h"

double TF_NotasEntradaDetalheItem::Redonda(double, int) { return 0; }
double TF_NotasEntradaDetalheItem::RedondaValores(double, unsigned char) { return 0; }
// This and the next three take an object pointer, so they do not fit the parameterless member type
// used by ligaEventos and are not connected there; they have to be called directly.
void TF_NotasEntradaDetalheItem::Valor_Unitario_Item(QObject*) {}
void TF_NotasEntradaDetalheItem::Valor_Total_Item(QObject*) {}
void TF_NotasEntradaDetalheItem::Valor_Total(QObject*) {}
void TF_NotasEntradaDetalheItem::Valor_Unitario(QObject*) {}
// From here to DBEditbasedifExit the handlers have no enter partner, so no earlier step tells them
// whether the value changed during the visit.
void TF_NotasEntradaDetalheItem::DBEdit3Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit17Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit15Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit16Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit6Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit7Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit8Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit9Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit5Exit() {}
// Driven by textChanged, so it can run for each typed character and also when code or the binding
// sets the text.
void TF_NotasEntradaDetalheItem::DBEdit5Change() {}
void TF_NotasEntradaDetalheItem::DBEditImpostoIVAExit() {}
void TF_NotasEntradaDetalheItem::DBEdit45Exit() {}
void TF_NotasEntradaDetalheItem::edtIcmsDiferidoExit() {}
void TF_NotasEntradaDetalheItem::edtDifaValorCombatePobrezaExit() {}
void TF_NotasEntradaDetalheItem::DBEditbasedifExit() {}
// First of the enter and exit pairs listed in the familia table of ligaEventos. A new pair needs a
// row there as well as its two functions.
void TF_NotasEntradaDetalheItem::DBEdit14Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit14Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit12Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit12Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit19Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit19Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit4Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit4Exit() {}
// DBEditBaseIVA edits the same BASE_CALCULO_ICMS field as DBEdit4, so a change to how that field
// is handled concerns both pairs.
void TF_NotasEntradaDetalheItem::DBEditBaseIVAEnter() {}
void TF_NotasEntradaDetalheItem::DBEditBaseIVAExit() {}
void TF_NotasEntradaDetalheItem::DBEdit18Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit18Exit() {}
// Likewise shares the ICMS field with DBEdit18.
void TF_NotasEntradaDetalheItem::DBEditAliquotaIVAEnter() {}
void TF_NotasEntradaDetalheItem::DBEditAliquotaIVAExit() {}
void TF_NotasEntradaDetalheItem::DBEdit20Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit20Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit25Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit25Exit() {}
void TF_NotasEntradaDetalheItem::Edt_ValorIcmsDestacadoNfeEnter() {}
void TF_NotasEntradaDetalheItem::Edt_ValorIcmsDestacadoNfeExit() {}
void TF_NotasEntradaDetalheItem::DBEdit21Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit21Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit47Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit47Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit52Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit52Exit() {}
void TF_NotasEntradaDetalheItem::Edt_BaseCalculoCofinsEnter() {}
void TF_NotasEntradaDetalheItem::Edt_BaseCalculoCofinsExit() {}
void TF_NotasEntradaDetalheItem::DBEdit53Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit53Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit54Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit54Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit58Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit58Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit59Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit59Exit() {}
void TF_NotasEntradaDetalheItem::Edt_AliquotaEstadoOrigemEnter() {}
void TF_NotasEntradaDetalheItem::Edt_AliquotaEstadoOrigemExit() {}
void TF_NotasEntradaDetalheItem::DBEdit37Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit37Exit() {}
// Its exit partner is in U_NotasEntradaDetalheItem.cpp.
void TF_NotasEntradaDetalheItem::DBEdit23Enter() {}
void TF_NotasEntradaDetalheItem::DBEditRubroEnter() {}
void TF_NotasEntradaDetalheItem::DBEdit38Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit51Enter() {}
// The six credit box handlers, from here to cbDifalClick, also run when code changes a box,
// because they are connected to toggled.
void TF_NotasEntradaDetalheItem::cbIcmsClick() {}
void TF_NotasEntradaDetalheItem::cbIpiClick() {}
void TF_NotasEntradaDetalheItem::cbPisClick() {}
void TF_NotasEntradaDetalheItem::cbCofinsClick() {}
void TF_NotasEntradaDetalheItem::CBICMSSTClick() {}
void TF_NotasEntradaDetalheItem::cbDifalClick() {}
void TF_NotasEntradaDetalheItem::CreditoPisCofinsPelaSituacao() {}
// Three texts are followed by eleven flags told apart by position alone. The compiler accepts two
// swapped flags, so check the order against the declaration at each call.
void TF_NotasEntradaDetalheItem::verifica_situacao(const QString&, const QString&, const QString&,
                                                   bool, bool, bool, bool, bool, bool, bool, bool,
                                                   bool, bool, bool) {}
void TF_NotasEntradaDetalheItem::DBEdit38Exit() {}
void TF_NotasEntradaDetalheItem::SpeedButton11Click() {}
void TF_NotasEntradaDetalheItem::DBEditRubroExit() {}
void TF_NotasEntradaDetalheItem::B_RubroClick() {}
void TF_NotasEntradaDetalheItem::DBLCBFormatoICMSSTExit() {}
// Runs as soon as the user picks an entry; DBLCBFormatoICMSSTExit follows when the focus leaves,
// so one choice can lead to both.
void TF_NotasEntradaDetalheItem::DBLCBFormatoICMSSTCloseUp() {}
void TF_NotasEntradaDetalheItem::DBEdit51Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit49Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit50Exit() {}
void TF_NotasEntradaDetalheItem::b_sit_pis_cofinsClick() {}
void TF_NotasEntradaDetalheItem::b_base_creditoClick() {}
void TF_NotasEntradaDetalheItem::b_tipo_creditoClick() {}
void TF_NotasEntradaDetalheItem::CalculaBasePisCofins(double, double, double) {}
void TF_NotasEntradaDetalheItem::HabilitaCamposDesoneracao(widgets::DbEdit*, widgets::DbEdit*,
                                                           double) {}
void TF_NotasEntradaDetalheItem::CalculaDesoneracao() {}
bool TF_NotasEntradaDetalheItem::PossuiBeneficioICMS(const QString&, const QVariant&) {
  return false;
}
QString TF_NotasEntradaDetalheItem::BuscaCodigoAjusteDesoneracao(const QString&, const QVariant&) {
  return {};
}
void TF_NotasEntradaDetalheItem::VerificaCalculoDifal() {}
void TF_NotasEntradaDetalheItem::CalculaDifal() {}
// Connected to clicked, so a value loaded into the box by its binding does not bring control here.
void TF_NotasEntradaDetalheItem::chkliberadifaliqClick() {}
// Called when the tab changes to the DIFAL page, not when that page is already in front.
void TF_NotasEntradaDetalheItem::tbDifalShow() {}
void TF_NotasEntradaDetalheItem::btnCalculoDifalClick() {}
void TF_NotasEntradaDetalheItem::CalculaDifalPartilha() {}
// Serves all seven manual release boxes. The first argument is the box that was clicked, already
// in its new state, and the wiring passes true as the second.
void TF_NotasEntradaDetalheItem::chkLiberadoICMSClick(QObject*, bool) {}
// Serves the value fields of both ST groups. They are bound to the same VALOR_ICMS_ST, so the
// argument tells which control was left, not which field changed.
void TF_NotasEntradaDetalheItem::DbEdtValorAproveitamentoICMSSTExit(QObject*) {}
