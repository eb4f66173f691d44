#pragma once

// What the situation writers of the CT-e and the MDF-e share: a statement run as its own
// unit of work, the replication bracket, the reading of one document's consultation, the
// cut of a cancellation event's XML and the answer's line in the progress log. Each
// document gives what differs (its texts, its page, its closing tag).

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ExecucaoEdoc.h"
#include "platform/data/Session.h"

namespace transporte {

// One statement in a unit of work committed before the function returns; a failure is
// an edocs::ErroEdoc "<prefixo>\r<the message>".
void executarSituacao(data::Session& s, const QString& prefixo, const QString& sql,
                      const QVector<data::BoundValue>& valores);

// The steps run with replication mode on, switched off again whatever happens.
void comReplicacao(data::Session& s, const std::function<void()>& passos);

// The emission form's statement `sql` run for document id in a unit of work, with $2
// whether the form is a contingency, $3 the motive and $4 the form's code; a failure is
// an ErroEdoc "<erro><the message>".
void gravarFormaEmissao(data::Session& s, const QString& erro, const QString& sql, double id,
                        bool contingencia, const QString& motivo, int codigo);

// A cancellation written in one unit of work: the document consulted at the manager (its
// cancellation date) and its event's XML fetched, the statement `sql` run for document id
// ($2 the XML, $3 the date as the manager gives it) with replication mode on, then
// `depois`; a failure is an ErroEdoc "<prefixo>\r<the message>".
void gravarCancelamento(data::Session& s, const QString& prefixo, double id,
                        const std::function<edocs::TRetornoManager()>& consultar,
                        const std::function<QString()>& xmlCancelamento, const QString& sql,
                        const std::function<void()>& depois = {});

// The consultation answer of one key read for document id: an empty answer is a manager
// that does not know the document (empty situation); an answer that cannot be read, the
// manager's error answer or an answer about another key is an ErroEdoc with a clear
// text; an unknown situation is applied as it came, with a red line in the log.
edocs::TRetornoManager lerConsultaDocumento(const edocs::Execucao& e, const QString& resposta,
                                            edocs::PaginaDocumento pagina, const QString& chave,
                                            double id);

// A cancellation event's XML: the answer without its first 9 characters, up to and
// including the closing tag `fim`; empty when that tag is missing.
QString extrairXmlEvento(const QString& resposta, const QString& fim);

// "<prefixo>n : Resultado: …": green for a cancellation and for a registration in the
// contingency form `formaContingencia` (the answer's text alone), red for P, D and G,
// green for the situations `verdes`, black otherwise.
edocs::LinhaLog textoResultadoDocumento(const edocs::TRetornoManager& r, const QString& prefixo,
                                        const QString& formaContingencia,
                                        const QStringList& verdes);

}  // namespace transporte
