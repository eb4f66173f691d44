/*
 * Writes to an NF-e what became of it: its situation, XML, emission form and transmission text,
 * each found by the note's id. Simple changes go through executar, one statement in its own
 * transaction, while the cancellation joins several steps in one. Most failures are raised again
 * as ErroEdoc with a sentence saying which step failed, and mensagemErro extracts the readable
 * text from whichever exception type arrives.
 */
#include "edocs/rules/SituacaoNFe.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/RowFields.h"
#include "platform/data/Session.h"
#include "edocs/rules/Tx2NFe.h"
#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/CancelamentoNFe.h"

namespace edocs {

namespace {

// One statement as its own unit of work; a failure raised with the prefix.
void executar(data::Session& s, const QString& prefixo, const QString& sql,
              const QVector<data::BoundValue>& valores) {
  // The transaction is opened inside the try, so a failure to begin or to commit gets the prefix
  // as well. The text becomes the prefix, a carriage return and the original message.
  try {
    data::Transaction tx(s);
    s.exec(sql, valores);
    tx.commit();
  } catch (const std::exception& e) {
    throw ErroEdoc(prefixo + u'\r' + mensagemErro(e));
  }
}

}  // namespace

QString mensagemErro(const std::exception& e) {
  // The project's exceptions are tried first because they hold their text as a QString; any other
  // exception falls back to what(), read as UTF-8.
  if (const auto* p = dynamic_cast<const ErroEdoc*>(&e)) return p->mensagem();
  if (const auto* p = dynamic_cast<const ErroManagerEdoc*>(&e)) return p->mensagem();
  if (const auto* p = dynamic_cast<const data::DatabaseError*>(&e)) return p->message();
  if (const auto* p = dynamic_cast<const documents::ErroTx2*>(&e)) return p->mensagem();
  return QString::fromUtf8(e.what());
}

void setarSituacaoNFeProcessamento(data::Session& s, double id) {
  // The user of the database session is recorded in the same statement, so the situation and who
  // transmitted it change together.
  executar(s, QStringLiteral("Problemas ao setar a NFe em processamento"),
           QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET situacao = 'P',"
                          " usuario_transmissao = trim(zorva.usuario())"
                          " WHERE id_nota_fiscal = $1"),
           {{id}});
}

void setarSituacaoNFeDigitacao(data::Session& s, double id) {
  executar(
      s, QStringLiteral("Problemas ao setar a NFe em digitação"),
      QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal = $1"),
      {{id}});
}

void setarSituacaoNFeAutorizada(data::Session& s, const TRetornoManager& r) {
  // Any situation other than "A" leaves the note untouched without an error, so a caller may pass
  // a return it has not checked.
  if (r.situacao != QLatin1String("A")) return;
  executar(
      s, QStringLiteral("Problemas ao setar a NFe para Autorizada"),
      QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET situacao = 'A',"
                     " data_autorizacao = to_timestamp($2, 'DD/MM/YYYY HH24:MI:SS')::timestamp,"
                     " numero_protocolo = $3 WHERE id_nota_fiscal = $1"),
      {{r.id_documento}, {r.dataAutorizacao.trimmed()}, {r.protocolo.trimmed()}});
}

void setarSituacaoNFeDenegada(data::Session& s, double id) {
  // The change is made by a database function, not by an update here.
  executar(s, QStringLiteral("Problemas ao setar a situação da NFe para Denegada!"),
           QStringLiteral("SELECT pkg_nota_fiscal.denegar_nfe_facade($1)"), {{id}});
}

// Order matters: the XML is fetched before the transaction opens, so the database is not held
// while the manager answers; then the cancellation, the update and the commit form one unit. A
// null dados means default cancellation data.
void setarSituacaoNFeCancelada(data::Session& s, ManagerEdoc& m, double id, const QString& chave,
                               const QString& protocolo, const QString& data,
                               const DadosCancelamento* dados) {
  // The recipient's cancellation XML is a nicety: without it the cancellation is still
  // recorded.
  QString xml;
  try {
    const QString resposta = m.xmlCancelamento(chave);
    const QString fim = QStringLiteral("</procCancNFe>");
    // The first nine characters of the answer are dropped, and the text is cut just after the
    // closing tag. That tag has 14 characters, so found at position 500 it gives the first 514.
    // Without the tag xml stays empty.
    const QString corpo = resposta.mid(9);
    const int p = corpo.indexOf(fim);
    if (p >= 0) xml = corpo.left(p + fim.size());
  } catch (const std::exception&) {
  }
  try {
    data::Transaction tx(s);
    const data::Result doc = s.exec(
        QStringLiteral("SELECT justificativa_cancelamento, coalesce(data_cancelamento, sysdate())"
                       " FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = $1"),
        {{id, data::FieldType::Float}});
    // The justification and date are read before the update below overwrites the date; a note
    // never given one uses the database's current time.
    if (doc.rowCount() > 0)
      cancelarNFeBanco(s, dados ? *dados : DadosCancelamento{}, id, doc.value(0, 1).toDateTime(),
                       doc.text(0, 0));
    // Replication mode covers just the update that follows: cancelarNFeBanco has already run
    // without it, and it is switched off before the commit.
    s.exec(QStringLiteral("SELECT pkg_rpl.enable_replication_mode()"));
    try {
      s.exec(
          QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET xml_cancelamento = $2,"
                         " numero_protocolo_cancelamento = $3, situacao = 'C',"
                         " data_cancelamento = to_timestamp($4, 'DD/MM/YYYY HH24:MI:SS')::timestamp"
                         " WHERE id_nota_fiscal = $1"),
          {{id}, {xml}, {protocolo.trimmed()}, {data.trimmed()}});
    } catch (...) {
      s.exec(QStringLiteral("SELECT pkg_rpl.disable_replication_mode()"));
      throw;
    }
    s.exec(QStringLiteral("SELECT pkg_rpl.disable_replication_mode()"));
    tx.commit();
  } catch (const data::DatabaseError&) {
    throw;  // as it came: its kind (a lost connection) is the caller's to see
  } catch (const std::exception& e) {
    throw ErroEdoc(mensagemErro(e));
  }
}

// The XML that came with the return is preferred, and the manager is asked only when there is
// none.
void gravarXmlNFe(data::Session& s, ManagerEdoc& m, const TRetornoManager& r) {
  try {
    QString xml = r.xmlDestinatario;
    if (xml.isEmpty()) {
      try {
        xml = m.xml(r.chaveAcesso);
      } catch (const std::exception& e) {
        // The outer catch adds its own sentence, so the user reads three parts: the problem
        // setting the XML, the failure to obtain it, and the manager's message.
        throw ErroEdoc(QStringLiteral(" Falha ao obter o XML da NFe!\r") + mensagemErro(e));
      }
      // An error answer is not stored as if it were the note's XML; two blanks take its place.
      if (ManagerEdoc::ehRespostaErro(xml)) xml = QStringLiteral("  ");
    }
    data::Transaction tx(s);
    s.exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET arquivo_nfe = $2"
                          " WHERE id_nota_fiscal = $1"),
           {{r.id_documento}, {xml}});
    tx.commit();
  } catch (const std::exception& e) {
    throw ErroEdoc(QStringLiteral("Problemas ao setar o XML na NFe!\r") + mensagemErro(e));
  }
}

// The form and the reason are passed to a database function in one transaction. The resolve uses
// it with form 1 after discarding a note at the manager.
void setarFormaEmissaoNFe(data::Session& s, double id, int formaEmissao, const QString& motivo) {
  try {
    data::Transaction tx(s);
    s.exec(QStringLiteral("SELECT pkg_nota_fiscal.setarformaemissao($1, $2, $3)"),
           {{id}, {formaEmissao}, {motivo}});
    tx.commit();
  } catch (const std::exception& e) {
    throw ErroEdoc(QStringLiteral("Problemas ao setar a forma de Emissão para Contingência! ") +
                   mensagemErro(e));
  }
}

// The function's result is not read: a refusal reaches the caller as an exception, with the prefix
// added.
void validarRegraTransportadora(data::Session& s, double id) {
  try {
    s.exec(QStringLiteral("SELECT pkg_nota_fiscal.validaregratransportadora($1)"), {{id}});
  } catch (const std::exception& e) {
    throw ErroEdoc(QStringLiteral("Problemas na Validação\r") + mensagemErro(e));
  }
}

// Keeping the transmission text is optional: a failure is dropped and the caller is not told, so
// nothing may depend on the text being stored.
void gravarTX2NFe(data::Session& s, double id, const QString& texto) {
  try {
    s.exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET arquivo_tx2 = $2"
                          " WHERE id_nota_fiscal = $1"),
           {{id}, {texto}});
  } catch (const std::exception&) {
  }
}

// The database supplies the description, cut to its first 100 characters.
QString buscarDescricaoSituacao(data::Session& s, const QString& codigo) {
  return data::firstText(
      s, QStringLiteral("SELECT left(zorva_nfe.descricao_situacao($1, 'NF'), 100)"), {{codigo}});
}

}  // namespace edocs
