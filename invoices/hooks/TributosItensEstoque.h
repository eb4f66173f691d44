// The stock items' tax engine as the invoice header sees it: every stock item of an
// invoice recomputed from its stored columns by the computations the stock-item editor
// runs (the tax situations, the values, PIS and COFINS, DIFAL) and stored again. The
// engine belongs to the items library, which builds on this one; the module installs
// it before the first invoice list opens.
#pragma once

#include <QVariant>
#include <functional>

namespace data {
class Session;
}

// The header's flags the computations read (from the invoice's entry category).
struct ContextoTributosItens {
  bool transferenciaICMS = false;  // vnotaTransferenciaICMS = 1
  bool regimeEspecial = false;     // V_PossuiRegimeEspecial = 1
};

// Recomputes and stores the taxes of every stock item of the invoice, inside the
// caller's transaction (it neither commits nor rolls back; a failure is an exception).
using RecalculoTributosItens = std::function<void(data::Session& db, const QVariant& sequencialNota,
                                                  const ContextoTributosItens& contexto)>;

// Installed once by the module; empty until then (the items then keep their taxes).
void InstalaRecalculoTributosItens(RecalculoTributosItens recalculo);
const RecalculoTributosItens& RecalculoDosTributosItens();
