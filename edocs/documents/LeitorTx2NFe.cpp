/*
 * Loads one invoice from the database into an NFeTx2, the in-memory form of its TX2 text. Each
 * statement's rows become lists of column name and optional text, in the order the statement
 * returns them, so the SQL decides which tags exist and where they stand. The queries are prepared
 * once per reader and shared by successive calls to ler, which binds, opens, drains and closes
 * each one in turn. Because of that shared state, one reader cannot serve two overlapping calls.
 */
#include "edocs/documents/LeitorTx2NFe.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "data/Query.h"
#include "data/Session.h"
#include "edocs/documents/InstrucoesTx2NFe.h"

namespace edocs::documents {

// Copies the row the cursor is on, without moving it. A null column becomes nullopt while an empty
// string stays a present value, so the two remain distinguishable to whoever consumes the line.
LinhaTx2 linhaAtual(const data::DataSet& ds) {
  LinhaTx2 linha;
  const int n = ds.fieldCount();
  linha.reserve(n);
  for (int i = 0; i < n; ++i) {
    const data::Field& f = ds.field(i);
    linha.push_back(
        {f.fieldName(), f.isNull() ? std::nullopt : std::optional<QString>(f.asString())});
  }
  return linha;
}

namespace {

// Expects an already opened query and closes it after the last row, which leaves it ready to be
// bound again. No rows gives an empty vector.
QVector<LinhaTx2> linhas(data::Query& q) {
  QVector<LinhaTx2> r;
  for (q.first(); !q.eof(); q.next()) r.push_back(linhaAtual(q));
  q.close();
  return r;
}

// Like linhas, but keeps the first row only and ignores the others; nullopt means the query
// returned nothing. The query is closed in both cases.
std::optional<LinhaTx2> primeira(data::Query& q) {
  std::optional<LinhaTx2> r;
  q.first();
  if (!q.eof()) r = linhaAtual(q);
  q.close();
  return r;
}

}  // namespace

struct LeitorTx2NFe::Consultas {
  explicit Consultas(data::Session& s)
      : cabecalho(s),
        itens(s),
        fatura(s),
        duplicatas(s),
        referenciadas(s),
        autorizados(s),
        observacao(s),
        di(s),
        adicoes(s),
        formas(s),
        intermediador(s),
        dadosPagamento(s),
        chave(s),
        emails(s) {
    cabecalho.setSql(instrucaoTagsNFe());
    itens.setSql(instrucaoTagsNFeItem());
    fatura.setSql(instrucaoTagsNFeFatura());
    duplicatas.setSql(instrucaoTagsNFeDuplicatas());
    referenciadas.setSql(instrucaoTagsNFeReferenciadas());
    autorizados.setSql(instrucaoTagsNFeAutorizaXML());
    observacao.setSql(instrucaoObsCont());
    di.setSql(instrucaoTagsNFeItemDI());
    adicoes.setSql(instrucaoTagsNFeItemDIAdicoes());
    formas.setSql(instrucaoParteNFe());
    intermediador.setSql(instrucaoParteYB());
    dadosPagamento.setSql(instrucaoDadosPagamento());
    chave.setSql(QStringLiteral(
        "SELECT chave_acesso FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = :id_nota"));
    // The billing addresses of the addressee ('D') and of the carrier ('T').
    emails.setSql(QStringList{
        QStringLiteral("SELECT m.email, 'D' AS destinatario, n.numero_documento, m.id_entidade_email"),
        QStringLiteral("  FROM zorva_nfe.nota_fiscal n"),
        QStringLiteral("  JOIN zorva_ven.entidade_email m"),
        QStringLiteral("    ON m.id_entidade = zorva_nfe.entidade_destinatario(n.id_nota_fiscal)"),
        QStringLiteral(" WHERE n.id_nota_fiscal = :id_nota AND m.tipo_mail = 'FA'"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT m.email, 'T', n.numero_documento, m.id_entidade_email"),
        QStringLiteral("  FROM zorva_nfe.nota_fiscal n"),
        QStringLiteral("  JOIN zorva_ven.entidade_email m"),
        QStringLiteral("    ON m.id_entidade = zorva_nfe.entidade_transportadora(n.id_nota_fiscal)"),
        QStringLiteral(" WHERE n.id_nota_fiscal = :id_nota AND m.tipo_mail = 'FA'"),
        QStringLiteral(" ORDER BY 2, 4")});
  }
  data::Query cabecalho, itens, fatura, duplicatas, referenciadas, autorizados, observacao, di,
      adicoes, formas, intermediador, dadosPagamento, chave, emails;
};

LeitorTx2NFe::LeitorTx2NFe(data::Session& sessao) : q_(std::make_unique<Consultas>(sessao)) {}

// Defined here because the unique_ptr needs the complete Consultas type to destroy it.
LeitorTx2NFe::~LeitorTx2NFe() = default;

NFeTx2 LeitorTx2NFe::ler(qint64 idNota, const ContextoTx2& c) {
  NFeTx2 nfe;
  nfe.delimitador = c.delimitador;
  // Ids are bound as floating point; a double holds integers exactly up to 2^53, so larger ids
  // would be rounded.
  const double id = static_cast<double>(idNota);

  // the hash covers the CSRT and this NF-e's own key; the statement writes it only when
  // the company sends it and the technical note is in force
  QString hash;
  // The hash is a parameter of the header statement, so it has to be ready before that query
  // opens. It stays empty when there is no CSRT or the invoice has no access key yet.
  if (!c.csrt.isEmpty()) {
    q_->chave.paramByName(QStringLiteral("id_nota")).setAsFloat(id);
    q_->chave.open();
    const QString chave = q_->chave.eof() ? QString() : q_->chave.field(0).asString();
    q_->chave.close();
    if (!chave.isEmpty()) hash = hashCSRT(c.csrt, chave);
  }
  data::Query& h = q_->cabecalho;
  h.paramByName(QStringLiteral("id_nota")).setAsFloat(id);
  h.paramByName(QStringLiteral("impressora_edoc")).setAsString(c.impressora);
  h.paramByName(QStringLiteral("NAO_ENVIA_TRANSP")).setAsFloat(c.naoEnviaTransporte);
  h.paramByName(QStringLiteral("AMBIENTE")).setAsString(c.ambiente);
  h.paramByName(QStringLiteral("hashCSRT")).setAsString(hash);
  h.open();
  // An id without a header row leaves cabecalho as it was constructed, and the reading goes on
  // without raising an error.
  if (std::optional<LinhaTx2> r = primeira(h)) nfe.cabecalho = std::move(*r);

  for (data::Query* q :
       {&q_->referenciadas, &q_->fatura, &q_->duplicatas, &q_->autorizados, &q_->observacao}) {
    q->paramByName(QStringLiteral("id_nota")).setAsFloat(id);
    q->open();
  }
  nfe.referenciadas = linhas(q_->referenciadas);
  nfe.fatura = primeira(q_->fatura);
  nfe.duplicatas = linhas(q_->duplicatas);
  nfe.autorizadosXml = linhas(q_->autorizados);
  nfe.observacao = primeira(q_->observacao);

  data::Query& it = q_->itens;
  it.paramByName(QStringLiteral("id_nota_fiscal")).setAsFloat(id);
  it.open();
  // All items are gathered and the query closed before the import declarations are looked up in a
  // second pass.
  for (it.first(); !it.eof(); it.next()) {
    ItemTx2 item;
    item.campos = linhaAtual(it);
    nfe.itens.push_back(std::move(item));
  }
  it.close();
  for (ItemTx2& item : nfe.itens) {
    // The item's id is taken by position: it must remain the last column of the items statement. A
    // last value of "4512" binds 4512; a null one becomes an empty text and binds 0.
    const double idItem = item.campos.last().valor.value_or(QString()).toDouble();
    q_->di.paramByName(QStringLiteral("id_item_nota")).setAsFloat(idItem);
    q_->di.open();
    // The additions are queried only for an item that has a declaration, and just its first
    // declaration is kept. Both helpers close their query, so the next item can bind it afresh.
    if (std::optional<LinhaTx2> d = primeira(q_->di)) {
      q_->adicoes.paramByName(QStringLiteral("id_item_nota")).setAsFloat(idItem);
      q_->adicoes.open();
      item.di = DeclaracaoImportacao{std::move(*d), linhas(q_->adicoes)};
    }
  }

  PagamentosTx2& p = nfe.pagamentos;
  p.ambiente = c.textoAmbiente;
  // A valid time in the context takes precedence over the machine's clock, which lets a caller fix
  // the moment used.
  p.agora = c.agora.isValid() ? c.agora : QDateTime::currentDateTime();
  data::Query& dp = q_->dadosPagamento;
  dp.paramByName(QStringLiteral("id_nota")).setAsFloat(id);
  dp.paramByName(QStringLiteral("AMBIENTE")).setAsString(c.ambiente);
  dp.open();
  // Without a row, the document type, the effective date and the server time keep their defaults.
  if (!dp.eof()) {
    p.tipoDocumento =
        static_cast<int>(dp.fieldByName(QStringLiteral("tipo_documento")).asInteger());
    const data::Field& v = dp.fieldByName(QStringLiteral("vigencia"));
    // A null date leaves vigencia unset instead of storing a converted null.
    if (!v.isNull()) p.vigencia = v.asDateTime();
    p.servidor = dp.fieldByName(QStringLiteral("servidor")).asDateTime();
  }
  dp.close();
  q_->formas.paramByName(QStringLiteral("ID_NOTA_FISCAL")).setAsFloat(id);
  q_->formas.open();
  p.formas = linhas(q_->formas);
  // the NF-e's own intermediary (sales-order categories are not kept here): none
  data::Query& yb = q_->intermediador;
  yb.paramByName(QStringLiteral("CNPJ_INTERMED")).setAsString(QString());
  yb.paramByName(QStringLiteral("ID_PERFIL")).setAsString(QString());
  yb.open();
  p.intermediador = primeira(yb);

  data::Query& em = q_->emails;
  em.paramByName(QStringLiteral("id_nota")).setAsFloat(id);
  em.open();
  QStringList destinatario, transportadora;
  QString numero;
  // The statement sorts by recipient kind and then by address id, so each list comes out in id
  // order. The number is the same on every row, both branches reading the same invoice, and stays
  // empty when there are no addresses.
  for (em.first(); !em.eof(); em.next()) {
    // An address is one line of the text.
    QString email = em.fieldByName(QStringLiteral("email")).asString();
    email.remove(u'\r').remove(u'\n');
    (em.fieldByName(QStringLiteral("destinatario")).asString() == QLatin1String("D")
         ? destinatario
         : transportadora)
        << email;
    numero = em.fieldByName(QStringLiteral("numero_documento")).asString();
  }
  em.close();
  nfe.email = linhasEmailNFe(destinatario, transportadora, numero);
  return nfe;
}

}  // namespace edocs::documents
