#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "frame/bases/C_DetailGrid2.h"
#include "invoices/rules/NotasEntradaVerificacao.h"
#include "platform/widgets/FieldColours.h"

class QLabel;
class QToolButton;
class QWidget;

namespace data {
class Query;
}
namespace widgets {
class DbEdit;
class DbMemo;
}  // namespace widgets
namespace Ui {
class EditorLinhaCusto;
}

// One line of a cost distribution, an invoice's or a payable title's, in one form: its
// value, its commitment (with the unified chart of accounts, a ledger account), its cost
// object, and the distributed and remaining totals. Each editor binds the controls to the
// line's data source, keeps the parts of the form it has (Partes) and gives its own checks;
// the controls carry the editor's own names.
class EditorLinhaCusto : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  ~EditorLinhaCusto() override;

  // The parts of the form an editor keeps; the others are removed.
  struct Partes {
    bool contaContabil = false;  // the line's own ledger account (CONTA) with its look-up
    // The account of the line shown under the cost object, the note and the accounting
    // history.
    bool observacaoHistorico = false;
    bool totaisEmCampos = false;  // the totals as fields bound to a data set, or as labels
    widgets::FieldState objetoTrancado = widgets::FieldState::Disabled;
  };

 protected:
  EditorLinhaCusto(QWidget* parent, const Partes& partes);

  // The controls of the form; nullptr for the parts the editor does not keep.
  widgets::DbEdit* campoValor = nullptr;
  QLabel* rotuloEmpenho = nullptr;
  widgets::DbEdit* campoEmpenho = nullptr;
  QToolButton* botaoEmpenho = nullptr;
  widgets::DbEdit* descricaoEmpenho = nullptr;
  widgets::DbEdit* campoObjeto = nullptr;
  QToolButton* botaoObjeto = nullptr;
  widgets::DbEdit* descricaoObjeto = nullptr;
  QWidget* painelConta = nullptr;
  widgets::DbEdit* campoConta = nullptr;
  QToolButton* botaoConta = nullptr;
  widgets::DbEdit* descricaoConta = nullptr;
  QLabel* contaEmpenho = nullptr;
  widgets::DbMemo* campoObservacao = nullptr;
  QWidget* painelHistorico = nullptr;
  widgets::DbEdit* campoHistorico = nullptr;
  QToolButton* botaoHistorico = nullptr;
  widgets::DbEdit* descricaoHistorico = nullptr;
  widgets::DbEdit* distribuidoCampo = nullptr;
  widgets::DbEdit* aDistribuirCampo = nullptr;
  QLabel* distribuidoRotulo = nullptr;
  QLabel* aDistribuirRotulo = nullptr;

  // F3 on a code field clicks its look-up button while the button is enabled; the click
  // runs `clique` under the window's exception handler.
  void ligaBusca(widgets::DbEdit* campo, QToolButton* botao, std::function<void()> clique);
  // "Conta Contábil" in front of the commitment with the unified chart, else "Empenho".
  void mostraPlano(bool unificado);
  void trancaObjeto(bool trancado);
  // The account's rule on the line's cost object: the account's only cost object, filled
  // and locked; free (when `podeLiberar`); or cleared and locked.
  void aplicaContaObjeto(data::Query& linha, const ContaContabilNota& c, bool podeLiberar);
  // A code chosen in a look-up: into the line's field, shown, then the field's exit.
  void escolhido(data::Query& linha, widgets::DbEdit* campo, const QString& nomeCampo,
                 const QVariant& codigo, const std::function<void()>& saida);
  // Warns, focuses `foco` when it can take the focus and stops silently.
  [[noreturn]] void recusa(const QString& texto, QWidget* foco);

 private:
  std::unique_ptr<Ui::EditorLinhaCusto> ui;
  widgets::FieldState objetoTrancado_ = widgets::FieldState::Disabled;
};
