/*
 * Lets the user point a freight link at another goods invoice by giving a supplier and an invoice
 * number. Picking or typing a supplier fills in its name through DBEdit1Exit, but the link itself
 * changes only on saving. Grava first calls ObtemSequencialNota, which turns supplier, number and
 * company into the invoice's sequence number and writes it to the row, and only then lets the base
 * class save. CodigoEmpresaNota must be set beforehand, since a null company makes each save end
 * in a refusal.
 */
#include "invoices/windows/U_NotasEntradaFrete.h"

#include <QAction>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal2.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/WindowChrome.h"
#include "ui_U_NotasEntradaFrete.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

// The QPointer becomes null by itself when the window is destroyed, so it can be tested before
// use.
QPointer<TF_NotasEntradaFrete> F_NotasEntradaFrete;

namespace ed = frame::editor;

namespace {

const QString kSqlFornecedores = QStringLiteral(
    "SELECT RAZAO_SOCIAL AS \"Razão Social\", CODIGO_FORNECEDOR AS \"Código\","
    " CGC AS \"CGC\", NOME_FANTASIA AS \"Fantasia\" FROM ZORVA_MAT.FORNECEDOR");

// The goods invoices of a supplier and number in a company; the oldest first when
// several series share the number.
const QString kSqlNotaEntrada = QStringLiteral(
    "SELECT SEQUENCIAL_NOTA_ENTRADA FROM ZORVA_MAT.NOTA_ENTRADA"
    " WHERE NOTA_ENTRADA = $1 AND CODIGO_FORNECEDOR = $2 AND CODIGO_EMPRESA = $3"
    " ORDER BY SEQUENCIAL_NOTA_ENTRADA LIMIT 1");

// An invoice number as typed: digits with an optional sign and blanks around them.
bool numeroInteiro(const QString& texto, qint64& numero) {
  bool ok = false;
  numero = texto.trimmed().toLongLong(&ok, 10);
  // Blank text, letters and numbers too large for 64 bits all give false: " 123 " yields 123,
  // while "12a" fails and leaves numero at 0.
  return ok;
}

}  // namespace

TF_NotasEntradaFrete::TF_NotasEntradaFrete(QWidget* parent)
    : TF_DetailGrid2(parent), ui(std::make_unique<Ui::TF_NotasEntradaFrete>()) {
  setObjectName(QStringLiteral("F_NotasEntradaFrete"));
  setWindowTitle(QStringLiteral("Rateio de Frete"));
  ui->setupUi(clientArea());
  Label1 = ui->Label1;
  Label2 = ui->Label2;
  DBEdit1 = ui->DBEdit1;
  DBEdit2 = ui->DBEdit2;
  DBEdit3 = ui->DBEdit3;
  b_fornecedor = ui->b_fornecedor;
  // The name is derived from the supplier code by DBEdit1Exit, so it is not open to typing.
  DBEdit3->setReadOnly(true);

  // Links are only re-pointed here: no new record, neither by button nor by key.
  setToolButtonVisible(B_Novo, false);
  Novo1->setVisible(false);

  FirstTabField = DBEdit1;
  connect(b_fornecedor, &QToolButton::clicked, this,
          [this] { frame::guarded([this] { b_fornecedorClick(); }); });
  DBEdit1->onExit = [this] { DBEdit1Exit(); };
  DBEdit1->onLookup = [this] { b_fornecedor->click(); };
}

TF_NotasEntradaFrete::~TF_NotasEntradaFrete() = default;

void TF_NotasEntradaFrete::SetDataSource(widgets::DataSource* ds) {
  DBEdit1->bind(ds, QStringLiteral("CODIGO_FORNECEDOR"));
  DBEdit3->bind(ds, QStringLiteral("RAZAO_SOCIAL"));
  DBEdit2->bind(ds, QStringLiteral("NOTA_ENTRADA"));
}

void TF_NotasEntradaFrete::b_fornecedorClick() {
  DBEdit1->setFocus();
  const QVariant codigo = F_PesquisaGlobal2->Open(kSqlFornecedores, 2, 1, 1, pgWordSearch);
  if (codigo.isNull()) return;
  widgets::DataSource* ds = DBEdit1->dataSource();
  // The row must accept edit state before the picked code is written; otherwise the pick is
  // dropped and nothing changes.
  if (!ds || !ds->edit()) return;
  ds->dataSet()->fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setValue(codigo);
  DBEdit1->refresh();
  // A picked code then takes the same path as a typed one, which fills in the supplier's name.
  DBEdit1Exit();
}

void TF_NotasEntradaFrete::DBEdit1Exit() {
  if (!MainTable || !ed::editing(*MainTable)) return;
  MainTable->fieldByName(QStringLiteral("RAZAO_SOCIAL"))
      .setValue(BuscaValor(QStringLiteral("ZORVA_MAT.Fornecedor"), QStringLiteral("Razao_Social"),
                           QStringLiteral("codigo_fornecedor"), QString(),
                           MainTable->fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).value()));
}

void TF_NotasEntradaFrete::ObtemSequencialNota() {
  data::Query& q = *MainTable;
  // This helper does not return: it warns, moves the focus to the number if that field is enabled,
  // and throws. The code after each call can therefore rely on the test having passed.
  const auto recusa = [this](const QString& texto) {
    widgets::Dialogs::warning(texto);
    if (DBEdit2->isEnabled()) DBEdit2->setFocus();
    throw widgets::SilentAbort();
  };

  // The number as typed, also when it has not reached the row yet.
  const data::Field& campoNumero = q.fieldByName(QStringLiteral("NOTA_ENTRADA"));
  const QString texto =
      DBEdit2->widgets::DbControl::isModified() ? DBEdit2->text() : widgets::editText(campoNumero);
  qint64 numero = 0;
  if (!numeroInteiro(texto, numero))
    recusa(QStringLiteral("Número da nota de entrada inválido: informe um número inteiro!"));

  DBEdit1->commit();  // a supplier code typed but not yet left
  const QVariant fornecedor = q.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).value();
  // The parameters follow the order $1 number, $2 supplier, $3 company. A null supplier or company
  // matches no row in SQL, and the test below refuses both cases with the same message as an
  // unknown invoice.
  const data::Result r =
      q.session().exec(kSqlNotaEntrada, {{numero}, {fornecedor}, {CodigoEmpresaNota}});
  if (fornecedor.isNull() || CodigoEmpresaNota.isNull() || r.rowCount() == 0)
    recusa(QStringLiteral("Nota de entrada não encontrada para o fornecedor e número informados!"));

  ed::edit(q);
  // Reading row 0 is valid only because an empty result was refused above. The link now points to
  // the invoice found, the one with the lowest sequence number when several match.
  q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(r.value(0, 0));
}

// Every save finds the goods invoice first, also the one the close question runs.
void TF_NotasEntradaFrete::Grava() {
  // A refusal throws here, so the base save is not reached and the link is not stored with its old
  // target beside a new number.
  ObtemSequencialNota();
  TF_DetailGrid2::Grava();
}

void TF_NotasEntradaFrete::B_GravaClick() { TF_DetailGrid2::B_GravaClick(); }
