/*
 * Settles NF-e whose outcome is still open by asking the manager about each one and bringing the
 * local situation in line. The button handler checks permission and control, then hands the
 * selection to the facade, which treats each note in turn: one with a key is consulted and, if
 * still pending, resolved and consulted again; one without a key goes back to typing. A failure on
 * one note is logged and the loop goes on, and the card and billing steps run after the last note.
 */
#include "edocs/rules/ResolucaoNFe.h"

#include "platform/data/Session.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/AplicaRetorno.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"

namespace edocs {

namespace {

void registrar(JanelaEdoc& j, const QString& texto, CorLog cor = CorLog::Preto) {
  j.log().exibirLog(texto, cor);
}

// Situations after which the manager is asked to settle the NF-e itself.
bool precisaResolver(const QString& situacao) {
  // An empty situation counts as pending too: it is what consultarNFeManager returns when the
  // manager gives an empty answer.
  return situacao.isEmpty() || situacao == QLatin1String("P") ||
         situacao == QLatin1String("REGISTRADA") || situacao == QLatin1String("ENVIADA") ||
         situacao == QLatin1String("RECEBIDA");
}

}  // namespace

void btnResolveClick(JanelaEdoc& janela) {
  if (!podeAlterarDocumentos(janela.sessao())) {
    janela.dialogos().aviso(recusaSomenteConsulta());
    return;
  }
  if (janela.semControle()) {
    janela.dialogos().aviso(
        QStringLiteral("Atenção! \"Não poder ser efetuado o Evento de Resolver\"! Processo sem "
                       "Controle."));
    return;
  }
  // The buttons stay off while the run lasts. Reading the selection is inside the try as well, so
  // a failure there also turns them on again before it reaches the caller.
  janela.habilitaBotoes(false, false);
  try {
    resolverNFeFacade(janela, janela.selecionarNFe());
  } catch (...) {
    janela.habilitaBotoes(true, false);
    throw;
  }
  janela.habilitaBotoes(true, false);
}

void resolverNFeFacade(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao) {
  janela.log().limparLog();
  const int modo = janela.formaEmissaoSelecionadaNFe();
  if (modo != 1 && modo != 3) {
    janela.dialogos().aviso(
        QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
    return;
  }
  // This check comes before any contact with the manager; a refused selection ends the run with
  // the log already cleared.
  if (!validarSelecaoEnvio(janela, selecao, QStringLiteral("R"))) return;
  try {
    if (!selecao.isEmpty()) janela.consultarStatusServico();
    for (const NFeSelecionada& nfe : selecao) {
      // A blank key is treated like a missing one, since there is nothing to consult by.
      if (!nfe.chave_acesso.trimmed().isEmpty()) {
        consultarResolverNFe(janela, nfe.id_nota_fiscal, nfe.chave_acesso);
      } else {
        // It never reached the manager: back to typing.
        try {
          registrar(janela, QStringLiteral("Resolvendo NFe..."));
          setarSituacaoNFeDigitacao(janela.sessao(), nfe.id_nota_fiscal);
          registrar(janela, QStringLiteral("NFe Resolvida!!"));
        } catch (const std::exception& e) {
          registrar(janela, mensagemErro(e), CorLog::Vermelho);
        }
      }
      registrar(janela, QString());
    }
    // Reached even when single notes failed, because their errors are caught inside the loop.
    janela.marcarSelecionadosNFe(selecao);
    janela.passosCartao().enviarFaturamentoSupplierPay();
    janela.passosCartao().solicitarBoletosSupplierPay();
    janela.passosCartao().capturarTransacoesCartao();
    for (const NFeSelecionada& nfe : selecao)
      janela.passosCartao().cancelarSupplierPay(nfe.id_nota_fiscal);
  } catch (const std::exception& e) {
    // The marking is tried here too, in its own try, so that a failure of it does not hide the
    // error that brought the run here, which is logged last.
    try {
      janela.marcarSelecionadosNFe(selecao);
    } catch (const std::exception& m) {
      registrar(janela, mensagemErro(m));
    }
    registrar(janela, mensagemErro(e), CorLog::Vermelho);
  }
}

// Does not throw standard exceptions: they end in the log, and the caller gets what was learnt so
// far, at least the document's id.
TRetornoManager consultarResolverNFe(JanelaEdoc& janela, double id, const QString& chave) {
  TRetornoManager r;
  r.id_documento = id;
  try {
    data::Session& s = janela.sessao();
    registrar(janela, QStringLiteral("Consultando NFe ..."));
    r = consultarNFeManager(janela, chave, id);
    if (precisaResolver(r.situacao)) {
      registrar(janela, QStringLiteral("Setando parâmetros ..."));
      registrar(janela, QStringLiteral("Resolvendo NFe..."));
      try {
        janela.manager().resolve(chave);
      } catch (const std::exception& e) {
        // The manager cannot settle it: back to typing, discarded at the manager unless
        // the manager does not know it or its certificate has expired.
        const QString m = mensagemErro(e);
        // The second text is compared in upper case, so "Certificado Vencido" matches as well; the
        // exception name must match exactly.
        if (!m.contains(QLatin1String("EspdManNFeHandleNotFoundException")) &&
            !m.toUpper().contains(QLatin1String("CERTIFICADO VENCIDO"))) {
          // A discard that fails throws from here, and the note then keeps its emission form and
          // situation.
          descartarNFe(janela, chave);
          setarFormaEmissaoNFe(s, id, 1, janela.motivoContingenciaSelecionado());
        }
        setarSituacaoNFeDigitacao(s, id);
        // The rethrow goes to the outer catch, which logs it in red and skips the processing of
        // the return below.
        throw;
      }
      // What the manager now says of it.
      r = consultarNFeManager(janela, chave, id);
      if (r.EPEC && r.codigoRetorno == QLatin1String("468"))
        r.descricaoRetorno += QStringLiteral(
            "\rPor Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz Nacional e Realize "
            "a Trasmissão da NFe Novamente.");
    }
    registrar(janela, QStringLiteral("Processando retorno..."));
    atualizarSituacaoNFe(janela, r, true);
    exibirRetornoManager(janela, r, QStringLiteral("NFe"));
  } catch (const std::exception& e) {
    registrar(janela, mensagemErro(e), CorLog::Vermelho);
  }
  return r;
}

TRetornoManager consultarNFeManager(JanelaEdoc& janela, const QString& chave, double id) {
  const QString d = janela.manager().conexao().delimitador();
  const QList<LinhaConsulta> linhas = lerConsulta(janela.manager().consultaChave(chave), d,
                                                  PaginaDocumento::NFe, descricaoSituacao(janela));
  LinhaConsulta l = linhas.first();
  // The local id is put on the row before any return, since the situation updates find the note by
  // it.
  l.retorno.id_documento = id;
  // An empty answer is a manager that does not know the NF-e (its situation is empty);
  // anything else that cannot be read teaches nothing about it.
  if (l.problema == ProblemaLinha::Vazia) return l.retorno;
  if (!l.aplicavel()) throw ErroEdoc(problemaDocumentoManager(l.mensagem));
  // An answer about another key must not be applied to this note, so it is raised as an error
  // instead.
  if (l.retorno.chaveAcesso != chave)
    throw ErroEdoc(problemaDocumentoManager(
        QStringLiteral("Retorno do Manager eDoc ignorado: a chave ") + l.retorno.chaveAcesso +
        QStringLiteral(" não é a consultada (") + chave + QStringLiteral(")!")));
  // An unknown situation is only reported; the row is still returned, with the rest of its data.
  if (l.problema == ProblemaLinha::SituacaoDesconhecida)
    registrar(janela, problemaDocumentoManager(l.mensagem), CorLog::Vermelho);
  return l.retorno;
}

void descartarNFe(JanelaEdoc& janela, const QString& chave) {
  try {
    janela.manager().descarta(chave);
  } catch (const std::exception& e) {
    throw ErroEdoc(QStringLiteral("Problemas ao descartar NFe do Manager e-Doc!") +
                   mensagemErro(e));
  }
}

}  // namespace edocs
