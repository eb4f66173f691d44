#include "edocs_other/rules/OperacoesTransporte.h"

#include <QSet>
#include <algorithm>

#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/AplicaRetorno.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs_other/rules/ServicoTransporte.h"
#include "platform/data/Session.h"

namespace transporte {

bool podeAlterarDocumentos(edocs::JanelaEdoc& j) {
  if (edocs::podeAlterarDocumentos(j.sessao())) return true;
  j.dialogos().aviso(edocs::recusaSomenteConsulta());
  return false;
}

void gravarSelecao(data::Session& s, const QList<double>& ids) {
  data::Transaction tx(s);
  s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = 1"));
  for (double id : ids)
    s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES (1, $1)"),
           {{id, data::FieldType::Float}});
  tx.commit();
}

void solicitarModo(edocs::JanelaEdoc& j, ServicoTransporte& servico, const QString& palavra) {
  j.log().limparLog();
  j.log().exibirLog(QStringLiteral("Solicitando alteração de modo ..."), edocs::CorLog::Preto);
  const QString resposta = servico.mudarModo(palavra);
  j.log().exibirLog(QStringLiteral("recuperando retorno ..."), edocs::CorLog::Preto);
  const QString d = j.manager().conexao().delimitador();
  const int p = d.isEmpty() ? -1 : resposta.indexOf(d);
  j.log().exibirLog((p < 0 ? resposta : resposta.mid(p + d.size())).trimmed(),
                    edocs::CorLog::Preto);
}

edocs::TRetornoManager aplicarRespostasLote(edocs::JanelaEdoc& j, const QStringList& linhas,
                                            const QList<DocumentoLote>& lote,
                                            const RegrasLote& regras) {
  const QString d = j.manager().conexao().delimitador();
  edocs::TRetornoManager retorno;
  QSet<QString> respondidas;
  for (const QString& linha : linhas) {
    if (linha.trimmed().isEmpty()) continue;
    const QStringList campos = d.isEmpty() ? QStringList{linha} : linha.split(d);
    const QString chave = campos.value(1).trimmed();
    const auto doc = std::find_if(lote.begin(), lote.end(), [&](const DocumentoLote& x) {
      return !chave.isEmpty() && x.chave == chave;
    });
    if (doc == lote.end()) {
      j.log().exibirLog(QStringLiteral("Retorno do Manager eDoc ignorado: a linha não é de um ") +
                            regras.sigla + QStringLiteral(" do lote (\"") +
                            linha.simplified().left(80) + QStringLiteral("\")."),
                        edocs::CorLog::Vermelho);
      continue;
    }
    try {
      const edocs::LinhaConsulta l = edocs::processarRetornoManager(
          doc->id, regras.campos ? regras.campos(linha) : linha, regras.forma, d, regras.pagina,
          edocs::descricaoSituacao(j));
      if (!l.aplicavel())
        throw edocs::ErroEdoc(
            regras.problemaDoDocumento ? edocs::problemaDocumentoManager(l.mensagem) : l.mensagem);
      retorno = l.retorno;
      retorno.descricaoFormaEmissao = regras.forma;
      regras.aplicar(retorno);
      respondidas.insert(chave);
    } catch (const std::exception& e) {
      try {
        regras.reporForma(doc->id);
      } catch (const std::exception&) {
      }
      j.log().exibirLog(edocs::mensagemErro(e), edocs::CorLog::Vermelho);
    }
  }
  for (const DocumentoLote& doc : lote)
    if (!respondidas.contains(doc.chave))
      j.log().exibirLog(regras.sigla + u' ' + doc.numero +
                            QStringLiteral(": sem retorno do Manager eDoc; fica em processamento "
                                           "até ser resolvido."),
                        edocs::CorLog::Vermelho);
  return retorno;
}

bool precisaResolver(const QString& situacao) {
  return situacao.isEmpty() || situacao == QLatin1String("P") ||
         situacao == QLatin1String("REGISTRADA") || situacao == QLatin1String("ENVIADA") ||
         situacao == QLatin1String("REJEITADA");
}

}  // namespace transporte
