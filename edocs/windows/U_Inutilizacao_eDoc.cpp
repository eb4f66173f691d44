#include "edocs/windows/U_Inutilizacao_eDoc.h"

#include <QComboBox>
#include <QKeyEvent>

#include "ui_U_Inutilizacao_eDoc.h"

TF_Inutilizacao_eDoc::TF_Inutilizacao_eDoc(QWidget* parent, data::Session& sessao,
                                           int codigo_empresa)
    : JanelaInutilizacao(parent, sessao, codigo_empresa, edocs::TipoInutilizacao::NFe),
      ui(std::make_unique<Ui::TF_Inutilizacao_eDoc>()) {
  setObjectName(QStringLiteral("F_Inutilizacao_eDoc"));
  setWindowTitle(QStringLiteral("Inutilização de Numeração"));
  ui->setupUi(clientArea());
  cmbOperacao = ui->cmbOperacao;
  ligarEntrada(ui->DBEdit1, ui->DBEdit2, ui->DBEdit3, ui->DBEdit4, ui->cxGrid1);
  // Only the mouse changes the operation.
  cmbOperacao->installEventFilter(this);
  resize(720, 420);
}

TF_Inutilizacao_eDoc::~TF_Inutilizacao_eDoc() = default;

void TF_Inutilizacao_eDoc::setarTipoInutilizacao(double pnota_servico_eletronica) {
  faixa_.tipo =
      pnota_servico_eletronica != 0 ? edocs::TipoInutilizacao::NFSe : edocs::TipoInutilizacao::NFe;
}

bool TF_Inutilizacao_eDoc::eventFilter(QObject* o, QEvent* e) {
  if (o == cmbOperacao && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k != Qt::Key_Tab && k != Qt::Key_Backtab) return true;
  }
  return JanelaInutilizacao::eventFilter(o, e);
}

void TF_Inutilizacao_eDoc::FormShow() {
  JanelaInutilizacao::FormShow();
  abrirInutilizacoes();
  limparEntrada();
}

void TF_Inutilizacao_eDoc::iniciarLinha() {
  if (faixa_.id > 0) return;
  JanelaInutilizacao::iniciarLinha();
  faixa_.indicador_operacao = cmbOperacao->currentIndex();
}
