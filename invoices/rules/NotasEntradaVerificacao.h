#pragma once

// The invoice list's gate before an invoice header row is written (every check in
// its order, with the codes it re-derives from the tax ids) and the recalculation
// of the invoice in the database after the row was written.

#include <QString>
#include <QVariant>
#include <functional>

#include "invoices/rules/NotasEntradaRecusa.h"

namespace data {
class Query;
class Session;
}  // namespace data

// The ledger account of a commitment (Q_ContaContabil): the account whose CONTA is
// the commitment code, of the company or of a company of which it is a branch
// (zorva_fis.filial).
struct ContaContabilNota {
  bool encontrada = false;
  QVariant codigoContaContabil, conta;
  int possuiCentroCusto = 0;
  int possuiObjetoCusto = 0;   // number of linked cost objects
  QVariant codigoObjetoCusto;  // the single one when exactly 1, null otherwise
  QString descricaoObjetoCusto;
};

ContaContabilNota LeContaContabil(data::Session& db, const QVariant& codigoEmpenho,
                                  const QVariant& codigoEmpresa);

// What the gate reads of the header editor.
struct ContextoVerificacao {
  int planoContasUnificado = 0;
  bool chaveAcessoHabilitada = false;  // DBEdit_ChaveAcessoNFe enabled in the editor
  bool validarEmissaoCompra = false;   // validar_emissao_compra of the editor
  // The editor's verifica_conta_contabil (may fill or clear the row's cost object);
  // when empty, LeContaContabil is used and the row's cost object is left alone.
  std::function<ContaContabilNota(const QVariant& codigoEmpenho)> verificaContaContabil;
};

// Every check before the header row is written, in order; may change the row
// (supplier and customer codes, cost object) as the rules say. Empty result: the
// post goes on. The row must be in edit or insert state.
ResultadoNota VerificaNotaAntesGravar(data::Query& nota, data::Session& db,
                                      const ContextoVerificacao& ctx);

// zorva_mat.atualiza_nota_entrada for the key (nothing for key 0/null). Runs once
// the row has been written, inside the save.
void AtualizaNotaEntrada(data::Session& db, const QVariant& sequencialNota);

// pkg_nota_entrada.validar_nota_imposto for the key: the tax lines of the invoice
// agree with its items (a message raised by the routine otherwise). Runs when the
// editor closes after a tax line was changed.
void ValidaNotaImposto(data::Session& db, const QVariant& sequencialNota);
