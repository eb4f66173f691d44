// The stock-item editor's surroundings as the suites build them: the editor over their
// own item, data source and invoice row queries, with the header's flags of an invoice
// of a Brazilian company without a special regime, ICMS transfer or remittance
// records, and the single DIFAL base. A suite changes the members it needs.
#pragma once

#include <QString>

#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"

inline ContextoItemEstoque ContextoItemEstoqueTeste(data::Session& s, data::Query& itens,
                                                    widgets::DataSource& fonte, data::Query& nota) {
  ContextoItemEstoque c;
  c.db = &s;
  c.Q_Item_Entrada = &itens;
  c.DS_Item_Entrada = &fonte;
  c.Q_Nota_Entrada = &nota;
  c.V_PossuiRegimeEspecial = [] { return 0.0; };
  c.vnotaTransferenciaICMS = [] { return 0.0; };
  c.vRealizaApontamentoRetornoNotaRemessa = [] { return 0; };
  c.FORMA_CALCULO_DIFAL = [] { return QStringLiteral("U"); };
  c.CODIGO_PAIS_EMPRESA = [] { return 1058.0; };
  return c;
}
