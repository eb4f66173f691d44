/*
 * Defines the four global search dialog pointers and gives each dialog its object name on
 * construction; the pointers start as null and no constructor here assigns them, so they must be
 * set before use.
 */
#include "frame/C_PesquisaGlobal.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_PesquisaGlobal"));
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_PesquisaGlobal2"));
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_PesquisaGlobal5"));
}

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
}
