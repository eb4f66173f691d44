// The stock-item editor: the record editor of one stock item of an incoming
// invoice. It edits the current row of the header editor's item query through the
// header's data source; every data-aware control of the form is bound to it.
//
// What is shown, locked and derived for an item is decided by plain functions of the
// items library (the tax-situation check, the value and PIS/COFINS rules, the
// release boxes' decisions); the window reads the row, calls them and applies their
// answers to the row and to its controls.
//
// Check boxes: the credit boxes (cbIcms .. cbDifal) and "Aplicação Direta" run their
// click handler on every change of state, by the user or by code (toggled). The
// data-aware release boxes (chkLiberado*, chkLiberada*, chkliberadifaliq) run theirs
// only on a click of the user, with porUsuario true; code that changes one of them
// calls the handler itself with porUsuario false.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "frame/bases/C_DetailGrid2.h"
#include "invoice_items/rules/LayoutItemEstoque.h"
#include "invoices/hooks/EditorItemEstoque.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TF_NotasEntradaDetalheItemObjetoCustoDetalhe;

namespace data {
class Query;
class Session;
class UpdateSql;
}  // namespace data
namespace widgets {
class DataSource;
class DbCheckBox;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbText;
}  // namespace widgets
namespace Ui {
class TF_NotasEntradaDetalheItem;
}

// What the editor needs of its surroundings; the header editor gives it
// (CriaEditorItemEstoque), tests build one over their own queries.
struct ContextoItemEstoque {
  data::Session* db = nullptr;
  data::Query* Q_Item_Entrada = nullptr;           // the edited item rows
  widgets::DataSource* DS_Item_Entrada = nullptr;  // its data source (the controls' source)
  data::Query* Q_Nota_Entrada = nullptr;           // the invoice row (the list's current row)
  // The header's flags of the invoice's entry category.
  std::function<double()> V_PossuiRegimeEspecial;
  std::function<double()> vnotaTransferenciaICMS;
  std::function<int()> vRealizaApontamentoRetornoNotaRemessa;
  // The header's DIFAL base form ("D": double base).
  std::function<QString()> FORMA_CALCULO_DIFAL;
  // The company's country code (configuration row of the list).
  std::function<double()> CODIGO_PAIS_EMPRESA;
};

class TF_NotasEntradaDetalheItem : public TF_DetailGrid2, public EditorItemEstoque {
  Q_OBJECT
 public:
  explicit TF_NotasEntradaDetalheItem(ContextoItemEstoque contexto, QWidget* parent = nullptr);
  ~TF_NotasEntradaDetalheItem() override;

  const ContextoItemEstoque& contexto() const { return ctx_; }
  data::Session& db() const;
  data::Query& item() const;  // MainTable's row: the header's Q_Item_Entrada
  data::Query& nota() const;  // the invoice row
  // The item row is being edited or inserted.
  bool editando() const;
  // A column of the item row or of the invoice row (null, empty or 0 when the row has
  // no such column).
  QVariant valorItem(const QString& campo) const;
  QString textoItem(const QString& campo) const;
  double numeroItem(const QString& campo) const;
  QVariant valorNota(const QString& campo) const;
  QString textoNota(const QString& campo) const;
  double numeroNota(const QString& campo) const;
  // Writes a column of the item row while it is edited (nothing otherwise, nothing
  // when it holds the value already).
  void escreveItem(const QString& campo, const QVariant& valor);
  // Withdraws a manual release: a checked box is unchecked; its handler runs either
  // way (not as a user's click).
  void RetiraLiberacao(widgets::DbCheckBox* caixa);
  // With the ICMS tax type 1, the ICMS value becomes the highlighted ICMS and the
  // PIS/COFINS values (and, under the injunction, their bases) are recomputed.
  void IcmsParaIcmsDestacado();

  // ---- EditorItemEstoque ------------------------------------------------------------
  TF_DetailGrid2& janela() override { return *this; }
  void configurarDief(const QString& p_operacao, const QString& p_localOperacao,
                      double p_valorImposto) override;
  double totalLoteItem() override;
  bool aplicacaoDireta() const override;
  void mostraFormatoICMSST() override;
  void mostraCodigoMaterialFornecedor(const QString& codigo) override;

  // ---- data sets ----------------------------------------------------------------------
  data::Query* Q_Unidade = nullptr;  // purchase units of the material
  widgets::DataSource* DS_Unidade = nullptr;
  data::Query* Q_UndEquivalente = nullptr;  // entry units of the material
  widgets::DataSource* DS_UndEquivalente = nullptr;
  data::Query* qryDief = nullptr;  // DIEF operations of the ST
  widgets::DataSource* dsDief = nullptr;
  data::Query* Q_FormatoICMSSTRetido = nullptr;
  widgets::DataSource* DS_FormatoICMSSTRetido = nullptr;
  data::Query* Q_BaseCreditoCFOP = nullptr;  // PIS/COFINS credit set-up of a CFOP
  data::Query* Q_TotalLote = nullptr;        // the item's lot total (QUANTIDADE)
  widgets::DataSource* DS_TotalLote = nullptr;
  // The invoice chain of the landed cost (statements set by their user).
  data::Query* Q_NF_Item = nullptr;
  data::Query* Q_NF_Complementar = nullptr;
  data::Query* Q_NF_Origem = nullptr;

  // ---- controls -----------------------------------------------------------------------
  widgets::DbEdit* DBEdit1 = nullptr;
  QToolButton* b_fornecedor = nullptr;
  widgets::DbText* DBText_NOME_MATERIAL = nullptr;
  QWidget* pnlMaterial = nullptr;
  QLineEdit* Edit1 = nullptr;
  QWidget* pnlCodigoFabricante = nullptr;
  widgets::DbEdit* edtNotaRemessa = nullptr;
  QToolButton* btnNotaRemessa = nullptr;
  QWidget* pnlNotaSaida = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  widgets::DbEdit* DBEdit11 = nullptr;
  QToolButton* b_almoxarifado = nullptr;
  widgets::DbText* DBText_NOME_ALMOXARIFADO = nullptr;
  QFrame* Panel1 = nullptr;
  QLabel* lblDescontoCusto = nullptr;
  widgets::DbEdit* DBEdit6 = nullptr;
  QLabel* lblPercDescontoCusto = nullptr;
  widgets::DbEdit* DBEdit7 = nullptr;
  QLabel* lblAcrescimoCusto = nullptr;
  widgets::DbEdit* DBEdit8 = nullptr;
  QLabel* lblPercAcrescimoCusto = nullptr;
  widgets::DbEdit* DBEdit9 = nullptr;
  QLabel* lblCustoMedioUnitario = nullptr;
  widgets::DbEdit* DBEdit10 = nullptr;
  QCheckBox* cbIcms = nullptr;
  QCheckBox* cbIpi = nullptr;
  QCheckBox* cbPis = nullptr;
  QCheckBox* cbCofins = nullptr;
  QCheckBox* CBICMSST = nullptr;
  QCheckBox* cbDifal = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  widgets::DbEdit* Edt_AliquotaEstadoOrigem = nullptr;
  widgets::DbEdit* DBEdit37 = nullptr;
  widgets::DbEdit* DBEdit45 = nullptr;
  widgets::DbEdit* DBEditbasedif = nullptr;
  widgets::DbCheckBox* chkliberadifaliq = nullptr;
  widgets::DbEdit* Edt_ValorDiferencialAliquota = nullptr;
  QGroupBox* gbDiferencialAliquota = nullptr;
  widgets::DbEdit* DBEdit23 = nullptr;
  QToolButton* b_STributaria = nullptr;
  widgets::DbText* DBText_DESCRICAO_SITUACAO_TRIBUTARIA = nullptr;
  widgets::DbEdit* DBEdit18 = nullptr;
  widgets::DbEdit* DBEdit20 = nullptr;
  widgets::DbEdit* edtIcmsDiferido = nullptr;
  widgets::DbEdit* DBEdit4 = nullptr;
  widgets::DbCheckBox* chkLiberadaBaseICMS = nullptr;
  widgets::DbEdit* DBEdit5 = nullptr;
  widgets::DbCheckBox* chkLiberadoICMS = nullptr;
  widgets::DbEdit* Edt_ValorIcmsDestacadoNfe = nullptr;
  widgets::DbEdit* DBEdit25 = nullptr;
  widgets::DbEdit* DBEdit26 = nullptr;
  widgets::DbCheckBox* chkLiberadaValorDesoneracao = nullptr;
  QWidget* TabSheet3 = nullptr;
  widgets::DbEdit* DbEdtBaseAproveitamentoICMSST = nullptr;
  widgets::DbEdit* DbEdtAliquotaAproveitamentoICMSST = nullptr;
  widgets::DbEdit* DbEdtReducaoAproveitamentoICMSST = nullptr;
  widgets::DbEdit* DbEdtValorAproveitamentoICMSST = nullptr;
  widgets::DbEdit* DbEdtAnulacaoProporcional = nullptr;
  QGroupBox* GBAproveitamentoCreditoICMSST = nullptr;
  widgets::DbLookupCombo* DBLCBFormatoICMSST = nullptr;
  widgets::DbEdit* DbEdtBaseSAproveitamentoICMSST = nullptr;
  widgets::DbEdit* DbEdtAliquotaSAproveitamentoICMSST = nullptr;
  widgets::DbEdit* DbEdtReducaoSAproveitamentoICMSST = nullptr;
  widgets::DbEdit* DbEdtValorSAproveitamentoICMSST = nullptr;
  QGroupBox* GBSemAproveitamentoCreditoICMSST = nullptr;
  widgets::DbLookupCombo* lkpcb_Dief = nullptr;
  QWidget* TabSheet4 = nullptr;
  widgets::DbEdit* DBEdit38 = nullptr;
  QToolButton* SpeedButton11 = nullptr;
  widgets::DbText* DBText_DESCRICAO_SITUACAO_IPI = nullptr;
  widgets::DbEdit* DBEdit21 = nullptr;
  widgets::DbEdit* DBEdit47 = nullptr;
  widgets::DbEdit* DBEdit48 = nullptr;
  widgets::DbCheckBox* chkLiberadoIPI = nullptr;
  QWidget* TabSheet5 = nullptr;
  widgets::DbEdit* DBEdit51 = nullptr;
  QToolButton* b_sit_pis_cofins = nullptr;
  widgets::DbText* DBText16 = nullptr;
  widgets::DbEdit* DBEdit49 = nullptr;
  QToolButton* b_base_credito = nullptr;
  widgets::DbText* DBText14 = nullptr;
  widgets::DbEdit* DBEdit50 = nullptr;
  QToolButton* b_tipo_credito = nullptr;
  widgets::DbText* DBText15 = nullptr;
  widgets::DbEdit* DBEdit52 = nullptr;
  widgets::DbEdit* DBEdit53 = nullptr;
  widgets::DbEdit* DBEdit56 = nullptr;
  widgets::DbCheckBox* chkLiberadoPIS = nullptr;
  widgets::DbEdit* Edt_BaseCalculoCofins = nullptr;
  widgets::DbEdit* DBEdit54 = nullptr;
  widgets::DbEdit* DBEdit57 = nullptr;
  widgets::DbCheckBox* chkLiberadoCOFINS = nullptr;
  widgets::DbEdit* DBEdit55 = nullptr;
  QWidget* TabSheet6 = nullptr;
  widgets::DbEdit* DBEdit58 = nullptr;
  widgets::DbEdit* DBEdit59 = nullptr;
  widgets::DbEdit* DBEdit60 = nullptr;
  widgets::DbCheckBox* chkLiberadoISS = nullptr;
  QWidget* TabSheet7 = nullptr;
  widgets::DbEdit* DBEditRubro = nullptr;
  QToolButton* B_Rubro = nullptr;
  widgets::DbText* DBTextRubro = nullptr;
  widgets::DbEdit* DBEditAliquotaIVA = nullptr;
  widgets::DbEdit* DBEditBaseIVA = nullptr;
  widgets::DbEdit* DBEditImpostoIVA = nullptr;
  widgets::DbEdit* DBEditInciso = nullptr;
  widgets::DbEdit* DBEditCasilla = nullptr;
  QWidget* TabIVA = nullptr;
  widgets::DbEdit* edtDifalBaseIcmsDestino = nullptr;
  widgets::DbEdit* edtDifalAliquotaIcmsDestino = nullptr;
  widgets::DbEdit* edtDifalAliquotaReducaoDestino = nullptr;
  widgets::DbEdit* edtDifalPercentualPartilha = nullptr;
  widgets::DbEdit* edtDifalAliquotaInterestadual = nullptr;
  widgets::DbEdit* edtDifalPercentualPobreza = nullptr;
  widgets::DbEdit* edtDifalValorIcmsInicio = nullptr;
  widgets::DbEdit* edtDifalValorIcmsDestino = nullptr;
  widgets::DbEdit* edtDifaValorCombatePobreza = nullptr;
  QPushButton* btnCalculoDifal = nullptr;
  QWidget* tbDifal = nullptr;
  widgets::DbEdit* DBEdit22 = nullptr;
  QToolButton* b_cfop = nullptr;
  widgets::DbText* DBText_DESCRICAO_NATUREZA_OPERACAO = nullptr;
  widgets::DbEdit* DBEdit24 = nullptr;
  QTabWidget* PageControl2 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLabel* lblQuantidadeCaixa = nullptr;
  widgets::DbEdit* DBEdit19 = nullptr;
  widgets::DbEdit* DBEdit13 = nullptr;
  widgets::DbLookupCombo* DBLookupComboBox1 = nullptr;
  widgets::DbEdit* DBEdit2 = nullptr;
  widgets::DbLookupCombo* DBLookupComboBox2 = nullptr;
  widgets::DbEdit* DBEdit3 = nullptr;
  widgets::DbEdit* DBEdit12 = nullptr;
  widgets::DbEdit* DBEdit17 = nullptr;
  widgets::DbEdit* DBEdit14 = nullptr;
  widgets::DbEdit* DBEdit15 = nullptr;
  widgets::DbEdit* DBEdit16 = nullptr;
  QFrame* Panel5 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QPushButton* b_modify_obj_custo_empenho = nullptr;
  widgets::DbGrid* DBGrid1 = nullptr;
  widgets::DbText* DBText_VALOR_DISTRIBUIDO = nullptr;
  widgets::DbText* DBText_A_DISTRIBUIR = nullptr;
  QWidget* TabSheet2 = nullptr;
  QPushButton* b_ModificaLote = nullptr;
  widgets::DbGrid* DBGrid2 = nullptr;
  widgets::DbText* DBTextTotalLote = nullptr;
  QWidget* TabLoteValidade = nullptr;
  QTabWidget* PageControl1 = nullptr;

  // ---- window fields --------------------------------------------------------------------
  double Qtde_Old = 0;   // purchase quantity when shown, 4 decimals
  double Qtde_Conv = 0;  // stock quantity last derived from the purchase quantity
  int plano_contas_unificado = 0;
  int LoteValidadeCompra = 0;
  bool ClickAdiciona = false;
  int V_CodigoTipoTributacao = -1;  // ICMS tax type of the item's situation; -1 none
  // Kept by the tax-situation check.
  int V_Codigo_TipoTributacao = 0;
  int V_Diferimento = 0;
  int V_CodigoTipoReducao = 0;
  QString V_CodigoSituacaoTributaria;
  double V_Valor_ICMS = 0;
  double V_Valor_Desonerado = 0;

  // Remembered values of the recompute family (old on entering a field, new on
  // leaving it; both set when the window is shown for an item).
  double valor_total_Old = 0, valor_total_New = 0;
  double desconto_Old = 0, desconto_New = 0;
  double qtde_caixas_Old = 0, qtde_caixas_New = 0;
  double base_Old = 0, base_New = 0;
  double aliq_Old = 0, aliq_New = 0;
  double aliq_red_Old = 0, aliq_red_New = 0;
  double base_pis_cofins_old = 0, base_pis_cofins_new = 0;
  double aliq_pis_old = 0, aliq_pis_new = 0;
  double aliq_cofins_old = 0, aliq_cofins_new = 0;
  double base_iss_old = 0, base_iss_new = 0;
  double aliq_iss_old = 0, aliq_iss_new = 0;
  double aliq_IPI_Old = 0, aliq_IPI_New = 0;
  double base_ipi_old = 0, base_ipi_New = 0;
  double aliq_Desoneracao_Old = 0, aliq_Desoneracao_New = 0;
  double Base_Calculo_Cofins_old = 0, Base_Calculo_Cofins_new = 0;
  double Valor_Icms_Destacado_Nfe_Old = 0, Valor_Icms_Destacado_Nfe_New = 0;
  double aliq_estado_origem_old = 0, aliq_estado_origem_new = 0;
  double aliq_icms_interno_old = 0, aliq_icms_interno_new = 0;
  QString sit_trib_Old, sit_trib_New;
  QString sitTribIPIOld, sitTribIPINew;
  QString sit_trib_pis_cofins_old, sit_trib_pis_cofins_new;
  double Cfop_Old = 0;

  // ==== the window, its identification and quantity panel, its fiscal codes ==========
  void B_GravaClick() override;
  void DBEdit1Exit();   // material
  void Edit1Exit();     // supplier's code of the material
  void DBEdit11Exit();  // warehouse
  void edtNotaRemessaExit();
  void DBEdit2Enter();    // the purchase quantity's exit (named so by the design)
  void DBEdit2Exit();     // stock quantity
  void CheckBox1Click();  // "Aplicação Direta"
  void b_almoxarifadoClick();
  void b_fornecedorClick();
  void btnNotaRemessaClick();
  // The cost-object split must match the item's value, to the cent.
  bool Verifica_Rateio();

  // ---- the item's cost-object split ("Distribuição Financeira") ----------------------
  data::Query* Q_Objeto_Custo_Empenho = nullptr;        // the split lines of the item
  data::UpdateSql* UPD_Objeto_Custo_Empenho = nullptr;  // owned; freed after the query
  widgets::DataSource* DS_Objeto_Custo_Empenho = nullptr;
  data::Query* Q_Total_Custo = nullptr;  // distributed and left to distribute
  widgets::DataSource* DS_Total_Custo = nullptr;
  QPushButton* b_novo_obj_custo_empenho = nullptr;
  QPushButton* b_exclui_obj_custo_empenho = nullptr;
  QAction* Modifica1 = nullptr;                                         // the grid's menu
  TF_NotasEntradaDetalheItemObjetoCustoDetalhe* linhaRateio = nullptr;  // the line editor
  void abreRateio();  // reopens the split and its totals for the item shown
  void b_novo_obj_custo_empenhoClick();
  void b_modify_obj_custo_empenhoClick();
  void b_exclui_obj_custo_empenhoClick();
  void DBGrid1DblClick();
  void Modifica1Click();
  void Q_Objeto_Custo_EmpenhoAfterOpen();
  void Q_Objeto_Custo_EmpenhoBeforePost();
  void Q_Total_CustoAfterOpen();
  void DBEdit22Enter();  // CFOP and NCM
  void DBEdit22Exit();
  void b_cfopClick();
  void DBEdit23Exit();  // ICMS tax situation
  void b_STributariaClick();

  // ---- the item's lots and expiry dates ("Lote Validade") ----------------------------
  data::Query* Q_LoteValidade = nullptr;        // the item's lots and the lots transferred to it
  data::UpdateSql* Upd_LoteValidade = nullptr;  // owned; freed after the query
  widgets::DataSource* DS_LoteValidade = nullptr;
  QAction* Adiciona1 = nullptr;  // the lot grid's menu: a new lot of the item
  QAction* Exclui1 = nullptr;    // the lot grid's menu: removes the current lot
  // Opens the item's lots and their total, with the modify statement of the invoice's
  // origin (the show step, when lots apply).
  void abreLotes();
  void PageControl1Change();
  void b_ModificaLoteClick();
  void Adiciona1Click();
  void Exclui1Click();
  void DBGrid2ColExit(int coluna);  // `coluna`: the grid column left
  void Q_LoteValidadeBeforePost();
  void Q_LoteValidadeAfterPost();
  void Q_LoteValidadeAfterOpen();
  void Q_TotalLoteAfterOpen();
  // The closing step of the lots: a lot left in edit state is stored, the lot total must
  // equal the stock quantity, and lots of quantity 0 are removed. False keeps the window
  // open.
  bool FechaLotes();

  // ==== values, landed cost and the remember-and-recompute family ====================
  // The database's rounding (halves away from zero).
  double Redonda(double VR, int casasDecimais);
  // Vr × 10^Casas rounded half to even, divided by 100.
  double RedondaValores(double Vr, unsigned char Casas);
  void Valor_Unitario_Item(QObject* sender = nullptr);
  void Valor_Total_Item(QObject* sender = nullptr);
  void Valor_Total(QObject* sender = nullptr);
  void Valor_Unitario(QObject* sender = nullptr);
  // Value fields whose exit recomputes.
  void DBEdit3Exit();
  void DBEdit17Exit();
  void DBEdit15Exit();
  void DBEdit16Exit();
  void DBEdit6Exit();
  void DBEdit7Exit();
  void DBEdit8Exit();
  void DBEdit9Exit();
  void DBEdit5Exit();
  void DBEdit5Change();  // the ICMS value's text changed
  void DBEditImpostoIVAExit();
  void DBEdit45Exit();
  void edtIcmsDiferidoExit();
  void edtDifaValorCombatePobrezaExit();
  void DBEditbasedifExit();
  // The family: remembering on entering, recomputing on leaving.
  void DBEdit14Enter();
  void DBEdit14Exit();
  void DBEdit12Enter();
  void DBEdit12Exit();
  void DBEdit19Enter();
  void DBEdit19Exit();
  void DBEdit4Enter();
  void DBEdit4Exit();
  void DBEditBaseIVAEnter();
  void DBEditBaseIVAExit();
  void DBEdit18Enter();
  void DBEdit18Exit();
  void DBEditAliquotaIVAEnter();
  void DBEditAliquotaIVAExit();
  void DBEdit20Enter();
  void DBEdit20Exit();
  void DBEdit25Enter();
  void DBEdit25Exit();
  void Edt_ValorIcmsDestacadoNfeEnter();
  void Edt_ValorIcmsDestacadoNfeExit();
  void DBEdit21Enter();
  void DBEdit21Exit();
  void DBEdit47Enter();
  void DBEdit47Exit();
  void DBEdit52Enter();
  void DBEdit52Exit();
  void Edt_BaseCalculoCofinsEnter();
  void Edt_BaseCalculoCofinsExit();
  void DBEdit53Enter();
  void DBEdit53Exit();
  void DBEdit54Enter();
  void DBEdit54Exit();
  void DBEdit58Enter();
  void DBEdit58Exit();
  void DBEdit59Enter();
  void DBEdit59Exit();
  void Edt_AliquotaEstadoOrigemEnter();
  void Edt_AliquotaEstadoOrigemExit();
  void DBEdit37Enter();
  void DBEdit37Exit();
  void DBEdit23Enter();
  void DBEditRubroEnter();
  void DBEdit38Enter();
  void DBEdit51Enter();
  // Credit boxes of the landed cost.
  void cbIcmsClick();
  void cbIpiClick();
  void cbPisClick();
  void cbCofinsClick();
  void CBICMSSTClick();
  void cbDifalClick();
  // "PIS(-)" and "COFINS(-)" from the item's PIS/COFINS situation.
  void CreditoPisCofinsPelaSituacao();

  // ==== tax-situation check ==========================================================
  void verifica_situacao(const QString& situacao_icms, const QString& situacao_ipi,
                         const QString& situacao_pis_cofins, bool pergunta, bool atualiza_base,
                         bool atualiza_valor_imposto, bool atualiza_base_ipi,
                         bool atualiza_valor_ipi, bool atualiza_base_pis_cofins,
                         bool atualiza_base_iss, bool atualiza_valor_pis,
                         bool atualiza_valor_cofins, bool atualiza_valor_iss,
                         bool atualiza_valor_desoneracao);
  void DBEdit38Exit();  // IPI situation
  void SpeedButton11Click();
  void DBEditRubroExit();  // IVA heading
  void B_RubroClick();
  void DBLCBFormatoICMSSTExit();
  void DBLCBFormatoICMSSTCloseUp();

  // ==== PIS and COFINS ===============================================================
  void DBEdit51Exit();  // PIS/COFINS situation
  void DBEdit49Exit();  // credit base
  void DBEdit50Exit();  // credit type
  void b_sit_pis_cofinsClick();
  void b_base_creditoClick();
  void b_tipo_creditoClick();
  // The PIS and COFINS bases without the highlighted ICMS (court injunction).
  void CalculaBasePisCofins(double mercadoria, double despesas, double descontos);

  // ==== ICMS relief ==================================================================
  void HabilitaCamposDesoneracao(widgets::DbEdit* aliquota, widgets::DbEdit* valor,
                                 double regimeEspecial);
  void CalculaDesoneracao();
  bool PossuiBeneficioICMS(const QString& situacao, const QVariant& empresa);
  QString BuscaCodigoAjusteDesoneracao(const QString& uf, const QVariant& categoria);

  // ==== DIFAL ========================================================================
  void VerificaCalculoDifal();
  void CalculaDifal();
  void chkliberadifaliqClick();
  void tbDifalShow();
  void btnCalculoDifalClick();
  void CalculaDifalPartilha();

  // ==== manual release of tax values =================================================
  // `sender`: one of the seven release boxes; `porUsuario`: a click of the user.
  void chkLiberadoICMSClick(QObject* sender, bool porUsuario);
  void DbEdtValorAproveitamentoICMSSTExit(QObject* sender);

 protected:
  void FormShow() override;
  bool FormClose() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void lembraValores();
  item_estoque::EntradaLayoutItem entradaLayout();
  void habilitaIcmsDestacado();
  QVariant unidadeCompra();
  bool existeObservacaoImposto(int tipoImposto);
  // The first row of a statement run once; empty when there is none.
  std::optional<QVariantList> primeiraLinha(const QString& sql,
                                            const QList<std::pair<QString, QVariant>>& parametros);
  void criaConsultas();
  void criaRateio();
  void criaLotes();
  void habilitaComandosLote();
  void selecionaColunaLote(int coluna);
  void ligaCampos();
  void ligaEventos();
  void reabreUnidades();
  void focaQuantidade();
  void arrumaPainelMaterial(bool notaRemessa);
  void mostraPagina(QTabWidget* abas, QWidget* pagina, bool visivel);
  void mostraDifal();
  void defineCaixa(QCheckBox* caixa, bool marcada);

  ContextoItemEstoque ctx_;
  std::unique_ptr<Ui::TF_NotasEntradaDetalheItem> ui;
  QHash<QObject*, std::function<void()>> aoEntrar_;  // the fields' enter handlers
  bool movendoColunaLote_ = false;                   // the code moves the lot grid's column
};

// The stock-item editor of a header editor, over its item query.
std::unique_ptr<EditorItemEstoque> CriaEditorItemEstoque(TF_NotasEntradaDetalhe& cabecalho);
