/*
 * Runs an order's card payment through the Cielo checkout: payment links, payment queries,
 * captures and voids. Each public operation fills an Operacao with its resource, checks, path,
 * body and result handler, then hands it to executa, which loads the order, obtains a token, sends
 * the request and passes a good answer to the handler. The handlers write the order's situation
 * and a row in historico_transacao_cartao inside one transaction. Later calls depend on those
 * rows: the latest amount, the authorisation validity and the last payment query are read back
 * from them. Failures travel as exceptions up to executa, which returns their text; success is the
 * text "OK".
 */
#include "integrations/rules/checkout/CieloCheckout.h"

#include <nlohmann/json.hpp>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "integrations/rules/registro/RegistroIntegracao.h"
#include "platform/data/Session.h"

namespace checkout {

using ojson = nlohmann::ordered_json;

namespace {

// Carries a message meant for the caller. The text is stored as UTF-8, and executa decodes what()
// as UTF-8, so accented letters survive the trip.
class Falha : public std::runtime_error {
 public:
  explicit Falha(const QString& m) : std::runtime_error(m.toStdString()) {}
};

const QString kVazio = QStringLiteral("Retorno da API vazio. Por favor verifique.");
const QString kSemLink = QStringLiteral("ID Link Checkout Cielo não localizado, Verifique.");

// An empty text binds as a null value, not as ''. ProcessaPagamentoIDLink needs this: its
// coalesce($1, order_number_link) keeps the stored number when the answer brings none.
data::BoundValue texto(const QString& v) {
  return {v.isEmpty() ? QVariant() : QVariant(v), data::FieldType::String};
}
// An invalid date binds as null, so a date that LeDataIso could not read is stored as absent
// instead of stopping the write.
data::BoundValue quando(const QDateTime& t) {
  return {t.isValid() ? QVariant(t) : QVariant(), data::FieldType::DateTime};
}
// Keeps "no amount" apart from zero: nullopt binds as null, while 0 binds as 0.
data::BoundValue centavos(std::optional<qint64> c) {
  return {c ? QVariant(qlonglong(*c)) : QVariant(), data::FieldType::LargeInt};
}

const QString kJsonInvalido =
    QStringLiteral("Retorno da API não é um JSON válido. Por favor verifique.");

// Parsing runs with exceptions switched off, so malformed text comes back as a discarded value.
// That case and valid JSON that is not an object, such as [1] or "x", end in the same message.
// Callers can then use find and contains on the result directly.
ojson leObjeto(const QString& t) {
  ojson j = ojson::parse(t.toStdString(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw Falha(kJsonInvalido);
  return j;
}

// A member as text: a string as it is, a number or a Boolean as written, null or absent
// as the empty text.
QString textoDe(const ojson& o, const char* chave) {
  if (!o.is_object()) return {};
  const auto it = o.find(chave);
  if (it == o.end() || it->is_null()) return {};
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

// Whole cents from a member that the checkout writes as a number or a text of digits.
qint64 centavosDe(const ojson& o, const char* chave, bool obrigatorio = true) {
  // A value that is no object gets end() here, the same result as a missing member, so both meet
  // the rule for absent values below.
  const auto it = o.is_object() ? o.find(chave) : o.end();
  if (it == o.end() || it->is_null()) {
    // With obrigatorio false an absent or null member counts as 0. A member that is present but
    // unreadable still throws, whatever the flag.
    if (obrigatorio)
      throw Falha(QStringLiteral("Retorno da API sem o valor \"%1\". Por favor verifique.")
                      .arg(QLatin1String(chave)));
    return 0;
  }
  if (it->is_number_integer()) return it->get<qint64>();
  // A JSON float is rounded to the nearest whole cent and is not scaled: 1050.0 gives 1050 cents,
  // not 105000.
  if (it->is_number_float()) return std::llround(it->get<double>());
  bool ok = false;
  // Text must be a whole number once trimmed: " 1050 " gives 1050, while "10.50" or an empty text
  // leaves ok false and throws. Booleans, arrays and objects arrive as their dump and fail the
  // same way.
  const qint64 v = QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump())
                       .trimmed()
                       .toLongLong(&ok);
  if (!ok)
    throw Falha(
        QStringLiteral("Valor \"%1\" inválido no retorno da API.").arg(QLatin1String(chave)));
  return v;
}

// Appends one history row with an id from the sequence, so a higher id means a later insert;
// LePedido and UltimaConsultaPagamento rely on that order to find the latest row. The amount comes
// in cents and the statement divides it as numeric: 12345 is stored as 123.45. It opens no
// transaction itself; the callers run it inside theirs, so that the row and the order's update are
// committed together.
void insereHistorico(data::Session& s, double pedido, const QString& operacao,
                     const QDateTime& data, const QDateTime& evento, const QDateTime& vigencia,
                     std::optional<qint64> valor, int status, const QString& bandeira = {},
                     const QString& autorizacao = {}, const QString& link = {}) {
  s.exec(QStringLiteral(
             "INSERT INTO zorva_ven.historico_transacao_cartao (id_historico_transacao_cartao,"
             " sequencial_pedido, operacao, data, data_evento, vigencia_autorizacao, valor, status,"
             " bandeira, codigo_autorizacao, link_preautorizacao)"
             " VALUES (nextval('zorva_ven.sq_historico_transacao_cartao'), $1, $2, $3, $4, $5,"
             " $6::numeric / 100, $7, $8, $9, $10)"),
         {data::floatValue(pedido), texto(operacao), quando(data), quando(evento), quando(vigencia),
          centavos(valor), data::floatValue(status), texto(bandeira), texto(autorizacao),
          texto(link)});
}

// What a payment's outcome writes: the order's situation and card situation by the link
// key, the card situation by the order number, and the history operation of each.
struct Desfecho {
  // The returns in desfecho fill these by position, so reordering the fields would silently swap
  // situations and operations.
  QString situacao, cartaoLink, operacaoLink, cartaoOrdem, operacaoOrdem;
};
// Maps a code from TraduzStatusPagamento to what gets written. Codes 1 and 6, and 0 for an unknown
// word, give nullopt, and the callers then leave the database untouched. Codes 2 and 7 differ by
// route: the link query records operation P, the order number query records F, the one
// UltimaConsultaPagamento searches for. A denial (3) differs from a cancellation in the card
// situation, R instead of C.
std::optional<Desfecho> desfecho(int codigo) {
  switch (codigo) {
    case 2:
    case 7:
      return Desfecho{"A", "A", "P", "A", "F"};
    case 3:
      return Desfecho{"C", "R", "C", "R", "C"};
    case 4:
    case 5:
    case 8:
      return Desfecho{"C", "C", "C", "C", "C"};
    default:
      return std::nullopt;
  }
}

// Records the answer to a link request. The letter D takes the deletion branch, which never looks
// at the answer's text; every other letter, the query's G included, needs a JSON object with a
// price and rewrites the link fields. All reading and checking comes before the transaction opens,
// so a bad answer changes nothing.
void ProcessaRetornoLink(TMerovantCheckoutConn& m, double pedido, const QString& retorno,
                         const QString& letra) {
  const bool exclusao = letra == QLatin1String("D");
  QString id, url;
  qint64 preco = 0;
  QDateTime validade;
  const QDateTime agora = m.relogio().now();
  if (!exclusao) {
    if (retorno.trimmed().isEmpty()) throw Falha(kVazio);
    const ojson j = leObjeto(retorno);
    id = textoDe(j, "id");
    url = textoDe(j, "shortUrl");
    preco = centavosDe(j, "price");
    const QString expira = textoDe(j, "expirationDate");
    // Without an expiration date the link is taken as valid for 360 hours, that is 15 days from
    // now. A date that is present but unreadable is refused below, because this validity is what
    // VerificaVigenciaAutorizacao later compares.
    validade = expira.isEmpty() ? agora.addSecs(360 * 3600) : LeDataIso(expira);
    if (!validade.isValid())
      throw Falha(QStringLiteral("Data \"expirationDate\" inválida no retorno da API."));
  }
  data::Session& s = m.FDConnection();
  data::Transaction tx(s);
  if (exclusao)
    s.exec(QStringLiteral("UPDATE zorva_ven.pedido SET id_link = NULL, url_link = NULL,"
                          " cartao_situacao = 'C' WHERE sequencial_pedido = $1"),
           {data::floatValue(pedido)});
  else
    s.exec(QStringLiteral("UPDATE zorva_ven.pedido SET id_link = $1, url_link = $2, situacao = 'E',"
                          " cartao_situacao = 'P' WHERE sequencial_pedido = $3"),
           {texto(id), texto(url), data::floatValue(pedido)});
  // A deletion is recorded with status 5 and no amount. While that row is the latest, LePedido
  // reads the amount sent as 0. The other branch records operation A with the validity and price,
  // the rows VerificaVigenciaAutorizacao looks for.
  if (exclusao)
    insereHistorico(s, pedido, QStringLiteral("C"), agora, agora, {}, std::nullopt, 5);
  else
    insereHistorico(s, pedido, QStringLiteral("A"), agora, agora, validade, preco, 1, {}, {}, url);
  if (!exclusao)
    s.exec(QStringLiteral("SELECT pkg_pedido.inserir_notificacao_link_pgto($1)"),
           {data::floatValue(pedido)});
  tx.commit();
}

// Records the payment found through the link. Only the first order of the answer is read. An
// answer without orders, or with a payment status that has no outcome, returns without writing,
// and executa still reports "OK".
void ProcessaPagamentoIDLink(TMerovantCheckoutConn& m, double pedido, const QString& retorno) {
  if (retorno.trimmed().isEmpty()) throw Falha(kVazio);
  const ojson j = leObjeto(retorno);
  const auto ordens = j.find("orders");
  if (ordens == j.end() || !ordens->is_array() || ordens->empty()) return;
  const ojson& o = (*ordens)[0];
  const QString numeroOrdem = textoDe(o, "orderNumber");
  // The contains test has to come first: operator[] on a const JSON object requires the key to
  // exist. The empty object used instead gives an empty status, hence code 0 and no outcome.
  const ojson pagamento = o.is_object() && o.contains("payment") ? o["payment"] : ojson::object();
  const int codigo = TraduzStatusPagamento(textoDe(pagamento, "status"));
  const std::optional<Desfecho> d = desfecho(codigo);
  if (!d) return;
  // The price is demanded only once there is an outcome to record, so a pending payment that lacks
  // it is not refused.
  const qint64 preco = centavosDe(pagamento, "price");
  const QDateTime criado = LeDataIso(textoDe(pagamento, "createdDate"));
  const QDateTime agora = m.relogio().now();

  data::Session& s = m.FDConnection();
  // The mode is switched on before the transaction and must be switched off on both ways out,
  // since the session goes on being used. The transaction lives inside the try block, so on a
  // failure it is already destroyed when the catch body runs the disabling call; the exception
  // then continues to executa.
  s.exec(QStringLiteral("SELECT pkg_rpl.enable_replication_mode()"));
  try {
    data::Transaction tx(s);
    // For example, status "PAID" becomes code 2, so the order gets situacao A and cartao_situacao
    // A, and the history row gets operation P with status 2.
    s.exec(QStringLiteral(
               "UPDATE zorva_ven.pedido SET order_number_link = coalesce($1, order_number_link),"
               " situacao = $2, cartao_situacao = $3, data_alteracao = $4"
               " WHERE sequencial_pedido = $5"),
           {texto(numeroOrdem), texto(d->situacao), texto(d->cartaoLink), quando(agora),
            data::floatValue(pedido)});
    insereHistorico(s, pedido, d->operacaoLink, agora, criado, agora.addSecs(360 * 3600), preco,
                    codigo);
    tx.commit();
  } catch (...) {
    s.exec(QStringLiteral("SELECT pkg_rpl.disable_replication_mode()"));
    throw;
  }
  s.exec(QStringLiteral("SELECT pkg_rpl.disable_replication_mode()"));
}

// Records the payment found through the order number. Unlike the link query it leaves the order's
// situacao alone and touches just the card situation. It also keeps the brand and authorisation
// code in the history.
void ProcessaPagamentoOrderNumber(TMerovantCheckoutConn& m, double pedido, const QString& retorno) {
  if (retorno.trimmed().isEmpty()) throw Falha(kVazio);
  const ojson j = leObjeto(retorno);
  // The amount is the unit price of the cart's first item (0 when it has none).
  const ojson carrinho = j.contains("cart") ? j["cart"] : ojson();
  // Each step checks for the key before using operator[], which on a const object requires it.
  // Anything missing becomes a null value and is caught by the array test below.
  const ojson itens =
      carrinho.is_object() && carrinho.contains("items") ? carrinho["items"] : ojson();
  if (!itens.is_array() || itens.empty())
    throw Falha(QStringLiteral("Retorno da API sem os itens do carrinho. Por favor verifique."));
  // An absent unitPrice counts as 0 here, whereas a cart without items has already been refused.
  const qint64 valor = centavosDe(itens[0], "unitPrice", false);
  const ojson pagamento = j.contains("payment") ? j["payment"] : ojson::object();
  const int codigo = TraduzStatusPagamento(textoDe(pagamento, "status"));
  const std::optional<Desfecho> d = desfecho(codigo);
  if (!d) return;
  const QDateTime criado = LeDataIso(textoDe(pagamento, "createdDate"));
  const QDateTime finalizado = LeDataIso(textoDe(pagamento, "finishedDate"));
  const QDateTime agora = m.relogio().now();

  data::Session& s = m.FDConnection();
  data::Transaction tx(s);
  // The last condition avoids rewriting a row that already holds this card situation. The history
  // row below is inserted either way, so repeating the query adds a row each time there is an
  // outcome.
  s.exec(QStringLiteral("UPDATE zorva_ven.pedido SET cartao_situacao = $1"
                        " WHERE sequencial_pedido = $2 AND cartao_situacao <> $1"),
         {texto(d->cartaoOrdem), data::floatValue(pedido)});
  // The validity runs 360 hours from the payment's finishing time, not from now. Without a
  // readable finishing time it is stored as null, and UltimaConsultaPagamento then returns no
  // validity.
  insereHistorico(s, pedido, d->operacaoOrdem, agora, criado,
                  finalizado.isValid() ? finalizado.addSecs(360 * 3600) : QDateTime(), valor,
                  codigo, textoDe(pagamento, "brand"), textoDe(pagamento, "authorizationCode"));
  tx.commit();
}

// Records a capture or a void. The letter here chooses the branch, U for capture and anything else
// for void, and is separate from the letter sent with the request: CancelarTransacao sends U but
// passes D to this function.
void ProcessaRetornoTransacao(TMerovantCheckoutConn& m, double pedido, const QString& retorno,
                              qint64 valorNota, const QString& letra) {
  if (retorno.trimmed().isEmpty()) throw Falha(kVazio);
  const ojson j = leObjeto(retorno);
  const auto it = j.find("status");
  // The status must be a JSON integer. Unlike the amounts, a text such as "2" is not converted and
  // counts as missing.
  bool ok = it != j.end() && it->is_number_integer();
  const int status = ok ? it->get<int>() : 0;
  if (!ok)
    throw Falha(
        QStringLiteral("Retorno da API sem o \"status\" da transação. Por favor verifique."));
  const bool captura = letra == QLatin1String("U");
  if (captura) {
    QString motivo;
    // These statuses mean that the capture did not take place, so they become an error before
    // anything is written. Statuses 2 and 7 get past the switch and on to the update.
    switch (status) {
      case 1:
      case 6:
        motivo = QStringLiteral("Transação em processamento");
        break;
      case 3:
        motivo = QStringLiteral("Transação não autorizada");
        break;
      case 4:
        motivo = QStringLiteral("Transação expirada");
        break;
      case 5:
        motivo = QStringLiteral("Transação cancelada pelo logista");
        break;
      case 8:
        motivo = QStringLiteral("Transação cancelada pelo cliente");
        break;
      default:
        break;
    }
    if (!motivo.isEmpty()) throw Falha(QStringLiteral("Erro ao capturar a transação: ") + motivo);
  }
  // A number outside 1 to 8 has no meaning in this table of statuses: nothing is written, and
  // executa still returns "OK".
  if (status < 1 || status > 8) return;
  const QDateTime agora = m.relogio().now();
  data::Session& s = m.FDConnection();
  data::Transaction tx(s);
  s.exec(QStringLiteral(
             "UPDATE zorva_ven.pedido SET cartao_situacao = $1 WHERE sequencial_pedido = $2"),
         {texto(captura ? QStringLiteral("A") : QStringLiteral("C")), data::floatValue(pedido)});
  insereHistorico(s, pedido, captura ? QStringLiteral("V") : QStringLiteral("C"), agora, agora, {},
                  valorNota, status);
  tx.commit();
}

// The amount of a capture or void: the invoice's, in the path when it differs from the
// amount sent for pre-authorisation.
QString caminhoTransacao(const DadosPedido& p, const char* acao) {
  QString c = p.ORDER_NUMBER_LINK + u'/' + QLatin1String(acao);
  // Both amounts are cents held as text. With 10000 sent and an invoice of 9500 the path ends in
  // "/capture?amount=9500"; when they are equal the parameter is left out.
  if (p.VALOR_ENVIADO.toLongLong() != p.VALOR_TOTAL_NOTA.toLongLong())
    c += QStringLiteral("?amount=") + p.VALOR_TOTAL_NOTA;
  return c;
}

// Refuses an invoice above the amount sent for authorisation; an equal or smaller one passes. An
// order with no receivables passes too, because LePedido then uses the amount sent as the invoice
// amount.
QString verificaValor(const DadosPedido& p) {
  if (p.VALOR_ENVIADO.toLongLong() < p.VALOR_TOTAL_NOTA.toLongLong())
    return QStringLiteral(
        "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de "
        "Crédito, "
        "Verifique.");
  return {};
}

// Builds the body for creating or updating a link. Price and weight go as texts of digits, in
// cents and thousandths of a kilogram, exactly as LePedido returned them. The ordered JSON type
// keeps the members in the order assigned here.
QString corpoLink(const DadosPedido& p, bool comExibicao) {
  ojson j;
  j["Type"] = "Asset";
  j["name"] = ("Pedido (" + p.NUMERO_PEDIDO + ")").toStdString();
  j["description"] = p.DESCRICAO_PRODUTOS.toStdString();
  if (comExibicao) j["showDescription"] = "true";
  j["price"] = p.VALOR_TOTAL.toStdString();
  j["weight"] = p.PESO.toStdString();
  j["shipping"] = {{"type", "Free"}};
  j["SoftDescriptor"] = ("Pedido" + p.NUMERO_PEDIDO).toStdString();
  return QString::fromStdString(j.dump());
}

}  // namespace

// ---- Pieces ----------------------------------------------------------------------------

int TraduzStatusPagamento(const QString& status) {
  QString w = status;
  // Folds just a to z, so accented letters are compared as received. The match is on the whole
  // text: "Paid" becomes "PAID" and gives 2.
  for (QChar& c : w)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  static const QList<QPair<int, QStringList>> tabela = {
      {1, {"PENDENTE", "PENDING"}},
      {2, {"PAGO", "PAID"}},
      {3, {"NEGADO", "DENIED"}},
      {4, {"EXPIRADO", "EXPIRED"}},
      {5, {"CANCELADO", "CANCELED", "ANULADO", "VOIDED"}},
      {6, {QStringLiteral("NÃO FINALIZADO"), "NOT FINISHED"}},
      {7, {"AUTORIZADO", "AUTHORIZED"}},
      {8, {"CHARGEBACK"}},
  };
  for (const auto& [codigo, palavras] : tabela)
    if (palavras.contains(w)) return codigo;
  // 0 stands for any word outside the table, an empty status included; desfecho has no outcome for
  // it.
  return 0;
}

namespace {
// Searches depth first in document order, comparing keys trimmed and without regard to case. Of an
// array only the first element is entered, and only if it is an object. With exigeValor an empty
// or null match is passed over and the search goes on: for key "id" in {"a":{"Id":""},"id":7} the
// result is "7", while without exigeValor it is the empty text inside "a".
bool procura(const ojson& j, const std::string& chave, bool exigeValor, QString& achado) {
  if (!j.is_object()) return false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (QString::fromStdString(it.key()).trimmed().compare(QString::fromStdString(chave),
                                                           Qt::CaseInsensitive) == 0) {
      const QString v = it->is_string() ? QString::fromStdString(it->get<std::string>())
                        : it->is_null() ? QString()
                                        : QString::fromStdString(it->dump());
      if (!exigeValor || !v.isEmpty()) {
        achado = v;
        return true;
      }
    }
    if (it->is_object() && procura(*it, chave, exigeValor, achado)) return true;
    if (it->is_array() && !it->empty() && procura((*it)[0], chave, exigeValor, achado)) return true;
  }
  return false;
}
}  // namespace

// Gives the first matching member as text. Invalid JSON, a key not found and an empty value all
// return the empty text, so the caller cannot tell them apart.
QString getCamposJsonString(const QString& json, const QString& value, bool exigeValor) {
  const ojson j = ojson::parse(json.toStdString(), nullptr, false);
  if (j.is_discarded()) return {};
  QString achado;
  procura(j, value.trimmed().toStdString(), exigeValor, achado);
  return achado;
}

// Reads an ISO date and time, with or without milliseconds, and returns an invalid value for empty
// or unreadable text, which callers must test or bind through quando. A time with a zone or offset
// is converted to local time, so 13:00Z becomes 10:00 on a machine at UTC-3; one without an offset
// is taken as local already.
QDateTime LeDataIso(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return {};
  QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
  if (!d.isValid()) return {};
  if (d.timeSpec() != Qt::LocalTime) d = d.toLocalTime();
  return d;
}

// Loads in one query what the operations need. The amount sent is that of the latest history row,
// or 0; the invoice amount is the sum of the order's receivables, or the amount sent when there
// are none. Item weight is the shipped weight, falling back to the quantity, for shipped items,
// and quantity times the product's weight for items sold by unit. Instalments of a type D
// condition count only if the issue day falls in their range. Scaled, 123.45 becomes "12345" and
// 2.5 kg becomes "2500".
std::optional<DadosPedido> LePedido(data::Session& s, double sequencialPedido) {
  // Amounts as whole cents and the weight as thousandths of a kilogram; the items'
  // description as the link shows it, at most 512 characters.
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT p.numero_pedido, p.sequencial_pedido, coalesce(p.id_link, ''),"
          "       coalesce(p.order_number_link, ''), p.situacao, coalesce(p.cartao_situacao, ''),"
          "       e.tipo_integracao_api, e.id_integracao_api,"
          "       round(coalesce(pkg_pedido.busca_valor_pre_autorizacao(p.sequencial_pedido), 0) * "
          "100)::bigint,"
          "       round(v.enviado * 100)::bigint,"
          "       round(coalesce(n.nota, v.enviado) * 100)::bigint,"
          "       round(coalesce(w.peso, 0) * 1000)::bigint,"
          "       coalesce(d.descricao, ''), coalesce(c.parcelas, 0)"
          "  FROM zorva_ven.pedido p"
          "  LEFT JOIN zorva_fin.especie_cobranca e ON e.id_especie_cobranca = "
          "p.id_especie_cobranca"
          "  CROSS JOIN LATERAL (SELECT coalesce((SELECT h.valor FROM "
          "zorva_ven.historico_transacao_cartao h"
          "                       WHERE h.sequencial_pedido = p.sequencial_pedido"
          "                       ORDER BY h.id_historico_transacao_cartao DESC LIMIT 1), 0) AS "
          "enviado) v"
          "  CROSS JOIN LATERAL (SELECT sum(t.valor) AS nota"
          "                        FROM zorva_fin.relacionamento_titulo_receber rt"
          "                        JOIN zorva_fin.titulo_receber t"
          "                          ON t.sequencial_titulo_receber = rt.sequencial_titulo_receber"
          "                       WHERE rt.sequencial_pedido = p.sequencial_pedido) n"
          "  CROSS JOIN LATERAL (SELECT sum(CASE"
          "                               WHEN i.expedido = 1 THEN "
          "coalesce(nullif(i.quantidade_peso, 0), i.quantidade)"
          "                               WHEN i.tipo_medida = 'U'"
          "                                 THEN i.quantidade * coalesce(pr.peso_medio_estoque, "
          "pr.peso_liquido, 0)"
          "                               ELSE i.quantidade END) AS peso,"
          "                             left(string_agg(rpad(left(pr.descricao, 20), 20) || ' - ' "
          "||"
          "                               translate(to_char(CASE"
          "                                 WHEN i.expedido = 1 AND i.modo_embarque = 'L'"
          "                                   THEN coalesce(nullif(i.quantidade_peso, 0), "
          "i.quantidade)"
          "                                 WHEN i.tipo_medida = 'U'"
          "                                   THEN i.quantidade * coalesce(pr.peso_medio_estoque, "
          "pr.peso_liquido, 0)"
          "                                 ELSE i.quantidade END, 'FM999G999G990D000'), ',.', "
          "'.,') ||"
          "                               '(KG) - R$ ' ||"
          "                               "
          "translate(to_char(pkg_pedido.valor_item(i.sequencial_item_pedido),"
          "                                 'FM999G999G990D00'), ',.', '.,') || '|',"
          "                               '' ORDER BY i.sequencial_item_pedido), 512) AS descricao"
          "                        FROM zorva_ven.item_pedido i"
          "                        JOIN zorva_ven.produto pr ON pr.sequencial_produto = "
          "i.sequencial_produto"
          "                       WHERE i.sequencial_pedido = p.sequencial_pedido) w"
          "  CROSS JOIN LATERAL (SELECT w.descricao) d"
          "  CROSS JOIN LATERAL (SELECT count(*) AS parcelas"
          "                        FROM zorva_ven.condicao_pagamento cp"
          "                        JOIN zorva_ven.parcela_condicao_pagamento pc"
          "                          ON pc.codigo_condicao_pagamento = cp.codigo_condicao_pagamento"
          "                       WHERE cp.codigo_condicao_pagamento = p.codigo_condicao_pagamento"
          "                         AND (coalesce(cp.tipo_condicao, '') <> 'D'"
          "                              OR extract(day FROM p.data_emissao)"
          "                                 BETWEEN pc.dia_inicial AND pc.dia_final)) c"
          " WHERE p.sequencial_pedido = $1"),
      {data::floatValue(sequencialPedido)});
  if (r.rowCount() == 0) return std::nullopt;
  DadosPedido p;
  // Columns are read by position, so these indexes must follow the SELECT list. Amounts and weight
  // stay as text because they go unchanged into the request's body and path.
  p.NUMERO_PEDIDO = r.text(0, 0);
  p.SEQUENCIAL_PEDIDO = r.text(0, 1);
  p.ID_LINK = r.text(0, 2);
  p.ORDER_NUMBER_LINK = r.text(0, 3);
  p.SITUACAO = r.text(0, 4);
  p.CARTAO_SITUACAO = r.text(0, 5);
  p.TIPO_INTEGRACAO_API = r.text(0, 6);
  p.ID_INTEGRACAO_API = r.text(0, 7);
  p.VALOR_TOTAL = r.text(0, 8);
  p.VALOR_ENVIADO = r.text(0, 9);
  p.VALOR_TOTAL_NOTA = r.text(0, 10);
  p.PESO = r.text(0, 11);
  p.DESCRICAO_PRODUTOS = r.text(0, 12);
  p.PARCELAS = r.text(0, 13).toInt();
  return p;
}

// Compares the latest validity among the order's A rows, which ProcessaRetornoLink writes, with
// the current time. If those rows hold no validity the delivery date takes its place. With no A
// row at all the aggregate still returns one row, holding null, and the answer is false.
bool VerificaVigenciaAutorizacao(data::Session& s, double sequencialPedido) {
  const data::Result r =
      s.exec(QStringLiteral(
                 "SELECT coalesce(max(h.vigencia_autorizacao), max(p.data_entrega)) >= sysdate()"
                 "  FROM zorva_ven.historico_transacao_cartao h"
                 "  JOIN zorva_ven.pedido p ON p.sequencial_pedido = h.sequencial_pedido"
                 " WHERE h.sequencial_pedido = $1 AND h.operacao = 'A'"),
             {data::floatValue(sequencialPedido)});
  return r.rowCount() > 0 && r.text(0, 0) == QLatin1String("t");
}

// Makes sure a usable token is stored before a request that needs one. While the stored expiry
// lies ahead it returns at once; otherwise it requests a token and saves it with its expiry. Every
// failure, whatever its cause, leaves as the same message.
void ValidaToken(TMerovantCheckoutConn& m, const QString& AIdPedido, const QString& AIdAPI) {
  const QString falha = QStringLiteral("Falha ao gerar novo token.");
  try {
    const DadosApi api = m.LeApi(AIdAPI);
    const QDateTime agora = m.relogio().now();
    if (api.validade_token.isValid() && agora < api.validade_token) return;

    // GerarToken: a basic-authenticated POST of {} to the resource "Token", not logged.
    if (!m.RecursoHabilitado(AIdAPI, QStringLiteral("Token"))) throw Falha(falha);
    const QString servico = m.RetornaNomeServico(AIdAPI, QStringLiteral("Token"));
    int status = 0;
    QString retorno;
    const QString r =
        m.RequestJson(AIdAPI, QStringLiteral("I"), servico, {}, AIdPedido, QStringLiteral("{}"), {},
                      status, retorno, QStringLiteral("I"), TAutenticacao::BASIC, false, false);
    if (r != QLatin1String("OK") || status < 200 || status > 299) throw Falha(falha);
    const ojson j = ojson::parse(retorno.toStdString(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw Falha(falha);
    const QString token = textoDe(j, "access_token");
    bool ok = false;
    // The lifetime in seconds may come as a number or as text, since textoDe turns both into text.
    const qint64 segundos = textoDe(j, "expires_in").toLongLong(&ok);
    if (token.isEmpty() || !ok) throw Falha(falha);
    // The expiry counts from the time taken before the request, so with a lifetime of 600 the
    // stored moment falls slightly early rather than late. The values bind by number, not by order
    // of appearance: $3, the API key, is the function's first argument.
    m.FDConnection().exec(
        QStringLiteral("SELECT zorva_mat.grava_token_integracao($3::numeric, $1::text,"
                       " $2::timestamp)"),
        {texto(token), quando(agora.addSecs(segundos)), data::floatValue(ChaveApi(AIdAPI))});
  } catch (...) {
    throw Falha(falha);
  }
}

// ---- The client ------------------------------------------------------------------------

struct TCieloCheckout::Operacao {
  // The registry key of the operation: it decides whether the operation is enabled and which
  // service name is used.
  QString recurso;
  // The letter given to RequestJson. The handler does not receive it; each lambda passes its own
  // where one is needed.
  QString letra;
  bool atualizaPercentual = false;
  // Makes executa work out whether the authorisation is still valid and pass that to RequestJson.
  // When false the validity is simply given as true.
  bool verificaVigencia = false;
  std::function<QString(const DadosPedido&)> verifica;  // a refusal, or empty
  // What is added to the service for this order, such as the link id. Left unset, an empty text is
  // sent.
  std::function<QString(const DadosPedido&)> parametro;
  // The request's body; left unset, "{}" is sent.
  std::function<QString(const DadosPedido&)> corpo;
  // Runs after the request has succeeded and does the writing. It has no default and is called
  // without a test, so every operation must set it.
  std::function<void(TMerovantCheckoutConn&, const DadosPedido&, double, const QString&)> processa;
};

TCieloCheckout::TCieloCheckout(data::Session& compartilhada, const sys::Clock& relogio,
                               net::Timeouts timeouts)
    : compartilhada_(compartilhada), relogio_(relogio), timeouts_(timeouts) {}

// The common path of all operations. Each check that fails returns its message before anything is
// sent, and AJsonRetorno is handed on only to RequestJson, so an early return leaves the caller's
// text as it was. The connection object is built anew for each call on top of the shared session.
QString TCieloCheckout::executa(const Operacao& op, const QString& AIdPedido,
                                QString& AJsonRetorno) {
  try {
    TMerovantCheckoutConn m(&compartilhada_, relogio_, timeouts_);
    data::Session& s = m.FDConnection();
    bool numero = false;
    double pedido = AIdPedido.trimmed().toDouble(&numero);
    // Text that is not a number is looked up as order 0, so it normally ends in the "not found"
    // answer below.
    if (!numero) pedido = 0;
    // Has to run before LePedido, so that the amounts are read after the function has done its
    // work.
    if (op.atualizaPercentual && numero && pedido != 0)
      s.exec(QStringLiteral("SELECT pkg_pedido.atualiza_perc_pre_autorizacao($1)"),
             {data::floatValue(pedido)});
    const std::optional<DadosPedido> p = LePedido(s, pedido);
    if (!p) return QStringLiteral("Pedido não foi encontrado, Verifique.");
    if (p->TIPO_INTEGRACAO_API != QLatin1String("1"))
      return QStringLiteral("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
    if (op.verifica) {
      const QString recusa = op.verifica(*p);
      if (!recusa.isEmpty()) return recusa;
    }
    // A resource the registry does not enable: nothing is asked, nothing recorded.
    if (!m.RecursoHabilitado(p->ID_INTEGRACAO_API, op.recurso)) return QStringLiteral("OK");
    // Must come before the request, which authenticates with OAUTH2. A failure here throws, so the
    // operation is not sent.
    ValidaToken(m, AIdPedido, p->ID_INTEGRACAO_API);
    const QString servico = m.RetornaNomeServico(p->ID_INTEGRACAO_API, op.recurso);
    const bool vigente = op.verificaVigencia ? VerificaVigenciaAutorizacao(s, pedido) : true;
    int status = 0;
    const QString r = m.RequestJson(
        p->ID_INTEGRACAO_API, op.letra, servico, op.recurso, AIdPedido,
        op.corpo ? op.corpo(*p) : QStringLiteral("{}"), op.parametro ? op.parametro(*p) : QString(),
        status, AJsonRetorno, op.letra, TAutenticacao::OAUTH2, op.verificaVigencia, vigente);
    // A success status with a failure is an answer that was no JSON (logged as such):
    // the operation says it in its own words.
    if (r != QLatin1String("OK") && status >= 200 && status <= 299)
      return AJsonRetorno.trimmed().isEmpty() ? kVazio : kJsonInvalido;
    if (r != QLatin1String("OK")) return r;
    // The remote side has already acted at this point. If the handler throws, the caller gets its
    // message although the request itself succeeded.
    op.processa(m, *p, pedido, AJsonRetorno);
    return QStringLiteral("OK");
  } catch (const std::exception& e) {
    // Turns the messages of Falha, and of any other standard exception, into the return value, so
    // callers have a single text to compare with "OK".
    return QString::fromUtf8(e.what());
  }
}

namespace {
// LePedido turns a null link id into an empty text, so one test covers both an order that never
// had a link and one whose link was deleted.
QString exigeLink(const DadosPedido& p) {
  return p.ID_LINK.trimmed().isEmpty() ? kSemLink : QString();
}
QString link(const DadosPedido& p) { return p.ID_LINK; }
}  // namespace

// The one operation that refreshes the pre-authorisation percentage first. It needs no existing
// link and so has no check; the id and URL in the answer are what the later link operations use.
QString TCieloCheckout::CriarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno) {
  Operacao op;
  op.recurso = QStringLiteral("CriarLinkPagamento");
  op.letra = QStringLiteral("I");
  op.atualizaPercentual = true;
  op.corpo = [](const DadosPedido& p) { return corpoLink(p, true); };
  op.processa = [](TMerovantCheckoutConn& m, const DadosPedido&, double pedido, const QString& r) {
    ProcessaRetornoLink(m, pedido, r, QStringLiteral("I"));
  };
  return executa(op, AIdPedido, AJsonRetorno);
}

// Sends the same body as creation but without showDescription, addressed by the stored link id.
// The answer overwrites the stored id and URL.
QString TCieloCheckout::AtualizarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno) {
  Operacao op;
  op.recurso = QStringLiteral("AtualizarLinkPagamento");
  op.letra = QStringLiteral("U");
  op.verifica = exigeLink;
  op.parametro = link;
  op.corpo = [](const DadosPedido& p) { return corpoLink(p, false); };
  op.processa = [](TMerovantCheckoutConn& m, const DadosPedido&, double pedido, const QString& r) {
    ProcessaRetornoLink(m, pedido, r, QStringLiteral("U"));
  };
  return executa(op, AIdPedido, AJsonRetorno);
}

// More than a read: the answer goes through ProcessaRetornoLink, so it rewrites the order's link
// fields and situation and adds an A row to the history.
QString TCieloCheckout::ConsultarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno) {
  Operacao op;
  op.recurso = QStringLiteral("ConsultarLinkPagamento");
  op.letra = QStringLiteral("G");
  op.verifica = exigeLink;
  op.parametro = link;
  op.processa = [](TMerovantCheckoutConn& m, const DadosPedido&, double pedido, const QString& r) {
    ProcessaRetornoLink(m, pedido, r, QStringLiteral("G"));
  };
  return executa(op, AIdPedido, AJsonRetorno);
}

// On success the stored id and URL are cleared, after which exigeLink refuses the other link
// operations until a new link is created.
QString TCieloCheckout::ExcluirLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno) {
  Operacao op;
  op.recurso = QStringLiteral("ExcluirLinkPagamento");
  op.letra = QStringLiteral("D");
  op.verifica = exigeLink;
  op.parametro = link;
  op.processa = [](TMerovantCheckoutConn& m, const DadosPedido&, double pedido, const QString& r) {
    ProcessaRetornoLink(m, pedido, r, QStringLiteral("D"));
  };
  return executa(op, AIdPedido, AJsonRetorno);
}

// The one operation that checks the authorisation's validity. A link id "abc" gives the path
// "abc/payments". The order number this answer brings is stored on the order, and the query by
// order number depends on it.
QString TCieloCheckout::ConsultarPagamentoIDLink(const QString& AIdPedido, QString& AJsonRetorno) {
  Operacao op;
  op.recurso = QStringLiteral("ConsultarPagamentoIDLink");
  op.letra = QStringLiteral("G");
  op.verificaVigencia = true;
  op.verifica = exigeLink;
  op.parametro = [](const DadosPedido& p) { return p.ID_LINK + QStringLiteral("/payments"); };
  op.processa = [](TMerovantCheckoutConn& m, const DadosPedido&, double pedido, const QString& r) {
    ProcessaPagamentoIDLink(m, pedido, r);
  };
  return executa(op, AIdPedido, AJsonRetorno);
}

// Needs the order number that ProcessaPagamentoIDLink stores, so the payment query by link has to
// come first. A paid or authorised result leaves the F row that UltimaConsultaPagamento returns.
QString TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber(const QString& AIdPedido,
                                                              QString& AJsonRetorno) {
  Operacao op;
  op.recurso = QStringLiteral("ConsultarPagamentoCheckoutOrderNumber");
  op.letra = QStringLiteral("G");
  op.verifica = [](const DadosPedido& p) {
    return p.ORDER_NUMBER_LINK.isEmpty()
               ? QStringLiteral("Order Number Link não gerado para o pedido, Verifique.")
               : QString();
  };
  op.parametro = [](const DadosPedido& p) { return p.ORDER_NUMBER_LINK; };
  op.processa = [](TMerovantCheckoutConn& m, const DadosPedido&, double pedido, const QString& r) {
    ProcessaPagamentoOrderNumber(m, pedido, r);
  };
  return executa(op, AIdPedido, AJsonRetorno);
}

// Captures the invoice's amount, which verificaValor limits to the amount sent. The same amount
// goes into the history row, so LePedido reads it as the amount sent from then on.
QString TCieloCheckout::CapturarTransacao(const QString& AIdPedido, QString& AJsonRetorno) {
  Operacao op;
  op.recurso = QStringLiteral("CapturarTransacao");
  op.letra = QStringLiteral("U");
  op.verifica = verificaValor;
  op.parametro = [](const DadosPedido& p) { return caminhoTransacao(p, "capture"); };
  op.processa = [](TMerovantCheckoutConn& m, const DadosPedido& p, double pedido,
                   const QString& r) {
    ProcessaRetornoTransacao(m, pedido, r, p.VALOR_TOTAL_NOTA.toLongLong(), QStringLiteral("U"));
  };
  return executa(op, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::CancelarTransacao(const QString& AIdPedido, QString& AJsonRetorno) {
  Operacao op;
  op.recurso = QStringLiteral("CancelarTransacao");
  op.letra = QStringLiteral("U");
  // The card situation is tested first, so an order already cancelled gets that message rather
  // than one about amounts.
  op.verifica = [](const DadosPedido& p) {
    if (p.CARTAO_SITUACAO == QLatin1String("C"))
      return QStringLiteral("A Transação já está cancelado no sistema Cielo, Verifique.");
    return verificaValor(p);
  };
  op.parametro = [](const DadosPedido& p) { return caminhoTransacao(p, "void"); };
  op.processa = [](TMerovantCheckoutConn& m, const DadosPedido& p, double pedido,
                   const QString& r) {
    ProcessaRetornoTransacao(m, pedido, r, p.VALOR_TOTAL_NOTA.toLongLong(), QStringLiteral("D"));
  };
  return executa(op, AIdPedido, AJsonRetorno);
}

// Answers from the history alone, through the shared session, without calling the API. nullopt
// means either that the order number is not numeric or that no F row exists; cancelled or denied
// payments are recorded as C and do not appear here.
std::optional<ConsultaPagamento> TCieloCheckout::UltimaConsultaPagamento(const QString& AIdPedido) {
  bool ok = false;
  const double pedido = AIdPedido.trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  const data::Result r =
      compartilhada_.exec(QStringLiteral("SELECT vigencia_autorizacao, coalesce(status, 0),"
                                         " round(coalesce(valor, 0) * 100)::bigint"
                                         "  FROM zorva_ven.historico_transacao_cartao"
                                         " WHERE sequencial_pedido = $1 AND operacao = 'F'"
                                         " ORDER BY id_historico_transacao_cartao DESC LIMIT 1"),
                          {data::floatValue(pedido)});
  if (r.rowCount() == 0) return std::nullopt;
  ConsultaPagamento c;
  // A null validity leaves the field at its default, while a null status or amount was already
  // turned into 0 by the query. The amount returns in cents, so a stored 123.45 gives 12345.
  if (!r.isNull(0, 0)) c.vigencia_autorizacao = r.value(0, 0).toDateTime();
  c.status = r.text(0, 1).toInt();
  c.valorCentavos = r.text(0, 2).toLongLong();
  return c;
}

}  // namespace checkout
