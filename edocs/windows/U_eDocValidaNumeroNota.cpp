/*
 * Asks the user to type a note number and goes on to the base's OK only when it equals
 * v_numero_nota, which must be set before the click. Any other input gives a message and returns
 * to the field.
 */
#include "edocs/windows/U_eDocValidaNumeroNota.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include "platform/widgets/Dialogs.h"

TF_eDocValidaNumeroNota::TF_eDocValidaNumeroNota(QWidget* parent) : TFilter5(parent) {
  setObjectName(QStringLiteral("F_eDocValidaNumeroNota"));
  setWindowTitle(QStringLiteral("Formulário de Confirmação"));
  GroupBox1 = new QGroupBox(QStringLiteral("Informe o Número da Nota"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* linha = new QHBoxLayout(GroupBox1);
  auto* rotulo = new QLabel(QStringLiteral("Número"), GroupBox1);
  rotulo->setObjectName(QStringLiteral("Label1"));
  linha->addWidget(rotulo);
  Edit1 = new QLineEdit(GroupBox1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  rotulo->setBuddy(Edit1);
  linha->addWidget(Edit1, 1);
  if (auto* principal = qobject_cast<QVBoxLayout*>(layout())) principal->insertWidget(0, GroupBox1);
  Edit1->setFocus();
}

void TF_eDocValidaNumeroNota::SpeedButton2Click() {
  const QString texto = Edit1->text().trimmed();
  if (texto.isEmpty()) {
    widgets::Dialogs::error(QStringLiteral("É necessário informar o número da Nota!"));
    Edit1->setFocus();
    return;
  }
  // Typed as a number in Brazil ("1.234" is 1234), leading zeros allowed.
  bool ok = false;
  double numero = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(texto, &ok);
  // Second reading, with a decimal point, for text the Brazilian form refuses: "12.50" is no valid
  // thousands grouping there and becomes 12.5 here.
  if (!ok) numero = texto.toDouble(&ok);
  // Compares values, not texts, so "00123" matches 123. Exact comparison holds because a double
  // represents whole numbers of this size without rounding.
  if (!ok || numero != v_numero_nota) {
    // The expected number is written with up to 15 significant digits; the default of six would
    // show 1234567 as 1.23457e+06.
    widgets::Dialogs::error(
        QStringLiteral("O Número de Documento informado (") + Edit1->text() +
        QStringLiteral(") não corresponde com a Sequencia correta de Numeração das Notas (") +
        QString::number(v_numero_nota, 'g', 15) + QStringLiteral("). Por favor, verifique!"));
    Edit1->setFocus();
    return;
  }
  TFilter5::SpeedButton2Click();
}
