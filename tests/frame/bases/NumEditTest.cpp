/*
 * Checks a numeric edit control that uses the comma as decimal separator and the point for
 * grouping. Parsing is tested on plain strings; typing, formatting and range checks run in a real
 * window with a second widget to take the focus. Moving the focus is what drives the control:
 * gaining it turns the text into the plain form, and losing it runs the range check, which may
 * pull the focus back. Beeps are counted, so a refused key shows up as a number.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "frame/bases/NumEdit.h"

namespace {

class CountingNumEdit : public TNumEdit {
 public:
  using TNumEdit::TNumEdit;
  int beeps = 0;

 protected:
  void beep() override { ++beeps; }
};

// The window is declared first because the other two members take it as parent in their
// initialisers; it also frees them.
struct Window {
  QWidget w;
  CountingNumEdit* num = new CountingNumEdit(&w);
  QWidget* other = new QWidget(&w);
  Window() {
    // A plain QWidget takes no focus by default, so without a policy the tests could not move the
    // focus away from the edit.
    other->setFocusPolicy(Qt::StrongFocus);
    auto* l = new QVBoxLayout(&w);
    l->addWidget(num);
    l->addWidget(other);
    w.show();
    // Focus changes take effect only in the active window, and the pending show events must be
    // handled before keys are sent.
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
  }
};

}  // namespace

TEST(TNumEdit, ParsesDigitsAndTheFirstSeparator) {
  // Points are skipped, so "1.5" is 15. A minus counts only in front ("12-3" is 123), and
  // separators after the first are dropped while their digits stay ("1,2,3" is 1.23).
  struct Case {
    QString text;
    double value;
  } cases[] = {{"12,5", 12.5}, {"-1.234,56", -1234.56},
               {"12-3", 123},  {"1,2,3", 1.23},
               {"-", 0},       {"", 0},
               {"abc", 0},     {",5", 0.5},
               {"1.5", 15},    {"-0", -0.0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(TNumEdit::parse(c.text), c.value) << c.text.toStdString();
}

// Key sequences typed into the focused control: resulting text and beeps. `start`
// is the text before typing, `caret` the caret then (-1: all selected).
TEST(TNumEdit, KeyRules) {
  // Two cases traced: in "12,5" with the caret at 1, the typed comma only moves the caret behind
  // the existing one, so 9 lands before the 5 and gives "12,95". In "12345" the comma makes
  // "1,2345", which is cut to two decimals, "1,23".
  struct Case {
    const char* name;
    int decimals;
    QString start;
    int caret;
    QString keys;
    QString text;
    int beeps;
  } cases[] = {
      {"typing over the selection", 2, "0,00", -1, "12", "12", 0},
      {"a point types the separator", 2, "0,00", -1, "12.5", "12,5", 0},
      {"letters and blanks refused", 2, "12", 2, "a b", "12", 3},
      {"no separator without decimals", 0, "15", 2, ",.", "15", 2},
      {"second separator jumps behind the first", 2, "12,5", 1, ",9", "12,95", 0},
      {"separator cuts the text to the decimals", 2, "12345", 1, ",", "1,23", 0},
      {"decimals complete at the end: beep", 2, "1,25", 4, "7", "1,25", 1},
      {"decimals complete inside: last digit dropped", 2, "1,25", 3, "7", "1,27", 0},
      {"minus toggles the sign", 2, "15", 1, "-", "-15", 0},
      {"minus twice gives back the value", 2, "15", 1, "--", "15", 0},
      {"minus on zero changes nothing", 2, "0", 1, "-", "0", 0},
      {"minus over the whole text replaces it", 2, "15", -1, "-", "-", 0},
      {"before the sign of a negative: refused", 2, "-15", 0, "3", "-15", 1},
  };
  for (const auto& c : cases) {
    // A new window for each case starts the beep count at 0.
    Window win;
    win.num->setDecimals(c.decimals);
    win.num->setFocus();
    win.num->setText(c.start);
    if (c.caret < 0)
      win.num->selectAll();
    else
      win.num->setCursorPosition(c.caret);
    QTest::keyClicks(win.num, c.keys);
    EXPECT_EQ(win.num->text(), c.text) << c.name;
    EXPECT_EQ(win.num->beeps, c.beeps) << c.name;
  }
  // The sign keeps the caret's place among the digits.
  Window win;
  win.num->setFocus();
  win.num->setText("150");
  // The caret stands between 5 and 0. The minus in front shifts it from 2 to 3, so the backspace
  // still removes the 5 and leaves "-10".
  win.num->setCursorPosition(2);
  QTest::keyClick(win.num, '-');
  EXPECT_EQ(win.num->cursorPosition(), 3);
  QTest::keyClick(win.num, Qt::Key_Backspace);
  EXPECT_EQ(win.num->text(), "-10");
}

TEST(TNumEdit, ShowsTheValueFormattedWhenNotFocusedAndPlainWhenFocused) {
  Window win;
  win.num->setValue(1234.5);
  EXPECT_EQ(win.num->formattedText(), "1.234,50");
  win.num->setShowSeparator(false);
  EXPECT_EQ(win.num->formattedText(), "1234,50");
  win.num->setShowSeparator(true);
  win.num->setDecimals(0);
  // 1234.5 without decimals rounds the half up.
  EXPECT_EQ(win.num->text(), "1235");
  win.num->setDecimals(3);
  win.other->setFocus();
  // Set while the focus is elsewhere; taking the focus then drops the grouping point, fills up to
  // three decimals and selects everything.
  win.num->setText("1.234,5");
  win.num->setFocus();
  EXPECT_EQ(win.num->text(), "1234,500");
  EXPECT_EQ(win.num->selectedText(), "1234,500");
  win.num->setObjectName("NumEdit1");
  // A text equal to the object's own name counts as no value, although it ends in a digit.
  win.num->setText("NumEdit1");
  EXPECT_DOUBLE_EQ(win.num->Value(), 0);
}

TEST(TNumEdit, LeavingOutOfRangeCallsTheEventAndKeepsTheFocus) {
  // Both limits are inclusive (100 passes in 1 to 100). A pair of zeros means no limits, so -99999
  // passes, while a single zero, as in -5 to 0, is a real bound.
  struct Case {
    double min, max, value;
    bool accepted;
  } cases[] = {{1, 100, 150, false},
               {1, 100, 0.5, false},
               {1, 100, 100, true},
               {0, 0, -99999, true},
               {-5, 0, -5, true}};
  for (const auto& c : cases) {
    Window win;
    int outOfRange = 0, exits = 0;
    win.num->setMinValue(c.min);
    win.num->setMaxValue(c.max);
    win.num->OnOutOfRange = [&](TNumEdit& e) {
      EXPECT_EQ(&e, win.num);
      ++outOfRange;
    };
    win.num->OnExit = [&] { ++exits; };
    win.num->setFocus();
    win.num->setValue(c.value);
    win.other->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), c.accepted ? win.other : static_cast<QWidget*>(win.num))
        << c.value;
    EXPECT_EQ(outOfRange, c.accepted ? 0 : 1) << c.value;
    EXPECT_EQ(exits, c.accepted ? 1 : 0) << c.value;
    if (!c.accepted) {
      EXPECT_EQ(win.num->selectedText(), win.num->text());
    }
  }
  // Without a handler it beeps.
  Window win;
  win.num->setMinValue(1);
  win.num->setMaxValue(2);
  win.num->setFocus();
  win.num->setValue(3);
  win.other->setFocus();
  EXPECT_EQ(win.num->beeps, 1);
  EXPECT_EQ(QApplication::focusWidget(), win.num);
}
