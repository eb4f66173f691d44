/*
 * Lets the user choose one of the manager's printers and holds the choice in preferencia_ between
 * loading and saving. The check box handler rebuilds the combo from impressoras_ and the
 * preference, so both are set before it is called. lista_ is what the combo was last filled from,
 * and the chosen index is resolved against it.
 */
#include "edocs/windows/PainelImpressoraEdoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

PainelImpressoraEdoc::PainelImpressoraEdoc(QWidget* parent)
    : QGroupBox(QStringLiteral("Gerenciador e-Doc"), parent) {
  setObjectName(QStringLiteral("GroupBoxGerenciadorEdoc"));
  auto* l = new QHBoxLayout(this);
  CheckUtilizaImpressaoEdoc = new QCheckBox(QStringLiteral("Utilizar Gerenciador eDoc"), this);
  CheckUtilizaImpressaoEdoc->setObjectName(QStringLiteral("CheckUtilizaImpressaoEdoc"));
  ComboBoxImpressoras = new QComboBox(this);
  ComboBoxImpressoras->setObjectName(QStringLiteral("ComboBoxImpressoras"));
  ComboBoxImpressoras->hide();
  l->addWidget(CheckUtilizaImpressaoEdoc);
  l->addWidget(ComboBoxImpressoras, 1);
  connect(CheckUtilizaImpressaoEdoc, &QCheckBox::toggled, this,
          [this] { CheckUtilizaImpressaoEdocClick(); });
  // activated is emitted for the user's own choice only, so refilling the combo does not overwrite
  // the remembered printer.
  connect(ComboBoxImpressoras, &QComboBox::activated, this,
          [this] { preferencia_.impressora = ComboBoxImpressoras->currentText(); });
}

void PainelImpressoraEdoc::carregarPreferenciasUsuario(data::Session& s,
                                                       const QString& impressoras) {
  impressoras_ = impressoras;
  ComboBoxImpressoras->clear();
  preferencia_ = edocs::carregarPreferenciaImpressao(s);
  {
    // toggled fires only when the state changes. With it blocked, the call below runs the handler
    // exactly once, whether or not the box changed.
    const QSignalBlocker b(CheckUtilizaImpressaoEdoc);
    CheckUtilizaImpressaoEdoc->setChecked(preferencia_.utiliza);
  }
  CheckUtilizaImpressaoEdocClick();
}

void PainelImpressoraEdoc::CheckUtilizaImpressaoEdocClick() {
  if (CheckUtilizaImpressaoEdoc->isChecked()) {
    ComboBoxImpressoras->show();
    preferencia_.utiliza = true;
    lista_ = edocs::carregarImpressorasEdoc(impressoras_, preferencia_.impressora);
    ComboBoxImpressoras->clear();
    ComboBoxImpressoras->addItems(lista_.nomes);
    ComboBoxImpressoras->setCurrentIndex(lista_.nomes.isEmpty() ? -1 : lista_.selecionada);
  } else {
    // The printer's name stays in preferencia_, so checking the box again hands it to the new
    // list.
    ComboBoxImpressoras->clear();
    ComboBoxImpressoras->hide();
    preferencia_.utiliza = false;
  }
}

void PainelImpressoraEdoc::gravarPreferenciasUsuario(data::Session& s) {
  preferencia_.utiliza = CheckUtilizaImpressaoEdoc->isChecked();
  if (preferencia_.utiliza) {
    // An empty combo leaves the remembered name as it is; only an unchecked box erases it.
    if (!ComboBoxImpressoras->currentText().isEmpty())
      preferencia_.impressora = ComboBoxImpressoras->currentText();
  } else {
    preferencia_.impressora.clear();
  }
  edocs::gravarPreferenciaImpressao(s, preferencia_);
}

QString PainelImpressoraEdoc::impressoraSelecionadaEdoc() const {
  // Unchecking the box does not empty lista_, so the box is tested before the list is used.
  if (!CheckUtilizaImpressaoEdoc->isChecked()) return {};
  return edocs::impressoraParaManager(lista_, ComboBoxImpressoras->currentIndex());
}
