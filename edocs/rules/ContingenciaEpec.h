#pragma once

// The NF-e issued in EPEC contingency that still wait for their authorisation: the
// list's statement, the documents handled in one opening of the list (CLAUSULA_IN key
// 2), the hand-over of the ticked rows as the selection (key 1) with their optional
// regeneration, and the read of that selection.

#include <QList>
#include <QString>

#include "edocs/rules/ContextoEdoc.h"

namespace data {
class Session;
}

namespace edocs {

// The list: every company's EPEC NF-e in processing or refused, and the ones handled in
// this opening; ticked by default those not yet authorised; the counters of errors,
// authorised and all rows on every row.
QString sqlNotasEpec();

// A new opening of the list: no document handled yet.
void limparTratadosEpec(data::Session& s);

// Regenerates one document's NF-e rows from its source document (the header, then each
// item of the source) in one unit of work under the replication-mode bracket. A failure
// undoes the whole regeneration, the bracket included, and is thrown as it came.
void regenerarNFeEPEC(data::Session& s, double id_nota_fiscal);

// The ticked documents become the selection (key 1, the service invoices' titles of key
// 10 emptied) and count as handled (key 2), each regenerated first when asked. A failing
// regeneration stops before the documents after it.
void entregarSelecaoEpec(data::Session& s, const QList<double>& ids, bool regenerar);

// The documents of the selection (key 1) as the resolve run reads them.
QList<NFeSelecionada> lerSelecaoEpec(data::Session& s);

}  // namespace edocs
