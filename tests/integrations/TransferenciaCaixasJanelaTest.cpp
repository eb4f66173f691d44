// The shipped-box transfer window offscreen: the automatic move of a plain origin order,
// a composite order moved item by item, an order found over the link, the order-field
// refusals and the undo without showing.

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include "frame/bases/NumEdit.h"
#include "integrations/windows/U_ExportacaoProdutosExpedidos.h"
#include "platform/widgets/Dialogs.h"
#include "tests/integrations/CenarioCaixas.h"

namespace {

QStringList textos(const widgets::ScriptedDialogs& d) {
  QStringList t;
  for (const auto& m : d.messages()) t << m.text;
  return t;
}

// Runs `passo` once the window is on screen, then closes it.
void enquantoAberta(TF_ExportacaoProdutosExpedidos& w, std::function<void()> passo) {
  QTimer::singleShot(0, &w, [&w, passo] {
    passo();
    w.accept();
  });
}

// Box 1003 (product 102) goes to an item of its own so that order 9001 is plain.
void soProduto101(CenarioCaixas& c) {
  c.db.exec(QStringLiteral("UPDATE zorva_ven.item_pedido_lote SET sequencial_produto = 101"));
}

TEST(TransferenciaCaixasJanela, PlainOriginOrderMovesEveryBoxWhenShown) {
  REQUIRE_DATABASE();
  CenarioCaixas c;
  soProduto101(c);
  widgets::ScriptedDialogs dialogos;
  TF_ExportacaoProdutosExpedidos w(c.sessao);
  bool desabilitada = false, maximizada = false;
  int destino = -1;
  QList<int> folga;  // each grid's room beyond its seven columns at 1280 x 900
  QList<int> produto;
  enquantoAberta(w, [&] {
    desabilitada = !w.nedtPedOrigem->isEnabled() && !w.Edt_ItemOrigem->isEnabled() &&
                   !w.Panel5->isEnabled() && !w.btnPsqPedOrigem->isEnabled();
    destino = w.Q_Destino->rowCount();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // the window settles
    maximizada = (w.windowState() & Qt::WindowMaximized) &&
                 w.frameGeometry() == w.screen()->availableGeometry();
    w.resize(1280, 900);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    for (QTableView* g : {w.cxGridOrigemDBTableView1, w.cxGridDestinoDBTableView1}) {
      folga << g->viewport()->width() - g->horizontalHeader()->length();
      produto << g->columnWidth(1);
    }
  });
  w.SetarPedidoOrigemDestino(9001, 9002);
  EXPECT_TRUE(textos(dialogos).isEmpty()) << textos(dialogos).join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(desabilitada);
  EXPECT_TRUE(maximizada) << "it opens maximised";
  // Every column in sight on a screen of 1280 x 900, the product's with room for its text.
  ASSERT_EQ(folga.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_GE(folga[i], 0);
    EXPECT_GE(produto[i], 120);
  }
  EXPECT_EQ(destino, 3);
  EXPECT_TRUE(w.vFinalizadaTransferencia);
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT count(*) FROM zorva_ven.item_pedido_lote"
                                       " WHERE sequencial_item_pedido = 90021")),
            QStringLiteral("3"));
  // The grid's columns and formats.
  EXPECT_EQ(w.Q_Destino->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Peso"));
  EXPECT_EQ(w.Q_Destino->item(0, 3)->text(), QStringLiteral("1.234,6"));
  EXPECT_EQ(w.Q_Destino->item(0, 2)->text(), QStringLiteral("01/03/2026"));
  EXPECT_EQ(w.Q_Destino->item(0, 0)->text(), QStringLiteral("1001"));

  // Undo without showing: every box goes back.
  TF_ExportacaoProdutosExpedidos desfaz(c.sessao);
  EXPECT_TRUE(desfaz.DesfazerTransferenciaPedidoOrigemDestino(9001, 9002));
  EXPECT_FALSE(desfaz.isVisible());
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT count(*) FROM zorva_ven.item_pedido_lote"
                                       " WHERE sequencial_item_pedido = 90011")),
            QStringLiteral("3"));
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT count(*) FROM zorva_ven.controle_etiqueta")),
            QStringLiteral("0"));
  // Nothing left to undo: true, nothing moves.
  TF_ExportacaoProdutosExpedidos outra(c.sessao);
  EXPECT_TRUE(outra.DesfazerTransferenciaPedidoOrigemDestino(9001, 9002));
  EXPECT_TRUE(textos(dialogos).isEmpty());
}

TEST(TransferenciaCaixasJanela, CompositeOriginOrderMovesItemByItem) {
  REQUIRE_DATABASE();
  CenarioCaixas c;
  soProduto101(c);
  c.db.exec(
      QStringLiteral("UPDATE zorva_ven.produto SET romaneio_composicao = 1"
                     " WHERE sequencial_produto = 101"));
  const QString codigo = c.db.scalar(QStringLiteral(
      "SELECT codigo_produto FROM zorva_ven.produto WHERE sequencial_produto = 101"));
  widgets::ScriptedDialogs dialogos;
  TF_ExportacaoProdutosExpedidos w(c.sessao);
  QStringList vistas;
  enquantoAberta(w, [&] {
    EXPECT_TRUE(w.Edt_ItemOrigem->isEnabled());
    EXPECT_FALSE(w.Edt_ItemOrigemExit());  // "0": every product is refused
    vistas = textos(dialogos);
    w.Edt_ItemOrigem->setText(codigo);
    EXPECT_TRUE(w.Edt_ItemOrigemExit());
    w.Edt_ItemDestino->setText(codigo);
    EXPECT_TRUE(w.Edt_ItemDestinoExit());
    EXPECT_EQ(w.nSeqItemPedidoDestino, 90021);
    // One box selected with ">", confirmed.
    w.cxGridOrigemDBTableView1->selectRow(0);
    dialogos.answer(widgets::MsgResult::Yes);
    w.btnOrigemDestino->click();
  });
  w.SetarPedidoOrigemDestino(9001, 9002);
  EXPECT_EQ(vistas,
            QStringList{QStringLiteral("O Pedido Origem possui itens com produto composto! É "
                                       "necessário transferir item a item!")});
  EXPECT_EQ(c.itemDaCaixa(1001), QStringLiteral("90021"));
  EXPECT_EQ(c.itemDaCaixa(1002), QStringLiteral("90011"));
  // Boxes are left on the origin's product: not finished.
  EXPECT_FALSE(w.vFinalizadaTransferencia);
  // The undo of a composite order refuses while the destination has boxes.
  TF_ExportacaoProdutosExpedidos desfaz(c.sessao);
  dialogos.clear();
  EXPECT_FALSE(desfaz.DesfazerTransferenciaPedidoOrigemDestino(9001, 9002));
  EXPECT_EQ(textos(dialogos).value(0),
            QStringLiteral("Não é possível prosseguir com o Cancelamento porque restaram itens da "
                           "expedição pra serem transferidos para o Pedido de Destino! Por favor, "
                           "clique novamente em \"Transferência Expedição\" de todos os Pedidos de "
                           "Destino"));
}

TEST(TransferenciaCaixasJanela, OrderFieldsFindOrdersOverTheLinkAndRefuseTheRest) {
  REQUIRE_DATABASE();
  CenarioCaixas c;
  c.master.exec(QStringLiteral(
      "INSERT INTO zorva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,"
      " codigo_caixa, numero_caixa, peso, sequencial_produto) VALUES (910101, 91011, 'M1', 5001, "
      "9, 101)"));
  widgets::ScriptedDialogs dialogos;
  TF_ExportacaoProdutosExpedidos w(c.sessao);
  // Both empty: the same order.
  EXPECT_FALSE(w.nedtPedDestinoExit());
  EXPECT_EQ(textos(dialogos),
            QStringList{QStringLiteral("Pedido de Origem e Destino iguais, verifique!")});
  dialogos.clear();
  w.nedtPedOrigem->setValue(9101);
  EXPECT_TRUE(w.nedtPedOrigemExit());
  EXPECT_EQ(w.link_PedidoOrigem, QStringLiteral("REMOTO"));
  EXPECT_FALSE(w.lblPedidoOrigem->text().isEmpty());
  w.Edt_ItemOrigem->setText(QStringLiteral("0"));
  EXPECT_TRUE(w.Edt_ItemOrigemExit());
  ASSERT_EQ(w.caixasOrigem().size(), 1);
  EXPECT_EQ(w.caixasOrigem()[0].tipo, QStringLiteral("REMOTO"));
  EXPECT_EQ(w.Q_Origem->item(0, 6)->text(), QStringLiteral("910101"));

  // A destination that is cancelled, and an unknown origin.
  c.db.exec(
      QStringLiteral("UPDATE zorva_ven.pedido SET situacao = 'C' WHERE sequencial_pedido = 9002"));
  w.nedtPedDestino->setValue(9002);
  EXPECT_FALSE(w.nedtPedDestinoExit());
  w.nedtPedOrigem->setValue(424242);
  EXPECT_FALSE(w.nedtPedOrigemExit());
  EXPECT_EQ(textos(dialogos),
            (QStringList{QStringLiteral("Pedido Inexistente, Cancelado ou já Faturado!"),
                         QStringLiteral("Pedido Inexistente ou já Faturado!")}));
  // A destination order without items takes any product (item 0).
  c.db.exec(QStringLiteral("DELETE FROM zorva_ven.item_pedido WHERE sequencial_pedido = 9004"));
  w.nedtPedDestino->setValue(9004);
  EXPECT_TRUE(w.nedtPedDestinoExit());
  w.Edt_ItemDestino->setText(c.db.scalar(QStringLiteral(
      "SELECT codigo_produto FROM zorva_ven.produto WHERE sequencial_produto = 101")));
  EXPECT_TRUE(w.Edt_ItemDestinoExit());
  EXPECT_EQ(w.nSeqItemPedidoDestino, 0);
}

}  // namespace
