/*
 * Collects one range to void, has it checked and sent, and reloads the grid after success. The row
 * lives in faixa_: its id is drawn at the first keystroke, kept through refusals and errors, and
 * set back to zero once the range is voided. ligarEntrada() must run before the other methods use
 * the form, since the edits and the grid are null until then.
 */
#include "edocs/windows/JanelaInutilizacao.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>

#include "edocs/rules/SituacaoNFe.h"
#include "edocs/windows/MostraMensagem.h"
#include "platform/data/Session.h"
#include "platform/widgets/Dialogs.h"

namespace {

// The {0,n} pattern accepts an empty edit too. The validator is a child of the edit, which deletes
// it.
void soDigitos(QLineEdit* e, int digitos) {
  e->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digitos)), e));
}

// Blank text becomes a null QVariant, which stays distinct from a typed 0.
QVariant textoOuNulo(const QLineEdit* e) {
  const QString t = e->text().trimmed();
  return t.isEmpty() ? QVariant() : QVariant(t);
}

}  // namespace

JanelaInutilizacao::JanelaInutilizacao(QWidget* parent, data::Session& sessao, int codigo_empresa,
                                       edocs::TipoInutilizacao tipo)
    : TF_DetailGrid5(parent), sessao_(sessao) {
  faixa_.tipo = tipo;
  faixa_.codigo_empresa = codigo_empresa;
  B_Grava->setText(QStringLiteral("&Inutilizar"));
  B_Grava->setToolTip(QStringLiteral("Inutiliza faixa de numeração"));
  setToolButtonVisible(B_Novo, false);
}

void JanelaInutilizacao::ligarEntrada(QLineEdit* serie, QLineEdit* inicial, QLineEdit* fim,
                                      QLineEdit* motivo, QTableWidget* grade) {
  DBEdit1 = serie;
  DBEdit2 = inicial;
  DBEdit3 = fim;
  DBEdit4 = motivo;
  cxGrid1 = grade;
  soDigitos(DBEdit1, 3);
  soDigitos(DBEdit2, 9);
  soDigitos(DBEdit3, 9);
  // textEdited comes only from the user's editing, so the clear() calls of limparEntrada() do not
  // draw a new id.
  for (QLineEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4})
    connect(e, &QLineEdit::textEdited, this, [this] { iniciarLinha(); });
}

void JanelaInutilizacao::iniciarLinha() {
  if (faixa_.id > 0) return;
  faixa_.id = edocs::proximoIdInutilizacao(sessao_, faixa_.tipo);
}

void JanelaInutilizacao::limparEntrada() {
  for (QLineEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4}) e->clear();
  faixa_.id = 0;
}

void JanelaInutilizacao::abrirInutilizacoes() {
  const QList<QStringList> linhas = edocs::inutilizacoesGravadas(sessao_, faixa_);
  cxGrid1->setRowCount(int(linhas.size()));
  for (int i = 0; i < int(linhas.size()); ++i)
    for (int c = 0; c < int(linhas[i].size()) && c < cxGrid1->columnCount(); ++c)
      cxGrid1->setItem(i, c, new QTableWidgetItem(linhas[i][c]));
}

void JanelaInutilizacao::B_GravaClick() {
  if (widgets::Dialogs::message(
          widgets::MsgIcon::Confirmation,
          widgets::Dialogs::defaultCaption(widgets::MsgIcon::Confirmation),
          QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"),
          widgets::MsgButtons::YesNo) != widgets::MsgResult::Yes)
    return;
  inutiliza();
}

bool JanelaInutilizacao::inutiliza() {
  // Text set by code emits no textEdited, so the id may still be missing here; a row that has one
  // keeps it.
  iniciarLinha();
  faixa_.serie = DBEdit1->text();
  faixa_.numero_inicial = textoOuNulo(DBEdit2);
  faixa_.numero_final = textoOuNulo(DBEdit3);
  faixa_.motivo = DBEdit4->text();
  try {
    // A refusal returns with the entry untouched, so it can be corrected and sent again under the
    // same id.
    if (const auto recusa = edocs::validarFaixa(sessao_, faixa_)) {
      edocs::mostraMensagem(*recusa);
      return false;
    }
    const edocs::ProtocoloInutilizacao r = edocs::inutilizarFaixa(sessao_, faixa_);
    // Reached only when the voiding did not throw: a failed attempt leaves the protocol and text
    // of the last success.
    protocolo_ = r.protocolo;
    retorno_ = r.mensagem;
  } catch (const std::exception& e) {
    widgets::Dialogs::error(QStringLiteral("Problemas ao inutilizar faixa de numeração!\n") +
                            edocs::mensagemErro(e));
    return false;
  }
  widgets::Dialogs::information(retorno_);
  limparEntrada();
  abrirInutilizacoes();
  return true;
}
