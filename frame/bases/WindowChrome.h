#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <QToolButton>
#include <exception>

#include "platform/widgets/EventErrors.h"

class QWidget;

// What the frame's windows wire up the same way: the guard of their click handlers
// and the window popup menu (items whose shortcuts work in the whole window, shown
// on a right click anywhere in it).
namespace frame {

// Runs a handler from a click; a failure goes to the application's error handler.
template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (...) {
    widgets::raiseLater(std::current_exception());
  }
}

// An item of the window's popup menu: its shortcut (when there is one) works in the
// whole window, and it clicks `button` (when given).
QAction* windowItem(QWidget* window, QMenu* menu, const char* name, const QString& caption,
                    const QKeySequence& key, QToolButton* button = nullptr);

// The window's popup menu opens on a right click anywhere in the window.
void popupOnWindow(QWidget* window, QMenu* menu);

// The set-up the single window bases share: resizable, with system menu, minimise,
// maximise and close; the exit button B_Sair (tool tip `dicaSair`) and the window
// menu PopupMenu3 whose item Sair1 (`textoSair1`, Esc) runs the window's Sair1Click.
template <class Janela>
void MontaJanelaUnica(Janela& w, const QString& dicaSair, const QString& textoSair1) {
  w.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
  w.setSizeGripEnabled(true);

  Janela* p = &w;
  w.B_Sair = w.addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), dicaSair);
  QObject::connect(w.B_Sair, &QToolButton::clicked, p, [p] { p->B_SairClick(); });

  w.PopupMenu3 = new QMenu(p);
  w.PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
  w.Sair1 = windowItem(p, w.PopupMenu3, "Sair1", textoSair1, QKeySequence(Qt::Key_Escape));
  QObject::connect(w.Sair1, &QAction::triggered, p, [p] { p->Sair1Click(); });
  popupOnWindow(p, w.PopupMenu3);
}

}  // namespace frame
