/*
 * Runs a modal window that inserts, edits or shows a row of a data::Query owned by the caller, and
 * deletes one without opening the window. Each entry operation stores the query in MainTable,
 * which the record operations and handlers then use, so it must be set before them and stay alive
 * until the window closes. Buttons, menu items and shortcuts meet in the click handlers, which
 * save through Grava(). Closing passes through done(), where FormClose() may refuse it.
 */
#include "frame/C_DetailGrid2.h"

#include <QAction>
#include <QMenu>
#include <QShowEvent>
#include <QToolButton>

#include "data/Query.h"
#include "frame/Funcoes.h"
#include "widgets/Dialogs.h"
#include "widgets/EventErrors.h"

namespace {

// Runs a handler from a click; a failure goes to the application's error handler.
template <class F>
void guarded(F&& f) {
  // Nothing may unwind from here into Qt's signal delivery, so the exception is captured and
  // passed on through raiseLater().
  try {
    f();
  } catch (...) {
    widgets::raiseLater(std::current_exception());
  }
}

}  // namespace

widgets::KeyPolicy TF_DetailGrid2::keyPolicy() {
  widgets::KeyPolicy p;
  p.grid = widgets::GridEnter::NextColumn;
  p.memo = widgets::MemoEnter::LineBreak;
  return p;
}

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent) : TF_Global_Form(parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint);

  B_Novo = addToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                         QStringLiteral("Grava e insere um novo registro"));
  B_Grava = addToolButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                          QStringLiteral("Grava e fecha a tela"));
  B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                         QStringLiteral("Fechar a tela"));
  connect(B_Novo, &QToolButton::clicked, this, [this] { guarded([this] { B_NovoClick(); }); });
  connect(B_Grava, &QToolButton::clicked, this, [this] { guarded([this] { B_GravaClick(); }); });
  connect(B_Sair, &QToolButton::clicked, this, [this] { guarded([this] { B_SairClick(); }); });

  auto item = [this](QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& key) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WindowShortcut);
    }
    // The action is added to the window as well as to the menu, so its shortcut works while the
    // popup menu is hidden.
    addAction(a);
    return a;
  };
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Novo1 = item(PopupMenu1, "Novo1", QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
  Grava1 = item(PopupMenu1, "Grava1", QStringLiteral("&Grava"), QKeySequence(Qt::CTRL | Qt::Key_S));
  Sair1 = item(PopupMenu1, "Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
  // The menu items click the buttons instead of calling the handlers: click() does nothing on a
  // disabled button, and the handler runs inside guarded() either way.
  connect(Novo1, &QAction::triggered, B_Novo, &QToolButton::click);
  connect(Grava1, &QAction::triggered, B_Grava, &QToolButton::click);
  connect(Sair1, &QAction::triggered, B_Sair, &QToolButton::click);

  // Descendants attach these to their sub-grids.
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  Adiciona1 = PopupMenu2->addAction(QStringLiteral("&Adiciona"));
  Adiciona1->setObjectName(QStringLiteral("Adiciona1"));
  Adiciona1->setShortcut(QKeySequence(Qt::Key_Insert));
  Modifica1 = PopupMenu2->addAction(QStringLiteral("&Modifica"));
  Modifica1->setObjectName(QStringLiteral("Modifica1"));
  Modifica1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
  Exclui1 = PopupMenu2->addAction(QStringLiteral("&Exclui"));
  Exclui1->setObjectName(QStringLiteral("Exclui1"));
  Exclui1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  // With WidgetShortcut these keys act only while the widget that holds the action has the focus,
  // so they are not keys of the whole window.
  for (QAction* a : {Adiciona1, Modifica1, Exclui1}) a->setShortcutContext(Qt::WidgetShortcut);

  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });

  // During construction this resolves to this class's keyPolicy(); a descendant's own version
  // takes no part here.
  setKeyPolicy(keyPolicy());
  // A do-nothing default keeps OnCommit callable when nobody assigns it, since calling an empty
  // std::function throws.
  OnCommit = [](bool) {};
}

TF_DetailGrid2::~TF_DetailGrid2() = default;

// --- rights and view-only states -------------------------------------------

namespace ed = frame::editor;

// Dereferences MainTable, so the entry operations assign it first.
void TF_DetailGrid2::readRights() {
  const DireitosJanela d = ed::rights(*this, *MainTable);
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
}

// --- entry operations -------------------------------------------------------

void TF_DetailGrid2::runModal() {
  // Blocks until done() lets the window close. The cancel comes afterwards, for a row that is
  // still open by then.
  exec();
  ed::cancelOpenRow(MainTable);
}

void TF_DetailGrid2::NovoRegistro(data::Query& mtable) {
  MainTable = &mtable;
  readRights();
  // The window object can be used for several runs, so the view-only state of an earlier one is
  // lifted before this one starts.
  viewOnly_.restore();
  saveObjectsNow_ = false;
  Novo();
  runModal();
}

void TF_DetailGrid2::AlteraRegistro(data::Query& mtable) {
  MainTable = &mtable;
  readRights();
  viewOnly_.restore();
  // Without the right to update, the window still opens, but showEvent() turns it view-only. The
  // switch waits for the show, so only a flag is set here.
  saveObjectsNow_ = NO_Update;
  Altera();
  runModal();
}

void TF_DetailGrid2::ConsultaRegistro(data::Query& mtable) {
  MainTable = &mtable;
  B_Grava->setEnabled(false);
  B_Novo->setEnabled(false);
  Grava1->setEnabled(false);
  Novo1->setEnabled(false);
  // The destructor enables the four controls again even when exec() throws; otherwise the next
  // insert or edit on this window would find them disabled.
  struct Enable {
    TF_DetailGrid2* w;
    ~Enable() {
      w->B_Grava->setEnabled(true);
      w->B_Novo->setEnabled(true);
      w->Grava1->setEnabled(true);
      w->Novo1->setEnabled(true);
    }
  } enable{this};
  exec();
}

void TF_DetailGrid2::ExcluiRegistro(data::Query& mtable) {
  if (widgets::Dialogs::message(widgets::MsgIcon::Confirmation, QString(),
                                QStringLiteral("Deseja excluir registro?"),
                                widgets::MsgButtons::YesNo) != widgets::MsgResult::Yes)
    return;
  // Reached only after a Yes, so a declined deletion leaves MainTable as it was.
  MainTable = &mtable;
  ed::remove(mtable, OnCommit);
}

// --- record operations ------------------------------------------------------

void TF_DetailGrid2::Novo() { MainTable->append(); }

void TF_DetailGrid2::Altera() { ed::edit(*MainTable); }

void TF_DetailGrid2::Grava() {
  // Runs before the save because a shortcut such as Ctrl+S leaves the focus in the field being
  // edited, whose exit handling has not run yet.
  ExecutaOnExit();
  ed::save(*MainTable, OnCommit);
}

void TF_DetailGrid2::Cancela() { ed::cancelAll(MainTable); }

void TF_DetailGrid2::ExecutaOnExit() { ed::runFocusedExit(this); }

// --- handlers ---------------------------------------------------------------

void TF_DetailGrid2::B_NovoClick() {
  Grava();
  Novo();
  if (!viewOnly_.showSuspended()) FormShow();
}

void TF_DetailGrid2::B_GravaClick() {
  // An exception here skips close(), so the window stays open with the row that was not saved.
  Grava();
  close();
}

void TF_DetailGrid2::B_SairClick() { close(); }

void TF_DetailGrid2::FormShow() {
  // setFocus() can run focus handlers at once. Their exceptions are dropped, since placing the
  // focus is a convenience that must not stop the showing or the new row.
  try {
    if (FirstTabField && FirstTabField->isEnabled() &&
        FirstTabField->focusPolicy() != Qt::NoFocus)
      FirstTabField->setFocus();
  } catch (...) {
  }
}

void TF_DetailGrid2::showEvent(QShowEvent* e) {
  TF_Global_Form::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimized
  // window, and are passed over. Clearing the flag makes the view-only switch happen once per
  // AlteraRegistro().
  if (!e->spontaneous() && saveObjectsNow_) {
    raise();
    viewOnly_.activate(this, B_Sair, Sair1);
    saveObjectsNow_ = false;
  }
}

// False keeps the window open. The two callbacks let the question save through Grava() or drop the
// changes through Cancela().
bool TF_DetailGrid2::FormClose() {
  return ed::confirmClose(MainTable, NO_Update,
                          QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                          [this] { Grava(); }, [this] { Cancela(); });
}

// The dialog's closing ends here, whether by button, Escape or close(). Returning without the base
// call leaves the window visible and the loop of exec() running.
void TF_DetailGrid2::done(int r) {
  try {
    if (!FormClose()) return;
  } catch (...) {
    // A failed save keeps the window open.
    widgets::raiseLater(std::current_exception());
    return;
  }
  TF_Global_Form::done(r);
}
