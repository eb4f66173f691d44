// The bar-code layout types of a bank and their fields: the type editor (on the bank
// editor's type query), the field editor (on the type editor's field query) and the
// dialog that copies a type to another bank.
#pragma once

#include <QVariant>

#include "frame/bases/C_DetailGrid2.h"
#include "frame/dialogs/C_Filter.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace data {
class DataSet;
class Query;
class Session;
}  // namespace data
namespace widgets {
class DataSource;
class DbEdit;
class DbGrid;
}  // namespace widgets

class TF_Config_Boleto;

class TF_TipoCodBar : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  explicit TF_TipoCodBar(widgets::DataSource* dsTipo, QWidget* parent = nullptr);
  ~TF_TipoCodBar() override;

  widgets::DataSource* DS_TipoCodBar = nullptr;  // the bank editor's
  data::Query* Q_Config_Boleto = nullptr;
  widgets::DataSource* DS_Config_Boleto = nullptr;
  widgets::DbGrid* cxGridCampos = nullptr;
  TF_Config_Boleto* F_Config_Boleto = nullptr;

  // "Adiciona" (0), "Modifica" (1), "Exclui" (2) of the fields.
  void ChamaCadastroConfigBoleto(int botao);
  // Before a type is posted: a bank has one default type at most.
  static void AntesDeGravarTipo(data::DataSet& tipo);
  // Whether `nome` is, exactly as typed, a column of the payment-modality record.
  static bool CampoValido(data::Session& s, const QString& nome);

 protected:
  void FormShow() override;

 private:
  void abreCampos();
};

class TF_Config_Boleto : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  TF_Config_Boleto(widgets::DataSource* dsCampo, QWidget* parent = nullptr);
  widgets::DbEdit* DBEdit_NOME_CAMPO = nullptr;
  QToolButton* B_Campo = nullptr;
  void DBEdit_NOME_CAMPOExit();
  void B_CampoClick();
};

class TF_Copia_Config_Boleto : public TFilter {
  Q_OBJECT
 public:
  explicit TF_Copia_Config_Boleto(QWidget* parent = nullptr);
  double codigoBancoOrigem = 0;
  double idTipoCodBarOrigem = 0;

  QLabel* lblBancoOrigem = nullptr;
  QLabel* lblTipoCodBar = nullptr;
  QLineEdit* edtBancoDestino = nullptr;
  QLabel* lblNomeBancoDestino = nullptr;
  QToolButton* B_BancoDestino = nullptr;

  void B_OKClick() override;
  void B_BancoDestinoClick();
  void edtBancoDestinoExit();

 protected:
  void showEvent(QShowEvent* e) override;
};
