/*
 * Collects the choices for splitting a payable title into installments, previews the plan in a
 * grid and, on OK, has the installments generated. The preview and the generation both go through
 * pedido(), which turns the widgets and the editor's title row into one request; the preview
 * tolerates half-typed numbers, the generation refuses them. Changes to the count, days, base
 * date, mode or origin end in AtualizaPrevia. OK confirms, saves a title still being edited,
 * validates, generates, and leaves the last key and number in v_new_sequencial and
 * v_numero_titulo.
 */
#include "payables/windows/U_Titulo_Pagar_Parcelas.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal2.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/WindowChrome.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_DetalheInterno.h"
#include "ui_U_Titulo_Pagar_Parcelas.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/KeyNavigator.h"
#include "platform/widgets/SilentAbort.h"

// Set by the constructor to the newest instance; being a QPointer, it turns null by itself when
// that window is destroyed.
QPointer<TF_GerarParcelasContasPagar> F_GerarParcelasContasPagar;

using namespace titulo_detalhe;

namespace {

// Ids follow the order of the list from 0, so the third button gets id 2. modo() and previsao()
// depend on that, so reordering the buttons in a call changes the meaning of the choice.
QButtonGroup* grupo(QGroupBox* caixa, std::initializer_list<QRadioButton*> botoes) {
  auto* g = new QButtonGroup(caixa);
  int i = 0;
  for (QRadioButton* b : botoes) g->addButton(b, i++);
  return g;
}

}  // namespace

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(TF_Titulo_Pagar_Detalhe* editor)
    : TF_Single_Form(editor),
      ui(std::make_unique<Ui::TF_GerarParcelasContasPagar>()),
      editor_(editor) {
  setObjectName(QStringLiteral("F_GerarParcelasContasPagar"));
  setWindowTitle(QStringLiteral("Gerar Parcelas Contas Pagar"));
  resize(560, 460);
  F_GerarParcelasContasPagar = this;

  B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"),
                       QStringLiteral("Gera as parcelas"), B_Sair);
  connect(B_OK, &QToolButton::clicked, this, [this] { frame::guarded([this] { B_OKClick(); }); });

  ui->setupUi(clientArea());
  Edit1 = ui->Edit1;
  Label7 = ui->Label7;
  TirvelRadioGroup1 = ui->TirvelRadioGroup1;
  cxDateEdit1 = ui->cxDateEdit1;
  edtDiaFixo = ui->edtDiaFixo;
  Edit2 = ui->Edit2;
  cxRadioGroup1 = ui->cxRadioGroup1;
  Panel2 = ui->Panel2;
  EditEmpresaLocal = ui->EditEmpresaLocal;
  B_Local = ui->B_Local;
  Label10 = ui->Label10;
  cxDateEdit2 = ui->cxDateEdit2;
  GridPrevia = ui->GridPrevia;
  // The groups' ids are the choices' numbers.
  modos = grupo(TirvelRadioGroup1,
                {ui->TirvelRadioGroup10, ui->TirvelRadioGroup11, ui->TirvelRadioGroup12});
  origens = grupo(cxRadioGroup1, {ui->cxRadioGroup10, ui->cxRadioGroup11});
  GridPrevia->setColumnCount(3);
  GridPrevia->setHorizontalHeaderLabels(
      {QStringLiteral("Número"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
  GridPrevia->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridPrevia->horizontalHeader()->setStretchLastSection(true);
  GridPrevia->verticalHeader()->hide();

  connect(modos, &QButtonGroup::idClicked, this,
          [this] { frame::guarded([this] { TirvelRadioGroup1Click(); }); });
  connect(origens, &QButtonGroup::idClicked, this,
          [this] { frame::guarded([this] { cxRadioGroup1Click(); }); });
  connect(B_Local, &QToolButton::clicked, this,
          [this] { frame::guarded([this] { B_LocalClick(); }); });
  connect(Edit1, &QLineEdit::editingFinished, this,
          [this] { frame::guarded([this] { Edit1Exit(); }); });
  connect(EditEmpresaLocal, &QLineEdit::editingFinished, this,
          [this] { frame::guarded([this] { EditEmpresaLocalExit(); }); });
  // The navigator's lookup on the company field goes through the button's click, so keyboard and
  // mouse share the same guarded path.
  if (widgets::KeyNavigator* teclas = keyNavigator())
    teclas->setLookup(EditEmpresaLocal, [this] { B_Local->click(); });
  // Reacts to each keystroke, so the preview often meets an empty or partial number; pedido(false)
  // accepts that.
  for (QLineEdit* e : {Edit1, Edit2})
    connect(e, &QLineEdit::textChanged, this,
            [this] { frame::guarded([this] { AtualizaPrevia(); }); });
  connect(cxDateEdit1, &QDateEdit::dateChanged, this,
          [this] { frame::guarded([this] { AtualizaPrevia(); }); });
  // The initial choices are set last because their handlers use the widgets and groups assigned
  // above. The window is not visible yet, so AtualizaPrevia returns before reading the title.
  setModo(2);
  setPrevisao(false);
}

// Defined here, where the Ui class is complete, as the unique_ptr holding it needs for its
// deletion.
TF_GerarParcelasContasPagar::~TF_GerarParcelasContasPagar() = default;

int TF_GerarParcelasContasPagar::modo() const { return modos->checkedId(); }

// Runs the click handler by hand, since idClicked is emitted for user clicks and not for
// setChecked. A number with no button leaves the choice as it was, but the fields are still
// refreshed.
void TF_GerarParcelasContasPagar::setModo(int m) {
  if (QAbstractButton* b = modos->button(m)) b->setChecked(true);
  TirvelRadioGroup1Click();
}

bool TF_GerarParcelasContasPagar::previsao() const { return origens->checkedId() == 1; }

void TF_GerarParcelasContasPagar::setPrevisao(bool on) {
  origens->button(on ? 1 : 0)->setChecked(true);
  cxRadioGroup1Click();
}

// Each showing starts without a generated key and with origin 0, which hides Panel2, so choosing
// origin 1 again refills it from the title. A count that reads as an integer is normalized, "03"
// becoming "3"; other text stays.
void TF_GerarParcelasContasPagar::FormShow() {
  TF_Single_Form::FormShow();
  bool ok = false;
  const int n = Edit1->text().trimmed().toInt(&ok);
  if (ok) Edit1->setText(QString::number(n));
  v_new_sequencial = 0;
  setPrevisao(false);
  AtualizaPrevia();
}

void TF_GerarParcelasContasPagar::Edit1Exit() {
  if (!Edit1->text().trimmed().isEmpty()) return;
  widgets::Dialogs::error(QStringLiteral("Digite a quantidade de parcelas !"));
  Edit1->setFocus();
  throw widgets::SilentAbort();
}

void TF_GerarParcelasContasPagar::TirvelRadioGroup1Click() {
  const int m = modo();
  // Entering mode 0 replaces the base date with the title's original due date, even if another one
  // had been typed.
  if (m == 0 && editor_ && editor_->DS_TituloPagar)
    cxDateEdit1->setDate(
        valor(*editor_->DS_TituloPagar->dataSet(), "DATA_VENCIMENTO_ORIGINAL").toDate());
  edtDiaFixo->setVisible(m == 1);
  Edit2->setVisible(m == 2);
  AtualizaPrevia();
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click() {
  const bool mostra = previsao();
  // The title's company and issue date are copied only when the panel is about to appear; clicking
  // the same option again keeps what the user typed. isVisibleTo tests the panel's own state, so
  // it also works while the window is hidden.
  if (mostra && !Panel2->isVisibleTo(this) && editor_ && editor_->DS_TituloPagar) {
    const data::DataSet& t = *editor_->DS_TituloPagar->dataSet();
    EditEmpresaLocal->setText(texto(t, "CODIGO_EMPRESA_LOCAL"));
    Label10->setText(texto(t, "RAZAO_SOCIAL_LOCAL"));
    cxDateEdit2->setDate(valor(t, "DATA_EMISSAO").toDate());
  }
  Panel2->setVisible(mostra);
  AtualizaPrevia();
}

void TF_GerarParcelasContasPagar::B_LocalClick() {
  EditEmpresaLocal->setFocus();
  if (!F_PesquisaGlobal2) return;
  const QVariant v =
      F_PesquisaGlobal2->Open(titulos::sqlBuscaEmpresaLocal(), 1, 2, 0, pgWordSearch);
  if (v.isNull()) return;
  EditEmpresaLocal->setText(v.toString());
  // setText does not emit editingFinished, so the company name is looked up explicitly.
  EditEmpresaLocalExit();
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit() {
  const QString codigo = EditEmpresaLocal->text().trimmed();
  if (codigo.isEmpty()) return;
  Label10->setText(titulos::razaoSocialEmpresaLocal(codigo));
}

// With exigeCompleto false, a count or days text that is not an integer goes in as 0, as toInt
// returns on failure. With true, it shows an error, focuses the field and throws.
titulos::PedidoParcelas TF_GerarParcelasContasPagar::pedido(bool exigeCompleto) {
  titulos::PedidoParcelas p;
  const data::DataSet& t = *editor_->DS_TituloPagar->dataSet();
  p.chaveTitulo = valor(t, "SEQUENCIAL_TITULO_PAGAR").toDouble();
  bool ok = false;
  p.quantidade = Edit1->text().trimmed().toInt(&ok);
  if (!ok && exigeCompleto) {
    widgets::Dialogs::error(
        QStringLiteral("'%1' não é um valor inteiro válido").arg(Edit1->text().trimmed()));
    Edit1->setFocus();
    throw widgets::SilentAbort();
  }
  p.modo = static_cast<titulos::ModoVencimento>(modo());
  p.base = cxDateEdit1->date();
  p.dias = Edit2->text().trimmed().toInt(&ok);
  // The days matter only in ProjecaoDias, so the hidden field's text cannot block the other modes.
  if (!ok && p.modo == titulos::ModoVencimento::ProjecaoDias && exigeCompleto) {
    widgets::Dialogs::error(
        QStringLiteral("'%1' não é um valor inteiro válido").arg(Edit2->text().trimmed()));
    Edit2->setFocus();
    throw widgets::SilentAbort();
  }
  p.previsao = previsao();
  if (p.previsao && Panel2->isVisibleTo(this)) {
    const qint64 local = EditEmpresaLocal->text().trimmed().toLongLong(&ok);
    // Text that is not a number leaves empresaLocal as the request was created.
    if (ok) p.empresaLocal = double(local);
    p.emissao = cxDateEdit2->date();
  }
  return p;
}

void TF_GerarParcelasContasPagar::AtualizaPrevia() {
  // Cleared before the checks, so every early return leaves an empty grid instead of an outdated
  // plan.
  GridPrevia->setRowCount(0);
  if (!editor_ || !editor_->DS_TituloPagar || !isVisible()) return;
  const data::DataSet& t = *editor_->DS_TituloPagar->dataSet();
  if (!t.active() || t.isEmpty() || nulo(t, "SEQUENCIAL_TITULO_PAGAR")) return;
  QList<titulos::Parcela> plano;
  try {
    plano = titulos::previaParcelas(editor_->Q_Total_Custo->session(), pedido(false));
  } catch (const data::DatabaseError&) {
    return;  // a title not stored yet shows nothing
  }
  GridPrevia->setRowCount(int(plano.size()));
  for (int i = 0; i < plano.size(); ++i) {
    const titulos::Parcela& p = plano[i];
    // The table takes ownership of the items, and setRowCount(0) deletes them on the next refresh.
    GridPrevia->setItem(i, 0, new QTableWidgetItem(p.numero));
    GridPrevia->setItem(i, 1,
                        new QTableWidgetItem(p.vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    auto* v = new QTableWidgetItem(p.valor.formatted());
    v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GridPrevia->setItem(i, 2, v);
  }
}

void TF_GerarParcelasContasPagar::B_OKClick() {
  if (widgets::Dialogs::message(widgets::MsgIcon::Information, QString(),
                                QStringLiteral("Confirma a criação das parcelas?"),
                                widgets::MsgButtons::YesNo) != widgets::MsgResult::Yes) {
    Edit1->setFocus();
    return;
  }
  data::DataSet& t = *editor_->DS_TituloPagar->dataSet();
  // Saved before pedido() reads the title's key. This also precedes the count checks, so a refused
  // count leaves the title already saved.
  if (editor_->AtivaOuDesativa && nulo(t, "DATA_BAIXA") &&
      (t.state() == data::DataSetState::Edit || t.state() == data::DataSetState::Insert))
    editor_->Grava();
  if (Edit1->text().trimmed().isEmpty()) {
    widgets::Dialogs::error(QStringLiteral("Digite a quantidade de parcelas !"));
    Edit1->setFocus();
    throw widgets::SilentAbort();
  }
  const titulos::PedidoParcelas p = pedido(true);
  if (p.quantidade > 0) {
    try {
      editor_->Verifica_Rateio();
    } catch (...) {
      // A failed apportionment check clears the key, so a value from an earlier generation in the
      // same showing cannot be taken for this one's result.
      v_new_sequencial = 0;
      throw;
    }
    if (p.previsao) {
      // Checked before geraParcelas is called, so a missing company stops the run with nothing
      // generated.
      if (EditEmpresaLocal->text().trimmed().isEmpty()) {
        widgets::Dialogs::error(QStringLiteral("É necessário informar a Empresa Local!  "));
        throw widgets::SilentAbort();
      }
      if (!cxDateEdit2->date().isValid()) {
        widgets::Dialogs::error(QStringLiteral("É necessário informar data de Emissão!  "));
        throw widgets::SilentAbort();
      }
    }
    titulos::ResultadoParcelas r;
    try {
      r = titulos::geraParcelas(editor_->Q_Total_Custo->session(), p);
    } catch (const titulos::RecusaParcelas& e) {
      v_new_sequencial = 0;
      widgets::Dialogs::warning(e.recusa.mensagem);
      throw widgets::SilentAbort();
    } catch (...) {
      v_new_sequencial = 0;
      throw;
    }
    // Only the last installment is kept: with three keys, the third one and its number.
    if (!r.chaves.isEmpty()) {
      v_new_sequencial = r.chaves.last();
      v_numero_titulo = r.parcelas.last().numero;
    }
    if (r.ultimaComSaldo) Label7->setText(r.parcelas.last().valor.formatted());
  }
  widgets::Dialogs::information(QStringLiteral("Parcelas geradas com sucesso !"));
  Edit1->setFocus();
}
