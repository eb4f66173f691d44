// The stock-item editor's cost-object split: the split lines of the item on the tab
// "Distribuição Financeira", their totals, the commands that open the line editor, the
// checks of a posted line and the closing check of the split total.

#include <QAction>
#include <QPushButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/routines/Funcoes.h"
#include "invoice_items/rules/ConsultasItemEstoque.h"
#include "invoice_items/rules/ObjetoCustoItem.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemObjetoCustoDetalhe.h"
#include "invoice_items/rules/ValoresItem.h"
#include "ui_U_NotasEntradaDetalheItem.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"
#include "platform/widgets/EventErrors.h"
#include "platform/money/Money.h"

namespace {

// Used by the check before a post, where the throw keeps the remaining steps from running.
// Verifica_Rateio has a local string of the same name that hides this function there.
[[noreturn]] void recusa(const QString& texto) {
  widgets::Dialogs::error(texto);
  throw widgets::SilentAbort();
}

}  // namespace

// Builds the lines query, the totals query and the line window, and connects them. The grid, the
// modify button and the two total texts are used without being assigned here, so they must exist
// before this call. No query is opened yet; abreRateio does that once the parameters are known.
void TF_NotasEntradaDetalheItem::criaRateio() {
  b_novo_obj_custo_empenho = ui->b_novo_obj_custo_empenho;
  b_exclui_obj_custo_empenho = ui->b_exclui_obj_custo_empenho;

  Q_Objeto_Custo_Empenho = new data::Query(db(), this);
  Q_Objeto_Custo_Empenho->setObjectName(QStringLiteral("Q_Objeto_Custo_Empenho"));
  UPD_Objeto_Custo_Empenho = new data::UpdateSql;
  PreparaObjetoCustoEmpenho(*Q_Objeto_Custo_Empenho, *UPD_Objeto_Custo_Empenho);
  // The handlers read the member pointers when they fire, so they may mention Q_Total_Custo
  // although it is created further down.
  Q_Objeto_Custo_Empenho->afterOpen = [this](data::DataSet&) { Q_Objeto_Custo_EmpenhoAfterOpen(); };
  Q_Objeto_Custo_Empenho->beforePost = [this](data::DataSet&) {
    Q_Objeto_Custo_EmpenhoBeforePost();
  };
  // Lines removed or stored change the totals at once.
  Q_Objeto_Custo_Empenho->afterDelete = [this](data::DataSet&) {
    // The totals come from a separate query that does not follow the lines by itself, so it has to
    // be run again.
    Q_Total_Custo->close();
    Q_Total_Custo->open();
    b_modify_obj_custo_empenho->setEnabled(!Q_Objeto_Custo_Empenho->isEmpty());
  };
  DS_Objeto_Custo_Empenho = new widgets::DataSource(Q_Objeto_Custo_Empenho, this);
  DS_Objeto_Custo_Empenho->setObjectName(QStringLiteral("DS_Objeto_Custo_Empenho"));

  Q_Total_Custo = new data::Query(db(), this);
  Q_Total_Custo->setObjectName(QStringLiteral("Q_Total_Custo"));
  item_estoque::PreparaTotalCusto(*Q_Total_Custo);
  Q_Total_Custo->afterOpen = [this](data::DataSet&) { Q_Total_CustoAfterOpen(); };
  DS_Total_Custo = new widgets::DataSource(Q_Total_Custo, this);
  DS_Total_Custo->setObjectName(QStringLiteral("DS_Total_Custo"));
  DBText_VALOR_DISTRIBUIDO->bind(DS_Total_Custo, QStringLiteral("VALOR_DISTRIBUIDO"));
  DBText_A_DISTRIBUIR->bind(DS_Total_Custo, QStringLiteral("A_DISTRIBUIR"));

  DBGrid1->setDataSource(DS_Objeto_Custo_Empenho);
  // Cells are not edited in place; a change goes through the line window, reached by button, menu
  // or double-click.
  DBGrid1->setReadOnly(true);
  Modifica1 = new QAction(QStringLiteral("&Modifica"), DBGrid1);
  DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
  DBGrid1->addAction(Modifica1);
  connect(Modifica1, &QAction::triggered, this,
          [this] { widgets::guarded(this, [this] { Modifica1Click(); }); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
          [this] { widgets::guarded(this, [this] { DBGrid1DblClick(); }); });
  connect(b_novo_obj_custo_empenho, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { b_novo_obj_custo_empenhoClick(); }); });
  connect(b_modify_obj_custo_empenho, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { b_modify_obj_custo_empenhoClick(); }); });
  connect(b_exclui_obj_custo_empenho, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { b_exclui_obj_custo_empenhoClick(); }); });

  linhaRateio = new TF_NotasEntradaDetalheItemObjetoCustoDetalhe(this);
  // Needs both data sources, so it comes after the two queries are built. The line window then
  // shares the grid's current row and can reopen the same totals.
  linhaRateio->SetDataSources(DS_Objeto_Custo_Empenho, DS_Total_Custo);
  // The global is a QPointer, so it turns null when the line window is destroyed with this editor.
  F_NotasEntradaDetalheItemObjetoCustoDetalhe = linhaRateio;
}

// Reloads lines and totals for the current item, and runs after each of the three commands. The
// columns are set again on each call because one heading depends on the chart-of-accounts mode.
void TF_NotasEntradaDetalheItem::abreRateio() {
  DBGrid1->setColumns({
      widgets::column(QStringLiteral("CODIGO_OBJETO_CUSTO"), QStringLiteral("Objeto Custo")),
      widgets::column(QStringLiteral("DESCRICAO_OBJETO_CUSTO"), QStringLiteral("Descrição")),
      widgets::column(QStringLiteral("CODIGO_EMPENHO"), plano_contas_unificado == 1
                                                            ? QStringLiteral("Conta Contábil")
                                                            : QStringLiteral("Empenho")),
      widgets::column(QStringLiteral("DESCRICAO_EMPENHO"), QStringLiteral("Descrição")),
      widgets::column(QStringLiteral("VALOR"), QStringLiteral("Valor")),
  });
  // The line window uses this company in its look-ups, its code checks and its fuel test.
  linhaRateio->CodigoEmpresaNota = valorNota(QStringLiteral("CODIGO_EMPRESA"));
  // Each query is closed before its parameters change, so that opening it reads the rows of the
  // new item.
  Q_Objeto_Custo_Empenho->close();
  Q_Objeto_Custo_Empenho->paramByName(QStringLiteral("material"))
      .setValue(valorItem(QStringLiteral("CODIGO_MATERIAL")));
  Q_Objeto_Custo_Empenho->paramByName(QStringLiteral("almoxarifado"))
      .setValue(valorItem(QStringLiteral("CODIGO_ALMOXARIFADO")));
  Q_Objeto_Custo_Empenho->paramByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
      .setValue(valorItem(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")));
  Q_Objeto_Custo_Empenho->open();
  Q_Total_Custo->close();
  // The discount is copied as a number at this moment. Later reopenings of the totals, after a
  // deletion or on leaving an amount, reuse the value bound here.
  Q_Total_Custo->paramByName(QStringLiteral("valor_desconto"))
      .setValue(numeroItem(QStringLiteral("VALOR_DESCONTO_ITEM")));
  Q_Total_Custo->paramByName(QStringLiteral("MATERIAL"))
      .setValue(valorItem(QStringLiteral("CODIGO_MATERIAL")));
  Q_Total_Custo->paramByName(QStringLiteral("NOTA_ENTRADA"))
      .setValue(valorItem(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")));
  Q_Total_Custo->open();
}

// VALOR is required in the result, while the two fuel fields are looked up with findField and
// skipped when absent.
void TF_NotasEntradaDetalheItem::Q_Objeto_Custo_EmpenhoAfterOpen() {
  Q_Objeto_Custo_Empenho->fieldByName(QStringLiteral("VALOR"))
      .setDisplayFormat(QStringLiteral(",0.00"));
  if (auto* f = Q_Objeto_Custo_Empenho->findField(QStringLiteral("QUANTIDADE_COMBUSTIVEL")))
    f->setDisplayFormat(QStringLiteral("##,###,##0.00"));
  if (auto* f = Q_Objeto_Custo_Empenho->findField(QStringLiteral("KM_ATUAL")))
    f->setDisplayFormat(QStringLiteral("##,###,##0"));
  // With no lines, modify, delete and the menu entry are all disabled; the button for a new line
  // is left alone.
  const bool linhas = !Q_Objeto_Custo_Empenho->isEmpty();
  b_modify_obj_custo_empenho->setEnabled(linhas);
  b_exclui_obj_custo_empenho->setEnabled(linhas);
  Modifica1->setEnabled(linhas);
}

void TF_NotasEntradaDetalheItem::Q_Total_CustoAfterOpen() {
  for (const char* c : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"})
    if (auto* f = Q_Total_Custo->findField(QString::fromLatin1(c)))
      f->setDisplayFormat(QStringLiteral(",0.00"));
}

// New lines start from here, since the line window hides its own command for them.
void TF_NotasEntradaDetalheItem::b_novo_obj_custo_empenhoClick() {
  linhaRateio->NovoRegistro(*Q_Objeto_Custo_Empenho);
  abreRateio();
}

void TF_NotasEntradaDetalheItem::b_modify_obj_custo_empenhoClick() {
  // Tested again although the button is disabled on an empty list, because a double-click on the
  // grid arrives here without passing through the button.
  if (Q_Objeto_Custo_Empenho->isEmpty()) return;
  linhaRateio->AlteraRegistro(*Q_Objeto_Custo_Empenho);
  abreRateio();
}

// The reload afterwards also sets the command buttons again through the query's after-open
// handler.
void TF_NotasEntradaDetalheItem::b_exclui_obj_custo_empenhoClick() {
  if (Q_Objeto_Custo_Empenho->isEmpty()) return;
  linhaRateio->ExcluiRegistro(*Q_Objeto_Custo_Empenho);
  abreRateio();
}

void TF_NotasEntradaDetalheItem::DBGrid1DblClick() { b_modify_obj_custo_empenhoClick(); }
void TF_NotasEntradaDetalheItem::Modifica1Click() { b_modify_obj_custo_empenhoClick(); }

// Completes the line's keys, then checks account and cost object in unified mode. A refusal throws
// out of the handler, so the order of the steps decides what has already been written by then.
void TF_NotasEntradaDetalheItem::Q_Objeto_Custo_EmpenhoBeforePost() {
  data::Query& q = *Q_Objeto_Custo_Empenho;
  auto campo = [&q](const char* nome) -> data::Field& {
    return q.fieldByName(QString::fromLatin1(nome));
  };
  // A number is drawn from the sequence only when the line has none: an identifier of 0 gets a new
  // one, while 57 is kept when an existing line is changed.
  if (campo("ID_OBJETO_CUSTO_ITEM_ENTRADA").asFloat() == 0)
    campo("ID_OBJETO_CUSTO_ITEM_ENTRADA")
        .setValue(ProximoSequencial(QStringLiteral("zorva_mat.sq_objeto_custo_item_entrada")));
  // The material code is tested as text and the other keys as numbers. Each is taken from the item
  // only when missing, so values already in the line are not replaced.
  if (campo("CODIGO_MATERIAL").isNull() || campo("CODIGO_MATERIAL").asString().isEmpty())
    campo("CODIGO_MATERIAL").setValue(valorItem(QStringLiteral("CODIGO_MATERIAL")));
  if (campo("CODIGO_ALMOXARIFADO").asFloat() == 0)
    campo("CODIGO_ALMOXARIFADO").setValue(valorItem(QStringLiteral("CODIGO_ALMOXARIFADO")));
  if (campo("SEQUENCIAL_NOTA_ENTRADA").asFloat() == 0)
    campo("SEQUENCIAL_NOTA_ENTRADA").setValue(valorItem(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")));

  // Read again and handed to the line window, so the checks do not depend on that window having
  // been shown first.
  linhaRateio->plano_contas_unificado =
      ValorConfiguracao(db(), QStringLiteral("plano_contas_unificado")).toInt();
  // Outside unified mode the line is posted with its keys filled and without the checks below.
  if (linhaRateio->plano_contas_unificado != 1) return;
  const QVariant empenho =
      campo("CODIGO_EMPENHO").isNull() ? QVariant() : campo("CODIGO_EMPENHO").value();
  // This call may fill or clear the line's cost object, so the object is read from the field only
  // afterwards; a value taken earlier could be out of date.
  const ContaContabilNota conta = linhaRateio->verifica_conta_contabil(empenho);
  const QString objeto =
      VerificaObjetoContaUnificada(db(), campo("CODIGO_OBJETO_CUSTO").value(),
                                   conta.codigoContaContabil, conta.possuiObjetoCusto);
  if (!objeto.isEmpty()) recusa(objeto);
  // Comes after the object check, so an unacceptable object is refused before an account with no
  // cost centre has its object dropped.
  if (conta.possuiCentroCusto == 0 && !campo("CODIGO_OBJETO_CUSTO").isNull())
    campo("CODIGO_OBJETO_CUSTO").setValue(QVariant());
  // A line without an account skips this last check.
  if (!empenho.isNull()) {
    const QString contaInvalida =
        VerificaContaContabilUnificada(db(), valorNota(QStringLiteral("CODIGO_EMPRESA")), empenho);
    if (!contaInvalida.isEmpty()) recusa(contaInvalida);
  }
}

// Returns true when the split may stand. A refusal is reported by returning false, not by
// throwing, so the caller must test the result. An item whose merchandise value is 0 passes
// without a check.
bool TF_NotasEntradaDetalheItem::Verifica_Rateio() {
  if (numeroItem(QStringLiteral("VALOR_MERCADORIA")) == 0) return true;
  // Runs before the values are copied, so the check works on the item as this call leaves it;
  // moved lower, it would come too late for the figures already read.
  Valor_Total(this);
  item_estoque::EntradaRateio e;
  e.valorMercadoria = numeroItem(QStringLiteral("VALOR_MERCADORIA"));
  e.valorTotal = numeroItem(QStringLiteral("VALOR_TOTAL"));
  // Two similar names with different sources: descontoNota is the item's own DESCONTO_NOTA, while
  // descontosNota below is the invoice's DESCONTOS.
  e.descontoNota = numeroItem(QStringLiteral("DESCONTO_NOTA"));
  e.frete = numeroItem(QStringLiteral("VALOR_FRETE"));
  e.despesas = numeroItem(QStringLiteral("DESPESAS_ACESSORIAS"));
  e.descontosNota = numeroNota(QStringLiteral("DESCONTOS"));
  e.totalProdutosNota = numeroNota(QStringLiteral("TOTAL_PRODUTOS"));
  e.valorServicoNota = numeroNota(QStringLiteral("VALOR_SERVICO"));
  e.notaEntrada = valorItem(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
  e.material = valorItem(QStringLiteral("CODIGO_MATERIAL"));
  e.almoxarifado = valorItem(QStringLiteral("CODIGO_ALMOXARIFADO"));
  const QString recusa = item_estoque::VerificaRateio(db(), e);
  // The rule answers with the text of the refusal, so an empty string means the split is accepted.
  if (recusa.isEmpty()) return true;
  widgets::Dialogs::error(recusa);
  // After a refusal the item is put back into edit so the user can go on correcting it; an item
  // already being edited is left as it is.
  if (!editando()) item().edit();
  return false;
}
