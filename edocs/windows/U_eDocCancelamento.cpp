#include "edocs/windows/U_eDocCancelamento.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/Dialogs.h"

namespace {

QWidget* painel(QWidget* pai, const char* nome, QLayout* conteudo) {
  auto* p = new QWidget(pai);
  p->setObjectName(QLatin1String(nome));
  p->setLayout(conteudo);
  conteudo->setContentsMargins(0, 0, 0, 0);
  return p;
}

QToolButton* botaoPesquisa(QWidget* pai, const char* nome) {
  auto* b = new QToolButton(pai);
  b->setObjectName(QLatin1String(nome));
  b->setText(QStringLiteral("..."));
  b->setToolTip(QStringLiteral("Pesquisar (F3)"));
  return b;
}

int inteiro(const QLineEdit* e) {
  bool ok = false;
  const int v = e->text().trimmed().toInt(&ok);
  return ok ? v : 0;
}

}  // namespace

TF_eDocCancelamento::TF_eDocCancelamento(QWidget* parent,
                                         const QList<edocs::NFeSelecionada>& selecao,
                                         edocs::DadosCancelamento& dados, bool notaFaturamento,
                                         const QString& delimitador)
    : TF_Single_Form5(parent), selecao_(selecao), dados_(dados), delimitador_(delimitador) {
  setObjectName(QStringLiteral("F_eDocCancelamento"));
  setWindowTitle(QStringLiteral("Cancelamento"));
  vNotaFaturamento = notaFaturamento;

  // The toolbar: B_Sair confirms, SpeedButton3 leaves.
  B_Sair->setText(QStringLiteral("&OK"));
  B_Sair->setToolTip(QStringLiteral("Confirma os dados"));
  SpeedButton3 = addToolButton(QStringLiteral("SpeedButton3"), QStringLiteral("&Sair"),
                               QStringLiteral("Fecha a tela"));
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { sairClick(); });

  auto* area = new QVBoxLayout(clientArea());

  auto* lj = new QVBoxLayout;
  auto* rotulo = new QLabel(QStringLiteral("Justificativa"));
  lj->addWidget(rotulo);
  MemoJustificativaCancelamento = new QPlainTextEdit;
  MemoJustificativaCancelamento->setObjectName(QStringLiteral("MemoJustificativaCancelamento"));
  rotulo->setBuddy(MemoJustificativaCancelamento);
  lj->addWidget(MemoJustificativaCancelamento);
  pnlJustificativa = painel(clientArea(), "pnlJustificativa", lj);
  area->addWidget(pnlJustificativa);

  auto* lm = new QHBoxLayout;
  lm->addWidget(new QLabel(QStringLiteral("Motivo")));
  rdbDesistenciaVenda = new QRadioButton(QStringLiteral("Desistência da Venda"));
  rdbDesistenciaVenda->setObjectName(QStringLiteral("rdbDesistenciaVenda"));
  rdbDesistenciaVenda->setChecked(true);
  rdbNovoFaturamento = new QRadioButton(QStringLiteral("Novo Faturamento"));
  rdbNovoFaturamento->setObjectName(QStringLiteral("rdbNovoFaturamento"));
  lm->addWidget(rdbDesistenciaVenda);
  lm->addWidget(rdbNovoFaturamento);
  lm->addStretch();
  pnlMotivoCancelamento = painel(clientArea(), "pnlMotivoCancelamento", lm);
  area->addWidget(pnlMotivoCancelamento);
  for (QRadioButton* r : {rdbDesistenciaVenda, rdbNovoFaturamento})
    connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
      if (!marcado) return;
      layoutMotivo();
      layoutTransferencia();
    });

  auto* lr = new QHBoxLayout;
  lr->addWidget(new QLabel(QStringLiteral("Recepção Física")));
  edtRecepcaoFisica = new QLineEdit;
  edtRecepcaoFisica->setObjectName(QStringLiteral("edtRecepcaoFisica"));
  lr->addWidget(edtRecepcaoFisica);
  spBtnPesquisaRecepFisica = botaoPesquisa(clientArea(), "spBtnPesquisaRecepFisica");
  lr->addWidget(spBtnPesquisaRecepFisica);
  pnlRecepcaoFisica = painel(clientArea(), "pnlRecepcaoFisica", lr);
  area->addWidget(pnlRecepcaoFisica);

  auto* lp = new QHBoxLayout;
  lp->addWidget(new QLabel(QStringLiteral("Pedido Destino")));
  edtPedidoDestino = new QLineEdit;
  edtPedidoDestino->setObjectName(QStringLiteral("edtPedidoDestino"));
  lp->addWidget(edtPedidoDestino);
  spBtnPesquisaPedidoDestino = botaoPesquisa(clientArea(), "spBtnPesquisaPedidoDestino");
  lp->addWidget(spBtnPesquisaPedidoDestino);
  btnTranferenciaExpedicao = new QToolButton;
  btnTranferenciaExpedicao->setObjectName(QStringLiteral("btnTranferenciaExpedicao"));
  btnTranferenciaExpedicao->setText(QStringLiteral("Transferir Expedição"));
  btnTranferenciaExpedicao->setToolTip(
      QStringLiteral("Transferir Expedição do Pedido Origem para o Pedido Destino"));
  lp->addWidget(btnTranferenciaExpedicao);
  pnlPedidoDestino = painel(clientArea(), "pnlPedidoDestino", lp);
  area->addWidget(pnlPedidoDestino);

  auto* lt = new QHBoxLayout;
  ckbRealizaTransferencia =
      new QCheckBox(QStringLiteral("Realizou Transferência dos Produtos Expedidos"));
  ckbRealizaTransferencia->setObjectName(QStringLiteral("ckbRealizaTransferencia"));
  ckbRealizaTransferencia->setEnabled(false);
  lt->addWidget(ckbRealizaTransferencia);
  pnlRealizouTransferencia = painel(clientArea(), "pnlRealizouTransferencia", lt);
  area->addWidget(pnlRealizouTransferencia);

  auto* ld = new QVBoxLayout;
  grpBoxVariasNotasSelecionadas = new QGroupBox(QStringLiteral(" Documentos com Leitor "));
  grpBoxVariasNotasSelecionadas->setObjectName(QStringLiteral("grpBoxVariasNotasSelecionadas"));
  ld->addWidget(grpBoxVariasNotasSelecionadas);
  pnlDocumentosItensLeitor = painel(clientArea(), "pnlDocumentosItensLeitor", ld);
  area->addWidget(pnlDocumentosItensLeitor);
  area->addStretch();
  resize(520, 260);
}

void TF_eDocCancelamento::validaReimpressao(const QString&) {}

bool TF_eDocCancelamento::validaJustificativa(const QString& justificativa) {
  const QString problema = edocs::validarJustificativa(justificativa, delimitador_);
  if (problema.isEmpty()) return true;
  widgets::Dialogs::error(problema);
  return false;
}

void TF_eDocCancelamento::FormShow() {
  TF_Single_Form5::FormShow();
  edtRecepcaoFisica->clear();
  edtPedidoDestino->clear();
  ckbRealizaTransferencia->setChecked(false);
  // Documents with items shipped with the reader: the selection does not carry them yet
  // (the load's shipping data), so the sales consequence is never asked for.
  vQtdNfeSelecComLeitor = 0;
  vPossuiItensLeitor = vQtdNfeSelecComLeitor > 0;
  const bool um = vQtdNfeSelecComLeitor == 1;
  const bool recepcao = vExigeRecepcaoFisicaDesistencia && vPossuiItensLeitor && um;
  pnlRecepcaoFisica->setVisible(recepcao);
  pnlPedidoDestino->setVisible(vPossuiItensLeitor && um);
  pnlMotivoCancelamento->setVisible(vPossuiItensLeitor);
  pnlDocumentosItensLeitor->setVisible(vExigeRecepcaoFisicaDesistencia &&
                                       vQtdNfeSelecComLeitor > 1);
  if (!vNotaFaturamento || selecao_.isEmpty()) {
    pnlMotivoCancelamento->hide();
    pnlRecepcaoFisica->hide();
    pnlPedidoDestino->hide();
    pnlDocumentosItensLeitor->hide();
  }
  vVariosDocumentosComLeitor = !pnlDocumentosItensLeitor->isHidden();
  layoutMotivo();
  layoutTransferencia();
  MemoJustificativaCancelamento->setFocus();
}

void TF_eDocCancelamento::layoutMotivo() {
  for (QWidget* w :
       {static_cast<QWidget*>(edtRecepcaoFisica), static_cast<QWidget*>(spBtnPesquisaRecepFisica),
        static_cast<QWidget*>(edtPedidoDestino), static_cast<QWidget*>(spBtnPesquisaPedidoDestino)})
    w->setEnabled(false);
  if (!vNotaFaturamento || !vPossuiItensLeitor) return;
  if (vQtdNfeSelecComLeitor == 1) {
    if (rdbDesistenciaVenda->isChecked()) {
      edtPedidoDestino->clear();
      ckbRealizaTransferencia->setChecked(false);
      pnlRecepcaoFisica->show();
      const bool habilita = vExigeRecepcaoFisicaDesistencia;
      edtRecepcaoFisica->setEnabled(habilita);
      spBtnPesquisaRecepFisica->setEnabled(habilita);
    } else {
      edtRecepcaoFisica->clear();
      edtPedidoDestino->setEnabled(true);
      spBtnPesquisaPedidoDestino->setEnabled(true);
    }
  }
}

void TF_eDocCancelamento::layoutTransferencia() {
  const bool novo = rdbNovoFaturamento->isChecked();
  const bool varios = !pnlDocumentosItensLeitor->isHidden();
  const bool umComLeitor = vNotaFaturamento && vPossuiItensLeitor && !varios && novo;
  btnTranferenciaExpedicao->setVisible(umComLeitor);
  pnlRealizouTransferencia->setVisible(umComLeitor);
}

void TF_eDocCancelamento::lerDadosMotivo() {
  const bool desistencia = rdbDesistenciaVenda->isChecked();
  vMotivoCancelamento = desistencia ? QStringLiteral("D") : QStringLiteral("N");
  vRecepcaoFisica = desistencia ? inteiro(edtRecepcaoFisica) : 0;
  vPedidoDestino = desistencia ? 0 : inteiro(edtPedidoDestino);
}

void TF_eDocCancelamento::SpeedButton3Click() {
  if (!validaJustificativa(MemoJustificativaCancelamento->toPlainText())) return;
  if (vNotaFaturamento && vPossuiItensLeitor) {
    if (!rdbDesistenciaVenda->isChecked() && !rdbNovoFaturamento->isChecked()) {
      widgets::Dialogs::warning(
          QStringLiteral("ATENÇÃO! Informe o Motivo do Cancelamento. Por favor verifique!"));
      return;
    }
    if (!vVariosDocumentosComLeitor) {
      if (rdbDesistenciaVenda->isChecked() && vExigeRecepcaoFisicaDesistencia &&
          edtRecepcaoFisica->text().trimmed().isEmpty()) {
        widgets::Dialogs::warning(QStringLiteral(
            "ATENÇÃO! Para o motivo \"Desistência da Venda\" é obrigatório informar uma Recepção "
            "Física encerrada e a mesma se encontra sem preenchimento! Por favor, verifique!"));
        edtRecepcaoFisica->setFocus();
        return;
      }
      if (rdbNovoFaturamento->isChecked() && edtPedidoDestino->text().trimmed().isEmpty()) {
        widgets::Dialogs::warning(QStringLiteral(
            "ATENÇÃO! Para o motivo \"Novo Faturamento\" é obrigatório informar uma Pedido de "
            "Destino e o mesmo se encontra sem preenchimento! Por favor, verifique!"));
        edtPedidoDestino->setFocus();
        return;
      }
      if (rdbNovoFaturamento->isChecked() && !pnlRealizouTransferencia->isHidden() &&
          !ckbRealizaTransferencia->isChecked()) {
        widgets::Dialogs::warning(
            QStringLiteral("ATENÇÃO!\nNão é possível prosseguir com o Cancelamento porque "
                           "restaram itens da expedição pra serem transferidos para o Pedido de "
                           "Destino! Por favor, clique novamente em \"Transferência Expedição."));
        return;
      }
    }
  }
  lerDadosMotivo();
  dados_.dadosCancelamento(MemoJustificativaCancelamento->toPlainText(), vMotivoCancelamento,
                           imprime, vRecepcaoFisica, vPedidoDestino, true);
  vConfirma = true;
  accept();
}

void TF_eDocCancelamento::sairClick() {
  lerDadosMotivo();
  dados_.dadosCancelamento(MemoJustificativaCancelamento->toPlainText(), vMotivoCancelamento, 0,
                           vRecepcaoFisica, vPedidoDestino, false);
  reject();
}

void TF_eDocCancelamento::B_SairClick() { SpeedButton3Click(); }

// Esc leaves without confirming.
void TF_eDocCancelamento::Sair1Click() { SpeedButton3->click(); }

void DialogoCancelamentoJanela::executar(const QList<edocs::NFeSelecionada>& selecao,
                                         const QString& tipo, edocs::DadosCancelamento& dados) {
  TF_eDocCancelamento dialogo(janela_, selecao, dados, notaFaturamento_, delimitador_);
  dialogo.MemoJustificativaCancelamento->clear();
  dialogo.validaReimpressao(tipo);
  dialogo.exec();
}
