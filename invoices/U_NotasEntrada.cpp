/*
 * Builds the invoice window in its constructor, whose last step, FormCreate, writes the company
 * into the label created just before. Create makes the window without a parent and keeps it in a
 * QPointer, which turns null when it is deleted.
 */
#include "invoices/U_NotasEntrada.h"

#include <QLabel>
#include <QVBoxLayout>

#include "frame/Funcoes.h"

QPointer<TF_NotasEntrada> F_NotasEntrada;

TF_NotasEntrada::TF_NotasEntrada(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_NotasEntrada"));
  setWindowTitle(QStringLiteral("Notas Entrada"));
  resize(800, 500);
  auto* layout = new QVBoxLayout(this);
  L_Empresa = new QLabel(this);
  L_Empresa->setObjectName(QStringLiteral("L_Empresa"));
  layout->addWidget(L_Empresa);
  layout->addStretch();
  FormCreate();
}

TF_NotasEntrada::~TF_NotasEntrada() = default;

void TF_NotasEntrada::FormCreate() {
  L_Empresa->setText(QStringLiteral("Empresa: %1").arg(EmpresaAtual(), 0, 'f', 0));
}

TF_NotasEntrada* TF_NotasEntrada::Create() {
  F_NotasEntrada = new TF_NotasEntrada;
  return F_NotasEntrada;
}
