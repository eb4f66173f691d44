#pragma once

#include <QLineEdit>
#include <functional>

// The number-edit control: a single-line edit for numbers. It accepts digits, one
// decimal separator (both "," and "." type it) and the sign key, keeps `Decimals`
// decimals, shows the plain fixed-point text while focused ("1234,50") and paints
// the value formatted while not focused (thousands separators when ShowSeparator,
// pt-BR: "1.234,50"). When the focus leaves it and MinValue/MaxValue are not both
// 0, a value outside the range calls OnOutOfRange (a beep when unset) and keeps
// the focus; the exit (OnExit) does not complete.
class TNumEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TNumEdit(QWidget* parent = nullptr);

  Qt::Alignment Alignment() const { return alignment_; }
  void setAlignment(Qt::Alignment a);
  int Decimals() const { return decimals_; }
  void setDecimals(int d);
  double MaxValue() const { return max_; }
  void setMaxValue(double v) { max_ = v; }
  double MinValue() const { return min_; }
  void setMinValue(double v) { min_ = v; }
  bool ShowSeparator() const { return showSeparator_; }
  void setShowSeparator(bool on);

  double Value() const;
  void setValue(double v);

  std::function<void(TNumEdit&)> OnOutOfRange;
  std::function<void()> OnExit;  // after a completed exit

  // The text painted while not focused.
  QString formattedText() const;
  // The number a text reads as: digits and the first decimal separator ","; a
  // leading "-" negates.
  static double parse(const QString& text);
  // The plain fixed-point text of a value ("1234,50").
  static QString fixedText(double v, int decimals);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  virtual void beep();

 private:
  bool inRange(double v) const;
  Qt::Alignment alignment_ = Qt::AlignRight;
  int decimals_ = 2;
  double max_ = 0, min_ = 0;
  bool showSeparator_ = true;
  bool selectOnClick_ = false;
};
