#pragma once

// The electronic-document manager window ("Gerenciador e-Doc"). The incoming-invoice
// list opens it on one NF-e through gerenciarNFe: only the NF-e page shows and every
// operation works on that document. The window carries the pages of the other
// documents (CT-e, NFS-e, loads, purchase orders, trips, MDF-e) laid out with their
// grids; their commands come with the subsystems they belong to.
//
// The window is what the operations get as their JanelaEdoc: the shared session, the
// manager's client set up for the active page's company, the progress log, the
// dialogs, the outside steps and the selection of the active page.

#include <functional>
#include <QStringList>
#include <memory>

#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/CancelamentoCarga.h"
#include "edocs/rules/CargaEdoc.h"
#include "edocs/operations/ConferenciaNFe.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/DesfazerFaturamento.h"
#include "frame/bases/C_Form5.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;

namespace data {
class DataSet;
class Query;
class Session;
}  // namespace data

namespace widgets {
class DataSource;
class DbGrid;
}  // namespace widgets

namespace edocs {
class EsperaManagerEdoc;
class FonteRomaneiosBanco;
class LogProgressoEdoc;
class PainelModoEmissao;
class PassosExternos;
}  // namespace edocs

namespace Ui {
class TF_eDoc;
}

// The NF-e being processed; gerenciarNFe fills id_nota, situacao and
// descricao_situacao from the NF-e as the window leaves it.
struct TNFe {
  int id_nota = 0;
  QStringList NFe;
  QString chave_acesso;
  QString descricaoFormaEmissao;
  QString situacao;
  QString descricao_situacao;
};

class PainelImpressoraEdoc;

class TF_eDoc : public TF_Single_Form5, public edocs::JanelaEdoc, public edocs::DialogosEdoc {
  Q_OBJECT
 public:
  // On the data module's session when none is given.
  explicit TF_eDoc(QWidget* parent = nullptr);
  TF_eDoc(data::Session& sessao, QWidget* parent);
  ~TF_eDoc() override;

  // ---- pages ------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TabSheetNFe = nullptr, *TabSheetCTe = nullptr, *TabSheetNFSe = nullptr,
          *TabSheetRomaneio = nullptr, *TabSheetOrdemCompra = nullptr, *TabSheetViagem = nullptr,
          *TabSheetMDFe = nullptr;
  widgets::DbGrid *cxGridDBTCTeAvulso = nullptr, *cxGridNFSeDBTb = nullptr, *DBTVRomaneio = nullptr,
                  *DBTVOrdemCompra = nullptr, *cxGridDBTViagem = nullptr, *cxGridMDFe = nullptr;

  // ---- queries ----------------------------------------------------------------------
  data::Query* Q_NFe = nullptr;
  data::Query* Q_NFeSelecionada = nullptr;
  data::Query* Q_Parametros = nullptr;
  data::Query* Q_ParametrosVendas = nullptr;
  data::Query *Q_Cte = nullptr, *Q_NFSe = nullptr, *Q_Romaneio = nullptr, *Q_OrdemCompra = nullptr,
              *Q_Viagem = nullptr, *Q_MDFe = nullptr;
  // The trip page's statement for the CT-e of a load.
  data::Query* Q_ViagemCteNfe = nullptr;
  widgets::DataSource* DS_NFE = nullptr;

  // ---- panels and buttons -----------------------------------------------------------
  QWidget *Panel1 = nullptr, *Panel4 = nullptr, *Pnl_Impressao = nullptr;
  QGroupBox* GroupCancelamento = nullptr;
  QGroupBox* GroupBoxProgresso = nullptr;
  edocs::LogProgressoEdoc* RichProgresso = nullptr;
  QLabel* LblDanfeDacte = nullptr;
  QPushButton *btnEnvia = nullptr, *btnResolve = nullptr, *btnCancela = nullptr,
              *btnImprime = nullptr, *btnPreview = nullptr, *btnReenvia = nullptr,
              *btnExporta = nullptr, *btnInutiliza = nullptr, *btnDocumentos = nullptr,
              *BtnCertificados = nullptr, *btnComprovante = nullptr, *btnEncerra = nullptr,
              *BtnMonitoramento = nullptr, *btnTermoCompromisso = nullptr,
              *btnObservacoesRomaneio = nullptr, *btnObservacoesCompraGado = nullptr,
              *btnDesfazer = nullptr;
  QPushButton *b_SelecionarTodos = nullptr, *b_DesmarcarTodos = nullptr,
              *b_InverterSelecao = nullptr, *btnExportaRomaneioExcel = nullptr;
  QPushButton *btnImprimeNota = nullptr, *BtnCancelaIntegral = nullptr,
              *BtnCancelaFormulario = nullptr, *btnComprovantePy = nullptr,
              *btnDocumentosPy = nullptr;
  // The emission-mode group, the EPEC strip, the failure panel and the certificate strip.
  edocs::PainelModoEmissao* PainelModo = nullptr;

  // ---- state ------------------------------------------------------------------------
  bool FSemControle = false;
  bool vUtilizaSistemaMonitoramento = false;
  bool vUtilizaIntegracaoSafeTrace = false;
  bool V_ValidaSigSifApuracaoFechamentoAbate = false;
  bool V_ExistGuiaRecolhimento = false;
  bool vPermiteContigenciaFSDA = false;
  int V_QtdeReentradaSelecionado = 0;
  int v_sequencial_romaneio_selecionado = 0;
  int v_sequencial_romaneio_viagem = 0;
  int v_id_viagem_romaneio = 0;  // the trip billed with the romaneio followed
  int v_sequencial_viagem_selecionada = 0;
  int vParametroDataFaturamento = 0;
  int vCodigoEmpresa = 0;
  QString vDataFaturamento;

  // The outside steps; the recording ones until the window is given others (which it
  // does not own).
  void setPassos(edocs::PassosReceber* receber, edocs::PassosCartao* cartao,
                 edocs::PassosParceiros* parceiros);

  // The windows of other parts that the load page opens (the term of commitment's
  // document model, the sanitary certificates, the observations), and the shipped-box
  // transfer window of the cancellation dialog; the module sets them where it puts the
  // parts together.
  edocs::JanelasCarga janelasCarga;
  edocs::CriaTransferenciaExpedicao criaTransferenciaExpedicao;

  // ---- entries and handlers ---------------------------------------------------------
  TNFe gerenciarNFe(int id_nota_fiscal);
  // The NF-e of the loads the caller listed under CLAUSULA_IN key 14 (emptied at the end).
  void gerenciarRomaneio();
  // The NF-e a cattle purchase order was settled by.
  void gerenciarOrdemCompra(int id_ordem_compra);
  bool existeGuiaRecolhimentoICMS(double id_ordem_compra_gado, int codigo_empresa);
  // The pages another module of the host opens the window on, each alone, after listing
  // the documents under a CLAUSULA_IN key: the stand-alone CT-e (key 15), the CT-e of the
  // trips (key 14), the MDF-e (key 16), the NFS-e (the key given). The CT-e pages' commands
  // are those installed for them (edocs/hooks/PaginaCTe.h).
  void gerenciarCTe();
  void gerenciarViagem();
  void gerenciarMDFe();
  void gerenciarNFSe(int chave);
  // The trip page of a load whose NF-e travel with CT-e.
  void habilitaEdoc_Nfe_Cte(int sequencial_romaneio);
  void verificarFaturamentoNFeCTe(int sequencial_romaneio);
  void FormCreate();
  void FormClose();
  void PageControl1Change();

  data::Query* queryAtiva() const;
  widgets::DbGrid* gridAtiva() const;
  bool abaCTeAtiva() const;
  bool abaNFSeAtiva() const;
  bool abaMDFeAtiva() const;
  bool abaNFeVisivel() const;

  void setarParametrosManager(const QVariant& cnpj = {});

  void b_SelecionarTodosClick();
  void b_DesmarcarTodosClick();
  void b_InverterSelecaoClick();

  // A warning and false when a row is refused (or nothing is selected).
  bool verificaSelecaoAutorizada(const QList<edocs::NFeSelecionada>& selecao);
  bool verificaSelecaoReenviarEmail(const QList<edocs::NFeSelecionada>& selecao);

  void btnEnviaClick();
  void btnResolveClick();
  void btnAtualizaStatusClick();
  void btnCancelaClick();
  void btnImprimeClick();
  void btnPreviewClick();
  void btnReenviaClick();
  void btnExportaClick();
  void btnInutilizaClick();
  void btnDocumentosClick();
  void BtnCertificadosClick();
  void btnComprovanteClick();
  void btnEncerraClick();
  void BtnMonitoramentoClick();
  void btnTermoCompromissoClick();
  void btnObservacoesRomaneioClick();
  void btnObservacoesCompraGadoClick();
  void btnDesfazerClick();
  // The print panel of a company without NF-e: the selection printed on its forms, and
  // printed invoices cancelled as a whole (0) or only their form (1).
  void btnImprimeNotaClick();
  void BtnCancelaIntegralClick();
  void BtnCancelaFormularioClick();
  void cancelarImpressao(int imprime);
  void habilitaControlesImpressao(bool habilitar, bool habilitarNoErro);

  // The dispatchers by active page.
  void gerenciaEnvio();
  void gerenciaResolve();
  void atualizarStatusServico();
  void mudarModoEmissao();
  edocs::TRetornoManager consultarDocumentoManager(const QString& chave, double id);

  // ---- JanelaEdoc ---------------------------------------------------------------------
  data::Session& sessao() override;
  edocs::ManagerEdoc& manager() override { return manager_; }
  edocs::LogProgresso& log() override;
  edocs::DialogosEdoc& dialogos() override { return *this; }
  edocs::PassosReceber& passosReceber() override { return *receber_; }
  edocs::PassosCartao& passosCartao() override { return *cartao_; }
  edocs::PassosParceiros& passosParceiros() override { return *parceiros_; }
  QList<edocs::NFeSelecionada> selecionarNFe() override;
  // The NFS-e page's selection: CLAUSULA_IN key 1 cleared and filled with its ticked rows.
  QList<edocs::NFeSelecionada> selecionarNFSe();
  void marcarSelecionadosNFe(const QList<edocs::NFeSelecionada>& processadas) override;
  void habilitaBotoes(bool habilitar, bool reabilitarExtras) override;
  int formaEmissaoSelecionadaNFe() override;
  QString descricaoFormaEmissaoSelecionadaNFe() override;
  QString motivoContingenciaSelecionado() override;
  void consultarStatusServico() override;
  bool semControle() override;
  QString textoAmbiente() override;
  QString impressoraEdoc() override;
  int naoEnviaTransporteIntermunicipal() override;
  edocs::PaginaDocumento paginaAtiva() override;
  bool abaRomaneioVisivel() override;
  bool abaOrdemCompraVisivel() override;
  bool utilizaSistemaMonitoramento() override { return vUtilizaSistemaMonitoramento; }
  bool utilizaIntegracaoSafeTrace() override { return vUtilizaIntegracaoSafeTrace; }

  // ---- DialogosEdoc -------------------------------------------------------------------
  void aviso(const QString& texto) override;
  void erro(const QString& texto) override;
  void informacao(const QString& texto) override;
  bool pergunta(const QString& texto, const QString& titulo = QString()) override;

  // The configuration's country code, read when the window opens.
  int codigoPaisEmpresa() const { return codigoPais_; }

  // "Copiar Chave Acesso": the current NF-e's access key to the clipboard. The access
  // key's pop-up menu holds it.
  void CopiarChaveAcesso1Click();
  QMenu* ppChaveAcesso = nullptr;
  QAction* CopiarChaveAcesso1 = nullptr;

  // The company logo of the local copies, read once per window.
  edocs::LogoJanela& logoJanela() { return logo_; }

 protected:
  void FormShow() override;
  void done(int r) override;

 private:
  void monta();
  void montaQueries();
  void lePaginaNFe(int id_nota_fiscal);
  // The emission manager or the pre-printed invoices, by the company's sales parameter;
  // `altura` is the window's height with the manager.
  void escolheEmissao(double empresa, int altura, bool mostraCertificadoAntes);
  void leParametrosEmpresa(double empresa);
  void Q_RomaneioAfterOpen();
  void Q_RomaneioAfterScroll();
  void marcarTodos(bool marcar);
  void inverterSelecao();
  void marcaGrade(widgets::DbGrid* grade, const QString& colunaChave, int valor, bool inverter,
                  int limite);
  QList<edocs::NFeSelecionada> leSelecionadas();
  // The rows of the load page, as the undo of invoicing and the billing-date control
  // read them.
  QList<edocs::LinhaRomaneio> linhasRomaneio();
  // False after the refusal of a load row's billing date (checked only when the caller
  // asked for the billing-date control).
  bool controlarDataFaturamentoRomaneio();
  void parametrosModo();
  // Shows `pagina` alone and makes it current.
  void mostraSomente(QWidget* pagina);
  // The buttons of the load and purchase-order pages that sit with the operations
  // (spreadsheet export, undo invoicing, their observations).
  QList<QWidget*> botoesCargaOrdemCompra() const;
  // The set-up of a list page's company: parameters, manager session, certificate of
  // `documento`, contingency motives.
  void preparaPaginaDocumentos(data::Query* q, const QString& documento);
  // The start and the end of the openings of the other documents' pages: the company's
  // country and `pagina` alone; the page's own opening step and the dialog.
  void iniciaPaginaDocumentos(QWidget* pagina);
  void executaPaginaDocumentos(const std::function<void(TF_eDoc&)>& abrir);
  // The CT-e and trip pages over their list.
  void gerenciarPaginaCTe(QWidget* pagina, data::Query* lista, const QString& semDocumento);
  bool paginaVisivel(QWidget* pagina) const;

  data::Session& sessao_;
  edocs::LogoJanela logo_;  // the company logo of the local copies, read once
  PainelImpressoraEdoc* painelImpressora_ = nullptr;
  std::unique_ptr<Ui::TF_eDoc> ui;
  edocs::ManagerEdoc manager_;
  // The wait for the manager's answers: the window repaints and the user may give up.
  std::unique_ptr<edocs::EsperaManagerEdoc> espera_;
  std::unique_ptr<edocs::FonteRomaneiosBanco> fonteRomaneios_;
  class ServicoParceirosJanela;
  std::unique_ptr<ServicoParceirosJanela> servicoParceiros_;
  std::unique_ptr<edocs::PassosExternos> passosPadrao_;
  // The receivables, card and supplier-payment steps the module installed
  // (edocs/hooks/PassosRecebiveis.h), over the window's side of them.
  class JanelaRecebiveisEdoc;
  std::unique_ptr<JanelaRecebiveisEdoc> janelaRecebiveis_;
  std::unique_ptr<edocs::PassosReceber> receberInstalado_;
  std::unique_ptr<edocs::PassosCartao> cartaoInstalado_;
  edocs::PassosReceber* receber_ = nullptr;
  edocs::PassosCartao* cartao_ = nullptr;
  edocs::PassosParceiros* parceiros_ = nullptr;
  int codigoPais_ = 0;
  bool fechado_ = false;
};

extern TF_eDoc* F_eDoc;
