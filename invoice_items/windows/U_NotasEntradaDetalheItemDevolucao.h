// The customer-return item editor: the record editor of one item of a customer return
// received through an incoming invoice. It edits the current row of the header editor's
// Q_Item_Devolucao through the header's data source and never inserts one.
//
// The tax arithmetic is the plain functions of ItemDevolucao.h; the window reads the
// item and invoice rows, calls them and applies the answers. Most fields remember their
// value on entering and recompute only when left with another one; the remembered
// values start again from the item each time the window is shown.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "frame/bases/C_DetailGrid5.h"
#include "invoices/hooks/EditorOutrosItens.h"

class QFrame;
class QGroupBox;
class QTabWidget;
class QToolButton;

namespace data {
class Query;
class Session;
}  // namespace data
namespace widgets {
class DataSource;
class DbEdit;
class DbText;
}  // namespace widgets
namespace Ui {
class TF_NotasEntradaDetalheItemDevolucao;
}

// What the editor needs of its surroundings; the header gives it
// (CriaEditorItemDevolucao), tests build one over their own queries.
struct ContextoEditorDevolucao {
  data::Session* db = nullptr;
  data::Query* Q_Item_Devolucao = nullptr;           // the edited return items
  widgets::DataSource* DS_Item_Devolucao = nullptr;  // its data source
  data::Query* Q_Nota_Entrada = nullptr;             // the invoice row
  std::function<bool()> usuario_autorizado_alterar_notas;
};

class TF_NotasEntradaDetalheItemDevolucao : public TF_DetailGrid5, public EditorOutroItem {
  Q_OBJECT
 public:
  explicit TF_NotasEntradaDetalheItemDevolucao(ContextoEditorDevolucao contexto,
                                               QWidget* parent = nullptr);
  ~TF_NotasEntradaDetalheItemDevolucao() override;

  TF_DetailGrid5& janela() override { return *this; }

  // ---- computations -----------------------------------------------------------------
  // VALOR_TOTAL of the row being edited (business line of the invoice's company).
  void Valor_Total();
  // The situations' tax-treatment types applied to the row and its fields.
  void verifica_situacao_tributaria(const QString& situacao_icms, const QString& situacao_ipi,
                                    const QString& situacao_pis, const QString& situacao_cofins,
                                    bool atualiza);
  // The full recomputation of the item's taxes, for the taxes asked.
  void recalcula_impostos(bool atualiza_icms, bool atualiza_st, bool atualiza_ipi,
                          bool atualiza_pis, bool atualiza_cofins);

  // ---- handlers ---------------------------------------------------------------------
  void DBEdit1Exit();
  void DBEdit3Enter();
  void DBEdit3Exit();
  void DBEdit4Exit();
  void DBEdit2Enter();
  void DBEdit2Exit();
  void DBEditCFOPEnter();
  void DBEditCFOPExit();
  void DBEditSeguroEnter();
  void DBEditSeguroExit();
  void DBEditFreteEnter();
  void DBEditFreteExit();
  void DBEdtSTributariaICMSEnter();
  void DBEdtSTributariaICMSExit();
  void DBEdtAliquotaICMSEnter();
  void DBEdtAliquotaICMSExit();
  void DBEdtReducaoICMSEnter();
  void DBEdtReducaoICMSExit();
  void edtIcmsDiferidoExit();
  void DBEdtReducaoICMSSTEnter();
  void DBEdtReducaoICMSSTExit();
  void DBEdtAliquotaICMSSTEnter();
  void DBEdtAliquotaICMSSTExit();
  void DBEditSTributariaIPIEnter();
  void DBEditSTributariaIPIExit();
  void DBEdtAliquotaIPIEnter();
  void DBEdtAliquotaIPIExit();
  void DBEdit49Exit();
  void DBEdit50Exit();
  void DBEdit51Exit();
  void DBEdit53Exit();
  void DBEdit54Exit();
  // Look-ups (F3 in the field runs them even while the button is disabled).
  void b_produtoClick();
  void btn_cfopClick();
  void btn_STributariaClick();
  void Btn_STributariaIPIClick();
  void b_base_creditoClick();
  void b_tipo_creditoClick();
  void b_sit_pis_cofinsClick();

  // ---- remembered values ------------------------------------------------------------
  QString qtde_Old, qtde_New;
  QString peso_Old, peso_New;
  QString valor_seguro_Old, valor_seguro_New;
  QString valor_frete_Old, valor_frete_New;
  QString sit_trib_Old, sit_trib_New;
  double aliq_Old = 0, aliq_New = 0;
  double aliq_red_Old = 0, aliq_red_New = 0;
  QString sit_trib_IPI_Old, sit_trib_IPI_New;
  QString aliq_IPI_Old, aliq_IPI_New;
  QString aliq_icms_st_Old, aliq_icms_st_New;
  QString aliq_red_icms_st_Old, aliq_red_icms_st_New;
  double CFOP_Old = 0;
  QString ramoAtividade;  // the business line of the invoice's company

  // ---- data sets --------------------------------------------------------------------
  data::Query* Q_BaseCreditoCFOP = nullptr;    // the CFOP's default PIS/COFINS credit
  data::Query* Q_AliquotaPisCofins = nullptr;  // the CFOP's PIS/COFINS tax observations

  // ---- controls ---------------------------------------------------------------------
  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  QGroupBox* GroupBox4 = nullptr;
  widgets::DbEdit* DBEdit1 = nullptr;  // product code
  QToolButton* b_produto = nullptr;
  widgets::DbText* DBText2 = nullptr;
  widgets::DbEdit* DBEdit3 = nullptr;  // quantity
  widgets::DbEdit* DBEdit2 = nullptr;  // weight
  widgets::DbEdit* DBEdit7 = nullptr;  // unit
  widgets::DbEdit* DBEdit4 = nullptr;  // unit price
  widgets::DbText* DBText1 = nullptr;  // line total
  widgets::DbEdit* DBEdit5 = nullptr;  // NCM
  widgets::DbEdit* DBEditCFOP = nullptr;
  QToolButton* btn_cfop = nullptr;
  widgets::DbText* DBText5 = nullptr;
  widgets::DbEdit* DBEditSeguro = nullptr;
  widgets::DbEdit* DBEditFrete = nullptr;
  QTabWidget* PageControl2 = nullptr;
  QWidget* TabSheet3 = nullptr;  // "ICMS"
  QWidget* TabSheet4 = nullptr;  // "ICMS ST"
  QWidget* TabSheet5 = nullptr;  // "IPI"
  QWidget* TabSheet6 = nullptr;  // "PIS/COFINS"
  widgets::DbEdit* DBEdtSTributariaICMS = nullptr;
  QToolButton* btn_STributaria = nullptr;
  widgets::DbText* DBText6 = nullptr;
  widgets::DbEdit* DBEdtAliquotaICMS = nullptr;
  widgets::DbEdit* DBEdtReducaoICMS = nullptr;
  widgets::DbEdit* DBEdtBCICMS = nullptr;
  widgets::DbEdit* DBEdtValorICMS = nullptr;
  widgets::DbEdit* edtIcmsDiferido = nullptr;
  widgets::DbEdit* DBEdtBCICMSST = nullptr;
  widgets::DbEdit* DBEdtAliquotaICMSST = nullptr;
  widgets::DbEdit* DBEdtReducaoICMSST = nullptr;
  widgets::DbEdit* DBEdtValorICMSST = nullptr;
  widgets::DbEdit* DBEditSTributariaIPI = nullptr;
  QToolButton* Btn_STributariaIPI = nullptr;
  widgets::DbText* DBText13 = nullptr;
  widgets::DbEdit* DBEdtAliquotaIPI = nullptr;
  widgets::DbEdit* DBEdtBCIPI = nullptr;
  widgets::DbEdit* DBEdtValorImpostoIPI = nullptr;
  widgets::DbEdit* DBEdit49 = nullptr;  // credit base
  QToolButton* b_base_credito = nullptr;
  widgets::DbText* DBText14 = nullptr;
  widgets::DbEdit* DBEdit50 = nullptr;  // credit type
  QToolButton* b_tipo_credito = nullptr;
  widgets::DbText* DBText15 = nullptr;
  widgets::DbEdit* DBEdit51 = nullptr;  // PIS/COFINS situation
  QToolButton* b_sit_pis_cofins = nullptr;
  widgets::DbText* DBText16 = nullptr;
  widgets::DbEdit* DBEdit52 = nullptr;  // PIS/COFINS base
  widgets::DbEdit* DBEdit53 = nullptr;  // PIS rate
  widgets::DbEdit* DBEdit56 = nullptr;  // PIS value
  widgets::DbEdit* DBEdit54 = nullptr;  // COFINS rate
  widgets::DbEdit* DBEdit57 = nullptr;  // COFINS value

 protected:
  void FormShow() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  data::Session& db() const;
  data::Query& item() const;
  const data::Query& nota() const;
  bool editando() const;
  QVariant valorItem(const char* campo) const;
  QString textoItem(const char* campo) const;
  double numeroItem(const char* campo) const;
  void escreve(const char* campo, const QVariant& v);
  void ligaCampos();
  void ligaEventos();
  // Runs one of the three situation exits for the show; false when it refused.
  bool saidaNaAbertura(void (TF_NotasEntradaDetalheItemDevolucao::*saida)());
  // Refuses a field's exit: the message (when given), the focus back, a silent stop.
  [[noreturn]] void recusa(QWidget* campo, const QString& texto, QWidget* pagina = nullptr);

  ContextoEditorDevolucao ctx_;
  std::unique_ptr<Ui::TF_NotasEntradaDetalheItemDevolucao> ui;
  QHash<QObject*, std::function<void()>> aoEntrar_;
};

class TF_NotasEntradaDetalhe;
// The factory the module installs for TipoOutroItem::Devolucao.
std::unique_ptr<EditorOutroItem> CriaEditorItemDevolucao(TF_NotasEntradaDetalhe& cabecalho);
