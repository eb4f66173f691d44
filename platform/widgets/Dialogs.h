#pragma once

#include <QList>
#include <QString>
#include <deque>

#include "platform/widgets/MessageKinds.h"

namespace widgets {

// One message as it was asked for, and the answer it got.
struct ShownMessage {
  MsgIcon icon;
  QString caption;
  QString text;
  MsgButtons buttons;
  MsgResult answer;
};

// The one way the module shows message boxes. Captions and buttons are Portuguese.
// While a ScriptedDialogs object lives, nothing is shown: every message is
// recorded and answered from the script.
class Dialogs {
 public:
  // An empty caption takes the icon's default caption.
  static MsgResult message(MsgIcon icon, const QString& caption, const QString& text,
                           MsgButtons buttons = MsgButtons::Ok);

  static void warning(const QString& text);
  static void error(const QString& text);
  static void information(const QString& text);
  // Yes/No; true for Yes.
  static bool confirm(const QString& text);

  static QString defaultCaption(MsgIcon icon);         // "Atenção", "Erro", ...
  static MsgResult defaultButton(MsgButtons buttons);  // Ok or Yes
  static QString buttonCaption(MsgResult button);      // "&Sim", "&Não", "Cancelar", "OK"

  // File choosers: the chosen path, "" when cancelled. `filter` as Qt writes it
  // ("Planilhas (*.xlsx);;Todos (*.*)"). They start where startPath says.
  static QString openFile(const QString& caption, const QString& dir = {},
                          const QString& filter = {});
  static QString saveFile(const QString& caption, const QString& dir = {},
                          const QString& filter = {});
  // The folder chooser: the chosen folder, "" when cancelled.
  static QString chooseFolder(const QString& caption, const QString& dir = {});

  // Where a chooser starts: the user's documents folder (the home folder when it has
  // none) for an empty `dir`; a bare file name (no folder in it) is proposed there; any
  // other path as given.
  static QString startPath(const QString& dir);
};

// Captions and button texts that a translated window gives the message boxes
// while it lives (the innermost living one counts); an empty text keeps the
// standard one.
class MessageTexts {
 public:
  MessageTexts();
  ~MessageTexts();
  MessageTexts(const MessageTexts&) = delete;
  MessageTexts& operator=(const MessageTexts&) = delete;

  QString confirmation, error, information, warning;  // captions
  QString yes, no, cancel;                            // buttons

  static const MessageTexts* active();
};

// One file chooser as it was asked for, and the path it answered.
struct ShownFileChooser {
  bool save;
  QString caption, dir, filter;  // dir: where it started (Dialogs::startPath)
  QString answer;
  bool folder = false;  // a folder chooser
};

// Scripted mode for tests: records every message and answers from a queue; when
// the queue is empty the message's default button answers. The innermost script
// of nested ones answers.
struct ShownFileChooser;
QString chooseFileScripted(const ShownFileChooser& c);

class ScriptedDialogs {
 public:
  ScriptedDialogs();
  ~ScriptedDialogs();
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  void answer(MsgResult r) { answers_.push_back(r); }
  // The next file chooser answers this path ("" cancels); with none queued a
  // chooser is cancelled.
  void answerFile(const QString& path) { files_.push_back(path); }
  const QList<ShownFileChooser>& fileChoosers() const { return choosers_; }
  const QList<ShownMessage>& messages() const { return messages_; }
  void clear() { messages_.clear(); }

  static ScriptedDialogs* active();

 private:
  friend class Dialogs;
  friend QString chooseFileScripted(const ShownFileChooser& c);
  MsgResult take(const ShownMessage& m);
  QString takeFile(const ShownFileChooser& c);
  std::deque<QString> files_;
  QList<ShownFileChooser> choosers_;
  std::deque<MsgResult> answers_;
  QList<ShownMessage> messages_;
  ScriptedDialogs* previous_ = nullptr;
};

}  // namespace widgets
