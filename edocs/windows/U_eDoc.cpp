/*
 * Runs the electronic-document manager window, one form with a page for NF-e, loads, purchase
 * orders, CT-e, trips, NFS-e and MDF-e. A gerenciar entry shows its page, reads the rows and the
 * company's parameters, sets up the manager connection and runs the window modally; FormShow
 * relies on that order. The buttons look at the active page and pass the work to its installed
 * operations or to the edocs functions, which call back into the window for log, dialogs and
 * selection. Ticked NF-e travel through numbered IN lists and Q_NFeSelecionada.
 */
#include "edocs/windows/U_eDoc.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <utility>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/hooks/Reclassificacao.h"
#include "edocs/hooks/MonitoramentoViagem.h"
#include "edocs/hooks/ParceirosNFe.h"
#include "edocs/hooks/PassosRecebiveis.h"
#include "edocs/manager/ErrosManager.h"
#include "edocs/rules/CancelamentoNFe.h"
#include "edocs/rules/CargaEdoc.h"
#include "edocs/rules/DesfazerFaturamento.h"
#include "edocs/rules/GerenciadorEdoc.h"
#include "edocs/operations/DocumentoModelo.h"
#include "edocs/rules/OperacoesNFe.h"
#include "edocs/rules/PassosExternos.h"
#include "edocs/operations/PreImpresso.h"
#include "edocs/operations/SaidasNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs/windows/EsperaManagerEdoc.h"
#include "edocs/windows/LogProgressoEdoc.h"
#include "edocs/windows/PainelModoEmissao.h"
#include "edocs/hooks/PaginaCTe.h"
#include "edocs/hooks/PaginaMDFe.h"
#include "edocs/hooks/PaginaNFSe.h"
#include "edocs/windows/U_Inutilizacao_CTe.h"
#include "edocs/windows/U_Inutilizacao_eDoc.h"
#include "edocs/windows/U_Rel_Nota_Avulsa_Certificado_Sanitario.h"
#include "edocs/windows/U_eDocObservacao.h"
#include "edocs/windows/U_eDocCancelamento.h"
#include "edocs/windows/U_eDocValidaNumeroNota.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "edocs/windows/PainelImpressoraEdoc.h"
#include "edocs/windows/U_eDoc_Impressao_Comprovantes.h"
#include "ui_U_eDoc.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"

// Null until it is assigned from elsewhere; here the destructor clears it when it points at the
// window being destroyed.
TF_eDoc* F_eDoc = nullptr;

namespace {

// Gives the module's connection, or throws a usage error when the data module or its Database1
// does not exist, so a missing connection shows up before a null pointer is used.
data::Session& sessaoDoModulo() {
  if (!DataModule_Library || !DataModule_Library->Database1)
    throw data::DatabaseError::usage(QStringLiteral("Data_Base: the data module does not exist"));
  return *DataModule_Library->Database1;
}

const QString kSemDocumento =
    QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado");

// The operations panel's height as the form gives it: the pre-printed mode's window is
// that much shorter. The panel itself takes what its controls need (the contingency
// motive, the manager's failure text), never less.
constexpr int kAlturaPanel1 = 212;

// The cancellation dialog of printed invoices, with the run's reprint flag.
class DialogoCancelamentoImpressa : public edocs::DialogoCancelamento {
 public:
  DialogoCancelamentoImpressa(QWidget* janela, bool notaFaturamento, int imprime)
      : janela_(janela), notaFaturamento_(notaFaturamento), imprime_(imprime) {}
  // A new dialog is built for each call. The reprint flag and the emptied motive are set before
  // validaReimpressao, which has to run before the dialog is shown. The dialog works with the
  // caller's dados.
  void executar(const QList<edocs::NFeSelecionada>& selecao, const QString& tipo,
                edocs::DadosCancelamento& dados) override {
    TF_eDocCancelamento dialogo(janela_, selecao, dados, notaFaturamento_, QString());
    dialogo.imprime = imprime_;
    dialogo.MemoJustificativaCancelamento->clear();
    dialogo.validaReimpressao(tipo);
    dialogo.exec();
  }

 private:
  QWidget* janela_;
  bool notaFaturamento_;
  int imprime_;
};

}  // namespace

// The partners' calls of the manager: the trip-monitoring window through the factory
// the module installs; the other partners, and the trip window while none is installed,
// record the call and send nothing.
class TF_eDoc::ServicoParceirosJanela : public edocs::ServicoParceirosRegistro {
 public:
  explicit ServicoParceirosJanela(TF_eDoc& janela) : janela_(janela) {}
  // Maps the factory's result to the partner answer: not applicable gives -1 without text, a
  // billed trip gives 1 and an unbilled one 0, both with the factory's text. The callable lets the
  // factory ask at a later moment whether this window is still on screen.
  edocs::RetornoParceiro integrarMonitoramentoViagem(qlonglong romaneio, int empresa) override {
    const edocs::FabricaMonitoramentoViagem& f = edocs::MonitoramentoViagemInstalado();
    if (!f) return ServicoParceirosRegistro::integrarMonitoramentoViagem(romaneio, empresa);
    // The call is recorded before the factory runs, so a call that throws is in the list as well.
    chamadas << QStringLiteral("integrarMonitoramentoViagem %1 %2").arg(romaneio).arg(empresa);
    TF_eDoc* j = &janela_;
    const edocs::ResultadoMonitoramentoViagem r = f(
        j, *j->RichProgresso, [j] { return j->isVisible(); }, romaneio, empresa);
    if (!r.aplicavel) return {-1, {}};
    return {r.viagemFaturada ? 1 : 0, r.texto};
  }
  // Each partner function is tested on its own: with enviarViagem installed and cancelarViagem
  // not, trips are sent while cancellations are merely recorded by the base class.
  edocs::RetornoParceiro enviarViagem(qlonglong romaneio, int empresa) override {
    const edocs::ParceirosNFe& p = edocs::ParceirosNFeInstalados();
    if (!p.enviarViagem) return ServicoParceirosRegistro::enviarViagem(romaneio, empresa);
    chamadas << QStringLiteral("enviarViagem %1 %2").arg(romaneio).arg(empresa);
    return p.enviarViagem(janela_.sessao_, romaneio, empresa);
  }
  edocs::RetornoParceiro cancelarViagem(const QString& protocolo, qlonglong romaneio,
                                        int empresa) override {
    const edocs::ParceirosNFe& p = edocs::ParceirosNFeInstalados();
    if (!p.cancelarViagem)
      return ServicoParceirosRegistro::cancelarViagem(protocolo, romaneio, empresa);
    chamadas << QStringLiteral("cancelarViagem %1 %2 %3").arg(protocolo).arg(romaneio).arg(empresa);
    return p.cancelarViagem(janela_.sessao_, protocolo, romaneio, empresa);
  }
  // Same choice as for the trips, but without an answer: a caller learns of a failure only if the
  // installed function throws.
  void integrarSafeTrace(qlonglong romaneio, int empresa) override {
    const edocs::ParceirosNFe& p = edocs::ParceirosNFeInstalados();
    if (!p.integrarSafeTrace) return ServicoParceirosRegistro::integrarSafeTrace(romaneio, empresa);
    chamadas << QStringLiteral("integrarSafeTrace %1 %2").arg(romaneio).arg(empresa);
    p.integrarSafeTrace(janela_.sessao_, romaneio, empresa);
  }

 private:
  TF_eDoc& janela_;
};

// sessaoDoModulo is evaluated before the other constructor starts, so without a data module it
// throws before anything of the window is built.
TF_eDoc::TF_eDoc(QWidget* parent) : TF_eDoc(sessaoDoModulo(), parent) {}

// The order of the steps matters: monta binds its data sources to the queries of montaQueries, and
// the wait object needs the RichProgresso that monta takes from the form.
TF_eDoc::TF_eDoc(data::Session& sessao, QWidget* parent)
    : TF_Single_Form5(parent), sessao_(sessao), ui(std::make_unique<Ui::TF_eDoc>()) {
  setObjectName(QStringLiteral("F_eDoc"));
  setWindowTitle(QStringLiteral("Gerenciador e-Doc"));
  resize(1100, 605);
  montaQueries();
  monta();
  // The country is read through a callable because the gerenciar entries set codigoPais_ later,
  // after construction.
  espera_ = std::make_unique<edocs::EsperaManagerEdoc>(this, RichProgresso,
                                                       [this] { return codigoPais_ != 5860; });
  manager_.setEspera(espera_.get());
  FormCreate();
}

TF_eDoc::~TF_eDoc() {
  // manager_ holds a plain pointer to espera_, so it is detached before the members are destroyed.
  manager_.setEspera(nullptr);
  // Another window may have taken the global in the meantime; it is cleared only if it still
  // points here.
  if (F_eDoc == this) F_eDoc = nullptr;
}

void TF_eDoc::montaQueries() {
  // The queries get the window as parent, so Qt deletes them with it and no destructor code is
  // needed.
  auto query = [this](const char* nome) {
    auto* q = new data::Query(sessao_, this);
    q->setObjectName(QLatin1String(nome));
    return q;
  };
  Q_NFe = query("Q_NFe");
  Q_NFe->setSql(edocs::sqlNFeGerenciador());
  Q_NFe->paramByName(QStringLiteral("id_nota_fiscal")).setDataType(data::FieldType::Float);
  Q_NFe->setCachedUpdates(true);
  Q_NFe->afterOpen = [](data::DataSet& ds) {
    if (data::Field* f = ds.findField(QStringLiteral("VALOR_TOTAL"))) {
      f->setDisplayFormat(QStringLiteral("#,0.00"));
      // The controls read the row when it opened: they show the format from now on.
      emit ds.dataSetChanged();
    }
  };

  Q_NFeSelecionada = query("Q_NFeSelecionada");
  Q_NFeSelecionada->setSql(edocs::sqlNFeSelecionadaGerenciador());
  Q_NFeSelecionada->setCachedUpdates(true);

  Q_Parametros = query("Q_Parametros");
  Q_Parametros->setSql(edocs::sqlParametrosGerenciador());
  Q_Parametros->paramByName(QStringLiteral("codigo_empresa")).setDataType(data::FieldType::Float);

  Q_ParametrosVendas = query("Q_ParametrosVendas");
  Q_ParametrosVendas->setSql(edocs::sqlParametrosVendasGerenciador());
  Q_ParametrosVendas->paramByName(QStringLiteral("CODIGO_EMPRESA"))
      .setDataType(data::FieldType::Float);

  // The lists of the other documents: their tables come with the subsystems that own
  // them, so each reads no row yet; the columns are the ones the pages show.
  auto lista = [&](const char* nome, bool nfse) {
    data::Query* q = query(nome);
    q->setSql(edocs::sqlListaDocumentosGerenciador(nfse));
    q->setCachedUpdates(true);
    return q;
  };
  Q_Romaneio = query("Q_Romaneio");
  Q_Romaneio->setSql(edocs::sqlRomaneio());
  Q_Romaneio->setCachedUpdates(true);
  Q_Romaneio->afterOpen = [this](data::DataSet&) { Q_RomaneioAfterOpen(); };
  Q_Romaneio->afterScroll = [this](data::DataSet&) {
    widgets::guarded(this, [this] { Q_RomaneioAfterScroll(); });
  };
  Q_OrdemCompra = query("Q_OrdemCompra");
  Q_OrdemCompra->setSql(edocs::sqlOrdemCompra());
  Q_OrdemCompra->paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))
      .setDataType(data::FieldType::Float);
  Q_OrdemCompra->setCachedUpdates(true);
  // Copies the handler of Q_NFe, which must therefore be assigned before this line. It looks the
  // field up in the data set it is given, so it serves both queries.
  Q_OrdemCompra->afterOpen = Q_NFe->afterOpen;
  // The setSql that follows each use of lista replaces the list's first text; what remains of the
  // helper is the object name and the cached-update setting.
  Q_Cte = lista("Q_Cte", false);
  Q_Cte->setSql(edocs::sqlCTeGerenciador());
  Q_Viagem = lista("Q_Viagem", false);
  Q_Viagem->setSql(edocs::sqlViagemGerenciador());
  // Not opened in this window: it holds the SQL text that habilitaEdoc_Nfe_Cte copies into
  // Q_Viagem, so that the trip page shows the trip of one romaneio.
  Q_ViagemCteNfe = query("Q_ViagemCteNfe");
  Q_ViagemCteNfe->setSql(edocs::sqlViagemCteNfe());
  Q_MDFe = lista("Q_MDFe", false);
  Q_MDFe->setSql(edocs::sqlMDFeGerenciador());
  Q_NFSe = lista("Q_NFSe", true);
  Q_NFSe->setSql(edocs::sqlNFSeGerenciador());
  Q_NFSe->paramByName(QStringLiteral("chave")).setDataType(data::FieldType::Float);
  // The other documents' lists show their amounts in pt-BR with two places.
  for (auto [q, campo] :
       {std::pair{Q_Cte, "VALOR_PRESTACAO_SERVICO_TOTAL"},
        std::pair{Q_Viagem, "VALOR_PRESTACAO_SERVICO_TOTAL"},
        std::pair{Q_MDFe, "TOTAL_VALOR_MERCADORIA_TRANSP"}, std::pair{Q_NFSe, "VALOR_TOTAL"}})
    q->afterOpen = [campo](data::DataSet& ds) {
      // campo is captured by value and points to a string literal, so it is still valid when the
      // query opens long after this loop has ended. A query without the column is left alone.
      if (data::Field* f = ds.findField(QLatin1String(campo))) {
        f->setDisplayFormat(QStringLiteral("#,0.00"));
        emit ds.dataSetChanged();
      }
    };
}

// What the receivables steps read of the window: its pages' rows, the authorisation
// check of a selection and the hourglass.
class TF_eDoc::JanelaRecebiveisEdoc : public edocs::JanelaRecebiveis {
 public:
  explicit JanelaRecebiveisEdoc(TF_eDoc& w) : w_(w) {}
  edocs::JanelaEdoc& janela() override { return w_; }
  bool abaNFeVisivel() override { return w_.abaNFeVisivel(); }
  // Walks the page's own query and goes back to the clerk's row by the bookmark. The numbers are
  // not made unique: three NF-e of romaneio 7 give 7 three times. A closed query gives an empty
  // list.
  QList<qlonglong> romaneiosPagina() override {
    QList<qlonglong> r;
    data::Query* q = w_.Q_Romaneio;
    if (!q || !q->active()) return r;
    const data::Bookmark b = q->bookmark();
    for (q->first(); !q->eof(); q->next())
      r << q->fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).asInteger();
    if (q->bookmarkValid(b)) q->gotoBookmark(b);
    return r;
  }
  // An invalid QVariant stands for "no NF-e on the page", whether the query is missing, closed or
  // empty.
  QVariant nfeAtualPagina() override {
    data::Query* q = w_.Q_NFe;
    if (!q || !q->active() || q->isEmpty()) return {};
    return q->fieldByName(QStringLiteral("ID_NOTA_FISCAL")).value();
  }
  bool verificaSelecaoAutorizada(const QList<edocs::NFeSelecionada>& selecao) override {
    return w_.verificaSelecaoAutorizada(selecao);
  }
  // Qt keeps the override cursors on a stack, so each call with true needs one with false; an
  // unmatched one leaves the hourglass on.
  void cursorEspera(bool ligado) override {
    if (ligado)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }

 private:
  TF_eDoc& w_;
};

// Takes the widgets from the form, binds them to the queries, adds the panels built in code,
// prepares the step objects and connects the buttons last. The queries must exist before this
// runs.
void TF_eDoc::monta() {
  ui->setupUi(clientArea());
  PageControl1 = ui->PageControl1;
  TabSheetNFe = ui->TabSheetNFe;
  TabSheetCTe = ui->TabSheetCTe;
  TabSheetNFSe = ui->TabSheetNFSe;
  TabSheetRomaneio = ui->TabSheetRomaneio;
  TabSheetOrdemCompra = ui->TabSheetOrdemCompra;
  TabSheetViagem = ui->TabSheetViagem;
  TabSheetMDFe = ui->TabSheetMDFe;
  cxGridDBTCTeAvulso = ui->cxGridDBTCTeAvulso;
  cxGridNFSeDBTb = ui->cxGridNFSeDBTb;
  DBTVRomaneio = ui->DBTVRomaneio;
  DBTVOrdemCompra = ui->DBTVOrdemCompra;
  cxGridDBTViagem = ui->cxGridDBTViagem;
  cxGridMDFe = ui->cxGridMDFe;
  Panel1 = ui->Panel1;
  Panel4 = ui->Panel4;
  Pnl_Impressao = ui->Pnl_Impressao;
  GroupCancelamento = ui->GroupCancelamento;
  GroupBoxProgresso = ui->GroupBoxProgresso;
  RichProgresso = ui->RichProgresso;
  // A few lines of the log in sight on every page, the list pages' too.
  RichProgresso->setMinimumHeight(110);
  LblDanfeDacte = ui->LblDanfeDacte;
  btnEnvia = ui->btnEnvia;
  btnResolve = ui->btnResolve;
  btnCancela = ui->btnCancela;
  btnImprime = ui->btnImprime;
  btnPreview = ui->btnPreview;
  btnReenvia = ui->btnReenvia;
  btnExporta = ui->btnExporta;
  btnInutiliza = ui->btnInutiliza;
  btnDocumentos = ui->btnDocumentos;
  BtnCertificados = ui->BtnCertificados;
  btnComprovante = ui->btnComprovante;
  btnEncerra = ui->btnEncerra;
  BtnMonitoramento = ui->BtnMonitoramento;
  btnTermoCompromisso = ui->btnTermoCompromisso;
  btnObservacoesRomaneio = ui->btnObservacoesRomaneio;
  btnObservacoesCompraGado = ui->btnObservacoesCompraGado;
  btnDesfazer = ui->btnDesfazer;
  b_SelecionarTodos = ui->b_SelecionarTodos;
  b_DesmarcarTodos = ui->b_DesmarcarTodos;
  b_InverterSelecao = ui->b_InverterSelecao;
  btnExportaRomaneioExcel = ui->btnExportaRomaneioExcel;
  btnImprimeNota = ui->btnImprimeNota;
  BtnCancelaIntegral = ui->BtnCancelaIntegral;
  BtnCancelaFormulario = ui->BtnCancelaFormulario;
  btnComprovantePy = ui->btnComprovantePy;
  btnDocumentosPy = ui->btnDocumentosPy;

  // The NF-e page: the fields of the one NF-e, read only.
  DS_NFE = new widgets::DataSource(Q_NFe, this);
  DS_NFE->setObjectName(QStringLiteral("DS_NFE"));
  DS_NFE->setReadOnly(true);
  const std::pair<widgets::DbEdit*, const char*> campos[] = {
      {ui->DBEditNumero, "NUMERO_DOCUMENTO"},
      {ui->DBEditSerie, "SERIE"},
      {ui->DBEditEspecie, "ESPECIE"},
      {ui->DBEditTipo, "TIPO"},
      {ui->DBEditChave, "CHAVE_ACESSO"},
      {ui->DBEditSituacao, "SITUACAO_NOTA"},
      {ui->DBEditModo, "MODO"},
      {ui->DBEditEmissao, "DATA_EMISSAO"},
      {ui->DBEditCnpjEmit, "CNPJ_EMIT"},
      {ui->DBEditDestinatario, "NOME_DEST"},
      {ui->DBEditValorTotal, "VALOR_TOTAL"},
      {ui->DBEditProtocolo, "PROTOCOLO"},
      {ui->DBEditProtocoloCancelamento, "PROTOCOLO_CANCELAMENTO"},
      {ui->DBEditUsuarioCancelamento, "USUARIO_TRANSMISSAO"},
  };
  for (const auto& [edit, campo] : campos) {
    edit->setDataSource(DS_NFE);
    edit->setDataField(QLatin1String(campo));
    edit->setReadOnly(true);
  }
  // The issuer's tax id punctuated, and the access key wide enough for its 44 digits.
  ui->DBEditCnpjEmit->formatShown = [](const QString& d) {
    // Works on the text shown, not on the field. 14 digits such as 11222333000181 become
    // 11.222.333/0001-81, 11 digits such as 11122233344 become 111.222.333-44; another length, or
    // a text with a character that is no digit, is shown as it came.
    const QString t = d.trimmed();
    for (const QChar c : t)
      if (!c.isDigit()) return d;
    if (t.size() == 14) return widgets::maskedText(QStringLiteral("99.999.999/9999-99"), t);
    if (t.size() == 11) return widgets::maskedText(QStringLiteral("999.999.999-99"), t);
    return d;
  };
  // Measured with the edit's own font as 44 zeros, with 16 pixels more for the frame and margins.
  ui->DBEditChave->setMinimumWidth(
      ui->DBEditChave->fontMetrics().horizontalAdvance(QString(44, QLatin1Char('0'))) + 16);
  // The access key's own pop-up menu, in place of the edit's standard one.
  ppChaveAcesso = new QMenu(this);
  ppChaveAcesso->setObjectName(QStringLiteral("ppChaveAcesso"));
  CopiarChaveAcesso1 = ppChaveAcesso->addAction(QStringLiteral("Copiar Chave Acesso"));
  CopiarChaveAcesso1->setObjectName(QStringLiteral("CopiarChaveAcesso1"));
  connect(CopiarChaveAcesso1, &QAction::triggered, this, &TF_eDoc::CopiarChaveAcesso1Click);
  // With this policy the edit emits the signal below instead of opening its standard menu. The
  // point comes in the edit's coordinates, so it is mapped to the screen before the menu pops up.
  ui->DBEditChave->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui->DBEditChave, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { ppChaveAcesso->popup(ui->DBEditChave->mapToGlobal(p)); });

  // The list pages: a ticked column SEL and the document's columns.
  const std::pair<widgets::DbGrid*, data::Query*> grades[] = {
      {cxGridDBTCTeAvulso, Q_Cte},      {cxGridNFSeDBTb, Q_NFSe},    {DBTVRomaneio, Q_Romaneio},
      {DBTVOrdemCompra, Q_OrdemCompra}, {cxGridDBTViagem, Q_Viagem}, {cxGridMDFe, Q_MDFe}};
  // The columns set here stay on the load and purchase-order grids; the CT-e, trip, NFS-e and
  // MDF-e grids get their own sets further down, which replace these.
  for (const auto& [grade, q] : grades) {
    auto* ds = new widgets::DataSource(q, this);
    // Drops the two characters "Q_" of the query's name: Q_Romaneio gives DS_Romaneio.
    ds->setObjectName(QStringLiteral("DS_") + q->objectName().mid(2));
    grade->setDataSource(ds);
    grade->setReadOnly(true);
    grade->setColumns(
        {widgets::column(QStringLiteral("SEL"), QStringLiteral("Sel"), 30),
         widgets::column(QStringLiteral("ID_NOTA_FISCAL"), QStringLiteral("ID"), 70),
         widgets::column(QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("Documento"), 80),
         widgets::column(QStringLiteral("SERIE"), QStringLiteral("Série"), 40),
         widgets::column(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 60),
         widgets::column(QStringLiteral("NOME_DEST"), QStringLiteral("Destinatário"), 250),
         widgets::column(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 90),
         widgets::column(QStringLiteral("REENTREGA"), QStringLiteral("Reentrega"), 70)});
  }

  // The CT-e and MDF-e lists show their own documents.
  for (widgets::DbGrid* grade : {cxGridDBTCTeAvulso, cxGridDBTViagem})
    grade->setColumns(
        {widgets::column(QStringLiteral("SEL"), QStringLiteral("Sel"), 30),
         widgets::column(QStringLiteral("ID_CTE"), QStringLiteral("ID"), 60),
         widgets::column(QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("Documento"), 80),
         widgets::column(QStringLiteral("SERIE"), QStringLiteral("Série"), 40),
         widgets::column(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 100),
         widgets::column(QStringLiteral("MODO"), QStringLiteral("Modo"), 60),
         widgets::column(QStringLiteral("DESTINATARIO_RAZAO_SOCIAL"),
                         QStringLiteral("Destinatário"), 230),
         widgets::column(QStringLiteral("VALOR_PRESTACAO_SERVICO_TOTAL"),
                         QStringLiteral("Valor Prestação"), 100),
         widgets::column(QStringLiteral("NUMERO_AVERBACAO"), QStringLiteral("Averbação"), 110),
         widgets::column(QStringLiteral("SITUACAO_AVERBACAO"), QStringLiteral("Sit. Averbação"),
                         90),
         widgets::column(QStringLiteral("CHAVE_ACESSO"), QStringLiteral("Chave de Acesso"), 300)});
  cxGridNFSeDBTb->setColumns(
      {widgets::column(QStringLiteral("SEL"), QStringLiteral("Sel"), 30),
       widgets::column(QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 50),
       widgets::column(QStringLiteral("SERIE"), QStringLiteral("Série"), 40),
       widgets::column(QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("Documento"), 80),
       widgets::column(QStringLiteral("SITUACAO_NOTA"), QStringLiteral("Situação"), 110),
       widgets::column(QStringLiteral("MODO"), QStringLiteral("Modo"), 60),
       widgets::column(QStringLiteral("NOME_DEST"), QStringLiteral("Tomador"), 230),
       widgets::column(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 140),
       widgets::column(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 90),
       widgets::column(QStringLiteral("ID_NOTA_FISCAL"), QStringLiteral("ID"), 70)});
  cxGridMDFe->setColumns(
      {widgets::column(QStringLiteral("SEL"), QStringLiteral("Sel"), 30),
       widgets::column(QStringLiteral("ESPECIE"), QStringLiteral("Esp"), 40),
       widgets::column(QStringLiteral("MODELO_CODIGO_DOCUMENTO"), QStringLiteral("Mod"), 40),
       widgets::column(QStringLiteral("SERIE"), QStringLiteral("Série"), 40),
       widgets::column(QStringLiteral("NUMERO_MDFE"), QStringLiteral("Documento"), 80),
       widgets::column(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 140),
       widgets::column(QStringLiteral("DESCRICAO_SITUACAO"), QStringLiteral("Situação"), 100),
       widgets::column(QStringLiteral("MODO"), QStringLiteral("Modo"), 90),
       widgets::column(QStringLiteral("DESCRICAO_TIPO_EMITENTE"), QStringLiteral("Tipo MDFe"), 200),
       widgets::column(QStringLiteral("EMITENTE_RAZAO_SOCIAL"), QStringLiteral("Emitente"), 220),
       widgets::column(QStringLiteral("VEICULO1_PLACA"), QStringLiteral("Placa"), 70),
       widgets::column(QStringLiteral("TOTAL_QUANTIDADE_DOC"), QStringLiteral("Qtd Doc."), 60),
       widgets::column(QStringLiteral("TOTAL_VALOR_MERCADORIA_TRANSP"),
                       QStringLiteral("Valor Carga"), 100),
       widgets::column(QStringLiteral("CHAVE_ACESSO"), QStringLiteral("Chave Acesso"), 300),
       widgets::column(QStringLiteral("DATA_CANCELAMENTO"), QStringLiteral("Data Cancelamento"),
                       140),
       widgets::column(QStringLiteral("USUARIO_CANCELAMENTO"),
                       QStringLiteral("Usuário Cancelamento"), 120),
       widgets::column(QStringLiteral("USUARIO_CRIACAO"), QStringLiteral("Usuário Criação"), 120)});

  // The emission-mode part: its group beside the log, its strips above the pages.
  PainelModo = new edocs::PainelModoEmissao(*this, this);
  // The panel makes these widgets and keeps steering them, while the form decides where they
  // stand. The other methods reach them through the panel's accessors.
  ui->layoutFaixas->addWidget(PainelModo->faixaAlerta());
  ui->layoutFaixas->addWidget(PainelModo->faixaCertificado());
  ui->layoutGerenciador->addWidget(PainelModo->grupoGerenciador());
  ui->layoutGerenciador->addWidget(PainelModo->painelFalhaComunicacao());
  // The printer preferences under the log: the manager's column keeps its height for the
  // contingency motive.
  painelImpressora_ = new PainelImpressoraEdoc(this);
  ui->layoutColunaProgresso->addWidget(painelImpressora_);

  // Both start hidden. The MDF-e page shows the first, and the pre-printed mode shows the second
  // in place of Panel1.
  btnEncerra->hide();
  Pnl_Impressao->hide();

  // The company is asked for at the moment of use, from the current row of the page then active. 0
  // stands for a closed or empty page.
  fonteRomaneios_ = std::make_unique<edocs::FonteRomaneiosBanco>(sessao_, [this] {
    const data::DataSet* q = queryAtiva();
    return q && q->active() && !q->isEmpty()
               ? int(q->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger())
               : 0;
  });
  // passosPadrao_ receives plain pointers to the load source and the partner service, so both are
  // created first and have to live as long as it does.
  servicoParceiros_ = std::make_unique<ServicoParceirosJanela>(*this);
  passosPadrao_ = std::make_unique<edocs::PassosExternos>(*RichProgresso, fonteRomaneios_.get(),
                                                          servicoParceiros_.get());
  // The receivables factory is looked up once, while the window is being built: one installed
  // later takes effect in the next window.
  if (const edocs::FabricaPassosRecebiveis& f = edocs::PassosRecebiveisInstalados()) {
    janelaRecebiveis_ = std::make_unique<JanelaRecebiveisEdoc>(*this);
    edocs::PassosRecebiveis p = f(this, sessao_, *janelaRecebiveis_);
    // The two step objects are taken separately. If the factory leaves one of them empty,
    // setPassos falls back to the standard one for that part alone.
    receberInstalado_ = std::move(p.receber);
    cartaoInstalado_ = std::move(p.cartao);
  }
  // Three nulls choose the installed or standard steps. It has to come after those objects exist,
  // or the plain pointers would be taken from empty holders.
  setPassos(nullptr, nullptr, nullptr);

  connect(PageControl1, &QTabWidget::currentChanged, this,
          [this] { widgets::guarded(this, [this] { PageControl1Change(); }); });
  // One table ties the buttons to their handlers. The documents and receipt buttons appear twice,
  // once for the operations panel and once for the pre-printed panel, with the same handler.
  const std::pair<QPushButton*, void (TF_eDoc::*)()> acoes[] = {
      {btnEnvia, &TF_eDoc::btnEnviaClick},
      {btnResolve, &TF_eDoc::btnResolveClick},
      {btnCancela, &TF_eDoc::btnCancelaClick},
      {btnImprime, &TF_eDoc::btnImprimeClick},
      {btnPreview, &TF_eDoc::btnPreviewClick},
      {btnReenvia, &TF_eDoc::btnReenviaClick},
      {btnExporta, &TF_eDoc::btnExportaClick},
      {btnInutiliza, &TF_eDoc::btnInutilizaClick},
      {btnDocumentos, &TF_eDoc::btnDocumentosClick},
      {btnDocumentosPy, &TF_eDoc::btnDocumentosClick},
      {BtnCertificados, &TF_eDoc::BtnCertificadosClick},
      {btnComprovante, &TF_eDoc::btnComprovanteClick},
      {btnComprovantePy, &TF_eDoc::btnComprovanteClick},
      {btnEncerra, &TF_eDoc::btnEncerraClick},
      {BtnMonitoramento, &TF_eDoc::BtnMonitoramentoClick},
      {btnTermoCompromisso, &TF_eDoc::btnTermoCompromissoClick},
      {btnObservacoesRomaneio, &TF_eDoc::btnObservacoesRomaneioClick},
      {btnObservacoesCompraGado, &TF_eDoc::btnObservacoesCompraGadoClick},
      {btnDesfazer, &TF_eDoc::btnDesfazerClick},
      {btnImprimeNota, &TF_eDoc::btnImprimeNotaClick},
      {BtnCancelaIntegral, &TF_eDoc::BtnCancelaIntegralClick},
      {BtnCancelaFormulario, &TF_eDoc::BtnCancelaFormularioClick},
      {b_SelecionarTodos, &TF_eDoc::b_SelecionarTodosClick},
      {b_DesmarcarTodos, &TF_eDoc::b_DesmarcarTodosClick},
      {b_InverterSelecao, &TF_eDoc::b_InverterSelecaoClick},
  };
  // The member pointer is copied into h because a structured binding cannot be captured by name in
  // C++17 and the table ends with this method. The guard keeps an exception of a handler from
  // leaving the Qt slot.
  for (const auto& [botao, acao] : acoes)
    connect(botao, &QPushButton::clicked, this,
            [this, h = acao] { widgets::guarded(this, [this, h] { (this->*h)(); }); });
}

// Chooses the steps by rank: what the caller passes, then the installed object, then the standard
// one; partners have no installed level. The window does not own what is passed, so it must
// outlive its use here, and passing null goes back to the defaults.
void TF_eDoc::setPassos(edocs::PassosReceber* receber, edocs::PassosCartao* cartao,
                        edocs::PassosParceiros* parceiros) {
  // The cast gives the branches of the conditional one common type; passosPadrao_ serves as
  // receivables, card and partner steps alike.
  receber_ = receber             ? receber
             : receberInstalado_ ? receberInstalado_.get()
                                 : static_cast<edocs::PassosReceber*>(passosPadrao_.get());
  cartao_ = cartao             ? cartao
            : cartaoInstalado_ ? cartaoInstalado_.get()
                               : static_cast<edocs::PassosCartao*>(passosPadrao_.get());
  parceiros_ = parceiros ? parceiros : passosPadrao_.get();
}

// ---- creation, entry, show and close ------------------------------------------------

void TF_eDoc::FormCreate() {
  // The windows the load page opens.
  janelasCarga.imprimeDocumentoSemTela = [](double id,
                                            const QList<QPair<QString, QString>>& parametros) {
    // The load rules hand over plain name and value pairs; here they become the parameter type of
    // the document model, in the same order.
    edocs::ParametrosDocumento p;
    for (const auto& [nome, valor] : parametros) p.append({nome, valor});
    edocs::ImprimeDocumentoSemTela(p, id);
  };
  janelasCarga.certificadoSanitario = [this](const edocs::NFeSelecionada& n) {
    edocs::abreCertificadoSanitario(sessao_, n.id_nota_fiscal, this);
  };
  janelasCarga.observacoes = [this](const QList<edocs::NFeSelecionada>&) {
    edocs::abrirObservacoesEdoc(*this, this);
  };
  // A vParametroDataFaturamento of 0 switches the billing-date control off until a caller sets it
  // to 1 after the window is built.
  FSemControle = false;
  vParametroDataFaturamento = 0;
  vDataFaturamento.clear();
  V_ValidaSigSifApuracaoFechamentoAbate = false;
  V_ExistGuiaRecolhimento = false;
}

// Closes before binding the new id, so that open runs the query again and does not leave the
// previous NF-e's row in place.
void TF_eDoc::lePaginaNFe(int id_nota_fiscal) {
  Q_NFe->close();
  Q_NFe->paramByName(QStringLiteral("id_nota_fiscal")).setAsFloat(id_nota_fiscal);
  Q_NFe->open();
}

// Returns the NF-e's id and status as they stand after the window closes, or an untouched TNFe
// when the id finds no row, in which case the window is not shown.
TNFe TF_eDoc::gerenciarNFe(int id_nota_fiscal) {
  TNFe resultado;
  codigoPais_ = int(ValorConfiguracao(sessao_, QStringLiteral("CODIGO_PAIS_EMPRESA")).toDouble());
  RichProgresso->setCodigoPaisEmpresa(codigoPais_);

  // 1. Only the NF-e page.
  for (QWidget* pagina : {TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra,
                          TabSheetViagem, TabSheetRomaneio})
    PageControl1->setTabVisible(PageControl1->indexOf(pagina), false);
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheetNFe), true);
  {
    // Making the page current would emit currentChanged and run PageControl1Change; the entry does
    // its own set-up, so the signal is held back for this one call.
    const QSignalBlocker semTroca(PageControl1);
    PageControl1->setCurrentWidget(TabSheetNFe);
  }
  btnExportaRomaneioExcel->hide();
  Panel4->hide();
  btnComprovante->show();

  // 2. and 3. The NF-e and its company's parameters.
  lePaginaNFe(id_nota_fiscal);
  // Without a row the company is 0. The parameters are still read with it, which resets the two
  // vendas flags before the entry leaves.
  const double empresa =
      Q_NFe->isEmpty() ? 0 : Q_NFe->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
  leParametrosEmpresa(empresa);

  // 4. No NF-e: nothing to show.
  if (Q_NFe->isEmpty()) {
    widgets::Dialogs::warning(kSemDocumento);
    V_ExistGuiaRecolhimento = false;
    return resultado;
  }

  // 5. The cancellation group of a cancelled NF-e.
  GroupCancelamento->setVisible(Q_NFe->fieldByName(QStringLiteral("SITUACAO")).asString() ==
                                QLatin1String("C"));

  // 6. and 7. Emission manager or pre-printed invoices.
  escolheEmissao(empresa, 605, false);

  // 8. The ICMS payment guide of the cattle purchase an NF-e settled.
  V_ExistGuiaRecolhimento = edocs::existeGuiaRecolhimentoNFe(
      sessao_, Q_NFe->fieldByName(QStringLiteral("ORIGEM")).asString(),
      Q_NFe->fieldByName(QStringLiteral("SEQUENCIAL_NOTA")).value(), int(empresa));

  // 9. The window; then the NF-e as the operations left it.
  fechado_ = false;
  // fechado_ was cleared just before, so that done runs FormClose for this showing as well when
  // the same window object is used again.
  exec();
  if (Q_NFe->active() && !Q_NFe->isEmpty()) {
    // Read from Q_NFe after the window closes and not from values kept earlier: operations reopen
    // the query, for instance through marcarSelecionadosNFe, so the row carries the new status.
    resultado.id_nota = int(Q_NFe->fieldByName(QStringLiteral("ID_NOTA_FISCAL")).asInteger());
    resultado.situacao = Q_NFe->fieldByName(QStringLiteral("SITUACAO")).asString();
    resultado.descricao_situacao = Q_NFe->fieldByName(QStringLiteral("SITUACAO_NOTA")).asString();
  }
  // 10.
  V_ExistGuiaRecolhimento = false;
  return resultado;
}

// The MDF-e and NFS-e entries and PageControl1Change show or hide these four as a group. A button
// added here follows them without a change there.
QList<QWidget*> TF_eDoc::botoesCargaOrdemCompra() const {
  return {btnExportaRomaneioExcel, btnDesfazer, btnObservacoesRomaneio, btnObservacoesCompraGado};
}

// The wanted page is in the list too, so one pass hides the other tabs and shows its own, whatever
// an earlier entry left visible.
void TF_eDoc::mostraSomente(QWidget* pagina) {
  for (QWidget* p : {TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra, TabSheetViagem,
                     TabSheetRomaneio, TabSheetNFe})
    PageControl1->setTabVisible(PageControl1->indexOf(p), p == pagina);
  const QSignalBlocker semTroca(PageControl1);
  PageControl1->setCurrentWidget(pagina);
}

// Needs q open on a row and its page current: setarParametrosManager looks the company up again
// through queryAtiva. The manager is set up before the certificate check, and the motives are read
// from the Q_Parametros that step reopened.
void TF_eDoc::preparaPaginaDocumentos(data::Query* q, const QString& documento) {
  const double empresa = q->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
  leParametrosEmpresa(empresa);
  const data::Field* cnpj = q->findField(QStringLiteral("CNPJ"));
  // A missing column or a null gives an invalid QVariant, which setarParametrosManager turns into
  // an empty tax id for the connection.
  setarParametrosManager(cnpj && !cnpj->isNull() ? QVariant(cnpj->asString()) : QVariant());
  PainelModo->VerificaVencimentoCertificado(documento);
  PainelModo->faixaCertificado()->show();
  PainelModo->carregarMotivosContingencia(
      Q_Parametros->isEmpty()
          ? QString()
          : Q_Parametros->fieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).asString());
  Panel1->show();
  Pnl_Impressao->hide();
}

// Common start of the CT-e, trip, MDF-e and NFS-e entries. The country goes to the log widget
// first, then the page is shown alone; the rows are read afterwards by the caller.
void TF_eDoc::iniciaPaginaDocumentos(QWidget* pagina) {
  codigoPais_ = int(ValorConfiguracao(sessao_, QStringLiteral("CODIGO_PAIS_EMPRESA")).toDouble());
  RichProgresso->setCodigoPaisEmpresa(codigoPais_);
  mostraSomente(pagina);
}

// The page's opening operation may not be installed; then the step is skipped. It runs before
// exec, so what it prepares is in place when the window appears.
void TF_eDoc::executaPaginaDocumentos(const std::function<void(TF_eDoc&)>& abrir) {
  if (abrir) abrir(*this);
  fechado_ = false;
  exec();
}

// Serves the CT-e and the trip page, which differ in page, query and warning text. An empty list
// gives the warning and returns before the manager is set up or the window is shown.
void TF_eDoc::gerenciarPaginaCTe(QWidget* pagina, data::Query* lista, const QString& semDocumento) {
  iniciaPaginaDocumentos(pagina);
  for (QWidget* w :
       {static_cast<QWidget*>(btnExportaRomaneioExcel), static_cast<QWidget*>(BtnCertificados),
        static_cast<QWidget*>(btnTermoCompromisso), static_cast<QWidget*>(btnComprovante)})
    w->hide();
  Panel4->show();
  btnDocumentos->show();
  LblDanfeDacte->setText(QStringLiteral("DACTE"));
  lista->close();
  lista->open();
  if (lista->isEmpty()) {
    widgets::Dialogs::warning(semDocumento);
    return;
  }
  preparaPaginaDocumentos(lista, QStringLiteral("cte"));
  executaPaginaDocumentos(operacoesPaginaCTe().abrir);
}

void TF_eDoc::gerenciarCTe() { gerenciarPaginaCTe(TabSheetCTe, Q_Cte, kSemDocumento); }

void TF_eDoc::gerenciarViagem() {
  // habilitaEdoc_Nfe_Cte may have put the romaneio-bound SQL into this query, so the plain trip
  // list is set again before the common entry opens it.
  Q_Viagem->close();
  Q_Viagem->setSql(edocs::sqlViagemGerenciador());
  gerenciarPaginaCTe(TabSheetViagem, Q_Viagem,
                     QStringLiteral("Nenhum documento eletrônico a ser gerenciado"));
}

// Sets the shown buttons as well as the hidden ones, so the page looks the same whatever was
// visible before. The closing button belongs to this page and is brought back here.
void TF_eDoc::gerenciarMDFe() {
  iniciaPaginaDocumentos(TabSheetMDFe);
  Panel4->show();
  for (QWidget* w : {static_cast<QWidget*>(btnEncerra), static_cast<QWidget*>(btnPreview),
                     static_cast<QWidget*>(btnExporta)})
    w->show();
  for (QWidget* w :
       {static_cast<QWidget*>(btnComprovante), static_cast<QWidget*>(btnInutiliza),
        static_cast<QWidget*>(btnDocumentos), static_cast<QWidget*>(btnTermoCompromisso),
        static_cast<QWidget*>(BtnCertificados)})
    w->hide();
  // The load and purchase-order pages' own buttons: the MDF-e page has its observations.
  for (QWidget* w : botoesCargaOrdemCompra()) w->hide();
  LblDanfeDacte->setText(QStringLiteral("DAMDFE"));
  Q_MDFe->close();
  Q_MDFe->open();
  if (Q_MDFe->isEmpty()) {
    widgets::Dialogs::warning(kSemDocumento);
    return;
  }
  preparaPaginaDocumentos(Q_MDFe, QStringLiteral("mdfe"));
  executaPaginaDocumentos(operacoesPaginaMDFe().abrir);
}

// chave is bound to the list query, so the page holds the rows found for it. After the common
// preparation the entry decides between the operations panel and the form-printing panel.
void TF_eDoc::gerenciarNFSe(int chave) {
  iniciaPaginaDocumentos(TabSheetNFSe);
  btnComprovante->hide();
  // The load and purchase-order pages' own buttons (their export among them).
  for (QWidget* w : botoesCargaOrdemCompra()) w->hide();
  Panel4->show();
  Q_NFSe->close();
  Q_NFSe->paramByName(QStringLiteral("chave")).setAsFloat(chave);
  Q_NFSe->open();
  if (Q_NFSe->isEmpty()) {
    widgets::Dialogs::warning(kSemDocumento);
    return;
  }
  Q_Parametros->close();
  preparaPaginaDocumentos(Q_NFSe, QStringLiteral("nfse"));
  // The operations or, for a company that does not issue through the manager, the
  // form-printing panel.
  if (!edocs::emiteNFeManager(sessao_,
                              Q_NFSe->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat())) {
    // preparaPaginaDocumentos has just shown Panel1, so this choice must come after it. The window
    // shrinks to 607 - 212 = 395 pixels, the height without the operations panel.
    Panel1->hide();
    Pnl_Impressao->show();
    resize(width(), 607 - kAlturaPanel1);
    BtnCancelaFormulario->setEnabled(false);
  } else {
    Panel1->show();
    Pnl_Impressao->hide();
    resize(width(), 600);
  }
  executaPaginaDocumentos(operacoesPaginaNFSe().abrir);
}

// Reads both parameter sets of one company. The load, order and single NF-e entries call it before
// escolheEmissao or the manager set-up, and FormShow later uses the monitoring flag it leaves.
void TF_eDoc::leParametrosEmpresa(double empresa) {
  Q_Parametros->close();
  Q_Parametros->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
  Q_Parametros->open();
  Q_ParametrosVendas->close();
  Q_ParametrosVendas->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
  Q_ParametrosVendas->open();
  // A flag is on only for the value 1: another number, or a company without a row, counts as off.
  auto vendas = [this](const char* campo) {
    return !Q_ParametrosVendas->isEmpty() &&
           Q_ParametrosVendas->fieldByName(QLatin1String(campo)).asInteger() == 1;
  };
  vUtilizaSistemaMonitoramento = vendas("UTILIZA_MONITORAMENTO_VIAGEM");
  vUtilizaIntegracaoSafeTrace = vendas("INTEGRA_SAFE_TRACE");
}

// Chooses between the manager's operations and the pre-printed panel. FormShow recognises the
// outcome by Panel1 being visible, so the panels must be set before the window is executed.
void TF_eDoc::escolheEmissao(double empresa, int altura, bool mostraCertificadoAntes) {
  const bool utilizaNfe = edocs::emiteNFeManager(sessao_, empresa);
  if (!utilizaNfe) {
    Panel1->hide();
    PainelModo->faixaCertificado()->hide();
    Pnl_Impressao->show();
    // Without the operations panel the window is 607 - 212 = 395 pixels high. This branch returns
    // here, leaving the manager connection as it was.
    resize(width(), 607 - kAlturaPanel1);
    BtnCancelaFormulario->setEnabled(false);
    return;
  }
  if (mostraCertificadoAntes) PainelModo->faixaCertificado()->show();
  // Called without a tax id, so an empty one is passed beside the company's own. It must come
  // before the certificate check and the motives, which rely on the parameters it reads.
  setarParametrosManager();
  PainelModo->VerificaVencimentoCertificado(QStringLiteral("nfe"));
  PainelModo->faixaCertificado()->show();
  PainelModo->carregarMotivosContingencia(
      Q_Parametros->isEmpty()
          ? QString()
          : Q_Parametros->fieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).asString());
  Panel1->show();
  Pnl_Impressao->hide();
  resize(width(), altura);
}

// Shows the load page for the romaneios whose rows Q_Romaneio brings. It differs from the other
// entries in two ways: an empty list is passed over in silence, and an IN list is emptied at the
// end whatever happened.
void TF_eDoc::gerenciarRomaneio() {
  codigoPais_ = int(ValorConfiguracao(sessao_, QStringLiteral("CODIGO_PAIS_EMPRESA")).toDouble());
  RichProgresso->setCodigoPaisEmpresa(codigoPais_);
  // 1. Only the load page. Hiding the current page makes the load page current, which is
  // no change of the clerk's: its set-up (the manager of the rows' company) would run
  // before the rows are read.
  {
    const QSignalBlocker semTroca(PageControl1);
    for (QWidget* pagina : {TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra,
                            TabSheetViagem, TabSheetNFe})
      PageControl1->setTabVisible(PageControl1->indexOf(pagina), false);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetRomaneio), true);
    PageControl1->setCurrentWidget(TabSheetRomaneio);
  }
  btnExportaRomaneioExcel->show();
  btnComprovante->show();
  Panel4->show();
  try {
    // 2. The loads' NF-e and their company's parameters.
    Q_Romaneio->close();
    Q_Romaneio->open();
    const double empresa =
        Q_Romaneio->isEmpty() ? 0
                              : Q_Romaneio->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    leParametrosEmpresa(empresa);
    // 3. Nothing is said of loads without NF-e.
    if (!Q_Romaneio->isEmpty()) {
      escolheEmissao(empresa, 600, true);
      // Opening the query stored the first row's romaneio as the selected one, and
      // Q_RomaneioAfterScroll passes over an unchanged number. The first romaneio's trip is
      // therefore asked for here.
      verificarFaturamentoNFeCTe(v_sequencial_romaneio_selecionado);
      if (operacoesPaginaCTe().verificarViagemRomaneio)
        operacoesPaginaCTe().verificarViagemRomaneio(*this, v_sequencial_romaneio_selecionado, 0);
      fechado_ = false;
      exec();
      PainelModo->carregarModosEmissaoNFe();
    }
  } catch (...) {
    // List 14 is emptied on the failing path as on the normal one, so its entries do not stay
    // behind for a later run; the exception then goes on to the caller.
    LimpaClausulaIn(14);
    throw;
  }
  // 4.
  LimpaClausulaIn(14);
}

// Shows the NF-e of one cattle purchase order. Besides the rows it works out two facts that the
// cancellation needs later and drops them again at the end.
void TF_eDoc::gerenciarOrdemCompra(int id_ordem_compra) {
  codigoPais_ = int(ValorConfiguracao(sessao_, QStringLiteral("CODIGO_PAIS_EMPRESA")).toDouble());
  RichProgresso->setCodigoPaisEmpresa(codigoPais_);
  // 1. Only the purchase-order page, without its ID column.
  for (QWidget* pagina :
       {TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetRomaneio, TabSheetViagem, TabSheetNFe})
    PageControl1->setTabVisible(PageControl1->indexOf(pagina), false);
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheetOrdemCompra), true);
  {
    const QSignalBlocker semTroca(PageControl1);
    PageControl1->setCurrentWidget(TabSheetOrdemCompra);
  }
  btnExportaRomaneioExcel->hide();
  btnComprovante->hide();
  // sectionOf gives a negative number for a column the grid does not have, hence the test before
  // hiding it. The column stays in the model, where selecionarNFe still reads the id from it.
  const int id = DBTVOrdemCompra->gridModel()->sectionOf(QStringLiteral("ID_NOTA_FISCAL"));
  if (id >= 0) DBTVOrdemCompra->setColumnHidden(id, true);
  Panel4->show();
  // 2.
  Q_OrdemCompra->close();
  Q_OrdemCompra->paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(id_ordem_compra);
  Q_OrdemCompra->open();
  V_ValidaSigSifApuracaoFechamentoAbate = false;
  V_ExistGuiaRecolhimento = false;
  // 3.
  if (!Q_OrdemCompra->isEmpty()) {
    const double empresa = Q_OrdemCompra->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    leParametrosEmpresa(empresa);
    setarParametrosManager();
    PainelModo->VerificaVencimentoCertificado(QStringLiteral("nfe"));
    PainelModo->carregarMotivosContingencia(
        Q_Parametros->isEmpty()
            ? QString()
            : Q_Parametros->fieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).asString());
    // btnCancelaClick passes these two flags to the cancellation rules. They hold for this order
    // alone, so they are cleared before the rows are judged and again after the window closes.
    V_ValidaSigSifApuracaoFechamentoAbate = edocs::apuracaoSigsifFechada(sessao_, id_ordem_compra);
    V_ExistGuiaRecolhimento = existeGuiaRecolhimentoICMS(id_ordem_compra, int(empresa));
    fechado_ = false;
    exec();
    PainelModo->carregarModosEmissaoNFe();
  } else {
    widgets::Dialogs::warning(kSemDocumento);
  }
  // 4.
  V_ValidaSigSifApuracaoFechamentoAbate = false;
  V_ExistGuiaRecolhimento = false;
}

bool TF_eDoc::existeGuiaRecolhimentoICMS(double id_ordem_compra_gado, int codigo_empresa) {
  return edocs::existeGuiaRecolhimentoICMS(sessao_, id_ordem_compra_gado, codigo_empresa);
}

void TF_eDoc::verificarFaturamentoNFeCTe(int sequencial_romaneio) {
  // The trip billed with the romaneio's invoices (a trip order of one of them with a CT-e).
  v_id_viagem_romaneio = edocs::viagemFaturadaRomaneio(sessao_, sequencial_romaneio);
  // Remembers the romaneio only when a trip was found. PageControl1Change takes a value other than
  // 0 as the sign that the trip query has to be read again.
  v_sequencial_romaneio_viagem = v_id_viagem_romaneio != 0 ? sequencial_romaneio : 0;
  if (v_id_viagem_romaneio != 0) habilitaEdoc_Nfe_Cte(sequencial_romaneio);
}

// Runs on row movements of the load query, also those made by code. Several rows can belong to one
// romaneio, so the trip is looked up when the number changes and not on each row.
void TF_eDoc::Q_RomaneioAfterScroll() {
  if (!Q_Romaneio->active() || Q_Romaneio->isEmpty()) return;
  const data::Field* f = Q_Romaneio->findField(QStringLiteral("SEQUENCIAL_ROMANEIO"));
  if (!f) return;
  const int romaneio = int(f->asInteger());
  // Back and forth over the same romaneio asks nothing again.
  if (romaneio == v_sequencial_romaneio_selecionado) return;
  v_sequencial_romaneio_selecionado = romaneio;
  verificarFaturamentoNFeCTe(romaneio);
  if (operacoesPaginaCTe().verificarViagemRomaneio)
    operacoesPaginaCTe().verificarViagemRomaneio(*this, romaneio, 0);
}

// Switches Q_Viagem to the trip of one romaneio by taking the SQL from Q_ViagemCteNfe, then shows
// the trip tab if rows came. Without rows the tab is left as it was.
void TF_eDoc::habilitaEdoc_Nfe_Cte(int sequencial_romaneio) {
  Q_Viagem->close();
  Q_Viagem->setSql(Q_ViagemCteNfe->sql());
  Q_Viagem->paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))
      .setAsFloat(double(sequencial_romaneio));
  Q_Viagem->open();
  if (!Q_Viagem->isEmpty())
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetViagem), true);
}

// Sets the display formats first and signals the change last, so the controls redraw with the
// formats in place: amounts with two decimals, weights with three.
void TF_eDoc::Q_RomaneioAfterOpen() {
  if (data::Field* f = Q_Romaneio->findField(QStringLiteral("VALOR_TOTAL")))
    f->setDisplayFormat(QStringLiteral("#,0.00"));
  if (data::Field* f = Q_Romaneio->findField(QStringLiteral("PESO_BRUTO")))
    f->setDisplayFormat(QStringLiteral("#,0.000"));
  const data::Field* romaneio = Q_Romaneio->findField(QStringLiteral("SEQUENCIAL_ROMANEIO"));
  // Taken from the first row, or 0 for an empty list, so a number of the previous reading does not
  // make Q_RomaneioAfterScroll pass over a romaneio.
  v_sequencial_romaneio_selecionado =
      romaneio && !Q_Romaneio->isEmpty() ? int(romaneio->asInteger()) : 0;
  emit Q_Romaneio->dataSetChanged();
}

void TF_eDoc::FormShow() {
  TF_Single_Form5::FormShow();
  try {
    // The entries have read Q_Parametros by now; a closed or empty one gives an empty printer list
    // to the preferences panel.
    const QString impressoras =
        Q_Parametros->active() && !Q_Parametros->isEmpty()
            ? Q_Parametros->fieldByName(QStringLiteral("IMPRESSORAS_EDOC")).asString()
            : QString();
    painelImpressora_->carregarPreferenciasUsuario(sessao_, impressoras);
  } catch (...) {
    // The window opens all the same; the failure reaches the error window as it came.
    widgets::handleEventError(this, std::current_exception());
  }
  PainelModo->faixaAlerta()->hide();
  PainelModo->faixaAlerta()->setEnabled(false);

  // Only a company that issues through the manager talks to it.
  const bool comManager = manager_.conexao().configurada() && Panel1->isVisibleTo(this);
  // comManager asks for a configured connection and a visible Panel1, so the pre-printed mode
  // makes no manager calls. isVisibleTo judges the panel within the window, whether or not the
  // window itself is on screen yet.
  if (comManager) {
    PainelModo->verificarModoManager();
    FSemControle = PainelModo->semControle();
  }

  const bool nfe = abaNFeVisivel();
  // Shown on the NF-e page for a row whose ORIGEM and SITUACAO both hold "A". The tests run from
  // left to right, so the fields are not touched when the query is closed or empty.
  BtnCertificados->setVisible(
      nfe && Q_NFe->active() && !Q_NFe->isEmpty() &&
      Q_NFe->fieldByName(QStringLiteral("ORIGEM")).asString() == QLatin1String("A") &&
      Q_NFe->fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("A"));
  btnDocumentos->setVisible(nfe || paginaVisivel(TabSheetRomaneio) ||
                            paginaVisivel(TabSheetViagem) || paginaVisivel(TabSheetCTe) ||
                            paginaVisivel(TabSheetNFSe));
  btnTermoCompromisso->setVisible(paginaVisivel(TabSheetRomaneio));

  btnImprimeNota->setEnabled(true);
  BtnMonitoramento->setVisible(vUtilizaSistemaMonitoramento);

  // Comes after verificarModoManager above, so the contingency controls and indicators are set
  // with the mode already checked. The company for the last permission is 0 when the page has no
  // row.
  if (comManager) {
    PainelModo->HabilitarControleContingenciaEPEC(true);
    PainelModo->TrataIndicadoresContingencia();
    const data::DataSet* q = queryAtiva();
    const int empresa = q && q->active() && !q->isEmpty()
                            ? int(q->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger())
                            : 0;
    vPermiteContigenciaFSDA = PainelModo->permiteContingenciaFSDA(empresa);
  }
}

// Reached through done, once for a showing. The log is emptied first, so it is clean for the next
// showing even if saving the printer preferences fails.
void TF_eDoc::FormClose() {
  RichProgresso->limparLog();
  try {
    painelImpressora_->gravarPreferenciasUsuario(sessao_);
  } catch (...) {
    // The window closes all the same; the failure reaches the error window as it came.
    widgets::handleEventError(this, std::current_exception());
  }
}

// QDialog brings accept, reject and the window's close button together here. fechado_ keeps
// FormClose from running twice when done is called again for the same showing.
void TF_eDoc::done(int r) {
  if (!fechado_) {
    fechado_ = true;
    FormClose();
  }
  TF_Single_Form5::done(r);
}

// ---- manager parameters -------------------------------------------------------------

void TF_eDoc::setarParametrosManager(const QVariant& cnpj) {
  // The company comes from the current row of the active page, not from an argument: the page must
  // be current and its query open before this is called, or company 0 is looked up. Q_Parametros
  // stays open on that company for the steps that follow.
  try {
    const data::DataSet* ativa = queryAtiva();
    const double empresa = ativa && ativa->active() && !ativa->isEmpty()
                               ? ativa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat()
                               : 0;
    Q_Parametros->close();
    Q_Parametros->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    Q_Parametros->open();
    auto valor = [this](const char* campo) {
      return Q_Parametros->isEmpty() ? QVariant()
                                     : Q_Parametros->fieldByName(QLatin1String(campo)).value();
    };
    edocs::ParametrosManager p;
    p.host = valor("EDOC_HOST");
    p.porta = valor("EDOC_PORTA");
    p.grupo = valor("EDOC_GRUPO");
    p.usuario = valor("EDOC_USUARIO");
    // The password does not come with the other columns but from its own reading, which is left
    // out when the company has no parameter row.
    p.senha = Q_Parametros->isEmpty() ? QVariant() : edocs::senhaManagerEmpresa(sessao_, empresa);
    p.delimitador = valor("EDOC_DELIMITADOR");
    p.cnpj = valor("CNPJ").toString();
    // The CT-e, trip, MDF-e and NFS-e entries pass the issuer's tax id of their row; the others
    // pass nothing and give an empty text here.
    const QString outro = cnpj.isNull() || !cnpj.isValid() ? QString() : cnpj.toString();
    manager_.setConexao(edocs::ConexaoManager::aPartirDe(p, outro));
    // Has to follow setConexao, because parametrosModo takes the tax id from the connection just
    // stored.
    parametrosModo();
  } catch (const data::DatabaseError&) {
    // Not a fault of the configuration: the read itself failed, and the caller stops.
    throw;
  } catch (const std::exception& e) {
    // A connection that could not be built is reported and the window goes on; since the exception
    // came before setConexao took effect, manager_ still has the earlier connection.
    widgets::Dialogs::message(widgets::MsgIcon::Error, windowTitle(),
                              QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. "
                                             "Segue abaixo o erro retornado.") +
                                  QLatin1Char('\r') + QString::fromUtf8(e.what()),
                              widgets::MsgButtons::Ok);
  }
}

// Copies the parameters the emission-mode panel works with. Without a parameter row it returns at
// once and the panel keeps what it had.
void TF_eDoc::parametrosModo() {
  if (Q_Parametros->isEmpty()) return;
  auto campo = [this](const char* nome) { return Q_Parametros->fieldByName(QLatin1String(nome)); };
  edocs::ParametrosModoEmissao p;
  p.codigo_empresa = int(campo("CODIGO_EMPRESA").asInteger());
  p.uf_empresa = campo("UF_EMPRESA").asString();
  p.edoc_motivos_contingencia = campo("EDOC_MOTIVOS_CONTINGENCIA").asString();
  p.ativa_controle_epec = int(campo("ATIVA_CONTROLE_EPEC").asInteger());
  p.controle_epec_intervalo = int(campo("CONTROLE_EPEC_INTERVALO").asInteger());
  // Handed over as a variant, unlike the numbers above it, so a null in the database can still be
  // told from 0.
  p.qtd_dias_notificacao = campo("QTD_DIAS_NOTIFICACAO").value();
  p.edoc_grupo = campo("EDOC_GRUPO").asString();
  p.cnpj = manager_.conexao().cnpj();
  p.cidade = campo("CIDADE").asString();
  PainelModo->setParametros(p);
}

// ---- pages --------------------------------------------------------------------------

// A page is visible when it is the page control's active page (only the active sheet
// of a page control is visible) and its tab is not hidden.
bool TF_eDoc::paginaVisivel(QWidget* pagina) const {
  // indexOf gives -1 for a widget that is no page of this control; the range test has to come
  // before isTabVisible.
  const int i = PageControl1->indexOf(pagina);
  return i >= 0 && PageControl1->isTabVisible(i) && PageControl1->currentWidget() == pagina;
}

bool TF_eDoc::abaNFeVisivel() const { return paginaVisivel(TabSheetNFe); }
bool TF_eDoc::abaRomaneioVisivel() { return paginaVisivel(TabSheetRomaneio); }
bool TF_eDoc::abaOrdemCompraVisivel() { return paginaVisivel(TabSheetOrdemCompra); }

// The CT-e page and the trip page share the CT-e operations, so both count here. For the trip page
// the sheet itself must also be on screen.
bool TF_eDoc::abaCTeAtiva() const {
  return paginaVisivel(TabSheetCTe) ||
         (paginaVisivel(TabSheetViagem) && TabSheetViagem->isVisible());
}
bool TF_eDoc::abaNFSeAtiva() const {
  return paginaVisivel(TabSheetNFSe) && TabSheetNFSe->isVisible();
}
bool TF_eDoc::abaMDFeAtiva() const {
  return paginaVisivel(TabSheetMDFe) && TabSheetMDFe->isVisible();
}

// Goes by the current page alone and, unlike paginaVisivel, does not ask whether its tab is
// hidden. Callers must allow for null and for a query that is closed or empty.
data::Query* TF_eDoc::queryAtiva() const {
  const std::pair<QWidget*, data::Query*> paginas[] = {
      {TabSheetNFe, Q_NFe},  {TabSheetRomaneio, Q_Romaneio}, {TabSheetOrdemCompra, Q_OrdemCompra},
      {TabSheetCTe, Q_Cte},  {TabSheetViagem, Q_Viagem},     {TabSheetNFSe, Q_NFSe},
      {TabSheetMDFe, Q_MDFe}};
  for (const auto& [pagina, q] : paginas)
    if (PageControl1->currentWidget() == pagina) return q;
  return nullptr;
}

// Gives a grid for the purchase-order and load pages; the NF-e page, which shows one document in
// edits, and the remaining pages give null.
widgets::DbGrid* TF_eDoc::gridAtiva() const {
  if (paginaVisivel(TabSheetNFe)) return nullptr;
  if (paginaVisivel(TabSheetOrdemCompra)) return DBTVOrdemCompra;
  if (paginaVisivel(TabSheetRomaneio)) return DBTVRomaneio;
  return nullptr;
}

void TF_eDoc::PageControl1Change() {
  // Only matters when several pages show; the NF-e entry shows one.
  auto mostra = [](std::initializer_list<QWidget*> ws, bool v) {
    for (QWidget* w : ws) w->setVisible(v);
  };
  if (paginaVisivel(TabSheetViagem)) {
    // The trip query is bound to a romaneio in this case; closing and opening it brings the trip's
    // present state each time the clerk comes to the page.
    if (v_sequencial_romaneio_viagem != 0) {
      Q_Viagem->close();
      Q_Viagem->open();
    }
    if (Q_Viagem->active() && !Q_Viagem->isEmpty()) {
      mostra({btnComprovante, btnTermoCompromisso, btnEncerra, BtnCertificados}, false);
      mostra({btnDocumentos, btnPreview, btnExporta, btnInutiliza}, true);
      LblDanfeDacte->setText(QStringLiteral("DACTE"));
    }
    // Back from the MDF-e page, which hides them: the buttons the trip page opened with
    // (the spreadsheet export only where the window manages loads).
    const bool cargas = PageControl1->isTabVisible(PageControl1->indexOf(TabSheetRomaneio));
    // With the load tab hidden the spreadsheet export is hidden and the other three buttons are
    // shown; with it visible, all four are.
    for (QWidget* w : botoesCargaOrdemCompra())
      w->setVisible(cargas || w != btnExportaRomaneioExcel);
  } else if (paginaVisivel(TabSheetRomaneio)) {
    mostra(
        {btnComprovante, btnDocumentos, btnTermoCompromisso, btnPreview, btnExporta, btnInutiliza},
        true);
    mostra({btnEncerra, BtnCertificados}, false);
    for (QWidget* w : botoesCargaOrdemCompra()) w->show();
    LblDanfeDacte->setText(QStringLiteral("DAMDFE"));
    // The manager connection may still be that of another page's company, so it is set from the
    // load page's row before the service status is asked for.
    setarParametrosManager();
    atualizarStatusServico();
  } else if (paginaVisivel(TabSheetMDFe)) {
    // Read anew on each visit, so documents issued since the last one appear. This also brings the
    // SEL marks back to what the query delivers.
    Q_MDFe->close();
    Q_MDFe->open();
    mostra({btnComprovante, btnDocumentos, btnTermoCompromisso, btnPreview, btnInutiliza,
            BtnCertificados},
           false);
    mostra({btnEncerra, btnExporta}, true);
    for (QWidget* w : botoesCargaOrdemCompra()) w->hide();
    LblDanfeDacte->setText(QStringLiteral("DAMDFE"));
  }
}

// ---- buttons ------------------------------------------------------------------------

void TF_eDoc::habilitaBotoes(bool habilitar, bool reabilitarExtras) {
  // Called with false while an operation runs and with true after it. These nine follow habilitar
  // alone; the second argument concerns the group below.
  for (QPushButton* b : {btnEnvia, btnResolve, btnCancela, btnImprime, btnPreview, btnReenvia,
                         btnExporta, btnInutiliza, btnEncerra})
    b->setEnabled(habilitar);
  PainelModo->setStatusHabilitado(habilitar);
  const auto extras = {btnObservacoesRomaneio, btnDocumentos, btnTermoCompromisso,
                       btnObservacoesCompraGado, btnComprovante};
  for (QPushButton* b : extras) b->setEnabled(habilitar);
  // With habilitar false and reabilitarExtras true the main buttons stay off while observations,
  // documents, term and receipt come back, so they can still be used.
  if (reabilitarExtras)
    for (QPushButton* b : extras) b->setEnabled(true);
  if (Pnl_Impressao->isVisibleTo(this)) habilitaControlesImpressao(habilitar, reabilitarExtras);
}

// ---- selection ----------------------------------------------------------------------

QList<edocs::NFeSelecionada> TF_eDoc::selecionarNFe() {
  // Lists 1 (NF-e ids) and 10 (receivable titles) are emptied first, so that a former selection
  // does not mix with this one. The active page then fills them; on the CT-e, trip and MDF-e pages
  // no branch applies and they stay empty.
  LimpaClausulaIn(1);
  LimpaClausulaIn(10);
  // Reads the marks from the grid's model, where a ticked row shows the text "1". A grid without a
  // SEL column selects nothing.
  auto marcadas = [](widgets::DbGrid* grade, const std::function<void(int linha)>& cada) {
    widgets::DbGridModel* m = grade->gridModel();
    const int sel = m->sectionOf(QStringLiteral("SEL"));
    if (sel < 0) return;
    for (int linha = 0; linha < m->rowCount(); ++linha)
      if (m->data(m->index(linha, sel)).toString() == QLatin1String("1")) cada(linha);
  };
  // Returns the value as the grid shows it. The column must be among the grid's columns, hidden or
  // not, or the index does not point to a cell.
  auto texto = [](widgets::DbGrid* grade, int linha, const char* campo) {
    widgets::DbGridModel* m = grade->gridModel();
    return m->data(m->index(linha, m->sectionOf(QLatin1String(campo)))).toString();
  };
  if (paginaVisivel(TabSheetNFe)) {
    if (Q_NFe->active() && !Q_NFe->isEmpty())
      InsereClausulaIn(1, Q_NFe->fieldByName(QStringLiteral("ID_NOTA_FISCAL")).asFloat());
  } else if (paginaVisivel(TabSheetNFSe)) {
    if (Q_NFSe->active() && !Q_NFSe->isEmpty()) {
      InsereClausulaIn(1, Q_NFSe->fieldByName(QStringLiteral("ID_NOTA_FISCAL")).asFloat());
      InsereClausulaIn(10,
                       Q_NFSe->fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat());
    }
  } else if (paginaVisivel(TabSheetOrdemCompra)) {
    marcadas(DBTVOrdemCompra, [&](int linha) {
      InsereClausulaIn(1, texto(DBTVOrdemCompra, linha, "ID_NOTA_FISCAL").toDouble());
    });
  } else if (paginaVisivel(TabSheetRomaneio)) {
    // Counted afresh with each selection: a ticked row adds one when its REENTREGA shows "Sim".
    V_QtdeReentradaSelecionado = 0;
    marcadas(DBTVRomaneio, [&](int linha) {
      InsereClausulaIn(1, texto(DBTVRomaneio, linha, "ID_NOTA_FISCAL").toDouble());
      if (texto(DBTVRomaneio, linha, "REENTREGA") == QLatin1String("Sim"))
        ++V_QtdeReentradaSelecionado;
    });
  }
  // Opened after the lists are filled, since a query that stays open would keep the rows of the
  // former selection. It is reopened for an empty selection too.
  Q_NFeSelecionada->close();
  Q_NFeSelecionada->open();
  return leSelecionadas();
}

// Takes the ticked rows of the NFS-e grid, whereas selecionarNFe takes the current row on that
// page. List 10 with the receivable titles is not touched here.
QList<edocs::NFeSelecionada> TF_eDoc::selecionarNFSe() {
  LimpaClausulaIn(1);
  widgets::DbGridModel* m = cxGridNFSeDBTb->gridModel();
  const int sel = m->sectionOf(QStringLiteral("SEL"));
  const int id = m->sectionOf(QStringLiteral("ID_NOTA_FISCAL"));
  if (sel >= 0 && id >= 0)
    for (int linha = 0; linha < m->rowCount(); ++linha)
      if (m->data(m->index(linha, sel)).toString() == QLatin1String("1"))
        InsereClausulaIn(1, m->data(m->index(linha, id)).toString().toDouble());
  Q_NFeSelecionada->close();
  Q_NFeSelecionada->open();
  return leSelecionadas();
}

// Copies the rows into plain structures, so the operations can go on working while the window's
// queries are closed and reopened. Fields that may be null are kept as variants; the numeric ones
// are narrowed to int.
QList<edocs::NFeSelecionada> TF_eDoc::leSelecionadas() {
  QList<edocs::NFeSelecionada> lista;
  data::Query& q = *Q_NFeSelecionada;
  auto f = [&q](const char* nome) -> data::Field& { return q.fieldByName(QLatin1String(nome)); };
  for (q.first(); !q.eof(); q.next()) {
    edocs::NFeSelecionada s;
    s.id_nota_fiscal = f("ID_NOTA_FISCAL").asFloat();
    s.serie = f("SERIE").asString();
    s.especie = f("ESPECIE").asString();
    s.numero_documento = f("NUMERO_DOCUMENTO").value();
    s.situacao = f("SITUACAO").asString();
    s.chave_acesso = f("CHAVE_ACESSO").asString();
    s.situacao_nota = f("SITUACAO_NOTA").asString();
    s.modo = f("MODO").asString();
    s.id_entidade_dest = f("ID_ENTIDADE_DEST").value();
    s.nome_dest = f("NOME_DEST").asString();
    s.sequencial_nota = f("SEQUENCIAL_NOTA").value();
    s.tipo_documento = int(f("TIPO_DOCUMENTO").asInteger());
    s.forma_emissao = int(f("FORMA_EMISSAO").asInteger());
    s.codigo_empresa = int(f("CODIGO_EMPRESA").asInteger());
    s.linha_digitavel = f("LINHA_DIGITAVEL").asString();
    s.imprime_documento_pdf = int(f("IMPRIME_DOCUMENTO_PDF").asInteger());
    s.sequencial_pedido = f("SEQUENCIAL_PEDIDO").value();
    s.qtd_itens_leitor = int(f("QTD_ITENS_LEITOR").asInteger());
    lista << s;
  }
  // Leaves the query on its first row, since the walk ends past the last one and others read
  // Q_NFeSelecionada after the selection.
  q.first();
  return lista;
}

void TF_eDoc::b_SelecionarTodosClick() { marcarTodos(true); }
void TF_eDoc::b_DesmarcarTodosClick() { marcarTodos(false); }
void TF_eDoc::b_InverterSelecaoClick() { inverterSelecao(); }

// Sets SEL on the query row of each grid row, found by the key the grid shows; on the
// load page only the first `limite` rows (0: all).
void TF_eDoc::marcaGrade(widgets::DbGrid* grade, const QString& colunaChave, int valor,
                         bool inverter, int limite) {
  data::DataSet* q = grade->dataSet();
  widgets::DbGridModel* m = grade->gridModel();
  const int secao = m->sectionOf(colunaChave);
  if (!q || !q->active() || secao < 0) return;
  // The keys are gathered before the first edit: a post changes the data set behind the grid, and
  // the row numbers of the model could then no longer be relied on.
  QStringList chaves;
  for (int linha = 0; linha < m->rowCount() && (limite == 0 || linha < limite); ++linha)
    chaves << m->data(m->index(linha, secao)).toString();
  for (const QString& chave : chaves) {
    bool achou = false;
    // The grid gave formatted text, so the query is compared by displayText and not by value. The
    // first row with that text is taken, and a key that is not found is passed over. The search
    // starts again from the top for each key.
    for (q->first(); !q->eof(); q->next()) {
      if (q->fieldByName(colunaChave).displayText() == chave) {
        achou = true;
        break;
      }
    }
    if (!achou) continue;
    q->edit();
    data::Field& sel = q->fieldByName(QStringLiteral("SEL"));
    // When inverting, valor is ignored: 1 becomes 0, and anything else becomes 1.
    sel.setAsInteger(inverter ? (sel.asInteger() == 1 ? 0 : 1) : valor);
    q->post();
  }
  q->first();
}

// Ticks or clears the rows of the active page. Pages without a place in the table, such as NF-e
// and NFS-e, are left alone.
void TF_eDoc::marcarTodos(bool marcar) {
  const int valor = marcar ? 1 : 0;
  const std::pair<QWidget*, widgets::DbGrid*> paginas[] = {{TabSheetOrdemCompra, DBTVOrdemCompra},
                                                           {TabSheetRomaneio, DBTVRomaneio},
                                                           {TabSheetViagem, cxGridDBTViagem},
                                                           {TabSheetCTe, cxGridDBTCTeAvulso},
                                                           {TabSheetMDFe, cxGridMDFe}};
  for (const auto& [pagina, grade] : paginas) {
    if (!paginaVisivel(pagina)) continue;
    data::DataSet* q = grade->dataSet();
    // Reads the page again before marking, so new or changed documents are included and the marks
    // start from the query's own values.
    q->close();
    q->open();
    q->first();
    if (pagina == TabSheetRomaneio) {
      q->disableControls();
      int limite = 0;
      // The question comes for ticking alone and from 51 rows on; with exactly 50 all of them are
      // ticked without asking.
      if (marcar && grade->gridModel()->rowCount() > 50) {
        // The controls are switched on while the question is open, so the grid behind it is drawn,
        // and off again before the rows are changed.
        q->enableControls();
        const bool apenas50 =
            widgets::Dialogs::message(widgets::MsgIcon::Confirmation, QStringLiteral("Atenção"),
                                      QStringLiteral("Deseja selecionar apenas as 50 primeiras "
                                                     "NFe´s ?"),
                                      widgets::MsgButtons::YesNo) == widgets::MsgResult::Yes;
        q->disableControls();
        if (apenas50) {
          // SEL is set to 0 on all rows first, because marcaGrade with a limit touches the first
          // 50 alone and would leave another mark standing.
          for (q->first(); !q->eof(); q->next()) {
            q->edit();
            q->fieldByName(QStringLiteral("SEL")).setAsInteger(0);
            q->post();
          }
          limite = 50;
        }
      }
      q->enableControls();
      // Comes after enableControls, as marcaGrade takes its keys from the grid's model. The key is
      // the NF-e id here; the other pages use the document number they show.
      marcaGrade(grade, QStringLiteral("ID_NOTA_FISCAL"), valor, false, limite);
    } else {
      marcaGrade(grade,
                 pagina == TabSheetMDFe ? QStringLiteral("NUMERO_MDFE")
                                        : QStringLiteral("NUMERO_DOCUMENTO"),
                 valor, false, 0);
    }
    // One page at most is active, so the search ends with the first match.
    return;
  }
}

// Unlike marcarTodos this does not reopen the query, since that would lose the marks to be
// inverted. It covers the same pages with the same keys and sets no limit.
void TF_eDoc::inverterSelecao() {
  const std::pair<QWidget*, widgets::DbGrid*> paginas[] = {{TabSheetOrdemCompra, DBTVOrdemCompra},
                                                           {TabSheetRomaneio, DBTVRomaneio},
                                                           {TabSheetViagem, cxGridDBTViagem},
                                                           {TabSheetCTe, cxGridDBTCTeAvulso},
                                                           {TabSheetMDFe, cxGridMDFe}};
  for (const auto& [pagina, grade] : paginas) {
    if (!paginaVisivel(pagina)) continue;
    grade->dataSet()->first();
    marcaGrade(grade,
               pagina == TabSheetRomaneio ? QStringLiteral("ID_NOTA_FISCAL")
               : pagina == TabSheetMDFe   ? QStringLiteral("NUMERO_MDFE")
                                          : QStringLiteral("NUMERO_DOCUMENTO"),
               0, true, 0);
    return;
  }
}

// The rules answer with the text of the refusal, and an empty text means the selection may be
// printed. The warning is shown here, so callers just stop on false.
bool TF_eDoc::verificaSelecaoAutorizada(const QList<edocs::NFeSelecionada>& selecao) {
  const QString recusa = edocs::recusaSelecaoImpressao(selecao);
  if (recusa.isEmpty()) return true;
  aviso(recusa);
  return false;
}

bool TF_eDoc::verificaSelecaoReenviarEmail(const QList<edocs::NFeSelecionada>& selecao) {
  const QString recusa = edocs::recusaSelecaoEmail(selecao);
  if (recusa.isEmpty()) return true;
  aviso(recusa);
  return false;
}

// Called after an operation to show the new state of the documents and tick again those that were
// processed. A failure here goes to the log and not to the caller, so it does not make the
// finished operation look failed.
void TF_eDoc::marcarSelecionadosNFe(const QList<edocs::NFeSelecionada>& processadas) {
  try {
    data::Query* q = queryAtiva();
    if (!q) return;
    // Reopening brings the new status but drops the marks, which is why they are set again below.
    q->close();
    q->open();
    for (const edocs::NFeSelecionada& s : processadas) {
      // A document that no longer belongs to the page's list is passed over.
      if (!q->locate(QStringLiteral("ID_NOTA_FISCAL"), s.id_nota_fiscal)) continue;
      q->edit();
      q->fieldByName(QStringLiteral("SEL")).setAsInteger(1);
      q->post();
      if (q == Q_NFe && paginaVisivel(TabSheetNFe) &&
          q->fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("C"))
        GroupCancelamento->show();
    }
  } catch (const std::exception& e) {
    RichProgresso->exibirLog(QString::fromUtf8(e.what()), edocs::CorLog::Preto);
  }
}

// ---- dispatch -----------------------------------------------------------------------
// The MDF-e, CT-e and NFS-e routines belong to the other electronic documents: on
// their pages the dispatchers have nothing to run yet.

void TF_eDoc::btnEnviaClick() { gerenciaEnvio(); }
void TF_eDoc::btnResolveClick() { gerenciaResolve(); }

// The MDF-e, CT-e and NFS-e pages run their installed operation, or nothing when there is none.
// What remains is the NF-e road for the NF-e, load and purchase-order pages.
void TF_eDoc::gerenciaEnvio() {
  if (abaMDFeAtiva()) {
    if (const auto& f = operacoesPaginaMDFe().envia) f(*this);
    return;
  }
  if (abaCTeAtiva()) {
    if (const auto& envia = operacoesPaginaCTe().envia) envia(*this);
    return;
  }
  if (abaNFSeAtiva()) {
    if (const auto& envia = operacoesPaginaNFSe().envia) envia(*this);
    return;
  }
  if (abaMDFeAtiva()) return;
  // Asked after the other documents have been sorted out, as the billing date concerns loads of
  // NF-e. A refusal ends the click before anything is sent.
  if (!controlarDataFaturamentoRomaneio()) return;
  edocs::btnEnviaClick(*this);
}

// Follows the same order as gerenciaEnvio; a page added to one of them has to be added to the
// other.
void TF_eDoc::gerenciaResolve() {
  if (abaMDFeAtiva()) {
    if (const auto& f = operacoesPaginaMDFe().resolve) f(*this);
    return;
  }
  if (abaCTeAtiva()) {
    if (const auto& resolve = operacoesPaginaCTe().resolve) resolve(*this);
    return;
  }
  if (abaNFSeAtiva()) {
    if (const auto& resolve = operacoesPaginaNFSe().resolve) resolve(*this);
    return;
  }
  if (abaMDFeAtiva()) return;
  if (!controlarDataFaturamentoRomaneio()) return;
  edocs::btnResolveClick(*this);
}

void TF_eDoc::btnAtualizaStatusClick() { atualizarStatusServico(); }

// The NFS-e page has its own status operation, the CT-e, trip and MDF-e pages ask nothing, and the
// rest go through the emission-mode panel. PageControl1Change calls it when the load page is
// entered.
void TF_eDoc::atualizarStatusServico() {
  if (codigoPais_ == 5860) return;
  if (abaNFSeAtiva()) {
    if (const auto& status = operacoesPaginaNFSe().atualizaStatus) status(*this);
    return;
  }
  if (abaMDFeAtiva() || abaCTeAtiva()) return;
  // The panel's refresh writes a failure to the log in red and goes no further.
  PainelModo->btnAtualizaStatusClick();
}

// Applies to the NF-e pages alone. The EPEC control is set again after the change because it
// depends on the mode now in force.
void TF_eDoc::mudarModoEmissao() {
  if (abaCTeAtiva() || abaMDFeAtiva()) return;
  PainelModo->mudarModoEmissaoNFe(PainelModo->descricaoFormaEmissaoSelecionadaNFe());
  PainelModo->HabilitarControleContingenciaEPEC(true);
}

// On the CT-e, trip and MDF-e pages the answer is an empty result and the manager is not asked.
edocs::TRetornoManager TF_eDoc::consultarDocumentoManager(const QString& chave, double id) {
  if (abaMDFeAtiva() || abaCTeAtiva()) return {};
  return edocs::consultarNFeManager(*this, chave, id);
}

// "Cancela": the NF-e of the selection cancelled through the cancellation dialog, after
// the load page's billing-date control.
void TF_eDoc::btnCancelaClick() {
  if (abaMDFeAtiva()) {
    if (const auto& f = operacoesPaginaMDFe().cancela) f(*this);
    return;
  }
  if (abaCTeAtiva() && !paginaVisivel(TabSheetRomaneio)) {
    if (const auto& cancela = operacoesPaginaCTe().cancela) cancela(*this);
    return;
  }
  if (!controlarDataFaturamentoRomaneio()) return;
  // Gathers what the cancellation rules cannot see for themselves: the active page and the two
  // flags worked out by the purchase-order and NF-e entries.
  edocs::EntradaCancelamento entrada;
  entrada.pagina = paginaAtiva();
  entrada.apuracaoSigsifFechada = V_ValidaSigSifApuracaoFechamentoAbate;
  entrada.guiaRecolhimentoIcms = V_ExistGuiaRecolhimento;
  // The dialog is told whether the NF-e come from the load page and which delimiter the manager
  // connection uses; the function passed last lets it create the expedition transfer itself.
  DialogoCancelamentoJanela dialogo(this, abaRomaneioVisivel(), manager_.conexao().delimitador(),
                                    &sessao_, criaTransferenciaExpedicao);
  edocs::btnCancelaClick(*this, dialogo, entrada);
}

// "Inutiliza": the voiding dialog of the active page's documents.
void TF_eDoc::btnInutilizaClick() {
  // The permission is tested before the log is emptied or a dialog is built, so a user limited to
  // consultation leaves the window unchanged.
  if (!edocs::podeAlterarDocumentos(sessao_)) {
    widgets::Dialogs::warning(edocs::recusaSomenteConsulta());
    return;
  }
  RichProgresso->limparLog();
  if (abaMDFeAtiva()) {
    widgets::Dialogs::warning(QStringLiteral("Falta Desenvolver!"));
    return;
  }
  const int empresa = int(EmpresaAtual());
  if (abaCTeAtiva()) {
    TF_Inutilizacao_CTe dialogo(this, sessao_, empresa);
    dialogo.exec();
    return;
  }
  TF_Inutilizacao_eDoc dialogo(this, sessao_, empresa);
  // Type 1 is set for the NFS-e page and 0 for the others that get this far; CT-e numbers have a
  // dialog of their own.
  dialogo.setarTipoInutilizacao(abaNFSeAtiva() ? 1 : 0);
  dialogo.exec();
}

// ---- outputs: print, preview, e-mail and XML export of the NF-e page --------------

void TF_eDoc::btnImprimeClick() {
  if (abaCTeAtiva()) {
    if (const auto& imprime = operacoesPaginaCTe().imprime) imprime(*this);
    return;
  }
  if (abaNFSeAtiva()) {
    if (const auto& imprime = operacoesPaginaNFSe().imprime) imprime(*this);
    return;
  }
  if (abaMDFeAtiva()) return;
  // The printer is read from the panel at the click, so a change of choice counts at once. The
  // same logo_ member is lent to print, preview and receipts.
  edocs::imprimeFacade(*this, painelImpressora_->impressoraSelecionadaEdoc(), &logo_);
}

void TF_eDoc::btnPreviewClick() {
  if (abaMDFeAtiva()) {
    if (const auto& f = operacoesPaginaMDFe().preview) f(*this);
    return;
  }
  if (abaCTeAtiva()) {
    if (const auto& preview = operacoesPaginaCTe().preview) preview(*this);
    return;
  }
  if (abaNFSeAtiva()) {
    if (const auto& f = operacoesPaginaNFSe().preview) f(*this);
    return;
  }
  edocs::previewFacade(*this, &logo_);
}

void TF_eDoc::CopiarChaveAcesso1Click() {
  // Without a row the clipboard keeps what it had.
  if (Q_NFe->isEmpty()) return;
  QGuiApplication::clipboard()->setText(
      Q_NFe->fieldByName(QStringLiteral("CHAVE_ACESSO")).asString());
}

void TF_eDoc::btnReenviaClick() {
  if (abaMDFeAtiva()) {
    if (const auto& f = operacoesPaginaMDFe().reenvia) f(*this);
    return;
  }
  if (abaCTeAtiva()) {
    if (const auto& reenvia = operacoesPaginaCTe().reenvia) reenvia(*this);
    return;
  }
  if (abaNFSeAtiva()) {
    if (const auto& reenvia = operacoesPaginaNFSe().reenviaEmail) reenvia(*this);
    return;
  }
  edocs::reenviarEmailFacade(*this);
}

void TF_eDoc::btnExportaClick() {
  if (abaMDFeAtiva()) {
    if (const auto& f = operacoesPaginaMDFe().exporta) f(*this);
    return;
  }
  if (abaCTeAtiva()) {
    if (const auto& exporta = operacoesPaginaCTe().exporta) exporta(*this);
    return;
  }
  if (abaNFSeAtiva()) return;
  // The folder question is passed as a callable, so it is left to exportarXmlFacade whether and
  // when the clerk is asked.
  edocs::exportarXmlFacade(*this, [this] {
    return widgets::Dialogs::chooseFolder(QStringLiteral("Selecione a pasta"));
  });
}

// The commands of the operations that come with later work: present, enabled by the
// window's rules, and doing nothing yet.
// "Documentos" (both buttons): the receivables steps run it on every page (the slips'
// road first; the duplicates, slips, return vouchers and pending-receipt list of the NF-e;
// the document-model window on the CT-e and MDF-e pages). Without them the CT-e pages
// still open their documents.
void TF_eDoc::btnDocumentosClick() {
  // The pointer still being the standard object means that neither a caller nor an installed
  // module supplied receivables steps.
  if (receber_ == passosPadrao_.get()) {
    if (abaCTeAtiva() || abaMDFeAtiva())
      if (const auto& documentos = operacoesPaginaCTe().documentos) documentos(*this);
    return;
  }
  receber_->imprimirDocumentos();
}
void TF_eDoc::btnEncerraClick() {
  if (abaMDFeAtiva()) {
    if (const auto& f = operacoesPaginaMDFe().encerra) f(*this);
    return;
  }
}

// "Certificados": the sanitary certificates of the authorised (or contingency) NF-e.
void TF_eDoc::BtnCertificadosClick() {
  // The selection is checked before certificates are opened. The windows themselves come through
  // janelasCarga, filled in FormCreate, so the rules need not know them.
  const QList<edocs::NFeSelecionada> selecao = selecionarNFe();
  if (!verificaSelecaoAutorizada(selecao)) return;
  edocs::certificados(*this, selecao, janelasCarga);
}

// "Monitoramento": the trip of the selection's loads sent to the trip service.
void TF_eDoc::BtnMonitoramentoClick() {
  if (!BtnMonitoramento->isEnabled()) return;
  if (!pergunta(QStringLiteral("Confirma o envio do XML Viagem para Monitoramento?"))) return;
  // The returned list is not used: the call matters for filling the IN lists and reopening
  // Q_NFeSelecionada before the partner step runs.
  selecionarNFe();
  passosParceiros().enviarViagemMonitoramento();
}

// "Termo Compromisso": the term's document model for the loads of the ticked rows.
void TF_eDoc::btnTermoCompromissoClick() {
  // An entry normally has these parameters open; if not, they are read for the company of the
  // active row, or for 0 without one.
  if (!Q_ParametrosVendas->active()) {
    const data::DataSet* q = queryAtiva();
    leParametrosEmpresa(q && q->active() && !q->isEmpty()
                            ? q->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat()
                            : 0);
  }
  // An invalid QVariant means that no parameter row exists, and termoCompromisso decides what
  // follows from it.
  const QVariant termo =
      Q_ParametrosVendas->isEmpty()
          ? QVariant()
          : Q_ParametrosVendas->fieldByName(QStringLiteral("ID_DOCUMENTO_TERMO_COMPROMISSO"))
                .value();
  edocs::termoCompromisso(*this, termo, janelasCarga);
}

void TF_eDoc::btnObservacoesRomaneioClick() { edocs::observacoes(*this, janelasCarga); }
void TF_eDoc::btnObservacoesCompraGadoClick() { edocs::observacoes(*this, janelasCarga); }

// ---- pre-printed invoices ---------------------------------------------------------

void TF_eDoc::btnImprimeNotaClick() {
  // The number goes into the dialog before it opens, so the clerk confirms that very number.
  // Leaving the dialog in another way than by accepting gives false.
  edocs::imprimirNotasFormulario(*this, [this](double numero) {
    TF_eDocValidaNumeroNota confirmacao(this);
    confirmacao.v_numero_nota = numero;
    return confirmacao.exec() == QDialog::Accepted;
  });
}

void TF_eDoc::BtnCancelaIntegralClick() { cancelarImpressao(0); }
void TF_eDoc::BtnCancelaFormularioClick() { cancelarImpressao(1); }

// Both cancel buttons come here: 0 from the integral one and 1 from the form one. The number goes
// to the dialog and to the rules alike, so the two must agree.
void TF_eDoc::cancelarImpressao(int imprime) {
  DialogoCancelamentoImpressa dialogo(this, abaRomaneioVisivel(), imprime);
  // The cancellation runs first, and its group is shown only after success on the NF-e page. The
  // protocol's label and edit are hidden and the group is fixed at 50 pixels, the height of what
  // is left.
  if (edocs::cancelarImpressao(*this, dialogo, imprime) && abaNFeVisivel()) {
    GroupCancelamento->setFixedHeight(50);
    GroupCancelamento->show();
    ui->lblProtocoloCancelamento->hide();
    ui->DBEditProtocoloCancelamento->hide();
  }
}

// The rules decide on the four buttons, with the load page as one of the conditions; this method
// just applies the answer. habilitaBotoes calls it while the pre-printed panel is showing.
void TF_eDoc::habilitaControlesImpressao(bool habilitar, bool habilitarNoErro) {
  const edocs::BotoesImpressao b =
      edocs::habilitaControlesImpressao(habilitar, habilitarNoErro, abaRomaneioVisivel());
  BtnCancelaIntegral->setEnabled(b.cancelaIntegral);
  BtnCancelaFormulario->setEnabled(b.cancelaFormulario);
  btnComprovantePy->setEnabled(b.comprovante);
  btnDocumentosPy->setEnabled(b.documentos);
}

// "Comprovantes": the delivery receipt and the list of stubs of the selection.
void TF_eDoc::btnComprovanteClick() {
  // The delivery receipt is offered for the parameter value 1; a company without a sales parameter
  // row gets false.
  const bool recibo =
      !Q_ParametrosVendas->isEmpty() &&
      Q_ParametrosVendas->fieldByName(QStringLiteral("IMPRIME_RECIBO_PGTO_ENTREGA")).asInteger() ==
          1;
  edocs::imprimirComprovantes(
      *this,
      [this](edocs::EscolhaComprovantes& e) {
        return TF_eDoc_Impressao_Comprovantes::escolher(this, e);
      },
      recibo, edocs::saidaDocumento, &logo_);
}

// "Desfazer Faturamento": the ticked rows of the load page.
edocs::PaginaDocumento TF_eDoc::paginaAtiva() {
  // NFe is the answer for the NF-e page and also for the load and purchase-order pages, whose rows
  // are NF-e too.
  return abaMDFeAtiva()   ? edocs::PaginaDocumento::MDFe
         : abaCTeAtiva()  ? edocs::PaginaDocumento::CTe
         : abaNFSeAtiva() ? edocs::PaginaDocumento::NFSe
                          : edocs::PaginaDocumento::NFe;
}

void TF_eDoc::btnDesfazerClick() {
  edocs::desfazerFaturamento(*this, linhasRomaneio(), ReclassificacaoInstalada(sessao()));
}

// Copies the rows of the load page, unticked ones included: sel carries the mark and the rules
// choose. It serves the undoing of the billing and the billing-date control.
QList<edocs::LinhaRomaneio> TF_eDoc::linhasRomaneio() {
  QList<edocs::LinhaRomaneio> linhas;
  data::DataSet& q = *Q_Romaneio;
  if (!q.active()) return linhas;
  auto campo = [&q](const char* nome) { return q.findField(QLatin1String(nome)); };
  // A column that the query does not bring counts as 0, and as an empty text in the helper below,
  // so a changed load query does not raise an error here.
  auto inteiro = [&](const char* nome) {
    const data::Field* f = campo(nome);
    return f ? f->asInteger() : 0;
  };
  auto texto = [&](const char* nome) {
    const data::Field* f = campo(nome);
    return f ? f->asString() : QString();
  };
  for (q.first(); !q.eof(); q.next()) {
    edocs::LinhaRomaneio l;
    l.sel = inteiro("SEL") == 1;
    l.id_nota_fiscal = double(inteiro("ID_NOTA_FISCAL"));
    l.sequencial_romaneio = inteiro("SEQUENCIAL_ROMANEIO");
    l.sequencial_pedido = inteiro("SEQUENCIAL_PEDIDO");
    l.sequencial_nota_saida = inteiro("SEQUENCIAL_NOTA_SAIDA");
    l.reentrega = texto("REENTREGA");
    l.qtde_reentrega = int(inteiro("QTDE_REENTREGA"));
    l.forma_emissao = int(inteiro("FORMA_EMISSAO"));
    // Without the column the date keeps the structure's default.
    if (const data::Field* f = campo("DATA_SAIDA_ENTRADA")) l.data_saida_entrada = f->asDate();
    l.codigo_empresa = int(inteiro("CODIGO_EMPRESA"));
    linhas << l;
  }
  // Ends on the first row and does not return to the clerk's row, unlike romaneiosPagina with its
  // bookmark.
  q.first();
  return linhas;
}

bool TF_eDoc::controlarDataFaturamentoRomaneio() {
  // True lets the operation go on. Unless the parameter is 1 nothing is examined and the rows are
  // not read.
  if (vParametroDataFaturamento != 1) return true;
  // Two spellings are accepted, tried in this order: 05/03/2024 and then 2024-03-05. If neither
  // fits, the invalid date is passed on and the rules deal with it.
  QDate data = QDate::fromString(vDataFaturamento, QStringLiteral("dd/MM/yyyy"));
  if (!data.isValid()) data = QDate::fromString(vDataFaturamento, Qt::ISODate);
  return edocs::controlarDataFaturamentoRomaneio(*this, linhasRomaneio(), data, vCodigoEmpresa);
}

// ---- JanelaEdoc ---------------------------------------------------------------------

data::Session& TF_eDoc::sessao() { return sessao_; }
edocs::LogProgresso& TF_eDoc::log() { return *RichProgresso; }

int TF_eDoc::formaEmissaoSelecionadaNFe() { return PainelModo->formaEmissaoSelecionadaNFe(); }
QString TF_eDoc::descricaoFormaEmissaoSelecionadaNFe() {
  return PainelModo->descricaoFormaEmissaoSelecionadaNFe();
}
QString TF_eDoc::motivoContingenciaSelecionado() {
  return PainelModo->motivoContingenciaSelecionado();
}

void TF_eDoc::consultarStatusServico() {
  // A 5860 installation never consults the service's status.
  if (codigoPais_ == 5860) return;
  PainelModo->consultarStatusServico();
}

// Either source is enough: the flag FormShow stored at opening or the panel's present state. A
// change in the panel while the window is open therefore counts at once.
bool TF_eDoc::semControle() { return FSemControle || PainelModo->semControle(); }

// The environment the last status showed (the manager panel's label).
QString TF_eDoc::textoAmbiente() {
  // Looks the label up by its object name among the window's descendants, so this text depends on
  // the panel keeping the name lblAmbiente. Without such a label the answer is empty.
  const auto* rotulo = findChild<QLabel*>(QStringLiteral("lblAmbiente"));
  return rotulo ? rotulo->text() : QString();
}

QString TF_eDoc::impressoraEdoc() { return painelImpressora_->impressoraSelecionadaEdoc(); }

// Reads the sales parameters again for the company in Q_Parametros, so a setting changed while the
// window is open takes effect. Q_ParametrosVendas stays open on that company; no row gives 0.
int TF_eDoc::naoEnviaTransporteIntermunicipal() {
  const double empresa = Q_Parametros->active() && !Q_Parametros->isEmpty()
                             ? Q_Parametros->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat()
                             : 0;
  Q_ParametrosVendas->close();
  Q_ParametrosVendas->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
  Q_ParametrosVendas->open();
  if (Q_ParametrosVendas->isEmpty()) return 0;
  return int(
      Q_ParametrosVendas->fieldByName(QStringLiteral("NAO_ENVIAR_TRANSP_OP_INTERMUN")).asInteger());
}

// ---- DialogosEdoc -------------------------------------------------------------------

void TF_eDoc::aviso(const QString& texto) { widgets::Dialogs::warning(texto); }
void TF_eDoc::erro(const QString& texto) { widgets::Dialogs::error(texto); }
void TF_eDoc::informacao(const QString& texto) { widgets::Dialogs::information(texto); }
// An empty title becomes the standard confirmation caption. Only the answer Yes gives true, so
// closing the box counts as a refusal.
bool TF_eDoc::pergunta(const QString& texto, const QString& titulo) {
  return widgets::Dialogs::message(
             widgets::MsgIcon::Confirmation,
             titulo.isEmpty() ? widgets::Dialogs::defaultCaption(widgets::MsgIcon::Confirmation)
                              : titulo,
             texto, widgets::MsgButtons::YesNo) == widgets::MsgResult::Yes;
}
