/*
 * Shows a query's rows as a list and replaces its statement when the user filters or clicks a
 * column title. FormShow keeps the starting statement in SQL_INICIAL_Filtro, from which runFilter
 * and AtualizaValueFields build theirs. The last criterion, order and extra condition survive
 * between filters in the ULTIMO_ and ULTIMA_ fields, and a title click records its column there
 * too. A descendant has to set MainTable before the window is shown, or FormShow returns without
 * reading rights or opening anything.
 */
#include "frame/bases/C_EntryGrid2.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_FiltroGlobal.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/U_Listagem5.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/EventErrors.h"

using frame::guarded;

namespace {

const QString kMarker = QStringLiteral("/* Clausula ORDER BY */");
// The direction tag is part of the statement, so OrderedSql reads the current direction back from
// the text and needs no state of its own.
const QString kAsc = QStringLiteral(" ASC /* ORDER ASC */");
const QString kDesc = QStringLiteral(" DESC /* ORDER DESC */");

struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QString quoted(const QString& f) { return QLatin1Char('"') + f + QLatin1Char('"'); }

}  // namespace

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent) : TF_Global_Form(parent) {
  frame::editor::addRecordButtons(*this);
  frame::editor::addFilterButtons(*this, QStringLiteral("Fechar a tela"));
  B_Print->setEnabled(false);
  frame::editor::buildListWindow(*this);
  Permisses1 = frame::windowItem(this, PopupMenu1, "Permisses1", QStringLiteral("Permissões"),
                                 QKeySequence());

  // Enter moves on whatever control has the focus.
  widgets::KeyPolicy keys;
  keys.grid = widgets::GridEnter::MoveOn;
  keys.memo = widgets::MemoEnter::MoveOn;
  setKeyPolicy(keys);

  ListaCriada = true;
}

TF_EntryGrid2::~TF_EntryGrid2() = default;

void TF_EntryGrid2::readRights() {
  frame::editor::readRights(*this, *MainTable, NO_Insert, NO_Update, NO_Delete);
  B_Novo->setEnabled(!NO_Insert);
  B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
  B_Exclui->setEnabled(!NO_Delete);
  Novo1->setEnabled(B_Novo->isEnabled());
  Altera1->setEnabled(B_Altera->isEnabled());
  Exclui1->setEnabled(B_Exclui->isEnabled());
}

void TF_EntryGrid2::FormShow() {
  guarded([this] {
    if (!MainTableFiltro) SetMaintableFiltro(MainTable);
    if (MainTableFiltro) SQL_INICIAL_Filtro = MainTableFiltro->sqlText();
    // Lets pending paint events run before open(), which can block while the database answers.
    QApplication::processEvents();
    if (!MainTable) return;
    readRights();
    MainTable->open();
  });
}

void TF_EntryGrid2::B_SairClick() { close(); }

void TF_EntryGrid2::B_PrintClick() {
  // The conference listing of the window's grid; without a grid nothing is printed.
  const QString title = QStringLiteral("Listagem ") + windowTitle();
  if (Grid)
    frame::ImprimeListagemGrid(Grid, title, frame::ListingKind::DataGrid, this);
  else if (cxGridTV)
    frame::ImprimeListagemGrid(cxGridTV, title, frame::ListingKind::TableView, this);
  else if (cxGridBandTV)
    frame::ImprimeListagemGrid(cxGridBandTV, title, frame::ListingKind::BandedTableView, this);
}

void TF_EntryGrid2::runFilter(const QString& condicao, bool oculto) {
  if (!MainTableFiltro) return;
  const QString kept = MainTableFiltro->sqlText();
  TF_FiltroGlobal dlg(this);
  dlg.SQL_MAINTABLE = SQL_INICIAL_Filtro;
  dlg.MemoWhere->setPlainText(ULTIMO_CRITERIO_Filtro);
  dlg.CONDICAO_EXTRA = condicao;
  dlg.SetOrderCommaText(ULTIMO_ORDER_BY_Filtro);
  const QString novo = dlg.Filtro(*MainTableFiltro, oculto);
  // An unchanged statement ends here, so the remembered criterion, order and condition stay as
  // they were and the query is not reopened.
  if (novo.compare(kept, Qt::CaseInsensitive) == 0) return;
  ULTIMO_CRITERIO_Filtro = dlg.MemoWhere->toPlainText();
  ULTIMO_ORDER_BY_Filtro = dlg.OrderCommaText();
  // Stored only for a hidden run; B_FiltroClick passes it back in, so a filter chosen in the
  // dialog still carries the condition set by AplicaFiltro.
  if (oculto) ULTIMA_CONDICAO_EXTRA = condicao;
  BusyCursor busy;
  MainTableFiltro->setSql(novo);
  // Runs after setSql, since the parameters searched are those of the new statement; a name it
  // does not contain is skipped.
  for (const ParametroFiltro& p : dlg.ParametersValues) {
    if (data::Param* q = MainTableFiltro->params().find(p.nome)) {
      q->setDataType(p.tipo);
      q->setValue(p.valor);
    }
  }
  frame::ExecutaFiltro(MainTableFiltro->session(), [this] { MainTableFiltro->open(); });
}

void TF_EntryGrid2::B_FiltroClick() { runFilter(ULTIMA_CONDICAO_EXTRA, false); }

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao) { runFilter(Condicao, true); }

// For SELECT A FROM T and field A, the first toggling call wraps the text as SELECT * FROM (SELECT
// A FROM T) X and adds the marker and ORDER BY "A" ASC with its tag. The second finds that tag,
// cuts at the marker and writes DESC; the third writes ASC again. Another column starts at ASC,
// and without toggle no direction is written.
QString TF_EntryGrid2::OrderedSql(const QString& sql, const QString& field, bool toggle) {
  QString dir;
  if (toggle) dir = sql.contains(QStringLiteral("ORDER BY ") + quoted(field) + kAsc) ? kDesc : kAsc;
  const int at = sql.indexOf(kMarker);
  QString base =
      at >= 0 ? sql.left(at) : QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") X");
  if (!base.endsWith(QLatin1Char('\n'))) base += QLatin1Char('\n');
  return base + kMarker + QLatin1Char('\n') + QStringLiteral("ORDER BY ") + quoted(field) + dir;
}

namespace {
void orderBy(widgets::DbGrid* grid, const QString& column, bool toggle) {
  auto* q = grid ? qobject_cast<data::Query*>(grid->dataSet()) : nullptr;
  if (!q) return;
  // Ordered by the column as the result names it: a grid names its columns in any case,
  // the statement's order quotes the name.
  const data::Field* f = q->active() ? q->findField(column) : nullptr;
  const QString fieldName = f ? f->fieldName() : column;
  BusyCursor busy;
  q->setSql(TF_EntryGrid2::OrderedSql(q->sqlText(), fieldName, toggle));
  q->open();
  // Climbs to the nearest list window above the query and, if this is its filtered query, keeps
  // the column for the next filter. The direction is not kept.
  for (QObject* o = q->parent(); o; o = o->parent()) {
    if (auto* list = qobject_cast<TF_EntryGrid2*>(o)) {
      if (list->MainTableFiltro == q) list->ULTIMO_ORDER_BY_Filtro = quoted(fieldName);
      break;
    }
  }
}
}  // namespace

void TF_EntryGrid2::OnCliqueTitulo(widgets::DbGrid* grid, const QString& fieldName) {
  orderBy(grid, fieldName, true);
}

void OrdenaPorColuna(widgets::DbGrid* grid, const QString& fieldName) {
  orderBy(grid, fieldName, false);
}

void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica) {
  if (!MainTable || !MainTable->active() || MainTable->isEmpty()) return;
  data::Query q(MainTable->session());
  // Searches the starting statement, not the filtered one, so a row that no longer meets the
  // filter can still be found.
  q.setSql(
      QStringList{QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" ) x"),
                  QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica")});
  for (int i = 0; i < q.params().count(); ++i) {
    data::Param& p = q.params()[i];
    if (p.name().compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0) {
      const data::Field& f = MainTable->fieldByName(pChaveUnica);
      p.setValue(f.value());
    } else if (const data::Param* src = MainTable->params().find(p.name())) {
      p.setDataType(src->dataType());
      p.setValue(src->value());
    }
  }
  q.open();
  if (q.isEmpty()) return;
  // The values are handed over by position, so the wrapped statement must return its columns in
  // the same order as MainTable's fields.
  QVariantList values;
  for (int i = 0; i < q.fieldCount(); ++i) values.push_back(q.field(i).value());
  MainTable->refreshCurrentRow(values);
}
