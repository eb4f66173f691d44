/*
 * Shows a list over a query that the window creates itself, with captions and message box texts in
 * the active language. The constructor wires MainTable to its update object, data source and event
 * hooks; FormShow then opens the filter criteria, reads the rights, opens MainTable and sets the
 * buttons from rights and rows. Q_Criterio_Filtro2 carries the criteria from one use of the filter
 * dialog to the next, because the dialog itself lives for a single click. done() closes the
 * criteria, and the destructor closes MainTable.
 */
#include "frame/bases/C_EntryGrid5.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "frame/bases/C_DetailGrid5.h"
#include "frame/dialogs/C_FiltroGlobal2.h"
#include "frame/bases/C_Global_Form5.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/bases/U_Listagem5.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/Translation.h"

using frame::guarded;

namespace {

// A toolbar button is shown or hidden through the toolbar's action for it.
QAction* actionOf(QToolBar* bar, QToolButton* b) {
  for (QAction* a : bar->actions())
    if (bar->widgetForAction(a) == b) return a;
  return nullptr;
}

bool shown(QToolBar* bar, QToolButton* b) {
  const QAction* a = actionOf(bar, b);
  // isHidden() tells whether the button itself was hidden; isVisible() would also be false while
  // its window is off screen. A button without a toolbar action is judged by that alone.
  return !b->isHidden() && (!a || a->isVisible());
}

}  // namespace

widgets::KeyPolicy TF_EntryGrid5::keyPolicy() {
  // The window sees only the keys its controls leave unused.
  widgets::KeyPolicy p;
  p.grid = widgets::GridEnter::NextColumn;
  p.memo = widgets::MemoEnter::MoveOn;
  p.previewKeys = false;
  return p;
}

TF_EntryGrid5::TF_EntryGrid5(QWidget* parent) : TF_Global_Form(parent) {
  // The list's query on the shared session; descendants set its statements.
  MainTable = new data::Query(*DataModule_Library->Database1, this);
  MainTable->setObjectName(QStringLiteral("MainTable"));
  UPD_MainTable = new data::UpdateSql(this);
  UPD_MainTable->setObjectName(QStringLiteral("UPD_MainTable"));
  MainTable->setUpdateObject(UPD_MainTable);
  MainTable->setCachedUpdates(true);
  MainTable->afterOpen = [this](data::DataSet&) { MainTableAfterOpen(); };
  MainTable->afterPost = [this](data::DataSet&) { MainTableAfterPost(); };
  MainTable->afterDelete = [this](data::DataSet&) { MainTableAfterDelete(); };
  DS_MainTable = new widgets::DataSource(MainTable, this);
  DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));

  Q_Criterio_Filtro2 = std::make_unique<data::MemDataSet>();
  Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));
  Q_Criterio_Filtro2->setFieldDefs({{QStringLiteral("CONECTOR"), data::FieldType::String, 2},
                                    {QStringLiteral("CAMPO"), data::FieldType::String, 100},
                                    {QStringLiteral("OPERADOR"), data::FieldType::String, 20},
                                    {QStringLiteral("VALOR1"), data::FieldType::String, 4000},
                                    {QStringLiteral("VALOR2"), data::FieldType::String, 4000}});
  Q_Criterio_Filtro2->setCachedUpdates(true);

  frame::editor::addRecordButtons(*this);
  B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                             QStringLiteral("Localiza um registro"));
  B_Pesquisa_Principal = addToolButton(QStringLiteral("B_Pesquisa_Principal"), QString());
  // QToolBar governs the visibility of a widget it holds through the action; hide() on the button
  // would not work.
  if (QAction* a = actionOf(ToolBar1, B_Pesquisa_Principal)) a->setVisible(false);
  frame::editor::addFilterButtons(*this, QStringLiteral("Fechar a janela"));
  connect(B_Localiza, &QToolButton::clicked, this,
          [this] { guarded([this] { B_LocalizaClick(); }); });
  frame::editor::buildListWindow(*this);

  siLang_F_EntryGrid5 = frame::attachTranslation(this, QStringLiteral("siLang_F_EntryGrid5"));
  widgets::Translation& t = *siLang_F_EntryGrid5;
  const QString text = QStringLiteral("text");
  // Gives a button and its menu item the same texts; a null menuItem adds the button's alone, as
  // for B_Localiza.
  auto both = [&](const char* button, const char* menuItem, const widgets::Texts& texts) {
    t.add(QString::fromLatin1(button), text, texts);
    if (menuItem) t.add(QString::fromLatin1(menuItem), text, texts);
  };
  both("B_Novo", "Novo1",
       {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")});
  both("B_Altera", "Altera1",
       {QStringLiteral("&Altera"), QStringLiteral("&Edita"), QStringLiteral("&Edit")});
  both("B_Exclui", "Exclui1",
       {QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete")});
  both("B_Localiza", nullptr,
       {QStringLiteral("&Localiza"), QStringLiteral("En&contra"), QStringLiteral("&Find")});
  both("B_Filtro", "Filtro1",
       {QStringLiteral("&Filtro"), QStringLiteral("&Filtro"), QStringLiteral("&Filter")});
  both("B_Print", "Imprime1",
       {QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print")});
  both("B_Sair", "Sair1",
       {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
  t.addMessage(QStringLiteral("IDS_0"),
               {QStringLiteral("Listagem "), QStringLiteral("Listado"), QStringLiteral("Report")});
  t.apply();
  // translateMessageBoxes dereferences messageTexts_, so the object is created first. The direct
  // call sets the starting language, since the connection made after it only serves later changes.
  messageTexts_ = std::make_unique<widgets::MessageTexts>();
  translateMessageBoxes(t.language());
  connect(&t, &widgets::Translation::languageChanged, this,
          [this](int language) { translateMessageBoxes(language); });

  setKeyPolicy(keyPolicy());

  ListaCriada = true;
}

// MainTable is a child object that Qt deletes in the QObject destructor, after this class's
// members are gone, so it is closed here while they still exist.
TF_EntryGrid5::~TF_EntryGrid5() {
  guarded([this] { MainTable->close(); });
}

// With Spanish active, error becomes "Error" but confirmation stays "Confirmação", its Spanish
// text being empty. The English text is empty for all seven, so English shows the Portuguese ones.
void TF_EntryGrid5::translateMessageBoxes(int language) {
  // An empty Spanish or English text keeps the Portuguese one.
  auto in = [language](const char* pt, const char* es) {
    return widgets::Texts{QString::fromUtf8(pt), QString::fromUtf8(es), QString()}.in(language);
  };
  widgets::MessageTexts& m = *messageTexts_;
  m.confirmation = in("Confirmação", "");
  m.error = in("Erro", "Error");
  m.information = in("Informação", "Informacíon");
  m.warning = in("Advertência", "");
  m.yes = in("&Sim", "&Si");
  m.no = in("&Não", "&No");
  m.cancel = in("Cancela", "Cancela");
}

void TF_EntryGrid5::readRights() {
  frame::editor::readRights(*this, *MainTable, NO_Insert, NO_Update, NO_Delete);
}

void TF_EntryGrid5::FormShow() {
  guarded([this] {
    // The criteria set is opened first because B_FiltroClick copies from it. Rights and rows must
    // both be known before Ativa_Desativa_Botoes reads them.
    Q_Criterio_Filtro2->open();
    QApplication::processEvents();
    readRights();
    MainTable->open();
    Ativa_Desativa_Botoes();
  });
}

void TF_EntryGrid5::FormClose() { Q_Criterio_Filtro2->close(); }

void TF_EntryGrid5::done(int r) {
  FormClose();
  TF_Global_Form::done(r);
}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
  // A hidden button keeps its enabled state, and its menu item below copies that state unchanged.
  auto set = [this](QToolButton* b, bool on) {
    if (shown(ToolBar1, b)) b->setEnabled(on);
  };
  set(B_Novo, !NO_Insert);
  // With an open but empty result, B_Novo follows the insert right alone, while B_Altera, B_Print
  // and B_Exclui go off if shown. Testing active() first keeps isEmpty() from being asked of a
  // closed query.
  const bool rows = MainTable->active() && !MainTable->isEmpty();
  set(B_Altera, rows);
  set(B_Print, rows);
  set(B_Exclui, rows && !NO_Delete);
  Novo1->setEnabled(B_Novo->isEnabled());
  Altera1->setEnabled(B_Altera->isEnabled());
  Exclui1->setEnabled(B_Exclui->isEnabled());
  Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::B_SairClick() { close(); }

void TF_EntryGrid5::B_LocalizaClick() {
  // Leaving the focused control finishes a pending edit.
  if (QWidget* f = focusWidget()) f->clearFocus();
}

void TF_EntryGrid5::B_PrintClick() {
  // The conference listing, always of the translated kind; without a grid nothing
  // is printed.
  const QString title = TituloListagem();
  if (Grid)
    frame::ImprimeListagemGrid(Grid, title, frame::ListingKind::DataGrid5, this);
  else if (cxGridTV)
    frame::ImprimeListagemGrid(cxGridTV, title, frame::ListingKind::TableView, this);
  else if (cxGridBandTV)
    frame::ImprimeListagemGrid(cxGridBandTV, title, frame::ListingKind::BandedTableView, this);
}

QString TF_EntryGrid5::TituloListagem() const {
  return siLang_F_EntryGrid5->message(QStringLiteral("IDS_0")) + windowTitle();
}

void TF_EntryGrid5::CopiaCriteriosFiltro(data::DataSet& origem, data::DataSet& destino) {
  TF_FiltroGlobal2::CopiaCriterios(origem, destino);
}

void TF_EntryGrid5::B_FiltroClick() {
  F_FiltroGlobal2 = new TF_FiltroGlobal2(this);
  // Deletes the dialog and clears the pointer however the method is left, including by an
  // exception from Filtro, so the member is not left dangling.
  struct Release {
    TF_EntryGrid5* w;
    ~Release() {
      delete w->F_FiltroGlobal2;
      w->F_FiltroGlobal2 = nullptr;
    }
  } release{this};
  CopiaCriteriosFiltro(*Q_Criterio_Filtro2, *F_FiltroGlobal2->Q_Criterio);
  F_FiltroGlobal2->Filtro(*MainTable);
  // Copied back only after OK; a cancelled dialog leaves the earlier criteria for the next click.
  if (F_FiltroGlobal2->OK) CopiaCriteriosFiltro(*F_FiltroGlobal2->Q_Criterio, *Q_Criterio_Filtro2);
}

void TF_EntryGrid5::CliqueTitulo(widgets::DbGrid* grid, const QString& fieldName) {
  frame::OrdenaGridPorTitulo(grid, fieldName, QString(), true);
}

void TF_EntryGrid5::CliqueTituloCxGrid(widgets::DbGrid* view, const QString& /*fieldName*/) {
  if (!view) return;
  const QString field = view->currentFieldName();
  if (field.isEmpty()) return;
  // Each view has its own entry. A new one holds no matching field, so the first click on a column
  // gives ASC, the second DESC and the third ASC; another column starts again at ASC.
  SortState& s = sorted_[view];
  const bool wasAscending = s.ascending && s.field.compare(field, Qt::CaseInsensitive) == 0;
  // The sort state changes only when this returns true, so a refused column or an exception leaves
  // the next direction as it was.
  if (!frame::OrdenaGridPorTitulo(
          view, field, wasAscending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"), true))
    return;
  // One sorted column per view; the focused column stays focused.
  s.field = field;
  s.ascending = !wasAscending;
  const QModelIndex at = view->currentIndex();
  // Without a current cell after the reopening, row 0 is the fallback; an invalid target index
  // leaves the focus alone.
  const QModelIndex to =
      view->gridModel()->index(at.isValid() ? at.row() : 0, view->gridModel()->sectionOf(field));
  if (to.isValid()) view->setCurrentIndex(to);
}
