#pragma once

#include <QString>
#include <memory>

#include "frame/bases/C_Global_Form5.h"
#include "frame/bases/C_Print_Form.h"

class QPrintDialog;
class QPrinter;
class QToolButton;

namespace data {
class DataSet;
class Query;
}  // namespace data

namespace reports {
class Report;
}

// The translated print window base, with export: a data set to a spreadsheet
// (.xlsx, written directly, each cell typed by its field's type so that codes and
// tax ids kept as texts keep their leading zeros), a report to a PDF file, and the
// export dialog for both. The click guard and the descendants' handlers are those of
// TF_Print_Form. Texts in Portuguese, Spanish and English (siLang_F_Print_Form5).
class TF_Print_Form5 : public TF_Global_Form5 {
  Q_OBJECT
 public:
  explicit TF_Print_Form5(QWidget* parent = nullptr);
  ~TF_Print_Form5() override;

  bool BotaoClicado = false;
  frame::EventoClique EventoVisualizaFilho;
  frame::EventoClique EventoImprimeFilho;

  // For descendants.
  data::Query* MainTable = nullptr;
  reports::Report* ppRelatorio = nullptr;
  int QuantidadeColunas = 0;
  int forma_exportar = 0;
  QString caminho;

  QToolButton* B_Visualiza = nullptr;
  QToolButton* B_Imprime = nullptr;
  QToolButton* B_Exportar = nullptr;  // hidden
  QToolButton* B_Envia = nullptr;     // hidden
  QToolButton* B_Sair = nullptr;
  widgets::Translation* siLang_F_Print_Form5 = nullptr;

  QPrintDialog* PrintDialog1();
  QPrinter& printer();

  // The report in the viewer.
  void Preview(QObject* Sender, const reports::Report& report);

  // The data set's visible rows into a spreadsheet: fields 1 to NumeroTotalColunas
  // (0: all), display names in the first row, columns as wide as their contents.
  // An existing file is overwritten only when the user agrees. True when written
  // ("Relatório exportado com sucesso"); a file that cannot be written is told.
  bool exportar_excel(const data::DataSet& Q_Registro, const QString& caminho,
                      int NumeroTotalColunas = 0);
  // All fields into the sheet "Relatório"; afterwards offers to open the file.
  bool exportar_excel2(const data::DataSet& Q_Registro, const QString& caminho);
  // The report as a PDF file; an existing file is overwritten only when the user
  // agrees.
  bool exportar_pdf(const reports::Report& ppRelatorio, const QString& caminho);
  // The export dialog for the data set and the report.
  void exportar_relatorio(const data::DataSet* Q_Registro, const reports::Report* ppRelatorio,
                          int NumeroTotalColunas);
  // Opens a spreadsheet file with the desktop's default program; tells the user
  // when none could be started.
  void AbrePlanilha(const QString& arquivo);

  virtual void B_VisualizaClick(QObject* Sender);
  virtual void B_ImprimeClick(QObject* Sender);
  void GuardaVisualiza(QObject* Sender);
  void GuardaImprime(QObject* Sender);
  void B_ConfiguraClick();
  void B_SairClick() override;
  void ToolButton6Click();

  static widgets::KeyPolicy keyPolicy();

 protected:
  void FormCreate();
  void FormShow() override;

 private:
  bool confirmaSobrescrever(const QString& arquivo) const;
  frame::ImpressoraJanela impressora_;
};
