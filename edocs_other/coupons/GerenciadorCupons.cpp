/*
 * Connects the coupon records of the database with the manager web service that issues them: it
 * loads the connection, queries status and emission mode, and writes the results back to the
 * coupon. setarParametrosEDocNFCe comes first, since it gives manager_ its connection, fills pdv_
 * and sets the origin that decides what the operation log stores. Manager replies arrive as plain
 * text and are cut up by key words. Failures are mostly turned into one readable text by
 * mensagemDe and passed to falhaCupom, while mode changes report them through ui_ and return
 * normally.
 */
#include "edocs_other/coupons/GerenciadorCupons.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "edocs/manager/ParametrosManager.h"
#include "edocs_other/coupons/Internos.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"
#include "platform/net/UrlEncoding.h"
#include "platform/system/FileError.h"
#include "platform/system/SafeFile.h"

namespace cupons {

const QString kTracos = QString(40, u'-');

// ---------------------------------------------------------------- log

QString htmlLinhaLog(const QString& texto, CorLog cor) {
  // Escaped before it goes between the tags, so an XML reply in the log shows as text and cannot
  // break the page.
  const QString escapado = texto.toHtmlEscaped();
  switch (cor) {
    case CorLog::Verde:
      return QStringLiteral("<p style=\"color:#008000\"><b>%1</b></p>").arg(escapado);
    case CorLog::Vermelho:
      return QStringLiteral("<p style=\"color:#ff0000\"><b>%1</b></p>").arg(escapado);
    case CorLog::Destaque:
      // The stored form carries no palette: the highlight is written as the desktop's
      // usual highlight colour (navy).
      return QStringLiteral("<p style=\"color:#000080\"><b>%1</b></p>").arg(escapado);
    // Black lines leave the switch and get a plain paragraph, without colour or bold.
    case CorLog::Preto:
      break;
  }
  return QStringLiteral("<p>%1</p>").arg(escapado);
}

// Each direct access to linhas_ holds mutex_, so one thread can write lines while another reads
// them.
void LogCupomMemoria::escrever(const QString& linha, CorLog cor) {
  QMutexLocker l(&mutex_);
  linhas_.append({linha, cor});
}

QString LogCupomMemoria::conteudo() const {
  QMutexLocker l(&mutex_);
  QString html;
  for (const Linha& x : linhas_) html += htmlLinhaLog(x.texto, x.cor);
  return html;
}

// Hands out a copy made under the lock. texto() and, through it, contem() work on that copy and
// take no lock themselves, which matters because locking a plain QMutex twice in one thread would
// hang.
QList<LogCupomMemoria::Linha> LogCupomMemoria::linhas() const {
  QMutexLocker l(&mutex_);
  return linhas_;
}

QString LogCupomMemoria::texto() const {
  QStringList t;
  for (const Linha& x : linhas()) t << x.texto;
  return t.join(u'\n');
}

bool LogCupomMemoria::contem(const QString& trecho) const { return texto().contains(trecho); }

void LogCupomMemoria::limpar() {
  QMutexLocker l(&mutex_);
  linhas_.clear();
}

// True means only that the helper program started; whether the file was really opened is not known
// here.
bool InteracaoCupom::abrirArquivo(const QString& caminho) {
  return QProcess::startDetached(QStringLiteral("xdg-open"), {caminho});
}

bool InteracaoCupom::imprimirArquivo(const QString& caminho, const QString& impressora) {
  QStringList args;
  // A blank printer name leaves out -d, and lp then uses the system's default printer.
  if (!impressora.trimmed().isEmpty()) args << QStringLiteral("-d") << impressora.trimmed();
  // The double dash ends the options, so a path that begins with a dash is still taken as a file.
  args << QStringLiteral("--") << caminho;
  return QProcess::startDetached(QStringLiteral("lp"), args);
}

// ---------------------------------------------------------------- helpers

namespace interno {

QString pastaPrivada() {
  // Being static, one folder serves the whole run. QTemporaryDir replaces the XXXXXX with random
  // characters and deletes the folder with its contents when the static is destroyed at exit, so
  // nothing meant to last belongs there.
  static std::unique_ptr<QTemporaryDir> pasta;
  if (!pasta || !pasta->isValid()) {
    pasta = std::make_unique<QTemporaryDir>(
        QDir::temp().filePath(QStringLiteral("zorva-cupons-XXXXXX")));
    if (!pasta->isValid())
      throw ErroCupom(QStringLiteral("Não foi possível criar a pasta temporária: %1")
                          .arg(pasta->errorString()));
  }
  return pasta->path() + u'/';
}

// Writes the file readable by its owner only and turns a write failure into ErroCupom, with the
// path and the cause in the message.
void gravarArquivo(const QString& arquivo, const QByteArray& bytes) {
  try {
    sys::writeFile(arquivo, bytes, sys::FileAccess::OwnerOnly, sys::Durability::Transient);
  } catch (const sys::WriteError& e) {
    throw ErroCupom(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo) +
                    QLatin1Char(' ') + e.text());
  }
}

// The manager and database errors carry their text as a QString, so they are tried first; any
// other exception falls back to what(), read as UTF-8.
QString mensagemDe(const std::exception& e) {
  if (auto m = dynamic_cast<const edocs::ErroManagerEdoc*>(&e)) return m->mensagem();
  if (auto d = dynamic_cast<const data::DatabaseError*>(&e)) return d->message();
  return QString::fromUtf8(e.what());
}

QString enc(const QString& v) { return QString::fromLatin1(net::encodeUrlValue(v)); }

QStringList campos(const QString& texto, const QString& d) {
  // An empty delimiter means one single field. QString::split with an empty separator would
  // instead cut the text between its characters.
  if (d.isEmpty()) return {texto};
  return texto.split(d);
}

// A missing field reads as empty text, so short replies need no check by the caller. The index
// must not be negative.
QString campo(const QStringList& c, int i) { return i < c.size() ? c.at(i) : QString(); }

// Returns what follows the n-th delimiter: "a|b|c" with "|" and n = 2 gives "c". With fewer than n
// delimiters the result is empty, and with n = 0 it is the whole text.
QString restoApos(const QString& texto, const QString& d, int n) {
  QString r = texto;
  for (int i = 0; i < n; ++i) {
    const int p = d.isEmpty() ? -1 : r.indexOf(d);
    if (p < 0) return {};
    r.remove(0, p + d.size());
  }
  return r;
}

QDateTime lerDataHora(const QString& texto) {
  const QString t = texto.trimmed();
  // A format must match the whole text, so the first valid one is the answer: "05/03/2024" fails
  // the two formats with a time and is read by the third as midnight. Text with a zone offset at
  // its end matches none and gives an invalid date.
  for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy",
                        "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss"}) {
    const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
    if (d.isValid()) return d;
  }
  return {};
}

}  // namespace interno

using namespace interno;

namespace {

// Deletes the text's first p + n characters, p the 1-based position of the key (0 when
// it is absent).
void cortarApos(QString& t, const QString& chave, int n) {
  // To end the cut right after the key, n is the key's length less one: with "AMBIENTE=" at the
  // start, p is 1 and n is 8, so the nine characters of the key go. A larger n also drops
  // characters that follow the key.
  const int p = t.indexOf(chave) + 1;
  t.remove(0, p + n);
}

// Gives empty text, not the whole text, when the key is absent, so a field whose end mark is
// missing reads as blank.
QString antes(const QString& t, const QString& chave) {
  const int p = t.indexOf(chave);
  return p < 0 ? QString() : t.left(p);
}

// Bars and semicolons around a value become blanks, which the trim then removes at both ends;
// those inside the value stay as blanks.
QString limpo(QString t) {
  t.replace(u'|', u' ').replace(u';', u' ');
  return t.trimmed();
}

data::BoundValue txt(const QString& v) { return {v, data::FieldType::String}; }

}  // namespace

// Without an interaction object the built-in one is used. One that is passed in is kept as a
// pointer, so it has to outlive this object.
GerenciadorCupons::GerenciadorCupons(data::Session& sessao, InteracaoCupom* interacao)
    : s_(sessao), ui_(interacao ? interacao : &interacaoPadrao_) {}

GerenciadorCupons::~GerenciadorCupons() = default;

void GerenciadorCupons::exec(const QString& sql, const QVector<data::BoundValue>& valores) {
  s_.exec(sql, valores);
}

void GerenciadorCupons::log(SaidaLogCupom* mmFita, double idCupom, const QString& ocorrencia,
                            CorLog cor) {
  // RegistrarLogNFCe has no colour parameter, so the colour travels in cor_. It stays set, and a
  // later direct call to RegistrarLogNFCe writes in the same colour.
  cor_ = cor;
  RegistrarLogNFCe(ocorrencia, mmFita, idCupom);
}

QString GerenciadorCupons::palavraTipo(TTipoEnvioNFCe t) const {
  return t == TTipoEnvioNFCe::teNFCE ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

// Builds the service path, for example /ManagerAPIWeb/nfce/ followed by the operation. Any type
// other than teNFCE goes to the nfe branch.
QString GerenciadorCupons::caminho(TTipoEnvioNFCe t, const QString& operacao) const {
  return QStringLiteral("/ManagerAPIWeb/") +
         (t == TTipoEnvioNFCe::teNFCE ? QStringLiteral("nfce/") : QStringLiteral("nfe/")) +
         operacao;
}

// ---------------------------------------------------------------- session

void GerenciadorCupons::setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao,
                                                double Sequencial_PDV,
                                                TOrigemEnvio_Log Origem_Envio_log) {
  tipoConexao_ = tipoConexao;
  ParametrosPdv p;
  if (tipoConexao == TTipoConexao::tcDBE) {
    // A PDV number of 0 accepts any PDV of the company, and the order with LIMIT 1 then picks the
    // lowest. The columns are read below by position, so a change in the SELECT list must be
    // carried into those indexes. A contingency emission type of 0 or NULL comes out as 9.
    const data::Result r = s_.exec(
        QStringLiteral(
            "SELECT p.edoc_usuario, p.edoc_host, p.edoc_porta, p.edoc_grupo,"
            " zorva_pdv.senha_manager_pdv(p.codigo_empresa),"
            " p.edoc_serie_scan, p.edoc_motivos_contingencia, p.edoc_delimitador,"
            " p.versao_xml_nfce, p.versao_xml, zorva_pdv.so_numero(e.cgc) AS cnpj,"
            " p.impressoras_edoc, pdv.nfce_impressora, pdv.forma_impressao, pdv.serie_nota,"
            " ve.serie AS serie_nfe, pdv.contingencia_forma,"
            " coalesce(nullif(pdv.tipo_emissao_contingencia, 0), 9) AS tipo_emissao_contingencia,"
            " coalesce(pdv.contingencia_motivo,"
            " 'Contingência OFFLINE configurada automaticamente pelo sistema') AS "
            "contingencia_motivo,"
            " pdv.sequencial_pdv"
            " FROM zorva_pdv.parametros p"
            " JOIN zorva_pdv.empresa e ON e.codigo_empresa = p.codigo_empresa"
            " JOIN zorva_pdv.pdv pdv ON pdv.codigo_empresa = p.codigo_empresa"
            " LEFT JOIN zorva_pdv.parametros_venda ve ON ve.codigo_empresa = p.codigo_empresa"
            " WHERE p.codigo_empresa = $1 AND ($2 = 0 OR pdv.sequencial_pdv = $2)"
            " ORDER BY pdv.sequencial_pdv LIMIT 1"),
        {data::floatValue(empresa), data::floatValue(Sequencial_PDV)});
    // Without a row nothing is raised: the connection, pdv_ and origem_ stay as an earlier call
    // left them.
    if (r.rowCount() == 0) return;
    // A NULL column becomes an invalid QVariant and a blank one an empty string, so the two remain
    // distinct in the connection parameters.
    auto v = [&](int c) { return r.isNull(0, c) ? QVariant() : QVariant(r.text(0, c).trimmed()); };
    p.aberto = true;
    p.codigo_empresa = empresa;
    p.edoc_usuario = v(0);
    p.edoc_host = v(1);
    p.edoc_porta = v(2);
    p.edoc_grupo = v(3);
    p.edoc_senha = edocs::senhaManager(v(4));
    p.edoc_serie_scan = r.text(0, 5);
    p.edoc_motivos_contingencia = r.text(0, 6);
    // Not trimmed like its neighbours, because blanks in a delimiter may be part of it.
    p.edoc_delimitador = r.isNull(0, 7) ? QVariant() : QVariant(r.text(0, 7));
    p.versao_xml_nfce = r.text(0, 8).trimmed();
    p.versao_xml = r.text(0, 9).trimmed();
    p.cnpj = r.text(0, 10);
    p.impressoras_edoc = r.text(0, 11);
    p.nfce_impressora = r.text(0, 12);
    p.forma_impressao = r.text(0, 13).trimmed();
    p.serie_nota = r.text(0, 14);
    p.serie_nfe = r.text(0, 15);
    p.contingencia_forma = r.text(0, 16);
    p.tipo_emissao_contingencia = r.text(0, 17).toInt();
    p.contingencia_motivo = r.text(0, 18);
    p.sequencial_pdv = r.text(0, 19).toDouble();
  } else {
    // The NF-e manager parameters of the company (the session values only).
    const data::Result r =
        s_.exec(QStringLiteral("SELECT zorva_pdv.so_numero(e.cgc), p.edoc_host, p.edoc_porta::text,"
                               " p.edoc_grupo, p.edoc_usuario, p.edoc_delimitador"
                               " FROM zorva_nfe.parametros p"
                               " JOIN zorva_fis.empresa e ON e.codigo_empresa = p.codigo_empresa"
                               " WHERE p.codigo_empresa = $1"),
                {data::floatValue(empresa)});
    if (r.rowCount() == 0) return;
    auto v = [&](int c) { return r.isNull(0, c) ? QVariant() : QVariant(r.text(0, c).trimmed()); };
    p = pdv_;
    p.cnpj = r.text(0, 0);
    p.edoc_host = v(1);
    p.edoc_porta = v(2);
    p.edoc_grupo = v(3);
    p.edoc_usuario = v(4);
    p.edoc_delimitador = r.isNull(0, 5) ? QVariant() : QVariant(r.text(0, 5));
    p.edoc_senha = edocs::senhaManagerEmpresa(s_, empresa);
  }
  edocs::ParametrosManager pm;
  pm.host = p.edoc_host;
  pm.porta = p.edoc_porta;
  pm.grupo = p.edoc_grupo;
  pm.usuario = p.edoc_usuario;
  pm.senha = p.edoc_senha;
  pm.delimitador = p.edoc_delimitador;
  pm.cnpj = p.cnpj;
  try {
    // This comes before pdv_ and origem_ are assigned, so a connection refused with
    // ErroManagerEdoc leaves both with their earlier values.
    manager_.setConexao(edocs::ConexaoManager::aPartirDe(pm));
  } catch (const edocs::ErroManagerEdoc& e) {
    throw ErroCupom(e.mensagem());
  }
  // Only the tcDBE connection replaces pdv_. The other one changes the manager's connection but
  // leaves the printers, series and contingency reasons of the PDV in place.
  if (tipoConexao == TTipoConexao::tcDBE) pdv_ = p;
  origem_ = Origem_Envio_log;
}

// ---------------------------------------------------------------- operation log

void GerenciadorCupons::RegistrarLogNFCe(const QString& Ocorrencia, SaidaLogCupom* mmFita,
                                         double idCupom) {
  // "Gravar" is a command, not a message: it stores the log gathered so far and adds no line to
  // it. The PDV and sending-thread origins store on every call that has a coupon id; the other
  // origins store only on this command.
  const bool gravar = Ocorrencia == QLatin1String("Gravar");
  if (origem_ == TOrigemEnvio_Log::oePDV || origem_ == TOrigemEnvio_Log::oeThreadEnvio || gravar) {
    QString conteudo = mmFita ? mmFita->conteudo() : QStringLiteral("   ");
    // Callers pass 0 when the message belongs to no coupon, and the database is then left alone.
    if (idCupom > 0) {
      try {
        // From the eDOC manager the stored log is read first and put before the new text, since
        // the UPDATE replaces the column and would lose the earlier operations.
        if (origem_ == TOrigemEnvio_Log::oeGerenciadoreDOC && gravar) {
          const data::Result r =
              s_.exec(QStringLiteral("SELECT log_operacao_venda FROM zorva_pdv.cupom"
                                     " WHERE id_cupom = $1"),
                      {data::floatValue(idCupom)});
          if (r.rowCount() > 0) conteudo = r.text(0, 0) + conteudo;
        }
        // With a log window its whole content goes to log_operacao_venda; without one, only this
        // message goes to log_operacao_envio.
        if (mmFita)
          exec(QStringLiteral("UPDATE zorva_pdv.cupom SET log_operacao_venda = $1"
                              " WHERE id_cupom = $2"),
               {txt(conteudo), data::floatValue(idCupom)});
        else
          exec(QStringLiteral("UPDATE zorva_pdv.cupom SET log_operacao_envio = $1"
                              " WHERE id_cupom = $2"),
               {txt(Ocorrencia), data::floatValue(idCupom)});
      } catch (const std::exception& e) {
        falhaCupom(
            QStringLiteral("Ocorreu o seguinte erro ao tentar gerar o log no banco de dados: ") +
            mensagemDe(e));
      }
    }
  }
  // The line is added after the database write, so the text just stored does not contain it yet.
  // The next storing call, or a final "Gravar", includes it.
  if (mmFita && !gravar) mmFita->escrever(QStringLiteral("   ") + Ocorrencia, cor_);
}

// ---------------------------------------------------------------- status and modes

TStatusNFCe GerenciadorCupons::ValidarStatusNFCe(const QString& retorno, TStatusNFCe st) {
  QString t = retorno;
  // Line ends become single blanks, so each value can be cut from one continuous line.
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t = t.trimmed();
  cortarApos(t, QStringLiteral("AMBIENTE="), 8);
  st.Ambiente = limpo(antes(t, QStringLiteral("MODOATUAL")));
  cortarApos(t, QStringLiteral("MODOATUAL="), 9);
  // The search is case-sensitive, so the mode word "Normal" is not mistaken for the key "NORMAL="
  // that ends this field.
  const QString modo = limpo(antes(t, QStringLiteral("NORMAL=")));
  // A word that is not listed leaves Modo as it came in with st.
  if (modo == QLatin1String("Normal"))
    st.Modo = 0;
  else if (modo == QLatin1String("FSDA") || modo == QLatin1String("FS"))
    st.Modo = 1;
  else if (modo == QLatin1String("DPEC"))
    st.Modo = 2;
  else if (modo == QLatin1String("SCAN"))
    st.Modo = 3;
  cortarApos(t, QStringLiteral("SCAN="), 8);
  st.SitScan = limpo(antes(t, QStringLiteral("NORMAL=")));
  cortarApos(t, QStringLiteral("NORMAL="), 10);
  st.SitSefaz = limpo(antes(t, QStringLiteral("[Estatística]")));
  return st;
}

TStatusNFCe GerenciadorCupons::ValidarStatusNFeParametros(const QString& retorno, TStatusNFCe st) {
  QString t = retorno;
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t = t.trimmed();
  cortarApos(t, QStringLiteral("AMBIENTE="), 8);
  st.Ambiente = limpo(antes(t, QStringLiteral("MODOATUAL")));
  cortarApos(t, QStringLiteral("MODOATUAL="), 9);
  // Here the mode ends at "SCAN=", where the NFC-e reply is cut at "NORMAL=". The equals sign is
  // needed in the key, because SCAN alone is also a mode word.
  const QString modo = limpo(antes(t, QStringLiteral("SCAN=")));
  static const QList<QPair<QString, int>> modos = {
      {QStringLiteral("Normal"), 0}, {QStringLiteral("FSDA"), 1}, {QStringLiteral("FS"), 1},
      {QStringLiteral("DPEC"), 2},   {QStringLiteral("SCAN"), 3}, {QStringLiteral("SVCAN"), 4},
      {QStringLiteral("EPEC"), 4},   {QStringLiteral("SVCRS"), 5}};
  // The whole word must match, so "SVCAN" gives 4 and is not taken for "SCAN", which gives 3.
  // SVCAN and EPEC share a code, and an unknown word leaves Modo unchanged.
  for (const auto& [palavra, codigo] : modos)
    if (modo == palavra) st.Modo = codigo;
  cortarApos(t, QStringLiteral("SCAN="), 17);
  st.SitScan = limpo(antes(t, QStringLiteral("NORMAL=")));
  cortarApos(t, QStringLiteral("NORMAL="), 19);
  st.SitSefaz = limpo(antes(t, QStringLiteral("[Estatística]")));
  return st;
}

TStatusNFCe GerenciadorCupons::ConsultarStatusNFCe(SaidaLogCupom* mmFita) {
  try {
    log(mmFita, 0, QStringLiteral("Consultando Status do Serviço..."), CorLog::Preto);
    const QString r = manager_.get(QStringLiteral("/ManagerAPIWeb/nfce/status"));
    const TStatusNFCe st = ValidarStatusNFCe(r);
    log(mmFita, 0, QStringLiteral("   ") + r, CorLog::Preto);
    return st;
  } catch (const std::exception& e) {
    falhaCupom(mensagemDe(e));
  }
}

namespace {
// Compared in upper case, so the notice is recognised however the manager writes it.
bool certificadoVencido(const QString& r) {
  return r.toUpper().contains(QLatin1String("CERTIFICADO VENCIDO EM"));
}
}  // namespace

TStatusNFCe GerenciadorCupons::ConsultarStatusNFe(SaidaLogCupom* mmFita) {
  try {
    log(nullptr, 0, QStringLiteral("Consultando Status do Serviço..."), CorLog::Preto);
    const QString r = manager_.get(QStringLiteral("/ManagerAPIWeb/nfe/status"));
    TStatusNFCe st;
    // A reply about an expired certificate skips both validaException and the parsing. The caller
    // gets a default status, and the notice itself still reaches the log.
    if (!certificadoVencido(r)) {
      manager_.validaException(r);
      st = ValidarStatusNFeParametros(r);
    }
    log(mmFita, 0, QStringLiteral("   ") + r, CorLog::Preto);
    return st;
  } catch (const std::exception& e) {
    falhaCupom(mensagemDe(e));
  }
}

QString GerenciadorCupons::ConsultarStatusNFeParametros() {
  try {
    const QString r = manager_.get(QStringLiteral("/ManagerAPIWeb/nfe/status"));
    // Empty text stands for an expired certificate here; other replies are returned raw after
    // validaException.
    if (certificadoVencido(r)) return {};
    manager_.validaException(r);
    return r;
  } catch (const std::exception& e) {
    falhaCupom(mensagemDe(e));
  }
}

// Any reply that is not an error counts as active. There is no catch, so an exception from get
// reaches the caller.
bool GerenciadorCupons::verificarManagerAtivoNFCe() {
  return !edocs::ManagerEdoc::ehRespostaErro(
      manager_.get(QStringLiteral("/ManagerAPIWeb/nfce/modo")));
}

QString GerenciadorCupons::ConsultaFormaEmissaoNFCE() {
  return manager_.get(QStringLiteral("/ManagerAPIWeb/nfce/modo?GetConfig=1"));
}

QString GerenciadorCupons::ConsultaFormaEmissaoNFE() {
  return manager_.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?GetConfig=1"));
}

// Translates the mode into the value the manager's address takes: "9" is sent as "10" and "5" as
// "FSDA". Any other mode except "1" gives empty text.
QString GerenciadorCupons::valorModoNFCe(const QString& modo) {
  if (modo == QLatin1String("1")) return QStringLiteral("1");
  if (modo == QLatin1String("5")) return QStringLiteral("FSDA");
  if (modo == QLatin1String("9")) return QStringLiteral("10");
  return {};
}

QString GerenciadorCupons::valorModoNFe(const QString& modo) {
  return modo == QLatin1String("FS-DA") ? QStringLiteral("FSDA") : modo;
}

void GerenciadorCupons::SetarModoManagerNFCe(const QString& modo) {
  try {
    manager_.get(QStringLiteral("/ManagerAPIWeb/nfce/modo?modo=") + enc(valorModoNFCe(modo)));
  } catch (const std::exception& e) {
    // The error is shown and not passed on, so the caller continues without knowing that the mode
    // stayed the same.
    ui_->erro(QStringLiteral("Problemas ao alterar Modo!\r") + mensagemDe(e));
  }
}

void GerenciadorCupons::AlterarModoNFeParametros(const QString& modo) {
  // An empty mode sends no request and shows no message.
  if (modo.isEmpty()) return;
  try {
    manager_.get(QStringLiteral("/ManagerAPIWeb/nfe/modo?Modo=") + enc(valorModoNFe(modo)));
    // Every mode except NORMAL, in whatever case, is announced as a contingency.
    if (modo.toUpper() != QLatin1String("NORMAL"))
      ui_->informacao(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência ") +
                      modo + u'\r');
    else
      ui_->informacao(QStringLiteral("Modo de Emissão alterado com sucesso para ") + modo);
  } catch (const std::exception& e) {
    ui_->erro(QStringLiteral("Problemas ao alterar Modo!\r") + mensagemDe(e));
  }
}

QStringList GerenciadorCupons::motivosContingencia(const QString& texto) {
  QStringList motivos;
  QString resto = texto;
  // Splits at semicolons, trims each piece and drops the blank ones: "sem luz; ;sem rede" gives
  // two reasons. The last needs no semicolon, and an empty remainder ends the loop.
  while (!resto.trimmed().isEmpty()) {
    const int p = resto.indexOf(u';');
    const QString motivo = (p < 0 ? resto : resto.left(p)).trimmed();
    if (!motivo.isEmpty()) motivos << motivo;
    resto = p < 0 ? QString() : resto.mid(p + 1);
  }
  return motivos;
}

QStringList GerenciadorCupons::CarregarMotivosContingenciaNFCe(const QStringList& itens) {
  // The reasons come from pdv_, so they are there only after the PDV parameters were loaded. They
  // follow the items passed in, and duplicates are kept.
  return itens + motivosContingencia(pdv_.edoc_motivos_contingencia);
}

void GerenciadorCupons::AtualizarTipoEmissaoPDVs(const QString& TipoEmissao,
                                                 TTipoConexao TipoConexao, double Codigo_Empresa,
                                                 const QString& Motivo_Contingencia,
                                                 const QDateTime& Data_Contingencia) {
  // 30/12/1899 is day zero of the Delphi date type, so that moment or an earlier one means "no
  // date", as an invalid value does, and is stored as NULL.
  const bool semData = !Data_Contingencia.isValid() ||
                       Data_Contingencia <= QDateTime(QDate(1899, 12, 30), QTime(0, 0));
  // Changes every active PDV of the company, not just the one where the mode was switched.
  exec(QStringLiteral("UPDATE zorva_pdv.pdv SET tipo_emissao = $1, contingencia_motivo = $2,"
                      " contingencia_data = CASE WHEN $3::timestamp IS NULL THEN NULL"
                      " ELSE zorva_pdv.format_date_pdv($3::timestamp) END"
                      " WHERE codigo_empresa = $4 AND ativo = 1"),
       {txt(TipoEmissao), txt(Motivo_Contingencia),
        semData ? data::BoundValue{QVariant(), data::FieldType::DateTime}
                : data::BoundValue{Data_Contingencia, data::FieldType::DateTime},
        data::floatValue(Codigo_Empresa)});
}

void GerenciadorCupons::InserirLogTipoEmissao(double SequencialPDV, const QString& TipoEmissao,
                                              double IdUsuario, double CodigoEmpresa,
                                              const QString& Motivo, const QString& Usuario,
                                              const QString& ContingenciaForma,
                                              TTipoConexao TipoConexao) {
  // Adds one row for each active ONLINE PDV of the company. If PDV 3 made the change, its row
  // holds the plain reason, while the row of PDV 5 says it was changed by PDV 3 and then gives the
  // reason. The date is read from the PDV record, so AtualizarTipoEmissaoPDVs has to run first for
  // the log to show the new one.
  exec(QStringLiteral(
           "INSERT INTO zorva_pdv.pdv_log_tipo_emissao (id_pdv_log_tipo_emissao, sequencial_pdv,"
           " data, motivo, tipo_emissao, usuario, id_usuario, contingencia_forma)"
           " SELECT zorva_pdv.sq_pdv_log_tipo_emissao(), p.sequencial_pdv,"
           " coalesce(p.contingencia_data, CURRENT_TIMESTAMP),"
           " CASE WHEN p.sequencial_pdv = $1 THEN left($2::text, 256) ELSE"
           " left('Tipo Emissão Alterado pelo PDV:  ' || $1::numeric::text || ' Motivo: ' ||"
           " coalesce($2::text, ''), 256) END,"
           " $3, $4, $5, $6"
           " FROM zorva_pdv.pdv p WHERE p.ativo = 1 AND p.modo_integracao = 'ONLINE'"
           " AND p.codigo_empresa = $7"),
       {data::floatValue(SequencialPDV), txt(Motivo), txt(TipoEmissao), txt(Usuario),
        data::floatValue(IdUsuario), txt(ContingenciaForma), data::floatValue(CodigoEmpresa)});
}

// ---------------------------------------------------------------- coupon record

void GerenciadorCupons::atualizarCupomAutorizado(const TRetornoManager& r) {
  try {
    QDateTime data;
    // A reply without an authorisation date takes this machine's clock; a date that is present but
    // unreadable stops the update.
    if (r.dataAutorizacao.trimmed().isEmpty()) {
      data = QDateTime::currentDateTime();
    } else {
      data = lerDataHora(r.dataAutorizacao);
      if (!data.isValid())
        throw ErroCupom(QStringLiteral("'%1' não é uma data e hora válida").arg(r.dataAutorizacao));
    }
    // One statement sets the status together with protocol, date and access key, so the coupon is
    // not left marked 'A' without them.
    exec(QStringLiteral("UPDATE zorva_pdv.cupom SET situacao = 'A', numero_protocolo = $1,"
                        " data_autorizacao = $2, chave_acesso = $3 WHERE id_cupom = $4"),
         {txt(r.protocolo),
          {data, data::FieldType::DateTime},
          txt(r.chaveAcesso),
          data::floatValue(r.id_documento)});
  } catch (const std::exception& e) {
    falhaCupom(QStringLiteral("Ocorreu o seguinte erro ao atualizar a NFCe com autorizada: ") +
               mensagemDe(e));
  }
}

namespace {
// Shared by the four methods below, which differ in the letter written and in the error text. The
// WHERE looks only at the id, so whether the change suits the current status is for the caller to
// decide.
const char* const kSituacaoSql = "UPDATE zorva_pdv.cupom SET situacao = $1 WHERE id_cupom = $2";
}

void GerenciadorCupons::atualizarCupomDenegado(double idCupom) {
  try {
    exec(QLatin1String(kSituacaoSql), {txt(QStringLiteral("G")), data::floatValue(idCupom)});
  } catch (const std::exception& e) {
    falhaCupom(QStringLiteral("Problemas ao setar a situação da NFCe para Denegada!\r") +
               mensagemDe(e));
  }
}

void GerenciadorCupons::atualizarCupomDigitacao(double idCupom) {
  try {
    exec(QLatin1String(kSituacaoSql), {txt(QStringLiteral("D")), data::floatValue(idCupom)});
  } catch (const std::exception& e) {
    falhaCupom(QStringLiteral("Problemas ao setar a situação da NFCe para Digitação\r") +
               mensagemDe(e));
  }
}

void GerenciadorCupons::atualizarCupomProcessamento(double idCupom) {
  try {
    exec(QLatin1String(kSituacaoSql), {txt(QStringLiteral("P")), data::floatValue(idCupom)});
  } catch (const std::exception& e) {
    falhaCupom(QStringLiteral("Problemas ao setar a situação da NFCe para Em Processamento!\r") +
               mensagemDe(e));
  }
}

void GerenciadorCupons::atualizarCupomNaoTransmitido(double idCupom) {
  try {
    exec(QLatin1String(kSituacaoSql), {txt(QStringLiteral("B")), data::floatValue(idCupom)});
  } catch (const std::exception& e) {
    falhaCupom(QStringLiteral("Problemas ao setar a situação da NFCe para Não Transmitido\r") +
               mensagemDe(e));
  }
}

void GerenciadorCupons::gravarTX2Cupom(const TNFCe& cupom) {
  try {
    exec(QStringLiteral("UPDATE zorva_pdv.cupom SET txt2 = $1 WHERE id_cupom = $2"),
         {txt(cupom.NFCe.join(QStringLiteral("\r\n"))), data::floatValue(cupom.id_NFCe)});
  } catch (const std::exception&) {
  }
}

QString GerenciadorCupons::limparCDATA(const QString& texto) {
  QString t = texto;
  // The wrapper is taken away where it stands (its "<![CDATA[", 9 characters), so that a
  // text with anything before it keeps that text whole.
  const int p = t.toUpper().indexOf(QLatin1String("<![CDATA[<"));
  // The key searched has ten characters and only nine are removed: the tenth opens the first XML
  // tag and has to stay.
  if (p >= 0) t.remove(p, 9);
  // The long ending is removed before the plain one; in the other order its line delimiter word
  // would be left at the end of the XML.
  const QString fim = QStringLiteral("\\\\linedelimiter]]>");
  const int f = t.indexOf(fim);
  if (f >= 0) t.remove(f, fim.size());
  const int g = t.indexOf(QLatin1String("]]>"));
  if (g >= 0) t.remove(g, 3);
  return t;
}

void GerenciadorCupons::GravarXMLRetornoSefaz(const QString& XMLEnvio_RetornadoSEFAZ,
                                              const QString& RetornoSEFAZ, double id_cupom) {
  try {
    exec(
        QStringLiteral("UPDATE zorva_pdv.cupom SET xml_sefaz = $1, retorno_sefaz = $2"
                       " WHERE id_cupom = $3"),
        {txt(limparCDATA(XMLEnvio_RetornadoSEFAZ)), txt(RetornoSEFAZ), data::floatValue(id_cupom)});
  } catch (const std::exception& e) {
    falhaCupom(QStringLiteral("Ocorreu o seguinte erro ao gravar o XML de retorno: ") +
               mensagemDe(e));
  }
}

void GerenciadorCupons::atualizarDataEmissaoCupom(double idCupom) {
  // The date moves only within its own month and only before authorisation: a coupon dated 31
  // January and sent on 1 February keeps 31 January, without an error.
  exec(QStringLiteral("UPDATE zorva_pdv.cupom SET data_emissao = sysdate() WHERE id_cupom = $1"
                      " AND date_trunc('month', data_emissao) = date_trunc('month', sysdate())"
                      " AND data_autorizacao IS NULL"),
       {data::floatValue(idCupom)});
}

qint64 GerenciadorCupons::GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio) {
  // A number drawn with nextval is not given back by a rollback, so gaps between NFC-e batches are
  // normal.
  const data::Result r =
      s_.exec(TipoEnvio == TTipoEnvioNFCe::teNFCE
                  ? QStringLiteral("SELECT nextval('zorva_pdv.sq_numero_lote_nfce')")
                  : QStringLiteral("SELECT zorva_pdv.sq_numero_lote_nfe()"));
  return r.text(0, 0).toLongLong();
}

namespace {
// No row gives empty text, which the callers that convert it to a number turn into 0. Database
// errors are not caught and reach the caller.
QString primeiro(data::Session& s, const QString& sql, double valor) {
  const data::Result r = s.exec(sql, {{valor, data::FieldType::Float}});
  return r.rowCount() == 0 ? QString() : r.text(0, 0);
}
}  // namespace

double GerenciadorCupons::buscarEmpresaCupom(double idCupom) {
  // The result is 0 when the coupon does not exist.
  return primeiro(s_,
                  QStringLiteral("SELECT codigo_empresa FROM zorva_pdv.cupom WHERE id_cupom = $1"),
                  idCupom)
      .toDouble();
}

QString GerenciadorCupons::buscarModeloDocumentoCupom(double idCupom) {
  // The inner join needs a document model, so a coupon without one gives empty text, just like an
  // unknown id.
  return primeiro(s_,
                  QStringLiteral("SELECT m.codigo FROM zorva_pdv.cupom c"
                                 " JOIN zorva_pdv.modelo_documento_efd m"
                                 " ON m.id_modelo_documento_efd = c.id_modelo_documento_efd"
                                 " WHERE c.id_cupom = $1"),
                  idCupom);
}

double GerenciadorCupons::buscarCategoriaCupom(double idCupom) {
  return primeiro(s_,
                  QStringLiteral("SELECT sequencial_categoria_pedido FROM zorva_pdv.cupom"
                                 " WHERE id_cupom = $1"),
                  idCupom)
      .toDouble();
}

// Takes the key that buscarCategoriaCupom returns; a category that is not found gives empty text.
QString GerenciadorCupons::buscarCNPJIntermediadorCategoria(double categoria) {
  return primeiro(s_,
                  QStringLiteral("SELECT cnpj_intermediador FROM zorva_pdv.categoria_pedido"
                                 " WHERE sequencial_categoria_pedido = $1"),
                  categoria);
}

QString GerenciadorCupons::buscarIdentificacaoPerfilCategoria(double categoria) {
  return primeiro(s_,
                  QStringLiteral("SELECT identificacao_perfil FROM zorva_pdv.categoria_pedido"
                                 " WHERE sequencial_categoria_pedido = $1"),
                  categoria);
}

QString GerenciadorCupons::buscarDescricaoSituacaoNFCe(const QString& situacao) {
  try {
    const data::Result r =
        s_.exec(QStringLiteral("SELECT left(zorva_pdv.descricao_situacao($1::text), 100)"),
                {txt(situacao)});
    return r.rowCount() ? r.text(0, 0) : QString();
  } catch (const std::exception& e) {
    // A missing description is not fatal: the user is warned and the caller goes on with empty
    // text.
    ui_->aviso(QStringLiteral("Ocorreu o seguinte erro ao buscar a situação da NFCe:") +
               mensagemDe(e));
    return {};
  }
}

QDateTime GerenciadorCupons::ServerDate() {
  // Reads the database's clock, so stations with different local times get the same date.
  return s_.exec(QStringLiteral("SELECT sysdate() AS \"Data\"")).value(0, 0).toDateTime();
}

QDateTime GerenciadorCupons::fDataServidor() {
  try {
    return ServerDate();
  } catch (const std::exception&) {
    // Whatever went wrong is replaced by this one fixed message. Code that needs the cause has to
    // call ServerDate directly.
    throw ErroCupom(QStringLiteral("Erro ao buscar a Data Servidor"));
  }
}

// Returns the status letter that the update methods above write, or empty text for an unknown
// coupon.
QString GerenciadorCupons::situacaoCupom(double idCupom) {
  return primeiro(s_, QStringLiteral("SELECT situacao FROM zorva_pdv.cupom WHERE id_cupom = $1"),
                  idCupom);
}

QString GerenciadorCupons::pastaTemporaria() const {
  QString p = pastaTemp_.isEmpty() ? interno::pastaPrivada() : pastaTemp_;
  // The result ends in a slash, so a file name can be appended directly, even when the configured
  // folder was given without one.
  if (!p.endsWith(u'/')) p += u'/';
  return p;
}

}  // namespace cupons
