/*
 * Carries out what the user can do with selected invoices: print, preview, send by e-mail and
 * export as XML. The four entry points, imprimeFacade, previewFacade, reenviarEmailFacade and
 * exportarXmlFacade, disable the window's buttons through BotoesDesabilitados, read the selection
 * from the window and ask the manager for each document by its access key. classeSaida decides
 * which invoices the manager handles when printing or previewing; e-mail and export instead accept
 * situations starting with "A" or "C". Downloads are kept in temporary folders, and failures end
 * as a text from mensagemDe in the log, a dialog or both.
 */
#include "edocs/operations/SaidasNFe.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/data/Session.h"
#include "edocs/rules/ReenvioBoletos.h"
#include "edocs/rules/XmlNFe.h"
#include "edocs/rules/EmailsRomaneio.h"
#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/operations/ComprovantesEdoc.h"
#include "edocs/operations/ConferenciaNFe.h"
#include "edocs/rules/SituacaoNFe.h"
#include "frame/Arquivos.h"
#include "platform/system/Pdf.h"
#include "platform/system/SafeFile.h"

namespace edocs {

namespace {

const QString kNadaSelecionado = QStringLiteral("Nenhum Documento Selecionado para ser Impresso!");
const QString kSelecioneNota = QStringLiteral("Atenção! Selecione uma nota para prosseguir! ");

// Enables the buttons again however the operation ends.
class BotoesDesabilitados {
 public:
  // Disabling happens on construction, so the object has to be created before the selection is
  // read or a question is asked.
  explicit BotoesDesabilitados(JanelaEdoc& j) : j_(j) { j_.habilitaBotoes(false, false); }
  ~BotoesDesabilitados() { j_.habilitaBotoes(true, false); }
  // Not copyable, because the destruction of a copy would enable the buttons while the operation
  // is still running.
  BotoesDesabilitados(const BotoesDesabilitados&) = delete;
  BotoesDesabilitados& operator=(const BotoesDesabilitados&) = delete;

 private:
  JanelaEdoc& j_;
};

// A null number becomes an empty text rather than "0" in the messages.
QString numeroTexto(const NFeSelecionada& n) {
  return n.numero_documento.isNull() ? QString() : QString::number(n.numero_documento.toLongLong());
}

// Looks only at the first letter, unlike classeSaida, which compares the whole situation. An empty
// situation is neither.
bool autorizadaOuCancelada(const NFeSelecionada& n) {
  return n.situacao.startsWith(QLatin1Char('A')) || n.situacao.startsWith(QLatin1Char('C'));
}

// An access key is used as a file name: only letters and digits.
QString nomeSeguro(const QString& chave, const QString& extensao) {
  // Compiled once and reused. Separators and dots do not match, so a key such as "../x" cannot
  // lead out of the target folder, and an empty key fails because at least one character is
  // required.
  static const QRegularExpression valida(QStringLiteral("^[0-9A-Za-z]+$"));
  if (!valida.match(chave).hasMatch())
    throw ErroSaida(QStringLiteral("Chave de acesso inválida: \"%1\".").arg(chave));
  return chave + extensao;
}

// A folder of its own for one operation's files, inside the module's temporary folder.
std::unique_ptr<QTemporaryDir> pastaDeTrabalho(const QString& prefixo) {
  // QTemporaryDir replaces the XXXXXX with random characters, so operations running side by side
  // do not share files. The folder is deleted together with the returned object, so the caller
  // must hold it for as long as the files are needed.
  auto d = std::make_unique<QTemporaryDir>(
      QDir(PastaTemporaria()).filePath(prefixo + QStringLiteral("-XXXXXX")));
  if (!d->isValid())
    throw ErroSaida(
        QStringLiteral("Não foi possível criar a pasta temporária: %1").arg(d->errorString()));
  return d;
}

// Downloads the PDFs of the Manager-class documents into `pasta`, in selection order.
// Local documents join `recusadas`. Throws on the first failure.
QStringList baixarPdfs(JanelaEdoc& j, const QList<NFeSelecionada>& selecao, const QString& pasta,
                       QStringList& recusadas, bool registrar) {
  // The result can be shorter than the selection: of three invoices with one outside the Manager
  // class, two paths come back and one number joins recusadas.
  QStringList arquivos;
  for (const NFeSelecionada& n : selecao) {
    if (classeSaida(n) != ClasseSaida::Manager) {
      recusadas << numeroTexto(n);
      continue;
    }
    if (registrar)
      j.log().exibirLog(QStringLiteral("Realizando download da NF-e ") + numeroTexto(n) +
                        QStringLiteral(" ..."));
    const QString destino =
        QDir(pasta).filePath(nomeSeguro(n.chave_acesso, QStringLiteral(".pdf")));
    const QString endereco = j.manager().enderecoPdf(n.chave_acesso);
    // The answer is checked before it is used as an address, so that an error reported by the
    // manager is not taken for something to download.
    j.manager().validaException(endereco);
    baixarPdfManager(j.manager(), endereco.trimmed(), destino);
    arquivos << destino;
    // Lets the window repaint between downloads. Events are handled here too, which is why both
    // callers hold a BotoesDesabilitados around this walk.
    QCoreApplication::processEvents();
  }
  return arquivos;
}

// The two specific types carry a text meant for the user and are tried first; everything else goes
// through mensagemErro.
QString mensagemDe(const std::exception& e) {
  if (const auto* s = dynamic_cast<const ErroSaida*>(&e)) return s->mensagem();
  if (const auto* m = dynamic_cast<const ErroManagerEdoc*>(&e)) return m->mensagem();
  return mensagemErro(e);
}

}  // namespace

// Without refusals the plain success message is shown. With 12 and 15 refused and feitos at 1, the
// warning names "12, 15" and adds that the others were printed; with feitos at 0 that addition is
// left out.
void avisarRecusadas(JanelaEdoc& j, const QStringList& recusadas, int feitos) {
  if (recusadas.isEmpty()) {
    j.dialogos().informacao(QStringLiteral("Documentos impressos na impressora padrão!"));
    return;
  }
  QString texto = QStringLiteral("Os Documentos ") + recusadas.join(QStringLiteral(", ")) +
                  QStringLiteral(
                      " não serão impressos pois não se encontram Autorizados, Cancelados ou "
                      "Denegados!");
  if (feitos > 0) texto += QStringLiteral("\rOS outros Documentos Selecionados foram impressos!");
  j.dialogos().aviso(texto);
}

// Situation "A" is never Local, whatever the emission form. A "C" with forma_emissao 1 is Local,
// while a "C" with another form goes to the manager, or to Servico when the NFS-e tab is visible.
ClasseSaida classeSaida(const NFeSelecionada& nfe, bool abaNFSeVisivel) {
  if (nfe.situacao != QLatin1String("A") && nfe.forma_emissao == 1) return ClasseSaida::Local;
  return abaNFSeVisivel ? ClasseSaida::Servico : ClasseSaida::Manager;
}

namespace {

// A copy of a file that could not be printed, kept with the module's temporary folder
// (the caller's working folder goes when its operation ends): the clerk is told where.
QString copiaGuardada(const QString& arquivo) {
  // Without a file there is nothing to copy, and the path is returned as it came.
  if (!QFileInfo(arquivo).isFile()) return arquivo;
  try {
    const QString copia = ArquivoDeTrabalho(QFileInfo(arquivo).fileName());
    sys::writeFile(copia, sys::readFile(arquivo, qint64(1) << 30), sys::FileAccess::Usual,
                   sys::Durability::Transient);
    return copia;
  } catch (const std::exception&) {
    // A failed copy is not reported: the caller is already building the message of the failed
    // print, and that is the one the user needs.
    return arquivo;
  }
}

}  // namespace

void imprimirArquivoPdf(const QString& arquivo) {
  QString motivo;
  if (ImprimeArquivo(arquivo, &motivo)) return;
  // The copy is made while the message is being built, before the exception unwinds the caller and
  // deletes its temporary folder.
  throw ErroSaida(TextoFalhaImpressao(motivo, copiaGuardada(arquivo)));
}

// The time goes down to the second, so two calls within one second give the same name. The callers
// avoid a clash by putting the file in a freshly created folder.
QString nomeArquivoDanfe() {
  return QStringLiteral("Danfe") +
         QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")) +
         QStringLiteral(".pdf");
}

bool imprimeUnidadeTributada(data::Session& s, const QList<NFeSelecionada>& selecao) {
  QStringList ids;
  // The ids become one array parameter, 10 and 12 giving "{10,12}". Format 'f' without decimals
  // keeps long ids out of exponent notation, which would round them.
  for (const NFeSelecionada& n : selecao) ids << QString::number(n.id_nota_fiscal, 'f', 0);
  // True for the whole selection as soon as one item has a taxable unit that is filled and differs
  // from its unit; the fixed name in the parameters table gives true without looking at the items.
  const data::Result r =
      s.exec(QStringLiteral(
                 "SELECT coalesce((SELECT upper(min(name)) FROM zorva.parameters), '') = 'DRUMKAL'"
                 " OR EXISTS (SELECT 1 FROM zorva_nfe.item_nota"
                 " WHERE id_nota_fiscal = ANY (CAST($1 AS numeric[]))"
                 " AND unidade_tributavel IS NOT NULL AND unidade_tributavel <> unidade)"),
             {{QStringLiteral("{") + ids.join(u',') + QStringLiteral("}")}});
  return r.rowCount() > 0 && r.value(0, 0).toBool();
}

// Has to run before the manager is asked for a document, as both callers do, since it sets how the
// manager renders the ones that follow.
void configurarUnidadeTributada(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao) {
  // only the manager renders documents; a selection of local copies asks it nothing
  if (std::none_of(selecao.begin(), selecao.end(),
                   [](const NFeSelecionada& n) { return classeSaida(n) == ClasseSaida::Manager; }))
    return;
  janela.manager().imprimirUnidadeTributada(imprimeUnidadeTributada(janela.sessao(), selecao));
}

void imprimeFacade(JanelaEdoc& janela, const QString& impressora, LogoJanela* logo) {
  // Created first, so that each return below, including the one for an empty selection, enables
  // the buttons again.
  BotoesDesabilitados botoes(janela);
  const QList<NFeSelecionada> selecao = janela.selecionarNFe();
  if (selecao.isEmpty()) {
    janela.dialogos().aviso(kNadaSelecionado);
    return;
  }
  QStringList recusadas;
  int feitos = 0;
  try {
    configurarUnidadeTributada(janela, selecao);
    // The flag of the first invoice chooses the route for the whole selection: PDFs downloaded and
    // printed here, or a print request to the manager for each document.
    if (selecao.first().imprime_documento_pdf != 0) {
      const auto pasta = pastaDeTrabalho(QStringLiteral("impressao"));
      const QStringList arquivos = baixarPdfs(janela, selecao, pasta->path(), recusadas, false);
      // When all the invoices were refused there is nothing to merge, and feitos stays 0 for the
      // message below.
      if (!arquivos.isEmpty()) {
        const QString juntado = pasta->filePath(nomeArquivoDanfe());
        // Merged into one file so that the documents reach the printer as a single job in
        // selection order.
        sys::mergePdfFiles(arquivos, juntado);
        imprimirArquivoPdf(juntado);
        feitos = arquivos.size();
      }
    } else {
      // Read once, from the first invoice, and applied to the whole selection.
      const bool tarja = tarjaCancelada(janela.sessao(), selecao.first()) == 1;
      for (const NFeSelecionada& n : selecao) {
        if (classeSaida(n) != ClasseSaida::Manager) {
          // A cancelled local invoice counts as done when the stripe is on, because its copy is
          // left to imprimeConferenciaCancelada below. With an authorized invoice, such a
          // cancelled one and one in "D", feitos ends at 2 and only the last is named as refused.
          if (n.situacao == QLatin1String("C") && tarja)
            ++feitos;
          else
            recusadas << numeroTexto(n);
          continue;
        }
        // The manager prints on its side; its answer says nothing more.
        janela.manager().imprime(n.chave_acesso, impressora);
        ++feitos;
      }
    }
  } catch (const std::exception& e) {
    // What went wrong, naming the manager's request when it was the answer, stays in the
    // log too.
    janela.log().exibirLog(mensagemDe(e), CorLog::Vermelho);
    janela.dialogos().erro(QStringLiteral("Os documentos não foram impressos.\r") + mensagemDe(e));
    // After a failure neither the summary nor the cancelled copy follows.
    return;
  }
  avisarRecusadas(janela, recusadas, feitos);
  // Kept apart from the block above, so that a failure here, the loading of the logo included,
  // does not report the documents already handled as not printed.
  try {
    imprimeConferenciaCancelada(
        janela, selecao, saidaDocumento,
        logo ? logo->logo(janela.sessao(), selecao.first().codigo_empresa) : QImage());
  } catch (const std::exception&) {
    // the cancelled copy is not printed; the manager's documents were
  }
}

// The outer handler writes any failure to the log, so nothing thrown by the steps inside as a
// std::exception reaches the window.
void previewFacade(JanelaEdoc& janela, LogoJanela* logo) {
  BotoesDesabilitados botoes(janela);
  try {
    const QList<NFeSelecionada> selecao = janela.selecionarNFe();
    if (selecao.isEmpty()) {
      janela.dialogos().aviso(kNadaSelecionado);
      return;
    }
    janela.log().exibirLog(QStringLiteral("Buscando documentos eletrônicos..."));
    const auto pasta = pastaDeTrabalho(QStringLiteral("visualizacao"));
    QStringList locais;
    QStringList arquivos;
    // Has a handler of its own so that a failed download does not skip previewConferencia below.
    try {
      configurarUnidadeTributada(janela, selecao);
      arquivos = baixarPdfs(janela, selecao, pasta->path(), locais, true);
    } catch (const std::exception& e) {
      // a failed download ends the walk; the conference copy is still offered
      janela.log().exibirLog(mensagemDe(e), CorLog::Vermelho);
      arquivos.clear();
    }
    if (!arquivos.isEmpty()) {
      janela.log().exibirLog(QStringLiteral("Donwload realizado com sucesso, abrindo arquivo ..."));
      // The merged file outlives the operation: the viewer reads it after we return. It
      // goes with the module's temporary folder.
      const auto abertos = pastaDeTrabalho(QStringLiteral("danfe"));
      abertos->setAutoRemove(false);
      const QString juntado = abertos->filePath(nomeArquivoDanfe());
      sys::mergePdfFiles(arquivos, juntado);
      QString motivo;
      // A viewer that does not open is only logged, with the reason and the path of the merged
      // file, and the conference copy is still offered.
      if (!AbreArquivo(juntado, &motivo))
        janela.log().exibirLog(TextoFalhaAbertura(motivo, juntado), CorLog::Vermelho);
    }
    // Receives the whole selection, not only the invoices refused by the download. Without a logo
    // provider it gets an empty image.
    previewConferencia(
        janela, selecao, saidaDocumento,
        logo ? logo->logo(janela.sessao(), selecao.first().codigo_empresa) : QImage());
  } catch (const std::exception& e) {
    janela.log().exibirLog(mensagemDe(e), CorLog::Vermelho);
  }
}

// Returns the error text, or an empty text otherwise. A recipient without an address also gives an
// empty text, so reenviarEmailFacade does not count it as a failure and only the log tells.
QString enviarEmailNFeManager(JanelaEdoc& janela, const QString& chave, const QString& nomeDest,
                              const QString& numero, const QVariant& idEntidadeDest) {
  LogProgresso& log = janela.log();
  log.exibirLog(QStringLiteral("Configurando envio de email..."));
  log.exibirLog(QStringLiteral("Carregando parâmetros..."));
  try {
    // DISTINCT keeps an address registered twice from getting the same e-mail twice.
    const data::Result r = janela.sessao().exec(
        QStringLiteral("SELECT DISTINCT email FROM zorva_ven.entidade_email"
                       " WHERE tipo_mail = 'FA' AND id_entidade = $1 ORDER BY email"),
        {{idEntidadeDest}});
    if (r.rowCount() == 0) {
      log.exibirLog(QStringLiteral("Não  existe email cadastrado para destinatário: ") + nomeDest +
                        QStringLiteral(", nota :") + numero,
                    CorLog::Vermelho);
      return {};
    }
    for (int i = 0; i < r.rowCount(); ++i) {
      // The address is one line of the manager's e-mail text: a line break stored with it
      // would add a line of its own (a hidden copy, say).
      QString endereco = r.text(i, 0);
      if (temQuebraDeLinha(endereco)) {
        endereco = semQuebraDeLinha(endereco);
        log.exibirLog(QStringLiteral("O email \"") + endereco +
                          QStringLiteral("\" do destinatário ") + nomeDest +
                          QStringLiteral(" tinha quebras de linha, retiradas no envio."),
                      CorLog::Vermelho);
      }
      log.exibirLog(QStringLiteral("Enviando email..."));
      // One request per address. If the second of three fails, the first has already been sent and
      // the third is not tried.
      const QString resposta = janela.manager().email(chave, endereco, numero);
      log.exibirLog(QStringLiteral("Recuperando retorno..."));
      log.exibirLog(resposta + QStringLiteral("! Nota: ") + numero +
                        QStringLiteral(" ! Destinatário :") + nomeDest,
                    CorLog::Verde);
    }
  } catch (const std::exception& e) {
    janela.habilitaBotoes(true, true);
    log.exibirLog(mensagemDe(e), CorLog::Vermelho);
    return mensagemDe(e);
  }
  return {};
}

void reenviarEmailFacade(JanelaEdoc& janela) {
  BotoesDesabilitados botoes(janela);
  const QList<NFeSelecionada> selecao = janela.selecionarNFe();
  QStringList recusadas;
  // One refused invoice stops the whole operation. An empty selection passes this test, so it is
  // checked separately below; without that check selecao.first() further down would have no
  // element to read.
  for (const NFeSelecionada& n : selecao)
    if (!autorizadaOuCancelada(n)) recusadas << numeroTexto(n);
  if (!recusadas.isEmpty()) {
    janela.dialogos().aviso(
        QStringLiteral("Para a(s) nota(s) ") + recusadas.join(QLatin1Char(',')) +
        QStringLiteral(" selecionada(s) não é permitido envio de email! Somente é permitido "
                       "enviar e-mail de notas fiscais Autorizadas ou Canceladas! "));
    return;
  }
  if (selecao.isEmpty()) {
    janela.dialogos().aviso(kSelecioneNota);
    return;
  }
  if (janela.dialogos().pergunta(
          QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?"))) {
    janela.log().limparLog();
    QStringList falhas;
    // A failure does not end the loop: the errors are collected under their invoice numbers and
    // shown together at the end.
    for (const NFeSelecionada& n : selecao) {
      const QString erro = enviarEmailNFeManager(janela, n.chave_acesso, n.nome_dest,
                                                 numeroTexto(n), n.id_entidade_dest);
      if (!erro.isEmpty())
        falhas << QStringLiteral("Nota ") + numeroTexto(n) + QStringLiteral(": ") + erro;
    }
    // The log may be cleared by the slips' e-mail below: the clerk is told here.
    if (!falhas.isEmpty())
      janela.dialogos().erro(QStringLiteral("O email não foi reenviado.\r") +
                             falhas.join(QLatin1Char('\r')));
  }
  // The slips' e-mail is offered whatever the answer above.
  if (enviaEmailBoleto(janela.sessao(), selecao.first().codigo_empresa) &&
      janela.dialogos().pergunta(
          QStringLiteral("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"))) {
    janela.log().limparLog();
    // The selection is read again, because questions were answered and e-mails possibly sent since
    // the first reading.
    const QList<NFeSelecionada> boletos = janela.selecionarNFe();
    // Resending is an optional ability of the receivables' steps. When the object does not offer
    // it the cast gives null, and the general sending of slips is called instead.
    if (auto* reenvio = dynamic_cast<ReenvioEmailBoletos*>(&janela.passosReceber()))
      reenvio->reenviarEmailBoletos(boletos);
    else
      janela.passosReceber().gerenciarEnvioBoletos(boletos);
  }
  // Runs whatever was answered to the two questions, but not after the early returns for a refused
  // or empty selection.
  enviarEmailsRomaneio(janela);
}

// The aggregate gives one row even for a company without parameters, and coalesce turns its null
// into 0, so the row can be read without a check. Only the value 1 enables the e-mail.
bool enviaEmailBoleto(data::Session& s, int codigo_empresa) {
  // A parameter that cannot be read is no "0": the error goes on to the window.
  const data::Result r =
      s.exec(QStringLiteral("SELECT coalesce(max(enviar_email_boleto), 0) FROM zorva_fin.parametros"
                            " WHERE codigo_empresa = $1"),
             {{QVariant(codigo_empresa), data::FieldType::Unknown}});
  return r.text(0, 0).toInt() == 1;
}

// All or nothing: one invoice in "D" among ten authorized ones blocks the export, and the warning
// lists the refused numbers. The empty selection has a message of its own.
bool verificaSelecaoExportaXml(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao) {
  QStringList recusadas;
  for (const NFeSelecionada& n : selecao)
    if (!autorizadaOuCancelada(n)) recusadas << numeroTexto(n);
  if (!recusadas.isEmpty()) {
    janela.dialogos().aviso(QStringLiteral("A(s) nota(s) ") + recusadas.join(QLatin1Char(',')) +
                            QStringLiteral(" selecionada(s) não podem ser exportadas! Somente é "
                                           "permitido exportar XML de notas fiscais Autorizadas "
                                           "ou Canceladas! "));
    return false;
  }
  if (selecao.isEmpty()) {
    janela.dialogos().aviso(kSelecioneNota);
    return false;
  }
  return true;
}

void exportarXmlDocumentos(JanelaEdoc& janela, const QString& chave, const QString& pasta) {
  janela.log().exibirLog(QStringLiteral("Recuperando XML"));
  try {
    // An empty name would be the working folder, which nobody chose.
    if (pasta.trimmed().isEmpty())
      throw ErroSaida(QStringLiteral("A pasta de destino do XML não foi informada!"));
    // The file name is built before the manager is asked, so an invalid key fails without a
    // request.
    const QString destino = QDir(pasta).filePath(nomeSeguro(chave, QStringLiteral(".xml")));
    const QString xml = janela.manager().xml(chave);
    janela.manager().validaException(xml);
    // Only the XML of the NF-e asked for is kept.
    const QString problema = documents::problemaXmlNFe(xml, chave);
    // Thrown before the file is written, so a wrong answer leaves nothing new in the user's
    // folder.
    if (!problema.isEmpty())
      throw ErroSaida(QStringLiteral("O Manager eDoc não devolveu o XML da NF-e %1 "
                                     "(GET /ManagerAPIWeb/nfe/xml): %2.")
                          .arg(chave, problema));
    try {
      sys::writeFile(destino, xml.toUtf8());
    } catch (const sys::WriteError& e) {
      // Turned into ErroSaida so that mensagemDe below finds the text of the write error.
      throw ErroSaida(e.text());
    }
  } catch (const std::exception& e) {
    // The user is told here and the error is thrown on with the same text. That ends the loop in
    // exportarXmlFacade, while files written for earlier invoices stay in the folder.
    const QString texto = QStringLiteral("Problemas ao exportar XML!\r") + mensagemDe(e);
    janela.dialogos().erro(texto);
    janela.habilitaBotoes(true, true);
    throw ErroSaida(texto);
  }
}

void exportarXmlFacade(JanelaEdoc& janela, const std::function<QString()>& escolherPasta) {
  BotoesDesabilitados botoes(janela);
  if (!verificaSelecaoExportaXml(janela, janela.selecionarNFe())) return;
  if (!janela.dialogos().pergunta(QStringLiteral("Deseja realmente Exportar o XML?"))) return;
  // An empty std::function would throw when called, so it is treated like a folder choice the user
  // gave up: the export ends without a message.
  const QString pasta = escolherPasta ? escolherPasta() : QString();
  if (pasta.isEmpty()) return;
  janela.log().limparLog();
  try {
    for (const NFeSelecionada& n : janela.selecionarNFe())
      exportarXmlDocumentos(janela, n.chave_acesso, pasta);
    janela.log().exibirLog(QString(), CorLog::Verde);
    janela.log().exibirLog(QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta,
                           CorLog::Verde);
  } catch (const std::exception& e) {
    // exportarXmlDocumentos has already shown its dialog, so the failure is only added to the log
    // here, after a blank line.
    janela.log().exibirLog(QStringLiteral(" "), CorLog::Vermelho);
    janela.log().exibirLog(mensagemDe(e), CorLog::Vermelho);
  }
}

}  // namespace edocs
