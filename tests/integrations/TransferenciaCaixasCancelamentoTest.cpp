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
#include "integrations/windows/U_ExportacaoProdutosExpedidos.h"
#include "platform/widgets/Dialogs.h"
#include "tests/integrations/CenarioCaixas.h"

namespace {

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
  const QString caixas503 = c.db.scalar(QStringLiteral(
      "SELECT count(*) FROM zorva_ven.item_pedido_lote WHERE sequencial_item_pedido = 5031"));
  ASSERT_NE(caixas503, QStringLiteral("0"));

  edocs::DadosCancelamento dados;
  TF_eDocCancelamento d(nullptr, {n}, dados, true, QStringLiteral("|"), &c.sessao);
  d.show();
  d.rdbNovoFaturamento->setChecked(true);
  d.edtPedidoDestino->setText(QStringLiteral("504"));
  d.edtPedidoDestinoExit();
  // The transfer window moves everything when shown; it is closed as soon as it is up.
  bool automatica = false;
  QTimer espera;
  espera.setInterval(10);
  QObject::connect(&espera, &QTimer::timeout, [&] {
    auto* w = qobject_cast<TF_ExportacaoProdutosExpedidos*>(QApplication::activeModalWidget());
    if (!w || !w->isVisible()) return;
    espera.stop();
    automatica = w->caixasOrigem().isEmpty() && !w->btnOrigemDestinoTodos->isEnabled();
    w->accept();
  });
  espera.start();
  d.btnTranferenciaExpedicao->click();
  EXPECT_TRUE(automatica);
  EXPECT_TRUE(d.ckbRealizaTransferencia->isChecked());
  EXPECT_EQ(c.db.scalar(QStringLiteral(
                "SELECT count(*) FROM zorva_ven.item_pedido_lote WHERE sequencial_item_pedido = 5042")),
            caixas503);
  QStringList textos;
  for (const auto& m : dialogos.messages()) textos << m.text;
  EXPECT_EQ(textos, QStringList{QStringLiteral("Transferência Concluída")});

  d.SpeedButton3->click();  // leaves without confirming
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(c.db.scalar(QStringLiteral(
                "SELECT count(*) FROM zorva_ven.item_pedido_lote WHERE sequencial_item_pedido = 5031")),
            caixas503);
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT count(*) FROM zorva_ven.controle_etiqueta")),
            QStringLiteral("0"));
  InstalaTransferenciaExpedicao({});
}

}  // namespace
