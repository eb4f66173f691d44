/*
 * Carries the steps a Trafegus member takes around a request. RecursoVerificado reads the registry
 * row and stops the member when it is unusable; the row it returns supplies the address that a
 * member hands to Troca. The text that comes back is then read with Topo, one top-level member at
 * a time.
 */
#include "integrations/rules/trafegus/TrocaTrafegus.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/widgets/SilentAbort.h"

namespace integracoes::trafegus {

using ojson = nlohmann::ordered_json;

ParametrosIntegracao RecursoVerificado(ClienteMonitoramento& c, const QString& palavra,
                                       double AIdAPI, const QString& ARecurso,
                                       bool erroSemMostrar) {
  EstadoViagem& e = c.estado();
  const ParametrosIntegracao p = c.parametros(AIdAPI, ARecurso);
  // Tested before the name, because a row that was not found has no name worth comparing.
  if (!p.encontrado || p.usuarioNulo || p.senhaNula) {
    e.falha(999, palavra, {}, QStringLiteral("Autenticação Pendente"));
    c.exibirLog(TextoSemLogin(), CorLog::Vermelho);
    throw widgets::SilentAbort();
  }
  if (NomeRecursoDifere(p.nome_recurso, ARecurso)) {
    e.falha(999, palavra, {}, QStringLiteral("Recurso Pendente"));
    const QString texto = TextoRecursoNaoParametrizado(ARecurso, AIdAPI);
    if (erroSemMostrar) throw std::runtime_error(texto.toStdString());
    c.exibirLog(texto, CorLog::Vermelho);
    throw widgets::SilentAbort();
  }
  return p;
}

RespostaRest Troca(ClienteMonitoramento& c, const QByteArray& metodo, const QString& url,
                   const QString& corpo) {
  PedidoRest pedido;
  pedido.metodo = metodo;
  pedido.url = url;
  // An empty text goes out as {}, so the body is a JSON object even when the caller has nothing to
  // send.
  pedido.corpo = corpo.isEmpty() ? QByteArray("{}") : corpo.toUtf8();
  pedido.cabecalhos.append(c.cabecalhoTrafegus());
  RespostaRest r = c.executa(pedido);
  if (RespostaNaoObjeto(r.texto)) throw ErroRest(QString(), r.status);
  return r;
}

MembroTopo Topo(const QString& resposta, const char* nome) {
  MembroTopo m;
  // With exceptions off, broken JSON gives a discarded value and the member reads as absent. A
  // null member, as in {"error":null}, exists but has empty text.
  const ojson j = ojson::parse(resposta.toStdString(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains(nome)) return m;
  const ojson& v = j[nome];
  m.existe = true;
  m.lista = v.is_array();
  if (v.is_string())
    m.texto = QString::fromStdString(v.get<std::string>());
  else if (!v.is_null())
    m.texto = QString::fromStdString(v.dump());
  return m;
}

QString Romaneio(const EstadoViagem& e) { return ComoNumero(e.vSequencialRomaneio); }

}  // namespace integracoes::trafegus
