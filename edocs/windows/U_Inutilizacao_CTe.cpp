/*
 * Voids a range of CT-e numbers for an emitting carrier and lists the ranges already voided for
 * it. The chosen company suggests a carrier, the emitter code resolves to an entity id, and that
 * id drives the grid. All of this gathers in faixa_, which inutiliza completes from the fields,
 * validates and sends through the manager. The emitter has to be resolved by edtEmitenteExit
 * before sending, as the fields hold only its code.
 */
#include "edocs/windows/U_Inutilizacao_CTe.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/data/Session.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"

namespace {

// Accepts up to `digitos` digits and also an empty field: 3 gives the pattern [0-9]{0,3}. The edit
// owns the validator.
QLineEdit* numerico(QWidget* pai, const char* nome, int digitos) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(QLatin1String(nome));
  e->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digitos)), e));
  return e;
}

// An empty field becomes a null value, so a missing bound stays distinct from a typed 0.
QVariant textoOuNulo(const QLineEdit* e) {
  const QString t = e->text().trimmed();
  return t.isEmpty() ? QVariant() : QVariant(t);
}

// Carrier entities that issue their own CT-e.
const char* const kEmitentes =
    " FROM zorva_ven.entidade e JOIN zorva_ven.transportadora t ON t.id_entidade = e.id_entidade"
    " WHERE t.gerar_conhecimento_transporte = 1";

}  // namespace

// The session is kept by reference and must outlive the window.
TF_Inutilizacao_CTe::TF_Inutilizacao_CTe(QWidget* parent, data::Session& sessao, int codigo_empresa,
                                         double emitente)
    : TF_DetailGrid5(parent), sessao_(sessao), emitenteJanela_(emitente) {
  setObjectName(QStringLiteral("F_Inutilizacao_CTe"));
  setWindowTitle(QStringLiteral("Inutilização CTe"));
  faixa_.tipo = edocs::TipoInutilizacao::CTe;
  faixa_.codigo_empresa = codigo_empresa;
  B_Grava->setText(QStringLiteral("&Inutilizar"));
  B_Grava->setToolTip(QStringLiteral("Inutiliza faixa de numeração"));
  // There is no separate step for a new range; the first edit in a field starts one through
  // iniciarLinha.
  setToolButtonVisible(B_Novo, false);

  auto* area = new QVBoxLayout(clientArea());
  auto* form = new QFormLayout;
  DBLookupComboBox1 = new QComboBox(clientArea());
  DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
  // Lists only companies found in empresas_permitidas. The code is stored as item data, where
  // empresaEscolhida reads it.
  const data::Result empresas = sessao_.exec(QStringLiteral(
      "SELECT e.codigo_empresa, '(' || e.codigo_empresa || ') ' || e.razao_social"
      " FROM zorva_fis.empresa e"
      " WHERE e.codigo_empresa IN (SELECT codigo_empresa FROM zorva.empresas_permitidas)"
      " ORDER BY e.razao_social"));
  for (int i = 0; i < empresas.rowCount(); ++i)
    DBLookupComboBox1->addItem(empresas.text(i, 1), empresas.text(i, 0).toInt());
  // A company outside the list gives index -1, and the box then shows no selection.
  DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findData(codigo_empresa));
  form->addRow(QStringLiteral("Empresa"), DBLookupComboBox1);

  auto* linha = new QHBoxLayout;
  edtEmitente = numerico(clientArea(), "edtEmitente", 10);
  auto* sbEmitente = new QToolButton(clientArea());
  sbEmitente->setObjectName(QStringLiteral("sbEmitente"));
  sbEmitente->setText(QStringLiteral("..."));
  sbEmitente->setEnabled(false);  // the global search comes with the search dialog
  lblEmitente = new QLabel(clientArea());
  lblEmitente->setObjectName(QStringLiteral("lblEmitente"));
  linha->addWidget(edtEmitente);
  linha->addWidget(sbEmitente);
  linha->addWidget(lblEmitente, 1);
  form->addRow(QStringLiteral("Emitente"), linha);
  DBEdit1 = numerico(clientArea(), "DBEdit1", 3);
  DBEdit2 = numerico(clientArea(), "DBEdit2", 9);
  DBEdit3 = numerico(clientArea(), "DBEdit3", 9);
  DBEdit4 = new QLineEdit(clientArea());
  DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
  DBEdit4->setMaxLength(255);
  form->addRow(QStringLiteral("Série"), DBEdit1);
  form->addRow(QStringLiteral("Faixa Inicial"), DBEdit2);
  form->addRow(QStringLiteral("Faixa Final"), DBEdit3);
  form->addRow(QStringLiteral("Motivo"), DBEdit4);
  area->addLayout(form);
  // The seven headers follow the column order of the query in abrirInutilizacoes, which fills the
  // cells by position.
  cxGrid1 = new QTableWidget(0, 7, clientArea());
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1->setHorizontalHeaderLabels({QStringLiteral("Série"), QStringLiteral("Faixa Inicial"),
                                      QStringLiteral("Faixa Final"), QStringLiteral("Motivo"),
                                      QStringLiteral("Data"), QStringLiteral("Protocolo"),
                                      QStringLiteral("Usuário")});
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->horizontalHeader()->setStretchLastSection(true);
  area->addWidget(cxGrid1, 1);

  // `activated` reports only a choice by the user, so selecting the initial company above runs no
  // query; FormShow does the first load.
  connect(DBLookupComboBox1, &QComboBox::activated, this,
          [this] { widgets::guarded(this, [this] { empresaEscolhida(); }); });
  connect(edtEmitente, &QLineEdit::editingFinished, this,
          [this] { widgets::guarded(this, [this] { edtEmitenteExit(); }); });
  // `textEdited` ignores changes made by code, so clearing the fields after a success does not
  // take a new id.
  for (QLineEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4})
    connect(e, &QLineEdit::textEdited, this, [this] { iniciarLinha(); });
  resize(720, 440);
}

// Starts from the given emitter when there is one, otherwise from the selected company.
void TF_Inutilizacao_CTe::FormShow() {
  TF_DetailGrid5::FormShow();
  if (emitenteJanela_ > 0) {
    // The id is turned into its code because edtEmitenteExit looks up by the code in the field.
    // That look-up also checks that the entity issues CT-e.
    const data::Result r = sessao_.exec(
        QStringLiteral("SELECT codigo_entidade FROM zorva_ven.entidade WHERE id_entidade = $1"),
        {{emitenteJanela_, data::FieldType::Float}});
    if (r.rowCount() > 0) edtEmitente->setText(r.text(0, 0));
    edtEmitenteExit();
    DBEdit1->setFocus();
  } else {
    empresaEscolhida();
  }
}

void TF_Inutilizacao_CTe::empresaEscolhida() {
  faixa_.codigo_empresa = DBLookupComboBox1->currentData().toInt();
  // The company's own carrier: an entity with the company's CNPJ that issues CT-e.
  const data::Result r = sessao_.exec(
      QStringLiteral("SELECT e.id_entidade, e.codigo_entidade") + QLatin1String(kEmitentes) +
          QStringLiteral(" AND zorva.so_numero(e.cnpj_cpf) = (SELECT zorva.so_numero(x.cgc)"
                         " FROM zorva_fis.empresa x WHERE x.codigo_empresa = $1)"
                         " ORDER BY e.id_entidade LIMIT 1"),
      {{faixa_.codigo_empresa}});
  // 0 means the company has no carrier of its own; inutiliza relies on this value.
  emitentePadrao_ = r.rowCount() > 0 ? r.text(0, 0).toDouble() : 0;
  if (emitentePadrao_ > 0) {
    faixa_.id_entidade_emit = emitentePadrao_;
    // A code already in the field is kept when the company changes, and edtEmitenteExit then
    // resolves that code instead of the suggested carrier.
    if (edtEmitente->text().trimmed().isEmpty()) edtEmitente->setText(r.text(0, 1));
  }
  edtEmitenteExit();
}

void TF_Inutilizacao_CTe::edtEmitenteExit() {
  // Cleared first, so an empty or unknown code leaves no emitter from an earlier entry behind.
  faixa_.id_entidade_emit = 0;
  lblEmitente->clear();
  const QString codigo = edtEmitente->text().trimmed();
  if (!codigo.isEmpty()) {
    // If several entities share the code, the one with the lowest id is taken.
    const data::Result r = sessao_.exec(
        QStringLiteral("SELECT e.id_entidade, e.nome") + QLatin1String(kEmitentes) +
            QStringLiteral(" AND e.codigo_entidade = $1 ORDER BY e.id_entidade LIMIT 1"),
        {{codigo.toLongLong()}});
    if (r.rowCount() > 0) {
      faixa_.id_entidade_emit = r.text(0, 0).toDouble();
      lblEmitente->setText(r.text(0, 1));
    }
  }
  abrirInutilizacoes();
}

void TF_Inutilizacao_CTe::abrirInutilizacoes() {
  // Only ranges with a protocol number are listed, so an attempt without one does not appear. The
  // newest come first, with the id deciding between equal dates.
  const data::Result r = sessao_.exec(
      QStringLiteral("SELECT serie, numero_inicial, numero_final, left(motivo, 250),"
                     " to_char(data_criacao, 'DD/MM/YYYY HH24:MI:SS'), numero_protocolo,"
                     " usuario_criacao FROM zorva_fis.cte_inutilizacao"
                     " WHERE id_entidade_emit = $1 AND numero_protocolo IS NOT NULL"
                     " ORDER BY data_criacao DESC, id_cte_inutilizacao DESC"),
      {{faixa_.id_entidade_emit, data::FieldType::Float}});
  // Resizing drops surplus rows, and each new item replaces the old one in its cell, so no earlier
  // emitter's rows remain.
  cxGrid1->setRowCount(r.rowCount());
  for (int i = 0; i < r.rowCount(); ++i)
    for (int c = 0; c < 7; ++c) cxGrid1->setItem(i, c, new QTableWidgetItem(r.text(i, c)));
}

// Takes an id once per range: an id above 0 marks a range already started, and inutiliza sets it
// back to 0 after success. A refused or failed attempt keeps its id for the next try.
void TF_Inutilizacao_CTe::iniciarLinha() {
  if (faixa_.id > 0) return;
  faixa_.id = edocs::proximoIdInutilizacao(sessao_, faixa_.tipo);
}

void TF_Inutilizacao_CTe::B_GravaClick() {
  if (widgets::Dialogs::message(
          widgets::MsgIcon::Confirmation,
          widgets::Dialogs::defaultCaption(widgets::MsgIcon::Confirmation),
          QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"),
          widgets::MsgButtons::YesNo) != widgets::MsgResult::Yes)
    return;
  inutiliza();
}

// Answers true only after the range was sent and the form made ready for the next one. A refusal
// or failure leaves the fields as typed, so the user can correct them and try again.
bool TF_Inutilizacao_CTe::inutiliza() {
  // Covers a click on the button before anything was typed, when no id has been taken yet.
  iniciarLinha();
  faixa_.serie = DBEdit1->text();
  faixa_.numero_inicial = textoOuNulo(DBEdit2);
  faixa_.numero_final = textoOuNulo(DBEdit3);
  faixa_.motivo = DBEdit4->text();
  try {
    // A refusal ends the attempt before any connection parameters are read; its `erro` flag only
    // chooses between the error and the warning box.
    if (const auto recusa = edocs::validarFaixa(sessao_, faixa_)) {
      if (recusa->erro)
        widgets::Dialogs::error(recusa->mensagem);
      else
        widgets::Dialogs::warning(recusa->mensagem);
      return false;
    }
    const edocs::ParametrosInutilizacao p = edocs::lerParametrosInutilizacao(sessao_, faixa_);
    edocs::ManagerEdoc manager(p.conexao);
    // Without a company carrier the range belongs to the emitter alone.
    edocs::FaixaInutilizacao f = faixa_;
    // The change goes into a copy, so faixa_ keeps the chosen company for later attempts.
    if (emitentePadrao_ <= 0) f.codigo_empresa = 0;
    const edocs::ProtocoloInutilizacao r =
        edocs::inutilizarFaixaManager(sessao_, manager, p.ano, f);
    // Set only when the send returns; after an exception both members still hold the previous
    // result.
    protocolo_ = r.protocolo;
    retorno_ = r.mensagem;
  } catch (const std::exception& e) {
    widgets::Dialogs::error(QStringLiteral("Problemas ao inutilizar faixa de numeração!\n") +
                            edocs::mensagemErro(e));
    return false;
  }
  widgets::Dialogs::information(retorno_);
  for (QLineEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4}) e->clear();
  // With the id back at 0 the next edit starts a new range, while company and emitter stay
  // selected. The reload then brings the new protocol into the grid.
  faixa_.id = 0;
  abrirInutilizacoes();
  return true;
}
