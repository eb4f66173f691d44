/*
 * Sends four calls about one manifest to the provider's API and records in status_monitoramento
 * how far the trip has come. Each member fills a Membro with its texts, verb and answer handler
 * and passes it to executa, which checks the configured access and resource, sends the request and
 * calls the handler. The handler judges the answer and, on success, writes the new state and a log
 * row; an exception from it leads to the common failure path. The shared EstadoViagem supplies
 * company and manifest and receives the status code or the failure. InstalaMembros has to run
 * before the operations can reach these members by name.
 */
#include "integrations/rules/pathfind/MembrosPathfind.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "integrations/rules/monitoramento/ChamadaRecurso.h"
#include "integrations/rules/monitoramento/OperacoesViagem.h"
#include "platform/data/Session.h"
#include "platform/widgets/SilentAbort.h"

namespace integracoes::pathfind {

using ojson = nlohmann::ordered_json;

// Rows (7, A), (7, B), (9, C) give [{"idRoute":"7","pois":["A","B","C"]}]: the id comes from the
// first sorted row, the points from all rows. Without rows the id is "" and pois is [].
QString CorpoCarregamento(data::Session& s, int empresa, double romaneio) {
  // Q_ValidaRotaMonitoramentoPOI: the distinct route points of the manifest's orders.
  const data::Result r = s.exec(
      QStringLiteral("SELECT DISTINCT p.rota_monitoramento_id, p.rota_monitoramento_poi"
                     "  FROM zorva_ven.pedido p"
                     "  JOIN zorva_ven.romaneio r ON r.sequencial_romaneio = p.sequencial_romaneio"
                     " WHERE r.codigo_empresa = $1 AND r.sequencial_romaneio = $2"
                     "   AND p.rota_monitoramento_poi IS NOT NULL"
                     " ORDER BY 1, 2"),
      {{qlonglong(empresa)}, {romaneio}});
  ojson carga = ojson::object();
  carga["idRoute"] = r.rowCount() ? r.text(0, 0).toStdString() : std::string();
  // Created as an array so that a manifest without points sends [] and not null.
  ojson pois = ojson::array();
  for (int i = 0; i < r.rowCount(); ++i) pois.push_back(r.text(i, 1).toStdString());
  carga["pois"] = pois;
  return QString::fromStdString(ojson::array({carga}).dump());
}

namespace {

// The route id of the manifest's first order (Q_Romaneio), "0" without one.
QString rota(ClienteMonitoramento& c) {
  // First means the lowest sequencial_pedido here, not the lowest route id as in
  // CorpoCarregamento. An order without a route id also yields "0".
  const EstadoViagem& e = c.estado();
  const data::Result r = c.sessao().exec(
      QStringLiteral("SELECT coalesce(p.rota_monitoramento_id, '0') FROM zorva_ven.romaneio r"
                     "  JOIN zorva_ven.pedido p ON p.sequencial_romaneio = r.sequencial_romaneio"
                     " WHERE r.codigo_empresa = $1 AND r.sequencial_romaneio = $2"
                     " ORDER BY p.sequencial_pedido LIMIT 1"),
      {{qlonglong(e.vCodigoEmpresa)}, {e.vSequencialRomaneio}});
  return r.rowCount() ? r.text(0, 0) : QStringLiteral("0");
}

// Takes the manifest from the shared state, so vSequencialRomaneio must be set before a member
// runs.
void gravaStatus(ClienteMonitoramento& c, const char* status) {
  c.sessao().exec(QStringLiteral("UPDATE zorva_ven.romaneio SET status_monitoramento = $1"
                                 " WHERE sequencial_romaneio = $2"),
                  {{QString::fromLatin1(status)}, {c.estado().vSequencialRomaneio}});
}

// The answer's top-level "status" as a text; empty without one.
QString statusDaResposta(const QString& resposta) {
  // Parsing runs with exceptions off, so malformed text gives an empty result. {"status":5} gives
  // "5", while a null status reads the same as a missing one; the callers treat both as a failure.
  const ojson j = ojson::parse(resposta.toStdString(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("status")) return {};
  const ojson& v = j["status"];
  return v.is_string() ? QString::fromStdString(v.get<std::string>())
         : v.is_null() ? QString()
                       : QString::fromStdString(v.dump());
}

// What differs from one call to the next; the defaults describe a POST with the route in its
// address. Within this namespace the name hides integracoes::Membro, the callback type of the
// operations.
struct Membro {
  QString palavra;
  QString linha;
  QByteArray metodo = "POST";
  bool comRota = true;  // the address's :idRoute replaced; the request text is "Apenas url: "
  // The situation text stored with a failed call.
  QString pendente;
  // Placed around the raw answer text in the red failure line.
  QString falhaAntes, falhaDepois;
  // Makes a failed call return false instead of aborting; the access and resource checks abort
  // regardless.
  bool falsoNaFalha = false;
  // Given the status and the answer; returns normally on success or on a reported
  // answer, throws to take the failure path.
  std::function<void(int status, const QString& resposta, const QString& envio)> trata;
};

// True means only that the handler returned normally, which includes an answer it merely reported,
// such as a release still pending. Callers that need the real outcome must look at the manifest's
// state.
bool executa(ClienteMonitoramento& c, const Membro& m, double AIdAPI, const QString& ARecurso,
             const QString& corpo) {
  EstadoViagem& e = c.estado();
  c.exibirLog(m.linha, CorLog::Preto);
  const ParametrosIntegracao p = c.parametros(AIdAPI, ARecurso);
  // These two checks stand before the try, so nothing has been sent, the request text stays empty
  // and 999 takes the place of an HTTP status.
  if (!p.encontrado || p.usuarioNulo || p.senhaNula) {
    e.falha(999, m.palavra, {}, QStringLiteral("Autenticação Pendente"));
    c.exibirLog(TextoSemLogin(), CorLog::Vermelho);
    throw widgets::SilentAbort();
  }
  if (NomeRecursoDifere(p.nome_recurso, ARecurso)) {
    e.falha(999, m.palavra, {}, QStringLiteral("Recurso Pendente"));
    c.exibirLog(TextoRecursoNaoParametrizado(ARecurso, AIdAPI), CorLog::Vermelho);
    throw widgets::SilentAbort();
  }
  PedidoRest pedido;
  pedido.metodo = m.metodo;
  // Declared outside the try, like the answer and the reason, so the failure path can use whatever
  // was filled in before the exception.
  QString envio = corpo;
  RespostaRest resposta;
  QString motivo;
  try {
    // The route query runs inside the try, so an error in it is reported as a failure of this
    // call. With route 12, "x/:idRoute/y" becomes "x/12/y".
    pedido.url =
        m.comRota ? TrocaMarcador(p.recurso, QStringLiteral(":idRoute"), rota(c)) : p.recurso;
    // Changes only the text kept for the log and the failure; the body sent is still corpo.
    if (m.comRota) envio = QStringLiteral("Apenas url: ") + pedido.url;
    pedido.corpo = corpo.toUtf8();
    resposta = c.executa(pedido);
    // Checked before the handler, so an answer that is not an object never reaches the status
    // tests.
    if (RespostaNaoObjeto(resposta.texto)) throw ErroRest(QString(), resposta.status);
    m.trata(resposta.status, resposta.texto, envio);
    return true;
  } catch (const ErroRest& x) {
    motivo = QString::fromStdString(x.what());
  } catch (const std::exception& x) {
    motivo = QString::fromUtf8(x.what());
  }
  e.falha(resposta.status, m.palavra, envio, m.pendente);
  c.exibirLog(m.falhaAntes + resposta.texto + m.falhaDepois, CorLog::Vermelho);
  // The reason is shown only when there is no answer text, since otherwise the red line already
  // carries the answer.
  if (resposta.texto.isEmpty() && !motivo.isEmpty()) c.exibirLog(motivo, CorLog::Preto);
  if (m.falsoNaFalha) return false;
  // Thrown after the try block, so the catches above cannot turn it into another failure.
  throw widgets::SilentAbort();
}

QString romaneio(const EstadoViagem& e) { return ComoNumero(e.vSequencialRomaneio); }

}  // namespace

bool ConfirmarCarregamento(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c.estado();
  Membro m;
  m.palavra = QStringLiteral("confirmarCarregamento");
  m.linha = QStringLiteral("Enviando Carregamento dos Pedidos");
  // The route travels in the body here, so the address is used as configured and the real body is
  // logged.
  m.comRota = false;
  m.pendente = QStringLiteral("Confirmação de Careregamento Pendente");
  m.falhaAntes = QStringLiteral("Atenção! Falha na Confirmação do Carregamento de Pedidos - ");
  m.falhaDepois = QStringLiteral(", verique no console de integração");
  m.trata = [&](int status, const QString& resposta, const QString& envio) {
    // Only 200 counts; even a 201 takes the failure path and leaves the manifest's state alone.
    if (status != 200) throw ErroRest(QString(), status);
    // Set before the log row, which takes its status code from the shared state.
    e.vStatusCode = status;
    gravaStatus(c, "1");
    c.GravaLogIntegracao(ARecurso, 0, QStringLiteral("Confirmação de Careregamento Concluído"),
                         resposta, envio, romaneio(e), e.vStatusCode, AIdAPI);
    c.exibirLog(QStringLiteral("Carregamento de Pedidos confirmado"), CorLog::Verde);
  };
  return executa(c, m, AIdAPI, ARecurso,
                 CorpoCarregamento(c.sessao(), e.vCodigoEmpresa, e.vSequencialRomaneio));
}

bool LiberarViagem(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c.estado();
  Membro m;
  m.palavra = QStringLiteral("liberarViagem");
  m.linha = QStringLiteral("Enviando Liberação de Viagem");
  m.pendente = QStringLiteral("Liberação de Viagem Pendente");
  m.falhaAntes = QStringLiteral("Atenção! Falha na Liberação da Viagem - ");
  m.trata = [&](int status, const QString& resposta, const QString& envio) {
    // 202 says the request was accepted, not that the trip is released. The manifest therefore
    // goes to 2 here, and only ConsultarLiberacaoViagem moves it to 3.
    if (status != 202) throw ErroRest(QString(), status);
    e.vStatusCode = status;
    gravaStatus(c, "2");
    c.exibirLog(
        QStringLiteral("Liberação de Viagem enviada, utilize o botão Resolve para verificar se a "
                       "Viagem foi Liberada pelo sistema de monitoramento"),
        CorLog::Destaque);
    c.GravaLogIntegracao(ARecurso, 0, QStringLiteral("Liberação de Viagem Concluído"), resposta,
                         envio, romaneio(e), e.vStatusCode, AIdAPI);
  };
  return executa(c, m, AIdAPI, ARecurso, QStringLiteral("{}"));
}

bool ConsultarLiberacaoViagem(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c.estado();
  Membro m;
  m.palavra = QStringLiteral("ConsultarLiberacaoViagem");
  m.linha = QStringLiteral("Consultando Liberação de Viagem");
  m.metodo = "GET";
  m.pendente = QStringLiteral("Processo de Liberação de Viagem Pendente");
  m.falhaAntes = QStringLiteral("Atenção! Falha na Liberação da Viagem - ");
  m.trata = [&](int status, const QString& resposta, const QString& envio) {
    const QString s = statusDaResposta(resposta);
    // The decision rests on the body's status text, not on the HTTP code, which is only recorded.
    if (s.isEmpty()) throw ErroRest(QString(), status);
    if (s != QLatin1String("DONE")) {
      c.exibirLog(QStringLiteral("Processo de Liberação Viagem pendente no Pathfind"),
                  CorLog::Destaque);
      // A normal return: executa gives true, but no state, status code or log row is written, so
      // the consultation can be repeated.
      return;
    }
    e.vStatusCode = status;
    gravaStatus(c, "3");
    const QString texto = QStringLiteral("Processo de Liberação de Viagem Concluído");
    c.exibirLog(texto, CorLog::Verde);
    c.GravaLogIntegracao(ARecurso, 0, texto, resposta, envio, romaneio(e), e.vStatusCode, AIdAPI);
  };
  return executa(c, m, AIdAPI, ARecurso, QStringLiteral("{}"));
}

bool ReverterLiberacaoViagem(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c.estado();
  Membro m;
  m.palavra = QStringLiteral("ReverterLiberacaoViagem");
  m.linha = QStringLiteral("Cancelando Liberação de Viagem");
  m.pendente = QStringLiteral("Processo de Cancelamento da Liberação de Viagem Pendente");
  m.falhaAntes = QStringLiteral("Atenção! Falha no Cancelamento da Liberação da Viagem - ");
  // A failed reversal comes back to the dispatcher as false, unlike the other members, which
  // abort.
  m.falsoNaFalha = true;
  m.trata = [&](int status, const QString& resposta, const QString& envio) {
    const QString s = statusDaResposta(resposta);
    if (s.isEmpty()) throw ErroRest(QString(), status);
    if (s != QLatin1String("REVERTED")) {
      c.exibirLog(QStringLiteral("statuscode: ") + QString::number(status) +
                      QStringLiteral(" error: ") + resposta,
                  CorLog::Vermelho);
      // Any other status is shown in red yet still ends as true from executa; the manifest keeps
      // its earlier state.
      return;
    }
    e.vStatusCode = status;
    // StatusMonitoramento also reads a null as "0", so a reverted manifest looks like one never
    // confirmed.
    gravaStatus(c, "0");
    c.exibirLog(QStringLiteral("Liberação de Viagem Cancelada"), CorLog::Verde);
    c.GravaLogIntegracao(
        ARecurso, 0, QStringLiteral("Processo de Cancelamento da Liberação de Viagem Concluído"),
        resposta, envio, romaneio(e), e.vStatusCode, AIdAPI);
  };
  return executa(c, m, AIdAPI, ARecurso, QStringLiteral("{}"));
}

// The callbacks keep a reference to the client of ops, which must outlive them. Installing a name
// again replaces its earlier callback.
void InstalaMembros(OperacoesViagem& ops) {
  ClienteMonitoramento& c = ops.cliente();
  const std::pair<const char*, bool (*)(ClienteMonitoramento&, double, const QString&)> membros[] =
      {
          {"ConfirmarCarregamento", &ConfirmarCarregamento},
          {"LiberarViagem", &LiberarViagem},
          {"ConsultarLiberacaoViagem", &ConsultarLiberacaoViagem},
          {"ReverterLiberacaoViagem", &ReverterLiberacaoViagem},
      };
  // f is copied by an init-capture because a structured binding cannot be captured directly before
  // C++20.
  for (const auto& [nome, f] : membros)
    ops.instalaMembro(QLatin1String(nome), [&c, f = f](double api, const QString& recurso) {
      return f(c, api, recurso);
    });
}

}  // namespace integracoes::pathfind
