// The NF-e cancellation dialog of a load's invoice with the box transfer the module
// installs: a new invoicing to another order moves the cancelled order's boxes, and
// leaving the dialog without confirming brings them back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "edocs/hooks/TransferenciaExpedicao.h"
#include "edocs/windows/U_eDocCancelamento.h"
#include "integrations/hooks/TransferenciaCaixasJanela.h"
#include "integrations/rules/caixas/TransferenciaCaixas.h"
#include "integrations/windows/U_ExportacaoProdutosExpedidos.h"
#include "platform/widgets/Dialogs.h"
#include "tests/integrations/CenarioCaixas.h"

namespace {

// Drives the cancellation dialog against the test database with the box transfer plugged in
// through an installable factory. Each test enters a destination order, clicks the transfer button
// while a timer closes the modal window, then leaves through SpeedButton3. Box counts per order
// item, taken before and after, show that the boxes go out and come back. The second test also
// installs a reader for orders found only on the master. Factory and reader go in before the
// dialog steps that rely on them and are replaced by empty ones at the end.
TEST(TransferenciaCaixasCancelamento, NewInvoicingMovesTheBoxesAndLeavingBringsThemBack) {
  REQUIRE_DATABASE();
  CenarioCaixas c;
  InstalaTransferenciaExpedicao(&CriaTransferenciaCaixas);
  widgets::ScriptedDialogs dialogos;
  // The demo's authorised NF-e of order 503, whose boxes were read by the reader.
  edocs::NFeSelecionada n;
  n.id_nota_fiscal = 95003;
  n.numero_documento = 8103;
  n.sequencial_pedido = 503;
  n.qtd_itens_leitor = 1;
  n.codigo_empresa = 1;
  n.situacao = QStringLiteral("A");
  // Baseline for the later comparisons. It must not be zero, or "all boxes moved" would also hold
  // when nothing moved.
  const QString caixas503 = c.db.scalar(QStringLiteral(
      "SELECT count(*) FROM zorva_ven.item_pedido_lote WHERE sequencial_item_pedido = 5031"));
  ASSERT_NE(caixas503, QStringLiteral("0"));

  edocs::DadosCancelamento dados;
  TF_eDocCancelamento d(nullptr, {n}, dados, true, QStringLiteral("|"), &c.sessao);
  d.show();
  d.rdbNovoFaturamento->setChecked(true);
  d.edtPedidoDestino->setText(QStringLiteral("504"));
  // Setting the text moves no focus, so the exit handler is called directly to have the order
  // number checked.
  d.edtPedidoDestinoExit();
  // The transfer window moves everything when shown; it is closed as soon as it is up.
  bool automatica = false;
  // The click below blocks in the modal window's event loop, so whatever closes that window must
  // already be scheduled. The timer polls every 10 ms.
  QTimer espera;
  espera.setInterval(10);
  QObject::connect(&espera, &QTimer::timeout, [&] {
    // The cast gives null when no modal window is active or it is of another type; that tick does
    // nothing and the next one tries again.
    auto* w = qobject_cast<TF_ExportacaoProdutosExpedidos*>(QApplication::activeModalWidget());
    if (!w || !w->isVisible()) return;
    espera.stop();
    // Read before accept(), while the window is still up. An empty origin list and a disabled
    // move-all button show that the boxes moved without a click.
    automatica = w->caixasOrigem().isEmpty() && !w->btnOrigemDestinoTodos->isEnabled();
    w->accept();
  });
  espera.start();
  d.btnTranferenciaExpedicao->click();
  EXPECT_TRUE(automatica);
  EXPECT_TRUE(d.ckbRealizaTransferencia->isChecked());
  // Item 5042 must hold exactly the number counted on 5031, so a partial move fails here.
  EXPECT_EQ(
      c.db.scalar(QStringLiteral(
          "SELECT count(*) FROM zorva_ven.item_pedido_lote WHERE sequencial_item_pedido = 5042")),
      caixas503);
  QStringList textos;
  for (const auto& m : dialogos.messages()) textos << m.text;
  EXPECT_EQ(textos, QStringList{QStringLiteral("Transferência Concluída")});

  d.SpeedButton3->click();  // leaves without confirming
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(
      c.db.scalar(QStringLiteral(
          "SELECT count(*) FROM zorva_ven.item_pedido_lote WHERE sequencial_item_pedido = 5031")),
      caixas503);
  // The way back must also leave no move record behind, not just return the boxes.
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT count(*) FROM zorva_ven.controle_etiqueta")),
            QStringLiteral("0"));
  InstalaTransferenciaExpedicao({});
}

TEST(TransferenciaCaixasCancelamento, ADestinationOrderOnTheMasterIsReadThereAndReceivesTheBoxes) {
  REQUIRE_DATABASE();
  CenarioCaixas c;
  // Order 9103 lives only on the master, on its copy of load 502 (not shipped).
  c.master.exec(QStringLiteral(
      "INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa,"
      " codigo_cliente, situacao, sequencial_romaneio)"
      " SELECT 9103, 109103, 1, min(codigo_cliente), 'A', 502 FROM zorva_fin.cliente;"
      "INSERT INTO zorva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
      " sequencial_produto, quantidade, modo_embarque) VALUES (91031, 9103, 103, 12, 'L');"));
  InstalaTransferenciaExpedicao(&CriaTransferenciaCaixas);
  edocs::NFeSelecionada n;
  n.id_nota_fiscal = 95003;
  n.numero_documento = 8103;
  n.sequencial_pedido = 503;
  n.qtd_itens_leitor = 1;
  n.codigo_empresa = 1;
  n.situacao = QStringLiteral("A");
  const QString caixas503 = c.db.scalar(QStringLiteral(
      "SELECT count(*) FROM zorva_ven.item_pedido_lote WHERE sequencial_item_pedido = 5031"));

  {
    // Without a reader of the master the order is unknown here.
    widgets::ScriptedDialogs dialogos;
    edocs::DadosCancelamento dados;
    TF_eDocCancelamento d(nullptr, {n}, dados, true, QStringLiteral("|"), &c.sessao);
    d.show();
    d.rdbNovoFaturamento->setChecked(true);
    d.edtPedidoDestino->setText(QStringLiteral("9103"));
    d.edtPedidoDestinoExit();
    // Stops the test here if there is no message, since the next line indexes the first one.
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_TRUE(dialogos.messages()[0].text.contains(QStringLiteral("não é valido")));
    d.SpeedButton3->click();
  }

  // From here on the same number, refused above, is accepted, which ties the difference to this
  // reader.
  edocs::instalaLeituraPedidoOutraBase(&caixas::lerPedidoDestinoMaster);
  const edocs::LeituraPedidoDestino l = edocs::lerPedidoDestino(c.sessao, 9103, 1);
  EXPECT_EQ(l.pedidos, 1);
  EXPECT_EQ(l.lotesPedido, 0);
  EXPECT_EQ(edocs::lerPedidoDestino(c.sessao, 9103, 2).pedidos, 0);  // another company's

  // A new recorder starts empty, so the refusal from the block above does not count in the check
  // after the exit handler.
  widgets::ScriptedDialogs dialogos;
  edocs::DadosCancelamento dados;
  TF_eDocCancelamento d(nullptr, {n}, dados, true, QStringLiteral("|"), &c.sessao);
  d.show();
  d.rdbNovoFaturamento->setChecked(true);
  d.edtPedidoDestino->setText(QStringLiteral("9103"));
  d.edtPedidoDestinoExit();
  EXPECT_TRUE(dialogos.messages().isEmpty());
  QTimer espera;
  espera.setInterval(10);
  QObject::connect(&espera, &QTimer::timeout, [&] {
    auto* w = qobject_cast<TF_ExportacaoProdutosExpedidos*>(QApplication::activeModalWidget());
    if (!w || !w->isVisible()) return;
    espera.stop();
    w->accept();
  });
  espera.start();
  d.btnTranferenciaExpedicao->click();
  EXPECT_TRUE(d.ckbRealizaTransferencia->isChecked());
  EXPECT_EQ(
      c.master.scalar(QStringLiteral(
          "SELECT count(*) FROM zorva_ven.item_pedido_lote WHERE sequencial_item_pedido = 91031")),
      caixas503);
  // With the master holding the full count, zero here shows that the boxes were moved and not
  // copied.
  EXPECT_EQ(
      c.db.scalar(QStringLiteral(
          "SELECT count(*) FROM zorva_ven.item_pedido_lote WHERE sequencial_item_pedido = 5031")),
      QStringLiteral("0"));

  d.SpeedButton3->click();  // leaves without confirming: the boxes come back from the master
  EXPECT_EQ(
      c.db.scalar(QStringLiteral(
          "SELECT count(*) FROM zorva_ven.item_pedido_lote WHERE sequencial_item_pedido = 5031")),
      caixas503);
  EXPECT_EQ(
      c.master.scalar(QStringLiteral(
          "SELECT count(*) FROM zorva_ven.item_pedido_lote WHERE sequencial_item_pedido = 91031")),
      QStringLiteral("0"));
  edocs::instalaLeituraPedidoOutraBase({});
  InstalaTransferenciaExpedicao({});
}

}  // namespace
