#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "frame/bases/C_DetailGrid2.h"
#include "invoices/rules/NotasEntradaLayout.h"
#include "invoices/rules/NotasEntradaRecusa.h"
#include "invoices/rules/NotasEntradaVerificacao.h"

class EditorItemEstoque;
class EditorOutroItem;
class OutrosItensNota;
class TF_NotasEntradaDetalheCusto;
class TF_NotasEntradaDetalheOutraTributacao;
class TF_NotasEntradaDetalheTributacao;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace data {
class Query;
class Session;
class UpdateSql;
}  // namespace data
namespace widgets {
class DataSource;
class DbEdit;
class DbGrid;
}  // namespace widgets
namespace Ui {
class TF_NotasEntradaDetalhe;
}
struct ContextoCampo;
struct DecisaoCampo;
struct RecusaItem;

// The editor of one incoming invoice's header. It edits the current row of the
// invoice list's query (its data source is handed over at creation): every header
// control is bound to it and the editor owns no data set for the header itself. It
// owns the lists of its pages (freight links, delivered purchase orders,
// divergences, cost distribution) and the sub-editors of their rows.
//
// One instance serves every invoice the list opens. Each show lays the window out
// again from the invoice (NotasEntradaLayout), so nothing one invoice showed, hid or
// locked is carried to the next.
//
// Saving is the record-editor protocol on the list's query; the list's own checks
// run as the row is posted, and the caller's commit hook inside the save. The rights
// are the list's (JanelaDireitos): without its update right the editor is view-only.
//
// The class only applies what is decided elsewhere: the layout of an invoice
// (DecideLayout), the decision of each field's exit step and the look-ups
// (NotasEntradaCampos), the checks before a post (NotasEntradaVerificacao) and the
// statements of its lists (the Prepara* functions beside those rules).
class TF_NotasEntradaDetalhe : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  // `dsNota`: the invoice list's DS_Nota_Entrada.
  explicit TF_NotasEntradaDetalhe(widgets::DataSource* dsNota, QWidget* parent = nullptr);
  ~TF_NotasEntradaDetalhe() override;

  // Runs after every save that committed (the closing one and those made in the
  // middle of a visit), with the row in browse state: the opener re-reads its row.
  std::function<void()> AposGravar;

  // ---- data sets -------------------------------------------------------------------
  widgets::DataSource* DS_Nota_Entrada = nullptr;  // the list's, not owned
  data::Query* Q_Parametros = nullptr;
  data::Query* Q_Ordem_Compra_Entregue = nullptr;
  data::UpdateSql* Upd_Ordem_Compra_Entregue = nullptr;
  data::Query* Q_Frete_Nota = nullptr;
  data::UpdateSql* Upd_Frete_Nota = nullptr;
  widgets::DataSource* DS_Frete_Nota = nullptr;
  data::Query* Q_UF = nullptr;
  widgets::DataSource* DS_UF = nullptr;
  data::Query* Q_UF_Destino = nullptr;
  widgets::DataSource* DS_UF_Destino = nullptr;
  data::Query* Q_ModalidadeFrete = nullptr;
  widgets::DataSource* DS_ModalidadeFrete = nullptr;
  data::Query* qryTipoLigacao = nullptr;
  widgets::DataSource* dsTipoLigacao = nullptr;
  data::Query* qryGrupoTensao = nullptr;
  widgets::DataSource* dsGrupoTensao = nullptr;
  data::Query* Q_Compra = nullptr;
  widgets::DataSource* DS_Compra = nullptr;
  data::Query* Q_DistribuicaoCusto = nullptr;
  data::UpdateSql* Upd_DistribuicaoCusto = nullptr;
  widgets::DataSource* DS_DistribuicaoCusto = nullptr;
  data::Query* Q_Total_Custo = nullptr;
  widgets::DataSource* DS_Total_Custo = nullptr;
  // Stock items (pages TabSheet2 and TabSheet10): the stock-item editor edits the
  // current row of Q_Item_Entrada through DS_Item_Entrada.
  data::Query* Q_Item_Entrada = nullptr;
  data::UpdateSql* Upd_Item_Entrada = nullptr;
  widgets::DataSource* DS_Item_Entrada = nullptr;
  // Description and service items (TabSheet7), livestock-species items (TabSheet8),
  // customer-return items (TabSheet4) and the NF-e items (no page shows them).
  data::Query* Q_ItemNotaServico = nullptr;
  data::UpdateSql* Upd_ItemNota = nullptr;
  widgets::DataSource* DS_ItemNotaServico = nullptr;
  data::Query* Q_ItemEspecieNota = nullptr;
  data::UpdateSql* Upd_ItemEspecieNota = nullptr;
  widgets::DataSource* DS_ItemEspecieNota = nullptr;
  data::Query* Q_Item_Devolucao = nullptr;
  data::UpdateSql* Upd_Item_Devolucao = nullptr;
  widgets::DataSource* DS_Item_Devolucao = nullptr;
  data::Query* Q_ItemNFe = nullptr;
  // The invoice's tax lines (page "Impostos").
  data::Query* Q_Grid_Tributacao = nullptr;
  data::UpdateSql* UPD_grid_Tributacao = nullptr;
  widgets::DataSource* DS_Grid_Tributacao = nullptr;
  // The other taxes and withholdings typed in (group "Outros Impostos").
  data::Query* Q_Outra_Tributacao = nullptr;
  data::UpdateSql* Upd_Outra_Tributacao = nullptr;
  widgets::DataSource* DS_Outra_Tributacao = nullptr;
  // The invoice's payable titles and the keys of its due dates (the latter's data
  // source drives the entry-date lock); the supplier's commitment of a new title.
  data::Query* Q_Titulo_Pagar = nullptr;
  data::UpdateSql* Upd_Titulo_Pagar = nullptr;
  widgets::DataSource* DS_Titulo_Pagar = nullptr;
  data::Query* Q_Vencimentos_Nota = nullptr;
  widgets::DataSource* ds_vencimentos_nota = nullptr;
  data::Query* Q_Empenho = nullptr;

  // ---- controls the window's code and its sub-editors reach ---------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;        // "Dados"
  QWidget* TabSheet2 = nullptr;        // stock items
  QWidget* TabSheet3 = nullptr;        // "Impostos"
  QWidget* TabSheet4 = nullptr;        // customer-return items
  QWidget* TabSheet5 = nullptr;        // "Rateio de Frete"
  QWidget* TabSheet6 = nullptr;        // "Conferência"
  QWidget* TabSheet7 = nullptr;        // description and service items
  QWidget* TabSheet8 = nullptr;        // livestock-species items
  QWidget* TabSheet9 = nullptr;        // "Financeiro"
  QWidget* TabSheet10 = nullptr;       // service or freight view of the stock items
  widgets::DbEdit* DBEdit1 = nullptr;  // supplier or customer tax id
  widgets::DbEdit* DBEdit4 = nullptr;  // invoice number
  widgets::DbEdit* DBEdit5 = nullptr;  // company
  QAbstractButton* b_empresa = nullptr;
  widgets::DbEdit* DBEdit28 = nullptr;  // category
  widgets::DbEdit* DBEdit39 = nullptr;  // discount
  widgets::DbEdit* DBEdit46 = nullptr;  // commitment / ledger account
  widgets::DbEdit* DBEdit47 = nullptr;  // cost object
  QAbstractButton* SpeedButton7 = nullptr;
  widgets::DbEdit* DBEdit_ChaveAcessoNFe = nullptr;
  widgets::DbGrid* DBGrid9 = nullptr;  // cost distribution
  QLineEdit* Edit2 = nullptr;          // distribution table number
  QLabel* Label39 = nullptr;           // its description

  // ---- state of a visit -------------------------------------------------------------
  int numero_antigo = 0;            // the invoice number when the row was opened for editing
  QString Usuario;                  // database user of the last renumbering audit
  QString Log_Zorva;                // its text
  bool alterou_tributacao = false;  // a tax line was changed since the last tax check
  bool v_AlterouQuery = false, v_ConfirmaAlteracao = false;
  int GERAR_ITEM_ENTRADA = 0;
  double vnotaTransferenciaICMS = 0, V_PossuiRegimeEspecial = 0;
  int plano_contas_unificado = 0;
  int vRealizaApontamentoRetornoNotaRemessa = 0;
  double new_descontos = 0, old_descontos = 0;

  // The layout applied last (by the show or by the category rules).
  const LayoutNota& layout() const { return layout_; }

  // ---- published operations ---------------------------------------------------------
  bool usuario_autorizado_alterar_notas();
  // The category rules, again for the row's current category (each decides the
  // layout anew; leaving the category field decides it once for both).
  void MostraFolders();
  void Valida_UF_Destino();
  void SetarNotaSuprimento(int flag);
  bool validar_emissao_compra();
  // Enables the access-key field when the invoice asks for a key.
  void ExibeChaveAcesso();
  // The header's account rule for a commitment: reads the account and fills,
  // frees, or clears and locks the row's cost object (DBEdit47 and SpeedButton7).
  ContaContabilNota verifica_conta_contabil(const QVariant& codigoEmpenho);
  // What the list's checks before a post read of this editor.
  ContextoVerificacao contextoVerificacao();

  // Shows a refusal of a check or of an exit step: the "Dados" page when asked,
  // focus on the named field, the message; then stops silently (SilentAbort).
  [[noreturn]] void MostraRecusa(const RecusaNota& r);
  // The same for a result that may be empty (nothing happens then).
  void Aplica(const ResultadoNota& r);
  // Applies the decision of a field's exit step (see DecisaoCampo for the order).
  void Aplica(const DecisaoCampo& d);

  // ---- handlers -----------------------------------------------------------------------
  void Grava() override;
  void B_GravaClick() override;
  void B_NovoClick() override;
  void PageControl1Change(int index);
  // False (after its message) when the "Financeiro" page is shown and the
  // distributed total differs from the invoice total.
  bool Verifica_Total_Distribuicao();
  // Leaving the discount field.
  void Valor_Total();
  // The stock-item modify command (b_modifica_item, SpeedButton1, a double click on
  // DBGrid3 or DBGrid10, their menu's "&Modifica"): the item in its editor; a changed
  // item saves the header and regenerates the tax lines in one unit of work.
  void b_modifica_itemClick();
  // The description, livestock and return items' modify commands.
  void SpeedButton2Click();
  void SpeedButton3Click();
  void b_modifica_item_devolucaoClick();
  // After a return item's editor closed: the header saved, the invoice's and the
  // return's totals rebuilt from the return items and the tax lines regenerated, as
  // one unit of work; then the invoice row is read again. Only for a customer return.
  void CalculaValores();
  // The return-item editor (created once, with its factory installed); null while none
  // is installed.
  EditorOutroItem* editorItemDevolucao();
  // The tax-line editor on the current line of Q_Grid_Tributacao (its observation).
  void b_update_tributacaoClick();
  // The other-tax editor: a new line (`modifica` false) or the current one.
  void b_adiciona_outros_impostosClick(bool modifica);
  // Deletes the current other-tax line after the question.
  void b_del_tributacaoClick();
  // The two tax editors (created on first use, bound to the header's lists).
  TF_NotasEntradaDetalheTributacao& editorTributacao();
  TF_NotasEntradaDetalheOutraTributacao& editorOutraTributacao();
  // The header's SUBSTITUICAO_ICMS := the stored items' ICMS ST.
  void SOMAICMSST();
  // The NCM rule; false after its message.
  bool validaNcm(const QString& ncm);
  // The stock-item editor (created once, with the first factory installed); null
  // while none is installed.
  EditorItemEstoque* editorItemEstoque();
  // The pages of the description, livestock and return items (their checks, steps and
  // editors).
  OutrosItensNota& outrosItens();
  void b_modifica_freteClick();
  void SpeedButton11Click();
  void SpeedButton12Click();
  // The distribution lines' commands (b_AdicionaCusto, b_ModificaCusto, b_ExcluiCusto,
  // the grid's menu): a new line starting with the remainder, the current line in
  // the line editor, the current line deleted; changing and deleting need the user's
  // rights (NotasEntradaCusto).
  void b_AdicionaCustoClick();
  void b_ModificaCustoClick();
  void b_ExcluiCustoClick();
  // The line editor (created on first use, bound to the header's lists).
  TF_NotasEntradaDetalheCusto& editorCusto();
  // The payable titles' operations (no control of the window invokes them; they
  // reach the title windows through TitulosNota): add a title for the invoice, open
  // the current title for change, remove or unlink it, and the due-date total check
  // (after its message the invoice is put into editing and the operation in progress
  // stops silently).
  void b_add_vencimentoClick(QObject* sender = nullptr);
  void b_modifica_vencimentoClick(QObject* sender = nullptr);
  void b_exclui_vencimentoClick(QObject* sender = nullptr);
  void Verifica_Vencimento();
  // The entry-date lock, on every state change of ds_vencimentos_nota.
  void DS_Titulo_PagarStateChange();

 protected:
  void FormShow() override;
  bool FormClose() override;

 private:
  data::Query& nota() const;
  data::Session& db() const;
  ContextoCampo contextoCampo();
  void criaConsultas();
  void ligaCampos();
  void ligaBuscas();
  void montaGrades();
  EntradaLayout entradaLayout(EntradaLayout::Momento momento);
  void aplicaLayout(const LayoutNota& l);
  void aplicaLinhaLayout(const AlteracoesLinhaLayout& linha, bool ufDestino);
  void aplicaUfDestino(const LayoutNota& l);
  LayoutNota layoutCategoria();
  void mostraFolders(const LayoutNota& l);
  void validaUfDestino(const LayoutNota& l);
  void habilitaChaveAcesso(bool habilitado);
  void exibePlacaVeiculo(bool visivel);
  void trancaObjetoCusto(bool trancado);
  void mostraPagina(QWidget* pagina, bool visivel);
  void ativaPagina(QWidget* pagina);
  bool paginaVisivel(QWidget* pagina) const;
  void reabreDistribuicao();
  void ligaDistribuicao();
  void reabreTotalCusto();
  // The base's save in the middle of a visit, the row put back into editing.
  void gravaEEdita();
  // The header saved and the tax lines regenerated from the items, as one unit.
  void gravaEGeraTributacao();
  void montaGradesItens();
  void abreItens(const LayoutNota& l);
  void habilitaItens();
  void ligaItemEntrada();
  void ligaItemDevolucao();
  void ligaOutrosItens();
  void reabreGridTributacao();
  void ligaTributacao();
  void habilitaOutraTributacao();
  void criaTitulos();
  void reabreTitulos();
  // Shows a refused stock item in its editor (page, focus, message); stops silently.
  [[noreturn]] void mostraRecusaItem(const RecusaItem& r);

  std::unique_ptr<Ui::TF_NotasEntradaDetalhe> ui;
  LayoutNota layout_;
  // The configuration the layout rules read, read together once per visit (FormShow).
  EntradaLayout configuracao_;
  int mudandoPagina_ = 0;  // programmatic page changes are not the user's
  std::unique_ptr<EditorItemEstoque> editorItem_;
  std::unique_ptr<EditorOutroItem> editorDevolucao_;
  std::unique_ptr<OutrosItensNota> outrosItens_;
  std::unique_ptr<TF_NotasEntradaDetalheTributacao> editorTributacao_;
  std::unique_ptr<TF_NotasEntradaDetalheOutraTributacao> editorOutra_;
  std::unique_ptr<TF_NotasEntradaDetalheCusto> editorCusto_;
};

// The one header editor, created and released with the invoice list.
extern QPointer<TF_NotasEntradaDetalhe> F_NotasEntradaDetalhe;
