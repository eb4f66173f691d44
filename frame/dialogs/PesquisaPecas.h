#pragma once

// The pieces every search dialog sets up the same way: the tool bar with OK and
// Cancela, the popup menus with their keys, the key handler and the query on the
// data module's session. The dialogs keep these pieces as public members of the same
// names, so the helpers take the dialog itself.

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QString>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "platform/data/Query.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/KeyNavigator.h"

namespace frame::pesquisa {

// The word as a LIKE pattern that matches it literally (backslash is the escape
// character PostgreSQL's LIKE uses by default).
QString EscapaLike(const QString& s);

// Keeps a grid's columns fitted to their content (the title and the rows), the last
// one taking what is left of the width; again whenever the rows or the grid's width
// change. Lives as long as the grid.
class AjusteColunas : public QObject {
 public:
  explicit AjusteColunas(QTableView* grade);
  // Few columns share the width equally, while every one still shows its content.
  void setRepartir(bool on);
  void ajusta();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QTableView* grade_;
  bool repartir_ = false;
  bool ajustando_ = false;
};

// The text a search grid shows in a cell of the column titled `coluna`: in a column
// of documents (a title with the word CGC, CNPJ or CPF: "CGC", "CNPJ/CPF") a CNPJ of
// 14 digits or a CPF of 11 is shown masked ("12.345.678/0001-90", "123.456.789-09");
// any other text, and every other column, as it is.
QString TextoDaCelula(const QString& coluna, const QString& texto);

// The delegate of a search grid: it draws (and sizes) each cell with TextoDaCelula of
// its column's title.
class DelegadoDocumentos : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The text the cell at `indice` shows.
  QString texto(const QModelIndex& indice) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override;
};

// Shows a grid's document columns as TextoDaCelula says. Display only: the data set,
// and so the value a search returns, keeps the bare digits.
void MascaraDocumentos(QTableView* grade);

// Runs a handler and hands what it throws to the application's exception handler.
void Guarda(QWidget* dono, const std::function<void()>& f);

// Makes sure `query` runs on the current "Data_Base" session: a new data module gets
// a new query, shown by `fonte`. Throws when the library is not loaded.
void LigaConsulta(QObject* dono, data::Query*& query, QPointer<data::Session>& sessao,
                  widgets::DataSource* fonte);

// Frees a dialog's grid, its source and its query, in that order (the grid and the
// source go before the query they show), and clears the pointers.
void Desmonta(widgets::DbGrid*& grade, widgets::DataSource*& fonte, data::Query*& query);

// Takes the form's tool bar (with B_OK and B_Cancela) and the hidden B_Tabela.
template <class Dialogo, class Form>
void MontaBarra(Dialogo& d, Form& ui) {
  d.ToolBar1 = ui.ToolBar1;
  d.B_OK = ui.B_OK;
  d.B_Cancela = ui.B_Cancela;
  d.B_Tabela = ui.B_Tabela;
  d.B_Tabela->hide();
}

// The window's popup menu (OK, Cancela, the search item `textoPesquisa`) on `grade`
// and the search panel's (Localizar) on Panel1.
template <class Dialogo>
void MontaMenus(Dialogo& d, const QString& textoPesquisa, QAbstractItemView* grade) {
  d.PopupMenu1 = new QMenu(&d);
  d.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  d.OK1 = d.PopupMenu1->addAction(QStringLiteral("OK"));
  d.OK1->setObjectName(QStringLiteral("OK1"));
  d.OK1->setShortcut(QKeySequence(Qt::Key_Return));
  d.Cancela1 = d.PopupMenu1->addAction(QStringLiteral("Cancela"));
  d.Cancela1->setObjectName(QStringLiteral("Cancela1"));
  d.Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
  d.Pesquisa1 = d.PopupMenu1->addAction(textoPesquisa);
  d.Pesquisa1->setObjectName(QStringLiteral("Pesquisa1"));
  d.Pesquisa1->setShortcut(QKeySequence(Qt::Key_F3));
  d.PopupMenu2 = new QMenu(&d);
  d.PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  d.Localizar1 = d.PopupMenu2->addAction(QStringLiteral("Localizar"));
  d.Localizar1->setObjectName(QStringLiteral("Localizar1"));
  d.Localizar1->setShortcut(QKeySequence(Qt::Key_Return));
  // The shortcuts are shown in the menus; the key handler runs them.
  for (QAction* a : {d.OK1, d.Cancela1, d.Pesquisa1, d.Localizar1})
    a->setShortcutContext(Qt::WidgetShortcut);
  QMenu* menu1 = d.PopupMenu1;
  QMenu* menu2 = d.PopupMenu2;
  QWidget* painel = d.Panel1;
  grade->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(
      grade, &QWidget::customContextMenuRequested, &d,
      [menu1, grade](const QPoint& p) { menu1->popup(grade->viewport()->mapToGlobal(p)); });
  painel->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(painel, &QWidget::customContextMenuRequested, &d,
                   [menu2, painel](const QPoint& p) { menu2->popup(painel->mapToGlobal(p)); });
}

// B_OK and B_Cancela run the dialog's handlers; OK1 and Cancela1 click them.
template <class Dialogo>
void LigaOkCancela(Dialogo& d) {
  Dialogo* p = &d;
  QObject::connect(d.B_OK, &QToolButton::clicked, p, [p] { Guarda(p, [p] { p->B_OKClick(); }); });
  QObject::connect(d.B_Cancela, &QToolButton::clicked, p,
                   [p] { Guarda(p, [p] { p->B_CancelaClick(); }); });
  QObject::connect(d.OK1, &QAction::triggered, d.B_OK, &QToolButton::click);
  QObject::connect(d.Cancela1, &QAction::triggered, d.B_Cancela, &QToolButton::click);
}

// Keys, seen before the focused control: Enter searches inside the search panel and
// picks the row elsewhere; Esc cancels; F3 searches when the panel is in use.
template <class Dialogo>
widgets::KeyNavigator* InstalaTeclas(Dialogo& d) {
  widgets::KeyPolicy politica;
  politica.enterMovesOn = false;
  auto* teclas = new widgets::KeyNavigator(&d, politica);
  Dialogo* p = &d;
  teclas->keyPress = [p](QKeyEvent* k) {
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        QWidget* f = p->focusWidget();
        if (p->Panel1->isVisible() && f && p->Panel1->isAncestorOf(f))
          p->Localizar1->trigger();
        else
          p->OK1->trigger();
        return true;
      }
      case Qt::Key_Escape:
        p->Cancela1->trigger();
        return true;
      case Qt::Key_F3:
        if (p->Pesquisa1->isEnabled()) p->Pesquisa1->trigger();
        return true;
      default:
        return false;
    }
  };
  return teclas;
}

}  // namespace frame::pesquisa
