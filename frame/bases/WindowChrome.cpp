/*
 * Adds popup menu items that also act as shortcuts and button clicks of their window.
 */
#include "frame/bases/WindowChrome.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

namespace frame {

QAction* windowItem(QWidget* window, QMenu* menu, const char* name, const QString& caption,
                    const QKeySequence& key, QToolButton* button) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  if (!key.isEmpty()) {
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
  }
  // An action held only by a closed popup menu does not fire its shortcut; the window must own it
  // too.
  window->addAction(a);
  // click() does nothing on a disabled button.
  if (button) QObject::connect(a, &QAction::triggered, button, &QToolButton::click);
  return a;
}

void popupOnWindow(QWidget* window, QMenu* menu) {
  window->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(window, &QWidget::customContextMenuRequested, window,
                   [window, menu](const QPoint& p) { menu->popup(window->mapToGlobal(p)); });
}

}  // namespace frame
