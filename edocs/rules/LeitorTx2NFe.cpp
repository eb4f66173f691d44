#include "edocs/rules/LeitorTx2NFe.h"

#include <QHash>
#include <array>
#include <optional>

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/rules/InstrucoesTx2NFe.h"

namespace edocs::documents {

namespace {

// The manager takes the field names in upper case, as the host's database gives unquoted
// column aliases: the names of a statement's columns, made once for all its rows.
QStringList nomesTx2(const data::DataSet& ds) {
  QStringList nomes;
  const int n = ds.fieldCount();
  nomes.reserve(n);
  for (int i = 0; i < n; ++i) nomes << ds.field(i).fieldName().toUpper();
  return nomes;
}

LinhaTx2 linhaAtual(const data::DataSet& ds, const QStringList& nomes) {
  LinhaTx2 linha;
  const int n = ds.fieldCount();
  linha.reserve(n);
  for (int i = 0; i < n; ++i) {
    const data::Field& f = ds.field(i);
    linha.push_back({nomes[i], f.isNull() ? std::nullopt : std::optional<QString>(f.asString())});
  }
  return linha;
}

}  // namespace

LinhaTx2 linhaAtual(const data::DataSet& ds) { return linhaAtual(ds, nomesTx2(ds)); }

namespace {

QVector<LinhaTx2> linhas(data::Query& q) {
  QVector<LinhaTx2> r;
  const QStringList nomes = nomesTx2(q);
  for (q.first(); !q.eof(); q.next()) r.push_back(linhaAtual(q, nomes));
  q.close();
  return r;
}

// The rows of a statement over every item of the NF-e, by item: each row's last column
// is its item's id.
QHash<QString, QVector<LinhaTx2>> porItem(data::Query& q) {
  QHash<QString, QVector<LinhaTx2>> r;
  const QStringList nomes = nomesTx2(q);
  for (q.first(); !q.eof(); q.next()) {
    LinhaTx2 l = linhaAtual(q, nomes);
    const QString item = l.last().valor.value_or(QString());
    r[item].push_back(std::move(l));
  }
  q.close();
  return r;
}

// A bound text as the statements give it back: an empty one travels as null.
std::optional<QString> textoOuNulo(const QString& s) {
  return s.isEmpty() ? std::nullopt : std::optional<QString>(s);
}

std::optional<LinhaTx2> primeira(data::Query& q) {
  std::optional<LinhaTx2> r;
  q.first();
  if (!q.eof()) r = linhaAtual(q, nomesTx2(q));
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
        exportacao(s),
        di(s),
        adicoes(s),
        exportacaoItem(s),
        exportacaoIndireta(s),
        drawback(s),
        cartao(s),
        formas(s),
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
    exportacao.setSql(instrucaoTagsNFeExportacao());
    di.setSql(instrucaoTagsNFeItemDI());
    adicoes.setSql(instrucaoTagsNFeItemDIAdicoes());
    exportacaoItem.setSql(instrucaoTagsNFeItemExportacao());
    exportacaoIndireta.setSql(instrucaoDetExportIndireta());
    drawback.setSql(instrucaoBuscaDrawBack());
    cartao.setSql(instrucaoTagsNFePagamentoCartao());
    formas.setSql(instrucaoParteNFe());
    dadosPagamento.setSql(instrucaoDadosPagamento());
    chave.setSql(QStringLiteral(
        "SELECT chave_acesso FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = :id_nota"));
    emails.setSql(instrucaoEmailsNFe());
    // the same statements run for every NF-e of a send: planned once
    for (data::Query* q : todas()) q->setPrepared(true);
  }
  std::array<data::Query*, 18> todas() {
    return {
        &cabecalho,  &itens,      &fatura, &duplicatas,     &referenciadas,  &autorizados,
        &observacao, &exportacao, &di,     &adicoes,        &exportacaoItem, &exportacaoIndireta,
        &drawback,   &cartao,     &formas, &dadosPagamento, &chave,          &emails};
  }
  data::Query cabecalho, itens, fatura, duplicatas, referenciadas, autorizados, observacao,
      exportacao, di, adicoes, exportacaoItem, exportacaoIndireta, drawback, cartao, formas,
      dadosPagamento, chave, emails;
};

LeitorTx2NFe::LeitorTx2NFe(data::Session& sessao) : q_(std::make_unique<Consultas>(sessao)) {}

LeitorTx2NFe::~LeitorTx2NFe() = default;

NFeTx2 LeitorTx2NFe::ler(qint64 idNota, const ContextoTx2& c) {
  NFeTx2 nfe;
  nfe.delimitador = c.delimitador;
  const double id = static_cast<double>(idNota);
  // A statement that fails leaves no answer of the others sent with it waiting.
  struct Esquece {
    Consultas& q;
    ~Esquece() {
      for (data::Query* x : q.todas()) x->forgetSent();
    }
  } esquece{*q_};

  // the hash covers the CSRT and this NF-e's own key; the statement writes it only when
  // the company sends it and the technical note is in force
  QString hash;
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
  // Every statement goes to the server now, together (reads, one implicit transaction and
  // one sync for them all): it runs them one after another while the rows of the first
  // ones are taken below.
  std::optional<data::SentTogether> juntas(std::in_place, h.session());
  h.send();
  for (data::Query* q : {&q_->referenciadas, &q_->fatura, &q_->duplicatas, &q_->autorizados,
                         &q_->observacao, &q_->exportacao}) {
    q->paramByName(QStringLiteral("id_nota")).setAsFloat(id);
    q->send();
  }
  data::Query& it = q_->itens;
  it.paramByName(QStringLiteral("id_nota_fiscal")).setAsFloat(id);
  it.send();
  // The items' own data, each kind read for every item at once.
  const std::array<data::Query*, 5> porItens = {&q_->di, &q_->adicoes, &q_->exportacaoItem,
                                                &q_->exportacaoIndireta, &q_->drawback};
  for (data::Query* q : porItens) {
    q->paramByName(QStringLiteral("id_nota_fiscal")).setAsFloat(id);
    q->send();
  }
  data::Query& dp = q_->dadosPagamento;
  dp.paramByName(QStringLiteral("id_nota")).setAsFloat(id);
  dp.paramByName(QStringLiteral("AMBIENTE")).setAsString(c.ambiente);
  dp.send();
  q_->formas.paramByName(QStringLiteral("ID_NOTA_FISCAL")).setAsFloat(id);
  q_->formas.send();
  data::Query& em = q_->emails;
  em.paramByName(QStringLiteral("id_nota")).setAsFloat(id);
  em.send();
  // The card payment goes with them: its intermediary columns are the only part of it
  // that hangs on the header and on the payment data, and they are filled in below, once
  // those are read.
  data::Query& ct = q_->cartao;
  ct.paramByName(QStringLiteral("id_nota_fiscal")).setAsFloat(id);
  ct.paramByName(QStringLiteral("ENVIOU_B25C")).setAsString(QStringLiteral("0"));
  ct.paramByName(QStringLiteral("CNPJ_INTERMED")).clear();
  ct.paramByName(QStringLiteral("ID_PERFIL")).clear();
  ct.send();
  juntas.reset();

  h.open();
  if (std::optional<LinhaTx2> r = primeira(h)) nfe.cabecalho = std::move(*r);
  for (data::Query* q : {&q_->referenciadas, &q_->fatura, &q_->duplicatas, &q_->autorizados,
                         &q_->observacao, &q_->exportacao})
    q->open();
  nfe.referenciadas = linhas(q_->referenciadas);
  nfe.fatura = primeira(q_->fatura);
  nfe.duplicatas = linhas(q_->duplicatas);
  nfe.autorizadosXml = linhas(q_->autorizados);
  nfe.observacao = primeira(q_->observacao);
  nfe.exportacao = primeira(q_->exportacao);

  it.open();
  const QStringList nomesItem = nomesTx2(it);
  for (it.first(); !it.eof(); it.next()) {
    ItemTx2 item;
    item.campos = linhaAtual(it, nomesItem);
    nfe.itens.push_back(std::move(item));
  }
  it.close();
  QHash<QString, QVector<LinhaTx2>> dis, adicoes, exportacoes, indiretas, drawbacks;
  QHash<QString, QVector<LinhaTx2>>* const destinos[] = {&dis, &adicoes, &exportacoes, &indiretas,
                                                         &drawbacks};
  for (size_t k = 0; k < porItens.size(); ++k) {
    porItens[k]->open();
    *destinos[k] = porItem(*porItens[k]);
  }
  for (ItemTx2& item : nfe.itens) {
    const QString idItem = item.campos.last().valor.value_or(QString());
    if (const auto d = dis.constFind(idItem); d != dis.cend()) {
      item.di = DeclaracaoImportacao{d->first(), adicoes.value(idItem)};
    }
    if (const auto e = exportacoes.constFind(idItem); e != exportacoes.cend()) {
      item.exportacao = e->first();
    }
    item.exportacaoIndireta = indiretas.value(idItem);
    if (const auto b = drawbacks.constFind(idItem); b != drawbacks.cend()) {
      item.drawback = b->first().first().valor;
    }
  }

  PagamentosTx2& p = nfe.pagamentos;
  p.ambiente = c.textoAmbiente;
  p.agora = c.agora.isValid() ? c.agora : QDateTime::currentDateTime();
  dp.open();
  QString cnpjIntermediador, perfilIntermediador;
  if (!dp.eof()) {
    p.tipoDocumento =
        static_cast<int>(dp.fieldByName(QStringLiteral("tipo_documento")).asInteger());
    const data::Field& v = dp.fieldByName(QStringLiteral("vigencia"));
    if (!v.isNull()) p.vigencia = v.asDateTime();
    p.servidor = dp.fieldByName(QStringLiteral("servidor")).asDateTime();
    cnpjIntermediador = dp.fieldByName(QStringLiteral("cnpj_intermediador")).asString();
    perfilIntermediador = dp.fieldByName(QStringLiteral("identificacao_perfil")).asString();
  }
  dp.close();
  // whether the header sends the intermediary indicator as 1
  QString enviouB25c = QStringLiteral("0");
  for (const CampoTx2& campo : nfe.cabecalho) {
    if (campo.nome.compare(QLatin1String("indIntermed_B25c"), Qt::CaseInsensitive) == 0 &&
        campo.valor && campo.valor->trimmed() == u"1")
      enviouB25c = QStringLiteral("1");
  }
  // the card's intermediary, as its statement gives it: only when the header sends the
  // indicator as 1, none for an empty CNPJ or profile
  ct.open();
  p.cartao = linhas(ct);
  if (enviouB25c == u"1") {
    for (LinhaTx2& linha : p.cartao)
      for (CampoTx2& campo : linha) {
        if (campo.nome == u"CNPJ_YB02") campo.valor = textoOuNulo(cnpjIntermediador);
        if (campo.nome == u"IDCADINTTRAN_YB02") campo.valor = textoOuNulo(perfilIntermediador);
      }
  }
  q_->formas.open();
  p.formas = linhas(q_->formas);
  // the "YB" row is made of constants only: the intermediary of the NF-e's order
  // category, none without a CNPJ
  if (!cnpjIntermediador.isEmpty()) {
    p.intermediador =
        LinhaTx2{{QStringLiteral("CNPJ_YB02"), cnpjIntermediador},
                 {QStringLiteral("IDCADINTTRAN_YB03"), textoOuNulo(perfilIntermediador)},
                 {QStringLiteral("CHAVE"), QStringLiteral("0")}};
  }

  em.open();
  QStringList destinatario, transportadora;
  QString numero;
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
