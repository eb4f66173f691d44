#pragma once

#include <QString>
#include <stdexcept>

namespace reports {

// A report that could not be built, written or printed. The text is Portuguese and
// meant for the user.
class ReportError : public std::runtime_error {
 public:
  explicit ReportError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

}  // namespace reports
