/*
 * Runs an external program to open or print a file and turns its exit status and standard error
 * into a ShellOutcome. The public functions go through openAction and printAction, two shared
 * slots that start as realOpen and realPrint and that ScopedShellActions swaps for its lifetime.
 * Opening gives a slow viewer over to keepRunning, whereas printing kills a program that does not
 * answer. A separate helper tests whether a shared library loads.
 */
#include "platform/system/Shell.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <dlfcn.h>

namespace sys {

namespace {

constexpr int kOpenLimitMs = 5000;
constexpr int kPrintLimitMs = 60000;
constexpr qsizetype kReasonChars = 400;

// A variable that is set but empty counts as unset.
QString programFor(const char* variable, const QString& fallback) {
  return qEnvironmentVariableIsEmpty(variable) ? fallback : qEnvironmentVariable(variable);
}

// What a program wrote on its standard error, on one line and short enough for a message.
QString errorText(QProcess& p) {
  // Line breaks and runs of spaces become single spaces before the cut, so a longer text ends up
  // as 400 characters and the ellipsis.
  QString text = QString::fromLocal8Bit(p.readAllStandardError()).simplified();
  text.remove(QChar(0));
  if (text.size() > kReasonChars) text = text.left(kReasonChars) + QStringLiteral("…");
  return text;
}

// Viewers that did not return within the limit: kept until they end, never killed (a
// QProcess destroyed while its program runs would kill it). Reachable from here until
// then; what they write on standard error is read and dropped.
QList<QProcess*>& stillOpen() {
  static auto* list = new QList<QProcess*>;
  return *list;
}

// Takes over ownership of p. Both handlers depend on a running event loop, and p is freed with
// deleteLater because it is still emitting finished at that moment.
void keepRunning(QProcess* p) {
  stillOpen().append(p);
  QObject::connect(p, &QProcess::readyReadStandardError, p, [p] { p->readAllStandardError(); });
  QObject::connect(p, &QProcess::finished, p, [p] {
    stillOpen().removeOne(p);
    p->deleteLater();
  });
}

ShellOutcome realOpen(const QString& path) {
  const QFileInfo file(path);
  if (!file.isFile())
    return {false, QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(path)};
  const QString program = programFor("ZORVA_OPEN", QStringLiteral("xdg-open"));
  auto* p = new QProcess;
  // Standard output is thrown away; standard error stays piped for errorText.
  p->setStandardOutputFile(QProcess::nullDevice());
  p->start(program, {file.absoluteFilePath()});
  if (!p->waitForStarted(kOpenLimitMs)) {
    delete p;
    return {false, QStringLiteral("Nenhum programa para abrir arquivos está instalado (%1 não "
                                  "pôde ser executado).")
                       .arg(program)};
  }
  if (!p->waitForFinished(kOpenLimitMs)) {
    // From here on p belongs to keepRunning and must not be deleted; the other paths delete it
    // themselves.
    keepRunning(p);
    return {true};
  }
  const bool ok = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
  ShellOutcome r{ok};
  if (!ok) {
    const QString said = errorText(*p);
    // A crash is reported as such whatever was written; after a normal exit the program's own
    // words come first, and the exit code stands in when it wrote nothing.
    r.reason =
        p->exitStatus() != QProcess::NormalExit
            ? QStringLiteral("O programa %1 terminou com erro.").arg(program)
        : said.isEmpty()
            ? QStringLiteral("Nenhum programa abriu o arquivo (%1 terminou com o código %2).")
                  .arg(program)
                  .arg(p->exitCode())
            : said;
  }
  delete p;
  return r;
}

ShellOutcome realPrint(const QString& path) {
  const QFileInfo file(path);
  if (!file.isFile())
    return {false, QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(path)};
  const QString program = programFor("ZORVA_LP", QStringLiteral("lp"));
  QProcess lp;
  lp.setStandardOutputFile(QProcess::nullDevice());
  lp.start(program, {file.absoluteFilePath()});
  if (!lp.waitForStarted(10000))
    return {false,
            QStringLiteral("Não foi possível executar o comando de impressão (%1).").arg(program)};
  if (!lp.waitForFinished(kPrintLimitMs)) {
    lp.kill();
    // Waits for the killed program to be collected before lp is destroyed.
    lp.waitForFinished(1000);
    return {false, QStringLiteral("O sistema de impressão não respondeu.")};
  }
  if (lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0) return {true};
  const QString said = errorText(lp);
  // Tested before the general refusal, so that any message with this word, in upper or lower case,
  // gives the advice about the default printer.
  if (said.contains(QLatin1String("destination"), Qt::CaseInsensitive))
    return {false, QStringLiteral("Nenhuma impressora padrão configurada: configure uma "
                                  "impressora no sistema de impressão.")};
  // A crash has no exit code of its own and shows as -1.
  if (said.isEmpty())
    return {false, QStringLiteral("O sistema de impressão recusou o documento (%1 terminou com o "
                                  "código %2).")
                       .arg(program)
                       .arg(lp.exitStatus() == QProcess::NormalExit ? lp.exitCode() : -1)};
  return {false, QStringLiteral("O sistema de impressão recusou o documento: %1").arg(said)};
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

ShellOutcome openWithDefaultProgram(const QString& path) { return openAction()(path); }

ShellOutcome printFile(const QString& path) { return printAction()(path); }

// The current actions are saved before the body replaces them. The destructor puts both back, so
// nested objects must end in the reverse order of their creation.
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
  // Lazy binding leaves functions unresolved until they are called, so true does not prove that
  // each one can be found.
  void* h = dlopen(QFile::encodeName(name).constData(), RTLD_LAZY | RTLD_LOCAL);
  if (!h) return false;
  dlclose(h);
  return true;
}

QString systemDirectory() { return QStringLiteral("/usr/lib"); }

}  // namespace sys
