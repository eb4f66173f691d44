#pragma once

#include <QString>
#include <functional>

namespace sys {

// Hands a file to the desktop: open it with its default program, or send it to the
// print system. Both answer whether the request could be handed on.
using ShellAction = std::function<bool(const QString& path)>;

// Opens the file with the desktop's default program (xdg-open behind
// QDesktopServices).
bool openWithDefaultProgram(const QString& path);

// Sends the file to the default printer through CUPS: `lp <path>`, started detached
// with the path as one argument (no shell). The path is made absolute first, so it
// never reads as an option.
bool printFile(const QString& path);

// Replaces the two actions above while it lives, so that tests can see the calls
// without starting a program. An empty action keeps the one underneath. Nested
// objects stack; the innermost one answers.
class ScopedShellActions {
 public:
  ScopedShellActions(ShellAction open, ShellAction print);
  ~ScopedShellActions();
  ScopedShellActions(const ScopedShellActions&) = delete;
  ScopedShellActions& operator=(const ScopedShellActions&) = delete;

 private:
  ShellAction previousOpen_;
  ShellAction previousPrint_;
};

// True when the shared library loads (dlopen with the usual search: a bare name goes
// through the loader's path, a name with "/" is a path). It is unloaded again. An
// empty name is false.
bool libraryLoads(const QString& name);

// The folder that holds the system's own shared libraries.
QString systemDirectory();

}  // namespace sys
