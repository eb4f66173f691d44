/*
 * Moves a CT-e row of zorva_fis.cte from one situation to another and brings it in line with the
 * manager's answer. aplicarRetornoCTe ties the parts together: it stores the answer's XML, then
 * calls the setter that fits the answer's situation letter. The setters pass their SQL and error
 * text to the shared transporte helpers, except the denial, which, like the XML store, opens its
 * own transaction and commits as its last step. The cancellation also hands its helper the
 * look-ups that fetch the state and the event XML from the manager.
 */
#include "edocs_other/cte/SituacaoCTe.h"

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/AplicaRetorno.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs_other/cte/ManagerCTe.h"
#include "edocs_other/cte/Tx2CTe.h"
#include "edocs_other/rules/SituacaoTransporte.h"
#include "platform/data/Session.h"

namespace cte {

using edocs::CorLog;
using edocs::ErroEdoc;
using edocs::mensagemErro;
using edocs::TRetornoManager;
using transporte::comReplicacao;
using transporte::executarSituacao;

namespace {

// Shared by the denial and the cancellation: $1 is the CT-e's id and $2 the situation letter, "G"
// or "C". The moment passed is the database server's, not this machine's.
const QString kCancelarCTe =
    QStringLiteral("SELECT pkg_cte.cancelar_cte($1, CAST(sysdate() AS timestamp), $2)");

}  // namespace

void setarSituacaoCTeProcessamento(data::Session& s, double id) {
  executarSituacao(s, QStringLiteral("Problemas ao setar a CTe em processamento"),
                   QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'P',"
                                  " usuario_transmissao = trim(zorva.usuario()) WHERE id_cte = $1"),
                   {data::floatValue(id)});
}

// The emission mode goes back to 1 in the same statement, so a mode chosen for an earlier send
// does not carry over to the next one.
void setarSituacaoCTeDigitacao(data::Session& s, double id) {
  executarSituacao(s, QStringLiteral("Problemas ao setar a CTe em digitação"),
                   QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'D', forma_emissao = 1"
                                  " WHERE id_cte = $1"),
                   {data::floatValue(id)});
}

// The row's new situation and the database cancellation share one transaction: if the second
// fails, the commit is not reached and the row does not stay at G without its cancellation.
void setarSituacaoCTeDenegado(data::Session& s, double id) {
  try {
    data::Transaction tx(s);
    comReplicacao(s, [&] {
      s.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'G' WHERE id_cte = $1"),
             {data::floatValue(id)});
    });
    // Runs after comReplicacao has returned, so only the UPDATE above is wrapped by it.
    s.exec(kCancelarCTe, {data::floatValue(id), {QStringLiteral("G")}});
    tx.commit();
  } catch (const std::exception& e) {
    edocs::falhaEdoc(QStringLiteral("Problemas ao setar a CTe para Denegada") + u'\r' +
                     mensagemErro(e));
  }
}

void setarSituacaoCTeAutorizada(data::Session& s, const TRetornoManager& r) {
  if (r.situacao != QLatin1String("A")) return;
  // A blank date becomes NULL through nullif instead of reaching to_timestamp as an empty text.
  // Date and protocol are trimmed first, so a date of spaces counts as blank too.
  executarSituacao(
      s, QStringLiteral("Problemas ao setar a CTe para Autorizada"),
      QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A',"
                     " data_autorizacao = to_timestamp(nullif($2, ''),"
                     " 'DD/MM/YYYY HH24:MI:SS')::timestamp,"
                     " numero_protocolo = $3 WHERE id_cte = $1"),
      {data::floatValue(r.id_documento), {r.dataAutorizacao.trimmed()}, {r.protocolo.trimmed()}});
}

void setarSituacaoCTeCancelado(const edocs::Execucao& e, const QString& chave, const QString& tipo,
                               double id) {
  data::Session& s = e.sessao;
  ManagerCTe m(e.manager);
  // The look-ups and the extra step go in as callbacks, and gravarCancelamento decides when they
  // run. The date stored is the first one present of three: the manager's, the one already in the
  // row, the server's present time; a repeated cancellation without a date therefore keeps the
  // earlier one.
  transporte::gravarCancelamento(
      s, QStringLiteral("Problemas ao setar a CTe Cancelado"), id,
      [&] { return consultarCTeManager(e, chave, id); },
      [&] { return buscarXmlCancelamentoCTe(m, chave); },
      QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'C', xml_cancelamento = $2,"
                     " data_cancelamento = coalesce(to_timestamp(nullif($3, ''),"
                     " 'DD/MM/YYYY HH24:MI:SS')::timestamp, data_cancelamento, sysdate())"
                     " WHERE id_cte = $1"),
      [&] {
        if (tipo == QLatin1String("R"))
          s.exec(kCancelarCTe, {data::floatValue(id), {QStringLiteral("C")}});
      });
}

void setarFormaEmissaoCTe(data::Session& s, TCTe& cte, const FormaEmissaoCTe& f,
                          const QString& motivo) {
  // The record in memory changes before the row is written, so it keeps the new description even
  // when the statement fails.
  cte.descricaoFormaEmissao = f.descricao;
  // Only code 5 fills the contingency date and reason. For another code both CASE expressions have
  // no ELSE and give NULL, which clears what an earlier contingency left in the row.
  transporte::gravarFormaEmissao(
      s, QStringLiteral("Problemas ao setar a forma de Emissão do CTe! "),
      QStringLiteral("UPDATE zorva_fis.cte SET"
                     " contingencia_data = CASE WHEN $2 THEN sysdate() END,"
                     " contingencia_justificativa = CASE WHEN $2 THEN $3 END,"
                     " forma_emissao = $4 WHERE id_cte = $1"),
      cte.id_cte, f.codigo == 5, motivo, f.codigo);
}

void gravarXmlCTe(data::Session& s, ManagerCTe& m, const TRetornoManager& r) {
  try {
    QString xml = r.xmlDestinatario;
    // The manager is asked only when the answer brought no XML and there is a key to ask with.
    if (xml.trimmed().isEmpty() && !r.chaveAcesso.trimmed().isEmpty()) xml = m.xml(r.chaveAcesso);
    // Checked for both sources of the text, so an error answer never overwrites the XML already
    // stored in arquivo_cte.
    if (edocs::ManagerEdoc::ehRespostaErro(xml) || xml.trimmed().isEmpty()) return;
    data::Transaction tx(s);
    s.exec(QStringLiteral("UPDATE zorva_fis.cte SET arquivo_cte = $2 WHERE id_cte = $1"),
           {data::floatValue(r.id_documento), {xml}});
    tx.commit();
  } catch (const std::exception& e) {
    edocs::falhaEdoc(QStringLiteral("Problemas ao setar o XML no CTe!") + u'\r' + mensagemErro(e));
  }
}

TRetornoManager consultarCTeManager(const edocs::Execucao& e, const QString& chave, double id) {
  ManagerCTe m(e.manager);
  return transporte::lerConsultaDocumento(e, m.consultaChave(chave), edocs::PaginaDocumento::CTe,
                                          chave, id);
}

QString extrairXmlCancelamentoCTe(const QString& resposta) {
  return transporte::extrairXmlEvento(resposta, QStringLiteral("</procEventoCTe>"));
}

// A failed look-up gives an empty text instead of an exception, so it does not by itself stop the
// cancellation that asked for it.
QString buscarXmlCancelamentoCTe(ManagerCTe& m, const QString& chave) {
  try {
    return extrairXmlCancelamentoCTe(m.xmlCancelamento(chave));
  } catch (const std::exception&) {
    return {};
  }
}

void descartarCTe(ManagerCTe& m, const QString& chave) {
  // Declared outside the try so that the handler can read it. When descarta itself throws, it is
  // still empty, the "not found" test fails and the error is reported.
  QString resposta;
  try {
    resposta = m.descarta(chave);
    m.cliente().validaException(resposta);
  } catch (const std::exception& e) {
    // The word is cut before its ending so that both "encontrado" and "encontrada" match.
    if (resposta.contains(QStringLiteral("não foi encontrad"))) return;
    edocs::falhaEdoc(QStringLiteral("Problemas ao descartar CTe do Manager e-Doc!") +
                     mensagemErro(e));
  }
}

void aplicarRetornoCTe(const edocs::Execucao& e, const TRetornoManager& r, int origem) {
  data::Session& s = e.sessao;
  ManagerCTe m(e.manager);
  // Stored first and in its own unit: a failure here throws before the situation is touched, while
  // a failure in a setter below leaves the XML stored.
  gravarXmlCTe(s, m, r);
  const QString& sit = r.situacao;
  if (sit == QLatin1String("A")) {
    setarSituacaoCTeAutorizada(s, r);
  } else if (sit == QLatin1String("G")) {
    setarSituacaoCTeDenegado(s, r.id_documento);
  } else if (sit == QLatin1String("C")) {
    setarSituacaoCTeCancelado(e, r.chaveAcesso, QStringLiteral("R"), r.id_documento);
  } else if (sit == QLatin1String("P")) {
    setarSituacaoCTeProcessamento(s, r.id_documento);
  } else if (sit == QLatin1String("D") && origem == 1) {
    // The discard comes before the return to typing: if the manager refuses it, the exception
    // leaves the row's situation as it was. A D with another origin than 1, or a letter not listed
    // here, changes no situation.
    descartarCTe(m, r.chaveAcesso);
    setarSituacaoCTeDigitacao(s, r.id_documento);
  }
}

edocs::LinhaLog textoResultadoCTe(const TRetornoManager& r) {
  return transporte::textoResultadoDocumento(r, QStringLiteral("CTe: "), QStringLiteral("FS-DA"),
                                             {QStringLiteral("A")});
}

void exibirResultadoCTe(edocs::LogProgresso& log, const TRetornoManager& r) {
  const edocs::LinhaLog l = textoResultadoCTe(r);
  log.exibirLog(l.texto, l.cor);
}

}  // namespace cte
