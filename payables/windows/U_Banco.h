#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>

#include "frame/bases/C_DetailGrid2.h"
#include "frame/bases/C_EntryGrid2.h"
#include "frame/bases/C_Global_Form.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace data {
class Query;
class UpdateSql;
}  // namespace data
namespace widgets {
class DataSource;
class DbCheckBox;
class DbComboBox;
class DbEdit;
class DbGrid;
class DbRadioGroup;
class DbText;
}  // namespace widgets

class TF_Banco_Detalhe;
class TF_Banco_Detalhe_Extrato_Bancario;
class TF_TipoCodBar;

// The bank register: the banks in a grid; "Novo", "Altera" (and a double click) and
// "Exclui" run the editor on the list's query. Created as the global F_Banco, through
// which the editor and its dialogs reach the current bank.
class TF_Banco : public TF_EntryGrid2 {
  Q_OBJECT
 public:
  explicit TF_Banco(QWidget* parent = nullptr);
  ~TF_Banco() override;

  data::Query* Q_Banco = nullptr;
  data::UpdateSql* UpdateSQL1 = nullptr;
  widgets::DataSource* DS_Banco = nullptr;
  widgets::DbGrid* DBGrid1 = nullptr;
  TF_Banco_Detalhe* F_Banco_Detalhe = nullptr;

  void B_NovoClick();
  void B_AlteraClick() override;
  void B_ExcluiClick() override;

  // The list's statement and the update object of Q_Banco.
  static QString sqlBancos();
  static void configuraAtualizacao(data::UpdateSql& u);
  // The defaults of a new bank.
  static void novoBanco(data::DataSet& q);
  // Before a bank is posted: the first remittance number at least 1, the ISPB code
  // digits only, up to 8.
  static void antesDeGravarBanco(data::DataSet& q);
};

extern QPointer<TF_Banco> F_Banco;

// One bank: identity, electronic payment, cheque form, its bar-code layout types, the
// statement histories and the financial products it offers.
class TF_Banco_Detalhe : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  explicit TF_Banco_Detalhe(widgets::DataSource* dsBanco, QWidget* parent = nullptr);
  ~TF_Banco_Detalhe() override;

  widgets::DataSource* DS_Banco = nullptr;  // the list's
  QTabWidget* PageControl1 = nullptr;
  widgets::DbEdit* DBEdit_CODIGO_BANCO = nullptr;
  widgets::DbEdit* DBEdit_NOME = nullptr;
  widgets::DbEdit* DBEdit_HOME_PAGE = nullptr;
  widgets::DbCheckBox* DBCheckBox_BANCO_CORRESPONDENTE = nullptr;
  widgets::DbEdit* DBEdit_CODIGO_ISPB = nullptr;
  widgets::DbComboBox* DBComboBox_LEIAUTE_PAGFOR = nullptr;

  data::Query* Q_TipoCodBar = nullptr;
  widgets::DataSource* DS_TipoCodBar = nullptr;
  widgets::DbGrid* cxGridTipoCodBar = nullptr;
  data::Query* Q_Historico = nullptr;
  widgets::DataSource* DS_Historico = nullptr;
  widgets::DbGrid* DBGridHistorico = nullptr;
  data::Query* Q_Produto = nullptr;
  widgets::DataSource* DS_Produto = nullptr;
  widgets::DbGrid* DBGridProduto = nullptr;

  TF_TipoCodBar* F_TipoCodBar = nullptr;
  TF_Banco_Detalhe_Extrato_Bancario* F_Extrato = nullptr;

  // Whether an account of the bank, or the account another one operates through, has
  // approved bank-slip settings.
  bool VerificaBancoHomologacao(const QVariant& codigoBanco);
  // The code, name and correspondent flag editable or locked.
  void HabilitaDadosBanco(bool habilita);

  void DBEdit_CODIGO_BANCOExit();
  // layout types
  void B_AdicionaTipoClick();
  void B_ModificaTipoClick();
  void B_ExcluiTipoClick();
  void B_CopiaTipoClick();
  // statement histories
  void B_AdicionaHistoricoClick();
  void B_ModificaHistoricoClick();
  void B_ExcluiHistoricoClick();
  // financial products
  void B_AdicionaProdutoClick();
  void B_ExcluiProdutoClick();
  // The cheque part `nome` ("Valores", "Extenso", ...): its position dialog.
  void AbrePosicaoCheque(const QString& nome);

 protected:
  void FormShow() override;

 private:
  data::Query& banco() const;
  QVariant codigoBanco() const;
  // The bank stored before a row refers to it; then back in editing.
  void garanteBanco();
  void abreSubRegistros();
};

// The statement-history editor of a bank.
class TF_Banco_Detalhe_Extrato_Bancario : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  explicit TF_Banco_Detalhe_Extrato_Bancario(widgets::DataSource* ds, QWidget* parent = nullptr);
  widgets::DbEdit* DBEdit_HISTORICO_CORRESPONDENTE = nullptr;
  widgets::DbEdit* DBEdit_CREDITO = nullptr;
  widgets::DbEdit* DBEdit_DEBITO = nullptr;
  QLineEdit* edt_DescricaoCredito = nullptr;
  QLineEdit* edt_DescricaoDebito = nullptr;
  // A credit ("C") or debit ("D") history code left: named, or refused.
  void HistoricoExit(const QString& tipo);
  void Novo() override;

 protected:
  void FormShow() override;
};

// The position of one part of the cheque on the form (line and column, and the
// year's digits or the due-date text for those parts).
class TF_Detalhe_Banco_Cheque : public TF_Global_Form {
  Q_OBJECT
 public:
  // `parte`: "Valores", "Extenso", "Extenso2", "Nominal", "Data", "Ano" or "Vencimento".
  TF_Detalhe_Banco_Cheque(const QString& parte, widgets::DataSource* dsBanco,
                          QWidget* parent = nullptr);
  void B_SairClick() override;
  QWidget* primeiro = nullptr;
};
