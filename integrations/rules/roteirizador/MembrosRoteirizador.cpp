/*
 * Imports the routes planned in Ravex as manifests with their linked orders, and cancels such
 * imports or an invoiced trip. obterRotas() fetches the routes, writes an import row and a
 * manifest for each, then calls obterItensRota() to link the orders. The cancelling functions send
 * a PUT and log the outcome, and cancelarRota() runs cancelarPedido() as its second half. They
 * share the EstadoViagem of the client, where one step leaves the route, manifest and status that
 * the next one reads. InstalaMembros() registers the entry points by name.
 */
#include "integrations/rules/roteirizador/MembrosRoteirizador.h"

#include <optional>

#include <nlohmann/json.hpp>

#include <QDateTime>

#include "integrations/rules/monitoramento/ChamadaRecurso.h"
#include "integrations/rules/monitoramento/FormatosViagem.h"
#include "integrations/rules/monitoramento/OperacoesViagem.h"
#include "integrations/rules/ravex_rest/ConsultasRavex.h"
#include "integrations/rules/registro/RegistroIntegracao.h"
#include "integrations/rules/trafegus/TrocaTrafegus.h"
#include "platform/data/Session.h"
#include "platform/widgets/SilentAbort.h"

namespace integracoes::roteirizador {

using ojson = nlohmann::ordered_json;
using trafegus::RecursoVerificado;

namespace {

const QString kVerifique = QStringLiteral(", verifique no console de integração");

// Dates come from the database, so imported rows do not depend on the workstation's clock.
QDateTime agoraServidor(data::Session& s) {
  return s.exec(QStringLiteral("SELECT sysdate()")).value(0, 0).toDateTime();
}

QString usuarioBanco(data::Session& s) {
  return s.exec(QStringLiteral("SELECT zorva.usuario()")).text(0, 0);
}

// The import's units of work, each begun and ended by the step that needs it: inside a
// caller's transaction a unit is a savepoint of it, so the import never commits nor rolls
// back anything of the caller's.
class Unidade {
 public:
  explicit Unidade(data::Session& s) : s_(s) {}
  // Calling it with a unit already open changes nothing. obterItensRota() counts on that: its
  // first order continues the unit opened before the request, and later orders get new ones.
  void inicia() {
    if (!tx_) tx_.emplace(s_);
  }
  // Does nothing without an open unit, so a path that has already ended its unit may call it
  // again.
  void confirma() {
    if (!tx_) return;
    tx_->commit();
    tx_.reset();
  }
  // Relies on data::Transaction undoing its work when it is destroyed without a commit. The same
  // happens to a unit still open when the Unidade goes out of scope.
  void desfaz() { tx_.reset(); }

 private:
  data::Session& s_;
  std::optional<data::Transaction> tx_;
};

// The answer as a JSON object; anything else is a failed exchange.
ojson objeto(const RespostaRest& r) {
  // The false argument makes the parser return a discarded value instead of throwing, so bad JSON
  // and a non-object answer both end in the ErroRest below, with the status attached.
  const ojson j = ojson::parse(r.texto.toStdString(), nullptr, false);
  if (j.is_discarded() || !j.is_object())
    throw ErroRest(QStringLiteral("A resposta não é um objeto JSON"), r.status);
  return j;
}

// Returns a reference into the given object, so the parsed answer must outlive it. A member whose
// value is null counts as present; callers that accept null test for it themselves.
const ojson& membro(const ojson& o, const char* nome, const char* onde) {
  const auto it = o.find(nome);
  if (it == o.end())
    throw std::runtime_error(std::string("A resposta não tem o membro \"") + nome + "\" em " +
                             onde);
  return *it;
}

// A number the router writes as a JSON number or as its text, read with a decimal point
// whatever the workstation's locale.
double numero(const ojson& v, const char* nome) {
  // The number 12.5 and the text " 12.5 " both give 12.5, while "12,5", an empty text or null
  // throws with the member's name and its value in the message.
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    bool ok = false;
    const double d = QString::fromStdString(v.get<std::string>()).trimmed().toDouble(&ok);
    if (ok) return d;
  }
  throw std::runtime_error(std::string("O membro \"") + nome + "\" não é um número: " + v.dump());
}

// getCamposJsonString() takes text, so a parsed fragment is written out again to limit the search
// to that fragment.
QString texto(const ojson& v) { return QString::fromStdString(v.dump()); }

// A request without a body of its own goes out with "{}", the GETs included.
RespostaRest troca(ClienteMonitoramento& c, const QByteArray& metodo, const QString& url,
                   const QByteArray& corpo = "{}") {
  PedidoRest pedido;
  pedido.metodo = metodo;
  pedido.url = url;
  pedido.corpo = corpo;
  return c.executa(pedido);
}

// Without an answer the red line names no cause: the transport's own words follow.
void causa(ClienteMonitoramento& c, const RespostaRest& r, const QString& motivo) {
  // When the router did answer, its text is already part of the red line, so the reason is left
  // out.
  if (r.texto.isEmpty() && !motivo.isEmpty()) c.exibirLog(motivo, CorLog::Preto);
}

QString motivoDe(const std::exception& x) { return QString::fromUtf8(x.what()); }

// The query must take the order as $1 and the company as $2.
bool existe(data::Session& s, const QString& sql, double pedido, int empresa) {
  return s.exec(sql, {{pedido}, {qlonglong(empresa)}}).rowCount() > 0;
}

}  // namespace

// Returns the code of the active vehicle with this plate. Without one it records an inconsistency
// against the manifest number, shows a red line and throws, so the caller never gets a code that
// stands for "not found".
int localizarVeiculoPlaca(ClienteMonitoramento& c, const QString& placa, double romaneio,
                          int empresa) {
  data::Session& s = c.sessao();
  // Hyphens become blanks on both sides: "ABC-1234" finds "ABC 1234" but not "ABC1234". Among
  // several matches the lowest code is taken.
  const data::Result r = s.exec(
      QStringLiteral("SELECT codigo FROM zorva_fro.equipamento"
                     " WHERE replace(trim(placa), '-', ' ') = replace(trim($1::text), '-', ' ')"
                     "   AND ativo_inativo = 'A'"
                     " ORDER BY codigo LIMIT 1"),
      {{placa}});
  if (r.rowCount() > 0) return r.value(0, 0).toInt();
  data::Transaction tx(s);
  s.exec(QStringLiteral("INSERT INTO zorva_ven.retorno_roteirizador_inconsis"
                        " (id_inconsistencia, sequencial_romaneio, descricao_inconsistencia,"
                        "  codigo_empresa, data_importacao, sequencial_pedido, placa)"
                        " VALUES ($1, $2, 'Veículo não cadastrado.', $3, sysdate(), 0, $4)"),
         {{Sequence(s, QStringLiteral("ZORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON"))},
          {romaneio},
          {qlonglong(empresa)},
          {placa}});
  // The inconsistency stays whatever the import does after it (the route's unit is
  // ended before the look-up).
  tx.commit();
  c.exibirLog(QStringLiteral("Atenção! Veículo não cadastrado, verifique no console de integração"),
              CorLog::Vermelho);
  // The user has already been told in the red line above, so the exception carries no text of its
  // own.
  throw widgets::SilentAbort();
}

// Like the two checks after it, this returns true when the order is refused and has then already
// shown the reason.
bool validarPedidoEmpresa(ClienteMonitoramento& c, double pedido, int empresa) {
  if (existe(c.sessao(),
             QStringLiteral("SELECT 1 FROM zorva_ven.pedido"
                            " WHERE sequencial_pedido = $1 AND codigo_empresa = $2"),
             pedido, empresa))
    return false;
  c.exibirLog(QStringLiteral("Pedido não é da empresa corrente"), CorLog::Vermelho);
  return true;
}

bool validarPedidoRomaneio(ClienteMonitoramento& c, double pedido, int empresa) {
  // The inner join drops an order without a manifest number, so it passes. The company compared is
  // the manifest's, not the order's.
  if (!existe(c.sessao(),
              QStringLiteral(
                  "SELECT 1 FROM zorva_ven.pedido p"
                  "  JOIN zorva_ven.romaneio r ON r.sequencial_romaneio = p.sequencial_romaneio"
                  " WHERE p.sequencial_pedido = $1 AND r.codigo_empresa = $2"),
              pedido, empresa))
    return false;
  c.exibirLog(QStringLiteral("Pedido já está vinculado a um romaneio"), CorLog::Vermelho);
  return true;
}

bool validarPedidoCancelado(ClienteMonitoramento& c, double pedido, int empresa) {
  // Refuses an order whose situacao is 'C' or 'R'. An order missing from the company finds no row
  // and passes here, which is why validarPedidoEmpresa() runs first.
  if (!existe(c.sessao(),
              QStringLiteral("SELECT 1 FROM zorva_ven.pedido"
                             " WHERE sequencial_pedido = $1 AND codigo_empresa = $2"
                             "   AND situacao IN ('C', 'R')"),
              pedido, empresa))
    return false;
  c.exibirLog(QStringLiteral("Pedido cancelado"), CorLog::Vermelho);
  return true;
}

// Links the orders of the route in vIdRota to the manifest in vSequencialRomaneio, both set by
// obterRotas() beforehand. Returns true when no order was refused and false when at least one was;
// a failed exchange or a malformed answer throws SilentAbort instead.
bool obterItensRota(ClienteMonitoramento& c, const QString& ARecurso, const QString& placa,
                    double idRetornoRoteirizador, double AIdAPI) {
  EstadoViagem& e = c.estado();
  data::Session& s = c.sessao();
  c.exibirLog(QStringLiteral("Localizando Ítens Rotas..."), CorLog::Preto);
  const ParametrosIntegracao p =
      RecursoVerificado(c, QStringLiteral("obterItensRotas"), AIdAPI, ARecurso);
  const QString url = TrocaMarcador(p.recurso, QStringLiteral(":id_rota"), e.vIdRota);
  bool resultado = true;
  RespostaRest resposta;
  QString motivo;
  Unidade unidade(s);
  try {
    unidade.inicia();
    resposta = troca(c, "GET", url);
    const ojson j = objeto(resposta);
    // The answer is parsed first, so text that is no JSON object fails with its own reason. A
    // refusal written as proper JSON throws without words, since the answer is shown in the red
    // line anyway.
    if (!SucessoRavex(resposta.status, resposta.texto)) throw ErroRest(QString(), resposta.status);
    e.vStatusCode = resposta.status;
    const ojson& dados = membro(j, "data", "itens da rota");
    if (!dados.is_array()) throw std::runtime_error("O membro \"data\" não é uma lista");
    // Taken once from the whole answer, so the log rows of these orders share one key.
    const QString chave = getCamposJsonString(resposta.texto, QStringLiteral("id"));
    for (const ojson& item : dados) {
      if (!item.is_object()) throw std::runtime_error("Item da rota sem o pedido: " + item.dump());
      const ojson& pedido = membro(item, "pedido", "item da rota");
      if (!pedido.is_object())
        throw std::runtime_error("Pedido da rota não é um objeto: " + pedido.dump());
      const double sequencial = numero(membro(pedido, "numero", "pedido da rota"), "numero");
      const ojson& ordem = membro(pedido, "ordemCarregamento", "pedido da rota");
      // A loading order the router left open is stored as open.
      const QVariant ordemCarregamento =
          ordem.is_null() ? QVariant() : QVariant(numero(ordem, "ordemCarregamento"));
      // Each order is a unit of its own: a refused one leaves the others linked.
      unidade.inicia();
      // The checks stop at the first refusal, so one reason is shown per order. An order listed
      // twice in the answer is refused the second time, because the first pass has already linked
      // it to this manifest.
      const bool recusado = validarPedidoEmpresa(c, sequencial, e.vCodigoEmpresa) ||
                            validarPedidoRomaneio(c, sequencial, e.vCodigoEmpresa) ||
                            validarPedidoCancelado(c, sequencial, e.vCodigoEmpresa);
      if (recusado) {
        resultado = false;
        // Undone before the log call, so that the row about the refusal is not lost with the unit.
        unidade.desfaz();
        c.GravaLogIntegracao(ARecurso, 0, QStringLiteral("Atualização de Ítens Rotas Pendente"),
                             resposta.texto, QStringLiteral("{}"), chave, e.vStatusCode, AIdAPI);
        continue;
      }
      s.exec(QStringLiteral(
                 "INSERT INTO zorva_ven.retorno_roteirizador_pedido"
                 " (id_retorno_roteirizador_pedido, id_retorno_roteirizador, codigo_empresa,"
                 "  placa, ordem_carregamento, sequencial_pedido)"
                 " VALUES ($1, $2, $3, $4, $5::numeric, $6)"),
             {{Sequence(s, QStringLiteral("ZORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO"))},
              {idRetornoRoteirizador},
              {qlonglong(e.vCodigoEmpresa)},
              {placa},
              {ordemCarregamento},
              {sequencial}});
      // This link is what validarPedidoRomaneio() looks for when the same order comes up again.
      s.exec(QStringLiteral("UPDATE zorva_ven.pedido SET sequencial_romaneio = $1,"
                            "       usuario_inclusao_romaneio = zorva.usuario(),"
                            "       data_inclusao_romaneio = sysdate()"
                            " WHERE sequencial_pedido = $2"),
             {{e.vSequencialRomaneio}, {sequencial}});
      // Written before the unit is confirmed: if logging throws, the order's insert and link are
      // undone with it.
      c.GravaLogIntegracao(ARecurso, 0, QStringLiteral("Atualização de Ítens Rotas Concluído"),
                           resposta.texto, QStringLiteral("{}"), chave, e.vStatusCode, AIdAPI);
      unidade.confirma();
    }
    // An empty list also ends here with true; the unit opened before the request then holds no
    // order and is dropped on return.
    return resultado;
  } catch (const widgets::SilentAbort&) {
  } catch (const std::exception& x) {
    motivo = motivoDe(x);
  }
  // Reached from both catch blocks. It undoes just the unit still open, so orders confirmed in
  // earlier passes stay linked.
  unidade.desfaz();
  e.falha(resposta.status, QStringLiteral("obterRotas"), QStringLiteral("{}"),
          QStringLiteral("Atualização de Ítens Rotas Pendente"));
  c.exibirLog(QStringLiteral("Atenção! Falha na Atualização de Ítens Rotas - ") + resposta.texto +
                  kVerifique,
              CorLog::Vermelho);
  causa(c, resposta, motivo);
  throw widgets::SilentAbort();
}

// Returns true when the import ran or there was nothing to import, and throws SilentAbort on
// failure. Routes are confirmed one by one, so those finished before a failure are kept.
bool obterRotas(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso,
                const QString& fretePadrao) {
  EstadoViagem& e = c.estado();
  data::Session& s = c.sessao();
  c.exibirLog(QStringLiteral("Localizando Rotas"), CorLog::Preto);
  const ParametrosIntegracao p =
      RecursoVerificado(c, QStringLiteral("obterRotas"), AIdAPI, ARecurso);
  // The day that starts at the last import; before the first one, today.
  QDateTime inicio = LePonteiro(p.dataInicial);
  // LePonteiro() gives an invalid date for an empty or unreadable pointer; the window then starts
  // at midnight of the server's day.
  if (!inicio.isValid()) inicio = QDateTime(agoraServidor(s).date(), QTime(0, 0));
  // The window is one day long from the pointer itself: a pointer at 14:30 asks up to 14:30 of the
  // next day, not up to midnight.
  const QString url = p.recurso + QStringLiteral("pDataInicial=") + DataIsoZ(inicio) +
                      QStringLiteral("&pDataFinal=") + DataIsoZ(inicio.addDays(1));
  RespostaRest resposta;
  QString motivo;
  Unidade unidade(s);
  try {
    unidade.inicia();
    resposta = troca(c, "GET", url);
    const ojson j = objeto(resposta);
    if (!SucessoRavex(resposta.status, resposta.texto)) throw ErroRest(QString(), resposta.status);
    e.vStatusCode = resposta.status;
    const ojson& dados = membro(j, "data", "rotas");
    if (!dados.is_array()) throw std::runtime_error("O membro \"data\" não é uma lista");
    // No routes is a normal outcome: the closing log row below is still written and the result is
    // true.
    if (dados.empty()) {
      c.exibirLog(QStringLiteral("Nenhuma Roteirização Disponível..."), CorLog::Destaque);
    } else {
      c.exibirLog(QStringLiteral("Rotas Localizadas"), CorLog::Preto);
      // A blank default freight becomes "0", so the manifest's codigo_modalidade_frete gets a
      // value in either case.
      const QString frete =
          fretePadrao.trimmed().isEmpty() ? QStringLiteral("0") : fretePadrao.trimmed();
      for (const ojson& rota : dados) {
        c.exibirLog(QStringLiteral("Iniciando Roteirização"), CorLog::Preto);
        if (!rota.is_object()) throw std::runtime_error("Rota não é um objeto: " + rota.dump());
        const ojson& veiculo = membro(rota, "veiculo", "rota");
        if (!veiculo.is_object())
          throw std::runtime_error("Veículo da rota não é um objeto: " + veiculo.dump());
        // Drawn before the vehicle is looked up, because an unknown plate is recorded against this
        // number even though no manifest is written for it.
        e.vSequencialRomaneio = Sequence(s, QStringLiteral("ZORVA_VEN.SQ_ROMANEIO"));
        const QString placa = getCamposJsonString(texto(veiculo), QStringLiteral("Placa"));
        // The router sends metres and the manifest holds kilometres: 12500 becomes 12.5.
        const double km =
            numero(membro(rota, "distanciaAjustadaemMetros", "rota"), "distanciaAjustadaemMetros") /
            1000;
        unidade.confirma();
        // An unknown plate throws out of the loop, so the routes after this one are not imported.
        const int codigoVeiculo =
            localizarVeiculoPlaca(c, placa, e.vSequencialRomaneio, e.vCodigoEmpresa);
        // Read again by obterItensRota() to build its address, so it must be set before that call.
        e.vIdRota = getCamposJsonString(texto(rota), QStringLiteral("id"));
        // The route's import row and manifest are kept before its orders are looked at,
        // so that no order is ever linked to a manifest that a refusal rolled back.
        unidade.inicia();
        const double idRetorno = Sequence(s, QStringLiteral("ZORVA_VEN.SQ_RETORNO_ROTEIRIZADOR"));
        // Read once, so the import row and the manifest's two dates carry the same moment.
        const QDateTime agora = agoraServidor(s);
        s.exec(QStringLiteral(
                   "INSERT INTO zorva_ven.retorno_roteirizador"
                   " (id_retorno_roteirizador, codigo_empresa, data_importacao, nome_arquivo,"
                   "  situacao)"
                   " VALUES ($1, $2, $3, 'Retorno Integração RAVEX', 'F')"),
               {{idRetorno}, {qlonglong(e.vCodigoEmpresa)}, {agora}});
        // $6 serves twice, cut to the day for data_romaneio and whole for data_saida. The distance
        // goes to km_final with km_inicial at 0, so the difference between them is the route's
        // length.
        s.exec(
            QStringLiteral(
                "INSERT INTO zorva_ven.romaneio"
                " (sequencial_romaneio, codigo_empresa, id_integracao_ravex, "
                "id_retorno_roteirizador,"
                "  exportacao, expedido, valor_frete, possui_romaneio_transbordo, km_inicial, vale,"
                "  sobra, em_expedicao, impresso_faturamento, impresso_estoque, nao_possui_bo,"
                "  nao_possui_cheque, pagar_descarga, pagar_entrega, despesa_adicional_frete,"
                "  expedicao_palm, valor_pedagio, liberado, tipo_transporte, local_expedicao, "
                "frete,"
                "  codigo_modalidade_frete, data_romaneio, data_saida, km_final, usuario_visto,"
                "  codigo_veiculo)"
                " VALUES ($1, $2, $3, $4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,"
                "         'PR', 'L', 'E', $5, $6::timestamp::date, $6, $7, $8, $9)"),
            {{e.vSequencialRomaneio},
             {qlonglong(e.vCodigoEmpresa)},
             {e.vIdRota},
             {idRetorno},
             {frete},
             {agora},
             {km},
             {usuarioBanco(s)},
             {qlonglong(codigoVeiculo)}});
        unidade.confirma();
        // A refused order ends the import here: later routes are not read and the closing log row
        // is skipped, yet the caller gets true, as the refusal has been shown and logged.
        if (!obterItensRota(c, QStringLiteral("obterItensRota"), placa, idRetorno, AIdAPI))
          return true;
        c.exibirLog(
            QStringLiteral("Roteirização id: ") + e.vIdRota + QStringLiteral(" concluída..."),
            CorLog::Verde);
      }
    }
    c.GravaLogIntegracao(ARecurso, 0, QStringLiteral("Rotas finalizada e Concluído"),
                         resposta.texto, QStringLiteral("{}"),
                         getCamposJsonString(resposta.texto, QStringLiteral("id")), e.vStatusCode,
                         AIdAPI);
    // After a list with routes no unit is open and this does nothing; after an empty list it ends
    // the one opened before the request.
    unidade.confirma();
    return true;
  } catch (const widgets::SilentAbort&) {
  } catch (const std::exception& x) {
    motivo = motivoDe(x);
  }
  // A SilentAbort from the vehicle look-up or from obterItensRota() also lands here, so the user
  // sees that step's message first and this general one after it.
  unidade.desfaz();
  e.falha(resposta.status, QStringLiteral("obterRotas"), QStringLiteral("{}"),
          QStringLiteral("Atualização de Rotas Pendente"));
  c.exibirLog(
      QStringLiteral("Atenção! Falha na Atualização de Rotas - ") + resposta.texto + kVerifique,
      CorLog::Vermelho);
  causa(c, resposta, motivo);
  throw widgets::SilentAbort();
}

namespace {

// cancelarRota and cancelarPedido: one PUT to the import's address.
QString enderecoCancelamento(const ParametrosIntegracao& p, const EstadoViagem& e) {
  return TrocaMarcador(p.recurso, QStringLiteral(":roteiro_integracao_ravex"),
                       ComoNumero(e.vidRetornoRoteirizador));
}

// Shared ending of cancelarPedido() and cancelarRota(). Being noreturn, it lets both close with
// this call and no return value.
[[noreturn]] void falhaCancelamento(ClienteMonitoramento& c, const QString& palavra,
                                    const RespostaRest& r, const QString& motivo) {
  c.estado().falha(r.status, palavra, QStringLiteral("{}"),
                   QStringLiteral("Cancelamento da Roteirização Pendente"));
  c.exibirLog(
      QStringLiteral("Atenção! Falha no Cancelamento da Roteirização - ") + r.texto + kVerifique,
      CorLog::Vermelho);
  causa(c, r, motivo);
  throw widgets::SilentAbort();
}

// The log row of a cancellation: the answer's "data" as identifier, the import as key.
void registraCancelamento(ClienteMonitoramento& c, const QString& ARecurso, const RespostaRest& r,
                          double AIdAPI) {
  const EstadoViagem& e = c.estado();
  c.GravaLogIntegracao(ARecurso, 0, getCamposJsonString(r.texto, QStringLiteral("data")), r.texto,
                       QStringLiteral("{}"), ComoNumero(e.vidRetornoRoteirizador), e.vStatusCode,
                       AIdAPI);
}

}  // namespace

bool cancelarPedido(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  const QString palavra = QStringLiteral("cancelarPedido");
  c.exibirLog(QStringLiteral("Cancelando Pedidos..."), CorLog::Preto);
  const ParametrosIntegracao p = RecursoVerificado(c, palavra, AIdAPI, ARecurso);
  RespostaRest resposta;
  QString motivo;
  try {
    resposta = troca(c, "PUT", enderecoCancelamento(p, c.estado()));
    // Called for its check alone: an answer that is no JSON object throws, and the parsed value is
    // dropped.
    objeto(resposta);
    if (!SucessoRavex(resposta.status, resposta.texto)) throw ErroRest(QString(), resposta.status);
    c.estado().vStatusCode = resposta.status;
    c.exibirLog(QStringLiteral("Roteirização Cancelada com sucesso..."), CorLog::Verde);
    // Still inside the try, so an error while logging is reported as a failed cancellation.
    registraCancelamento(c, ARecurso, resposta, AIdAPI);
    return true;
  } catch (const std::exception& x) {
    motivo = motivoDe(x);
  }
  // If the request itself threw, resposta is still empty, and the reason in motivo is what
  // explains the red line.
  falhaCancelamento(c, palavra, resposta, motivo);
}

// Cancels in two requests, the route first and its orders after. A failure in the second is
// reported by cancelarPedido() and then again here under this function's own word.
bool cancelarRota(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  const QString palavra = QStringLiteral("cancelarRota");
  c.exibirLog(QStringLiteral("Cancelando Rota..."), CorLog::Preto);
  const ParametrosIntegracao p = RecursoVerificado(c, palavra, AIdAPI, ARecurso);
  RespostaRest resposta;
  QString motivo;
  try {
    resposta = troca(c, "PUT", enderecoCancelamento(p, c.estado()));
    objeto(resposta);
    if (!SucessoRavex(resposta.status, resposta.texto)) throw ErroRest(QString(), resposta.status);
    c.estado().vStatusCode = resposta.status;
    // cancelarPedido() returns true or throws, so the route's log row is written after the orders'
    // own.
    if (cancelarPedido(c, AIdAPI, QStringLiteral("cancelarPedido")))
      registraCancelamento(c, ARecurso, resposta, AIdAPI);
    return true;
  } catch (const widgets::SilentAbort&) {
  } catch (const std::exception& x) {
    motivo = motivoDe(x);
  }
  falhaCancelamento(c, palavra, resposta, motivo);
}

// Asks Ravex to cancel the trip and, once that is accepted, clears the stored Ravex ids so the
// manifest can be sent anew. Unlike the other cancellations it reports failure by returning false,
// not by throwing.
bool cancelarViagemFaturada(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c.estado();
  data::Session& s = c.sessao();
  c.exibirLog(QStringLiteral("Cancelando Viagem Faturada"), CorLog::Preto);
  // The trip id as the send reads it: "0" for a manifest without one, and for one the
  // send does not take (cancelled, transshipped, or with returned invoices).
  const ravex_rest::Linha viagem =
      ravex_rest::ViagemFaturada(s, e.vCodigoEmpresa, e.vSequencialRomaneio);
  const QString idViagem =
      viagem.existe ? viagem[QStringLiteral("id_monitoramento")].trimmed() : QStringLiteral("0");
  const ParametrosIntegracao p =
      RecursoVerificado(c, QStringLiteral("cancelarViagemFaturada"), AIdAPI, ARecurso);
  // Kept in a variable because the same text is sent and later written to the log.
  const QString corpo = QStringLiteral("{\"motivoId\":20020}");
  RespostaRest resposta;
  QString motivo;
  try {
    resposta = troca(c, "PUT",
                     TrocaMarcador(p.recurso, QStringLiteral(":id_viagem_monitoramento"), idViagem),
                     corpo.toUtf8());
    objeto(resposta);
    if (!SucessoRavex(resposta.status, resposta.texto)) {
      // A refusal keeps the local ids, since nothing has been updated yet. The answer is shown
      // when its "success" reads false, and the function returns true either way.
      if (getCamposJsonString(resposta.texto, QStringLiteral("success")) == QLatin1String("false"))
        c.exibirLog(resposta.texto, CorLog::Vermelho);
      return true;
    }
    e.vStatusCode = resposta.status;
    // The trip, its deliveries, invoices and items lose their Ravex ids together, so
    // that the next send starts again from the trip.
    data::Transaction t(s);
    s.exec(QStringLiteral("UPDATE zorva_ven.romaneio SET id_viagem_monitoramento = NULL"
                          " WHERE sequencial_romaneio = $1"),
           {{e.vSequencialRomaneio}});
    // The deliveries and invoices the send would read, each with its items.
    for (const ravex_rest::Linha& entrega :
         ravex_rest::Entregas(s, e.vCodigoEmpresa, e.vSequencialRomaneio)) {
      // The loops put each key into the shared state before using it, so after the loops the state
      // holds the last order, invoice and item visited.
      e.vSequencialPedido = entrega.valores.value(QStringLiteral("sequencial_pedido")).toDouble();
      s.exec(QStringLiteral("UPDATE zorva_ven.pedido SET id_entrega_monitoramento = NULL"
                            " WHERE sequencial_pedido = $1"),
             {{e.vSequencialPedido}});
    }
    for (const ravex_rest::Linha& nota :
         ravex_rest::NotasFiscais(s, e.vCodigoEmpresa, e.vSequencialRomaneio)) {
      e.vSequencialNota = nota.valores.value(QStringLiteral("id_nota_fiscal")).toDouble();
      s.exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET id_integracao_monitoramento = NULL"
                            " WHERE id_nota_fiscal = $1"),
             {{e.vSequencialNota}});
      // Items are read per invoice with the key just set, so the two loops have to stay nested.
      for (const ravex_rest::Linha& item : ravex_rest::ItensNotasFiscais(
               s, e.vSequencialNota, e.vSequencialRomaneio, e.vCodigoEmpresa)) {
        e.vSequencialItemNota = item.valores.value(QStringLiteral("id_item_nota")).toDouble();
        s.exec(QStringLiteral("UPDATE zorva_nfe.item_nota SET id_integracao_monitoramento = NULL"
                              " WHERE id_item_nota = $1"),
               {{e.vSequencialItemNota}});
      }
    }
    // An exception before this point leaves by the catch with the transaction uncommitted, so the
    // ids are not cleared in part. The success line and the log row come after it, outside the
    // transaction.
    t.commit();
    c.exibirLog(QStringLiteral("Viagem Faturada cancelada com sucesso"), CorLog::Verde);
    c.GravaLogIntegracao(ARecurso, 0, QStringLiteral("Cancelamento Viagem Faturada Concluído"),
                         resposta.texto, corpo, QString(), e.vStatusCode, AIdAPI);
    return true;
  } catch (const std::exception& x) {
    motivo = motivoDe(x);
  }
  // A cancellation gives up without ending the operation.
  c.exibirLog(QStringLiteral("Atenção! Falha no Cancelamento da Viagem Faturada - ") +
                  resposta.texto + QStringLiteral(", verique no console de integração"),
              CorLog::Vermelho);
  causa(c, resposta, motivo);
  return false;
}

// The installed functions hold the client and ops by reference, so both must still exist whenever
// a member is called.
void InstalaMembros(OperacoesViagem& ops) {
  ClienteMonitoramento& c = ops.cliente();
  ops.instalaMembro(QStringLiteral("obterRotas"), [&c, &ops](double api, const QString& recurso) {
    // Read at each call rather than at installation, so a later change of the calling window's
    // default counts. Without a calling window the text is empty and obterRotas() falls back to
    // "0".
    const QString frete = ops.chamadora ? ops.chamadora->frete_padrao.toString() : QString();
    return obterRotas(c, api, recurso, frete);
  });
  // These three share one signature and can go through a table; obterRotas() needs the freight as
  // a fourth argument and is installed on its own above.
  const std::pair<const char*, bool (*)(ClienteMonitoramento&, double, const QString&)> membros[] =
      {
          {"cancelarRota", &cancelarRota},
          {"cancelarPedido", &cancelarPedido},
          {"cancelarViagemFaturada", &cancelarViagemFaturada},
      };
  // The function pointer is copied into the lambda, because f is bound to an element of a local
  // array that is gone once this function returns.
  for (const auto& [nome, f] : membros)
    ops.instalaMembro(QLatin1String(nome), [&c, f = f](double api, const QString& recurso) {
      return f(c, api, recurso);
    });
}

}  // namespace integracoes::roteirizador
