/*
 * Keeps a text prompt open until it is confirmed with some text or cancelled. Edits pass through
 * limitaTexto, which cuts the excess, so B_OKClick has only the empty text left to refuse. Esc
 * ends in the same B_CancelaClick as the dialog's own cancel.
 */
#include "invoices/windows/U_Consulta_Divergencia_Baixar.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

#include "ui_U_Consulta_Divergencia_Baixar.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

QPointer<TF_Consulta_Divergencia_Baixar> F_Consulta_Divergencia_Baixar;

TF_Consulta_Divergencia_Baixar::TF_Consulta_Divergencia_Baixar(QWidget* parent)
    : TFilter(parent), ui(std::make_unique<Ui::TF_Consulta_Divergencia_Baixar>()) {
  setObjectName(QStringLiteral("F_Consulta_Divergencia_Baixar"));
  setWindowTitle(QStringLiteral("Informe uma Justificativa..."));
  resize(420, 220);

  auto* area = new QWidget(this);
  ui->setupUi(area);
  Memo1 = ui->Memo1;
  Cancela1 = ui->Cancela1;
  // takeAt gives up ownership of the layout item, hence the delete. A layout with a single item
  // keeps it, and the area is added after it.
  if (auto* raiz = qobject_cast<QVBoxLayout*>(layout())) {
    // In place of the base's stretch, below its toolbar.
    if (raiz->count() > 1) delete raiz->takeAt(raiz->count() - 1);
    raiz->addWidget(area, 1);
  }
  connect(Memo1, &QPlainTextEdit::textChanged, this, &TF_Consulta_Divergencia_Baixar::limitaTexto);

  // Esc cancels from anywhere in the dialog.
  addAction(Cancela1);
  connect(Cancela1, &QAction::triggered, this, &TF_Consulta_Divergencia_Baixar::B_CancelaClick);
  Memo1->setFocus();
}

TF_Consulta_Divergencia_Baixar::~TF_Consulta_Divergencia_Baixar() = default;

void TF_Consulta_Divergencia_Baixar::limitaTexto() {
  const QString texto = Memo1->toPlainText();
  if (texto.size() <= TamanhoMaximo) return;
  QTextCursor cursor = Memo1->textCursor();
  // The caret is read before setPlainText, which sends it back to the start. Pasting 20 characters
  // at the end of 240 gives 260 with the caret at 260; the text is cut to 250 and the caret held
  // at 250, since a position past the end is not valid.
  const int posicao = std::min(cursor.position(), int(TamanhoMaximo));
  {
    // Blocked so that replacing the text does not emit textChanged and enter this method again.
    const QSignalBlocker bloqueio(Memo1);
    Memo1->setPlainText(texto.left(TamanhoMaximo));
  }
  cursor = Memo1->textCursor();
  cursor.setPosition(posicao);
  Memo1->setTextCursor(cursor);
}

void TF_Consulta_Divergencia_Baixar::B_OKClick() {
  if (Memo1->toPlainText().isEmpty()) {
    widgets::Dialogs::error(QStringLiteral("Justificativa inválida !"));
    Memo1->setFocus();
    // Leaves before accept(), so the dialog stays open with the focus back in the memo.
    throw widgets::SilentAbort();
  }
  accept();
}

void TF_Consulta_Divergencia_Baixar::B_CancelaClick() { reject(); }
