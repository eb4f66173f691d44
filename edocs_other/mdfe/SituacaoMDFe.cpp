/*
 * Carries the manager's answer about an MDF-e into its database row. The central path is
 * aplicarRetornoMDFe, which stores the XML first and then picks one setter by the answer's
 * situation letter. Most setters only supply SQL, parameters and an error text to the shared
 * transport helpers, which run the statement. A failed fetch of an XML counts as no XML and leaves
 * the stored one alone, whereas a failed update or discard reaches the caller.
 */
#include "edocs_other/mdfe/SituacaoMDFe.h"

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/AplicaRetorno.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs_other/mdfe/ManagerMDFe.h"
#include "edocs_other/mdfe/OperacoesMDFe.h"
#include "edocs_other/mdfe/Tx2MDFe.h"
#include "edocs_other/rules/SituacaoTransporte.h"
#include "platform/data/Session.h"

namespace mdfe {

using edocs::CorLog;
using edocs::ErroEdoc;
using edocs::mensagemErro;
using edocs::TRetornoManager;
using transporte::comReplicacao;
using transporte::executarSituacao;

namespace {

// The single quotes belong to the value, because it is concatenated into the SQL as a literal and
// not bound. It reads day first on a 24-hour clock: "05/03/2024 14:07:09" is 5 March, seven
// minutes past two in the afternoon.
const QString kData = QStringLiteral("'DD/MM/YYYY HH24:MI:SS'");

}  // namespace

void setarSituacaoMDFeProcessamento(data::Session& s, double id) {
  executarSituacao(
      s, QStringLiteral("Problemas ao setar a MDFe em processamento"),
      QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'P',"
                     " usuario_transmissao = trim(zorva.usuario()) WHERE id_mdfe = $1"),
      {data::floatValue(id)});
}

// Resets the emission form to 1 but leaves contingencia_data and contingencia_justificativa as
// they are; setarFormaEmissaoMDFe rewrites those.
void setarSituacaoMDFeDigitacao(data::Session& s, double id) {
  executarSituacao(s, QStringLiteral("Problemas ao setar a MDFe em digitação"),
                   QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'D', forma_emissao = 1"
                                  " WHERE id_mdfe = $1"),
                   {data::floatValue(id)});
}

// Opens its own transaction instead of using executarSituacao, because the update has to run
// inside comReplicacao. The commit comes after comReplicacao has returned.
void setarSituacaoMDFeDenegado(data::Session& s, double id) {
  try {
    data::Transaction tx(s);
    comReplicacao(s, [&] {
      s.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'G' WHERE id_mdfe = $1"),
             {data::floatValue(id)});
    });
    tx.commit();
  } catch (const std::exception& e) {
    edocs::falhaEdoc(QStringLiteral("Problemas ao setar a MDFe em digitação") + u'\r' +
                     mensagemErro(e));
  }
}

// The date travels as text: nullif turns a blank one into NULL before to_timestamp sees it, so an
// answer without a date still authorises the row and leaves data_autorizacao null.
void setarSituacaoMDFeAutorizada(data::Session& s, const TRetornoManager& r) {
  if (r.situacao != QLatin1String("A")) return;
  executarSituacao(
      s, QStringLiteral("Problemas ao setar a MDFe para Autorizada"),
      QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'A',"
                     " data_autorizacao = to_timestamp(nullif($2, ''), ") +
          kData + QStringLiteral(")::timestamp, numero_protocolo = $3 WHERE id_mdfe = $1"),
      {data::floatValue(r.id_documento), {r.dataAutorizacao.trimmed()}, {r.protocolo.trimmed()}});
}

// Treats the date as the authorisation does, a blank one becoming NULL. The closing protocol has
// its own column, so the authorisation protocol in numero_protocolo survives the closing.
void setarSituacaoMDFeEncerrada(data::Session& s, const TRetornoManager& r) {
  if (r.situacao != QLatin1String("E")) return;
  executarSituacao(
      s, QStringLiteral("Problemas ao setar a MDFe para Enerrada"),
      QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'E',"
                     " data_encerramento = to_timestamp(nullif($2, ''), ") +
          kData +
          QStringLiteral(")::timestamp, numero_protocolo_encerramento = $3,"
                         " usuario_encerramento = trim(zorva.usuario()) WHERE id_mdfe = $1"),
      {data::floatValue(r.id_documento),
       {r.dataEncerramento.trimmed()},
       {r.protocoloEncerramento.trimmed()}});
}

// Both look-ups are handed over as callables, and the update is written so that a poorer answer
// never erases data. An existing usuario_cancelamento wins over the current user, while a new XML
// or date wins over the stored one. With a blank date in $3 and data_cancelamento still null,
// sysdate() is what gets stored.
void setarSituacaoMDFeCancelado(const edocs::Execucao& e, double id, const QString& chave) {
  ManagerMDFe m(e.manager);
  transporte::gravarCancelamento(
      e.sessao, QStringLiteral("Problemas ao setar a MDFe Cancelado"), id,
      [&] { return consultarMDFeManager(e, chave, id); },
      [&] { return buscarXmlCancelamentoMDFe(m, chave); },
      QStringLiteral(
          "UPDATE zorva_fis.mdfe SET situacao = 'C',"
          " usuario_cancelamento = coalesce(usuario_cancelamento, trim(zorva.usuario())),"
          " xml_cancelamento = coalesce(nullif($2, ''), xml_cancelamento),"
          " data_cancelamento = coalesce(to_timestamp(nullif($3, ''), ") +
          kData + QStringLiteral(")::timestamp, data_cancelamento, sysdate()) WHERE id_mdfe = $1"));
}

void setarFormaEmissaoMDFe(data::Session& s, TMDFe& m, const FormaEmissaoMDFe& f,
                           const QString& motivo) {
  // Set before the update runs, so the record already carries the new description if the update
  // fails.
  m.descricaoFormaEmissao = f.descricao;
  // $2 is the contingency flag, true just for code 2. The CASE expressions have no ELSE, so code 1
  // writes NULL to both contingency columns and clears what an earlier contingency left there.
  transporte::gravarFormaEmissao(
      s, QStringLiteral("Problemas ao setar a forma de Emissão do MDFe! "),
      QStringLiteral("UPDATE zorva_fis.mdfe SET forma_emissao = $4,"
                     " contingencia_data = CASE WHEN $2 THEN sysdate() END,"
                     " contingencia_justificativa = CASE WHEN $2 THEN $3 END"
                     " WHERE id_mdfe = $1"),
      m.id_mdfe, f.codigo == 2, motivo, f.codigo);
}

// Prefers the XML that came with the answer and asks the manager only when that is blank and a key
// is known. A failed request does not stop the situation change that follows in
// aplicarRetornoMDFe, but a failed update here does.
void gravarXmlMDFe(data::Session& s, ManagerMDFe& m, const TRetornoManager& r) {
  QString xml = r.xmlDestinatario;
  if (xml.trimmed().isEmpty() && !r.chaveAcesso.trimmed().isEmpty()) {
    try {
      xml = m.xmlConsulta(r.chaveAcesso);
    } catch (const std::exception&) {
      xml.clear();  // a failed request counts as no XML
    }
  }
  // The manager's error answer is no XML: what is stored stays.
  if (edocs::ManagerEdoc::ehRespostaErro(xml) || xml.trimmed().isEmpty()) return;
  executarSituacao(s, QStringLiteral("Problemas ao setar o XML no MDFe!"),
                   QStringLiteral("UPDATE zorva_fis.mdfe SET arquivo_mdfe = $2 WHERE id_mdfe = $1"),
                   {data::floatValue(r.id_documento), {xml}});
}

TRetornoManager consultarMDFeManager(const edocs::Execucao& e, const QString& chave, double id) {
  ManagerMDFe m(e.manager);
  return transporte::lerConsultaDocumento(e, m.consultaChave(chave), edocs::PaginaDocumento::MDFe,
                                          chave, id);
}

QString extrairXmlCancelamentoMDFe(const QString& resposta) {
  return transporte::extrairXmlEvento(resposta, QStringLiteral("</procCancMDFe>"));
}

// validaException turns an error answer into an exception, so such an answer ends as an empty
// string like a failed request. The coalesce in setarSituacaoMDFeCancelado then keeps the XML
// already stored.
QString buscarXmlCancelamentoMDFe(ManagerMDFe& m, const QString& chave) {
  try {
    const QString r = m.xmlCancelamento(chave);
    m.cliente().validaException(r);
    return extrairXmlCancelamentoMDFe(r);
  } catch (const std::exception&) {
    return {};
  }
}

void descartarMDFe(ManagerMDFe& m, const QString& chave) {
  try {
    m.cliente().validaException(m.descarta(chave));
  } catch (const std::exception& e) {
    edocs::falhaEdoc(QStringLiteral("Problemas ao descartar MDFe do Manager e-Doc!") +
                     mensagemErro(e));
  }
}

// Situations without a branch, among them an empty one and D when origem is not 1, change nothing
// beyond the stored XML. For C the key is needed as well as the id, since the cancellation's
// details are looked up again at the manager.
void aplicarRetornoMDFe(const edocs::Execucao& e, const TRetornoManager& r, int origem) {
  data::Session& s = e.sessao;
  ManagerMDFe m(e.manager);
  gravarXmlMDFe(s, m, r);
  const QString& sit = r.situacao;
  if (sit == QLatin1String("E")) {
    setarSituacaoMDFeEncerrada(s, r);
  } else if (sit == QLatin1String("A")) {
    setarSituacaoMDFeAutorizada(s, r);
  } else if (sit == QLatin1String("G")) {
    setarSituacaoMDFeDenegado(s, r.id_documento);
  } else if (sit == QLatin1String("C")) {
    setarSituacaoMDFeCancelado(e, r.id_documento, r.chaveAcesso);
  } else if (sit == QLatin1String("P")) {
    setarSituacaoMDFeProcessamento(s, r.id_documento);
  } else if (sit == QLatin1String("D") && origem == 1) {
    // The row returns to typing before the manager is told to discard. If the discard fails, the
    // error reaches the caller with the row already set to D.
    setarSituacaoMDFeDigitacao(s, r.id_documento);
    descartarMDFe(m, r.chaveAcesso);
  }
}

edocs::LinhaLog textoRetornoMDFe(const TRetornoManager& r) {
  return transporte::textoResultadoDocumento(r, QStringLiteral("MDFe: "),
                                             QStringLiteral("CONTINGENCIA"),
                                             {QStringLiteral("A"), QStringLiteral("E")});
}

void exibirRetornoMDFe(edocs::LogProgresso& log, const TRetornoManager& r) {
  const edocs::LinhaLog l = textoRetornoMDFe(r);
  log.exibirLog(l.texto, l.cor);
}

}  // namespace mdfe
