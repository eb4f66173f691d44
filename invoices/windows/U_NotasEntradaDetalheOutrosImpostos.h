#pragma once

#include "frame/bases/C_DetailGrid2.h"
#include "invoices/rules/NotasEntradaImpostos.h"

class QToolButton;
class QWidget;

namespace widgets {
class DataSource;
class DbCheckBox;
class DbEdit;
}  // namespace widgets

// Adds, changes and deletes the invoice's other taxes and withholdings: one line of
// the header's Q_Outra_Tributacao with its kind, nature of operation, withholding code,
// base, rate, value and highlighted mark. The rules are in NotasEntradaImpostos; the
// window shows their refusals (message, field to focus) and keeps the line open.
// On a customer-return invoice every control but "Sair" is disabled.
class TF_NotasEntradaDetalheOutraTributacao : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  explicit TF_NotasEntradaDetalheOutraTributacao(QWidget* parent = nullptr);
  ~TF_NotasEntradaDetalheOutraTributacao() override;

  // Binds the controls to the header's DS_Outra_Tributacao.
  void SetDataSource(widgets::DataSource* ds);

  // The invoice the lines belong to (set by the header before each opening).
  NotaImposto nota;

  widgets::DbEdit* DBEdit5 = nullptr;  // CODIGO_NATUREZA_OPERACAO
  QToolButton* btnNatureza = nullptr;
  widgets::DbEdit* DBEditDescricaoNatureza = nullptr;
  widgets::DbEdit* DBEdit4 = nullptr;  // CODIGO_TIPO_IMPOSTO
  QToolButton* b_imposto = nullptr;
  widgets::DbEdit* DBEditNomeImposto = nullptr;
  QWidget* PanelCodigoRetencao = nullptr;
  widgets::DbEdit* DBEdit6 = nullptr;  // CODIGO_RETENCAO
  QToolButton* b_CodigoRetencao = nullptr;
  widgets::DbEdit* DBEditDescricaoRetencao = nullptr;
  widgets::DbEdit* DBEdit1 = nullptr;                // BASE_CALCULO
  widgets::DbEdit* DBEdit2 = nullptr;                // ALIQUOTA
  widgets::DbEdit* DBEdit3 = nullptr;                // IMPOSTO_CREDITADO
  widgets::DbCheckBox* TirvelDBCheckBox1 = nullptr;  // DESTACADO

  void DBEdit1Exit();
  void DBEdit2Exit();
  void DBEdit4Exit();
  void DBEdit5Exit();
  void DBEdit6Exit();
  void b_impostoClick();
  void btnNaturezaClick();
  void b_CodigoRetencaoClick();
  void HabilitaControlesImposto(bool habilitado);
  // The line's checks, then the base's save.
  void Grava() override;

 protected:
  void FormShow() override;

 private:
  // Shows a refusal (message, focus) and stops the step silently.
  void aplica(const ResultadoNota& r);
  bool novaLinha() const;
};
