/*
 * Links the document manager window's NFS-e page to the runs for service invoices. Commands check
 * the selection, pass the run a JanelaNFSeEdoc and the parameters read from the window, and use
 * the outcome to decide what follows, such as bank slips or ticking the rows again. The status
 * shown is made of fixed texts and needs no request. InstalaPaginaNFSe registers the commands,
 * wrapped so that an exception ends in the window's log, while abrir sets up the mode panel.
 */
#include "edocs_other/hooks/PaginaNFSeEdoc.h"

#include "edocs/hooks/PaginaNFSe.h"
#include "edocs/operations/ComprovantesEdoc.h"
#include "edocs/operations/SaidasNFe.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/ExecucaoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/windows/LogProgressoEdoc.h"
#include "edocs/windows/PainelModoEmissao.h"
#include "edocs/windows/U_eDoc.h"
#include "edocs/windows/U_eDocSetaChaveNFSe.h"
#include "edocs_other/windows/ConferenciaNFSe.h"
#include "frame/Arquivos.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace nfse {

// The field starts with the RPS number as a suggestion. The call blocks until the dialog closes,
// and its result is not read here.
void JanelaNFSeEdoc::dialogoChaveNFSe(const QString& numeroRps) {
  TF_eDocSetaChaveNFSe dialogo(&j_);
  dialogo.edNFSe->setText(numeroRps);
  dialogo.exec();
}

void JanelaNFSeEdoc::marcarSelecionadosNFe(const QList<edocs::NFeSelecionada>& processadas) {
  j_.marcarSelecionadosNFe(processadas);
}

void JanelaNFSeEdoc::habilitaBotoes(bool habilitar, bool reabilitarExtras) {
  j_.habilitaBotoes(habilitar, reabilitarExtras);
}

namespace {

using edocs::NFeSelecionada;

// The company's city of the window's parameters.
QString cidadeEmpresa(TF_eDoc& j) {
  // A missing, closed or empty parameter query gives an empty city instead of a failed field
  // access.
  data::Query* q = j.Q_Parametros;
  return q && q->active() && !q->isEmpty() ? q->fieldByName(QStringLiteral("CIDADE")).asString()
                                           : QString();
}

// Returns a function, not a list: the ticks are read when the run calls it. It holds a reference
// to the window and must not outlive it.
SelecionarNFSe selecionar(TF_eDoc& j) {
  return [&j] { return j.selecionarNFSe(); };
}

// The last value is true when the window has no printer name for the documents.
ParametrosNFSe parametros(TF_eDoc& j) {
  return {cidadeEmpresa(j), j.manager().conexao().cnpj(), j.impressoraEdoc().isEmpty()};
}

// Runs the step at once and turns a standard exception into a red log line. It does not restore
// the buttons, so a step that needs them back must do that itself.
template <typename F>
void naPagina(TF_eDoc& janela, F&& passo) {
  try {
    passo();
  } catch (const std::exception& e) {
    janela.RichProgresso->exibirLog(edocs::mensagemErro(e), edocs::CorLog::Vermelho);
  }
}

// The status display, only while the status button is enabled (no request is made):
// "Produção", the mode combo on its first item and disabled, no contingency motive, "-"
// for the services, the cool-down timer stopped.
void consultarStatusServicoNFSe(TF_eDoc& j) {
  edocs::PainelModoEmissao* p = j.PainelModo;
  if (!p->statusHabilitado()) return;
  // Disabling the button also closes the test above: further calls do nothing until something
  // enables it again.
  p->setStatusHabilitado(false);
  p->mostrarStatus(QStringLiteral("Produção"), QStringLiteral("-"), QStringLiteral("-"));
  // Index 0 is "Normal", the single mode that abrir loads.
  p->setIndiceModo(0);
  p->habilitarModo(false);
  p->mostrarMotivoContingencia(false);
  p->pararEsperaStatus();
}

// "Envia": the clerk's right and the selection checked, the status, the run, then the
// bank-slip step of the receivables on the invoices of the batch and the rows ticked again.
void envia(TF_eDoc& j) {
  if (!edocs::aprovada(j.dialogos(), verificaDireitoAlteracaoNFSe(j.sessao()))) return;
  const QList<NFeSelecionada> selecao = j.selecionarNFSe();
  if (!edocs::aprovada(j.dialogos(),
                       validarSelecaoEnvioNFSe(j.sessao(), selecao, OperacaoNFSe::Envio)))
    return;
  if (!selecao.isEmpty()) consultarStatusServicoNFSe(j);
  JanelaNFSeEdoc pagina(j);
  const EnvioNFSe r = gerenciaEnvioNFSe(edocs::execucaoDe(j), pagina, parametros(j), selecao);
  // An unfinished run creates no bank slips and leaves the ticks as they are.
  if (!r.concluido) return;
  // Both steps use the invoices that the run reports as processed, which need not equal the
  // selection read at the start.
  j.passosReceber().gerenciarEnvioBoletos(r.processadas);
  j.marcarSelecionadosNFe(r.processadas);
}

// "Resolve": the same checks, the status, the run, the rows ticked again.
void resolve(TF_eDoc& j) {
  if (!edocs::aprovada(j.dialogos(), verificaDireitoAlteracaoNFSe(j.sessao()))) return;
  const QList<NFeSelecionada> selecao = j.selecionarNFSe();
  if (!edocs::aprovada(j.dialogos(),
                       validarSelecaoEnvioNFSe(j.sessao(), selecao, OperacaoNFSe::Resolve)))
    return;
  if (!selecao.isEmpty()) consultarStatusServicoNFSe(j);
  JanelaNFSeEdoc pagina(j);
  // Only the company's CNPJ is needed from the parameters. The run returns just a flag, so the
  // original selection is the one ticked again.
  if (gerenciaResolveNFSe(edocs::execucaoDe(j), pagina, parametros(j).cnpj, selecao))
    j.marcarSelecionadosNFe(selecao);
}

// "Reenvia": the e-mails of the authorised or cancelled invoices of the selection, after
// the question.
void gerenciaReenvioemailsNFSe(TF_eDoc& j) {
  // Has its own catch because an exception in the run can leave the buttons disabled, and naPagina
  // would only log it.
  try {
    const QList<NFeSelecionada> selecao = j.selecionarNFSe();
    if (!edocs::aprovada(j.dialogos(), verificaSelecaoReenviarEmailNFSe(selecao))) return;
    if (!j.dialogos().pergunta(QStringLiteral("Deseja reenviar o email da NFS-e?"))) return;
    // Cleared only after the check and the question, so a refused or declined command keeps the
    // earlier log.
    j.log().limparLog();
    JanelaNFSeEdoc pagina(j);
    gerenciaEnvioemailsNFSe(edocs::execucaoDe(j), pagina, parametros(j), selecao);
  } catch (const std::exception& ex) {
    j.habilitaBotoes(true, false);
    j.log().exibirLog(edocs::mensagemErro(ex), edocs::CorLog::Vermelho);
  }
}

void abrir(TF_eDoc& janela) {
  edocs::PainelModoEmissao* painel = janela.PainelModo;
  painel->carregarModos({QStringLiteral("Normal")});
  edocs::PainelModoEmissao::OutraPagina outra;
  outra.atualizarStatus = [&janela] {
    naPagina(janela, [&janela] { consultarStatusServicoNFSe(janela); });
  };
  // With a single mode there is nothing to change, so the hook is an empty function that the panel
  // can still call.
  outra.mudarModo = [](int) {};
  painel->setOutraPagina(std::move(outra));
  naPagina(janela, [&janela] { consultarStatusServicoNFSe(janela); });
}

}  // namespace

void InstalaPaginaNFSe() {
  OperacoesPaginaNFSe o;
  o.abrir = &abrir;
  // Capturing the window by reference works here because naPagina calls the step before it
  // returns.
  o.envia = [](TF_eDoc& j) { naPagina(j, [&j] { envia(j); }); };
  o.resolve = [](TF_eDoc& j) { naPagina(j, [&j] { resolve(j); }); };
  o.reenviaEmail = [](TF_eDoc& j) { naPagina(j, [&j] { gerenciaReenvioemailsNFSe(j); }); };
  o.atualizaStatus = [](TF_eDoc& j) { naPagina(j, [&j] { consultarStatusServicoNFSe(j); }); };
  o.preview = [](TF_eDoc& j) {
    naPagina(j, [&j] {
      // The run receives the selection as a function and a callback for the finished file. The
      // callback opens that file, and a failure to open it is logged with its reason and path.
      previewNFSe(j, selecionar(j), cidadeEmpresa(j), edocs::saidaDocumento, &j.logoJanela(),
                  [&j](const QString& arquivo) {
                    QString motivo;
                    if (!AbreArquivo(arquivo, &motivo))
                      j.RichProgresso->exibirLog(TextoFalhaAbertura(motivo, arquivo),
                                                 edocs::CorLog::Vermelho);
                  });
    });
  };
  o.imprime = [](TF_eDoc& j) {
    naPagina(j, [&j] {
      // Differs from the preview in taking the window's printer and in its callback, which prints
      // the file and needs nothing from the window.
      imprimeNFSe(j, selecionar(j), cidadeEmpresa(j), j.impressoraEdoc(), edocs::saidaDocumento,
                  &j.logoJanela(),
                  [](const QString& arquivo) { edocs::imprimirArquivoPdf(arquivo); });
    });
  };
  InstalaOperacoesPaginaNFSe(std::move(o));
}

}  // namespace nfse
