#pragma once

// The observation printed on the selected documents: the additional observations of an
// incoming invoice ("ne"), the body observations of an outgoing one ("ns") or the general
// observations of a CT-e ("ct"). One text is written to every selected document in one
// transaction.

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace data {
class Session;
}

namespace edocs {

class JanelaEdoc;

// The observation row of a document: its kind, its text and the document's id.
struct ObservacaoEdoc {
  QString tipo;  // "ne", "ns", "ct" or "mdf"; empty when no document was found
  QString texto;
  double id = 0;
};

// The observation of the incoming or outgoing note of an NF-e (id_cte > 0: of that CT-e).
ObservacaoEdoc lerObservacaoEdoc(data::Session& s, double id_nota_fiscal, double id_cte = 0);

// Writes `texto` into every document of `ids` for the kind `tipo` ("ne", "ct"; any other:
// the outgoing note). More than one document asks first; No writes nothing. A failure
// rolls back every document and shows "Problemas ao gravar Observações!". True when
// written.
bool gravarObservacoesEdoc(JanelaEdoc& janela, const QString& tipo, const QList<double>& ids,
                           const QString& texto);

// Opens the observation dialog on the current NF-e of the window's selection (the load
// page's and the purchase-order page's "Observações" buttons).
void abrirObservacoesEdoc(JanelaEdoc& janela, QWidget* parent);

}  // namespace edocs

class TF_eDocObservacao : public QDialog {
  Q_OBJECT
 public:
  TF_eDocObservacao(edocs::JanelaEdoc& janela, const edocs::ObservacaoEdoc& linha,
                    QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QPlainTextEdit* DBMemo1 = nullptr;
  QPushButton* B_Grava = nullptr;
  QPushButton* B_Cancela = nullptr;

  // The CT-e ids of the window's CT-e selection (kind "ct").
  std::function<QList<double>()> selecionarCTe;

  // Read-only for a cancelled NF-e; the caret after the last character.
  void FormShow();
  // Saves and closes, whatever the outcome.
  void B_GravaClick();
  void gravaObservacoes();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  edocs::JanelaEdoc& janela_;
  edocs::ObservacaoEdoc linha_;
  bool mostrado_ = false;
};
