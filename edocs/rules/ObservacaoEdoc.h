#pragma once

// The observation printed on the selected documents: the additional observations of an
// incoming invoice ("ne"), the body observations of an outgoing one ("ns") or the general
// observations of a CT-e ("ct"). One text is written to every selected document in one
// unit of work.

#include <QList>
#include <QString>

namespace data {
class Session;
}

namespace edocs {

class JanelaEdoc;

// The observation row of a document: its kind, its text and the document's id.
struct ObservacaoEdoc {
  QString tipo;  // "ne", "ns", "ct" or "mdf"; empty when no document was found
  QString texto;
  double id = 0;
};

// The observation of the incoming or outgoing note of an NF-e (id_cte > 0: of that CT-e).
ObservacaoEdoc lerObservacaoEdoc(data::Session& s, double id_nota_fiscal, double id_cte = 0);

// The question asked before one text is written to `quantidade` documents of the kind
// `tipo`; empty for a single document.
QString perguntaObservacoesEdoc(const QString& tipo, int quantidade);

// Writes `texto` into every document of `ids` for the kind `tipo` ("ne", "ct", "mdf"; any other:
// the outgoing note), all or none: one unit of work, a savepoint inside a transaction the
// caller holds (which goes on, whatever happens here). Throws the database's error.
void gravarObservacoes(data::Session& s, const QString& tipo, const QList<double>& ids,
                       const QString& texto);

// The dialog's save: asks first when there is more than one document (No writes
// nothing), then writes; a database failure leaves every document as it was and shows
// "Problemas ao gravar Observações!" with the database's message. True when written.
bool gravarObservacoesEdoc(JanelaEdoc& janela, const QString& tipo, const QList<double>& ids,
                           const QString& texto);

}  // namespace edocs
