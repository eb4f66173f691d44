/*
 * Looks up, with SELECT statements only, the descriptions, tax types and small rows behind the
 * codes typed in the item editors. Single values go through Busca to BuscaValor and need no
 * session argument; reads of several columns or with joins run on the session the caller passes.
 * Nothing is cached and no call depends on an earlier one. A missing row is reported in the form
 * its reader needs: a null variant, a 0 type, empty texts or an empty optional. The type and
 * observation reads produce the numbers that the return item's tax rules in ItemDevolucao branch
 * on.
 */
#include "invoice_items/rules/ConsultasOutrosItens.h"

#include "frame/routines/Funcoes.h"
#include "invoice_items/rules/LinhaItem.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace outros_itens {

using item_apoio::PrimeiraLinha;

namespace {

// Common path of the single-value reads. `condicao` is an extra SQL filter beside the key and
// stays empty when the key alone decides. BuscaValor takes the condition before the value, the
// reverse of the order here, so keep the two apart when adding a lookup. `coluna` may also be an
// SQL expression, as LeClassificacaoFiscal does with substr.
QVariant Busca(const char* tabela, const char* coluna, const char* chave, const QVariant& valor,
               const QString& condicao = QString()) {
  return BuscaValor(QString::fromLatin1(tabela), QString::fromLatin1(coluna),
                    QString::fromLatin1(chave), condicao, valor);
}

// Reads a column of the first row as a whole number, folding "no row" and "null" into 0, so
// callers cannot tell those cases from a stored 0. The value passes through double, and the cast
// drops any fraction.
int inteiro(const data::Result& r, int coluna) {
  return r.rowCount() > 0 && !r.isNull(0, coluna) ? int(r.value(0, coluna).toDouble()) : 0;
}

}  // namespace

// ---- descriptions ---------------------------------------------------------------------------

QVariant DescricaoUnidadeMedida(const QString& codigo) {
  return Busca("zorva_mat.unidade_medida", "descricao", "codigo_unidade_medida", codigo);
}

QVariant DescricaoSituacaoIcms(const QString& codigo) {
  return Busca("zorva_fis.situacao_tributaria", "descricao", "codigo_situacao_tributaria", codigo);
}

// Matches a situation of either direction; the variant below accepts entry situations only.
QVariant DescricaoSituacaoIpi(const QString& codigo) {
  return Busca("zorva_fis.situacao_tributaria_ipi", "descricao", "codigo_situacao_ipi", codigo);
}

// The filter makes a code that exists with another `operacao` read as null, exactly like an
// unknown code.
QVariant DescricaoSituacaoIpiEntrada(const QString& codigo) {
  return Busca("zorva_fis.situacao_tributaria_ipi", "descricao", "codigo_situacao_ipi", codigo,
               QStringLiteral("operacao = 'E'"));
}

QVariant DescricaoSituacaoPisCofinsEntrada(const QString& codigo) {
  return Busca("zorva_fis.situacao_tributaria_pis_cofins", "descricao",
               "codigo_situacao_pis_cofins", codigo, QStringLiteral("operacao = 'E'"));
}

// This table and the credit type table below both use a key called codigo_credito, but they are
// separate lists: the same number must not be carried from one to the other.
QVariant DescricaoBaseCredito(double codigo) {
  return Busca("zorva_fis.base_credito_pis_cofins", "descricao", "codigo_credito", codigo);
}

QVariant DescricaoTipoCredito(double codigo) {
  return Busca("zorva_fis.tipo_credito_pis_cofins", "descricao", "codigo_credito", codigo);
}

QVariant DescricaoEspecieGado(double codigo) {
  return Busca("zorva_pec.especie_gado", "descricao", "id_especie_gado", codigo);
}

QVariant DescricaoEmpenho(const QVariant& codigo) {
  return Busca("zorva_ger.empenho", "descricao", "codigo_empenho", codigo);
}

QVariant DescricaoObjetoCusto(const QVariant& codigo) {
  return Busca("zorva_ger.objeto_custo", "descricao", "codigo_objeto_custo", codigo);
}

// Two independent lookups on the same NCM, one per field; an unknown code leaves both null. The
// description is cut to 250 characters by the database, before it reaches the program.
ClassificacaoFiscal LeClassificacaoFiscal(const QString& ncm) {
  return {Busca("zorva_fis.classificacao_fiscal", "substr(descricao, 1, 250)", "codigo_ncm", ncm),
          Busca("zorva_fis.classificacao_fiscal", "id_classificacao_fiscal", "codigo_ncm", ncm)};
}

// ---- the tax types of the situations ----------------------------------------------------------

QVariant TipoSituacaoIcms(const QString& codigo) {
  // Returned as a variant so that a caller can still tell an unknown code (null) from a stored
  // type 0, a difference SituacoesGado and SituacoesDevolucao give up.
  return Busca("zorva_fis.situacao_tributaria", "codigo_tipo_tributacao",
               "codigo_situacao_tributaria", codigo);
}

QVariant TipoSituacaoIpi(const QString& codigo) {
  return Busca("zorva_fis.situacao_tributaria_ipi", "codigo_tipo_tributacao", "codigo_situacao_ipi",
               codigo);
}

// The number is padded with a leading zero to match the stored text: 1 looks up "01", 50 looks up
// "50". Without the padding, one-digit codes would find no row.
QVariant TipoSituacaoPisCofins(int codigo) {
  return Busca("zorva_fis.situacao_tributaria_pis_cofins", "codigo_tipo_tributacao",
               "codigo_situacao_pis_cofins",
               QStringLiteral("%1").arg(codigo, 2, 10, QLatin1Char('0')));
}

// ---- the livestock item ---------------------------------------------------------------------

item_gado::Situacoes SituacoesGado(data::Session& db, const QString& icms, const QString& ipi,
                                   const QString& pisCofins) {
  item_gado::Situacoes s;
  {
    // The code is compared as text, so leading zeros count: "00" and "0" are different situations.
    const data::Result r =
        db.exec(QStringLiteral("SELECT codigo_tipo_tributacao, codigo_tipo_reducao,"
                               " substituicao_tributaria, diferimento"
                               "  FROM zorva_fis.situacao_tributaria"
                               " WHERE codigo_situacao_tributaria = $1::text"),
                {{icms}});
    // The indexes are positions in the SELECT list above, so inserting or moving a column there
    // changes what these lines read; `diferimento` is at 3.
    s.tipoIcms = inteiro(r, 0);
    s.tipoReducao = inteiro(r, 1);
    s.diferimento = inteiro(r, 3);
  }
  s.tipoIpi = inteiro(db.exec(QStringLiteral("SELECT codigo_tipo_tributacao"
                                             "  FROM zorva_fis.situacao_tributaria_ipi"
                                             " WHERE codigo_situacao_ipi = $1::text"),
                              {{ipi}}),
                      0);
  s.tipoPisCofins = inteiro(db.exec(QStringLiteral("SELECT codigo_tipo_tributacao"
                                                   "  FROM zorva_fis.situacao_tributaria_pis_cofins"
                                                   " WHERE codigo_situacao_pis_cofins = $1::text"),
                                    {{pisCofins}}),
                            0);
  return s;
}

std::optional<AliquotasPisCofins> AliquotasPadraoPisCofins(data::Session& db,
                                                           const QString& situacao,
                                                           const QString& empresa) {
  // A company whose regime is null counts as 1 and takes the non-cumulative rates; any value other
  // than 1 takes the cumulative ones. The join carries no link between situation and company, it
  // only pairs the one with the other, so the result is empty when either is missing.
  const data::Result r =
      db.exec(QStringLiteral(
                  "SELECT CASE WHEN coalesce(e.incidencia_trib_pis_cofins, 1) = 1"
                  "            THEN s.aliq_pis_nao_cumulativo ELSE s.aliq_pis_cumulativo END,"
                  "       CASE WHEN coalesce(e.incidencia_trib_pis_cofins, 1) = 1"
                  "            THEN s.aliq_cofins_nao_cumulativo ELSE s.aliq_cofins_cumulativo END"
                  "  FROM zorva_fis.situacao_tributaria_pis_cofins s"
                  "  JOIN zorva_fis.empresa e ON e.codigo_empresa = $2::numeric"
                  " WHERE s.codigo_situacao_pis_cofins = $1::text"),
              {{situacao}, {empresa}});
  if (r.rowCount() == 0) return std::nullopt;
  // A row with null rates still gives a value, holding null variants; only a missing row gives
  // nullopt.
  return AliquotasPisCofins{r.value(0, 0), r.value(0, 1)};
}

NaturezaGado LeNaturezaGado(data::Session& db, const QVariant& cfop) {
  const data::Result r = db.exec(QStringLiteral("SELECT nome, tipo_natureza"
                                                "  FROM zorva_mat.natureza_operacao"
                                                " WHERE codigo_natureza_operacao = $1::numeric"),
                                 {{cfop}});
  if (r.rowCount() == 0) return {};
  // The order follows NaturezaGado, name before type; NaturezaDevolucao below has them the other
  // way round.
  return {r.text(0, 0), r.text(0, 1)};
}

// ---- the customer-return item -------------------------------------------------------------------

devolucao::TiposSituacao SituacoesDevolucao(data::Session& db, const QString& icms,
                                            const QString& ipi, const QString& pisCofins) {
  // Each of the three reads fills its own fields, so an unknown code in one leaves the others
  // intact. A type left at 0 is not taxed for VerificaSituacaoTributaria: it clears the ICMS and
  // its reduction, and sets the IPI rate to zero.
  devolucao::TiposSituacao t;
  if (const auto l = PrimeiraLinha(db,
                                   QStringLiteral("SELECT coalesce(codigo_tipo_tributacao, 0) AS t,"
                                                  " codigo_tipo_reducao AS r,"
                                                  " substituicao_tributaria AS s, diferimento AS d"
                                                  "  FROM zorva_fis.situacao_tributaria"
                                                  " WHERE codigo_situacao_tributaria = :c"),
                                   {{"c", icms}})) {
    // The fields are fetched by the one-letter aliases of the statement, so an alias and its line
    // here must change together.
    t.tipoIcms = l->inteiro(QStringLiteral("t"));
    t.tipoReducao = l->inteiro(QStringLiteral("r"));
    t.substituicao = l->inteiro(QStringLiteral("s"));
    t.diferimento = l->inteiro(QStringLiteral("d"));
  }
  if (const auto l = PrimeiraLinha(db,
                                   QStringLiteral("SELECT coalesce(codigo_tipo_tributacao, 0) AS t"
                                                  "  FROM zorva_fis.situacao_tributaria_ipi"
                                                  " WHERE codigo_situacao_ipi = :c"),
                                   {{"c", ipi}}))
    t.tipoIpi = l->inteiro(QStringLiteral("t"));
  if (const auto l = PrimeiraLinha(db,
                                   QStringLiteral("SELECT coalesce(codigo_tipo_tributacao, 0) AS t"
                                                  "  FROM zorva_fis.situacao_tributaria_pis_cofins"
                                                  " WHERE codigo_situacao_pis_cofins = :c"),
                                   {{"c", pisCofins}}))
    t.tipoPisCofins = l->inteiro(QStringLiteral("t"));
  return t;
}

std::optional<ProdutoDevolucao> LeProduto(data::Session& db, const QString& codigo) {
  const auto p = PrimeiraLinha(db,
                               QStringLiteral("SELECT sequencial_produto, descricao"
                                              "  FROM zorva_ven.produto"
                                              " WHERE codigo_produto = :c"),
                               {{"c", codigo}});
  if (!p) return std::nullopt;
  return ProdutoDevolucao{p->valor(QStringLiteral("sequencial_produto")),
                          p->valor(QStringLiteral("descricao"))};
}

// The type is the code RecusaDirecaoCfop compares with "DE", "FE" and "EI". It is read as text,
// while the name stays a variant.
std::optional<NaturezaDevolucao> LeNaturezaDevolucao(data::Session& db, const QVariant& cfop) {
  const auto n = PrimeiraLinha(db,
                               QStringLiteral("SELECT tipo_natureza, nome"
                                              "  FROM zorva_mat.natureza_operacao"
                                              " WHERE codigo_natureza_operacao = :c"),
                               {{"c", cfop}});
  if (!n) return std::nullopt;
  return NaturezaDevolucao{n->texto(QStringLiteral("tipo_natureza")),
                           n->valor(QStringLiteral("nome"))};
}

// Fetches both columns in one statement, and nullopt marks an unknown code apart from a known one
// whose description or type is null.
std::optional<SituacaoIpi> LeSituacaoIpi(data::Session& db, const QString& codigo) {
  const auto s = PrimeiraLinha(db,
                               QStringLiteral("SELECT descricao, codigo_tipo_tributacao"
                                              "  FROM zorva_fis.situacao_tributaria_ipi"
                                              " WHERE codigo_situacao_ipi = :c"),
                               {{"c", codigo}});
  if (!s) return std::nullopt;
  return SituacaoIpi{s->valor(QStringLiteral("descricao")),
                     s->valor(QStringLiteral("codigo_tipo_tributacao"))};
}

// Returns one entry per matching observation, so a kind can repeat. RecalculaImpostos loops over
// the list, computing PIS for a 3 and COFINS for any other number; a kind that is absent leaves
// that tax uncomputed.
std::vector<int> ObservacoesPisCofins(data::Session& db, const QVariant& empresa,
                                      const QVariant& cfop, const QVariant& cliente,
                                      const QVariant& classificacaoFiscal) {
  data::Query q(db);
  // The choice between own and general rows is made per kind. If company 7 has one PIS row of its
  // own, and the general rows are two PIS and one COFINS, the result is 3, 4: the own PIS row
  // hides both general ones, while COFINS falls back. Without the own row it would be 3, 3, 4. A
  // company not in the table gets nothing, not even general rows. A null exemption flag counts as
  // not exempt. Restricting the kinds to 3 and 4 matters, since the recompute would treat any
  // other kind as COFINS.
  q.setSql(QStringLiteral(
      "SELECT o.codigo_tipo_imposto,\n"
      "       count(*) OVER (PARTITION BY o.codigo_tipo_imposto) AS cont, o.codigo_empresa\n"
      "  FROM zorva_mat.observacao_imposto o\n"
      " WHERE o.sequencial_natureza_operacao = :sequencial_natureza_operacao\n"
      "   AND o.codigo_tipo_imposto IN (3, 4)\n"
      "   AND EXISTS (SELECT 1 FROM zorva_fis.empresa e WHERE e.codigo_empresa = "
      ":codigo_empresa)\n"
      "   AND (EXISTS (SELECT 1 FROM zorva_fin.cliente c\n"
      "                 WHERE c.codigo_cliente = :codigo_cliente AND c.consumidor_final = 1)\n"
      "        OR EXISTS (SELECT 1 FROM zorva_fis.classificacao_fiscal cf\n"
      "                    WHERE cf.id_classificacao_fiscal = :id_classificacao_fiscal\n"
      "                      AND coalesce(cf.isencao_pis_cofins, 0) = 0))\n"
      "   AND (o.codigo_empresa = :codigo_empresa\n"
      "        OR (o.codigo_empresa IS NULL\n"
      "            AND NOT EXISTS (SELECT 1 FROM zorva_mat.observacao_imposto x\n"
      "                             WHERE x.sequencial_natureza_operacao = "
      "o.sequencial_natureza_operacao\n"
      "                               AND x.codigo_tipo_imposto = o.codigo_tipo_imposto\n"
      "                               AND x.codigo_empresa = :codigo_empresa)))\n"
      " ORDER BY o.codigo_tipo_imposto, o.id_observacao_imposto"));
  // Bound once by name, although the statement uses the company in three places. A null customer
  // or classification simply fails its own EXISTS, leaving the other to decide.
  q.paramByName(QStringLiteral("codigo_empresa")).setValue(empresa);
  q.paramByName(QStringLiteral("sequencial_natureza_operacao")).setValue(cfop);
  q.paramByName(QStringLiteral("codigo_cliente")).setValue(cliente);
  q.paramByName(QStringLiteral("id_classificacao_fiscal")).setValue(classificacaoFiscal);
  q.open();
  std::vector<int> tipos;
  for (q.first(); !q.eof(); q.next())
    tipos.push_back(q.fieldByName(QStringLiteral("codigo_tipo_imposto")).asInteger());
  return tipos;
}

}  // namespace outros_itens
