#pragma once

#include <QDateTime>

namespace sys {

// The local clock of the workstation. Code that compares with it takes a Clock&,
// so that a test can hand in a clock that says what it is told.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const;

  // The real clock (QDateTime::currentDateTime()).
  static const Clock& system();
};

// A clock that shows a set time; for tests and for replaying a scene.
class FixedClock : public Clock {
 public:
  explicit FixedClock(QDateTime t = {}) : t_(std::move(t)) {}
  QDateTime now() const override { return t_; }
  void set(const QDateTime& t) { t_ = t; }

 private:
  QDateTime t_;
};

}  // namespace sys
