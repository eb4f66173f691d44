/*
 * Recomputes the taxes, total and landed unit cost of every item of one invoice outside the
 * editor, then saves them. The invoice's rows are read and locked first, each into an Item that
 * serves as both input and result. For each one the tax rules run on the stored values, their
 * results go back into the Item, and the DIFAL, credits, total and cost are worked out from the
 * updated row. The order therefore matters, since a later step reads columns an earlier one has
 * set. One UPDATE per item then writes only the columns that were put.
 */
#include "invoice_items/windows/RecalculoTributosItens.h"

#include <QStringList>
#include <QVector>

#include <utility>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "invoice_items/rules/PisCofinsItem.h"
#include "invoice_items/rules/TributacaoItem.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemApoio.h"
#include "invoice_items/rules/ValoresItem.h"
#include "invoice_items/rules/VerificaSituacao.h"

namespace {

using item_apoio::Linha;
using item_apoio::PrimeiraLinha;

// Each item with what its recompute looks up: the three situations' rows, the CFOP's
// nature, the material's fiscal classification, its invoice's values, its supplier's
// court order on the PIS and COFINS bases and its company's deductions of them. Locked,
// as the rows about to be written.
const char* kItens = R"SQL(
SELECT i.*, m.id_classificacao_fiscal,
       st.codigo_tipo_tributacao AS sit_tipo_tributacao_icms,
       st.substituicao_tributaria AS sit_substituicao, st.codigo_tipo_reducao AS sit_tipo_reducao,
       st.diferimento AS sit_diferimento,
       si.codigo_tipo_tributacao AS sit_tipo_tributacao_ipi,
       sp.codigo_tipo_tributacao AS sit_tipo_tributacao_pis_cofins,
       o.tipo_natureza AS cfop_tipo_natureza,
       n.codigo_empresa, n.descontos AS descontos_nota, n.despesas_acessorias AS despesas_acessorias_nota,
       n.frete AS frete_nota, n.total_produtos AS total_produtos_nota,
       n.valor_servico AS valor_servico_nota, f.liminar_excluir_icms_base_pis,
       n.codigo_fornecedor, n.codigo_cliente, coalesce(cat.devolucao, 0) AS devolucao,
       e.deduz_icms_pis AS empresa_deduz_icms_pis,
       e.deduz_icms_cofins AS empresa_deduz_icms_cofins,
       e.deduz_fecp_base_pis AS empresa_deduz_fecp_base_pis,
       e.deduz_fecp_base_cofins AS empresa_deduz_fecp_base_cofins
  FROM zorva_mat.item_entrada i
  JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada
  LEFT JOIN zorva_mat.categoria_nota_entrada cat
         ON cat.sequencial_categoria_entrada = n.sequencial_categoria_entrada
  LEFT JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa
  LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor
  LEFT JOIN zorva_mat.material m ON m.codigo_material = i.codigo_material
  LEFT JOIN zorva_fis.situacao_tributaria st
         ON st.codigo_situacao_tributaria = i.codigo_situacao_tributaria
  LEFT JOIN zorva_fis.situacao_tributaria_ipi si ON si.codigo_situacao_ipi = i.situacao_tributaria_ipi
  LEFT JOIN zorva_fis.situacao_tributaria_pis_cofins sp
         ON sp.codigo_situacao_pis_cofins = i.situacao_tributaria_pis
  LEFT JOIN zorva_mat.natureza_operacao o ON o.codigo_natureza_operacao = i.codigo_natureza_operacao
 WHERE i.sequencial_nota_entrada = :sequencial_nota_entrada
 ORDER BY i.sequencial_item_entrada
   FOR UPDATE OF i
)SQL";

// The partner of an invoice in the complement chain: its supplier, or its customer for
// a return category.
const char* kParceiro =
    "CASE WHEN coalesce(cat.devolucao, 0) = 0 THEN n.codigo_fornecedor ELSE n.codigo_cliente END";

// One item row being recomputed: what was read, and the columns written so far (in
// the order first written), which later steps read as the row now holds them.
class Item {
 public:
  explicit Item(Linha l) : l_(std::move(l)) {}

  QVariant valor(const char* c) const { return l_.valor(QString::fromLatin1(c)); }
  double numero(const char* c) const { return l_.numero(QString::fromLatin1(c)); }
  double numero(const QString& c) const { return l_.numero(c); }
  int inteiro(const char* c) const { return l_.inteiro(QString::fromLatin1(c)); }
  QString texto(const char* c) const { return l_.texto(QString::fromLatin1(c)); }
  money::Money valorDe(const char* c) const { return money::Money::fromDouble(numero(c)); }
  money::Rate aliquotaDe(const char* c) const { return money::Rate::fromDouble(numero(c)); }

  // The value replaces the one in the row, so a later valor or numero returns it, and the name is
  // noted once. Putting a column twice keeps its first place in the list and saves the last value.
  // Only columns of item_entrada may be put: the row also holds joined ones, such as
  // SIT_DIFERIMENTO or FRETE_NOTA, which the UPDATE could not set.
  void poe(const char* c, const QVariant& v) {
    const QString nome = QString::fromLatin1(c);
    l_.define(nome, v);
    if (!colunas_.contains(nome)) colunas_ << nome;
  }
  void poe(const char* c, money::Money v) { poe(c, QVariant(v.toDouble())); }
  void poe(const char* c, money::Rate a) { poe(c, QVariant(a.toDouble())); }

  // The UPDATE of the columns written, by the item's key; nothing without a column.
  void grava(data::Session& db) const {
    if (colunas_.isEmpty()) return;
    QStringList sets;
    // The key is bound first and takes $1, so the columns start at $2. The number comes from the
    // size of the list after the append: with ICMS and then IPI written, the text is "icms = $2,
    // ipi = $3". Appending the value after building the text would shift each number by one.
    // Column names go into the SQL as text, so they must come from the code, never from data; the
    // values are bound.
    QVector<data::BoundValue> valores{{valor("SEQUENCIAL_ITEM_ENTRADA")}};
    for (const QString& c : colunas_) {
      valores << data::BoundValue{l_.valor(c)};
      sets << QStringLiteral("%1 = $%2").arg(c.toLower()).arg(valores.size());
    }
    db.exec(
        QStringLiteral("UPDATE zorva_mat.item_entrada SET %1 WHERE sequencial_item_entrada = $1")
            .arg(sets.join(QStringLiteral(", "))),
        valores);
  }

 private:
  Linha l_;
  // Upper-case names as given to poe; their order sets the parameter numbers in grava.
  QStringList colunas_;
};

// The complement chain of the landed cost, read from the stored invoices.
class CadeiaGravada : public tributacao::FonteCadeiaNotas {
 public:
  explicit CadeiaGravada(data::Session& db) : db_(db) {}

  // Finds the invoice that names the given one, by number and series, in its complement columns.
  // The method origem follows the same link the other way, from the given invoice to the one it
  // names.
  std::optional<tributacao::NotaCadeia> complementar(const tributacao::NotaCadeia& n) override {
    return nota(
        QStringLiteral("n.nota_complemento = g.nota_entrada AND n.serie_complemento = g.serie"), n);
  }
  std::optional<tributacao::NotaCadeia> origem(const tributacao::NotaCadeia& n) override {
    return nota(
        QStringLiteral("n.nota_entrada = g.nota_complemento AND n.serie = g.serie_complemento"), n);
  }
  // A material can be on several items of the invoice; the ordering puts the lowest item sequence
  // first. The invoice totals carry the same aliases as in kItens, because LinhaCustoItemDe reads
  // both kinds of row by column name. The read uses the session that grava writes through, not the
  // items held in memory.
  std::optional<tributacao::LinhaCustoItem> primeiroItem(const tributacao::NotaCadeia& n,
                                                         double codigoMaterial) override {
    const auto l = PrimeiraLinha(
        db_,
        QStringLiteral(
            "SELECT n.total_produtos AS total_produtos_nota, n.descontos AS descontos_nota,"
            "       n.despesas_acessorias AS despesas_acessorias_nota, n.frete AS frete_nota, i.*"
            "  FROM zorva_mat.item_entrada i"
            "  JOIN zorva_mat.nota_entrada n"
            "    ON n.sequencial_nota_entrada = i.sequencial_nota_entrada"
            " WHERE i.sequencial_nota_entrada = :sequencial_nota_entrada"
            "   AND i.codigo_material = :codigo_material"
            " ORDER BY i.sequencial_item_entrada"),
        {{"sequencial_nota_entrada", n.sequencial}, {"codigo_material", codigoMaterial}});
    if (!l) return std::nullopt;
    return tributacao::LinhaCustoItemDe([&](const QString& c) { return l->numero(c); });
  }

 private:
  // In the query `g` is the given invoice and `n` the one looked for; `ligacao` is the join
  // condition between them and must use those two aliases. Number and series alone could match
  // another partner's invoice, so the partner must agree too: the given invoice's `devolucao`
  // picks which column of `n` is compared with its `cliFor`. For the row found, kParceiro picks
  // the partner by that row's own category, ready for the next step of the chain. An invoice
  // without a category row is not found, as that join is an inner one.
  std::optional<tributacao::NotaCadeia> nota(const QString& ligacao,
                                             const tributacao::NotaCadeia& n) {
    const auto l = PrimeiraLinha(
        db_,
        QStringLiteral("SELECT n.sequencial_nota_entrada, n.codigo_empresa, %1 AS cod_cli_for,"
                       "       coalesce(cat.devolucao, 0) AS devolucao"
                       "  FROM zorva_mat.nota_entrada g"
                       "  JOIN zorva_mat.nota_entrada n ON %2"
                       "  JOIN zorva_mat.categoria_nota_entrada cat"
                       "    ON cat.sequencial_categoria_entrada = n.sequencial_categoria_entrada"
                       " WHERE g.sequencial_nota_entrada = :sequencial_nota_entrada"
                       "   AND g.codigo_empresa = :empresa"
                       "   AND CASE WHEN :devolucao = 0 THEN n.codigo_fornecedor"
                       " ELSE n.codigo_cliente END = :cli_for"
                       " ORDER BY n.sequencial_nota_entrada")
            .arg(QString::fromLatin1(kParceiro), ligacao),
        {{"sequencial_nota_entrada", n.sequencial},
         {"empresa", n.empresa},
         {"devolucao", n.devolucao},
         {"cli_for", n.cliFor}});
    if (!l) return std::nullopt;
    return tributacao::NotaCadeiaDe([&](const QString& c) { return l->numero(c); });
  }

  // Held by reference: the session must outlive the chain.
  data::Session& db_;
};

// Builds the whole input of the rules from one row. Item columns, the looked-up situation rows and
// the invoice's totals all come from the query in kItens, so a column read here must be selected
// there. Only the transfer and special-regime flags come from the caller's context, and they are
// the same for all items of the run.
tributacao::EntradaVerificaSituacao EntradaDoItem(const Item& i, const ContextoTributosItens& c) {
  using namespace tributacao;
  EntradaVerificaSituacao e;
  e.situacaoICMS = i.texto("CODIGO_SITUACAO_TRIBUTARIA");
  e.situacaoIPI = i.texto("SITUACAO_TRIBUTARIA_IPI");
  e.situacaoPisCofins = i.texto("SITUACAO_TRIBUTARIA_PIS");
  e.icms.tipoTributacao = i.inteiro("SIT_TIPO_TRIBUTACAO_ICMS");
  e.icms.substituicao = i.inteiro("SIT_SUBSTITUICAO") == 1;
  e.icms.tipoReducao = i.inteiro("SIT_TIPO_REDUCAO");
  e.icms.diferimento = i.inteiro("SIT_DIFERIMENTO");
  e.tipoTributacaoIPI = i.inteiro("SIT_TIPO_TRIBUTACAO_IPI");
  e.tipoTributacaoPisCofins = i.inteiro("SIT_TIPO_TRIBUTACAO_PIS_COFINS");
  e.cfopNaturezaFE = i.texto("CFOP_TIPO_NATUREZA") == QLatin1String("FE");

  e.valorMercadoria = i.valorDe("VALOR_MERCADORIA");
  e.valorTotal = i.valorDe("VALOR_TOTAL");
  e.aliquotaICMS = i.aliquotaDe("ICMS");
  e.reducaoICMS = i.aliquotaDe("REDUCAO_ICMS");
  e.baseICMS = i.valorDe("BASE_CALCULO_ICMS");
  e.valorICMS = i.valorDe("VALOR_ICMS_NFE");
  e.icmsDiferido = i.aliquotaDe("ICMS_DIFERIDO");
  e.aliquotaIPI = i.aliquotaDe("IPI");
  e.valorIPI = i.valorDe("VALOR_IPI");
  e.baseIPI = i.valorDe("BASE_CALCULO_IPI");
  e.formatoSTRetido = i.inteiro("FORMATO_ICMS_ST_RETIDO");
  e.valorSTRetido = i.valorDe("VALOR_ICMS_ST_RETIDO");
  e.basePis = i.valorDe("BASE_CALCULO_PIS");
  e.baseCofins = i.valorDe("BASE_CALCULO_COFINS");
  e.aliquotaPis = i.aliquotaDe("ALIQUOTA_PERCENTUAL_PIS");
  e.aliquotaCofins = i.aliquotaDe("ALIQUOTA_PERCENTUAL_COFINS");
  e.icmsDestacado = i.valorDe("VALOR_ICMS_DESTACADO_NFE");
  e.valorCombatePobreza = i.valorDe("DIFAL_VALOR_COMBATE_POBREZA");
  e.baseISS = i.valorDe("BASE_CALCULO_ISS");
  e.aliquotaISS = i.aliquotaDe("ALIQUOTA_ISS");
  e.creditaICMS = i.inteiro("CREDITA_ICMS");
  e.creditaICMSST = i.inteiro("CREDITA_ICMS_ST");
  e.creditaIPI = i.inteiro("CREDITA_IPI");
  e.aliquotaDesoneracao = i.aliquotaDe("ALIQUOTA_DESONERACAO");
  e.valorDesoneracao = i.valorDe("VALOR_DESONERACAO");
  e.emEdicao = true;

  e.descontos = i.valorDe("DESCONTOS_NOTA");
  e.despesasAcessorias = i.valorDe("DESPESAS_ACESSORIAS_NOTA");
  e.frete = i.valorDe("FRETE_NOTA");
  e.totalProdutos = i.valorDe("TOTAL_PRODUTOS_NOTA");
  e.valorServico = i.valorDe("VALOR_SERVICO_NOTA");
  e.exclusaoPisCofins.liminar = i.inteiro("LIMINAR_EXCLUIR_ICMS_BASE_PIS") == 1;
  // The deductions are worked out only with a court order and a highlighted ICMS above 0;
  // otherwise the four flags keep their defaults. Both the item's own flags and the company's are
  // handed to DeducoesAplicaveis, which settles which of them count.
  if (e.exclusaoPisCofins.liminar && e.icmsDestacado.cents() > 0) {
    FlagsBasePisCofins item;
    item.possuiExcecao = i.inteiro("POSSUI_EXCECAO_BASE_PIS_COFINS") == 1;
    item.deduzIcmsPis = i.inteiro("DEDUZ_ICMS_BASE_PIS") == 1;
    item.deduzIcmsCofins = i.inteiro("DEDUZ_ICMS_BASE_COFINS") == 1;
    item.deduzFecpPis = i.inteiro("DEDUZ_FECP_BASE_PIS") == 1;
    item.deduzFecpCofins = i.inteiro("DEDUZ_FECP_BASE_COFINS") == 1;
    DeducoesPisCofins empresa;
    empresa.icmsPis = i.inteiro("EMPRESA_DEDUZ_ICMS_PIS") == 1;
    empresa.icmsCofins = i.inteiro("EMPRESA_DEDUZ_ICMS_COFINS") == 1;
    empresa.fecpPis = i.inteiro("EMPRESA_DEDUZ_FECP_BASE_PIS") == 1;
    empresa.fecpCofins = i.inteiro("EMPRESA_DEDUZ_FECP_BASE_COFINS") == 1;
    const DeducoesPisCofins d = DeducoesAplicaveis(item, empresa);
    e.exclusaoPisCofins.deduzIcmsPis = d.icmsPis;
    e.exclusaoPisCofins.deduzIcmsCofins = d.icmsCofins;
    e.exclusaoPisCofins.deduzFecpPis = d.fecpPis;
    e.exclusaoPisCofins.deduzFecpCofins = d.fecpCofins;
  }
  e.transferenciaICMS = c.transferenciaICMS;
  e.regimeEspecial = c.regimeEspecial;
  // The rate a transfer item of situation "090" keeps is the one it holds.
  e.aliquotaDigitada = e.aliquotaICMS;
  e.sitTribNew = e.situacaoICMS;
  // All ten recomputes are requested, where a click on a release box asks only for those its own
  // release affects. A new request flag has to be set here as well if this run is to honour it.
  e.pedidos.atualiza_base = true;
  e.pedidos.atualiza_valor_imposto = true;
  e.pedidos.atualiza_base_ipi = true;
  e.pedidos.atualiza_valor_ipi = true;
  e.pedidos.atualiza_base_pis_cofins = true;
  e.pedidos.atualiza_base_iss = true;
  e.pedidos.atualiza_valor_pis = true;
  e.pedidos.atualiza_valor_cofins = true;
  e.pedidos.atualiza_valor_iss = true;
  e.pedidos.atualiza_valor_desoneracao = true;
  return e;
}

// Copies the results of the rules into the row. The tests ask whether a result is present, not
// whether it differs from 0: a computed 0.00 is written, while an empty result leaves the column
// as read and out of the UPDATE. This must run before the DIFAL, the total and the cost, which
// read some of these columns.
void GravaVerificacao(Item& i, const tributacao::ValoresGravados& g) {
  if (g.icmsDiferido) i.poe("ICMS_DIFERIDO", *g.icmsDiferido);
  if (g.reducaoICMS) i.poe("REDUCAO_ICMS", *g.reducaoICMS);
  if (g.aliquotaICMS) i.poe("ICMS", *g.aliquotaICMS);
  if (g.baseICMS) i.poe("BASE_CALCULO_ICMS", *g.baseICMS);
  if (g.valorICMS) i.poe("VALOR_ICMS_NFE", *g.valorICMS);
  if (g.aliquotaIPI) i.poe("IPI", *g.aliquotaIPI);
  if (g.baseIPI) i.poe("BASE_CALCULO_IPI", *g.baseIPI);
  if (g.valorIPI) i.poe("VALOR_IPI_NFE", *g.valorIPI);
  if (g.zeraSTComCredito)
    for (const char* c : {"BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST",
                          "ANULACAO_PROPORCIONAL"})
      i.poe(c, QVariant(0));
  if (g.limpaSTRetido) {
    // The format becomes null, meaning none, while the base and the rates become 0.
    i.poe("FORMATO_ICMS_ST_RETIDO", QVariant());
    for (const char* c :
         {"BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO"})
      i.poe(c, QVariant(0));
  }
  if (g.valorICMSST) i.poe("VALOR_ICMS_ST", *g.valorICMSST);
  if (g.basePis) i.poe("BASE_CALCULO_PIS", *g.basePis);
  if (g.baseCofins) i.poe("BASE_CALCULO_COFINS", *g.baseCofins);
  if (g.valorPis) i.poe("VALOR_PIS_NFE", *g.valorPis);
  if (g.valorCofins) i.poe("VALOR_COFINS_NFE", *g.valorCofins);
  if (g.baseISS) i.poe("BASE_CALCULO_ISS", *g.baseISS);
  if (g.valorISS) i.poe("VALOR_ISS", *g.valorISS);
  if (g.valorDesoneracao) i.poe("VALOR_DESONERACAO", *g.valorDesoneracao);
}

// The DIFAL over the item's ICMS base, as the editor's check runs it: only for an
// item with material, classification, CFOP and ICMS situation, of goods above 0.
void CalculaDifal(Item& i) {
  for (const char* c : {"CODIGO_MATERIAL", "ID_CLASSIFICACAO_FISCAL", "CODIGO_NATUREZA_OPERACAO",
                        "CODIGO_SITUACAO_TRIBUTARIA"})
    if (i.texto(c).trimmed().isEmpty()) return;
  const QString forma = i.texto("FORMA_CALCULO_DIFAL").trimmed();
  // Leaving here keeps the stored DIFAL value and base. Goods of exactly 0 leave as well.
  if (forma.isEmpty() || i.numero("VALOR_MERCADORIA") <= 0) return;
  // The ICMS base is the one GravaVerificacao may have just replaced. BASE_DIFERENCIAL_ALIQUOTA is
  // both input and output: the stored base goes in beside the flag that releases it, and the base
  // returned is put over it.
  const tributacao::BaseValorDifal d = tributacao::CalculaBaseValorDifal(
      forma, i.valorDe("BASE_CALCULO_ICMS"), i.aliquotaDe("DIFERENCIAL_ALIQUOTA"),
      i.aliquotaDe("ALIQUOTA_ESTADO_ORIGEM"), i.aliquotaDe("ALIQUOTA_ICMS_INTERNO"),
      i.inteiro("LIBERA_BASE_DIF_ALIQUOTA") == 1, i.valorDe("BASE_DIFERENCIAL_ALIQUOTA"));
  i.poe("VALOR_DIFERENCIAL_ALIQUOTA", d.valor);
  i.poe("BASE_DIFERENCIAL_ALIQUOTA", d.base);
}

// The PIS and COFINS credit boxes set by the recompute, each with its click: the
// credit column and the credited rate (the typed rate when credited, else 0).
void MarcaCreditoPisCofins(Item& i, const tributacao::MarcasCredito& m) {
  using tributacao::Credito;
  // Each entry pairs a box with two rate columns that are easy to confuse: ALIQUOTA_PERCENTUAL_PIS
  // is the item's rate and is only read here, while ALIQUOTA_PIS receives the credited rate.
  const struct {
    Credito credito;
    bool marcada;
    const char* aliquota;
    const char* creditada;
  } caixas[] = {{Credito::Pis, m.pis, "ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PIS"},
                {Credito::Cofins, m.cofins, "ALIQUOTA_PERCENTUAL_COFINS", "ALIQUOTA_COFINS"}};
  for (const auto& c : caixas) {
    const auto d =
        tributacao::DecideCliqueCredito(c.credito, c.marcada, true, i.aliquotaDe(c.aliquota));
    // Without a decision both the credit column and the credited rate stay as they are; with one,
    // the rate is written only if the decision carries it.
    if (!d) continue;
    i.poe(tributacao::ColunaCredito(c.credito), QVariant(d->valor));
    if (d->aliquotaCreditada) i.poe(c.creditada, *d->aliquotaCreditada);
  }
}

// Describes the item's own invoice as the starting point of the complement chain and leaves the
// walk to Valor_Unitario, which asks `cadeia` for the linked invoices. The cost line is taken from
// the row as it stands now, so the taxes and the total must already have been put.
void CalculaCusto(Item& i, tributacao::FonteCadeiaNotas& cadeia) {
  tributacao::NotaCadeia atual;
  atual.sequencial = i.numero("SEQUENCIAL_NOTA_ENTRADA");
  atual.empresa = i.numero("CODIGO_EMPRESA");
  atual.devolucao = i.inteiro("DEVOLUCAO");
  // The same partner rule as kParceiro: 0 takes the supplier, anything else the customer. The two
  // must agree, or the first step of the chain would compare the wrong kind of partner.
  atual.cliFor = i.numero(atual.devolucao != 0 ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR");
  const tributacao::LinhaCustoItem linha =
      tributacao::LinhaCustoItemDe([&](const QString& c) { return i.numero(c); });
  const tributacao::CustoUnitario custo =
      tributacao::Valor_Unitario(cadeia, atual, linha, i.numero("CODIGO_MATERIAL"));
  // Stored from the cost's own text, not through a double as the money and rate columns are.
  i.poe("VALOR_UNITARIO", QVariant(custo.valorUnitario.texto()));
}

}  // namespace

// No transaction is opened or committed here. The row locks taken by the query last until the
// caller's transaction ends, so the caller needs one around the whole call; it also lets a failure
// halfway undo the items already updated. An invoice without items changes nothing.
void RecalculaTributosItens(data::Session& db, const QVariant& sequencialNota,
                            const ContextoTributosItens& contexto) {
  QList<Item> itens;
  {
    // The block reads all the rows into memory and destroys the query before the loop starts its
    // own reads and updates on the same session.
    data::Query q(db);
    q.setSql(QString::fromUtf8(kItens));
    q.paramByName(QStringLiteral("sequencial_nota_entrada")).setValue(sequencialNota);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
      Linha l;
      for (int k = 0; k < q.fieldCount(); ++k) {
        const data::Field& f = q.field(k);
        // A null field becomes an invalid QVariant, so a null column stays null in the row
        // whatever value the field would report for it.
        l.define(f.fieldName(), f.isNull() ? QVariant() : f.value());
      }
      itens << Item(std::move(l));
    }
  }
  CadeiaGravada cadeia(db);
  for (Item& i : itens) {
    tributacao::ResultadoVerificaSituacao r;
    tributacao::VerificaSituacao(EntradaDoItem(i, contexto), {}, r);
    GravaVerificacao(i, r.gravados);
    if (r.verificaDifal) CalculaDifal(i);
    MarcaCreditoPisCofins(i, r.credito);
    // Comes after GravaVerificacao, which may have changed VALOR_ICMS_ST, and before the cost,
    // which reads the row. The total is put for every item, so grava always has at least one
    // column to write.
    i.poe("VALOR_TOTAL",
          tributacao::Valor_Total(i.valorDe("VALOR_IPI"), i.valorDe("VALOR_MERCADORIA"),
                                  i.valorDe("VALOR_ICMS_ST")));
    CalculaCusto(i, cadeia);
    // Saved inside the loop, so a chain lookup for a later item meets the new values of the items
    // before it.
    i.grava(db);
  }
}
