// Small helpers the item editors share: writing a column of the edited row, the
// search dialog over a look-up, and for the stock-item editor the release and credit
// boxes driven from code. Reading the rows and one-row selects are the rules'
// (LinhaItem.h).
#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <utility>

#include "invoice_items/rules/BuscasItem.h"
#include "invoice_items/rules/LinhaItem.h"
#include "platform/money/Money.h"
#include "invoice_items/rules/ValoresItem.h"

class QCheckBox;
class TF_NotasEntradaDetalheItem;

namespace data {
class DataSet;
}  // namespace data
namespace widgets {
class DbCheckBox;
}

namespace item_apoio {

// Writes a column of the row while it is edited or inserted (a row only shown takes
// no derivation); a value equal to the one held is not written again, so the
// controls bound to it are not told of a change that did not happen.
void PoeColuna(data::DataSet& ds, const QString& nome, const QVariant& v);
inline void PoeColuna(data::DataSet& ds, const QString& nome, money::Money v) {
  PoeColuna(ds, nome, QVariant(v.toDouble()));
}
inline void PoeColuna(data::DataSet& ds, const QString& nome, money::Rate a) {
  PoeColuna(ds, nome, QVariant(a.toDouble()));
}

// The search dialog over a look-up: the picked value, null when cancelled.
QVariant Pesquisa(const item_buscas::Busca& b);

// The boxes checked among the seven release boxes of the editor.
tributacao::Liberacoes LiberacoesMarcadas(const TF_NotasEntradaDetalheItem& j);
widgets::DbCheckBox* CaixaDeLiberacao(const TF_NotasEntradaDetalheItem& j, tributacao::Liberacao l);
bool LiberacaoMarcada(const TF_NotasEntradaDetalheItem& j, tributacao::Liberacao l);

// Sets a box without running its handler (the caller runs it).
void MarcaSemEvento(QCheckBox* caixa, bool marcada);

// verifica_situacao with the item's three situations as they stand and the flags asked.
void Verifica(TF_NotasEntradaDetalheItem& j, tributacao::PedidoVerificacao p);

// True while the ICMS value is being written by a recompute or copied into the
// highlighted ICMS: a change of the ICMS value's text then asks for no copy (the
// recompute copies once at its end).
bool& CopiaIcmsEmCurso();

// Withdraws a release from code: a checked box is unchecked (its column written),
// and in either case the release handler runs for it as a call from code.
void RetiraLiberacao(TF_NotasEntradaDetalheItem& j, tributacao::Liberacao l);

}  // namespace item_apoio
