/*
 * Shows one computed tax line of an invoice, with its kind, amounts and rates locked and the
 * observation open for typing. The constructor builds the controls and sets their states, and
 * SetDataSource then binds each one to its column. FormShow picks the field that receives the
 * focus from whatever is enabled at that moment, then hands over to the base class. The rate also
 * carries an exit handler that recalculates the tax value in the row.
 */
#include "invoices/windows/U_NotasEntradaDetalheTributacao.h"

#include <QAction>
#include <QFormLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/data/Query.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/FieldColours.h"

TF_NotasEntradaDetalheTributacao::TF_NotasEntradaDetalheTributacao(QWidget* parent)
    : TF_DetailGrid5(parent) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalheTributacao"));
  setWindowTitle(QStringLiteral("Nota Entrada Tributacão  Detalhes"));

  // A tax line is never created by hand: the list cannot store one.
  setToolButtonVisible(B_Novo, false);
  Novo1->setVisible(false);

  auto* raiz = new QVBoxLayout(clientArea());
  PnlTributacao = new QWidget(clientArea());
  PnlTributacao->setObjectName(QStringLiteral("PnlTributacao"));
  raiz->addWidget(PnlTributacao);
  auto* form = new QFormLayout(PnlTributacao);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

  cxDBRadioGroup1 = new widgets::DbRadioGroup(PnlTributacao);
  cxDBRadioGroup1->setObjectName(QStringLiteral("cxDBRadioGroup1"));
  cxDBRadioGroup1->setTitle(QStringLiteral("Tipo Imposto"));
  // Labels and stored codes are paired by position, so both lists must keep the same order and
  // length. The codes are not consecutive: COFINS is 4 but ISS is 11.
  cxDBRadioGroup1->setItems({QStringLiteral("ICMS"), QStringLiteral("IPI"), QStringLiteral("PIS"),
                             QStringLiteral("COFINS"), QStringLiteral("ISS")},
                            {1, 2, 3, 4, 11});
  form->addRow(cxDBRadioGroup1);
  cx = new widgets::DbRadioGroup(PnlTributacao);
  cx->setObjectName(QStringLiteral("cx"));
  cx->setTitle(QStringLiteral("Tipo"));
  // Here too the position links label and code: Tributado is stored as 1 and Substituição
  // Tributária as 5.
  cx->setItems({QStringLiteral("Tributado"), QStringLiteral("Isentas"), QStringLiteral("Outras"),
                QStringLiteral("Difirença"), QStringLiteral("Substituição Tributária")},
               {1, 2, 3, 4, 5});
  form->addRow(cx);

  // Each call creates the box and appends its row to the form, so the order of the calls below is
  // the order on screen.
  auto edit = [&](const char* nome, const QString& rotulo) {
    auto* e = new widgets::DbEdit(PnlTributacao);
    e->setObjectName(QString::fromLatin1(nome));
    form->addRow(rotulo, e);
    return e;
  };
  DBEdit6 = edit("DBEdit6", QStringLiteral("Base Cálculo"));
  DBEdit7 = edit("DBEdit7", QStringLiteral("Alíquota (%)"));
  DBEdit8 = edit("DBEdit8", QStringLiteral("Valor Imposto"));
  DBEdit5 = edit("DBEdit5", QStringLiteral("Alíquota Correspondente (%)"));
  DBEdit9 = edit("DBEdit9", QStringLiteral("Observações"));
  // Wide enough for the amounts and a line of observation.
  setMinimumWidth(440);

  // The layout: only the observation may be typed in.
  for (QWidget* w :
       std::initializer_list<QWidget*>{cxDBRadioGroup1, cx, DBEdit6, DBEdit7, DBEdit8, DBEdit5})
    widgets::applyFieldState(w, widgets::FieldState::Disabled);
  widgets::applyFieldState(DBEdit9, widgets::FieldState::Editable);
  FirstTabField = DBEdit9;

  // Leaving the rate: the value of the line, not rounded.
  DBEdit7->onExit = [this] {
    // The value is recalculated only in a row already being edited; otherwise the stored amount
    // stays as it is.
    if (!MainTable || !frame::editor::editing(*MainTable)) return;
    data::Field& valor = MainTable->fieldByName(QStringLiteral("IMPOSTO_CREDITADO"));
    // The rate is a percentage, hence the division by 100: a rate of 7.5 on a base of 33.30 gives
    // 249.75 / 100 = 2.4975, stored with its four decimals.
    valor.setValue(MainTable->fieldByName(QStringLiteral("ALIQUOTA")).asFloat() *
                   MainTable->fieldByName(QStringLiteral("BASE_CALCULO")).asFloat() / 100.0);
  };
}

TF_NotasEntradaDetalheTributacao::~TF_NotasEntradaDetalheTributacao() = default;

void TF_NotasEntradaDetalheTributacao::SetDataSource(widgets::DataSource* ds) {
  cxDBRadioGroup1->bind(ds, QStringLiteral("CODIGO_TIPO_IMPOSTO"));
  cx->bind(ds, QStringLiteral("CODIGO_TIPO_TRIBUTACAO"));
  DBEdit6->bind(ds, QStringLiteral("BASE_CALCULO"));
  DBEdit7->bind(ds, QStringLiteral("ALIQUOTA"));
  DBEdit8->bind(ds, QStringLiteral("IMPOSTO_CREDITADO"));
  DBEdit5->bind(ds, QStringLiteral("ALIQUOTA_ICMS_CORRESP"));
  DBEdit9->bind(ds, QStringLiteral("OBSERVACOES"));
}

// The choice is made before the base FormShow runs, so the base finds this opening's field in
// FirstTabField. If none of the five is enabled, the earlier value stays. With the states set by
// the constructor the search ends at DBEdit9.
void TF_NotasEntradaDetalheTributacao::FormShow() {
  // The first enabled field of base, rate, value, corresponding rate and observation.
  for (QWidget* w : std::initializer_list<QWidget*>{DBEdit6, DBEdit7, DBEdit8, DBEdit5, DBEdit9})
    if (w->isEnabled()) {
      FirstTabField = w;
      break;
    }
  TF_DetailGrid5::FormShow();
}
