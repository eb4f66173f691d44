// The cancellation dialog offscreen: what it asks on the NF-e page, the justification
// refused or accepted by OK, and Exit, which never confirms.
#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

#include "edocs/windows/U_eDocCancelamento.h"
#include "platform/widgets/Dialogs.h"

TEST(CancelamentoDialogo, OkESair) {
  struct Caso {
    const char* nome;
    QString justificativa;
    bool ok;          // OK pressed (else Exit)
    bool confirmado;  // dadosCancelamento's last argument
    QStringList mensagens;
  };
  const Caso casos[] = {
      {"14 caracteres",
       QStringLiteral("Nota emitida e"),
       true,
       false,
       {QStringLiteral("A justificativa deve conter mais de 15 caracteres!")}},
      {"15 caracteres", QStringLiteral("Nota emitida er"), true, true, {}},
      {"com o delimitador",
       QStringLiteral("Nota emitida | errada"),
       true,
       false,
       {QStringLiteral("A justificativa não pode conter o caractere \"|\"!")}},
      {"saída", QStringLiteral("Nota emitida errada"), false, false, {}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    widgets::ScriptedDialogs dialogos;
    edocs::DadosCancelamento dados;
    dados.justificativa = QStringLiteral("de outra execução");
    dados.cancelamento_nota = false;
    TF_eDocCancelamento d(nullptr, {edocs::NFeSelecionada{}}, dados, false, QStringLiteral("|"));
    d.show();
    // Only the justification is asked for an NF-e that does not come from a load.
    EXPECT_TRUE(d.pnlJustificativa->isVisible());
    for (QWidget* w : {d.pnlMotivoCancelamento, d.pnlRecepcaoFisica, d.pnlPedidoDestino,
                       d.pnlRealizouTransferencia, d.pnlDocumentosItensLeitor})
      EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(d.B_Sair->text(), "&OK");
    EXPECT_EQ(d.SpeedButton3->text(), "&Sair");
    // OK carries the apply sign and "Sair" the close sign, both under their captions.
    const auto sinal = [&d](QStyle::StandardPixmap p) {
      return d.style()->standardIcon(p).pixmap(16).toImage();
    };
    EXPECT_EQ(d.B_Sair->icon().pixmap(16).toImage(), sinal(QStyle::SP_DialogApplyButton));
    EXPECT_EQ(d.SpeedButton3->icon().pixmap(16).toImage(), sinal(QStyle::SP_DialogCloseButton));
    EXPECT_NE(sinal(QStyle::SP_DialogApplyButton), sinal(QStyle::SP_DialogCloseButton));
    EXPECT_EQ(d.SpeedButton3->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    d.MemoJustificativaCancelamento->setPlainText(k.justificativa);
    (k.ok ? d.B_Sair : d.SpeedButton3)->click();
    QStringList mensagens;
    for (const auto& m : dialogos.messages()) mensagens << m.text;
    EXPECT_EQ(mensagens, k.mensagens);
    EXPECT_EQ(dados.cancelamento_nota, k.confirmado);
    EXPECT_EQ(d.confirmado(), k.confirmado);
    // A refused OK leaves the data as they were and the dialog open.
    if (!k.mensagens.isEmpty()) {
      EXPECT_EQ(dados.justificativa, "de outra execução");
      EXPECT_TRUE(d.isVisible());
    } else {
      EXPECT_EQ(dados.justificativa, k.justificativa);
      EXPECT_EQ(dados.motivo, "D");
      EXPECT_EQ(dados.id_recepcao_produto, 0);
      EXPECT_EQ(dados.sequencial_pedido_destino, 0);
      EXPECT_FALSE(d.isVisible());
    }
  }
}
