/*
 * Builds the editor for one extra tax line of an invoice and ties its fields to the rules that
 * check them. The constructor creates the controls, SetDataSource binds them to columns, and
 * FormShow decides what is visible and enabled for the row being opened. After that, exit handlers
 * and lookup buttons run rules on the row in MainTable, and aplica turns a refusal into a message,
 * a focus move and a SilentAbort that ends the step. Grava runs a last check before the base class
 * saves. The field nota must be filled before the window opens, because FormShow and several rules
 * read it.
 */
#include "invoices/windows/U_NotasEntradaDetalheOutrosImpostos.h"
#include "invoices/windows/BuscaCampo.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_RotinasInterface.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"

namespace ed = frame::editor;

namespace {

void estado(QWidget* w, bool habilitado) {
  widgets::applyFieldState(
      w, habilitado ? widgets::FieldState::Editable : widgets::FieldState::Disabled);
}

}  // namespace

TF_NotasEntradaDetalheOutraTributacao::TF_NotasEntradaDetalheOutraTributacao(QWidget* parent)
    : TF_DetailGrid2(parent) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalheOutraTributacao"));
  setWindowTitle(QStringLiteral("Detalhes Imposto"));
  // A new line cannot be started from this window's own button or menu item, yet a row may still
  // arrive in Insert state, which novaLinha detects.
  setToolButtonVisible(B_Novo, false);
  Novo1->setVisible(false);

  auto* raiz = new QVBoxLayout(clientArea());
  auto* form = new QFormLayout;
  raiz->addLayout(form);
  auto edit = [this](QWidget* pai, const char* nome) {
    auto* e = new widgets::DbEdit(pai);
    // The object name is also a lookup key: aplica and DBEdit4Exit find the field to focus through
    // findChild, so renaming a control here makes them miss it.
    e->setObjectName(QString::fromLatin1(nome));
    return e;
  };
  auto botao = [this](QWidget* pai, const char* nome) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(QStringLiteral("..."));
    return b;
  };
  auto linha = [](std::initializer_list<QWidget*> ws) {
    auto* l = new QHBoxLayout;
    for (QWidget* w : ws) l->addWidget(w);
    return l;
  };
  QWidget* area = clientArea();
  DBEdit5 = edit(area, "DBEdit5");
  btnNatureza = botao(area, "btnNatureza");
  DBEditDescricaoNatureza = edit(area, "DBEditDescricaoNatureza");
  form->addRow(QStringLiteral("Natureza Operação"),
               linha({DBEdit5, btnNatureza, DBEditDescricaoNatureza}));
  DBEdit4 = edit(area, "DBEdit4");
  b_imposto = botao(area, "b_imposto");
  DBEditNomeImposto = edit(area, "DBEditNomeImposto");
  form->addRow(QStringLiteral("Imposto"), linha({DBEdit4, b_imposto, DBEditNomeImposto}));

  // The withholding code, its button and its description sit in one panel so that they appear and
  // disappear together. Grava also passes the panel's visibility to the final check.
  PanelCodigoRetencao = new QWidget(area);
  PanelCodigoRetencao->setObjectName(QStringLiteral("PanelCodigoRetencao"));
  auto* painel = new QFormLayout(PanelCodigoRetencao);
  painel->setContentsMargins(0, 0, 0, 0);
  DBEdit6 = edit(PanelCodigoRetencao, "DBEdit6");
  b_CodigoRetencao = botao(PanelCodigoRetencao, "b_CodigoRetencao");
  DBEditDescricaoRetencao = edit(PanelCodigoRetencao, "DBEditDescricaoRetencao");
  painel->addRow(QStringLiteral("Código Retenção"),
                 linha({DBEdit6, b_CodigoRetencao, DBEditDescricaoRetencao}));
  raiz->addWidget(PanelCodigoRetencao);

  auto* valores = new QFormLayout;
  raiz->addLayout(valores);
  DBEdit1 = edit(area, "DBEdit1");
  DBEdit2 = edit(area, "DBEdit2");
  DBEdit3 = edit(area, "DBEdit3");
  valores->addRow(QStringLiteral("Base Cálculo"), DBEdit1);
  valores->addRow(QStringLiteral("Alíquota (%)"), DBEdit2);
  valores->addRow(QStringLiteral("Valor"), DBEdit3);
  TirvelDBCheckBox1 = new widgets::DbCheckBox(area);
  TirvelDBCheckBox1->setObjectName(QStringLiteral("TirvelDBCheckBox1"));
  TirvelDBCheckBox1->setText(QStringLiteral("Destacado"));
  TirvelDBCheckBox1->setValues(QStringLiteral("1"), QStringLiteral("0"));
  raiz->addWidget(TirvelDBCheckBox1);

  // HabilitaControlesImposto singles out the same three description boxes, so a change to this
  // list has to be made there too.
  for (widgets::DbEdit* e : {DBEditDescricaoNatureza, DBEditNomeImposto, DBEditDescricaoRetencao})
    e->setReadOnly(true);
  // Codes narrow, their descriptions readable: the window opens wide enough for both.
  for (widgets::DbEdit* e : {DBEdit5, DBEdit4, DBEdit6}) e->setMaximumWidth(90);
  setMinimumWidth(560);
  FirstTabField = DBEdit5;

  // DBEdit3 gets no exit handler: leaving the value runs no rule here, while leaving the base or
  // the rate does.
  DBEdit1->onExit = [this] { DBEdit1Exit(); };
  DBEdit2->onExit = [this] { DBEdit2Exit(); };
  DBEdit4->onExit = [this] { DBEdit4Exit(); };
  DBEdit5->onExit = [this] { DBEdit5Exit(); };
  DBEdit6->onExit = [this] { DBEdit6Exit(); };
  DBEdit4->onLookup = [this] {
    if (b_imposto->isEnabled()) b_imposto->click();
  };
  // QToolButton::click does nothing on a disabled button, so this lookup is closed whenever
  // HabilitaControlesImposto has locked the buttons.
  DBEdit5->onLookup = [this] { btnNatureza->click(); };
  DBEdit6->onLookup = [this] { b_CodigoRetencao->click(); };
  // The handlers can throw SilentAbort through aplica, and Qt does not support exceptions that
  // leave a slot, hence the guarded wrapper around each click.
  connect(b_imposto, &QToolButton::clicked, this,
          [this] { frame::guarded([this] { b_impostoClick(); }); });
  connect(btnNatureza, &QToolButton::clicked, this,
          [this] { frame::guarded([this] { btnNaturezaClick(); }); });
  connect(b_CodigoRetencao, &QToolButton::clicked, this,
          [this] { frame::guarded([this] { b_CodigoRetencaoClick(); }); });
}

TF_NotasEntradaDetalheOutraTributacao::~TF_NotasEntradaDetalheOutraTributacao() = default;

void TF_NotasEntradaDetalheOutraTributacao::SetDataSource(widgets::DataSource* ds) {
  DBEdit5->bind(ds, QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
  DBEditDescricaoNatureza->bind(ds, QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"));
  DBEdit4->bind(ds, QStringLiteral("CODIGO_TIPO_IMPOSTO"));
  DBEditNomeImposto->bind(ds, QStringLiteral("NOME_IMPOSTO"));
  DBEdit6->bind(ds, QStringLiteral("CODIGO_RETENCAO"));
  DBEditDescricaoRetencao->bind(ds, QStringLiteral("DESCRICAO_CODIGO_RETENCAO"));
  DBEdit1->bind(ds, QStringLiteral("BASE_CALCULO"));
  DBEdit2->bind(ds, QStringLiteral("ALIQUOTA"));
  DBEdit3->bind(ds, QStringLiteral("IMPOSTO_CREDITADO"));
  TirvelDBCheckBox1->bind(ds, QStringLiteral("DESTACADO"));
}

// Without a data set the answer is false, so the line is then treated as an existing one.
bool TF_NotasEntradaDetalheOutraTributacao::novaLinha() const {
  return MainTable && MainTable->state() == data::DataSetState::Insert;
}

// An empty result means the rule accepted the step and the caller goes on. With a refusal this
// method does not return: the throw skips the rest of the caller, such as the refresh in
// DBEdit1Exit or the base save in Grava.
void TF_NotasEntradaDetalheOutraTributacao::aplica(const ResultadoNota& r) {
  if (!r) return;
  widgets::Dialogs::message(r->icone, widgets::Dialogs::defaultCaption(r->icone), r->texto);
  // Focus moves after the message is closed and before the throw; a field that is missing,
  // disabled or hidden is passed over and the step is still refused.
  if (auto* w = findChild<QWidget*>(r->foco); w && w->isEnabled() && w->isVisible()) w->setFocus();
  throw widgets::SilentAbort();
}

void TF_NotasEntradaDetalheOutraTributacao::FormShow() {
  FirstTabField = DBEdit5;
  TF_DetailGrid2::FormShow();
  data::Query* q = MainTable;
  if (!q) return;
  const QVariant tipo = q->fieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).value();
  // The panel follows the stored tax type: 5 shows it, while 4 or a null type hides it.
  // DBEdit4Exit decides again when the type changes.
  PanelCodigoRetencao->setVisible(!tipo.isNull() && tipo.toInt() == 5);
  // A new line starts with the box hidden, and DBEdit4Exit may reveal it once a tax type is known.
  // An existing line shows it only when RETENCAO_FONTE is 1.
  if (novaLinha()) {
    TirvelDBCheckBox1->setVisible(false);
  } else {
    TirvelDBCheckBox1->setVisible(q->fieldByName(QStringLiteral("RETENCAO_FONTE")).asFloat() == 1);
  }
  HabilitaControlesImposto(!nota.devolucao);
  // This has to follow HabilitaControlesImposto, which would otherwise make the rate editable
  // again. On an existing line whose TIPO_ALIQUOTA_IMP_RETENCAO is F the rate stays disabled, even
  // if the invoice itself is open to changes.
  if (!novaLinha() &&
      q->fieldByName(QStringLiteral("TIPO_ALIQUOTA_IMP_RETENCAO")).asString() == QLatin1String("F"))
    estado(DBEdit2, false);
}

void TF_NotasEntradaDetalheOutraTributacao::HabilitaControlesImposto(bool habilitado) {
  for (widgets::DbEdit* e : findChildren<widgets::DbEdit*>()) {
    const bool leitura =
        e == DBEditDescricaoNatureza || e == DBEditNomeImposto || e == DBEditDescricaoRetencao;
    estado(e, habilitado && !leitura);
    // The description boxes take the Disabled state even on an editable line, so their enabled
    // flag is set again afterwards from habilitado alone.
    if (leitura) e->setEnabled(habilitado);
  }
  HabilitaControlesFilhos(clientArea(), habilitado);
  for (QToolButton* b : clientArea()->findChildren<QToolButton*>()) b->setEnabled(habilitado);
  // The toolbar and the menus keep what the rights gave them unless everything is
  // locked; "Sair" always stays.
  if (!habilitado) {
    for (QToolButton* b : findChildren<QToolButton*>()) b->setEnabled(false);
    for (QAction* a : findChildren<QAction*>()) a->setEnabled(false);
  }
  // Runs after the two loops above because they also reach the exit button and its menu item; set
  // earlier, both would end up disabled in a locked window.
  B_Sair->setEnabled(true);
  Sair1->setEnabled(true);
}

void TF_NotasEntradaDetalheOutraTributacao::DBEdit1Exit() {
  // Passing through the field of a row that is not being edited must neither run the rule nor
  // change the row. The other exit handlers begin with the same test.
  if (!MainTable || !ed::editing(*MainTable)) return;
  aplica(SaidaValorImposto(*MainTable, campos_imposto::Base));
  // Reached only when the rule accepts; it makes DBEdit3 show IMPOSTO_CREDITADO as the row now
  // holds it.
  DBEdit3->refresh();
}

void TF_NotasEntradaDetalheOutraTributacao::DBEdit2Exit() {
  if (!MainTable || !ed::editing(*MainTable)) return;
  aplica(SaidaValorImposto(*MainTable, campos_imposto::Aliquota));
  DBEdit3->refresh();
}

void TF_NotasEntradaDetalheOutraTributacao::DBEdit4Exit() {
  if (!MainTable || !ed::editing(*MainTable)) return;
  // The rule is told whether the line is new and whether the box is showing now, so this call must
  // come before the visibility changes below.
  const DecisaoTipoImposto d = SaidaTipoImposto(MainTable->session(), *MainTable, nota, novaLinha(),
                                                TirvelDBCheckBox1->isVisible());
  // With no tax type found, neither the message nor the controls are touched.
  if (!d.encontrado) return;
  // A refusal throws here, so the rate, the panel and the check box keep the state they had before
  // the rejected type.
  aplica(d.recusa);
  estado(DBEdit2, d.aliquotaHabilitada);
  PanelCodigoRetencao->setVisible(d.painelRetencao);
  TirvelDBCheckBox1->setVisible(d.destacadoVisivel);
  if (auto* w = findChild<QWidget*>(d.foco); w && w->isEnabled()) w->setFocus();
}

void TF_NotasEntradaDetalheOutraTributacao::DBEdit5Exit() {
  if (!MainTable || !ed::editing(*MainTable)) return;
  aplica(SaidaNaturezaImposto(MainTable->session(), *MainTable, nota));
}

void TF_NotasEntradaDetalheOutraTributacao::DBEdit6Exit() {
  if (!MainTable || !ed::editing(*MainTable)) return;
  aplica(SaidaCodigoRetencao(MainTable->session(), *MainTable));
}

void TF_NotasEntradaDetalheOutraTributacao::b_impostoClick() {
  DBEdit4->setFocus();
  const QVariant v = ExecutaBusca(BuscaTipoImposto(nota));
  if (v.isNull() || !MainTable) return;
  ed::edit(*MainTable);
  MainTable->fieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).setValue(v);
  // The type was set by code, so the exit rule is called directly to give a picked type the same
  // treatment as a typed one.
  DBEdit4Exit();
  // The exit rule may have moved the focus to the field it names; after an accepted pick it comes
  // back to the type. A refusal throws before this line and keeps its own focus.
  DBEdit4->setFocus();
}

void TF_NotasEntradaDetalheOutraTributacao::btnNaturezaClick() {
  DBEdit5->setFocus();
  const QVariant v = ExecutaBusca(BuscaNaturezaImposto(nota));
  if (v.isNull() || !MainTable) return;
  ed::edit(*MainTable);
  MainTable->fieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).setValue(v);
  DBEdit5Exit();
}

void TF_NotasEntradaDetalheOutraTributacao::b_CodigoRetencaoClick() {
  DBEdit6->setFocus();
  // Tested before the search, unlike in the other two lookups, because this search is limited by
  // the tax type stored in the row.
  if (!MainTable) return;
  const QVariant v = ExecutaBusca(
      BuscaCodigoRetencao(MainTable->fieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).value()));
  if (v.isNull()) return;
  ed::edit(*MainTable);
  MainTable->fieldByName(QStringLiteral("CODIGO_RETENCAO")).setValue(v);
  DBEdit6Exit();
  DBEdit6->setFocus();
}

void TF_NotasEntradaDetalheOutraTributacao::Grava() {
  // The check runs only on a row being edited, and a refusal throws, so the base save below is not
  // reached. Using isVisibleTo tells whether the panel itself was hidden, regardless of whether
  // the window is on screen at that moment.
  if (MainTable && ed::editing(*MainTable))
    aplica(VerificaOutraTributacao(MainTable->session(), *MainTable, nota,
                                   PanelCodigoRetencao->isVisibleTo(this)));
  TF_DetailGrid2::Grava();
}
