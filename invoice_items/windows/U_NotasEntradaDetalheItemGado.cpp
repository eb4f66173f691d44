/*
 * Edits the cattle items of an entry invoice: it binds the form's controls to the item record,
 * reacts to fields being left and to look-up buttons, and recomputes ICMS, IPI and PIS/COFINS. A
 * look-up writes the chosen code and then calls that field's exit. The exits refresh descriptions,
 * check codes and, when a tax input changed, lead to verifica_situacao, which passes the record's
 * values through the item_gado rules and writes the result back. Values stored at focus-in tell
 * the exits what changed, so FormShow clears them. Writes go through escreve, which does nothing
 * unless the table is being edited.
 */
#include "invoice_items/windows/U_NotasEntradaDetalheItemGado.h"

#include <QAction>
#include <QEvent>
#include <QTabWidget>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_RotinasInterface.h"
#include "invoice_items/rules/ItemGado.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "ui_U_NotasEntradaDetalheItemGado.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"
#include "platform/widgets/EventErrors.h"

using item_gado::Decimal;

namespace {

// A null becomes a default Decimal, so nulls can enter the rules as plain numbers. Where null and
// zero must differ, the caller tests isNull first, as mudouDesdeEntrada does.
Decimal decimal(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::de(v.toDouble()); }

// The grey border and text are painted after applyFieldState, so that they add to the disabled
// look instead of being replaced by it. For an enabled field applyFieldState alone sets the look.
void estado(QWidget* w, bool habilitado) {
  widgets::applyFieldState(
      w, habilitado ? widgets::FieldState::Editable : widgets::FieldState::Disabled);
  if (!habilitado)
    widgets::paintField(w, widgets::FieldColours::standard().inactiveBorder,
                        widgets::FieldColours::standard().grayText);
}

// No row and a null column both give 0. The number is read as a double and cut to an int, which
// drops any fraction.
int inteiro(const data::Result& r, int coluna) {
  return r.rowCount() > 0 && !r.isNull(0, coluna) ? int(r.value(0, coluna).toDouble()) : 0;
}

// Handed to the rules as the question of a callback. Only the exit of the ICMS situation asks for
// it; the other recomputes pass pergunta as false.
const QString kQuestao = QStringLiteral(
    "Este item sofreu alterações que poderão refletir nos campos Base de Cálculo de ICMS e Valor "
    "Imposto! Deseja reprocessar o valor destes campos? ");

}  // namespace

// Builds the form, ties the controls to the record and wires exits, look-ups and the focus filter.
// Taxes are not computed here, since that needs a current item; FormShow does it.
TF_NotasEntradaDetalheItemEspecie::TF_NotasEntradaDetalheItemEspecie(ContextoItemGado ctx)
    : TF_DetailGrid5(nullptr),
      ui(std::make_unique<Ui::TF_NotasEntradaDetalheItemEspecie>()),
      ctx_(std::move(ctx)) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalheItemEspecie"));
  setWindowTitle(QStringLiteral("Detalhes dos Itens da Nota de Entrada"));
  // From here on the ui pointers are valid; the bindings and handlers below depend on that.
  ui->setupUi(clientArea());
  setToolButtonVisible(B_Novo, false);
  Novo1->setVisible(false);

  widgets::DataSource* ds = ctx_.DS_ItemEspecieNota;
  // Pairs a control with its field in the item record. The exits name the same fields as text, so
  // a renamed field has to be changed here and in the handlers.
  const struct {
    widgets::DbControl* c;
    const char* campo;
  } ligacoes[] = {
      {ui->DBEdit1, "ID_ESPECIE_GADO"},
      {ui->DBText3, "DESCRICAO"},
      {ui->DBEdit5, "CODIGO_UNIDADE_MEDIDA"},
      {ui->DBText2, "DESCRICAO_UNIDADE_MEDIDA"},
      {ui->DBEdit2, "QUANTIDADE"},
      {ui->DBEditPeso, "PESO"},
      {ui->DBEdit3, "VALOR_UNITARIO"},
      {ui->DBEdit7, "VALOR_TOTAL"},
      {ui->DBEditPropriedade, "ID_PROPRIEDADE_RURAL"},
      {ui->DBTextPropriedade, "DESCRICAO_PROPRIEDADE_RURAL"},
      {ui->DBEdit4, "NCM"},
      {ui->DBEdit18, "CODIGO_NATUREZA_OPERACAO"},
      {ui->DBText1, "DESCRICAO_NATUREZA_OPERACAO"},
      {ui->DBEdit20, "CODIGO_SITUACAO_TRIBUTARIA"},
      {ui->DBText6, "DESCRICAO_SITUACAO_TRIBUTARIA"},
      {ui->DBEdit6, "ALIQUOTA_ICMS"},
      {ui->DBEdit43, "BASE_CALCULO_ICMS"},
      {ui->DBEdit16, "REDUCAO_BASE_ICMS"},
      {ui->Edt_IcmsDiferido, "ICMS_DIFERIDO"},
      {ui->DBEdit44, "VALOR_ICMS_NFE"},
      {ui->DBEdit38, "SITUACAO_TRIBUTARIA_IPI"},
      {ui->DBText13, "DESCRICAO_SITUACAO_IPI"},
      {ui->DBEdit8, "ALIQUOTA_IPI_NFE"},
      {ui->DBEdit47, "BASE_CALCULO_IPI"},
      {ui->DBEdit48, "VALOR_IPI_NFE"},
      {ui->DBEdit49, "CODIGO_BASE_CREDITO_PISCOFINS"},
      {ui->DBText14, "DESCRICAO_BASE_CREDITO"},
      {ui->DBEdit50, "CODIGO_TIPO_CREDITO_PISCOFINS"},
      {ui->DBText15, "DESCRICAO_TIPO_CREDITO"},
      {ui->DBEdit51, "SITUACAO_TRIBUTARIA_PIS"},
      {ui->DBText16, "DESCRICAO_SITUACAO_PIS_COFINS"},
      {ui->DBEdit52, "BASE_CALCULO_PIS"},
      {ui->DBEdit53, "ALIQUOTA_PERCENTUAL_PIS"},
      {ui->DBEdit56, "VALOR_PIS_NFE"},
      {ui->DBEdit54, "ALIQUOTA_PERCENTUAL_COFINS"},
      {ui->DBEdit57, "VALOR_COFINS_NFE"},
      {ui->DBEdit55, "CRED_PRESUMIDO_PISCOFINS"},
  };
  for (const auto& l : ligacoes) l.c->bind(ds, QString::fromLatin1(l.campo));

  using J = TF_NotasEntradaDetalheItemEspecie;
  // Turns a method pointer into a callable without arguments. It captures this, so it must not be
  // called after the form is gone.
  auto membro = [this](void (J::*m)()) { return [this, m] { (this->*m)(); }; };
  // Assigns the handler instead of adding one: a second sai for the same control would replace the
  // first.
  auto sai = [](widgets::DbEdit* e, std::function<void()> f) { e->onExit = std::move(f); };
  // Gives a look-up two ways in, the button and the control's own onLookup. The click runs inside
  // widgets::guarded because an exception, such as the SilentAbort of a refused CFOP, must not
  // leave a Qt slot.
  auto busca = [this, membro](widgets::DbEdit* e, QAbstractButton* b, void (J::*m)()) {
    connect(b, &QAbstractButton::clicked, this,
            [this, m] { widgets::guarded(this, [this, m] { (this->*m)(); }); });
    e->onLookup = membro(m);
  };
  sai(ui->DBEdit1, membro(&J::DBEdit1Exit));
  sai(ui->DBEdit2, membro(&J::DBEdit2Exit));
  // The price shares the quantity's exit because both end in the same total.
  sai(ui->DBEdit3, membro(&J::DBEdit2Exit));
  sai(ui->DBEdit5, membro(&J::DBEdit5Exit));
  sai(ui->DBEdit8, membro(&J::DBEdit5Exit));
  sai(ui->DBEdit6, membro(&J::DBEdit6Exit));
  sai(ui->DBEdit16, membro(&J::DBEdit6Exit));
  sai(ui->Edt_IcmsDiferido, membro(&J::Edt_IcmsDiferidoExit));
  sai(ui->DBEdit18, membro(&J::DBEdit18Exit));
  sai(ui->DBEdit4, membro(&J::DBEdit18Exit));
  sai(ui->DBEdit20, membro(&J::DBEdit20Exit));
  sai(ui->DBEdit38, membro(&J::DBEdit38Exit));
  sai(ui->DBEdit49, membro(&J::DBEdit49Exit));
  sai(ui->DBEdit50, membro(&J::DBEdit50Exit));
  sai(ui->DBEdit51, membro(&J::DBEdit51Exit));
  // The PIS base and the two rates share one exit, which checks all three against their values at
  // entry.
  for (widgets::DbEdit* e : {ui->DBEdit52, ui->DBEdit53, ui->DBEdit54})
    sai(e, membro(&J::DBEdit52Exit));
  busca(ui->DBEdit1, ui->SpeedButton2, &J::SpeedButton2Click);
  busca(ui->DBEdit5, ui->SpeedButton3, &J::SpeedButton3Click);
  busca(ui->DBEdit18, ui->b_cfop, &J::b_cfopClick);
  busca(ui->DBEdit4, ui->b_cfop, &J::b_cfopClick);
  busca(ui->DBEdit20, ui->b_STributaria, &J::b_STributariaClick);
  busca(ui->DBEdit38, ui->b_pesquisa_st_ipi, &J::b_pesquisa_st_ipiClick);
  busca(ui->DBEdit49, ui->b_base_credito, &J::b_base_creditoClick);
  busca(ui->DBEdit50, ui->b_tipo_credito, &J::b_tipo_creditoClick);
  busca(ui->DBEdit51, ui->b_sit_pis_cofins, &J::b_sit_pis_cofinsClick);
  // The values the exits compare with: the field's value when its control was entered.
  for (widgets::DbEdit* e : {ui->DBEdit2, ui->DBEdit3, ui->DBEdit6, ui->DBEdit16, ui->DBEdit52,
                             ui->DBEdit53, ui->DBEdit54})
    e->installEventFilter(this);
  FirstTabField = ui->DBEdit4;
}

// Defined here because destroying the unique_ptr needs the complete Ui type, which the generated
// header supplies in this file.
TF_NotasEntradaDetalheItemEspecie::~TF_NotasEntradaDetalheItemEspecie() = default;

// Stores a control's value as it receives the focus, for mudouDesdeEntrada to compare on exit. The
// event is still passed on to the base class, so normal focus handling goes on.
bool TF_NotasEntradaDetalheItemEspecie::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn)
    if (auto* c = dynamic_cast<widgets::DbEdit*>(o)) {
      const data::Field* f = c->field();
      // The quantity and the price are compared by the total they give.
      const data::Field* total = (c == ui->DBEdit2 || c == ui->DBEdit3) && MainTable
                                     ? MainTable->findField(QStringLiteral("VALOR_TOTAL"))
                                     : f;
      // Quantity and price share one entry, under the quantity's key. Entering the price with a
      // total of 500 stores 500 for DBEdit2, the key DBEdit2Exit looks up whichever of the two was
      // left. A control without a field stores a null.
      naEntrada_.insert(c == ui->DBEdit3 ? ui->DBEdit2 : o, total ? total->value() : QVariant());
    }
  return TF_DetailGrid5::eventFilter(o, e);
}

// The session from the context comes first; without one the library's main database is used. The
// fallback needs DataModule_Library to exist already.
data::Session& TF_NotasEntradaDetalheItemEspecie::db() const {
  return ctx_.db ? *ctx_.db : *DataModule_Library->Database1;
}

// A missing table or field reads as a null QVariant, so callers test isNull and need no check for
// the table itself.
QVariant TF_NotasEntradaDetalheItemEspecie::valor(const char* campo) const {
  const data::Field* f = MainTable ? MainTable->findField(QString::fromLatin1(campo)) : nullptr;
  return f ? f->value() : QVariant();
}

// Returns an empty text where valor would return a null, which suits the codes passed to queries
// and comparisons.
QString TF_NotasEntradaDetalheItemEspecie::texto(const char* campo) const {
  const data::Field* f = MainTable ? MainTable->findField(QString::fromLatin1(campo)) : nullptr;
  return f ? f->asString() : QString();
}

// Reads from the invoice header, not the item: the states for the CFOP direction and the company
// for the PIS/COFINS rates come from here.
QString TF_NotasEntradaDetalheItemEspecie::textoNota(const char* campo) const {
  const data::Field* f =
      ctx_.Q_Nota_Entrada ? ctx_.Q_Nota_Entrada->findField(QString::fromLatin1(campo)) : nullptr;
  return f ? f->asString() : QString();
}

// Also covers a form without a table, so the handlers can call it at any time.
bool TF_NotasEntradaDetalheItemEspecie::editando() const {
  return MainTable && frame::editor::editing(*MainTable);
}

// Every write to the item made by this form's handlers goes through here. Outside edit mode the
// value is dropped silently, which lets the recompute run on a record that is only being viewed.
// An equal value is not written again, so setValue runs only for a real change; the separate null
// test catches a null that compares equal to a value.
void TF_NotasEntradaDetalheItemEspecie::escreve(const char* campo, const QVariant& v) {
  if (!editando()) return;
  if (data::Field* f = MainTable->findField(QString::fromLatin1(campo)))
    if (f->value() != v || f->isNull() != v.isNull()) f->setValue(v);
}

// Compares a field with the value stored when its control got the focus. Null against a number is
// a change, even when the number is 0; two nulls are not. Otherwise the numbers decide: 12 on
// entry and 12 now is no change, 12 and 18 is one.
bool TF_NotasEntradaDetalheItemEspecie::mudouDesdeEntrada(widgets::DbEdit* e,
                                                          const char* campo) const {
  const QVariant atual = valor(campo);
  const auto it = naEntrada_.constFind(e);
  // Never entered: compared with nothing, so any value is a change.
  const QVariant antes = it == naEntrada_.constEnd() ? QVariant() : *it;
  if (atual.isNull() || antes.isNull()) return atual.isNull() != antes.isNull();
  return decimal(atual) != decimal(antes);
}

// ---- the recompute -------------------------------------------------------------------

void TF_NotasEntradaDetalheItemEspecie::verifica_situacao(
    const QString& situacao_icms, const QString& situacao_ipi, const QString& situacao_pis_cofins,
    bool pergunta, bool atualiza, bool atualiza_base_ipi, bool atualiza_valor_ipi,
    bool atualiza_pis_cofins) {
  // 1. The situations' types (codes bound as text; no row reads as 0).
  item_gado::Situacoes s;
  {
    // The substitution and deferral flags are read along with the types. The column numbers used
    // below follow the order of this SELECT, so a new column belongs at its end.
    const data::Result r =
        db().exec(QStringLiteral("SELECT codigo_tipo_tributacao, codigo_tipo_reducao,"
                                 " substituicao_tributaria, diferimento"
                                 "  FROM zorva_fis.situacao_tributaria"
                                 " WHERE codigo_situacao_tributaria = $1::text"),
                  {{situacao_icms}});
    s.tipoIcms = inteiro(r, 0);
    s.tipoReducao = inteiro(r, 1);
    s.diferimento = inteiro(r, 3);
  }
  // The IPI and PIS/COFINS types come from tables of their own, each with its own code column.
  s.tipoIpi = inteiro(db().exec(QStringLiteral("SELECT codigo_tipo_tributacao"
                                               "  FROM zorva_fis.situacao_tributaria_ipi"
                                               " WHERE codigo_situacao_ipi = $1::text"),
                                {{situacao_ipi}}),
                      0);
  s.tipoPisCofins =
      inteiro(db().exec(QStringLiteral("SELECT codigo_tipo_tributacao"
                                       "  FROM zorva_fis.situacao_tributaria_pis_cofins"
                                       " WHERE codigo_situacao_pis_cofins = $1::text"),
                        {{situacao_pis_cofins}}),
              0);

  // The inputs are all read before anything is written, so the rules see one consistent state of
  // the record.
  item_gado::Valores v;
  v.total = decimal(valor("VALOR_TOTAL"));
  v.aliquotaIcms = decimal(valor("ALIQUOTA_ICMS"));
  v.reducao = decimal(valor("REDUCAO_BASE_ICMS"));
  v.diferido = decimal(valor("ICMS_DIFERIDO"));
  // The ICMS base alone keeps the difference between null and a number: it is left unset here and
  // written back as null further down if the rules leave it unset.
  if (!valor("BASE_CALCULO_ICMS").isNull()) v.baseIcms = decimal(valor("BASE_CALCULO_ICMS"));
  v.valorIcms = decimal(valor("VALOR_ICMS_NFE"));
  v.aliquotaIpi = decimal(valor("ALIQUOTA_IPI_NFE"));
  v.baseIpi = decimal(valor("BASE_CALCULO_IPI"));
  v.valorIpi = decimal(valor("VALOR_IPI_NFE"));
  v.basePis = decimal(valor("BASE_CALCULO_PIS"));
  v.aliquotaPis = decimal(valor("ALIQUOTA_PERCENTUAL_PIS"));
  v.aliquotaCofins = decimal(valor("ALIQUOTA_PERCENTUAL_COFINS"));
  v.valorPis = decimal(valor("VALOR_PIS_NFE"));
  v.valorCofins = decimal(valor("VALOR_COFINS_NFE"));
  v.credPresumido = decimal(valor("CRED_PRESUMIDO_PISCOFINS"));

  // The values are set by position, so their order must match the members of Pedido.
  // basePisDoTotal_ comes from the caller through the member, not through a parameter.
  item_gado::Pedido p{
      pergunta,       atualiza, atualiza_base_ipi, atualiza_valor_ipi, atualiza_pis_cofins,
      basePisDoTotal_};
  // The rules decide whether the question is put at all; the callback only shows it. Any answer
  // other than Yes counts as no.
  const item_gado::Resultado r = item_gado::VerificaSituacao(s, v, p, [] {
    return widgets::Dialogs::message(widgets::MsgIcon::Confirmation, QString(), kQuestao,
                                     widgets::MsgButtons::YesNo) == widgets::MsgResult::Yes;
  });

  // 2. The deferral field, then the values and the fields' states.
  HabilitaCampoDiferimento(texto("CODIGO_SITUACAO_TRIBUTARIA"), ui->Edt_IcmsDiferido,
                           s.diferimento == 1 ? 1 : 0);
  // The writes take their values from the result, not from the record, so a write that changes
  // another field cannot disturb the ones after it.
  const item_gado::Valores& n = r.valores;
  auto real = [](const Decimal& d) { return QVariant(d.real()); };
  escreve("REDUCAO_BASE_ICMS", real(n.reducao));
  escreve("ALIQUOTA_ICMS", real(n.aliquotaIcms));
  escreve("BASE_CALCULO_ICMS", n.baseIcms ? real(*n.baseIcms) : QVariant());
  escreve("VALOR_ICMS_NFE", real(n.valorIcms));
  escreve("ALIQUOTA_IPI_NFE", real(n.aliquotaIpi));
  escreve("BASE_CALCULO_IPI", real(n.baseIpi));
  escreve("VALOR_IPI_NFE", real(n.valorIpi));
  // The PIS/COFINS group is written only on request; without it, results for these fields are
  // ignored even if the rules computed some.
  if (atualiza_pis_cofins) {
    escreve("BASE_CALCULO_PIS", real(n.basePis));
    escreve("ALIQUOTA_PERCENTUAL_PIS", real(n.aliquotaPis));
    escreve("ALIQUOTA_PERCENTUAL_COFINS", real(n.aliquotaCofins));
    escreve("VALOR_PIS_NFE", real(n.valorPis));
    escreve("VALOR_COFINS_NFE", real(n.valorCofins));
    escreve("CRED_PRESUMIDO_PISCOFINS", real(n.credPresumido));
  }
  // The field states follow the result of the rules and are set even when escreve dropped the
  // values because the record is not being edited.
  estado(ui->DBEdit16, r.campos.reducao);
  estado(ui->DBEdit6, r.campos.icms);
  if (r.campos.icms) estado(ui->DBEdit43, true);
  estado(ui->DBEdit8, r.campos.ipi);
  estado(ui->DBEdit48, r.campos.ipi);
  // The PIS base, DBEdit52, is not part of this list, so the recompute leaves its state as it is.
  for (QWidget* w : std::initializer_list<QWidget*>{ui->DBEdit53, ui->DBEdit54, ui->DBEdit55,
                                                    ui->DBEdit56, ui->DBEdit57})
    estado(w, r.campos.pisCofins);
}

// Recomputes with the codes now in the record. Passing false for basePisDoTotal asks for the PIS
// base to stay as stored instead of being taken from the total; the choice applies to this run.
void TF_NotasEntradaDetalheItemEspecie::recalcula(bool pergunta, bool atualiza,
                                                  bool basePisDoTotal) {
  basePisDoTotal_ = basePisDoTotal;
  verifica_situacao(texto("CODIGO_SITUACAO_TRIBUTARIA"), texto("SITUACAO_TRIBUTARIA_IPI"),
                    texto("SITUACAO_TRIBUTARIA_PIS"), pergunta, atualiza, true, true, true);
  // True is the resting value. DBEdit51Exit calls verifica_situacao without setting the member and
  // relies on it.
  basePisDoTotal_ = true;
}

// ---- showing -------------------------------------------------------------------------

void TF_NotasEntradaDetalheItemEspecie::FormShow() {
  // The base class goes first, since the steps below read from the table and change the states of
  // controls.
  TF_DetailGrid5::FormShow();
  ui->PageControl4->setCurrentWidget(ui->TabSheet10);
  // Values stored for the item shown before must not be compared with this one.
  naEntrada_.clear();
  // The species, unit, heads, weight, price and total come with the item: locked for
  // every user.
  HabilitaControlesFilhos(ui->Panel1, false);
  for (widgets::DbEdit* e : {ui->DBEdit2, ui->DBEdit3})
    widgets::applyFieldState(e, widgets::FieldState::Locked);
  // Opening an item recomputes its taxes; a PIS/COFINS base already stored is kept.
  recalcula(false, true,
            valor("BASE_CALCULO_PIS").isNull() || decimal(valor("BASE_CALCULO_PIS")).zero());
  // Taken after the recompute, as the codes the exits compare with. The exits renew only the _new
  // members, so the _old ones stay those from the opening of the item.
  sit_trib_pis_cofins_new = sit_trib_pis_cofins_old = texto("SITUACAO_TRIBUTARIA_PIS");
  codigo_situacao_tributaria_new = codigo_situacao_tributaria_old =
      texto("CODIGO_SITUACAO_TRIBUTARIA");
}

// ---- exits ---------------------------------------------------------------------------

void TF_NotasEntradaDetalheItemEspecie::DBEdit2Exit() {
  // An untouched record keeps its stored total, even if price times quantity would give a slightly
  // different one.
  if (!RegistroAlterado(MainTable)) return;
  escreve(
      "VALOR_TOTAL",
      item_gado::ValorTotal(decimal(valor("VALOR_UNITARIO")), decimal(valor("QUANTIDADE"))).real());
  // The total as it was when the quantity or the price was entered.
  if (editando() && mudouDesdeEntrada(ui->DBEdit2, "VALOR_TOTAL")) recalcula(false, true, true);
}

// Serves the ICMS rate and the base reduction and checks both, whichever was left. Neither affects
// the item's total, so the PIS base is kept.
void TF_NotasEntradaDetalheItemEspecie::DBEdit6Exit() {
  if (!editando()) return;
  if (mudouDesdeEntrada(ui->DBEdit6, "ALIQUOTA_ICMS") ||
      mudouDesdeEntrada(ui->DBEdit16, "REDUCAO_BASE_ICMS"))
    recalcula(false, true, false);
}

// No entry value is stored for the deferral, so leaving the field while editing recomputes each
// time, changed or not.
void TF_NotasEntradaDetalheItemEspecie::Edt_IcmsDiferidoExit() {
  if (editando()) recalcula(false, true, false);
}

// The base is among the values typed here, so the recompute is told to keep it; taking it from the
// total would undo the user's entry.
void TF_NotasEntradaDetalheItemEspecie::DBEdit52Exit() {
  if (mudouDesdeEntrada(ui->DBEdit52, "BASE_CALCULO_PIS") ||
      mudouDesdeEntrada(ui->DBEdit53, "ALIQUOTA_PERCENTUAL_PIS") ||
      mudouDesdeEntrada(ui->DBEdit54, "ALIQUOTA_PERCENTUAL_COFINS"))
    recalcula(false, true, false);
}

void TF_NotasEntradaDetalheItemEspecie::DBEdit20Exit() {
  // Trimmed so that padding does not make an equal code look changed or an empty one look filled.
  codigo_situacao_tributaria_new = texto("CODIGO_SITUACAO_TRIBUTARIA").trimmed();
  if (codigo_situacao_tributaria_new != codigo_situacao_tributaria_old &&
      !codigo_situacao_tributaria_new.isEmpty())
    escreve("DESCRICAO_SITUACAO_TRIBUTARIA",
            BuscaValor(QStringLiteral("zorva_fis.situacao_tributaria"), QStringLiteral("descricao"),
                       QStringLiteral("codigo_situacao_tributaria"), QString(),
                       codigo_situacao_tributaria_new));
  if (ui->DBEdit20->text().isEmpty()) {
    widgets::Dialogs::error(QStringLiteral("Informe uma situação tributária válida"));
    ui->DBEdit20->setFocus();
  }
  // The user is asked before the recompute: pergunta is true and atualiza false, the reverse of
  // what recalcula gets in this form. That is why verifica_situacao is called directly, with the
  // PIS base choice set and restored around it.
  if (codigo_situacao_tributaria_new != codigo_situacao_tributaria_old) {
    basePisDoTotal_ = false;
    verifica_situacao(codigo_situacao_tributaria_new, texto("SITUACAO_TRIBUTARIA_IPI"),
                      texto("SITUACAO_TRIBUTARIA_PIS"), true, false, true, true, true);
    basePisDoTotal_ = true;
  }
}

// Leaving the IPI situation recomputes even if the code is the same, since no earlier code is kept
// to compare with.
void TF_NotasEntradaDetalheItemEspecie::DBEdit38Exit() {
  const QString codigo = texto("SITUACAO_TRIBUTARIA_IPI").trimmed();
  // An empty code is accepted, and the description stays as it was.
  if (codigo.isEmpty()) return;
  // Only codes with operacao 'E' are looked up. A code that exists with another operation gives
  // null too and is refused like an unknown one.
  const QVariant descricao =
      BuscaValor(QStringLiteral("zorva_fis.situacao_tributaria_ipi"), QStringLiteral("descricao"),
                 QStringLiteral("codigo_situacao_ipi"), QStringLiteral("operacao = 'E'"), codigo);
  if (descricao.isNull()) {
    widgets::Dialogs::error(QStringLiteral("Informe uma situação tributária válida"));
    ui->DBEdit38->setFocus();
    // Returning here keeps a refused code from reaching the recompute.
    return;
  }
  escreve("DESCRICAO_SITUACAO_IPI", descricao);
  basePisDoTotal_ = false;
  verifica_situacao(texto("CODIGO_SITUACAO_TRIBUTARIA"), codigo, texto("SITUACAO_TRIBUTARIA_PIS"),
                    false, false, true, true, true);
  basePisDoTotal_ = true;
}

// The description is refreshed on each exit, but the default rates are taken only for a code other
// than the one at opening. Rates the user typed for an unchanged code therefore stay.
void TF_NotasEntradaDetalheItemEspecie::DBEdit51Exit() {
  if (valor("SITUACAO_TRIBUTARIA_PIS").isNull()) {
    escreve("DESCRICAO_SITUACAO_PIS_COFINS", QVariant());
    return;
  }
  escreve("DESCRICAO_SITUACAO_PIS_COFINS",
          BuscaValor(QStringLiteral("zorva_fis.situacao_tributaria_pis_cofins"),
                     QStringLiteral("descricao"), QStringLiteral("codigo_situacao_pis_cofins"),
                     QStringLiteral("operacao = 'E'"), texto("SITUACAO_TRIBUTARIA_PIS")));
  sit_trib_pis_cofins_new = texto("SITUACAO_TRIBUTARIA_PIS");
  if (sit_trib_pis_cofins_new == sit_trib_pis_cofins_old) return;
  // The situation's default rates by the invoice company's PIS/COFINS regime.
  const data::Result r = db().exec(
      QStringLiteral(
          "SELECT CASE WHEN coalesce(e.incidencia_trib_pis_cofins, 1) = 1"
          "            THEN s.aliq_pis_nao_cumulativo ELSE s.aliq_pis_cumulativo END,"
          "       CASE WHEN coalesce(e.incidencia_trib_pis_cofins, 1) = 1"
          "            THEN s.aliq_cofins_nao_cumulativo ELSE s.aliq_cofins_cumulativo END"
          "  FROM zorva_fis.situacao_tributaria_pis_cofins s"
          "  JOIN zorva_fis.empresa e ON e.codigo_empresa = $2::numeric"
          " WHERE s.codigo_situacao_pis_cofins = $1::text"),
      {{sit_trib_pis_cofins_new}, {textoNota("CODIGO_EMPRESA")}});
  // The join needs both the situation and the invoice's company; without either, the rates and
  // taxes stay as they are. A company with no regime set counts as regime 1 and gets the
  // non-cumulative rates.
  if (r.rowCount() == 0) return;
  // The rates have to be in the record before verifica_situacao runs, because it reads them from
  // there and not from parameters.
  escreve("ALIQUOTA_PERCENTUAL_PIS", r.value(0, 0));
  escreve("ALIQUOTA_PERCENTUAL_COFINS", r.value(0, 1));
  verifica_situacao(texto("CODIGO_SITUACAO_TRIBUTARIA"), texto("SITUACAO_TRIBUTARIA_IPI"),
                    sit_trib_pis_cofins_new, false, true, true, true, true);
}

// Refreshes the CFOP's description after checking that its type suits the states of company and
// supplier. No tax is recomputed here.
void TF_NotasEntradaDetalheItemEspecie::DBEdit18Exit() {
  const QVariant cfop = valor("CODIGO_NATUREZA_OPERACAO");
  if (cfop.isNull()) {
    escreve("CODIGO_NATUREZA_OPERACAO", QVariant());
    escreve("DESCRICAO_NATUREZA_OPERACAO", QVariant());
    return;
  }
  const data::Result r = db().exec(QStringLiteral("SELECT nome, tipo_natureza"
                                                  "  FROM zorva_mat.natureza_operacao"
                                                  " WHERE codigo_natureza_operacao = $1::numeric"),
                                   {{cfop}});
  // An unknown CFOP gives an empty name and type, and the empty type still goes through the
  // direction check.
  const QString nome = r.rowCount() > 0 ? r.text(0, 0) : QString();
  const QString tipo = r.rowCount() > 0 ? r.text(0, 1) : QString();
  // A returned text is the reason for refusal; no text means the direction is accepted.
  if (auto msg = item_gado::VerificaDirecaoCfop(textoNota("UF_EMPRESA"),
                                                textoNota("UF_CLIENTE_FORNECEDOR"), tipo)) {
    // The throw comes last, so the message is seen and the focus set before the handler ends. The
    // description of the refused CFOP is not written.
    widgets::Dialogs::error(*msg);
    ui->DBEdit18->setFocus();
    throw widgets::SilentAbort();
  }
  escreve("DESCRICAO_NATUREZA_OPERACAO", nome);
}

// A null species leaves the description untouched. Otherwise the code is looked up as a number.
void TF_NotasEntradaDetalheItemEspecie::DBEdit1Exit() {
  if (valor("ID_ESPECIE_GADO").isNull()) return;
  escreve("DESCRICAO", BuscaValor(QStringLiteral("zorva_pec.especie_gado"),
                                  QStringLiteral("descricao"), QStringLiteral("id_especie_gado"),
                                  QString(), valor("ID_ESPECIE_GADO").toDouble()));
}

// The unit code is text, so it is passed on as it is, unlike the numeric credit and species codes.
void TF_NotasEntradaDetalheItemEspecie::DBEdit5Exit() {
  const QString unidade = texto("CODIGO_UNIDADE_MEDIDA");
  if (unidade.isEmpty()) return;
  escreve("DESCRICAO_UNIDADE_MEDIDA",
          BuscaValor(QStringLiteral("zorva_mat.unidade_medida"), QStringLiteral("descricao"),
                     QStringLiteral("codigo_unidade_medida"), QString(), unidade));
}

void TF_NotasEntradaDetalheItemEspecie::DBEdit49Exit() {
  escreve("DESCRICAO_BASE_CREDITO",
          BuscaValor(QStringLiteral("zorva_fis.base_credito_pis_cofins"),
                     QStringLiteral("descricao"), QStringLiteral("codigo_credito"), QString(),
                     valor("CODIGO_BASE_CREDITO_PISCOFINS").toDouble()));
}

// An emptied type also clears its description, so that no text stays beside an empty code.
void TF_NotasEntradaDetalheItemEspecie::DBEdit50Exit() {
  if (valor("CODIGO_TIPO_CREDITO_PISCOFINS").isNull()) {
    escreve("DESCRICAO_TIPO_CREDITO", QVariant());
    return;
  }
  escreve("DESCRICAO_TIPO_CREDITO",
          BuscaValor(QStringLiteral("zorva_fis.tipo_credito_pis_cofins"),
                     QStringLiteral("descricao"), QStringLiteral("codigo_credito"), QString(),
                     valor("CODIGO_TIPO_CREDITO_PISCOFINS").toDouble()));
}

// ---- look-ups ------------------------------------------------------------------------

namespace {
// Both numbers are column positions in the SELECT, counted from 1: retorno is the column whose
// value comes back, pesquisa the one the search starts on. With 2 and 1 the user searches the
// description in column 1 and the code in column 2 is returned. Reordering a SELECT means changing
// these numbers too.
QVariant busca(const QString& sql, int retorno, int pesquisa) {
  return F_PesquisaGlobal5->Open(sql, retorno, pesquisa, 1, pgWordSearch);
}
}  // namespace

// The pattern of the look-ups below as well: focus the field, search, stop on null without
// touching the record, write the code, then call the field's exit for the description and checks.
void TF_NotasEntradaDetalheItemEspecie::SpeedButton2Click() {
  ui->DBEdit1->setFocus();
  const QVariant v = busca(QStringLiteral("SELECT id_especie_gado AS \"Código\", descricao AS"
                                          " \"Espécie Gado\", sexo AS \"Sexo\"\n"
                                          "  FROM zorva_pec.especie_gado"),
                           1, 1);
  if (v.isNull()) return;
  escreve("ID_ESPECIE_GADO", v);
  DBEdit1Exit();
}

// The code stands in column 1 here and the description in 2, hence 1 and 2 where the situation
// searches pass 2 and 1.
void TF_NotasEntradaDetalheItemEspecie::SpeedButton3Click() {
  ui->DBEdit5->setFocus();
  const QVariant v = busca(QStringLiteral("SELECT codigo_unidade_medida AS \"Código\","
                                          " descricao AS \"Unidade de Medida\"\n"
                                          "  FROM zorva_mat.unidade_medida"),
                           1, 2);
  if (v.isNull()) return;
  escreve("CODIGO_UNIDADE_MEDIDA", v);
  DBEdit5Exit();
}

// The list holds only CFOPs of the type that fits the two states. DBEdit18Exit still checks the
// direction, as it does for a typed code.
void TF_NotasEntradaDetalheItemEspecie::b_cfopClick() {
  ui->DBEdit18->setFocus();
  // The type is one of three fixed texts: it goes into the statement as a literal.
  const QString tipo =
      item_gado::TipoNaturezaBusca(textoNota("UF_EMPRESA"), textoNota("UF_CLIENTE_FORNECEDOR"));
  const QVariant v = busca(QStringLiteral("SELECT nome AS \"Descrição\", codigo_natureza_operacao"
                                          " AS \"Código\"\n"
                                          "  FROM zorva_mat.natureza_operacao\n"
                                          " WHERE tipo_natureza = '%1'\n"
                                          " ORDER BY nome")
                               .arg(tipo),
                           2, 1);
  if (v.isNull()) return;
  escreve("CODIGO_NATUREZA_OPERACAO", v);
  DBEdit18Exit();
}

void TF_NotasEntradaDetalheItemEspecie::b_STributariaClick() {
  ui->DBEdit20->setFocus();
  const QVariant v = busca(QStringLiteral("SELECT descricao AS \"Descrição\","
                                          " codigo_situacao_tributaria AS \"Código\"\n"
                                          "  FROM zorva_fis.situacao_tributaria\n"
                                          " ORDER BY descricao"),
                           2, 1);
  if (v.isNull()) return;
  escreve("CODIGO_SITUACAO_TRIBUTARIA", v);
  // The exit sees the new code in the record and asks before recomputing, as it does after typing.
  DBEdit20Exit();
}

// A chosen code goes through DBEdit38Exit, which checks it again and recomputes the taxes.
void TF_NotasEntradaDetalheItemEspecie::b_pesquisa_st_ipiClick() {
  ui->DBEdit38->setFocus();
  const QVariant v = busca(QStringLiteral("SELECT descricao AS \"Descrição\","
                                          " codigo_situacao_ipi AS \"Código\"\n"
                                          "  FROM zorva_fis.situacao_tributaria_ipi\n"
                                          " ORDER BY descricao"),
                           2, 1);
  if (v.isNull()) return;
  escreve("SITUACAO_TRIBUTARIA_IPI", v);
  DBEdit38Exit();
}

// Ordered by code, though the search itself starts on the description in column 2.
void TF_NotasEntradaDetalheItemEspecie::b_base_creditoClick() {
  ui->DBEdit49->setFocus();
  const QVariant v = busca(QStringLiteral("SELECT codigo_credito AS \"Código\", descricao AS"
                                          " \"Descrição\"\n"
                                          "  FROM zorva_fis.base_credito_pis_cofins\n"
                                          " ORDER BY codigo_credito"),
                           1, 2);
  if (v.isNull()) return;
  escreve("CODIGO_BASE_CREDITO_PISCOFINS", v);
  DBEdit49Exit();
}

void TF_NotasEntradaDetalheItemEspecie::b_tipo_creditoClick() {
  ui->DBEdit50->setFocus();
  const QVariant v = busca(QStringLiteral("SELECT codigo_credito AS \"Código\", descricao AS"
                                          " \"Descrição\"\n"
                                          "  FROM zorva_fis.tipo_credito_pis_cofins\n"
                                          " ORDER BY codigo_credito"),
                           1, 2);
  if (v.isNull()) return;
  escreve("CODIGO_TIPO_CREDITO_PISCOFINS", v);
  DBEdit50Exit();
}

// Lists only situations with operacao 'E', the same condition DBEdit51Exit uses for the
// description, so a picked code is found there again.
void TF_NotasEntradaDetalheItemEspecie::b_sit_pis_cofinsClick() {
  ui->DBEdit51->setFocus();
  const QVariant v = busca(QStringLiteral("SELECT codigo_situacao_pis_cofins AS \"Código\","
                                          " descricao AS \"Descrição\"\n"
                                          "  FROM zorva_fis.situacao_tributaria_pis_cofins\n"
                                          " WHERE operacao = 'E'\n"
                                          " ORDER BY codigo_situacao_pis_cofins"),
                           1, 2);
  if (v.isNull()) return;
  escreve("SITUACAO_TRIBUTARIA_PIS", v);
  // Besides the description, this call brings in the default PIS and COFINS rates and recomputes
  // if the code differs from the one at opening.
  DBEdit51Exit();
}

// ---- the header's factory ------------------------------------------------------------

std::unique_ptr<EditorOutroItem> CriaEditorItemGado(TF_NotasEntradaDetalhe& cabecalho) {
  // The context links the editor to the header's own objects instead of copies, so edits reach the
  // header's item table directly. The header's data source must outlive the editor, whose controls
  // are bound to it.
  ContextoItemGado c;
  c.db = DataModule_Library->Database1;
  c.DS_ItemEspecieNota = cabecalho.DS_ItemEspecieNota;
  // Without a data source the table stays null; textoNota then returns empty texts for the states
  // and the company.
  c.Q_Nota_Entrada = cabecalho.DS_Nota_Entrada ? cabecalho.DS_Nota_Entrada->dataSet() : nullptr;
  return std::make_unique<TF_NotasEntradaDetalheItemEspecie>(std::move(c));
}
