#pragma once

#include <memory>

#include "frame/bases/C_Consult_Form5.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class TF_Print_Form5;

namespace data {
class DataSet;
}
namespace reports {
class Report;
}
namespace Ui {
class TF_RelatorioExportar;
}

// The export dialog: "Formato" (Excel or PDF) and "Caminho" (typed or chosen with
// b_arquivo); "&Salvar" writes the data set as a spreadsheet or the report as a PDF
// file (".pdf" is appended to the path). Caption "Exportar".
class TF_RelatorioExportar : public TF_Consult_Form5 {
  Q_OBJECT
 public:
  explicit TF_RelatorioExportar(QWidget* parent = nullptr);
  ~TF_RelatorioExportar() override;

  const data::DataSet* Q_Registro = nullptr;
  const reports::Report* ppRelatorio = nullptr;
  int NumeroTotalColunas = 0;

  QComboBox* cxComboFormaExportar = nullptr;
  QLineEdit* caminho = nullptr;
  QToolButton* b_arquivo = nullptr;

  void b_arquivoClick();
  void B_LocalizaClick() override;

 protected:
  void FormCreate();
  void FormShow() override;

 private:
  std::unique_ptr<Ui::TF_RelatorioExportar> ui;
  std::unique_ptr<TF_Print_Form5> exportador_;
};
