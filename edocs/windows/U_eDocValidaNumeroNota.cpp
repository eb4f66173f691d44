#include "edocs/windows/U_eDocValidaNumeroNota.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "edocs/rules/NumeroNotaImpressa.h"
#include "platform/widgets/Dialogs.h"
#include "ui_U_eDocValidaNumeroNota.h"

TF_eDocValidaNumeroNota::TF_eDocValidaNumeroNota(QWidget* parent)
    : TFilter5(parent), ui(std::make_unique<Ui::TF_eDocValidaNumeroNota>()) {
  setObjectName(QStringLiteral("F_eDocValidaNumeroNota"));
  setWindowTitle(QStringLiteral("Formulário de Confirmação"));
  GroupBox1 = new QGroupBox(this);
  ui->setupUi(GroupBox1);
  Edit1 = ui->Edit1;
  if (auto* principal = qobject_cast<QVBoxLayout*>(layout())) principal->insertWidget(0, GroupBox1);
  Edit1->setFocus();
}

TF_eDocValidaNumeroNota::~TF_eDocValidaNumeroNota() = default;

void TF_eDocValidaNumeroNota::SpeedButton2Click() {
  const QString recusa = edocs::recusaNumeroNota(Edit1->text(), v_numero_nota);
  if (!recusa.isEmpty()) {
    widgets::Dialogs::error(recusa);
    Edit1->setFocus();
    return;
  }
  TFilter5::SpeedButton2Click();
}
