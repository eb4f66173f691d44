#pragma once

// The layouts of pre-printed invoices: the list ("Layout Nota Fiscal"), the editor of a
// row ("Detalhes Layout Nota Fiscal": its code, its description and "A&brir Arquivo",
// which opens the designer on the row's layout) and the test print of a form.
//
// The designer edits the layout in memory; saving writes the row's document in one unit
// of work of its own, so no transaction of the shared session stays open while the
// designer is on screen.

#include <QPointer>
#include <QString>
#include <memory>

#include "edocs/documents/LayoutNotaFiscal.h"
#include "frame/bases/C_DetailGrid5.h"
#include "frame/bases/C_EntryGrid5.h"

class QGroupBox;
class QPushButton;

namespace data {
class Session;
}
namespace widgets {
class DataSource;
class DbEdit;
class DbGrid;
class DbText;
}  // namespace widgets

class TF_LayoutNotaFiscalDesigner;
class TF_LayoutNotaFiscalDetalhe;

namespace Ui {
class TF_LayoutNotaFiscal;
class TF_LayoutNotaFiscalDetalhe;
}  // namespace Ui

// The printer the designer's test print goes to.
inline const QString kImpressoraDesigner = QStringLiteral("Epson LX-300");

class TF_LayoutNotaFiscal : public TF_EntryGrid5 {
  Q_OBJECT
 public:
  explicit TF_LayoutNotaFiscal(QWidget* parent = nullptr);
  ~TF_LayoutNotaFiscal() override;

  widgets::DbGrid* cxGridLayout = nullptr;
  TF_LayoutNotaFiscalDetalhe* F_LayoutNotaFiscalDetalhe = nullptr;  // owned, lives with the list

  void B_NovoClick();
  void B_AlteraClick() override;
  void B_ExcluiClick() override;

 protected:
  void FormShow() override;

 private:
  std::unique_ptr<Ui::TF_LayoutNotaFiscal> ui;
};

class TF_LayoutNotaFiscalDetalhe : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  TF_LayoutNotaFiscalDetalhe(widgets::DataSource* ds, QWidget* parent = nullptr);
  ~TF_LayoutNotaFiscalDetalhe() override;

  widgets::DbText* DBTextCodigo = nullptr;
  widgets::DbEdit* DBEditDescricao = nullptr;
  QGroupBox* GroupBoxLayout = nullptr;
  QPushButton* B_AbrirArquivo = nullptr;
  // While the designer is on screen.
  QPointer<TF_LayoutNotaFiscalDesigner> RB_Designer;

  // Saves a row being inserted or edited first; refuses a row without description.
  void B_AbrirArquivoClick();
  // The row's layout (a new one when it has none) in the designer, shown modally.
  void DesignReport();

  // The row's layout document written in one unit of work.
  static void gravarDocumento(data::Session& sessao, double id_layout_nota_fiscal,
                              const QByteArray& documento);
  // The layout's form without data (each field shows its datum's name) on the
  // designer's printer.
  static void imprimirModelo(const edocs::LayoutNotaFiscal& layout);
  // A new layout: the form's 180 x 180 mm page, an items band and no fields.
  static edocs::LayoutNotaFiscal layoutNovo();

 private:
  data::Session& sessao() const;
  std::unique_ptr<Ui::TF_LayoutNotaFiscalDetalhe> ui;
};
