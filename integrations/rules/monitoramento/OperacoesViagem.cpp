/*
 * Turns a button click of the trip window into an ordered run of provider calls chosen by the
 * company's layout letter. carregaParametros has to run first, because executaBotao passes the
 * stored letter and API id to the operation. The operations that contact a provider go through
 * inicio, which checks the manifest and then authenticates, and afterwards call members by name
 * through chama or through a Ravex hook. Failed checks are reported through the shared state and a
 * red line, while exceptions travel up to executaBotao, which logs them and files a row in the
 * integration log.
 */
#include "integrations/rules/monitoramento/OperacoesViagem.h"

#include <exception>

#include "platform/data/Session.h"

namespace integracoes {

ParametrosEmpresa LeParametrosEmpresa(data::Session& s, int codigoEmpresa) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT layout_integracao, id_api_carga_pathfind, id_api_carga_trafegus,"
                     "       codigo_pgr_padrao, id_api_ravex, id_empresa_ravex, id_embarcador_ravex"
                     "  FROM zorva_ven.parametros WHERE codigo_empresa = $1"),
      {{qlonglong(codigoEmpresa)}});
  ParametrosEmpresa p;
  // Without a row the letter stays empty and the ids stay null, so IdApiDoLayout keeps the id it
  // was given.
  if (r.rowCount() == 0) return p;
  p.layout_integracao = r.text(0, 0).trimmed();
  // A database null becomes an empty QVariant, which keeps "not configured" apart from a stored 0.
  // ValidaParametrizacao relies on this when it tests the ids with isNull.
  auto valor = [&r](int c) { return r.isNull(0, c) ? QVariant() : r.value(0, c); };
  p.id_api_carga_pathfind = valor(1);
  p.id_api_carga_trafegus = valor(2);
  p.codigo_pgr_padrao = valor(3);
  p.id_api_ravex = valor(4);
  p.id_empresa_ravex = valor(5);
  p.id_embarcador_ravex = valor(6);
  return p;
}

// A known letter with a null id gives 0 and does not fall back to the current id; only an unknown
// or empty letter keeps it. With "T" and a Trafegus id of 7 the result is 7, with "T" and null it
// is 0, and with an empty letter it is the value of atual.
int IdApiDoLayout(const ParametrosEmpresa& p, int atual) {
  auto inteiro = [](const QVariant& v) { return v.isNull() ? 0 : int(v.toDouble()); };
  if (p.layout_integracao == QLatin1String("P")) return inteiro(p.id_api_carga_pathfind);
  if (p.layout_integracao == QLatin1String("T")) return inteiro(p.id_api_carga_trafegus);
  if (p.layout_integracao == QLatin1String("X")) return inteiro(p.id_api_ravex);
  return atual;
}

// Gives one row per order of the manifest, with the manifest, vehicle and driver columns repeated
// on each. The joins to order and vehicle are inner, so a manifest lacking either gives no rows,
// while a missing driver only leaves nulls. The order number is padded to 15 digits (123 becomes
// "000000000000123"). Because a null route id reads as '0', rota_monitoramento_pendente is what
// tells a missing id from a stored '0'. A tipo_rodado outside the CASE list gives null.
QStringList SqlRomaneio() {
  return {
      QStringLiteral("SELECT coalesce(r.id_viagem_trafegus, '0') AS id_viagem_trafegus,"),
      QStringLiteral("       coalesce(p.rota_monitoramento_id, '0') AS rota_monitoramento_id,"),
      QStringLiteral(
          "       lpad(CAST(p.sequencial_pedido AS text), 15, '0') AS sequencial_pedido,"),
      QStringLiteral("       coalesce(r.status_monitoramento, '0') AS status_monitoramento,"),
      QStringLiteral("       r.sequencial_romaneio,"),
      QStringLiteral("       CASE WHEN p.rota_monitoramento_id IS NULL THEN 1 ELSE 0 END"
                     " AS rota_monitoramento_pendente,"),
      QStringLiteral("       r.codigo_veiculo, r.codigo_motorista,"),
      QStringLiteral("       replace(e.placa, ' ', '') AS placa_veiculo,"),
      QStringLiteral("       CASE e.tipo_rodado WHEN '00' THEN 1 WHEN '03' THEN 2 WHEN '01' THEN 3"
                     " WHEN '04' THEN 5 WHEN '05' THEN 6 WHEN '02' THEN 7 END AS tipo_rodado,"),
      QStringLiteral("       en.cnpj_cpf AS cpf_cnpj_motorista, f.nome,"),
      QStringLiteral("       f.id_entidade AS id_entidade_motorista, f.id_motorista_trafegus,"),
      QStringLiteral("       r.polyline_roteirizador"),
      QStringLiteral("  FROM zorva_ven.romaneio r"),
      QStringLiteral("  JOIN zorva_ven.pedido p ON p.sequencial_romaneio = r.sequencial_romaneio"),
      QStringLiteral("  JOIN zorva_fro.equipamento e ON e.codigo = r.codigo_veiculo"),
      QStringLiteral(
          "  LEFT JOIN zorva_rh.funcionario f ON f.codigo_funcionario = r.codigo_motorista"),
      QStringLiteral("  LEFT JOIN zorva_ven.entidade en ON en.id_entidade = f.id_entidade"),
      QStringLiteral(" WHERE r.codigo_empresa = :codigo_empresa"),
      QStringLiteral("   AND r.sequencial_romaneio = :sequencial_romaneio"),
      QStringLiteral(" ORDER BY p.sequencial_pedido")};
}

// The joins are all outer, so a manifest without carrier, driver or helpers still gives its row,
// with nulls in those columns. possui_entregador looks at the two codes on the manifest itself: it
// is 1 as soon as one is filled in, even if that code matches no employee and the name comes back
// null.
QStringList SqlBuscaAjudanteRomaneio() {
  return {
      QStringLiteral("SELECT t.razao_social, m.nome AS motorista_nome,"),
      QStringLiteral(
          "       e1.id_entidade AS id_entidade_entregador, en1.cnpj_cpf AS cpf_cnpj_entregador,"),
      QStringLiteral("       e1.nome AS entregador_nome,"),
      QStringLiteral("       e2.id_entidade AS id_entidade_entregador2, en2.cnpj_cpf AS "
                     "cpf_cnpj_entregador2,"),
      QStringLiteral("       e2.nome AS entregador_nome2,"),
      QStringLiteral("       substr(zorva_fro.descricao_equipamento(r.codigo_veiculo), 1, 100)"
                     " AS veiculo_descricao,"),
      QStringLiteral("       CASE WHEN r.codigo_entregador IS NULL AND r.codigo_entregador2 IS NULL"
                     " THEN 0 ELSE 1 END AS possui_entregador"),
      QStringLiteral("  FROM zorva_ven.romaneio r"),
      QStringLiteral("  LEFT JOIN zorva_ven.transportadora t"
                     " ON t.sequencial_transportadora = r.sequencial_transportadora"),
      QStringLiteral(
          "  LEFT JOIN zorva_rh.funcionario m ON m.codigo_funcionario = r.codigo_motorista"),
      QStringLiteral(
          "  LEFT JOIN zorva_rh.funcionario e1 ON e1.codigo_funcionario = r.codigo_entregador"),
      QStringLiteral("  LEFT JOIN zorva_ven.entidade en1 ON en1.id_entidade = e1.id_entidade"),
      QStringLiteral(
          "  LEFT JOIN zorva_rh.funcionario e2 ON e2.codigo_funcionario = r.codigo_entregador2"),
      QStringLiteral("  LEFT JOIN zorva_ven.entidade en2 ON en2.id_entidade = e2.id_entidade"),
      QStringLiteral(" WHERE r.codigo_empresa = :codigo_empresa"),
      QStringLiteral("   AND r.sequencial_romaneio = :sequencial_romaneio")};
}

// A null status and a manifest that is not found both read as "0", the value the checks treat as a
// trip not yet sent. The result is trimmed because callers compare it with exact one-character
// texts.
QString StatusMonitoramento(data::Session& s, int empresa, double romaneio) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT coalesce(status_monitoramento, '0') FROM zorva_ven.romaneio"
                            " WHERE codigo_empresa = $1 AND sequencial_romaneio = $2"),
             {{qlonglong(empresa)}, {romaneio}});
  return r.rowCount() ? r.text(0, 0).trimmed() : QStringLiteral("0");
}

OperacoesViagem::OperacoesViagem(ClienteMonitoramento& cliente) : cliente_(cliente) {}

// The state gets its own copy of the letter for the members, while the checks here read
// parametros_. The current id is passed in so that a letter without an API of its own leaves it as
// it was.
void OperacoesViagem::carregaParametros() {
  EstadoViagem& e = estado();
  parametros_ = LeParametrosEmpresa(cliente_.sessao(), e.vCodigoEmpresa);
  e.layout = parametros_.layout_integracao;
  e.vIdApi = IdApiDoLayout(parametros_, e.vIdApi);
}

// Only ever sets resultado to false, so a later check that passes cannot undo an earlier failure.
// When several checks fail, each prints its red line but the failure fields keep the last one. The
// sent text is left empty because no request has been made at this point.
void OperacoesViagem::falhaCheck(bool& resultado, const QString& recurso,
                                 const QString& identificador, const QString& texto) {
  EstadoViagem& e = estado();
  e.falha(999, recurso, {}, identificador);
  cliente_.exibirLog(texto, CorLog::Vermelho);
  e.vErro = true;
  resultado = false;
}

// Runs the numbered checks in order; the id parameter is not used, since the ids come from
// parametros_. Some checks are skipped once r is false and others still run, so one click may show
// more than one red line. For example, "T" with no PGR code, status "1" and the button "Envia"
// fails checks 4 and 5, and the failure fields end with those of check 5.
bool OperacoesViagem::ValidaParametrizacao(const QString& AIntegracao, double) {
  EstadoViagem& e = estado();
  data::Session& s = cliente_.sessao();
  const QString status = StatusMonitoramento(s, e.vCodigoEmpresa, e.vSequencialRomaneio);
  // Kept even when a check fails. OperacaoResolve and OperacaoCancela choose their step from this
  // value, so they must go through inicio before reading it.
  statusLido_ = status;
  const QString& acao = e.actionButton;
  const QString romaneio = ComoNumero(e.vSequencialRomaneio);
  const bool P = AIntegracao == QLatin1String("P");
  const bool T = AIntegracao == QLatin1String("T");
  const bool X = AIntegracao == QLatin1String("X");
  const QString semApi = QStringLiteral(
      "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique "
      "nos Parâmetros Comerciais, aba Sistema Monitoramento");
  const QString parametrizacao = QStringLiteral("Parametrização");
  const QString apiNaoEncontrada = QStringLiteral("API não encontrada");
  bool r = true;

  if (P && parametros_.id_api_carga_pathfind.isNull())  // 1
    falhaCheck(r, parametrizacao, apiNaoEncontrada, semApi);
  // For Pathfind only status "3" may be cancelled, the reverse of check 6, where "3" is the status
  // that stops a Trafegus cancellation.
  if (r && P && status != QLatin1String("3") && acao == QLatin1String("Cancela"))  // 2
    falhaCheck(r, QStringLiteral("Validação Romaneio "), QStringLiteral("Viagem não liberada"),
               QStringLiteral("Atenção viagem não liberada!"));
  if (T && parametros_.id_api_carga_trafegus.isNull())  // 3
    falhaCheck(r, parametrizacao, apiNaoEncontrada, semApi);
  if (r && T && parametros_.codigo_pgr_padrao.isNull())  // 4
    falhaCheck(r, parametrizacao, QStringLiteral("Código PGR Padrão não encontrada"),
               QStringLiteral("Atenção, Código PGR Padrão para comunicação com sistema de "
                              "monitoramento não parametrizada. Verifique nos Parâmetros "
                              "Comerciais, aba Sistema Monitoramento"));
  const QString trafegus = QStringLiteral("Validação Romaneio Trafegus");
  if (T && status == QLatin1String("1") && acao == QLatin1String("Envia"))  // 5
    falhaCheck(r, trafegus, romaneio,
               QStringLiteral("Atenção Viagem Agendada, utilize a opção resolve!"));
  if (T && status == QLatin1String("3") && acao == QLatin1String("Cancela"))  // 6
    falhaCheck(r, trafegus, romaneio, QStringLiteral("Atenção, Viagem Cancelada"));
  if (X && parametros_.id_api_ravex.isNull())  // 7
    falhaCheck(r, parametrizacao, apiNaoEncontrada, semApi);
  // For a letter other than P, T or X the resource name already in the state is used, which
  // executaBotao has just cleared. Check 8 is the only one such a letter can fail, as the others
  // name their letters.
  const QString validacao = P   ? QStringLiteral("Validação Romaneio Pathfind")
                            : T ? trafegus
                                : e.vRecurso;
  if (!X && status == QLatin1String("0") && acao == QLatin1String("Resolve"))  // 8
    falhaCheck(r, validacao, romaneio,
               QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia"));
  if ((P || T) && status == QLatin1String("3") &&
      (acao == QLatin1String("Envia") || acao == QLatin1String("Resolve")))  // 9
    falhaCheck(r, validacao, romaneio,
               P ? QStringLiteral("Viagem Liberada") : QStringLiteral("Atenção Viagem Cancelada"));
  if ((P || T) && status == QLatin1String("2") && acao == QLatin1String("Envia"))  // 10
    falhaCheck(r, validacao, romaneio,
               P ? QStringLiteral("Viagem em Liberação, utilize a opção Resolve")
                 : QStringLiteral("Atenção Viagem Enviada!"));
  if (P) {
    const QVector<data::BoundValue> chave{{qlonglong(e.vCodigoEmpresa)}, {e.vSequencialRomaneio}};
    const data::Result semRota =
        s.exec(QStringLiteral(
                   "SELECT p.sequencial_pedido FROM zorva_ven.pedido p"
                   "  JOIN zorva_ven.romaneio r ON r.sequencial_romaneio = p.sequencial_romaneio"
                   " WHERE r.codigo_empresa = $1 AND r.sequencial_romaneio = $2"
                   "   AND p.rota_monitoramento_id IS NULL ORDER BY p.sequencial_pedido"),
               chave);
    // Runs even after an earlier failure and then replaces its failure fields. Only the first
    // order without a route id is named, although the query returns them all.
    if (semRota.rowCount() > 0)  // 11
      falhaCheck(r, QStringLiteral("Validação Romaneio"),
                 QStringLiteral("Pedido sem id de monitoramento"),
                 QStringLiteral("Atenção, pedido ") + semRota.text(0, 0) +
                     QStringLiteral(" não possui id de monitoramento informado "));
    if (r) {  // 12: the text names the manifest's first order
      const data::Result pois =
          s.exec(QStringLiteral(
                     "SELECT min(p.sequencial_pedido),"
                     "       count(p.rota_monitoramento_poi)"
                     "  FROM zorva_ven.pedido p"
                     "  JOIN zorva_ven.romaneio r ON r.sequencial_romaneio = p.sequencial_romaneio"
                     " WHERE r.codigo_empresa = $1 AND r.sequencial_romaneio = $2"),
                 chave);
      // An aggregate without GROUP BY returns exactly one row, so row 0 can be read directly.
      // count skips nulls, so the check fails only when no order has a poi: with three orders and
      // one poi the count is 1 and the manifest passes.
      if (pois.value(0, 1).toLongLong() == 0)
        falhaCheck(r, QStringLiteral("Validação Romaneio"),
                   QStringLiteral("Pedido sem poi de monitoramento"),
                   QStringLiteral("Atenção, pedido ") + pois.text(0, 0) +
                       QStringLiteral(" não possui poi de monitoramento informado "));
    }
  }
  return r;
}

// Members are found by their exact, case-sensitive name in membros_, and the resource is handed
// over separately because the two can differ: BuscarVeiculoTrafegus is called with
// "BuscarVeiculo". An unregistered name throws before recursoChamado_ changes, so that field still
// names the last member really called.
bool OperacoesViagem::chama(const QString& membro, const QString& recurso, double AIdAPI) {
  const auto it = membros_.constFind(membro);
  if (it == membros_.constEnd())
    throw std::runtime_error(
        (QStringLiteral("Operação ") + membro + QStringLiteral(" não disponível nesta versão"))
            .toStdString());
  recursoChamado_ = recurso;
  return it.value()(AIdAPI, recurso);
}

bool OperacoesViagem::inicio(const QString& AIntegracao, double AIdAPI) {
  // The checks come first and && stops at a failure, so a refused click never reaches the
  // authentication.
  return ValidaParametrizacao(AIntegracao, AIdAPI) &&
         cliente_.Autenticacao(QStringLiteral("Authenticate"), AIdAPI);
}

// Both flags are cleared before the checks, since falhaCheck and the steps only raise vErro and a
// leftover from an earlier click would stop this one.
void OperacoesViagem::OperacaoEnvia(const QString& AIntegracao, QString&, double AIdAPI) {
  EstadoViagem& e = estado();
  e.vViagemFaturada = false;
  e.vErro = false;
  if (!inicio(AIntegracao, AIdAPI) || e.vErro) return;
  if (AIntegracao == QLatin1String("P")) {
    cliente_.exibirLog(QStringLiteral("Integração Monitoramento de Viagens.."), CorLog::Preto);
    if (!chama(QStringLiteral("ConfirmarCarregamento"), QStringLiteral("confirmarCarregamento"),
               AIdAPI))
      return;
    if (!chama(QStringLiteral("LiberarViagem"), QStringLiteral("consultarliberacaoViagem"), AIdAPI))
      return;
    // The manager reads the flag: a send that went through is reported as one.
    e.vViagemFaturada = !e.vErro;
  } else if (AIntegracao == QLatin1String("T")) {
    // The steps run in this order, with the look-ups of vehicle, driver, helper and carrier ahead
    // of inserting and updating the trip. The first member that returns false or leaves vErro set
    // ends the send, and the steps already done are not undone here.
    const std::pair<const char*, const char*> passos[] = {
        {"BuscarVeiculoTrafegus", "BuscarVeiculo"}, {"BuscarMotorista", "BuscarMotorista"},
        {"BuscarAjudante", "BuscarAjudante"},       {"BuscarTransportador", "BuscarTransportador"},
        {"InserirViagem", "InserirViagem"},         {"AtualizarViagem", "AtualizarViagem"}};
    for (const auto& [membro, recurso] : passos) {
      // The helper look-up is skipped, without ending the send, when the callback is not set or
      // says the manifest has no helper.
      if (QLatin1String(membro) == QLatin1String("BuscarAjudante") &&
          !(possuiEntregador && possuiEntregador()))
        continue;
      if (!chama(QLatin1String(membro), QLatin1String(recurso), AIdAPI) || e.vErro) return;
    }
  } else if (AIntegracao == QLatin1String("X")) {
    if (!envioRavex)
      throw std::runtime_error("Operação enviarViagemFaturada não disponível nesta versão");
    // The hook's result is not returned but read from vErro, which was cleared at the start, so a
    // send that raised no error counts as invoiced.
    envioRavex(AIdAPI);
    e.vViagemFaturada = !e.vErro;
  }
}

void OperacoesViagem::OperacaoResolve(const QString& AIntegracao, QString&, double AIdAPI) {
  if (!inicio(AIntegracao, AIdAPI)) return;
  // The status read by the checks: at most one Pathfind step per click.
  if (AIntegracao == QLatin1String("P")) {
    if (statusLido_ == QLatin1String("1"))
      chama(QStringLiteral("LiberarViagem"), QStringLiteral("liberarViagem"), AIdAPI);
    else if (statusLido_ == QLatin1String("2"))
      chama(QStringLiteral("ConsultarLiberacaoViagem"), QStringLiteral("consultaliberacaoViagem"),
            AIdAPI);
  } else if (AIntegracao == QLatin1String("T")) {
    // Status "2" also passes the Trafegus checks, but it leads to no call here; the click then
    // ends after the authentication.
    if (statusLido_ == QLatin1String("1"))
      chama(QStringLiteral("AtualizarViagem"), QStringLiteral("AtualizarViagem"), AIdAPI);
  }
}

// Pathfind needs no status test here because check 2 lets only "3" through. For Trafegus, check 6
// has already refused "3", and a trip with status "0" passes the checks but sends nothing. Ravex
// is called whatever the status.
void OperacoesViagem::OperacaoCancela(const QString& AIntegracao, QString&, double AIdAPI) {
  if (!inicio(AIntegracao, AIdAPI)) return;
  if (AIntegracao == QLatin1String("P")) {
    chama(QStringLiteral("ReverterLiberacaoViagem"), QStringLiteral("reverterliberacaoViagem"),
          AIdAPI);
  } else if (AIntegracao == QLatin1String("T")) {
    if (statusLido_ == QLatin1String("1") || statusLido_ == QLatin1String("2"))
      chama(QStringLiteral("CancelarViagem"), QStringLiteral("cancelarViagem"), AIdAPI);
  } else if (AIntegracao == QLatin1String("X")) {
    chama(QStringLiteral("cancelarViagemFaturada"), QStringLiteral("cancelarViagemFaturada"),
          AIdAPI);
  }
}

namespace {

// The hidden operations read the rows of the window that opened them; without one
// nothing is sent.
void exigeChamadora(const std::optional<JanelaChamadora>& c) {
  if (!c)
    throw std::runtime_error(
        "Operação disponível apenas a partir da janela de pedidos: nenhuma janela de origem "
        "informada");
}

}  // namespace

// The calling window is required only after inicio, so its absence is reported once the checks and
// the authentication have passed. The letter serves the checks alone and is not tested again
// before the hook runs.
void OperacoesViagem::OperacaoEnviaCarga(const QString& AIntegracao, QString&, double AIdAPI) {
  if (!inicio(AIntegracao, AIdAPI)) return;
  exigeChamadora(chamadora);
  if (!envioCargaRavex)
    throw std::runtime_error("Operação enviarTipoVeiculo não disponível nesta versão");
  envioCargaRavex(AIdAPI);
}

void OperacoesViagem::OperacaoEnviaPedido(const QString& AIntegracao, QString&, double AIdAPI) {
  if (!inicio(AIntegracao, AIdAPI)) return;
  exigeChamadora(chamadora);
  // Has to be set before the hook, which receives only the API id and so can learn the order from
  // the shared state.
  estado().vSequencialPedido = chamadora->sequencial_pedido.toDouble();
  if (!envioPedidoRavex)
    throw std::runtime_error("Operação enviarPedido não disponível nesta versão");
  envioPedidoRavex(AIdAPI);
}

void OperacoesViagem::OperacaoRoteirizadorRetorno(const QString& AIntegracao, QString&,
                                                  double AIdAPI) {
  if (!inicio(AIntegracao, AIdAPI)) return;
  chama(QStringLiteral("obterRotas"), QStringLiteral("obterRotas"), AIdAPI);
}

void OperacoesViagem::OperacaoRoteirizadorCancelaRotas(const QString& AIntegracao, QString&,
                                                       double AIdAPI) {
  if (!inicio(AIntegracao, AIdAPI)) return;
  chama(QStringLiteral("cancelarRota"), QStringLiteral("cancelarRota"), AIdAPI);
}

void OperacoesViagem::OperacaoRoteirizadorCancelaPedidos(const QString&, QString&, double) {}

// Returns false only when another operation is still running; an operation that failed with an
// exception also returns true. A failed check does not throw, so it ends in the normal return and
// writes no log row here.
bool OperacoesViagem::executaBotao(const QString& acao,
                                   void (OperacoesViagem::*operacao)(const QString&, QString&,
                                                                     double),
                                   bool recursoDoMembro) {
  // While a request waits, the client calls back to the window, and a second click arriving then
  // would overwrite the state the first operation is using.
  if (emOperacao_) return false;
  struct Guarda {
    // Holds a reference to emOperacao_, since the assignment in the initializer yields the field
    // itself. The destructor therefore frees the window on every way out, including an exception
    // thrown by the logging below the try block.
    bool& f;
    ~Guarda() { f = false; }
  } guarda{emOperacao_ = true};
  EstadoViagem& e = estado();
  e.actionButton = acao;
  // Emptied so that a log row written after an exception does not carry texts from an earlier
  // click.
  e.vRecurso.clear();
  e.vJsonEnvio.clear();
  e.vJsonRetorno.clear();
  e.vIdentificador.clear();
  recursoChamado_.clear();
  QString resultado;
  try {
    (this->*operacao)(parametros_.layout_integracao, resultado, e.vIdApi);
    return true;
  } catch (const std::exception& x) {
    e.vJsonRetorno = QString::fromUtf8(x.what());
  } catch (...) {
    e.vJsonRetorno = QStringLiteral("Erro desconhecido");
  }
  cliente_.exibirLog(e.vJsonRetorno, CorLog::Preto);
  // The row goes either under the resource the member wrote in the state or under the last one the
  // client opened in the registry. The choice matters because GravaLogIntegracao writes nothing
  // for a resource the registry does not have.
  QString recurso = recursoDoMembro ? e.vRecurso : cliente_.ultimoRecurso();
  // A member's word that names no resource of the registry ("efetivarviagem") would
  // lose the row: it is filed under the resource the member was called with.
  if (recursoDoMembro && !recursoChamado_.isEmpty() &&
      !LeParametrosIntegracao(cliente_.sessao(), e.vIdApi, recurso).encontrado)
    recurso = recursoChamado_;
  cliente_.GravaLogIntegracao(recurso, 0, e.vIdentificador, e.vJsonRetorno, e.vJsonEnvio,
                              ComoNumero(e.vSequencialRomaneio), e.vStatusCode, e.vIdApi);
  return true;
}

}  // namespace integracoes
