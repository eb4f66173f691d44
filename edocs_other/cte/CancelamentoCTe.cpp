/*
 * Cancels authorised CT-e at the Manager eDoc and in the database, keeping the two in step. A run
 * goes over the selection and hands each id to the single cancellation, which rereads the row,
 * refuses on status, active MDF-e or received title, marks the CT-e as in processing and only then
 * opens the transaction that spans the request. The database work is done before the request and
 * committed after the acceptance, so a refusal can still be undone. The justification and the
 * manager's last message travel in `dados`, while the texts for the page gather in `mensagens`.
 * When the manager gives an error instead of an answer, a consultation by access key settles the
 * status.
 */
#include "edocs_other/cte/CancelamentoCTe.h"

#include "edocs_other/cte/AverbacaoCTe.h"

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/CancelamentoNFe.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs_other/cte/ManagerCTe.h"
#include "edocs_other/cte/OperacoesCTe.h"
#include "edocs_other/cte/SituacaoCTe.h"
#include "edocs_other/cte/Tx2CTe.h"
#include "edocs_other/rules/OperacoesTransporte.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"

namespace cte {

using edocs::CorLog;
using edocs::ErroEdoc;
using edocs::mensagemErro;
using edocs::TRetornoManager;

namespace {

void registrar(const edocs::Execucao& e, const QString& texto, CorLog cor = CorLog::Preto) {
  e.progresso.exibirLog(texto, cor);
}

// Fixed text for the page's error box. The particular cause is not in it but in the exception
// thrown beside it.
const QString kErroCancelamento = QStringLiteral(
    "Ocorreu um erro durante o cancelamento da CTe.\nVerifique a mensagem destacada em vermelho "
    "no campo \"Progresso\" !");

// The row as it stood before the cancellation touched it; `situacao` is not refreshed when the
// status changes later in the run.
struct CTeCancelamento {
  bool existe = false;
  QString situacao, chave_acesso, cnpj, justificativa_cancelamento, data_cancelamento_cte, fuso,
      numero;
};

// Reads the CT-e with its company. The stored cancellation date wins and the database's current
// time fills in when there is none, so the date is never empty for a row found. The columns are
// taken by position, so the SELECT list and the reads below must change together.
CTeCancelamento ler(data::Session& s, double id) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT c.situacao, c.chave_acesso, zorva.so_numero(e.cgc),"
                            "       c.justificativa_cancelamento,"
                            "       to_char(coalesce(c.data_cancelamento, sysdate()),"
                            "               'DD/MM/YYYY HH24:MI:SS'),"
                            "       zorva_fis.fuso_cte(now(), e.fuso_horario), c.numero_documento"
                            "  FROM zorva_fis.cte c"
                            "  JOIN zorva_fis.empresa e ON e.codigo_empresa = c.codigo_empresa"
                            " WHERE c.id_cte = $1"),
             {{id, data::FieldType::Float}});
  CTeCancelamento c;
  // An unknown id leaves `existe` false, which cancelarCTe reports with the same warning as a CT-e
  // that is not authorised.
  if (r.rowCount() == 0) return c;
  c.existe = true;
  c.situacao = r.text(0, 0);
  c.chave_acesso = r.text(0, 1);
  c.cnpj = r.text(0, 2);
  c.justificativa_cancelamento = r.text(0, 3);
  c.data_cancelamento_cte = r.text(0, 4);
  c.fuso = r.text(0, 5);
  c.numero = r.text(0, 6);
  return c;
}

// Puts the CT-e back to authorised in a transaction of its own, so callers roll back theirs first.
// The test on 'P' in the WHERE keeps a row that has meanwhile reached another status from being
// overwritten.
void voltarAutorizada(data::Session& s, double id) {
  data::Transaction tx(s);
  s.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A'"
                        " WHERE id_cte = $1 AND situacao = 'P'"),
         {{id, data::FieldType::Float}});
  tx.commit();
}

// The request did not give a readable answer: what the manager now holds decides. True
// when the cancellation could be recorded after all.
bool semRespostaAoCancelamento(const edocs::Execucao& e, double id, const CTeCancelamento& c,
                               const QString& motivo) {
  data::Session& s = e.sessao;
  registrar(e, QStringLiteral("O Manager eDoc não confirmou o cancelamento: ") + motivo,
            CorLog::Vermelho);
  TRetornoManager r;
  try {
    // Asked by access key, since the failed request left no protocol to go by.
    r = consultarCTeManager(e, c.chave_acesso, id);
  } catch (const std::exception& x) {
    registrar(e,
              QStringLiteral("Não foi possível consultar o CTe no Manager eDoc: ") +
                  mensagemErro(x) +
                  QStringLiteral(". O CTe fica em processamento até ser consultado (Resolve)."),
              CorLog::Vermelho);
    // The status stays 'P' because nobody knows whether the cancellation took place; going back to
    // 'A' here could hide one that did. With false, the caller rethrows the manager's original
    // error.
    return false;
  }
  if (r.situacao == QLatin1String("C")) {
    setarSituacaoCTeCancelado(e, c.chave_acesso, QStringLiteral("R"), id);
    registrar(e, QStringLiteral("O Manager eDoc informa o CTe como cancelado."), CorLog::Verde);
    return true;
  }
  if (r.situacao == QLatin1String("A")) {
    voltarAutorizada(s, id);
    registrar(e,
              QStringLiteral("O CTe continua Autorizado no Manager eDoc e não foi cancelado; o "
                             "cancelamento pode ser solicitado novamente."),
              CorLog::Vermelho);
  } else {
    registrar(e,
              QStringLiteral("Situação do CTe no Manager eDoc: ") + r.situacao +
                  QStringLiteral(". O CTe fica em processamento até ser consultado (Resolve)."),
              CorLog::Vermelho);
  }
  return false;
}

}  // namespace

// The order of the tests picks the message: unauthorised CT-e come first, then the empty
// selection, then SCAN. With statuses A, C and P ticked, the warning names the second and third,
// joined by a comma. An empty selection passes the first test with no numbers and is caught by the
// second. No value returned means the run may go on.
edocs::Verificacao verificaSelecaoCancelamentoCTe(const QList<CTeSelecionado>& selecao) {
  QStringList numeros;
  int scan = 0;
  for (const CTeSelecionado& c : selecao) {
    if (c.situacao != QLatin1String("A")) numeros << c.numeroTexto();
    if (c.forma_emissao == 3) ++scan;
  }
  if (!numeros.isEmpty())
    return edocs::Recusa::aviso(
        QStringLiteral("Não é permitido o cancelamento da(s) CTe(s) ") + numeros.join(u',') +
        QStringLiteral(" pois somente é permitido o cancelamento de CTe Autorizadas! "));
  if (selecao.isEmpty())
    return edocs::Recusa::aviso(QStringLiteral("Atenção! Selecione uma CTe para prosseguir! "));
  if (scan > 0)
    return edocs::Recusa::aviso(
        QStringLiteral("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois "
                       "existe CTe selecionada transmitida em Contigência SCAN "));
  return std::nullopt;
}

// `mensagens` lives outside the lambda, so what was collected before a failure is not lost with
// it. An exception from one CT-e leaves the loop: the later ones are not tried, and the insurance
// step is skipped too.
QList<edocs::Recusa> cancelarSelecaoCTe(const edocs::Execucao& e, JanelaCTe& janela,
                                        const QList<CTeSelecionado>& selecao,
                                        DadosCancelamentoCTe& dados) {
  QList<edocs::Recusa> mensagens;
  transporte::naSelecaoEvento(
      e.progresso,
      [&] {
        if (dados.confirmado) {
          consultarStatusServicoCTe(e, janela);
          for (const CTeSelecionado& c : selecao) cancelarCTe(e, c.id_cte, dados, mensagens);
          janela.marcarSelecionadosCTe(selecao);
        }
        QList<double> ids;
        for (const CTeSelecionado& c : selecao) ids << c.id_cte;
        // The rows are read again because `selecao` still carries the statuses from before the
        // cancellation. This step also runs when the dialog was not confirmed.
        gerenciaAverbacaoSeguro(e, janela, lerCTeSelecionados(e.sessao, ids));
      },
      [&] { janela.marcarSelecionadosCTe(selecao); });
  return mensagens;
}

// The checks before the request add a warning and return, so the run goes on with the next CT-e.
// Failures from the transaction onwards throw and end the run.
void cancelarCTe(const edocs::Execucao& e, double id, DadosCancelamentoCTe& dados,
                 QList<edocs::Recusa>& mensagens) {
  data::Session& s = e.sessao;
  const CTeCancelamento c = ler(s, id);
  if (!c.existe || c.situacao != QLatin1String("A")) {
    mensagens << edocs::Recusa::aviso(QStringLiteral(
        "Atenção! Somente é permitido cancelar uma CTe na situação \"Autorizada\"!"));
    return;
  }
  QString situacaoMDFe;
  if (edocs::possuiMDFeAtivo(s, id, 0, &situacaoMDFe)) {
    mensagens << edocs::Recusa::aviso(
        QStringLiteral("Atenção! O CTe não poderá ser cancelado pois está ligado a "
                       "um MDFe que está com a situação \"") +
        situacaoMDFe + QStringLiteral("\"!"));
    return;
  }
  if (possuiTituloRecebido(s, id)) {
    mensagens << edocs::Recusa::aviso(QStringLiteral(
        "Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por favor "
        "cancele a baixa do Titulo se quiser continuar o Cancelamento!\""));
    return;
  }
  // Done before `tx` opens, so that rolling `tx` back does not take the mark away: a CT-e whose
  // outcome is unknown must stay in 'P'.
  setarSituacaoCTeProcessamento(s, id);
  // Keeps the message of the previous CT-e from being shown for this one.
  dados.mensagemRetorno.clear();
  if (!dados.confirmado) return;
  registrar(e, QStringLiteral("Configurando Cancelamento..."));
  ManagerCTe m(e.manager);
  // Separates a database error before the manager's acceptance, when the rollback is enough, from
  // one after it, when the two sides may differ.
  bool aceito = false;
  try {
    data::Transaction tx(s);
    // Runs before the request, so that a refusal by the database stops the cancellation while the
    // manager has not been asked yet.
    const QString justificativa = cancelarCTeBanco(
        s, id, c.data_cancelamento_cte, dados.justificativa, c.justificativa_cancelamento);
    // A document issued outside the system has nothing to cancel at the manager: the database work
    // is committed and no request is sent.
    if (documentoEmitidoForaSistema(s, id) != 0) {
      tx.commit();
      registrar(e,
                QStringLiteral("CTe ") + c.numero +
                    QStringLiteral(" emitido fora do sistema: cancelado no banco de dados."),
                CorLog::Verde);
      return;
    }
    registrar(e, QStringLiteral("Carregando dados Cancelamento..."));
    registrar(e, QStringLiteral("Recebendo Retorno..."));
    QString resposta;
    try {
      resposta = m.cancela(c.chave_acesso, dados.justificativa, c.fuso);
    } catch (const edocs::ErroManagerEdoc& x) {
      // The locks are not kept while the manager is asked what became of the CT-e.
      tx.rollback();
      if (semRespostaAoCancelamento(e, id, c, x.mensagem())) return;
      throw;
    }
    // protocol, status, message
    const QString d = e.manager.conexao().delimitador();
    // With ';' as delimiter, "123;135;Evento; aceito" gives protocol 123, status 135 and the
    // message "Evento; aceito": the pieces from the third on are joined again, so a delimiter
    // inside the message survives. A missing piece reads as empty text.
    const QStringList campos = resposta.trimmed().split(d);
    const QString protocolo = campos.value(0).trimmed();
    const QString status = campos.value(1).trimmed();
    dados.mensagemRetorno = campos.mid(2).join(d);
    if (status != QLatin1String("101") && status != QLatin1String("135")) {
      // The rollback goes first, dropping the work of cancelarCTeBanco, so that the return to 'A'
      // is not part of what is undone.
      tx.rollback();
      voltarAutorizada(s, id);
      throw ErroEdoc(dados.mensagemRetorno.trimmed().isEmpty()
                         ? QStringLiteral("Cancelamento recusado pelo Manager eDoc (código ") +
                               status + u')'
                         : dados.mensagemRetorno);
    }
    // Set before the UPDATE, so that a failure of either the UPDATE or the commit is reported as a
    // doubtful outcome and not as a failed cancellation.
    aceito = true;
    s.exec(QStringLiteral("UPDATE zorva_fis.cte SET numero_protocolo_cancelamento = $2,"
                          " justificativa_cancelamento = $3,"
                          " usuario_cancelamento = trim(zorva.usuario()), situacao = 'C'"
                          " WHERE id_cte = $1"),
           {{id, data::FieldType::Float}, {protocolo}, {justificativa}});
    tx.commit();
  } catch (const data::DatabaseError& x) {
    if (aceito) {
      const QString texto =
          QStringLiteral("O Manager eDoc aceitou o cancelamento do CTe ") + c.numero +
          QStringLiteral(", mas a gravação no banco de dados não foi confirmada (") + x.message() +
          QStringLiteral(
              "). A situação do CTe está em dúvida: utilize o botão Resolver para "
              "consultar a chave ") +
          c.chave_acesso + QStringLiteral(" no Manager eDoc.");
      mensagens << edocs::Recusa::erro(texto);
      throw ErroEdoc(texto);
    }
    // The red line of a failure is the run's (cancelarSelecaoCTe), written once.
    mensagens << edocs::Recusa::erro(kErroCancelamento);
    throw ErroEdoc(x.message());
  } catch (const std::exception& x) {
    mensagens << edocs::Recusa::erro(kErroCancelamento);
    edocs::falhaEdoc(mensagemErro(x));
  }
  registrar(e, QString(), CorLog::Verde);
  registrar(e, dados.mensagemRetorno, CorLog::Verde);
  // Stands after the commit and outside the try: the row is already 'C', so an error here does not
  // add the failed-cancellation message.
  setarSituacaoCTeCancelado(e, c.chave_acesso, QStringLiteral("N"), id);
}

// Works inside the caller's transaction and commits nothing itself. Its database errors leave as
// ErroEdoc, so cancelarCTe does not handle them in its DatabaseError branch. A justification that
// is not blank is used as typed, without trimming.
QString cancelarCTeBanco(data::Session& s, double id, const QString& dataCancelamento,
                         const QString& justificativa, const QString& justificativaGravada) {
  QString usada = justificativa;
  if (usada.trimmed().isEmpty())
    usada = justificativaGravada.trimmed().isEmpty()
                ? QStringLiteral("Erro na Digitação da Nota Fiscal")
                : justificativaGravada;
  try {
    s.exec(QStringLiteral("SELECT pkg_zorva.set_usuario(trim(zorva.usuario()))"));
    s.exec(QStringLiteral("SELECT pkg_cte.cancelar_cte($1, CAST($2 AS text), 'C')"),
           {{id, data::FieldType::Float}, {dataCancelamento}});
    s.exec(QStringLiteral("UPDATE zorva_fis.cte SET justificativa_cancelamento = $2"
                          " WHERE id_cte = $1"),
           {{id, data::FieldType::Float}, {usada}});
  } catch (const data::DatabaseError& e) {
    throw ErroEdoc(e.message());
  }
  return usada;
}

// One title with any amount above zero is enough, so a partial receipt blocks the cancellation as
// well.
bool possuiTituloRecebido(data::Session& s, double id) {
  return s.exec(QStringLiteral("SELECT 1 FROM zorva_fis.cte_titulo_receber t"
                               " WHERE t.id_cte = $1"
                               "   AND pkg_titulo_receber.valor_recebido_todos("
                               "         t.sequencial_titulo_receber) > 0 LIMIT 1"),
                {{id, data::FieldType::Float}})
             .rowCount() > 0;
}

}  // namespace cte
