/*
 * Editor window for one returned item of an incoming invoice. Entering a field stores the row's
 * value as old; leaving it compares the new value and, on a change, recomputes. Two methods do the
 * derived work: verifica_situacao_tributaria applies what the tax situations decide and stores the
 * tax type in the row, and recalcula_impostos, which reads that type, computes the values, so the
 * check goes first where both run. Both fill an input structure, call a devolucao function and
 * write the answer back with poe. A refused entry is reported by throwing SilentAbort, which
 * FormShow catches for the checks it runs itself.
 */
#include "invoice_items/windows/U_NotasEntradaDetalheItemDevolucao.h"

#include <QAction>
#include <QEvent>
#include <QTabWidget>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_RotinasInterface.h"
#include "invoice_items/rules/BuscasItem.h"
#include "invoice_items/rules/CodigosFiscaisItem.h"
#include "invoice_items/rules/ConsultasItemEstoque.h"
#include "invoice_items/rules/ConsultasOutrosItens.h"
#include "invoice_items/rules/ItemDevolucao.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemApoio.h"
#include "invoices/windows/RegrasTributarias.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "invoices/windows/VistaControle.h"
#include "ui_U_NotasEntradaDetalheItemDevolucao.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"

using namespace item_apoio;
using J = TF_NotasEntradaDetalheItemDevolucao;

namespace {

devolucao::Quantidade QuantidadeDe(const data::DataSet& ds, const QString& nome) {
  return devolucao::Quantidade::de(Numero(ds, nome));
}
devolucao::Preco PrecoDe(const data::DataSet& ds, const QString& nome) {
  return devolucao::Preco::de(Numero(ds, nome));
}

// A column's value as the remembered texts hold it (null: empty).
QString TextoLembrado(const data::DataSet& ds, const QString& nome) {
  // Null gives an empty text and a stored 0 a non-empty one, so filling an empty column with 0
  // counts as a change, which a comparison of numbers could miss.
  return Nulo(ds, nome) ? QString() : Coluna(ds, nome).toString();
}

}  // namespace

// The base class is initialised before the members, so contexto.db is read before contexto is
// moved into ctx_.
TF_NotasEntradaDetalheItemDevolucao::TF_NotasEntradaDetalheItemDevolucao(
    ContextoEditorDevolucao contexto, QWidget* parent)
    : JanelaOutroItem(contexto.db, parent),
      ctx_(std::move(contexto)),
      ui(std::make_unique<Ui::TF_NotasEntradaDetalheItemDevolucao>()) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalheItemDevolucao"));
  setWindowTitle(QStringLiteral("Detalhes Item Entrada - Devolução"));
  resize(780, 560);
  ui->setupUi(clientArea());

  // These members are plain pointers to the widgets of the generated form and own nothing. They
  // have to be set before ligaCampos and ligaEventos, which bind the controls and attach their
  // handlers through them.
  Panel1 = ui->Panel1;
  Panel2 = ui->Panel2;
  GroupBox4 = ui->GroupBox4;
  DBEdit1 = ui->DBEdit1;
  b_produto = ui->b_produto;
  DBText2 = ui->DBText2;
  DBEdit3 = ui->DBEdit3;
  DBEdit2 = ui->DBEdit2;
  DBEdit7 = ui->DBEdit7;
  DBEdit4 = ui->DBEdit4;
  DBText1 = ui->DBText1;
  DBEdit5 = ui->DBEdit5;
  DBEditCFOP = ui->DBEditCFOP;
  btn_cfop = ui->btn_cfop;
  DBText5 = ui->DBText5;
  DBEditSeguro = ui->DBEditSeguro;
  DBEditFrete = ui->DBEditFrete;
  PageControl2 = ui->PageControl2;
  TabSheet3 = ui->TabSheet3;
  TabSheet4 = ui->TabSheet4;
  TabSheet5 = ui->TabSheet5;
  TabSheet6 = ui->TabSheet6;
  DBEdtSTributariaICMS = ui->DBEdtSTributariaICMS;
  btn_STributaria = ui->btn_STributaria;
  DBText6 = ui->DBText6;
  DBEdtAliquotaICMS = ui->DBEdtAliquotaICMS;
  DBEdtReducaoICMS = ui->DBEdtReducaoICMS;
  DBEdtBCICMS = ui->DBEdtBCICMS;
  DBEdtValorICMS = ui->DBEdtValorICMS;
  edtIcmsDiferido = ui->edtIcmsDiferido;
  DBEdtBCICMSST = ui->DBEdtBCICMSST;
  DBEdtAliquotaICMSST = ui->DBEdtAliquotaICMSST;
  DBEdtReducaoICMSST = ui->DBEdtReducaoICMSST;
  DBEdtValorICMSST = ui->DBEdtValorICMSST;
  DBEditSTributariaIPI = ui->DBEditSTributariaIPI;
  Btn_STributariaIPI = ui->Btn_STributariaIPI;
  DBText13 = ui->DBText13;
  DBEdtAliquotaIPI = ui->DBEdtAliquotaIPI;
  DBEdtBCIPI = ui->DBEdtBCIPI;
  DBEdtValorImpostoIPI = ui->DBEdtValorImpostoIPI;
  DBEdit49 = ui->DBEdit49;
  b_base_credito = ui->b_base_credito;
  DBText14 = ui->DBText14;
  DBEdit50 = ui->DBEdit50;
  b_tipo_credito = ui->b_tipo_credito;
  DBText15 = ui->DBText15;
  DBEdit51 = ui->DBEdit51;
  b_sit_pis_cofins = ui->b_sit_pis_cofins;
  DBText16 = ui->DBText16;
  DBEdit52 = ui->DBEdit52;
  DBEdit53 = ui->DBEdit53;
  DBEdit56 = ui->DBEdit56;
  DBEdit54 = ui->DBEdit54;
  DBEdit57 = ui->DBEdit57;

  ligaCampos();
  ligaEventos();
  FirstTabField = DBEditCFOP;
}

// Defined here because destroying ui needs the complete generated Ui class, which this source
// includes.
TF_NotasEntradaDetalheItemDevolucao::~TF_NotasEntradaDetalheItemDevolucao() = default;

// ---- rows -------------------------------------------------------------------------------

data::Query& J::item() const { return MainTable ? *MainTable : *ctx_.Q_Item_Devolucao; }
// Dereferenced without a null test: the context must carry the invoice query for as long as the
// window is used.
const data::Query& J::nota() const { return *ctx_.Q_Nota_Entrada; }

QVariant J::valorItem(const char* campo) const {
  return Coluna(item(), QString::fromLatin1(campo));
}
QString J::textoItem(const char* campo) const { return Texto(item(), QString::fromLatin1(campo)); }
double J::numeroItem(const char* campo) const { return Numero(item(), QString::fromLatin1(campo)); }

// Writes a derived value to the item row. A column the query does not have is skipped, and
// PoeColuna drops the write when the row is only being shown, so the same handlers can run while
// an item is merely viewed.
void J::poe(const char* campo, const QVariant& v) {
  if (item().findField(QString::fromLatin1(campo)))
    PoeColuna(item(), QString::fromLatin1(campo), v);
}

// Refuses an entry and does not return: it ends in a throw, and callers rely on that to skip the
// rest of their handler. An empty text shows no message.
void J::recusa(QWidget* campo, const QString& texto, QWidget* pagina) {
  // The page comes first: a control on a hidden tab page is not visible, so the focus test below
  // would fail and the focus would stay where it was.
  if (pagina) PageControl2->setCurrentWidget(pagina);
  if (!texto.isEmpty()) widgets::Dialogs::error(texto);
  if (campo && campo->isVisible() && campo->isEnabled()) campo->setFocus();
  throw widgets::SilentAbort();
}

// ---- wiring -------------------------------------------------------------------------------

void J::ligaCampos() {
  // The description labels are bound to columns of the row as well, so a description written with
  // poe reaches its label through the binding. BASE_CALCULO_PIS is the one base shown for PIS and
  // COFINS; BASE_CALCULO_COFINS is written by recalcula_impostos but has no control in this list.
  const std::initializer_list<Ligacao> ligacoes = {
      {DBEdit1, "CODIGO_PRODUTO"},
      {DBText2, "DESCRICAO_PRODUTO"},
      {DBEdit3, "QUANTIDADE"},
      {DBEdit2, "PESO"},
      {DBEdit7, "CODIGO_UNIDADE_MEDIDA"},
      {DBEdit4, "VALOR_UNITARIO"},
      {DBText1, "VALOR_TOTAL"},
      {DBEdit5, "NCM"},
      {DBEditCFOP, "CODIGO_NATUREZA_OPERACAO"},
      {DBText5, "DESCRICAO_NATUREZA_OPERACAO"},
      {DBEditSeguro, "VALOR_SEGURO"},
      {DBEditFrete, "VALOR_FRETE"},
      {DBEdtSTributariaICMS, "SITUACAO_TRIBUTARIA_ICMS"},
      {DBText6, "DESCRICAO_SITUACAO_TRIBUTARIA"},
      {DBEdtAliquotaICMS, "ALIQUOTA_ICMS_NFE"},
      {DBEdtReducaoICMS, "REDUCAO_BASE_ICMS"},
      {DBEdtBCICMS, "BASE_CALCULO_ICMS"},
      {DBEdtValorICMS, "VALOR_ICMS_NFE"},
      {edtIcmsDiferido, "ICMS_DIFERIDO"},
      {DBEdtBCICMSST, "BASE_CALCULO_ICMS_ST"},
      {DBEdtAliquotaICMSST, "ALIQUOTA_ICMS_ST"},
      {DBEdtReducaoICMSST, "ALIQUOTA_REDUCAO_ICMS_ST"},
      {DBEdtValorICMSST, "VALOR_ICMS_ST"},
      {DBEditSTributariaIPI, "SITUACAO_TRIBUTARIA_IPI"},
      {DBText13, "DESCRICAO_SITUACAO_IPI"},
      {DBEdtAliquotaIPI, "ALIQUOTA_IPI_NFE"},
      {DBEdtBCIPI, "BASE_CALCULO_IPI"},
      {DBEdtValorImpostoIPI, "VALOR_IPI_NFE"},
      {DBEdit49, "CODIGO_BASE_CREDITO"},
      {DBText14, "DESCRICAO_BASE_CREDITO"},
      {DBEdit50, "CODIGO_TIPO_CREDITO"},
      {DBText15, "DESCRICAO_TIPO_CREDITO"},
      {DBEdit51, "SITUACAO_TRIBUTARIA_PIS"},
      {DBText16, "DESCRICAO_SITUACAO_PIS"},
      {DBEdit52, "BASE_CALCULO_PIS"},
      {DBEdit53, "ALIQUOTA_PERCENTUAL_PIS"},
      {DBEdit56, "VALOR_PIS_NFE"},
      {DBEdit54, "ALIQUOTA_PERCENTUAL_COFINS"},
      {DBEdit57, "VALOR_COFINS_NFE"},
  };
  liga(ctx_.DS_Item_Devolucao, ligacoes);
  // The unit is the product's, and the ST fields follow the ICMS situation.
  estado(DBEdit7, false, false);
  // Disabled to begin with; verifica_situacao_tributaria sets the same four again from its answer
  // on substitution.
  for (QWidget* w : std::initializer_list<QWidget*>{DBEdtBCICMSST, DBEdtAliquotaICMSST,
                                                    DBEdtReducaoICMSST, DBEdtValorICMSST})
    estado(w, false, false);
}

void J::ligaEventos() {
  // Registers an enter handler: the member function is kept in aoEntrar_ under its widget and the
  // window becomes the widget's event filter. The map holds one handler per widget, so a second
  // call for the same widget would replace the first.
  auto entra = [this](QWidget* w, void (J::*m)()) {
    aoEntrar_.insert(w, [this, m] { (this->*m)(); });
    w->installEventFilter(this);
  };

  sai(DBEdit1, &J::DBEdit1Exit);
  buscaPor(DBEdit1, b_produto, &J::b_produtoClick);
  entra(DBEdit3, &J::DBEdit3Enter);
  sai(DBEdit3, &J::DBEdit3Exit);
  sai(DBEdit4, &J::DBEdit4Exit);
  // The unit shares the weight's handlers: leaving either refreshes the total, but the taxes are
  // recomputed only when PESO itself has changed.
  for (widgets::DbEdit* e : {DBEdit2, DBEdit7}) {
    entra(e, &J::DBEdit2Enter);
    sai(e, &J::DBEdit2Exit);
  }
  // The NCM shares the CFOP's handlers, so leaving it validates the CFOP again and reruns the
  // three situation checks.
  for (widgets::DbEdit* e : {DBEditCFOP, DBEdit5}) {
    entra(e, &J::DBEditCFOPEnter);
    sai(e, &J::DBEditCFOPExit);
    buscaPor(e, btn_cfop, &J::btn_cfopClick);
  }
  entra(DBEditSeguro, &J::DBEditSeguroEnter);
  sai(DBEditSeguro, &J::DBEditSeguroExit);
  entra(DBEditFrete, &J::DBEditFreteEnter);
  sai(DBEditFrete, &J::DBEditFreteExit);
  entra(DBEdtSTributariaICMS, &J::DBEdtSTributariaICMSEnter);
  sai(DBEdtSTributariaICMS, &J::DBEdtSTributariaICMSExit);
  buscaPor(DBEdtSTributariaICMS, btn_STributaria, &J::btn_STributariaClick);
  entra(DBEdtAliquotaICMS, &J::DBEdtAliquotaICMSEnter);
  sai(DBEdtAliquotaICMS, &J::DBEdtAliquotaICMSExit);
  entra(DBEdtReducaoICMS, &J::DBEdtReducaoICMSEnter);
  sai(DBEdtReducaoICMS, &J::DBEdtReducaoICMSExit);
  sai(edtIcmsDiferido, &J::edtIcmsDiferidoExit);
  entra(DBEdtReducaoICMSST, &J::DBEdtReducaoICMSSTEnter);
  sai(DBEdtReducaoICMSST, &J::DBEdtReducaoICMSSTExit);
  entra(DBEdtAliquotaICMSST, &J::DBEdtAliquotaICMSSTEnter);
  sai(DBEdtAliquotaICMSST, &J::DBEdtAliquotaICMSSTExit);
  entra(DBEditSTributariaIPI, &J::DBEditSTributariaIPIEnter);
  sai(DBEditSTributariaIPI, &J::DBEditSTributariaIPIExit);
  buscaPor(DBEditSTributariaIPI, Btn_STributariaIPI, &J::Btn_STributariaIPIClick);
  entra(DBEdtAliquotaIPI, &J::DBEdtAliquotaIPIEnter);
  sai(DBEdtAliquotaIPI, &J::DBEdtAliquotaIPIExit);
  sai(DBEdit49, &J::DBEdit49Exit);
  buscaPor(DBEdit49, b_base_credito, &J::b_base_creditoClick);
  sai(DBEdit50, &J::DBEdit50Exit);
  buscaPor(DBEdit50, b_tipo_credito, &J::b_tipo_creditoClick);
  sai(DBEdit51, &J::DBEdit51Exit);
  buscaPor(DBEdit51, b_sit_pis_cofins, &J::b_sit_pis_cofinsClick);
  sai(DBEdit53, &J::DBEdit53Exit);
  sai(DBEdit54, &J::DBEdit54Exit);
}

bool J::eventFilter(QObject* o, QEvent* e) {
  // The handler runs before the event goes on to the base filter, and the event is not consumed,
  // so the control still takes the focus as usual. Qt also sends FocusIn when the window becomes
  // active again, and the old value is then read from the row once more.
  if (e->type() == QEvent::FocusIn)
    if (auto it = aoEntrar_.constFind(o); it != aoEntrar_.constEnd()) it.value()();
  return TF_DetailGrid5::eventFilter(o, e);
}

// ---- show -------------------------------------------------------------------------------

bool J::saidaNaAbertura(void (J::*saida)()) {
  // Turns a refusal into false so that FormShow can go on with the next check. Only SilentAbort is
  // caught; another exception leaves FormShow.
  try {
    (this->*saida)();
    return true;
  } catch (const widgets::SilentAbort&) {
    return false;
  }
}

void J::FormShow() {
  TF_DetailGrid5::FormShow();
  PageControl2->setCurrentIndex(0);
  // The callback is tested before the call because calling an empty std::function throws. Without
  // a callback the user counts as not authorised.
  const bool autorizado =
      ctx_.usuario_autorizado_alterar_notas && ctx_.usuario_autorizado_alterar_notas();
  for (widgets::DbEdit* e : {DBEdit3, DBEdit2, DBEdit4})
    widgets::applyFieldState(
        e, autorizado ? widgets::FieldState::Editable : widgets::FieldState::Locked);

  // The remembered values start from this item (never from the one shown before).
  const data::Query& i = item();
  // Old and new start equal, so the situation exits run at the end of this method do not take an
  // unchanged situation for a new one and recompute the taxes merely because the window was
  // opened. The ICMS rate and reduction are remembered as numbers, the others below as texts,
  // except the CFOP.
  aliq_Old = aliq_New = Numero(i, QStringLiteral("ALIQUOTA_ICMS_NFE"));
  aliq_red_Old = aliq_red_New = Numero(i, QStringLiteral("REDUCAO_BASE_ICMS"));
  sit_trib_Old = sit_trib_New = TextoLembrado(i, QStringLiteral("SITUACAO_TRIBUTARIA_ICMS"));
  qtde_Old = qtde_New = TextoLembrado(i, QStringLiteral("QUANTIDADE"));
  peso_Old = peso_New = TextoLembrado(i, QStringLiteral("PESO"));
  valor_seguro_Old = valor_seguro_New = TextoLembrado(i, QStringLiteral("VALOR_SEGURO"));
  valor_frete_Old = valor_frete_New = TextoLembrado(i, QStringLiteral("VALOR_FRETE"));
  sit_trib_IPI_Old = sit_trib_IPI_New = TextoLembrado(i, QStringLiteral("SITUACAO_TRIBUTARIA_IPI"));
  aliq_IPI_Old = aliq_IPI_New = TextoLembrado(i, QStringLiteral("ALIQUOTA_IPI_NFE"));
  aliq_icms_st_Old = aliq_icms_st_New = TextoLembrado(i, QStringLiteral("ALIQUOTA_ICMS_ST"));
  aliq_red_icms_st_Old = aliq_red_icms_st_New =
      TextoLembrado(i, QStringLiteral("ALIQUOTA_REDUCAO_ICMS_ST"));
  CFOP_Old = Numero(i, QStringLiteral("CODIGO_NATUREZA_OPERACAO"));

  PageControl2->setCurrentWidget(TabSheet3);
  // Kept for recalcula_impostos, which reads this member and not the database, so it has to be set
  // before the exits below can trigger a recompute. Valor_Total looks the value up itself.
  ramoAtividade = RamoAtividadeEmpresa(Numero(nota(), QStringLiteral("CODIGO_EMPRESA")));
  verifica_situacao_tributaria(
      textoItem("SITUACAO_TRIBUTARIA_ICMS"), textoItem("SITUACAO_TRIBUTARIA_IPI"),
      textoItem("SITUACAO_TRIBUTARIA_PIS"), textoItem("SITUACAO_TRIBUTARIA_COFINS"), true);
  // Quantity, weight and price are the return's: shown, never changed here.
  HabilitaControlesFilhos(Panel1, false);

  // The three situations checked as the window opens; each runs whatever the one
  // before it answered, and the window opens on the first refused one.
  const struct {
    void (J::*saida)();
    QWidget* campo;
    QWidget* pagina;
  } saidas[] = {{&J::DBEdtSTributariaICMSExit, DBEdtSTributariaICMS, TabSheet3},
                {&J::DBEditSTributariaIPIExit, DBEditSTributariaIPI, TabSheet5},
                {&J::DBEdit51Exit, DBEdit51, TabSheet6}};
  QWidget* recusado = nullptr;
  QWidget* paginaRecusada = nullptr;
  // The exit call stands first in the condition on purpose: with !recusado first, the short
  // circuit would skip the remaining exits after one refusal. If ICMS and PIS are both refused,
  // all three still run and recusado stays on the ICMS field.
  for (const auto& s : saidas)
    if (!saidaNaAbertura(s.saida) && !recusado) {
      recusado = s.campo;
      paginaRecusada = s.pagina;
    }
  if (recusado) {
    // Each refusal may have moved the window to its own page, so the page of the first one is
    // selected again before its field takes the focus.
    PageControl2->setCurrentWidget(paginaRecusada);
    if (recusado->isEnabled()) recusado->setFocus();
  } else {
    PageControl2->setCurrentWidget(TabSheet3);
  }
}

// ---- computations ---------------------------------------------------------------------

void J::Valor_Total() {
  // Works in Edit state only. An inserted row gets its VALOR_TOTAL from recalcula_impostos, whose
  // writes go through in Insert state too.
  if (item().state() != data::DataSetState::Edit) return;
  const data::Query& i = item();
  const QString ramo = RamoAtividadeEmpresa(Numero(nota(), QStringLiteral("CODIGO_EMPRESA")));
  // Quantity and weight are both of type Quantidade, so the compiler would not notice them
  // swapped. The activity and the unit go along with them because the total is worked out for that
  // pair.
  const money::Money total = devolucao::ValorTotal(
      ramo, Texto(i, QStringLiteral("CODIGO_UNIDADE_MEDIDA")),
      QuantidadeDe(i, QStringLiteral("QUANTIDADE")), QuantidadeDe(i, QStringLiteral("PESO")),
      PrecoDe(i, QStringLiteral("VALOR_UNITARIO")));
  PoeColuna(item(), QStringLiteral("VALOR_TOTAL"), total);
}

// Applies what the tax situations decide: it enables or disables fields, zeroes columns and writes
// the IPI, PIS and COFINS figures that come back. The codes are taken from the parameters, but the
// total and the rates are read from the row, so VALOR_TOTAL must be up to date before the call.
void J::verifica_situacao_tributaria(const QString& situacao_icms, const QString& situacao_ipi,
                                     const QString& situacao_pis, const QString& situacao_cofins,
                                     bool atualiza) {
  Q_UNUSED(situacao_cofins);  // one situation serves PIS and COFINS
  devolucao::EntradaSituacoes e;
  e.tipos = outros_itens::SituacoesDevolucao(db(), situacao_icms, situacao_ipi, situacao_pis);
  const data::Query& i = item();
  e.valorTotal = ValorDe(i, QStringLiteral("VALOR_TOTAL"));
  e.aliquotaIpi = AliquotaDe(i, QStringLiteral("ALIQUOTA_IPI_NFE"));
  e.aliquotaPis = AliquotaDe(i, QStringLiteral("ALIQUOTA_PERCENTUAL_PIS"));
  e.aliquotaCofins = AliquotaDe(i, QStringLiteral("ALIQUOTA_PERCENTUAL_COFINS"));
  e.atualiza = atualiza;
  const devolucao::ResultadoSituacoes r = devolucao::VerificaSituacaoTributaria(e);

  // Stored in the row because recalcula_impostos reads the type from there. A recompute run before
  // this check would still work with the type of the previous situation.
  poe("CODIGO_TIPO_TRIBUTACAO_ICMS", r.tipoTributacaoIcms);
  HabilitaCampoDiferimento(textoItem("SITUACAO_TRIBUTARIA_ICMS"), edtIcmsDiferido,
                           e.tipos.diferimento);
  estado(DBEdtReducaoICMS, r.reducaoHabilitada, false);
  // There is no else: when the answer does not ask for the ICMS base, the field keeps the state it
  // already has.
  if (r.habilitaBaseIcms) estado(DBEdtBCICMS, true, false);
  if (r.zeraReducao) poe("REDUCAO_BASE_ICMS", 0);
  // Rate and value are zeroed together. A rate the user has just typed for such a situation is
  // back at 0 before the recompute that follows reads it.
  if (r.zeraIcms) {
    poe("ALIQUOTA_ICMS_NFE", 0);
    poe("VALOR_ICMS_NFE", 0);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{DBEdtBCICMSST, DBEdtAliquotaICMSST,
                                                    DBEdtReducaoICMSST, DBEdtValorICMSST})
    estado(w, r.substituicao, false);
  // This column is the switch recalcula_impostos reads for substitution. Without substitution the
  // base, rate, reduction and value go to 0 with it: an item with rate 18 that passes to a
  // situation without substitution and back again finds 0, and the rate has to be entered anew.
  if (r.substituicao) {
    poe("SUBSTITUICAO_TRIBUTARIA", 1);
  } else {
    for (const char* c : {"BASE_CALCULO_ICMS_ST", "SUBSTITUICAO_TRIBUTARIA", "ALIQUOTA_ICMS_ST",
                          "ALIQUOTA_REDUCAO_ICMS_ST", "VALOR_ICMS_ST"})
      poe(c, 0);
  }
  // An absent result leaves its column as it is, while a result of 0 is written. The two must stay
  // distinct, or a tax the check has no answer for would be wiped out.
  auto poeValor = [this](const char* c, const std::optional<money::Money>& v) {
    if (v) poe(c, v->toDouble());
  };
  auto poeAliquota = [this](const char* c, const std::optional<money::Rate>& a) {
    if (a) poe(c, a->toDouble());
  };
  poeAliquota("ALIQUOTA_IPI_NFE", r.aliquotaIpi);
  poeValor("BASE_CALCULO_IPI", r.baseIpi);
  poeValor("VALOR_IPI_NFE", r.valorIpi);
  // Only the PIS base is written by this check; BASE_CALCULO_COFINS is left to recalcula_impostos.
  poeValor("BASE_CALCULO_PIS", r.basePis);
  poeAliquota("ALIQUOTA_PERCENTUAL_PIS", r.aliquotaPis);
  poeAliquota("ALIQUOTA_PERCENTUAL_COFINS", r.aliquotaCofins);
  poeValor("VALOR_PIS_NFE", r.valorPis);
  poeValor("VALOR_COFINS_NFE", r.valorCofins);
}

// Recomputes the taxes asked for from the row and the invoice as they stand. The flags choose the
// taxes, but VALOR_TOTAL is rewritten on each call. All inputs are collected before the first
// write, so no result of this run is read back as an input of the same run.
void J::recalcula_impostos(bool atualiza_icms, bool atualiza_st, bool atualiza_ipi,
                           bool atualiza_pis, bool atualiza_cofins) {
  const data::Query& i = item();
  const data::Query& n = nota();
  auto S = [](const char* c) { return QString::fromLatin1(c); };
  devolucao::EntradaRecalculo e;
  e.icms = atualiza_icms;
  e.st = atualiza_st;
  e.ipi = atualiza_ipi;
  e.pis = atualiza_pis;
  e.cofins = atualiza_cofins;
  e.ramoAtividade = ramoAtividade;
  e.unidade = Texto(i, S("CODIGO_UNIDADE_MEDIDA"));
  e.quantidade = QuantidadeDe(i, S("QUANTIDADE"));
  e.peso = QuantidadeDe(i, S("PESO"));
  e.valorUnitario = PrecoDe(i, S("VALOR_UNITARIO"));
  // The flag columns count as set only when they hold exactly 1; 0 and other numbers leave the
  // rule off.
  e.vendaOrgaoPublico = Inteiro(i, S("VENDA_ORGAO_PUBLICO")) == 1;
  e.descontoPromocional = AliquotaDe(i, S("DESCONTO_PROMOCIONAL"));
  e.descontoConcedido = AliquotaDe(i, S("DESCONTO_CONCEDIDO"));
  e.valorUnitarioPauta = PrecoDe(i, S("VALOR_UNITARIO_PAUTA"));
  e.seguro = ValorDe(i, S("VALOR_SEGURO"));
  e.frete = ValorDe(i, S("VALOR_FRETE"));
  e.margemLucro = AliquotaDe(i, S("MARGEM_LUCRO"));
  e.anulacaoProporcional = AliquotaDe(i, S("ANULACAO_PROPORCIONAL"));
  e.agregarIpiIcms = Inteiro(i, S("AGREGAR_IPI_ICMS")) == 1;
  // SUFRAMA at the sale's emission (the exit invoice's; the invoice's when the
  // database does not hold it) and at the invoice's.
  const QString suframa = Texto(n, S("SUFRAMA"));
  const QDate validade = Coluna(n, S("DATA_VALIDADE_SUFRAMA")).toDate();
  const QDate emissaoNota = Coluna(n, S("DATA_EMISSAO")).toDate();
  // With an item date of 10 March and an invoice date of 5 April, the item test uses 10 March and
  // the invoice test 5 April. With a null item date both tests use 5 April and so give the same
  // answer.
  const QDate emissaoVenda =
      Nulo(i, S("DATA_EMISSAO")) ? emissaoNota : Coluna(i, S("DATA_EMISSAO")).toDate();
  e.suframaValidaItem = devolucao::SuframaValida(suframa, validade, emissaoVenda);
  e.suframaValidaNota = devolucao::SuframaValida(suframa, validade, emissaoNota);
  // Both types come from the row: the ICMS one is written by verifica_situacao_tributaria, the IPI
  // one by the exit of the IPI situation. Those writes have to come before a recompute that
  // follows a change of situation.
  e.tipoTributacaoIcms = Inteiro(i, S("CODIGO_TIPO_TRIBUTACAO_ICMS"));
  e.tipoTributacaoIpi = Inteiro(i, S("CODIGO_TIPO_TRIBUTACAO_IPI"));
  e.substituicaoTributaria = Inteiro(i, S("SUBSTITUICAO_TRIBUTARIA")) == 1;
  e.aliquotaIcms = AliquotaDe(i, S("ALIQUOTA_ICMS_NFE"));
  e.reducaoBaseIcms = AliquotaDe(i, S("REDUCAO_BASE_ICMS"));
  e.icmsDiferido = AliquotaDe(i, S("ICMS_DIFERIDO"));
  e.aliquotaDescontoIcmsIsento = AliquotaDe(i, S("ALIQUOTA_DESCONTO_ICMS_ISENTO"));
  e.aliquotaIcmsSt = AliquotaDe(i, S("ALIQUOTA_ICMS_ST"));
  e.reducaoIcmsSt = AliquotaDe(i, S("ALIQUOTA_REDUCAO_ICMS_ST"));
  e.aliquotaIpi = AliquotaDe(i, S("ALIQUOTA_IPI_NFE"));
  e.valorIpi = ValorDe(i, S("VALOR_IPI_NFE"));
  e.aliquotaPis = AliquotaDe(i, S("ALIQUOTA_PERCENTUAL_PIS"));
  e.aliquotaCofins = AliquotaDe(i, S("ALIQUOTA_PERCENTUAL_COFINS"));
  e.beneficioPisCofins = Inteiro(n, S("BENEFICIO_PIS_COFINS")) == 1;
  e.deduzIcmsPis = Inteiro(n, S("DEDUZ_ICMS_PIS")) == 1;
  e.deduzIcmsCofins = Inteiro(n, S("DEDUZ_ICMS_COFINS")) == 1;
  // The observations cost a database look-up, so they are read only when PIS or COFINS is asked
  // for. Calls for ICMS, substitution and IPI alone leave the field at its default.
  if (atualiza_pis || atualiza_cofins) {
    // The tax observations of the invoice's company (not the session's).
    e.observacoesPisCofins = outros_itens::ObservacoesPisCofins(
        db(), Coluna(n, S("CODIGO_EMPRESA")), Coluna(i, S("CODIGO_NATUREZA_OPERACAO")),
        Coluna(n, S("CODIGO_CLIENTE")), Coluna(i, S("ID_CLASSIFICACAO_FISCAL")));
  }
  const devolucao::ResultadoRecalculo r = devolucao::RecalculaImpostos(e);

  poe("VALOR_TOTAL", r.valorTotal.toDouble());
  // As in the situation check, an absent result leaves the column untouched. That is how a tax
  // that was not asked for can keep its stored figures.
  auto poeValor = [this](const char* c, const std::optional<money::Money>& v) {
    if (v) poe(c, v->toDouble());
  };
  auto poeAliquota = [this](const char* c, const std::optional<money::Rate>& a) {
    if (a) poe(c, a->toDouble());
  };
  poeAliquota("ALIQUOTA_IPI_NFE", r.aliquotaIpi);
  poeAliquota("ALIQUOTA_ICMS_NFE", r.aliquotaIcms);
  poeValor("BASE_CALCULO_ICMS", r.baseIcms);
  poeValor("VALOR_ICMS_NFE", r.valorIcms);
  poeValor("BASE_ICMS_ISENTAS_OUTRAS", r.baseIsentasOutras);
  poeValor("BASE_REDUCAO", r.baseReducao);
  poeValor("VALOR_DESCONTO_ICMS_ISENTO", r.valorDescontoIcmsIsento);
  if (r.modalidadeIcms) poe("MODALIDADE_ICMS", *r.modalidadeIcms);
  poeValor("VALOR_IPI_NFE", r.valorIpi);
  poeValor("BASE_CALCULO_IPI", r.baseIpi);
  poeValor("BASE_CALCULO_ICMS_ST", r.baseIcmsSt);
  poeValor("VALOR_ICMS_ST", r.valorIcmsSt);
  poeValor("BASE_CALCULO_PIS", r.basePis);
  poeValor("VALOR_PIS_NFE", r.valorPis);
  poeValor("BASE_CALCULO_COFINS", r.baseCofins);
  poeValor("VALOR_COFINS_NFE", r.valorCofins);
}

// ---- values -------------------------------------------------------------------------------

void J::DBEdit3Enter() { qtde_Old = TextoLembrado(item(), QStringLiteral("QUANTIDADE")); }

// The total is refreshed on each exit, the taxes only after a change. Going from 10 to 12 the
// remembered texts differ and all five taxes are recomputed; leaving the field at 10 compares
// equal and stops after the total.
void J::DBEdit3Exit() {
  Valor_Total();
  qtde_New = TextoLembrado(item(), QStringLiteral("QUANTIDADE"));
  if (qtde_New != qtde_Old) recalcula_impostos(true, true, true, true, true);
}

void J::DBEdit4Exit() { Valor_Total(); }

void J::DBEdit2Enter() { peso_Old = TextoLembrado(item(), QStringLiteral("PESO")); }

// Also the exit of the unit field. The comparison looks at PESO alone, so a recompute needs a
// changed weight.
void J::DBEdit2Exit() {
  Valor_Total();
  peso_New = TextoLembrado(item(), QStringLiteral("PESO"));
  if (peso_New != peso_Old) recalcula_impostos(true, true, true, true, true);
}

void J::DBEditSeguroEnter() {
  valor_seguro_Old = TextoLembrado(item(), QStringLiteral("VALOR_SEGURO"));
}

// Insurance and freight are inputs of the tax computation but not of Valor_Total, so a change goes
// straight to the recompute of all five taxes.
void J::DBEditSeguroExit() {
  valor_seguro_New = TextoLembrado(item(), QStringLiteral("VALOR_SEGURO"));
  if (valor_seguro_New != valor_seguro_Old) recalcula_impostos(true, true, true, true, true);
}

void J::DBEditFreteEnter() {
  valor_frete_Old = TextoLembrado(item(), QStringLiteral("VALOR_FRETE"));
}

void J::DBEditFreteExit() {
  valor_frete_New = TextoLembrado(item(), QStringLiteral("VALOR_FRETE"));
  if (valor_frete_New != valor_frete_Old) recalcula_impostos(true, true, true, true, true);
}

// ---- product ------------------------------------------------------------------------------

void J::DBEdit1Exit() {
  const QString codigo = DBEdit1->text().trimmed();
  // No code, a code of 0 or a row that is only shown leaves the product as it is, without a
  // message.
  if (codigo.isEmpty() || codigo == QLatin1String("0") || !editando()) return;
  const auto p = outros_itens::LeProduto(db(), codigo);
  if (!p) {
    widgets::Dialogs::error(QStringLiteral("Produto inexistente !"));
    // The code is cleared before the abort, so that leaving the field again with no code returns
    // at the test above and the user is not held in it.
    poe("CODIGO_PRODUTO", QVariant());
    DBEdit1->setFocus();
    throw widgets::SilentAbort();
  }
  poe("SEQUENCIAL_PRODUTO", p->sequencial);
  poe("DESCRICAO_PRODUTO", p->descricao);
}

void J::b_produtoClick() {
  // The search buttons share this pattern. A null answer means nothing was picked and changes
  // nothing. A picked code is written to the row, the control is refreshed, because some exits
  // read its text and not the row, and the exit handler is called by hand so that the code is
  // checked like a typed one.
  const QVariant v = pesquisa(DBEdit1, item_buscas::Produto());
  if (v.isNull()) return;
  poe("CODIGO_PRODUTO", v);
  DBEdit1->refresh();
  DBEdit1Exit();
}

// ---- CFOP -----------------------------------------------------------------------------------

void J::DBEditCFOPEnter() { CFOP_Old = numeroItem("CODIGO_NATUREZA_OPERACAO"); }

// Validates the CFOP, then its direction, then fills in the credit codes, and finally checks the
// three tax situations again. Without a CFOP only the situations are checked. A refusal at one
// step throws, so the later steps do not run.
void J::DBEditCFOPExit() {
  const QVariant cfop = valorItem("CODIGO_NATUREZA_OPERACAO");
  if (!cfop.isNull()) {
    if (!regras::ValidaCFOPEntrada(db(), cfop)) {
      DBEditCFOP->setFocus();
      poe("DESCRICAO_NATUREZA_OPERACAO", QVariant());
      throw widgets::SilentAbort();
    }
    const auto natureza = outros_itens::LeNaturezaDevolucao(db(), cfop);
    // recusa throws, so natureza is certain to hold a value where it is dereferenced below.
    if (!natureza) recusa(DBEditCFOP, QStringLiteral("CFOP inexistente !"));
    // The answer is the text of the refusal; an empty one means that the CFOP's type suits the
    // states of the company and of the other party.
    const QString direcao = devolucao::RecusaDirecaoCfop(
        Numero(nota(), QStringLiteral("EH_FRETE")) != 0,
        Texto(nota(), QStringLiteral("UF_EMPRESA")),
        Texto(nota(), QStringLiteral("UF_CLIENTE_FORNECEDOR")), natureza->tipo);
    if (!direcao.isEmpty()) recusa(DBEditCFOP, direcao);
    poe("DESCRICAO_NATUREZA_OPERACAO", natureza->nome);

    // The CFOP's default credit base and type.
    if (!editando()) frame::editor::edit(item());
    // Takes the CFOP before the edit and whether each credit code is still null, and answers with
    // the columns to write. The row was put in edit state just above because poe would otherwise
    // drop these writes.
    const item_estoque::CreditoDaCfop credito = item_estoque::AplicaCreditoCfop(
        db(), cfop, CFOP_Old, valorItem("CODIGO_BASE_CREDITO").isNull(),
        valorItem("CODIGO_TIPO_CREDITO").isNull());
    // The QByteArray made by toLatin1 lives until the end of the full expression, so the pointer
    // stays valid during the call to poe. It must not be stored for later.
    for (const auto& [coluna, valor] : credito.colunas) poe(coluna.toLatin1().constData(), valor);
    // The columns are written before the refusal is looked at, and the abort does not take them
    // back.
    if (!credito.recusa.isEmpty()) {
      widgets::Dialogs::error(credito.recusa);
      throw widgets::SilentAbort();
    }
  }
  // Here the first refusal ends the chain: an empty IPI situation throws, and the PIS/COFINS check
  // is not reached. FormShow calls the same three exits through saidaNaAbertura and runs them all.
  DBEdtSTributariaICMSExit();
  DBEditSTributariaIPIExit();
  DBEdit51Exit();
}

void J::btn_cfopClick() {
  // Taking the focus before the search lets the enter handler store the present code in CFOP_Old,
  // which the exit needs to tell the picked CFOP from the one before it.
  DBEditCFOP->setFocus();
  // The list is narrowed by the freight flag and the two states, the same facts the exit later
  // checks the direction with.
  const QString tipo = item_estoque::TipoNaturezaBusca(
      Numero(nota(), QStringLiteral("EH_FRETE")) == 1, Texto(nota(), QStringLiteral("UF_EMPRESA")),
      Texto(nota(), QStringLiteral("UF_CLIENTE_FORNECEDOR")));
  const QVariant v = pesquisa(nullptr, item_buscas::CfopDevolucao(tipo));
  if (v.isNull()) return;
  poe("CODIGO_NATUREZA_OPERACAO", v);
  DBEditCFOP->refresh();
  DBEditCFOPExit();
}

// ---- ICMS -----------------------------------------------------------------------------------

void J::DBEdtSTributariaICMSEnter() {
  sit_trib_Old = TextoLembrado(item(), QStringLiteral("SITUACAO_TRIBUTARIA_ICMS"));
}

// Runs when the field is left, after a search, at the end of the CFOP's exit and when the window
// opens. sit_trib_Old is reset only on entering the field or opening the window, so after a change
// from 00 to 20 a later exit of the CFOP still sees a difference and recomputes again.
void J::DBEdtSTributariaICMSExit() {
  const QString situacao = textoItem("SITUACAO_TRIBUTARIA_ICMS");
  {
    // The wrappers hand the rate and value controls to the shared validation routine, which works
    // on them without knowing this window.
    regras::CampoControle aliquota(*DBEdtAliquotaICMS), valor(*DBEdtValorICMS);
    if (!regras::ValidaSituacaoTributariaICMS(db(), situacao, false, aliquota, 0, valor, nullptr,
                                              QString(), 0))
      recusa(DBEdtSTributariaICMS, QString(), TabSheet3);
  }
  poe("DESCRICAO_SITUACAO_TRIBUTARIA", outros_itens::DescricaoSituacaoIcms(situacao));
  sit_trib_New = situacao;
  // A first situation on an item that had none triggers no recompute: from empty to 00 nothing
  // more happens, from 00 to 20 the check and the recompute run. The IPI exit makes no such
  // exception.
  if (sit_trib_New != sit_trib_Old && !sit_trib_Old.isEmpty()) {
    verifica_situacao_tributaria(situacao, textoItem("SITUACAO_TRIBUTARIA_IPI"),
                                 textoItem("SITUACAO_TRIBUTARIA_PIS"),
                                 textoItem("SITUACAO_TRIBUTARIA_COFINS"), true);
    // PIS and COFINS are left out because the check just above has already written its own answers
    // for them.
    recalcula_impostos(true, true, true, false, false);
  }
}

void J::btn_STributariaClick() {
  const QVariant v = pesquisa(DBEdtSTributariaICMS, item_buscas::SituacaoIcmsDevolucao());
  if (v.isNull()) return;
  poe("SITUACAO_TRIBUTARIA_ICMS", v);
  DBEdtSTributariaICMS->refresh();
  DBEdtSTributariaICMSExit();
}

void J::DBEdtAliquotaICMSEnter() { aliq_Old = numeroItem("ALIQUOTA_ICMS_NFE"); }

void J::DBEdtAliquotaICMSExit() {
  aliq_New = numeroItem("ALIQUOTA_ICMS_NFE");
  // An exact comparison of doubles is enough, as both numbers are read from the same column and an
  // untouched rate gives the same value twice. From 18 to 12 the check runs first, since it may
  // zero the rate, and the recompute then uses what is left in the row.
  if (aliq_New == aliq_Old) return;
  verifica_situacao_tributaria(
      textoItem("SITUACAO_TRIBUTARIA_ICMS"), textoItem("SITUACAO_TRIBUTARIA_IPI"),
      textoItem("SITUACAO_TRIBUTARIA_PIS"), textoItem("SITUACAO_TRIBUTARIA_COFINS"), true);
  recalcula_impostos(true, true, true, false, false);
}

// The deferral has no enter handler and so no remembered value; check and recompute run each time
// the field is left, changed or not.
void J::edtIcmsDiferidoExit() {
  verifica_situacao_tributaria(
      textoItem("SITUACAO_TRIBUTARIA_ICMS"), textoItem("SITUACAO_TRIBUTARIA_IPI"),
      textoItem("SITUACAO_TRIBUTARIA_PIS"), textoItem("SITUACAO_TRIBUTARIA_COFINS"), true);
  recalcula_impostos(true, true, true, false, false);
}

void J::DBEdtReducaoICMSEnter() { aliq_red_Old = numeroItem("REDUCAO_BASE_ICMS"); }

void J::DBEdtReducaoICMSExit() {
  aliq_red_New = numeroItem("REDUCAO_BASE_ICMS");
  // The reduction is no input of the situation check, so the recompute alone is enough. ST and IPI
  // are asked for along with ICMS, as in the other ICMS fields.
  if (aliq_red_New != aliq_red_Old) recalcula_impostos(true, true, true, false, false);
}

void J::DBEdtReducaoICMSSTEnter() {
  aliq_red_icms_st_Old = TextoLembrado(item(), QStringLiteral("ALIQUOTA_REDUCAO_ICMS_ST"));
}

void J::DBEdtReducaoICMSSTExit() {
  aliq_red_icms_st_New = TextoLembrado(item(), QStringLiteral("ALIQUOTA_REDUCAO_ICMS_ST"));
  if (aliq_red_icms_st_New != aliq_red_icms_st_Old)
    recalcula_impostos(true, true, true, false, false);
}

void J::DBEdtAliquotaICMSSTEnter() {
  aliq_icms_st_Old = TextoLembrado(item(), QStringLiteral("ALIQUOTA_ICMS_ST"));
}

void J::DBEdtAliquotaICMSSTExit() {
  aliq_icms_st_New = TextoLembrado(item(), QStringLiteral("ALIQUOTA_ICMS_ST"));
  if (aliq_icms_st_New != aliq_icms_st_Old) recalcula_impostos(true, true, true, false, false);
}

// ---- IPI ------------------------------------------------------------------------------------

void J::DBEditSTributariaIPIEnter() {
  sit_trib_IPI_Old = TextoLembrado(item(), QStringLiteral("SITUACAO_TRIBUTARIA_IPI"));
}

void J::DBEditSTributariaIPIExit() {
  // An empty IPI situation is refused without a message: the description is cleared and the
  // handler aborts. On opening, this counts as a refusal and can bring the window up on the IPI
  // page.
  if (DBEditSTributariaIPI->text().isEmpty()) {
    poe("DESCRICAO_SITUACAO_IPI", QVariant());
    throw widgets::SilentAbort();
  }
  const QString situacao = textoItem("SITUACAO_TRIBUTARIA_IPI");
  {
    regras::CampoControle aliquota(*DBEdtAliquotaIPI), valor(*DBEdtValorImpostoIPI);
    if (!regras::ValidaSituacaoTributariaIPI(db(), situacao, false, aliquota, valor, nullptr))
      recusa(DBEditSTributariaIPI, QString(), TabSheet5);
  }
  // A code that is not found leaves description and type as they were. The type has to be in the
  // row before the recompute below, which takes the IPI type from there.
  if (const auto s = outros_itens::LeSituacaoIpi(db(), situacao)) {
    poe("DESCRICAO_SITUACAO_IPI", s->descricao);
    poe("CODIGO_TIPO_TRIBUTACAO_IPI", s->tipo);
  }
  sit_trib_IPI_New = situacao;
  if (sit_trib_IPI_New != sit_trib_IPI_Old) {
    const QString pis = textoItem("SITUACAO_TRIBUTARIA_PIS");
    // The PIS code stands in for the COFINS one as well; the check ignores its fourth argument.
    verifica_situacao_tributaria(textoItem("SITUACAO_TRIBUTARIA_ICMS"), situacao, pis, pis, true);
    recalcula_impostos(true, true, true, false, false);
  }
}

void J::Btn_STributariaIPIClick() {
  const QVariant v = pesquisa(DBEditSTributariaIPI, item_buscas::SituacaoIpiDevolucao());
  if (v.isNull()) return;
  poe("SITUACAO_TRIBUTARIA_IPI", v);
  DBEditSTributariaIPI->refresh();
  DBEditSTributariaIPIExit();
}

void J::DBEdtAliquotaIPIEnter() {
  aliq_IPI_Old = TextoLembrado(item(), QStringLiteral("ALIQUOTA_IPI_NFE"));
}

void J::DBEdtAliquotaIPIExit() {
  aliq_IPI_New = TextoLembrado(item(), QStringLiteral("ALIQUOTA_IPI_NFE"));
  // ICMS and substitution are recomputed with the IPI because the IPI can be part of their bases;
  // the computation receives AGREGAR_IPI_ICMS for this.
  if (aliq_IPI_New != aliq_IPI_Old) recalcula_impostos(true, true, true, false, false);
}

// ---- PIS/COFINS ----------------------------------------------------------------------------

void J::DBEdit51Exit() {
  // Empty is refused here as it is for the IPI. No old value is compared afterwards, so the check
  // runs on each exit, and the PIS and COFINS figures come from its answer without a call to
  // recalcula_impostos.
  if (DBEdit51->text().isEmpty()) {
    poe("DESCRICAO_SITUACAO_PIS", QVariant());
    throw widgets::SilentAbort();
  }
  const QString situacao = textoItem("SITUACAO_TRIBUTARIA_PIS");
  {
    // One validation covers both taxes, so it is given the rate and value controls of PIS and of
    // COFINS together.
    regras::CampoControle aliquotaPis(*DBEdit53), valorPis(*DBEdit56), aliquotaCofins(*DBEdit54),
        valorCofins(*DBEdit57);
    if (!regras::ValidaSituacaoTributariaPisCofins(db(), situacao, false, aliquotaPis, valorPis,
                                                   aliquotaCofins, valorCofins, nullptr, nullptr))
      recusa(DBEdit51, QString(), TabSheet6);
  }
  poe("DESCRICAO_SITUACAO_PIS", outros_itens::DescricaoSituacaoPisCofinsEntrada(situacao));
  verifica_situacao_tributaria(textoItem("SITUACAO_TRIBUTARIA_ICMS"),
                               textoItem("SITUACAO_TRIBUTARIA_IPI"), situacao, situacao, true);
}

// Exit of both rates. The check reads the PIS and the COFINS rate from the row and answers for
// both taxes, so one handler serves; it keeps no old value and runs on each exit.
void J::DBEdit53Exit() {
  const QString pis = textoItem("SITUACAO_TRIBUTARIA_PIS");
  verifica_situacao_tributaria(textoItem("SITUACAO_TRIBUTARIA_ICMS"),
                               textoItem("SITUACAO_TRIBUTARIA_IPI"), pis, pis, true);
}

void J::DBEdit54Exit() { DBEdit53Exit(); }

void J::b_sit_pis_cofinsClick() {
  const QVariant v = pesquisa(DBEdit51, item_buscas::SituacaoPisCofinsDevolucao());
  if (v.isNull()) return;
  poe("SITUACAO_TRIBUTARIA_PIS", v);
  DBEdit51->refresh();
  DBEdit51Exit();
}

void J::DBEdit49Exit() {
  // The credit base is optional: an empty field is accepted as it stands and nothing is looked up.
  if (DBEdit49->text().isEmpty()) return;
  regras::CampoControle descricao(*DBText14);
  // The code is validated together with the item's CFOP, so a base accepted under one CFOP may be
  // refused once the CFOP has changed. The description label is passed along for the routine to
  // use.
  if (!regras::ValidaBaseCreditoCFOP(db(), descricao, valorItem("CODIGO_NATUREZA_OPERACAO"),
                                     valorItem("CODIGO_BASE_CREDITO"))) {
    if (DBEdit49->isVisible() && DBEdit49->isEnabled()) DBEdit49->setFocus();
    throw widgets::SilentAbort();
  }
}

void J::DBEdit50Exit() {
  // An empty credit type is accepted too, but its description is cleared so that no text of an
  // earlier code stays on show. The test reads the row, where the credit base reads the control.
  if (valorItem("CODIGO_TIPO_CREDITO").isNull()) {
    poe("DESCRICAO_TIPO_CREDITO", QVariant());
    return;
  }
  regras::CampoControle descricao(*DBText15);
  if (!regras::ValidaTipoCreditoCFOP(db(), descricao, valorItem("CODIGO_NATUREZA_OPERACAO"),
                                     valorItem("CODIGO_TIPO_CREDITO")))
    throw widgets::SilentAbort();
}

void J::b_base_creditoClick() {
  // The CFOP is handed to the search because the exit validates the picked code against that same
  // CFOP.
  const QVariant v =
      pesquisa(DBEdit49, item_buscas::BaseCreditoDevolucao(numeroItem("CODIGO_NATUREZA_OPERACAO")));
  if (v.isNull()) return;
  poe("CODIGO_BASE_CREDITO", v);
  DBEdit49->refresh();
  DBEdit49Exit();
}

void J::b_tipo_creditoClick() {
  const QVariant v =
      pesquisa(DBEdit50, item_buscas::TipoCreditoDevolucao(numeroItem("CODIGO_NATUREZA_OPERACAO")));
  if (v.isNull()) return;
  poe("CODIGO_TIPO_CREDITO", v);
  DBEdit50->refresh();
  DBEdit50Exit();
}

// ---- factory ------------------------------------------------------------------------------

std::unique_ptr<EditorOutroItem> CriaEditorItemDevolucao(TF_NotasEntradaDetalhe& cabecalho) {
  // The context only borrows the header's database, queries and data source, so the header editor
  // has to outlive the window made here.
  ContextoEditorDevolucao c;
  TF_NotasEntradaDetalhe* h = &cabecalho;
  c.db = DataModule_Library->Database1;
  c.Q_Item_Devolucao = cabecalho.Q_Item_Devolucao;
  c.DS_Item_Devolucao = cabecalho.DS_Item_Devolucao;
  // An unchecked cast: the header's invoice data source must be attached to a data::Query when the
  // editor is created, and a data set attached later is not picked up.
  c.Q_Nota_Entrada = static_cast<data::Query*>(cabecalho.DS_Nota_Entrada->dataSet());
  // The permission is asked of the header each time the window is shown and not copied here, so a
  // change between two items takes effect.
  c.usuario_autorizado_alterar_notas = [h] { return h->usuario_autorizado_alterar_notas(); };
  return std::make_unique<TF_NotasEntradaDetalheItemDevolucao>(std::move(c));
}
