#pragma once

#include <QPointer>
#include <QVariant>
#include <memory>

#include "frame/bases/C_DetailGrid2.h"

class QLabel;
class QToolButton;

namespace widgets {
class DataSource;
class DbEdit;
}  // namespace widgets
namespace Ui {
class TF_NotasEntradaFrete;
}

// Re-points a link of the freight invoice on display to another goods invoice,
// chosen by supplier and number. Links are neither created nor deleted here: the
// new-record button and its key are gone. Opened in change mode on the header's
// Q_Frete_Nota, whose data source the header hands over once (SetDataSource), with
// the displayed invoice's company in CodigoEmpresaNota.
class TF_NotasEntradaFrete : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  explicit TF_NotasEntradaFrete(QWidget* parent = nullptr);
  ~TF_NotasEntradaFrete() override;

  // Binds the supplier, its name and the number to the links' data source.
  void SetDataSource(widgets::DataSource* ds);

  // The company of the invoice on display: the goods invoice is looked for there.
  QVariant CodigoEmpresaNota;

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  widgets::DbEdit* DBEdit1 = nullptr;  // CODIGO_FORNECEDOR
  QToolButton* b_fornecedor = nullptr;
  widgets::DbEdit* DBEdit3 = nullptr;  // RAZAO_SOCIAL of the supplier
  widgets::DbEdit* DBEdit2 = nullptr;  // NOTA_ENTRADA

  void b_fornecedorClick();
  void DBEdit1Exit();
  // Saves after ObtemSequencialNota (the save button and the close question alike).
  void Grava() override;
  void B_GravaClick() override;
  // The goods invoice of the typed supplier and number in the company into the
  // link's SEQUENCIAL_NOTA_ENTRADA; refuses (warning, focus on the number, silent
  // abort) a number that is not an integer and an invoice that does not exist.
  void ObtemSequencialNota();

 private:
  std::unique_ptr<Ui::TF_NotasEntradaFrete> ui;
};

extern QPointer<TF_NotasEntradaFrete> F_NotasEntradaFrete;
