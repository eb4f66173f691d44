#include "frame/bases/C_DetailGrid2.h"

#include <QAction>
#include <QMenu>
#include <QShowEvent>
#include <QToolButton>

#include "platform/data/Query.h"
#include "frame/bases/C_Global_Form5.h"
#include "frame/routines/Funcoes.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/Translation.h"

namespace ed = frame::editor;

widgets::KeyPolicy TF_DetailGrid2::keyPolicy() { return ed::recordKeyPolicy(); }

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent) : TF_Global_Form(parent) {
  ed::buildEditorWindow(*this,
                        {QStringLiteral("Grava e insere um novo registro"),
                         QStringLiteral("Grava e fecha a tela"), QStringLiteral("Fechar a tela")},
                        QKeySequence(Qt::ALT | Qt::Key_Return));

  // The menu follows the language; the toolbar and the questions stay Portuguese.
  siLang_F_DetailGrid2 = frame::attachTranslation(this, QStringLiteral("siLang_F_DetailGrid2"));
  widgets::Translation& t = *siLang_F_DetailGrid2;
  const QString text = QStringLiteral("text");
  t.add(QStringLiteral("Novo1"), text,
        {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")});
  t.add(QStringLiteral("Grava1"), text, {QStringLiteral("&Grava"), {}, {}});
  t.add(QStringLiteral("Sair1"), text,
        {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
  t.add(QStringLiteral("Adiciona1"), text,
        {QStringLiteral("&Adiciona"), QStringLiteral("&Añade"), QStringLiteral("&Adds")});
  t.add(QStringLiteral("Modifica1"), text, {QStringLiteral("&Modifica"), {}, {}});
  t.add(QStringLiteral("Exclui1"), text,
        {QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete")});
  t.apply();

  setKeyPolicy(keyPolicy());
  OnCommit = [](bool) {};
}

TF_DetailGrid2::~TF_DetailGrid2() = default;

// --- rights and view-only states -------------------------------------------

void TF_DetailGrid2::readRights() {
  ed::readRights(JanelaDireitos ? *JanelaDireitos : *this, *MainTable, NO_Insert, NO_Update,
                 NO_Delete);
}

// --- entry operations -------------------------------------------------------

void TF_DetailGrid2::runModal() {
  exec();
  ed::cancelOpenRow(MainTable);
}

void TF_DetailGrid2::NovoRegistro(data::Query& mtable) {
  MainTable = &mtable;
  readRights();
  viewOnly_.begin(false);
  Novo();
  editado_.take(mtable);
  runModal();
}

void TF_DetailGrid2::AlteraRegistro(data::Query& mtable) {
  MainTable = &mtable;
  readRights();
  viewOnly_.begin(NO_Update);
  Altera();
  editado_.take(mtable);
  runModal();
}

void TF_DetailGrid2::ConsultaRegistro(data::Query& mtable) {
  MainTable = &mtable;
  editado_.clear();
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
  ed::remove(mtable, OnCommit);
}

// --- record operations ------------------------------------------------------

void TF_DetailGrid2::Novo() { MainTable->append(); }

void TF_DetailGrid2::Altera() { ed::edit(*MainTable); }

void TF_DetailGrid2::Grava() {
  ExecutaOnExit();
  ed::save(*MainTable, OnCommit);
}

void TF_DetailGrid2::Cancela() { editado_.revert(MainTable); }

void TF_DetailGrid2::ExecutaOnExit() { ed::runFocusedExit(this); }

// --- handlers ---------------------------------------------------------------

void TF_DetailGrid2::B_NovoClick() {
  Grava();
  Novo();
  editado_.take(*MainTable);
  if (!viewOnly_.showSuspended()) FormShow();
}

void TF_DetailGrid2::B_GravaClick() {
  Grava();
  close();
}

void TF_DetailGrid2::B_SairClick() { close(); }

void TF_DetailGrid2::FormShow() {
  try {
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->focusPolicy() != Qt::NoFocus)
      FirstTabField->setFocus();
  } catch (...) {
  }
}

void TF_DetailGrid2::showEvent(QShowEvent* e) {
  TF_Global_Form::showEvent(e);
  viewOnly_.shown(e, this, B_Sair, Sair1);
}

bool TF_DetailGrid2::FormClose() {
  return ed::confirmClose(
      MainTable, NO_Update, QStringLiteral("Dados alterados. Deseja gravar o registro?"),
      [this] { Grava(); }, [this] { Cancela(); });
}

void TF_DetailGrid2::done(int r) {
  if (ed::closeAllowed([this] { return FormClose(); }, [this] { Cancela(); }))
    TF_Global_Form::done(r);
}
