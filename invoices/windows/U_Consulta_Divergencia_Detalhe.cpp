/*
 * Shows the divergence rows of one invoice in a read-only grid. The constructor wires query,
 * source and grid together, and FormShow then fills them through AbreListaNota with the key in
 * FSequencialNota. The key must therefore be set before the window is shown; setting it later does
 * not by itself reload the rows.
 */
#include "invoices/windows/U_Consulta_Divergencia_Detalhe.h"

#include <QHeaderView>

#include "platform/data/Query.h"
#include "frame/U_Datamodule_Library.h"
#include "invoices/windows/NotasEntradaCompras.h"
#include "ui_U_Consulta_Divergencia_Detalhe.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/EventErrors.h"

QPointer<TF_Consulta_Divergencia_Detalhe> F_Consulta_Divergencia_Detalhe;

TF_Consulta_Divergencia_Detalhe::TF_Consulta_Divergencia_Detalhe(QWidget* parent)
    : TF_Single_Form(parent), ui(std::make_unique<Ui::TF_Consulta_Divergencia_Detalhe>()) {
  setObjectName(QStringLiteral("F_Consulta_Divergencia_Detalhe"));
  setWindowTitle(QStringLiteral("Detalhes Divergências"));
  resize(620, 340);
  ui->setupUi(clientArea());
  DBGrid1 = ui->DBGrid1;

  // The connection is dereferenced here, so DataModule_Library and its Database1 must exist before
  // this window is built. The window, as parent, frees the query.
  Q_Divergencia = new data::Query(*DataModule_Library->Database1, this);
  Q_Divergencia->setObjectName(QStringLiteral("Q_Divergencia"));
  PreparaDivergencias(*Q_Divergencia);
  DS_Divergencia = new widgets::DataSource(Q_Divergencia, this);
  DS_Divergencia->setObjectName(QStringLiteral("DS_Divergencia"));
  DS_Divergencia->setReadOnly(true);

  DBGrid1->setDataSource(DS_Divergencia);
  DBGrid1->setReadOnly(true);
  DBGrid1->setColumns({
      widgets::column(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 40, {}, Qt::AlignCenter),
      widgets::column(QStringLiteral("OCORRENCIA"), QStringLiteral("Ocorrência"), 300),
      widgets::column(QStringLiteral("VALOR_A"), QStringLiteral("Valor A"), 110),
      widgets::column(QStringLiteral("VALOR_B"), QStringLiteral("Valor B"), 110),
  });
  // The widths above add up to 560 in a window 620 wide; the last column, Valor B, stretches over
  // what is left.
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  frame::applyGridStyles(DBGrid1);
}

// Defined here, where the Ui class is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
TF_Consulta_Divergencia_Detalhe::~TF_Consulta_Divergencia_Detalhe() = default;

void TF_Consulta_Divergencia_Detalhe::FormShow() {
  TF_Single_Form::FormShow();
  try {
    // The key is still 0 if SetSequencialNota was not called.
    AbreListaNota(*Q_Divergencia, FSequencialNota);
  } catch (...) {
    // The error is handed to raiseLater instead of leaving FormShow, so a failed read does not
    // break off the showing of the window.
    widgets::raiseLater(std::current_exception());
  }
}
