/*
 * Writes a document's situation to the database and turns the manager's answers into values and
 * log lines. The writers open their own transaction, commit as the last step and turn a
 * std::exception into an edocs error that starts with the caller's text. The cancellation writer
 * combines the callers' requests, the replication bracket and an optional last step. The remaining
 * functions read or format an answer and write nothing to the database.
 */
#include "edocs_other/rules/SituacaoTransporte.h"

#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/AplicaRetorno.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs_other/rules/OperacoesTransporte.h"

namespace transporte {

using edocs::CorLog;
using edocs::ErroEdoc;
using edocs::mensagemErro;
using edocs::TRetornoManager;

void executarSituacao(data::Session& s, const QString& prefixo, const QString& sql,
                      const QVector<data::BoundValue>& valores) {
  try {
    data::Transaction tx(s);
    s.exec(sql, valores);
    tx.commit();
  } catch (const std::exception& e) {
    edocs::falhaEdoc(prefixo + u'\r' + mensagemErro(e));
  }
}

void comReplicacao(data::Session& s, const std::function<void()>& passos) {
  s.exec(QStringLiteral("SELECT pkg_rpl.enable_replication_mode()"));
  try {
    passos();
  } catch (...) {
    // A failure of the switch-off is dropped here so that the exception rethrown is the one from
    // the steps. After successful steps, in contrast, a failing switch-off does reach the caller.
    try {
      s.exec(QStringLiteral("SELECT pkg_rpl.disable_replication_mode()"));
    } catch (...) {
    }
    throw;
  }
  s.exec(QStringLiteral("SELECT pkg_rpl.disable_replication_mode()"));
}

void gravarFormaEmissao(data::Session& s, const QString& erro, const QString& sql, double id,
                        bool contingencia, const QString& motivo, int codigo) {
  try {
    data::Transaction tx(s);
    // The order of this list is the contract with the caller's statement: id is $1, then the
    // contingency flag, the motive and the code.
    s.exec(sql, {{id, data::FieldType::Float},
                 {contingencia, data::FieldType::Boolean},
                 {motivo},
                 {codigo, data::FieldType::Integer}});
    tx.commit();
  } catch (const std::exception& e) {
    edocs::falhaEdoc(erro + mensagemErro(e));
  }
}

void gravarCancelamento(data::Session& s, const QString& prefixo, double id,
                        const std::function<TRetornoManager()>& consultar,
                        const std::function<QString()>& xmlCancelamento, const QString& sql,
                        const std::function<void()>& depois) {
  try {
    // Both requests run before the transaction opens, so it is not held open while they run, and a
    // failure in either leaves nothing written.
    const TRetornoManager r = consultar();
    const QString xml = xmlCancelamento();
    data::Transaction tx(s);
    comReplicacao(s, [&] {
      s.exec(sql, {{id, data::FieldType::Float}, {xml}, {r.dataCancelamento.trimmed()}});
    });
    // This step runs after replication mode is off but before the commit, so its failure also
    // undoes the cancellation statement.
    if (depois) depois();
    tx.commit();
  } catch (const std::exception& e) {
    edocs::falhaEdoc(prefixo + u'\r' + mensagemErro(e));
  }
}

TRetornoManager lerConsultaDocumento(const edocs::Execucao& e, const QString& resposta,
                                     edocs::PaginaDocumento pagina, const QString& chave,
                                     double id) {
  const QString d = e.manager.conexao().delimitador();
  const QList<edocs::LinhaConsulta> linhas =
      edocs::lerConsulta(resposta, d, pagina, descricaoSituacao(e.sessao));
  // Only the first line is used, since a single key was consulted. The id is set before the early
  // return so that an empty answer also carries it.
  edocs::LinhaConsulta l = linhas.first();
  l.retorno.id_documento = id;
  // The empty case must come before the key comparison, because there is no key to compare and it
  // would be refused as another document's answer.
  if (l.problema == edocs::ProblemaLinha::Vazia) return l.retorno;
  if (!l.aplicavel()) throw ErroEdoc(edocs::problemaDocumentoManager(l.mensagem));
  if (l.retorno.chaveAcesso != chave)
    throw ErroEdoc(edocs::problemaDocumentoManager(
        QStringLiteral("Retorno do Manager eDoc ignorado: a chave ") + l.retorno.chaveAcesso +
        QStringLiteral(" não é a consultada (") + chave + QStringLiteral(")!")));
  if (l.problema == edocs::ProblemaLinha::SituacaoDesconhecida)
    e.progresso.exibirLog(edocs::problemaDocumentoManager(l.mensagem), CorLog::Vermelho);
  return l.retorno;
}

QString extrairXmlEvento(const QString& resposta, const QString& fim) {
  // With "123456789<e>x</e>y" and the tag "</e>", the rest is "<e>x</e>y", the tag is found at 4
  // and left(8) keeps "<e>x</e>". An answer of nine characters or fewer leaves nothing to search
  // and gives an empty text.
  const QString resto = resposta.mid(9);
  const int i = resto.indexOf(fim);
  // Without its closing tag the event is not whole: nothing is kept rather than a piece.
  return i < 0 ? QString() : resto.left(i + fim.size());
}

edocs::LinhaLog textoResultadoDocumento(const TRetornoManager& r, const QString& prefixo,
                                        const QString& formaContingencia,
                                        const QStringList& verdes) {
  const QString inicio = prefixo + r.numero_documento + QStringLiteral(" : Resultado: ");
  const QString& sit = r.situacao;
  // This test must precede the red one: "P" in the contingency form is green and shows no code,
  // while any other "P" falls through to red.
  if ((sit == QLatin1String("P") && r.descricaoFormaEmissao == formaContingencia) ||
      sit == QLatin1String("C"))
    return {inicio + r.descricaoRetorno, CorLog::Verde};
  const QString texto =
      inicio + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno;
  // Red is decided before `verdes` is consulted, so listing "P", "D" or "G" there has no effect.
  if (sit == QLatin1String("P") || sit == QLatin1String("D") || sit == QLatin1String("G"))
    return {texto, CorLog::Vermelho};
  return {texto, verdes.contains(sit) ? CorLog::Verde : CorLog::Preto};
}

}  // namespace transporte
