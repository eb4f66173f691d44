/*
 * Sends each emission-manager operation as one HTTP request and gives the answer back as text. A
 * request method builds a path and, for a POST, a form body; pedido() adds the server and headers,
 * and executar() sends it through executarBruto(), turning transport failures and bad statuses
 * into exceptions. Checked methods then pass the answer to conforme(), which looks for the
 * manager's error answer before the expected form. Downloads through baixar() share only
 * executarBruto(), where the size limit and the wait are applied. Connection, limits, wait and
 * Accept header are members read on each request, so a change applies from the next one.
 */
#include "edocs/manager/ManagerEdoc.h"

#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

#include "edocs/manager/ErrosManager.h"
#include "platform/net/UrlEncoding.h"

namespace edocs {

namespace {

// Starts and ends with a slash, so a document name is appended directly: "nfe" and "/modo" give
// "/ManagerAPIWeb/nfe/modo".
const QString kRaiz = QStringLiteral("/ManagerAPIWeb/");
const QString kSemComunicacao = QStringLiteral("Falha de comunicação com o Manager eDoc! ");

// Percent-encoded text is plain ASCII, so the Latin-1 conversion loses nothing.
QString enc(const QString& v) { return QString::fromLatin1(net::encodeUrlValue(v)); }

QString semQuery(const QString& caminho) {
  const int q = caminho.indexOf(u'?');
  return q < 0 ? caminho : caminho.left(q);
}

// Reads a size in KiB, fractions allowed, and returns bytes: "0.5" gives 512. Text that is not a
// number, zero, negatives, NaN, infinity and anything above 1e12 fall back to the default; the
// upper bound also keeps the product within qint64. A tiny positive value such as "0.0001" rounds
// to 0 bytes and is raised to 1.
qint64 kibDoAmbiente(const char* nome, qint64 padrao) {
  bool ok = false;
  const double kib = qEnvironmentVariable(nome).trimmed().toDouble(&ok);
  if (!ok || !(kib > 0) || !std::isfinite(kib) || kib > 1e12) return padrao;
  return std::max<qint64>(1, qint64(std::llround(kib * 1024)));
}

// Uses the largest unit that divides the size exactly, so the limit in a message is never rounded:
// 67108864 is "64 MiB", 1572864 is "1536 KiB" and 1536 stays "1536 bytes".
QString tamanhoTexto(qint64 bytes) {
  if (bytes % (qint64(1) << 20) == 0) return QStringLiteral("%1 MiB").arg(bytes >> 20);
  if (bytes % 1024 == 0) return QStringLiteral("%1 KiB").arg(bytes / 1024);
  return QStringLiteral("%1 bytes").arg(bytes);
}

// The one definition of a line break behind both temQuebraDeLinha() and semQuebraDeLinha(), so
// what the first reports is exactly what the second removes.
bool ehQuebraDeLinha(QChar c) {
  return c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == QChar(0x85) ||
         c == QChar(0x2028) || c == QChar(0x2029);
}

// The start of an answer for a message: control characters shown as "?", at most 80.
QString trecho(const QString& resposta) {
  // simplified() folds line breaks and runs of spaces first, so the excerpt stays on one line and
  // the 80 characters are not spent on blanks. The ellipsis below is decided on that folded length
  // too.
  QString t = resposta.simplified().left(80);
  for (QChar& c : t)
    if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter) c = u'?';
  return resposta.simplified().size() > 80 ? t + QStringLiteral("…") : t;
}

// What keeps a text from being the well-formed XML of an NF-e's cancellation (its
// processed request or event; a CDATA wrapper around it is taken off first), or nothing.
QString problemaXml(QString t) {
  // The opening mark has 9 characters and the closing one 3, hence 9 and 12: the 16 characters of
  // "<![CDATA[<a/>]]>" leave the 4 of "<a/>".
  if (t.startsWith(QLatin1String("<![CDATA[")) && t.endsWith(QLatin1String("]]>")))
    t = t.mid(9, t.size() - 12).trimmed();
  // Tab, CR and LF are ordinary in XML and pass. The replacement character is what decoding leaves
  // where bytes did not fit the charset, so it marks a damaged answer.
  if (std::any_of(t.begin(), t.end(), [](QChar c) {
        return (c.category() == QChar::Other_Control && c != u'\t' && c != u'\r' && c != u'\n') ||
               c == QChar::ReplacementCharacter;
      }))
    return QStringLiteral("a resposta tem caracteres que não são texto");
  QXmlStreamReader r(t);
  QString raiz;
  // Reads to the end even after the root is known, because a fault further on, such as an unclosed
  // element, shows only there. An error also ends the loop, which is why hasError() is asked
  // afterwards. A document type declaration is refused as soon as it is met.
  while (!r.atEnd()) {
    r.readNext();
    if (r.isDTD()) return QStringLiteral("a resposta traz uma declaração de tipo de documento");
    if (r.isStartElement() && raiz.isEmpty()) raiz = r.name().toString();
  }
  if (r.hasError() || raiz.isEmpty()) return QStringLiteral("a resposta não é um XML bem formado");
  // name() leaves out any namespace prefix, so only the local name is compared. The name quoted in
  // the message is cut to 40 characters.
  if (raiz != QLatin1String("procCancNFe") && raiz != QLatin1String("procEventoNFe"))
    return QStringLiteral("a resposta não é o XML de um cancelamento (raiz <%1>)")
        .arg(raiz.left(40));
  return {};
}

}  // namespace

bool temQuebraDeLinha(const QString& valor) {
  return std::any_of(valor.begin(), valor.end(), ehQuebraDeLinha);
}

// Breaks are dropped, not replaced by a space: "ab\r\ncd" becomes "abcd".
QString semQuebraDeLinha(const QString& valor) {
  QString v;
  v.reserve(valor.size());
  for (const QChar c : valor)
    if (!ehQuebraDeLinha(c)) v += c;
  return v;
}

// The default-built object supplies the fallbacks, so the default sizes are written only in the
// struct, and each variable replaces its own limit independently.
LimitesResposta LimitesResposta::padrao() {
  const LimitesResposta base;
  return {kibDoAmbiente("ZORVA_EDOC_LIMITE_TEXTO_KB", base.texto),
          kibDoAmbiente("ZORVA_EDOC_LIMITE_DOCUMENTO_KB", base.documento)};
}

// The fallbacks are in milliseconds, while the variables are given in seconds.
net::Timeouts ManagerEdoc::timeoutsPadrao() {
  return net::Timeouts::fromEnvironment("ZORVA_EDOC", {10000, 120000});
}

ManagerEdoc::ManagerEdoc(ConexaoManager conexao, net::Timeouts timeouts, LimitesResposta limites)
    : conexao_(std::move(conexao)), http_(timeouts), limites_(limites) {}

// The word counts at any position and in any case, so this test must come before any reading of
// the answer's fields.
bool ManagerEdoc::ehRespostaErro(const QString& resposta) {
  return resposta.toUpper().contains(QLatin1String("EXCEPTION"));
}

// With "|" as delimiter, "a|b|c|d" loses "a|", takes "b" as the name and gives "b c|d"; later
// delimiters stay in the message. The space is added even when the name is empty, so "a|c" gives "
// c" and an answer without delimiter also starts with a space.
QString ManagerEdoc::mensagemErro(const QString& resposta, const QString& delimitador) {
  QString resto = resposta;
  if (!delimitador.isEmpty()) {
    const int primeiro = resto.indexOf(delimitador);
    if (primeiro >= 0) resto.remove(0, primeiro + delimitador.size());
  }
  QString nome;
  if (!delimitador.isEmpty()) {
    const int segundo = resto.indexOf(delimitador);
    if (segundo >= 0) {
      nome = resto.left(segundo);
      resto.remove(0, segundo + delimitador.size());
    }
  }
  return nome + u' ' + resto;
}

void ManagerEdoc::validaException(const QString& resposta) const {
  if (ehRespostaErro(resposta))
    throw ErroManager(mensagemErro(resposta, conexao_.delimitador()), resposta);
}

QString ManagerEdoc::verificado(const QString& resposta) const {
  validaException(resposta);
  return resposta;
}

net::HttpRequest ManagerEdoc::pedido(const QByteArray& metodo, const QString& caminho) const {
  net::HttpRequest r;
  r.method = metodo;
  // Plain concatenation with nothing encoded or inserted: the path must bring its own leading
  // slash and its values already encoded.
  r.url = (conexao_.serverUrl() + caminho).toUtf8();
  r.headers = {{"Cookie", conexao_.cookie()}, {"Accept", accept_}, {"Content-Language", "pt-br"}};
  return r;
}

// Used for the wait and for error texts: leaving out host and query string keeps access keys and
// CNPJs sent in a query out of them.
QString ManagerEdoc::nomePedido(const net::HttpRequest& r) const {
  const QUrl url(QString::fromUtf8(r.url));
  return QString::fromLatin1(r.method) + u' ' +
         (url.path().isEmpty() ? QStringLiteral("/") : url.path());
}

// Takes the request by value, so the limit and the wait callback are set on a copy and the
// caller's request stays as built.
net::HttpResponse ManagerEdoc::executarBruto(net::HttpRequest r, qint64 limite) {
  r.maxBodyBytes = limite;
  if (espera_) {
    const QString nome = nomePedido(r);
    EsperaManager* espera = espera_;
    // perform() calls this while it blocks, so the wait object must stay alive until the request
    // returns. A false result ends the request as Cancelled.
    r.keepWaiting = [espera, nome](int decorrido) { return espera->aguardando(nome, decorrido); };
  }
  const net::HttpResponse resposta = http_.perform(r);
  if (espera_) espera_->terminou();
  return resposta;
}

// Checks in a fixed order: configuration, transport error, HTTP status. The text is returned only
// when all three pass, so callers never see the body of a failed request.
QString ManagerEdoc::executar(const net::HttpRequest& r, qint64 limite) {
  // Reported as a Connect failure with status 0, so semResposta() is true and callers handle it
  // like a manager that cannot be reached. Nothing is sent.
  if (!conexao_.configurada())
    throw ErroTransporte(QStringLiteral("Manager eDoc não configurado!"),
                         net::TransportError::Connect, 0);
  const net::HttpResponse resposta = executarBruto(r, limite);
  const QString nome = nomePedido(r);
  switch (resposta.error) {
    case net::TransportError::None:
      break;
    // The manager did answer here, so this is an ErroResposta and not a transport error.
    case net::TransportError::TooLarge:
      throw ErroResposta(QStringLiteral("A resposta do Manager eDoc a %1 passa do limite de %2 e "
                                        "foi recusada.")
                             .arg(nome, tamanhoTexto(limite)),
                         nome);
    case net::TransportError::Cancelled:
      throw ErroTransporte(
          kSemComunicacao +
              QStringLiteral("A espera pela resposta a %1 foi interrompida.").arg(nome),
          resposta.error, resposta.status);
    case net::TransportError::Timeout:
      // The limit is shown in seconds with up to four significant digits: 120000 ms reads "120"
      // and 1500 ms reads "1.5".
      throw ErroTransporte(
          kSemComunicacao + QStringLiteral("O Manager eDoc não respondeu a %1 em %2 s.")
                                .arg(nome)
                                .arg(http_.timeouts().totalMs / 1000.0, 0, 'g', 4),
          resposta.error, resposta.status);
    default:
      throw ErroTransporte(kSemComunicacao + resposta.errorText, resposta.error, resposta.status);
  }
  if (!resposta.ok()) {
    // The URL was built as server address plus path, so cutting the address's length leaves the
    // path; the query string then goes too.
    const QString caminho = semQuery(QString::fromUtf8(r.url).mid(conexao_.serverUrl().size()));
    throw ErroTransporte(QStringLiteral("O Manager eDoc respondeu com o status HTTP %1 (%2 %3)")
                             .arg(resposta.status)
                             .arg(QString::fromLatin1(r.method), caminho),
                         net::TransportError::None, resposta.status);
  }
  return resposta.text();
}

// Built without pedido(), so neither the identification cookie nor the Accept setting goes to the
// given address. It also skips the configuration check and the status handling of executar(), so
// the caller must look at error and status before using the body.
net::HttpResponse ManagerEdoc::baixar(const QByteArray& endereco) {
  net::HttpRequest r;
  r.url = endereco;
  const net::HttpResponse resposta = executarBruto(r, limites_.documento);
  if (resposta.error == net::TransportError::TooLarge)
    throw ErroResposta(QStringLiteral("O arquivo baixado do Manager eDoc (%1) passa do limite de "
                                      "%2 e foi recusado.")
                           .arg(nomePedido(r), tamanhoTexto(limites_.documento)),
                       nomePedido(r));
  return resposta;
}

QString ManagerEdoc::conforme(const QString& resposta, Forma forma, const QByteArray& metodo,
                              const QString& caminho) const {
  // Comes first because an error answer would often fail the form tests as well, and would then
  // surface as ErroResposta without the manager's own name and message.
  validaException(resposta);
  const QString d = conexao_.delimitador();
  // The tests look at the trimmed text, but a valid answer is returned as it came, with any
  // surrounding blanks.
  const QString t = resposta.trimmed();
  QString problema;
  if (forma == Forma::Xml) {
    // Nothing when the manager holds no such XML; otherwise one well-formed XML, bare or
    // inside a CDATA section.
    problema = t.isEmpty() ? QString() : problemaXml(t);
  } else if (t.isEmpty()) {
    // Only LinhaOuVazia takes an empty answer as valid here; Xml has already accepted it above.
    if (forma != Forma::LinhaOuVazia) problema = QStringLiteral("a resposta veio vazia");
  } else if (std::any_of(t.begin(), t.end(), [](QChar c) {
               return (c.category() == QChar::Other_Control && c != u'\t' && c != u'\r' &&
                       c != u'\n') ||
                      c == QChar::ReplacementCharacter;
             })) {
    problema = QStringLiteral("a resposta tem caracteres que não são texto");
  } else if (t.startsWith(u'<')) {
    problema = QStringLiteral("a resposta é uma página HTML ou um XML, não o texto esperado");
  } else if (forma != Forma::Cancelamento && (t.contains(u'\r') || t.contains(u'\n'))) {
    // A cancellation is exempt from this test, so its message field may run over several lines.
    problema = QStringLiteral("a resposta tem mais de uma linha");
  } else if (forma == Forma::Cancelamento) {
    // With "|" as delimiter, "101|9|ok" gives three fields and passes. A message that itself holds
    // the delimiter gives more, so only fewer than three is refused. Without a configured
    // delimiter the answer stays one field and is refused as well.
    const QStringList campos = d.isEmpty() ? QStringList{t} : t.split(d);
    const QString cstat = campos.first().trimmed();
    static const QRegularExpression tresDigitos(QStringLiteral("^[0-9]{3}$"));
    if (campos.size() < 3)
      problema = QStringLiteral("a resposta não traz os campos esperados");
    else if (!tresDigitos.match(cstat).hasMatch())
      problema = QStringLiteral("a resposta não começa por um código de retorno");
  } else if (forma == Forma::Endereco) {
    // Strict mode rejects malformed addresses instead of repairing them. Requiring a host and an
    // http or https scheme also turns away plain text and relative paths, which can parse as valid
    // URLs.
    const QUrl u(t, QUrl::StrictMode);
    const QString esquema = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() ||
        (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
      problema = QStringLiteral("a resposta não é um endereço http");
  }
  if (problema.isEmpty()) return resposta;
  // The method and path are passed in only to name the request here; the query string is cut off
  // first.
  const QString nome = QString::fromLatin1(metodo) + u' ' + semQuery(caminho);
  throw ErroResposta(
      QStringLiteral("O Manager eDoc devolveu uma resposta inválida a %1: %2").arg(nome, problema) +
          (t.isEmpty() ? QString() : QStringLiteral(" (\"") + trecho(t) + QStringLiteral("\")")) +
          u'.',
      nome);
}

QString ManagerEdoc::get(const QString& caminho) { return executar(pedido("GET", caminho)); }

// Expects a body whose values are already encoded; only the content type is added here.
QString ManagerEdoc::post(const QString& caminho, const QByteArray& corpo) {
  net::HttpRequest r = pedido("POST", caminho);
  r.headers.append(
      qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
  r.body = corpo;
  return executar(r);
}

QString ManagerEdoc::modo(const QString& documento) {
  return get(kRaiz + documento + QStringLiteral("/modo"));
}

QString ManagerEdoc::status() { return get(kRaiz + QStringLiteral("nfe/status")); }

QString ManagerEdoc::mudarModo(const QString& palavra) {
  // Kept in a variable because conforme() needs the same path to name the request if the answer is
  // refused.
  const QString caminho = kRaiz + QStringLiteral("nfe/modo?Modo=") + enc(palavra);
  return conforme(get(caminho), Forma::Linha, "GET", caminho);
}

QString ManagerEdoc::configuracao(const QString& documento) {
  return get(kRaiz + documento + QStringLiteral("/modo?GetConfig=1"));
}

QString ManagerEdoc::vencimentoCertificado(const QString& documento, const QString& cidade) {
  QString caminho = kRaiz + documento + QStringLiteral("/modo?GETVENCIMENTOCERTIFICADO");
  // The city is sent for "nfse" alone and ignored for other documents. Group and CNPJ come from
  // the current connection, so setConexao() must precede the call.
  if (documento == QLatin1String("nfse")) caminho += QStringLiteral("&nomecidade=") + enc(cidade);
  caminho += QStringLiteral("&Grupo=") + enc(conexao_.grupo()) + QStringLiteral("&CNPJ=") +
             enc(conexao_.cnpj());
  return conforme(get(caminho), Forma::LinhaOuVazia, "GET", caminho);
}

QString ManagerEdoc::imprimirUnidadeTributada(bool imprimir) {
  const QString caminho =
      kRaiz + QStringLiteral("nfe/modo?ImprimirUnidadeTributada=") + (imprimir ? u'1' : u'0');
  return conforme(get(caminho), Forma::Linha, "GET", caminho);
}

QString ManagerEdoc::statusNfce() { return get(kRaiz + QStringLiteral("nfce/status")); }

// The joined batch is encoded as one form value, line breaks included: lines "a" and "b" are sent
// as "arquivo=a%0D%0Ab".
QString ManagerEdoc::envia(const QStringList& linhasLote) {
  const QString caminho = kRaiz + QStringLiteral("nfe/envia");
  return conforme(
      post(caminho, "arquivo=" + net::encodeUrlValue(linhasLote.join(QStringLiteral("\r\n")))),
      Forma::Linha, "POST", caminho);
}

QString ManagerEdoc::consultaLote(qint64 lote) {
  // The last field, xmldestinatario, brings XML into each line, hence getDocumento(): under the
  // text limit a large batch could be refused.
  return getDocumento(
      kRaiz +
      QStringLiteral("nfe/consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,"
                     "email,dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,"
                     "xmldestinatario&Visao=TspdNFe&Filtro=lote=") +
      QString::number(lote));
}

// Asks for motivo and numero where consultaLote(), which names the TspdNFe view, asks for xmotivo
// and nnf. The two field lists are not interchangeable.
QString ManagerEdoc::consultaChave(const QString& chave) {
  return get(kRaiz +
             QStringLiteral("nfe/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,"
                            "envemail,email,dtCancelamento,dtAutorizacao,numero,serie,nprotcanc&"
                            "Filtro=chave=") +
             enc(chave));
}

QString ManagerEdoc::resolve(const QString& chave) {
  const QString caminho = kRaiz + QStringLiteral("nfe/resolve");
  return conforme(post(caminho, "chaveNota=" + net::encodeUrlValue(chave)), Forma::Linha, "POST",
                  caminho);
}

QString ManagerEdoc::descarta(const QString& chave) {
  const QString caminho = kRaiz + QStringLiteral("nfe/descarta");
  return conforme(post(caminho, "chaveNota=" + net::encodeUrlValue(chave)), Forma::Linha, "POST",
                  caminho);
}

QString ManagerEdoc::xml(const QString& chave) {
  return getDocumento(kRaiz + QStringLiteral("nfe/xml?ChaveNota=") + enc(chave));
}

QString ManagerEdoc::cancela(const QString& chave, const QString& justificativa) {
  // Encoding each value keeps an "&" typed in the justification from starting a new form field.
  const QByteArray corpo = "ChaveNota=" + net::encodeUrlValue(chave) +
                           "&Justificativa=" + net::encodeUrlValue(justificativa) +
                           "&CNPJ=" + net::encodeUrlValue(conexao_.cnpj()) +
                           "&Grupo=" + net::encodeUrlValue(conexao_.grupo());
  const QString caminho = kRaiz + QStringLiteral("nfe/cancela");
  // The form is checked after the manager has handled the POST, so an ErroResposta does not prove
  // that the cancellation was not made.
  return conforme(post(caminho, corpo), Forma::Cancelamento, "POST", caminho);
}

QString ManagerEdoc::xmlCancelamento(const QString& chave) {
  const QString caminho =
      kRaiz +
      QStringLiteral(
          "nfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdNFe&Filtro=chave=") +
      enc(chave);
  // An empty result is valid and means there is no such XML, so callers must test for it before
  // parsing.
  return conforme(getDocumento(caminho), Forma::Xml, "GET", caminho);
}

QString ManagerEdoc::enderecoPdf(const QString& chave) {
  const QString caminho = kRaiz + QStringLiteral("nfe/imprime?ChaveNota=") + enc(chave) +
                          QStringLiteral("&url=1&ModoImpressao=PDF");
  return conforme(get(caminho), Forma::Endereco, "GET", caminho);
}

// The printer field is sent even when the name is empty, which leaves the choice to the manager.
QString ManagerEdoc::imprime(const QString& chave, const QString& impressora) {
  const QString caminho = kRaiz + QStringLiteral("nfe/imprime?ChaveNota=") + enc(chave) +
                          QStringLiteral("&Impressora=") + enc(impressora) +
                          QStringLiteral("&ModoImpressao=Impressora&quantidade=1&Url=0");
  return conforme(get(caminho), Forma::Linha, "GET", caminho);
}

QString ManagerEdoc::inutiliza(bool servico, int ano2Digitos, const QString& serie,
                               const QString& inicial, const QString& final_,
                               const QString& justificativa) {
  // The year is reduced to its last two digits and padded: 2005 gives 5 and then "05", 2024 gives
  // "24". A full year and a two-digit one therefore produce the same field.
  const QByteArray corpo = "Grupo=" + net::encodeUrlValue(conexao_.grupo()) +
                           "&CNPJ=" + net::encodeUrlValue(conexao_.cnpj()) +
                           "&Ano=" + QByteArray::number(ano2Digitos % 100).rightJustified(2, '0') +
                           "&Serie=" + net::encodeUrlValue(serie) +
                           "&NFIni=" + net::encodeUrlValue(inicial) +
                           "&NFFin=" + net::encodeUrlValue(final_) +
                           "&Justificativa=" + net::encodeUrlValue(justificativa);
  return post(
      kRaiz + (servico ? QStringLiteral("nfse/inutiliza") : QStringLiteral("nfe/inutiliza")),
      corpo);
}

QString ManagerEdoc::email(const QString& chave, const QString& destinatario,
                           const QString& numero) {
  // The text is read line by line, so a break inside a caller's value would start a line of its
  // own: a number of "1\r\nTexto=x" would add a second Texto line.
  const QStringList linhas = {
      QStringLiteral("EmailDestinatario=") + semQuebraDeLinha(destinatario),
      QStringLiteral("ChaveNota=") + semQuebraDeLinha(chave),
      QStringLiteral("EmailCCo="),
      QStringLiteral("EmailCC="),
      QStringLiteral("Assunto=NOTA FISCAL ELETRÔNICA : ") + semQuebraDeLinha(numero),
      QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica"),
      QStringLiteral("AnexaPDF=1")};
  const QString caminho = kRaiz + QStringLiteral("nfe/email");
  // Unlike envia(), no field name precedes the value: the "=" signs and line breaks of the seven
  // lines are encoded along with the rest.
  return conforme(post(caminho, net::encodeUrlValue(linhas.join(QStringLiteral("\r\n")))),
                  Forma::Linha, "POST", caminho);
}

QString ManagerEdoc::consultaCartaCorrecao(const QString& chave) {
  return get(
      kRaiz +
      QStringLiteral("nfe/consulta?limite=1&Campos=nprotenvio,chave,motivo,situacao,envemail,"
                     "email,dtCancelamento,dtAutorizacao&Filtro=chave=") +
      enc(chave));
}

QString ManagerEdoc::enviaCartaCorrecao(const QString& chave, const QString& dhEvento,
                                        const QString& orgao, int seqEvento,
                                        const QString& correcao, const QString& fuso) {
  // The same eight values go out twice, here as lines and below as form fields, so a change to one
  // list must be made in the other. They stay unencoded here because the joined text is encoded
  // once as "arquivo"; encoding them earlier would turn each "%" into "%25".
  const QStringList linhas = {QStringLiteral("DOCUMENTO=CCE"),
                              QStringLiteral("chavenota=") + chave,
                              QStringLiteral("dhEvento=") + dhEvento,
                              QStringLiteral("orgao=") + orgao,
                              QStringLiteral("SeqEvento=") + QString::number(seqEvento),
                              QStringLiteral("correcao=") + correcao,
                              QStringLiteral("lote=0"),
                              QStringLiteral("fuso=") + fuso};
  const QByteArray corpo =
      "DOCUMENTO=CCE&chavenota=" + net::encodeUrlValue(chave) + "&dhEvento=" + dhEvento.toUtf8() +
      "&orgao=" + net::encodeUrlValue(orgao) + "&SeqEvento=" + QByteArray::number(seqEvento) +
      "&correcao=" + net::encodeUrlValue(correcao) + "&lote=0&fuso=" + net::encodeUrlValue(fuso) +
      "&arquivo=" + net::encodeUrlValue(linhas.join(QStringLiteral("\r\n")));
  // Shares the batch's path; DOCUMENTO=CCE in the body marks it as a letter. The answer skips
  // conforme(), so a manager error comes back as ordinary text.
  return post(kRaiz + QStringLiteral("nfe/envia"), corpo);
}

// Unlike enderecoPdf(), the answer is not tested to be an address, so the caller must rule out an
// error answer before passing it to baixar().
QString ManagerEdoc::enderecoPdfCartaCorrecao(const QString& chave) {
  return get(kRaiz + QStringLiteral("nfe/imprime?DOCUMENTO=CCE&ChaveNota=") + enc(chave) +
             QStringLiteral("&url=1&ModoImpressao=PDF"));
}

// Differs from imprime() in the DOCUMENTO=CCE field and in returning the answer unchecked; only
// transport failures, bad statuses and oversized answers throw.
QString ManagerEdoc::imprimeCartaCorrecao(const QString& chave, const QString& impressora) {
  return get(kRaiz + QStringLiteral("nfe/imprime?DOCUMENTO=CCE&ChaveNota=") + enc(chave) +
             QStringLiteral("&Impressora=") + enc(impressora) +
             QStringLiteral("&ModoImpressao=Impressora&quantidade=1&Url=0"));
}

}  // namespace edocs
