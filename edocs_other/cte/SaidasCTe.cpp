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

bool autorizadaOuCancelada(const CTeSelecionado& c) {
  return c.situacao.startsWith(QLatin1Char('A')) || c.situacao.startsWith(QLatin1Char('C'));
}

const QString kSelecioneCTe = QStringLiteral("Atenção! Selecione uma CTe para prosseguir! ");

bool verificaAutorizadas(JanelaCTe& janela, const QList<CTeSelecionado>& selecao,
                         const QString& inicio, const QString& fim) {
  QStringList recusadas;
  for (const CTeSelecionado& c : selecao)
    if (!autorizadaOuCancelada(c)) recusadas << c.numeroTexto();
  if (!recusadas.isEmpty()) {
    janela.edoc().dialogos().aviso(inicio + recusadas.join(QLatin1Char(',')) + fim);
    return false;
  }
  if (selecao.isEmpty()) {
    janela.edoc().dialogos().aviso(kSelecioneCTe);
    return false;
  }
  return true;
}

struct ErroExportacao : std::runtime_error {
  explicit ErroExportacao(const QString& t) : std::runtime_error(t.toStdString()), texto(t) {}
  QString texto;
};

}  // namespace

bool verificaSelecaoExportaXMLCTe(JanelaCTe& janela, const QList<CTeSelecionado>& selecao) {
  return verificaAutorizadas(
      janela, selecao, QStringLiteral("A(s) CTe(s) "),
      QStringLiteral(" selecionada(s) não podem ser exportadas! Somente é permitido exportar XML "
                     "de CTes Autorizadas ou Canceladas! "));
}

bool verificaSelecaoReenviarEmailCTe(JanelaCTe& janela, const QList<CTeSelecionado>& selecao) {
  return verificaAutorizadas(
      janela, selecao, QStringLiteral("Para a(s) cte(s) "),
      QStringLiteral(" selecionada(s) não é permitido envio de email! Somente é permitido enviar "
                     "e-mail de CTes Autorizadas ou Canceladas! "));
}

bool verificaSelecaoObservacoesCTe(JanelaCTe& janela, const QList<CTeSelecionado>& selecao) {
  if (selecao.isEmpty()) {
    janela.edoc().dialogos().aviso(QStringLiteral("Selecione um conhecimento para prosseguir!"));
    return false;
  }
  for (const CTeSelecionado& c : selecao)
    if (c.situacao != QLatin1String("D")) {
      janela.edoc().dialogos().aviso(QStringLiteral(
          "Somente é permitido alterar observações de conhecimento de transporte em digitaçao!"));
      return false;
    }
  return true;
}

void exportarXmlCTe(JanelaCTe& janela, const QString& chave, const QString& pasta) {
  edocs::JanelaEdoc& j = janela.edoc();
  j.log().exibirLog(QStringLiteral("Recuperando XML"));
  try {
    // The key names the file: only its digits and letters, never a path of its own.
    static const QRegularExpression valida(QStringLiteral("^[0-9A-Za-z]+$"));
    if (!valida.match(chave).hasMatch())
      throw ErroExportacao(QStringLiteral("Chave de acesso inválida: \"%1\".").arg(chave));
    if (pasta.trimmed().isEmpty())
      throw ErroExportacao(QStringLiteral("A pasta de destino do XML não foi informada!"));
    if (!QDir(pasta).exists())
      throw ErroExportacao(QStringLiteral("A pasta \"%1\" não existe!").arg(pasta));
    const QString xml = ManagerCTe(j.manager()).xmlExportacao(chave);
    if (xml.trimmed().isEmpty())
      throw ErroExportacao(
          QStringLiteral("O Manager eDoc não devolveu o XML do CTe %1.").arg(chave));
    // Only the XML of the CT-e asked for is kept.
    const QString problema =
        edocs::documents::problemaXmlDocumento(xml, chave, edocs::documents::modeloCTe());
    if (!problema.isEmpty())
      throw ErroExportacao(
          QStringLiteral("O Manager eDoc não devolveu o XML do CTe %1: %2.").arg(chave, problema));
    try {
      sys::writeFile(QDir(pasta).filePath(chave + QStringLiteral(".xml")), xml.toUtf8());
    } catch (const sys::WriteError& e) {
      throw ErroExportacao(e.text());
    }
  } catch (const std::exception& e) {
    const auto* x = dynamic_cast<const ErroExportacao*>(&e);
    const QString texto =
        QStringLiteral("Problemas ao exportar XML!\r") + (x ? x->texto : edocs::mensagemErro(e));
    j.dialogos().erro(texto);
    j.habilitaBotoes(true, true);
    throw ErroExportacao(texto);
  }
}

void exportarXmlCTeFacade(JanelaCTe& janela, const std::function<QString()>& escolherPasta) {
  edocs::JanelaEdoc& j = janela.edoc();
  if (!verificaSelecaoExportaXMLCTe(janela, selecionarCTe(janela))) return;
  if (!j.dialogos().pergunta(QStringLiteral("Deseja realmente Exportar o XML?"))) return;
  const QString pasta = escolherPasta ? escolherPasta() : QString();
  if (pasta.isEmpty()) return;
  j.habilitaBotoes(false, false);
  j.log().limparLog();
  try {
    for (const CTeSelecionado& c : selecionarCTe(janela))
      exportarXmlCTe(janela, c.chave_acesso, pasta);
    j.log().exibirLog(QString(), CorLog::Verde);
    j.log().exibirLog(QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta, CorLog::Verde);
  } catch (const std::exception& e) {
    const auto* x = dynamic_cast<const ErroExportacao*>(&e);
    j.log().exibirLog(QStringLiteral(" "), CorLog::Vermelho);
    j.log().exibirLog(x ? x->texto : edocs::mensagemErro(e), CorLog::Vermelho);
  }
  j.habilitaBotoes(true, false);
}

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

void enviarEmailCTe(JanelaCTe& janela, const QString& chave, const QString& nome,
                    const QString& numero, double entidade) {
  edocs::JanelaEdoc& j = janela.edoc();
  edocs::LogProgresso& log = j.log();
  log.exibirLog(QStringLiteral("Configurando envio de email..."));
  log.exibirLog(QStringLiteral("Carregando parâmetros..."));
  try {
    const data::Result r = j.sessao().exec(
        QStringLiteral("SELECT DISTINCT email FROM zorva_ven.entidade_email"
                       " WHERE tipo_mail = 'FA' AND id_entidade = $1 ORDER BY email"),
        {{entidade, data::FieldType::Float}});
    if (r.rowCount() == 0) {
      log.exibirLog(QStringLiteral("Não existe email cadastrado para destinatário: ") + nome +
                        QStringLiteral(", cte :") + numero,
                    CorLog::Vermelho);
      return;
    }
    ManagerCTe m(j.manager());
    for (int i = 0; i < r.rowCount(); ++i) {
      log.exibirLog(QStringLiteral("Enviando email..."));
      QString resposta = m.email(chave, r.text(i, 0), numero);
      log.exibirLog(QStringLiteral("Recuperando retorno..."));
      resposta.remove(QStringLiteral("OK,"));
      log.exibirLog(resposta + QStringLiteral("! CTe: ") + numero +
                        QStringLiteral(" ! Destinatário :") + nome,
                    CorLog::Verde);
    }
  } catch (const std::exception& e) {
    j.habilitaBotoes(true, true);
    log.exibirLog(edocs::mensagemErro(e), CorLog::Vermelho);
  }
}

void gerenciaReenvioEmailsCte(JanelaCTe& janela, const QList<CTeSelecionado>& selecao) {
  for (const CTeSelecionado& c : selecao) {
    const TomadorCTe t = tomadorCTe(janela.edoc().sessao(), c.id_cte);
    enviarEmailCTe(janela, c.chave_acesso, t.nome, c.numeroTexto(), t.id_entidade);
  }
}

void reenviarEmailCTeFacade(JanelaCTe& janela) {
  edocs::JanelaEdoc& j = janela.edoc();
  const QList<CTeSelecionado> selecao = selecionarCTe(janela);
  if (!verificaSelecaoReenviarEmailCTe(janela, selecao)) return;
  j.habilitaBotoes(false, false);
  j.log().limparLog();
  gerenciaReenvioEmailsCte(janela, selecao);
  j.habilitaBotoes(true, false);
}

namespace {

const QString kNadaParaImprimir = QStringLiteral("Nenhum Documento Selecionado para ser Impresso!");

// The buttons enabled again however the run ends.
class BotoesDesabilitados {
 public:
  explicit BotoesDesabilitados(edocs::JanelaEdoc& j) : j_(j) { j_.habilitaBotoes(false, false); }
  ~BotoesDesabilitados() { j_.habilitaBotoes(true, false); }
  BotoesDesabilitados(const BotoesDesabilitados&) = delete;
  BotoesDesabilitados& operator=(const BotoesDesabilitados&) = delete;

 private:
  edocs::JanelaEdoc& j_;
};

// An access key names a file: letters and digits only.
QString arquivoDaChave(const QString& pasta, const QString& chave) {
  static const QRegularExpression valida(QStringLiteral("^[0-9A-Za-z]{1,60}$"));
  if (!valida.match(chave).hasMatch())
    throw edocs::ErroSaida(QStringLiteral("Chave de acesso inválida: \"%1\".").arg(chave));
  return QDir(pasta).filePath(chave + QStringLiteral(".pdf"));
}

}  // namespace

void imprimeCTe(JanelaCTe& janela) {
  edocs::JanelaEdoc& j = janela.edoc();
  BotoesDesabilitados botoes(j);
  const QList<CTeSelecionado> selecao = selecionarCTe(janela);
  if (selecao.isEmpty()) {
    j.dialogos().aviso(kNadaParaImprimir);
    return;
  }
  ManagerCTe manager(j.manager());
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
      ++feitas;
    } catch (const edocs::ErroManagerEdoc& e) {
      falhas << c.numeroTexto() + QStringLiteral(": ") + e.mensagem();
    }
  }
  if (!falhas.isEmpty()) {
    // Nothing is said printed that the manager did not confirm.
    for (const QString& f : falhas) j.log().exibirLog(f, CorLog::Vermelho);
    QString texto =
        QStringLiteral("Os Documentos não foram impressos:\r") + falhas.join(QLatin1Char('\r'));
    if (feitas > 0) texto += QStringLiteral("\rOS outros Documentos Selecionados foram impressos!");
    j.dialogos().erro(texto);
    if (recusadas.isEmpty()) return;
    feitas = 0;  // the others were told above
  }
  if (recusadas.isEmpty()) {
    j.dialogos().informacao(QStringLiteral("Documentos impressos na impressora padrão!"));
    return;
  }
  QString texto = QStringLiteral("Os Documentos ") + recusadas.join(QStringLiteral(", ")) +
                  QStringLiteral(
                      " não serão impressos pois não se encontram Autorizados, "
                      "Cancelados ou Denegados!");
  if (feitas > 0) texto += QStringLiteral("\rOS outros Documentos Selecionados foram impressos!");
  j.dialogos().aviso(texto);
}

void previewCTe(JanelaCTe& janela) {
  edocs::JanelaEdoc& j = janela.edoc();
  BotoesDesabilitados botoes(j);
  const QList<CTeSelecionado> selecao = selecionarCTe(janela);
  if (selecao.isEmpty()) {
    j.dialogos().aviso(kNadaParaImprimir);
    return;
  }
  ManagerCTe manager(j.manager());
  QList<double> locais;
  QStringList arquivos;
  for (const CTeSelecionado& c : selecao) {
    if (!autorizadaOuCancelada(c) && c.forma_emissao != 5) {
      locais << c.id_cte;
      continue;
    }
    // A DACTE that cannot be had is said in the log; the others still show.
    try {
      const QString destino = arquivoDaChave(janela.pastaTemporaria(), c.chave_acesso);
      edocs::baixarPdfManager(j.manager(), manager.enderecoPdf(c.chave_acesso), destino);
      arquivos << destino;
    } catch (const edocs::ErroSaida& e) {
      j.log().exibirLog(
          QStringLiteral("CTe ") + c.numeroTexto() + QStringLiteral(": ") + e.mensagem(),
          CorLog::Vermelho);
    } catch (const std::exception& e) {
      j.log().exibirLog(
          QStringLiteral("CTe ") + c.numeroTexto() + QStringLiteral(": ") + edocs::mensagemErro(e),
          CorLog::Vermelho);
    }
  }
  if (!arquivos.isEmpty())
    janela.abrirPdfs(arquivos,
                     QStringLiteral("Dactes") +
                         QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")) +
                         QStringLiteral(".pdf"));
  if (!locais.isEmpty()) janela.mostrarConferencia(locais);
}

}  // namespace cte
