#pragma once

#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "frame/dialogs/C_PesquisaGlobal2.h"

class QAbstractItemDelegate;
class QCheckBox;

namespace Ui {
class TF_PesquisaGlobal5Report;
}

// What the caller of TF_PesquisaGlobal5Report fills before Open; the initial values
// are those of a reset.
struct TParametrosPesquisa {
  QString Sql;                           // the caller's select statement
  QVariant ResultField = 1;              // column returned, 1-based among the caller's columns
  QVariant DefaultField = 2;             // preselected search column, 1-based
  QVariant DefaultOperator = 3;          // preselected operator, 1-based
  QString nomeCampoAtivo;                // column of the active flag (1 active, 0 inactive)
  pgStyle Style = pgWordSearch;          // kept for the caller; the search panel always shows
  bool utilizaMultiplasSelecao = false;  // several rows may be picked (first column SEL)
};

// The search dialog that may return several picked values and filters by an
// active/inactive flag. Its query keeps the ticks (column SEL) in memory only.
class TF_PesquisaGlobal5Report : public frame::PesquisaFiltrada {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
  ~TF_PesquisaGlobal5Report() override;

  TParametrosPesquisa parametrosPesquisa;

  QToolButton* B_Localiza = nullptr;
  QWidget* pnlAtivo = nullptr;
  QCheckBox* chkAtivos = nullptr;
  QCheckBox* chkInativos = nullptr;
  QWidget* pnlMultiplasSelecao = nullptr;
  QToolButton* b_SelecionarTodos = nullptr;
  QToolButton* b_DesmarcarTodos = nullptr;
  QToolButton* b_InverterSelecao = nullptr;

  // Shows the dialog on parametrosPesquisa. The picked values as texts (several in
  // multi-select mode), std::nullopt when the user cancels or the statement fails
  // (failures are not passed on). The parameters are reset afterwards in every case.
  std::optional<QStringList> Open();

  void ResetaParametros();

  // Handlers.
  void B_LocalizaClick();
  void Pesquisar() override { B_LocalizaClick(); }
  void b_SelecionarTodosClick();
  void b_DesmarcarTodosClick();
  void b_InverterSelecaoClick();
  void cxGrid1DblClick();
  // Flips the tick of a row (0-based), as a click on its check box does.
  void AlternaSelecao(int row);

  widgets::DbGrid* cxGrid1() const { return grade(); }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  std::unique_ptr<Ui::TF_PesquisaGlobal5Report> ui_;
  enum class Marca { Liga, Desliga, Inverte };
  void MarcaTodos(Marca m);
  void DefineSel(int valor);
  QStringList Valores();
  QStringList MontaSql(const QString& filtro, const QString& linhaAtivo) const;
  QAbstractItemDelegate* caixa_ = nullptr;
  bool multi_ = false;
  QString campoAtivo_;  // the query's own name of the active-flag column
  QString sql_;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
