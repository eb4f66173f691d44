#pragma once

// The NFS-e runs of the document manager: service invoices sent to the city hall as RPS
// through the emission manager, consulted, resolved, discarded at the manager and
// e-mailed, and the checks the page makes before it starts them. The runs follow
// edocs/rules/ExecucaoEdoc.h: each catches its own failures and writes them to the
// progress log in red; each change of an invoice's situation is committed on its own (the
// NF-e writers), so a failure later in a run keeps what was recorded before it.
//
// Send and resolve are refused, as for the NF-e, to a clerk who may only view invoices.
// An answer of the manager changes only an invoice of the run: a line whose integration id
// names another invoice, or that cannot be read, is logged and changes nothing.

#include <QList>
#include <QString>

#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/ExecucaoEdoc.h"

namespace nfse {

// What the runs read of the page: the company's city and CNPJ (digits) of the window's
// parameters, and whether the printer choice shows the manager's default (its first item).
struct ParametrosNFSe {
  QString cidade;
  QString cnpj;
  bool impressoraPadraoEscolhida = true;
};

// What a run asks of its page at the point of the run where the clerk sees it, so it
// cannot wait for the run's end: the key dialog of an RPS the city registered, opened
// (modal) after that answer line and before its handle is resolved; the page's rows read
// again and ticked after an answer line or an invoice failed, while the others go on;
// the action buttons around the e-mails, given back when one fails.
class JanelaNFSe {
 public:
  virtual ~JanelaNFSe() = default;

  virtual void dialogoChaveNFSe(const QString& numeroRps) = 0;
  virtual void marcarSelecionadosNFe(const QList<edocs::NFeSelecionada>& processadas) = 0;
  virtual void habilitaBotoes(bool habilitar, bool reabilitarExtras) = 0;
};

// ---- checks -------------------------------------------------------------------------

// A clerk who may only view invoices changes no document (send and resolve).
edocs::Verificacao verificaDireitoAlteracaoNFSe(data::Session& s);

enum class OperacaoNFSe { Envio, Resolve };
// The selection of a send (in typing, at most 50) or a resolve (in processing), the
// situations read from the database as they stand now. The NFS-e page offers the normal
// emission mode only, so no contingency motive is asked for.
edocs::Verificacao validarSelecaoEnvioNFSe(data::Session& s,
                                           const QList<edocs::NFeSelecionada>& selecao,
                                           OperacaoNFSe operacao);

// The e-mails go only for authorised or cancelled invoices, and for at least one.
edocs::Verificacao verificaSelecaoReenviarEmailNFSe(const QList<edocs::NFeSelecionada>& selecao);

// ---- answers --------------------------------------------------------------------------

// One consultation line read: the answer, or why it cannot be applied.
struct RetornoNFSe {
  edocs::TRetornoManager retorno;
  QString problema;  // empty when the line was read
};

// nprotocolo, idintegracao, motivo, situacao, envemail, email, dtCancelamento,
// dtAutorizacao, nrps, serie, nprotcanc, separated by the delimiter. The situation word
// gives the local letter as for the NF-e; "REGISTRADA" and "PENDENTE" give D.
RetornoNFSe lerRetornoNFSe(const QString& linha, const QString& delimitador,
                           const edocs::DescreverSituacao& descrever = {});

// The answer applied to its invoice: A authorised, G denied, C cancelled, P processing,
// D discarded at the manager (the company's RPS of that CNPJ) and back in typing.
void aplicarRetornoNFSe(const edocs::Execucao& e, const QString& cnpj,
                        const edocs::TRetornoManager& r);

// The manager's handle of the company's RPS of the invoice. Throws "NFSe não encontrada
// no Manager e-Doc! …" when the manager has none.
QString buscarHandleNFSe(const edocs::Execucao& e, const QString& cnpj, double id);
// Discards the RPS at the manager; throws "Problemas ao descartar NFse do Manager e-Doc!"
// followed by the reason.
void descartarNFSe(const edocs::Execucao& e, const QString& cnpj, double id);

// ---- runs -----------------------------------------------------------------------------

// What a send leaves for the page: whether it ended (false after a failure that stopped
// it, written in red), and the invoices of its batch, for the bank-slip step of the
// receivables and the ticks the page does next.
struct EnvioNFSe {
  bool concluido = false;
  QList<edocs::NFeSelecionada> processadas;
};

// "Envia" on a checked selection: the log cleared, the batch built, sent and answered, and
// an empty line.
EnvioNFSe gerenciaEnvioNFSe(const edocs::Execucao& e, JanelaNFSe& janela, const ParametrosNFSe& p,
                            QList<edocs::NFeSelecionada> selecao);
// The batch: each invoice in processing with its RPS; one whose RPS cannot be written goes
// back to typing and leaves the selection (nothing is sent, and the selection stays as it
// was, when none is left).
void montarLoteNFSe(const edocs::Execucao& e, JanelaNFSe& janela, const ParametrosNFSe& p,
                    QList<edocs::NFeSelecionada>& selecao);
// "Resolve" on a checked selection: the log cleared, the resolve and an empty line; true
// when it ended (the page then ticks the selection again).
bool gerenciaResolveNFSe(const edocs::Execucao& e, JanelaNFSe& janela, const QString& cnpj,
                         const QList<edocs::NFeSelecionada>& selecao);
// Each invoice in processing consulted by its integration id, then by its RPS number and
// series, and its answer applied; one neither finds goes back to typing.
void resolverNFSe(const edocs::Execucao& e, JanelaNFSe& janela, const QString& cnpj,
                  const QList<edocs::NFeSelecionada>& selecao);
// The e-mails of the selection, the action buttons disabled around them (the page checks
// and asks first).
void gerenciaEnvioemailsNFSe(const edocs::Execucao& e, JanelaNFSe& janela, const ParametrosNFSe& p,
                             const QList<edocs::NFeSelecionada>& selecao);
void enviarEmailNFSe(const edocs::Execucao& e, JanelaNFSe& janela, const ParametrosNFSe& p,
                     double id, const QString& nome, const QString& numero,
                     const QVariant& entidade);

}  // namespace nfse
