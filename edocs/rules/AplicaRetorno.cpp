/*
 * Applies a manager answer to its NF-e by branching on the situation letter: A, G, C, P and D each
 * lead to their own database change, and any other letter changes nothing. The remaining functions
 * format what the progress log shows and reread number, series and key into the selection's row.
 * Database work goes through the window's session.
 */
#include "edocs/rules/AplicaRetorno.h"

#include "platform/data/Session.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/OperacoesNFe.h"
#include "edocs/rules/SituacaoNFe.h"

namespace edocs {

// reenviarEPEC counts in the P branch alone: an answer P with r.EPEC set and the flag false stops
// after the carrier rule, with nothing discarded or sent again.
void atualizarSituacaoNFe(JanelaEdoc& janela, const TRetornoManager& r, bool reenviarEPEC) {
  data::Session& s = janela.sessao();
  const double id = r.id_documento;
  const QString& situacao = r.situacao;
  if (situacao == QLatin1String("A")) {
    setarSituacaoNFeAutorizada(s, r);
    gravarXmlNFe(s, janela.manager(), r);
  } else if (situacao == QLatin1String("G")) {
    setarSituacaoNFeDenegada(s, id);
  } else if (situacao == QLatin1String("C")) {
    setarSituacaoNFeCancelada(s, janela.manager(), id, r.chaveAcesso, r.protocoloCancelamento,
                              r.dataCancelamento);
  } else if (situacao == QLatin1String("P")) {
    setarSituacaoNFeProcessamento(s, id);
    validarRegraTransportadora(s, id);
    // An EPEC registration is finished by sending the NF-e again alone once the event is
    // shared: the manager's copy is discarded first.
    if (r.EPEC && reenviarEPEC) {
      descartarNFe(janela, r.chaveAcesso);
      enviarNFeUnica(janela, id, r.chaveAcesso);
    }
  } else if (situacao == QLatin1String("D")) {
    descartarNFe(janela, r.chaveAcesso);
    setarSituacaoNFeDigitacao(s, id);
    setarFormaEmissaoNFe(s, id, 1, janela.motivoContingenciaSelecionado());
  }
}

void exibirRetornoManager(JanelaEdoc& janela, const TRetornoManager& retorno,
                          const QString& prefixo) {
  const LinhaLog l = textoRetornoManager(retorno, prefixo);
  janela.log().exibirLog(l.texto, l.cor);
}

void atualizarNumeracaoNFe(JanelaEdoc& janela, NFeSelecionada& nfe) {
  const data::Result r = janela.sessao().exec(
      QStringLiteral("SELECT numero_documento, serie, chave_acesso FROM zorva_nfe.nota_fiscal"
                     " WHERE id_nota_fiscal = $1"),
      {{nfe.id_nota_fiscal}});
  // With no row the selection keeps the values it had.
  if (r.rowCount() == 0) return;
  // A null number becomes an invalid QVariant, so a document without a number stays distinct from
  // number 0.
  nfe.numero_documento = r.isNull(0, 0) ? QVariant() : QVariant(r.text(0, 0).toLongLong());
  nfe.serie = r.text(0, 1);
  nfe.chave_acesso = r.text(0, 2);
}

QString problemaDocumentoManager(const QString& mensagem) {
  return QStringLiteral(
             "Atenção! O Manager eDoc encontrou problemas com este documento! Verifique! ") +
         u'\r' + mensagem;
}

QString problemaNFeManager(const QString& mensagem) {
  return QStringLiteral("Atenção! O Manager eDoc encontrou problemas com esta NFe! Verifique! ") +
         u'\r' + mensagem;
}

DescreverSituacao descricaoSituacao(JanelaEdoc& janela) {
  // The lambda holds the window by reference and queries at each call, so it must not outlive the
  // window.
  return
      [&janela](const QString& codigo) { return buscarDescricaoSituacao(janela.sessao(), codigo); };
}

}  // namespace edocs
