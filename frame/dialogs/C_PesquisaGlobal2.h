#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace Ui {
class PesquisaFiltrada;
}

namespace data {
class Query;
class Session;
}  // namespace data

namespace widgets {
class DataSource;
class DbGrid;
class KeyNavigator;
}  // namespace widgets

// Whether a search dialog shows its search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// One comparison of a search: the text that follows the column expression (the
// value is always the parameter :VALOR_PESQUISA) and the value to bind to it.
struct Comparacao {
  QString sql;
  QString valor;
  bool like = false;  // a LIKE pattern (the column must be read as text)
};

// The comparison for an operator caption ("Contendo", "Iniciado", "Finalizado", "=",
// "<", "<=", ">", ">=", "<>") and a typed value. The value is trimmed; for the LIKE
// operators its own "%", "_" and "\" are escaped, so that the word always matches
// as typed. An unknown caption compares with "=".
Comparacao Predicado(const QString& Operador, const QString& Valor);

namespace frame {

namespace pesquisa {
class AjusteColunas;
}

// What the filtering search dialogs share (TF_PesquisaGlobal2, TF_PesquisaGlobal5 and
// TF_PesquisaGlobal5Report): the query on "Data_Base", the grid, the tool bar with OK
// and Cancela, the search panel (word, column, operator, case mode), the popup menus
// and the keys (Enter searches in the panel and picks elsewhere, Esc cancels, F3
// searches).
class PesquisaFiltrada : public QDialog {
  Q_OBJECT
 public:
  ~PesquisaFiltrada() override;

  // The dialog's query; (re)made on the data module's session when it changes.
  data::Query* Query = nullptr;
  widgets::DataSource* DataSource1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* B_OK = nullptr;
  QToolButton* B_Cancela = nullptr;
  QToolButton* B_Tabela = nullptr;  // never shown
  QWidget* Panel1 = nullptr;
  QLineEdit* Word_Search = nullptr;
  QComboBox* ComboBox1 = nullptr;  // the query's columns
  QComboBox* ComboBox2 = nullptr;  // the operators
  QRadioButton* RadioMaiuscula = nullptr;
  QRadioButton* RadioMinuscula = nullptr;
  QRadioButton* RadioIdentico = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* OK1 = nullptr;         // Enter
  QAction* Cancela1 = nullptr;    // Esc
  QAction* Pesquisa1 = nullptr;   // F3
  QMenu* PopupMenu2 = nullptr;    // of the search panel
  QAction* Localizar1 = nullptr;  // Enter

  // Makes sure Query runs on the current "Data_Base" session (throws when the
  // library is not loaded).
  void LigaSessao();

  // The condition of the current search, "WHERE " + the column expression + the
  // comparison, and in `valor` the value to bind to :VALOR_PESQUISA; "" when no
  // column is chosen. Query must be open (a column that is not text is read as text
  // where it meets Upper, Lower or LIKE).
  QString LinhaFiltro(QString& valor) const;

  virtual void B_OKClick();
  virtual void B_CancelaClick();
  // The search (button, menu item, Enter in the panel).
  virtual void Pesquisar() = 0;

 protected:
  PesquisaFiltrada(QWidget* parent, const QString& gridName, const QString& searchName,
                   const QString& searchCaption, const QStringList& operadores);

  // Hook for descendants with a grid of their own layout.
  widgets::DbGrid* grade() const { return grid_; }
  QToolButton* botaoPesquisa() const { return search_; }
  QVBoxLayout* layoutPrincipal() const { return main_; }
  QHBoxLayout* layoutPainel() const { return panelLayout_; }
  pesquisa::AjusteColunas* ajusteColunas() const { return ajuste_; }

  // Runs a handler and hands what it throws to the application's exception handler.
  void guarda(const std::function<void()>& f);

  // The columns of the open query for ComboBox1.
  void PreencheColunas(const QStringList& nomes);
  // Selects item `n` - 1 (no selection when out of range).
  static void SelecionaItem(QComboBox* c, int n);

  // Dialogs 2 and 5: the caller's statement with the filter and the ordering wrapped
  // around it (see MontaPesquisa).
  QString sqlPesquisa_, filtro_, ordem_;
  // Runs the wrapped statement.
  void AbreMontada();
  // Shows the search panel, its button and its menu item, or hides them; a shown
  // panel gets the columns `colunas` and the starting column and operator (1-based).
  void MostraPainel(bool painel, QToolButton* botao, const QStringList& colunas, int DefaultField,
                    int DefaultOperator);
  // Shows the dialog modally: the picked row's value of column ResultField (1-based),
  // null when cancelled. Query is closed afterwards.
  QVariant Escolhe(int ResultField);
  // Filters the rows by the search panel; false (nothing done) when no column is chosen.
  // A search that fails leaves the rows (and the filter) of the one before it.
  bool AplicaFiltro();
  // Opens the statement `sql` with `valor` bound to :VALOR_PESQUISA (when it has it).
  // When the database refuses it, the statement and value before it are put back
  // (and reopened when the query was open), and the failure propagates.
  void AbreOuRestaura(const QStringList& sql, const QString& valor);
  // Orders the rows by the column (always ascending); the filter stays.
  void OrdenaPorColuna(const QString& fieldName);
  // A click on a column title orders by it; a double click on a row picks it.
  void LigaGrade();

  QPointer<data::Session> sessao_;

 private:
  std::unique_ptr<::Ui::PesquisaFiltrada> ui_;
  widgets::DbGrid* grid_ = nullptr;
  QToolButton* search_ = nullptr;
  QVBoxLayout* main_ = nullptr;
  QHBoxLayout* panelLayout_ = nullptr;
  widgets::KeyNavigator* keys_ = nullptr;
  pesquisa::AjusteColunas* ajuste_ = nullptr;
};

// The statement wrapped for the filter and the ordering of dialogs 2 and 5: its lines,
// one each, as the dialogs keep them.
QStringList MontaPesquisa(const QString& sql, const QString& filtro, const QString& ordem);

// A name in double quotes, inner quotes doubled.
QString NomeEntreAspas(const QString& nome);

}  // namespace frame

// The search dialog that wraps the caller's statement and filters it by a column, an
// operator and a case mode chosen by the user.
class TF_PesquisaGlobal2 : public frame::PesquisaFiltrada {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

  QToolButton* B_Pesquisa = nullptr;

  // The picked row's value of column ResultField (1-based); null when cancelled.
  // Errors of the statement propagate.
  QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                pgStyle Style);

  void B_PesquisaClick();
  void Pesquisar() override { B_PesquisaClick(); }
  // Orders the rows by the column (always ascending); the filter stays.
  void DBGrid1TitleClick(const QString& fieldName);

 protected:
  void showEvent(QShowEvent* e) override;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
