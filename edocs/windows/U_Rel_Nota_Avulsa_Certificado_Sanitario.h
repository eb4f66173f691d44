#pragma once

// "Parâmetros de Impressão do Certificado / Guia": what the clerk types for the sanitary
// certificate or transit guide of one outgoing invoice. The page is set up for the
// plant's pre-printed form and filled by the print routine the company configured
// (the certificate and transit-guide routine names of config_zorva), looked up by
// name in RotinasCertificado; an empty or unknown name says the certificate (or
// guide) could not be printed, and nothing is printed.

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "edocs/documents/CertificadoSanitario.h"
#include "edocs/rules/RegrasCertificadoSanitario.h"
#include "frame/bases/C_Print_Form.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class TNumEdit;

namespace data {
class Query;
class Session;
}  // namespace data

class TF_Rel_Nota_Avulsa_Certificado_Sanitario;

namespace Ui {
class TF_Rel_Nota_Avulsa_Certificado_Sanitario;
}

namespace edocs {

// A print routine: writes the product lines of Q_Relatorio and the form's footer into
// the window's page, using the counters and helpers below.
using RotinaCertificado = std::function<void(TF_Rel_Nota_Avulsa_Certificado_Sanitario&)>;
// The module's print routines by their configured names.
const QHash<QString, RotinaCertificado>& RotinasCertificado();

// The window of one NF-e of the document manager (its outgoing invoice found through the
// NF-e), shown modally; an NF-e without an outgoing invoice gets a warning.
void abreCertificadoSanitario(data::Session& s, double id_nota_fiscal, QWidget* pai);

}  // namespace edocs

class TF_Rel_Nota_Avulsa_Certificado_Sanitario : public TF_Print_Form {
  Q_OBJECT
 public:
  TF_Rel_Nota_Avulsa_Certificado_Sanitario(const edocs::NotaCertificado& nota,
                                           QWidget* parent = nullptr);
  ~TF_Rel_Nota_Avulsa_Certificado_Sanitario() override;

  QGroupBox* rgTipoDocumento = nullptr;  // 0 "Guia Trânsito", 1 "Certificado Sanitário"
  QLineEdit* edSerie = nullptr;
  QLineEdit* edGrau1 = nullptr;
  QLineEdit* edGrau2 = nullptr;
  TNumEdit* edVias = nullptr;
  QTimeEdit* TirvelDateTimeEdit3 = nullptr;
  QLineEdit* edNumeroLacre = nullptr;
  QLineEdit* edtEstabelecimentoOrigem = nullptr;
  QLineEdit* edMeioTransporte = nullptr;
  QLineEdit* edPlaca = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QLineEdit* EdtSif = nullptr;
  QLabel* lblSif = nullptr;

  data::Query* Q_Verifica_Imprime_Dados = nullptr;
  data::Query* Q_Relatorio = nullptr;

  // The chosen document type, -1 when none.
  int tipoDocumento() const;
  void setTipoDocumento(int tipo);

  // Line and column counters, totals and the "DIVERSOS" decision the routines keep.
  int LinIni = 0, Lin = 0, Col = 0;
  double Total_Quantidade = 0, Total_Peso = 0, Total_Formulario_Qtde = 0, Total_Formulario_Peso = 0;
  edocs::EstadoDiversos diversos;
  int layout_comestivel = 0;

  const edocs::NotaCertificado& nota() const { return nota_; }
  const edocs::GeometriaTexto& geometria() const { return geometria_; }

  // The print job the routine writes into: cells of the current page.
  void Imprime(int linha, int coluna, const QString& texto,
               const QString& fonte = QStringLiteral("comp17"));
  void NovaPagina();
  const QList<edocs::CelulasTexto>& paginas() const { return paginas_; }

  // Helpers of the routines.
  void VerificaDiversos();
  int VerificaProdutoComestivelNaoComestivel();
  static QString RemoveChar(const QString& linha) { return edocs::RemoveChar(linha); }
  // The footer's data from the current row and the window's fields.
  edocs::RodapeCertificado rodape() const;
  void ImprimeTotais(const edocs::CelulasTexto& celulas);
  // The forms printed for companies that bill by "METODO_C" (calculo_faturamento).
  bool metodoC() const;

  void B_VisualizaClick(QObject* Sender) override;
  void B_ImprimeClick(QObject* Sender) override;

  // Shows the printed pages (the report viewer; tests put their own here).
  std::function<void(const reports::Document&)> Visualizador;

 protected:
  void FormShow() override;

 private:
  void imprime(bool visualiza);
  std::unique_ptr<Ui::TF_Rel_Nota_Avulsa_Certificado_Sanitario> ui;
  edocs::NotaCertificado nota_;
  QButtonGroup* tipos_ = nullptr;
  edocs::GeometriaTexto geometria_;
  QList<edocs::CelulasTexto> paginas_;
  QString sqlRelatorio_;
};
