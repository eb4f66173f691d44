#pragma once

#include "frame/bases/C_Global_Form.h"
#include "platform/widgets/Translation.h"

// The plain window base of the translated windows: the toolbar frame of
// TF_Global_Form with the separator panel Panel_Separator_1 at the bottom of the
// toolbar. Translated descendants make their translation component with
// addTranslation; it follows the data module's language.
class TF_Global_Form5 : public TF_Global_Form {
  Q_OBJECT
 public:
  explicit TF_Global_Form5(QWidget* parent = nullptr);

  QWidget* Panel_Separator_1 = nullptr;

  // A translation component (siLang_...) named `name` over this window, set to the
  // active language and following the language dispatcher.
  widgets::Translation* addTranslation(const QString& name);
};

namespace frame {
// The same for any window: the component follows DataModule_Library's dispatcher
// when there is one.
widgets::Translation* attachTranslation(QWidget* window, const QString& name);
}  // namespace frame
