#pragma once

// The printer of document models: the user types or searches a model number among the
// models of the folders of his document groups, fills the panel of the model's
// parameters and shows ("&Visualiza") or prints ("&Imprime") the documents. Code callers
// use VisualizaDocumentoSemTela and ImprimeDocumentoSemTela without showing the window.
// Caption "Impressão de Documentos".
//
// Office documents are written into a folder of their own inside the module's temporary
// folder; shown documents stay there for the desktop's program (they go with the
// module's temporary folder), printed ones are removed once the print system has them.

#include <QString>
#include <memory>

#include "edocs/operations/DocumentoModelo.h"
#include "frame/bases/C_Print_Form5.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace Ui {
class TF_ImprimeDocumento;
}

class TF_ImprimeDocumento : public TF_Print_Form5 {
  Q_OBJECT
 public:
  explicit TF_ImprimeDocumento(QWidget* parent = nullptr);
  ~TF_ImprimeDocumento() override;

  QLabel* Label1 = nullptr;
  QLineEdit* edtDocumento = nullptr;
  QToolButton* btnDocumento = nullptr;
  QLabel* lblDocumento = nullptr;
  QGroupBox* gbParametros = nullptr;

  QString NovoDocumento, AntigoDocumento;
  QString DiretorioTemp;

  void VisualizaDocumentoSemTela(const edocs::ParametrosDocumento& Params, double ID);
  void ImprimeDocumentoSemTela(const edocs::ParametrosDocumento& Params, double ID);

  void btnDocumentoClick();
  void edtDocumentoEnter();
  void edtDocumentoChange(const QString& texto);
  void edtDocumentoExit();
  void B_VisualizaClick(QObject* Sender) override;
  void B_ImprimeClick(QObject* Sender) override;

  void MontaParametros(double numero);
  void LimpaParametros();
  void PesquisaParametro(QToolButton* botao);
  void PesquisaParametroLista(QToolButton* botao);
  void DescricaoParametro(QWidget* campo);

  // The panel's values by parameter name (upper case).
  edocs::Painel valoresPainel() const;
  // The panel control of a parameter; null when there is none.
  QWidget* controlePainel(const QString& nome) const;

  // The data components of the current model (found by name while they exist).
  edocs::ComponentesModelo& componentes() { return *componentes_; }

 protected:
  void FormCreate();
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void semTela(const edocs::ParametrosDocumento& Params, double ID, bool imprimir);
  void saida(bool imprimir);
  void VisualizaRelatorio(const edocs::ModeloDocumento& m);
  void ImprimeRelatorio(const edocs::ModeloDocumento& m);
  void VisualizaModeloOffice(const edocs::ModeloDocumento& m);
  void ImprimeModeloOffice(const edocs::ModeloDocumento& m);
  void preparaComponentes(double numero);
  double numeroDocumento() const;

  std::unique_ptr<Ui::TF_ImprimeDocumento> ui;
  std::unique_ptr<edocs::ComponentesModelo> componentes_;
};

extern TF_ImprimeDocumento* F_ImprimeDocumento;

namespace edocs {

// The message when no program can show or print an office document.
extern const QString kSemSoftwareOffice;
// The message when a model's file cannot be written, read or filled.
extern const QString kAcessoModeloOffice;

// Shows each document with the desktop's program; false when one could not be handed on.
bool mostraDocumentos(const QStringList& documentos);

// The office documents of a model (geraDocumentosOffice) in a folder of their own inside
// `pastaTemporaria`, then shown or printed. Tells the user what went wrong (the model
// access warning, the no-software error, the conversion's or print system's refusal) and
// answers false then.
bool saidaModeloOffice(const ModeloDocumento& m, ComponentesModelo& componentes,
                       const QString& pastaTemporaria, bool imprimir, bool semMestreUmaVez);

}  // namespace edocs
