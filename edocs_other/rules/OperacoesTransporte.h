#pragma once

// What the CT-e and MDF-e runs of the document manager window share: the rights check of
// the runs that change documents, the resolve's check of the emission mode, the ticked
// documents' ids handed to the database, the manager's answer to a mode change in the
// log, the bracket of a run over the ticked documents, the application of a batch's
// answer and the situations after which the manager is asked to settle a document itself.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ExecucaoEdoc.h"

namespace data {
class Session;
}

namespace transporte {

class ServicoTransporte;

// The rights check of the NF-e cancellation: a user who may only view the documents gets
// the warning that he may only consult them.
edocs::Verificacao podeAlterarDocumentos(data::Session& s);

// The justification typed in a cancellation dialog, by the manager's rules for it.
edocs::Verificacao verificaJustificativaCancelamento(const QString& justificativa,
                                                     const QString& delimitador);

// The resolve works only in the Normal emission form (code 1).
edocs::Verificacao verificaResolveModoNormal(int codigoFormaEmissao);

// The description of a situation code from the session's database.
edocs::DescreverSituacao descricaoSituacao(data::Session& s);

// The ids under key 1 of zorva.clausula_in (what was there before is dropped), in one
// committed unit of work.
void gravarSelecao(data::Session& s, const QList<double>& ids);

// The mode change asked of the service, the log cleared first: "Solicitando alteração de
// modo ...", "recuperando retorno ..." and the answer without its first field. Failures
// reach the caller.
void solicitarModo(const edocs::Execucao& e, ServicoTransporte& servico, const QString& palavra);

// A run over the ticked documents: its steps; a failure ticks the rows again (`remarcar`,
// whose own failure is logged in black) and ends in red.
void naSelecao(edocs::LogProgresso& log, const std::function<void()>& passos,
               const std::function<void()>& remarcar);

// The bracket of an event over the ticked documents (a cancellation, a closing, a new
// driver): a failure ticks the rows again (`remarcar`, whose own failure is logged in
// red), then an empty red line and the failure in red.
void naSelecaoEvento(edocs::LogProgresso& log, const std::function<void()>& passos,
                     const std::function<void()>& remarcar);

// What a page does before a send or a resolve (the selection read and checked, the
// buttons disabled, the status asked), in the same bracket: Pronto when its steps passed,
// Recusado when they answered false (a check refused), Falhou after a failure.
enum class Preparo { Recusado, Falhou, Pronto };
Preparo prepararSelecao(edocs::LogProgresso& log, const std::function<bool()>& passos,
                        const std::function<void()>& remarcar);

// One document that went in a batch.
struct DocumentoLote {
  double id = 0;
  QString chave;   // its access key
  QString numero;  // for the log
};

// What a kind of document gives the application of its batch's answer.
struct RegrasLote {
  QString sigla;  // "CTe", "MDFe": the log's name of the kind
  edocs::PaginaDocumento pagina = edocs::PaginaDocumento::CTe;
  QString forma;  // the emission form's description the batch went in
  // An unreadable line's text goes to the log as the manager's problem with the document.
  bool problemaDoDocumento = false;
  // The line as it is read (by default as it came).
  std::function<QString(const QString& linha)> campos;
  // The answer written to the document and shown in the log.
  std::function<void(const edocs::TRetornoManager& r)> aplicar;
  // After a failure: the document's emission form written again.
  std::function<void(double id)> reporForma;
};

// Each answer line applied to the batch's document of its key (field 2): a line of no
// document of the batch is logged in red and skipped; a line that cannot be read or
// applied is logged in red, with the document's form written again; then each document
// no line answered is logged as staying in processing. The last answer applied (an empty
// one when none was).
edocs::TRetornoManager aplicarRespostasLote(const edocs::Execucao& e, const QStringList& linhas,
                                            const QList<DocumentoLote>& lote,
                                            const RegrasLote& regras);

// Empty, "P", "REGISTRADA", "ENVIADA" and "REJEITADA".
bool precisaResolver(const QString& situacao);

}  // namespace transporte
