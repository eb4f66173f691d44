/*
 * Links the document manager window's MDF-e page to the runs that talk to the tax service. A
 * command reads the ticked rows of Q_MDFe into a list, lets the checks refuse it, asks what it
 * must ask, and then passes the list to a run together with the Execucao taken from the window.
 * Runs reach the page through JanelaMDFeEdoc, which forwards to the mode panel and ticks the
 * processed rows again. The commands share the window's query, mode panel, log and button state,
 * so one that disables the buttons has to enable them again on its way out. InstalaPaginaMDFe
 * registers the commands, and abrir prepares the panel and the page's own buttons.
 */
#include "edocs_other/hooks/PaginaMDFeEdoc.h"
#include "platform/widgets/Dialogs.h"

#include <QPushButton>

#include "edocs/hooks/PaginaMDFe.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/windows/LogProgressoEdoc.h"
#include "edocs/windows/PainelModoEmissao.h"
#include "edocs/windows/U_eDoc.h"
#include "edocs/windows/U_eDocCancelamento.h"
#include "edocs/windows/U_eDocObservacao.h"
#include "edocs_other/mdfe/EventosMDFe.h"
#include "edocs_other/mdfe/OperacoesMDFe.h"
#include "edocs_other/hooks/ComandoPagina.h"
#include "edocs_other/rules/OperacoesTransporte.h"
#include "edocs/rules/ExecucaoEdoc.h"
#include "frame/Arquivos.h"
#include "frame/dialogs/C_PesquisaGlobal2.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace mdfe {

// Reopens the page's query, which loses the cursor position, and leaves ticked just the given
// MDF-e that the query still returns. With 10 and 11 processed and 11 no longer in the result,
// only 10 ends up ticked.
void JanelaMDFeEdoc::marcarSelecionadosMDFe(const QList<MDFeSelecionado>& processados) {
  try {
    data::Query* q = j_.Q_MDFe;
    q->close();
    q->open();
    // Each row is set to 0 first, so the final ticks come from `processados` alone, whatever SEL
    // holds after the reopening.
    for (q->first(); !q->eof(); q->next()) {
      q->edit();
      q->fieldByName(QStringLiteral("SEL")).setAsInteger(0);
      q->post();
    }
    for (const MDFeSelecionado& m : processados) {
      // A processed MDF-e may have dropped out of the reopened result. Without the skip, the edit
      // below would tick whichever row the cursor is on.
      if (!q->locate(QStringLiteral("ID_MDFE"), m.id_mdfe)) continue;
      q->edit();
      q->fieldByName(QStringLiteral("SEL")).setAsInteger(1);
      q->post();
    }
    q->first();
  } catch (const std::exception& e) {
    // A failure here is logged and goes no further, so a caller that has finished its run carries
    // on and can still restore the buttons.
    j_.RichProgresso->exibirLog(QString::fromUtf8(e.what()), edocs::CorLog::Preto);
  }
}

void JanelaMDFeEdoc::setIndiceModoMDFe(int indice) { j_.PainelModo->setIndiceModo(indice); }
void JanelaMDFeEdoc::mostrarMotivoContingencia(bool v) {
  j_.PainelModo->mostrarMotivoContingencia(v);
}
bool JanelaMDFeEdoc::statusHabilitado() { return j_.PainelModo->statusHabilitado(); }
void JanelaMDFeEdoc::setStatusHabilitado(bool h) { j_.PainelModo->setStatusHabilitado(h); }
void JanelaMDFeEdoc::iniciarEsperaStatus() { j_.PainelModo->iniciarEsperaStatus(); }
// The panel's display takes three texts and the MDF-e status supplies two, so the middle one is
// passed empty.
void JanelaMDFeEdoc::mostrarStatus(const QString& ambiente, const QString& sefaz) {
  j_.PainelModo->mostrarStatus(ambiente, QString(), sefaz);
}
bool JanelaMDFeEdoc::verificaCertificadoVencido(const QString& resposta) {
  return j_.PainelModo->verificaCertificadoVencido(resposta);
}

// The code comes first in the column list because escolherCondutor takes the search's value as the
// employee code. The inner join leaves out employees without an entity row, and the `in` subquery
// accepts more than one configuration row.
QString instrucaoPesquisaCondutor() {
  return QStringLiteral(
      "SELECT f.codigo_funcionario \"Código\",        e.cnpj_cpf \"CPF\",        f.nome \"Nome\"   "
      "FROM zorva_rh.funcionario f,        zorva_ven.entidade e   WHERE f.id_entidade = "
      "e.id_entidade   and   f.codigo_funcao in  (select c.codigo_funcao_motorista from "
      "zorva.config_zorva c)  ORDER BY f.codigo_funcionario  ");
}

namespace {

// Fixes the window type of the shared helper to this page's, so that steps can be written against
// JanelaMDFe&.
template <typename F>
void naPagina(TF_eDoc& janela, F&& passo) {
  transporte::naPagina<JanelaMDFeEdoc>(janela, std::forward<F>(passo));
}

// The ids of the ticked rows of the MDF-e page.
QList<double> idsMarcados(TF_eDoc& w) {
  return transporte::idsMarcados(w.Q_MDFe, QStringLiteral("ID_MDFE"));
}

// Takes a snapshot: the ticked ids are read from the grid's query and their data through the
// session. Commands keep the returned list for the whole run instead of reading the ticks again.
QList<MDFeSelecionado> selecionarMDFe(TF_eDoc& w) {
  return lerMDFeSelecionados(w.sessao(), idsMarcados(w));
}

// Derived from the panel's current index on each call. A status request can move that index, so a
// value read before it may be out of date afterwards.
FormaEmissaoMDFe formaSelecionada(TF_eDoc& w) {
  return formaEmissaoSelecionadaMDFe(w.PainelModo->indiceModo());
}
QString motivoContingencia(TF_eDoc& w) { return w.PainelModo->motivoContingenciaSelecionado(); }

bool podeAlterar(TF_eDoc& w) {
  return edocs::aprovada(w.dialogos(), transporte::podeAlterarDocumentos(w.sessao()));
}

// The cancellation dialog: false when not confirmed; else the typed justification.
bool dialogoCancelamento(TF_eDoc& w, QString& justificativa) {
  DialogoCancelamentoJanela dialogo(&w, false, w.manager().conexao().delimitador());
  // The justification is copied out even when the dialog was not confirmed, so callers must test
  // the returned flag before using the text.
  edocs::DadosCancelamento dados;
  dialogo.executar({}, QStringLiteral("0"), dados);
  justificativa = dados.justificativa;
  return dados.cancelamento_nota;
}

// The driver search: the chosen employee's code, empty when none was chosen.
QString escolherCondutor() {
  // Without the search window the result is the same empty text as for no choice, which makes
  // insereCondutor stop quietly.
  if (!F_PesquisaGlobal5) return {};
  const QVariant v = F_PesquisaGlobal5->Open(instrucaoPesquisaCondutor(), 1, 2, 3, pgWordSearch);
  return v.isNull() ? QString() : v.toString();
}

// Merges the PDFs, in order, into one file of that name in the temporary folder and
// opens it with the desktop's program for it.
void abrirPdfs(TF_eDoc& w, const QStringList& arquivos, const QString& nome) {
  QString saida;
  JuntaArquivosPDF(arquivos, nome, saida);
  QString motivo;
  if (!AbreArquivo(saida, &motivo))
    w.RichProgresso->exibirLog(TextoFalhaAbertura(motivo, saida), edocs::CorLog::Vermelho);
}

// "Envia" on the MDF-e page.
void envia(TF_eDoc& w) {
  if (!podeAlterar(w)) return;
  edocs::DialogosEdoc& d = w.dialogos();
  JanelaMDFeEdoc j(w);
  const edocs::Execucao e = edocs::execucaoDe(w);
  // Declared outside the steps because one lambda fills it, the other ticks its rows again, and
  // the sending below uses it.
  QList<MDFeSelecionado> selecao;
  using transporte::Preparo;
  const Preparo p = transporte::prepararSelecao(
      w.log(),
      [&] {
        selecao = selecionarMDFe(w);
        if (!edocs::aprovada(d, verificaNotasDoRomaneioMDFe(w.sessao(), selecao))) return false;
        // mostrarRecusas returns true when there was something to refuse. Both refusals leave
        // before the buttons are disabled, which is why the Recusado exit further down does not
        // enable them.
        if (edocs::mostrarRecusas(
                d, validarSelecaoEnvioMDFe(selecao, QStringLiteral("E"), formaSelecionada(w),
                                           motivoContingencia(w))))
          return false;
        w.habilitaBotoes(false, false);
        // The status is requested only after the checks pass and only for a non-empty selection.
        // It receives the page, so it can change the panel's mode before the sending reads it.
        if (!selecao.isEmpty()) consultarStatusServicoMDFe(e, j);
        // Clearing after the status request also drops what that request logged, so the sending
        // starts on an empty log.
        e.progresso.limparLog();
        return true;
      },
      [&] { j.marcarSelecionadosMDFe(selecao); });
  // Outcomes other than Recusado go on to the last line and enable the buttons, but only Pronto
  // sends.
  if (p == Preparo::Recusado) return;
  // The mode and the environment as the status left them.
  if (p == Preparo::Pronto)
    enviarMDFe(e, j, selecao, formaSelecionada(w), motivoContingencia(w), w.textoAmbiente());
  w.habilitaBotoes(true, false);
}

// "Resolve" on the MDF-e page.
void resolve(TF_eDoc& w) {
  if (!podeAlterar(w)) return;
  edocs::DialogosEdoc& d = w.dialogos();
  JanelaMDFeEdoc j(w);
  const edocs::Execucao e = edocs::execucaoDe(w);
  e.progresso.limparLog();
  // The mode is checked before the rows are read, so outside the normal mode nothing is selected
  // or requested.
  if (!edocs::aprovada(d, transporte::verificaResolveModoNormal(formaSelecionada(w).codigo)))
    return;
  QList<MDFeSelecionado> selecao;
  using transporte::Preparo;
  const Preparo p = transporte::prepararSelecao(
      w.log(),
      [&] {
        selecao = selecionarMDFe(w);
        // The same validation as for sending, told apart by the "R" operation. The check of the
        // trip's invoices that "Envia" makes first is not part of this command.
        if (edocs::mostrarRecusas(
                d, validarSelecaoEnvioMDFe(selecao, QStringLiteral("R"), formaSelecionada(w),
                                           motivoContingencia(w))))
          return false;
        w.habilitaBotoes(false, false);
        // The log was cleared before this request, so unlike in "Envia" its messages stay visible
        // above those of the run.
        if (!selecao.isEmpty()) consultarStatusServicoMDFe(e, j);
        return true;
      },
      [&] { j.marcarSelecionadosMDFe(selecao); });
  if (p == Preparo::Recusado) return;
  if (p == Preparo::Pronto) resolverSelecaoMDFe(e, j, selecao);
  w.habilitaBotoes(true, false);
}

// "Cancela": the rights, the selection, the question, the dialog and its justification,
// then the run.
void cancela(TF_eDoc& w) {
  if (!podeAlterar(w)) return;
  edocs::DialogosEdoc& d = w.dialogos();
  const QList<MDFeSelecionado> selecao = selecionarMDFe(w);
  if (!edocs::aprovada(d, verificaSelecaoCancelamentoMDFe(selecao))) return;
  if (!d.pergunta(QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?"))) return;
  JanelaMDFeEdoc j(w);
  const edocs::Execucao e = edocs::execucaoDe(w);
  e.progresso.limparLog();
  w.habilitaBotoes(false, false);
  // The returns inside this step leave only the lambda. An unconfirmed dialog or a refused
  // justification therefore still reaches the line that enables the buttons.
  naSelecaoMDFe(e, j, selecao, [&] {
    QString justificativa;
    if (!dialogoCancelamento(w, justificativa)) return;
    // The justification is checked against the same connection delimiter that the dialog was
    // created with.
    if (!edocs::aprovada(d, transporte::verificaJustificativaCancelamento(
                                justificativa, e.manager.conexao().delimitador())))
      return;
    edocs::mostrarRecusas(d, cancelarSelecaoMDFe(e, j, selecao, justificativa));
  });
  w.habilitaBotoes(true, false);
}

// "Encerra": the rights, the question, the selection, then the run.
void encerra(TF_eDoc& w) {
  if (!podeAlterar(w)) return;
  edocs::DialogosEdoc& d = w.dialogos();
  if (!d.pergunta(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?"))) return;
  JanelaMDFeEdoc j(w);
  const edocs::Execucao e = edocs::execucaoDe(w);
  e.progresso.limparLog();
  w.habilitaBotoes(false, false);
  // Still empty when it is handed to naSelecaoMDFe. The step fills it, so here the user answers
  // the question before the selection is read or checked.
  QList<MDFeSelecionado> selecao;
  naSelecaoMDFe(e, j, selecao, [&] {
    selecao = selecionarMDFe(w);
    if (!edocs::aprovada(d, verificaSelecaoEncerramentoMDFe(selecao))) return;
    edocs::mostrarRecusas(d, encerrarSelecaoMDFe(e, j, selecao));
  });
  w.habilitaBotoes(true, false);
}

// "Inserir Condutor": the rights, the driver search, then the run.
void insereCondutor(TF_eDoc& w) {
  if (!podeAlterar(w)) return;
  // Trimming makes a code of blanks count as no choice, and the command ends before the buttons
  // are touched.
  const QString codigo = escolherCondutor().trimmed();
  if (codigo.isEmpty()) return;
  JanelaMDFeEdoc j(w);
  w.habilitaBotoes(false, false);
  // The run gets the bare ticked ids instead of the loaded selection, and its refusals come back
  // as a list that is shown once the buttons are enabled.
  const QList<edocs::Recusa> mensagens =
      inserirCondutorMDFe(edocs::execucaoDe(w), j, codigo, idsMarcados(w));
  w.habilitaBotoes(true, false);
  edocs::mostrarRecusas(w.dialogos(), mensagens);
}

// "Reenvia": the rights, the check, the question, then the run.
void reenvia(TF_eDoc& w) {
  if (!podeAlterar(w)) return;
  edocs::DialogosEdoc& d = w.dialogos();
  const QList<MDFeSelecionado> selecao = selecionarMDFe(w);
  if (!edocs::aprovada(d, verificaSelecaoEmailMDFe(selecao))) return;
  if (!d.pergunta(QStringLiteral("Deseja reenviar o email da MDFe?"))) return;
  const edocs::Execucao e = edocs::execucaoDe(w);
  e.progresso.limparLog();
  w.habilitaBotoes(false, false);
  // This run takes no page object, so no rows are ticked again from here.
  reenviarEmailMDFe(e, selecao);
  w.habilitaBotoes(true, false);
}

// "Exporta": the check, the question, the folder, then the run.
void exporta(TF_eDoc& w) {
  edocs::DialogosEdoc& d = w.dialogos();
  const QList<MDFeSelecionado> selecao = selecionarMDFe(w);
  if (!edocs::aprovada(d, verificaSelecaoExportaXMLMDFe(selecao))) return;
  if (!d.pergunta(QStringLiteral("Deseja realmente Exportar o XML?"))) return;
  const QString pasta = widgets::Dialogs::chooseFolder(QStringLiteral("Selecione a pasta"));
  // An empty path means that no folder was chosen. Leaving here, ahead of the disabling, keeps the
  // buttons as they were.
  if (pasta.isEmpty()) return;
  w.habilitaBotoes(false, false);
  const edocs::Verificacao falha = exportarXmlSelecaoMDFe(edocs::execucaoDe(w), selecao, pasta);
  w.habilitaBotoes(true, false);
  // The buttons are enabled before the result is shown. The returned value is ignored because
  // nothing follows that depends on it.
  edocs::aprovada(d, falha);
}

// "Preview": the check, the run, its messages, then the merged PDF opened.
void preview(TF_eDoc& w) {
  // Disabled before the selection is read, so a failure in reading, generating or merging ends in
  // the catch and then at the final enabling.
  w.habilitaBotoes(false, false);
  try {
    const QList<MDFeSelecionado> selecao = selecionarMDFe(w);
    if (!edocs::aprovada(w.dialogos(), verificaSelecaoImpressaoMDFe(selecao))) {
      // This return skips the last line of the function, so it has to enable the buttons itself.
      w.habilitaBotoes(true, false);
      return;
    }
    const PreviewMDFe p = previewMDFe(edocs::execucaoDe(w), selecao, PastaTemporaria());
    // Messages do not stop the preview. With one message and two generated files, the message is
    // shown and then the two files are merged under `p.nome` and opened.
    edocs::mostrarRecusas(w.dialogos(), p.mensagens);
    if (!p.arquivos.isEmpty()) abrirPdfs(w, p.arquivos, p.nome);
  } catch (const std::exception& x) {
    w.RichProgresso->exibirLog(edocs::mensagemErro(x), edocs::CorLog::Vermelho);
  }
  w.habilitaBotoes(true, false);
}

// "Observações" of the page: the observations of the first ticked MDF-e, only while all
// ticked are in typing.
void observacoes(TF_eDoc& janela) {
  if (!podeAlterar(janela)) return;
  const QList<MDFeSelecionado> selecao = selecionarMDFe(janela);
  if (!edocs::aprovada(janela.dialogos(), verificaSelecaoObservacaoMDFe(selecao))) return;
  edocs::ObservacaoEdoc linha;
  linha.tipo = QStringLiteral("mdf");
  // first() needs a non-empty list, so the selection check has to stay ahead of this line.
  linha.id = selecao.first().id_mdfe;
  linha.texto = observacaoMDFe(janela.sessao(), linha.id);
  TF_eDocObservacao dialogo(janela, linha, &janela);
  const double id = linha.id;
  // The dialog's CT-e hook is given the MDF-e id here. The id is captured by value, so the dialog
  // works on this one document even if the ticks change.
  dialogo.selecionarCTe = [id] { return QList<double>{id}; };
  dialogo.exec();
  // Reopened however the dialog was closed, so the grid shows the rows as they are stored now.
  janela.Q_MDFe->close();
  janela.Q_MDFe->open();
}

// Prepares the page when it is opened. The modes are loaded before the first status request
// because that request can select one of them by index.
void abrir(TF_eDoc& janela) {
  edocs::PainelModoEmissao* painel = janela.PainelModo;
  painel->carregarModos(modosEmissaoMDFe());
  edocs::PainelModoEmissao::OutraPagina outra;
  outra.atualizarStatus = [&janela] {
    naPagina(janela, [&janela](JanelaMDFe& j) {
      consultarStatusServicoMDFe(edocs::execucaoDe(janela), j);
    });
  };
  // Works from the index that the panel passes, turned into the description that the mode change
  // expects, and shows the refusal if there is one.
  outra.mudarModo = [&janela](int indice) {
    naPagina(janela, [&janela, indice](JanelaMDFe& j) {
      edocs::mostrarRecusa(janela.dialogos(),
                           mudarModoEmissaoMDFe(edocs::execucaoDe(janela), j,
                                                formaEmissaoSelecionadaMDFe(indice).descricao));
    });
  };
  painel->setOutraPagina(std::move(outra));
  // The page's own button, connected once per window.
  if (auto* b = janela.findChild<QPushButton*>(QStringLiteral("btnInserirCondutor"));
      b && !b->property("ligadoMDFe").toBool()) {
    // The mark lives on the button and survives a second opening of the page. Without it, each
    // opening would add a connection: after three openings one click would insert the driver three
    // times.
    b->setProperty("ligadoMDFe", true);
    QObject::connect(b, &QPushButton::clicked, &janela, [&janela] {
      naPagina(janela, [&janela](JanelaMDFe&) { insereCondutor(janela); });
    });
  }
  if (auto* b = janela.findChild<QPushButton*>(QStringLiteral("btnObservacaoMDFe"));
      b && !b->property("ligadoMDFe").toBool()) {
    // The same property name serves both buttons, since a dynamic property belongs to its own
    // object.
    b->setProperty("ligadoMDFe", true);
    QObject::connect(b, &QPushButton::clicked, &janela, [&janela] {
      naPagina(janela, [&janela](JanelaMDFe&) { observacoes(janela); });
    });
  }
  naPagina(janela,
           [&janela](JanelaMDFe& j) { consultarStatusServicoMDFe(edocs::execucaoDe(janela), j); });
}

}  // namespace

void InstalaPaginaMDFe() {
  OperacoesPaginaMDFe o;
  // Registered without the wrapper that the other commands get, as abrir wraps its own status
  // request.
  o.abrir = &abrir;
  o.envia = [](TF_eDoc& j) { naPagina(j, [&j](JanelaMDFe&) { envia(j); }); };
  o.resolve = [](TF_eDoc& j) { naPagina(j, [&j](JanelaMDFe&) { resolve(j); }); };
  o.cancela = [](TF_eDoc& j) { naPagina(j, [&j](JanelaMDFe&) { cancela(j); }); };
  o.encerra = [](TF_eDoc& j) { naPagina(j, [&j](JanelaMDFe&) { encerra(j); }); };
  o.reenvia = [](TF_eDoc& j) { naPagina(j, [&j](JanelaMDFe&) { reenvia(j); }); };
  o.exporta = [](TF_eDoc& j) { naPagina(j, [&j](JanelaMDFe&) { exporta(j); }); };
  o.preview = [](TF_eDoc& j) { naPagina(j, [&j](JanelaMDFe&) { preview(j); }); };
  InstalaOperacoesPaginaMDFe(std::move(o));
}

}  // namespace mdfe
