#pragma once

#include "frame/bases/U_Relatorio_Default.h"

// The second report base: the frame of the first with the product line
// " ZORVA - Sistemas Corporativos"; the logo is loaded before the report prints and
// again (a no-op once loaded) before its page header prints.
class TF_Relatorio_Default5 : public TF_RelatorioBase {
 public:
  TF_Relatorio_Default5();

  void QuickRepBeforePrint();
  void QRBand2BeforePrint();

 protected:
  void BeforePrint() override;
};
