/*
 * Checks an item that a customer return brings into an entry invoice and, as a separate step,
 * recalculates the invoice. The item check stops at the first failure: the return must belong to
 * the invoice, then the tax codes are tested, then the product and its NCM. Nullopt means the post
 * may go on; a refusal carries a text to show, or none when the failed check has already shown its
 * own message.
 */
#include "invoices/windows/NotasEntradaDevolucao.h"

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "invoices/windows/NotasEntradaOutrosItens.h"
#include "invoices/windows/RegrasTributarias.h"

namespace {

QVariant valor(const data::DataSet& ds, const char* nome) {
  const data::Field* f = ds.findField(QString::fromLatin1(nome));
  return f ? f->value() : QVariant();
}
QString texto(const data::DataSet& ds, const char* nome) {
  const data::Field* f = ds.findField(QString::fromLatin1(nome));
  return f ? f->asString() : QString();
}
// A column the data set does not have is skipped silently.
void define(data::DataSet& ds, const char* nome, const QVariant& v) {
  if (data::Field* f = ds.findField(QString::fromLatin1(nome))) f->setValue(v);
}

// Two keys read from different places (a numeric column, a text) name the same row.
bool mesmaChave(const QVariant& a, const QVariant& b) {
  // Two nulls count as the same key, one null as different. Otherwise the values are compared as
  // numbers, so the text "120" equals a numeric 120.
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return a.toDouble() == b.toDouble();
}

RecusaItem recusa(const QString& texto) {
  RecusaItem r;
  r.texto = texto;
  return r;
}

}  // namespace

std::optional<QString> RecusaDevolucaoDaNota(data::Session& db, const QVariant& idDevolucao,
                                             const data::DataSet& nota) {
  // The company is the return's own or, when that is null, the lowest one among the outgoing
  // invoices linked to it. A null idDevolucao finds no row and is refused as not found.
  const data::Result r = db.exec(
      QStringLiteral("SELECT d.sequencial_nota_entrada,"
                     "       coalesce(d.codigo_empresa,"
                     "                (SELECT min(s.codigo_empresa)"
                     "                   FROM zorva_ven.devolucao_cliente_nota dn"
                     "                   JOIN zorva_mat.nota_saida s"
                     "                     ON s.sequencial_nota_saida = dn.sequencial_nota_saida"
                     "                  WHERE dn.id_devolucao_cliente = d.id_devolucao_cliente)),"
                     "       d.codigo_cliente"
                     "  FROM zorva_ven.devolucao_cliente d"
                     " WHERE d.id_devolucao_cliente = $1::numeric"),
      {{idDevolucao}});
  if (r.rowCount() == 0)
    return QStringLiteral("Devolução de cliente não encontrada para este item!");
  if (!mesmaChave(r.value(0, 0), valor(nota, "SEQUENCIAL_NOTA_ENTRADA")))
    return QStringLiteral("Esta devolução de cliente não foi recebida por esta nota de entrada!");
  // The company is still null when the return has none and no linked outgoing invoice gives one;
  // this test is then skipped, whereas invoice and customer are compared even when null.
  if (!r.isNull(0, 1) && !mesmaChave(r.value(0, 1), valor(nota, "CODIGO_EMPRESA")))
    return QStringLiteral("Esta devolução de cliente é de outra empresa!");
  if (!mesmaChave(r.value(0, 2), valor(nota, "CODIGO_CLIENTE")))
    return QStringLiteral("Esta devolução de cliente é de outro cliente!");
  return std::nullopt;
}

std::optional<RecusaItem> VerificaItemDevolucaoAntesGravar(data::Session& db, data::DataSet& item,
                                                           const data::DataSet& nota,
                                                           const ContextoItemDevolucao& ctx,
                                                           CamposItemDevolucao& campos) {
  // Returning this object still yields a filled optional, so the caller has to stop the post even
  // though there is no text to display.
  const RecusaItem mostrada;  // the check showed its own message
  if (auto r = RecusaDevolucaoDaNota(db, valor(item, "ID_DEVOLUCAO_CLIENTE"), nota))
    return recusa(*r);
  const QVariant cfop = valor(item, "CODIGO_NATUREZA_OPERACAO");
  if (!regras::ValidaCFOPEntrada(db, cfop)) return mostrada;
  if (auto r = VerificaIcmsDiferido(valor(item, "ICMS_DIFERIDO"))) return r;
  if (!regras::ValidaBaseCreditoCFOP(db, campos.descricaoBaseCredito, cfop,
                                     valor(item, "CODIGO_BASE_CREDITO")))
    return mostrada;
  if (!regras::ValidaTipoCreditoCFOP(db, campos.descricaoTipoCredito, cfop,
                                     valor(item, "CODIGO_TIPO_CREDITO")))
    return mostrada;
  if (!regras::ValidaSituacaoTributariaICMS(db, texto(item, "SITUACAO_TRIBUTARIA_ICMS"), true,
                                            campos.aliquotaIcms, ctx.notaTransferenciaIcms,
                                            campos.valorIcms, nullptr, QString(),
                                            ctx.possuiRegimeEspecial))
    return mostrada;
  if (!regras::ValidaSituacaoTributariaIPI(db, texto(item, "SITUACAO_TRIBUTARIA_IPI"), true,
                                           campos.aliquotaIpi, campos.valorIpi, nullptr))
    return mostrada;
  if (!regras::ValidaSituacaoTributariaPisCofins(
          db, texto(item, "SITUACAO_TRIBUTARIA_PIS"), true, campos.aliquotaPis, campos.valorPis,
          campos.aliquotaCofins, campos.valorCofins, nullptr, nullptr))
    return mostrada;

  // The product key of the code shown; the NCM the item is stored with.
  const data::Result p = db.exec(QStringLiteral("SELECT sequencial_produto FROM zorva_ven.produto"
                                                " WHERE codigo_produto = $1"),
                                 {{texto(item, "CODIGO_PRODUTO")}});
  // The product key is taken from the code on display, so it follows a code the user has changed.
  // An unknown code refuses the item before either field below is written.
  if (p.rowCount() == 0) return recusa(QStringLiteral("Produto inexistente !"));
  define(item, "SEQUENCIAL_PRODUTO", p.value(0, 0));
  // An NCM already in the item is kept; NCM_ITEM just fills a blank. The check comes afterwards so
  // that it tests the value to be stored, and a refusal there leaves both fields as set here.
  if (texto(item, "NCM").isEmpty()) define(item, "NCM", valor(item, "NCM_ITEM"));
  if (auto r = ValidaNcm(db, texto(item, "NCM"))) return r;
  return std::nullopt;
}

void RecalculaNotaDevolucao(data::Session& db, const QVariant& idDevolucao,
                            const QVariant& sequencialNota) {
  db.exec(QStringLiteral("SELECT pkg_devolucao_cliente.atualizar_nota($1::numeric, $2::numeric)"),
          {{idDevolucao}, {sequencialNota}});
  // Runs second so that it works on the invoice as the database routine has left it; an exception
  // in the routine prevents this step.
  GeraTributacaoResumida(db, sequencialNota);
}
