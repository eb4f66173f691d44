#pragma once

// The documents of the CT-e selected on the document manager's CT-e pages (their ids
// under CLAUSULA_IN key 16): the carrier's service contract of a subcontracted trip, the
// declarations for the CT-e's payer (document models), the freight letters and the trip's
// fuelling report (outputs of the document manager). "&Visualiza" shows the ticked
// documents, "&Imprime" prints them. Caption "Impressão de Documentos".
//
// While a model is output, CLAUSULA_IN key 17 holds the id of its CT-e: the model's
// statements select their CT-e through it. Detail statements take their variables from
// their master's current record.

#include <QString>
#include <functional>
#include <memory>

#include "frame/bases/C_Print_Form5.h"

class QCheckBox;

namespace data {
class Query;
}
namespace edocs {
class ComponentesModelo;
struct ModeloDocumento;
}  // namespace edocs
namespace Ui {
class TF_eDocImpressaoDocumentos;
}

class TF_eDocImpressaoDocumentos : public TF_Print_Form5 {
  Q_OBJECT
 public:
  explicit TF_eDocImpressaoDocumentos(QWidget* parent = nullptr);
  ~TF_eDocImpressaoDocumentos() override;

  QCheckBox* chkContrato = nullptr;
  QCheckBox* chkDeclaracao = nullptr;
  QCheckBox* chkCartaFrete = nullptr;
  QCheckBox* chkAbastecimento = nullptr;
  // One row per document and CT-e (kinds "CO", "DE", "CA", "AB"), by ID_CTE and TIPO.
  data::Query* ppQ_Reports = nullptr;

  QString DiretorioTemp;
  // "OPENOFFICE" when LibreOffice is found at showing, otherwise "NENHUM".
  QString Software;
  int cont = 0;  // models output in the current click

  // The document manager's freight letters and fuelling report of its selected CT-e,
  // to the printer when the flag is set, otherwise on the screen. Set by the opener.
  std::function<void(bool imprimir)> imprimeCartaFrete;
  std::function<void(bool imprimir)> previewAbastecimentoViagem;

  void FormShow() override;
  void B_VisualizaClick(QObject* Sender) override;
  void B_ImprimeClick(QObject* Sender) override;

  static QString VerificaSoftware();

 protected:
  void FormCreate();

 private:
  void saidaModelo(const edocs::ModeloDocumento& m, bool imprimir);

  std::unique_ptr<Ui::TF_eDocImpressaoDocumentos> ui;
  std::unique_ptr<edocs::ComponentesModelo> componentes_;
};

extern TF_eDocImpressaoDocumentos* F_eDocImpressaoDocumentos;
