/*
 * Carries a CT-e selection from the database to the manager and brings the answers back into the
 * database, the window and the progress log. A send checks each CT-e, puts it in processing (P),
 * generates its text, posts the batch and then consults it by number. A resolve consults one CT-e,
 * asks the manager to resolve it if still needed, and consults it again before applying the
 * result. Both end with the insurance run over the same selection. Situations are written before
 * the manager is called, so a CT-e whose send fails can stay in P, which is what the resolve
 * accepts.
 */
#include "edocs_other/cte/OperacoesCTe.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/AplicaRetorno.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs_other/cte/AverbacaoCTe.h"
#include "edocs_other/cte/ManagerCTe.h"
#include "edocs_other/cte/SituacaoCTe.h"
#include "edocs_other/cte/Tx2CTe.h"
#include "edocs_other/rules/OperacoesTransporte.h"
#include "platform/data/Session.h"

namespace cte {

using edocs::CorLog;
using edocs::ErroEdoc;
using edocs::mensagemErro;
using edocs::TRetornoManager;

namespace {

// The resolve of one CT-e stopped after its reason was logged.
struct Interrompido : std::runtime_error {
  // Derives from std::runtime_error, so a handler for it must stand before the one for
  // std::exception; otherwise its text would be logged after the real reason already was.
  Interrompido() : std::runtime_error("interrompido") {}
};

void registrar(const edocs::Execucao& e, const QString& texto, CorLog cor = CorLog::Preto) {
  e.progresso.exibirLog(texto, cor);
}

// Empty when the company has no row in parametros.
QString versaoCteModal(data::Session& s, int empresa) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT versao_cte_modal FROM zorva_nfe.parametros WHERE codigo_empresa = $1"),
      {{empresa, data::FieldType::Integer}});
  return r.rowCount() ? r.text(0, 0) : QString();
}

}  // namespace

QList<CTeSelecionado> lerCTeSelecionados(data::Session& s, const QList<double>& ids) {
  // The query below takes its ids from clausula_in instead of from parameters, so the selection
  // must be stored first and in the same session.
  transporte::gravarSelecao(s, ids);
  // The left join keeps a CT-e without a category, whose flags then read 0. The order matters to
  // users of the list: montarLoteCTe takes the company from the first item and botoesPelaSelecao
  // decides by the last.
  const data::Result r = s.exec(QStringLiteral(
      "SELECT c.id_cte, c.serie, c.especie, c.numero_documento, c.situacao, c.chave_acesso,"
      "       c.forma_emissao, coalesce(c.tomador_papel, 0), c.codigo_empresa, c.fechado,"
      "       coalesce(g.documento_manual, 0), coalesce(g.documento_emitido_fora_sistema, 0),"
      "       coalesce(c.cte_importado_terceiro, 0)"
      "  FROM zorva_fis.cte c"
      "  LEFT JOIN zorva_fis.categoria_cte g ON g.id_categoria_cte = c.id_categoria_cte"
      " WHERE c.id_cte IN (SELECT DISTINCT numero FROM zorva.clausula_in WHERE chave = 1)"
      " ORDER BY c.serie, c.numero_documento, c.id_cte"));
  QList<CTeSelecionado> lista;
  for (int i = 0; i < r.rowCount(); ++i) {
    CTeSelecionado c;
    c.id_cte = r.value(i, 0).toDouble();
    c.serie = r.text(i, 1);
    c.especie = r.text(i, 2);
    c.numero_documento = r.value(i, 3);
    c.situacao = r.text(i, 4);
    c.chave_acesso = r.text(i, 5);
    c.forma_emissao = r.value(i, 6).toInt();
    c.tomador_papel = r.value(i, 7).toInt();
    c.codigo_empresa = r.value(i, 8).toInt();
    c.fechado = r.value(i, 9).toInt();
    c.documento_manual = r.value(i, 10).toInt();
    c.documento_emitido_fora_sistema = r.value(i, 11).toInt();
    c.cte_importado_terceiro = r.value(i, 12).toInt();
    lista << c;
  }
  return lista;
}

void consultarStatusServicoCTe(const edocs::Execucao& e, JanelaCTe& janela) {
  if (!janela.statusHabilitado()) return;
  // Disabled before the request, so another call returns at the check above while this one waits
  // for its answer.
  janela.setStatusHabilitado(false);
  try {
    registrar(e, QStringLiteral("Consultando Status do Serviço..."));
    ManagerCTe m(e.manager);
    const QString resposta = m.status();
    // Asked before validaException, so an answer the window recognises as an expired certificate
    // ends the run here instead of becoming a general error.
    if (janela.verificaCertificadoVencido(resposta)) return;
    m.cliente().validaException(resposta);
    const StatusCTe st = interpretarStatusCTe(resposta);
    if (!st.valido) throw ErroEdoc(st.erro);
    janela.mostrarStatus(st);
    if (st.indiceModo >= 0) janela.setIndiceModoCTe(st.indiceModo);
    // Reads the combo after it may have been moved just above; index 1 is FS-DA, the mode that
    // needs a typed reason. When the answer gave -1, the index already selected decides.
    janela.mostrarMotivoContingencia(janela.indiceModoCTe() == 1);
    e.progresso.limparLog();
    janela.iniciarEsperaStatus();
  } catch (const std::exception& x) {
    edocs::falhaEdoc(mensagemErro(x));
  }
}

// The manager gets the bare word ("FS-DA" goes as "FSDA"), while the messages keep the description
// as the combo shows it.
edocs::Recusa mudarModoEmissaoCTe(const edocs::Execucao& e, JanelaCTe& janela,
                                  const QString& modo) {
  try {
    ManagerCTe m(e.manager);
    transporte::solicitarModo(e, m, palavraModoCTe(modo));
    // The status can move the combo and show or hide the reason field, so it runs before the lines
    // below set that field by the mode just requested.
    if (janela.indiceModoCTe() != 1) consultarStatusServicoCTe(e, janela);
    if (modo.toUpper() == QLatin1String("FS-DA")) {
      janela.mostrarMotivoContingencia(true);
      return edocs::Recusa::informacao(QStringLiteral("Modo de Emissão alterado com sucesso para "
                                                      "Contingência ") +
                                       modo + u'\n' +
                                       QStringLiteral("Informe o Motivo da Contingência."));
    }
    janela.mostrarMotivoContingencia(false);
    return edocs::Recusa::informacao(QStringLiteral("Modo de Emissão alterado com sucesso para ") +
                                     modo);
  } catch (const std::exception& x) {
    return edocs::Recusa::erro(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em "
                                              "vermelho no campo Progresso!") +
                               u'\n' + mensagemErro(x));
  }
}

// Only contingency touches the window; in normal mode the combo and the reason field stay as they
// are. Failures are not caught here and reach the caller.
QString retornaModoCTe(const edocs::Execucao& e, JanelaCTe& janela) {
  ManagerCTe m(e.manager);
  const ModoManagerCTe modo = cte::retornaModoCTe(m.configuracao());
  if (modo.modo == QLatin1String("CONTINGENCIA")) {
    janela.mostrarAmbiente(modo.ambiente);
    janela.setIndiceModoCTe(1);
    janela.mostrarMotivoContingencia(true);
  }
  return modo.modo;
}

// The checks do not stop at the first refusal, so the page can show several warnings at once; an
// empty selection skips those that need a CT-e.
QList<edocs::Recusa> validarSelecaoEnvioCTe(data::Session& s, const QList<CTeSelecionado>& selecao,
                                            const QString& operacao,
                                            const ModoSelecionadoCTe& modo) {
  QList<edocs::Recusa> recusas;
  const bool envio = operacao == QLatin1String("E");
  if (selecao.isEmpty())
    recusas << edocs::Recusa::aviso(QStringLiteral("Atenção! Selecione um CTe para prosseguir! "));
  // A send needs D; whatever else is passed as the operation is held to P. One open CT-e, or one
  // in another situation, refuses the whole selection, with a single warning however many there
  // are.
  const QString exigida = envio ? QStringLiteral("D") : QStringLiteral("P");
  bool recusada = false;
  for (const CTeSelecionado& c : selecao)
    if (c.situacao != exigida || c.fechado == 0) recusada = true;
  if (recusada)
    recusas << edocs::Recusa::aviso(
        envio ? QStringLiteral("Atenção! Somente é permitido enviar CTe fechado e em "
                               "Digitação!\nUtilize o botão resolver caso tenha CTe em "
                               "Processamento.")
              : QStringLiteral("Atenção! Somente é permitido resolver CTe em "
                               "Processamento!\nUtilize o botão enviar caso tenha CTe em "
                               "Digitação."));
  if (modo.viagemDoRomaneio && !selecao.isEmpty()) {
    // Every selected CT-e and every invoice it carries.
    QStringList notas;
    for (const CTeSelecionado& c : selecao) {
      // An invoice with a null situation counts as not authorised, since coalesce turns it into an
      // empty text that differs from 'A'. Each row becomes an entry such as "CTe 10 - NFe 55".
      const data::Result r = s.exec(
          QStringLiteral(
              "SELECT nf.numero_documento FROM zorva_fis.cte_viagem_pedido vp"
              "  JOIN zorva_mat.nota_saida n ON n.sequencial_nota_saida = vp.sequencial_nota_saida"
              "  JOIN zorva_nfe.nota_fiscal nf ON nf.id_nota_fiscal = n.id_nota_fiscal"
              " WHERE vp.id_cte = $1 AND coalesce(nf.situacao, '') <> 'A'"
              " ORDER BY nf.numero_documento"),
          {{c.id_cte, data::FieldType::Float}});
      for (int i = 0; i < r.rowCount(); ++i)
        notas << QStringLiteral("CTe ") + c.numeroTexto() + QStringLiteral(" - NFe ") +
                     r.text(i, 0);
    }
    if (envio && !notas.isEmpty())
      recusas << edocs::Recusa::aviso(
          QStringLiteral("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram "
                         "Autorizadas!\nVerifique: \n") +
          notas.join(u','));
  }
  // Code 5 is FS-DA. A reason made only of blanks counts as missing.
  if (envio && modo.forma.codigo == 5 && modo.motivo.trimmed().isEmpty())
    recusas << edocs::Recusa::aviso(
        QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
  return recusas;
}

// The steps run from refusals that change nothing to writes that outlive a failure: numbering,
// header, then each CT-e's form, situation and text, and the post last.
TRetornoManager montarLoteCTe(const edocs::Execucao& e, const QList<CTeSelecionado>& selecao,
                              LeitorTx2CTe& leitor, const FormaEmissaoCTe& forma,
                              const QString& motivo) {
  data::Session& s = e.sessao;
  ManagerCTe m(e.manager);
  TRetornoManager retorno;
  // "1" means the manager numbers the CT-e itself; the batch is refused before the header is made
  // and before a CT-e is changed.
  if (edocs::consultarNumeroAutomatico(e.manager, QStringLiteral("CTE")) == QLatin1String("1"))
    throw ErroEdoc(
        QStringLiteral("Atenção! Operação não permitida!\n    O ducumento CT-e está "
                       "com numeração\n      automática ativa no ManagerEdoc."));
  registrar(e, QStringLiteral("Montando lote de envio CTe..."));
  QStringList lote;
  const int empresa = selecao.isEmpty() ? 0 : selecao.first().codigo_empresa;
  // The header opens the batch text, and its number is the one consulted after the post. The
  // version comes from the first CT-e's company and serves the whole batch.
  const qint64 numeroLote = gerarCabecalhoLoteCTe(s, lote, versaoCteModal(s, empresa));
  lote << QStringLiteral("Formato=tx2");
  const QString d = e.manager.conexao().delimitador();
  const ContextoTx2CTe contexto = ContextoTx2CTe::padrao(d);
  // Holds only the CT-e whose text really went into the batch; the answer lines are handled
  // against this list, not against the selection.
  QList<transporte::DocumentoLote> noLote;
  for (const CTeSelecionado& c : selecao) {
    // A CT-e that fails its tag check is left out before the loop changes its form and situation.
    if (!leitor.validarTagsCTe(c.numeroTexto(), c.id_cte, e.progresso)) continue;
    TCTe registro;
    registro.id_cte = int(c.id_cte);
    setarFormaEmissaoCTe(s, registro, forma, motivo);
    // Put in P before the text exists. If the post or the consultation below throws, nothing here
    // returns it to typing: the manager may already hold it, and the resolve is the way to find
    // out.
    setarSituacaoCTeProcessamento(s, c.id_cte);
    try {
      leitor.gerarTX2CTe(registro, contexto, e.progresso);
    } catch (const std::exception& x) {
      // Nothing of it was sent: back to typing, the batch goes on without it.
      registrar(e,
                QStringLiteral("CTe ") + c.numeroTexto() + QStringLiteral(": ") + mensagemErro(x),
                CorLog::Vermelho);
      setarSituacaoCTeDigitacao(s, c.id_cte);
      continue;
    }
    // The text and the access key are read from the record only after gerarTX2CTe has returned, as
    // it is the step that works on them.
    lote << registro.CTe;
    noLote << transporte::DocumentoLote{c.id_cte, registro.chave_acesso, c.numeroTexto()};
    registrar(e, QStringLiteral("CTe ") + c.numeroTexto() + QStringLiteral(" adicionado ao lote."));
  }
  // With no CT-e left the batch would be only its header, so nothing is posted and the result goes
  // back with its defaults.
  if (noLote.isEmpty()) {
    registrar(
        e, QStringLiteral("Nenhum CTe foi adicionado ao lote: nada foi enviado ao Manager eDoc."),
        CorLog::Vermelho);
    return retorno;
  }
  registrar(e, QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"));
  // What the post returns is not used; the outcome of each CT-e comes from the consultation, which
  // therefore has to follow it.
  m.envia(lote);
  const QString resposta = m.consultaLote(numeroLote);
  transporte::RegrasLote regras;
  regras.sigla = QStringLiteral("CTe");
  regras.pagina = edocs::PaginaDocumento::CTe;
  regras.forma = forma.descricao;
  // These functions capture locals by reference, so the rules must not outlive this call. Each
  // applied line is recorded first and shown in the log afterwards.
  regras.aplicar = [&](const TRetornoManager& r) {
    aplicarRetornoCTe(e, r, 0);
    exibirResultadoCTe(e.progresso, r);
  };
  // Writes again the form and reason this send chose, for the id it is given; a fresh record
  // holding just that id is enough.
  regras.reporForma = [&](double id) {
    TCTe registro;
    registro.id_cte = int(id);
    setarFormaEmissaoCTe(s, registro, forma, motivo);
  };
  // A run of CR and LF counts as one break and empty pieces are dropped, so "a", CR LF, CR LF, "b"
  // gives two lines.
  return transporte::aplicarRespostasLote(
      e, resposta.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts), noLote,
      regras);
}

// The insurance run shares the function with the batch, so a batch that throws skips it; the
// second function then ticks the rows in its place.
void enviarCTe(const edocs::Execucao& e, JanelaCTe& janela, const QList<CTeSelecionado>& selecao,
               const FormaEmissaoCTe& forma, const QString& motivo) {
  transporte::naSelecao(
      e.progresso,
      [&] {
        LeitorTx2CTe leitor(e.sessao);
        montarLoteCTe(e, selecao, leitor, forma, motivo);
        registrar(e, QString());
        // The insurance run ticks the sent rows again.
        gerenciaAverbacaoSeguro(e, janela, selecao);
      },
      [&] { janela.marcarSelecionadosCTe(selecao); });
}

// Never fails towards the caller for a standard exception: it logs it and returns what is known so
// far, which is just the id if the first consultation failed, or that consultation's result if a
// later step did.
TRetornoManager resolverCTe(const edocs::Execucao& e, double id, const QString& chave) {
  TRetornoManager r;
  r.id_documento = id;
  try {
    registrar(e, QStringLiteral("Consultando CTe ..."));
    r = consultarCTeManager(e, chave, id);
    // When the situation needs no resolve, the consultation itself is the result and goes straight
    // to being applied; the default text fills in only an empty description.
    if (!transporte::precisaResolver(r.situacao)) {
      if (r.descricaoRetorno.isEmpty())
        r.descricaoRetorno =
            QStringLiteral("CTe Resolvido, faça as correções e transmita novamente");
    } else {
      registrar(e, QStringLiteral("Setando parâmetros ..."));
      registrar(e, QStringLiteral("Resolvendo CTe..."));
      ManagerCTe m(e.manager);
      // Declared outside the try because the handler searches the answer as well as the
      // exception's message.
      QString resposta;
      try {
        resposta = m.resolve(chave);
        // Tested before validaException so that a paralysed authority gets its own message. The
        // exception still passes through the handler below, which puts the CT-e back in typing.
        if (servicoParalisado(e.progresso, resposta)) throw Interrompido();
        m.cliente().validaException(resposta);
      } catch (const std::exception& x) {
        // This exception name says the manager does not have the CT-e, so there is nothing to
        // discard; after other failures its copy is discarded. In both cases the CT-e returns to
        // typing so that it can be sent again.
        if (!mensagemErro(x).contains(QLatin1String("EspdManCTeHandleNotFoundException")) &&
            !resposta.contains(QLatin1String("EspdManCTeHandleNotFoundException")))
          descartarCTe(m, chave);
        setarSituacaoCTeDigitacao(e.sessao, id);
        // A bare rethrow keeps the exception's type, which the outer handlers need to tell
        // Interrompido from the rest.
        throw;
      }
      // The resolve's answer only shows that the request was accepted; the new situation is read
      // with a fresh consultation, whose answer is not checked by the request itself.
      const edocs::LinhaConsulta l = edocs::processarRetornoManager(
          id, m.consultaChave(chave), QString(), e.manager.conexao().delimitador(),
          edocs::PaginaDocumento::CTe, transporte::descricaoSituacao(e.sessao));
      if (!l.aplicavel()) throw ErroEdoc(edocs::problemaDocumentoManager(l.mensagem));
      // The line must be about the key that was asked for, or another document's result would be
      // recorded on this id. Until this passes, r keeps the first consultation.
      if (l.retorno.chaveAcesso != chave)
        throw ErroEdoc(edocs::problemaDocumentoManager(
            QStringLiteral("Retorno do Manager eDoc ignorado: a chave ") + l.retorno.chaveAcesso +
            QStringLiteral(" não é a consultada (") + chave + QStringLiteral(")!")));
      r = l.retorno;
    }
    registrar(e, QStringLiteral("Processando retorno..."));
    aplicarRetornoCTe(e, r, 1);
    exibirResultadoCTe(e.progresso, r);
  } catch (const Interrompido&) {
  } catch (const std::exception& x) {
    registrar(e, mensagemErro(x), CorLog::Vermelho);
  }
  return r;
}

void resolverSelecaoCTe(const edocs::Execucao& e, JanelaCTe& janela,
                        const QList<CTeSelecionado>& selecao) {
  transporte::naSelecao(
      e.progresso,
      [&] {
        // resolverCTe logs its own failures, so one CT-e that cannot be resolved does not stop
        // those after it or the insurance run.
        for (const CTeSelecionado& c : selecao) {
          resolverCTe(e, c.id_cte, c.chave_acesso);
          registrar(e, QString());
        }
        // The insurance run ticks the resolved rows again.
        gerenciaAverbacaoSeguro(e, janela, selecao);
      },
      [&] { janela.marcarSelecionadosCTe(selecao); });
}

// The number alone is not enough, since "108" can also turn up inside a key or a protocol; the
// word must be there too, in any case. If both numbers appear, 108 decides the message.
bool servicoParalisado(edocs::LogProgresso& log, const QString& resposta) {
  const bool paralisado = resposta.toUpper().contains(QLatin1String("PARALISADO"));
  if (resposta.contains(QLatin1String("108")) && paralisado) {
    log.exibirLog(QStringLiteral("SEFAZ: Serviço paralizado Momentaneamente"), CorLog::Vermelho);
    return true;
  }
  if (resposta.contains(QLatin1String("109")) && paralisado) {
    log.exibirLog(QStringLiteral("SEFAZ: Serviço paralizado sem Previsão"), CorLog::Vermelho);
    return true;
  }
  return false;
}

}  // namespace cte
