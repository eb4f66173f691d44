// The stock-item editor's values: roundings, goods value, unit price, item total,
// the landed unit cost over the chain of complementary invoices, the value fields'
// exits, the remember-and-recompute family and the credit boxes. The arithmetic and
// the decisions are the items library's (ValoresItem.h); here the row is read, the
// answer written back and the steps it names run in their order.
#include <QCheckBox>

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemApoio.h"
#include "invoice_items/rules/ConsultasItemEstoque.h"
#include "invoice_items/rules/ValoresItem.h"
#include "invoices/windows/RegrasTributarias.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"

using namespace item_apoio;
using tributacao::Decimal;
using tributacao::Liberacao;
using tributacao::Membro;
using tributacao::Pedido;
using tributacao::PedidoVerificacao;
using tributacao::Recalculo;

namespace {

using J = TF_NotasEntradaDetalheItem;

// The remembered slots of a member.
std::pair<double*, double*> Slots(J& j, Membro m) {
  // The first pointer is the value remembered on entry, the second the one stored on exit. Both
  // point straight into the form's own fields, so writing through them is the store.
  switch (m) {
    case Membro::ValorMercadoria:
      return {&j.valor_total_Old, &j.valor_total_New};
    case Membro::PercentualDescontoItem:
      return {&j.desconto_Old, &j.desconto_New};
    case Membro::QuantidadeCaixa:
      return {&j.qtde_caixas_Old, &j.qtde_caixas_New};
    // The plain and the IVA field of a base or a rate share one pair of slots. Entering one
    // overwrites what the other remembered, so a slot is meaningful only between a field's entry
    // and its own exit.
    case Membro::BaseIcms:
    case Membro::BaseIcmsIva:
      return {&j.base_Old, &j.base_New};
    case Membro::AliquotaIcms:
    case Membro::AliquotaIcmsIva:
      return {&j.aliq_Old, &j.aliq_New};
    case Membro::ReducaoIcms:
      return {&j.aliq_red_Old, &j.aliq_red_New};
    case Membro::AliquotaDesoneracao:
      return {&j.aliq_Desoneracao_Old, &j.aliq_Desoneracao_New};
    case Membro::ValorIcmsDestacado:
      return {&j.Valor_Icms_Destacado_Nfe_Old, &j.Valor_Icms_Destacado_Nfe_New};
    case Membro::AliquotaIpi:
      return {&j.aliq_IPI_Old, &j.aliq_IPI_New};
    case Membro::BaseIpi:
      return {&j.base_ipi_old, &j.base_ipi_New};
    case Membro::BasePis:
      return {&j.base_pis_cofins_old, &j.base_pis_cofins_new};
    case Membro::BaseCofins:
      return {&j.Base_Calculo_Cofins_old, &j.Base_Calculo_Cofins_new};
    case Membro::AliquotaPis:
      return {&j.aliq_pis_old, &j.aliq_pis_new};
    case Membro::AliquotaCofins:
      return {&j.aliq_cofins_old, &j.aliq_cofins_new};
    case Membro::BaseIss:
      return {&j.base_iss_old, &j.base_iss_new};
    case Membro::AliquotaIss:
      return {&j.aliq_iss_old, &j.aliq_iss_new};
    case Membro::AliquotaEstadoOrigem:
      return {&j.aliq_estado_origem_old, &j.aliq_estado_origem_new};
    case Membro::AliquotaIcmsInterno:
      return {&j.aliq_icms_interno_old, &j.aliq_icms_interno_new};
  }
  // A member without a case ends here. EntraMembro and SaiMembro dereference the pair without
  // testing it, so a new member needs its case above before any handler uses it.
  return {nullptr, nullptr};
}

// Turns a recompute named by the items library into a call on the form. A value without a case
// does nothing.
void Recalcula(J& j, Recalculo r) {
  switch (r) {
    case Recalculo::ValorTotalItem:
      j.Valor_Total_Item();
      break;
    case Recalculo::ValorTotal:
      j.Valor_Total();
      break;
    case Recalculo::ValorUnitario:
      j.Valor_Unitario();
      break;
    case Recalculo::ValorUnitarioItem:
      j.Valor_Unitario_Item();
      break;
  }
}

// Runs the list in the order the library gives. Each recompute reads the row and writes its answer
// back, so a later one sees the earlier result: Valor_Total, for example, reads the
// VALOR_MERCADORIA that Valor_Total_Item writes.
void RecalculaSaida(J& j, tributacao::CampoValor c) {
  for (Recalculo r : tributacao::RecalculosNaSaida(c)) Recalcula(j, r);
}

// DIFERENCIAL_ALIQUOTA from the origin-state and the internal rate.
void DiferencialAliquota(J& j) {
  // Outside editing the column keeps its stored value, and callers carry on without being told.
  if (!j.editando()) return;
  data::Query& i = j.item();
  PoeColuna(i, "DIFERENCIAL_ALIQUOTA",
            regras::CalculaPercentualDifal(Numero(i, "ALIQUOTA_ESTADO_ORIGEM"),
                                           Numero(i, "ALIQUOTA_ICMS_INTERNO")));
}

// Keeps the value the field had on entry in the Old slot. SaiMembro hands it to the library beside
// the value found on exit, so the entry must have run first for the decision to mean anything.
void EntraMembro(J& j, Membro m) {
  *Slots(j, m).first = Numero(j.item(), QString::fromLatin1(tributacao::DadosDoMembro(m).campo));
}

// Leaving a field runs in fixed stages: decide, recompute, remember the new value, withdraw
// releases, check, then the follow-up steps. The library decides everything once at the start; the
// rest only carries the answer out.
void SaiMembro(J& j, Membro m) {
  const auto& dados = tributacao::DadosDoMembro(m);
  auto [antigo, novo] = Slots(j, m);
  // Read before any recompute, so the decision rests on what was left in the field and not on what
  // the recomputes make of it.
  const double valor = Numero(j.item(), QString::fromLatin1(dados.campo));
  const tributacao::SaidaMembro s = tributacao::DecideSaidaMembro(
      m, *antigo, valor, LiberacoesMarcadas(j), Inteiro(j.item(), "LIBERA_BASE_DIF_ALIQUOTA") == 1);
  // These may write columns of the row, which is why the New slot is filled by a second read after
  // them instead of from valor.
  for (Recalculo r : s.antes) Recalcula(j, r);
  *novo = Numero(j.item(), QString::fromLatin1(dados.campo));
  // The decision was taken with the releases as they were ticked before this loop; withdrawing
  // some here does not change the check or the steps already chosen.
  for (Liberacao l : s.liberar) RetiraLiberacao(j, l);
  // For these releases the click handler is called directly with false, and this line itself does
  // not touch the tick of the box.
  for (Liberacao l : s.cliquesSemDesmarcar) j.chkLiberadoICMSClick(CaixaDeLiberacao(j, l), false);
  // An empty request means this exit needs no check.
  if (s.verifica) Verifica(j, *s.verifica);
  // Runs after the check, in the library's order, on the row as the recomputes left it.
  for (tributacao::Passo p : s.depois) {
    switch (p) {
      case tributacao::Passo::CreditosPelaSituacaoPisCofins:
        j.CreditoPisCofinsPelaSituacao();
        break;
      case tributacao::Passo::CalculaDifal:
        // The edit state is tested here for this step, while the DiferencialAliquota step makes
        // the same test inside its own function.
        if (j.editando()) j.CalculaDifal();
        break;
      case tributacao::Passo::CalculaDesoneracao:
        j.CalculaDesoneracao();
        break;
      case tributacao::Passo::DiferencialAliquota:
        DiferencialAliquota(j);
        break;
      case tributacao::Passo::VerificaCalculoDifal:
        j.VerificaCalculoDifal();
        break;
    }
  }
}

// One item row as the landed cost reads it: by column name.
tributacao::LinhaCustoItem LinhaCusto(const data::DataSet& r) {
  // The lambda holds the row by reference and must not outlive it. The library chooses the column
  // names, so what the cost needs from a row is listed there and not here.
  return tributacao::LinhaCustoItemDe([&r](const QString& c) { return Numero(r, c); });
}

// The ICMS value copied into the highlighted ICMS of an item of tax type 1, with the
// PIS/COFINS recompute that follows. Not re-entered: the recompute may write the ICMS
// value again, whose change would ask for the same copy.
void CopiaIcmsDestacado(J& j) {
  // The flag is shared by the exit and the change handler of the ICMS value. A nested call returns
  // at once and leaves the flag set, so the outer copy still finishes under it.
  if (CopiaIcmsEmCurso()) return;
  CopiaIcmsEmCurso() = true;
  // The destructor clears the flag on every way out, including an exception from the copy. A flag
  // left set would silently block all later copies.
  struct Fim {
    ~Fim() { CopiaIcmsEmCurso() = false; }
  } fim;
  j.IcmsParaIcmsDestacado();
}

// aliquota names the column holding the item's percentage rate, or is null for credits that have
// none. Only the PIS and COFINS boxes pass one.
void CliqueCredito(J& j, tributacao::Credito c, QCheckBox* caixa, const char* aliquota) {
  data::Query& i = j.item();
  // A credit without a rate column gets a default-constructed rate, so the library is called the
  // same way for each box.
  const auto d = tributacao::DecideCliqueCredito(
      c, caixa->isChecked(), j.editando(),
      aliquota ? AliquotaDe(i, QString::fromLatin1(aliquota)) : money::Rate{});
  // No decision means the click changes nothing in the row.
  if (!d) return;
  // The credit column is written before Valor_Unitario runs, because the landed cost reads the row
  // and must find the new choice in it.
  PoeColuna(i, QString::fromLatin1(tributacao::ColunaCredito(c)), d->valor);
  if (d->recalculaCusto) j.Valor_Unitario();
  // Any credit other than PIS falls into the COFINS column here, so the library may return a
  // credited rate for those two credits only.
  if (d->aliquotaCreditada)
    PoeColuna(i,
              c == tributacao::Credito::Pis ? QStringLiteral("ALIQUOTA_PIS")
                                            : QStringLiteral("ALIQUOTA_COFINS"),
              *d->aliquotaCreditada);
}

}  // namespace

// ---- roundings and values --------------------------------------------------------------

double TF_NotasEntradaDetalheItem::Redonda(double VR, int casasDecimais) {
  return tributacao::Redonda(VR, casasDecimais);
}

double TF_NotasEntradaDetalheItem::RedondaValores(double Vr, unsigned char Casas) {
  return tributacao::RedondaValores(Vr, Casas);
}

// Works out the goods value from quantity, unit price and discount. Valor_Unitario_Item goes the
// other way, from the goods value back to the price, so the two write each other's inputs.
void TF_NotasEntradaDetalheItem::Valor_Total_Item(QObject*) {
  data::Query& i = item();
  const auto v = tributacao::Valor_Total_Item(
      Decimal::de(Numero(i, "QUANTIDADE_CONVERSAO")), Decimal::de(Numero(i, "VALOR_UNITARIO_ITEM")),
      AliquotaDe(i, "PERCENTUAL_DESCONTO_ITEM"), ValorDe(i, "VALOR_DESCONTO_ITEM"));
  // Without an answer from the library the goods value stays as it was.
  if (v) PoeColuna(i, "VALOR_MERCADORIA", *v);
}

// The current unit price is passed along with the goods value, discount and quantity, and the
// column is rewritten only when the library returns a new price.
void TF_NotasEntradaDetalheItem::Valor_Unitario_Item(QObject*) {
  data::Query& i = item();
  // A tax error is shown to the user and ends here, so the price keeps its old value and any
  // recompute that follows in the list still runs. Other exceptions pass through to the caller.
  try {
    const auto v = tributacao::Valor_Unitario_Item(
        ValorDe(i, "VALOR_MERCADORIA"), Decimal::de(Numero(i, "VALOR_UNITARIO_ITEM")),
        AliquotaDe(i, "PERCENTUAL_DESCONTO_ITEM"), ValorDe(i, "VALOR_DESCONTO_ITEM"),
        Decimal::de(Numero(i, "QUANTIDADE_CONVERSAO")));
    if (v) PoeColuna(i, "VALOR_UNITARIO_ITEM", v->real());
  } catch (const tributacao::ErroTributacao& e) {
    widgets::Dialogs::error(e.mensagem());
  }
}

void TF_NotasEntradaDetalheItem::Valor_Total(QObject*) {
  data::Query& i = item();
  // Opens the row for editing itself, whereas Valor_Unitario gives up outside editing. Calling
  // this on a row that is only being viewed therefore starts an edit.
  if (!editando()) i.edit();
  // Takes the goods value from the row, so after a change of quantity, price or discount
  // Valor_Total_Item has to run before it.
  PoeColuna(i, "VALOR_TOTAL",
            tributacao::Valor_Total(ValorDe(i, "VALOR_IPI"), ValorDe(i, "VALOR_MERCADORIA"),
                                    ValorDe(i, "VALOR_ICMS_ST")));
}

void TF_NotasEntradaDetalheItem::Valor_Unitario(QObject*) {
  // Leaves quietly when there is no item query, it is closed or the row is not in edit, since
  // everything below writes into that row.
  if (!ctx_.Q_Item_Entrada || !item().active() || !editando()) return;
  data::Query& i = item();
  data::Query& n = nota();
  const double categoria = Numero(n, "SEQUENCIAL_CATEGORIA_ENTRADA");
  tributacao::NotaCadeia atual;
  atual.sequencial = Numero(n, "SEQUENCIAL_NOTA_ENTRADA");
  atual.empresa = Numero(n, "CODIGO_EMPRESA");
  // Read before the party code, because it chooses the column: a nonzero value means the other
  // party is the customer, zero means the supplier.
  atual.devolucao = item_estoque::LeCategoria(db(), categoria).devolucao;
  atual.cliFor = Numero(n, atual.devolucao != 0 ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR");

  // The edited row carries the current invoice's values, and its DIFAL is computed
  // before it counts.
  PoeColuna(i, "CODIGO_EMPRESA", Coluna(n, "CODIGO_EMPRESA"));
  // LinhaCusto reads the edited row by column name, so these invoice totals must be copied into it
  // first. A later change to the invoice header reaches the cost only when this method runs again.
  PoeColuna(i, "TOTAL_PRODUTOS_NOTA", Coluna(n, "TOTAL_PRODUTOS"));
  PoeColuna(i, "DESCONTOS_NOTA", Coluna(n, "DESCONTOS"));
  PoeColuna(i, "DESPESAS_ACESSORIAS_NOTA", Coluna(n, "DESPESAS_ACESSORIAS"));
  PoeColuna(i, "FRETE_NOTA", Coluna(n, "FRETE"));
  // Done only with the flag at 1, and before LinhaCusto takes its values from the row.
  if (Inteiro(i, "CREDITA_DIFERENCIAL_ALIQUOTA") == 1) CalculaDifal();

  // The three queries belong to the form and are dereferenced untested, so they must exist before
  // any recompute can reach this point.
  item_estoque::CadeiaNotas cadeia(*Q_NF_Complementar, *Q_NF_Origem, *Q_NF_Item);
  const auto custo =
      tributacao::Valor_Unitario(cadeia, atual, LinhaCusto(i), Numero(i, "CODIGO_MATERIAL"));
  // VALOR_UNITARIO receives the landed cost. It is a different column from VALOR_UNITARIO_ITEM,
  // the item's price that Valor_Total_Item multiplies from.
  PoeColuna(i, "VALOR_UNITARIO", custo.valorUnitario.real());
}

// ---- value fields whose exit recomputes ------------------------------------------------

void TF_NotasEntradaDetalheItem::DBEdit3Exit() {
  // The exits in this group only name their field. Which recomputes follow, and in what order,
  // comes from RecalculosNaSaida, so a change of rule belongs there.
  RecalculaSaida(*this, tributacao::CampoValor::ValorUnitarioItem);
}
void TF_NotasEntradaDetalheItem::DBEdit17Exit() {
  RecalculaSaida(*this, tributacao::CampoValor::ValorDescontoItem);
}
void TF_NotasEntradaDetalheItem::DBEdit15Exit() {
  RecalculaSaida(*this, tributacao::CampoValor::ValorIpi);
}
void TF_NotasEntradaDetalheItem::DBEdit16Exit() {
  RecalculaSaida(*this, tributacao::CampoValor::ValorFrete);
}
void TF_NotasEntradaDetalheItem::DBEdit6Exit() {
  RecalculaSaida(*this, tributacao::CampoValor::PercentualDesconto);
}
void TF_NotasEntradaDetalheItem::DBEdit7Exit() {
  RecalculaSaida(*this, tributacao::CampoValor::ValorDesconto);
}
void TF_NotasEntradaDetalheItem::DBEdit8Exit() {
  RecalculaSaida(*this, tributacao::CampoValor::PercentualAcrescimo);
}
void TF_NotasEntradaDetalheItem::DBEdit9Exit() {
  RecalculaSaida(*this, tributacao::CampoValor::ValorAcrescimo);
}
void TF_NotasEntradaDetalheItem::DBEdit5Exit() {
  RecalculaSaida(*this, tributacao::CampoValor::ValorIcms);
  // Copies after the recomputes, so the highlighted ICMS and the PIS/COFINS that follow work on
  // the row as those left it.
  CopiaIcmsDestacado(*this);
}
void TF_NotasEntradaDetalheItem::DBEdit5Change() {
  // May fire while CopiaIcmsDestacado is already running, in which case the flag turns it into a
  // no-op. The guard matters because Qt does not support exceptions escaping from a signal
  // handler.
  widgets::guarded(this, [this] { CopiaIcmsDestacado(*this); });
}
void TF_NotasEntradaDetalheItem::DBEditImpostoIVAExit() {
  RecalculaSaida(*this, tributacao::CampoValor::ValorIcmsIva);
}
void TF_NotasEntradaDetalheItem::DBEdit45Exit() {
  RecalculaSaida(*this, tributacao::CampoValor::DiferencialAliquota);
}

void TF_NotasEntradaDetalheItem::edtIcmsDiferidoExit() {
  // No entry value is remembered for this field, so the check is requested on every exit, changed
  // or not.
  Verifica(*this, tributacao::PedidoSaidaIcmsDiferido(LiberacoesMarcadas(*this)));
}

void TF_NotasEntradaDetalheItem::edtDifaValorCombatePobrezaExit() {
  // The request depends on an invoice flag, the item's highlighted ICMS and the ticked releases.
  // An empty answer skips the check.
  const auto p = tributacao::PedidoSaidaValorCombatePobreza(
      Inteiro(nota(), "LIMINAR_EXCLUIR_ICMS_BASE_PIS") == 1,
      ValorDe(item(), "VALOR_ICMS_DESTACADO_NFE"), LiberacoesMarcadas(*this));
  if (p) Verifica(*this, *p);
}

void TF_NotasEntradaDetalheItem::DBEditbasedifExit() {
  // The rate difference is refreshed first so that the check sees it. Outside editing this line
  // does nothing, yet the check is still called.
  DiferencialAliquota(*this);
  VerificaCalculoDifal();
}

// ---- the remember-and-recompute family -------------------------------------------------

void TF_NotasEntradaDetalheItem::DBEdit14Enter() { EntraMembro(*this, Membro::ValorMercadoria); }
void TF_NotasEntradaDetalheItem::DBEdit14Exit() { SaiMembro(*this, Membro::ValorMercadoria); }
void TF_NotasEntradaDetalheItem::DBEdit12Enter() {
  EntraMembro(*this, Membro::PercentualDescontoItem);
}
void TF_NotasEntradaDetalheItem::DBEdit12Exit() {
  SaiMembro(*this, Membro::PercentualDescontoItem);
}
void TF_NotasEntradaDetalheItem::DBEdit19Enter() { EntraMembro(*this, Membro::QuantidadeCaixa); }
void TF_NotasEntradaDetalheItem::DBEdit19Exit() { SaiMembro(*this, Membro::QuantidadeCaixa); }
void TF_NotasEntradaDetalheItem::DBEdit4Enter() { EntraMembro(*this, Membro::BaseIcms); }
void TF_NotasEntradaDetalheItem::DBEdit4Exit() { SaiMembro(*this, Membro::BaseIcms); }
void TF_NotasEntradaDetalheItem::DBEditBaseIVAEnter() { EntraMembro(*this, Membro::BaseIcmsIva); }
void TF_NotasEntradaDetalheItem::DBEditBaseIVAExit() { SaiMembro(*this, Membro::BaseIcmsIva); }
void TF_NotasEntradaDetalheItem::DBEdit18Enter() { EntraMembro(*this, Membro::AliquotaIcms); }
void TF_NotasEntradaDetalheItem::DBEdit18Exit() { SaiMembro(*this, Membro::AliquotaIcms); }
void TF_NotasEntradaDetalheItem::DBEditAliquotaIVAEnter() {
  EntraMembro(*this, Membro::AliquotaIcmsIva);
}
void TF_NotasEntradaDetalheItem::DBEditAliquotaIVAExit() {
  SaiMembro(*this, Membro::AliquotaIcmsIva);
}
void TF_NotasEntradaDetalheItem::DBEdit20Enter() { EntraMembro(*this, Membro::ReducaoIcms); }
void TF_NotasEntradaDetalheItem::DBEdit20Exit() { SaiMembro(*this, Membro::ReducaoIcms); }
void TF_NotasEntradaDetalheItem::DBEdit25Enter() {
  EntraMembro(*this, Membro::AliquotaDesoneracao);
}
void TF_NotasEntradaDetalheItem::DBEdit25Exit() { SaiMembro(*this, Membro::AliquotaDesoneracao); }
void TF_NotasEntradaDetalheItem::Edt_ValorIcmsDestacadoNfeEnter() {
  EntraMembro(*this, Membro::ValorIcmsDestacado);
}
void TF_NotasEntradaDetalheItem::Edt_ValorIcmsDestacadoNfeExit() {
  SaiMembro(*this, Membro::ValorIcmsDestacado);
}
void TF_NotasEntradaDetalheItem::DBEdit21Enter() { EntraMembro(*this, Membro::AliquotaIpi); }
void TF_NotasEntradaDetalheItem::DBEdit21Exit() { SaiMembro(*this, Membro::AliquotaIpi); }
void TF_NotasEntradaDetalheItem::DBEdit47Enter() { EntraMembro(*this, Membro::BaseIpi); }
void TF_NotasEntradaDetalheItem::DBEdit47Exit() { SaiMembro(*this, Membro::BaseIpi); }
void TF_NotasEntradaDetalheItem::DBEdit52Enter() { EntraMembro(*this, Membro::BasePis); }
void TF_NotasEntradaDetalheItem::DBEdit52Exit() { SaiMembro(*this, Membro::BasePis); }
void TF_NotasEntradaDetalheItem::Edt_BaseCalculoCofinsEnter() {
  EntraMembro(*this, Membro::BaseCofins);
}
void TF_NotasEntradaDetalheItem::Edt_BaseCalculoCofinsExit() {
  SaiMembro(*this, Membro::BaseCofins);
}
void TF_NotasEntradaDetalheItem::DBEdit53Enter() { EntraMembro(*this, Membro::AliquotaPis); }
void TF_NotasEntradaDetalheItem::DBEdit53Exit() { SaiMembro(*this, Membro::AliquotaPis); }
void TF_NotasEntradaDetalheItem::DBEdit54Enter() { EntraMembro(*this, Membro::AliquotaCofins); }
void TF_NotasEntradaDetalheItem::DBEdit54Exit() { SaiMembro(*this, Membro::AliquotaCofins); }
void TF_NotasEntradaDetalheItem::DBEdit58Enter() { EntraMembro(*this, Membro::BaseIss); }
void TF_NotasEntradaDetalheItem::DBEdit58Exit() { SaiMembro(*this, Membro::BaseIss); }
void TF_NotasEntradaDetalheItem::DBEdit59Enter() { EntraMembro(*this, Membro::AliquotaIss); }
void TF_NotasEntradaDetalheItem::DBEdit59Exit() { SaiMembro(*this, Membro::AliquotaIss); }
void TF_NotasEntradaDetalheItem::Edt_AliquotaEstadoOrigemEnter() {
  EntraMembro(*this, Membro::AliquotaEstadoOrigem);
}
void TF_NotasEntradaDetalheItem::Edt_AliquotaEstadoOrigemExit() {
  SaiMembro(*this, Membro::AliquotaEstadoOrigem);
}
void TF_NotasEntradaDetalheItem::DBEdit37Enter() {
  EntraMembro(*this, Membro::AliquotaIcmsInterno);
}
void TF_NotasEntradaDetalheItem::DBEdit37Exit() { SaiMembro(*this, Membro::AliquotaIcmsInterno); }

// The situations remember their code as a text.
void TF_NotasEntradaDetalheItem::DBEdit23Enter() {
  // Text keeps leading zeros that a number would lose: 060 and 60 would compare as equal.
  sit_trib_Old = Texto(item(), "CODIGO_SITUACAO_TRIBUTARIA");
}
void TF_NotasEntradaDetalheItem::DBEditRubroEnter() {
  // Same column and same slot as DBEdit23Enter, so it makes no difference which of the two fields
  // was entered last.
  sit_trib_Old = Texto(item(), "CODIGO_SITUACAO_TRIBUTARIA");
}
void TF_NotasEntradaDetalheItem::DBEdit38Enter() {
  sitTribIPIOld = Texto(item(), "SITUACAO_TRIBUTARIA_IPI");
}
void TF_NotasEntradaDetalheItem::DBEdit51Enter() {
  // Only the PIS code is remembered, the same column from which CreditoPisCofinsPelaSituacao sets
  // both credit boxes.
  sit_trib_pis_cofins_old = Texto(item(), "SITUACAO_TRIBUTARIA_PIS");
}

// ---- credit boxes ----------------------------------------------------------------------

void TF_NotasEntradaDetalheItem::cbIcmsClick() {
  widgets::guarded(this,
                   [this] { CliqueCredito(*this, tributacao::Credito::Icms, cbIcms, nullptr); });
}
void TF_NotasEntradaDetalheItem::cbIpiClick() {
  widgets::guarded(this,
                   [this] { CliqueCredito(*this, tributacao::Credito::Ipi, cbIpi, nullptr); });
}
void TF_NotasEntradaDetalheItem::cbPisClick() {
  widgets::guarded(this, [this] {
    // The rate is read from ALIQUOTA_PERCENTUAL_PIS, but the credited rate is written to
    // ALIQUOTA_PIS. COFINS uses its own pair of columns in the same way.
    CliqueCredito(*this, tributacao::Credito::Pis, cbPis, "ALIQUOTA_PERCENTUAL_PIS");
  });
}
void TF_NotasEntradaDetalheItem::cbCofinsClick() {
  widgets::guarded(this, [this] {
    CliqueCredito(*this, tributacao::Credito::Cofins, cbCofins, "ALIQUOTA_PERCENTUAL_COFINS");
  });
}
void TF_NotasEntradaDetalheItem::CBICMSSTClick() {
  widgets::guarded(
      this, [this] { CliqueCredito(*this, tributacao::Credito::IcmsSt, CBICMSST, nullptr); });
}
void TF_NotasEntradaDetalheItem::cbDifalClick() {
  widgets::guarded(this,
                   [this] { CliqueCredito(*this, tributacao::Credito::Difal, cbDifal, nullptr); });
}

void TF_NotasEntradaDetalheItem::CreditoPisCofinsPelaSituacao() {
  // The situation type is looked up in the database from the PIS code in the row, so SaiMembro
  // calls this as a step after the field's new value is in place.
  const auto tipo =
      item_estoque::LeTipoSituacaoPisCofins(db(), Texto(item(), "SITUACAO_TRIBUTARIA_PIS"));
  const auto c = tributacao::CreditosPelaSituacao(tipo);
  // A type that dictates nothing leaves the ticks and the enabled state as they are.
  if (!c) return;
  // In Qt, setChecked emits toggled, and only on a real change, but never clicked.
  cbPis->setChecked(c->marcadas);
  cbCofins->setChecked(c->marcadas);
  // Tick and lock are set separately: with marcadas and desabilitadas both true, the boxes end up
  // ticked and the user cannot change them.
  cbPis->setEnabled(!c->desabilitadas);
  cbCofins->setEnabled(!c->desabilitadas);
}
