/*
 * Checks the ticked CT-e and then exports their XML, mails them, prints them or fetches their
 * PDFs, with the emission manager doing the remote part through ManagerCTe. Each action relies on
 * its verifica function having run first, since the actions do not repeat that whole check
 * themselves. Progress goes line by line to the log in Execucao, red for failures. Export stops at
 * the first failure, while mailing, printing and preview report the failure of one CT-e and go on
 * with the next.
 */
#include "edocs_other/cte/SaidasCTe.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include "edocs/manager/ErrosManager.h"
#include "edocs/rules/PdfManager.h"
#include "edocs/rules/XmlNFe.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs_other/cte/ManagerCTe.h"
#include "platform/data/Session.h"
#include "platform/system/SafeFile.h"

namespace cte {

using edocs::CorLog;

namespace {

// Only the first letter of the situation counts, so any text beginning with A or C passes and an
// empty one does not.
bool autorizadaOuCancelada(const CTeSelecionado& c) {
  return c.situacao.startsWith(QLatin1Char('A')) || c.situacao.startsWith(QLatin1Char('C'));
}

const QString kSelecioneCTe = QStringLiteral("Atenção! Selecione uma CTe para prosseguir! ");

// Names every refused CT-e in one message instead of stopping at the first: with 12 and 15
// refused, the text reads `inicio`, "12,15", `fim`. An empty selection collects no refusals and so
// falls through to the request to select something.
edocs::Verificacao verificaAutorizadas(const QList<CTeSelecionado>& selecao, const QString& inicio,
                                       const QString& fim) {
  QStringList recusadas;
  for (const CTeSelecionado& c : selecao)
    if (!autorizadaOuCancelada(c)) recusadas << c.numeroTexto();
  if (!recusadas.isEmpty())
    return edocs::Recusa::aviso(inicio + recusadas.join(QLatin1Char(',')) + fim);
  if (selecao.isEmpty()) return edocs::Recusa::aviso(kSelecioneCTe);
  return std::nullopt;
}

// Marks a failure whose text is already worded for the user. The QString is kept beside what() so
// that the catch blocks can reuse it as it was written, and the type lets them tell it from other
// exceptions.
struct ErroExportacao : std::runtime_error {
  explicit ErroExportacao(const QString& t) : std::runtime_error(t.toStdString()), texto(t) {}
  QString texto;
};

}  // namespace

edocs::Verificacao verificaSelecaoExportaXMLCTe(const QList<CTeSelecionado>& selecao) {
  return verificaAutorizadas(
      selecao, QStringLiteral("A(s) CTe(s) "),
      QStringLiteral(" selecionada(s) não podem ser exportadas! Somente é permitido exportar XML "
                     "de CTes Autorizadas ou Canceladas! "));
}

edocs::Verificacao verificaSelecaoReenviarEmailCTe(const QList<CTeSelecionado>& selecao) {
  return verificaAutorizadas(
      selecao, QStringLiteral("Para a(s) cte(s) "),
      QStringLiteral(" selecionada(s) não é permitido envio de email! Somente é permitido enviar "
                     "e-mail de CTes Autorizadas ou Canceladas! "));
}

edocs::Verificacao verificaSelecaoObservacoesCTe(const QList<CTeSelecionado>& selecao) {
  if (selecao.isEmpty())
    return edocs::Recusa::aviso(QStringLiteral("Selecione um conhecimento para prosseguir!"));
  // The situation must be exactly "D"; the first CT-e that differs refuses the whole selection.
  for (const CTeSelecionado& c : selecao)
    if (c.situacao != QLatin1String("D"))
      return edocs::Recusa::aviso(QStringLiteral(
          "Somente é permitido alterar observações de conhecimento de transporte em digitaçao!"));
  return std::nullopt;
}

void exportarXmlCTe(const edocs::Execucao& e, const QString& chave, const QString& pasta) {
  e.progresso.exibirLog(QStringLiteral("Recuperando XML"));
  try {
    // The key names the file: only its digits and letters, never a path of its own.
    static const QRegularExpression valida(QStringLiteral("^[0-9A-Za-z]+$"));
    // Key and folder are checked before the manager is asked, so a bad one costs no remote call.
    // These throws sit inside the outer try and get the common prefix there.
    if (!valida.match(chave).hasMatch())
      throw ErroExportacao(QStringLiteral("Chave de acesso inválida: \"%1\".").arg(chave));
    if (pasta.trimmed().isEmpty())
      throw ErroExportacao(QStringLiteral("A pasta de destino do XML não foi informada!"));
    if (!QDir(pasta).exists())
      throw ErroExportacao(QStringLiteral("A pasta \"%1\" não existe!").arg(pasta));
    const QString xml = ManagerCTe(e.manager).xmlExportacao(chave);
    if (xml.trimmed().isEmpty())
      throw ErroExportacao(
          QStringLiteral("O Manager eDoc não devolveu o XML do CTe %1.").arg(chave));
    // Only the XML of the CT-e asked for is kept.
    const QString problema =
        edocs::documents::problemaXmlDocumento(xml, chave, edocs::documents::modeloCTe());
    if (!problema.isEmpty())
      throw ErroExportacao(
          QStringLiteral("O Manager eDoc não devolveu o XML do CTe %1: %2.").arg(chave, problema));
    // A write failure is rethrown with its own text, otherwise the outer catch would word it
    // through mensagemErro like any foreign exception.
    try {
      sys::writeFile(QDir(pasta).filePath(chave + QStringLiteral(".xml")), xml.toUtf8());
    } catch (const sys::WriteError& w) {
      throw ErroExportacao(w.text());
    }
  } catch (const std::exception& f) {
    // Text that is already worded is kept and anything else is translated by mensagemErro. Either
    // way the caller receives an ErroExportacao with the prefix added once.
    const auto* x = dynamic_cast<const ErroExportacao*>(&f);
    throw ErroExportacao(QStringLiteral("Problemas ao exportar XML!\r") +
                         (x ? x->texto : edocs::mensagemErro(f)));
  }
}

edocs::Verificacao exportarXmlSelecaoCTe(const edocs::Execucao& e,
                                         const QList<CTeSelecionado>& selecao,
                                         const QString& pasta) {
  // The green lines stand after the loop and are reached only when no CT-e threw. A failure on the
  // third of five leaves the first two files in the folder and the last two untried.
  try {
    for (const CTeSelecionado& c : selecao) exportarXmlCTe(e, c.chave_acesso, pasta);
    e.progresso.exibirLog(QString(), CorLog::Verde);
    e.progresso.exibirLog(QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta,
                          CorLog::Verde);
  } catch (const std::exception& f) {
    const auto* x = dynamic_cast<const ErroExportacao*>(&f);
    const QString texto = x ? x->texto : edocs::mensagemErro(f);
    e.progresso.exibirLog(QStringLiteral(" "), CorLog::Vermelho);
    e.progresso.exibirLog(texto, CorLog::Vermelho);
    if (x) return edocs::Recusa::erro(texto);
  }
  return std::nullopt;
}

// Both CASE lists must follow the same order of roles, or the name would belong to another entity
// than the id. Role 3, for example, takes destinatario_id_entidade and destinatario_razao_social
// from the same row. An unknown id_cte gives entity 0 and an empty name.
TomadorCTe tomadorCTe(data::Session& s, double id_cte) {
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT CASE c.tomador_papel WHEN 0 THEN c.remetente_id_entidade"
          "         WHEN 1 THEN c.expedidor_id_entidade WHEN 2 THEN c.recebedor_id_entidade"
          "         WHEN 3 THEN c.destinatario_id_entidade WHEN 4 THEN c.tomador_id_entidade END,"
          "       CASE c.tomador_papel WHEN 0 THEN c.remetente_razao_social"
          "         WHEN 1 THEN c.expedidor_razao_social WHEN 2 THEN c.recebedor_razao_social"
          "         WHEN 3 THEN c.destinatario_razao_social WHEN 4 THEN c.tomador_razao_social END"
          "  FROM zorva_fis.cte c WHERE c.id_cte = $1"),
      {{id_cte, data::FieldType::Float}});
  TomadorCTe t;
  if (r.rowCount() == 0) return t;
  t.id_entidade = r.isNull(0, 0) ? 0 : r.value(0, 0).toDouble();
  t.nome = r.text(0, 1);
  return t;
}

void enviarEmailCTe(const edocs::Execucao& e, const QString& chave, const QString& nome,
                    const QString& numero, double entidade) {
  edocs::LogProgresso& log = e.progresso;
  log.exibirLog(QStringLiteral("Configurando envio de email..."));
  log.exibirLog(QStringLiteral("Carregando parâmetros..."));
  try {
    // DISTINCT keeps an address registered twice for the entity from being mailed twice.
    const data::Result r =
        e.sessao.exec(QStringLiteral("SELECT DISTINCT email FROM zorva_ven.entidade_email"
                                     " WHERE tipo_mail = 'FA' AND id_entidade = $1 ORDER BY email"),
                      {{entidade, data::FieldType::Float}});
    if (r.rowCount() == 0) {
      log.exibirLog(QStringLiteral("Não existe email cadastrado para destinatário: ") + nome +
                        QStringLiteral(", cte :") + numero,
                    CorLog::Vermelho);
      return;
    }
    ManagerCTe m(e.manager);
    // The try surrounds the whole loop: an exception at one address skips the remaining addresses
    // of this CT-e, but the next CT-e is still handled by the caller.
    for (int i = 0; i < r.rowCount(); ++i) {
      log.exibirLog(QStringLiteral("Enviando email..."));
      QString resposta = m.email(chave, r.text(i, 0), numero);
      log.exibirLog(QStringLiteral("Recuperando retorno..."));
      // Strips the "OK," mark so that only the manager's own words reach the log: "OK,abc" is
      // shown as "abc! CTe: " and the number.
      resposta.remove(QStringLiteral("OK,"));
      log.exibirLog(resposta + QStringLiteral("! CTe: ") + numero +
                        QStringLiteral(" ! Destinatário :") + nome,
                    CorLog::Verde);
    }
  } catch (const std::exception& x) {
    log.exibirLog(edocs::mensagemErro(x), CorLog::Vermelho);
  }
}

void gerenciaReenvioEmailsCte(const edocs::Execucao& e, const QList<CTeSelecionado>& selecao) {
  // Mail failures are absorbed by enviarEmailCTe, but an exception from the taker lookup is not
  // caught here and leaves the remaining CT-e unmailed.
  for (const CTeSelecionado& c : selecao) {
    const TomadorCTe t = tomadorCTe(e.sessao, c.id_cte);
    enviarEmailCTe(e, c.chave_acesso, t.nome, c.numeroTexto(), t.id_entidade);
  }
}

namespace {

const QString kNadaParaImprimir = QStringLiteral("Nenhum Documento Selecionado para ser Impresso!");

// An access key names a file: letters and digits only.
QString arquivoDaChave(const QString& pasta, const QString& chave) {
  static const QRegularExpression valida(QStringLiteral("^[0-9A-Za-z]{1,60}$"));
  // ErroSaida is caught per CT-e in previewCTe, so an invalid key loses only its own DACTE.
  if (!valida.match(chave).hasMatch())
    throw edocs::ErroSaida(QStringLiteral("Chave de acesso inválida: \"%1\".").arg(chave));
  return QDir(pasta).filePath(chave + QStringLiteral(".pdf"));
}

}  // namespace

edocs::Verificacao verificaSelecaoImpressaoCTe(const QList<CTeSelecionado>& selecao) {
  if (selecao.isEmpty()) return edocs::Recusa::aviso(kNadaParaImprimir);
  return std::nullopt;
}

// Sorts the selection into refused, failed and printed, and returns one or two messages. An empty
// selection would end in the message that everything was printed, so verificaSelecaoImpressaoCTe
// has to come first. Only ErroManagerEdoc is collected; other exceptions leave the function.
QList<edocs::Recusa> imprimeCTe(const edocs::Execucao& e, const QList<CTeSelecionado>& selecao) {
  QList<edocs::Recusa> mensagens;
  ManagerCTe manager(e.manager);
  QStringList recusadas, falhas;
  int feitas = 0;
  for (const CTeSelecionado& c : selecao) {
    // A CT-e of a contingency mode is printed before its authorisation.
    if (!autorizadaOuCancelada(c) && c.forma_emissao == 1) {
      recusadas << c.numeroTexto();
      continue;
    }
    try {
      manager.imprime(c.chave_acesso);
      // Counted after the manager call returns, so a CT-e whose printing threw is never counted as
      // printed.
      ++feitas;
    } catch (const edocs::ErroManagerEdoc& x) {
      falhas << c.numeroTexto() + QStringLiteral(": ") + x.mensagem();
    }
  }
  if (!falhas.isEmpty()) {
    // Nothing is said printed that the manager did not confirm.
    for (const QString& f : falhas) e.progresso.exibirLog(f, CorLog::Vermelho);
    QString texto =
        QStringLiteral("Os Documentos não foram impressos:\r") + falhas.join(QLatin1Char('\r'));
    if (feitas > 0) texto += QStringLiteral("\rOS outros Documentos Selecionados foram impressos!");
    mensagens << edocs::Recusa::erro(texto);
    // With one refused, one failed and three printed, the error names the failed one and mentions
    // the others, then the warning names the refused one. Resetting the count keeps the warning
    // from mentioning the others a second time.
    if (recusadas.isEmpty()) return mensagens;
    feitas = 0;  // the others were told above
  }
  if (recusadas.isEmpty()) {
    mensagens << edocs::Recusa::informacao(
        QStringLiteral("Documentos impressos na impressora padrão!"));
    return mensagens;
  }
  QString texto = QStringLiteral("Os Documentos ") + recusadas.join(QStringLiteral(", ")) +
                  QStringLiteral(
                      " não serão impressos pois não se encontram Autorizados, "
                      "Cancelados ou Denegados!");
  if (feitas > 0) texto += QStringLiteral("\rOS outros Documentos Selecionados foram impressos!");
  mensagens << edocs::Recusa::aviso(texto);
  return mensagens;
}

PreviewCTe previewCTe(const edocs::Execucao& e, const QList<CTeSelecionado>& selecao,
                      const QString& pasta) {
  PreviewCTe preview;
  ManagerCTe manager(e.manager);
  for (const CTeSelecionado& c : selecao) {
    // Narrower than the rule of imprimeCTe: outside authorised and cancelled, only emission form 5
    // is downloaded. A CT-e in typing with form 4 would go to the printer there but becomes a
    // conference copy here.
    if (!autorizadaOuCancelada(c) && c.forma_emissao != 5) {
      preview.conferencia << c.id_cte;
      continue;
    }
    // A DACTE that cannot be had is said in the log; the others still show.
    try {
      const QString destino = arquivoDaChave(pasta, c.chave_acesso);
      edocs::baixarPdfManager(e.manager, manager.enderecoPdf(c.chave_acesso), destino);
      // Added only after the download returned, so the list holds no file whose download threw.
      preview.arquivos << destino;
    } catch (const edocs::ErroSaida& x) {
      e.progresso.exibirLog(
          QStringLiteral("CTe ") + c.numeroTexto() + QStringLiteral(": ") + x.mensagem(),
          CorLog::Vermelho);
    } catch (const std::exception& x) {
      e.progresso.exibirLog(
          QStringLiteral("CTe ") + c.numeroTexto() + QStringLiteral(": ") + edocs::mensagemErro(x),
          CorLog::Vermelho);
    }
  }
  // With no PDF at hand the name stays empty; otherwise the local time, down to the second, tells
  // one merged file from the next.
  if (!preview.arquivos.isEmpty())
    preview.nome = QStringLiteral("Dactes") +
                   QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")) +
                   QStringLiteral(".pdf");
  return preview;
}

}  // namespace cte
