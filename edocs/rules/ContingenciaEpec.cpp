/*
 * Lists the EPEC documents, hands the ticked ones over as the selection and reads that selection
 * back. The three share zorva.clausula_in, where the key number tells one list of ids from
 * another: the hand-over writes keys 1 and 2, the list statement reads key 2 and the selection
 * read uses key 1. A document can be regenerated from its source on the way, before its id is
 * entered. Clearing the handled documents belongs at the start of an opening, since the hand-over
 * only adds to them.
 */
#include "edocs/rules/ContingenciaEpec.h"

#include "platform/data/Session.h"

namespace edocs {

namespace {

constexpr int kChaveSelecao = 1;      // the documents an operation works on
constexpr int kChaveTratados = 2;     // the documents handled in this opening of the list
constexpr int kChaveNfseTitulo = 10;  // the service invoices' selection

// lerSelecaoEpec reads these columns by position, so a column added, removed or moved here must be
// matched there.
const char* const kSqlSelecionadas =
    R"(SELECT nf.id_nota_fiscal, nf.serie, nf.especie, nf.numero_documento,
       nf.situacao, nf.chave_acesso, zorva_nfe.descricao_situacao(nf.situacao, 'NF') AS situacao_nota,
       zorva_nfe.descricao_forma_emissao(nf.forma_emissao) AS modo, nf.nome_dest,
       nf.sequencial_nota, nf.tipo_documento, nf.forma_emissao, nf.codigo_empresa,
       pkg_nota_fiscal.linha_digitavel_nota(nf.sequencial_nota) AS linha_digitavel
  FROM zorva_nfe.nota_fiscal nf
 WHERE nf.id_nota_fiscal IN (SELECT ci.numero FROM zorva.clausula_in ci WHERE ci.chave = 1)
 ORDER BY nf.data_criacao, nf.serie, nf.especie, nf.numero_documento)";

void limparChave(data::Session& s, int chave) {
  s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = $1"), {{chave}});
}

void inserirChave(data::Session& s, int chave, double id) {
  s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES ($1, $2)"),
         {{chave}, {id}});
}

// The items of a document's source, by its origin: the stock items of an incoming
// invoice for the origins our NF-e packages generate.
QString sqlItensOrigem(const QString& origem) {
  // An origin outside this list gives an empty statement, which regenerarNFeEPEC takes as no items
  // to regenerate: only the header is then generated again.
  const QString o = origem.trimmed().toUpper();
  if (o == QLatin1String("ES") || o == QLatin1String("NE") || o == QLatin1String("FE") ||
      o == QLatin1String("DV"))
    return QStringLiteral(
        "SELECT sequencial_item_entrada FROM zorva_mat.item_entrada "
        "WHERE sequencial_nota_entrada = $1 ORDER BY sequencial_item_entrada");
  return {};
}

}  // namespace

QString sqlNotasEpec() {
  // The counters are window functions over the rows left by the WHERE, so they cover the whole
  // list and repeat on each row. An authorised document can enter only through key 2, because the
  // other branch admits just P and R; qtd_autorizados therefore counts documents handled since key
  // 2 was last cleared. With two rows in P, one in R and one handled row in A, the counters read
  // 3, 1 and 4.
  return QStringLiteral(
      R"(SELECT CASE WHEN nf.situacao IN ('P', 'D', 'R') THEN 1 ELSE 0 END AS sel,
       coalesce(m.codigo, '55') AS modelo, nf.especie, nf.serie, nf.numero_documento,
       substr(zorva_nfe.descricao_situacao(nf.situacao, 'NF'), 1, 100) AS descricao_situacao,
       substr(zorva_nfe.descricao_forma_emissao(nf.forma_emissao), 1, 100) AS descricao_forma_emissao,
       c.descricao AS categoria, nf.cnpj_destinatario AS destinatario, nf.nome_dest,
       nf.data_emissao, nf.data_saida_entrada, nf.valor_total,
       nf.usuario_criacao || ' ' || to_char(nf.data_criacao, 'DD/MM/YYYY HH24:MI:SS') AS criacao,
       nf.id_nota_fiscal, nf.chave_acesso, nf.situacao, nf.codigo_empresa, nf.tipo_documento,
       nf.forma_emissao, nf.peso_bruto,
       count(*) FILTER (WHERE nf.situacao IN ('R', 'P')) OVER () AS qtd_erros,
       count(*) FILTER (WHERE nf.situacao = 'A') OVER () AS qtd_autorizados,
       count(*) OVER () AS qtd_total
  FROM zorva_nfe.nota_fiscal nf
  LEFT JOIN zorva_fis.modelo_documento_efd m ON m.id_modelo_documento_efd = nf.id_modelo_documento_efd
  LEFT JOIN zorva_mat.categoria_nota_entrada c ON c.sequencial_categoria_entrada = nf.categoria
 WHERE nf.forma_emissao = 4
   AND (nf.situacao IN ('P', 'R')
        OR nf.id_nota_fiscal IN (SELECT ci.numero FROM zorva.clausula_in ci WHERE ci.chave = 2))
 ORDER BY nf.numero_documento, nf.id_nota_fiscal)");
}

// Without this, documents handled in an earlier opening whose ids are still under key 2 would stay
// listed after their authorisation.
void limparTratadosEpec(data::Session& s) { limparChave(s, kChaveTratados); }

void regenerarNFeEPEC(data::Session& s, double id_nota_fiscal) {
  try {
    // The switch-off belongs to the unit of work: when it fails, nothing is kept.
    data::Transaction t(s);
    s.exec(QStringLiteral("SELECT pkg_rpl.enable_replication_mode()"));
    const data::Result nota =
        s.execOne(QStringLiteral("SELECT sequencial_nota, origem FROM zorva_nfe.nota_fiscal "
                                 "WHERE id_nota_fiscal = $1"),
                  {{id_nota_fiscal}});
    const QVariant sequencial = nota.value(0, 0);
    const QString origem = nota.text(0, 1);
    // The header comes before the items, and both calls get the source's number and origin, not
    // id_nota_fiscal.
    s.exec(QStringLiteral("SELECT pkg_nota_fiscal.gerar_nfe($1, CAST($2 AS text), 1)"),
           {{sequencial}, {origem}});
    const QString sqlItens = sqlItensOrigem(origem);
    if (!sqlItens.isEmpty()) {
      const data::Result itens = s.exec(sqlItens, {{sequencial}});
      for (int i = 0; i < itens.rowCount(); ++i)
        s.exec(QStringLiteral("SELECT pkg_item_nota.gerar_item_nfe($1, CAST($2 AS text), 1)"),
               {{itens.value(i, 0)}, {origem}});
    }
    s.exec(QStringLiteral("SELECT pkg_rpl.disable_replication_mode()"));
    t.commit();
  } catch (...) {
    // The regeneration's own error goes on; the session leaves the replication mode
    // whatever the rollback restored. A failure of this switch-off on a session that
    // just failed adds nothing to the error being thrown.
    try {
      // The transaction object went out of scope before this handler began, so the switch-off runs
      // outside the failed unit of work.
      s.exec(QStringLiteral("SELECT pkg_rpl.disable_replication_mode()"));
    } catch (const data::DatabaseError&) {
    }
    throw;
  }
}

void entregarSelecaoEpec(data::Session& s, const QList<double>& ids, bool regenerar) {
  // Key 1 is replaced on each hand-over, while key 2 is left alone and grows from one hand-over to
  // the next.
  limparChave(s, kChaveSelecao);
  limparChave(s, kChaveNfseTitulo);
  for (double id : ids) {
    // Regeneration comes before the two inserts, so a document that fails is entered under neither
    // key. With ids 10, 11 and 12 and a failure at 11, the loop has entered 10 under both keys and
    // never reaches 12.
    if (regenerar) regenerarNFeEPEC(s, id);
    inserirChave(s, kChaveSelecao, id);
    inserirChave(s, kChaveTratados, id);
  }
}

QList<NFeSelecionada> lerSelecaoEpec(data::Session& s) {
  const data::Result r = s.exec(QString::fromUtf8(kSqlSelecionadas));
  QList<NFeSelecionada> lista;
  for (int i = 0; i < r.rowCount(); ++i) {
    // Fields the statement does not select, such as sequencial_pedido, id_entidade_dest and
    // qtd_itens_leitor, keep their defaults, so code working on this list must not rely on them.
    NFeSelecionada n;
    n.id_nota_fiscal = r.value(i, 0).toDouble();
    n.serie = r.text(i, 1);
    n.especie = r.text(i, 2);
    // Kept as a variant so that a document without a number stays null instead of becoming 0.
    n.numero_documento = r.value(i, 3);
    n.situacao = r.text(i, 4);
    n.chave_acesso = r.text(i, 5);
    n.situacao_nota = r.text(i, 6);
    n.modo = r.text(i, 7);
    n.nome_dest = r.text(i, 8);
    n.sequencial_nota = r.value(i, 9);
    n.tipo_documento = r.value(i, 10).toInt();
    n.forma_emissao = r.value(i, 11).toInt();
    n.codigo_empresa = r.value(i, 12).toInt();
    n.linha_digitavel = r.text(i, 13);
    lista << n;
  }
  return lista;
}

}  // namespace edocs
