/*
 * Hands the typed key and number, with today's date, to aplicarChaveDigitada and carries out the
 * decision it returns: message, focus and closing.
 */
#include "edocs/windows/U_eDocSetaChaveNFSe.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>
#include <stdexcept>

#include "edocs/windows/MostraMensagem.h"
#include "platform/widgets/Dialogs.h"
#include "ui_U_eDocSetaChaveNFSe.h"

namespace {

// Types the key in capitals.
class Maiusculas : public QValidator {
 public:
  using QValidator::QValidator;
  // Changes the text in place and accepts everything, so it only converts case; length and content
  // are judged on OK.
  State validate(QString& texto, int&) const override {
    texto = texto.toUpper();
    return Acceptable;
  }
};

}  // namespace

TF_eDocSetaChaveNFSe::TF_eDocSetaChaveNFSe(QWidget* parent)
    : TFilter5(parent), ui(std::make_unique<Ui::TF_eDocSetaChaveNFSe>()) {
  setObjectName(QStringLiteral("F_eDocSetaChaveNFSe"));
  setWindowTitle(QStringLiteral("Informe Chave NFSe"));
  auto* painel = new QWidget(this);
  ui->setupUi(painel);
  edNFSe = ui->edNFSe;
  edChave = ui->edChave;
  lbExplicacao = ui->lbExplicacao;
  edChave->setValidator(new Maiusculas(edChave));
  if (auto* principal = qobject_cast<QVBoxLayout*>(layout())) principal->insertWidget(0, painel);
  edChave->setFocus();
}

TF_eDocSetaChaveNFSe::~TF_eDocSetaChaveNFSe() = default;

void TF_eDocSetaChaveNFSe::SpeedButton2Click() {
  edocs::DecisaoChaveNFSe d;
  try {
    d = edocs::aplicarChaveDigitada(destino, edChave->text(), edNFSe->text(), QDate::currentDate());
  } catch (const std::exception& e) {
    // A failure leaves the dialog open with both fields as typed, so the user can try again.
    widgets::Dialogs::error(QString::fromUtf8(e.what()));
    return;
  }
  edocs::mostraMensagem(d.mensagem);
  if (d.focaChave) edChave->setFocus();
  // This override replaces the base's OK, so the dialog is confirmed only through this call.
  if (d.fecha) TFilter5::SpeedButton2Click();
}
