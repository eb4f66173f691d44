/*
 * Builds the shared form for one cost distribution line and holds the behaviour its editors have
 * in common. The constructor deletes the parts an editor did not ask for, and their member
 * pointers stay null, so a derived editor may use just the controls its Partes keeps. Look-ups run
 * through the buttons, and the lock on the cost object follows the ledger account's rule.
 */
#include "invoices/windows/EditorLinhaCusto.h"

#include <QFormLayout>
#include <QLabel>
#include <QToolButton>

#include "invoices/rules/ContaObjetoCusto.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/SilentAbort.h"
#include "ui_EditorLinhaCusto.h"

namespace ed = frame::editor;

EditorLinhaCusto::EditorLinhaCusto(QWidget* parent, const Partes& partes)
    : TF_DetailGrid2(parent), ui(std::make_unique<Ui::EditorLinhaCusto>()) {
  ui->setupUi(clientArea());
  campoValor = ui->valor;
  rotuloEmpenho = ui->rotuloEmpenho;
  campoEmpenho = ui->empenho;
  botaoEmpenho = ui->botaoEmpenho;
  descricaoEmpenho = ui->descricaoEmpenho;
  campoObjeto = ui->objeto;
  botaoObjeto = ui->botaoObjeto;
  descricaoObjeto = ui->descricaoObjeto;
  descricaoEmpenho->setReadOnly(true);
  descricaoObjeto->setReadOnly(true);
  objetoTrancado_ = partes.objetoTrancado;

  if (partes.contaContabil) {
    painelConta = ui->painelConta;
    campoConta = ui->conta;
    botaoConta = ui->botaoConta;
    descricaoConta = ui->descricaoConta;
    descricaoConta->setReadOnly(true);
  } else {
    // Deleting the panel takes its child controls with it, while campoConta and the other account
    // members keep their nullptr.
    delete ui->painelConta;
  }
  if (partes.observacaoHistorico) {
    contaEmpenho = ui->contaEmpenho;
    campoObservacao = ui->observacao;
    painelHistorico = ui->painelHistorico;
    campoHistorico = ui->historico;
    botaoHistorico = ui->botaoHistorico;
    descricaoHistorico = ui->descricaoHistorico;
    descricaoHistorico->setReadOnly(true);
  } else {
    // removeRow also destroys the widgets of the row, so after this the ui pointers to them must
    // not be used.
    ui->formLinha->removeRow(ui->observacao);
    ui->formLinha->removeRow(ui->contaEmpenho);
    delete ui->painelHistorico;
  }
  // One of the two pairs of totals is set and the other stays null; code that shows totals has to
  // follow the same choice.
  if (partes.totaisEmCampos) {
    distribuidoCampo = ui->distribuidoCampo;
    aDistribuirCampo = ui->aDistribuirCampo;
    distribuidoCampo->setReadOnly(true);
    aDistribuirCampo->setReadOnly(true);
    delete ui->painelTotaisRotulos;
  } else {
    distribuidoRotulo = ui->distribuidoRotulo;
    aDistribuirRotulo = ui->aDistribuirRotulo;
    delete ui->painelTotaisCampos;
  }
  FirstTabField = campoValor;
}

EditorLinhaCusto::~EditorLinhaCusto() = default;

void EditorLinhaCusto::ligaBusca(widgets::DbEdit* campo, QToolButton* botao,
                                 std::function<void()> clique) {
  // Going through the button gives both ways one condition: once trancaObjeto disables
  // botaoObjeto, F3 bound to it does nothing either.
  campo->onLookup = [botao] {
    if (botao->isEnabled()) botao->click();
  };
  connect(botao, &QToolButton::clicked, this,
          [this, clique = std::move(clique)] { widgets::guarded(this, clique); });
}

void EditorLinhaCusto::mostraPlano(bool unificado) {
  rotuloEmpenho->setText(unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
}

void EditorLinhaCusto::trancaObjeto(bool trancado) {
  // The locked look is the editor's own choice from Partes, while unlocking is the same for all of
  // them.
  widgets::applyFieldState(campoObjeto, trancado ? objetoTrancado_ : widgets::FieldState::Editable);
  botaoObjeto->setEnabled(!trancado);
}

void EditorLinhaCusto::aplicaContaObjeto(data::Query& linha, const ContaContabilNota& c,
                                         bool podeLiberar) {
  ed::edit(linha);
  data::Field& codigo = linha.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
  data::Field& descricao = linha.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
  switch (objetoCustoDaConta(c.possuiCentroCusto, c.possuiObjetoCusto)) {
    case ObjetoCustoConta::Preenche:
      codigo.setValue(c.codigoObjetoCusto);
      descricao.setValue(c.descricaoObjetoCusto);
      trancaObjeto(true);
      break;
    case ObjetoCustoConta::Libera:
      // Without podeLiberar the field keeps the lock state it had; code and description stay
      // untouched in both cases.
      if (podeLiberar) trancaObjeto(false);
      break;
    case ObjetoCustoConta::Limpa:
      codigo.clear();
      descricao.clear();
      trancaObjeto(true);
      break;
  }
}

void EditorLinhaCusto::escolhido(data::Query& linha, widgets::DbEdit* campo,
                                 const QString& nomeCampo, const QVariant& codigo,
                                 const std::function<void()>& saida) {
  ed::edit(linha);
  // The code is stored before saida runs, so the exit step works on the picked value as if it had
  // been typed.
  linha.fieldByName(nomeCampo).setValue(codigo);
  campo->refresh();
  saida();
}

void EditorLinhaCusto::recusa(const QString& texto, QWidget* foco) {
  widgets::Dialogs::warning(texto);
  if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus();
  // The user has already read the warning, so the exception carries no text; statements after a
  // call to recusa never run.
  throw widgets::SilentAbort();
}
