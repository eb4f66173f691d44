/*
 * Carries out the events and outputs requested for the ticked MDF-e: cancelling, closing, adding a
 * driver, e-mailing, exporting XML and downloading PDFs. The verifica functions look only at the
 * ticked rows and are meant to run first; the event functions then read each MDF-e from the
 * database again and decide on that fresh situation. Batch events go through naSelecaoMDFe, gather
 * their warnings and error boxes in a list for the caller, and write progress to the log. When the
 * manager's answer to a cancellation or a closing cannot be read, the manager is consulted by key
 * and its reported situation decides what is recorded.
 */
#include "edocs_other/mdfe/EventosMDFe.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include "edocs/rules/XmlNFe.h"
#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/PdfManager.h"
#include "edocs/rules/CancelamentoNFe.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs_other/mdfe/ManagerMDFe.h"
#include "edocs_other/mdfe/OperacoesMDFe.h"
#include "edocs_other/mdfe/SituacaoMDFe.h"
#include "edocs_other/rules/OperacoesTransporte.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"
#include "platform/system/FileError.h"
#include "platform/system/SafeFile.h"

namespace mdfe {

using edocs::CorLog;
using edocs::ErroEdoc;
using edocs::mensagemErro;
using edocs::TRetornoManager;

namespace {

void registrar(const edocs::Execucao& e, const QString& texto, CorLog cor = CorLog::Preto) {
  e.progresso.exibirLog(texto, cor);
}

const QString kSelecione = QStringLiteral("Atenção! Selecione uma MDFe para prosseguir! ");
const QString kErroEvento = QStringLiteral(
    "Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a mensagem destacada em vermelho "
    "no campo \"Progresso\" !");

// What the events read of one MDF-e (Q_CancelamentoMDFe and Q_EncerramentoMDFe).
struct MDFeEvento {
  // Stays false when the id has no row, so a missing MDF-e can be told from one whose columns are
  // blank.
  bool existe = false;
  QString situacao, chave, numero;
  // ler fills the date and time, protocol, closing date and the issuer's state and municipality;
  // the driver's name and CPF are not read here.
  EventoMDFe e;
};

// Reads everything an event needs in one query, so the situation tested and the key sent belong to
// the same read. The event time comes from the database clock, with its offset appended: a session
// three hours behind UTC ends in "-03:00". The closing date is the stored one, or the current day
// when none is stored.
MDFeEvento ler(data::Session& s, double id) {
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT v.situacao_mdfe, v.chave_acesso, v.numero_mdfe,"
          "       to_char(sysdate(), 'YYYY-MM-DD\"T\"HH24:MI:SS') || to_char(now(), 'TZH:TZM'),"
          "       m.numero_protocolo,"
          "       to_char(coalesce(m.data_encerramento, sysdate()), 'YYYY-MM-DD'),"
          "       v.emitente_uf_codigo_ibge, v.emitente_municipio_codigo"
          "  FROM zorva_fis.v_mdfe v JOIN zorva_fis.mdfe m ON m.id_mdfe = v.id_mdfe"
          " WHERE v.id_mdfe = $1"),
      {{id, data::FieldType::Float}});
  MDFeEvento m;
  // The texts stay empty here, so a caller that only compares the situation with "A" turns a
  // missing MDF-e away as well.
  if (r.rowCount() == 0) return m;
  m.existe = true;
  m.situacao = r.text(0, 0);
  m.chave = r.text(0, 1);
  m.numero = r.text(0, 2);
  m.e.dhEvento = r.text(0, 3);
  m.e.numProtocolo = r.text(0, 4);
  m.e.dataEncerramento = r.text(0, 5);
  m.e.codUf = r.text(0, 6);
  m.e.codMunicipio = r.text(0, 7);
  return m;
}

// Undoes the "processing" mark once it is known that the cancellation did not happen. The
// condition on 'P' keeps a situation that something else has changed meanwhile from being
// overwritten with 'A'. It opens its own transaction on the session, so callers end theirs first.
void voltarAutorizada(data::Session& s, double id) {
  data::Transaction tx(s);
  s.exec(QStringLiteral(
             "UPDATE zorva_fis.mdfe SET situacao = 'A' WHERE id_mdfe = $1 AND situacao = 'P'"),
         {{id, data::FieldType::Float}});
  tx.commit();
}

// Builds the text for the one case where manager and database may disagree: the event was accepted
// but storing it failed. It names the key because consulting it is how the user settles the
// matter.
QString emDuvida(const QString& evento, const MDFeEvento& m, const QString& erro) {
  return QStringLiteral("O Manager eDoc aceitou o ") + evento + QStringLiteral(" do MDFe ") +
         m.numero + QStringLiteral(", mas a gravação no banco de dados não foi confirmada (") +
         erro +
         QStringLiteral(
             "). A situação do MDFe está em dúvida: utilize o botão Resolver para "
             "consultar a chave ") +
         m.chave + QStringLiteral(" no Manager eDoc.");
}

// The ticked MDF-e outside the allowed situations, by number.
QStringList fora(const QList<MDFeSelecionado>& selecao, const QStringList& permitidas) {
  // With "A" and "E" allowed, ticked rows 10 (A), 11 (D) and 12 (C) give "11", "12". An empty
  // selection gives an empty list, just like one that is wholly allowed, so callers test for
  // emptiness separately.
  QStringList n;
  for (const MDFeSelecionado& m : selecao)
    if (!permitidas.contains(m.situacao)) n << m.numeroTexto();
  return n;
}

}  // namespace

// ---- cancellation -----------------------------------------------------------------

void naSelecaoMDFe(const edocs::Execucao& e, JanelaMDFe& janela,
                   const QList<MDFeSelecionado>& selecao, const std::function<void()>& passos) {
  // The selection is captured by reference and read only when the callback runs.
  // inserirCondutorMDFe depends on this: it passes a list that is still empty and fills it inside
  // its steps.
  transporte::naSelecaoEvento(e.progresso, passos, [&] { janela.marcarSelecionadosMDFe(selecao); });
}

edocs::Verificacao verificaSelecaoCancelamentoMDFe(const QList<MDFeSelecionado>& selecao) {
  const QStringList n = fora(selecao, {QStringLiteral("A"), QStringLiteral("E")});
  if (!n.isEmpty())
    return edocs::Recusa::aviso(
        QStringLiteral("Não é permitido o cancelamento da(s) MDFe(s) ") + n.join(u',') +
        QStringLiteral(" pois somente é permitido o cancelamento de MDFe Autorizadas! "));
  if (selecao.isEmpty()) return edocs::Recusa::aviso(kSelecione);
  return std::nullopt;
}

QList<edocs::Recusa> cancelarSelecaoMDFe(const edocs::Execucao& e, JanelaMDFe& janela,
                                         const QList<MDFeSelecionado>& selecao,
                                         const QString& justificativa) {
  QList<edocs::Recusa> mensagens;
  naSelecaoMDFe(e, janela, selecao, [&] {
    consultarStatusServicoMDFe(e, janela);
    // A warning returns normally and the loop goes on to the next MDF-e; an exception leaves the
    // loop, so the ones after it are not sent.
    for (const MDFeSelecionado& m : selecao) cancelarMDFe(e, m.id_mdfe, justificativa, mensagens);
    // Reached only when no step threw; after a failure the rows are ticked through the callback
    // given in naSelecaoMDFe.
    janela.marcarSelecionadosMDFe(selecao);
  });
  return mensagens;
}

// Works in three stages: mark the MDF-e as processing, ask the manager, then store the result in a
// transaction. Each way out of the request settles the mark: stored as cancelled, put back to
// authorised, or deliberately left in processing when the manager's state is unknown or neither of
// the two.
void cancelarMDFe(const edocs::Execucao& e, double id, const QString& justificativa,
                  QList<edocs::Recusa>& mensagens) {
  data::Session& s = e.sessao;
  const MDFeEvento m = ler(s, id);
  // The ticked row may be older than the database, so the situation is tested again here. A closed
  // MDF-e, which the selection check lets through, ends at this point with a warning and without a
  // request.
  if (!m.existe || m.situacao != QLatin1String("A")) {
    mensagens << edocs::Recusa::aviso(QStringLiteral(
        "Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!"));
    return;
  }
  // Must come before the transaction below: the mark has to survive its rollback, and
  // voltarAutorizada only acts on a row that is in 'P'.
  setarSituacaoMDFeProcessamento(s, id);
  registrar(e, QStringLiteral("Configurando Cancelamento..."));
  ManagerMDFe mg(e.manager);
  // Separates a database failure before the manager's acceptance, which is a plain error, from one
  // after it, which leaves the MDF-e in doubt.
  bool aceito = false;
  QString mensagem;
  try {
    data::Transaction tx(s);
    registrar(e, QStringLiteral("Carregando dados Cancelamento..."));
    registrar(e, QStringLiteral("Recebendo Retorno..."));
    QString resposta;
    try {
      resposta = mg.cancela(m.chave, justificativa, m.e.dhEvento);
    } catch (const edocs::ErroManagerEdoc& x) {
      // No readable answer: what the manager now holds decides, without our locks.
      tx.rollback();
      registrar(e, QStringLiteral("O Manager eDoc não confirmou o cancelamento: ") + x.mensagem(),
                CorLog::Vermelho);
      // Only a definite answer changes the mark: "C" is recorded as cancelled and "A" returns the
      // row to authorised. A failed consultation or any other situation leaves it in processing,
      // because a new request could otherwise be made for an MDF-e whose state is unknown.
      TRetornoManager r;
      try {
        r = consultarMDFeManager(e, m.chave, id);
      } catch (const std::exception& c) {
        throw ErroEdoc(
            QStringLiteral("Não foi possível consultar o MDFe no Manager eDoc: ") +
            mensagemErro(c) +
            QStringLiteral(". O MDFe fica em processamento até ser consultado (Resolve)."));
      }
      if (r.situacao == QLatin1String("C")) {
        setarSituacaoMDFeCancelado(e, id, m.chave);
        registrar(e, QStringLiteral("O Manager eDoc informa o MDFe como cancelado."),
                  CorLog::Verde);
        // The cancellation has been recorded from the manager's data, so the parsing and the
        // update below, which need the answer that never came, are skipped.
        return;
      }
      if (r.situacao == QLatin1String("A")) {
        voltarAutorizada(s, id);
        throw ErroEdoc(
            QStringLiteral("O MDFe continua Autorizado no Manager eDoc e não foi "
                           "cancelado; o cancelamento pode ser solicitado novamente."));
      }
      throw ErroEdoc(
          QStringLiteral("Situação do MDFe no Manager eDoc: ") + r.situacao +
          QStringLiteral(". O MDFe fica em processamento até ser consultado (Resolve)."));
    }
    // protocol, return code, message
    const QString d = e.manager.conexao().delimitador();
    // With "|" as delimiter, "987|135|Evento|registrado" gives protocol "987", code "135" and
    // message "Evento|registrado": the rest is joined again because the message may contain the
    // delimiter itself. A short answer is harmless to read, since value() gives an empty string
    // for a missing field.
    const QStringList campos = resposta.trimmed().split(d);
    const QString protocolo = campos.value(0).trimmed();
    const QString codigo = campos.value(1).trimmed();
    mensagem = campos.mid(2).join(d);
    // Anything other than exactly "135" counts as a refusal, including the empty code of an answer
    // with too few fields.
    if (codigo != QLatin1String("135")) {
      // The authority refused: the MDF-e stays authorised.
      tx.rollback();
      // Runs after the rollback because it opens and commits a transaction of its own on the same
      // session.
      voltarAutorizada(s, id);
      // A blank message would leave the user with an empty error, so the code is shown instead:
      // "987|999" gives "Cancelamento recusado pelo Manager eDoc (código 999)".
      throw ErroEdoc(mensagem.trimmed().isEmpty()
                         ? QStringLiteral("Cancelamento recusado pelo Manager eDoc (código ") +
                               codigo + u')'
                         : mensagem);
    }
    // Set before the update, not after the commit: from here on the manager holds the
    // cancellation, whatever happens in the database.
    aceito = true;
    s.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET numero_protocolo_cancelamento = $2,"
                          " justificativa_cancelamento = $3,"
                          " usuario_cancelamento = trim(zorva.usuario()), situacao = 'C'"
                          " WHERE id_mdfe = $1"),
           {{id, data::FieldType::Float}, {protocolo}, {justificativa}});
    tx.commit();
  } catch (const data::DatabaseError& x) {
    // An accepted event gets the in-doubt text in both the log and the error box. Before
    // acceptance the log shows the database's message and the box only points to it.
    const QString texto =
        aceito ? emDuvida(QStringLiteral("cancelamento"), m, x.message()) : x.message();
    registrar(e, texto, CorLog::Vermelho);
    mensagens << edocs::Recusa::erro(aceito ? texto : kErroEvento);
    // Thrown on so that the batch stops here instead of going on to the next MDF-e.
    throw ErroEdoc(texto);
  }
  registrar(e, QString(), CorLog::Verde);
  registrar(e, mensagem, CorLog::Verde);
  // The event's XML and date, as the manager keeps them; the cancellation stands without.
  try {
    setarSituacaoMDFeCancelado(e, id, m.chave);
  } catch (const std::exception& x) {
    // Only logged, not thrown: the 'C' is already committed, and throwing would report a completed
    // cancellation as failed and stop the batch.
    registrar(e, mensagemErro(x), CorLog::Vermelho);
  }
}

// ---- closing ------------------------------------------------------------------------

edocs::Verificacao verificaSelecaoEncerramentoMDFe(const QList<MDFeSelecionado>& selecao) {
  // The situation is not checked here; encerrarMDFe tests it for each MDF-e and adds a warning for
  // those that are not authorised.
  if (selecao.isEmpty()) return edocs::Recusa::aviso(kSelecione);
  return std::nullopt;
}

QList<edocs::Recusa> encerrarSelecaoMDFe(const edocs::Execucao& e, JanelaMDFe& janela,
                                         const QList<MDFeSelecionado>& selecao) {
  QList<edocs::Recusa> mensagens;
  naSelecaoMDFe(e, janela, selecao, [&] {
    consultarStatusServicoMDFe(e, janela);
    // As in the cancellation, a warning lets the loop continue and a failure ends it.
    for (const MDFeSelecionado& m : selecao) encerrarMDFe(e, m.id_mdfe, mensagens);
    janela.marcarSelecionadosMDFe(selecao);
  });
  return mensagens;
}

// Unlike cancelarMDFe, this neither marks the MDF-e as processing nor opens a transaction. The
// outcome is taken from a consultation after the request and handed to setarSituacaoMDFeEncerrada.
void encerrarMDFe(const edocs::Execucao& e, double id, QList<edocs::Recusa>& mensagens) {
  data::Session& s = e.sessao;
  const MDFeEvento m = ler(s, id);
  if (!m.existe || m.situacao != QLatin1String("A")) {
    mensagens << edocs::Recusa::aviso(QStringLiteral(
        "Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!"));
    return;
  }
  registrar(e, QStringLiteral("Configurando Encerramento..."));
  ManagerMDFe mg(e.manager);
  QString resposta;
  try {
    registrar(e, QStringLiteral("Carregando dados Encerramento..."));
    registrar(e, QStringLiteral("Recebendo Retorno..."));
    try {
      // The returned text does not decide anything; the consultation below tells whether the MDF-e
      // is closed.
      resposta = mg.encerra(m.chave, m.e);
    } catch (const edocs::ErroManagerEdoc&) {
      // Without a readable answer the manager's state decides.
      const TRetornoManager r = consultarMDFeManager(e, m.chave, id);
      // The bare throw passes on the manager's original error, which says more than the situation
      // just consulted. If the consultation itself fails, its error takes the place of the
      // original.
      if (r.situacao != QLatin1String("E")) throw;
      registrar(e, QStringLiteral("O Manager eDoc informa o MDFe como encerrado."), CorLog::Verde);
    }
    registrar(e, QStringLiteral("Processando retorno..."));
    // Consulted on both paths, so a closing found after an unreadable answer is stored and shown
    // in the same way as a normal one.
    TRetornoManager r = consultarMDFeManager(e, m.chave, id);
    // Called before the test below, so the manager's answer has already been handed over when a
    // situation other than "E" is reported as an error.
    setarSituacaoMDFeEncerrada(s, r);
    if (r.situacao != QLatin1String("E"))
      throw ErroEdoc(QStringLiteral("O Manager eDoc não informa o MDFe ") + m.numero +
                     QStringLiteral(" como encerrado (situação ") + r.situacao +
                     QStringLiteral("); utilize o botão Resolver para consultá-lo novamente."));
    exibirRetornoMDFe(e.progresso, r);
  } catch (const std::exception& x) {
    // The red line is the run's (naSelecaoMDFe), written once.
    mensagens << edocs::Recusa::erro(
        QStringLiteral("Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a "
                       "mensagem destacada em vermelho no campo \"Progresso\" !"));
    edocs::falhaEdoc(mensagemErro(x));
  }
}

// ---- driver -------------------------------------------------------------------------

QList<edocs::Recusa> inserirCondutorMDFe(const edocs::Execucao& e, JanelaMDFe& janela,
                                         const QString& codigo, const QList<double>& ids) {
  data::Session& s = e.sessao;
  QList<edocs::Recusa> mensagens;
  // Starts empty because only ids are given. A failure before it is filled therefore has no rows
  // to tick again.
  QList<MDFeSelecionado> selecao;
  naSelecaoMDFe(e, janela, selecao, [&] {
    // The code is compared as text, so input such as "12a" simply finds no row instead of failing
    // a conversion; it also means "007" does not match a stored 7. The entity's name is preferred,
    // and the employee's is used when that is null.
    const data::Result c = s.exec(
        QStringLiteral("SELECT e.id_entidade, zorva.so_numero(e.cnpj_cpf), coalesce(e.nome, f.nome)"
                       "  FROM zorva_rh.funcionario f JOIN zorva_ven.entidade e ON e.id_entidade = "
                       "f.id_entidade"
                       " WHERE CAST(f.codigo_funcionario AS text) = $1"),
        {{codigo}});
    registrar(e, QStringLiteral("Configurando a Inserção do Condutor..."));
    if (c.rowCount() == 0) {
      registrar(e, QStringLiteral("Condutor ") + codigo + QStringLiteral("não localizado..."),
                CorLog::Vermelho);
      // Ends the run normally: the red line is the only notice, no message goes back to the caller
      // and no row is ticked again.
      return;
    }
    // One event object serves the whole loop. The driver's data is set once here, while the time
    // and protocol are replaced for each MDF-e below.
    EventoMDFe ev;
    ev.nomeCondutor = c.text(0, 2);
    ev.cpfCondutor = c.text(0, 1);
    const QVariant entidade = c.value(0, 0);
    // Read from the database by id; from here on the failure callback has these rows to tick.
    selecao = lerMDFeSelecionados(s, ids);
    for (const MDFeSelecionado& sel : selecao) {
      const MDFeEvento m = ler(s, sel.id_mdfe);
      // One MDF-e that is not authorised ends the whole run, whereas a cancellation skips it and
      // continues. Drivers already added to earlier MDF-e stay, since each was committed on its
      // own.
      if (m.situacao != QLatin1String("A")) {
        mensagens << edocs::Recusa::aviso(
            QStringLiteral("Atenção! Somente é permitido inserir um novo condutor para "
                           "uma MDFe na situação \"Autorizada\"!"));
        e.progresso.limparLog();
        return;
      }
      registrar(e, QStringLiteral("Configurando a Inserção do Condutor..."));
      ev.dhEvento = m.e.dhEvento;
      ev.numProtocolo = m.e.numProtocolo;
      ManagerMDFe mg(e.manager);
      bool aceito = false;
      try {
        // One transaction for each MDF-e, so a failure leaves the earlier inclusions in place.
        data::Transaction tx(s);
        // The row first, so that only the commit is left once the manager accepted.
        s.exec(QStringLiteral("INSERT INTO zorva_fis.mdfe_motorista (id_mdfe_motorista, id_mdfe,"
                              " id_entidade, nome, cpf)"
                              " VALUES (nextval('zorva_fis.sq_mdfe_motorista'), $1, $2, $3, $4)"),
               {{sel.id_mdfe, data::FieldType::Float},
                {entidade, data::FieldType::Float},
                {ev.nomeCondutor},
                {ev.cpfCondutor}});
        registrar(e, QStringLiteral("Carregando dados Condutor..."));
        registrar(e, QStringLiteral("Recebendo Retorno..."));
        // A normal return counts as acceptance; an exception skips the commit, and the driver's
        // row is not confirmed.
        mg.incluiCondutor(m.chave, ev);
        aceito = true;
        tx.commit();
        registrar(e,
                  QStringLiteral("Condutor ") + ev.nomeCondutor +
                      QStringLiteral(" incluído no MDFe ") + m.numero + u'.',
                  CorLog::Verde);
      } catch (const std::exception& x) {
        // Same distinction as in cancelarMDFe: once accepted, a failure can only concern the
        // commit, so the text says the MDF-e is in doubt.
        const QString texto = aceito ? emDuvida(QStringLiteral("novo condutor"), m, mensagemErro(x))
                                     : mensagemErro(x);
        registrar(e, texto, CorLog::Vermelho);
        mensagens << edocs::Recusa::erro(aceito ? texto : kErroEvento);
        edocs::falhaEdoc(texto);
      }
    }
    janela.marcarSelecionadosMDFe(selecao);
  });
  return mensagens;
}

// ---- e-mail, export, preview ---------------------------------------------------------

QStringList emailsMDFe(data::Session& s, double id) {
  // Gathers the entities from four sources: the addressees of the CT-e, those of the invoices,
  // those of documents linked to neither, and the issuer. Addresses that differ only in case or
  // outer spaces count as one, and which spelling is kept is not fixed. PostgreSQL requires ORDER
  // BY to start with the DISTINCT ON expression, so the two must change together.
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT DISTINCT ON (lower(trim(em.email))) trim(em.email)"
          "  FROM (SELECT c.destinatario_id_entidade AS id_entidade"
          "          FROM zorva_fis.mdfe_documento d JOIN zorva_fis.cte c ON c.id_cte = d.id_cte"
          "         WHERE d.id_mdfe = $1"
          "        UNION SELECT zorva_nfe.entidade_destinatario(d.id_nota_fiscal)"
          "          FROM zorva_fis.mdfe_documento d"
          "         WHERE d.id_mdfe = $1 AND d.id_nota_fiscal IS NOT NULL"
          "        UNION SELECT d.destinatario_id_entidade FROM zorva_fis.mdfe_documento d"
          "         WHERE d.id_mdfe = $1 AND d.id_cte IS NULL AND d.id_nota_fiscal IS NULL"
          "        UNION SELECT v.emitente_id_entidade FROM zorva_fis.v_mdfe v"
          "         WHERE v.id_mdfe = $1) e"
          "  JOIN zorva_ven.entidade_email em ON em.id_entidade = e.id_entidade"
          " WHERE em.tipo_mail = 'FA' AND trim(em.email) <> ''"
          " ORDER BY lower(trim(em.email))"),
      {{id, data::FieldType::Float}});
  QStringList l;
  for (int i = 0; i < r.rowCount(); ++i) l << r.text(i, 0);
  return l;
}

edocs::Verificacao verificaSelecaoEmailMDFe(const QList<MDFeSelecionado>& selecao) {
  const QStringList n = fora(selecao, {QStringLiteral("A"), QStringLiteral("C")});
  if (!n.isEmpty())
    return edocs::Recusa::aviso(
        QStringLiteral("Para a(s) mdfe(s) ") + n.join(u',') +
        QStringLiteral(" selecionada(s) não é permitido envio de email! Somente é "
                       "permitido enviar e-mail de MDFes Autorizadas ou Canceladas! "));
  if (selecao.isEmpty()) return edocs::Recusa::aviso(kSelecione);
  return std::nullopt;
}

void reenviarEmailMDFe(const edocs::Execucao& e, const QList<MDFeSelecionado>& selecao) {
  ManagerMDFe mg(e.manager);
  for (const MDFeSelecionado& m : selecao) {
    registrar(e, QStringLiteral("Configurando envio de email..."));
    registrar(e, QStringLiteral("Carregando parâmetros..."));
    try {
      // Inside the loop's try, so a failed query or sending is logged and the next MDF-e still
      // gets its turn.
      const QStringList enderecos = emailsMDFe(e.sessao, m.id_mdfe);
      // Having no address is logged but is not a failure; the sending loop below then has nothing
      // to do.
      if (enderecos.isEmpty())
        registrar(e,
                  QStringLiteral("MDFe ") + m.numeroTexto() +
                      QStringLiteral(": nenhum email do tipo Faturamento nos destinatários "
                                     "nem no emitente."),
                  CorLog::Vermelho);
      for (const QString& email : enderecos) {
        registrar(e, QStringLiteral("Enviando email..."));
        QString resposta = mg.email(m.chave_acesso, email);
        registrar(e, QStringLiteral("Recuperando retorno..."));
        // Drops the success marker so that only the readable part is logged: "OK,Email enviado"
        // becomes "Email enviado". Each occurrence is removed, not just a leading one.
        resposta.remove(QStringLiteral("OK,"));
        registrar(e,
                  resposta.trimmed() + QStringLiteral("! MDFe: ") + m.numeroTexto() +
                      QStringLiteral(" ! Destinatário :") + email,
                  CorLog::Verde);
      }
    } catch (const std::exception& x) {
      // The other addresses of this MDF-e are left.
      registrar(e, mensagemErro(x), CorLog::Vermelho);
    }
  }
}

void exportarXmlMDFe(const edocs::Execucao& e, const QString& chave, const QString& pasta) {
  registrar(e, QStringLiteral("Recuperando XML"));
  try {
    ManagerMDFe mg(e.manager);
    // The key names the file: only its digits and letters, never a path of its own.
    static const QRegularExpression valida(QStringLiteral("^[0-9A-Za-z]+$"));
    // The pattern needs at least one character, so an empty key is refused too. This test and the
    // folder test come before the request, so bad input costs no call to the manager.
    if (!valida.match(chave).hasMatch())
      throw ErroEdoc(QStringLiteral("Chave de acesso inválida: \"%1\".").arg(chave));
    if (pasta.trimmed().isEmpty())
      throw ErroEdoc(QStringLiteral("A pasta de destino do XML não foi informada!"));
    const QString xml = mg.xml(chave);
    if (xml.trimmed().isEmpty())
      throw ErroEdoc(QStringLiteral("O Manager eDoc não devolveu o XML."));
    // Only the XML of the MDF-e asked for is kept.
    const QString problema =
        edocs::documents::problemaXmlDocumento(xml, chave, edocs::documents::modeloMDFe());
    // An empty string means no problem was found; otherwise the text gives the reason and nothing
    // is written to disk.
    if (!problema.isEmpty())
      throw ErroEdoc(QStringLiteral("O Manager eDoc não devolveu o XML do MDF-e %1: %2.")
                         .arg(chave, problema));
    const QString destino = QDir(pasta).filePath(chave + QStringLiteral(".xml"));
    try {
      sys::writeFile(destino, xml.toUtf8());
    } catch (const sys::WriteError& w) {
      // Reworded to include the full destination, so the user can see which file could not be
      // written.
      throw ErroEdoc(QStringLiteral("Não foi possível gravar ") + destino + QStringLiteral(": ") +
                     w.text());
    }
  } catch (const std::exception& x) {
    // Puts one common heading before each failure above, for example "Problemas ao exportar XML!"
    // followed on a new line by "A pasta de destino do XML não foi informada!".
    edocs::falhaEdoc(QStringLiteral("Problemas ao exportar XML!\r") + mensagemErro(x));
  }
}

edocs::Verificacao verificaSelecaoExportaXMLMDFe(const QList<MDFeSelecionado>& selecao) {
  const QStringList n = fora(selecao, {QStringLiteral("A"), QStringLiteral("C")});
  if (!n.isEmpty())
    return edocs::Recusa::aviso(
        QStringLiteral("O(s) MDFe(s) ") + n.join(u',') +
        QStringLiteral(" selecionado(s) não podem ser exportados! Somente é permitido "
                       "exportar XML de MDFes Autorizados ou Cancelados! "));
  if (selecao.isEmpty()) return edocs::Recusa::aviso(kSelecione);
  return std::nullopt;
}

edocs::Verificacao exportarXmlSelecaoMDFe(const edocs::Execucao& e,
                                          const QList<MDFeSelecionado>& selecao,
                                          const QString& pasta) {
  try {
    // The first failure ends the loop; files already written for earlier MDF-e remain in the
    // folder.
    for (const MDFeSelecionado& m : selecao) exportarXmlMDFe(e, m.chave_acesso, pasta);
  } catch (const std::exception& x) {
    registrar(e, mensagemErro(x), CorLog::Vermelho);
    return edocs::Recusa::erro(mensagemErro(x));
  }
  return std::nullopt;
}

edocs::Verificacao verificaSelecaoObservacaoMDFe(const QList<MDFeSelecionado>& selecao) {
  if (selecao.isEmpty())
    return edocs::Recusa::aviso(QStringLiteral("Selecione um mdfe para prosseguir!"));
  // A single row outside "D" refuses the whole selection, and the message does not name it.
  if (!fora(selecao, {QStringLiteral("D")}).isEmpty())
    return edocs::Recusa::aviso(
        QStringLiteral("Somente é permitido alterar observações de MDFe em digitaçao!"));
  return std::nullopt;
}

QString observacaoMDFe(data::Session& s, double id) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT informacao_complementar FROM zorva_fis.mdfe WHERE id_mdfe = $1"),
      {{id, data::FieldType::Float}});
  // An id without a row gives an empty text, not an error.
  return r.rowCount() ? r.text(0, 0) : QString();
}

edocs::Verificacao verificaSelecaoImpressaoMDFe(const QList<MDFeSelecionado>& selecao) {
  if (selecao.isEmpty())
    return edocs::Recusa::aviso(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"));
  return std::nullopt;
}

PreviewMDFe previewMDFe(const edocs::Execucao& e, const QList<MDFeSelecionado>& selecao,
                        const QString& pasta) {
  PreviewMDFe p;
  try {
    ManagerMDFe mg(e.manager);
    QStringList pulados, arquivos;
    for (const MDFeSelecionado& m : selecao) {
      // The situation only matters when forma_emissao is 1: a "D" with 1 is skipped, while the
      // same "D" with 2 is downloaded.
      const bool imprimivel = m.situacao == QLatin1String("E") ||
                              m.situacao == QLatin1String("A") ||
                              m.situacao == QLatin1String("C") || m.forma_emissao != 1;
      if (!imprimivel) {
        pulados << m.numeroTexto();
        continue;
      }
      const QString endereco = mg.enderecoPdf(m.chave_acesso);
      const QString destino = QDir(pasta).filePath(m.chave_acesso + QStringLiteral(".pdf"));
      try {
        edocs::baixarPdfManager(e.manager, endereco, destino);
      } catch (const edocs::ErroSaida& x) {
        // Turned into ErroEdoc with the same text, so the handler at the end logs it like other
        // failures.
        throw ErroEdoc(x.mensagem());
      }
      // Added only after the download has finished, so the list never names a file that failed; it
      // keeps the order of the selection.
      arquivos << destino;
    }
    // Built in any case but used only when needed: skipped numbers 7 and 9 give "Os Documentos 7,
    // 9 não serão impressos...".
    const QString aviso = QStringLiteral("Os Documentos ") + pulados.join(QStringLiteral(", ")) +
                          QStringLiteral(
                              " não serão impressos pois não se encontram Autorizados, "
                              "Cancelados ou Denegados!");
    // With nothing to open, only the warning is set; the file list and name stay empty, which the
    // caller has to expect.
    if (arquivos.isEmpty()) {
      p.mensagens << edocs::Recusa::aviso(aviso);
    } else {
      if (!pulados.isEmpty())
        p.mensagens << edocs::Recusa::aviso(
            aviso + u'\r' + QStringLiteral("OS outros Documentos Selecionados foram impressos!"));
      p.arquivos = arquivos;
      // Made from the local time down to the second, so two previews within the same second get
      // the same name.
      p.nome = QStringLiteral("MDFe") +
               QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")) +
               QStringLiteral(".pdf");
    }
  } catch (const std::exception& x) {
    registrar(e, mensagemErro(x), CorLog::Vermelho);
    // Drops the warnings and the files gathered so far, so a partial set is not opened; PDFs
    // already downloaded are not deleted here.
    return {};
  }
  return p;
}

}  // namespace mdfe
