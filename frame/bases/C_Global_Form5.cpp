/*
 * Adds the separator strip to the base toolbar and makes translation components that start in the
 * dispatcher's active language and follow its changes.
 */
#include "frame/bases/C_Global_Form5.h"

#include <QVBoxLayout>

#include "frame/U_Datamodule_Library.h"

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : TF_Global_Form(parent) {
  Panel_Separator_1 = new QWidget(Panel_ToolBar);
  Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
  Panel_Separator_1->setFixedHeight(2);
  // The layout is vertical, so the strip lands below Bevel_Panel.
  toolBarLayout()->addWidget(Panel_Separator_1);
}

widgets::Translation* TF_Global_Form5::addTranslation(const QString& name) {
  return frame::attachTranslation(this, name);
}

namespace frame {

widgets::Translation* attachTranslation(QWidget* window, const QString& name) {
  auto* t = new widgets::Translation(window, window);
  t->setObjectName(name);
  if (DataModule_Library && DataModule_Library->siLangDispatcher_Main) {
    LangDispatcher* d = DataModule_Library->siLangDispatcher_Main;
    // The signal reports later changes only, so the current language has to be set by hand first.
    t->setLanguage(d->activeLanguage());
    QObject::connect(d, &LangDispatcher::languageChanged, t, &widgets::Translation::setLanguage);
  }
  return t;
}

}  // namespace frame
