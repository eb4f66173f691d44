/*
 * Lets the user void a range of document numbers and shows the ranges already granted for the
 * company. The entry lives in faixa_: the first keystroke or the submit gives it an id, the submit
 * copies the edit fields into it, and it is validated before the manager is contacted. Only a
 * granted range leads to the list being read again and the entry being cleared. The document type
 * in faixa_ steers both the id sequence and the list query, so it has to be set before the window
 * is shown.
 */
#include "edocs/windows/U_Inutilizacao_eDoc.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/data/Session.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "platform/widgets/Dialogs.h"

namespace {

// The validator limits typing to at most `digitos` digits: 3 gives the pattern [0-9]{0,3}, which
// takes "001" and refuses a fourth digit. An empty field also matches, so a missing value is
// caught later, when the range is validated.
QLineEdit* numerico(QWidget* pai, const char* nome, int digitos) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(QLatin1String(nome));
  e->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digitos)), e));
  return e;
}

// A blank number becomes a null QVariant, so the validation can tell "not filled in" from a typed
// zero.
QVariant textoOuNulo(const QLineEdit* e) {
  const QString t = e->text().trimmed();
  return t.isEmpty() ? QVariant() : QVariant(t);
}

}  // namespace

TF_Inutilizacao_eDoc::TF_Inutilizacao_eDoc(QWidget* parent, data::Session& sessao,
                                           int codigo_empresa)
    : TF_DetailGrid5(parent), sessao_(sessao) {
  setObjectName(QStringLiteral("F_Inutilizacao_eDoc"));
  setWindowTitle(QStringLiteral("Inutilização de Numeração"));
  faixa_.codigo_empresa = codigo_empresa;
  B_Grava->setText(QStringLiteral("&Inutilizar"));
  B_Grava->setToolTip(QStringLiteral("Inutiliza faixa de numeração"));
  setToolButtonVisible(B_Novo, false);

  auto* area = new QVBoxLayout(clientArea());
  auto* form = new QFormLayout;
  DBEdit1 = numerico(clientArea(), "DBEdit1", 3);
  DBEdit2 = numerico(clientArea(), "DBEdit2", 9);
  DBEdit3 = numerico(clientArea(), "DBEdit3", 9);
  DBEdit4 = new QLineEdit(clientArea());
  DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
  DBEdit4->setMaxLength(255);
  cmbOperacao = new QComboBox(clientArea());
  cmbOperacao->setObjectName(QStringLiteral("cmbOperacao"));
  cmbOperacao->addItems({QStringLiteral("0 - Entrada"), QStringLiteral("1 - Saída")});
  cmbOperacao->setCurrentIndex(1);
  // Only the mouse changes the operation.
  cmbOperacao->installEventFilter(this);
  form->addRow(QStringLiteral("Série"), DBEdit1);
  form->addRow(QStringLiteral("Faixa Inicial"), DBEdit2);
  form->addRow(QStringLiteral("Faixa Final"), DBEdit3);
  form->addRow(QStringLiteral("Motivo"), DBEdit4);
  form->addRow(QStringLiteral("Operação"), cmbOperacao);
  area->addLayout(form);
  // The eight columns follow the order of the SELECT list in abrirInutilizacoes, which fills them
  // by position. A change to one needs the same change in the other.
  cxGrid1 = new QTableWidget(0, 8, clientArea());
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1->setHorizontalHeaderLabels({QStringLiteral("Série"), QStringLiteral("Faixa Inicial"),
                                      QStringLiteral("Faixa Final"), QStringLiteral("Motivo"),
                                      QStringLiteral("Data"), QStringLiteral("Protocolo"),
                                      QStringLiteral("Usuário"), QStringLiteral("Operação")});
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->horizontalHeader()->setStretchLastSection(true);
  area->addWidget(cxGrid1, 1);
  // textEdited fires for the user's typing but not for clear() or setText(), so emptying the
  // fields in limparEntrada does not start a new entry and take another id.
  for (QLineEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4})
    connect(e, &QLineEdit::textEdited, this, [this] { iniciarLinha(); });
  resize(720, 420);
}

// Any value other than 0 selects NFS-e. The type decides where iniciarLinha gets its id and which
// rows the list shows, so changing it after an entry has begun would leave that entry with an id
// of the other type.
void TF_Inutilizacao_eDoc::setarTipoInutilizacao(double pnota_servico_eletronica) {
  faixa_.tipo =
      pnota_servico_eletronica != 0 ? edocs::TipoInutilizacao::NFSe : edocs::TipoInutilizacao::NFe;
}

bool TF_Inutilizacao_eDoc::eventFilter(QObject* o, QEvent* e) {
  // Returning true swallows the key before the combo sees it, so an arrow key cannot change the
  // operation. Tab and Backtab pass through, otherwise the keyboard focus would be stuck here.
  if (o == cmbOperacao && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k != Qt::Key_Tab && k != Qt::Key_Backtab) return true;
  }
  return TF_DetailGrid5::eventFilter(o, e);
}

void TF_Inutilizacao_eDoc::FormShow() {
  TF_DetailGrid5::FormShow();
  abrirInutilizacoes();
  limparEntrada();
}

void TF_Inutilizacao_eDoc::iniciarLinha() {
  // An id above zero means the entry has already begun. The test makes the call repeatable: typing
  // "123" calls this three times but takes one id.
  if (faixa_.id > 0) return;
  faixa_.id = edocs::proximoIdInutilizacao(sessao_, faixa_.tipo);
  faixa_.indicador_operacao = cmbOperacao->currentIndex();
}

void TF_Inutilizacao_eDoc::limparEntrada() {
  for (QLineEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4}) e->clear();
  // Id 0 marks "no entry begun", so the next keystroke or submit fetches a fresh id. Without it
  // the next range would reuse the id of the one just granted.
  faixa_.id = 0;
}

// Rows without a protocol are left out, so a range that was not granted does not appear. The sort
// uses the raw creation date, not the formatted text, with the id breaking ties.
void TF_Inutilizacao_eDoc::abrirInutilizacoes() {
  const bool servico = faixa_.tipo == edocs::TipoInutilizacao::NFSe;
  // $2 is 1 for NFS-e and 0 for NF-e. With 0 the series condition is met at once and every series
  // is listed; with 1 only the series set as serie_nfse in the company's parameters passes.
  const data::Result r = sessao_.exec(
      QStringLiteral(
          "SELECT i.serie, i.numero_inicial, i.numero_final, left(i.motivo, 250),"
          " to_char(i.data_criacao, 'DD/MM/YYYY HH24:MI:SS'), i.numero_protocolo,"
          " i.usuario_criacao,"
          " CASE i.indicador_operacao WHEN 0 THEN '0 - Entrada' WHEN 1 THEN '1 - Saída' END"
          " FROM zorva_mat.inutilizacao_nfe i"
          " WHERE i.codigo_empresa = $1 AND i.numero_protocolo IS NOT NULL"
          " AND i.nota_servico_eletronica = $2"
          " AND ($2 = 0 OR i.serie = (SELECT p.serie_nfse FROM zorva_ven.parametros p"
          " WHERE p.codigo_empresa = i.codigo_empresa))"
          " ORDER BY i.data_criacao DESC, i.id_inutilizacao_nfe DESC"),
      {{faixa_.codigo_empresa}, {servico ? 1 : 0}});
  cxGrid1->setRowCount(r.rowCount());
  for (int i = 0; i < r.rowCount(); ++i)
    for (int c = 0; c < 8; ++c) cxGrid1->setItem(i, c, new QTableWidgetItem(r.text(i, c)));
}

void TF_Inutilizacao_eDoc::B_GravaClick() {
  // Anything but an explicit Yes, including closing the message, leaves the entry untouched.
  if (widgets::Dialogs::message(
          widgets::MsgIcon::Confirmation,
          widgets::Dialogs::defaultCaption(widgets::MsgIcon::Confirmation),
          QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"),
          widgets::MsgButtons::YesNo) != widgets::MsgResult::Yes)
    return;
  inutiliza();
}

// Ends in one of three ways: a refusal by the validation, an exception from the parameters or the
// manager, or a granted range. The first two return false and keep both the typed text and the id,
// so the user can correct the entry and submit it again under the same id.
bool TF_Inutilizacao_eDoc::inutiliza() {
  // Needed for a submit with nothing typed, where no keystroke has given the entry an id yet.
  iniciarLinha();
  faixa_.serie = DBEdit1->text();
  faixa_.numero_inicial = textoOuNulo(DBEdit2);
  faixa_.numero_final = textoOuNulo(DBEdit3);
  faixa_.motivo = DBEdit4->text();
  try {
    if (const auto recusa = edocs::validarFaixa(sessao_, faixa_)) {
      // The refusal itself says whether it is shown as an error or as a warning; both stop the
      // voiding here.
      if (recusa->erro)
        widgets::Dialogs::error(recusa->mensagem);
      else
        widgets::Dialogs::warning(recusa->mensagem);
      return false;
    }
    // Read only after the range has passed the validation, so a refused entry opens no manager
    // connection. The parameters supply both the connection and the year of the request.
    const edocs::ParametrosInutilizacao p = edocs::lerParametrosInutilizacao(sessao_, faixa_);
    edocs::ManagerEdoc manager(p.conexao);
    const edocs::ProtocoloInutilizacao r =
        edocs::inutilizarFaixaManager(sessao_, manager, p.ano, faixa_);
    // Assigned after the manager call has returned, so after a failure both still hold the values
    // of the last range granted by this window.
    protocolo_ = r.protocolo;
    retorno_ = r.mensagem;
  } catch (const std::exception& e) {
    widgets::Dialogs::error(QStringLiteral("Problemas ao inutilizar faixa de numeração!\n") +
                            edocs::mensagemErro(e));
    return false;
  }
  widgets::Dialogs::information(retorno_);
  // The list is reloaded first so that the new range shows, then the entry is reset for the next
  // one.
  abrirInutilizacoes();
  limparEntrada();
  return true;
}
