#pragma once

#include <QString>
#include <functional>

namespace sys {

// What became of a file handed to the desktop: whether the program took it and, when it
// did not, why (for the user, in Portuguese).
struct ShellOutcome {
  bool ok = false;
  QString reason;

  ShellOutcome(bool done = false, QString why = {})  // NOLINT: a plain answer converts
      : ok(done), reason(std::move(why)) {}
  explicit operator bool() const { return ok; }
};

// Hands a file to the desktop: open it with its default program, or send it to the
// print system.
using ShellAction = std::function<ShellOutcome(const QString& path)>;

// Opens the file with the desktop's default program: `xdg-open <path>` (ZORVA_OPEN names
// another program taking the same argument). The program is run to its end, for at most
// 15 s: an exit status of 0 is success, any other status, a program that cannot start
// or a missing file a failure with the reason (the program's standard error when it
// wrote one). A program still running after that time holds the file open (a viewer
// that does not return) and counts as success; it is left running.
ShellOutcome openWithDefaultProgram(const QString& path);

// Sends the file to the default printer through CUPS: `lp <path>` (ZORVA_LP names
// another program taking the same argument), run to its end for at most 60 s and killed
// after it. Success is an exit status of 0; otherwise the reason names what the print
// system said (no default printer, its refusal with its standard error, no answer, a
// program that cannot start, a missing file).
ShellOutcome printFile(const QString& path);

// Both run the program with the path as one argument (no shell), made absolute first so
// that it never reads as an option.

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
