/*
 * Builds the window that edits one stock item of an entry invoice: it exposes the form's controls,
 * binds them to fields of the item dataset and routes focus, click and toggle events to member
 * functions. The constructor stores the context and creates the controls, then FormCreate makes
 * the lookup queries, binds the fields and wires the events, each step using what the earlier ones
 * made. The item and invoice datasets come in through the context and are not owned here.
 * CriaEditorItemEstoque, at the end, fills that context from the header window, passing callbacks
 * for values that are to be read at the moment of use.
 */
#include "invoice_items/U_NotasEntradaDetalheItem.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "data/Query.h"
#include "data/Session.h"
#include "frame/U_Datamodule_Library.h"
#include "invoices/U_NotasEntrada.h"
#include "invoices/U_NotasEntradaDetalhe.h"
#include "ui_U_NotasEntradaDetalheItem.h"
#include "widgets/DataSource.h"
#include "widgets/DbControls.h"
#include "widgets/DbGrid.h"

// The context has to be complete on arrival: criaConsultas dereferences its session and ligaCampos
// uses its item data source, both before the constructor returns. It is moved into ctx_ first, so
// the body must read ctx_ and no longer the parameter.
TF_NotasEntradaDetalheItem::TF_NotasEntradaDetalheItem(ContextoItemEstoque contexto,
                                                       QWidget* parent)
    : TF_DetailGrid2(parent),
      ctx_(std::move(contexto)),
      ui(std::make_unique<Ui::TF_NotasEntradaDetalheItem>()) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalheItem"));
  setWindowTitle(QStringLiteral("Detalhes Item Entrada - Suprimentos"));
  resize(1000, 640);
  // The controls are created under clientArea(), and ligaCampos later searches that same area by
  // object name. Setting the form up on another parent would leave those searches without a match.
  ui->setupUi(clientArea());
  // From here down, the members are plain aliases of the pointers that setupUi has just filled in.
  // The widgets belong to their Qt parents, so these copies must not be deleted, and copying them
  // before setupUi would store unset pointers.
  DBEdit1 = ui->DBEdit1;
  b_fornecedor = ui->b_fornecedor;
  DBText_NOME_MATERIAL = ui->DBText_NOME_MATERIAL;
  pnlMaterial = ui->pnlMaterial;
  Edit1 = ui->Edit1;
  pnlCodigoFabricante = ui->pnlCodigoFabricante;
  edtNotaRemessa = ui->edtNotaRemessa;
  btnNotaRemessa = ui->btnNotaRemessa;
  pnlNotaSaida = ui->pnlNotaSaida;
  CheckBox1 = ui->CheckBox1;
  GroupBox3 = ui->GroupBox3;
  DBEdit11 = ui->DBEdit11;
  b_almoxarifado = ui->b_almoxarifado;
  DBText_NOME_ALMOXARIFADO = ui->DBText_NOME_ALMOXARIFADO;
  Panel1 = ui->Panel1;
  lblDescontoCusto = ui->lblDescontoCusto;
  DBEdit6 = ui->DBEdit6;
  lblPercDescontoCusto = ui->lblPercDescontoCusto;
  DBEdit7 = ui->DBEdit7;
  lblAcrescimoCusto = ui->lblAcrescimoCusto;
  DBEdit8 = ui->DBEdit8;
  lblPercAcrescimoCusto = ui->lblPercAcrescimoCusto;
  DBEdit9 = ui->DBEdit9;
  lblCustoMedioUnitario = ui->lblCustoMedioUnitario;
  DBEdit10 = ui->DBEdit10;
  cbIcms = ui->cbIcms;
  cbIpi = ui->cbIpi;
  cbPis = ui->cbPis;
  cbCofins = ui->cbCofins;
  CBICMSST = ui->CBICMSST;
  cbDifal = ui->cbDifal;
  GroupBox1 = ui->GroupBox1;
  Edt_AliquotaEstadoOrigem = ui->Edt_AliquotaEstadoOrigem;
  DBEdit37 = ui->DBEdit37;
  DBEdit45 = ui->DBEdit45;
  DBEditbasedif = ui->DBEditbasedif;
  chkliberadifaliq = ui->chkliberadifaliq;
  Edt_ValorDiferencialAliquota = ui->Edt_ValorDiferencialAliquota;
  gbDiferencialAliquota = ui->gbDiferencialAliquota;
  DBEdit23 = ui->DBEdit23;
  b_STributaria = ui->b_STributaria;
  DBText_DESCRICAO_SITUACAO_TRIBUTARIA = ui->DBText_DESCRICAO_SITUACAO_TRIBUTARIA;
  DBEdit18 = ui->DBEdit18;
  DBEdit20 = ui->DBEdit20;
  edtIcmsDiferido = ui->edtIcmsDiferido;
  DBEdit4 = ui->DBEdit4;
  chkLiberadaBaseICMS = ui->chkLiberadaBaseICMS;
  DBEdit5 = ui->DBEdit5;
  chkLiberadoICMS = ui->chkLiberadoICMS;
  Edt_ValorIcmsDestacadoNfe = ui->Edt_ValorIcmsDestacadoNfe;
  DBEdit25 = ui->DBEdit25;
  DBEdit26 = ui->DBEdit26;
  chkLiberadaValorDesoneracao = ui->chkLiberadaValorDesoneracao;
  TabSheet3 = ui->TabSheet3;
  DbEdtBaseAproveitamentoICMSST = ui->DbEdtBaseAproveitamentoICMSST;
  DbEdtAliquotaAproveitamentoICMSST = ui->DbEdtAliquotaAproveitamentoICMSST;
  DbEdtReducaoAproveitamentoICMSST = ui->DbEdtReducaoAproveitamentoICMSST;
  DbEdtValorAproveitamentoICMSST = ui->DbEdtValorAproveitamentoICMSST;
  DbEdtAnulacaoProporcional = ui->DbEdtAnulacaoProporcional;
  GBAproveitamentoCreditoICMSST = ui->GBAproveitamentoCreditoICMSST;
  DBLCBFormatoICMSST = ui->DBLCBFormatoICMSST;
  DbEdtBaseSAproveitamentoICMSST = ui->DbEdtBaseSAproveitamentoICMSST;
  DbEdtAliquotaSAproveitamentoICMSST = ui->DbEdtAliquotaSAproveitamentoICMSST;
  DbEdtReducaoSAproveitamentoICMSST = ui->DbEdtReducaoSAproveitamentoICMSST;
  DbEdtValorSAproveitamentoICMSST = ui->DbEdtValorSAproveitamentoICMSST;
  GBSemAproveitamentoCreditoICMSST = ui->GBSemAproveitamentoCreditoICMSST;
  lkpcb_Dief = ui->lkpcb_Dief;
  TabSheet4 = ui->TabSheet4;
  DBEdit38 = ui->DBEdit38;
  SpeedButton11 = ui->SpeedButton11;
  DBText_DESCRICAO_SITUACAO_IPI = ui->DBText_DESCRICAO_SITUACAO_IPI;
  DBEdit21 = ui->DBEdit21;
  DBEdit47 = ui->DBEdit47;
  DBEdit48 = ui->DBEdit48;
  chkLiberadoIPI = ui->chkLiberadoIPI;
  TabSheet5 = ui->TabSheet5;
  DBEdit51 = ui->DBEdit51;
  b_sit_pis_cofins = ui->b_sit_pis_cofins;
  DBText16 = ui->DBText16;
  DBEdit49 = ui->DBEdit49;
  b_base_credito = ui->b_base_credito;
  DBText14 = ui->DBText14;
  DBEdit50 = ui->DBEdit50;
  b_tipo_credito = ui->b_tipo_credito;
  DBText15 = ui->DBText15;
  DBEdit52 = ui->DBEdit52;
  DBEdit53 = ui->DBEdit53;
  DBEdit56 = ui->DBEdit56;
  chkLiberadoPIS = ui->chkLiberadoPIS;
  Edt_BaseCalculoCofins = ui->Edt_BaseCalculoCofins;
  DBEdit54 = ui->DBEdit54;
  DBEdit57 = ui->DBEdit57;
  chkLiberadoCOFINS = ui->chkLiberadoCOFINS;
  DBEdit55 = ui->DBEdit55;
  TabSheet6 = ui->TabSheet6;
  DBEdit58 = ui->DBEdit58;
  DBEdit59 = ui->DBEdit59;
  DBEdit60 = ui->DBEdit60;
  chkLiberadoISS = ui->chkLiberadoISS;
  TabSheet7 = ui->TabSheet7;
  DBEditRubro = ui->DBEditRubro;
  B_Rubro = ui->B_Rubro;
  DBTextRubro = ui->DBTextRubro;
  DBEditAliquotaIVA = ui->DBEditAliquotaIVA;
  DBEditBaseIVA = ui->DBEditBaseIVA;
  DBEditImpostoIVA = ui->DBEditImpostoIVA;
  DBEditInciso = ui->DBEditInciso;
  DBEditCasilla = ui->DBEditCasilla;
  TabIVA = ui->TabIVA;
  edtDifalBaseIcmsDestino = ui->edtDifalBaseIcmsDestino;
  edtDifalAliquotaIcmsDestino = ui->edtDifalAliquotaIcmsDestino;
  edtDifalAliquotaReducaoDestino = ui->edtDifalAliquotaReducaoDestino;
  edtDifalPercentualPartilha = ui->edtDifalPercentualPartilha;
  edtDifalAliquotaInterestadual = ui->edtDifalAliquotaInterestadual;
  edtDifalPercentualPobreza = ui->edtDifalPercentualPobreza;
  edtDifalValorIcmsInicio = ui->edtDifalValorIcmsInicio;
  edtDifalValorIcmsDestino = ui->edtDifalValorIcmsDestino;
  edtDifaValorCombatePobreza = ui->edtDifaValorCombatePobreza;
  btnCalculoDifal = ui->btnCalculoDifal;
  tbDifal = ui->tbDifal;
  DBEdit22 = ui->DBEdit22;
  b_cfop = ui->b_cfop;
  DBText_DESCRICAO_NATUREZA_OPERACAO = ui->DBText_DESCRICAO_NATUREZA_OPERACAO;
  DBEdit24 = ui->DBEdit24;
  PageControl2 = ui->PageControl2;
  GroupBox2 = ui->GroupBox2;
  lblQuantidadeCaixa = ui->lblQuantidadeCaixa;
  DBEdit19 = ui->DBEdit19;
  DBEdit13 = ui->DBEdit13;
  DBLookupComboBox1 = ui->DBLookupComboBox1;
  DBEdit2 = ui->DBEdit2;
  DBLookupComboBox2 = ui->DBLookupComboBox2;
  DBEdit3 = ui->DBEdit3;
  DBEdit12 = ui->DBEdit12;
  DBEdit17 = ui->DBEdit17;
  DBEdit14 = ui->DBEdit14;
  DBEdit15 = ui->DBEdit15;
  DBEdit16 = ui->DBEdit16;
  Panel5 = ui->Panel5;
  TabSheet1 = ui->TabSheet1;
  b_modify_obj_custo_empenho = ui->b_modify_obj_custo_empenho;
  DBGrid1 = ui->DBGrid1;
  DBText_VALOR_DISTRIBUIDO = ui->DBText_VALOR_DISTRIBUIDO;
  DBText_A_DISTRIBUIR = ui->DBText_A_DISTRIBUIR;
  TabSheet2 = ui->TabSheet2;
  b_ModificaLote = ui->b_ModificaLote;
  DBGrid2 = ui->DBGrid2;
  DBTextTotalLote = ui->DBTextTotalLote;
  TabLoteValidade = ui->TabLoteValidade;
  PageControl1 = ui->PageControl1;

  // Has to stay last, since the wiring dereferences the control pointers copied above.
  FormCreate();
}

// Defined here, where the Ui type is complete, because deleting the object held by ui needs its
// full definition. That frees just the struct of pointers; the widgets themselves go with their Qt
// parents.
TF_NotasEntradaDetalheItem::~TF_NotasEntradaDetalheItem() = default;

// This accessor and the two after it dereference context pointers without a check, so the matching
// pointer must be set before the call. They are const yet return mutable references, because the
// context holds pointers and not the objects.
data::Session& TF_NotasEntradaDetalheItem::db() const { return *ctx_.db; }
data::Query& TF_NotasEntradaDetalheItem::item() const { return *ctx_.Q_Item_Entrada; }
data::Query& TF_NotasEntradaDetalheItem::nota() const { return *ctx_.Q_Nota_Entrada; }

// True while the item record is being changed or added. Any other state gives false, so the test
// can guard writes to the item's fields.
bool TF_NotasEntradaDetalheItem::editando() const {
  const auto st = item().state();
  return st == data::DataSetState::Edit || st == data::DataSetState::Insert;
}

// A widget placed in a QToolBar is shown through its action, so hiding B_Novo itself would not
// last. The loop finds the action whose widget is B_Novo and hides that instead.
void TF_NotasEntradaDetalheItem::FormCreate() {
  // The design hides "Novo" on this window.
  for (QAction* a : ToolBar1->actions())
    if (ToolBar1->widgetForAction(a) == B_Novo) a->setVisible(false);
  // Hidden on its own, because the loop reaches only the actions of ToolBar1.
  Novo1->setVisible(false);
  // The order of these three calls matters. ligaCampos hands the data sources made by
  // criaConsultas to the lookup combos, and ligaEventos comes last so that no handler is attached
  // before the controls are bound.
  criaConsultas();
  ligaCampos();
  ligaEventos();
}

// Creates the window's own queries on the session of the context. No SQL is set and nothing is
// opened here, so whoever uses a query must prepare and open it first.
void TF_NotasEntradaDetalheItem::criaConsultas() {
  // The window is the parent of each query, so Qt deletes it with the window. The object name
  // equals the member name, which lets findChild and debug output identify it.
  auto consulta = [this](const char* nome) {
    auto* q = new data::Query(db(), this);
    q->setObjectName(QString::fromLatin1(nome));
    return q;
  };
  // Wraps a query so that controls can bind to it. The query has to exist already, hence the pairs
  // below create the query first and its source second.
  auto fonte = [this](data::Query* q, const char* nome) {
    auto* d = new widgets::DataSource(q, this);
    d->setObjectName(QString::fromLatin1(nome));
    return d;
  };
  Q_Unidade = consulta("Q_Unidade");
  DS_Unidade = fonte(Q_Unidade, "DS_Unidade");
  Q_UndEquivalente = consulta("Q_UndEquivalente");
  DS_UndEquivalente = fonte(Q_UndEquivalente, "DS_UndEquivalente");
  qryDief = consulta("qryDief");
  dsDief = fonte(qryDief, "dsDief");
  Q_FormatoICMSSTRetido = consulta("Q_FormatoICMSSTRetido");
  DS_FormatoICMSSTRetido = fonte(Q_FormatoICMSSTRetido, "DS_FormatoICMSSTRetido");
  // Gets no data source, like the three Q_NF_ queries below, because no control is bound to any of
  // them; their results can only be read by code.
  Q_BaseCreditoCFOP = consulta("Q_BaseCreditoCFOP");
  Q_TotalLote = consulta("Q_TotalLote");
  DS_TotalLote = fonte(Q_TotalLote, "DS_TotalLote");
  Q_NF_Item = consulta("Q_NF_Item");
  Q_NF_Complementar = consulta("Q_NF_Complementar");
  Q_NF_Origem = consulta("Q_NF_Origem");
}

// Ties the controls to their data in two stages: a table gives the item field that a control shows
// and edits, and the setList calls then give the lookup combos their choices. A combo needs both,
// one for the value and one for the list.
void TF_NotasEntradaDetalheItem::ligaCampos() {
  // Controls are listed by object name, and a field may appear twice. ICMS, for example, is bound
  // to both DBEdit18 and DBEditAliquotaIVA, and VALOR_ICMS_ST to the value fields of both retained
  // ST groups, so an edit in one control changes what its twin shows. Renaming a control in the
  // form means changing its text here too, since the compiler does not check these names.
  const struct {
    const char* controle;
    const char* campo;
  } ligacoes[] = {
      {"DBEdit1", "CODIGO_MATERIAL"},
      {"DBText_NOME_MATERIAL", "NOME_MATERIAL"},
      {"edtNotaRemessa", "NOTA_REMESSA"},
      {"DBEdit11", "CODIGO_ALMOXARIFADO"},
      {"DBText_NOME_ALMOXARIFADO", "NOME_ALMOXARIFADO"},
      {"DBEdit6", "PERCENTUAL_DESCONTO"},
      {"DBEdit7", "VALOR_DESCONTO"},
      {"DBEdit8", "PERCENTUAL_ACRESCIMO"},
      {"DBEdit9", "VALOR_ACRESCIMO"},
      {"DBEdit10", "VALOR_UNITARIO"},
      {"Edt_AliquotaEstadoOrigem", "ALIQUOTA_ESTADO_ORIGEM"},
      {"DBEdit37", "ALIQUOTA_ICMS_INTERNO"},
      {"DBEdit45", "DIFERENCIAL_ALIQUOTA"},
      {"DBEditbasedif", "BASE_DIFERENCIAL_ALIQUOTA"},
      {"chkliberadifaliq", "LIBERA_BASE_DIF_ALIQUOTA"},
      {"Edt_ValorDiferencialAliquota", "VALOR_DIFERENCIAL_ALIQUOTA"},
      {"DBEdit23", "CODIGO_SITUACAO_TRIBUTARIA"},
      {"DBText_DESCRICAO_SITUACAO_TRIBUTARIA", "DESCRICAO_SITUACAO_TRIBUTARIA"},
      {"DBEdit18", "ICMS"},
      {"DBEdit20", "REDUCAO_ICMS"},
      {"edtIcmsDiferido", "ICMS_DIFERIDO"},
      {"DBEdit4", "BASE_CALCULO_ICMS"},
      {"chkLiberadaBaseICMS", "TRIBUTACAO_ALTERADA_MANUAL"},
      {"DBEdit5", "VALOR_ICMS_NFE"},
      {"chkLiberadoICMS", "LIBERADO_VALOR_ICMS_NFE"},
      {"Edt_ValorIcmsDestacadoNfe", "VALOR_ICMS_DESTACADO_NFE"},
      {"DBEdit25", "ALIQUOTA_DESONERACAO"},
      {"DBEdit26", "VALOR_DESONERACAO"},
      {"chkLiberadaValorDesoneracao", "LIBERA_VALOR_DESONERACAO"},
      {"DbEdtBaseAproveitamentoICMSST", "BASE_CALCULO_ICMS_ST"},
      {"DbEdtAliquotaAproveitamentoICMSST", "ALIQUOTA_ICMS_ST"},
      {"DbEdtReducaoAproveitamentoICMSST", "ALIQUOTA_REDUCAO_ICMS_ST"},
      {"DbEdtValorAproveitamentoICMSST", "VALOR_ICMS_ST"},
      {"DbEdtAnulacaoProporcional", "ANULACAO_PROPORCIONAL"},
      {"DBLCBFormatoICMSST", "FORMATO_ICMS_ST_RETIDO"},
      {"DbEdtBaseSAproveitamentoICMSST", "BASE_CALCULO_ICMS_ST_RETIDO"},
      {"DbEdtAliquotaSAproveitamentoICMSST", "ALIQUOTA_ICMS_ST_RETIDO"},
      {"DbEdtReducaoSAproveitamentoICMSST", "ALIQUOTA_RED_ICMS_ST_RETIDO"},
      {"DbEdtValorSAproveitamentoICMSST", "VALOR_ICMS_ST"},
      {"lkpcb_Dief", "OPERACAO_ST_DIEF"},
      {"DBEdit38", "SITUACAO_TRIBUTARIA_IPI"},
      {"DBText_DESCRICAO_SITUACAO_IPI", "DESCRICAO_SITUACAO_IPI"},
      {"DBEdit21", "IPI"},
      {"DBEdit47", "BASE_CALCULO_IPI"},
      {"DBEdit48", "VALOR_IPI_NFE"},
      {"chkLiberadoIPI", "LIBERADO_VALOR_IPI_NFE"},
      {"DBEdit51", "SITUACAO_TRIBUTARIA_PIS"},
      {"DBText16", "DESCRICAO_SITUACAO_PIS_COFINS"},
      {"DBEdit49", "CODIGO_BASE_CREDITO"},
      {"DBText14", "DESCRICAO_BASE_CREDITO"},
      {"DBEdit50", "CODIGO_TIPO_CREDITO"},
      {"DBText15", "DESCRICAO_TIPO_CREDITO"},
      {"DBEdit52", "BASE_CALCULO_PIS"},
      {"DBEdit53", "ALIQUOTA_PERCENTUAL_PIS"},
      {"DBEdit56", "VALOR_PIS_NFE"},
      {"chkLiberadoPIS", "LIBERADO_VALOR_PIS_NFE"},
      {"Edt_BaseCalculoCofins", "BASE_CALCULO_COFINS"},
      {"DBEdit54", "ALIQUOTA_PERCENTUAL_COFINS"},
      {"DBEdit57", "VALOR_COFINS_NFE"},
      {"chkLiberadoCOFINS", "LIBERADO_VALOR_COFINS_NFE"},
      {"DBEdit55", "CREDITO_PRESUMIDO_PIS_COFINS"},
      {"DBEdit58", "BASE_CALCULO_ISS"},
      {"DBEdit59", "ALIQUOTA_ISS"},
      {"DBEdit60", "VALOR_ISS"},
      {"chkLiberadoISS", "LIBERADO_VALOR_ISS"},
      {"DBEditRubro", "CODIGO_SITUACAO_TRIBUTARIA"},
      {"DBTextRubro", "DESCRICAO_SITUACAO_TRIBUTARIA"},
      {"DBEditAliquotaIVA", "ICMS"},
      {"DBEditBaseIVA", "BASE_CALCULO_ICMS"},
      {"DBEditImpostoIVA", "VALOR_ICMS_NFE"},
      {"DBEditInciso", "IVA_INCISO"},
      {"DBEditCasilla", "IVA_CAIXA"},
      {"edtDifalBaseIcmsDestino", "DIFAL_BASE_ICMS_DESTINO"},
      {"edtDifalAliquotaIcmsDestino", "DIFAL_ALIQUOTA_ICMS_DESTINO"},
      {"edtDifalAliquotaReducaoDestino", "DIFAL_ALIQUOTA_REDUCAO_DESTINO"},
      {"edtDifalPercentualPartilha", "DIFAL_PERCENTUAL_PARTILHA"},
      {"edtDifalAliquotaInterestadual", "DIFAL_ALIQUOTA_INTERESTADUAL"},
      {"edtDifalPercentualPobreza", "DIFAL_PERCENTUAL_POBREZA"},
      {"edtDifalValorIcmsInicio", "DIFAL_VALOR_ICMS_INICIO"},
      {"edtDifalValorIcmsDestino", "DIFAL_VALOR_ICMS_DESTINO"},
      {"edtDifaValorCombatePobreza", "DIFAL_VALOR_COMBATE_POBREZA"},
      {"DBEdit22", "CODIGO_NATUREZA_OPERACAO"},
      {"DBText_DESCRICAO_NATUREZA_OPERACAO", "DESCRICAO_NATUREZA_OPERACAO"},
      {"DBEdit24", "NCM_ITEM"},
      {"DBEdit19", "QUANTIDADE_CAIXA"},
      {"DBEdit13", "QUANTIDADE_CONVERSAO"},
      {"DBLookupComboBox1", "CODIGO_UNIDADE_MEDIDA"},
      {"DBEdit2", "QUANTIDADE_UND"},
      {"DBLookupComboBox2", "UNIDADE_ENTRADA"},
      {"DBEdit3", "VALOR_UNITARIO_ITEM"},
      {"DBEdit12", "PERCENTUAL_DESCONTO_ITEM"},
      {"DBEdit17", "VALOR_DESCONTO_ITEM"},
      {"DBEdit14", "VALOR_MERCADORIA"},
      {"DBEdit15", "VALOR_IPI"},
      {"DBEdit16", "VALOR_FRETE"},
  };
  for (const auto& l : ligacoes) {
    // The search goes through nested pages and groups too, because findChild is recursive by
    // default.
    auto* w = clientArea()->findChild<QWidget*>(QString::fromLatin1(l.controle));
    // DbControl::of gets the data-aware side of a plain QWidget pointer. A name that is not found,
    // or a widget without that side, is passed over silently, so a misspelt row shows up as a
    // control that stays unbound and not as an error.
    if (auto* c = w ? widgets::DbControl::of(w) : nullptr)
      c->bind(ctx_.DS_Item_Entrada, QString::fromLatin1(l.campo));
  }
  // The lot total is the result of its own query and not a field of the item, so it is bound
  // outside the table, to DS_TotalLote.
  DBTextTotalLote->bind(DS_TotalLote, QStringLiteral("QUANTIDADE"));
  // The arguments are the list's source, the column whose value is stored and the column shown to
  // the user. The item field that receives the stored value was set by the table above.
  DBLookupComboBox1->setList(DS_Unidade, QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                             QStringLiteral("DESCRITIVO"));
  // The key column belongs to the list and need not carry the name of the bound field: this combo
  // stores a CODIGO_UNIDADE_MEDIDA from the list in the item's UNIDADE_ENTRADA.
  DBLookupComboBox2->setList(DS_UndEquivalente, QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                             QStringLiteral("DESCRITIVO"));
  lkpcb_Dief->setList(dsDief, QStringLiteral("CODIGO"), QStringLiteral("DESCRITIVO"));
  // This list shows the column DESCRICAO, while the other three show DESCRITIVO; the queries have
  // to deliver those names.
  DBLCBFormatoICMSST->setList(DS_FormatoICMSSTRetido, QStringLiteral("CODIGO"),
                              QStringLiteral("DESCRICAO"));
}

// Connects the controls to the handlers by three routes: callback slots of the data-aware controls
// for leaving and F3, the window's event filter for entering, and Qt signals for buttons, boxes
// and tabs. The small lambdas at the top hide which route is used, so a new control should go
// through them.
void TF_NotasEntradaDetalheItem::ligaEventos() {
  // A control has one exit slot, so a second call for the same control replaces the first handler
  // instead of adding to it.
  auto sai = [](widgets::DbControl* c, std::function<void()> f) { c->onExit = std::move(f); };
  // Entering has two halves: the handler is stored under the widget, and the filter makes
  // eventFilter see the widget's events. With either half missing the handler never runs.
  // Inserting again for the same widget replaces its handler.
  auto entra = [this](QWidget* w, std::function<void()> f) {
    aoEntrar_.insert(w, std::move(f));
    w->installEventFilter(this);
  };
  // F3 clicks the field's search button while the button is enabled.
  auto busca = [](widgets::DbControl* c, QAbstractButton* b) {
    // Going through click() sends F3 down the same path as the mouse, so a search has one handler
    // however it is started. The button is captured by value and must live as long as the field.
    c->onLookup = [b] {
      if (b->isEnabled()) b->click();
    };
  };
  using J = TF_NotasEntradaDetalheItem;
  // Turns a member function without parameters into a callable bound to this window. The member
  // pointer is copied into the closure, so it may come from a table that no longer exists when the
  // event arrives.
  auto membro = [this](void (J::*m)()) { return [this, m] { (this->*m)(); }; };
  // For buttons. The window is the context object of the connection, so Qt drops the connection
  // when the window is destroyed.
  auto clique = [this](QAbstractButton* b, void (J::*m)()) {
    connect(b, &QAbstractButton::clicked, this, [this, m] { (this->*m)(); });
  };
  // Uses toggled and not clicked, so the handler also runs when code changes the box with
  // setChecked. Setting the state the box already has emits nothing, which keeps handlers that set
  // each other's boxes from repeating without end.
  auto mudanca = [this](QCheckBox* b, void (J::*m)()) {
    connect(b, &QCheckBox::toggled, this, [this, m] { (this->*m)(); });
  };

  // Identification and quantities.
  sai(DBEdit1, membro(&J::DBEdit1Exit));
  sai(DBEdit11, membro(&J::DBEdit11Exit));
  sai(edtNotaRemessa, membro(&J::edtNotaRemessaExit));
  // The name misleads here: DBEdit2Enter runs when the focus leaves DBEdit13, the conversion
  // quantity, and not when it enters DBEdit2.
  sai(DBEdit13, membro(&J::DBEdit2Enter));
  sai(DBEdit2, membro(&J::DBEdit2Exit));
  // Edit1 is a plain line edit without an exit slot, so eventFilter watches it and calls Edit1Exit
  // itself. It gets no entry in aoEntrar_ because nothing is to run on entering.
  Edit1->installEventFilter(this);
  busca(DBEdit11, b_almoxarifado);
  busca(DBEdit1, b_fornecedor);
  busca(edtNotaRemessa, btnNotaRemessa);
  clique(b_almoxarifado, &J::b_almoxarifadoClick);
  clique(b_fornecedor, &J::b_fornecedorClick);
  clique(btnNotaRemessa, &J::btnNotaRemessaClick);
  // The signal comes after the state has changed, so aplicacaoDireta() already gives the new
  // answer inside the handler.
  mudanca(CheckBox1, &J::CheckBox1Click);

  // Fiscal codes.
  for (widgets::DbEdit* e : {DBEdit22, DBEdit24}) {
    // The operation code in DBEdit22 and the NCM in DBEdit24 share their enter, exit and search
    // wiring. The handlers take no argument, so they are not told which of the two fields fired,
    // and F3 in either one clicks b_cfop.
    entra(e, membro(&J::DBEdit22Enter));
    sai(e, membro(&J::DBEdit22Exit));
    busca(e, b_cfop);
  }
  clique(b_cfop, &J::b_cfopClick);
  entra(DBEdit23, membro(&J::DBEdit23Enter));
  sai(DBEdit23, membro(&J::DBEdit23Exit));
  busca(DBEdit23, b_STributaria);
  clique(b_STributaria, &J::b_STributariaClick);

  // Values whose exit recomputes.
  sai(DBEdit3, membro(&J::DBEdit3Exit));
  sai(DBEdit17, membro(&J::DBEdit17Exit));
  sai(DBEdit15, membro(&J::DBEdit15Exit));
  sai(DBEdit16, membro(&J::DBEdit16Exit));
  sai(DBEdit6, membro(&J::DBEdit6Exit));
  sai(DBEdit7, membro(&J::DBEdit7Exit));
  sai(DBEdit8, membro(&J::DBEdit8Exit));
  sai(DBEdit9, membro(&J::DBEdit9Exit));
  sai(DBEdit5, membro(&J::DBEdit5Exit));
  // Runs on each change of the text, including one made by code or by the binding when another
  // record is shown, whereas DBEdit5Exit waits for the focus to leave.
  connect(DBEdit5, &QLineEdit::textChanged, this, [this] { DBEdit5Change(); });
  // This control edits the same VALOR_ICMS_NFE field as DBEdit5 but has its own exit handler, and
  // its text changes are not connected.
  sai(DBEditImpostoIVA, membro(&J::DBEditImpostoIVAExit));
  sai(DBEdit45, membro(&J::DBEdit45Exit));
  sai(edtIcmsDiferido, membro(&J::edtIcmsDiferidoExit));
  sai(edtDifaValorCombatePobreza, membro(&J::edtDifaValorCombatePobrezaExit));
  sai(DBEditbasedif, membro(&J::DBEditbasedifExit));

  // The remember-and-recompute family.
  const struct {
    // One row ties a field to the handler for entering and the one for leaving. Both must be
    // given: the pointer is called without a check, so a null one would fail when the focus moves
    // and not while the window is being built.
    widgets::DbEdit* campo;
    void (J::*aoEntrar)();
    void (J::*aoSair)();
  } familia[] = {
      {DBEdit14, &J::DBEdit14Enter, &J::DBEdit14Exit},
      {DBEdit12, &J::DBEdit12Enter, &J::DBEdit12Exit},
      {DBEdit19, &J::DBEdit19Enter, &J::DBEdit19Exit},
      {DBEdit4, &J::DBEdit4Enter, &J::DBEdit4Exit},
      {DBEditBaseIVA, &J::DBEditBaseIVAEnter, &J::DBEditBaseIVAExit},
      {DBEdit18, &J::DBEdit18Enter, &J::DBEdit18Exit},
      {DBEditAliquotaIVA, &J::DBEditAliquotaIVAEnter, &J::DBEditAliquotaIVAExit},
      {DBEdit20, &J::DBEdit20Enter, &J::DBEdit20Exit},
      {DBEdit25, &J::DBEdit25Enter, &J::DBEdit25Exit},
      {Edt_ValorIcmsDestacadoNfe, &J::Edt_ValorIcmsDestacadoNfeEnter,
       &J::Edt_ValorIcmsDestacadoNfeExit},
      {DBEdit21, &J::DBEdit21Enter, &J::DBEdit21Exit},
      {DBEdit47, &J::DBEdit47Enter, &J::DBEdit47Exit},
      {DBEdit52, &J::DBEdit52Enter, &J::DBEdit52Exit},
      {Edt_BaseCalculoCofins, &J::Edt_BaseCalculoCofinsEnter, &J::Edt_BaseCalculoCofinsExit},
      {DBEdit53, &J::DBEdit53Enter, &J::DBEdit53Exit},
      {DBEdit54, &J::DBEdit54Enter, &J::DBEdit54Exit},
      {DBEdit58, &J::DBEdit58Enter, &J::DBEdit58Exit},
      {DBEdit59, &J::DBEdit59Enter, &J::DBEdit59Exit},
      {Edt_AliquotaEstadoOrigem, &J::Edt_AliquotaEstadoOrigemEnter,
       &J::Edt_AliquotaEstadoOrigemExit},
      {DBEdit37, &J::DBEdit37Enter, &J::DBEdit37Exit},
  };
  // The table is local to this function, yet the handlers outlive it, because entra and sai
  // receive closures holding copies of the member pointers.
  for (const auto& f : familia) {
    entra(f.campo, membro(f.aoEntrar));
    sai(f.campo, membro(f.aoSair));
  }
  // These three fields get only their enter handler here; their exits are wired further down,
  // beside their search buttons.
  entra(DBEditRubro, membro(&J::DBEditRubroEnter));
  entra(DBEdit38, membro(&J::DBEdit38Enter));
  entra(DBEdit51, membro(&J::DBEdit51Enter));

  // Credit boxes of the landed cost: every change of state.
  mudanca(cbIcms, &J::cbIcmsClick);
  mudanca(cbIpi, &J::cbIpiClick);
  mudanca(cbPis, &J::cbPisClick);
  mudanca(cbCofins, &J::cbCofinsClick);
  mudanca(CBICMSST, &J::CBICMSSTClick);
  mudanca(cbDifal, &J::cbDifalClick);

  // Situations, retained ST, IVA heading.
  sai(DBEdit38, membro(&J::DBEdit38Exit));
  busca(DBEdit38, SpeedButton11);
  clique(SpeedButton11, &J::SpeedButton11Click);
  sai(DBEditRubro, membro(&J::DBEditRubroExit));
  busca(DBEditRubro, B_Rubro);
  clique(B_Rubro, &J::B_RubroClick);
  sai(DBLCBFormatoICMSST, membro(&J::DBLCBFormatoICMSSTExit));
  // activated is emitted when the user picks an entry, even the one already selected, and not when
  // code changes the index. Picking an entry and then leaving the combo therefore runs both this
  // handler and the exit handler.
  connect(DBLCBFormatoICMSST, &QComboBox::activated, this, [this] { DBLCBFormatoICMSSTCloseUp(); });

  // PIS and COFINS.
  sai(DBEdit51, membro(&J::DBEdit51Exit));
  sai(DBEdit49, membro(&J::DBEdit49Exit));
  sai(DBEdit50, membro(&J::DBEdit50Exit));
  busca(DBEdit51, b_sit_pis_cofins);
  busca(DBEdit49, b_base_credito);
  busca(DBEdit50, b_tipo_credito);
  clique(b_sit_pis_cofins, &J::b_sit_pis_cofinsClick);
  clique(b_base_credito, &J::b_base_creditoClick);
  clique(b_tipo_credito, &J::b_tipo_creditoClick);

  // DIFAL.
  connect(chkliberadifaliq, &QAbstractButton::clicked, this, [this] { chkliberadifaliqClick(); });
  // The page is compared by widget and not by index, so the tabs can be reordered without touching
  // this code. Selecting the page that is already current emits no signal.
  connect(PageControl2, &QTabWidget::currentChanged, this, [this] {
    if (PageControl2->currentWidget() == tbDifal) tbDifalShow();
  });
  clique(btnCalculoDifal, &J::btnCalculoDifalClick);

  // Manual release boxes: a click of the user.
  for (widgets::DbCheckBox* b : {chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadaValorDesoneracao,
                                 chkLiberadoIPI, chkLiberadoPIS, chkLiberadoCOFINS, chkLiberadoISS})
    connect(b, &QAbstractButton::clicked, this, [this, b] { chkLiberadoICMSClick(b, true); });
  // As with the release boxes above, one handler serves several controls and receives the one that
  // fired. The pointer is captured by value, since the loop variable is gone by the time the
  // handler runs.
  for (widgets::DbEdit* e : {DbEdtValorAproveitamentoICMSST, DbEdtValorSAproveitamentoICMSST})
    sai(e, [this, e] { DbEdtValorAproveitamentoICMSSTExit(e); });
}

// Only watches: handlers run before the control processes the event, and the event then goes on to
// the base class, whose answer decides whether it is consumed. Returning true here would keep the
// control from getting its own focus event.
bool TF_NotasEntradaDetalheItem::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // The focus reason is not looked at, so an enter handler also runs when the user comes back
    // from another program or closes a popup menu. It can therefore run more than once during one
    // visit to a field.
    if (auto it = aoEntrar_.constFind(watched); it != aoEntrar_.constEnd()) it.value()();
  } else if (event->type() == QEvent::FocusOut && watched == Edit1) {
    // The plain supplier's-code field leaves as the data-aware ones do: when the
    // focus moves to another control, not when the window loses activation.
    const auto razao = static_cast<QFocusEvent*>(event)->reason();
    // Pressing Tab in Edit1 gives the reason TabFocusReason and runs Edit1Exit. Switching to
    // another program gives ActiveWindowFocusReason, and opening the context menu gives
    // PopupFocusReason; neither counts as leaving.
    if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) Edit1Exit();
  }
  return TF_DetailGrid2::eventFilter(watched, event);
}

// ---- the window ---------------------------------------------------------------------------

void TF_NotasEntradaDetalheItem::FormShow() { TF_DetailGrid2::FormShow(); }

// Hands the base class's answer on unchanged, so the base alone decides whether the window may
// close.
bool TF_NotasEntradaDetalheItem::FormClose() { return TF_DetailGrid2::FormClose(); }

void TF_NotasEntradaDetalheItem::B_GravaClick() { TF_DetailGrid2::B_GravaClick(); }

void TF_NotasEntradaDetalheItem::DBEdit1Exit() {}
void TF_NotasEntradaDetalheItem::Edit1Exit() {}
void TF_NotasEntradaDetalheItem::DBEdit11Exit() {}
void TF_NotasEntradaDetalheItem::edtNotaRemessaExit() {}
void TF_NotasEntradaDetalheItem::DBEdit2Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit2Exit() {}
void TF_NotasEntradaDetalheItem::CheckBox1Click() {}
void TF_NotasEntradaDetalheItem::b_almoxarifadoClick() {}
void TF_NotasEntradaDetalheItem::b_fornecedorClick() {}
void TF_NotasEntradaDetalheItem::btnNotaRemessaClick() {}
bool TF_NotasEntradaDetalheItem::Verifica_Rateio() { return true; }
void TF_NotasEntradaDetalheItem::DBEdit22Enter() {}
void TF_NotasEntradaDetalheItem::DBEdit22Exit() {}
void TF_NotasEntradaDetalheItem::b_cfopClick() {}
// The matching DBEdit23Enter is defined in U_NotasEntradaDetalheItemTributos.cpp, so a change to
// how this field is handled may involve both files.
void TF_NotasEntradaDetalheItem::DBEdit23Exit() {}
void TF_NotasEntradaDetalheItem::b_STributariaClick() {}

void TF_NotasEntradaDetalheItem::configurarDief(const QString&, const QString&, double) {}
double TF_NotasEntradaDetalheItem::totalLoteItem() { return 0; }
// Read straight from the box on each call. CheckBox1 is not bound to an item field, so the answer
// belongs to the window and does not follow the record by itself.
bool TF_NotasEntradaDetalheItem::aplicacaoDireta() const { return CheckBox1->isChecked(); }

// Brings the page forward first, because a control on a hidden page cannot hold the keyboard
// focus. If Edit1 had the focus, the move counts as leaving it, and Edit1Exit runs inside this
// call.
void TF_NotasEntradaDetalheItem::mostraFormatoICMSST() {
  PageControl2->setCurrentWidget(TabSheet4);
  DBLCBFormatoICMSST->setFocus();
}

// Changes the displayed text only. Edit1 is not bound to the item dataset, and setting its text
// moves no focus, so neither the record nor Edit1Exit is touched.
void TF_NotasEntradaDetalheItem::mostraCodigoMaterialFornecedor(const QString& codigo) {
  Edit1->setText(codigo);
}

// ---- the header's factory -----------------------------------------------------------------

std::unique_ptr<EditorItemEstoque> CriaEditorItemEstoque(TF_NotasEntradaDetalhe& cabecalho) {
  // The context takes raw pointers into the header window, and some callbacks below keep its
  // address, so the header must outlive the editor returned here.
  ContextoItemEstoque c;
  TF_NotasEntradaDetalhe* h = &cabecalho;
  c.db = DataModule_Library->Database1;
  c.Q_Item_Entrada = cabecalho.Q_Item_Entrada;
  c.DS_Item_Entrada = cabecalho.DS_Item_Entrada;
  // The cast is not checked at run time, so the header's data source must be attached to a
  // data::Query. A source without a dataset gives null, which FORMA_CALCULO_DIFAL below allows for
  // but nota() does not.
  c.Q_Nota_Entrada = static_cast<data::Query*>(cabecalho.DS_Nota_Entrada->dataSet());
  // A callback and not a copied value: if the header changes its flag while the editor is open,
  // the next call sees the change. The two after it work the same way.
  c.V_PossuiRegimeEspecial = [h] { return h->V_PossuiRegimeEspecial; };
  c.vnotaTransferenciaICMS = [h] { return h->vnotaTransferenciaICMS; };
  c.vRealizaApontamentoRetornoNotaRemessa = [h] {
    return h->vRealizaApontamentoRetornoNotaRemessa;
  };
  // Copied to a local so that the lambda captures the query pointer and not c, which is moved from
  // at the end of this function.
  data::Query* nota = c.Q_Nota_Entrada;
  // Reads the invoice's current record on each call. Without a query or without that field the
  // result is an empty string, which callers cannot tell from an empty field.
  c.FORMA_CALCULO_DIFAL = [nota] {
    const data::Field* f = nota ? nota->findField(QStringLiteral("FORMA_CALCULO_DIFAL")) : nullptr;
    return f ? f->asString() : QString();
  };
  // Looks the invoice window up on each call and keeps no pointer to it, so the window may close
  // in the meantime. Without that window, with its configuration query closed or with the field
  // missing, the result is 0.0.
  c.CODIGO_PAIS_EMPRESA = [] {
    data::Query* cfg = F_NotasEntrada ? F_NotasEntrada->Q_ConfigZorva : nullptr;
    const data::Field* f =
        cfg && cfg->active() ? cfg->findField(QStringLiteral("CODIGO_PAIS_EMPRESA")) : nullptr;
    return f ? f->asFloat() : 0.0;
  };
  // No parent is passed, so the returned unique_ptr is what owns the window. The caller gets it as
  // an EditorItemEstoque and need not know the concrete class.
  return std::make_unique<TF_NotasEntradaDetalheItem>(std::move(c));
}
