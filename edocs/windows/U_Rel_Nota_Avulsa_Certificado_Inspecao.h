#pragma once

// "Parâmetros de Impressão do Certificado / Guia": the data typed for one outgoing
// invoice's sanitary certificate or transit guide, the text printer set up for the
// plant's form, and the print routine configured for each document
// (config_zorva.imprime_certificado_inspecao / imprime_guia_transito) run over the
// invoice's product lines. The routines are looked up by name among the module's own
// (RotinasCertificado); a name that is empty or unknown gives the document's error
// message and prints nothing.

#include <QHash>
#include <QString>
#include <functional>

#include "edocs/documents/CertificadoSanitario.h"
#include "frame/C_Print_Form.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class TNumEdit;

namespace data {
class Query;
}

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

namespace edocs {

// What the window needs of the outgoing invoice and of the manager's current NF-e.
struct NotaCertificado {
  qlonglong sequencialNotaSaida = 0;
  qlonglong notaSaida = 0;
  int codigoEmpresa = 0;
  QString nomeEmpresa;  // the manager's NOME_EMPRESA
  QString cidade;       // the manager's CIDADE
};

// A print routine: prints the product lines of Q_Relatorio and a footer through the
// window's published state and operations.
using RotinaCertificado = std::function<void(TF_Rel_Nota_Avulsa_Certificado_Inspecao&)>;
// The module's print routines by their configured names.
const QHash<QString, RotinaCertificado>& RotinasCertificado();

}  // namespace edocs

class TF_Rel_Nota_Avulsa_Certificado_Inspecao : public TF_Print_Form {
  Q_OBJECT
 public:
  TF_Rel_Nota_Avulsa_Certificado_Inspecao(const edocs::NotaCertificado& nota,
                                          QWidget* parent = nullptr);
  ~TF_Rel_Nota_Avulsa_Certificado_Inspecao() override;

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

  data::Query* Q_Parametro_Impressao = nullptr;
  data::Query* Q_Verifica_Imprime_Dados = nullptr;
  data::Query* Q_Relatorio = nullptr;

  // The chosen document type, -1 when none.
  int tipoDocumento() const;
  void setTipoDocumento(int tipo);

  // Published state of the print routines and totals printers.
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

  // Published operations.
  void VerificaDiversos();
  int VerificaProdutoComestivelNaoComestivel();
  static QString RemoveChar(const QString& linha) { return edocs::RemoveChar(linha); }
  // The footer's data from the current row and the window's fields.
  edocs::RodapeCertificado rodape() const;
  void ImprimeTotais(const edocs::CelulasTexto& celulas);
  // Variant C of the two-variant layouts ("calculo_faturamento" = "METODO_C").
  bool metodoC() const;

  void B_VisualizaClick(QObject* Sender) override;
  void B_ImprimeClick(QObject* Sender) override;

  // Shows the printed pages (the report viewer; tests put their own here).
  std::function<void(const reports::Document&)> Visualizador;

 protected:
  void FormShow() override;

 private:
  void imprime(bool visualiza);
  edocs::NotaCertificado nota_;
  QButtonGroup* tipos_ = nullptr;
  edocs::GeometriaTexto geometria_;
  QList<edocs::CelulasTexto> paginas_;
  QString sqlRelatorio_;
};
