/*
 * Sends a look-up description to one of three shared search dialogs and returns what that dialog's
 * Open returns.
 */
#include "invoices/windows/BuscaCampo.h"

#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/dialogs/C_PesquisaGlobal2.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "platform/data/Query.h"

QVariant ExecutaBusca(const BuscaCampo& b) {
  switch (b.dialogo) {
    case BuscaCampo::Dialogo::Global: {
      // This dialog runs the statement through its own Query, so that is linked and closed before
      // its text is replaced; the parameters follow because they belong to the new text.
      F_PesquisaGlobal->LigaSessao();
      data::Query& q = *F_PesquisaGlobal->Query;
      q.close();
      q.clearSql();
      q.setSql(b.sql);
      for (const auto& p : b.parametros) q.paramByName(p.first).setValue(p.second);
      F_PesquisaGlobal->ResultField = b.resultado;
      F_PesquisaGlobal->WordSearch = b.palavra;
      return F_PesquisaGlobal->Open();
    }
    case BuscaCampo::Dialogo::Global2:
      return F_PesquisaGlobal2->Open(b.sql, b.resultado, b.campoPadrao, b.operadorPadrao,
                                     b.palavra ? pgWordSearch : pgSingle);
    case BuscaCampo::Dialogo::Global5:
      return F_PesquisaGlobal5->Open(b.sql, b.resultado, b.campoPadrao, b.operadorPadrao,
                                     b.palavra ? pgWordSearch : pgSingle);
  }
  // Reached for a dialogo value outside the three cases, giving a null QVariant.
  return {};
}
