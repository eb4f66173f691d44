/*
 * Holds the checks, batch bookkeeping and failure handling shared by the runs that send, resolve
 * or cancel transport documents. A check answers nullopt when the run may go on and a refusal
 * otherwise. The runs over ticked documents go through one try block that restores the ticks and
 * logs, so a std::exception from their steps does not reach the caller. For a batch, the answer
 * lines are matched to documents by access key, applied one at a time, and what stayed unanswered
 * is reported at the end.
 */
#include "edocs_other/rules/OperacoesTransporte.h"

#include <QSet>
#include <algorithm>

#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/AplicaRetorno.h"
#include "edocs/rules/CancelamentoNFe.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs_other/rules/ServicoTransporte.h"
#include "platform/data/Session.h"

namespace transporte {

edocs::Verificacao podeAlterarDocumentos(data::Session& s) {
  if (edocs::podeAlterarDocumentos(s)) return std::nullopt;
  return edocs::Recusa::aviso(edocs::recusaSomenteConsulta());
}

edocs::Verificacao verificaJustificativaCancelamento(const QString& justificativa,
                                                     const QString& delimitador) {
  const QString problema = edocs::validarJustificativa(justificativa, delimitador);
  if (problema.isEmpty()) return std::nullopt;
  return edocs::Recusa::erro(problema);
}

edocs::Verificacao verificaResolveModoNormal(int codigoFormaEmissao) {
  if (codigoFormaEmissao == 1) return std::nullopt;
  return edocs::Recusa::aviso(
      QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
}

// The returned function keeps a reference to the session, so it must not be called after the
// session is gone.
edocs::DescreverSituacao descricaoSituacao(data::Session& s) {
  return [&s](const QString& codigo) { return edocs::buscarDescricaoSituacao(s, codigo); };
}

void gravarSelecao(data::Session& s, const QList<double>& ids) {
  // The delete and the inserts share one transaction, so a failed insert commits nothing. An empty
  // list is valid and leaves key 1 without rows.
  data::Transaction tx(s);
  s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = 1"));
  for (double id : ids)
    s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES (1, $1)"),
           {{id, data::FieldType::Float}});
  tx.commit();
}

void solicitarModo(const edocs::Execucao& e, ServicoTransporte& servico, const QString& palavra) {
  e.progresso.limparLog();
  e.progresso.exibirLog(QStringLiteral("Solicitando alteração de modo ..."), edocs::CorLog::Preto);
  const QString resposta = servico.mudarModo(palavra);
  e.progresso.exibirLog(QStringLiteral("recuperando retorno ..."), edocs::CorLog::Preto);
  const QString d = e.manager.conexao().delimitador();
  // An empty delimiter would be found at position 0, so it is treated as not found and the whole
  // answer is logged. With ";" and "1;OK", p is 1 and mid(2) logs "OK".
  const int p = d.isEmpty() ? -1 : resposta.indexOf(d);
  e.progresso.exibirLog((p < 0 ? resposta : resposta.mid(p + d.size())).trimmed(),
                        edocs::CorLog::Preto);
}

namespace {
// The steps on the ticked documents; where they fail, the ticks put back and the failure
// logged in red. A failure putting the ticks back is logged in `corRemarcar`; an event's
// run leaves an empty red line before its failure.
void naSelecaoCom(edocs::LogProgresso& log, const std::function<void()>& passos,
                  const std::function<void()>& remarcar, edocs::CorLog corRemarcar,
                  bool linhaVazia) {
  try {
    passos();
  } catch (const std::exception& e) {
    // Restoring the ticks has its own try, so its failure cannot hide the failure of the steps,
    // which is logged last in either case.
    try {
      remarcar();
    } catch (const std::exception& m) {
      log.exibirLog(edocs::mensagemErro(m), corRemarcar);
    }
    if (linhaVazia) log.exibirLog(QString(), edocs::CorLog::Vermelho);
    log.exibirLog(edocs::mensagemErro(e), edocs::CorLog::Vermelho);
  }
}
}  // namespace

void naSelecao(edocs::LogProgresso& log, const std::function<void()>& passos,
               const std::function<void()>& remarcar) {
  naSelecaoCom(log, passos, remarcar, edocs::CorLog::Preto, false);
}

void naSelecaoEvento(edocs::LogProgresso& log, const std::function<void()>& passos,
                     const std::function<void()>& remarcar) {
  naSelecaoCom(log, passos, remarcar, edocs::CorLog::Vermelho, true);
}

Preparo prepararSelecao(edocs::LogProgresso& log, const std::function<bool()>& passos,
                        const std::function<void()>& remarcar) {
  // naSelecao swallows the exception, so Falhou is set beforehand and survives when passos throws
  // before the assignment.
  Preparo p = Preparo::Falhou;
  naSelecao(
      log, [&] { p = passos() ? Preparo::Pronto : Preparo::Recusado; }, remarcar);
  return p;
}

edocs::TRetornoManager aplicarRespostasLote(const edocs::Execucao& ex, const QStringList& linhas,
                                            const QList<DocumentoLote>& lote,
                                            const RegrasLote& regras) {
  edocs::LogProgresso& log = ex.progresso;
  const QString d = ex.manager.conexao().delimitador();
  edocs::TRetornoManager retorno;
  // A key enters this set only after regras.aplicar returned, so a document whose line failed is
  // also listed by the closing loop.
  QSet<QString> respondidas;
  for (const QString& linha : linhas) {
    if (linha.trimmed().isEmpty()) continue;
    // Without a delimiter the line is a single field, the key read from index 1 is empty, and the
    // line is logged as belonging to no document.
    const QStringList campos = d.isEmpty() ? QStringList{linha} : linha.split(d);
    const QString chave = campos.value(1).trimmed();
    const auto doc = std::find_if(lote.begin(), lote.end(), [&](const DocumentoLote& x) {
      // The test for an empty key keeps a line without one from matching a batch document whose
      // own key is empty.
      return !chave.isEmpty() && x.chave == chave;
    });
    if (doc == lote.end()) {
      log.exibirLog(QStringLiteral("Retorno do Manager eDoc ignorado: a linha não é de um ") +
                        regras.sigla + QStringLiteral(" do lote (\"") +
                        linha.simplified().left(80) + QStringLiteral("\")."),
                    edocs::CorLog::Vermelho);
      continue;
    }
    // The try sits inside the loop so that one bad line does not stop the remaining ones.
    // regras.campos may be left unset, but regras.aplicar is called without a test and must be
    // given.
    try {
      const edocs::LinhaConsulta l = edocs::processarRetornoManager(
          doc->id, regras.campos ? regras.campos(linha) : linha, regras.forma, d, regras.pagina,
          descricaoSituacao(ex.sessao));
      if (!l.aplicavel())
        throw edocs::ErroEdoc(
            regras.problemaDoDocumento ? edocs::problemaDocumentoManager(l.mensagem) : l.mensagem);
      retorno = l.retorno;
      retorno.descricaoFormaEmissao = regras.forma;
      regras.aplicar(retorno);
      respondidas.insert(chave);
    } catch (const std::exception& e) {
      // A failure to write the form back is dropped here, so that the line's own error is still
      // logged and the loop goes on.
      try {
        regras.reporForma(doc->id);
      } catch (const std::exception&) {
      }
      log.exibirLog(edocs::mensagemErro(e), edocs::CorLog::Vermelho);
    }
  }
  for (const DocumentoLote& doc : lote)
    if (!respondidas.contains(doc.chave))
      log.exibirLog(regras.sigla + u' ' + doc.numero +
                        QStringLiteral(": sem retorno do Manager eDoc; fica em processamento "
                                       "até ser resolvido."),
                    edocs::CorLog::Vermelho);
  return retorno;
}

// The comparison is exact: case and surrounding blanks count, so "p" or " P" answers false.
bool precisaResolver(const QString& situacao) {
  return situacao.isEmpty() || situacao == QLatin1String("P") ||
         situacao == QLatin1String("REGISTRADA") || situacao == QLatin1String("ENVIADA") ||
         situacao == QLatin1String("REJEITADA");
}

}  // namespace transporte
