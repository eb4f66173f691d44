/*
 * Runs a modal editor on one row of a query owned by the caller, and reorders a grid's query by
 * rewriting the end of its statement. NovoRegistro and AlteraRegistro store the query in
 * MainTable, read the rights, open the row, let editado_ note it and then block until the window
 * closes. Closing passes through done() and FormClose, which receives the save, undo and
 * finish-edit steps as callbacks. Novo, Altera and Grava dereference MainTable, so an entry
 * operation has to set it first.
 */
#include "frame/bases/C_DetailGrid5.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QShowEvent>
#include <QToolButton>

#include "platform/data/Query.h"
#include "frame/bases/C_Global_Form5.h"
#include "frame/routines/Funcoes.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/Translation.h"

namespace ed = frame::editor;

namespace {

const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");
const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");

struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Doubles a quote inside the name so that it cannot end the quoted identifier early: A"B becomes
// "A""B".
QString quotedName(QString f) {
  f.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + f + QLatin1Char('"');
}

}  // namespace

namespace frame {

// A later click replaces the earlier order: with the lines SELECT, marker, ORDER BY "A", field B
// and suffix " DESC", the cut at index 1 leaves SELECT, and the result is SELECT, marker, ORDER BY
// "B" DESC. Whatever follows the marker is dropped, so nothing that must survive may stand there.
QStringList OrdenaLinhasPorTitulo(const QStringList& sql, const QString& field,
                                  const QString& suffix, bool whereOnlyWhenAbsent) {
  QStringList out = sql;
  int marker = -1;
  for (int i = int(out.size()) - 1; i >= 1; --i)
    if (out[i].contains(kOrderMarker)) {
      marker = i;
      break;
    }
  if (marker > 0)
    out = out.mid(0, marker);
  else if (!whereOnlyWhenAbsent || !out.join(QLatin1Char('\n')).contains(kWhereMarker))
    out << kWhereMarker;
  // At least one line precedes the marker here, so the next call finds it at index 1 or later and
  // adds no further WHERE marker.
  out << kOrderMarker << QStringLiteral("ORDER BY ") + quotedName(field) + suffix;
  return out;
}

bool OrdenaGridPorTitulo(widgets::DbGrid* grid, const QString& field, const QString& suffix,
                         bool whereOnlyWhenAbsent) {
  auto* q = grid ? qobject_cast<data::Query*>(grid->dataSet()) : nullptr;
  // Only a column of the query's own: the name goes into the statement.
  if (!q || field.isEmpty() || !q->findField(field)) return false;
  BusyCursor busy;
  // fieldName() gives the query's own spelling, which matters because a quoted name is
  // case-sensitive in SQL. It is read before setSql runs, while the fields of the old result still
  // exist.
  q->setSql(OrdenaLinhasPorTitulo(q->sql(), q->findField(field)->fieldName(), suffix,
                                  whereOnlyWhenAbsent));
  q->open();
  return true;
}

}  // namespace frame

widgets::KeyPolicy TF_DetailGrid5::keyPolicy() { return ed::recordKeyPolicy(); }

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : TF_Global_Form(parent) {
  // Single border: system menu and minimise, not resizable.
  ed::buildEditorWindow(
      *this,
      {QStringLiteral("Gravar e inserir um registro"), QStringLiteral("Gravar e fechar a tela"),
       QStringLiteral("Fechar a janela")},
      QKeySequence(Qt::Key_Return));
  setSizeGripEnabled(false);

  siLang_F_DetailGrid5 = frame::attachTranslation(this, QStringLiteral("siLang_F_DetailGrid5"));
  widgets::Translation& t = *siLang_F_DetailGrid5;
  const QString text = QStringLiteral("text");
  const widgets::Texts novo{QStringLiteral("&Novo"), QStringLiteral("&Nuevo"),
                            QStringLiteral("&New")};
  const widgets::Texts grava{QStringLiteral("&Grava"), {}, {}};
  const widgets::Texts sair{QStringLiteral("&Sair"), QStringLiteral("&Salir"),
                            QStringLiteral("E&xit")};
  t.add(QStringLiteral("B_Novo"), text, novo);
  t.add(QStringLiteral("B_Grava"), text, grava);
  t.add(QStringLiteral("B_Sair"), text, sair);
  t.add(QStringLiteral("Novo1"), text, novo);
  t.add(QStringLiteral("Grava1"), text, grava);
  t.add(QStringLiteral("Sair1"), text, sair);
  t.add(QStringLiteral("Adiciona1"), text,
        {QStringLiteral("&Adiciona"), QStringLiteral("&Añade"), QStringLiteral("&Adds")});
  t.add(QStringLiteral("Modifica1"), text, {QStringLiteral("&Modifica"), {}, {}});
  t.add(QStringLiteral("Exclui1"), text,
        {QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete")});
  t.addMessage(QStringLiteral("IDS_0"), {QStringLiteral("Deseja excluir registro?"),
                                         QStringLiteral("Desea borrar el registro?"),
                                         QStringLiteral("Do you delete record?")});
  t.addMessage(
      QStringLiteral("IDS_1"),
      {QStringLiteral("Dados alterados. Deseja gravar o registro?"),
       QStringLiteral("Desea gravar el registro?"), QStringLiteral("Do you save record?")});
  t.apply();

  setKeyPolicy(keyPolicy());
  OnCommit = [](bool) {};
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

void TF_DetailGrid5::readRights() {
  ed::readRights(*this, *MainTable, NO_Insert, NO_Update, NO_Delete);
}

// --- entry operations -------------------------------------------------------

void TF_DetailGrid5::runModal() {
  exec();
  ed::cancelOpenRow(MainTable);
}

// The order matters: readRights and Novo use MainTable, and take must follow Novo to note the
// appended row instead of the one that was current before.
void TF_DetailGrid5::NovoRegistro(data::Query& mtable) {
  MainTable = &mtable;
  readRights();
  viewOnly_.begin(false);
  Novo();
  editado_.take(mtable);
  runModal();
}

void TF_DetailGrid5::AlteraRegistro(data::Query& mtable) {
  MainTable = &mtable;
  readRights();
  viewOnly_.begin(NO_Update);
  Altera();
  editado_.take(mtable);
  runModal();
}

void TF_DetailGrid5::ConsultaRegistro(data::Query& mtable) {
  MainTable = &mtable;
  editado_.clear();
  // Captures the four enabled states before they are switched off and puts them back when the
  // scope ends, also on an exception; QPointer skips a control deleted meanwhile.
  struct Kept {
    QPointer<QToolButton> grava, novo;
    QPointer<QAction> grava1, novo1;
    bool gravaOn, novoOn, grava1On, novo1On;
    ~Kept() {
      if (grava) grava->setEnabled(gravaOn);
      if (novo) novo->setEnabled(novoOn);
      if (grava1) grava1->setEnabled(grava1On);
      if (novo1) novo1->setEnabled(novo1On);
    }
  } kept{B_Grava,
         B_Novo,
         Grava1,
         Novo1,
         B_Grava->isEnabled(),
         B_Novo->isEnabled(),
         Grava1->isEnabled(),
         Novo1->isEnabled()};
  B_Grava->setEnabled(false);
  B_Novo->setEnabled(false);
  Grava1->setEnabled(false);
  Novo1->setEnabled(false);
  exec();
}

// Without the question only a Retorno of Yes deletes, so passing false alone does nothing, the
// default being None. With the question, the answer overwrites whatever Retorno held.
void TF_DetailGrid5::ExcluiRegistro(data::Query& mtable, bool Pergunta,
                                    widgets::MsgResult Retorno) {
  if (Pergunta)
    Retorno = widgets::Dialogs::message(widgets::MsgIcon::Confirmation, QString(),
                                        siLang_F_DetailGrid5->message(QStringLiteral("IDS_0")),
                                        widgets::MsgButtons::YesNo);
  if (Retorno != widgets::MsgResult::Yes) return;
  MainTable = &mtable;
  ed::remove(mtable, OnCommit);
}

// --- record operations ------------------------------------------------------

void TF_DetailGrid5::Novo() { MainTable->append(); }

void TF_DetailGrid5::Altera() { ed::edit(*MainTable); }

void TF_DetailGrid5::Grava() { ed::save(*MainTable, OnCommit); }

void TF_DetailGrid5::Cancela() { editado_.revert(MainTable); }

void TF_DetailGrid5::ExecutaOnExit() { ed::runFocusedExit(this); }

void TF_DetailGrid5::CliqueTitulo(widgets::DbGrid* grid, const QString& fieldName) {
  frame::OrdenaGridPorTitulo(grid, fieldName, QString(), false);
}

// --- handlers ---------------------------------------------------------------

void TF_DetailGrid5::B_NovoClick() {
  // The focused field is finished first so that its value is part of the save. If Grava throws,
  // Novo is not reached and no new row is appended.
  ExecutaOnExit();
  TF_DetailGrid5::Grava();
  TF_DetailGrid5::Novo();
  // Moves the undo to the new row; otherwise Cancela would still aim at the row just saved.
  editado_.take(*MainTable);
  if (!viewOnly_.showSuspended()) FormShow();
}

void TF_DetailGrid5::B_GravaClick() {
  ExecutaOnExit();
  TF_DetailGrid5::Grava();
  close();
}

void TF_DetailGrid5::B_SairClick() { close(); }

void TF_DetailGrid5::FormShow() {
  if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->focusPolicy() != Qt::NoFocus)
    FirstTabField->setFocus();
}

// Spontaneous show events, such as a restore from minimised, do not choose the start control.
// firstTabTaken_ makes the choice once, so reopening the window does not replace it with the
// control focused last.
void TF_DetailGrid5::showEvent(QShowEvent* e) {
  if (!e->spontaneous() && !firstTabTaken_) {
    // The control the window was built to start on, unless the descendant chose one.
    firstTabTaken_ = true;
    if (!FirstTabField) FirstTabField = focusWidget();
  }
  TF_Global_Form::showEvent(e);
  viewOnly_.shown(e, this, B_Sair, Sair1);
}

bool TF_DetailGrid5::FormClose() {
  return ed::confirmClose(
      MainTable, NO_Update, siLang_F_DetailGrid5->message(QStringLiteral("IDS_1")),
      [this] { TF_DetailGrid5::Grava(); }, [this] { Cancela(); }, [this] { ExecutaOnExit(); });
}

// In QDialog, accept(), reject() and the Escape key end here, so one check covers them; when it
// refuses, the base done() is not called and exec() keeps running.
void TF_DetailGrid5::done(int r) {
  if (ed::closeAllowed([this] { return FormClose(); }, [this] { Cancela(); }))
    TF_Global_Form::done(r);
}
