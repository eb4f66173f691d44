/*
 * Registers receivable titles as slips at an HTTP service, asks for their state, and fetches their
 * PDFs to store, print or open. Registration comes first: it posts one title at a time and hands
 * the id the service returns to atualizaTitulo. The query and the print work from
 * ID_INTEGRACAO_PLUGBOLETO in the data set and pass over titles without it. Both then go the same
 * road: state, print request, protocol, a fixed wait, download by protocol. The operations move
 * the cursor of the caller's data set, and some helpers read its current row. Failures leave as
 * ErroPlugBoleto, or as SilentAbort once the user has been told.
 */
#include "receivables/services/U_PlugBoleto.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "receivables/services/FMXUtils.h"
#include "edocs/rules/ContextoEdoc.h"
#include "platform/data/DataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Field.h"
#include "platform/money/Money.h"
#include "platform/net/UrlEncoding.h"
#include "platform/system/SafeFile.h"
#include "platform/system/Shell.h"
#include "platform/widgets/SilentAbort.h"

namespace cobranca {

using edocs::CorLog;
using json = nlohmann::ordered_json;

namespace {

// The paths begin with a slash and are appended directly to a base address, which semBarraFinal
// has left without one.
const QByteArray kCaminhoBoletos = "/api/v1/boletos";
const QByteArray kCaminhoLote = "/api/v1/boletos/lote";
const QByteArray kCaminhoImpressao = "/api/v1/boletos/impressao/lote";
const char* const kNomePdfLote = "MEROVANTPlugBoleto.pdf";

// Removes every slash at the end, not just one, so that base and path join with a single slash.
QString semBarraFinal(QString s) {
  s = s.trimmed();
  while (s.endsWith(QLatin1Char('/'))) s.chop(1);
  return s;
}

// The pattern takes ASCII digits only and, with the length, refuses an empty setting or a number
// typed with dots and dashes.
bool soDigitos(const QString& s, int tamanho) {
  static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
  return s.size() == tamanho && re.match(s).hasMatch();
}

// Only the scheme is examined, in lower case; an empty address fails here too.
bool enderecoValido(const QString& s) {
  return s.startsWith(QLatin1String("http://")) || s.startsWith(QLatin1String("https://"));
}

// A header value must stay one header: printable ASCII only.
bool valorCabecalho(const QString& s) {
  // A missing setting fails here. The range below starts at 0x21, so a space inside the value is
  // refused as well as a line break.
  if (s.isEmpty()) return false;
  for (const QChar c : s)
    if (c.unicode() < 0x21 || c.unicode() > 0x7E) return false;
  return true;
}

// A JSON string comes back without its quotes and anything else as its JSON text, so an id sent as
// 123 or as "123" reads the same. Null gives an empty string.
QString texto(const json& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_null() || v.is_discarded()) return {};
  return QString::fromStdString(v.dump());
}

// Null both when the member is missing and when the value is not an object, so look-ups can be
// chained on a reply of unexpected shape. The pointer leads into the object passed in and must not
// outlive it.
const json* membro(const json& o, const char* nome) {
  if (!o.is_object()) return nullptr;
  const auto it = o.find(nome);
  return it == o.end() ? nullptr : &*it;
}

// The last argument turns parser exceptions off; an unreadable body, an empty one included, comes
// back as nullopt.
std::optional<json> leJson(const QByteArray& corpo) {
  json j = json::parse(corpo.constData(), corpo.constData() + corpo.size(), nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// The text of a field as the registration sends a tpString: dates as "dd/mm/yyyy" with
// the time when it is not midnight, numbers with the decimal comma.
QString textoCampo(const data::Field& f) {
  switch (f.dataType()) {
    case data::FieldType::Date:
      return f.asDate().toString(QStringLiteral("dd/MM/yyyy"));
    case data::FieldType::DateTime: {
      const QDateTime d = f.asDateTime();
      QString s = d.date().toString(QStringLiteral("dd/MM/yyyy"));
      // At midnight the text is the date alone; a time of 14:30 adds " 14:30:00".
      if (d.time() != QTime(0, 0)) s += d.time().toString(QStringLiteral(" hh:mm:ss"));
      return s;
    }
    case data::FieldType::Float: {
      QString s = f.asString();
      s.replace(QLatin1Char('.'), QLatin1Char(','));
      return s;
    }
    default:
      return f.asString();
  }
}

bool numerico(data::FieldType t) {
  return t == data::FieldType::Float || t == data::FieldType::Integer ||
         t == data::FieldType::LargeInt;
}

// A column the query does not have counts as 0, so callers can use the result without testing for
// the field.
double numeroDe(const data::DataSet& ds, const char* coluna) {
  const data::Field* f = ds.findField(QLatin1String(coluna));
  return f ? f->asFloat() : 0;
}

money::Money dinheiroDe(const data::DataSet& ds, const char* coluna) {
  const data::Field* f = ds.findField(QLatin1String(coluna));
  return f ? f->asMoney() : money::Money();
}

QString naoIncluido(const QString& nossoNumero) {
  return QStringLiteral("Boleto com título nosso número ") + nossoNumero +
         QStringLiteral(" não foi incluído. ");
}

// An integration id as the print request carries it: as the service gave it, without
// quotes, when it is a plain number; a JSON text otherwise (an unquoted word would make
// the request unreadable).
json idImpressao(const QString& id) {
  // At most 18 digits, so the value fits in 64 bits, and no leading zero: "120" goes out as 120,
  // while "007" stays a text because a number would lose its zeros.
  static const QRegularExpression numero(QStringLiteral("^(0|[1-9][0-9]{0,17})$"));
  if (numero.match(id).hasMatch()) return json(id.toULongLong());
  return json(id.toStdString());
}

}  // namespace

// ---- Settings and the HTTP client -------------------------------------------------

ConfiguracaoPlugBoleto ConfiguracaoPlugBoleto::doAmbiente() {
  // Reads and trims the settings without judging them; problemas does that when a client is built.
  ConfiguracaoPlugBoleto c;
  c.url = semBarraFinal(qEnvironmentVariable("ZORVA_PLUGBOLETO_URL"));
  c.urlDownload = semBarraFinal(qEnvironmentVariable("ZORVA_PLUGBOLETO_URL_DOWNLOAD"));
  // Without a download address of its own, the PDF is fetched from the main one.
  if (c.urlDownload.isEmpty()) c.urlDownload = c.url;
  c.cnpjSh = qEnvironmentVariable("ZORVA_PLUGBOLETO_CNPJ_SH").trimmed();
  c.tokenSh = qEnvironmentVariable("ZORVA_PLUGBOLETO_TOKEN_SH").trimmed();
  c.cnpjCedente = qEnvironmentVariable("ZORVA_PLUGBOLETO_CNPJ_CEDENTE").trimmed();
  c.timeouts = net::Timeouts::fromEnvironment("ZORVA_PLUGBOLETO", {10000, 60000});
  return c;
}

// Returns the names of the settings that fail, never their values, so the list can be shown to the
// user. With no address set at all both address names appear, because the download address has
// fallen back to the empty main one.
QStringList ConfiguracaoPlugBoleto::problemas() const {
  QStringList p;
  if (!enderecoValido(url)) p << QStringLiteral("ZORVA_PLUGBOLETO_URL");
  if (!enderecoValido(urlDownload)) p << QStringLiteral("ZORVA_PLUGBOLETO_URL_DOWNLOAD");
  if (!soDigitos(cnpjSh, 14)) p << QStringLiteral("ZORVA_PLUGBOLETO_CNPJ_SH");
  if (!valorCabecalho(tokenSh)) p << QStringLiteral("ZORVA_PLUGBOLETO_TOKEN_SH");
  if (!soDigitos(cnpjCedente, 14)) p << QStringLiteral("ZORVA_PLUGBOLETO_CNPJ_CEDENTE");
  return p;
}

// The check reads c_, since c has already been moved from. It throws before the HTTP client is
// made, so a client that exists has passed it.
ClientePlugBoleto::ClientePlugBoleto(ConfiguracaoPlugBoleto c) : c_(std::move(c)) {
  const QStringList p = c_.problemas();
  if (!p.isEmpty())
    throw ErroPlugBoleto(
        QStringLiteral("O serviço de registro de boletos não está configurado. Verifique: ") +
        p.join(QStringLiteral(", ")) + QStringLiteral("."));
  http_ = std::make_unique<net::HttpClient>(c_.timeouts);
}

ClientePlugBoleto::~ClientePlugBoleto() = default;

net::HttpResponse ClientePlugBoleto::executa(const QByteArray& metodo, const QByteArray& url,
                                             const QByteArray& corpo) {
  net::HttpRequest r;
  r.method = metodo;
  r.url = url;
  // toLatin1 loses nothing here: problemas has let through only digits for the two CNPJs and
  // printable ASCII for the token.
  r.headers = {{"Content-Type", "application/json"},
               {"cnpj-sh", c_.cnpjSh.toLatin1()},
               {"token-sh", c_.tokenSh.toLatin1()},
               {"cnpj-cedente", c_.cnpjCedente.toLatin1()}};
  r.body = corpo;
  // A reply may be up to 64 MiB, as the same road also brings the PDFs of whole batches.
  r.maxBodyBytes = 64LL * 1024 * 1024;
  r.keepWaiting = aguardando;
  return http_->perform(r);
}

net::HttpResponse ClientePlugBoleto::get(const QByteArray& caminho) {
  return executa("GET", c_.url.toUtf8() + caminho, {});
}

net::HttpResponse ClientePlugBoleto::post(const QByteArray& caminho, const QByteArray& corpo) {
  return executa("POST", c_.url.toUtf8() + caminho, corpo);
}

// The download uses the path of the print request, followed by the protocol that request returned,
// but on the download address. The protocol comes from a reply, so it is encoded before it joins
// the URL.
net::HttpResponse ClientePlugBoleto::baixaPdf(const QString& protocolo) {
  return executa("GET",
                 c_.urlDownload.toUtf8() + kCaminhoImpressao + '/' + net::encodeUrlValue(protocolo),
                 {});
}

// Masks the token in a text meant for the log or a dialog, in whatever case it is echoed.
QString ClientePlugBoleto::semSegredo(const QString& t) const {
  QString r = t;
  // The test for empty matters: replacing an empty string would insert the asterisks between all
  // the characters.
  if (!c_.tokenSh.isEmpty()) r.replace(c_.tokenSh, QStringLiteral("****"), Qt::CaseInsensitive);
  return r;
}

std::unique_ptr<ClientePlugBoleto> CriaHTTPPlugBoleto(const ConfiguracaoPlugBoleto& c) {
  return std::make_unique<ClientePlugBoleto>(c);
}

// ---- Request bodies -----------------------------------------------------------------

json ValorCampo(const data::DataSet& ds, const TDeDadosParaJSON& campo) {
  using T = TJSONTipoCampo;
  // An unmapped column, one absent from the query and a null value are treated alike: each gives
  // the default of the field's type.
  const data::Field* f =
      campo.NomeColunaDataSet().isEmpty() ? nullptr : ds.findField(campo.NomeColunaDataSet());
  if (!f || f->isNull()) {
    switch (campo.TipoDoCampoJSON()) {
      case T::tpString:
        return json("");
      case T::tpBoolean:
        return json(false);
      case T::tpDate:
      case T::tpDateTime:
        return json(nullptr);
      // The numeric, integer and money types default to the number 0, although a filled money
      // field goes out as text.
      default:
        return json(0);
    }
  }
  switch (campo.TipoDoCampoJSON()) {
    case T::tpString: {
      QString s = textoCampo(*f);
      s.replace(QStringLiteral("Á"), QStringLiteral("A"));
      return json(s.toStdString());
    }
    case T::tpNumeric:
      // A Float goes out as text with the decimal comma, 12.5 as "12,5", and an integer as a JSON
      // number. Another column type gives a discarded value, which the builders take as "leave the
      // field out".
      if (f->dataType() == data::FieldType::Float) return json(textoCampo(*f).toStdString());
      if (numerico(f->dataType())) return json(f->asInteger());
      return json(json::value_t::discarded);
    case T::tpInteger:
      return json(f->asInteger());
    case T::tpBoolean:
      return json(f->asBoolean());
    case T::tpDate:
      // A blank text is tested before the conversion, so it becomes null instead of the text of an
      // invalid date.
      if (f->asString().trimmed().isEmpty()) return json(nullptr);
      return json(f->asDate().toString(QStringLiteral("dd-MM-yyyy")).toStdString());
    case T::tpDateTime:
      if (f->asString().trimmed().isEmpty()) return json(nullptr);
      return json(
          f->asDateTime().toString(QStringLiteral("dd-MM-yyyy'T'hh:mm:ss.zzz")).toStdString());
    case T::tpMoney:
      if (!numerico(f->dataType())) return json(json::value_t::discarded);
      return json(f->asMoney().formatted().toStdString());
  }
  return json(json::value_t::discarded);
}

// Fills the tags of an observation from the title's current row and from look-ups by its sequence
// number. A tag that is not in the text costs its look-up all the same.
QString ExpandeObservacao(const QString& observacao, const data::DataSet& titulo,
                          DadosPlugBoleto& dados) {
  QString t = observacao;
  const double seq = numeroDe(titulo, "SEQUENCIAL_TITULO_RECEBER");
  try {
    // Each look-up runs before its replacement. If the order number's fails, the invoice number is
    // already in place and all the later tags, those of the amounts included, stay in the text as
    // written.
    t.replace(QStringLiteral("<numero nota>"), dados.numeroNota(seq));
    t.replace(QStringLiteral("<numero pedido>"), dados.numeroPedido(seq));
    t.replace(QStringLiteral("<codigo cliente>"), dados.codigoCliente(seq));
    t.replace(QStringLiteral("<codigo agente>"), dados.codigoRepresentante(seq));
  } catch (const data::DatabaseError&) {
    // A look-up that fails leaves the text as it is at that point.
    return t;
  }
  const money::Money abatimento = dinheiroDe(titulo, "DESCONTO_ABATIMENTO");
  // With no rebate the tag is removed rather than replaced by a zero amount.
  t.replace(QStringLiteral("<valor abatimento>"),
            abatimento.cents() > 0
                ? QStringLiteral(" Conceder Abatimento de R$") + abatimento.formatted() +
                      QStringLiteral(" sobre o Valor do Título")
                : QString());
  QString multa = dinheiroDe(titulo, "VALOR_MULTA").formatted();
  // MensagensObservacao ends a message at each dot, so a thousands separator left in the fine
  // would cut the sentence: "1.234,56" has to enter as "1234,56".
  multa.remove(QLatin1Char('.'));
  t.replace(QStringLiteral("<valor_multa>"), multa);
  const double dias = numeroDe(titulo, "DIAS_PROTESTO");
  // With 5 days the tag becomes "Sujeito a Protesto após 5 dias do Vencimento"; with 0, or without
  // the column, it disappears.
  t.replace(QStringLiteral("<dias protesto>"),
            dias > 0 ? QStringLiteral("Sujeito a Protesto após ") +
                           QString::number(qlonglong(dias)) + QStringLiteral(" dias do Vencimento")
                     : QString());
  return t;
}

// Cuts an observation into messages at its dots. What follows the last dot is not used: "Pagar em
// dia. Obrigado" gives the single message "Pagar em dia.".
QStringList MensagensObservacao(const QString& observacao) {
  QStringList mensagens;
  if (observacao.trimmed().isEmpty()) return mensagens;
  QString t = observacao;
  // Line breaks are deleted, not turned into spaces, so a sentence may run over several lines but
  // words parted only by a break are joined.
  t.remove(QLatin1Char('\r'));
  t.remove(QLatin1Char('\n'));
  // Eight rounds at most, which keeps the builder's field numbers between 01 and 08.
  for (int i = 0; i < 8; ++i) {
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    if (ponto < 0) break;
    // The dot belongs to its message, and the cut at 70 characters comes after the trimming, so
    // leading blanks do not use up the space.
    const QString m = TFMXUtils::RemoveAcento(t.left(ponto + 1).trimmed().left(70));
    t.remove(0, ponto + 1);
    if (!m.isEmpty()) mensagens << m;
  }
  return mensagens;
}

// Gives one object per title in the order of the data set, which lets the caller pair the object
// at index i with row i. The cursor is left past the last row.
json MontaJsonBoletos(data::DataSet& titulos, const QVector<TDeDadosParaJSON>& campos,
                      DadosPlugBoleto& dados) {
  json lista = json::array();
  for (titulos.first(); !titulos.eof(); titulos.next()) {
    json o = json::object();
    for (const TDeDadosParaJSON& c : campos) {
      json v = ValorCampo(titulos, c);
      // A discarded value must not enter the object: dump would write it as text that is not JSON.
      if (!v.is_discarded()) o[c.NomeColunaAPI().toStdString()] = std::move(v);
    }
    const QString obs = dados.observacaoBoleto(titulos);
    const QStringList mensagens = MensagensObservacao(ExpandeObservacao(obs, titulos, dados));
    // The number is padded to two digits, so the first message goes to TituloMensagem01; a title
    // without messages gets no such field.
    for (int i = 0; i < mensagens.size(); ++i)
      o[QStringLiteral("TituloMensagem%1").arg(i + 1, 2, 10, QLatin1Char('0')).toStdString()] =
          mensagens[i].toStdString();
    lista.push_back(std::move(o));
  }
  return lista;
}

// Reads the print settings from the current row only, so the caller must stand on a row. The ids
// "123" and "ab" give "Boletos":[123,"ab"].
QByteArray MontaJsonImpressao(const data::DataSet& ds, const QVector<TDeDadosParaJSON>& campos,
                              const QStringList& ids) {
  json o = json::object();
  for (const TDeDadosParaJSON& c : campos) {
    json v = ValorCampo(ds, c);
    if (!v.is_discarded()) o[c.NomeColunaAPI().toStdString()] = std::move(v);
  }
  json boletos = json::array();
  for (const QString& id : ids) boletos.push_back(idImpressao(id));
  o["Boletos"] = std::move(boletos);
  return QByteArray::fromStdString(o.dump());
}

// Refuses three states, whatever their case, and lets any other through, an empty or unknown one
// included.
bool SituacaoPermiteImpressao(const QString& situacao) {
  const QString s = situacao.toUpper();
  return s != QLatin1String("FALHA") && s != QLatin1String("SALVO") &&
         s != QLatin1String("REJEITADO");
}

// A null log is allowed and drops the line.
void AdicionaLinhaLog(edocs::LogProgresso* log, const QString& texto, CorLog cor) {
  if (log) log->exibirLog(texto, cor);
}

// ---- The operations --------------------------------------------------------------

PlugBoleto::PlugBoleto(ClientePlugBoleto& cliente, DadosPlugBoleto& dados,
                       edocs::DialogosEdoc& dialogos, OpcoesPlugBoleto opcoes)
    : cliente_(cliente), dados_(dados), dialogos_(dialogos), opcoes_(std::move(opcoes)) {}

// The hook, when given, replaces the wait entirely. Otherwise the loop keeps handling events so
// that windows repaint and timers run, while clicks and keys stay queued and cannot start a second
// operation meanwhile.
void PlugBoleto::espera(int ms) {
  if (opcoes_.espera) {
    opcoes_.espera(ms);
    return;
  }
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    QThread::msleep(20);
  }
}

namespace {

QString falhaTransporte(const net::HttpResponse& r) {
  return QStringLiteral("O serviço de boletos não respondeu (") + r.errorText +
         QStringLiteral(").");
}

QString falhaStatus(int status) {
  return QStringLiteral("O serviço de boletos respondeu com o código %1.").arg(status);
}

// The refusal's text: the service's "erros" without braces.
QString textoFalha(const json& j, const QByteArray& corpo) {
  // Follows _dados, _falha, its first entry, _erro and then erros. Without erros the whole _erro
  // is used, and a reply of another shape gives the first 500 bytes of its body.
  const json* dados = membro(j, "_dados");
  const json* falha = dados ? membro(*dados, "_falha") : nullptr;
  if (falha && falha->is_array() && !falha->empty()) {
    const json* erro = membro((*falha)[0], "_erro");
    if (erro) {
      const json* erros = membro(*erro, "erros");
      QString t = QString::fromStdString((erros ? *erros : *erro).dump());
      t.remove(QLatin1Char('{'));
      t.remove(QLatin1Char('}'));
      return t;
    }
  }
  return QString::fromUtf8(corpo.left(500));
}

}  // namespace

PlugBoleto::ResultadoInclusao PlugBoleto::IncluiBoletosPlugBoleto(data::DataSet& titulos,
                                                                  edocs::LogProgresso* log) {
  ResultadoInclusao res;
  QStringList erros, sucessos, avisos;
  // The lines are collected and shown once at the end: refusals first in red, then the inclusions
  // in green, then all notices joined in a single dialog.
  auto relata = [&] {
    for (const QString& l : erros) AdicionaLinhaLog(log, cliente_.semSegredo(l), CorLog::Vermelho);
    for (const QString& l : sucessos) AdicionaLinhaLog(log, l, CorLog::Verde);
    if (!avisos.isEmpty()) dialogos_.aviso(cliente_.semSegredo(avisos.join(QLatin1Char('\n'))));
  };
  try {
    // All the objects are built before the first post, so an exception while building leaves no
    // title registered.
    const json lista = MontaJsonBoletos(titulos, CamposBoletoPlugBoleto(), dados_);
    // Building left the cursor at the end; from here the index and the row must advance together,
    // since the reply to object i is written to the current row.
    titulos.first();
    for (std::size_t i = 0; i < lista.size() && !titulos.eof(); ++i, titulos.next()) {
      const data::Field* fNN = titulos.findField(QStringLiteral("NUMERO_TITULO_BANCO"));
      const QString nn = fNN ? fNN->asString() : QString();
      // Each request is an array of one title, so a refusal concerns that title alone and the
      // others still go out.
      const QByteArray corpo = QByteArray::fromStdString("[" + lista[i].dump() + "]");
      const net::HttpResponse r = cliente_.post(kCaminhoLote, corpo);
      auto recusa = [&](const QString& motivo) {
        ++res.recusados;
        if (log) {
          erros << naoIncluido(nn) << motivo;
        } else {
          avisos << QStringLiteral(" Boleto ") + nn + QStringLiteral(" não Gerado, ") + motivo;
        }
      };
      // The transport is tested before the status, which means something only when a reply
      // arrived.
      if (!r.transportOk()) {
        recusa(falhaTransporte(r));
      } else if (r.status == 400) {
        ++res.recusados;
        if (log) {
          erros << QStringLiteral("Boleto com o título nosso número ") + nn +
                       QStringLiteral(" não foi incluído. ")
                << QStringLiteral(
                       "Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou "
                       "Cedente Convenio Número. Campos Obrigatórios. ");
        } else {
          avisos << r.text();
        }
        // This notice is added with or without a log, so a 400 also brings up the dialog when the
        // red lines are in the log.
        avisos
            << QStringLiteral(" Boleto ") + nn +
                   QStringLiteral(" não Gerado, Verifique os campos Cedente Conta Número, ") +
                   QStringLiteral(
                       "Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios.");
      } else if (r.status == 403) {
        ++res.recusados;
        if (log) {
          erros << naoIncluido(nn)
                << QStringLiteral("Número do Banco, Conta e/ou Dígito Verificador Inválidos. ");
        } else {
          avisos
              << QStringLiteral(" Boleto ") + nn +
                     QStringLiteral(
                         " não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. ");
        }
      } else if (r.status < 200 || r.status >= 300) {
        // Catches what the branches above left: redirects, the other client errors and the server
        // errors.
        recusa(falhaStatus(r.status));
      } else if (const auto j = leJson(r.body); !j) {
        recusa(QStringLiteral("A resposta do serviço de boletos não pôde ser lida."));
      } else {
        const json* dados = membro(*j, "_dados");
        // One title was sent, so the first entry of _sucesso is the one that concerns it.
        const json* sucesso = dados ? membro(*dados, "_sucesso") : nullptr;
        const QString id = sucesso && sucesso->is_array() && !sucesso->empty()
                               ? [&] {
                                   const json* v = membro((*sucesso)[0], "idintegracao");
                                   return v ? texto(*v).trimmed() : QString();
                                 }()
                               : QString();
        // A 2xx status is not enough: the title counts as included only when the reply carries a
        // non-empty idintegracao. Otherwise the refusal text is taken from the same reply.
        if (!id.isEmpty()) {
          sucessos << QStringLiteral("Boleto com título nosso número ") + nn +
                          QStringLiteral(" foi incluído.");
          const data::Field* conta =
              titulos.findField(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"));
          const QString tipo = dados_.tipoRemessaConta(conta ? conta->value() : QVariant());
          // Ties the service's id to the title; the query and the print find registered titles by
          // such an id. An exception here ends the run before the next title is posted.
          dados_.atualizaTitulo(id, numeroDe(titulos, "SEQUENCIAL_TITULO_RECEBER"), tipo);
          ++res.incluidos;
        } else {
          ++res.recusados;
          const QString t = QStringLiteral("Ocorreu um erro:") + textoFalha(*j, r.body);
          if (log)
            erros << t;
          else
            avisos << t;
        }
      }
    }
  } catch (...) {
    // Titles posted before the exception are already registered, so their lines are shown before
    // it goes on to the caller.
    relata();
    throw;
  }
  relata();
  return res;
}

// Takes one id or a comma-separated list and returns the array of states, empty when the reply has
// none. The flag changes only the spelling of the query parameter.
json PlugBoleto::consulta(const QString& ids, bool falha) {
  QByteArrayList partes;
  // Each id is encoded by itself and the commas are added afterwards, so they remain separators:
  // "12, 34" becomes "12,34".
  for (const QString& id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
    partes << net::encodeUrlValue(id.trimmed());
  const QByteArray caminho =
      kCaminhoBoletos + (falha ? "?idIntegracao=" : "?IdIntegracao=") + partes.join(',');
  const net::HttpResponse r = cliente_.get(caminho);
  if (!r.transportOk()) throw ErroPlugBoleto(falhaTransporte(r));
  if (!r.ok())
    throw ErroPlugBoleto(QStringLiteral("A consulta dos boletos falhou. ") + falhaStatus(r.status));
  const auto j = leJson(r.body);
  if (!j)
    throw ErroPlugBoleto(QStringLiteral("A resposta do serviço de boletos não pôde ser lida."));
  const json* d = membro(*j, "_dados");
  // The array is copied out, because d points into the reply parsed in this function.
  return d && d->is_array() ? *d : json::array();
}

// Asks for the printing of the ids and returns the protocol that the download needs. The batch
// flag chooses how a refusal is reported; the print type comes from the current row of the data
// set.
QString PlugBoleto::protocoloImpressao(const data::DataSet& ds, const QStringList& ids, bool lote) {
  const net::HttpResponse r =
      cliente_.post(kCaminhoImpressao, MontaJsonImpressao(ds, CamposImpressaoPlugBoleto(), ids));
  if (!r.transportOk()) throw ErroPlugBoleto(falhaTransporte(r));
  if (lote && (r.status == 400 || r.status == 401 || r.status == 403 || r.status == 404)) {
    dialogos_.aviso(
        QStringLiteral("Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. "));
    // The user has already seen the notice, so the operation is left with SilentAbort and not with
    // an error that would carry a text of its own.
    throw widgets::SilentAbort();
  }
  // For a single slip the word is looked for in the raw body before the status is judged, so it is
  // found under an error status too. A second query then fetches the reason to show.
  if (!lote && r.body.contains("FALHA")) {
    const json f = consulta(ids.value(0), true);
    const json* motivo = f.empty() ? nullptr : membro(f[0], "motivo");
    dialogos_.aviso(QStringLiteral(
        "Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."));
    dialogos_.erro(cliente_.semSegredo(motivo ? texto(*motivo) : QString()));
    throw widgets::SilentAbort();
  }
  if (!r.ok())
    throw ErroPlugBoleto(QStringLiteral("O pedido de impressão dos boletos falhou. ") +
                         falhaStatus(r.status));
  const auto j = leJson(r.body);
  const json* d = j ? membro(*j, "_dados") : nullptr;
  const json* p = d ? membro(*d, "protocolo") : nullptr;
  const QString protocolo = p ? texto(*p).trimmed() : QString();
  if (protocolo.isEmpty())
    throw ErroPlugBoleto(
        QStringLiteral("O serviço de boletos não informou o protocolo da impressão."));
  return protocolo;
}

namespace {

QByteArray pdfBaixado(const net::HttpResponse& r) {
  if (!r.transportOk()) throw ErroPlugBoleto(falhaTransporte(r));
  if (!r.ok())
    throw ErroPlugBoleto(QStringLiteral("O PDF dos boletos não pôde ser baixado. ") +
                         falhaStatus(r.status));
  // A success status may still carry a text or JSON; testing the signature keeps that from being
  // stored or printed as a slip.
  if (!r.body.startsWith("%PDF"))
    throw ErroPlugBoleto(QStringLiteral("O serviço de boletos não enviou um PDF."));
  return r.body;
}

}  // namespace

// Handles the titles one by one, each with its own print request and wait, and returns how many
// PDFs were stored. An ErroPlugBoleto or SilentAbort ends the loop, with the slips stored before
// it already handed to the database.
int PlugBoleto::ConsultaBoletoPlugBoleto(data::DataSet& titulos, const QString& sistema,
                                         const QString& fluxo, const QString& justificativa) {
  int gravados = 0;
  const QString origem = sistema == QLatin1String("FINANCEIRO")      ? QStringLiteral("M")
                         : sistema == QLatin1String("GESTAO_VENDAS") ? QStringLiteral("A")
                                                                     : QString();
  for (titulos.first(); !titulos.eof(); titulos.next()) {
    const data::Field* fid = titulos.findField(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO"));
    const QString id = fid ? fid->asString().trimmed() : QString();
    // A title without an id was not registered, so there is nothing to ask about.
    if (id.isEmpty()) continue;
    const json situacoes = consulta(id, false);
    if (situacoes.empty()) continue;
    const json* situacao = membro(situacoes[0], "situacao");
    if (!SituacaoPermiteImpressao(situacao ? texto(*situacao) : QString())) continue;
    const QString protocolo = protocoloImpressao(titulos, {id}, false);
    // The download is tried once, five seconds after the protocol was given; there is no second
    // attempt.
    espera(5000);
    const QByteArray pdf = pdfBaixado(cliente_.baixaPdf(protocolo));

    const double seq = numeroDe(titulos, "SEQUENCIAL_TITULO_RECEBER");
    // "TITULOS_RECEBER" stores the slip every time, "E-DOC" only when the title has none stored,
    // and any other flow stores nothing.
    bool grava = false;
    if (fluxo == QLatin1String("TITULOS_RECEBER"))
      grava = true;
    else if (fluxo == QLatin1String("E-DOC"))
      grava = !dados_.existeBoletoArmazenado(seq);
    if (!grava) continue;
    TDadosBoleto b;
    b.sequencialTitulo = seq;
    b.valorBoleto = numeroDe(titulos, "VALOR");
    const QDate hoje = opcoes_.hoje ? opcoes_.hoje() : QDate::currentDate();
    // The name joins the day and the service's id, so two titles handled on the same day get
    // different names.
    b.nomeArquivo =
        QStringLiteral("pb_%1_%2.pdf").arg(hoje.toString(QStringLiteral("dd-MM-yyyy")), id);
    b.origem = origem;
    // The justification is kept only together with a known origin.
    b.justificativa = origem.isEmpty() ? QString() : justificativa;
    b.arquivoBoleto = pdf;
    // A database refusal is shown and not counted, and the loop goes on with the next title.
    try {
      dados_.gravaBoletoImpresso(b);
      ++gravados;
    } catch (const data::DatabaseError& e) {
      dialogos_.erro(QString::fromUtf8(e.what()));
    }
  }
  return gravados;
}

// Prints the whole selection as one PDF and returns its path, or an empty string when there was
// nothing to print or no folder could be made.
QString PlugBoleto::ImprimeBoletosPlugBoleto(data::DataSet& titulos, const QString& acao,
                                             const QString& prefixo, edocs::LogProgresso* log) {
  QStringList ids;
  for (titulos.first(); !titulos.eof(); titulos.next()) {
    const data::Field* fid = titulos.findField(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO"));
    // consulta splits its list at commas, so a comma left inside an id would make it count as two.
    const QString id = fid ? TFMXUtils::ReplaceCommaText(fid->asString()).trimmed() : QString();
    if (!id.isEmpty()) ids << id;
  }
  if (ids.isEmpty()) return {};
  const json situacoes = consulta(ids.join(QLatin1Char(',')), false);
  if (situacoes.empty()) {
    AdicionaLinhaLog(log, QStringLiteral("Não foi possível solicitar os Boletos"),
                     CorLog::Vermelho);
    return {};
  }
  QStringList imprimir;
  // The ids to print are taken from the reply and not from the data set, so a title the service
  // does not report is left out of the batch.
  for (const json& s : situacoes) {
    const json* situacao = membro(s, "situacao");
    const json* id = membro(s, "idintegracao");
    if (id && SituacaoPermiteImpressao(situacao ? texto(*situacao) : QString()))
      imprimir << texto(*id);
  }
  if (imprimir.isEmpty()) return {};
  // The first loop ended past the last row, and the print request reads its type from the current
  // one; the first title's type therefore serves the whole batch.
  titulos.first();
  const QString protocolo = protocoloImpressao(titulos, imprimir, true);
  espera(6000);
  const net::HttpResponse r = cliente_.baixaPdf(protocolo);
  // These four statuses get the notice and a silent end; a transport failure or another status
  // goes on to pdfBaixado, which throws.
  if (r.transportOk() &&
      (r.status == 400 || r.status == 401 || r.status == 403 || r.status == 404)) {
    dialogos_.aviso(
        QStringLiteral("Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. "));
    throw widgets::SilentAbort();
  }
  const QByteArray pdf = pdfBaixado(r);
  // The prefix is put before the file name as it is, so one that names a folder must end with a
  // slash.
  QString pasta = prefixo;
  if (pasta.isEmpty()) {
    // A folder of its own for each batch: a later batch never rewrites a file the print
    // system may still be reading, and nothing has a name known in advance.
    QTemporaryDir lote(QDir(opcoes_.pastaPdf.isEmpty() ? QDir::tempPath() : opcoes_.pastaPdf)
                           .filePath(QStringLiteral("lote-XXXXXX")));
    if (!lote.isValid()) {
      const QString texto =
          QStringLiteral("Não foi possível gravar o PDF dos boletos: %1").arg(lote.errorString());
      if (log)
        AdicionaLinhaLog(log, texto, CorLog::Vermelho);
      else
        dialogos_.erro(texto);
      return {};
    }
    // The object dies at the end of this block and would take the folder with it, before the file
    // is even written.
    lote.setAutoRemove(false);
    pasta = lote.path() + QLatin1Char('/');
  }
  const QString caminho = pasta + QLatin1String(kNomePdfLote);
  sys::writeFile(caminho, pdf, sys::FileAccess::OwnerOnly);
  const bool imprime = acao == QLatin1String("Print");
  // With another action the PDF is only saved and its path returned.
  if (!imprime && acao != QLatin1String("Open")) return caminho;
  const sys::ShellOutcome saida =
      imprime ? sys::printFile(caminho) : sys::openWithDefaultProgram(caminho);
  // A failed print or opening is reported but does not empty the result: the file exists, and the
  // message tells the user where.
  if (!saida.ok) {
    const QString texto =
        (imprime ? QStringLiteral("Não foi possível imprimir: ")
                 : QStringLiteral("Não foi possível abrir: ")) +
        (saida.reason.isEmpty() ? QStringLiteral("O programa não aceitou o arquivo.")
                                : saida.reason) +
        QStringLiteral("\rO arquivo foi salvo em ") + caminho;
    if (log)
      AdicionaLinhaLog(log, texto, CorLog::Vermelho);
    else
      dialogos_.erro(texto);
  }
  return caminho;
}

}  // namespace cobranca
