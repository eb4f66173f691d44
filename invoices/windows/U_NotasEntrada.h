#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "frame/bases/C_EntryGrid2.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QToolButton;

namespace data {
class Query;
class UpdateSql;
}  // namespace data
namespace widgets {
class DataSource;
class DbGrid;
}  // namespace widgets
namespace Ui {
class TF_NotasEntrada;
}
class TF_NotasEntradaDetalhe;

// The list of the incoming invoices of the companies the user may see, by company,
// book-date period and the closed / cancelled / denied groups. Its query
// Q_Nota_Entrada is the invoice of the whole invoice screen: the header editor
// edits its current row.
//
// Browsing never changes a row: the history flag and the correction-letter count
// are display values refreshed in place, without a post, so no check runs and no
// change is left pending by scrolling.
class TF_NotasEntrada : public TF_EntryGrid2 {
  Q_OBJECT
 public:
  explicit TF_NotasEntrada(QWidget* parent = nullptr);
  ~TF_NotasEntrada() override;

  // Creates the window into F_NotasEntrada.
  static TF_NotasEntrada* Create();

  // Data sets.
  data::Query* Q_Nota_Entrada = nullptr;
  data::UpdateSql* Upd_Nota_Entrada = nullptr;
  widgets::DataSource* DS_Nota_Entrada = nullptr;
  data::Query* Q_Empresa = nullptr;
  data::Query* Q_Categoria = nullptr;
  data::Query* Q_ConfigZorva = nullptr;
  data::Query* Q_NotaEntradaParametro = nullptr;
  data::Query* SP_DESCRICAO_SITUACAO_TELAS = nullptr;

  // Filter panel and grid.
  QComboBox* Combo_Empresa = nullptr;
  QDateEdit* TirvelDateTimeEdit1 = nullptr;
  QDateEdit* TirvelDateTimeEdit2 = nullptr;
  QCheckBox* CkbFechadas = nullptr;
  QCheckBox* CkbCanceladas = nullptr;
  QCheckBox* CkbDenegadas = nullptr;
  QPushButton* b_executa = nullptr;
  QLabel* Label5 = nullptr;
  widgets::DbGrid* DBGrid1 = nullptr;

  // Commands of this list.
  QToolButton* BtneDoc = nullptr;
  QToolButton* btnCartaCorrecao = nullptr;
  QToolButton* btnHistorico = nullptr;
  QAction* ExecutaConsulta1 = nullptr;
  QAction* eDoc1 = nullptr;
  QAction* CartaCorreo1 = nullptr;
  QAction* Histrico1 = nullptr;

  // Where the header editor, the electronic-document manager and the
  // correction-letter window plug in. While one is not set its command does
  // nothing more than the list's own steps (and the manager and correction-letter
  // commands stay disabled).
  //   AlteraRegistroDetalhe: runs the header editor modally on the list's query;
  //     `empresaEditavel` says whether its company field and button are enabled.
  //     The list sets it to its own F_NotasEntradaDetalhe, created when first run.
  //   GerenciarNFe: shows the manager for the NF-e id.
  //   GerenciarCCE: shows the correction letters of the NF-e id and leaves their
  //     number in `quantidade`; it may abort silently (not authorised).
  std::function<void(data::Query& notas, bool empresaEditavel)> AlteraRegistroDetalhe;
  std::function<void(int idNotaFiscal)> GerenciarNFe;
  std::function<void(int idNotaFiscal, qint16& quantidade)> GerenciarCCE;

  // Handlers.
  void B_AlteraClick() override;
  void B_PrintClick() override;
  void b_executaClick();
  void BtneDocClick();
  void btnCartaCorrecaoClick();
  void btnHistoricoClick();
  void Q_Nota_EntradaBeforeOpen();
  void Q_Nota_EntradaAfterOpen();
  // `releHistorico`: the row's history flag is checked again (it may have been written
  // since the row was read).
  void Q_Nota_EntradaAfterScroll(bool releHistorico = true);
  // The checks before the header row is written, with what they read of the header
  // editor; a refusal is shown through the editor and the post stops silently.
  void Q_Nota_EntradaBeforePost();
  // The current row read again from the database, in place (browse state, nothing
  // pending): after a save the row shows what the database recalculated.
  void ReleNotaAtual();
  // Orders the list by the column, ascending and descending in turn. A click that
  // fails (refused period, lost connection) leaves the rows and the order as they were.
  void DBGrid1TitleClick(const QString& fieldName);

 protected:
  void FormShow() override;

 private:
  void FormCreate();
  // Where the header editor plugs in; the editor itself is created the first time it
  // is needed (detalhe()), released with the list.
  void criaDetalhe();
  TF_NotasEntradaDetalhe* detalhe();
  void ligaComandos();
  void montaGrade();
  void leSituacoesTelas();
  // The period of the filter panel, refused with its message (the focus on the end
  // date) before anything is read.
  void verificaPeriodo();
  // The statement's parameters from the filter panel.
  void poeParametros();
  void empresaEscolhida(int indice);
  // Stores a display value in the current row as read from the database: the
  // row stays unchanged (no post, nothing pending). False when the row is being
  // edited or holds a pending change, which the value must not disturb.
  bool atualizaValorExibido(const QString& campo, const QVariant& valor);
  double empresaDoCombo() const;

  std::unique_ptr<Ui::TF_NotasEntrada> ui;
  QPointer<TF_NotasEntradaDetalhe> detalhe_;
};

// Cleared when the window is freed.
extern QPointer<TF_NotasEntrada> F_NotasEntrada;
