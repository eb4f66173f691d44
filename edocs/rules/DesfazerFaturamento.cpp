/*
 * Undoes the invoicing of the ticked rows of the load page and checks its billing date. The undo
 * passes the user's right, the state of the selection and the confirmations, then handles each
 * ticked row in its own transaction: the database undo, the return of retained ICMS-ST units and
 * the partner's callback. The selected documents serve for the checks, while the undo itself runs
 * over the page's rows. The first failing row ends the run, and rows committed before it stay
 * undone.
 */
#include "edocs/rules/DesfazerFaturamento.h"

#include <QSet>

#include "platform/data/Session.h"
#include "edocs/rules/DataFaturamento.h"
#include "edocs/rules/SituacaoNFe.h"
#include "frame/routines/Funcoes.h"

namespace edocs {

namespace {

data::BoundValue numero(qlonglong v) { return {QVariant(v), data::FieldType::Unknown}; }

bool pedidoFaturado(data::Session& s, double id_nota_fiscal) {
  // A failed query counts as not invoiced, so verificaSelecaoFaturamento then refuses a note that
  // is not in typing.
  try {
    const data::Result r =
        s.exec(QStringLiteral(
                   "SELECT coalesce(max(sequencial_pedido_faturado), 0) FROM zorva_mat.nota_saida"
                   " WHERE id_nota_fiscal = $1"),
               {{QVariant(static_cast<qlonglong>(id_nota_fiscal)), data::FieldType::Unknown}});
    return r.rowCount() > 0 && r.text(0, 0).toDouble() > 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool podeDesfazerFaturamento(data::Session& s) {
  // The session's form name is saved before the rights are read and put back afterwards, so that
  // later statements find the form they had.
  const QString anterior = s.exec(QStringLiteral("SELECT pkg_zorva.get_form()")).text(0, 0);
  const DireitosJanela d = LeDireitosJanela(s, QLatin1String(kDireitoDesfazerFaturamento));
  s.exec(QStringLiteral("SELECT pkg_zorva.set_form($1)"),
         {{QVariant(anterior), data::FieldType::Unknown}});
  // The flag is a denial: NO_Update set means the user may not undo.
  return !d.NO_Update;
}

QString recusaSemSelecaoDesfazer(PaginaDocumento pagina) {
  switch (pagina) {
    case PaginaDocumento::MDFe:
      return QStringLiteral("Selecione um MDFe para processeguir!");
    case PaginaDocumento::CTe:
      return QStringLiteral("Selecione um CTe para prosseguir!");
    default:
      return QStringLiteral("Selecione uma nota para prosseguir!");
  }
}

QString recusaSituacaoDesfazer(PaginaDocumento pagina) {
  switch (pagina) {
    case PaginaDocumento::MDFe:
      return QStringLiteral("Somente é permitido Desfazer o faturamento de MDFe´s em digitaçao!");
    case PaginaDocumento::CTe:
      return QStringLiteral("Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!");
    default:
      return QStringLiteral(
          "Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!");
  }
}

bool verificaSelecaoFaturamento(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao) {
  const PaginaDocumento pagina = janela.paginaAtiva();
  if (selecao.isEmpty()) {
    janela.dialogos().aviso(recusaSemSelecaoDesfazer(pagina));
    return false;
  }
  for (const NFeSelecionada& n : selecao) {
    // A note passes when it is in typing or has an invoiced order behind it; the database is asked
    // only when the first test fails. One note that meets neither refuses the whole selection.
    if (n.situacao == QLatin1String("D") || pedidoFaturado(janela.sessao(), n.id_nota_fiscal))
      continue;
    janela.dialogos().aviso(recusaSituacaoDesfazer(pagina));
    return false;
  }
  return true;
}

// Each control row of the note gives back to its incoming item what the other exit
// invoices have not used: the item's quantity less their used units, written as the
// available units of the first of their rows. Nothing when the note's first row names
// no incoming invoice.
void restaurarUnidadesICMSSTRetido(data::Session& s, qlonglong sequencial_nota_saida) {
  // The inner join drops control rows without a matching incoming item, and the sum merges several
  // item lines of the same material: lines of 60 and 40 give a quantity of 100.
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT c.id_controle_icmsst_retido, coalesce(c.sequencial_nota_entrada, 0),"
          " c.codigo_material, coalesce(sum(i.quantidade), 0)"
          " FROM zorva_ven.controle_icmsst_retido c"
          " JOIN zorva_mat.item_entrada i ON i.sequencial_nota_entrada = c.sequencial_nota_entrada"
          " AND i.codigo_material = c.codigo_material"
          " WHERE c.sequencial_nota_saida = $1"
          " GROUP BY c.id_controle_icmsst_retido, c.sequencial_nota_entrada, c.codigo_material"
          " ORDER BY c.id_controle_icmsst_retido"),
      {numero(sequencial_nota_saida)});
  if (r.rowCount() == 0 || r.text(0, 1).toDouble() <= 0) return;
  for (int i = 0; i < r.rowCount(); ++i) {
    // The note being undone is left out, so its own used units count as free again.
    const data::Result outros =
        s.exec(QStringLiteral(
                   "SELECT min(id_controle_icmsst_retido), coalesce(sum(unidades_utilizadas), 0)"
                   " FROM zorva_ven.controle_icmsst_retido"
                   " WHERE sequencial_nota_entrada = $1 AND codigo_material = $2"
                   " AND sequencial_nota_saida <> $3"),
               {numero(r.text(i, 1).toLongLong()), numero(r.text(i, 2).toLongLong()),
                numero(sequencial_nota_saida)});
    // An aggregate without GROUP BY returns a row even when nothing matches; a null minimum means
    // no other exit invoice has a row to receive the units.
    if (outros.isNull(0, 0)) continue;
    // With 100 units received and 70 used by the other notes, 30 are written. The value replaces
    // the old one instead of being added to it, so a repeated calculation does not inflate it.
    const double disponivel = r.text(i, 3).toDouble() - outros.text(0, 1).toDouble();
    if (disponivel <= 0) continue;
    s.exec(
        QStringLiteral("UPDATE zorva_ven.controle_icmsst_retido SET unidades_disponiveis = $1"
                       " WHERE id_controle_icmsst_retido = $2"),
        {{QVariant(disponivel), data::FieldType::Unknown}, numero(outros.text(0, 0).toLongLong())});
  }
}

void excluirControleICMSSTRetido(data::Session& s, qlonglong sequencial_nota_saida) {
  // This must follow restaurarUnidadesICMSSTRetido, which finds the incoming items through the
  // rows deleted here.
  s.exec(QStringLiteral(
             "DELETE FROM zorva_ven.controle_icmsst_retido WHERE sequencial_nota_saida = $1"),
         {numero(sequencial_nota_saida)});
}

void desfazerFaturamento(JanelaEdoc& janela, const QList<LinhaRomaneio>& linhas,
                         const std::function<void(qlonglong)>& reclassificacao) {
  data::Session& s = janela.sessao();
  DialogosEdoc& d = janela.dialogos();
  if (!podeDesfazerFaturamento(s)) {
    d.aviso(QStringLiteral("Usuário sem permissão para desfazer o faturamento."));
    return;
  }
  // Reads the selection afresh, so the situations checked are those in the database now and not
  // those the page was loaded with.
  if (!verificaSelecaoFaturamento(janela, janela.selecionarNFe())) return;
  if (!d.pergunta(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?")))
    return;
  int reentregasSelecionadas = 0;
  for (const LinhaRomaneio& l : linhas)
    reentregasSelecionadas += l.sel && l.reentrega == QLatin1String("Sim");
  // The expected count is taken from the first row, while the ticked count runs over the whole
  // list. With 3 re-delivery orders and 2 ticked the user is asked; with 3 and 3, or with no
  // re-delivery at all, the run goes straight on.
  const int reentregasRomaneio = linhas.isEmpty() ? 0 : linhas.first().qtde_reentrega;
  if (reentregasRomaneio > 0 && reentregasRomaneio != reentregasSelecionadas &&
      !d.pergunta(QStringLiteral("Atenção! Este Romaneio possui pedidos de Reentrega que não foram "
                                 "selecionados. Deseja continuar?")))
    return;

  janela.habilitaBotoes(false, false);
  // The partner's document covers every order of the load: it goes once per load and run,
  // with the first of the load's rows that is undone.
  QSet<qlonglong> romaneiosPostados;
  for (const LinhaRomaneio& l : linhas) {
    if (!l.sel) continue;
    try {
      // The row's undo, its webhook and its retained ICMS-ST restoration stand or fall
      // together. The partner is told only once the undo has been done here, so that a
      // refused undo tells it nothing; a refused post rolls the undo back.
      data::Transaction tx(s);
      s.exec(QStringLiteral("SELECT pkg_nota_saida.desfazer_faturamento($1, $2)"),
             {numero(l.sequencial_romaneio), numero(l.sequencial_pedido)});
      // A re-delivered invoice keeps its retained ICMS-ST control rows, so neither step touches
      // them.
      if (l.reentrega != QLatin1String("Sim")) {
        restaurarUnidadesICMSSTRetido(s, l.sequencial_nota_saida);
        excluirControleICMSSTRetido(s, l.sequencial_nota_saida);
      }
      // An empty callback means there is no partner to tell, and the undo goes on without it.
      const bool posta = reclassificacao && !romaneiosPostados.contains(l.sequencial_romaneio);
      if (posta) reclassificacao(l.sequencial_romaneio);
      tx.commit();
      // Recorded after the commit, so a load counts as told only once its undo is kept. With three
      // ticked rows of one load, the first posts and the other two skip the call.
      if (posta) romaneiosPostados.insert(l.sequencial_romaneio);
    } catch (const std::exception& e) {
      // The row's transaction has ended by now, so the page is read again with the earlier rows
      // undone and this one unchanged. The buttons come back before the error box opens.
      janela.habilitaBotoes(true, true);
      janela.marcarSelecionadosNFe(janela.selecionarNFe());
      d.erro(mensagemErro(e));
      return;
    }
  }
  d.informacao(QStringLiteral("Processamento Concluído!"));
  // The selection is read again because the undo may have changed the documents since the first
  // read.
  janela.marcarSelecionadosNFe(janela.selecionarNFe());
  janela.habilitaBotoes(true, false);
}

bool controlarDataFaturamentoRomaneio(JanelaEdoc& janela, const QList<LinhaRomaneio>& linhas,
                                      const QDate& dataFaturamento, int codigoEmpresa) {
  // Rows are checked in list order and the first refusal ends the check with one error box; a list
  // without normal-mode rows passes.
  for (const LinhaRomaneio& l : linhas) {
    if (l.forma_emissao != 1) continue;
    const data::Result r = janela.sessao().exec(
        QStringLiteral("SELECT situacao FROM zorva_fis.controle_data_faturamento"
                       " WHERE data_faturamento = $1 AND codigo_empresa = $2"),
        {{QVariant(dataFaturamento), data::FieldType::Unknown}, numero(codigoEmpresa)});
    // A date with no control row for the company becomes a null state, which
    // validarDataFaturamento refuses as not opened.
    const QVariant situacao = r.rowCount() > 0 ? QVariant(r.text(0, 0)) : QVariant();
    const QString recusa = validarDataFaturamento(situacao, dataFaturamento, l.data_saida_entrada);
    if (!recusa.isEmpty()) {
      janela.dialogos().erro(recusa);
      return false;
    }
  }
  return true;
}

}  // namespace edocs
