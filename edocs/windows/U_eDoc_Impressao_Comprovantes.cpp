#include "edocs/windows/U_eDoc_Impressao_Comprovantes.h"

#include <QCheckBox>
#include <QPushButton>

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "ui_U_eDoc_Impressao_Comprovantes.h"

TF_eDoc_Impressao_Comprovantes::TF_eDoc_Impressao_Comprovantes(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TF_eDoc_Impressao_Comprovantes>()) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("F_eDoc_Impressao_Comprovantes"));
  cbxComprovanteEntrega = ui->cbxComprovanteEntrega;
  cbxRelacaoCanhotos = ui->cbxRelacaoCanhotos;
  B_Visualiza = ui->B_Visualiza;
  B_Imprime = ui->B_Imprime;
  B_Sair = ui->B_Sair;
  connect(B_Visualiza, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_VisualizaClick(); }); });
  connect(B_Imprime, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_ImprimeClick(); }); });
  connect(B_Sair, &QPushButton::clicked, this, &TF_eDoc_Impressao_Comprovantes::B_SairClick);
}

TF_eDoc_Impressao_Comprovantes::~TF_eDoc_Impressao_Comprovantes() = default;

void TF_eDoc_Impressao_Comprovantes::fecha(bool visualizar) {
  if (!cbxComprovanteEntrega->isChecked() && !cbxRelacaoCanhotos->isChecked()) {
    widgets::Dialogs::warning(QStringLiteral("Não foi selecionado uma opção para impressão!"));
    return;
  }
  vVisualiza = visualizar;
  accept();
}

void TF_eDoc_Impressao_Comprovantes::B_ImprimeClick() { fecha(false); }
void TF_eDoc_Impressao_Comprovantes::B_VisualizaClick() { fecha(true); }
void TF_eDoc_Impressao_Comprovantes::B_SairClick() { reject(); }

edocs::EscolhaComprovantes TF_eDoc_Impressao_Comprovantes::escolha() const {
  return {cbxComprovanteEntrega->isChecked(), cbxRelacaoCanhotos->isChecked(), vVisualiza};
}

bool TF_eDoc_Impressao_Comprovantes::escolher(QWidget* parent, edocs::EscolhaComprovantes& e) {
  TF_eDoc_Impressao_Comprovantes d(parent);
  if (d.exec() != QDialog::Accepted) return false;
  e = d.escolha();
  return true;
}
