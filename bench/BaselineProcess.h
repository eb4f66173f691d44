#pragma once

// A baseline that runs in a process of its own (a Python script) and stays up for a
// whole comparison: every run() asks it for one repetition with a line on its standard
// input and takes the seconds it prints for it, so that its repetitions can take turns
// with ours (bench::inTurns) in a process warmed as ours is.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace bench {

class BaselineProcess {
 public:
  BaselineProcess(const QString& program, const QStringList& args) {
    p_.start(program, args);
    ok_ = p_.waitForStarted(60000);
  }
  ~BaselineProcess() {
    if (p_.state() != QProcess::NotRunning) {
      p_.closeWriteChannel();
      if (!p_.waitForFinished(60000)) p_.kill();
      p_.waitForFinished(10000);
    }
  }
  BaselineProcess(const BaselineProcess&) = delete;
  BaselineProcess& operator=(const BaselineProcess&) = delete;

  bool ok() const { return ok_; }

  // One repetition's seconds; 0 (and ok() false from then on) when the process failed.
  double run() {
    if (!ok_) return 0;
    p_.write("\n");
    while (ok_ && !p_.canReadLine()) {
      if (!p_.waitForReadyRead(900000)) ok_ = false;
    }
    if (!ok_) {
      std::fprintf(stderr, "baseline process failed: %s\n", p_.readAllStandardError().constData());
      return 0;
    }
    bool number = false;
    const double s = QString::fromLatin1(p_.readLine()).trimmed().toDouble(&number);
    if (!number || s <= 0) ok_ = false;
    return ok_ ? s : 0;
  }

 private:
  QProcess p_;
  bool ok_ = false;
};

}  // namespace bench
