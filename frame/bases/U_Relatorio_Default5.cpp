/*
 * Supplies the product line and runs two before-print steps in order, both going through the
 * shared base's CarregaLogotipo.
 */
#include "frame/bases/U_Relatorio_Default5.h"

TF_Relatorio_Default5::TF_Relatorio_Default5()
    : TF_RelatorioBase(QStringLiteral(" ZORVA - Sistemas Corporativos")) {}

void TF_Relatorio_Default5::QuickRepBeforePrint() { CarregaLogotipo(); }

void TF_Relatorio_Default5::QRBand2BeforePrint() { CarregaLogotipo(); }

void TF_Relatorio_Default5::BeforePrint() {
  QuickRepBeforePrint();
  QRBand2BeforePrint();
}
