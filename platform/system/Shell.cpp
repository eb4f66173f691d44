#include "platform/system/Shell.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <dlfcn.h>

namespace sys {

namespace {

bool realOpen(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool realPrint(const QString& path) {
  return QProcess::startDetached(QStringLiteral("lp"), {QFileInfo(path).absoluteFilePath()});
}

ShellAction& openAction() {
  static ShellAction a = realOpen;
  return a;
}

ShellAction& printAction() {
  static ShellAction a = realPrint;
  return a;
}

}  // namespace

bool openWithDefaultProgram(const QString& path) { return openAction()(path); }

bool printFile(const QString& path) { return printAction()(path); }

ScopedShellActions::ScopedShellActions(ShellAction open, ShellAction print)
    : previousOpen_(openAction()), previousPrint_(printAction()) {
  if (open) openAction() = std::move(open);
  if (print) printAction() = std::move(print);
}

ScopedShellActions::~ScopedShellActions() {
  openAction() = std::move(previousOpen_);
  printAction() = std::move(previousPrint_);
}

bool libraryLoads(const QString& name) {
  // dlopen(nullptr) would hand back the program itself.
  if (name.isEmpty()) return false;
  void* h = dlopen(QFile::encodeName(name).constData(), RTLD_LAZY | RTLD_LOCAL);
  if (!h) return false;
  dlclose(h);
  return true;
}

QString systemDirectory() { return QStringLiteral("/usr/lib"); }

}  // namespace sys
