#include "payables/windows/U_Titulo_Pagar_Parcelas.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal2.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/WindowChrome.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_DetalheInterno.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/KeyNavigator.h"
#include "platform/widgets/SilentAbort.h"

QPointer<TF_GerarParcelasContasPagar> F_GerarParcelasContasPagar;

using namespace titulo_detalhe;

namespace {

QButtonGroup* radios(QGroupBox* caixa, const QStringList& itens, int colunas) {
  auto* grupo = new QButtonGroup(caixa);
  auto* l = new QGridLayout(caixa);
  for (int i = 0; i < itens.size(); ++i) {
    auto* b = new QRadioButton(itens[i], caixa);
    b->setObjectName(caixa->objectName() + QString::number(i));
    grupo->addButton(b, i);
    l->addWidget(b, i / colunas, i % colunas);
  }
  return grupo;
}

}  // namespace

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(TF_Titulo_Pagar_Detalhe* editor)
    : TF_Single_Form(editor), editor_(editor) {
  setObjectName(QStringLiteral("F_GerarParcelasContasPagar"));
  setWindowTitle(QStringLiteral("Gerar Parcelas Contas Pagar"));
  resize(560, 460);
  F_GerarParcelasContasPagar = this;

  B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"),
                       QStringLiteral("Gera as parcelas"), B_Sair);
  connect(B_OK, &QToolButton::clicked, this, [this] { frame::guarded([this] { B_OKClick(); }); });

  QWidget* area = clientArea();
  auto* raiz = new QVBoxLayout(area);
  auto* form = new QFormLayout;
  raiz->addLayout(form);
  Edit1 = new QLineEdit(area);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  form->addRow(QStringLiteral("Parcelas"), Edit1);
  Label7 = new QLabel(area);
  Label7->setObjectName(QStringLiteral("Label7"));
  form->addRow(QStringLiteral("Valor Parcela"), Label7);

  TirvelRadioGroup1 = new QGroupBox(area);
  TirvelRadioGroup1->setObjectName(QStringLiteral("TirvelRadioGroup1"));
  modos = radios(
      TirvelRadioGroup1,
      {QStringLiteral("Data Fixa"), QStringLiteral("Dia Fixo"), QStringLiteral("Projeção Dias")},
      3);
  form->addRow(QStringLiteral("Prazo"), TirvelRadioGroup1);
  auto* datas = new QHBoxLayout;
  cxDateEdit1 = new QDateEdit(area);
  cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
  cxDateEdit1->setCalendarPopup(true);
  cxDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  edtDiaFixo = new QSpinBox(area);
  edtDiaFixo->setObjectName(QStringLiteral("edtDiaFixo"));
  edtDiaFixo->setRange(1, 31);
  Edit2 = new QLineEdit(QStringLiteral("30"), area);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  datas->addWidget(cxDateEdit1);
  datas->addWidget(edtDiaFixo);
  datas->addWidget(Edit2);
  datas->addStretch();
  form->addRow(QString(), datas);

  cxRadioGroup1 = new QGroupBox(area);
  cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
  origens =
      radios(cxRadioGroup1, {QStringLiteral("Manter  Origem"), QStringLiteral("Previsão")}, 2);
  form->addRow(QStringLiteral("Origem"), cxRadioGroup1);

  Panel2 = new QWidget(area);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* painel = new QFormLayout(Panel2);
  painel->setContentsMargins(0, 0, 0, 0);
  auto* local = new QHBoxLayout;
  EditEmpresaLocal = new QLineEdit(Panel2);
  EditEmpresaLocal->setObjectName(QStringLiteral("EditEmpresaLocal"));
  EditEmpresaLocal->setMaximumWidth(80);
  B_Local = new QToolButton(Panel2);
  B_Local->setObjectName(QStringLiteral("B_Local"));
  B_Local->setText(QStringLiteral("..."));
  Label10 = new QLabel(Panel2);
  Label10->setObjectName(QStringLiteral("Label10"));
  local->addWidget(EditEmpresaLocal);
  local->addWidget(B_Local);
  local->addWidget(Label10, 1);
  painel->addRow(QStringLiteral("Local"), local);
  cxDateEdit2 = new QDateEdit(Panel2);
  cxDateEdit2->setObjectName(QStringLiteral("cxDateEdit2"));
  cxDateEdit2->setCalendarPopup(true);
  cxDateEdit2->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  painel->addRow(QStringLiteral("Emissão"), cxDateEdit2);
  raiz->addWidget(Panel2);

  GridPrevia = new QTableWidget(0, 3, area);
  GridPrevia->setObjectName(QStringLiteral("GridPrevia"));
  GridPrevia->setHorizontalHeaderLabels(
      {QStringLiteral("Número"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
  GridPrevia->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridPrevia->horizontalHeader()->setStretchLastSection(true);
  GridPrevia->verticalHeader()->hide();
  raiz->addWidget(GridPrevia, 1);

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
  if (widgets::KeyNavigator* teclas = keyNavigator())
    teclas->setLookup(EditEmpresaLocal, [this] { B_Local->click(); });
  for (QLineEdit* e : {Edit1, Edit2})
    connect(e, &QLineEdit::textChanged, this,
            [this] { frame::guarded([this] { AtualizaPrevia(); }); });
  connect(cxDateEdit1, &QDateEdit::dateChanged, this,
          [this] { frame::guarded([this] { AtualizaPrevia(); }); });
  setModo(2);
  setPrevisao(false);
}

TF_GerarParcelasContasPagar::~TF_GerarParcelasContasPagar() = default;

int TF_GerarParcelasContasPagar::modo() const { return modos->checkedId(); }

void TF_GerarParcelasContasPagar::setModo(int m) {
  if (QAbstractButton* b = modos->button(m)) b->setChecked(true);
  TirvelRadioGroup1Click();
}

bool TF_GerarParcelasContasPagar::previsao() const { return origens->checkedId() == 1; }

void TF_GerarParcelasContasPagar::setPrevisao(bool on) {
  origens->button(on ? 1 : 0)->setChecked(true);
  cxRadioGroup1Click();
}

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
  if (m == 0 && editor_ && editor_->DS_TituloPagar)
    cxDateEdit1->setDate(
        valor(*editor_->DS_TituloPagar->dataSet(), "DATA_VENCIMENTO_ORIGINAL").toDate());
  edtDiaFixo->setVisible(m == 1);
  Edit2->setVisible(m == 2);
  AtualizaPrevia();
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click() {
  const bool mostra = previsao();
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
  const QVariant v = F_PesquisaGlobal2->Open(
      QStringLiteral("SELECT e.codigo_empresa AS \"Código Empresa\", e.razao_social AS \"Razão "
                     "Social\"\n  FROM zorva_fis.empresa e\n"
                     " WHERE e.codigo_empresa IN (SELECT p.codigo_empresa FROM "
                     "zorva.empresas_permitidas p)"),
      1, 2, 0, pgWordSearch);
  if (v.isNull()) return;
  EditEmpresaLocal->setText(v.toString());
  EditEmpresaLocalExit();
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit() {
  const QString codigo = EditEmpresaLocal->text().trimmed();
  if (codigo.isEmpty()) return;
  bool ok = false;
  const qint64 c = codigo.toLongLong(&ok);
  Label10->setText(ok ? BuscaValor(QStringLiteral("ZORVA_FIS.EMPRESA"),
                                   QStringLiteral("Razao_social"), QStringLiteral("Codigo_Empresa"),
                                   QString(), c)
                            .toString()
                      : QString());
}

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
  if (!ok && p.modo == titulos::ModoVencimento::ProjecaoDias && exigeCompleto) {
    widgets::Dialogs::error(
        QStringLiteral("'%1' não é um valor inteiro válido").arg(Edit2->text().trimmed()));
    Edit2->setFocus();
    throw widgets::SilentAbort();
  }
  p.previsao = previsao();
  if (p.previsao && Panel2->isVisibleTo(this)) {
    const qint64 local = EditEmpresaLocal->text().trimmed().toLongLong(&ok);
    if (ok) p.empresaLocal = double(local);
    p.emissao = cxDateEdit2->date();
  }
  return p;
}

void TF_GerarParcelasContasPagar::AtualizaPrevia() {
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
      v_new_sequencial = 0;
      throw;
    }
    if (p.previsao) {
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
    if (!r.chaves.isEmpty()) {
      v_new_sequencial = r.chaves.last();
      v_numero_titulo = r.parcelas.last().numero;
    }
    if (r.ultimaComSaldo) Label7->setText(r.parcelas.last().valor.formatted());
  }
  widgets::Dialogs::information(QStringLiteral("Parcelas geradas com sucesso !"));
  Edit1->setFocus();
}
