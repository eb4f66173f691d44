/*
 * Connects the CT-e and trip pages of the document manager window to the CT-e operations.
 * InstalaPaginaCTe registers one handler per page command; most run inside naPagina, which builds
 * a JanelaCTeEdoc over the window and sends failures to the log. A command reads the ticked rows
 * of the active query, has the selection checked, switches the action buttons off, runs the
 * operation and switches them on again. Opening a page first adds the extra controls, once per
 * window, then points the shared mode panel at the CT-e operations. The window itself holds the
 * shared state: the SEL column, the panel's mode and the last trip followed.
 */
#include "edocs_other/hooks/PaginaCTeEdoc.h"

#include "edocs/hooks/PaginaCTe.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs/windows/PainelModoEmissao.h"
#include "edocs/windows/U_eDoc.h"
#include "edocs/windows/U_eDocCancelamento.h"
#include "edocs/windows/LogProgressoEdoc.h"
#include "edocs_other/cte/CancelamentoCTe.h"
#include "edocs_other/cte/OperacoesCTe.h"
#include "edocs_other/cte/AverbacaoCTe.h"
#include "edocs_other/cte/PaginasCTe.h"
#include "edocs_other/cte/SaidasCTe.h"
#include "edocs_other/hooks/ComandoPagina.h"
#include "edocs_other/rules/OperacoesTransporte.h"
#include "edocs/rules/ExecucaoEdoc.h"
#include "edocs/rules/ObservacaoEdoc.h"
#include "edocs/windows/U_eDocObservacao.h"
#include "edocs/operations/ComprovantesEdoc.h"
#include "edocs/operations/DocumentoModelo.h"
#include "edocs_other/windows/CartaFreteImpressao.h"
#include "edocs_other/windows/DacteConferencia.h"
#include "edocs/windows/U_eDocImpressaoDocumentos.h"
#include "frame/Arquivos.h"
#include "frame/FuncoesJanela.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTabWidget>

namespace cte {

// Brings the page up to date after a run and leaves ticked just the CT-e passed in; an empty list
// therefore unticks the whole page. A failure is written to the log in black and not passed on, so
// it cannot hide the result of the run before it.
void JanelaCTeEdoc::marcarSelecionadosCTe(const QList<CTeSelecionado>& processados) {
  try {
    data::Query* q = j_.queryAtiva();
    if (!q) return;
    // Reopening fetches the rows anew. A processed CT-e that the query no longer returns is then
    // not found by locate and is passed over.
    q->close();
    q->open();
    for (q->first(); !q->eof(); q->next()) {
      q->edit();
      q->fieldByName(QStringLiteral("SEL")).setAsInteger(0);
      q->post();
    }
    for (const CTeSelecionado& c : processados) {
      if (!q->locate(QStringLiteral("ID_CTE"), c.id_cte)) continue;
      q->edit();
      q->fieldByName(QStringLiteral("SEL")).setAsInteger(1);
      q->post();
    }
    q->first();
  } catch (const std::exception& e) {
    j_.RichProgresso->exibirLog(QString::fromUtf8(e.what()), edocs::CorLog::Preto);
  }
}

// This and the following short methods forward to the window's mode panel, so the CT-e runs can
// read and change the mode and the status through JanelaCTe without knowing the panel.
int JanelaCTeEdoc::indiceModoCTe() { return j_.PainelModo->indiceModo(); }
void JanelaCTeEdoc::setIndiceModoCTe(int indice) { j_.PainelModo->setIndiceModo(indice); }
void JanelaCTeEdoc::mostrarMotivoContingencia(bool visivel) {
  j_.PainelModo->mostrarMotivoContingencia(visivel);
}
bool JanelaCTeEdoc::statusHabilitado() { return j_.PainelModo->statusHabilitado(); }
void JanelaCTeEdoc::setStatusHabilitado(bool h) { j_.PainelModo->setStatusHabilitado(h); }
void JanelaCTeEdoc::iniciarEsperaStatus() { j_.PainelModo->iniciarEsperaStatus(); }
void JanelaCTeEdoc::mostrarStatus(const StatusCTe& s) {
  j_.PainelModo->mostrarStatus(s.ambiente, s.scan, s.sefaz);
}
void JanelaCTeEdoc::mostrarAmbiente(const QString& a) { j_.PainelModo->mostrarAmbiente(a); }
bool JanelaCTeEdoc::verificaCertificadoVencido(const QString& resposta) {
  return j_.PainelModo->verificaCertificadoVencido(resposta);
}
namespace {

// Fixes the shared template to this page's window type, so the handlers below need to name only
// the window and the step.
template <typename F>
void naPagina(TF_eDoc& janela, F&& passo) {
  transporte::naPagina<JanelaCTeEdoc>(janela, std::forward<F>(passo));
}

// The ids of the ticked rows of the CT-e page (or the trip page).
QList<double> idsMarcados(TF_eDoc& w) {
  // Which page is meant depends on the query active at the moment of the call. Without an open
  // query the list is empty, and the selection built from it starts from no ids.
  return transporte::idsMarcados(w.queryAtiva(), QStringLiteral("ID_CTE"));
}

QList<CTeSelecionado> selecionarCTe(TF_eDoc& w) {
  return lerCTeSelecionados(w.sessao(), idsMarcados(w));
}

// The trip of the romaneio the page follows has CT-e (Q_VerificaFat_NFe_CTe has a row).
bool viagemDoRomaneio(TF_eDoc& w) { return w.v_sequencial_romaneio_viagem != 0; }

QString motivoContingencia(TF_eDoc& w) { return w.PainelModo->motivoContingenciaSelecionado(); }

// Reads the panel at the moment of the call. A status request may change the mode, so a value
// taken before it must not be reused after it.
ModoSelecionadoCTe modoSelecionado(TF_eDoc& w, JanelaCTe& j) {
  return {viagemDoRomaneio(w), formaEmissaoSelecionadaCTe(j.indiceModoCTe()),
          motivoContingencia(w)};
}

// The cancellation dialog: false when not confirmed; else the typed justification.
bool dialogoCancelamento(TF_eDoc& w, QString& justificativa) {
  DialogoCancelamentoJanela dialogo(&w, false, w.manager().conexao().delimitador());
  edocs::DadosCancelamento dados;
  dialogo.executar({}, QStringLiteral("0"), dados);
  // The text is handed back even when the dialog was not confirmed; callers have to go by the
  // return value.
  justificativa = dados.justificativa;
  return dados.cancelamento_nota;
}

// The buttons disabled while a run lasts, enabled again however it ends.
class BotoesDesabilitados {
 public:
  explicit BotoesDesabilitados(TF_eDoc& w) : w_(w) { w_.habilitaBotoes(false, false); }
  ~BotoesDesabilitados() { w_.habilitaBotoes(true, false); }
  // A copy would switch the buttons on again when it is destroyed, while the run is still going,
  // so copying is ruled out.
  BotoesDesabilitados(const BotoesDesabilitados&) = delete;
  BotoesDesabilitados& operator=(const BotoesDesabilitados&) = delete;

 private:
  TF_eDoc& w_;
};

// The ticked CT-e read and checked for a send ("E") or a resolve ("R"), the buttons off and
// the service's status asked for; `limpaLog` clears the log after the status.
transporte::Preparo preparaEnvio(TF_eDoc& w, JanelaCTeEdoc& j, const edocs::Execucao& e,
                                 QList<CTeSelecionado>& selecao, const QString& acao,
                                 bool limpaLog) {
  return transporte::prepararSelecao(
      w.log(),
      [&] {
        // Fills the caller's list through the reference, so the run that follows and the ticking
        // step below work on the same CT-e that were checked here.
        selecao = selecionarCTe(w);
        // A refusal leaves before the buttons are switched off. That is why the callers return on
        // Recusado without switching them on.
        if (edocs::mostrarRecusas(w.dialogos(), validarSelecaoEnvioCTe(w.sessao(), selecao, acao,
                                                                       modoSelecionado(w, j))))
          return false;
        w.habilitaBotoes(false, false);
        // The service is asked only when something is ticked. This comes after the validation,
        // which has used the mode as it stood before the status answer.
        if (!selecao.isEmpty()) consultarStatusServicoCTe(e, j);
        if (limpaLog) e.progresso.limparLog();
        return true;
      },
      [&] { j.marcarSelecionadosCTe(selecao); });
}

// "Envia" on the CT-e page.
void envia(TF_eDoc& w) {
  edocs::DialogosEdoc& d = w.dialogos();
  // The right to change documents is checked before anything is read or shown, so a refusal leaves
  // log, buttons and selection as they were.
  if (!edocs::aprovada(d, transporte::podeAlterarDocumentos(w.sessao()))) return;
  JanelaCTeEdoc j(w);
  const edocs::Execucao e = edocs::execucaoDe(w);
  QList<CTeSelecionado> selecao;
  using transporte::Preparo;
  const Preparo p = preparaEnvio(w, j, e, selecao, QStringLiteral("E"), true);
  if (p == Preparo::Recusado) return;
  // The mode as the status left it.
  if (p == Preparo::Pronto)
    enviarCTe(e, j, selecao, formaEmissaoSelecionadaCTe(j.indiceModoCTe()), motivoContingencia(w));
  // Reached for every outcome of the preparation except Recusado, so the buttons also come back
  // when there was nothing ready to send.
  w.habilitaBotoes(true, false);
}

// "Resolve" on the CT-e page.
void resolve(TF_eDoc& w) {
  edocs::DialogosEdoc& d = w.dialogos();
  if (!edocs::aprovada(d, transporte::podeAlterarDocumentos(w.sessao()))) return;
  JanelaCTeEdoc j(w);
  const edocs::Execucao e = edocs::execucaoDe(w);
  // Cleared here and not in preparaEnvio, which gets false for limpaLog, so the lines written by
  // the status request stay above those of the resolve run.
  e.progresso.limparLog();
  // The mode is checked before the selection is read, so a mode refused for resolving ends the
  // command without a request to the service.
  if (!edocs::aprovada(d, transporte::verificaResolveModoNormal(
                              formaEmissaoSelecionadaCTe(j.indiceModoCTe()).codigo)))
    return;
  QList<CTeSelecionado> selecao;
  using transporte::Preparo;
  const Preparo p = preparaEnvio(w, j, e, selecao, QStringLiteral("R"), false);
  if (p == Preparo::Recusado) return;
  if (p == Preparo::Pronto) resolverSelecaoCTe(e, j, selecao);
  w.habilitaBotoes(true, false);
}

// "Cancela" on the CT-e page: the rights, the selection, the question, the dialog and its
// justification, then the run.
void cancela(TF_eDoc& w) {
  edocs::DialogosEdoc& d = w.dialogos();
  if (!edocs::aprovada(d, transporte::podeAlterarDocumentos(w.sessao()))) return;
  JanelaCTeEdoc j(w);
  const edocs::Execucao e = edocs::execucaoDe(w);
  QList<CTeSelecionado> selecao;
  // Set inside the step below and read after it: it tells whether the command ended before the
  // buttons were switched off.
  bool recusada = false;
  transporte::naSelecaoEvento(
      e.progresso,
      [&] {
        selecao = selecionarCTe(w);
        // The question is asked only when the selection passed its check, since the || stops at
        // the first refusal.
        recusada = !edocs::aprovada(d, verificaSelecaoCancelamentoCTe(selecao)) ||
                   !d.pergunta(QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?"));
        if (recusada) return;
        e.progresso.limparLog();
        w.habilitaBotoes(false, false);
        DadosCancelamentoCTe dados;
        // The dialog opens with the buttons already off. Closing it unconfirmed does not end the
        // command here: the run is still called, with confirmado false.
        dados.confirmado = dialogoCancelamento(w, dados.justificativa);
        // A justification is judged only for a confirmed dialog. A refused one is turned into "not
        // confirmed", so the run below has a single flag to look at.
        if (dados.confirmado &&
            !edocs::aprovada(d, transporte::verificaJustificativaCancelamento(
                                    dados.justificativa, e.manager.conexao().delimitador())))
          dados.confirmado = false;
        edocs::mostrarRecusas(d, cancelarSelecaoCTe(e, j, selecao, dados));
      },
      [&] { j.marcarSelecionadosCTe(selecao); });
  // After a refusal the buttons were never switched off, so they are left in the state the page
  // gave them.
  if (recusada) return;
  w.habilitaBotoes(true, false);
}

// "Exporta XML" on a CT-e page: the check, the question, the folder, every CT-e.
void exporta(TF_eDoc& w) {
  edocs::DialogosEdoc& d = w.dialogos();
  if (!edocs::aprovada(d, verificaSelecaoExportaXMLCTe(selecionarCTe(w)))) return;
  if (!d.pergunta(QStringLiteral("Deseja realmente Exportar o XML?"))) return;
  const QString pasta = widgets::Dialogs::chooseFolder(QStringLiteral("Selecione a pasta"));
  // An empty path means that no folder was chosen; nothing has been changed up to this point.
  if (pasta.isEmpty()) return;
  const edocs::Execucao e = edocs::execucaoDe(w);
  w.habilitaBotoes(false, false);
  e.progresso.limparLog();
  edocs::Verificacao falha;
  // Caught here instead of in naPagina, so that the lines after it still run and the buttons come
  // back. On a failure falha keeps its initial value, the reason being already in the log.
  try {
    falha = exportarXmlSelecaoCTe(e, selecionarCTe(w), pasta);
  } catch (const std::exception& x) {
    e.progresso.exibirLog(QStringLiteral(" "), edocs::CorLog::Vermelho);
    e.progresso.exibirLog(edocs::mensagemErro(x), edocs::CorLog::Vermelho);
  }
  edocs::aprovada(d, falha);
  w.habilitaBotoes(true, false);
}

// "Reenvia Email" on a CT-e page.
void reenvia(TF_eDoc& w) {
  const QList<CTeSelecionado> selecao = selecionarCTe(w);
  // One list serves both the check and the run, so the CT-e that are mailed are the ones that were
  // checked. A refusal leaves before the log is cleared.
  if (!edocs::aprovada(w.dialogos(), verificaSelecaoReenviarEmailCTe(selecao))) return;
  const edocs::Execucao e = edocs::execucaoDe(w);
  w.habilitaBotoes(false, false);
  e.progresso.limparLog();
  gerenciaReenvioEmailsCte(e, selecao);
  w.habilitaBotoes(true, false);
}

// "Imprime" on a CT-e page.
void imprime(TF_eDoc& w) {
  // Declared first so that its destructor also covers the early return after a refused selection
  // and an exception from the printing.
  BotoesDesabilitados botoes(w);
  const QList<CTeSelecionado> selecao = selecionarCTe(w);
  if (!edocs::aprovada(w.dialogos(), verificaSelecaoImpressaoCTe(selecao))) return;
  edocs::mostrarRecusas(w.dialogos(), imprimeCTe(edocs::execucaoDe(w), selecao));
}

// The conference copies of the CT-e the manager does not print (not authorised).
void mostrarConferencia(TF_eDoc& w, const QList<double>& ids) {
  // The page counter starts again with every printout.
  int contador = 0;
  const reports::Document doc =
      montarDacteConferencia(w.sessao(), ids, contador, LogotipoEmpresa());
  edocs::saidaDocumento(doc, QStringLiteral("dacte_conferencia_"), true);
}

// The PDFs merged, in order, into one file of that name in the temporary folder and opened.
void abrirPdfs(TF_eDoc& w, const QStringList& arquivos, const QString& nome) {
  QString saida;
  JuntaArquivosPDF(arquivos, nome, saida);
  QString motivo;
  // The opening reports its failure by return value and motivo, not by an exception, so naPagina
  // would not see it and the log line has to be written here.
  if (!AbreArquivo(saida, &motivo))
    w.RichProgresso->exibirLog(TextoFalhaAbertura(motivo, saida), edocs::CorLog::Vermelho);
}

// "Preview" on a CT-e page.
void preview(TF_eDoc& w) {
  BotoesDesabilitados botoes(w);
  const QList<CTeSelecionado> selecao = selecionarCTe(w);
  if (!edocs::aprovada(w.dialogos(), verificaSelecaoImpressaoCTe(selecao))) return;
  // One selection can give both results: finished PDFs, merged and opened first, and ids that get
  // a conference copy instead. Either list may be empty, and its step is then skipped.
  const PreviewCTe p = previewCTe(edocs::execucaoDe(w), selecao, PastaTemporaria());
  if (!p.arquivos.isEmpty()) abrirPdfs(w, p.arquivos, p.nome);
  if (!p.conferencia.isEmpty()) mostrarConferencia(w, p.conferencia);
}

// The action buttons by the last ticked CT-e.
void aplicaBotoes(TF_eDoc& j, const BotoesCTe& b) {
  switch (b.estado) {
    case BotoesCTe::Todos:
      j.habilitaBotoes(true, true);
      break;
    case BotoesCTe::SoImpressao:
      // Set button by button, because habilitaBotoes has no state in which just the two printing
      // buttons are left on.
      j.btnImprime->setEnabled(true);
      j.btnPreview->setEnabled(true);
      for (QPushButton* x : {j.btnEnvia, j.btnResolve, j.btnCancela, j.btnEncerra, j.btnReenvia,
                             j.btnExporta, j.btnInutiliza, j.btnDocumentos, j.BtnCertificados})
        x->setEnabled(false);
      j.btnTermoCompromisso->hide();
      break;
    case BotoesCTe::Nenhum:
      j.habilitaBotoes(false, false);
      break;
  }
  // Has to follow the switch, whose cases may just have disabled this button. The flag only ever
  // enables: when it is false, the choice of the case stands.
  if (b.cancela) j.btnCancela->setEnabled(true);
}

// A tick changed on the CT-e or the trip grid.
void marcouLinha(TF_eDoc& janela) {
  // The button state is worked out again from the whole selection and not from the clicked row, so
  // unticking a row is handled by the same path as ticking one.
  naPagina(janela, [&janela](JanelaCTe&) {
    aplicaBotoes(janela, botoesPelaSelecao(selecionarCTe(janela)));
  });
}

// The MDF-e page of the romaneio and trip, shown when a manifest carries them.
void habilitaEdocViagem(TF_eDoc& janela, int romaneio, int viagem) {
  data::Query* q = janela.Q_MDFe;
  // The query is closed before its text is replaced, and both parameters are set before it opens
  // again, so it never runs with the keys of the previous trip.
  q->close();
  q->setSql(sqlMDFeRomaneioViagem());
  q->paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(romaneio);
  q->paramByName(QStringLiteral("ID_CTE_VIAGEM")).setAsFloat(viagem);
  q->open();
  if (!q->isEmpty())
    janela.PageControl1->setTabVisible(janela.PageControl1->indexOf(janela.TabSheetMDFe), true);
}

// Asks first whether an MDF-e exists; when there is none, the MDF-e query and its tab stay as they
// were.
void verificarViagemRomaneio(TF_eDoc& janela, int romaneio, int viagem) {
  if (possuiMDFeRomaneioViagem(janela.sessao(), romaneio, viagem))
    habilitaEdocViagem(janela, romaneio, viagem);
}

// Runs on every move in the trip grid, so it leaves early when the manifest page is showing, when
// there is no row, or when the query has no trip column.
void Q_ViagemAfterScroll(TF_eDoc& janela) {
  data::Query* q = janela.Q_Viagem;
  if (janela.abaRomaneioVisivel() || !q->active() || q->isEmpty()) return;
  const data::Field* f = q->findField(QStringLiteral("ID_CTE_VIAGEM"));
  if (!f) return;
  const int viagem = int(f->asInteger());
  // Moving within rows of the same trip would repeat the same lookup, so the last trip is
  // remembered and an equal one is skipped.
  if (viagem == janela.v_sequencial_viagem_selecionada) return;
  janela.v_sequencial_viagem_selecionada = viagem;
  // The manifest number is passed as 0 because only the trip is known on this page.
  verificarViagemRomaneio(janela, 0, viagem);
}

// "Desfazer Manifestação" of the trip page.
// The CT-e undone before a failure stay undone; the failure reaches the caller after the
// buttons were enabled again and the selection ticked again.
void btnDesfazerFaturamentoCTeClick(TF_eDoc& janela) {
  VerificaPermissaoFaturarCTe();
  JanelaCTeEdoc j(janela);
  edocs::DialogosEdoc& d = janela.dialogos();
  const QList<CTeSelecionado> selecao = selecionarCTe(janela);
  if (!edocs::aprovada(d, verificaSelecaoFaturamentoCTe(selecao))) return;
  if (!d.pergunta(QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?")))
    return;
  janela.habilitaBotoes(false, false);
  try {
    desfazerFaturamentoCTe(janela.sessao(), selecao, viagemDoRomaneio(janela));
  } catch (...) {
    janela.habilitaBotoes(true, false);
    // Reading the selection can fail as well. That second failure is dropped so that the throw
    // below passes on the first one, which tells why the undo stopped.
    try {
      j.marcarSelecionadosCTe(selecionarCTe(janela));
    } catch (const std::exception&) {
    }
    throw;
  }
  edocs::mostrarRecusa(d, faturamentoDesfeitoCTe());
  // The empty list reloads the page and leaves nothing ticked, unlike the failure path above,
  // which keeps the ticks.
  j.marcarSelecionadosCTe({});
  janela.habilitaBotoes(true, false);
}

// "Observações" of the trip page: the general observations of the first ticked CT-e
// (in typing), written to every ticked one.
void btnObservacoesViagemClick(TF_eDoc& janela) {
  const QList<CTeSelecionado> selecao = selecionarCTe(janela);
  if (!edocs::aprovada(janela.dialogos(), verificaSelecaoObservacoesCTe(selecao))) return;
  // first() needs at least one element, so this must stay below the check of the selection.
  const edocs::ObservacaoEdoc linha =
      edocs::lerObservacaoEdoc(janela.sessao(), 0, selecao.first().id_cte);
  TF_eDocObservacao dialogo(janela, linha, &janela);
  // The list is captured by value: the observations go to the CT-e ticked when the dialog was
  // opened.
  dialogo.selecionarCTe = [selecao] {
    QList<double> ids;
    for (const CTeSelecionado& c : selecao) ids << c.id_cte;
    return ids;
  };
  dialogo.exec();
}

// Messages of the printing runs outside the manager window, in message boxes.
class DialogosCaixas : public edocs::DialogosEdoc {
 public:
  void aviso(const QString& t) override { widgets::Dialogs::warning(t); }
  void erro(const QString& t) override {
    widgets::Dialogs::message(widgets::MsgIcon::Error, {}, t, widgets::MsgButtons::Ok);
  }
  void informacao(const QString& t) override {
    widgets::Dialogs::message(widgets::MsgIcon::Information, {}, t, widgets::MsgButtons::Ok);
  }
  // Only an explicit Yes counts as consent; any other result of the box is taken as a no.
  bool pergunta(const QString& t, const QString& titulo) override {
    return widgets::Dialogs::message(widgets::MsgIcon::Confirmation, titulo, t,
                                     widgets::MsgButtons::YesNo) == widgets::MsgResult::Yes;
  }
};

// "Documentos" on a CT-e page: the document-printing dialog on the ticked CT-e.
void btnDocumentosClick(TF_eDoc& janela) {
  const QList<CTeSelecionado> selecao = selecionarCTe(janela);
  if (selecao.isEmpty()) {
    janela.aviso(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"));
    return;
  }
  // The same ids are kept in two forms, as numbers for the dialog's callbacks and as variants for
  // the clause replaced below.
  QList<double> ids;
  QVariantList chaves;
  for (const CTeSelecionado& c : selecao) {
    ids << c.id_cte;
    chaves << c.id_cte;
  }
  edocs::substituiClausulaIn(janela.sessao(), 16, chaves);
  TF_eDocImpressaoDocumentos dialogo(&janela);
  // The callbacks must be in place before exec, which does not return until the dialog is closed.
  ligaDocumentosCTe(dialogo, janela.sessao(), ids);
  janela.habilitaBotoes(false, false);
  dialogo.exec();
  janela.habilitaBotoes(true, false);
  // The letters printed now (or before, without their invoice) enter as incoming invoices.
  geraNotaEntradaCartaFrete(janela.sessao(), ids);
}

// The page becomes the parent and so deletes the button with itself; the object name lets it be
// found by name.
QPushButton* botao(QWidget* pagina, const char* nome, const QString& texto) {
  auto* b = new QPushButton(texto, pagina);
  b->setObjectName(QLatin1String(nome));
  return b;
}

// What the CT-e and trip pages carry besides their grids, set up once per window: the
// tick of a row by a click on its "Sel" cell, the trip page's commands, the trip
// followed to its manifest.
void montaPaginas(TF_eDoc& janela) {
  // abrir comes through here on each opening of the page. Without this mark, a second pass would
  // add the buttons again and connect the grids twice, so that one click would tick a row and
  // untick it at once.
  if (janela.property("paginasCTeMontadas").toBool()) return;
  janela.setProperty("paginasCTeMontadas", true);
  for (widgets::DbGrid* g : {janela.cxGridDBTCTeAvulso, janela.cxGridDBTViagem}) {
    QObject::connect(g, &QAbstractItemView::clicked, &janela, [&janela, g](const QModelIndex& i) {
      widgets::guarded(&janela, [&] {
        const widgets::DbColumn* c = g->gridModel()->column(i.column());
        data::DataSet* q = g->dataSet();
        // Clicks on other columns, and clicks without an open, filled query, change nothing.
        if (!c || c->fieldName.compare(QLatin1String("SEL"), Qt::CaseInsensitive) != 0 || !q ||
            !q->active() || q->isEmpty())
          return;
        q->edit();
        data::Field& sel = q->fieldByName(QStringLiteral("SEL"));
        // A 1 becomes 0 and any other value becomes 1.
        sel.setAsInteger(sel.asInteger() == 1 ? 0 : 1);
        q->post();
        // Comes after the post, because the buttons are worked out from the ticks stored in the
        // query.
        marcouLinha(janela);
      });
    });
  }
  // "Averbar Seguro" on both pages.
  auto averbar = [&janela] {
    // One handler serves both pages: the ids come from whichever query is active when the button
    // is clicked.
    widgets::guarded(&janela, [&janela] {
      if (!edocs::aprovada(janela.dialogos(), verificaAverbacaoComControle(janela.FSemControle)))
        return;
      JanelaCTeEdoc j(janela);
      averbarSeguroCTe(edocs::execucaoDe(janela), j, idsMarcados(janela));
    });
  };
  auto* faixaCTe = new QHBoxLayout;
  QPushButton* averbarManual =
      botao(janela.TabSheetCTe, "btnAverbarSeguroManual", QStringLiteral("Averbar Seguro"));
  faixaCTe->addWidget(averbarManual);
  faixaCTe->addStretch();
  if (auto* l = qobject_cast<QBoxLayout*>(janela.TabSheetCTe->layout())) l->addLayout(faixaCTe);
  QObject::connect(averbarManual, &QPushButton::clicked, &janela, averbar);
  auto* faixa = new QHBoxLayout;
  QPushButton* averbarViagem =
      botao(janela.TabSheetViagem, "btnAverbarSeguro", QStringLiteral("Averbar Seguro"));
  faixa->addWidget(averbarViagem);
  QObject::connect(averbarViagem, &QPushButton::clicked, &janela, averbar);
  QPushButton* desfazer = botao(janela.TabSheetViagem, "btnDesfazerFaturamentoCTe",
                                QStringLiteral("Desfazer Manifestação"));
  QPushButton* observacoes =
      botao(janela.TabSheetViagem, "btnObservacoesViagem", QStringLiteral("Observações"));
  faixa->addWidget(desfazer);
  faixa->addWidget(observacoes);
  faixa->addStretch();
  QObject::connect(observacoes, &QPushButton::clicked, &janela, [&janela] {
    widgets::guarded(&janela, [&janela] { btnObservacoesViagemClick(janela); });
  });
  if (auto* l = qobject_cast<QBoxLayout*>(janela.TabSheetViagem->layout())) l->addLayout(faixa);
  QObject::connect(desfazer, &QPushButton::clicked, &janela, [&janela] {
    widgets::guarded(&janela, [&janela] { btnDesfazerFaturamentoCTeClick(janela); });
  });
  // Called by the query itself, so moves made by code also lead here, not just those of the user.
  janela.Q_Viagem->afterScroll = [&janela](data::DataSet&) {
    widgets::guarded(&janela, [&janela] { Q_ViagemAfterScroll(janela); });
  };
}

// The order matters: the controls and the mode list come first, then the panel's callbacks, then
// the mode is restored and the status asked for, and last the current trip is followed to its
// manifest.
void abrir(TF_eDoc& janela) {
  montaPaginas(janela);
  edocs::PainelModoEmissao* painel = janela.PainelModo;
  data::Query* q = janela.queryAtiva();
  // Without an active query the company is passed as 0.
  const int empresa = q ? int(q->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger()) : 0;
  janela.vPermiteContigenciaFSDA = painel->permiteContingenciaFSDA(empresa);
  painel->carregarModos(modosEmissaoCTe());
  // The panel is shared with other pages, so it is given this page's own actions for refreshing
  // the status and changing the mode. Both run in naPagina, which keeps their failures in the log.
  edocs::PainelModoEmissao::OutraPagina outra;
  outra.atualizarStatus = [&janela] {
    naPagina(janela,
             [&janela](JanelaCTe& j) { consultarStatusServicoCTe(edocs::execucaoDe(janela), j); });
  };
  outra.mudarModo = [&janela](int indice) {
    naPagina(janela, [&janela, indice](JanelaCTe& j) {
      edocs::mostrarRecusa(janela.dialogos(),
                           mudarModoEmissaoCTe(edocs::execucaoDe(janela), j,
                                               formaEmissaoSelecionadaCTe(indice).descricao));
    });
  };
  painel->setOutraPagina(std::move(outra));
  // A failure here ends up in the log, so the trip below is still followed when the service cannot
  // be asked.
  naPagina(janela, [&janela](JanelaCTe& j) {
    const edocs::Execucao e = edocs::execucaoDe(janela);
    retornaModoCTe(e, j);
    consultarStatusServicoCTe(e, j);
  });
  // The trip page follows its current trip to the manifest that carries it.
  if (q == janela.Q_Viagem && q->active() && !q->isEmpty()) {
    // Forgets the last trip so that the check for an equal one cannot skip the lookup: with 57
    // remembered and 57 current, reopening the page would otherwise do nothing.
    janela.v_sequencial_viagem_selecionada = 0;
    Q_ViagemAfterScroll(janela);
  }
}

}  // namespace

// Takes a session and ids instead of the manager window, so the dialog can also be used without
// it; messages then go to plain boxes. The ids are copied into the callbacks, but the session is
// held by reference and must outlive the dialog.
void ligaDocumentosCTe(TF_eDocImpressaoDocumentos& dialogo, data::Session& s,
                       const QList<double>& ids) {
  TF_eDocImpressaoDocumentos* d = &dialogo;
  // The CT-e are read again on every call, so a second printing from the same open dialog works
  // with their current data.
  dialogo.imprimeCartaFrete = [d, &s, ids](bool imprimir) {
    DialogosCaixas caixas;
    imprimeCartaFrete(
        s, caixas, lerCTeSelecionados(s, ids), imprimir, edocs::saidaDocumento,
        [d](const QString& t, bool& rascunho) { return perguntaReimpressaoJanela(d, t, rascunho); },
        LogotipoEmpresa());
  };
  dialogo.previewAbastecimentoViagem = [&s, ids](bool imprimir) {
    DialogosCaixas caixas;
    previewAbastecimentoViagem(s, caixas, lerCTeSelecionados(s, ids), imprimir,
                               edocs::saidaDocumento, LogotipoEmpresa());
  };
}

void InstalaPaginaCTe() {
  OperacoesPaginaCTe o;
  // Registered without naPagina, since abrir wraps its own steps and must carry on after a failed
  // status request.
  o.abrir = &abrir;
  // The window object that naPagina builds goes unused here; the wrapper serves to catch failures,
  // and the commands that need a JanelaCTeEdoc make their own.
  o.envia = [](TF_eDoc& j) { naPagina(j, [&j](JanelaCTe&) { envia(j); }); };
  o.resolve = [](TF_eDoc& j) { naPagina(j, [&j](JanelaCTe&) { resolve(j); }); };
  o.cancela = [](TF_eDoc& j) { naPagina(j, [&j](JanelaCTe&) { cancela(j); }); };
  o.exporta = [](TF_eDoc& j) { naPagina(j, [&j](JanelaCTe&) { exporta(j); }); };
  o.reenvia = [](TF_eDoc& j) { naPagina(j, [&j](JanelaCTe&) { reenvia(j); }); };
  o.imprime = [](TF_eDoc& j) { naPagina(j, [&j](JanelaCTe&) { imprime(j); }); };
  o.preview = [](TF_eDoc& j) { naPagina(j, [&j](JanelaCTe&) { preview(j); }); };
  o.documentos = [](TF_eDoc& j) { naPagina(j, [&j](JanelaCTe&) { btnDocumentosClick(j); }); };
  o.verificarViagemRomaneio = &verificarViagemRomaneio;
  InstalaOperacoesPaginaCTe(std::move(o));
}

}  // namespace cte
