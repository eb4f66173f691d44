#include "edocs/windows/LogProgressoEdoc.h"

#include <QGuiApplication>
#include <QPalette>

#include <QCoreApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/widgets/Dialogs.h"

namespace edocs {

LogProgressoEdoc::LogProgressoEdoc(QWidget* parent) : QTextEdit(parent) {
  setObjectName(QStringLiteral("RichProgresso"));
  setReadOnly(true);
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setFocusPolicy(Qt::StrongFocus);
}

QColor LogProgressoEdoc::cor(CorLog c) {
  switch (c) {
    case CorLog::Vermelho:
      return QColor(0xFF, 0x00, 0x00);
    case CorLog::Verde:
      return QColor(0x00, 0x80, 0x00);
    case CorLog::Destaque:
      return QGuiApplication::palette().color(QPalette::Highlight);
    case CorLog::Preto:
      break;
  }
  return QColor(0, 0, 0);
}

void LogProgressoEdoc::exibirLog(const QString& texto, CorLog c) {
  QTextCharFormat formato;
  formato.setForeground(cor(c));
  formato.setFontWeight(c == CorLog::Preto ? QFont::Normal : QFont::Bold);

  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  // The document starts with one empty block: the first line goes into it.
  if (escrito_) cursor.insertBlock();
  escrito_ = true;
  cursor.setBlockCharFormat(formato);
  cursor.insertText(texto, formato);
  setTextCursor(cursor);
  ensureCursorVisible();

  // Only a log on screen can take the focus (a line written before the window is
  // shown just stays in the log).
  if (isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus && window()->isVisible())
    setFocus(Qt::OtherFocusReason);

  if (codigoPais_ == 5860 && !texto.isEmpty())
    widgets::Dialogs::warning(
        QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o "
                       "erro retornado.") +
        QLatin1Char('\r') + texto);

  QCoreApplication::processEvents();
}

void LogProgressoEdoc::limparLog() {
  clear();
  escrito_ = false;
}

}  // namespace edocs
