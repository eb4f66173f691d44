/*
 * Sends CT-e to the insurer's web service one at a time, to register them or to cancel a
 * registration, and stores each answer before going on to the next. A run goes from the ticked ids
 * through the selection, then through the cancelled CT-e still at 'P', and both lists take the
 * same loop. The state that links runs is situacao_averbacao on the insurance rows with
 * responsavel_seguro = 4: 'A', 'C' or 'P', where 'P' is what brings a cancellation back. Answers
 * and failures are committed per CT-e, so those already handled keep their outcome when a later
 * one stops the list.
 */
#include "edocs_other/cte/AverbacaoCTe.h"

#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs_other/cte/OperacoesCTe.h"
#include "platform/data/Session.h"

namespace cte {

using edocs::CorLog;

namespace {

void registrar(const edocs::Execucao& e, const QString& texto, CorLog cor = CorLog::Preto) {
  e.progresso.exibirLog(texto, cor);
}

data::BoundValue texto(const QString& v) { return {QVariant(v), data::FieldType::Unknown}; }

}  // namespace

// A refusal only sets 'P' and fills the answer column of the operation that was tried, and an
// empty XML leaves the earlier text there. A confirmed answer also carries its protocol to the
// other tables. Each UPDATE of cte_seguro touches all rows of the CT-e with responsavel_seguro =
// 4, not just the first.
void gravarRetornoAverbacao(data::Session& s, const TXMLAverbacao& resposta, bool cancelamento,
                            double id_cte) {
  // Code "001" with protocol "123" counts as confirmed when registering and stores 'A' with number
  // 123; the same code with a blank protocol falls to 'P'. For a cancellation "001" is never a
  // confirmation.
  const bool confirmada = resposta.tipoRetorno == trAverbado || resposta.tipoRetorno == trTeste ||
                          // An earlier registration the insurer already holds ("001", with
                          // its protocol): the CT-e is registered under that protocol.
                          (!cancelamento && resposta.tipoRetorno == trErroAverbacao &&
                           resposta.CodigoErro == QLatin1String("001") &&
                           !resposta.ProtocoloAverbacao.trimmed().isEmpty());
  // The answer's date and time, else the server's; read as 'DD/MM/YYYY HH24:MI:SS'.
  const QString data =
      resposta.DataAverbacao.trimmed().isEmpty()
          ? QString()
          : resposta.DataAverbacao.trimmed() + QLatin1Char(' ') + resposta.HoraAverbacao.trimmed();
  // This fragment names $3, so a statement that embeds it must bind the date text as its third
  // parameter; both updates keep the order id, XML, date, protocol for that reason. "05/03/2024"
  // and "14:07:09" arrive as "05/03/2024 14:07:09"; a blank date makes the whole text empty, even
  // if an hour came, and localtimestamp(0) is stored.
  const QString instante = QStringLiteral(
      "coalesce(to_timestamp(nullif($3, ''), 'DD/MM/YYYY HH24:MI:SS')::timestamp, "
      "localtimestamp(0))");
  // One transaction spans the insurance rows, the trip orders and the manifests, so that the
  // number cannot be committed on one and not on the others. The refusal branch returns early and
  // therefore needs its own commit.
  data::Transaction tx(s);
  if (!confirmada) {
    // The insurer's refusal is kept as its answer to the operation, so that the user can
    // read why.
    s.exec(QStringLiteral("UPDATE zorva_fis.cte_seguro SET situacao_averbacao = 'P', ") +
               (cancelamento ? QStringLiteral("xml_retorno_cancelamento")
                             : QStringLiteral("xml_retorno_averbacao")) +
               QStringLiteral(" = coalesce(nullif($2, ''), ") +
               (cancelamento ? QStringLiteral("xml_retorno_cancelamento")
                             : QStringLiteral("xml_retorno_averbacao")) +
               QStringLiteral(") WHERE id_cte = $1 AND responsavel_seguro = 4"),
           {data::floatValue(id_cte), texto(resposta.XML)});
    tx.commit();
    return;
  }
  const QString protocolo = resposta.ProtocoloAverbacao.trimmed();
  if (!cancelamento) {
    // The protocol is stored trimmed, since the manifest statements compare it with
    // trim(numero_averbacao) to find a number already present. An empty protocol still sets 'A'
    // here, but adds no manifest row because of the last WHERE.
    s.exec(QStringLiteral("UPDATE zorva_fis.cte_seguro SET origem_averbacao = 'A',"
                          "       xml_retorno_averbacao = $2, numero_averbacao = $4,"
                          "       usuario_averbacao = zorva.usuario(), data_averbacao = ") +
               instante +
               QStringLiteral(", situacao_averbacao = 'A'"
                              " WHERE id_cte = $1 AND responsavel_seguro = 4"),
           {data::floatValue(id_cte), texto(resposta.XML), texto(data), texto(protocolo)});
    // The trip orders of the CT-e insured with the same insurer.
    s.exec(QStringLiteral(
               "UPDATE zorva_fis.cte_viagem_pedido_seguro ps SET numero_averbacao = $2"
               "  FROM zorva_fis.cte_viagem_pedido vp"
               " WHERE ps.id_cte_viagem_pedido = vp.id_cte_viagem_pedido AND vp.id_cte = $1"
               "   AND ps.id_seguradora IN (SELECT cs.id_seguradora FROM zorva_fis.cte_seguro cs"
               "                             WHERE cs.id_cte = $1 AND cs.responsavel_seguro = 4)"),
           {data::floatValue(id_cte), texto(protocolo)});
    // Each manifest that carries the CT-e and holds no registration of this number gets
    // it on its first insurance row (the one of the CT-e's insurer first).
    s.exec(QStringLiteral(
               "INSERT INTO zorva_fis.mdfe_seguro_averbacao"
               "  (id_mdfe_seguro_averbacao, id_mdfe_seguro, numero_averbacao)"
               " SELECT nextval('zorva_fis.sq_mdfe_seguro_averbacao'), p.id_mdfe_seguro, $2"
               "   FROM (SELECT DISTINCT ON (ms.id_mdfe) ms.id_mdfe_seguro"
               "           FROM zorva_fis.mdfe_seguro ms"
               "          WHERE ms.id_mdfe IN (SELECT d.id_mdfe FROM zorva_fis.mdfe_documento d"
               "                                WHERE d.id_cte = $1)"
               "            AND NOT EXISTS (SELECT 1 FROM zorva_fis.mdfe_seguro o"
               "                              JOIN zorva_fis.mdfe_seguro_averbacao a"
               "                                ON a.id_mdfe_seguro = o.id_mdfe_seguro"
               "                             WHERE o.id_mdfe = ms.id_mdfe"
               "                               AND trim(a.numero_averbacao) = $2)"
               "          ORDER BY ms.id_mdfe,"
               "                   ms.id_seguradora IS DISTINCT FROM"
               "                     (SELECT cs.id_seguradora FROM zorva_fis.cte_seguro cs"
               "                       WHERE cs.id_cte = $1 AND cs.responsavel_seguro = 4"
               "                       ORDER BY cs.id_cte_seguro LIMIT 1),"
               "                   ms.id_mdfe_seguro) p"
               "  WHERE $2 <> ''"),
           {data::floatValue(id_cte), texto(protocolo)});
  } else {
    // The registration number the manifests carry is the one stored before the
    // cancellation replaces it.
    s.exec(QStringLiteral("DELETE FROM zorva_fis.mdfe_seguro_averbacao a"
                          " USING zorva_fis.mdfe_seguro ms"
                          " WHERE a.id_mdfe_seguro = ms.id_mdfe_seguro"
                          "   AND ms.id_mdfe IN (SELECT d.id_mdfe FROM zorva_fis.mdfe_documento d"
                          "                       WHERE d.id_cte = $1)"
                          "   AND trim(a.numero_averbacao) IN"
                          "       (SELECT trim(cs.numero_averbacao) FROM zorva_fis.cte_seguro cs"
                          "         WHERE cs.id_cte = $1 AND cs.responsavel_seguro = 4"
                          "           AND cs.numero_averbacao IS NOT NULL"
                          "        UNION SELECT $2)"),
           {data::floatValue(id_cte), texto(protocolo)});
    s.exec(QStringLiteral("UPDATE zorva_fis.cte_seguro SET xml_retorno_cancelamento = $2,"
                          "       numero_averbacao = $4, usuario_cancelamento = zorva.usuario(),"
                          "       data_cancelamento = ") +
               instante +
               QStringLiteral(", situacao_averbacao = 'C'"
                              " WHERE id_cte = $1 AND responsavel_seguro = 4"),
           {data::floatValue(id_cte), texto(resposta.XML), texto(data), texto(protocolo)});
  }
  tx.commit();
}

void gravarFalhaAverbacao(data::Session& s, double id_cte) {
  // No answer of the insurer came: the registration is pending, and the insurer's answer
  // columns keep what the insurer last said (the failure's text is the red line's), so
  // that the pending-resend run never takes a failure for an answer.
  data::Transaction tx(s);
  // A row at 'A' also goes to 'P'. When the cancellation of a registered CT-e times out, its
  // xml_retorno_averbacao is still filled, so selecionarCTeAverbacaoPendente can find it in a
  // later run.
  s.exec(QStringLiteral("UPDATE zorva_fis.cte_seguro SET situacao_averbacao = 'P'"
                        " WHERE id_cte = $1 AND responsavel_seguro = 4"),
         {data::floatValue(id_cte)});
  tx.commit();
}

QList<CTeSelecionado> selecionarCTeAverbacaoPendente(data::Session& s) {
  // The first row by id_cte_seguro with responsavel_seguro = 4 stands for the CT-e, and a null
  // situation counts as 'P'. A filled xml_retorno_averbacao is required, so a CT-e whose
  // registration never got a stored answer is left out. With numero_dia_envio = 3, a run on 10
  // March takes issue dates from 7 March on; null counts as 0 and takes them from today on.
  const data::Result r = s.exec(QStringLiteral(
      "SELECT c.id_cte FROM zorva_fis.cte c"
      "  JOIN LATERAL (SELECT s.situacao_averbacao, s.xml_retorno_averbacao, s.id_seguradora"
      "                  FROM zorva_fis.cte_seguro s"
      "                 WHERE s.id_cte = c.id_cte AND s.responsavel_seguro = 4"
      "                 ORDER BY s.id_cte_seguro LIMIT 1) s ON true"
      "  JOIN zorva_fis.seguradora g ON g.id_seguradora = s.id_seguradora"
      " WHERE c.situacao = 'C' AND coalesce(s.situacao_averbacao, 'P') = 'P'"
      "   AND s.xml_retorno_averbacao IS NOT NULL AND g.bo_enviar_averbacao_pendente = 1"
      "   AND c.data_emissao >= current_date - coalesce(g.numero_dia_envio, 0)::int"
      " ORDER BY c.id_cte"));
  QList<double> ids;
  for (int i = 0; i < r.rowCount(); ++i) ids << r.value(i, 0).toDouble();
  return lerCTeSelecionados(s, ids);
}

// The CT-e's own situation picks the operation: "C" cancels the registration, anything else
// registers. A CT-e skipped for lack of web service or XML leaves no log line and no change in its
// rows.
void processarAverbacoes(const edocs::Execucao& e, const QList<CTeSelecionado>& lista,
                         const FabricaSeguradora& fabrica) {
  data::Session& s = e.sessao;
  std::unique_ptr<ATMWebSvrPortType> porta;
  for (const CTeSelecionado& c : lista) {
    const bool cancelamento = c.situacao == QLatin1String("C");
    const QString palavra =
        cancelamento ? QStringLiteral("Cancelamento Averbação") : QStringLiteral("Averbado");
    // The insurer's interface is made once, and only when a CT-e needs it.
    const TEnvioAverbacao envio = carregarDadosAverbacao(s, c.id_cte);
    if (!envio.utilizaWebService) continue;
    // A CT-e without the XML to send (not authorised, or no cancellation event yet) has
    // nothing the insurer could register.
    if ((cancelamento ? envio.xmlCteCancel : envio.xmlCte).trimmed().isEmpty()) continue;
    // An empty fabrica falls back to GetATMWebSvrPortType. The interface is then kept for the rest
    // of this list, while a second call of this method makes its own.
    if (!porta) porta = fabrica ? fabrica() : GetATMWebSvrPortType();
    TXMLAverbacao r;
    try {
      r = averbarCTe(s, cancelamento ? 1 : 0, c.id_cte, porta.get());
    } catch (const ErroSeguradora&) {
      // The pending mark is committed before the exception goes on, and the bare throw keeps its
      // type, which gerenciaAverbacaoSeguro needs to pick the text to log. Other exceptions, such
      // as a database error, pass without this mark.
      gravarFalhaAverbacao(s, c.id_cte);
      throw;
    }
    switch (r.tipoRetorno) {
      case trAverbado:
      case trTeste:
        registrar(e, QString(), CorLog::Verde);
        // Stored before the success line is logged, so that the log never announces a protocol
        // whose storing failed.
        gravarRetornoAverbacao(s, r, cancelamento, c.id_cte);
        registrar(e,
                  QStringLiteral("Averbação Seguro. CTe ") + r.NumDoc + QLatin1Char(' ') +
                      (r.tipoRetorno == trTeste ? QStringLiteral("Averbado") : palavra) +
                      QStringLiteral(" com Sucesso! Protocolo Averbação: ") + r.ProtocoloAverbacao,
                  CorLog::Verde);
        break;
      case trErroAverbacao:
        registrar(e, QString(), CorLog::Vermelho);
        if (r.CodigoErro == QLatin1String("001")) {
          // The storing method decides between 'A' and 'P' by the protocol. A cancellation
          // answered with "001" writes nothing, so its row keeps the situation it had.
          if (!cancelamento) gravarRetornoAverbacao(s, r, cancelamento, c.id_cte);
          registrar(e,
                    QStringLiteral("Averbação Seguro. CTe ") + r.NumDoc +
                        QStringLiteral(". Erro: ") + r.CodigoErro + QStringLiteral(" | ") +
                        r.DescCompletaErro,
                    CorLog::Vermelho);
        } else {
          // Ends as 'P' for both operations, and a refusal does not stop the list: the next CT-e
          // is still sent.
          gravarRetornoAverbacao(s, r, cancelamento, c.id_cte);
          registrar(e,
                    QStringLiteral("Averbação Seguro. CTe ") + c.numeroTexto() +
                        QStringLiteral(". Erro: ") + r.CodigoErro + QStringLiteral(" | ") +
                        r.DescCompletaErro,
                    CorLog::Vermelho);
        }
        break;
      // Neither answer is logged or stored, and the rows stay as they were.
      case trNaoUtilizaWebService:
      case trNaoPossuiSeguradora:
        break;
    }
  }
}

// An empty selection skips the status query but still sends the pending cancellations.
void gerenciaAverbacaoSeguro(const edocs::Execucao& e, JanelaCTe& janela,
                             const QList<CTeSelecionado>& selecao,
                             const FabricaSeguradora& fabrica) {
  QList<CTeSelecionado> marcados = selecao;
  try {
    // The insurer does not need the emission manager: a status that cannot be read is
    // said and the registrations go on.
    if (!selecao.isEmpty()) {
      try {
        consultarStatusServicoCTe(e, janela);
      } catch (const std::exception& x) {
        registrar(e, edocs::mensagemErro(x), CorLog::Vermelho);
      }
    }
    processarAverbacoes(e, selecao, fabrica);
    // Read only after the first pass has stored its answers, so a cancellation just refused there
    // can be sent a second time in this run. If the first pass throws, this one is not reached.
    marcados = selecionarCTeAverbacaoPendente(e.sessao);
    processarAverbacoes(e, marcados, fabrica);
    janela.marcarSelecionadosCTe(selecao);
  } catch (const std::exception& x) {
    // The failure jumped over the ticking above, so it is done here. Its own error is swallowed,
    // since otherwise it would leave this handler and the first failure would go unlogged. Only
    // the user's selection is ticked, not the pending CT-e.
    try {
      janela.marcarSelecionadosCTe(selecao);
    } catch (const std::exception&) {
    }
    // The insurer's texts never carry the credentials sent.
    const auto* f = dynamic_cast<const ErroSeguradora*>(&x);
    registrar(e, QStringLiteral("Averbação Seguro: ") + (f ? f->texto() : edocs::mensagemErro(x)),
              CorLog::Vermelho);
  }
}

// No value means the run may go on; a warning is returned only when the window has no fiscal
// control.
edocs::Verificacao verificaAverbacaoComControle(bool semControleFiscal) {
  if (!semControleFiscal) return std::nullopt;
  return edocs::Recusa::aviso(
      QStringLiteral("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! "
                     "Processo sem Controle."));
}

void averbarSeguroCTe(const edocs::Execucao& e, JanelaCTe& janela, const QList<double>& ids,
                      const FabricaSeguradora& fabrica) {
  e.progresso.limparLog();
  registrar(e, QStringLiteral("Iniciando processo de Averbação Seguro CTe..."));
  try {
    // The ids are read while the argument is built, before gerenciaAverbacaoSeguro enters its own
    // try, so a failed read is caught here and not by its red log line.
    gerenciaAverbacaoSeguro(e, janela, lerCTeSelecionados(e.sessao, ids), fabrica);
  } catch (const std::exception&) {
  }
}

}  // namespace cte
