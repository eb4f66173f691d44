/*
 * Builds the base window for a list of records: toolbar buttons mirrored in a popup menu, access
 * rights, filtering, sorting by column and reloading a single row. FormShow copies the starting
 * SQL into SQL_INICIAL_Filtro, and both the filter dialog and the single-row reload build on that
 * copy, so it has to run before them. Filtering and sorting both replace the query's SQL and
 * reopen it; the last criteria and order stay in members so that the next filter dialog starts
 * from them.
 */
#include "frame/C_EntryGrid2.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include "data/Query.h"
#include "data/Session.h"
#include "frame/C_FiltroGlobal.h"
#include "frame/Funcoes.h"
#include "frame/U_Listagem5.h"
#include "widgets/DbGrid.h"
#include "widgets/EventErrors.h"

namespace {

// Separates the base statement from its ordering. OrderedSql searches for this exact text, case
// included, and replaces everything from it onwards.
const QString kMarker = QStringLiteral("/* Clausula ORDER BY */");
// The trailing comment is part of what OrderedSql looks for to recognise an ascending sort, so
// changing this text breaks the toggling of statements already ordered with it.
const QString kAsc = QStringLiteral(" ASC /* ORDER ASC */");
const QString kDesc = QStringLiteral(" DESC /* ORDER DESC */");

// Qt does not support exceptions that leave a slot, so whatever f throws is captured here and
// handed to raiseLater, and the caller carries on normally.
template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (...) {
    widgets::raiseLater(std::current_exception());
  }
}

// Qt stacks override cursors, so each set needs its own restore. The destructor provides it even
// when opening a query throws.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QString quoted(const QString& f) { return QLatin1Char('"') + f + QLatin1Char('"'); }

}  // namespace

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent) : TF_Global_Form(parent) {
  B_Novo = addToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                         QStringLiteral("Cria um novo registro"));
  B_Altera = addToolButton(QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                           QStringLiteral("Altera o registro corrente"));
  B_Exclui = addToolButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                           QStringLiteral("Exclui o registro corrente"));
  B_Filtro = addToolButton(QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                           QStringLiteral("Filtra os dados"));
  B_Print = addToolButton(QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprime relatório de conferência"));
  // Printing starts disabled. Imprime1 works through this button's click(), which does nothing on
  // a disabled button, so Ctrl+P has no effect either until the button is enabled.
  B_Print->setEnabled(false);
  B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                         QStringLiteral("Fechar a tela"));
  connect(B_Altera, &QToolButton::clicked, this, [this] { guarded([this] { B_AlteraClick(); }); });
  connect(B_Exclui, &QToolButton::clicked, this, [this] { guarded([this] { B_ExcluiClick(); }); });
  connect(B_Filtro, &QToolButton::clicked, this, [this] { guarded([this] { B_FiltroClick(); }); });
  connect(B_Print, &QToolButton::clicked, this, [this] { guarded([this] { B_PrintClick(); }); });
  connect(B_Sair, &QToolButton::clicked, this, [this] { guarded([this] { B_SairClick(); }); });

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  // Creates a menu entry that clicks the matching toolbar button, so menu, shortcut and button
  // share one handler and one enabled state. With a null button the entry is created without a
  // connection.
  auto item = [this](const char* name, const QString& caption, const QKeySequence& key,
                     QToolButton* button) {
    QAction* a = PopupMenu1->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WindowShortcut);
    }
    // The action also belongs to the window, because a shortcut held by a detached popup menu
    // alone would not fire while that menu is closed.
    addAction(a);
    if (button) connect(a, &QAction::triggered, button, &QToolButton::click);
    return a;
  };
  Novo1 = item("Novo1", QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert), B_Novo);
  Altera1 = item("Altera1", QStringLiteral("&Altera"), QKeySequence(Qt::ALT | Qt::Key_Return), B_Altera);
  Exclui1 = item("Exclui1", QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete), B_Exclui);
  Filtro1 = item("Filtro1", QStringLiteral("&Filtro"), QKeySequence(Qt::CTRL | Qt::Key_F), B_Filtro);
  Imprime1 = item("Imprime1", QStringLiteral("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), B_Print);
  Sair1 = item("Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4), B_Sair);
  Permisses1 = item("Permisses1", QStringLiteral("Permissões"), QKeySequence(), nullptr);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });

  // Enter moves on whatever control has the focus.
  widgets::KeyPolicy keys;
  keys.grid = widgets::GridEnter::MoveOn;
  keys.memo = widgets::MemoEnter::MoveOn;
  setKeyPolicy(keys);

  ListaCriada = true;
}

TF_EntryGrid2::~TF_EntryGrid2() = default;

// Rights are looked up under the class name of the actual window, as metaObject() is virtual, so a
// derived class with its own Q_OBJECT is asked about by its own name. MainTable must not be null
// here.
void TF_EntryGrid2::readRights() {
  const DireitosJanela d =
      LeDireitosJanela(MainTable->session(), QString::fromLatin1(metaObject()->className()));
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
  B_Novo->setEnabled(!NO_Insert);
  // Without the update right the button is relabelled for viewing rather than disabled.
  B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
  B_Exclui->setEnabled(!NO_Delete);
  // The menu entries copy the buttons' state, so these lines must follow the ones that set it.
  Novo1->setEnabled(B_Novo->isEnabled());
  Altera1->setEnabled(B_Altera->isEnabled());
  Exclui1->setEnabled(B_Exclui->isEnabled());
}

void TF_EntryGrid2::FormShow() {
  guarded([this] {
    if (!MainTableFiltro) SetMaintableFiltro(MainTable);
    // Taken before a filter or a title click rewrites the SQL; otherwise the rewritten text would
    // become the base of later filters.
    if (MainTableFiltro) SQL_INICIAL_Filtro = MainTableFiltro->sqlText();
    // Lets pending events, such as painting the window, run before the query blocks the thread.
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

// Runs the filter dialog, hidden or visible, on the starting SQL with the last criteria and order.
// If the returned SQL equals the current one, ignoring case, the members and the open query stay
// untouched.
void TF_EntryGrid2::runFilter(const QString& condicao, bool oculto) {
  if (!MainTableFiltro) return;
  const QString kept = MainTableFiltro->sqlText();
  TF_FiltroGlobal dlg(this);
  dlg.SQL_MAINTABLE = SQL_INICIAL_Filtro;
  dlg.MemoWhere->setPlainText(ULTIMO_CRITERIO_Filtro);
  dlg.CONDICAO_EXTRA = condicao;
  dlg.SetOrderCommaText(ULTIMO_ORDER_BY_Filtro);
  const QString novo = dlg.Filtro(*MainTableFiltro, oculto);
  if (novo.compare(kept, Qt::CaseInsensitive) == 0) return;
  ULTIMO_CRITERIO_Filtro = dlg.MemoWhere->toPlainText();
  ULTIMO_ORDER_BY_Filtro = dlg.OrderCommaText();
  // A condition given by code through AplicaFiltro is kept, so that a later click on the filter
  // button passes the same one to the dialog.
  if (oculto) ULTIMA_CONDICAO_EXTRA = condicao;
  BusyCursor busy;
  MainTableFiltro->setSql(novo);
  // Values are set after setSql, since the lookup must find the parameters of the new text. Names
  // that text does not contain are skipped.
  for (const ParametroFiltro& p : dlg.ParametersValues) {
    if (data::Param* q = MainTableFiltro->params().find(p.nome)) {
      q->setDataType(p.tipo);
      q->setValue(p.valor);
    }
  }
  MainTableFiltro->open();
}

void TF_EntryGrid2::B_FiltroClick() { runFilter(ULTIMA_CONDICAO_EXTRA, false); }

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao) { runFilter(Condicao, true); }

// For field NOME with toggle, "SELECT * FROM t" becomes "SELECT * FROM (SELECT * FROM t) X", then
// the marker line, then ORDER BY "NOME" ASC. Passing that result in again finds the ascending text
// and yields DESC, and a third pass yields ASC. Without toggle no direction is written.
QString TF_EntryGrid2::OrderedSql(const QString& sql, const QString& field, bool toggle) {
  QString dir;
  if (toggle)
    dir = sql.contains(QStringLiteral("ORDER BY ") + quoted(field) + kAsc) ? kDesc : kAsc;
  // A statement that already has the marker is cut there, dropping the old ordering. One without
  // it is wrapped as a sub-select, so its own clauses cannot clash with the new ORDER BY.
  const int at = sql.indexOf(kMarker);
  QString base = at >= 0 ? sql.left(at) : QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") X");
  // The part cut before the marker already ends in a line break, so repeated sorts do not pile up
  // blank lines.
  if (!base.endsWith(QLatin1Char('\n'))) base += QLatin1Char('\n');
  return base + kMarker + QLatin1Char('\n') + QStringLiteral("ORDER BY ") + quoted(field) + dir;
}

namespace {
// Does nothing unless the grid shows a data::Query, since the sort works by rewriting SQL text.
void orderBy(widgets::DbGrid* grid, const QString& fieldName, bool toggle) {
  auto* q = grid ? qobject_cast<data::Query*>(grid->dataSet()) : nullptr;
  if (!q) return;
  BusyCursor busy;
  q->setSql(TF_EntryGrid2::OrderedSql(q->sqlText(), fieldName, toggle));
  q->open();
  // Climbs from the query to the nearest list window that owns it. The remembered order changes
  // when this is that window's filter query, so sorting a secondary grid leaves the filter
  // dialog's order alone. The direction is not stored.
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

// Sorts without a direction, so repeating the call gives the same order instead of reversing it.
void OrdenaPorColuna(widgets::DbGrid* grid, const QString& fieldName) {
  orderBy(grid, fieldName, false);
}

// Rereads the current row through the starting SQL, narrowed to the value of the key column
// pChaveUnica, and puts the result into MainTable without reopening it, which keeps the other rows
// as they are.
void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica) {
  if (!MainTable || !MainTable->active() || MainTable->isEmpty()) return;
  data::Query q(MainTable->session());
  q.setSql(QStringList{QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" ) x"),
                       QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica")});
  // The key parameter takes its value from the current row; the starting SQL's own parameters are
  // copied by name from MainTable.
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
  // The row no longer matches or is gone from the database, so the one on screen is left as it
  // was.
  if (q.isEmpty()) return;
  // Values are handed over by position, so the starting SQL must give its columns in the order
  // MainTable has them.
  QVariantList values;
  for (int i = 0; i < q.fieldCount(); ++i) values.push_back(q.field(i).value());
  MainTable->refreshCurrentRow(values);
}
