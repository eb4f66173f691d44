/*
 * Shows message boxes and file or folder choosers, and lets a script object answer them in place
 * of the user. A request first settles its title or start folder, then goes to the current script
 * if there is one; without a script or a QApplication it returns a fallback answer, and otherwise
 * it opens a modal Qt dialog. Two file-level variables steer this: the script in force and the
 * list of text tables. Constructors set them and destructors undo that, so object lifetimes decide
 * the wording and who answers.
 */
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace widgets {

namespace {

// Not owned. Null means that requests go to real dialogs.
ScriptedDialogs* g_script = nullptr;
// Not owned, in order of construction; the last entry is the active one.
std::vector<const MessageTexts*> g_texts;

// The active window's text when it has one, else the standard text.
QString translated(QString MessageTexts::*member, const QString& standard) {
  // The fallback works per text: a member left empty in the active table takes the standard text,
  // not that of an earlier table.
  const MessageTexts* t = MessageTexts::active();
  return t && !(t->*member).isEmpty() ? t->*member : standard;
}

// The order matters: the first entry is the default button, and the box adds its buttons in this
// order.
std::vector<MsgResult> buttonsOf(MsgButtons b) {
  switch (b) {
    case MsgButtons::Ok:
      return {MsgResult::Ok};
    case MsgButtons::YesNo:
      return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::YesNoCancel:
      return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::OkCancel:
      return {MsgResult::Ok, MsgResult::Cancel};
  }
  // Keeps the list non-empty for a value outside the enumeration, since callers take front()
  // unchecked.
  return {MsgResult::Ok};
}

QMessageBox::ButtonRole roleOf(MsgResult r) {
  switch (r) {
    case MsgResult::Ok:
    case MsgResult::Yes:
      return QMessageBox::AcceptRole;
    case MsgResult::No:
      return QMessageBox::RejectRole;
    default:
      return QMessageBox::RejectRole;
  }
}

}  // namespace

MessageTexts::MessageTexts() { g_texts.push_back(this); }

// Erases by value rather than popping the end, so tables may be destroyed in any order.
MessageTexts::~MessageTexts() { g_texts.erase(std::find(g_texts.begin(), g_texts.end(), this)); }

const MessageTexts* MessageTexts::active() { return g_texts.empty() ? nullptr : g_texts.back(); }

QString Dialogs::defaultCaption(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Error:
      return translated(&MessageTexts::error, QStringLiteral("Erro"));
    case MsgIcon::Warning:
      return translated(&MessageTexts::warning, QStringLiteral("Atenção"));
    case MsgIcon::Information:
      return translated(&MessageTexts::information, QStringLiteral("Informação"));
    case MsgIcon::Confirmation:
      return translated(&MessageTexts::confirmation, QStringLiteral("Confirmação"));
  }
  return {};
}

MsgResult Dialogs::defaultButton(MsgButtons buttons) { return buttonsOf(buttons).front(); }

QString Dialogs::buttonCaption(MsgResult button) {
  switch (button) {
    case MsgResult::Yes:
      return translated(&MessageTexts::yes, QStringLiteral("&Sim"));
    case MsgResult::No:
      return translated(&MessageTexts::no, QStringLiteral("&Não"));
    case MsgResult::Cancel:
      return translated(&MessageTexts::cancel, QStringLiteral("Cancelar"));
    case MsgResult::Ok:
      return QStringLiteral("OK");
    case MsgResult::None:
      break;
  }
  return {};
}

MsgResult Dialogs::message(MsgIcon icon, const QString& caption, const QString& text,
                           MsgButtons buttons) {
  // Settled before the script is asked, so that a script records the title a user would have seen.
  const QString title = caption.isEmpty() ? defaultCaption(icon) : caption;
  if (g_script) return g_script->take({icon, title, text, buttons, MsgResult::None});
  // The cast fails both with no application object and with a plain QCoreApplication; a message
  // box needs a QApplication.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // Nowhere to show it: the message goes to stderr and the default button answers.
    std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
    return defaultButton(buttons);
  }

  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(title);
  box.setText(text);
  switch (icon) {
    case MsgIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case MsgIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case MsgIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MsgIcon::Confirmation:
      box.setIcon(QMessageBox::Question);
      break;
  }
  const auto kinds = buttonsOf(buttons);
  std::vector<std::pair<QAbstractButton*, MsgResult>> made;
  // Named, so that a driver (the stand-in host's --click) can answer the box.
  box.setObjectName(QStringLiteral("F_Mensagem"));
  for (MsgResult r : kinds) {
    QPushButton* b = box.addButton(buttonCaption(r), roleOf(r));
    b->setObjectName(r == MsgResult::Yes  ? QStringLiteral("B_MsgSim")
                     : r == MsgResult::No ? QStringLiteral("B_MsgNao")
                     : r == MsgResult::Ok ? QStringLiteral("B_MsgOK")
                                          : QStringLiteral("B_MsgCancela"));
    made.emplace_back(b, r);
  }
  box.setDefaultButton(static_cast<QPushButton*>(made.front().first));
  // Esc answers Cancel when there is one, else No, else OK.
  QAbstractButton* escape = made.front().first;
  for (auto& [b, r] : made)
    if (r == MsgResult::No) escape = b;
  // Runs after the No loop so that Cancel wins: Yes/No/Cancel moves from Yes to No to Cancel,
  // while Yes/No stops at No.
  for (auto& [b, r] : made)
    if (r == MsgResult::Cancel) escape = b;
  // Set explicitly because No and Cancel share the reject role, which leaves Qt no single button
  // to pick by role.
  box.setEscapeButton(escape);
  box.exec();
  for (auto& [b, r] : made)
    if (box.clickedButton() == b) return r;
  return MsgResult::Cancel;
}

void Dialogs::warning(const QString& text) { message(MsgIcon::Warning, {}, text); }
void Dialogs::error(const QString& text) { message(MsgIcon::Error, {}, text); }
void Dialogs::information(const QString& text) { message(MsgIcon::Information, {}, text); }
bool Dialogs::confirm(const QString& text) {
  // Esc counts as No and gives false. Where the default button answers, that is Yes, so the result
  // is true.
  return message(MsgIcon::Confirmation, {}, text, MsgButtons::YesNo) == MsgResult::Yes;
}

// Needs an active script; callers test g_script first.
QString chooseFileScripted(const ShownFileChooser& c) { return g_script->takeFile(c); }

namespace {

QString chooseFile(bool save, const QString& caption, const QString& dir, const QString& filter) {
  const QString start = Dialogs::startPath(dir);
  if (g_script) return chooseFileScripted({save, caption, start, filter, QString()});
  // An empty path, the same result as a cancelled Qt file dialog.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return QString();
  return save ? QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, start, filter)
              : QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, start, filter);
}

}  // namespace

QString Dialogs::startPath(const QString& dir) {
  QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The reported location may not exist on disk; the home folder then stands in.
  if (documentos.isEmpty() || !QFileInfo(documentos).isDir()) documentos = QDir::homePath();
  if (dir.isEmpty()) return documentos;
  // A bare name is placed under the documents folder: "Reports" becomes <documents>/Reports.
  // "./Reports", "." and ".." pass through unchanged.
  if (!dir.contains(u'/') && dir != QLatin1String(".") && dir != QLatin1String(".."))
    return QDir(documentos).filePath(dir);
  return dir;
}

QString Dialogs::chooseFolder(const QString& caption, const QString& dir) {
  const QString start = startPath(dir);
  if (g_script) return chooseFileScripted({false, caption, start, QString(), QString(), true});
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return QString();
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
}

QString Dialogs::openFile(const QString& caption, const QString& dir, const QString& filter) {
  return chooseFile(false, caption, dir, filter);
}

QString Dialogs::saveFile(const QString& caption, const QString& dir, const QString& filter) {
  return chooseFile(true, caption, dir, filter);
}

// Open, save and folder requests draw on one queue, one answer each. Once it is empty the answer
// stays as passed in, which is an empty path here.
QString ScriptedDialogs::takeFile(const ShownFileChooser& c) {
  ShownFileChooser rec = c;
  if (!files_.empty()) {
    rec.answer = files_.front();
    files_.pop_front();
  }
  choosers_.append(rec);
  return rec.answer;
}

// Remembers the outer script so that scripts can nest; destroy them in reverse order of
// construction for the right one to come back.
ScriptedDialogs::ScriptedDialogs() : previous_(g_script) { g_script = this; }
ScriptedDialogs::~ScriptedDialogs() { g_script = previous_; }
ScriptedDialogs* ScriptedDialogs::active() { return g_script; }

// A queued answer is returned without a check against the buttons offered. With none queued the
// default answers, such as Yes for Yes/No. The record is stored after that, so it holds the answer
// given.
MsgResult ScriptedDialogs::take(const ShownMessage& m) {
  ShownMessage rec = m;
  if (answers_.empty()) {
    rec.answer = Dialogs::defaultButton(m.buttons);
  } else {
    rec.answer = answers_.front();
    answers_.pop_front();
  }
  messages_.append(rec);
  return rec.answer;
}

}  // namespace widgets
