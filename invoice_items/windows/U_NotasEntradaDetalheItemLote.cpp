// The stock-item editor's lots and expiry dates: the lot grid on the tab "Lote Validade",
// the lots the database generates on the first visit, the checks of a lot before it is
// stored (the lot total never passes the item's stock quantity), and the closing step.
//
// Every lot change is stored at once, each in its own unit of work: the lots do not wait
// for the item to be saved, and nothing is left to the session's commit mode.

#include <QAction>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/routines/Funcoes.h"
#include "invoice_items/rules/LayoutItemEstoque.h"
#include "invoice_items/rules/LoteValidade.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
#include "invoice_items/rules/ValoresItem.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/SilentAbort.h"

using namespace lote_validade;

namespace {

// The match is exact and case-sensitive; an empty origin or any other letter counts as not "R" and
// leaves the lots free to be added, changed and deleted.
bool origemR(const QString& origem) { return origem == QLatin1String("R"); }

// Inactive comes first, so a caller may ask before the lots were ever opened. Edit and Insert
// count alike, because both hold typed values that a post would send through the checks.
bool editandoLote(const data::Query& q) {
  return q.active() &&
         (q.state() == data::DataSetState::Edit || q.state() == data::DataSetState::Insert);
}

// Copies the current row into the form the lot rules take. The braces fill LoteDigitado by
// position, so the order here has to follow the order of its members.
LoteDigitado digitado(data::Query& q) {
  auto valor = [&q](const char* c) { return q.fieldByName(QString::fromLatin1(c)).value(); };
  return {valor("QUANTIDADE"), valor("DATA_VALIDADE"), valor("NUMERO_LOTE_FABRICA"),
          valor("SEQUENCIAL_ITEM_ENTRADA")};
}

}  // namespace

// Meant to run once per window: another call would create the objects again and connect every
// signal a second time. Q_TotalLote must already exist, since its open handler is assigned here,
// and the handlers are in place before abreLotes opens the lots for the first time.
void TF_NotasEntradaDetalheItem::criaLotes() {
  Q_LoteValidade = new data::Query(db(), this);
  Q_LoteValidade->setObjectName(QStringLiteral("Q_LoteValidade"));
  Upd_LoteValidade = new data::UpdateSql;
  Upd_LoteValidade->setObjectName(QStringLiteral("Upd_LoteValidade"));
  PreparaLoteValidade(*Q_LoteValidade, *Upd_LoteValidade);
  Q_LoteValidade->afterOpen = [this](data::DataSet&) { Q_LoteValidadeAfterOpen(); };
  // This hook is where a lot is refused: Q_LoteValidadeBeforePost shows the message and throws, so
  // that the post does not go on to Q_LoteValidadeAfterPost, which stores the row.
  Q_LoteValidade->beforePost = [this](data::DataSet&) { Q_LoteValidadeBeforePost(); };
  Q_LoteValidade->afterPost = [this](data::DataSet&) { Q_LoteValidadeAfterPost(); };
  DS_LoteValidade = new widgets::DataSource(Q_LoteValidade, this);
  DS_LoteValidade->setObjectName(QStringLiteral("DS_LoteValidade"));
  Q_TotalLote->afterOpen = [this](data::DataSet&) { Q_TotalLoteAfterOpen(); };

  // Bound before the selection model is connected below. A Qt view gets a new selection model when
  // its model is set, and a connection made to the earlier one would no longer report column
  // changes.
  DBGrid2->setDataSource(DS_LoteValidade);
  Adiciona1 = new QAction(QStringLiteral("Adiciona"), DBGrid2);
  Adiciona1->setObjectName(QStringLiteral("Adiciona1"));
  Adiciona1->setShortcut(QKeySequence(Qt::Key_Insert));
  // With the widget context the key works only while the grid itself has the focus, so Insert or
  // Ctrl+Delete pressed in another field of the window does not touch the lots.
  Adiciona1->setShortcutContext(Qt::WidgetShortcut);
  Exclui1 = new QAction(QStringLiteral("Exclui"), DBGrid2);
  Exclui1->setObjectName(QStringLiteral("Exclui1"));
  Exclui1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  Exclui1->setShortcutContext(Qt::WidgetShortcut);
  // The grid offers its own actions as the context menu. Adding them to the grid is also what
  // makes their widget shortcuts work.
  DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
  DBGrid2->addAction(Adiciona1);
  DBGrid2->addAction(Exclui1);
  // Qt does not support exceptions that leave a slot, and these handlers stop by throwing
  // SilentAbort, so each one runs inside guarded.
  connect(Adiciona1, &QAction::triggered, this,
          [this] { widgets::guarded(this, [this] { Adiciona1Click(); }); });
  connect(Exclui1, &QAction::triggered, this,
          [this] { widgets::guarded(this, [this] { Exclui1Click(); }); });
  connect(b_ModificaLote, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { b_ModificaLoteClick(); }); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    if (PageControl1->currentWidget() == TabLoteValidade)
      widgets::guarded(this, [this] { PageControl1Change(); });
  });
  // Leaving a column of the current row.
  connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& atual, const QModelIndex& anterior) {
            // Only a move within one row counts as leaving a column: from row 2, column 4 to row
            // 2, column 5 reports column 4, while a move to row 3 reports nothing. The flag
            // silences the moves made by selecionaColunaLote, which would otherwise enter the exit
            // handler again from inside itself.
            if (movendoColunaLote_ || !anterior.isValid() || !atual.isValid() ||
                atual.row() != anterior.row() || atual.column() == anterior.column())
              return;
            widgets::guarded(this, [this, anterior] { DBGrid2ColExit(anterior.column()); });
          });
}

// Changing and deleting need a row, adding only an open dataset, so an empty list can still
// receive its first lot. It has to run again whenever the rows may have changed, which is why
// opening, posting and deleting end up here.
void TF_NotasEntradaDetalheItem::habilitaComandosLote() {
  const bool livre = !origemR(textoNota(QStringLiteral("ORIGEM")));
  const bool linhas = Q_LoteValidade->active() && !Q_LoteValidade->isEmpty();
  b_ModificaLote->setEnabled(livre && linhas);
  Exclui1->setEnabled(livre && linhas);
  Adiciona1->setEnabled(livre && Q_LoteValidade->active());
}

// Fits the update statement and the columns to the invoice, then reads the item's lots anew.
// LoteValidadeCompra must be set before the call, because it decides whether the last two columns
// show.
void TF_NotasEntradaDetalheItem::abreLotes() {
  const bool r = origemR(textoNota(QStringLiteral("ORIGEM")));
  Upd_LoteValidade->modifySql = SqlModificaLote(r);
  // Lots of a returned invoice change their expiry date only.
  auto coluna = [r](const char* campo, const char* titulo, bool editavel, bool visivel = true) {
    widgets::DbColumn c = widgets::column(QString::fromLatin1(campo), QString::fromUtf8(titulo));
    // With origin "R", QUANTIDADE becomes read-only although it is passed as editable, because its
    // name differs from DATA_VALIDADE; the expiry date alone stays open. With another origin the
    // editavel argument decides by itself.
    c.readOnly = !editavel || (r && qstrcmp(campo, "DATA_VALIDADE") != 0);
    c.visible = visivel;
    return c;
  };
  const bool compra = LoteValidadeCompra == 1;
  // The order matters: the column constants and UltimaColunaLote address the grid by position.
  // Documento and Referência are therefore hidden rather than left out when the family does not
  // ask for them.
  DBGrid2->setColumns({
      coluna("ID_LOTE_VALIDADE", "Nº Lote", false),
      coluna("CODIGO_PRODUTO", "Código", false),
      coluna("DESCRICAO", "Produto", false),
      coluna("DESCRICAO_UNIDADE_MEDIDA", "Unidade", false),
      coluna("QUANTIDADE", "Qtde", true),
      coluna("DATA_VALIDADE", "Validade", true),
      coluna("NUMERO_LOTE_FABRICA", "N° Lote Fábrica", true),
      coluna("DOCUMENTO", "Documento", true, compra),
      coluna("REFERENCIA", "Referência", true, compra),
  });
  // Closed first so that a repeated call fetches again, with the present item key;
  // PageControl1Change relies on this to see the lots the database has just generated.
  Q_LoteValidade->close();
  Q_LoteValidade->paramByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))
      .setValue(valorItem(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")));
  Q_LoteValidade->open();
  totalLoteItem();
}

// Runs on each arrival at the lot tab. The family's setting is read first because abreLotes builds
// the columns from it; the lots are then opened, and generated only when the item has none.
void TF_NotasEntradaDetalheItem::PageControl1Change() {
  const auto familia = primeiraLinha(
      QStringLiteral("SELECT f.lote_validade_compra\n"
                     "  FROM zorva_mat.familia f\n"
                     "  JOIN zorva_mat.material m ON m.codigo_familia = f.codigo_familia\n"
                     " WHERE m.codigo_material = :codigo_material"),
      {{QStringLiteral("codigo_material"), valorItem(QStringLiteral("CODIGO_MATERIAL"))}});
  // A material without a family row, or a null setting, counts as 0, which hides Documento and
  // Referência.
  LoteValidadeCompra = familia ? familia->value(0).toInt() : 0;
  if (!item_estoque::LoteAplica(textoItem(QStringLiteral("UTILIZA_LOTE_VALIDADE")),
                                numeroNota(QStringLiteral("TRANSFERENCIA")),
                                textoNota(QStringLiteral("SITUACAO"))))
    return;
  DBGrid2->setEnabled(true);
  abreLotes();
  // Existing lots end the visit here, so coming back to the tab does not generate them twice. An
  // item that still has no lots goes through the generation again.
  if (!Q_LoteValidade->isEmpty()) return;
  // The first visit: the lots the item's NF-e declares, stored at once.
  {
    // The block ends the transaction before the lots are read again. The function is called
    // through a SELECT, so open is what runs it, and the commit keeps what it inserted.
    data::Transaction tx(db());
    data::Query gera(db());
    gera.setSql(QStringLiteral(
        "SELECT pkg_lote_validade.gera_lote_validade(:sequencial_item, :codigo_material)"));
    gera.paramByName(QStringLiteral("sequencial_item"))
        .setValue(valorItem(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")));
    gera.paramByName(QStringLiteral("codigo_material"))
        .setValue(valorItem(QStringLiteral("CODIGO_MATERIAL")));
    gera.open();
    tx.commit();
  }
  abreLotes();
  if (!Q_LoteValidade->isEmpty()) {
    DBGrid2->setFocus();
    selecionaColunaLote(ColunaNumero);
  }
}

// Puts the grid's current cell on the given column of the dataset's current record. A negative
// column, an empty list or an index outside the model leaves the cell where it is.
void TF_NotasEntradaDetalheItem::selecionaColunaLote(int coluna) {
  if (coluna < 0 || !Q_LoteValidade->active() || Q_LoteValidade->isEmpty()) return;
  // Record numbers start at 1 and grid rows at 0: record 3 is row 2. The lower bound turns a
  // record number of 0 into row 0 instead of -1.
  const int linha = std::max(0, Q_LoteValidade->recNo() - 1);
  const QModelIndex i = DBGrid2->model()->index(linha, coluna);
  if (!i.isValid()) return;
  // The view emits currentChanged during setCurrentIndex itself, so the flag has to be up around
  // exactly this call.
  movendoColunaLote_ = true;
  DBGrid2->setCurrentIndex(i);
  movendoColunaLote_ = false;
}

void TF_NotasEntradaDetalheItem::Q_LoteValidadeAfterOpen() { habilitaComandosLote(); }

void TF_NotasEntradaDetalheItem::Q_TotalLoteAfterOpen() {
  if (auto* f = Q_TotalLote->findField(QStringLiteral("QUANTIDADE")))
    f->setDisplayFormat(QStringLiteral("###,###,##0.000"));
}

void TF_NotasEntradaDetalheItem::b_ModificaLoteClick() {
  ClickAdiciona = false;
  if (Q_LoteValidade->isEmpty()) return;
  Q_LoteValidade->edit();
  DBGrid2->setFocus();
  selecionaColunaLote(ColunaQuantidade);
}

// A row still being typed is posted first, with all its checks; if it is refused, the exception
// leaves before a new row is begun.
void TF_NotasEntradaDetalheItem::Adiciona1Click() {
  if (origemR(textoNota(QStringLiteral("ORIGEM"))) || !Q_LoteValidade->active()) return;
  if (editandoLote(*Q_LoteValidade)) Q_LoteValidade->post();
  // The new lot is of the current lot's product, or of the material's first product.
  QVariantList produto;
  // The order is shared with the SELECT below, whose columns are copied by position. A field added
  // here needs its column at the same place there.
  const QStringList campos{QStringLiteral("SEQUENCIAL_PRODUTO"), QStringLiteral("CODIGO_PRODUTO"),
                           QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO_UNIDADE_MEDIDA")};
  if (!Q_LoteValidade->isEmpty() &&
      !Q_LoteValidade->fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).isNull()) {
    // Read before the append, which makes the new, empty row the current one.
    for (const QString& c : campos) produto << Q_LoteValidade->fieldByName(c).value();
  } else {
    data::Query p(db());
    p.setSql(
        QStringLiteral("SELECT p.sequencial_produto, p.codigo_produto, p.descricao,\n"
                       "       u.descricao AS descricao_unidade_medida\n"
                       "  FROM zorva_ven.produto p\n"
                       "  LEFT JOIN zorva_mat.unidade_medida u ON u.codigo_unidade_medida = "
                       "p.codigo_unidade_medida\n"
                       " WHERE p.codigo_material = :codigo_material\n"
                       " ORDER BY p.sequencial_produto\n"
                       " LIMIT 1"));
    p.paramByName(QStringLiteral("codigo_material"))
        .setValue(valorItem(QStringLiteral("CODIGO_MATERIAL")));
    p.open();
    // A material without products leaves the list empty; the new row then has no product code and
    // is dropped once it is posted or its last column is left.
    if (!p.isEmpty())
      for (int i = 0; i < campos.size(); ++i) produto << p.field(i).value();
  }
  // The lot's own key is left null here; Q_LoteValidadeBeforePost fills it once the checks have
  // passed.
  Q_LoteValidade->append();
  Q_LoteValidade->fieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))
      .setValue(valorItem(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")));
  for (int i = 0; i < produto.size(); ++i)
    Q_LoteValidade->fieldByName(campos[i]).setValue(produto[i]);
  DBGrid2->setFocus();
  selecionaColunaLote(ColunaQuantidade);
}

void TF_NotasEntradaDetalheItem::Exclui1Click() {
  if (origemR(textoNota(QStringLiteral("ORIGEM"))) || !Q_LoteValidade->active() ||
      Q_LoteValidade->isEmpty())
    return;
  // A row still being inserted was not stored yet, so it is discarded without a question and
  // without going to the database.
  if (Q_LoteValidade->state() == data::DataSetState::Insert) {
    Q_LoteValidade->cancel();
    return;
  }
  if (!widgets::Dialogs::confirm(QStringLiteral("Deseja excluir registro?"))) return;
  // Drops any edit in progress first, so that the deletion applies to the row as it was read. The
  // cached updates are marked as done only after the database commit.
  Q_LoteValidade->cancel();
  Q_LoteValidade->deleteRecord();
  data::Transaction tx(db());
  Q_LoteValidade->applyUpdates();
  tx.commit();
  Q_LoteValidade->commitUpdates();
  totalLoteItem();
  habilitaComandosLote();
}

// Leaving the last column ends the row: it is posted and the cell returns to the lot number.
// Leaving quantity or expiry posts only when SaidaColunaGrava finds the row ready; other columns
// store nothing.
void TF_NotasEntradaDetalheItem::DBGrid2ColExit(int coluna) {
  data::Query& q = *Q_LoteValidade;
  if (!q.active() || (q.isEmpty() && q.state() != data::DataSetState::Insert))
    throw widgets::SilentAbort();
  if (coluna == UltimaColunaLote(LoteValidadeCompra)) {
    if (q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).isNull()) {
      q.deleteRecord();
      throw widgets::SilentAbort();
    }
    // If the post is refused, the exception skips the move below, so the cell stays on the column
    // that the refusal selected.
    if (editandoLote(q)) q.post();
    selecionaColunaLote(ColunaNumero);
    return;
  }
  if ((coluna == ColunaQuantidade || coluna == ColunaValidade) && editandoLote(q) &&
      SaidaColunaGrava(coluna, LoteValidadeCompra, digitado(q)))
    q.post();
}

// The checks go from the lot's own values to the item's total, and the key comes last. Each
// refusal shows its message, selects the column to correct and throws, which keeps the row
// unposted.
void TF_NotasEntradaDetalheItem::Q_LoteValidadeBeforePost() {
  data::Query& q = *Q_LoteValidade;
  const RecusaLote recusa = VerificaLote(digitado(q), DataHoraServidor(), ClickAdiciona);
  if (recusa.recusado()) {
    widgets::Dialogs::error(recusa.texto);
    selecionaColunaLote(recusa.coluna);
    throw widgets::SilentAbort();
  }
  const bool r = origemR(textoNota(QStringLiteral("ORIGEM")));
  // A lot without a product is dropped after the post; the others may not bring the lot
  // total over the item's stock quantity (only the expiry date of a returned invoice's
  // lots changes, which leaves the total as it is).
  if (!r && !q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).isNull()) {
    data::Query total(db());
    total.setSql(SqlTotalComLote());
    total.paramByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))
        .setValue(valorItem(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")));
    // The row being posted is not in the database yet, so its key, product and quantity go along
    // as parameters. For a new lot the key is still null at this point.
    for (const char* c :
         {"ID_LOTE_VALIDADE", "ITEM_TRANSFERENCIA", "SEQUENCIAL_PRODUTO", "QUANTIDADE"}) {
      const QString campo = QString::fromLatin1(c);
      total.paramByName(campo).setValue(q.fieldByName(campo).value());
    }
    total.open();
    const QString excesso =
        VerificaTotalLote(total.fieldByName(QStringLiteral("QUANTIDADE")).asFloat(),
                          numeroItem(QStringLiteral("QUANTIDADE_UND")));
    if (!excesso.isEmpty()) {
      widgets::Dialogs::error(excesso);
      selecionaColunaLote(ColunaQuantidade);
      throw widgets::SilentAbort();
    }
  }
  // Drawn after the checks, so a refused lot uses up no sequence number; a lot being changed keeps
  // the key it has.
  if (q.fieldByName(QStringLiteral("ID_LOTE_VALIDADE")).isNull())
    q.fieldByName(QStringLiteral("ID_LOTE_VALIDADE"))
        .setValue(ProximoSequencial(QStringLiteral("zorva_mat.seq_lote_validade")));
}

// Stores the posted row at once. The row without a product is removed before the pending changes
// are applied, and its abort waits until the storing and the commands are done.
void TF_NotasEntradaDetalheItem::Q_LoteValidadeAfterPost() {
  data::Query& q = *Q_LoteValidade;
  const bool semProduto = q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).isNull();
  if (semProduto) q.deleteRecord();
  if (q.updatesPending()) {
    data::Transaction tx(db());
    q.applyUpdates();
    tx.commit();
    q.commitUpdates();
  }
  habilitaComandosLote();
  if (semProduto) throw widgets::SilentAbort();
  // The lot is already committed here, so this abort does not undo it; it only stops what would
  // follow the post.
  const QString excesso =
      VerificaTotalLote(totalLoteItem(), numeroItem(QStringLiteral("QUANTIDADE_UND")));
  if (!excesso.isEmpty()) {
    widgets::Dialogs::error(excesso);
    throw widgets::SilentAbort();
  }
}

// Returns true when the closing may go on, which includes items that do not use lots, and false
// when the totals differ. A refused post leaves by exception instead, with neither result.
bool TF_NotasEntradaDetalheItem::FechaLotes() {
  if (!item_estoque::LoteAplica(textoItem(QStringLiteral("UTILIZA_LOTE_VALIDADE")),
                                numeroNota(QStringLiteral("TRANSFERENCIA")),
                                textoNota(QStringLiteral("SITUACAO"))))
    return true;
  // A lot still being typed is stored first (its checks may refuse), so that the total
  // compared is the one that stays.
  if (editandoLote(*Q_LoteValidade)) Q_LoteValidade->post();
  // Both sides are rounded to four places, because sums of doubles seldom match exactly: 12.50001
  // against 12.5 passes, 12.5001 against 12.5 does not.
  if (tributacao::Redonda(totalLoteItem(), 4) !=
      tributacao::Redonda(numeroItem(QStringLiteral("QUANTIDADE_UND")), 4)) {
    widgets::Dialogs::error(QStringLiteral("Quantidade da Nota divergente da Quantidade do Lote!"));
    if (!editando()) item().edit();
    return false;
  }
  // Lots of quantity zero add nothing to the total, so removing them after the comparison does not
  // upset it. The open grid dataset is not read again here.
  data::Transaction tx(db());
  data::Query apaga(db());
  apaga.setSql(
      QStringList{QStringLiteral("DELETE /*PRG# 6775*/ FROM ZORVA_MAT.LOTE_VALIDADE "),
                  QStringLiteral(" WHERE QUANTIDADE = 0 "),
                  QStringLiteral("   AND SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ")});
  apaga.paramByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))
      .setValue(valorItem(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")));
  apaga.execSql();
  tx.commit();
  return true;
}
