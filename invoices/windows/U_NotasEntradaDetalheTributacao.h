#pragma once

#include <QVariant>

#include "frame/bases/C_DetailGrid5.h"

class QWidget;

namespace widgets {
class DataSource;
class DbEdit;
class DbRadioGroup;
}  // namespace widgets

// Shows one tax line of the invoice (the header's Q_Grid_Tributacao, written by the
// tax routines) and lets the user change its observation only: every other control
// is disabled, and the list's update object writes nothing but OBSERVACOES. A line
// cannot be created here (the update object has no insert), so the new-record
// button and its menu item are hidden.
class TF_NotasEntradaDetalheTributacao : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  explicit TF_NotasEntradaDetalheTributacao(QWidget* parent = nullptr);
  ~TF_NotasEntradaDetalheTributacao() override;

  // Binds the controls to the header's ds_grid_tributacao.
  void SetDataSource(widgets::DataSource* ds);

  int nota_devolucao = 0;  // 1 when the header shows a customer-return invoice

  QWidget* PnlTributacao = nullptr;
  widgets::DbRadioGroup* cxDBRadioGroup1 = nullptr;  // CODIGO_TIPO_IMPOSTO
  widgets::DbRadioGroup* cx = nullptr;               // CODIGO_TIPO_TRIBUTACAO
  widgets::DbEdit* DBEdit6 = nullptr;                // BASE_CALCULO
  widgets::DbEdit* DBEdit7 = nullptr;                // ALIQUOTA
  widgets::DbEdit* DBEdit8 = nullptr;                // IMPOSTO_CREDITADO
  widgets::DbEdit* DBEdit5 = nullptr;                // ALIQUOTA_ICMS_CORRESP
  widgets::DbEdit* DBEdit9 = nullptr;                // OBSERVACOES

 protected:
  void FormShow() override;
};
