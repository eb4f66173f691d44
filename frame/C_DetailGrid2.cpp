#include "frame/C_DetailGrid2.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QShowEvent>
#include <QToolButton>

#include "data/Query.h"
#include "data/Session.h"
#include "frame/Funcoes.h"
#include "widgets/DataSource.h"
#include "widgets/DbControls.h"
#include "widgets/DbGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/EventErrors.h"

namespace {

// Runs a handler from a click; a failure goes to the application's error handler.
template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (...) {
    widgets::raiseLater(std::current_exception());
  }
}

bool editing(const data::DataSet& ds) {
  const auto s = ds.state();
  return s == data::DataSetState::Edit || s == data::DataSetState::Insert;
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
    addAction(a);
    return a;
  };
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Novo1 = item(PopupMenu1, "Novo1", QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
  Grava1 = item(PopupMenu1, "Grava1", QStringLiteral("&Grava"), QKeySequence(Qt::CTRL | Qt::Key_S));
  Sair1 = item(PopupMenu1, "Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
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
  for (QAction* a : {Adiciona1, Modifica1, Exclui1}) a->setShortcutContext(Qt::WidgetShortcut);

  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });

  setKeyPolicy(keyPolicy());
  OnCommit = [](bool) {};
}

TF_DetailGrid2::~TF_DetailGrid2() = default;

// --- rights and saved states ------------------------------------------------

void TF_DetailGrid2::readRights() {
  const DireitosJanela d =
      LeDireitosJanela(MainTable->session(), QString::fromLatin1(metaObject()->className()));
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
}

void TF_DetailGrid2::restoreSavedStates() {
  if (savedCount_ <= 0) return;
  showHandlerSuspended_ = false;
  for (const SavedState& st : saved_) {
    if (!st.object) continue;
    switch (st.kind) {
      case SavedKind::Button: static_cast<QToolButton*>(st.object.data())->setEnabled(st.value); break;
      case SavedKind::Action: static_cast<QAction*>(st.object.data())->setEnabled(st.value); break;
      case SavedKind::Grid: static_cast<widgets::DbGrid*>(st.object.data())->setReadOnly(st.value); break;
      case SavedKind::Source:
        static_cast<widgets::DataSource*>(st.object.data())->setReadOnly(st.value);
        break;
    }
  }
  saved_.clear();
  savedCount_ = 0;
}

void TF_DetailGrid2::activateViewOnly() {
  if (!saveObjectsNow_) return;
  raise();
  // Entry 0: the show logic does not run while the window is view-only.
  showHandlerSuspended_ = true;
  savedCount_ = 1;
  saved_.clear();
  // Only controls of exactly these classes: specialised ones manage themselves.
  for (QToolButton* b : findChildren<QToolButton*>()) {
    if (b->metaObject() != &QToolButton::staticMetaObject || b == B_Sair) continue;
    saved_.push_back({b, SavedKind::Button, b->isEnabled()});
    b->setEnabled(false);
  }
  QList<QAction*> actions = this->actions();
  for (QMenu* m : findChildren<QMenu*>()) actions += m->actions();
  QSet<QAction*> seen;
  for (QAction* a : actions) {
    if (seen.contains(a)) continue;
    seen.insert(a);
    if (a->metaObject() != &QAction::staticMetaObject || a == Sair1 || a->menu()) continue;
    saved_.push_back({a, SavedKind::Action, a->isEnabled()});
    a->setEnabled(false);
  }
  for (widgets::DbGrid* g : findChildren<widgets::DbGrid*>()) {
    if (g->metaObject() != &widgets::DbGrid::staticMetaObject) continue;
    saved_.push_back({g, SavedKind::Grid, g->readOnly()});
    g->setReadOnly(true);
  }
  for (widgets::DataSource* d : findChildren<widgets::DataSource*>()) {
    if (d->metaObject() != &widgets::DataSource::staticMetaObject) continue;
    saved_.push_back({d, SavedKind::Source, d->readOnly()});
    d->setReadOnly(true);
  }
  savedCount_ += int(saved_.size());
  saveObjectsNow_ = false;
}

// --- entry operations -------------------------------------------------------

void TF_DetailGrid2::runModal() {
  exec();
  cancelOpenRow();
}

void TF_DetailGrid2::cancelOpenRow() {
  if (MainTable && editing(*MainTable)) MainTable->cancel();
}

void TF_DetailGrid2::NovoRegistro(data::Query& mtable) {
  MainTable = &mtable;
  readRights();
  restoreSavedStates();
  saveObjectsNow_ = false;
  Novo();
  runModal();
}

void TF_DetailGrid2::AlteraRegistro(data::Query& mtable) {
  MainTable = &mtable;
  readRights();
  restoreSavedStates();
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
  MainTable = &mtable;
  const data::Bookmark row = mtable.bookmark();
  bool deleted = false;
  {
    data::Transaction tx(mtable.session());
    try {
      mtable.deleteRecord();
      deleted = true;
      mtable.applyUpdates();
      OnCommit(true);
      tx.commit();
    } catch (...) {
      tx.rollback();
      // Only the deleted row comes back; the caller's other pending changes stay.
      if (deleted && mtable.cachedUpdates()) mtable.revertRecord(row);
      throw;
    }
  }
  mtable.commitUpdates();
}

// --- record operations ------------------------------------------------------

void TF_DetailGrid2::Novo() { MainTable->append(); }

void TF_DetailGrid2::Altera() {
  if (!editing(*MainTable)) MainTable->edit();
}

void TF_DetailGrid2::Grava() {
  ExecutaOnExit();
  data::Query& q = *MainTable;
  {
    data::Transaction tx(q.session());
    try {
      if (editing(q)) q.post();
      q.applyUpdates();
      OnCommit(false);
      tx.commit();
    } catch (...) {
      tx.rollback();
      // Back to editing with the user's values, to correct and save again.
      if (q.active() && !q.isEmpty()) Altera();
      throw;
    }
  }
  q.commitUpdates();
}

void TF_DetailGrid2::Cancela() {
  if (!MainTable) return;
  if (editing(*MainTable)) MainTable->cancel();
  MainTable->cancelUpdates();
}

void TF_DetailGrid2::ExecutaOnExit() { widgets::DbControl::runFocusedExit(this); }

// --- handlers ---------------------------------------------------------------

void TF_DetailGrid2::B_NovoClick() {
  Grava();
  Novo();
  if (!showHandlerSuspended_) FormShow();
}

void TF_DetailGrid2::B_GravaClick() {
  Grava();
  close();
}

void TF_DetailGrid2::B_SairClick() { close(); }

void TF_DetailGrid2::FormShow() {
  try {
    if (FirstTabField && FirstTabField->isEnabled() &&
        FirstTabField->focusPolicy() != Qt::NoFocus)
      FirstTabField->setFocus();
  } catch (...) {
  }
}

void TF_DetailGrid2::showEvent(QShowEvent* e) {
  TF_Global_Form::showEvent(e);
  if (!e->spontaneous()) activateViewOnly();
}

bool TF_DetailGrid2::FormClose() {
  if (!MainTable || NO_Update || !MainTable->cachedUpdates()) return true;
  if (!MainTable->updatesPending() && !RegistroAlterado(MainTable)) return true;
  switch (widgets::Dialogs::message(widgets::MsgIcon::Confirmation, QString(),
                                    QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                    widgets::MsgButtons::YesNoCancel)) {
    case widgets::MsgResult::Yes:
      Grava();
      return true;
    case widgets::MsgResult::No:
      Cancela();
      return true;
    default:
      return false;
  }
}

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
