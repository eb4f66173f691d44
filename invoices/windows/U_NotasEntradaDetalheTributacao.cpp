#include "invoices/windows/U_NotasEntradaDetalheTributacao.h"

#include <QAction>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/FieldColours.h"
#include "ui_U_NotasEntradaDetalheTributacao.h"

TF_NotasEntradaDetalheTributacao::TF_NotasEntradaDetalheTributacao(QWidget* parent)
    : TF_DetailGrid5(parent), ui(std::make_unique<Ui::TF_NotasEntradaDetalheTributacao>()) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalheTributacao"));
  setWindowTitle(QStringLiteral("Nota Entrada Tributacão  Detalhes"));

  // A tax line is never created by hand: the list cannot store one.
  setToolButtonVisible(B_Novo, false);
  Novo1->setVisible(false);

  ui->setupUi(clientArea());
  PnlTributacao = ui->PnlTributacao;
  cxDBRadioGroup1 = ui->cxDBRadioGroup1;
  cx = ui->cx;
  DBEdit6 = ui->DBEdit6;
  DBEdit7 = ui->DBEdit7;
  DBEdit8 = ui->DBEdit8;
  DBEdit5 = ui->DBEdit5;
  DBEdit9 = ui->DBEdit9;
  cxDBRadioGroup1->setItems({QStringLiteral("ICMS"), QStringLiteral("IPI"), QStringLiteral("PIS"),
                             QStringLiteral("COFINS"), QStringLiteral("ISS")},
                            {1, 2, 3, 4, 11});
  cx->setItems({QStringLiteral("Tributado"), QStringLiteral("Isentas"), QStringLiteral("Outras"),
                QStringLiteral("Difirença"), QStringLiteral("Substituição Tributária")},
               {1, 2, 3, 4, 5});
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
    if (!MainTable || !frame::editor::editing(*MainTable)) return;
    data::Field& valor = MainTable->fieldByName(QStringLiteral("IMPOSTO_CREDITADO"));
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

void TF_NotasEntradaDetalheTributacao::FormShow() {
  // The first enabled field of base, rate, value, corresponding rate and observation.
  for (QWidget* w : std::initializer_list<QWidget*>{DBEdit6, DBEdit7, DBEdit8, DBEdit5, DBEdit9})
    if (w->isEnabled()) {
      FirstTabField = w;
      break;
    }
  TF_DetailGrid5::FormShow();
}
