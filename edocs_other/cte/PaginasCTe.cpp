/*
 * Decides what the CT-e page offers for a selection, finds the MDF-e tied to a trip or a romaneio,
 * and undoes the invoicing of the selected CT-e. For the undo, the page calls
 * verificaSelecaoFaturamentoCTe first, as desfazerFaturamentoCTe does not check situations itself.
 * The undo looks up each CT-e's trip among those stored in clausula_in under key 14, so that list
 * must be filled in the same session beforehand.
 */
#include "edocs_other/cte/PaginasCTe.h"

#include "edocs/rules/DesfazerFaturamento.h"

#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/GerenciadorEdoc.h"
#include "platform/data/Session.h"

namespace cte {

BotoesCTe botoesPelaSelecao(const QList<CTeSelecionado>& selecao) {
  BotoesCTe b;
  if (selecao.isEmpty()) return b;
  const CTeSelecionado& ultimo = selecao.last();
  // The species is stored in capitals by the CT-e's typing ("CTE"); the paper CT as "CT".
  const QString especie = ultimo.especie.trimmed().toUpper();
  if (especie == QLatin1String("CTE"))
    b.estado = BotoesCTe::Todos;
  else if (especie == QLatin1String("CT"))
    b.estado = BotoesCTe::SoImpressao;
  // Set apart from the species: it depends only on the last CT-e's category being marked as issued
  // outside the system.
  b.cancela = ultimo.documento_emitido_fora_sistema == 1;
  return b;
}

bool possuiMDFeRomaneioViagem(data::Session& s, int sequencial_romaneio, int id_cte_viagem) {
  // Matches a manifest by either path: a CT-e of the trip, or an invoice of the romaneio or of its
  // master. With romaneio 12 under master 10, invoices of both count. A romaneio of 0 means none,
  // and the $1 <> 0 test then shuts the invoice path, leaving only the trip's CT-e.
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT 1 FROM zorva_fis.mdfe_documento d"
          "  JOIN zorva_fis.mdfe m ON m.id_mdfe = d.id_mdfe"
          " WHERE d.id_cte IN (SELECT vp.id_cte FROM zorva_fis.cte_viagem_pedido vp"
          "                     WHERE vp.id_cte_viagem = $2)"
          "    OR d.id_nota_fiscal IN (SELECT ns.id_nota_fiscal FROM zorva_mat.nota_saida ns"
          "                             WHERE ns.sequencial_romaneio IN"
          "                                   (SELECT r.sequencial_romaneio FROM "
          "zorva_ven.romaneio r"
          "                                     WHERE $1 <> 0 AND (r.sequencial_romaneio = $1"
          "                                        OR r.sequencial_romaneio ="
          "                                           (SELECT m2.sequencial_romaneio_mestre"
          "                                              FROM zorva_ven.romaneio m2"
          "                                             WHERE m2.sequencial_romaneio = $1))))"
          " LIMIT 1"),
      {{sequencial_romaneio, data::FieldType::Float}, {id_cte_viagem, data::FieldType::Float}});
  return r.rowCount() > 0;
}

QString sqlMDFeRomaneioViagem() {
  // The MDF-e page's own columns (its grid and its operations read them), for the
  // manifests that carry the trip's CT-e or the romaneio's invoices.
  QString sql = edocs::sqlMDFeGerenciador();
  // Must match the text inside sqlMDFeGerenciador character by character, spaces included.
  // Q_ASSERT checks this only in debug builds; elsewhere a mismatch would replace nothing, and the
  // query would go on filtering by key 16. Change both texts together.
  const QString lista =
      QStringLiteral(" WHERE m.id_mdfe IN (SELECT numero FROM zorva.clausula_in WHERE chave = 16)");
  Q_ASSERT(sql.contains(lista));
  // The new filter brings two named parameters, :ID_CTE_VIAGEM and :SEQUENCIAL_ROMANEIO, which
  // whoever runs the query has to bind.
  sql.replace(
      lista,
      QStringLiteral(
          " WHERE m.id_mdfe IN (SELECT d.id_mdfe FROM zorva_fis.mdfe_documento d"
          "                      WHERE d.id_cte IN (SELECT vp.id_cte FROM "
          "zorva_fis.cte_viagem_pedido vp"
          "                                          WHERE vp.id_cte_viagem = :ID_CTE_VIAGEM)"
          "                         OR d.id_nota_fiscal IN"
          "                            (SELECT ns.id_nota_fiscal FROM zorva_mat.nota_saida ns"
          "                              WHERE ns.sequencial_romaneio = :SEQUENCIAL_ROMANEIO))"));
  return sql;
}

edocs::Verificacao verificaSelecaoFaturamentoCTe(const QList<CTeSelecionado>& selecao) {
  // The manager's own check, worded for the CT-e page: a CT-e in typing, or one another
  // company issued and was imported here.
  if (selecao.isEmpty())
    return edocs::Recusa::aviso(edocs::recusaSemSelecaoDesfazer(edocs::PaginaDocumento::CTe));
  // The first CT-e that is neither in typing nor imported from another company refuses the whole
  // selection; an empty optional means the undo may go on.
  for (const CTeSelecionado& c : selecao) {
    if (c.situacao == QLatin1String("D") || c.cte_importado_terceiro == 1) continue;
    return edocs::Recusa::aviso(edocs::recusaSituacaoDesfazer(edocs::PaginaDocumento::CTe));
  }
  return std::nullopt;
}

// Undoes one CT-e in a transaction of its own. For the trip of a romaneio the database function
// takes only the CT-e, and id_cte_viagem is not used.
void desfaturarCTe(data::Session& s, bool viagemDoRomaneio, double id_cte_viagem, double id_cte) {
  data::Transaction tx(s);
  if (viagemDoRomaneio)
    s.exec(QStringLiteral("SELECT pkg_cte.desfaturar_cte_romaneio(0, $1)"),
           {{id_cte, data::FieldType::Float}});
  else
    s.exec(QStringLiteral("SELECT pkg_cte.desfaturar_cte($1, $2)"),
           {{id_cte_viagem, data::FieldType::Float}, {id_cte, data::FieldType::Float}});
  tx.commit();
}

namespace {

// The trip of the page's trips (CLAUSULA_IN key 14) that carries the CT-e; 0 when none.
double viagemDoCTe(data::Session& s, double id_cte) {
  // A CT-e can be tied to several trips, so the order makes the choice repeatable: of trips 7 and
  // 9 on the page, 7 is taken.
  const data::Result r =
      s.exec(QStringLiteral("SELECT vp.id_cte_viagem FROM zorva_fis.cte_viagem_pedido vp"
                            " WHERE vp.id_cte = $1"
                            "   AND vp.id_cte_viagem IN (SELECT numero FROM zorva.clausula_in"
                            "                             WHERE chave = 14)"
                            " ORDER BY vp.id_cte_viagem LIMIT 1"),
             {{id_cte, data::FieldType::Float}});
  return r.rowCount() ? r.value(0, 0).toDouble() : 0;
}

}  // namespace

void desfazerFaturamentoCTe(data::Session& s, const QList<CTeSelecionado>& selecao,
                            bool viagemDoRomaneio) {
  // Each CT-e is committed before the next begins. If the third throws, the first two stay undone
  // and the later ones are not touched.
  for (const CTeSelecionado& c : selecao)
    desfaturarCTe(s, viagemDoRomaneio, viagemDoCTe(s, c.id_cte), c.id_cte);
}

edocs::Recusa faturamentoDesfeitoCTe() {
  return edocs::Recusa::informacao(QStringLiteral("Processamento Concluído!"));
}

}  // namespace cte
