#pragma once

// The "Gerenciador e-Doc" printer choice of the document manager window: whether the
// user's documents are printed by the emission manager and on which of its printers. The
// row is read when the window is shown and written when it closes.

#include <QGroupBox>

#include "edocs/rules/PreferenciasEdoc.h"

class QCheckBox;
class QComboBox;

namespace data {
class Session;
}

class PainelImpressoraEdoc : public QGroupBox {
  Q_OBJECT
 public:
  explicit PainelImpressoraEdoc(QWidget* parent = nullptr);

  QCheckBox* CheckUtilizaImpressaoEdoc = nullptr;
  QComboBox* ComboBoxImpressoras = nullptr;

  // `impressoras`: impressoras_edoc of the company's emission parameters.
  void carregarPreferenciasUsuario(data::Session& s, const QString& impressoras);
  void gravarPreferenciasUsuario(data::Session& s);
  void CheckUtilizaImpressaoEdocClick();
  // The chosen manager printer; empty for the manager's own default (the first entry) or
  // when the manager does not print for the user.
  QString impressoraSelecionadaEdoc() const;

 private:
  edocs::PreferenciaImpressao preferencia_;
  QString impressoras_;
  edocs::ListaImpressoras lista_;
};
