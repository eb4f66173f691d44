/*
 * Moves shipped boxes between an origin and a destination order, with both sides run by the same
 * code and a bool choosing the side. Leaving an order field validates the order and its link,
 * leaving the item field loads that side's boxes, and the two loaded lists decide which transfer
 * buttons work. Each attempted transfer reloads both lists from the database. Besides free use,
 * the window runs a cancellation, which preloads both orders and opens modally, and an undo, which
 * goes through the same handlers without being shown. Flags set before the show step tell these
 * modes apart, and closing works out whether the cancellation emptied the origin.
 */
#include "integrations/windows/U_ExportacaoProdutosExpedidos.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <utility>

#include "frame/bases/NumEdit.h"
#include "frame/dialogs/C_PesquisaGlobal2.h"
#include "platform/data/Session.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/SilentAbort.h"
#include "ui_U_ExportacaoProdutosExpedidos.h"

namespace {

using caixas::LinhaCaixa;
using caixas::Link;

// The order here is the order in which mostraLista fills a row. The key's column number, the
// stretched column 1 and the right-aligned columns all depend on it.
const QStringList kTitulos = {QStringLiteral("Número Caixa"),  QStringLiteral("Produto"),
                              QStringLiteral("Data Produção"), QStringLiteral("Peso"),
                              QStringLiteral("Qtde"),          QStringLiteral("SIF"),
                              QStringLiteral("Seq Item Lote")};
// Counted from zero, so the seventh column. TransferirCaixas reads the box's key back from the
// text of this column.
const int kColunaId = 6;

// Whole values skip the locale, so a box number shows as "1234567", without thousands separators
// or an exponent. Others follow Brazilian usage: 2.5 gives "2,5". Null gives an empty cell rather
// than "0".
QString numeroTexto(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  const double d = v.toDouble();
  return d == qlonglong(d) ? QString::number(qlonglong(d))
                           : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(d);
}

// "##,###,##0.0" as users in Brazil read it: "1.234,5".
QString peso(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 1);
}

// "0" stands for all items of the order, and an empty field means the same. The text is not read
// as a number, so "00" is taken as a product code.
QString codigoItem(const QLineEdit* e) {
  const QString t = e->text().trimmed();
  return t.isEmpty() ? QStringLiteral("0") : t;
}

// Reads back the text pedidoExit stored. The comparison is exact, and an empty text, as left by an
// order that was not found, gives Nenhum.
Link linkPorTexto(const QString& t) {
  if (t == QLatin1String("REMOTO")) return Link::Remoto;
  if (t == QLatin1String("LOCAL")) return Link::Local;
  return Link::Nenhum;
}

// Shown by the undo when the order has composite or similar products, which it does not move back
// by itself, and boxes are still in the destination order.
const QString kRestaramItens = QStringLiteral(
    "Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem "
    "transferidos para o Pedido de Destino! Por favor, clique novamente em \"Transferência "
    "Expedição\" de todos os Pedidos de Destino");

}  // namespace

// Ties the form's widgets to the members, gives each grid its model and connects the handlers.
// Lists and orders stay unloaded until a field is left or a caller presets them.
TF_ExportacaoProdutosExpedidos::TF_ExportacaoProdutosExpedidos(data::Session& sessao,
                                                               QWidget* parent)
    : TF_Single_Form(parent),
      ui(std::make_unique<Ui::TF_ExportacaoProdutosExpedidos>()),
      sessao_(sessao) {
  setObjectName(QStringLiteral("F_ExportacaoProdutosExpedidos"));
  setWindowTitle(QStringLiteral("Exportação de Produtos Expedidos"));
  resize(1000, 600);  // its size when it is restored
  // Only asks for the maximised state; showEvent makes sure of the size once the window is on
  // screen.
  setWindowState(windowState() | Qt::WindowMaximized);
  // Must run before the assignments below, which copy the pointers it creates. The members are
  // shortcuts: the widgets belong to their Qt parents.
  ui->setupUi(clientArea());
  nedtPedOrigem = ui->nedtPedOrigem;
  nedtPedDestino = ui->nedtPedDestino;
  btnPsqPedOrigem = ui->btnPsqPedOrigem;
  btnPsqPedDestino = ui->btnPsqPedDestino;
  lblPedidoOrigem = ui->lblPedidoOrigem;
  lblPedidoDestino = ui->lblPedidoDestino;
  Edt_ItemOrigem = ui->Edt_ItemOrigem;
  Edt_ItemDestino = ui->Edt_ItemDestino;
  b_item_origem = ui->b_item_origem;
  b_item_destino = ui->b_item_destino;
  lb_ItemOrigem = ui->lb_ItemOrigem;
  Lb_ItemDestino = ui->Lb_ItemDestino;
  cxGridOrigemDBTableView1 = ui->cxGridOrigemDBTableView1;
  cxGridDestinoDBTableView1 = ui->cxGridDestinoDBTableView1;
  Panel3 = ui->Panel3;
  Panel4 = ui->Panel4;
  Panel5 = ui->Panel5;
  btnOrigemDestino = ui->btnOrigemDestino;
  btnOrigemDestinoTodos = ui->btnOrigemDestinoTodos;
  btnDestinoOrigem = ui->btnDestinoOrigem;
  btnDestinoOrigemTodos = ui->btnDestinoOrigemTodos;

  // Order numbers are whole and are read without a thousands separator.
  for (TNumEdit* e : {nedtPedOrigem, nedtPedDestino}) {
    e->setDecimals(0);
    e->setShowSeparator(false);
  }
  Q_Origem = new QStandardItemModel(0, kTitulos.size(), this);
  Q_Origem->setObjectName(QStringLiteral("Q_Origem"));
  Q_Destino = new QStandardItemModel(0, kTitulos.size(), this);
  Q_Destino->setObjectName(QStringLiteral("Q_Destino"));
  for (auto [grade, modelo] : {std::pair{cxGridOrigemDBTableView1, Q_Origem},
                               std::pair{cxGridDestinoDBTableView1, Q_Destino}}) {
    modelo->setHorizontalHeaderLabels(kTitulos);
    // Setting a model gives the grid a new selection model, so the connection to selectionModel()
    // further down has to come after this.
    grade->setModel(modelo);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->verticalHeader()->hide();
    // Every column in sight: each as wide as its title and values, the product's taking
    // what is left (its text cut short when the window is narrow).
    QHeaderView* cabecalho = grade->horizontalHeader();
    cabecalho->setStretchLastSection(false);
    cabecalho->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call for all columns, which would otherwise overwrite the product column's
    // own mode.
    cabecalho->setSectionResizeMode(1, QHeaderView::Stretch);
    cabecalho->setMinimumSectionSize(40);
    grade->setTextElideMode(Qt::ElideRight);
    grade->setWordWrap(false);
    // The handler looks at the state of the lists, not at the selected rows: choosing a row does
    // not by itself enable a button.
    connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { AtualizaBotoesTransferencia(); });
  }

  // Kept in a replaceable function. The global search window is looked up at each call, and when
  // there is none the invalid value counts as a cancelled search.
  pesquisa = [](const QString& sql, int coluna) {
    return F_PesquisaGlobal2 ? F_PesquisaGlobal2->Open(sql, coluna, 1, 4, pgWordSearch)
                             : QVariant();
  };

  // Exits, searches (F3 in a field clicks its button) and transfers.
  auto saida = [this](QLineEdit* e, bool (TF_ExportacaoProdutosExpedidos::*h)()) {
    // Fires on Enter and when the field loses the focus. The handlers' bool is dropped here; it
    // serves direct callers such as FormClose.
    connect(e, &QLineEdit::editingFinished, this,
            [this, h] { widgets::guarded(this, [this, h] { (this->*h)(); }); });
  };
  saida(nedtPedOrigem, &TF_ExportacaoProdutosExpedidos::nedtPedOrigemExit);
  saida(nedtPedDestino, &TF_ExportacaoProdutosExpedidos::nedtPedDestinoExit);
  saida(Edt_ItemOrigem, &TF_ExportacaoProdutosExpedidos::Edt_ItemOrigemExit);
  saida(Edt_ItemDestino, &TF_ExportacaoProdutosExpedidos::Edt_ItemDestinoExit);
  const std::pair<QAbstractButton*, void (TF_ExportacaoProdutosExpedidos::*)()> acoes[] = {
      {btnPsqPedOrigem, &TF_ExportacaoProdutosExpedidos::btnPsqPedOrigemClick},
      {btnPsqPedDestino, &TF_ExportacaoProdutosExpedidos::btnPsqPedDestinoClick},
      {b_item_origem, &TF_ExportacaoProdutosExpedidos::b_item_origemClick},
      {b_item_destino, &TF_ExportacaoProdutosExpedidos::b_item_destinoClick},
      {btnOrigemDestino, &TF_ExportacaoProdutosExpedidos::btnOrigemDestinoClick},
      {btnOrigemDestinoTodos, &TF_ExportacaoProdutosExpedidos::btnOrigemDestinoTodosClick},
      {btnDestinoOrigem, &TF_ExportacaoProdutosExpedidos::btnDestinoOrigemClick},
      {btnDestinoOrigemTodos, &TF_ExportacaoProdutosExpedidos::btnDestinoOrigemTodosClick}};
  // The method pointer is copied into the lambda because the table is local to the constructor and
  // gone when the button is clicked.
  for (const auto& [b, acao] : acoes)
    connect(b, &QAbstractButton::clicked, this,
            [this, h = acao] { widgets::guarded(this, [this, h] { (this->*h)(); }); });
  const std::pair<QWidget*, QToolButton*> buscas[] = {{nedtPedOrigem, btnPsqPedOrigem},
                                                      {nedtPedDestino, btnPsqPedDestino},
                                                      {Edt_ItemOrigem, b_item_origem},
                                                      {Edt_ItemDestino, b_item_destino}};
  for (const auto& [campo, botao] : buscas)
    keyNavigator()->setLookup(campo, [b = botao] {
      // With the search button disabled, as the cancellation leaves those of the orders, F3 does
      // nothing either.
      if (b->isEnabled()) b->click();
    });
  AtualizaBotoesTransferencia();
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and its header is
// included in this file.
TF_ExportacaoProdutosExpedidos::~TF_ExportacaoProdutosExpedidos() = default;

// Reflects the last order lookup of that side, so it is meaningful only after pedidoExit has run
// for it.
Link TF_ExportacaoProdutosExpedidos::linkDe(bool destino) const {
  return linkPorTexto(destino ? link_PedidoDestino : link_PedidoOrigem);
}

// ---- lists --------------------------------------------------------------------------

void TF_ExportacaoProdutosExpedidos::fechaLista(bool destino) {
  // Used when the order number changes, so boxes of the previous order can no longer be
  // transferred. The item code is kept.
  Lista& l = destino ? destino_ : origem_;
  l.linhas.clear();
  l.aberta = false;
  mostraLista(destino);
}

// Loads the boxes of the order now in the field, for one product code or "0" for all. The list
// counts as closed until the query has returned, so a failure leaves it without rows and not open.
void TF_ExportacaoProdutosExpedidos::abreLista(bool destino, const QString& codigo) {
  Lista& l = destino ? destino_ : origem_;
  const double pedido = (destino ? nedtPedDestino : nedtPedOrigem)->Value();
  l.linhas.clear();
  l.aberta = false;
  // Remembered so that TransferirCaixas can load the same selection again after a transfer.
  l.codigo = codigo;
  l.linhas = caixas::caixasPedido(sessao_, pedido, codigo, linkDe(destino));
  l.aberta = true;
  mostraLista(destino);
}

void TF_ExportacaoProdutosExpedidos::mostraLista(bool destino) {
  const Lista& l = destino ? destino_ : origem_;
  QStandardItemModel* m = destino ? Q_Destino : Q_Origem;
  // Removes the rows only; clearing the whole model would drop the column titles too.
  m->removeRows(0, m->rowCount());
  for (const LinhaCaixa& c : l.linhas) {
    QList<QStandardItem*> linha;
    // Follows kTitulos column by column. A missing date gives an empty cell, as an invalid date
    // formats to an empty text. The model takes ownership of the items when the row is appended.
    linha << new QStandardItem(numeroTexto(c.numero_caixa)) << new QStandardItem(c.produto)
          << new QStandardItem(c.data_producao.toDate().toString(QStringLiteral("dd/MM/yyyy")))
          << new QStandardItem(peso(c.peso)) << new QStandardItem(numeroTexto(c.quantidade))
          << new QStandardItem(numeroTexto(c.codigo_SIF))
          << new QStandardItem(QString::number(qlonglong(c.id_item_pedido_lote)));
    for (int i : {0, 3, 4, 5, 6}) linha[i]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m->appendRow(linha);
  }
  AtualizaBotoesTransferencia();
}

// A transfer needs both lists open and boxes on the side it takes from. With five boxes in the
// origin and an open but empty destination, the two buttons towards the destination work and the
// two back do not.
void TF_ExportacaoProdutosExpedidos::AtualizaBotoesTransferencia() {
  const bool origem = origem_.aberta && !origem_.linhas.isEmpty() && destino_.aberta;
  const bool destino = destino_.aberta && !destino_.linhas.isEmpty() && origem_.aberta;
  btnOrigemDestino->setEnabled(origem);
  btnOrigemDestinoTodos->setEnabled(origem);
  btnDestinoOrigem->setEnabled(destino);
  btnDestinoOrigemTodos->setEnabled(destino);
}

// ---- order and item fields ----------------------------------------------------------

bool TF_ExportacaoProdutosExpedidos::nedtPedOrigemExit() { return pedidoExit(false); }
bool TF_ExportacaoProdutosExpedidos::nedtPedDestinoExit() { return pedidoExit(true); }

// Validates the order of one side and returns false when it is refused. The lookup runs only when
// the number differs from the last accepted one, so passing through the field again costs no query
// and keeps the list.
bool TF_ExportacaoProdutosExpedidos::pedidoExit(bool destino) {
  TNumEdit* campo = destino ? nedtPedDestino : nedtPedOrigem;
  QLabel* rotulo = destino ? lblPedidoDestino : lblPedidoOrigem;
  double& antigo = destino ? pedidoDestinoAntigo : pedidoOrigemAntigo;
  QString& link = destino ? link_PedidoDestino : link_PedidoOrigem;
  const double pedido = campo->Value();
  // A refusal leaves the last accepted number as it was, so the same wrong number is looked up
  // again at the next exit. The focus is moved only on screen, since the undo runs these steps
  // hidden.
  auto recusa = [&](const QString& texto) {
    widgets::Dialogs::error(texto);
    if (isVisible()) campo->setFocus();
    return false;
  };
  // Zero means no order chosen and is not looked up. It is remembered as well, so typing the
  // earlier order again afterwards searches for it anew.
  if (pedido == 0) {
    rotulo->setText(QStringLiteral("-"));
  } else if (pedido != antigo) {
    // List and link are dropped before the search: if the order is refused or the query fails,
    // nothing of the old order remains on this side.
    fechaLista(destino);
    link.clear();
    const caixas::PedidoEncontrado p = caixas::buscaPedido(sessao_, pedido, destino);
    if (!p.existe) {
      rotulo->clear();
      return recusa(destino ? QStringLiteral("Pedido Inexistente, Cancelado ou já Faturado!")
                            : QStringLiteral("Pedido Inexistente ou já Faturado!"));
    }
    rotulo->setText(p.razao_social);
    // Stored as text; linkDe turns it back into the enumeration.
    link = caixas::textoLink(p.link);
  }
  // Tested even when the destination's number did not change, since the origin may have been
  // edited in between.
  if (destino && pedido == nedtPedOrigem->Value()) {
    rotulo->clear();
    return recusa(QStringLiteral("Pedido de Origem e Destino iguais, verifique!"));
  }
  // Reached only by an accepted number, which is what the comparison above relies on.
  antigo = pedido;
  return true;
}

bool TF_ExportacaoProdutosExpedidos::Edt_ItemOrigemExit() { return itemExit(false); }
bool TF_ExportacaoProdutosExpedidos::Edt_ItemDestinoExit() { return itemExit(true); }

// Validates the item of one side, stores its sequence number for the transfer and loads the boxes.
// A refusal returns false before the list is touched. Without an order there is nothing to check,
// and the exit is accepted.
bool TF_ExportacaoProdutosExpedidos::itemExit(bool destino) {
  const double pedido = (destino ? nedtPedDestino : nedtPedOrigem)->Value();
  if (pedido == 0) return true;
  QLineEdit* campo = destino ? Edt_ItemDestino : Edt_ItemOrigem;
  QLabel* rotulo = destino ? Lb_ItemDestino : lb_ItemOrigem;
  double& item = destino ? nSeqItemPedidoDestino : nSeqItemPedidoOrigem;
  const QString codigo = codigoItem(campo);
  auto recusa = [&](const QString& texto) {
    rotulo->clear();
    widgets::Dialogs::error(texto);
    if (isVisible()) campo->setFocus();
    return false;
  };
  // Runs for "0" as well, so the choice of all items is refused too when the lookup finds nothing.
  const caixas::ItemEncontrado e = caixas::buscaItemPedido(sessao_, pedido, codigo, destino);
  if (!e.existe) return recusa(QStringLiteral("Item Pedido inexistente!"));
  if (codigo != QLatin1String("0")) {
    rotulo->setText(e.descricao);
    item = e.sequencial_item_pedido;
  } else {
    // Only the origin is held to this. Composite or similar products have to be moved one item at
    // a time, which is also why FormClose checks such orders product by product.
    if (!destino) {
      if (caixas::pedidoComposto(sessao_, pedido, linkDe(false)))
        return recusa(
            QStringLiteral("O Pedido Origem possui itens com produto composto! É "
                           "necessário transferir item a item!"));
      if (caixas::pedidoSimilar(sessao_, pedido, linkDe(false)))
        return recusa(
            QStringLiteral("O Pedido Origem possui itens com produto similar! É "
                           "necessário transferir item a item!"));
    }
    rotulo->setText(QStringLiteral("<Todos>"));
    // Zero goes to the transfer in place of an item's sequence number when all items are chosen.
    item = 0;
  }
  abreLista(destino, codigo);
  // Leads the user on to the destination. The enabled test matters in a cancellation, where that
  // field is locked.
  if (!destino && isVisible() && nedtPedDestino->isEnabled()) nedtPedDestino->setFocus();
  return true;
}

// ---- searches -----------------------------------------------------------------------

void TF_ExportacaoProdutosExpedidos::pesquisaPedido(bool destino) {
  TNumEdit* campo = destino ? nedtPedDestino : nedtPedOrigem;
  if (isVisible()) campo->setFocus();
  // An empty function would throw when called.
  if (!pesquisa) return;
  // The destination's list leaves out orders in situation 'F', the origin's does not. Either way
  // pedidoExit checks the order that is picked.
  const QString sql = destino ? QStringLiteral(
                                    "SELECT p.sequencial_pedido AS \"Pedido\","
                                    "       p.data_emissao AS \"Data Emissão\","
                                    "       c.razao_social AS \"Cliente\""
                                    "  FROM zorva_ven.pedido p, zorva_fin.cliente c"
                                    " WHERE p.codigo_cliente = c.codigo_cliente"
                                    "   AND p.situacao <> 'F'")
                              : QStringLiteral(
                                    "SELECT p.sequencial_pedido AS \"Pedido\","
                                    "       p.numero_pedido AS \"Nr. Pedido\","
                                    "       p.data_emissao AS \"Data Emissão\","
                                    "       c.razao_social AS \"Cliente\""
                                    "  FROM zorva_ven.pedido p, zorva_fin.cliente c"
                                    " WHERE p.codigo_cliente = c.codigo_cliente");
  const QVariant v = pesquisa(sql, 1);
  // A null or invalid value means nothing was picked, and the field keeps its number.
  if (v.isNull() || !v.isValid()) return;
  campo->setValue(v.toDouble());
  // Called directly so that the picked order is checked at once, without waiting for the user to
  // leave the field.
  pedidoExit(destino);
}

void TF_ExportacaoProdutosExpedidos::pesquisaItem(bool destino) {
  // An empty order field gives 0 here, and the search then looks for the items of order 0.
  const double pedido = (destino ? nedtPedDestino : nedtPedOrigem)->Value();
  if (!pesquisa) return;
  // The order is a whole number: nothing typed reaches the statement.
  const QString sql = QStringLiteral(
                          "SELECT pr.codigo_produto AS \"Produto\","
                          "       pr.descricao AS \"Descrição\""
                          "  FROM zorva_ven.produto pr, zorva_ven.item_pedido i"
                          " WHERE pr.sequencial_produto = i.sequencial_produto"
                          "   AND i.sequencial_pedido = ") +
                      QString::number(qlonglong(pedido));
  const QVariant v = pesquisa(sql, 1);
  if (v.isNull() || !v.isValid()) return;
  (destino ? Edt_ItemDestino : Edt_ItemOrigem)->setText(v.toString());
  // Setting the text by code does not emit editingFinished, so the exit's work has to be started
  // here.
  itemExit(destino);
}

void TF_ExportacaoProdutosExpedidos::btnPsqPedOrigemClick() { pesquisaPedido(false); }
void TF_ExportacaoProdutosExpedidos::btnPsqPedDestinoClick() { pesquisaPedido(true); }
void TF_ExportacaoProdutosExpedidos::b_item_origemClick() { pesquisaItem(false); }
void TF_ExportacaoProdutosExpedidos::b_item_destinoClick() { pesquisaItem(true); }

// ---- transfers ----------------------------------------------------------------------

const QString kPergunta = QStringLiteral(
    "Deseja transferir as caixas selecionadas e atualizar as quantidades dos itens de pedido "
    "origem/destino ?");

// Only the transfer of selected boxes asks first. The transfer of all goes ahead at once, which
// lets the cancellation and the undo call its click handler without a question appearing.
void TF_ExportacaoProdutosExpedidos::transfere(bool paraDestino, bool todos) {
  if (!todos && widgets::Dialogs::message(widgets::MsgIcon::Confirmation,
                                          QStringLiteral(".:: Confirmação ::."), kPergunta,
                                          widgets::MsgButtons::YesNo) != widgets::MsgResult::Yes)
    return;
  TransferirCaixas(paraDestino, todos);
}

void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoClick() { transfere(true, false); }
void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoTodosClick() { transfere(true, true); }
void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemClick() { transfere(false, false); }
void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemTodosClick() { transfere(false, true); }

// Collects the selected boxes of the source grid, has the request checked, moves them and loads
// both lists again. The outcome reaches the user as a message or an exception, as nothing is
// returned.
void TF_ExportacaoProdutosExpedidos::TransferirCaixas(bool paraDestino, bool todos) {
  Lista& fonte = paraDestino ? origem_ : destino_;
  QTableView* grade = paraDestino ? cxGridOrigemDBTableView1 : cxGridDestinoDBTableView1;
  if (todos) grade->selectAll();
  // The selected rows in the order they were selected, by the box's key (7th column).
  QList<LinhaCaixa> selecionadas;
  // Gives one index per fully selected row, in the key's column.
  const QModelIndexList marcadas = grade->selectionModel()->selectedRows(kColunaId);
  for (const QModelIndex& i : marcadas) {
    // The cell holds the key as a whole number's text, so it compares equal to the record's
    // double.
    const double id = i.data().toDouble();
    for (const LinhaCaixa& c : fonte.linhas)
      if (c.id_item_pedido_lote == id) {
        selecionadas << c;
        // One box per selected row, even if a key were repeated in the list.
        break;
      }
  }
  const caixas::Verificacao v = caixas::verificaTransferencia(
      fonte.linhas.isEmpty(), vDesfazerTransferenciaPedido,
      codigoItem(Edt_ItemOrigem) != QLatin1String("0") ? 1 : 0,
      codigoItem(Edt_ItemDestino) != QLatin1String("0") ? 1 : 0, selecionadas.size(),
      nedtPedOrigem->Value(), nedtPedDestino->Value());
  // Ends without a message; nothing was moved, so the lists need no reload.
  if (v.silenciosa) return;
  if (!v.mensagem.isEmpty()) {
    widgets::Dialogs::error(v.mensagem);
    // The message has been shown already. The exception stops the callers as well: in the undo it
    // keeps the final "return true" from being reached.
    throw widgets::SilentAbort();
  }
  caixas::LadoTransferencia origem{nedtPedOrigem->Value(), nSeqItemPedidoOrigem, linkDe(false)};
  caixas::LadoTransferencia destino{nedtPedDestino->Value(), nSeqItemPedidoDestino, linkDe(true)};
  // The transfer takes its source first. With origin 100 and destination 200, the way back passes
  // 200 as the source and 100 as the target.
  if (!paraDestino) std::swap(origem, destino);
  grade->setUpdatesEnabled(false);
  // The failure is held back so that painting is switched on again and both lists are reloaded
  // before it goes on to the caller.
  std::exception_ptr falha;
  caixas::ResultadoTransferencia r;
  try {
    r = caixas::TransferirCaixas(sessao_, selecionadas, origem, destino);
  } catch (...) {
    falha = std::current_exception();
  }
  grade->setUpdatesEnabled(true);
  // The lists again, in every case.
  abreLista(false, origem_.codigo.isEmpty() ? QStringLiteral("0") : origem_.codigo);
  // The code is empty while this side's list was never loaded; all items are shown then.
  abreLista(true, destino_.codigo.isEmpty() ? QStringLiteral("0") : destino_.codigo);
  if (falha) std::rethrow_exception(falha);
  // A refusal comes as a text, not as an exception, and is shown once the lists are up to date.
  if (!r.recusa.isEmpty())
    widgets::Dialogs::message(widgets::MsgIcon::Information, {}, r.recusa, widgets::MsgButtons::Ok);
}

// ---- the cancellation dialog's operations -------------------------------------------

void TF_ExportacaoProdutosExpedidos::SetarPedidoOrigemDestino(double AOrigem, double ADestino) {
  // Presets both orders for a cancellation, all items on each side, and opens the window. A zero
  // order leaves everything as it was, and no window opens.
  if (AOrigem == 0 || ADestino == 0) return;
  executandoCancelamentoNFe = true;
  nedtPedOrigem->setValue(AOrigem);
  nedtPedDestino->setValue(ADestino);
  Edt_ItemOrigem->setText(QStringLiteral("0"));
  Edt_ItemDestino->setText(QStringLiteral("0"));
  // Asks with a fixed link because the sides' own links are not known yet: pedidoExit reads them
  // only when mostra runs.
  vSimilarComposicao = caixas::pedidoComposto(sessao_, AOrigem, Link::Local) ||
                       caixas::pedidoSimilar(sessao_, AOrigem, Link::Local);
  // exec() returns when the window is closed. The undo does not show it and calls FormShow itself.
  if (!vDesfazerTransferenciaPedido) exec();
}

void TF_ExportacaoProdutosExpedidos::FormShow() {
  // Shown on screen, a failure goes to the error window; while undoing (not shown) it
  // reaches the caller.
  if (!isVisible()) return mostra();
  // Qt does not support exceptions passing through its event handling, so the failure is handed
  // over to be raised later.
  try {
    mostra();
  } catch (...) {
    widgets::raiseLater(std::current_exception());
  }
}

void TF_ExportacaoProdutosExpedidos::mostra() {
  TF_Single_Form::FormShow();
  // Disabled until the lists are loaded; from then on AtualizaBotoesTransferencia decides.
  for (QPushButton* b :
       {btnOrigemDestino, btnOrigemDestinoTodos, btnDestinoOrigem, btnDestinoOrigemTodos})
    b->setEnabled(false);
  // A preset order is validated like a typed one and then locked. The lock follows even when the
  // order was refused.
  if (nedtPedOrigem->Value() != 0) {
    nedtPedOrigemExit();
    nedtPedOrigem->setEnabled(false);
  }
  if (nedtPedDestino->Value() != 0) {
    nedtPedDestinoExit();
    nedtPedDestino->setEnabled(false);
  }
  // The undo goes on by itself after this point, and in free use the user does. Only a
  // cancellation continues.
  if (vDesfazerTransferenciaPedido || !executandoCancelamentoNFe) return;
  if (!vSimilarComposicao) {
    Edt_ItemOrigem->setEnabled(true);
    // Loads the origin's boxes for "0", which the transfer below takes its rows from.
    Edt_ItemOrigemExit();
    btnOrigemDestinoTodos->setEnabled(true);
    // Skipped when the origin holds no boxes, for instance when they were moved earlier.
    if (!origem_.linhas.isEmpty()) btnOrigemDestinoTodosClick();
    Edt_ItemDestino->setEnabled(true);
    Edt_ItemDestinoExit();
  }
  // With composite or similar products the user has to transfer item by item, so the fields are
  // opened, including the order numbers locked above. Otherwise the move has been done and
  // everything is locked. The next list update sets the transfer buttons anew.
  for (QWidget* w : std::initializer_list<QWidget*>{
           nedtPedOrigem, nedtPedDestino, Edt_ItemOrigem, Edt_ItemDestino, Panel4, Panel3, Panel5,
           btnDestinoOrigemTodos, btnDestinoOrigem, btnOrigemDestinoTodos, b_item_origem,
           b_item_destino})
    w->setEnabled(vSimilarComposicao);
  // The order searches stay closed in both cases.
  btnPsqPedOrigem->setEnabled(false);
  btnPsqPedDestino->setEnabled(false);
}

void TF_ExportacaoProdutosExpedidos::FormClose() {
  // False from the start, so an early return or an exception never leaves an old success standing.
  vFinalizadaTransferencia = false;
  if (!executandoCancelamentoNFe || nedtPedOrigem->Value() == 0) return;
  if (vSimilarComposicao) {
    const QStringList produtos =
        caixas::produtosPedido(sessao_, nedtPedOrigem->Value(), linkDe(false));
    // Success needs at least one product to check, and each of them can only take it back. With
    // products A and B, A emptied and B holding two boxes, the result is false.
    vFinalizadaTransferencia = !produtos.isEmpty();
    Edt_ItemOrigem->setEnabled(true);
    for (const QString& p : produtos) {
      // Edt_ItemOrigemExit reads the code from the field, so it has to be written there first.
      Edt_ItemOrigem->setText(p);
      if (!Edt_ItemOrigemExit() || !origem_.linhas.isEmpty()) vFinalizadaTransferencia = false;
    }
  } else {
    // Loaded afresh without the checks of the item field: success here is simply an origin without
    // boxes.
    abreLista(false, QStringLiteral("0"));
    vFinalizadaTransferencia = origem_.linhas.isEmpty();
  }
}

void TF_ExportacaoProdutosExpedidos::showEvent(QShowEvent* e) {
  TF_Single_Form::showEvent(e);
  // Maximised also where no window manager maximises it (a bare X server): once shown, the
  // screen's whole available area, still in the maximised state.
  if (e->spontaneous() || !(windowState() & Qt::WindowMaximized)) return;
  // Runs once the events of showing are through. Tied to the window, it is dropped if the window
  // is destroyed before.
  QTimer::singleShot(0, this, [this] {
    // Asked again because the state may have changed, or the screen gone, by the time this runs.
    if (!screen() || !(windowState() & Qt::WindowMaximized)) return;
    const QRect area = screen()->availableGeometry();
    // Nothing to do where a window manager has already maximised it.
    if (frameGeometry() == area) return;
    setGeometry(area);
    setWindowState(windowState() | Qt::WindowMaximized);
  });
}

// FormClose runs before the base class ends the dialog, so vFinalizadaTransferencia is settled
// when exec() returns. A failure counts as not finished and is raised later, but does not keep the
// window open.
void TF_ExportacaoProdutosExpedidos::done(int r) {
  try {
    FormClose();
  } catch (...) {
    vFinalizadaTransferencia = false;
    widgets::raiseLater(std::current_exception());
  }
  TF_Single_Form::done(r);
}

// Moves the boxes of a cancelled transfer back from the destination to the origin without showing
// the window. It answers true when there is nothing to undo, and failures reach the caller as
// exceptions.
bool TF_ExportacaoProdutosExpedidos::DesfazerTransferenciaPedidoOrigemDestino(double AOrigem,
                                                                              double ADestino) {
  if (AOrigem == 0 || ADestino == 0) return true;
  // Must be set before SetarPedidoOrigemDestino, which would open the window otherwise.
  vDesfazerTransferenciaPedido = true;
  executandoCancelamentoNFe = true;
  vSimilarComposicao = false;
  SetarPedidoOrigemDestino(AOrigem, ADestino);
  // An earlier run may have left these fields locked.
  for (QWidget* w : std::initializer_list<QWidget*>{nedtPedOrigem, Edt_ItemOrigem, nedtPedDestino,
                                                    Edt_ItemDestino})
    w->setEnabled(true);
  nedtPedOrigem->setValue(AOrigem);
  Edt_ItemOrigem->setText(QStringLiteral("0"));
  nedtPedDestino->setValue(ADestino);
  Edt_ItemDestino->setText(QStringLiteral("0"));
  // Not visible, so this validates both orders and reads their links, then stops before the
  // cancellation's automatic transfer.
  FormShow();
  // These products are not moved here; the answer depends on whether the destination still holds
  // boxes.
  if (vSimilarComposicao) {
    if (caixas::pedidoTemCaixas(sessao_, ADestino)) {
      widgets::Dialogs::error(kRestaramItens);
      return false;
    }
    return true;
  }
  Edt_ItemOrigem->setEnabled(true);
  // Both lists are loaded with all items before the transfer, which takes its rows from the
  // destination's grid.
  Edt_ItemOrigemExit();
  Edt_ItemDestino->setEnabled(true);
  Edt_ItemDestinoExit();
  btnDestinoOrigemTodos->setEnabled(true);
  // The "all" variant asks nothing, so no confirmation interrupts the hidden run.
  btnDestinoOrigemTodosClick();
  return true;
}
