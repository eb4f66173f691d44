#pragma once

// The cancellation of authorised NF-e from the document manager window ("Cancela"): the
// checks on the selection, the dialog that asks for the justification (and, for a
// load's invoices, what becomes of the sale), and each document cancelled at the
// manager. A document goes to "P" (committed at once) when its cancellation starts; the
// cancel procedure and the manager's request then share one transaction, committed only
// when the consultation that follows reports the NF-e as cancelled ("C" with protocol,
// date and the recipient's XML), rolled back otherwise. When the manager does not answer
// the request at all, the NF-e is consulted: still authorised, it goes back to "A" so
// that a new attempt can be made.

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ContextoEdoc.h"

namespace data {
class Session;
}

namespace edocs {

// What the dialog collects for one run (dadosCancelamento) and what the run learns.
struct DadosCancelamento {
  QString justificativa;
  QString motivo = QStringLiteral("D");  // "D" withdrawal of the sale, "N" new invoicing
  int reimprime = 0;
  int id_recepcao_produto = 0;         // 0 when none
  int sequencial_pedido_destino = 0;   // 0 when none
  bool cancelamento_nota = false;      // confirmed with OK
  QString tipo = QStringLiteral("0");  // "1" when an exit NF-e is selected
  QString mensagemRetorno;
  // Several documents of a load handled in the dialog's grid: each one's physical
  // reception and destination order (by id_nota_fiscal) take the place of the two above.
  bool variosDocumentosComLeitor = false;
  QMap<double, int> recepcaoDocumento, pedidoDestinoDocumento;

  void dadosCancelamento(const QString& j, const QString& m, int r, int recepcao, int destino,
                         bool confirmado) {
    justificativa = j;
    motivo = m;
    reimprime = r;
    id_recepcao_produto = recepcao;
    sequencial_pedido_destino = destino;
    cancelamento_nota = confirmado;
  }
};

// The cancellation dialog as the run sees it: shown modally for the selection; its OK
// or Exit fills the data through dadosCancelamento.
class DialogoCancelamento {
 public:
  virtual ~DialogoCancelamento() = default;
  virtual void executar(const QList<NFeSelecionada>& selecao, const QString& tipo,
                        DadosCancelamento& dados) = 0;
};

// What the window knows of the documents it was opened for.
struct EntradaCancelamento {
  PaginaDocumento pagina = PaginaDocumento::NFe;
  bool apuracaoSigsifFechada = false;         // the purchase order's slaughter appraisal is closed
  bool guiaRecolhimentoIcms = false;          // the purchase order has ICMS payment guides
  bool passouControleDataFaturamento = true;  // the load page's billing-date control
};

// The tax authority accepts a justification of 15 to 255 characters; the manager's form
// carries it on one line and its answers are split at the delimiter, so neither a line
// break nor the delimiter may be in it. Empty when it is acceptable, else the message.
QString validarJustificativa(const QString& justificativa, const QString& delimitador);

// "Cancela": the billing-date control, the refusal without control, then the run.
void btnCancelaClick(JanelaEdoc& janela, DialogoCancelamento& dialogo,
                     const EntradaCancelamento& entrada);
// The run of the active page; failures end in the log (red) with the rows marked again.
void cancelarFacade(JanelaEdoc& janela, DialogoCancelamento& dialogo,
                    const EntradaCancelamento& entrada);
// The selection check: a message and false on refusal. Rows with a devolution
// occurrence are announced and left out of `aCancelar`.
bool verificaSelecaoCancelamento(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao,
                                 const EntradaCancelamento& entrada, DadosCancelamento& dados,
                                 QList<NFeSelecionada>* aCancelar = nullptr);
// The dialog, the justification checked, the status consulted, each document cancelled.
void gerenciaCancelamento(JanelaEdoc& janela, DialogoCancelamento& dialogo,
                          const QList<NFeSelecionada>& selecao, DadosCancelamento& dados);
// One document at the manager (see the head of this file). Throws ErroEdoc with the
// message of the error box after a failure inside the transaction.
void cancelarDocumentoManager(JanelaEdoc& janela, DadosCancelamento& dados,
                              const NFeSelecionada& nfe);
// The cancel answer's message (its first two fields dropped) into dados, then the NF-e
// consulted by key.
TRetornoManager validaRetornoCancelamento(JanelaEdoc& janela, const QString& retorno, double id,
                                          const QString& chave, DadosCancelamento& dados);
// pkg_nota_fiscal.cancelar_nfe with the run's data; a blank justification takes the
// stored one, else "Erro na Digitação da Nota Fiscal".
void cancelarNFeBanco(data::Session& s, const DadosCancelamento& dados, double id,
                      const QDateTime& dataCancelamento, const QString& justificativaGravada);

// The NF-e's exit invoice has a devolution occurrence.
bool VerificaBO(data::Session& s, double id_nota_fiscal);
// A closed SIGSIF slaughter appraisal covers the purchase order's batches.
bool apuracaoSigsifFechada(data::Session& s, double id_ordem_compra_gado);
// The purchase order has ICMS payment guides and the company asks for them.
bool existeGuiaRecolhimentoICMS(data::Session& s, double id_ordem_compra_gado, int codigo_empresa);

}  // namespace edocs
