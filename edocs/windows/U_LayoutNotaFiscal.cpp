#include "edocs/windows/U_LayoutNotaFiscal.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/operations/PreImpresso.h"
#include "edocs/operations/SaidasNFe.h"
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

namespace {

void escondeBotao(QToolBar* barra, QToolButton* b) {
  for (QAction* a : barra->actions())
    if (barra->widgetForAction(a) == b) a->setVisible(false);
}

}  // namespace

// ---- the list -------------------------------------------------------------------------

TF_LayoutNotaFiscal::TF_LayoutNotaFiscal(QWidget* parent) : TF_EntryGrid5(parent) {
  setObjectName(QStringLiteral("F_LayoutNotaFiscal"));
  setWindowTitle(QStringLiteral("Layout Nota Fiscal"));
  resize(560, 420);

  MainTable->setSql(QStringList{QStringLiteral("SELECT l.*"),
                                QStringLiteral("  FROM zorva_fis.layout_nota_fiscal l"),
                                QStringLiteral(" ORDER BY l.id_layout_nota_fiscal")});
  UPD_MainTable->insertSql = QStringList{
      QStringLiteral("INSERT INTO zorva_fis.layout_nota_fiscal (id_layout_nota_fiscal, descricao)"),
      QStringLiteral("VALUES (:ID_LAYOUT_NOTA_FISCAL, :DESCRICAO)")};
  UPD_MainTable->modifySql =
      QStringList{QStringLiteral("UPDATE zorva_fis.layout_nota_fiscal SET descricao = :DESCRICAO"),
                  QStringLiteral(" WHERE id_layout_nota_fiscal = :OLD_ID_LAYOUT_NOTA_FISCAL")};
  UPD_MainTable->deleteSql =
      QStringList{QStringLiteral("DELETE FROM zorva_fis.layout_nota_fiscal"),
                  QStringLiteral(" WHERE id_layout_nota_fiscal = :OLD_ID_LAYOUT_NOTA_FISCAL")};
  MainTable->afterInsert = [](data::DataSet& q) {
    q.fieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"))
        .setValue(ProximoSequencial(QStringLiteral("ZORVA_FIS.SQ_LAYOUT_NOTA_FISCAL")));
  };

  cxGridLayout = new widgets::DbGrid(clientArea());
  cxGridLayout->setObjectName(QStringLiteral("cxGridLayout"));
  auto* leitura = new widgets::DataSource(MainTable, this);
  leitura->setReadOnly(true);
  cxGridLayout->setDataSource(leitura);
  cxGridLayout->setReadOnly(true);
  cxGridLayout->setColumns(
      {widgets::column(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"), QStringLiteral("Código"), 70),
       widgets::column(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320)});
  Grid = cxGridLayout;
  auto* l = new QVBoxLayout(clientArea());
  l->addWidget(cxGridLayout, 1);

  escondeBotao(ToolBar1, B_Localiza);
  escondeBotao(ToolBar1, B_Print);
  Imprime1->setVisible(false);

  connect(B_Novo, &QToolButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_NovoClick(); }); });
  connect(cxGridLayout, &QAbstractItemView::doubleClicked, this,
          [this] { widgets::guarded(this, [this] { B_AlteraClick(); }); });

  F_LayoutNotaFiscalDetalhe = new TF_LayoutNotaFiscalDetalhe(DS_MainTable, this);
}

TF_LayoutNotaFiscal::~TF_LayoutNotaFiscal() = default;

void TF_LayoutNotaFiscal::FormShow() {
  TF_EntryGrid5::FormShow();
  MainTable->close();
  MainTable->open();
}

void TF_LayoutNotaFiscal::B_NovoClick() { F_LayoutNotaFiscalDetalhe->NovoRegistro(*MainTable); }

void TF_LayoutNotaFiscal::B_AlteraClick() {
  TF_EntryGrid5::B_AlteraClick();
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
    : TF_DetailGrid5(parent) {
  setObjectName(QStringLiteral("F_LayoutNotaFiscalDetalhe"));
  setWindowTitle(QStringLiteral("Detalhes Layout Nota Fiscal"));
  resize(520, 220);
  QWidget* a = clientArea();
  auto* v = new QVBoxLayout(a);
  auto* f = new QFormLayout;
  DBTextCodigo = new widgets::DbText(a);
  DBTextCodigo->setObjectName(QStringLiteral("DBTextCodigo"));
  DBTextCodigo->bind(ds, QStringLiteral("ID_LAYOUT_NOTA_FISCAL"));
  f->addRow(QStringLiteral("Código"), DBTextCodigo);
  DBEditDescricao = new widgets::DbEdit(a);
  DBEditDescricao->setObjectName(QStringLiteral("DBEditDescricao"));
  DBEditDescricao->bind(ds, QStringLiteral("DESCRICAO"));
  DBEditDescricao->setMaxLength(40);
  f->addRow(QStringLiteral("Descrição"), DBEditDescricao);
  v->addLayout(f);
  GroupBoxLayout = new QGroupBox(QStringLiteral("Layout"), a);
  GroupBoxLayout->setObjectName(QStringLiteral("GroupBoxLayout"));
  auto* g = new QHBoxLayout(GroupBoxLayout);
  B_AbrirArquivo = new QPushButton(QStringLiteral("A&brir Arquivo"), GroupBoxLayout);
  B_AbrirArquivo->setObjectName(QStringLiteral("B_AbrirArquivo"));
  g->addWidget(B_AbrirArquivo);
  g->addStretch(1);
  v->addWidget(GroupBoxLayout);
  v->addStretch(1);
  FirstTabField = DBEditDescricao;
  connect(B_AbrirArquivo, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_AbrirArquivoClick(); }); });
}

TF_LayoutNotaFiscalDetalhe::~TF_LayoutNotaFiscalDetalhe() = default;

data::Session& TF_LayoutNotaFiscalDetalhe::sessao() const { return MainTable->session(); }

void TF_LayoutNotaFiscalDetalhe::B_AbrirArquivoClick() {
  ExecutaOnExit();
  // A row cannot be stored without its description: it is asked for before the save.
  if (MainTable->fieldByName(QStringLiteral("DESCRICAO")).asString().trimmed().isEmpty()) {
    widgets::Dialogs::error(
        QStringLiteral("É necessário preencher o campo Descrição! Por favor, verifique!"));
    return;
  }
  const data::DataSetState estado = MainTable->state();
  if (estado == data::DataSetState::Insert || estado == data::DataSetState::Edit) {
    Grava();
    MainTable->edit();
  }
  DesignReport();
}

edocs::LayoutNotaFiscal TF_LayoutNotaFiscalDetalhe::layoutNovo() {
  edocs::LayoutNotaFiscal l;
  l.itens = edocs::BandaItens();
  return l;
}

void TF_LayoutNotaFiscalDetalhe::DesignReport() {
  data::Session& s = sessao();
  const double id = MainTable->fieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL")).asFloat();
  const edocs::CatalogoCamposLayout catalogo = edocs::catalogoCamposLayout(s);
  const edocs::RegistroLayout registro = edocs::lerRegistroLayout(s, id);
  edocs::LayoutNotaFiscal layout = layoutNovo();
  if (!registro.layout.trimmed().isEmpty()) {
    try {
      layout = edocs::lerLayout(registro.layout, catalogo);
    } catch (const edocs::ErroLayout& e) {
      widgets::Dialogs::error(e.mensagem());
      return;
    }
  }
  TF_LayoutNotaFiscalDesigner designer(layout, catalogo, this);
  designer.aoSalvar = [&s, id](const QByteArray& documento) { gravarDocumento(s, id, documento); };
  designer.aoImprimir = [](const edocs::LayoutNotaFiscal& l) { imprimirModelo(l); };
  designer.aoVisualizar = [&s, id, &designer](const edocs::LayoutNotaFiscal& l) {
    const double nota = edocs::notaParaVisualizacao(s, id);
    if (nota <= 0) {
      widgets::Dialogs::warning(
          QStringLiteral("Nenhuma nota fiscal de categoria que utilize este layout!"));
      return;
    }
    edocs::FontesDadosLayout fontes(s);
    fontes.abrir(nota);
    frame::PreviewReport(edocs::montarDocumento(l, *fontes.Q_NotaFiscal, *fontes.Q_ItemNota,
                                                fontes.Q_Imprime_Comprovante_Retencao),
                         &designer);
  };
  designer.setWindowState(Qt::WindowMaximized);
  RB_Designer = &designer;
  designer.exec();
  RB_Designer = nullptr;
}

void TF_LayoutNotaFiscalDetalhe::gravarDocumento(data::Session& s, double id,
                                                 const QByteArray& documento) {
  data::Transaction tx(s);
  s.execOne(QStringLiteral("UPDATE zorva_fis.layout_nota_fiscal SET layout = $1"
                           " WHERE id_layout_nota_fiscal = $2"),
            {{QString::fromUtf8(documento)}, {id, data::FieldType::Float}});
  tx.commit();
}

void TF_LayoutNotaFiscalDetalhe::imprimirModelo(const edocs::LayoutNotaFiscal& l) {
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
