/*
 * Asks which receipts to issue and whether to preview or print them, and hands the answer back as
 * a single value. escolher creates the dialog, runs it modally and fills the caller's struct only
 * after an accepted close. Visualiza and Imprime both end in fecha, which keeps the dialog open
 * while neither report is ticked.
 */
#include "edocs/windows/U_eDoc_Impressao_Comprovantes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"

TF_eDoc_Impressao_Comprovantes::TF_eDoc_Impressao_Comprovantes(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_eDoc_Impressao_Comprovantes"));
  setWindowTitle(QStringLiteral("Impressão Comprovantes"));
  auto* l = new QVBoxLayout(this);
  cbxComprovanteEntrega = new QCheckBox(QStringLiteral("Comprovante de Entrega"), this);
  cbxComprovanteEntrega->setObjectName(QStringLiteral("cbxComprovanteEntrega"));
  // Both reports start ticked, so pressing Visualiza or Imprime straight away asks for the two of
  // them.
  cbxComprovanteEntrega->setChecked(true);
  cbxRelacaoCanhotos = new QCheckBox(QStringLiteral("Relação de Canhotos"), this);
  cbxRelacaoCanhotos->setObjectName(QStringLiteral("cbxRelacaoCanhotos"));
  cbxRelacaoCanhotos->setChecked(true);
  l->addWidget(cbxComprovanteEntrega);
  l->addWidget(cbxRelacaoCanhotos);
  auto* botoes = new QHBoxLayout;
  B_Visualiza = new QPushButton(QStringLiteral("&Visualiza"), this);
  B_Visualiza->setObjectName(QStringLiteral("B_Visualiza"));
  B_Imprime = new QPushButton(QStringLiteral("Im&prime"), this);
  B_Imprime->setObjectName(QStringLiteral("B_Imprime"));
  B_Sair = new QPushButton(QStringLiteral("&Sair"), this);
  B_Sair->setObjectName(QStringLiteral("B_Sair"));
  botoes->addWidget(B_Visualiza);
  botoes->addWidget(B_Imprime);
  botoes->addWidget(B_Sair);
  l->addLayout(botoes);
  connect(B_Visualiza, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_VisualizaClick(); }); });
  connect(B_Imprime, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_ImprimeClick(); }); });
  connect(B_Sair, &QPushButton::clicked, this, &TF_eDoc_Impressao_Comprovantes::B_SairClick);
}

void TF_eDoc_Impressao_Comprovantes::fecha(bool visualizar) {
  if (!cbxComprovanteEntrega->isChecked() && !cbxRelacaoCanhotos->isChecked()) {
    widgets::Dialogs::warning(QStringLiteral("Não foi selecionado uma opção para impressão!"));
    return;
  }
  // Set before accept(), because escolha() reads it once exec() has returned. A refused attempt
  // leaves it unchanged.
  vVisualiza = visualizar;
  accept();
}

void TF_eDoc_Impressao_Comprovantes::B_ImprimeClick() { fecha(false); }
void TF_eDoc_Impressao_Comprovantes::B_VisualizaClick() { fecha(true); }
void TF_eDoc_Impressao_Comprovantes::B_SairClick() { reject(); }

// The values are matched by position: delivery receipt, list of stubs, preview. Reordering the
// fields of EscolhaComprovantes would swap them here.
edocs::EscolhaComprovantes TF_eDoc_Impressao_Comprovantes::escolha() const {
  return {cbxComprovanteEntrega->isChecked(), cbxRelacaoCanhotos->isChecked(), vVisualiza};
}

bool TF_eDoc_Impressao_Comprovantes::escolher(QWidget* parent, edocs::EscolhaComprovantes& e) {
  TF_eDoc_Impressao_Comprovantes d(parent);
  // On Sair, or when the window is closed with Esc, e keeps what the caller had put in it.
  if (d.exec() != QDialog::Accepted) return false;
  e = d.escolha();
  return true;
}
