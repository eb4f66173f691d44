#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "platform/data/Types.h"

class QCheckBox;
class QGroupBox;
class QInputDialog;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace data {
class Query;
class Session;
}  // namespace data

namespace Ui {
class TF_FiltroGlobal;
}

namespace frame {

// The box that asks a filter value: the title as caption and label, a text field,
// and "OK" / "Cancelar". The caller owns it.
QInputDialog* CaixaValor(QWidget* parent, const QString& titulo);
// Asks a value in that box: the typed text, empty when cancelled.
QString PedeValor(QWidget* parent, const QString& titulo);

// The statements the filters build run read-only and within a time limit: in a
// transaction of their own (a savepoint inside the caller's when one is open), set
// READ ONLY, with the statement timeout of the setting ZORVA_FILTRO_TIMEOUT (seconds,
// decimals allowed; 30 when absent or not a positive number). Nothing they did is
// kept but the rows read. A statement stopped by the limit shows so and ends the
// caller's step (widgets::SilentAbort); other failures propagate.
int TempoLimiteFiltroMs();
QString MensagemTempoLimiteFiltro(int ms);
void ExecutaFiltro(data::Session& sessao, const std::function<void()>& passo);

}  // namespace frame

// A parameter of the filtered statement: the list query's own parameters, then the
// values of the criterion (named FILTRO_n). The caller binds all of them by name
// when it runs the statement the dialog returns.
struct ParametroFiltro {
  QVariant valor;
  QString nome;
  data::FieldType tipo = data::FieldType::Unknown;
};

// The filter dialog of the list windows. The user composes a criterion over the
// list's columns in the memo (with the operator buttons and typed values) and an
// ordering on the second page. The memo's text is parsed into the restricted
// criterion grammar (frame/FiltroCriterio.h): the statement returned carries the
// parsed criterion with its literals as parameters, never the typed text itself.
class TF_FiltroGlobal : public QDialog {
  Q_OBJECT
 public:
  explicit TF_FiltroGlobal(QWidget* parent = nullptr);
  ~TF_FiltroGlobal() override;

  // Runs the dialog on the list query and returns the statement to use: the
  // filtered one on OK, MainTable's current text otherwise. Hidden (`Oculto`), the OK
  // step runs at once; a criterion that fails it shows its message and ends the
  // caller's operation (widgets::SilentAbort).
  QString Filtro(data::Query& MainTable, bool Oculto);

  // The expression a comparison button appends (" \"F\" = literal"), or "" when
  // nothing is to be appended.
  QString Expressao(const QString& titulo, const QString& operador);
  // The LIKE expression of "Iniciado por" (1), "Contendo" (2), "Finalizado por" (3).
  QString ExpressaoLike(int opcao);

  // The ordering list as comma text ("A,\"B desc\"") and back, as the list window
  // keeps it.
  void SetOrderCommaText(const QString& texto);
  QString OrderCommaText() const;
  static QString CommaText(const QStringList& itens);
  static QStringList FromCommaText(const QString& texto);

  // Handlers.
  void B_OKClick();
  void B_CancelaClick();
  void B_LimparClick();
  void B_RestaurarClick();
  void B_IgualClick();
  void B_DiferenteClick();
  void B_MenorClick();
  void B_MaiorClick();
  void B_MenorIgualClick();
  void B_MaiorIgualClick();
  void B_IniciadoClick();
  void B_ContendoClick();
  void B_FinalizadoClick();
  void B_PeriodoClick();
  void B_EClick();
  void B_OuClick();
  void B_AbreParentesesClick();
  void B_FechaParentesesClick();
  void B_AdicionaClick();
  void B_RemoveClick();

  // How a value is asked ("Valor igual a", "Valor Inicial"...): the typed text, empty
  // when cancelled. Tests replace it.
  std::function<QString(const QString& titulo)> InputValor;

  // Fields.
  data::Query* MTable = nullptr;
  QString StrWhere;
  QString ResultCommand;
  QVector<ParametroFiltro> ParametersValues;
  int ParametersCount = 0;
  QString SQL_MAINTABLE;
  QString CONDICAO_EXTRA;

  // Components.
  QTabWidget* PageControl1 = nullptr;
  QListWidget* ListFieldWhere = nullptr;
  QPlainTextEdit* MemoWhere = nullptr;
  QPushButton* B_Limpar = nullptr;
  QPushButton* B_Restaurar = nullptr;
  QGroupBox* GroupBox_Operadores = nullptr;
  QPushButton* B_Igual = nullptr;
  QPushButton* B_AbreParenteses = nullptr;
  QPushButton* B_FechaParenteses = nullptr;
  QPushButton* B_Diferente = nullptr;
  QPushButton* B_Iniciado = nullptr;
  QPushButton* B_Ou = nullptr;
  QPushButton* B_E = nullptr;
  QPushButton* B_Finalizado = nullptr;
  QPushButton* B_Contendo = nullptr;
  QPushButton* B_Periodo = nullptr;
  QPushButton* B_MenorIgual = nullptr;
  QPushButton* B_Menor = nullptr;
  QPushButton* B_MaiorIgual = nullptr;
  QPushButton* B_Maior = nullptr;
  QListWidget* ListFieldOrder = nullptr;
  QListWidget* ListFieldOrderSelect = nullptr;
  QPushButton* B_Adiciona = nullptr;
  QPushButton* B_Remove = nullptr;
  QCheckBox* ckDesc = nullptr;
  QToolButton* B_OK = nullptr;
  QToolButton* B_Cancela = nullptr;
  std::unique_ptr<data::Query> Query1;  // the test run

 private:
  std::unique_ptr<Ui::TF_FiltroGlobal> ui_;
  QString campoSelecionado() const;  // "" when none
  void anexa(const QString& texto);
  void comparacao(const QString& titulo, const QString& operador);
  QVector<ParametroFiltro> parametrosLista_;
};
