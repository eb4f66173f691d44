#pragma once

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "frame/bases/C_EntryGrid2.h"
#include "payables/rules/RegrasTitulo.h"
#include "payables/rules/TituloPagarConsulta.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TF_Titulo_Pagar_DataPagamento;
class TF_Titulo_Pagar_Detalhe;

namespace data {
class Query;
class UpdateSql;
}  // namespace data
namespace reports {
class Report;
}
namespace widgets {
class DataSource;
class DbGrid;
}  // namespace widgets
namespace Ui {
class TF_Titulo_Pagar;
}  // namespace Ui

namespace titulos {

// How a row of the list is drawn: red while overdue (the due date before today),
// blue while open, the grid's own colours once settled.
enum class CorLinha { Padrao, Vencido, Aberto };
CorLinha CorDoTitulo(QDate hoje, QDate vencimento, bool liquidado);

// The listing's issue stamp ("mm/dd/yyyy h:nn:ss": month first, the hour without a
// leading zero).
QString CarimboEmissao(const QDateTime& quando);

// What the list's change command decides: a title that was seen or approved opens
// view-only unless its company's parameters allow changing it.
bool TituloEditavel(double existeAprovacao, double existeVisto, double alteraTituloPagar);

}  // namespace titulos

// The payable-title list: the titles the user may see (by company, state and one
// search field) in a coloured grid, with its listing, and the new, change and delete
// commands on its editor. Q_TituloPagar is the title of every window of accounts
// payable: the editor edits its current row, and the query's handlers hold the
// title's rules (defaults, checks before saving and deleting), so they run whoever
// inserts, posts or deletes through it.
//
// The invoice header uses a list it does not show (one per command, released at its
// end) through the public operations under "Invoice header".
class TF_Titulo_Pagar : public TF_EntryGrid2 {
  Q_OBJECT
 public:
  explicit TF_Titulo_Pagar(QWidget* parent = nullptr);
  ~TF_Titulo_Pagar() override;

  // ---- state (the design's public fields) ---------------------------------------------
  QString sql_titulo_pagar;  // the statement as designed; restored before every search
  bool titulo = false;       // set by the header's "add" before it inserts
  QString v_origem;          // "O" until the list is shown, then "T"

  // ---- data sets --------------------------------------------------------------------
  data::Query* Q_TituloPagar = nullptr;
  data::UpdateSql* UpdateSQL1 = nullptr;
  widgets::DataSource* DS_TituloPagar = nullptr;
  data::Query* Q_Empresa = nullptr;
  data::Query* Q_BloqueiaAlteracaoTitulo = nullptr;

  // ---- controls -----------------------------------------------------------------------
  QComboBox* Combo_Empresa = nullptr;
  QCheckBox* CheckBox1 = nullptr;  // "Abertos"
  QCheckBox* CheckBox2 = nullptr;  // "Liquidados"
  QCheckBox* CheckBox3 = nullptr;  // "Vencidos"
  QCheckBox* CheckBox4 = nullptr;  // "PagFor"
  QComboBox* ComboBox1 = nullptr;  // search field
  QComboBox* ComboBox2 = nullptr;  // operator
  QLineEdit* Word_Search = nullptr;
  QRadioButton* RB_Maiusculas = nullptr;
  QRadioButton* RB_Minusculas = nullptr;
  QRadioButton* RB_Identico = nullptr;
  QPushButton* B_Pesquisa = nullptr;
  QToolButton* B_Recibo = nullptr;
  // The payment-date dialog of the receipts, created and released with the list.
  TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento = nullptr;
  widgets::DbGrid* DBGrid1 = nullptr;

  // The title editor (the global F_Titulo_Pagar_Detalhe) is the list's, on its
  // DS_TituloPagar, built when first reached and released with the list. Before each
  // show the list tells it what it reads of the list: editable or not, list on screen,
  // title added from an invoice.
  void PreparaDetalhe(bool editavel);

  // ---- handlers -----------------------------------------------------------------------
  void B_PesquisaClick();
  void Combo_EmpresaCloseUp();
  void ComboBox1Change();
  void CheckBox4Click();
  void CheckBox2Click();
  void B_NovoClick();
  void B_AlteraClick() override;
  void B_ExcluiClick() override;
  void B_PrintClick() override;
  void B_ReciboClick();
  void Q_TituloPagarBeforeOpen();
  void Q_TituloPagarAfterOpen();
  void Q_TituloPagarAfterInsert();
  void Q_TituloPagarBeforePost();
  void Q_TituloPagarAfterPost();
  void Q_TituloPagarAfterEdit();
  void Q_TituloPagarBeforeDelete();
  // The after-save step that needs the title written: its cost lines regenerated from
  // its invoice's cost distribution (the editor's save runs it inside its unit of work).
  void GeraCustoTituloPagar();

  // The listing of the rows on screen, as the print shows it.
  reports::Report RelatorioListagem(const QDateTime& emissao) const;

  // ---- Invoice header ---------------------------------------------------------------
  // The header's commands (through TitulosNota) run on a list that is never shown: the
  // list's rules on origins are off (v_origem "O"), and the key decides what the user
  // may reach.

  // Opens the company list and the (empty) title query, marks the list as used for an
  // invoice (titulo) and inserts a row: the new-title defaults apply. No title is read.
  void AbreParaInclusao();
  // Opens the title query on one key (every company, every state); true when the
  // title came back, that is when the user may see it.
  bool AbrePorChave(const QVariant& chave);

 protected:
  void FormShow() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FormCreate();
  void criaDetalhe();
  void montaGrade();
  void ligaComandos();
  void abreEmpresas();
  double empresaEscolhida() const;
  void poeParametros(double empresa, double chave, const QString& aberto, const QString& liquidado,
                     const QString& vencido);
  void reabre();
  bool alteraTituloPagar(double empresa);
  void mostraRecusa(const titulos::Recusa& r);
  // The editor's control of `campo` (its page brought to the front), when it can take it.
  void focaCampo(const QString& campo);

  std::unique_ptr<Ui::TF_Titulo_Pagar> ui;
  QPointer<TF_Titulo_Pagar_Detalhe> detalhe_;  // built when first reached
  double retornoPagFor_ = 0;
  QImage logotipo_;
  bool logotipoLido_ = false;
};

// Cleared when the window is freed.
extern QPointer<TF_Titulo_Pagar> F_Titulo_Pagar;
