/*
 * Chains four steps on the caller's session in a fixed order: each works on what the one before it
 * stored, so moving one would rebuild the tax lines from outdated item values.
 */
#include "invoices/windows/NotasEntradaRateio.h"

#include "platform/data/Session.h"
#include "invoices/rules/NotasEntradaCampos.h"
#include "invoices/windows/NotasEntradaItens.h"

void RateiaNotaEntrada(data::Session& db, const QVariant& sequencialNota,
                       const ContextoTributosItens& contexto) {
  RateiaValores(db, sequencialNota);
  if (const RecalculoTributosItens& recalcula = RecalculoDosTributosItens())
    recalcula(db, sequencialNota, contexto);
  db.exec(QStringLiteral("SELECT zorva_mat.atualiza_nota_entrada($1::numeric)"),
          {{sequencialNota}});
  GeraTributacaoItem(db, sequencialNota);
}
