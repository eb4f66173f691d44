#include "integrations/rules/monitoramento/ChamadaRecurso.h"

#include "platform/net/UrlEncoding.h"
#include "platform/widgets/SilentAbort.h"

namespace integracoes {

bool SucessoRavex(int status, const QString& resposta) {
  return status == 200 &&
         getCamposJsonString(resposta, QStringLiteral("success")) == QLatin1String("true");
}

QString ValorUrl(const QString& valor) { return QString::fromLatin1(net::encodeUrlValue(valor)); }

QString TrocaMarcador(const QString& recurso, const QString& marcador, const QString& valor) {
  QString r = recurso;
  return r.replace(marcador, ValorUrl(valor));
}

namespace {

bool desiste(EstadoViagem& e, Desistencia d) {
  if (d == Desistencia::Aborta) throw widgets::SilentAbort();
  if (d == Desistencia::FalsoComErro) e.vErro = true;
  return false;
}

}  // namespace

bool ChamaRecurso(ClienteMonitoramento& cliente, const DescritorMembro& m, double AIdAPI,
                  const QString& ARecurso) {
  EstadoViagem& e = cliente.estado();
  if (!m.linhaInicial.isEmpty()) cliente.exibirLog(m.linhaInicial, CorLog::Preto);

  const ParametrosIntegracao p = cliente.parametros(AIdAPI, ARecurso);
  if (!p.encontrado || p.usuarioNulo || p.senhaNula) {
    e.falha(999, m.palavra, {}, QStringLiteral("Autenticação Pendente"));
    cliente.exibirLog(TextoSemLogin(), CorLog::Vermelho);
    return desiste(e, m.desistenciaConfiguracao.value_or(m.desistencia));
  }
  if (NomeRecursoDifere(p.nome_recurso, ARecurso)) {
    e.falha(999, m.palavra, {}, QStringLiteral("Recurso Pendente"));
    cliente.exibirLog(TextoRecursoNaoParametrizado(ARecurso, AIdAPI), CorLog::Vermelho);
    return desiste(e, m.desistenciaConfiguracao.value_or(m.desistencia));
  }

  PedidoRest pedido;
  pedido.metodo = m.metodo;
  QString envio;
  RespostaRest resposta;
  QString motivo;
  try {
    pedido.url = m.endereco ? m.endereco(p.recurso) : p.recurso;
    envio = m.corpo ? m.corpo() : QString();
    if (envio.isEmpty()) envio = QStringLiteral("{}");
    pedido.corpo = envio.toUtf8();
    if (m.trafegus) pedido.cabecalhos.append(cliente.cabecalhoTrafegus());
    resposta = cliente.executa(pedido);
    // JSON that is no object is a failed exchange; text that is no JSON is an answer
    // without the members sought.
    if (RespostaNaoObjeto(resposta.texto)) throw ErroRest(QString(), resposta.status);
    const bool ok = m.sucesso ? m.sucesso(resposta.status, resposta.texto) : resposta.status == 200;
    if (!ok && m.recusa) return m.recusa(resposta.status, resposta.texto);
    if (!ok) throw ErroRest(QString(), resposta.status);
    e.vStatusCode = resposta.status;
    if (m.grava) m.grava(resposta.texto);
    if (!m.linhaSucesso.isEmpty()) cliente.exibirLog(m.linhaSucesso, CorLog::Verde);
    const QString identificador =
        m.identificadorDe ? m.identificadorDe(resposta.texto) : m.identificadorLog;
    cliente.GravaLogIntegracao(ARecurso, m.operacaoLog, identificador, resposta.texto, envio,
                               m.chaveLog ? m.chaveLog() : ComoNumero(e.vSequencialRomaneio),
                               e.vStatusCode, AIdAPI);
    if (m.depois) m.depois(resposta.texto);
    return true;
  } catch (const widgets::SilentAbort&) {
    throw;  // a follow-up member gave up: it has shown and set its own failure
  } catch (const ErroRest& x) {
    motivo = QString::fromStdString(x.what());
  } catch (const std::exception& x) {
    motivo = QString::fromUtf8(x.what());
  }
  e.falha(resposta.status, m.palavra, envio, m.pendente);
  cliente.exibirLog(m.falhaAntes + TextoParaLog(resposta.texto) + m.falhaDepois, CorLog::Vermelho);
  // Without an answer the red line names no cause: the transport's own words follow.
  if (resposta.texto.isEmpty() && !motivo.isEmpty()) cliente.exibirLog(motivo, CorLog::Preto);
  // The red line sends the clerk to the integration console: a member that gives up
  // without aborting (no button writes its failure row then) writes the row itself, as a
  // failure whatever status came with the answer (as the token renewal's failure row).
  if (m.desistencia != Desistencia::Aborta)
    cliente.GravaLogIntegracao(
        ARecurso, m.operacaoLog, m.pendente, resposta.texto.isEmpty() ? motivo : resposta.texto,
        envio, m.chaveLog ? m.chaveLog() : ComoNumero(e.vSequencialRomaneio), 999, AIdAPI);
  return desiste(e, m.desistencia);
}

}  // namespace integracoes
