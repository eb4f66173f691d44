/*
 * Maintains the invoice layouts through a list, an editor form and a modal designer. List and
 * editor work on one dataset, MainTable: the list passes it to the editor, whose controls are
 * bound to its data source. The layout document takes another path: it is read and written by the
 * row's id through the session, beside the dataset. For that reason the row has to be stored
 * before the designer opens. The designer knows nothing of the database or the printer and reaches
 * them through the three callbacks set in DesignReport.
 */
#include "edocs/windows/U_LayoutNotaFiscal.h"

#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/operations/PreImpresso.h"
#include "edocs/operations/SaidasNFe.h"
#include "edocs/rules/RegrasLayoutNotaFiscal.h"
#include "edocs/windows/MostraMensagem.h"
#include "edocs/windows/U_LayoutNotaFiscalDesigner.h"
#include "frame/Arquivos.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/bases/U_Relatorio_Default.h"
#include "platform/reports/Renderer.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/SilentAbort.h"
#include "ui_U_LayoutNotaFiscal.h"
#include "ui_U_LayoutNotaFiscalDetalhe.h"

namespace {

// A widget placed in a QToolBar is shown and hidden through the action that wraps it; hiding the
// button itself has no lasting effect. A button that is not on the bar matches no action and
// nothing happens.
void escondeBotao(QToolBar* barra, QToolButton* b) {
  for (QAction* a : barra->actions())
    if (barra->widgetForAction(a) == b) a->setVisible(false);
}

}  // namespace

// ---- the list -------------------------------------------------------------------------

TF_LayoutNotaFiscal::TF_LayoutNotaFiscal(QWidget* parent)
    : TF_EntryGrid5(parent), ui(std::make_unique<Ui::TF_LayoutNotaFiscal>()) {
  setObjectName(QStringLiteral("F_LayoutNotaFiscal"));
  setWindowTitle(QStringLiteral("Layout Nota Fiscal"));
  resize(560, 420);

  const edocs::SqlLayouts sql = edocs::sqlLayouts();
  MainTable->setSql(sql.consulta);
  UPD_MainTable->insertSql = sql.insere;
  UPD_MainTable->modifySql = sql.altera;
  UPD_MainTable->deleteSql = sql.exclui;
  // The key is drawn as soon as the row is inserted, not when it is stored, so the editor can show
  // the code and the designer can address the row by it.
  MainTable->afterInsert = [](data::DataSet& q) {
    q.fieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"))
        .setValue(ProximoSequencial(edocs::sequenciaLayout()));
  };

  ui->setupUi(clientArea());
  cxGridLayout = ui->cxGridLayout;
  // The grid gets a read-only data source of its own over the same dataset, so rows cannot be
  // changed in the list, while DS_MainTable stays writable for the editor.
  auto* leitura = new widgets::DataSource(MainTable, this);
  leitura->setReadOnly(true);
  cxGridLayout->setDataSource(leitura);
  cxGridLayout->setReadOnly(true);
  cxGridLayout->setColumns(
      {widgets::column(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"), QStringLiteral("Código"), 70),
       widgets::column(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320)});
  Grid = cxGridLayout;

  escondeBotao(ToolBar1, B_Localiza);
  escondeBotao(ToolBar1, B_Print);
  Imprime1->setVisible(false);

  // B_NovoClick does not override a base method, so its button is connected here.
  connect(B_Novo, &QToolButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_NovoClick(); }); });
  connect(cxGridLayout, &QAbstractItemView::doubleClicked, this,
          [this] { widgets::guarded(this, [this] { B_AlteraClick(); }); });

  // Built after the dataset is set up, since the editor binds its controls to DS_MainTable at
  // once. The list is its parent and deletes it.
  F_LayoutNotaFiscalDetalhe = new TF_LayoutNotaFiscalDetalhe(DS_MainTable, this);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type. The editor's destructor is here for the same reason.
TF_LayoutNotaFiscal::~TF_LayoutNotaFiscal() = default;

void TF_LayoutNotaFiscal::FormShow() {
  TF_EntryGrid5::FormShow();
  // Closing and reopening runs the query again, so each showing of the list starts from the stored
  // rows.
  MainTable->close();
  MainTable->open();
}

void TF_LayoutNotaFiscal::B_NovoClick() { F_LayoutNotaFiscalDetalhe->NovoRegistro(*MainTable); }

void TF_LayoutNotaFiscal::B_AlteraClick() {
  TF_EntryGrid5::B_AlteraClick();
  // With no open dataset or no row there is nothing to pass to the editor. The same guard protects
  // the deletion.
  if (!MainTable->active() || MainTable->isEmpty()) return;
  F_LayoutNotaFiscalDetalhe->AlteraRegistro(*MainTable);
}

void TF_LayoutNotaFiscal::B_ExcluiClick() {
  TF_EntryGrid5::B_ExcluiClick();
  if (!MainTable->active() || MainTable->isEmpty()) return;
  F_LayoutNotaFiscalDetalhe->ExcluiRegistro(*MainTable);
}

// ---- the editor -----------------------------------------------------------------------

TF_LayoutNotaFiscalDetalhe::TF_LayoutNotaFiscalDetalhe(widgets::DataSource* ds, QWidget* parent)
    : TF_DetailGrid5(parent), ui(std::make_unique<Ui::TF_LayoutNotaFiscalDetalhe>()) {
  setObjectName(QStringLiteral("F_LayoutNotaFiscalDetalhe"));
  setWindowTitle(QStringLiteral("Detalhes Layout Nota Fiscal"));
  resize(520, 220);
  ui->setupUi(clientArea());
  DBTextCodigo = ui->DBTextCodigo;
  DBEditDescricao = ui->DBEditDescricao;
  GroupBoxLayout = ui->GroupBoxLayout;
  B_AbrirArquivo = ui->B_AbrirArquivo;
  DBTextCodigo->bind(ds, QStringLiteral("ID_LAYOUT_NOTA_FISCAL"));
  DBEditDescricao->bind(ds, QStringLiteral("DESCRICAO"));
  FirstTabField = DBEditDescricao;
  connect(B_AbrirArquivo, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_AbrirArquivoClick(); }); });
}

TF_LayoutNotaFiscalDetalhe::~TF_LayoutNotaFiscalDetalhe() = default;

// The session comes from the dataset being edited, so layout documents go to the same database as
// their rows.
data::Session& TF_LayoutNotaFiscalDetalhe::sessao() const { return MainTable->session(); }

void TF_LayoutNotaFiscalDetalhe::B_AbrirArquivoClick() {
  ExecutaOnExit();
  const data::DataSetState estado = MainTable->state();
  // The rule receives the description and whether the row is being inserted or edited. It answers
  // with a refusal, with a request to store the row first, or with neither, in which case the
  // designer opens directly.
  const edocs::DecisaoAbrirLayout d = edocs::decideAbrirLayout(
      MainTable->fieldByName(QStringLiteral("DESCRICAO")).asString(),
      estado == data::DataSetState::Insert || estado == data::DataSetState::Edit);
  if (d.recusa) {
    edocs::mostraMensagem(*d.recusa);
    return;
  }
  if (d.gravarAntes) {
    // The designer saves by row id, which needs a stored row, so the pending one is posted first.
    // edit() then returns the dataset to editing, so the form can go on changing the row.
    Grava();
    MainTable->edit();
  }
  DesignReport();
}

edocs::LayoutNotaFiscal TF_LayoutNotaFiscalDetalhe::layoutNovo() {
  edocs::LayoutNotaFiscal l;
  // Without this assignment the optional band stays empty and the designer would open with its
  // items controls switched off.
  l.itens = edocs::BandaItens();
  return l;
}

void TF_LayoutNotaFiscalDetalhe::DesignReport() {
  data::Session& s = sessao();
  const double id = MainTable->fieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL")).asFloat();
  const edocs::CatalogoCamposLayout catalogo = edocs::catalogoCamposLayout(s);
  // The document is read afresh by id, so reopening the designer shows what was last saved.
  const edocs::RegistroLayout registro = edocs::lerRegistroLayout(s, id);
  edocs::LayoutNotaFiscal layout = layoutNovo();
  // A blank document means the row has no layout yet and keeps the new one made above. A document
  // that cannot be read stops here, so the designer does not open on an empty form that a save
  // would write over the stored one.
  if (!registro.layout.trimmed().isEmpty()) {
    try {
      layout = edocs::lerLayout(registro.layout, catalogo);
    } catch (const edocs::ErroLayout& e) {
      widgets::Dialogs::error(e.mensagem());
      return;
    }
  }
  TF_LayoutNotaFiscalDesigner designer(layout, catalogo, this);
  // The callbacks hold references to the session and to the designer, both local names of this
  // method. That holds because exec() does not return until the designer is closed.
  designer.aoSalvar = [&s, id](const QByteArray& documento) { gravarDocumento(s, id, documento); };
  designer.aoImprimir = [](const edocs::LayoutNotaFiscal& l) { imprimirModelo(l); };
  designer.aoVisualizar = [&s, id, &designer](const edocs::LayoutNotaFiscal& l) {
    const double nota = edocs::notaParaVisualizacao(s, id);
    // The rule judges the invoice found for this layout; when it refuses, its message is shown and
    // no data source is opened.
    if (const auto recusa = edocs::recusaVisualizacaoLayout(nota)) {
      edocs::mostraMensagem(*recusa);
      return;
    }
    // The data sources have to stay alive while montarDocumento reads the queries, hence the local
    // object that lasts to the end of the callback.
    edocs::FontesDadosLayout fontes(s);
    fontes.abrir(nota);
    frame::PreviewReport(edocs::montarDocumento(l, *fontes.Q_NotaFiscal, *fontes.Q_ItemNota,
                                                fontes.Q_Imprime_Comprovante_Retencao),
                         &designer);
  };
  designer.setWindowState(Qt::WindowMaximized);
  RB_Designer = &designer;
  designer.exec();
  // The designer is a local object, so the pointer is cleared before it goes out of scope and is
  // non-null only while the window is open.
  RB_Designer = nullptr;
}

void TF_LayoutNotaFiscalDetalhe::gravarDocumento(data::Session& s, double id,
                                                 const QByteArray& documento) {
  edocs::gravarDocumentoLayout(s, id, documento);
}

void TF_LayoutNotaFiscalDetalhe::imprimirModelo(const edocs::LayoutNotaFiscal& l) {
  // The folder and the PDF in it are removed when `pasta` goes out of scope, whether the printing
  // succeeds or fails. The file is therefore gone once this method returns.
  QTemporaryDir pasta(QDir(PastaTemporaria()).filePath(QStringLiteral("formularios-XXXXXX")));
  const QString arquivo = pasta.filePath(QStringLiteral("modelo.pdf"));
  reports::writePdf(edocs::documentoModelo(l), arquivo, {QStringLiteral("Layout Nota Fiscal")});
  try {
    // Print-system queue names hold no blanks.
    edocs::imprimirFormulario(
        arquivo, edocs::midiaFormulario(l.largura, l.altura),
        QString(kImpressoraDesigner).replace(QLatin1Char(' '), QLatin1Char('_')));
  } catch (const edocs::ErroSaida& e) {
    widgets::Dialogs::error(e.mensagem());
  }
}
