/*
 * Sends the traceability messages of one manifest, order by order: it reads the company's
 * parameters, builds an order's record, stores its XML, hands the stored text to a transport and
 * records the outcome. The text that goes out is read back from the order's row, not taken from
 * the record in memory, so storing has to come before sending. The first refusal or exception ends
 * the walk over the orders. From there the manifest is marked, a notification is attempted and the
 * error is raised again with the password masked.
 */
#include "integrations/rules/safetrace/IntegracaoSafeTrace.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "integrations/rules/safetrace/DadosSafeTrace.h"
#include "integrations/rules/registro/ConexaoPropria.h"
#include "integrations/rules/safetrace/RegistrosSafeTrace.h"
#include "platform/data/Session.h"

namespace safetrace {

TransporteBiblioteca::TransporteBiblioteca(QString caminho) : caminho_(std::move(caminho)) {}

// The handle is still null when no send was made or the load failed, and then there is nothing to
// close. Answers returned earlier stay valid because envioXML copied them into a QString.
TransporteBiblioteca::~TransporteBiblioteca() {
  if (biblioteca_) dlclose(biblioteca_);
}

// A variable set to an empty text counts as not set. Without an application object there is no
// program folder to ask for, so the path becomes relative to the current directory.
QString TransporteBiblioteca::caminhoConfigurado() {
  const QByteArray v = qgetenv("ZORVA_SAFETRACE_LIB");
  if (!v.isEmpty()) return QString::fromLocal8Bit(v);
  const QString pasta =
      QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QStringLiteral(".");
  return pasta + QStringLiteral("/DLLSafeTrace.so");
}

// The handle is kept after the first successful load, while the symbol is looked up at each call.
// A failed load leaves the handle null, so the next call tries the file again.
QString TransporteBiblioteca::envioXML(const QByteArray& url, const QByteArray& xml,
                                       const QByteArray& usuario, const QByteArray& senha) {
  if (!biblioteca_) {
    if (!QFileInfo(caminho_).isFile())
      throw FalhaSafeTrace(
          "DLLSafeTrace não localizada na raiz da aplicação! Por favor verifique.");
    // RTLD_NOW resolves the library's symbols here, so an unresolved one fails at loading instead
    // of in the middle of a send. RTLD_LOCAL keeps its names out of the libraries loaded later.
    biblioteca_ = dlopen(QFile::encodeName(caminho_).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca_) {
      // dlerror may return null, and an exception text cannot be built from a null pointer, hence
      // the fixed text.
      const char* e = dlerror();
      throw FalhaSafeTrace(e ? e : "a biblioteca não pôde ser carregada");
    }
  }
  using Envio = const char* (*)(const char*, const char*, const char*, const char*);
  // Drops any error left by an earlier call, so that the text read after dlsym belongs to this
  // look-up.
  dlerror();
  const auto envio = reinterpret_cast<Envio>(dlsym(biblioteca_, "envioXML"));
  if (!envio) {
    const char* e = dlerror();
    throw FalhaSafeTrace(std::string("Falha na comunicação com o WebService Safe Trace ") +
                         (e ? e : "envioXML ausente"));
  }
  const char* resposta =
      envio(url.constData(), xml.constData(), usuario.constData(), senha.constData());
  // A null answer becomes an empty string, which the caller does not take for a refusal.
  return resposta ? QString::fromUtf8(resposta) : QString();
}

namespace {

// Stores one text under its key: an update of the existing row, or a new row.
void grava(data::Session& s, const char* tabela, const char* chave, const char* id,
           const char* sequencia, const QVariant& valorChave, const QString& texto) {
  // Identifiers cannot be bound as parameters, so the table, column and sequence names are put
  // into the statement itself. They must stay constants of the code, as in both calls below; the
  // key and the text are bound.
  const QString t = QLatin1String(tabela), k = QLatin1String(chave);
  const bool existe =
      s.exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = $1").arg(t, k), {{valorChave}})
          .rowCount() > 0;
  // The update touches only the text and who generated it when, so the row keeps its situacao
  // until a send sets a new one. A new row starts with 'E' and enviado_manual 0.
  if (existe)
    s.exec(QStringLiteral("UPDATE %1 SET xml_remessa = $1, data_geracao = sysdate(),"
                          " usuario_geracao = zorva.usuario() WHERE %2 = $2")
               .arg(t, k),
           {{texto}, {valorChave}});
  else
    s.exec(QStringLiteral("INSERT INTO %1 (%3, %2, xml_remessa, data_geracao, usuario_geracao,"
                          " situacao, enviado_manual)"
                          " VALUES (nextval('%4'), $1, $2, sysdate(), zorva.usuario(), 'E', 0)")
               .arg(t, k, QLatin1String(id), QLatin1String(sequencia)),
           {{valorChave}, {texto}});
}

// Throws the held exception again just to reach its text. The bytes are read as UTF-8, the
// encoding toStdString gave the failures raised in this code.
QString textoDe(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return QString::fromUtf8(x.what());
  } catch (...) {
    return QStringLiteral("erro desconhecido");
  }
}

}  // namespace

// The manifest's row is keyed by the manifest alone, so a second call for the same manifest
// replaces the text of the first, while each order keeps a row of its own. The manifest's text is
// built before the try, so only errors from there on get the "Erro na gravação" prefix.
void GravaXMLSafeTrace(data::Session& sessao, const romaneio& r, double sequencialRomaneio) {
  const QString textoRomaneio = GeraXMLSafeTrace(r);
  try {
    grava(sessao, "zorva_ven.safetrace", "sequencial_romaneio", "id_safetrace",
          "zorva_ven.sq_safetrace", qlonglong(sequencialRomaneio), textoRomaneio);
    for (const pedido& p : r.pedidos)
      grava(sessao, "zorva_ven.safetrace_pedido", "sequencial_pedido", "id_safetrace_pedido",
            "zorva_ven.sq_safetrace_pedido", p.numeroPedido, GeraXMLSafeTrace(p));
  } catch (const std::exception& e) {
    throw FalhaSafeTrace((QStringLiteral("Erro na gravação do XML de Integração Safe Trace ") +
                          QString::fromUtf8(e.what()))
                             .toStdString());
  }
}

// One call is made per row found. An order whose own customer is not enabled, or whose text is
// null, gives no row and an empty answer; `enviados` at 0 is what tells this from a service that
// answered nothing.
QString EnviaPedidoSafeTrace(data::Session& sessao, TraceabilityTransport& transporte,
                             const QString& url, const QString& usuario, const QString& senha,
                             double sequencialRomaneio, double sequencialPedido, int* enviados) {
  const data::Result r = sessao.exec(
      QStringLiteral("SELECT p.sequencial_pedido, sp.xml_remessa"
                     "  FROM zorva_fin.cliente c, zorva_ven.pedido p, zorva_ven.safetrace_pedido sp"
                     " WHERE c.codigo_cliente = p.codigo_cliente AND c.ativo_safe_trace = 1"
                     "   AND p.sequencial_pedido = sp.sequencial_pedido"
                     "   AND p.sequencial_romaneio = $1 AND p.sequencial_pedido = $2"
                     "   AND sp.xml_remessa IS NOT NULL"),
      {{qlonglong(sequencialRomaneio)}, {qlonglong(sequencialPedido)}});
  QStringList respostas;
  // Set before the calls, so it counts texts sent only when the function returns normally.
  if (enviados) *enviados = r.rowCount();
  for (int i = 0; i < r.rowCount(); ++i)
    respostas << transporte.envioXML(url.toUtf8(), r.text(i, 1).toUtf8(), usuario.toUtf8(),
                                     senha.toUtf8());
  return respostas.join(QStringLiteral(", "));
}

// Only updates: a manifest with no row yet stays without one, and no error is raised.
void RegistraEnvioSafeTrace(data::Session& sessao, const QString& situacao,
                            double sequencialRomaneio) {
  sessao.exec(QStringLiteral("UPDATE zorva_ven.safetrace SET data_envio = sysdate(),"
                             " usuario_envio = zorva.usuario(), situacao = $1"
                             " WHERE sequencial_romaneio = $2"),
              {{situacao}, {qlonglong(sequencialRomaneio)}});
}

// "E" also stamps the date and user of the send. Any other status changes that one column and
// leaves the previous stamp as it was.
void AtualizaSituacaoSafeTrace(data::Session& sessao, const QString& situacao,
                               double sequencialRomaneio) {
  if (situacao == QLatin1String("E"))
    return RegistraEnvioSafeTrace(sessao, situacao, sequencialRomaneio);
  sessao.exec(
      QStringLiteral("UPDATE zorva_ven.safetrace SET situacao = $1 WHERE sequencial_romaneio = $2"),
      {{situacao}, {qlonglong(sequencialRomaneio)}});
}

// Hands back the text of a standard exception instead of throwing, because it runs while another
// failure is being handled and must not replace it. That covers the reads and the opening of the
// connection as well as the insert. A missing template is no error: the fixed message and subject
// are used.
QString GeraNotificacaoFalhaSafeTrace(data::Session& sessao, const QString& destinatario,
                                      const QString& retorno, double sequencialRomaneio,
                                      double idAutoTexto, int codigoEmpresa) {
  try {
    const data::Result t = sessao.exec(
        QStringLiteral(
            "SELECT pn.remetente_default, pn.id_processo_notificacao, aut.assunto, aut.mensagem"
            "  FROM zorva.processo_notificacao pn, zorva.auto_texto aut"
            " WHERE aut.id_processo_notificacao = pn.id_processo_notificacao"
            "   AND aut.id_auto_texto = $1"),
        {{qlonglong(idAutoTexto)}});
    const bool modelo = t.rowCount() > 0;
    const data::Result sf = sessao.exec(
        QStringLiteral(
            "SELECT sf.id_safetrace FROM zorva_ven.safetrace sf WHERE sf.sequencial_romaneio = $1"),
        {{qlonglong(sequencialRomaneio)}});
    QString mensagem = modelo ? t.text(0, 3) : QString();
    if (mensagem.isEmpty())
      mensagem = QStringLiteral(
          "Falha ao enviar o XML de Integração Safe Trace para o romanenio <SEQUENCIAL_ROMANEIO>.");
    // The answer is appended before the marker is replaced, so a marker inside the answer is
    // replaced too. For manifest 1234 each one becomes "1234", whatever its case.
    mensagem += retorno;
    mensagem.replace(QRegularExpression(QStringLiteral("<SEQUENCIAL_ROMANEIO>"),
                                        QRegularExpression::CaseInsensitiveOption),
                     QString::number(qlonglong(sequencialRomaneio)));
    QString assunto = modelo ? t.text(0, 2) : QString();
    if (assunto.isEmpty()) assunto = QStringLiteral("Falha envio/estrutura Integração Safe Trace");
    const QString insercao = QStringLiteral(
        "INSERT INTO zorva.notificacao (id_notificacao, id_processo_notificacao,"
        " data_criacao, usuario_criacao, tipo, remetente, destinatario, assunto, mensagem,"
        " enviado, tabela, chave, codigo_empresa)"
        " VALUES (nextval('zorva.sq_notificacao'), $1, trunc(sysdate()), trim(zorva.usuario()),"
        " 'E', $2, $3, $4, $5, 0, 'ZORVA_VEN.SAFETRACE', $6, $7)");
    // In the order of $1 to $7 above. Without a template the process id goes in as null, and
    // without a row for the manifest the key is an empty text.
    const QVector<data::BoundValue> valores = {
        {modelo && !t.isNull(0, 1) ? QVariant(t.value(0, 1)) : QVariant()},
        {modelo ? t.text(0, 0) : QString()},
        {destinatario},
        {assunto},
        {mensagem},
        {sf.rowCount() > 0 ? sf.text(0, 0) : QString()},
        {codigoEmpresa}};
    // The notification is a unit of work of its own: it is committed here, and it stays
    // whatever becomes of the caller's work. With the caller's transaction open it goes
    // through a connection of its own, so that the caller's work is neither committed
    // with it nor able to take it back.
    std::unique_ptr<data::Session> propria;
    if (sessao.inTransaction())
      propria = integracoes::AbreConexaoPropria(&sessao, integracoes::PreparoConexao::Papel);
    data::Session& conexao = propria ? *propria : sessao;
    // Declared after `propria`, so it is destroyed first, while its connection still exists.
    data::Transaction tx(conexao);
    conexao.exec(insercao, valores);
    tx.commit();
    return {};
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}

// Returns silently unless the company's row has the flag at 1. The parameter checks stand before
// the try, so a missing parameter is raised as it is, without marking the manifest or writing a
// notification.
void IntegraSafeTrace(data::Session& sessao, TraceabilityTransport& transporte, bool geraXml,
                      double sequencialRomaneio, int codigoEmpresa,
                      const std::function<void(const QString&)>& aviso) {
  const data::Result p = sessao.exec(
      QStringLiteral(
          "SELECT integra_safe_trace, url_safe_trace, usuario_safe_trace, senha_safe_trace,"
          "       destinatario_safe_trace, id_auto_texto_safe_trace"
          "  FROM zorva_ven.parametros WHERE codigo_empresa = $1"),
      {{codigoEmpresa}});
  if (p.rowCount() == 0 || p.isNull(0, 0) || p.value(0, 0).toInt() != 1) return;
  const QString url = p.text(0, 1), destinatario = p.text(0, 4);
  if (url.isEmpty()) throw FalhaSafeTrace("URL do webservice não está parametrizado!");
  if (p.text(0, 2).isEmpty())
    throw FalhaSafeTrace("O Usuário do webservice não está parametrizado!");
  if (p.text(0, 3).isEmpty()) throw FalhaSafeTrace("A Senha do webservice não está parametrizado!");
  if (destinatario.isEmpty())
    throw FalhaSafeTrace(
        "O email do destinatário de Notificação em caso de falha de envio/estrutura não está "
        "parametrizado!");
  const double idAutoTexto = p.value(0, 5).toDouble();
  QString resposta;
  // Kept outside the try so that the handler can mask it, in the same trimmed form the transport
  // receives.
  const QString senha = p.text(0, 3).trimmed();
  try {
    const QString usuario = p.text(0, 2).trimmed();
    for (const double pedido : PedidosSafeTrace(sessao, sequencialRomaneio, 0)) {
      // Accepted by the service before: not sent again.
      if (sessao
              .exec(QStringLiteral("SELECT 1 FROM zorva_ven.safetrace_pedido"
                                   " WHERE sequencial_pedido = $1 AND data_envio IS NOT NULL"),
                    {{qlonglong(pedido)}})
              .rowCount() > 0)
        continue;
      const romaneio r = CriaRomaneioSafeTrace(sessao, pedido, sequencialRomaneio);
      // With geraXml off, the text sent is whatever an earlier run stored. The record is built all
      // the same, so its errors still stop the send.
      if (geraXml) GravaXMLSafeTrace(sessao, r, sequencialRomaneio);
      int enviados = 0;
      resposta = EnviaPedidoSafeTrace(sessao, transporte, url, usuario, senha, sequencialRomaneio,
                                      pedido, &enviados);
      // The word may stand anywhere in the answer. An answer "Falha: lote" for order 57 is raised
      // as "Falha: lote Pedido: 57" and leaves the handler as "Falha no envio do XML. Erro: Falha:
      // lote Pedido: 57".
      if (resposta.toUpper().contains(QLatin1String("FALHA")))
        throw FalhaSafeTrace(
            (resposta + QStringLiteral(" Pedido: ") + QString::number(qlonglong(pedido)))
                .toStdString());
      // Stamped after each order that was not refused, so a failure on a later order of the same
      // run turns the "E" into "P".
      RegistraEnvioSafeTrace(sessao, QStringLiteral("E"), sequencialRomaneio);
      // An order whose own customer is not enabled was stored but not sent: a later run,
      // once the customer is, sends it.
      if (enviados > 0)
        sessao.exec(QStringLiteral("UPDATE zorva_ven.safetrace_pedido SET data_envio = sysdate()"
                                   " WHERE sequencial_pedido = $1"),
                    {{qlonglong(pedido)}});
    }
  } catch (...) {
    // The password never reaches the notification or the clerk's screen, whatever the
    // library or the database echoed.
    const auto mascara = [&senha](QString texto) {
      // Replacing an empty text would insert the asterisks around every character. It can be empty
      // here, since the check above looks at the value before trimming.
      if (!senha.isEmpty()) texto.replace(senha, QStringLiteral("********"));
      return texto;
    };
    const QString erro = mascara(textoDe(std::current_exception()));
    resposta = mascara(resposta);
    // Has a try of its own because an exception here would skip the notification and hide the
    // first error.
    try {
      AtualizaSituacaoSafeTrace(sessao, QStringLiteral("P"), sequencialRomaneio);
    } catch (...) {
      // The failure is reported below all the same.
    }
    const QString falhaNotificacao = GeraNotificacaoFalhaSafeTrace(
        sessao, destinatario, resposta, sequencialRomaneio, idAutoTexto, codigoEmpresa);
    // `aviso` is empty by default, and calling an empty std::function throws.
    if (!falhaNotificacao.isEmpty() && aviso)
      aviso(QStringLiteral("Erro ao gerar Notificação. Erro: ") + falhaNotificacao);
    throw FalhaSafeTrace((QStringLiteral("Falha no envio do XML. Erro: ") + erro).toStdString());
  }
}

}  // namespace safetrace
