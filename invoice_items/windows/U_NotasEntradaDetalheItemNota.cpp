/*
 * Edits one item of an incoming invoice: unit, quantity, weight, price and its ICMS, IPI,
 * PIS/COFINS and ISS fields. The constructor binds the controls to the fields of the header's
 * current row and ties leaving a control to a handler, which reads that row and writes
 * descriptions, amounts and zeros back into it. The look-up buttons write the chosen code and then
 * call the same handler, so picking and typing take one path. Showing the window replays the
 * situation handlers to set which tax fields are open. The tax amounts read the "Valor Total"
 * field, so that one must be written before them.
 */
#include "invoice_items/windows/U_NotasEntradaDetalheItemNota.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_RotinasInterface.h"
#include "invoice_items/rules/BuscasItem.h"
#include "invoice_items/rules/ConsultasOutrosItens.h"
#include "invoice_items/rules/ItemNota.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "ui_U_NotasEntradaDetalheItemNota.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"
#include "platform/widgets/EventErrors.h"

using item_nota::Decimal;
using item_nota::EfeitoSituacao;

namespace {

Decimal decimal(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::de(v.toDouble()); }

// Null stays apart from zero, so a rule can tell a missing type from type 0. The cast cuts the
// fraction: 2.9 gives 2.
std::optional<int> inteiro(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  return int(v.toDouble());
}

}  // namespace

// The base class is initialised first, so ctx.db is read before ctx is moved into ctx_. The body
// must use ctx_ from there on.
TF_NotasEntradaDetalheItemNota::TF_NotasEntradaDetalheItemNota(ContextoItemNota ctx)
    : JanelaOutroItem(ctx.db, nullptr),
      ui(std::make_unique<Ui::TF_NotasEntradaDetalheItemNota>()),
      ctx_(std::move(ctx)) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalheItemNota"));
  setWindowTitle(QStringLiteral("Detalhe dos Itens  da Nota de Entrada"));
  // Has to come before the table below, which copies the control pointers that setupUi creates.
  ui->setupUi(clientArea());
  // Pairs each control with the field it shows. The names must match the dataset's spelling
  // exactly, including "Valor Total" with its space, since the handlers read and write the same
  // names.
  const std::initializer_list<Ligacao> ligacoes = {
      {ui->DBEdit1, "DESCRICAO"},
      {ui->DBEdit2, "CODIGO_UNIDADE_MEDIDA"},
      {ui->DBText2, "DESCRICAO_UNIDADE_MEDIDA"},
      {ui->DBEdit3, "QUANTIDADE"},
      {ui->DBEdit4, "PESO"},
      {ui->DBEdit5, "VALOR_UNITARIO"},
      {ui->DBText1, "Valor Total"},
      {ui->DBEdit11, "CODIGO_CLASSIFICACAO_FISCAL"},
      {ui->DBText13, "DESCRICAO_CLASSIFICACAO_FISCAL"},
      {ui->DBEdit12, "NCM"},
      {ui->txtCfop, "DESCRICAO_NATUREZA_OPERACAO"},
      {ui->DBEdit9, "CODIGO_SITUACAO_TRIBUTARIA"},
      {ui->DBText3, "DESCRICAO_SITUACAO_TRIBUTARIA"},
      {ui->DBEdit6, "ALIQUOTA_ICMS"},
      {ui->DBEdit7, "REDUCAO_ICMS"},
      {ui->Edt_IcmsDiferido, "ICMS_DIFERIDO"},
      {ui->dbeValorIcms, "VALOR_ICMS_NFE"},
      {ui->DBEdit10, "SITUACAO_TRIBUTARIA_IPI"},
      {ui->DBText4, "DESCRICAO_SITUACAO_IPI"},
      {ui->DBEdit8, "ALIQUOTA_IPI"},
      {ui->dbeValorIpi, "VALOR_IPI"},
      {ui->dbeBaseCreditoPisCofins, "CODIGO_BASE_CREDITO_PISCOFINS"},
      {ui->txtDescBaseCreditoPisCofins, "DESCRICAO_BASE_CREDITO"},
      {ui->dbeTipoCreditoPisCofins, "CODIGO_TIPO_CREDITO_PISCOFINS"},
      {ui->txtDescTipoCreditoPisCofins, "DESCRICAO_TIPO_CREDITO"},
      {ui->dbeSituacaoTributariaPisCofins, "SITUACAO_TRIBUTARIA_PIS"},
      {ui->txtDescSituacaoTributariaPisCofins, "DESCRICAO_SITUACAO_PIS_COFINS"},
      {ui->dbeBaseCalculoPisCofins, "BASE_CALCULO_PIS"},
      {ui->dbeAliquotaPis, "ALIQUOTA_PERCENTUAL_PIS"},
      {ui->dbeValorPis, "VALOR_PIS_NFE"},
      {ui->dbeAliquotaCofins, "ALIQUOTA_PERCENTUAL_COFINS"},
      {ui->dbeValorCofins, "VALOR_COFINS_NFE"},
      {ui->dbeCreditoPresumidoPisCofins, "CRED_PRESUMIDO_PISCOFINS"},
      {ui->dbeBaseCalculoIss, "BASE_CALCULO_ISS"},
      {ui->dbeAliquotaIss, "ALIQUOTA_ISS"},
      {ui->dbeValorIss, "VALOR_ISS"},
  };
  liga(ctx_.DS_ItemNotaServico, ligacoes);

  using J = TF_NotasEntradaDetalheItemNota;
  sai(ui->DBEdit2, &J::DBEdit2Exit);
  // Quantity, weight and price share one handler because all three enter the line total.
  for (widgets::DbEdit* e : {ui->DBEdit3, ui->DBEdit4, ui->DBEdit5}) sai(e, &J::ValorTotalExit);
  // The ICMS amount depends on both the rate and the deferral, so leaving either one recomputes
  // it.
  sai(ui->DBEdit6, &J::IcmsExit);
  sai(ui->Edt_IcmsDiferido, &J::IcmsExit);
  sai(ui->DBEdit8, &J::DBEdit8Exit);
  sai(ui->DBEdit9, &J::DBEdit9Exit);
  sai(ui->DBEdit10, &J::DBEdit10Exit);
  sai(ui->DBEdit11, &J::DBEdit11Exit);
  sai(ui->dbeBaseCreditoPisCofins, &J::dbeBaseCreditoPisCofinsExit);
  sai(ui->dbeTipoCreditoPisCofins, &J::dbeTipoCreditoPisCofinsExit);
  sai(ui->dbeSituacaoTributariaPisCofins, &J::dbeSituacaoTributariaPisCofinsExit);
  sai(ui->dbeAliquotaPis, &J::dbeAliquotaPisExit);
  sai(ui->dbeAliquotaCofins, &J::dbeAliquotaCofinsExit);
  sai(ui->dbeBaseCalculoIss, &J::IssExit);
  sai(ui->dbeAliquotaIss, &J::IssExit);
  buscaPor(ui->DBEdit2, ui->SpeedButton1, &J::SpeedButton1Click);
  buscaPor(ui->DBEdit9, ui->SpeedButton2, &J::SpeedButton2Click);
  buscaPor(ui->DBEdit10, ui->SpeedButton3, &J::SpeedButton3Click);
  buscaPor(ui->DBEdit11, ui->b_classificacao_fiscal, &J::b_classificacao_fiscalClick);
  buscaPor(ui->dbeBaseCreditoPisCofins, ui->btnBaseCreditoPisCofins,
           &J::btnBaseCreditoPisCofinsClick);
  buscaPor(ui->dbeTipoCreditoPisCofins, ui->btnTipoCreditoPisCofins,
           &J::btnTipoCreditoPisCofinsClick);
  buscaPor(ui->dbeSituacaoTributariaPisCofins, ui->btnSituacaoTributariaPisCofins,
           &J::btnSituacaoTributariaPisCofinsClick);
  // Connected after setupUi, so the tab changes made while the pages are being built do not move
  // the focus.
  connect(ui->pcTrbutacao, &QTabWidget::currentChanged, this, &J::pcTrbutacaoChange);
  // Shown only: the CFOP's name and the descriptions.
  widgets::applyFieldState(ui->DBEdit12, widgets::FieldState::Editable);
  FirstTabField = ui->DBEdit2;
}

// Defaulted here and not in the class, because destroying the unique_ptr needs the complete Ui
// type, which only the generated header included above provides.
TF_NotasEntradaDetalheItemNota::~TF_NotasEntradaDetalheItemNota() = default;

// Computes the total from the row's present unit, price, quantity and weight, not from the stored
// "Valor Total", which may still hold the figure from before the change.
double TF_NotasEntradaDetalheItemNota::valorTotal() const {
  return item_nota::ValorTotal(texto("CODIGO_UNIDADE_MEDIDA"), decimal(valor("VALOR_UNITARIO")),
                               decimal(valor("QUANTIDADE")), decimal(valor("PESO")))
      .real();
}

// ---- showing -------------------------------------------------------------------------

void TF_NotasEntradaDetalheItemNota::FormShow() {
  TF_DetailGrid5::FormShow();
  // Without a callback the user counts as not authorised. The test is also needed because calling
  // an empty std::function throws.
  const bool autorizado =
      ctx_.usuario_autorizado_alterar_notas && ctx_.usuario_autorizado_alterar_notas();
  // Quantity, weight and price make up the total, so the three are opened or locked together, in
  // behaviour and in colour.
  for (widgets::DbEdit* e : {ui->DBEdit3, ui->DBEdit4, ui->DBEdit5}) {
    e->setReadOnly(!autorizado);
    widgets::applyFieldState(
        e, autorizado ? widgets::FieldState::Editable : widgets::FieldState::Locked);
  }
  // Replays the exit as if the user had left the field, to fill the description and set which ICMS
  // fields are open. It may also write zeros into the row.
  DBEdit9Exit();
  try {
    DBEdit10Exit();
  } catch (const widgets::SilentAbort&) {
    // The IPI situation was refused with its message: the window opens all the same,
    // without the rest of the showing.
    return;
  }
  dbeSituacaoTributariaPisCofinsExit();
  ui->pcTrbutacao->setCurrentWidget(ui->tbsIcms);
  // Comes last, because a change to the ICMS tab can move the focus to the situation field through
  // pcTrbutacaoChange; the first field wins only when focused afterwards.
  if (ui->DBEdit2->isEnabled()) ui->DBEdit2->setFocus();
}

// ---- values ----------------------------------------------------------------------------

void TF_NotasEntradaDetalheItemNota::ValorTotalExit() {
  // Passing through the fields without changing the record leaves both stored totals as they were.
  if (!RegistroAlterado(MainTable)) return;
  const double total = valorTotal();
  // This field feeds the label on the window and is what the ICMS, IPI, PIS and COFINS handlers
  // read as their total.
  escreve("Valor Total", total);
  // The stored total follows the line total, so that the tax lines follow the item.
  escreve("VALOR_TOTAL_ITEM", item_nota::ValorTotalItem(Decimal::de(total)).toDouble());
}

// Starts from the "Valor Total" field, so a changed quantity or price counts only once
// ValorTotalExit has written it.
void TF_NotasEntradaDetalheItemNota::IcmsExit() {
  escreve("VALOR_ICMS_NFE",
          item_nota::ValorIcms(decimal(valor("Valor Total")), decimal(valor("ALIQUOTA_ICMS")),
                               decimal(valor("ICMS_DIFERIDO")))
              .toDouble());
}

// Overwrites the amount without looking at what it held: a VALOR_IPI typed by hand lasts until the
// rate field is left again.
void TF_NotasEntradaDetalheItemNota::DBEdit8Exit() {
  escreve("VALOR_IPI",
          item_nota::ValorAliquota(decimal(valor("Valor Total")), decimal(valor("ALIQUOTA_IPI")))
              .toDouble());
}

void TF_NotasEntradaDetalheItemNota::dbeAliquotaPisExit() {
  escreve("VALOR_PIS_NFE", item_nota::ValorAliquota(decimal(valor("Valor Total")),
                                                    decimal(valor("ALIQUOTA_PERCENTUAL_PIS")))
                               .toDouble());
}

// PIS and COFINS are computed apart, each on leaving its own rate, so changing one does not touch
// the other's amount.
void TF_NotasEntradaDetalheItemNota::dbeAliquotaCofinsExit() {
  escreve("VALOR_COFINS_NFE", item_nota::ValorAliquota(decimal(valor("Valor Total")),
                                                       decimal(valor("ALIQUOTA_PERCENTUAL_COFINS")))
                                  .toDouble());
}

// With a total of 800, no base and a rate of 5, the base becomes 800 and the ISS is computed from
// 800 and 5. A base of 500 already present is kept. Once filled, even by this method, the base
// does not follow a later total; it is filled again only after being cleared. Without a rate, an
// empty base stays empty.
void TF_NotasEntradaDetalheItemNota::IssExit() {
  // A service's ISS: its base is the line total until one is typed.
  if (valor("BASE_CALCULO_ISS").isNull() && !valor("ALIQUOTA_ISS").isNull())
    escreve("BASE_CALCULO_ISS", valor("Valor Total"));
  escreve("VALOR_ISS", item_nota::ValorAliquota(decimal(valor("BASE_CALCULO_ISS")),
                                                decimal(valor("ALIQUOTA_ISS")))
                           .toDouble());
}

// ---- codes and situations ----------------------------------------------------------

void TF_NotasEntradaDetalheItemNota::DBEdit2Exit() {
  const QString unidade = texto("CODIGO_UNIDADE_MEDIDA");
  if (unidade.isEmpty()) return;
  escreve("DESCRICAO_UNIDADE_MEDIDA", outros_itens::DescricaoUnidadeMedida(unidade));
}

// Looks the code up and sets the ICMS fields by the type of the situation. An empty code clears
// the description.
void TF_NotasEntradaDetalheItemNota::DBEdit9Exit() {
  const QString codigo = texto("CODIGO_SITUACAO_TRIBUTARIA");
  const QVariant descricao =
      codigo.isEmpty() ? QVariant() : outros_itens::DescricaoSituacaoIcms(codigo);
  escreve("DESCRICAO_SITUACAO_TRIBUTARIA", descricao);
  // Without a description there is no known situation to judge by, so the rate, amount and
  // deferral keep their present state and values.
  if (descricao.isNull()) return;
  // A known situation without a type is treated as type 0 here, whereas the IPI handler passes the
  // missing type on as missing.
  const QVariant tipo = outros_itens::TipoSituacaoIcms(codigo);
  // Runs before the effect of the type is applied, so that a situation which clears the ICMS can
  // still disable the deferral field below. In the other order this call could open it again.
  HabilitaCampoDiferimento(codigo, ui->Edt_IcmsDiferido);
  const EfeitoSituacao e = item_nota::EfeitoSituacaoIcms(tipo.isNull() ? 0 : inteiro(tipo));
  estado(ui->DBEdit6, e == EfeitoSituacao::Habilita);
  estado(ui->dbeValorIcms, e == EfeitoSituacao::Habilita);
  // Three outcomes are possible: the enabling effect opens rate and amount, any other closes them,
  // and only this one also clears the values. Situations that merely close the fields keep the
  // figures in the row.
  if (e == EfeitoSituacao::ZeraEDesabilita) {
    estado(ui->Edt_IcmsDiferido, false);
    for (const char* c : {"ALIQUOTA_ICMS", "VALOR_ICMS_NFE", "ICMS_DIFERIDO"}) escreve(c, 0);
  }
}

// Unlike the ICMS exit, this one can refuse: it shows the message and throws SilentAbort. Callers
// must expect that; FormShow catches it so that the window still opens.
void TF_NotasEntradaDetalheItemNota::DBEdit10Exit() {
  const QString codigo = texto("SITUACAO_TRIBUTARIA_IPI");
  if (!codigo.isEmpty())
    escreve("DESCRICAO_SITUACAO_IPI", outros_itens::DescricaoSituacaoIpi(codigo));
  // An empty code is judged as a null description, even if the row still holds the text of an
  // earlier situation.
  const QVariant descricao = codigo.isEmpty() ? QVariant() : valor("DESCRICAO_SITUACAO_IPI");
  if (auto msg = item_nota::VerificaSituacaoIpi(descricao)) {
    widgets::Dialogs::error(*msg);
    // The field may sit on a tab that is not showing, and then the focus stays where it is.
    if (ui->DBEdit10->isVisible()) ui->DBEdit10->setFocus();
    throw widgets::SilentAbort();
  }
  const QVariant tipo = outros_itens::TipoSituacaoIpi(codigo);
  const bool habilita = item_nota::EfeitoSituacaoIpi(inteiro(tipo)) == EfeitoSituacao::Habilita;
  estado(ui->DBEdit8, habilita);
  estado(ui->dbeValorIpi, habilita);
  // A closed field must not leave an old rate or amount in the row, so both are set to zero.
  if (!habilita) {
    escreve("ALIQUOTA_IPI", 0);
    escreve("VALOR_IPI", 0);
  }
}

// The description and the classification's id change together with the code; clearing the code
// clears both, so the row does not keep the id of a classification it no longer names.
void TF_NotasEntradaDetalheItemNota::DBEdit11Exit() {
  const QVariant codigo = valor("CODIGO_CLASSIFICACAO_FISCAL");
  if (codigo.isNull() || codigo.toString().isEmpty()) {
    escreve("DESCRICAO_CLASSIFICACAO_FISCAL", QString());
    escreve("ID_CLASSIFICACAO_FISCAL", QVariant());
    return;
  }
  const auto c = outros_itens::LeClassificacaoFiscal(codigo.toString());
  escreve("DESCRICAO_CLASSIFICACAO_FISCAL", c.descricao);
  escreve("ID_CLASSIFICACAO_FISCAL", c.id);
}

void TF_NotasEntradaDetalheItemNota::dbeBaseCreditoPisCofinsExit() {
  // Tests the text on the control, not the field, and turns an emptied box into a null code rather
  // than leaving whatever the field held.
  if (ui->dbeBaseCreditoPisCofins->text().isEmpty()) {
    escreve("CODIGO_BASE_CREDITO_PISCOFINS", QVariant());
    escreve("DESCRICAO_BASE_CREDITO", QVariant());
    return;
  }
  escreve("DESCRICAO_BASE_CREDITO",
          outros_itens::DescricaoBaseCredito(valor("CODIGO_BASE_CREDITO_PISCOFINS").toDouble()));
}

void TF_NotasEntradaDetalheItemNota::dbeTipoCreditoPisCofinsExit() {
  if (ui->dbeTipoCreditoPisCofins->text().isEmpty()) {
    escreve("CODIGO_TIPO_CREDITO_PISCOFINS", QVariant());
    escreve("DESCRICAO_TIPO_CREDITO", QVariant());
    return;
  }
  escreve("DESCRICAO_TIPO_CREDITO",
          outros_itens::DescricaoTipoCredito(valor("CODIGO_TIPO_CREDITO_PISCOFINS").toDouble()));
}

// Clearing the code empties the PIS and COFINS situations together with the description. The check
// at the end runs in both cases: "50" is passed as 50, and a cleared code as 0, because toInt on
// empty text gives 0.
void TF_NotasEntradaDetalheItemNota::dbeSituacaoTributariaPisCofinsExit() {
  if (!ui->dbeSituacaoTributariaPisCofins->text().isEmpty()) {
    escreve("DESCRICAO_SITUACAO_PIS_COFINS",
            outros_itens::DescricaoSituacaoPisCofinsEntrada(texto("SITUACAO_TRIBUTARIA_PIS")));
  } else {
    for (const char* c :
         {"SITUACAO_TRIBUTARIA_PIS", "SITUACAO_TRIBUTARIA_COFINS", "DESCRICAO_SITUACAO_PIS_COFINS"})
      escreve(c, QVariant());
  }
  verifica_situacao_pis_cofins(texto("SITUACAO_TRIBUTARIA_PIS").toInt());
}

// Opens or closes the PIS and COFINS rates and amounts by the type of the situation. A missing
// type counts as 0, which also means the optional is dereferenced only when it holds a value.
void TF_NotasEntradaDetalheItemNota::verifica_situacao_pis_cofins(int codigo) {
  const QVariant tipo = outros_itens::TipoSituacaoPisCofins(codigo);
  const bool habilita = item_nota::EfeitoSituacaoPisCofins(tipo.isNull() ? 0 : *inteiro(tipo)) ==
                        EfeitoSituacao::Habilita;
  // Clears the rates, the amounts and the presumed credit, but leaves the calculation base as it
  // is.
  if (!habilita)
    for (const char* c : {"ALIQUOTA_PERCENTUAL_PIS", "VALOR_PIS_NFE", "ALIQUOTA_PERCENTUAL_COFINS",
                          "VALOR_COFINS_NFE", "CRED_PRESUMIDO_PISCOFINS"})
      escreve(c, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{ui->dbeAliquotaPis, ui->dbeAliquotaCofins,
                                                    ui->dbeValorPis, ui->dbeValorCofins})
    estado(w, habilita);
}

// ---- look-ups ------------------------------------------------------------------------

void TF_NotasEntradaDetalheItemNota::SpeedButton1Click() {
  const QVariant v = pesquisa(ui->DBEdit2, item_buscas::UnidadeMedidaNota());
  // A null result means nothing was picked, and the item stays untouched. The other look-ups
  // follow the same rule.
  if (v.isNull()) return;
  escreve("CODIGO_UNIDADE_MEDIDA", v);
  DBEdit2Exit();
}

void TF_NotasEntradaDetalheItemNota::SpeedButton2Click() {
  const QVariant v = pesquisa(ui->DBEdit9, item_buscas::SituacaoIcmsNota());
  if (v.isNull()) return;
  escreve("CODIGO_SITUACAO_TRIBUTARIA", v);
  DBEdit9Exit();
}

void TF_NotasEntradaDetalheItemNota::SpeedButton3Click() {
  const QVariant v = pesquisa(ui->DBEdit10, item_buscas::SituacaoIpiNota());
  if (v.isNull()) return;
  escreve("SITUACAO_TRIBUTARIA_IPI", v);
  // The code is already in the row when this exit refuses it, so a refused pick stays in the field
  // for the user to correct.
  DBEdit10Exit();
}

void TF_NotasEntradaDetalheItemNota::b_classificacao_fiscalClick() {
  const QVariant v = pesquisa(ui->DBEdit11, item_buscas::ClassificacaoFiscalNota());
  if (v.isNull()) return;
  escreve("CODIGO_CLASSIFICACAO_FISCAL", v);
  DBEdit11Exit();
}

void TF_NotasEntradaDetalheItemNota::btnBaseCreditoPisCofinsClick() {
  // Focuses the field itself, when it is enabled, and gives the look-up no control, where the
  // look-ups above hand theirs over.
  if (ui->dbeBaseCreditoPisCofins->isEnabled()) ui->dbeBaseCreditoPisCofins->setFocus();
  const QVariant v = pesquisa(nullptr, item_buscas::BaseCreditoNota());
  if (v.isNull()) return;
  escreve("CODIGO_BASE_CREDITO_PISCOFINS", v);
  // Relies on the bound control already showing the new code: the handler tests the control's text
  // and would set the code back to null if it were still empty.
  dbeBaseCreditoPisCofinsExit();
}

void TF_NotasEntradaDetalheItemNota::btnTipoCreditoPisCofinsClick() {
  if (ui->dbeTipoCreditoPisCofins->isEnabled()) ui->dbeTipoCreditoPisCofins->setFocus();
  const QVariant v = pesquisa(nullptr, item_buscas::TipoCreditoNota());
  if (v.isNull()) return;
  escreve("CODIGO_TIPO_CREDITO_PISCOFINS", v);
  dbeTipoCreditoPisCofinsExit();
}

void TF_NotasEntradaDetalheItemNota::btnSituacaoTributariaPisCofinsClick() {
  if (ui->dbeSituacaoTributariaPisCofins->isEnabled())
    ui->dbeSituacaoTributariaPisCofins->setFocus();
  const QVariant v = pesquisa(nullptr, item_buscas::SituacaoPisCofinsNota());
  if (v.isNull()) return;
  escreve("SITUACAO_TRIBUTARIA_PIS", v);
  // One pick sets both situations, since the window has a single field for PIS and COFINS and only
  // the PIS code is bound to it.
  escreve("SITUACAO_TRIBUTARIA_COFINS", v);
  dbeSituacaoTributariaPisCofinsExit();
}

// Moves the focus to the first code field of the tab just opened. Tabs other than these three
// yield no field, and the visibility test keeps the focus still while the window is not yet shown.
void TF_NotasEntradaDetalheItemNota::pcTrbutacaoChange(int) {
  QWidget* pagina = ui->pcTrbutacao->currentWidget();
  QWidget* campo = pagina == ui->tbsIcms        ? static_cast<QWidget*>(ui->DBEdit9)
                   : pagina == ui->tbsIpi       ? static_cast<QWidget*>(ui->DBEdit10)
                   : pagina == ui->tbsPisCofins ? static_cast<QWidget*>(ui->dbeBaseCreditoPisCofins)
                                                : nullptr;
  if (campo && campo->isEnabled() && campo->isVisible()) campo->setFocus();
}

// ---- the header's factory ------------------------------------------------------------

std::unique_ptr<EditorOutroItem> CriaEditorItemNota(TF_NotasEntradaDetalhe& cabecalho) {
  ContextoItemNota c;
  // The callback keeps this plain pointer and the data source belongs to the header too, so the
  // header must outlive the editor. The permission is asked each time the window is shown, not
  // fixed here.
  TF_NotasEntradaDetalhe* h = &cabecalho;
  // DataModule_Library is dereferenced without a test, so it must have been created before an
  // editor is requested.
  c.db = DataModule_Library->Database1;
  c.DS_ItemNotaServico = cabecalho.DS_ItemNotaServico;
  c.usuario_autorizado_alterar_notas = [h] { return h->usuario_autorizado_alterar_notas(); };
  return std::make_unique<TF_NotasEntradaDetalheItemNota>(std::move(c));
}
