/*
 * Shows the observation of the first selected NF-e and passes the edited text on for the whole
 * selection. The kind in linha_ decides on saving whether the ids come from selecionarCTe or from
 * the window. The NF-e selection is asked again at showing and at saving, so what counts is the
 * selection at that moment.
 */
#include "edocs/windows/U_eDocObservacao.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "edocs/rules/ContextoEdoc.h"
#include "platform/widgets/EventErrors.h"
#include "ui_U_eDocObservacao.h"

namespace edocs {

void abrirObservacoesEdoc(JanelaEdoc& janela, QWidget* parent) {
  const QList<NFeSelecionada> sel = janela.selecionarNFe();
  if (sel.isEmpty()) {
    janela.dialogos().aviso(QStringLiteral("Selecione uma nota para prosseguir!"));
    return;
  }
  // With notes 5, 8 and 9 selected, the dialog starts from the text of 5, and saving passes that
  // text with all three ids.
  const ObservacaoEdoc linha = lerObservacaoEdoc(janela.sessao(), sel.first().id_nota_fiscal);
  TF_eDocObservacao dialogo(janela, linha, parent);
  dialogo.exec();
}

}  // namespace edocs

TF_eDocObservacao::TF_eDocObservacao(edocs::JanelaEdoc& janela, const edocs::ObservacaoEdoc& linha,
                                     QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TF_eDocObservacao>()),
      janela_(janela),
      linha_(linha) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("F_eDocObservacao"));
  Label1 = ui->Label1;
  DBMemo1 = ui->DBMemo1;
  B_Grava = ui->B_Grava;
  B_Cancela = ui->B_Cancela;
  DBMemo1->setPlainText(linha.texto);
  connect(B_Grava, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_GravaClick(); }); });
  connect(B_Cancela, &QPushButton::clicked, this, &QDialog::reject);
}

TF_eDocObservacao::~TF_eDocObservacao() = default;

void TF_eDocObservacao::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Qt sends a show event at each showing; the flag keeps FormShow to the first.
  if (!mostrado_) {
    mostrado_ = true;
    FormShow();
  }
}

void TF_eDocObservacao::FormShow() {
  const QList<edocs::NFeSelecionada> sel = janela_.selecionarNFe();
  const bool cancelada = !sel.isEmpty() && sel.first().situacao == QLatin1String("C");
  DBMemo1->setReadOnly(cancelada);
  QTextCursor c = DBMemo1->textCursor();
  c.movePosition(QTextCursor::End);
  // textCursor() returns a copy, so the moved caret takes effect only when set back.
  DBMemo1->setTextCursor(c);
}

void TF_eDocObservacao::gravaObservacoes() {
  QList<double> ids;
  if (linha_.tipo == QLatin1String("ct") || linha_.tipo == QLatin1String("mdf")) {
    // Without the callback the list stays empty and is passed on so.
    if (selecionarCTe) ids = selecionarCTe();
  } else {
    for (const edocs::NFeSelecionada& n : janela_.selecionarNFe()) ids << n.id_nota_fiscal;
  }
  edocs::gravarObservacoesEdoc(janela_, linha_.tipo, ids, DBMemo1->toPlainText());
}

void TF_eDocObservacao::B_GravaClick() {
  gravaObservacoes();
  accept();
}
