#include "edocs/manager/ManagerEdoc.h"

#include "edocs/manager/ErrosManager.h"
#include "net/UrlEncoding.h"

namespace edocs {

namespace {

const QString kRaiz = QStringLiteral("/ManagerAPIWeb/");

QString enc(const QString& v) { return QString::fromLatin1(net::encodeUrlValue(v)); }

QString semQuery(const QString& caminho) {
  const int q = caminho.indexOf(u'?');
  return q < 0 ? caminho : caminho.left(q);
}

}  // namespace

net::Timeouts ManagerEdoc::timeoutsPadrao() {
  return net::Timeouts::fromEnvironment("ZORVA_EDOC", {10000, 120000});
}

ManagerEdoc::ManagerEdoc(ConexaoManager conexao, net::Timeouts timeouts)
    : conexao_(std::move(conexao)), http_(timeouts) {}

bool ManagerEdoc::ehRespostaErro(const QString& resposta) {
  return resposta.toUpper().contains(QLatin1String("EXCEPTION"));
}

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
  r.url = (conexao_.serverUrl() + caminho).toUtf8();
  r.headers = {{"Cookie", conexao_.cookie()}, {"Accept", accept_}, {"Content-Language", "pt-br"}};
  return r;
}

QString ManagerEdoc::executar(const net::HttpRequest& r) {
  if (!conexao_.configurada())
    throw ErroTransporte(QStringLiteral("Manager eDoc não configurado!"),
                         net::TransportError::Connect, 0);
  const net::HttpResponse resposta = http_.perform(r);
  if (!resposta.transportOk())
    throw ErroTransporte(
        QStringLiteral("Falha de comunicação com o Manager eDoc! ") + resposta.errorText,
        resposta.error, resposta.status);
  if (!resposta.ok()) {
    const QString caminho = semQuery(QString::fromUtf8(r.url).mid(conexao_.serverUrl().size()));
    throw ErroTransporte(QStringLiteral("O Manager eDoc respondeu com o status HTTP %1 (%2 %3)")
                             .arg(resposta.status)
                             .arg(QString::fromLatin1(r.method), caminho),
                         net::TransportError::None, resposta.status);
  }
  return resposta.text();
}

QString ManagerEdoc::get(const QString& caminho) { return executar(pedido("GET", caminho)); }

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
  return verificado(get(kRaiz + QStringLiteral("nfe/modo?Modo=") + enc(palavra)));
}

QString ManagerEdoc::configuracao(const QString& documento) {
  return get(kRaiz + documento + QStringLiteral("/modo?GetConfig=1"));
}

QString ManagerEdoc::vencimentoCertificado(const QString& documento, const QString& cidade) {
  QString caminho = kRaiz + documento + QStringLiteral("/modo?GETVENCIMENTOCERTIFICADO");
  if (documento == QLatin1String("nfse")) caminho += QStringLiteral("&nomecidade=") + enc(cidade);
  caminho += QStringLiteral("&Grupo=") + enc(conexao_.grupo()) + QStringLiteral("&CNPJ=") +
             enc(conexao_.cnpj());
  return verificado(get(caminho));
}

QString ManagerEdoc::imprimirUnidadeTributada(bool imprimir) {
  return verificado(
      get(kRaiz + QStringLiteral("nfe/modo?ImprimirUnidadeTributada=") + (imprimir ? u'1' : u'0')));
}

QString ManagerEdoc::statusNfce() { return get(kRaiz + QStringLiteral("nfce/status")); }

QString ManagerEdoc::envia(const QStringList& linhasLote) {
  return verificado(
      post(kRaiz + QStringLiteral("nfe/envia"),
           "arquivo=" + net::encodeUrlValue(linhasLote.join(QStringLiteral("\r\n")))));
}

QString ManagerEdoc::consultaLote(qint64 lote) {
  return get(kRaiz +
             QStringLiteral("nfe/consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,"
                            "email,dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,"
                            "xmldestinatario&Visao=TspdNFe&Filtro=lote=") +
             QString::number(lote));
}

QString ManagerEdoc::consultaChave(const QString& chave) {
  return get(kRaiz +
             QStringLiteral("nfe/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,"
                            "envemail,email,dtCancelamento,dtAutorizacao,numero,serie,nprotcanc&"
                            "Filtro=chave=") +
             enc(chave));
}

QString ManagerEdoc::resolve(const QString& chave) {
  return verificado(
      post(kRaiz + QStringLiteral("nfe/resolve"), "chaveNota=" + net::encodeUrlValue(chave)));
}

QString ManagerEdoc::descarta(const QString& chave) {
  return verificado(
      post(kRaiz + QStringLiteral("nfe/descarta"), "chaveNota=" + net::encodeUrlValue(chave)));
}

QString ManagerEdoc::xml(const QString& chave) {
  return get(kRaiz + QStringLiteral("nfe/xml?ChaveNota=") + enc(chave));
}

QString ManagerEdoc::cancela(const QString& chave, const QString& justificativa) {
  const QByteArray corpo = "ChaveNota=" + net::encodeUrlValue(chave) +
                           "&Justificativa=" + net::encodeUrlValue(justificativa) +
                           "&CNPJ=" + net::encodeUrlValue(conexao_.cnpj()) +
                           "&Grupo=" + net::encodeUrlValue(conexao_.grupo());
  return verificado(post(kRaiz + QStringLiteral("nfe/cancela"), corpo));
}

QString ManagerEdoc::xmlCancelamento(const QString& chave) {
  return verificado(
      get(kRaiz +
          QStringLiteral(
              "nfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdNFe&Filtro=chave=") +
          enc(chave)));
}

QString ManagerEdoc::enderecoPdf(const QString& chave) {
  return get(kRaiz + QStringLiteral("nfe/imprime?ChaveNota=") + enc(chave) +
             QStringLiteral("&url=1&ModoImpressao=PDF"));
}

QString ManagerEdoc::imprime(const QString& chave, const QString& impressora) {
  return get(kRaiz + QStringLiteral("nfe/imprime?ChaveNota=") + enc(chave) +
             QStringLiteral("&Impressora=") + enc(impressora) +
             QStringLiteral("&ModoImpressao=Impressora&quantidade=1&Url=0"));
}

QString ManagerEdoc::inutiliza(bool servico, int ano2Digitos, const QString& serie,
                               const QString& inicial, const QString& final_,
                               const QString& justificativa) {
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
  const QStringList linhas = {
      QStringLiteral("EmailDestinatario=") + destinatario,
      QStringLiteral("ChaveNota=") + chave,
      QStringLiteral("EmailCCo="),
      QStringLiteral("EmailCC="),
      QStringLiteral("Assunto=NOTA FISCAL ELETRÔNICA : ") + numero,
      QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica"),
      QStringLiteral("AnexaPDF=1")};
  return verificado(post(kRaiz + QStringLiteral("nfe/email"),
                         net::encodeUrlValue(linhas.join(QStringLiteral("\r\n")))));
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
  return post(kRaiz + QStringLiteral("nfe/envia"), corpo);
}

QString ManagerEdoc::enderecoPdfCartaCorrecao(const QString& chave) {
  return get(kRaiz + QStringLiteral("nfe/imprime?DOCUMENTO=CCE&ChaveNota=") + enc(chave) +
             QStringLiteral("&url=1&ModoImpressao=PDF"));
}

QString ManagerEdoc::imprimeCartaCorrecao(const QString& chave, const QString& impressora) {
  return get(kRaiz + QStringLiteral("nfe/imprime?DOCUMENTO=CCE&ChaveNota=") + enc(chave) +
             QStringLiteral("&Impressora=") + enc(impressora) +
             QStringLiteral("&ModoImpressao=Impressora&quantidade=1&Url=0"));
}

}  // namespace edocs
