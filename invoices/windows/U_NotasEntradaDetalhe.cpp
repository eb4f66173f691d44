/*
 * Edits one incoming invoice in a tabbed window: the header is the current row of a query handed
 * in by the opener, and child lists hold its items, taxes, freight links, cost lines and payable
 * titles. The constructor builds queries, bindings and grids once; FormShow then reads the
 * settings, has DecideLayout turn the invoice into a LayoutNota and applies it before opening the
 * lists that depend on it. Rules sit in free functions that return decisions, which the window
 * carries out, stopping the running step with SilentAbort on a refusal. Work that touches the
 * header and derived rows goes through ed::save with a callback, so it is stored together, after
 * which the header is put back in editing. Flags such as alterou_tributacao and the pair
 * v_AlterouQuery and v_ConfirmaAlteracao carry what one step did to a later one.
 */
#include "invoices/windows/U_NotasEntradaDetalhe.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_RotinasInterface.h"
#include "invoices/hooks/EditorItemEstoque.h"
#include "invoices/hooks/EditorOutrosItens.h"
#include "invoices/windows/BuscaCampo.h"
#include "invoices/rules/NotasEntradaCampos.h"
#include "invoices/windows/NotasEntradaCompras.h"
#include "invoices/rules/NotasEntradaCusto.h"
#include "invoices/windows/NotasEntradaDevolucao.h"
#include "invoices/rules/NotasEntradaImpostos.h"
#include "invoices/windows/NotasEntradaItens.h"
#include "invoices/windows/NotasEntradaOutrosItens.h"
#include "invoices/windows/NotasEntradaRateio.h"
#include "invoices/windows/NotasEntradaRegras.h"
#include "invoices/rules/NotasEntradaTitulos.h"
#include "invoices/rules/NotasEntradaVerificacao.h"
#include "invoices/hooks/TitulosNota.h"
#include "invoices/windows/U_Consulta_Divergencia_Detalhe.h"
#include "invoices/windows/U_NotasEntradaDetalheCusto.h"
#include "invoices/windows/U_NotasEntradaDetalheOutrosImpostos.h"
#include "invoices/windows/U_NotasEntradaDetalheTributacao.h"
#include "invoices/windows/U_NotasEntradaFrete.h"
#include "invoices/windows/VistaControle.h"
#include "invoices/windows/VistaMemoria.h"
#include "ui_U_NotasEntradaDetalhe.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"
#include "platform/money/Money.h"

// QPointer falls back to null when the window is destroyed, so users of this global must test it
// before each use. The constructor does not assign it.
QPointer<TF_NotasEntradaDetalhe> F_NotasEntradaDetalhe;

namespace ed = frame::editor;
using widgets::FieldState;

namespace {

// Key column of the header. Its value is read from the current row at each use, not kept in the
// window, because the same window serves one invoice after another.
const QString kChave = QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");

// The configuration a visit reads, in one round trip (a null value as 0 / not set).
const QStringList kConfiguracaoVisita{
    QStringLiteral("GERAR_ITEM_ENTRADA"),           QStringLiteral("plano_contas_unificado"),
    QStringLiteral("Documento_Nota_Entrada"),       QStringLiteral("VISUALIZA_NUMERO_COMPLEMENTO"),
    QStringLiteral("Utiliza_Objeto_Custo_Entrada"), QStringLiteral("Data_Sistema_Custo_NE"),
    QStringLiteral("CODIGO_PAIS_EMPRESA")};

// Null and a stored 0 give the same result, as does text that is not a number. Where the mere
// presence of a setting matters, the caller has to test isNull itself, as FormShow does for the
// cost system's date.
int configuracao(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

// The box layout that holds `w` directly, searched from its parent's layout.
QBoxLayout* layoutDe(QLayout* l, QWidget* w) {
  // A layout item that holds a widget or a spacer has no layout of its own, so the recursion
  // arrives here with null and goes on to the next item.
  if (!l) return nullptr;
  // The cast gives null when the direct holder is another kind of layout, a grid for instance;
  // ordenaPorPosicao then leaves the row as designed.
  if (l->indexOf(w) >= 0) return qobject_cast<QBoxLayout*>(l);
  for (int i = 0; i < l->count(); ++i)
    if (QBoxLayout* b = layoutDe(l->itemAt(i)->layout(), w)) return b;
  return nullptr;
}

// Places widgets that share a row in the order of their left positions.
void ordenaPorPosicao(QVector<QPair<QWidget*, int>> pecas) {
  // An empty list or a widget without a parent has no row to rearrange. The first widget alone
  // selects the layout; the others are checked against it below.
  if (pecas.isEmpty() || !pecas[0].first->parentWidget()) return;
  QBoxLayout* l = layoutDe(pecas[0].first->parentWidget()->layout(), pecas[0].first);
  if (!l) return;
  // Starts above any real index and drops to the smallest one of the group, where the sorted run
  // is put back. With widgets at 3, 4 and 5 it ends at 3, and they return to 3, 4 and 5 in their
  // new order. Nothing is moved until the whole group has been found in this layout.
  int inicio = l->count();
  for (const auto& p : pecas) {
    const int i = l->indexOf(p.first);
    if (i < 0) return;  // not all in one row: leave the design's order
    inicio = std::min(inicio, i);
  }
  // Sorts by the given left position only; those numbers decide the order and are not used as
  // coordinates. Equal positions have no guaranteed order, since std::sort is not stable.
  std::sort(pecas.begin(), pecas.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  // All are taken out before the first is put back. Items before the smallest index do not move,
  // so it stays valid as the insertion point. removeWidget neither deletes nor hides the widget,
  // which keeps its parent in between.
  for (const auto& p : pecas) l->removeWidget(p.first);
  for (int i = 0; i < pecas.size(); ++i) l->insertWidget(inicio + i, pecas[i].first);
}

// Sets the whole look of a field and not just its enabled flag, so aplicaLayout, the access key
// and the entry date get the same appearance for the same state.
void estadoCampo(QWidget* w, bool habilitado) {
  widgets::applyFieldState(w, habilitado ? FieldState::Editable : FieldState::Disabled);
}

// SomenteLeitura is the one value that disables the children; any other enables them. The caller
// runs it for every invoice shown, because the window is reused and keeps the state of the
// previous one.
void estadoFilhos(QWidget* container, EstadoFilhos estado) {
  // The design has these controls editable: "as designed" undoes what an earlier
  // invoice made read-only.
  HabilitaControlesFilhos(container, estado != EstadoFilhos::SomenteLeitura);
}

// The object name is more than a label: aplicaLayout finds some of these actions by it to enable
// or disable them, and a name that no longer matches is skipped there without an error.
QAction* itemMenu(QMenu* menu, const char* nome, const QString& texto,
                  const QKeySequence& tecla = {}) {
  QAction* a = menu->addAction(texto);
  a->setObjectName(QString::fromLatin1(nome));
  if (!tecla.isEmpty()) {
    a->setShortcut(tecla);
    // With this context the key works only while a widget holding the action has the focus.
    // Insert, Return and Ctrl+Delete are used by more than one grid, so a window-wide shortcut
    // would be ambiguous. The callers therefore also add the action to their grid; being in the
    // menu is not enough for the key to work there.
    a->setShortcutContext(Qt::WidgetShortcut);
  }
  return a;
}

}  // namespace

// --- creation and release -------------------------------------------------------------

TF_NotasEntradaDetalhe::TF_NotasEntradaDetalhe(widgets::DataSource* dsNota, QWidget* parent)
    : TF_DetailGrid2(parent),
      DS_Nota_Entrada(dsNota),
      ui(std::make_unique<Ui::TF_NotasEntradaDetalhe>()) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalhe"));
  setWindowTitle(QStringLiteral("Detalhes Nota Entrada"));
  resize(1000, 700);
  ui->setupUi(clientArea());

  // These members are aliases of widgets owned by the widget tree. They are valid only after
  // setupUi and must not be deleted through these pointers.
  PageControl1 = ui->PageControl1;
  TabSheet1 = ui->TabSheet1;
  TabSheet2 = ui->TabSheet2;
  TabSheet3 = ui->TabSheet3;
  TabSheet4 = ui->TabSheet4;
  TabSheet5 = ui->TabSheet5;
  TabSheet6 = ui->TabSheet6;
  TabSheet7 = ui->TabSheet7;
  TabSheet8 = ui->TabSheet8;
  TabSheet9 = ui->TabSheet9;
  TabSheet10 = ui->TabSheet10;
  DBEdit1 = ui->DBEdit1;
  // The supplier's or customer's tax id is typed as digits and shown punctuated.
  DBEdit1->formatShown = &notas_entrada::FormataCnpjCpf;
  DBEdit4 = ui->DBEdit4;
  DBEdit5 = ui->DBEdit5;
  b_empresa = ui->b_empresa;
  DBEdit28 = ui->DBEdit28;
  DBEdit39 = ui->DBEdit39;
  DBEdit46 = ui->DBEdit46;
  DBEdit47 = ui->DBEdit47;
  SpeedButton7 = ui->SpeedButton7;
  DBEdit_ChaveAcessoNFe = ui->DBEdit_ChaveAcessoNFe;
  {
    // Wide enough for the key as the list's mask shows it (44 digits and 10 literals).
    const QString amostra = widgets::maskedText(
        notas_entrada::TraduzMascara(QString::fromLatin1(notas_entrada::MascaraChaveAcesso))
            .inputMask,
        QString(44, QLatin1Char('8')));
    // The width is measured in the font the field has at this moment, with 16 pixels added.
    // Changing the font afterwards would need the measurement repeated.
    DBEdit_ChaveAcessoNFe->setMinimumWidth(
        DBEdit_ChaveAcessoNFe->fontMetrics().horizontalAdvance(amostra) + 16);
  }
  DBGrid9 = ui->DBGrid9;
  Edit2 = ui->Edit2;
  Label39 = ui->Label39;

  // The design hides "Novo" on this window.
  for (QAction* a : ToolBar1->actions())
    if (ToolBar1->widgetForAction(a) == B_Novo) a->setVisible(false);
  Novo1->setVisible(false);

  // The order matters: the field bindings and the grids take the data sources created by
  // criaConsultas, and criaConsultas itself touches buttons of the form, so setupUi has to come
  // before it. Nothing is opened here; the rows come with FormShow.
  criaConsultas();
  ligaCampos();
  ligaBuscas();
  montaGrades();

  // The divergences page is not shown by anything.
  mostraPagina(TabSheet6, false);
  // Page changes made by code raise mudandoPagina_, so the lists are read again only for a page
  // the user picks. Handlers in this window leave by throwing after a refusal, which Qt's signal
  // delivery does not support, so the slot runs its handler through frame::guarded; new slots need
  // the same.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
    if (mudandoPagina_ == 0) frame::guarded([this, i] { PageControl1Change(i); });
  });

  // Sub-editors of the pages' rows, kept for the window's life.
  F_NotasEntradaFrete = new TF_NotasEntradaFrete(this);
  F_NotasEntradaFrete->SetDataSource(DS_Frete_Nota);
  F_Consulta_Divergencia_Detalhe = new TF_Consulta_Divergencia_Detalhe(this);
  // Created now because the handlers of Q_Item_Entrada only look at editorItem_ and do not create
  // it; this way they find it from the first opening. Without an installed factory it stays null
  // and they do without it, and b_modifica_itemClick asks for it again later.
  editorItemEstoque();
}

// An exception that leaves a destructor ends the program, so whatever the call to the database
// throws is swallowed here.
TF_NotasEntradaDetalhe::~TF_NotasEntradaDetalhe() {
  // The session's supplies flag goes with the window; a session already gone (or
  // failing now) has nothing left to clear.
  try {
    if (DataModule_Library && DataModule_Library->Database1 &&
        DataModule_Library->Database1->connected())
      ::SetarNotaSuprimento(db(), 0);
  } catch (...) {
  }
  // The editors go while the data sources and the members of this window still exist; left to Qt
  // they would go with the other children, after the members. Deleting a null pointer does
  // nothing, and a deleted child takes itself off its parent's list, so none is freed twice.
  delete F_NotasEntradaFrete.data();
  delete F_Consulta_Divergencia_Detalhe.data();
  editorItem_.reset();
  editorDevolucao_.reset();
  outrosItens_.reset();
}

// The header query: MainTable when one is set, otherwise the data set of the source given to the
// constructor. The static_cast is unchecked, so that source must have a data set and it must be a
// data::Query. Callers ask again rather than store the reference, because the title windows can
// leave MainTable changed until it is restored.
data::Query& TF_NotasEntradaDetalhe::nota() const {
  if (MainTable) return *MainTable;
  return *static_cast<data::Query*>(DS_Nota_Entrada->dataSet());
}

data::Session& TF_NotasEntradaDetalhe::db() const { return *DataModule_Library->Database1; }

// Each query, update object and source is a child of the window and is freed with it. The Prepara
// functions must run before the liga functions: the latter keep an afterOpen handler already
// present and call it from their own, so a handler set later would replace the wrapper and the
// buttons would stop following the rows.
void TF_NotasEntradaDetalhe::criaConsultas() {
  data::Session& s = db();
  auto consulta = [&](const char* nome) {
    auto* q = new data::Query(s, this);
    q->setObjectName(QString::fromLatin1(nome));
    return q;
  };
  auto fonte = [this](data::Query* q, const char* nome) {
    auto* d = new widgets::DataSource(q, this);
    d->setObjectName(QString::fromLatin1(nome));
    return d;
  };
  auto atualizacao = [this](const char* nome) {
    auto* u = new data::UpdateSql(this);
    u->setObjectName(QString::fromLatin1(nome));
    return u;
  };

  Q_Parametros = consulta("Q_Parametros");
  PreparaParametros(*Q_Parametros);

  Q_Ordem_Compra_Entregue = consulta("Q_Ordem_Compra_Entregue");
  Upd_Ordem_Compra_Entregue = atualizacao("Upd_Ordem_Compra_Entregue");
  PreparaOrdemCompraEntregue(*Q_Ordem_Compra_Entregue, *Upd_Ordem_Compra_Entregue);
  Q_Ordem_Compra_Entregue->afterOpen = [](data::DataSet& d) { FormataOrdemCompraEntregue(d); };
  // Aplica throws on a refusal, and leaving beforePost by an exception is what stops the post. The
  // issue-date setting is read for the category the header has at that moment, so a category
  // changed during the visit counts.
  Q_Ordem_Compra_Entregue->beforePost = [this](data::DataSet&) {
    Aplica(VerificaOrdemCompraEntregue(*Q_Ordem_Compra_Entregue, nota(), db(),
                                       validar_emissao_compra()));
  };

  Q_Frete_Nota = consulta("Q_Frete_Nota");
  Upd_Frete_Nota = atualizacao("Upd_Frete_Nota");
  PreparaFreteNota(*Q_Frete_Nota, *Upd_Frete_Nota);
  // Runs at each opening, also after the freight editor has closed, so the button follows the rows
  // just read rather than those of the previous invoice.
  Q_Frete_Nota->afterOpen = [this](data::DataSet& d) {
    FormataFreteNota(d);
    ui->b_modifica_frete->setEnabled(FreteNotaModificavel(d));
  };
  DS_Frete_Nota = fonte(Q_Frete_Nota, "DS_Frete_Nota");

  Q_UF = consulta("Q_UF");
  PreparaEstados(*Q_UF);
  DS_UF = fonte(Q_UF, "DS_UF");
  Q_UF_Destino = consulta("Q_UF_Destino");
  PreparaEstados(*Q_UF_Destino);
  DS_UF_Destino = fonte(Q_UF_Destino, "DS_UF_Destino");

  Q_ModalidadeFrete = consulta("Q_ModalidadeFrete");
  DS_ModalidadeFrete = fonte(Q_ModalidadeFrete, "DS_ModalidadeFrete");

  qryTipoLigacao = consulta("qryTipoLigacao");
  PreparaTiposLigacao(*qryTipoLigacao);
  dsTipoLigacao = fonte(qryTipoLigacao, "dsTipoLigacao");
  qryGrupoTensao = consulta("qryGrupoTensao");
  PreparaGruposTensao(*qryGrupoTensao);
  dsGrupoTensao = fonte(qryGrupoTensao, "dsGrupoTensao");

  Q_Compra = consulta("Q_Compra");
  PreparaDivergencias(*Q_Compra);
  DS_Compra = fonte(Q_Compra, "DS_Compra");

  Q_DistribuicaoCusto = consulta("Q_DistribuicaoCusto");
  Upd_DistribuicaoCusto = atualizacao("Upd_DistribuicaoCusto");
  PreparaDistribuicaoCusto(*Q_DistribuicaoCusto, *Upd_DistribuicaoCusto);
  DS_DistribuicaoCusto = fonte(Q_DistribuicaoCusto, "DS_DistribuicaoCusto");

  Q_Total_Custo = consulta("Q_Total_Custo");
  PreparaTotalCusto(*Q_Total_Custo);
  DS_Total_Custo = fonte(Q_Total_Custo, "DS_Total_Custo");

  Q_Item_Entrada = consulta("Q_Item_Entrada");
  Upd_Item_Entrada = atualizacao("Upd_Item_Entrada");
  PreparaItemEntrada(*Q_Item_Entrada, *Upd_Item_Entrada);
  DS_Item_Entrada = fonte(Q_Item_Entrada, "DS_Item_Entrada");
  ligaItemEntrada();

  Q_ItemNotaServico = consulta("Q_ItemNotaServico");
  Upd_ItemNota = atualizacao("Upd_ItemNota");
  PreparaItemNotaServico(*Q_ItemNotaServico, *Upd_ItemNota);
  DS_ItemNotaServico = fonte(Q_ItemNotaServico, "DS_ItemNotaServico");

  Q_ItemEspecieNota = consulta("Q_ItemEspecieNota");
  Upd_ItemEspecieNota = atualizacao("Upd_ItemEspecieNota");
  PreparaItemEspecieNota(*Q_ItemEspecieNota, *Upd_ItemEspecieNota);
  DS_ItemEspecieNota = fonte(Q_ItemEspecieNota, "DS_ItemEspecieNota");
  ligaOutrosItens();

  Q_Item_Devolucao = consulta("Q_Item_Devolucao");
  Upd_Item_Devolucao = atualizacao("Upd_Item_Devolucao");
  PreparaItemDevolucao(*Q_Item_Devolucao, *Upd_Item_Devolucao);
  DS_Item_Devolucao = fonte(Q_Item_Devolucao, "DS_Item_Devolucao");
  ligaItemDevolucao();

  Q_ItemNFe = consulta("Q_ItemNFe");
  PreparaItemNFe(*Q_ItemNFe);

  Q_Grid_Tributacao = consulta("Q_Grid_Tributacao");
  UPD_grid_Tributacao = atualizacao("UPD_grid_Tributacao");
  PreparaGridTributacao(*Q_Grid_Tributacao, *UPD_grid_Tributacao);
  DS_Grid_Tributacao = fonte(Q_Grid_Tributacao, "ds_grid_tributacao");

  Q_Outra_Tributacao = consulta("Q_Outra_Tributacao");
  Upd_Outra_Tributacao = atualizacao("Upd_Outra_Tributacao");
  PreparaOutraTributacao(*Q_Outra_Tributacao, *Upd_Outra_Tributacao);
  DS_Outra_Tributacao = fonte(Q_Outra_Tributacao, "DS_Outra_Tributacao");
  ligaTributacao();
  criaTitulos();
}

// The tax lists' steps: a posted tax line gets its texts and marks the visit; the
// other taxes' commands follow their rows; a new other-tax line gets its key.
void TF_NotasEntradaDetalhe::ligaTributacao() {
  // The flag is read by FormClose, which then validates the invoice's taxes. It is raised before
  // the row is stored, so a post that fails afterwards still leads to that validation.
  Q_Grid_Tributacao->beforePost = [this](data::DataSet& linha) {
    alterou_tributacao = true;
    TextosTributacao(linha);
  };
  Q_Outra_Tributacao->afterOpen = [this](data::DataSet& ds) {
    FormataOutraTributacao(ds);
    habilitaOutraTributacao();
  };
  // Closing counts as well as opening: between a close and the next open there is no row, and the
  // button must not stay enabled from the earlier list.
  Q_Outra_Tributacao->afterClose = [this](data::DataSet&) { habilitaOutraTributacao(); };
  Q_Outra_Tributacao->afterInsert = [this](data::DataSet& linha) {
    IniciaOutraTributacao(linha, nota().fieldByName(kChave).value());
  };
}

// "Modifica" needs a row, besides what the invoice's layout allows.
void TF_NotasEntradaDetalhe::habilitaOutraTributacao() {
  // Rows and layout change at different moments, so both are combined here and this is called
  // after either changes. It reads layout_, which aplicaLayout must have stored first. The add
  // button is not touched, since adding works on an empty list, and the delete handler tests for a
  // row itself.
  const bool linhas = Q_Outra_Tributacao->active() && !Q_Outra_Tributacao->isEmpty();
  ui->b_modifica_outros_impostos->setEnabled(linhas &&
                                             layout_.b_modifica_outros_impostosHabilitado);
  if (auto* a = clientArea()->findChild<QAction*>(QStringLiteral("ModificaOutrosImpostos")))
    a->setEnabled(linhas && layout_.ModificaOutrosImpostosHabilitado);
}

// The stock items' steps: the checks before a post, the after-post steps, the DIEF
// list following the ST value, the supplier's code following the current row.
void TF_NotasEntradaDetalhe::ligaItemEntrada() {
  data::Query& q = *Q_Item_Entrada;
  q.afterOpen = [this](data::DataSet& ds) {
    FormataItemEntrada(ds);
    // Attached to the field found at this opening and set again at each one. A list without the
    // column just goes without the step.
    if (data::Field* f = ds.findField(QStringLiteral("VALOR_ICMS_ST"))) {
      f->onChange = [this](data::Field& campo) {
        EditorItemEstoque* e = editorItem_.get();
        data::DataSet& item = campo.dataSet();
        // A value can also change while nobody is editing the item, and the DIEF list must not
        // react to that; without an editor there is no list to set up.
        if (!e || !ed::editing(item)) return;
        auto textoDe = [&item](const char* nome) {
          const data::Field* c = item.findField(QString::fromLatin1(nome));
          return c ? c->asString() : QString();
        };
        e->configurarDief(textoDe("OPERACAO"), textoDe("TIPO_NATUREZA"), campo.asFloat());
      };
    }
    habilitaItens();
  };
  q.afterClose = [this](data::DataSet&) { habilitaItens(); };
  // An empty list passes an empty text, so the supplier's code of the last item shown does not
  // remain for an invoice without items.
  q.afterScroll = [this](data::DataSet& ds) {
    if (EditorItemEstoque* e = editorItem_.get()) {
      const data::Field* f = ds.findField(QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"));
      e->mostraCodigoMaterialFornecedor(f && !ds.isEmpty() ? f->asString() : QString());
    }
  };
  q.beforePost = [this](data::DataSet& item) {
    EditorItemEstoque* e = editorItem_.get();
    // The editor's fields as the tax rules see them; a field the editor lacks is a
    // blank one of its own.
    std::vector<std::unique_ptr<regras::VistaCampo>> vistas;
    // Each view is a separate heap object and the vector holds only its pointer, so references
    // handed out earlier stay valid when the vector grows. They end with this handler. The field
    // is looked up in the editor's window, not in this one, where the same names stand for other
    // fields.
    auto vista = [&](const char* nome) -> regras::VistaCampo& {
      QWidget* w = e ? e->janela().findChild<QWidget*>(QString::fromLatin1(nome)) : nullptr;
      if (widgets::DbControl* c = w ? widgets::DbControl::of(w) : nullptr)
        vistas.push_back(std::make_unique<regras::CampoControle>(*c));
      else
        vistas.push_back(std::make_unique<regras::CampoMemoria>());
      return *vistas.back();
    };
    // Filled by position, so the names must stand in the order in which CamposItemEstoque declares
    // its members. A swapped pair would compile and make the rules work on the wrong fields.
    CamposItemEstoque campos{vista("DBText14"), vista("DBText15"), vista("DBEdit18"),
                             vista("DBEdit5"),  vista("DBEdit21"), vista("DBEdit48"),
                             vista("DBEdit53"), vista("DBEdit56"), vista("DBEdit54"),
                             vista("DBEdit57")};
    ContextoItemEstoque ctx;
    ctx.notaTransferenciaIcms = vnotaTransferenciaICMS;
    ctx.possuiRegimeEspecial = V_PossuiRegimeEspecial;
    ctx.realizaApontamentoRetornoNotaRemessa = vRealizaApontamentoRetornoNotaRemessa;
    ctx.aplicacaoDireta = e && e->aplicacaoDireta();
    ctx.totalLote = [e] { return e ? e->totalLoteItem() : 0.0; };
    const VerificacaoItem v = VerificaItemEstoqueAntesGravar(db(), item, nota(), ctx, campos);
    // First half of a handshake. The verdict is stored and the confirmation lowered; afterPost
    // raises it once the item is written. A post with a change gives true and false here, then
    // true and true, and b_modifica_itemClick regenerates the taxes. A refused or failed post
    // stays at true and false, and nothing is regenerated. An unset verdict leaves both as they
    // were.
    if (v.alterou) {
      v_AlterouQuery = *v.alterou;
      v_ConfirmaAlteracao = false;
    }
    if (v.recusa) mostraRecusaItem(*v.recusa);
  };
  q.afterPost = [this](data::DataSet&) {
    // Written at once: inside the editor's save it is part of that unit (whose end
    // marks the change stored); on its own it is stored now.
    Q_Item_Entrada->applyUpdates();
    if (!db().inTransaction()) Q_Item_Entrada->commitUpdates();
    // The sum is computed through the database session, so the item must have been applied first;
    // otherwise the old ST value would be added up.
    SOMAICMSST();
    v_ConfirmaAlteracao = true;
  };
}

// --- fields and their steps ---------------------------------------------------------

void TF_NotasEntradaDetalhe::ligaCampos() {
  // Control and column pairs. A name not found in the form, or one that is not a data control, is
  // skipped without an error, so renaming a control in the design silently unbinds it. DBEdit1
  // starts on the supplier's column, and aplicaLayout can point it at another.
  const struct {
    const char* controle;
    const char* campo;
  } ligacoes[] = {
      {"DBEdit5", "CODIGO_EMPRESA"},
      {"DBEdit28", "SEQUENCIAL_CATEGORIA_ENTRADA"},
      {"DBEdit4", "NOTA_ENTRADA"},
      {"DBEdit25", "DOCUMENTO"},
      {"DBEdit30", "NUMERO_COMPLEMENTO"},
      {"DBEdit1", "CGC_FORNECEDOR"},
      {"DBEdit32", "ID_PROPRIEDADE_RURAL"},
      {"DBEdit_ChaveAcessoNFe", "CHAVE_ACESSO_NFE"},
      {"DBETimbrado", "NUMERO_TIMBRADO"},
      {"DBComboBox1", "FORMA_PAGAMENTO"},
      {"DBEdtModeloDocumento", "CODIGO_MODELO_DOCUMENTO"},
      {"DBEdit43", "ESPECIE"},
      {"DBEdit44", "SERIE"},
      {"DBEdit50", "CODIGO_INDICE"},
      {"DBLookupComboBox2", "UF"},
      {"DBLookupComboBox1", "UF_DESTINO"},
      {"DBDateEdit3", "DATA_ENTRADA"},
      {"DBDateEdit5", "DATA_EMISSAO"},
      {"DBEdit37", "TOTAL_PRODUTOS"},
      {"DBEdit39", "DESCONTOS"},
      {"DBEdit40", "FRETE"},
      {"DBEdit41", "DESPESAS_ACESSORIAS"},
      {"DBEdit45", "VALOR_IPI"},
      {"DBEdit48", "SUBSTITUICAO_ICMS"},
      {"DBEdit49", "VALOR_SERVICO"},
      {"DBEdit42", "VALOR_TOTAL"},
      {"DBEdit46", "CODIGO_EMPENHO"},
      {"DBEdit47", "CODIGO_OBJETO_CUSTO"},
      {"cmbTipoLigacao", "CODIGO_TIPO_LIGACAO"},
      {"cmbGrupoTensao", "CODIGO_GRUPO_TENSAO"},
      {"DBMemo1", "OBSERVACOES"},
      {"DBMemoOBSLivro", "OBSERVACAO_MANUAL_LIVRO"},
      {"DBLookupComboBox3", "TIPO_FRETE"},
      {"DBEdit17", "CODIGO_MODALIDADE_TRANSPORTE"},
      {"DBText19", "DESCRICAO_MODALIDADE_TRANSP"},
      {"DBEdit52", "SEQUENCIAL_TRANSPORTADORA"},
      {"DBText16", "RAZAO_SOCIAL_TRANSPORTADORA"},
      {"DBEdit55", "PLACA_VEICULO"},
      {"DBEdit15", "UF_PLACA"},
      {"DBEdit54", "PESO_BRUTO"},
      {"DBEdit56", "PESO_LIQUIDO"},
      {"DBEdit53", "ESPECIE_VOLUMES"},
      {"DBEdit51", "ID_ORDEM_COMPRA_GADO"},
      {"DBEdit19", "ORIGEM_FRETE"},
      {"DBEdit22", "DESTINO_FRETE"},
      {"DBMemo_JUSTIFICATIVA_BAIXA_DIVERGEN", "JUSTIFICATIVA_BAIXA_DIVERGEN"},
  };
  for (const auto& l : ligacoes) {
    auto* w = clientArea()->findChild<QWidget*>(QString::fromLatin1(l.controle));
    if (auto* c = w ? widgets::DbControl::of(w) : nullptr)
      c->bind(DS_Nota_Entrada, QString::fromLatin1(l.campo));
  }
  // The description labels are named after the column they show; the distribution
  // totals come from their own query.
  for (widgets::DbText* t : clientArea()->findChildren<widgets::DbText*>()) {
    // The prefix has 7 characters, so DBText_VALOR_DISTRIBUIDO gives VALOR_DISTRIBUIDO, which is
    // bound to the totals query, while DBText_RAZAO_SOCIAL_FORNECEDOR goes to the header. DBText16
    // has no underscore after the prefix and is left to the table above.
    const QString nome = t->objectName();
    if (!nome.startsWith(QLatin1String("DBText_"))) continue;
    const QString campo = nome.mid(7);
    const bool custo =
        campo == QLatin1String("VALOR_DISTRIBUIDO") || campo == QLatin1String("A_DISTRIBUIR");
    t->bind(custo ? DS_Total_Custo : DS_Nota_Entrada, campo);
  }
  ui->DBComboBox1->setItems({QStringLiteral("CONTADO"), QStringLiteral("CREDITO")});
  ui->DBLookupComboBox2->setList(DS_UF, QStringLiteral("UF"), QStringLiteral("UF"));
  ui->DBLookupComboBox1->setList(DS_UF_Destino, QStringLiteral("UF"), QStringLiteral("UF"));
  ui->DBLookupComboBox3->setList(DS_ModalidadeFrete, QStringLiteral("CODIGO"),
                                 QStringLiteral("DESCRICAO"));
  ui->cmbTipoLigacao->setList(dsTipoLigacao, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
  ui->cmbGrupoTensao->setList(dsGrupoTensao, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));

  // Typed in upper case.
  for (widgets::DbEdit* e : {ui->DBEdit53, ui->DBEdit55, ui->DBEdit15}) {
    // textEdited comes from typing and not from setText, so rewriting the text does not call this
    // again. setText moves the cursor to the end, hence the saved position: a letter typed in the
    // middle of a plate would otherwise throw the user to its end.
    connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
      const QString maiusculo = t.toUpper();
      if (maiusculo == t) return;
      const int cursor = e->cursorPosition();
      e->setText(maiusculo);
      e->setCursorPosition(cursor);
    });
  }
  // Tab leaves the observation memos.
  ui->DBMemo1->setTabChangesFocus(true);
  ui->DBMemoOBSLivro->setTabChangesFocus(true);

  // Exit steps.
  using Saida = DecisaoCampo (*)(data::Query&, data::Session&, const ContextoCampo&);
  // Row, session and context are fetched when the field is left, not when it is bound, because the
  // current invoice and its settings differ between visits. A refusal leaves through Aplica as an
  // exception.
  auto saida = [this](widgets::DbControl* c, Saida f) {
    c->onExit = [this, f] { Aplica(f(nota(), db(), contextoCampo())); };
  };
  saida(ui->DBEdit5, &SaidaEmpresa);
  saida(ui->DBEdit28, &SaidaCategoria);
  ui->DBEdit1->onExit = [this] {
    // Decided at each exit, since aplicaLayout switches the field between the supplier's and the
    // customer's column according to the invoice.
    const bool cliente =
        DBEdit1->dataField().compare(QLatin1String("CGC_CLIENTE"), Qt::CaseInsensitive) == 0;
    Aplica(cliente ? SaidaCliente(nota(), db(), contextoCampo())
                   : SaidaFornecedor(nota(), db(), contextoCampo()));
  };
  saida(ui->DBEdit32, &SaidaPropriedadeRural);
  saida(ui->DBEdit52, &SaidaTransportadora);
  saida(ui->DBEdit50, &SaidaIndice);
  saida(ui->DBEdit46, &SaidaEmpenho);
  saida(ui->DBEdit47, &SaidaObjetoCusto);
  saida(ui->DBEdit17, &SaidaModalidadeTransporte);
  saida(ui->DBEdit19, &SaidaCidadeOrigem);
  saida(ui->DBEdit22, &SaidaCidadeDestino);
  saida(ui->DBEdtModeloDocumento, &SaidaModeloDocumento);
  saida(ui->DBETimbrado, &SaidaTimbrado);
  // Leaving the discount can start a re-apportioning over the items, so it has its own method
  // instead of one of the plain exit functions.
  ui->DBEdit39->onExit = [this] { Valor_Total(); };

  FirstTabField = DBEdit28;
}

void TF_NotasEntradaDetalhe::ligaBuscas() {
  // A look-up button: focus to its field, the search, and a picked value into the
  // row followed by the field's exit step. F3 in the field presses the button while
  // it is enabled (the document model's runs its look-up whatever the button).
  auto liga = [this](QAbstractButton* botao, widgets::DbEdit* campo,
                     std::function<BuscaCampo()> busca, bool f3Sempre = false) {
    // Moving the focus delivers the focus-out of the field being left at once, so that field is
    // finished before busca() builds its search from the row. A null result means nothing was
    // picked and changes nothing. The exit step is called directly, so what depends on the picked
    // value follows immediately and not only when the user moves on.
    auto executa = [this, campo, busca] {
      campo->setFocus();
      const BuscaCampo b = busca();
      const QVariant v = ExecutaBusca(b);
      if (v.isNull() || b.coluna.isEmpty()) return;
      data::Query& q = nota();
      ed::edit(q);
      q.fieldByName(b.coluna).setValue(v);
      campo->refresh();
      if (campo->onExit) campo->onExit();
    };
    connect(botao, &QAbstractButton::clicked, this, [executa] { frame::guarded(executa); });
    if (!campo) return;
    campo->onLookup = [botao, executa, f3Sempre] {
      if (f3Sempre)
        executa();
      else if (botao->isEnabled())
        botao->click();
    };
  };
  liga(ui->b_empresa, ui->DBEdit5, &BuscaEmpresa);
  liga(ui->b_categoria, ui->DBEdit28, &BuscaCategoria);
  liga(ui->b_fornecedor, ui->DBEdit1, [this] {
    return BuscaFornecedor(
        DBEdit1->dataField().compare(QLatin1String("CGC_CLIENTE"), Qt::CaseInsensitive) == 0);
  });
  liga(ui->SpeedButton5, ui->DBEdit32, [this] { return BuscaPropriedadeRural(nota()); });
  liga(ui->SpeedButton10, ui->DBEdit52, &BuscaTransportadora);
  liga(ui->SpeedButton8, ui->DBEdit50, &BuscaIndice);
  liga(ui->SpeedButton6, ui->DBEdit46,
       [this] { return BuscaEmpenho(nota(), plano_contas_unificado); });
  liga(ui->SpeedButton7, ui->DBEdit47,
       [this] { return BuscaObjetoCusto(nota(), contextoCampo()); });
  liga(ui->b_modalidade, ui->DBEdit17, &BuscaModalidadeTransporte);
  liga(ui->btnCidadeOrigem, ui->DBEdit19, &BuscaCidadeOrigem);
  liga(ui->btnCidadeDestino, ui->DBEdit22, &BuscaCidadeDestino);
  ui->DBEdit22->onLookup = nullptr;  // the destination city has no F3
  liga(ui->B_ModeloDocumento, ui->DBEdtModeloDocumento, &BuscaModeloDocumento, true);
  // The livestock purchase order has no exit step.
  {
    auto* campo = ui->DBEdit51;
    auto executa = [this, campo] {
      campo->setFocus();
      const BuscaCampo b = BuscaOrdemCompraGado(nota());
      const QVariant v = ExecutaBusca(b);
      if (v.isNull()) return;
      ed::edit(nota());
      nota().fieldByName(b.coluna).setValue(v);
      campo->refresh();
    };
    connect(ui->SpeedButton9, &QAbstractButton::clicked, this,
            [executa] { frame::guarded(executa); });
    // The key goes through the enabled button, so the look-up is unavailable by keyboard whenever
    // it is unavailable by mouse.
    campo->onLookup = [b = ui->SpeedButton9] {
      if (b->isEnabled()) b->click();
    };
  }
  connect(ui->SpeedButton11, &QAbstractButton::clicked, this,
          [this] { frame::guarded([this] { SpeedButton11Click(); }); });
  connect(ui->SpeedButton12, &QAbstractButton::clicked, this,
          [this] { frame::guarded([this] { SpeedButton12Click(); }); });
  connect(ui->b_modifica_frete, &QAbstractButton::clicked, this,
          [this] { frame::guarded([this] { b_modifica_freteClick(); }); });
}

void TF_NotasEntradaDetalhe::montaGrades() {
  ui->DBGrid6->setDataSource(DS_Frete_Nota);
  ui->DBGrid6->setReadOnly(true);
  ui->DBGrid6->setColumns({
      widgets::column(QStringLiteral("ESPECIE"), QStringLiteral("Esp."), 40),
      widgets::column(QStringLiteral("NOTA_ENTRADA"), QStringLiteral("Nota Entrada"), 80),
      widgets::column(QStringLiteral("SERIE"), QStringLiteral("Sér."), 40),
      widgets::column(QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("Fornecedor"), 70),
      widgets::column(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 220),
      widgets::column(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor"), 90,
                      QStringLiteral("###,###,##0.00")),
  });
  ui->b_modifica_frete->setEnabled(false);

  // The item and tax grids with their column titles (their lists are attached by
  // montaGradesItens); the commands start disabled: the stock items' follow their list,
  // the others come with their editors.
  auto col = [](const char* campo, const char* titulo, int largura) {
    return widgets::column(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura);
  };
  ui->DBGrid3->setColumns(
      {col("CODIGO_MATERIAL", "Material", 70),
       col("CODIGO_MATERIAL_FORNECEDOR", "Cód Fabricante", 90), col("NOME_MATERIAL", "Nome", 220),
       col("NOTA_REMESSA", "Nota Remessa", 80), col("CODIGO_ALMOXARIFADO", "Almox.", 50),
       col("QUANTIDADE_CONVERSAO", "Quantidade", 80), col("CODIGO_UNIDADE_MEDIDA", "Und", 40),
       col("VALOR_UNITARIO_ITEM", "Unitário", 100), col("VALOR_TOTAL", "Valor Total", 90),
       col("ICMS", "ICMS", 50), col("PERCENTUAL_DESCONTO", "% Desconto", 70),
       col("VALOR_DESCONTO", "Desconto", 70), col("PERCENTUAL_ACRESCIMO", "% Acréscimo", 75),
       col("VALOR_ACRESCIMO", "Acréscimo", 70), col("CUSTO_MEDIO_1", "Custo Médio", 100)});
  ui->DBGrid10->setColumns(
      {col("CODIGO_MATERIAL", "Serviço", 70), col("NOME_MATERIAL", "Nome", 220),
       col("CODIGO_ALMOXARIFADO", "Almox.", 50), col("QUANTIDADE_CONVERSAO", "Quantidade", 80),
       col("CODIGO_UNIDADE_MEDIDA", "Und", 40), col("VALOR_UNITARIO_ITEM", "Unitário", 100),
       col("VALOR_TOTAL", "Valor Total", 90), col("ICMS", "ICMS", 50),
       col("PERCENTUAL_DESCONTO", "% Desconto", 70), col("VALOR_DESCONTO", "Desconto", 70),
       col("PERCENTUAL_ACRESCIMO", "% Acréscimo", 75), col("VALOR_ACRESCIMO", "Acréscimo", 70),
       col("CUSTO_MEDIO_1", "Custo Médio", 100)});
  ui->DBGrid1->setColumns(
      {col("DESCRICAO", "Produto", 220), col("CODIGO_UNIDADE_MEDIDA", "Unid", 45),
       col("PESO", "Peso", 70), col("QUANTIDADE", "Quantidade", 80),
       col("VALOR_UNITARIO", "Valor Unitário", 90), col("Valor Total", "Valor Total", 90),
       col("ALIQUOTA_ICMS", "Alíquota ICMS", 85), col("REDUCAO_ICMS", "Redução ICMS", 85)});
  ui->DBGrid2->setColumns({col("DESCRICAO", "Produto", 220), col("QUANTIDADE", "Quantidade", 80),
                           col("VALOR_UNITARIO", "Valor Unitário", 90),
                           col("VALOR_TOTAL", "Valor Total", 90),
                           col("ALIQUOTA_ICMS", "Alíquota ICMS", 85)});
  ui->DBGrid8->setColumns(
      {col("CODIGO_PRODUTO", "Produto", 70), col("DESCRICAO_PRODUTO", "Descrição", 220),
       col("QUANTIDADE", "Quantidade", 80), col("PESO", "Peso", 70),
       col("CODIGO_UNIDADE_MEDIDA", "Unid", 45), col("VALOR_UNITARIO", "Valor Unitário", 90),
       col("VALOR_TOTAL", "Valor Total", 90)});
  ui->DBGrid4->setColumns(
      {col("TIPO_IMPOSTO", "Tipo Imposto", 90), col("CODIGO_NATUREZA_OPERACAO", "Natureza", 65),
       col("DESCRICAO_NATUREZA_OPERACAO", "Descrição", 320), col("TRIBUTACAO", "Tipo", 110),
       col("BASE_CALCULO", "Base Cálculo", 90), col("ALIQUOTA", "Aliquota", 70),
       col("IMPOSTO_CREDITADO", "Valor Imposto", 90), col("OBSERVACOES", "Observações", 200)});
  ui->DBGrid4->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui->DBGrid5->setColumns({col("NOME_IMPOSTO", "Imposto", 120),
                           col("CODIGO_NATUREZA_OPERACAO", "Natureza", 65),
                           col("BASE_CALCULO", "Base Cálculo", 90), col("ALIQUOTA", "Alíquota", 70),
                           col("IMPOSTO_CREDITADO", "Valor", 90)});
  // The grids only show. Rows are changed in the editor windows, which load the fields that the
  // checks before a post work with.
  for (widgets::DbGrid* g : {ui->DBGrid3, ui->DBGrid1, ui->DBGrid2, ui->DBGrid8, ui->DBGrid10,
                             ui->DBGrid4, ui->DBGrid5, ui->DBGrid7})
    g->setReadOnly(true);
  montaGradesItens();
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           ui->b_modifica_item, ui->SpeedButton1, ui->SpeedButton2, ui->SpeedButton3,
           ui->b_modifica_item_devolucao, ui->b_update_tributacao, ui->b_adiciona_outros_impostos,
           ui->b_modifica_outros_impostos, ui->b_del_tributacao})
    b->setEnabled(false);

  // Divergences: their columns and colours; as designed, no list is attached to the grid.
  {
    ui->DBGrid7->setColumns(
        {widgets::column(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 40, {}, Qt::AlignCenter),
         widgets::column(QStringLiteral("OCORRENCIA"), QStringLiteral("Ocorrência"), 320),
         widgets::column(QStringLiteral("VALOR_A"), QStringLiteral("Valor A"), 100),
         widgets::column(QStringLiteral("VALOR_B"), QStringLiteral("Valor B"), 100)});
    PintaDivergencias(ui->DBGrid7);
    ui->DBGrid7->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }")
            .arg(kCorTituloDivergencia.name()));
  }

  // The tax grids' menus. The tax lines' "Adicionar" and "Excluir" stay hidden: a
  // tax line is neither created nor deleted by hand.
  auto* menuTributacao = new QMenu(ui->DBGrid4);
  menuTributacao->setObjectName(QStringLiteral("PopupMenuTributacao"));
  // Created although hidden, because aplicaLayout still looks this action up by name to set its
  // enabled state.
  itemMenu(menuTributacao, "Adicionar1", QStringLiteral("Adicionar"))->setVisible(false);
  // click() on a disabled button does nothing, so the menu item, its key and the double click obey
  // the button's state without a test of their own. Enabling or disabling the button is enough to
  // control every way to the command.
  connect(itemMenu(menuTributacao, "Modificar1", QStringLiteral("Modifica")), &QAction::triggered,
          ui->b_update_tributacao, &QAbstractButton::click);
  itemMenu(menuTributacao, "Excluir1", QStringLiteral("Excluir"))->setVisible(false);
  auto* menuOutros = new QMenu(ui->DBGrid5);
  menuOutros->setObjectName(QStringLiteral("PopupMenuOutrosImpostos"));
  connect(itemMenu(menuOutros, "AdicionaOutrosImpostos", QStringLiteral("Adiciona"),
                   QKeySequence(Qt::Key_Insert)),
          &QAction::triggered, ui->b_adiciona_outros_impostos, &QAbstractButton::click);
  connect(itemMenu(menuOutros, "ModificaOutrosImpostos", QStringLiteral("Modifica"),
                   QKeySequence(Qt::Key_Return)),
          &QAction::triggered, ui->b_modifica_outros_impostos, &QAbstractButton::click);
  connect(itemMenu(menuOutros, "ExcluiOutrosImpostos", QStringLiteral("Exclui"),
                   QKeySequence(Qt::CTRL | Qt::Key_Delete)),
          &QAction::triggered, ui->b_del_tributacao, &QAbstractButton::click);
  for (auto [grade, menu] :
       {std::pair{ui->DBGrid4, menuTributacao}, std::pair{ui->DBGrid5, menuOutros}}) {
    for (QAction* a : menu->actions()) grade->addAction(a);
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    // Item views report this position in viewport coordinates. Mapping it from the grid itself
    // would shift the menu by the size of the headers.
    connect(grade, &QWidget::customContextMenuRequested, menu,
            [grade, menu](const QPoint& p) { menu->popup(grade->viewport()->mapToGlobal(p)); });
  }
  connect(ui->DBGrid4, &QAbstractItemView::doubleClicked, ui->b_update_tributacao,
          &QAbstractButton::click);
  connect(ui->DBGrid5, &QAbstractItemView::doubleClicked, this, [this] {
    if (ui->b_modifica_outros_impostos->isEnabled()) ui->b_modifica_outros_impostos->click();
  });
  ui->DBGrid5->setDataSource(DS_Outra_Tributacao);
  ui->DBGrid5->setSelectionBehavior(QAbstractItemView::SelectRows);
  connect(ui->b_update_tributacao, &QAbstractButton::clicked, this,
          [this] { frame::guarded([this] { b_update_tributacaoClick(); }); });
  connect(ui->b_adiciona_outros_impostos, &QAbstractButton::clicked, this,
          [this] { frame::guarded([this] { b_adiciona_outros_impostosClick(false); }); });
  connect(ui->b_modifica_outros_impostos, &QAbstractButton::clicked, this,
          [this] { frame::guarded([this] { b_adiciona_outros_impostosClick(true); }); });
  connect(ui->b_del_tributacao, &QAbstractButton::clicked, this,
          [this] { frame::guarded([this] { b_del_tributacaoClick(); }); });

  // Cost distribution: shown read-only; its lines are added, changed and deleted by
  // the three commands and the line editor.
  DBGrid9->setDataSource(DS_DistribuicaoCusto);
  DBGrid9->setReadOnly(true);
  connect(ui->b_AdicionaCusto, &QAbstractButton::clicked, this,
          [this] { frame::guarded([this] { b_AdicionaCustoClick(); }); });
  connect(ui->b_ModificaCusto, &QAbstractButton::clicked, this,
          [this] { frame::guarded([this] { b_ModificaCustoClick(); }); });
  connect(ui->b_ExcluiCusto, &QAbstractButton::clicked, this,
          [this] { frame::guarded([this] { b_ExcluiCustoClick(); }); });
  // Sets the handlers of the distribution query. They need Q_Total_Custo, which criaConsultas has
  // already created.
  ligaDistribuicao();
  auto* menuCusto = new QMenu(DBGrid9);
  menuCusto->setObjectName(QStringLiteral("PopupMenuCusto"));
  connect(
      itemMenu(menuCusto, "MenuItem6", QStringLiteral("A&diciona"), QKeySequence(Qt::Key_Insert)),
      &QAction::triggered, ui->b_AdicionaCusto, &QAbstractButton::click);
  connect(
      itemMenu(menuCusto, "MenuItem7", QStringLiteral("&Modifica"), QKeySequence(Qt::Key_Return)),
      &QAction::triggered, ui->b_ModificaCusto, &QAbstractButton::click);
  connect(itemMenu(menuCusto, "MenuItem8", QStringLiteral("&Exclui"),
                   QKeySequence(Qt::CTRL | Qt::Key_Delete)),
          &QAction::triggered, ui->b_ExcluiCusto, &QAbstractButton::click);
  for (QAction* a : menuCusto->actions()) DBGrid9->addAction(a);
  DBGrid9->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGrid9, &QWidget::customContextMenuRequested, menuCusto,
          [this, menuCusto](const QPoint& p) {
            menuCusto->popup(DBGrid9->viewport()->mapToGlobal(p));
          });
  connect(DBGrid9, &QAbstractItemView::doubleClicked, ui->b_ModificaCusto, &QAbstractButton::click);
  connect(DBGrid9, &widgets::DbGrid::titleClicked, this, [this](const QString& campo) {
    frame::guarded([this, campo] { OrdenaGridPorTitulo(DBGrid9, campo); });
  });
}

void TF_NotasEntradaDetalhe::montaGradesItens() {
  // This grid and DBGrid10 show the same list with different columns. There is one current row
  // between them, so one handler, b_modifica_itemClick, serves both pages.
  ui->DBGrid3->setDataSource(DS_Item_Entrada);
  ui->DBGrid10->setDataSource(DS_Item_Entrada);
  ui->DBGrid1->setDataSource(DS_ItemNotaServico);
  ui->DBGrid2->setDataSource(DS_ItemEspecieNota);
  ui->DBGrid8->setDataSource(DS_Item_Devolucao);
  ui->DBGrid4->setDataSource(DS_Grid_Tributacao);

  // Binds a click to a member function given by pointer, with the guarded call in one place; the
  // pointer is copied into the lambda, so it outlives this method.
  auto comando = [this](QAbstractButton* b, void (TF_NotasEntradaDetalhe::*h)()) {
    connect(b, &QAbstractButton::clicked, this,
            [this, h] { frame::guarded([this, h] { (this->*h)(); }); });
  };
  comando(ui->b_modifica_item, &TF_NotasEntradaDetalhe::b_modifica_itemClick);
  comando(ui->SpeedButton1, &TF_NotasEntradaDetalhe::b_modifica_itemClick);
  comando(ui->SpeedButton2, &TF_NotasEntradaDetalhe::SpeedButton2Click);
  comando(ui->SpeedButton3, &TF_NotasEntradaDetalhe::SpeedButton3Click);
  comando(ui->b_modifica_item_devolucao, &TF_NotasEntradaDetalhe::b_modifica_item_devolucaoClick);

  // The stock-item grids: a double click, their menu's "&Modifica" and the title
  // order of the list.
  for (widgets::DbGrid* g : {ui->DBGrid3, ui->DBGrid10}) {
    auto* menu = new QMenu(g);
    menu->setObjectName(g->objectName() + QStringLiteral("Menu"));
    QAction* modifica =
        itemMenu(menu, "ModificaItem", QStringLiteral("&Modifica"), QKeySequence(Qt::Key_Return));
    connect(modifica, &QAction::triggered, this,
            [this] { frame::guarded([this] { b_modifica_itemClick(); }); });
    g->addAction(modifica);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, menu,
            [g, menu](const QPoint& p) { menu->popup(g->viewport()->mapToGlobal(p)); });
    connect(g, &QAbstractItemView::doubleClicked, this,
            [this] { frame::guarded([this] { b_modifica_itemClick(); }); });
    // The statement is ordered by the column's name as the database spells it.
    connect(g, &widgets::DbGrid::titleClicked, this, [g](const QString& campo) {
      frame::guarded([g, campo] {
        const data::Field* f = g->dataSet() ? g->dataSet()->findField(campo) : nullptr;
        OrdenaGridPorTitulo(g, f ? f->fieldName() : campo);
      });
    });
  }
  // The livestock grid's menu and the return grid's menu and double click.
  {
    auto* menu = new QMenu(ui->DBGrid2);
    menu->setObjectName(QStringLiteral("DBGrid2Menu"));
    QAction* modifica = itemMenu(menu, "ModificaEspecie", QStringLiteral("Modifica"));
    connect(modifica, &QAction::triggered, ui->SpeedButton3, &QAbstractButton::click);
    ui->DBGrid2->addAction(modifica);
    ui->DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->DBGrid2, &QWidget::customContextMenuRequested, menu, [this, menu](const QPoint& p) {
      menu->popup(ui->DBGrid2->viewport()->mapToGlobal(p));
    });
  }
  {
    auto* menu = new QMenu(ui->DBGrid8);
    menu->setObjectName(QStringLiteral("DBGrid8Menu"));
    QAction* modifica = itemMenu(menu, "ModificaDevolucao", QStringLiteral("&Modifica"),
                                 QKeySequence(Qt::Key_Return));
    connect(modifica, &QAction::triggered, ui->b_modifica_item_devolucao, &QAbstractButton::click);
    ui->DBGrid8->addAction(modifica);
    ui->DBGrid8->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->DBGrid8, &QWidget::customContextMenuRequested, menu, [this, menu](const QPoint& p) {
      menu->popup(ui->DBGrid8->viewport()->mapToGlobal(p));
    });
    connect(ui->DBGrid8, &QAbstractItemView::doubleClicked, ui->b_modifica_item_devolucao,
            &QAbstractButton::click);
  }
}

void TF_NotasEntradaDetalhe::habilitaItens() {
  // Enabled by rows; a header without a stock-item editor (none installed) has nothing
  // to open them in.
  const bool itens =
      Q_Item_Entrada->active() && !Q_Item_Entrada->isEmpty() && bool(FabricaDoEditorItemEstoque());
  ui->b_modifica_item->setEnabled(itens);
  ui->SpeedButton1->setEnabled(itens);
}

// The stock items are read for any layout; of the other three lists at most one is opened. All
// three are closed first, so rows of the previous invoice cannot stay visible, and their
// afterClose handlers disable the modify buttons. Q_ItemNFe is found by ID_NOTA_FISCAL and not by
// the invoice key the other lists use.
void TF_NotasEntradaDetalhe::abreItens(const LayoutNota& l) {
  data::Query& q = nota();
  const QVariant chave = q.fieldByName(kChave).value();
  AbreListaNota(*Q_Item_Entrada, chave);
  reabreGridTributacao();
  Q_ItemNFe->close();
  Q_ItemNFe->paramByName(QStringLiteral("ID_NOTA_FISCAL"))
      .setValue(q.fieldByName(QStringLiteral("ID_NOTA_FISCAL")).value());
  Q_ItemNFe->open();
  Q_ItemNotaServico->close();
  Q_ItemEspecieNota->close();
  Q_Item_Devolucao->close();
  switch (l.AbreItens) {
    case QueryItens::Nenhuma:
      break;
    case QueryItens::ItemNotaServico:
      AbreListaNota(*Q_ItemNotaServico, chave);
      break;
    case QueryItens::ItemEspecieNota:
      AbreListaNota(*Q_ItemEspecieNota, chave);
      break;
    case QueryItens::ItemDevolucao:
      AbreListaNota(*Q_Item_Devolucao, chave);
      break;
  }
}

// The two lists may belong to different keys: the tax lines use this invoice's key with its
// EH_FRETE mark, the other taxes the key returned by NotaDoImposto. The editor of the other taxes
// is given that same key, so a line added there appears in this list when it is opened again.
void TF_NotasEntradaDetalhe::reabreGridTributacao() {
  data::Query& q = nota();
  AbreGridTributacao(*Q_Grid_Tributacao, q.fieldByName(kChave).value(),
                     q.fieldByName(QStringLiteral("EH_FRETE")).value());
  AbreOutraTributacao(*Q_Outra_Tributacao, NotaDoImposto(db(), q));
}

// Created at first use and kept for later invoices, so what differs per invoice has to be set by
// the caller each time. It is owned by the unique_ptr and also has the window as parent; the
// pointer releases it first and it leaves the parent's list by itself.
TF_NotasEntradaDetalheTributacao& TF_NotasEntradaDetalhe::editorTributacao() {
  if (!editorTributacao_) {
    editorTributacao_ = std::make_unique<TF_NotasEntradaDetalheTributacao>(this);
    editorTributacao_->SetDataSource(DS_Grid_Tributacao);
  }
  return *editorTributacao_;
}

TF_NotasEntradaDetalheOutraTributacao& TF_NotasEntradaDetalhe::editorOutraTributacao() {
  if (!editorOutra_) {
    editorOutra_ = std::make_unique<TF_NotasEntradaDetalheOutraTributacao>(this);
    editorOutra_->SetDataSource(DS_Outra_Tributacao);
    // Handed over once, at creation, so JanelaDireitos must be set on this window before the
    // editor is first needed.
    editorOutra_->JanelaDireitos = JanelaDireitos;
  }
  return *editorOutra_;
}

// The editor is told through nota_devolucao whether the invoice shows the return page, 1 if
// TabSheet4 is visible and 0 if not. Its height becomes the panel's own wish plus 80 pixels and
// its width stays. With no tax line nothing is opened, yet the current page is still refreshed.
void TF_NotasEntradaDetalhe::b_update_tributacaoClick() {
  if (!ui->b_update_tributacao->isEnabled()) return;
  TF_NotasEntradaDetalheTributacao& e = editorTributacao();
  e.nota_devolucao = paginaVisivel(TabSheet4) ? 1 : 0;
  if (Q_Grid_Tributacao->active() && !Q_Grid_Tributacao->isEmpty()) {
    e.cxDBRadioGroup1->setEnabled(false);
    e.PnlTributacao->show();
    e.resize(e.width(), e.PnlTributacao->sizeHint().height() + 80);
    e.AlteraRegistro(*Q_Grid_Tributacao);
  }
  PageControl1Change(PageControl1->currentIndex());
}

void TF_NotasEntradaDetalhe::b_adiciona_outros_impostosClick(bool modifica) {
  // isVisibleTo asks whether the group is shown within this window, whatever the state of the
  // window itself on the screen. A group hidden by the layout therefore blocks the command even
  // when it is called directly.
  if (!ui->GrOutrosImpostos->isVisibleTo(this)) return;
  QAbstractButton* b = modifica ? ui->b_modifica_outros_impostos : ui->b_adiciona_outros_impostos;
  if (!b->isEnabled()) return;
  TF_NotasEntradaDetalheOutraTributacao& e = editorOutraTributacao();
  // Set before each use, because the editor is kept from one invoice to the next and would
  // otherwise still hold the key of the earlier one.
  e.nota = NotaDoImposto(db(), nota());
  if (modifica) {
    if (!Q_Outra_Tributacao->active() || Q_Outra_Tributacao->isEmpty()) return;
    e.AlteraRegistro(*Q_Outra_Tributacao);
  } else {
    e.NovoRegistro(*Q_Outra_Tributacao);
  }
  habilitaOutraTributacao();
}

void TF_NotasEntradaDetalhe::b_del_tributacaoClick() {
  if (!ui->GrOutrosImpostos->isVisibleTo(this) || !ui->b_del_tributacao->isEnabled()) return;
  if (!Q_Outra_Tributacao->active() || Q_Outra_Tributacao->isEmpty()) return;
  TF_NotasEntradaDetalheOutraTributacao& e = editorOutraTributacao();
  e.nota = NotaDoImposto(db(), nota());
  e.ExcluiRegistro(*Q_Outra_Tributacao);
  // Deleting the last line leaves an empty list, and the modify command has to be disabled then.
  habilitaOutraTributacao();
}

EditorItemEstoque* TF_NotasEntradaDetalhe::editorItemEstoque() {
  if (!editorItem_ && FabricaDoEditorItemEstoque())
    editorItem_ = FabricaDoEditorItemEstoque()(*this);
  return editorItem_.get();
}

// Either button may be the enabled one, since the command is reached from two pages, their menus
// and their double clicks. Its result is judged by the flags of the item's posts and not by how
// the editor was closed, so leaving it without a change costs no save.
void TF_NotasEntradaDetalhe::b_modifica_itemClick() {
  if (!ui->b_modifica_item->isEnabled() && !ui->SpeedButton1->isEnabled()) return;
  if (!Q_Item_Entrada->active() || Q_Item_Entrada->isEmpty()) return;
  EditorItemEstoque* e = editorItemEstoque();
  if (!e) return;
  // 1. The warehouse may be changed, the material not.
  TF_DetailGrid2& janela = e->janela();
  for (const char* nome : {"DBEdit11", "b_almoxarifado"})
    if (auto* w = janela.findChild<QWidget*>(QString::fromLatin1(nome))) w->setEnabled(true);
  if (auto* w = janela.findChild<QWidget*>(QStringLiteral("b_fornecedor"))) w->setEnabled(false);
  if (data::Field* f = Q_Item_Entrada->findField(QStringLiteral("CODIGO_MATERIAL")))
    f->setReadOnly(true);
  // 2. The item in its editor.
  janela.AlteraRegistro(*Q_Item_Entrada);
  // 3. A changed item that was stored: the header and the tax lines follow it.
  if (v_AlterouQuery && v_ConfirmaAlteracao) {
    // Lowered before the work starts, so one stored change triggers it once.
    v_AlterouQuery = false;
    v_ConfirmaAlteracao = false;
    gravaEGeraTributacao();
    reabreGridTributacao();
  }
}

// Pending exit steps run first, so a value still being typed is in the row before it is stored.
// The callback given to ed::save takes the place of OnCommit, which is therefore called from
// inside it and comes before the tax lines. AposGravar runs only after success, and the row then
// returns to editing so that the visit can go on.
void TF_NotasEntradaDetalhe::gravaEGeraTributacao() {
  data::Query& q = nota();
  ed::edit(q);
  ExecutaOnExit();
  // One unit of work: the header is stored, then its tax lines are generated from the
  // items; a failure of either stores neither and leaves the header being edited.
  const QVariant chave = q.fieldByName(kChave).value();
  ed::save(q, [this, chave](bool exclusao) {
    if (OnCommit) OnCommit(exclusao);
    GeraTributacaoItem(db(), chave);
  });
  if (AposGravar) AposGravar();
  ed::edit(q);
}

// --- customer-return items ------------------------------------------------------------

void TF_NotasEntradaDetalhe::ligaItemDevolucao() {
  Q_Item_Devolucao->beforePost = [this](data::DataSet& item) {
    EditorOutroItem* e = editorDevolucao_.get();
    std::vector<std::unique_ptr<regras::VistaCampo>> vistas;
    auto vista = [&](const char* nome) -> regras::VistaCampo& {
      QWidget* w = e ? e->janela().findChild<QWidget*>(QString::fromLatin1(nome)) : nullptr;
      if (widgets::DbControl* c = w ? widgets::DbControl::of(w) : nullptr)
        vistas.push_back(std::make_unique<regras::CampoControle>(*c));
      else
        vistas.push_back(std::make_unique<regras::CampoMemoria>());
      return *vistas.back();
    };
    // By position again, in the member order of CamposItemDevolucao; the names are those of the
    // return editor's window and differ from those of the stock editor.
    CamposItemDevolucao campos{vista("DBText14"),          vista("DBText15"),
                               vista("DBEdtAliquotaICMS"), vista("DBEdtValorICMS"),
                               vista("DBEdtAliquotaIPI"),  vista("DBEdtValorImpostoIPI"),
                               vista("DBEdit53"),          vista("DBEdit56"),
                               vista("DBEdit54"),          vista("DBEdit57")};
    ContextoItemDevolucao ctx;
    ctx.notaTransferenciaIcms = vnotaTransferenciaICMS;
    ctx.possuiRegimeEspecial = V_PossuiRegimeEspecial;
    // A result means a refusal. The focus is set before the message, so the user is on the field
    // in question when it closes, and the exception then stops the post. An empty text refuses
    // without a message.
    if (auto r = VerificaItemDevolucaoAntesGravar(db(), item, nota(), ctx, campos)) {
      if (e && !r->foco.isEmpty())
        if (auto* w = e->janela().findChild<QWidget*>(r->foco)) FocaControle(w);
      if (!r->texto.isEmpty()) widgets::Dialogs::message(r->icone, r->titulo, r->texto);
      throw widgets::SilentAbort();
    }
  };
  // Stored like a stock item, but without the pair of flags: b_modifica_item_devolucaoClick goes
  // on to CalculaValores whether or not the item was changed.
  Q_Item_Devolucao->afterPost = [this](data::DataSet&) {
    Q_Item_Devolucao->applyUpdates();
    if (!db().inTransaction()) Q_Item_Devolucao->commitUpdates();
  };
  // The page's modify button follows the list's rows and an installed editor.
  auto habilita = [this] {
    ui->b_modifica_item_devolucao->setEnabled(
        Q_Item_Devolucao->active() && !Q_Item_Devolucao->isEmpty() &&
        bool(FabricaDoEditorOutroItem(TipoOutroItem::Devolucao)));
  };
  // The handler set by PreparaItemDevolucao is copied before it is replaced and runs first, so the
  // formats are kept. Calling this method twice would wrap the wrapper, so it belongs to the
  // building of the window only.
  auto formata = Q_Item_Devolucao->afterOpen;
  Q_Item_Devolucao->afterOpen = [formata, habilita](data::DataSet& ds) {
    if (formata) formata(ds);
    habilita();
  };
  Q_Item_Devolucao->afterClose = [habilita](data::DataSet&) { habilita(); };
}

// With no factory installed for returns this gives null, and the caller then opens nothing. An
// editor made once is reused for later items and invoices.
EditorOutroItem* TF_NotasEntradaDetalhe::editorItemDevolucao() {
  const FabricaEditorOutroItem& f = FabricaDoEditorOutroItem(TipoOutroItem::Devolucao);
  if (!editorDevolucao_ && f) editorDevolucao_ = f(*this);
  return editorDevolucao_.get();
}

void TF_NotasEntradaDetalhe::b_modifica_item_devolucaoClick() {
  if (!ui->b_modifica_item_devolucao->isEnabled()) return;
  if (!Q_Item_Devolucao->active() || Q_Item_Devolucao->isEmpty()) return;
  EditorOutroItem* e = editorItemDevolucao();
  if (!e) return;
  // An item of a return that is not this invoice's is neither shown nor changed here.
  if (auto r = RecusaDevolucaoDaNota(
          db(), Q_Item_Devolucao->fieldByName(QStringLiteral("ID_DEVOLUCAO_CLIENTE")).value(),
          nota())) {
    widgets::Dialogs::error(*r);
    return;
  }
  e->janela().AlteraRegistro(*Q_Item_Devolucao);
  CalculaValores();
}

// Acts only when DESC_ORIGEM is exactly DEVOLUCAO. The return is taken from the header, or from
// the current item when the header holds null or 0: a header of 0 and an item of return 57 give
// 57. The ownership test below is made on the number found this way, whichever row it came from.
void TF_NotasEntradaDetalhe::CalculaValores() {
  data::Query& q = nota();
  if (q.fieldByName(QStringLiteral("DESC_ORIGEM")).asString() != QLatin1String("DEVOLUCAO")) return;
  const QVariant chave = q.fieldByName(kChave).value();
  QVariant devolucao = q.fieldByName(QStringLiteral("ID_DEVOLUCAO_CLIENTE")).value();
  if ((devolucao.isNull() || devolucao.toDouble() == 0) && Q_Item_Devolucao->active() &&
      !Q_Item_Devolucao->isEmpty())
    devolucao = Q_Item_Devolucao->fieldByName(QStringLiteral("ID_DEVOLUCAO_CLIENTE")).value();
  // A return that is not this invoice's is neither recomputed nor written through it.
  if (auto r = RecusaDevolucaoDaNota(db(), devolucao, q)) {
    widgets::Dialogs::error(*r);
    return;
  }
  ed::edit(q);
  ExecutaOnExit();
  // One unit of work: the header stored, the totals rebuilt from the return and the tax
  // lines regenerated; a failure stores none of them and leaves the header being edited
  // with what the user typed.
  ed::save(q, [this, chave, devolucao](bool exclusao) {
    if (OnCommit) OnCommit(exclusao);
    RecalculaNotaDevolucao(db(), devolucao, chave);
  });
  // The invoice row read again (its totals), the list relocated on it.
  if (AposGravar) AposGravar();
  ed::edit(q);
  reabreGridTributacao();
}

// The context holds functions and not values, because it is built once, before any invoice is
// shown. Key, company and session are thus those of the invoice current at the moment of the call.
void TF_NotasEntradaDetalhe::ligaOutrosItens() {
  ContextoOutrosItens ctx;
  ctx.db = [this]() -> data::Session& { return db(); };
  ctx.sequencialNota = [this] { return nota().fieldByName(kChave).value(); };
  ctx.codigoEmpresa = [this] {
    return nota().fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
  };
  ctx.reabreTributacao = [this] { reabreGridTributacao(); };
  ctx.criaEditor = [this](TipoOutroItem tipo) -> std::unique_ptr<EditorOutroItem> {
    const FabricaEditorOutroItem& f = FabricaDoEditorOutroItem(tipo);
    return f ? f(*this) : nullptr;
  };
  outrosItens_ = std::make_unique<OutrosItensNota>(std::move(ctx));
  // The pages' modify buttons follow their lists' rows and an installed editor.
  const struct {
    data::Query* q;
    TipoOutroItem tipo;
    QAbstractButton* botao;
  } paginas[] = {{Q_ItemNotaServico, TipoOutroItem::NotaServico, ui->SpeedButton2},
                 {Q_ItemEspecieNota, TipoOutroItem::Especie, ui->SpeedButton3}};
  for (const auto& p : paginas) {
    outrosItens_->liga(p.tipo, *p.q);
    // The pointers are copied into the lambda: the table they come from is a local array and is
    // gone when this method returns, while the handlers live as long as the queries.
    auto habilita = [q = p.q, tipo = p.tipo, b = p.botao] {
      b->setEnabled(q->active() && !q->isEmpty() && bool(FabricaDoEditorOutroItem(tipo)));
    };
    auto formata = p.q->afterOpen;
    p.q->afterOpen = [formata, habilita](data::DataSet& ds) {
      if (formata) formata(ds);
      habilita();
    };
    p.q->afterClose = [habilita](data::DataSet&) { habilita(); };
  }
}

OutrosItensNota& TF_NotasEntradaDetalhe::outrosItens() { return *outrosItens_; }

void TF_NotasEntradaDetalhe::SpeedButton2Click() {
  if (!ui->SpeedButton2->isEnabled()) return;
  outrosItens_->modifica(TipoOutroItem::NotaServico, *Q_ItemNotaServico);
}

void TF_NotasEntradaDetalhe::SpeedButton3Click() {
  if (!ui->SpeedButton3->isEnabled()) return;
  outrosItens_->modifica(TipoOutroItem::Especie, *Q_ItemEspecieNota);
}

// Adds up the items' ST tax in the database and puts the result in the header, 0 included. The
// header is left in editing and is not stored here; in the item flow gravaEGeraTributacao saves it
// afterwards.
void TF_NotasEntradaDetalhe::SOMAICMSST() {
  data::Query& q = nota();
  const double total = SomaIcmsSt(db(), q.fieldByName(kChave).value());
  ed::edit(q);
  q.fieldByName(QStringLiteral("SUBSTITUICAO_ICMS")).setAsFloat(total);
}

// True means accepted. Unlike the refusals of a post, this shows the message and returns, so the
// caller decides whether to go on.
bool TF_NotasEntradaDetalhe::validaNcm(const QString& ncm) {
  const std::optional<RecusaItem> r = ValidaNcm(db(), ncm);
  if (r) widgets::Dialogs::message(r->icone, r->titulo, r->texto);
  return !r;
}

// Does not return: the exception stops the post that asked. The ICMS ST page takes precedence over
// a named field, and both are prepared before the message so that the user finds the right place
// when it closes.
void TF_NotasEntradaDetalhe::mostraRecusaItem(const RecusaItem& r) {
  if (EditorItemEstoque* e = editorItem_.get()) {
    if (r.paginaIcmsSt) {
      e->mostraFormatoICMSST();
    } else if (!r.foco.isEmpty()) {
      if (auto* w = e->janela().findChild<QWidget*>(r.foco)) FocaControle(w);
    }
  }
  if (!r.texto.isEmpty()) widgets::Dialogs::message(r.icone, r.titulo, r.texto);
  throw widgets::SilentAbort();
}

// The account callback is not a plain read: it also writes the cost object into the header and
// locks or frees its field. The context holds a pointer to this window and is meant for the call
// at hand.
ContextoCampo TF_NotasEntradaDetalhe::contextoCampo() {
  ContextoCampo c;
  c.planoContasUnificado = plano_contas_unificado;
  c.verificaContaContabil = [this](const QVariant& v) { return verifica_conta_contabil(v); };
  return c;
}

// Does not return. The focus may bring another page forward, so mudandoPagina_ is raised around it
// to keep the lists from being read again in the middle of a refusal.
void TF_NotasEntradaDetalhe::MostraRecusa(const RecusaNota& r) {
  if (r.paginaDados) ativaPagina(TabSheet1);
  // The window's own fields (its sub-editors have fields of the same names).
  if (!r.foco.isEmpty()) {
    if (auto* w = clientArea()->findChild<QWidget*>(r.foco)) {
      ++mudandoPagina_;
      FocaControle(w);
      --mudandoPagina_;
    }
  }
  widgets::Dialogs::message(r.icone, QString(), r.texto);
  throw widgets::SilentAbort();
}

void TF_NotasEntradaDetalhe::Aplica(const ResultadoNota& r) {
  if (r) MostraRecusa(*r);
}

// The order carries meaning. The layout comes before the single switches because it sets some of
// the same controls: if it shows the vehicle plate and the decision says to hide it, the plate
// ends up hidden. The refusal is last because it throws, so everything decided has taken effect by
// then. An unset member leaves its control alone.
void TF_NotasEntradaDetalhe::Aplica(const DecisaoCampo& d) {
  if (d.contaContabil) verifica_conta_contabil(*d.contaContabil);
  if (d.refazLayout) {
    const LayoutNota l = layoutCategoria();
    mostraFolders(l);
    validaUfDestino(l);
    ExibeChaveAcesso();
  }
  if (d.exibePlacaVeiculo) exibePlacaVeiculo(*d.exibePlacaVeiculo);
  if (d.exibePainelEnergia) ui->pnlNotaEnergiaEletrica->setVisible(*d.exibePainelEnergia);
  if (d.habilitaChaveAcesso) habilitaChaveAcesso(*d.habilitaChaveAcesso);
  Aplica(d.recusa);
}

// --- small published operations ---------------------------------------------------------

bool TF_NotasEntradaDetalhe::usuario_autorizado_alterar_notas() {
  return UsuarioAutorizadoAlterarNotas(db());
}

// The leading :: is needed, because this member hides the function of the same name.
void TF_NotasEntradaDetalhe::SetarNotaSuprimento(int flag) { ::SetarNotaSuprimento(db(), flag); }

bool TF_NotasEntradaDetalhe::validar_emissao_compra() {
  return ValidarEmissaoCompra(
      db(), nota().fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).value());
}

void TF_NotasEntradaDetalhe::ExibeChaveAcesso() {
  habilitaChaveAcesso(::ExibeChaveAcesso(nota(), db()));
}

void TF_NotasEntradaDetalhe::habilitaChaveAcesso(bool habilitado) {
  estadoCampo(DBEdit_ChaveAcessoNFe, habilitado);
}

void TF_NotasEntradaDetalhe::exibePlacaVeiculo(bool visivel) {
  ui->Label62->setVisible(visivel);
  ui->DBEdit55->setVisible(visivel);
  ui->DBEdit15->setVisible(visivel);
}

// The field and its look-up button change together; a locked field with a working button could
// still be given a value through the search.
void TF_NotasEntradaDetalhe::trancaObjetoCusto(bool trancado) {
  widgets::applyFieldState(DBEdit47, trancado ? FieldState::Locked : FieldState::Editable);
  SpeedButton7->setEnabled(!trancado);
}

// Three outcomes. Cost centre 1 and cost object 1: the account's own object is written and locked.
// A cost centre without such an object: the field is freed and its value kept. Cost centre 0: the
// object is cleared and locked. Each one puts the header in editing first, so this must not be
// called for an invoice that is only being looked at.
ContaContabilNota TF_NotasEntradaDetalhe::verifica_conta_contabil(const QVariant& codigoEmpenho) {
  data::Query& q = nota();
  const ContaContabilNota c =
      LeContaContabil(db(), codigoEmpenho, q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
  ed::edit(q);
  if (c.possuiCentroCusto == 1 && c.possuiObjetoCusto == 1) {
    q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(c.codigoObjetoCusto);
    q.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).setValue(c.descricaoObjetoCusto);
    trancaObjetoCusto(true);
  } else if (c.possuiCentroCusto != 0) {
    trancaObjetoCusto(false);
  } else {
    q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).clear();
    q.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).clear();
    trancaObjetoCusto(true);
  }
  return c;
}

ContextoVerificacao TF_NotasEntradaDetalhe::contextoVerificacao() {
  ContextoVerificacao c;
  c.planoContasUnificado = plano_contas_unificado;
  // Taken from the control itself, so it reflects the last decision applied to it. Qt also reports
  // a field as disabled when a container around it is disabled.
  c.chaveAcessoHabilitada = DBEdit_ChaveAcessoNFe->isEnabled();
  c.validarEmissaoCompra = validar_emissao_compra();
  c.verificaContaContabil = [this](const QVariant& v) { return verifica_conta_contabil(v); };
  return c;
}

// --- pages -----------------------------------------------------------------------------------

void TF_NotasEntradaDetalhe::mostraPagina(QWidget* pagina, bool visivel) {
  // A page that already has the wanted state is left alone. The current page is switched before
  // its tab is hidden, as Qt would otherwise choose the next page by itself. The raised counter
  // keeps that switch from reading the lists; being a counter, it also holds when such calls are
  // nested.
  const int i = PageControl1->indexOf(pagina);
  if (i < 0 || PageControl1->isTabVisible(i) == visivel) return;
  ++mudandoPagina_;
  // Hiding the current page shows the first one.
  if (!visivel && PageControl1->currentIndex() == i) PageControl1->setCurrentWidget(TabSheet1);
  PageControl1->setTabVisible(i, visivel);
  --mudandoPagina_;
}

void TF_NotasEntradaDetalhe::ativaPagina(QWidget* pagina) {
  ++mudandoPagina_;
  PageControl1->setCurrentWidget(pagina);
  --mudandoPagina_;
}

// Tells whether the page has a visible tab, which the layout decides, and not whether it is the
// page in front. A widget outside the page control counts as not visible.
bool TF_NotasEntradaDetalhe::paginaVisivel(QWidget* pagina) const {
  const int i = PageControl1->indexOf(pagina);
  return i >= 0 && PageControl1->isTabVisible(i);
}

// Lines and totals are read together, since the checks compare the distributed sum with the
// invoice and must not see a total older than the lines on screen.
void TF_NotasEntradaDetalhe::reabreDistribuicao() {
  const QVariant chave = nota().fieldByName(kChave).value();
  AbreListaNota(*Q_DistribuicaoCusto, chave);
  AbreListaNota(*Q_Total_Custo, chave);
}

// The index is ignored in favour of the current page, because b_update_tributacaoClick also calls
// this to refresh what is in front. The distribution is read again for any page, as closing the
// window checks its total wherever the user is.
void TF_NotasEntradaDetalhe::PageControl1Change(int) {
  QWidget* pagina = PageControl1->currentWidget();
  const QVariant chave = nota().fieldByName(kChave).value();
  if (pagina == TabSheet6) AbreListaNota(*Q_Compra, chave);
  reabreDistribuicao();
  if (pagina == TabSheet3) reabreGridTributacao();
  // Entering the stock items moves to the next row and back to the first (the
  // editor's supplier code follows), and the grid is drawn again from its list.
  if (pagina == TabSheet2 && Q_Item_Entrada->active()) {
    Q_Item_Entrada->next();
    Q_Item_Entrada->first();
  }
  ui->DBGrid3->setDataSource(nullptr);
  ui->DBGrid3->setDataSource(DS_Item_Entrada);
}

// --- layout ------------------------------------------------------------------------------------

EntradaLayout TF_NotasEntradaDetalhe::entradaLayout(EntradaLayout::Momento momento) {
  data::Query& q = nota();
  EntradaLayout e;
  e.momento = momento;
  e.anterior = layout_;
  e.origem = q.fieldByName(QStringLiteral("ORIGEM")).asString();
  e.descOrigem = q.fieldByName(QStringLiteral("DESC_ORIGEM")).asString();
  e.possuiItensEstoque = PossuiItensEstoque(db(), q.fieldByName(kChave).value());
  e.automatica = int(q.fieldByName(QStringLiteral("AUTOMATICA")).asInteger());
  e.situacaoNfe = q.fieldByName(QStringLiteral("SITUACAO_NFE")).asString();
  e.emEdicao = ed::editing(q);
  e.categoria = LeCategoriaLayout(
      db(), q.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).value());
  e.documentoNotaEntrada = configuracao_.documentoNotaEntrada;
  e.visualizaNumeroComplemento = configuracao_.visualizaNumeroComplemento;
  e.utilizaObjetoCustoEntrada = configuracao_.utilizaObjetoCustoEntrada;
  e.planoContasUnificado = plano_contas_unificado;
  e.dataSistemaCustoNe = configuracao_.dataSistemaCustoNe;
  e.codigoPaisEmpresa = configuracao_.codigoPaisEmpresa;
  e.alterarValorNota = usuario_autorizado_alterar_notas();
  return e;
}

void TF_NotasEntradaDetalhe::aplicaLayout(const LayoutNota& l) {
  Ui::TF_NotasEntradaDetalhe& u = *ui;
  // Every control the layout names, with the member that decides it; companions
  // take their member's value. A container's children go first, then what it holds.
  const std::pair<QWidget*, EstadoFilhos> filhos[] = {
      {u.Panel3, l.Panel3Filhos},
      {u.PnlTransportadora, l.PnlTransportadoraFilhos},
  };
  const std::pair<QLabel*, QString> rotulos[] = {
      {u.Label1, l.Label1Caption},
      {u.Label52, l.Label52Caption},
  };
  // A field's label, button and description take the value of the field itself, so a row of
  // controls appears or disappears as a whole. A control added to such a row in the design needs
  // its line here too.
  const std::pair<QWidget*, bool> visiveis[] = {
      {u.DBEdit25, l.DBEdit25Visivel},
      {u.Label29, l.Label29Visivel},
      {u.DBEdit30, l.DBEdit30Visivel},
      {u.PnlControleTimbrado, l.PnlControleTimbradoVisivel},
      {u.pnlEmpenho, l.pnlEmpenhoVisivel},
      {u.GroupBox2, l.GroupBox2Visivel},
      {u.PnlTransportadora, l.PnlTransportadoraVisivel},
      {u.DBLookupComboBox3, l.DBLookupComboBox3Visivel},
      {u.lblModalidadeFrete, l.DBLookupComboBox3Visivel},
      {u.Label58, l.DBEdit52Visivel},
      {u.DBEdit52, l.DBEdit52Visivel},
      {u.SpeedButton10, l.DBEdit52Visivel},
      {u.DBText16, l.DBEdit52Visivel},
      {u.Label62, l.DBEdit55Visivel},
      {u.DBEdit55, l.DBEdit55Visivel},
      {u.DBEdit15, l.DBEdit55Visivel},
      {u.lblModalidadeTransporte, l.DBEdit17Visivel},
      {u.DBEdit17, l.DBEdit17Visivel},
      {u.b_modalidade, l.DBEdit17Visivel},
      {u.DBText19, l.DBEdit17Visivel},
      {u.PnlComplemento, l.PnlComplementoVisivel},
      {u.Label57, l.DBEdit51Visivel},
      {u.DBEdit51, l.DBEdit51Visivel},
      {u.SpeedButton9, l.DBEdit51Visivel},
      {u.GrIcmsIpi, l.GrIcmsIpiVisivel},
      {u.GrOutrosImpostos, l.GrOutrosImpostosVisivel},
      {u.Panel19, l.Panel19Visivel},
  };
  // Fields: enabled in the window colour, disabled in the menu colour.
  const std::pair<QWidget*, bool> campos[] = {
      {u.DBEdit32, l.DBEdit32Habilitado},
      {u.DBEdit48, l.DBEdit48Habilitado},
      {u.DBEdit37, l.DBEdit37Habilitado},
      {u.DBEdit42, l.DBEdit42Habilitado},
  };
  const std::pair<QWidget*, bool> habilitados[] = {
      {B_Sair, l.B_SairHabilitado},
      {u.SpeedButton5, l.DBEdit32Habilitado},
      {u.Panel3, l.Panel3Habilitado},
      {u.b_update_tributacao, l.b_update_tributacaoHabilitado},
      {u.b_adiciona_outros_impostos, l.b_adiciona_outros_impostosHabilitado},
      {u.b_modifica_outros_impostos, l.b_modifica_outros_impostosHabilitado},
      {u.b_del_tributacao, l.b_del_tributacaoHabilitado},
  };
  // Menu items, by name (the grids' menus are built in code).
  const std::pair<const char*, bool> itens[] = {
      {"Modificar1", l.Modificar1Habilitado},
      {"Adicionar1", l.Adicionar1Habilitado},
      {"Excluir1", l.Excluir1Habilitado},
      {"AdicionaOutrosImpostos", l.AdicionaOutrosImpostosHabilitado},
      {"ModificaOutrosImpostos", l.ModificaOutrosImpostosHabilitado},
      {"ExcluiOutrosImpostos", l.ExcluiOutrosImpostosHabilitado},
  };
  const std::pair<QWidget*, bool> paginas[] = {
      {TabSheet2, l.TabSheet2Visivel}, {TabSheet3, l.TabSheet3Visivel},
      {TabSheet4, l.TabSheet4Visivel}, {TabSheet5, l.TabSheet5Visivel},
      {TabSheet7, l.TabSheet7Visivel}, {TabSheet8, l.TabSheet8Visivel},
      {TabSheet9, l.TabSheet9Visivel}, {TabSheet10, l.TabSheet10Visivel},
  };

  // The window is reused, so every table entry is applied for each invoice, including those that
  // go back to the designed state; a control set only in one case would keep it for the next
  // invoice.
  for (const auto& [w, estado] : filhos) estadoFilhos(w, estado);
  for (const auto& [w, texto] : rotulos) w->setText(texto);
  for (const auto& [w, visivel] : visiveis) w->setVisible(visivel);
  for (const auto& [w, habilitado] : campos) estadoCampo(w, habilitado);
  for (const auto& [w, habilitado] : habilitados) w->setEnabled(habilitado);
  Sair1->setEnabled(l.B_SairHabilitado);
  for (const auto& [nome, habilitado] : itens)
    if (auto* a = clientArea()->findChild<QAction*>(QString::fromLatin1(nome)))
      a->setEnabled(habilitado);
  // Through mostraPagina and not directly on the tabs, so that hiding the page in front does not
  // start a reading of the lists.
  for (const auto& [pagina, visivel] : paginas) mostraPagina(pagina, visivel);

  // What a table does not say: the tax-id binding, the order of the document and
  // complement numbers, sizes and titles.
  if (DBEdit1->dataField().compare(l.DBEdit1Campo, Qt::CaseInsensitive) != 0)
    DBEdit1->setDataField(l.DBEdit1Campo);
  if (u.DBText_RAZAO_SOCIAL_FORNECEDOR->dataField().compare(l.RazaoSocialCampo,
                                                            Qt::CaseInsensitive) != 0)
    u.DBText_RAZAO_SOCIAL_FORNECEDOR->setDataField(l.RazaoSocialCampo);
  ordenaPorPosicao(
      {{u.DBEdit25, l.DBEdit25Left}, {u.Label29, l.Label29Left}, {u.DBEdit30, l.DBEdit30Left}});
  // Each call places its second widget right after its first, so the chain is built from the
  // front: DBEdit4, then the first number, then the second. It follows the layout's tab values and
  // not the positions sorted above.
  if (l.DBEdit25TabOrder < l.DBEdit30TabOrder) {
    setTabOrder(DBEdit4, u.DBEdit25);
    setTabOrder(u.DBEdit25, u.DBEdit30);
  } else {
    setTabOrder(DBEdit4, u.DBEdit30);
    setTabOrder(u.DBEdit30, u.DBEdit25);
  }
  // A maximum height of 0 folds the panel away; any positive value lifts the limit, and the number
  // itself is not used.
  u.PnlComplemento->setMaximumHeight(l.PnlComplementoAltura > 0 ? QWIDGETSIZE_MAX : 0);
  // The designed height stands for no limit; another value becomes the upper bound in pixels.
  u.GrIcmsIpi->setMaximumHeight(l.GrIcmsIpiAltura == AlturaGrIcmsIpiProjeto ? QWIDGETSIZE_MAX
                                                                            : l.GrIcmsIpiAltura);
  u.GrIcmsIpi->setTitle(l.GrIcmsIpiCaption);
  {
    // The stock items' ICMS column reads "IVA" for the companies that call it so.
    QVector<widgets::DbColumn> colunas = u.DBGrid3->columns();
    for (widgets::DbColumn& c : colunas)
      if (c.fieldName == QLatin1String("ICMS")) c.caption = l.DBGrid3IcmsTitulo;
    u.DBGrid3->setColumns(colunas);
  }

  // Built again for each invoice because a title and the visibility of the two account columns
  // depend on the layout. Hidden columns stay in the list with visible set to false, so the others
  // keep their order.
  DBGrid9->setColumns({
      widgets::column(QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("Cód."), 60),
      widgets::column(QStringLiteral("DESCRICAO_EMPENHO"), l.DBGrid9Coluna2Titulo, 200),
      widgets::column(QStringLiteral("CODIGO_OBJETO_CUSTO"), QStringLiteral("Cód."), 60),
      widgets::column(QStringLiteral("DESCRICAO_OBJETO_CUSTO"), QStringLiteral("Objeto Custo"),
                      200),
      [&] {
        auto c = widgets::column(QStringLiteral("CONTA"), QStringLiteral("Cód."), 60);
        c.visible = l.DBGrid9ContaVisivel;
        return c;
      }(),
      [&] {
        auto c = widgets::column(QStringLiteral("DESCRICAO_CONTA_CONTABIL"),
                                 QStringLiteral("Conta Contábil"), 200);
        c.visible = l.DBGrid9ContaVisivel;
        return c;
      }(),
      widgets::column(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90),
  });

  // Copied out of the layout for the item checks before a post and for the re-apportioning of a
  // discount.
  vnotaTransferenciaICMS = l.NotaTransferenciaIcms;
  V_PossuiRegimeEspecial = l.PossuiRegimeEspecial;
  layout_ = l;
  // Comes after layout_ is stored, because it reads it. The loop above enabled the modify commands
  // by the layout alone; this adds the need for a row.
  habilitaOutraTributacao();
}

// With ufDestino false the destination state is left as it is even when the layout asks to clear
// it, since validaUfDestino does that step separately. FormShow passes true and does both in one
// call.
void TF_NotasEntradaDetalhe::aplicaLinhaLayout(const AlteracoesLinhaLayout& linha, bool ufDestino) {
  data::Query& q = nota();
  // Only a row being edited or inserted takes the category's changes: showing an
  // invoice never starts an edit by itself.
  if (!ed::editing(q)) return;
  if (linha.gravaNomeCategoria)
    q.fieldByName(QStringLiteral("NOME_CATEGORIA")).setValue(linha.nomeCategoria);
  if (linha.gravaImprimeNota)
    q.fieldByName(QStringLiteral("IMPRIME_NOTA")).setValue(linha.imprimeNota);
  if (linha.limpaTransporte)
    for (const QString& c : ColunasTransporte()) q.fieldByName(c).clear();
  if (linha.limpaCgcFornecedor) q.fieldByName(QStringLiteral("CGC_FORNECEDOR")).clear();
  if (linha.limpaCgcCliente) q.fieldByName(QStringLiteral("CGC_CLIENTE")).clear();
  if (ufDestino && linha.limpaUfDestino) q.fieldByName(QStringLiteral("UF_DESTINO")).clear();
}

// The list of states is read again when the field is shown and closed when it is not. The last
// assignment is for the stock item's check before a post, which reads the flag from the window.
void TF_NotasEntradaDetalhe::aplicaUfDestino(const LayoutNota& l) {
  ui->Label3->setVisible(l.DBLookupComboBox1Visivel);
  ui->DBLookupComboBox1->setVisible(l.DBLookupComboBox1Visivel);
  if (l.QUfDestinoAberto) {
    Q_UF_Destino->close();
    Q_UF_Destino->open();
  } else {
    Q_UF_Destino->close();
  }
  vRealizaApontamentoRetornoNotaRemessa = l.RealizaApontamentoRetornoNotaRemessa;
}

// Uses the moment of leaving the category. Aplica calls this once and hands the result to both
// steps, so they act on the same decision; the two published methods below each compute their own.
LayoutNota TF_NotasEntradaDetalhe::layoutCategoria() {
  return DecideLayout(entradaLayout(EntradaLayout::Momento::SaidaCategoria));
}

void TF_NotasEntradaDetalhe::MostraFolders() { mostraFolders(layoutCategoria()); }

void TF_NotasEntradaDetalhe::Valida_UF_Destino() { validaUfDestino(layoutCategoria()); }

void TF_NotasEntradaDetalhe::mostraFolders(const LayoutNota& l) {
  aplicaLayout(l);
  aplicaLinhaLayout(l.linha, false);
  // Can be reached through a published method, so the parameters may not be open. No row gives an
  // empty version, and the freight modes are then opened with that.
  const QString versao =
      Q_Parametros->active() && !Q_Parametros->isEmpty()
          ? Q_Parametros->fieldByName(QStringLiteral("VERSAO_XML_NFE")).asString()
          : QString();
  AbreModalidadeFrete(*Q_ModalidadeFrete, versao);
}

// Copies just the destination flag into an otherwise blank set of changes. The remaining row
// changes belong to mostraFolders and are not repeated here.
void TF_NotasEntradaDetalhe::validaUfDestino(const LayoutNota& l) {
  aplicaUfDestino(l);
  AlteracoesLinhaLayout so;
  so.limpaUfDestino = l.linha.limpaUfDestino;
  aplicaLinhaLayout(so, true);
}

// --- show -----------------------------------------------------------------------------------

void TF_NotasEntradaDetalhe::FormShow() {
  data::Query& q = nota();
  const QVariant chave = q.fieldByName(kChave).value();
  // Remembered before the steps below, some of which would put the row in editing themselves. An
  // invoice opened only to be seen must stay untouched.
  const bool editando = ed::editing(q);

  // A distribution table picked for an earlier invoice is not offered for this one.
  Edit2->clear();
  Label39->clear();

  // 1. Access key, first page, first field.
  ExibeChaveAcesso();
  ativaPagina(TabSheet1);
  FirstTabField = DBEdit28;

  // 2. Parameters and configuration.
  Q_Parametros->close();
  Q_Parametros->paramByName(QStringLiteral("codigo_empresa"))
      .setValue(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
  Q_Parametros->open();
  // The values come back in the order of the names in kConfiguracaoVisita and are taken by
  // position, so a name inserted there shifts the ones after it. The sixth, c[5], is a date of
  // which only the presence counts; the others become integers with null as 0.
  const QVariantList c = ValoresConfiguracao(db(), kConfiguracaoVisita);
  GERAR_ITEM_ENTRADA = configuracao(c[0]);
  alterou_tributacao = false;
  plano_contas_unificado = configuracao(c[1]);
  configuracao_.documentoNotaEntrada = configuracao(c[2]);
  configuracao_.visualizaNumeroComplemento = configuracao(c[3]);
  configuracao_.utilizaObjetoCustoEntrada = configuracao(c[4]);
  configuracao_.dataSistemaCustoNe = !c[5].isNull();
  configuracao_.codigoPaisEmpresa = configuracao(c[6]);

  // 4. The pages' lists (the item lists and the tax lines once the layout is known;
  // titles come with their own editor).
  AbreListaNota(*Q_Ordem_Compra_Entregue, chave);
  AbreListaNota(*Q_Frete_Nota, chave);
  Q_UF->close();
  Q_UF->open();

  // 6. Electricity panel.
  qryTipoLigacao->close();
  qryTipoLigacao->open();
  qryGrupoTensao->close();
  qryGrupoTensao->open();
  ui->pnlNotaEnergiaEletrica->setVisible(ExibePainelEnergiaEletrica(q, db()));

  // 7. The number the renumbering audit compares with.
  if (editando) numero_antigo = int(q.fieldByName(QStringLiteral("NOTA_ENTRADA")).asInteger());

  // 3, 5, 8 to 12, 14 to 16 and 18: the layout of this invoice, every control it
  // names set again, then the category's row changes, the freight modes and the
  // session's supplies flag.
  const LayoutNota l = DecideLayout(entradaLayout(EntradaLayout::Momento::Exibicao));
  aplicaLayout(l);
  aplicaLinhaLayout(l.linha, true);
  AbreModalidadeFrete(*Q_ModalidadeFrete,
                      Q_Parametros->isEmpty()
                          ? QString()
                          : Q_Parametros->fieldByName(QStringLiteral("VERSAO_XML_NFE")).asString());
  SetarNotaSuprimento(l.NotaSuprimento);
  aplicaUfDestino(l);
  abreItens(l);
  // The payable titles and the due dates (whose opening locks the entry date).
  reabreTitulos();

  // 13. The cost object as the commitment's account allows it (free unless the
  // account says otherwise).
  trancaObjetoCusto(false);
  // The field was freed just before, because a lock left by an earlier invoice would otherwise
  // stay. The check starts an edit and may clear the cost object, hence only for a row already
  // being edited and only with the unified chart of accounts.
  if (editando && plano_contas_unificado == 1)
    verifica_conta_contabil(q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());

  // 14. Stock-item handshake.
  v_AlterouQuery = false;
  v_ConfirmaAlteracao = false;

  // 16. Distribution.
  reabreDistribuicao();

  // 17. Discount memory.
  new_descontos = old_descontos = q.fieldByName(QStringLiteral("DESCONTOS")).asFloat();

  // The base part is last, with the first field, the enabled states and the lists already in
  // place.
  TF_DetailGrid2::FormShow();
}

// --- saving and closing ---------------------------------------------------------------------

void TF_NotasEntradaDetalhe::Grava() {
  // AposGravar is reached only when the save succeeded, since a failure or a refusal leaves by an
  // exception.
  TF_DetailGrid2::Grava();
  if (AposGravar) AposGravar();
}

// For steps that need the header stored before they can add rows to it, while the user goes on
// editing the invoice.
void TF_NotasEntradaDetalhe::gravaEEdita() {
  Grava();
  ed::edit(nota());
}

void TF_NotasEntradaDetalhe::B_GravaClick() {
  data::Query& q = nota();
  ed::edit(q);
  // Takes the focus away from the field being typed in, so its exit step runs and its value is in
  // the row before the number below is read.
  DBEdit1->setFocus();
  const int numero = int(q.fieldByName(QStringLiteral("NOTA_ENTRADA")).asInteger());
  const bool renumerada = numero != numero_antigo;
  if (renumerada) {
    Usuario = UsuarioBanco();
    // Composed before the save, while the old number is still at hand. From 1200 to 1250 the text
    // begins with the old number 1200, followed by the new number 1250, the user and the server's
    // date.
    Log_Zorva = QStringLiteral("(Alteração) Numero Antigo da Nota: ") +
                QString::number(numero_antigo) + QStringLiteral(" - ") +
                QStringLiteral("Numero Novo da Nota: ") + QString::number(numero) +
                QStringLiteral(" - Usuário: ") + Usuario + QStringLiteral(" - Data: ") +
                DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
  }
  Grava();
  // The renumbering is audited once it is stored, and once: a later save of the
  // same visit compares with the stored number.
  if (renumerada) {
    RegistraLogAuditoria(Log_Zorva, QStringLiteral("update"),
                         QStringLiteral("F_NotasEntradaDetalhe"));
    numero_antigo = numero;
  }
  // Only asks for the closing: FormClose still runs the tax and distribution checks and can keep
  // the window open with the invoice already stored.
  close();
}

// In situation D no new invoice is started; the current row is put in editing instead. Otherwise
// the base opens a new one, and both date fields are enabled again, as the previous invoice may
// have locked the entry date.
void TF_NotasEntradaDetalhe::B_NovoClick() {
  DBEdit1->setFocus();
  data::Query& q = nota();
  if (q.fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("D")) {
    ed::edit(q);
    return;
  }
  TF_DetailGrid2::B_NovoClick();
  ui->DBDateEdit3->setEnabled(true);
  ui->DBDateEdit5->setEnabled(true);
}

// Without the distribution page there is nothing to compare and the answer is true. A missing
// total row counts as 0 distributed. On a refusal the user is taken to the grid with the row in
// editing, and the false result keeps FormClose from closing.
bool TF_NotasEntradaDetalhe::Verifica_Total_Distribuicao() {
  if (!paginaVisivel(TabSheet9)) return true;
  if (!Q_Total_Custo->active()) reabreDistribuicao();
  const double distribuido =
      Q_Total_Custo->isEmpty()
          ? 0
          : Q_Total_Custo->fieldByName(QStringLiteral("VALOR_DISTRIBUIDO")).asFloat();
  data::Query& q = nota();
  const QString recusa = VerificaTotalDistribuicao(
      distribuido, q.fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat());
  if (recusa.isEmpty()) return true;
  widgets::Dialogs::error(recusa);
  ativaPagina(TabSheet9);
  DBGrid9->setFocus();
  ed::edit(q);
  return false;
}

bool TF_NotasEntradaDetalhe::FormClose() {
  // With no query set there is no invoice to check, so the base alone decides.
  if (!MainTable) return TF_DetailGrid2::FormClose();
  data::Query& q = nota();
  const QString origem = q.fieldByName(QStringLiteral("ORIGEM")).asString();
  // In situation D, with an origin that is neither F nor E, the row goes into editing before the
  // base is asked, so the base finds an edit in progress even if the user typed nothing. Both
  // origins have to be excluded, hence the two inequalities joined by and.
  if (q.fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("D") &&
      origem != QLatin1String("F") && origem != QLatin1String("E"))
    ed::edit(q);
  // The question of the base; the tax check and the distribution check run
  // whatever the answer (a failed save stops here, the window open).
  const bool fecha = TF_DetailGrid2::FormClose();
  // A user who may only look at the invoice changed nothing and can correct nothing:
  // the checks would keep the window from ever closing.
  if (NO_Update) return fecha;
  if (alterou_tributacao) {
    // Checked once per change of the lines. A refusal shows its message and keeps the
    // window open; the user, who can change no tax value here, may correct the items or
    // close again, leaving the lines as they are stored.
    alterou_tributacao = false;
    ValidaNotaImposto(db(), nota().fieldByName(kChave).value());
  }
  // Overrides a yes of the base: the window stays open until the distribution agrees with the
  // invoice's total.
  if (!Verifica_Total_Distribuicao()) return false;
  return fecha;
}

// --- values ---------------------------------------------------------------------------------

void TF_NotasEntradaDetalhe::Valor_Total() {
  data::Query& q = nota();
  if (!ed::editing(q)) return;
  const QVariant chave = q.fieldByName(kChave).value();
  new_descontos = q.fieldByName(QStringLiteral("DESCONTOS")).asFloat();
  bool rateia = false;
  switch (DecideDesconto(db(), chave, new_descontos, old_descontos)) {
    case DecisaoDesconto::Nada:
      break;
    case DecisaoDesconto::Rateia:
      rateia = true;
      break;
    case DecisaoDesconto::Pergunta:
      rateia = widgets::Dialogs::message(widgets::MsgIcon::Warning, QString(),
                                         QString::fromUtf8(MsgTributacaoManual),
                                         widgets::MsgButtons::YesNo) == widgets::MsgResult::Yes;
      if (!rateia) q.fieldByName(QStringLiteral("DESCONTOS")).setAsFloat(old_descontos);
      break;
  }
  if (rateia) {
    // One unit of work: the header is stored, its values spread over the items, each
    // item's taxes recomputed and the tax lines regenerated; a failure of any step
    // stores nothing and leaves the row being edited with the new discount. Once
    // committed the row, its items and its tax lines are read again.
    const ContextoTributosItens contexto{vnotaTransferenciaICMS == 1, V_PossuiRegimeEspecial == 1};
    ed::save(q, [this, chave, contexto](bool exclusao) {
      if (OnCommit) OnCommit(exclusao);
      RateiaNotaEntrada(db(), chave, contexto);
    });
    // The discount just re-apportioned is the new baseline: leaving the field again
    // with it re-apportions nothing.
    old_descontos = new_descontos;
    if (AposGravar) AposGravar();
    ed::edit(q);
    AbreListaNota(*Q_Item_Entrada, chave);
    reabreGridTributacao();
  }
  // new_descontos is only the working value of this call; afterwards it equals the baseline again
  // on every path through the switch.
  new_descontos = old_descontos;
}

// --- freight links and distribution table ------------------------------------------------------

void TF_NotasEntradaDetalhe::b_modifica_freteClick() {
  // The window is held by a guarded pointer, so one already destroyed is noticed here. The company
  // is set each time because the window is kept between invoices, and the list is read again
  // afterwards whatever was done in it.
  if (!F_NotasEntradaFrete) return;
  F_NotasEntradaFrete->CodigoEmpresaNota =
      nota().fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
  F_NotasEntradaFrete->AlteraRegistro(*Q_Frete_Nota);
  AbreListaNota(*Q_Frete_Nota, nota().fieldByName(kChave).value());
}

void TF_NotasEntradaDetalhe::SpeedButton11Click() {
  Edit2->setFocus();
  const QVariant v = ExecutaBusca(BuscaTabelaRateio());
  // Cancelling the search keeps the table picked before. The number goes into the field as a whole
  // number, and its description is kept in the label for the later question.
  if (v.isNull()) return;
  Edit2->setText(QString::number(v.toLongLong()));
  // The question of the include command names the table.
  Label39->setText(DescricaoTabelaRateio(db(), v));
}

void TF_NotasEntradaDetalhe::SpeedButton12Click() {
  // The rule gets the save and the question as functions and so decides itself when the header has
  // to be stored and whether to ask. The list is read again only if lines were really included; a
  // refusal leaves through Aplica before that.
  const ResultadoTabelaRateio r = IncluiDistribuicaoTabela(
      nota(), db(), Edit2->text(), Label39->text(), [this] { gravaEEdita(); },
      [](const QString& pergunta) {
        return widgets::Dialogs::message(widgets::MsgIcon::Confirmation, QString(), pergunta,
                                         widgets::MsgButtons::YesNo) == widgets::MsgResult::Yes;
      });
  Aplica(r.recusa);
  if (r.incluida) reabreDistribuicao();
}

// --- financial cost distribution -----------------------------------------------------------------

void TF_NotasEntradaDetalhe::ligaDistribuicao() {
  // The totals are read again first, so the proposal reflects the lines stored up to now: with
  // 400.00 left to distribute, 400.00 is handed to the new line, and with no total row 0. The key
  // is drawn when the line is started, so cancelling the line may leave a gap in the numbering.
  Q_DistribuicaoCusto->afterInsert = [this](data::DataSet& linha) {
    reabreTotalCusto();
    const double resto = Q_Total_Custo->isEmpty()
                             ? 0
                             : Q_Total_Custo->fieldByName(QStringLiteral("A_DISTRIBUIR")).asFloat();
    IniciaDistribuicao(linha, nota().fieldByName(kChave).value(),
                       ProximoSequencial(QStringLiteral("ZORVA_MAT.SQ_NOTA_ENTRADA_CUSTO")), resto);
  };
  // Moving through the lines refreshes the totals, except in situation F, where scrolling does not
  // query the database again.
  Q_DistribuicaoCusto->afterScroll = [this](data::DataSet&) {
    if (nota().fieldByName(QStringLiteral("SITUACAO")).asString() != QLatin1String("F"))
      reabreTotalCusto();
  };
}

void TF_NotasEntradaDetalhe::reabreTotalCusto() {
  AbreListaNota(*Q_Total_Custo, nota().fieldByName(kChave).value());
}

// The window is created once, but company, chart of accounts and commitment are set at each call,
// since they belong to the invoice at hand. The editor must therefore be fetched through this
// method and not through the member.
TF_NotasEntradaDetalheCusto& TF_NotasEntradaDetalhe::editorCusto() {
  if (!editorCusto_) {
    editorCusto_ = std::make_unique<TF_NotasEntradaDetalheCusto>(this);
    editorCusto_->SetDataSource(DS_DistribuicaoCusto, DS_Total_Custo);
    editorCusto_->JanelaDireitos = JanelaDireitos;
  }
  editorCusto_->codigoEmpresa = nota().fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
  editorCusto_->planoContasCabecalho = plano_contas_unificado;
  editorCusto_->codigoEmpenhoNota = nota().fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
  return *editorCusto_;
}

void TF_NotasEntradaDetalhe::b_AdicionaCustoClick() {
  if (!ui->b_AdicionaCusto->isEnabled()) return;
  data::Query& q = nota();
  const QVariant dataCusto = ValorConfiguracao(db(), QStringLiteral("data_sistema_custo_ne"));
  const data::Field& entrada = q.fieldByName(QStringLiteral("DATA_ENTRADA"));
  // An entry on the very day the cost system starts is accepted, one the day before is refused. If
  // either date is missing there is nothing to compare and the command goes on.
  if (!dataCusto.isNull() && !entrada.isNull() && dataCusto.toDate() > entrada.asDate()) {
    widgets::Dialogs::warning(
        QStringLiteral("Data de Entrada menor que a Data do Sistema de Custo!!!"));
    return;
  }
  // The header is stored first, because the new line refers to it and the remainder below comes
  // from the database, where an unsaved total would not yet count.
  if (ed::editing(q)) gravaEEdita();
  reabreDistribuicao();
  if (!Q_Total_Custo->isEmpty()) {
    const money::Money resto = Q_Total_Custo->fieldByName(QStringLiteral("A_DISTRIBUIR")).asMoney();
    const money::Money distribuido =
        Q_Total_Custo->fieldByName(QStringLiteral("VALOR_DISTRIBUIDO")).asMoney();
    // Compared as exact money, since a remainder computed in floating point might miss zero by a
    // fraction. Both conditions are needed: 0 left with 500.00 distributed is finished, while 0
    // left with 0 distributed, as on an invoice without a value yet, still lets a line be entered.
    if (resto == money::Money() && distribuido > money::Money()) {
      widgets::Dialogs::warning(QStringLiteral("Não há mais Saldo a ser Distribuído!!!"));
      return;
    }
  }
  editorCusto().NovoRegistro(*Q_DistribuicaoCusto);
  reabreTotalCusto();
}

void TF_NotasEntradaDetalhe::b_ModificaCustoClick() {
  if (!Q_DistribuicaoCusto->active() || Q_DistribuicaoCusto->isEmpty()) return;
  data::Query& q = nota();
  const QVariant chave = q.fieldByName(kChave).value();
  // Decided by the invoice and the line's commitment code, not by a key of the line itself. Such a
  // line is changed through its item, and the test comes before the user's rights so that the
  // message names the actual reason.
  if (DistribuicaoDoItem(
          db(), chave,
          Q_DistribuicaoCusto->fieldByName(QStringLiteral("CODIGO_EMPENHO")).value())) {
    widgets::Dialogs::information(QStringLiteral(
        "Não é permitido alterar esta Distribuição Financeira pois ela é proveniente "
        "da distribuição do item. Por favor, altere a distribuição pelo item !"));
    return;
  }
  if (!ui->b_ModificaCusto->isEnabled()) return;
  const QString recusa = VerificaDireitoDistribuicao(db(), chave, OperacaoDistribuicao::Alterar);
  if (!recusa.isEmpty()) {
    widgets::Dialogs::information(recusa);
    return;
  }
  const auto altera = [this] {
    TF_NotasEntradaDetalheCusto& e = editorCusto();
    e.vchecaFormShow = false;
    e.AlteraRegistro(*Q_DistribuicaoCusto);
    reabreTotalCusto();
  };
  try {
    if (ed::editing(q)) gravaEEdita();
    altera();
  } catch (const widgets::SilentAbort&) {
    throw;
  } catch (const std::exception& ex) {
    // The header's typed changes are kept: the row stays (or is put back) in editing
    // and the line is offered once more.
    widgets::Dialogs::message(widgets::MsgIcon::Warning, QStringLiteral("Atenção"),
                              QString::fromUtf8(ex.what()));
    ed::edit(q);
    // The second attempt is outside the try block, so a failure here goes to the caller and there
    // is no third.
    altera();
  }
}

// Rights are asked for deletion separately from those for a change. The totals are read again
// whatever became of the deletion, as the editor does not report it.
void TF_NotasEntradaDetalhe::b_ExcluiCustoClick() {
  if (!ui->b_ExcluiCusto->isEnabled()) return;
  if (!Q_DistribuicaoCusto->active() || Q_DistribuicaoCusto->isEmpty()) return;
  const QString recusa = VerificaDireitoDistribuicao(db(), nota().fieldByName(kChave).value(),
                                                     OperacaoDistribuicao::Excluir);
  if (!recusa.isEmpty()) {
    widgets::Dialogs::information(recusa);
    return;
  }
  editorCusto().ExcluiRegistro(*Q_DistribuicaoCusto);
  reabreTotalCusto();
}

// --- payable titles ---------------------------------------------------------------------

void TF_NotasEntradaDetalhe::criaTitulos() {
  Q_Titulo_Pagar = new data::Query(db(), this);
  Q_Titulo_Pagar->setObjectName(QStringLiteral("Q_Titulo_Pagar"));
  Upd_Titulo_Pagar = new data::UpdateSql(this);
  Upd_Titulo_Pagar->setObjectName(QStringLiteral("Upd_Titulo_Pagar"));
  PreparaTituloPagarNota(*Q_Titulo_Pagar, *Upd_Titulo_Pagar);
  Q_Titulo_Pagar->afterOpen = [](data::DataSet& d) { FormataTituloPagarNota(d); };
  Q_Titulo_Pagar->afterScroll = [](data::DataSet& d) { FormataTituloPagarNota(d); };
  Q_Titulo_Pagar->beforePost = [this](data::DataSet& d) { VerificaEmpresaTituloNota(db(), d); };
  DS_Titulo_Pagar = new widgets::DataSource(Q_Titulo_Pagar, this);
  DS_Titulo_Pagar->setObjectName(QStringLiteral("DS_Titulo_Pagar"));

  Q_Vencimentos_Nota = new data::Query(db(), this);
  Q_Vencimentos_Nota->setObjectName(QStringLiteral("Q_Vencimentos_Nota"));
  PreparaVencimentosNota(*Q_Vencimentos_Nota);
  ds_vencimentos_nota = new widgets::DataSource(Q_Vencimentos_Nota, this);
  ds_vencimentos_nota->setObjectName(QStringLiteral("ds_vencimentos_nota"));
  // The handler follows the due dates and not the titles, despite its name. Opening that list is a
  // change of state, so reabreTitulos alone is enough to set the entry date's field again.
  connect(ds_vencimentos_nota, &widgets::DataSource::stateChanged, this,
          [this] { DS_Titulo_PagarStateChange(); });

  Q_Empenho = new data::Query(db(), this);
  Q_Empenho->setObjectName(QStringLiteral("Q_Empenho"));
  PreparaEmpenhoFornecedor(*Q_Empenho);
}

// Opening the due dates triggers DS_Titulo_PagarStateChange, which queries the invoice's items as
// well; calling this is more than refreshing two lists.
void TF_NotasEntradaDetalhe::reabreTitulos() {
  const QVariant chave = nota().fieldByName(kChave).value();
  AbreListaNota(*Q_Titulo_Pagar, chave);
  AbreListaNota(*Q_Vencimentos_Nota, chave);
}

// Fires during building and closing too, hence the test for an open header with a row. A closed
// list of due dates counts as having none. An empty decision leaves the field in its present
// state, while true or false sets it.
void TF_NotasEntradaDetalhe::DS_Titulo_PagarStateChange() {
  data::Query& q = nota();
  if (!q.active() || q.isEmpty()) return;
  EntradaDataEntrada e;
  e.vencimentosAbertos = Q_Vencimentos_Nota->active();
  e.semVencimentos = !e.vencimentosAbertos || Q_Vencimentos_Nota->isEmpty();
  e.possuiItensEstoque = PossuiItensMaterial(db(), q.fieldByName(kChave).value());
  e.descOrigem = q.fieldByName(QStringLiteral("DESC_ORIGEM")).asString();
  e.situacaoNfe = q.fieldByName(QStringLiteral("SITUACAO_NFE")).asString();
  if (const std::optional<bool> habilitada = DataEntradaHabilitada(e))
    estadoCampo(ui->DBDateEdit3, *habilitada);
}

namespace {
// Runs one use of the title windows: `uso` with them (when a factory is installed),
// then the windows released and the header back on the invoice list's query, the
// titles read again; also when `uso` fails, the windows released first.
template <typename F>
void usaTitulos(TF_NotasEntradaDetalhe& w, data::Query* registro, F&& uso) {
  // The destructor restores MainTable on every way out, an exception included. The title windows
  // live in the inner block, so they are gone before it runs. Without a factory the work is
  // skipped and the same pointer is written back.
  struct Fim {
    TF_NotasEntradaDetalhe& w;
    data::Query* registro;
    ~Fim() { w.MainTable = registro; }
  } fim{w, registro};
  if (const FabricaTitulosNota& f = FabricaDeTitulosNota()) {
    std::unique_ptr<TitulosNota> t = f();
    uso(*t);
  }
}
}  // namespace

void TF_NotasEntradaDetalhe::b_add_vencimentoClick(QObject*) {
  data::Query& q = nota();
  // Remembered at the start, because the title windows may leave MainTable changed and usaTitulos
  // has to put this one back.
  data::Query* registro = MainTable;
  ed::edit(q);
  // The title takes its data from the stored invoice, so the header is saved before anything is
  // gathered; the edit started just above makes sure there is a row in editing to save.
  gravaEEdita();
  const QVariant empenho =
      EmpenhoFornecedor(*Q_Empenho, q.fieldByName(QStringLiteral("CGC_FORNECEDOR")).asString());
  const TituloDaNota dados = DadosTituloNota(db(), q, empenho, EmpresaAtual());
  // Tested before any title window is created, so a refusal leaves nothing to undo except that the
  // header has already been stored.
  if (!dados.recusa.isEmpty()) {
    widgets::Dialogs::warning(dados.recusa);
    return;
  }
  usaTitulos(*this, registro, [&](TitulosNota& t) {
    t.novoTitulo();
    data::Query& titulo = t.titulo();
    // A column the title's query does not have is passed over, so the list of values may hold more
    // than this query knows.
    for (const auto& [campo, valor] : dados.campos)
      if (data::Field* f = titulo.findField(campo)) f->setValue(valor);
    t.preparaEditor(false);
    // With the setting at 1 the title is stored at once, its cost line in the same unit, and then
    // put back in editing for the window below. With any other value, or none, it is shown unsaved
    // and no cost line is added here.
    if (configuracao(ValorConfiguracao(db(), QStringLiteral("insere_titulo_automatico_nf"))) == 1) {
      // The title and its cost line are stored together.
      ed::save(titulo, [&](bool) {
        InsereCustoTituloNota(
            db(), q.fieldByName(kChave).value(),
            titulo.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value());
      });
      ed::edit(titulo);
    }
    t.mostraEditor();
  });
  AbreListaNota(*Q_Titulo_Pagar, q.fieldByName(kChave).value());
}

void TF_NotasEntradaDetalhe::b_modifica_vencimentoClick(QObject*) {
  if (!Q_Titulo_Pagar->active() || Q_Titulo_Pagar->isEmpty()) return;
  // The key is copied before the windows open, so the title is found by number and does not depend
  // on where the list's cursor goes meanwhile.
  const QVariant titulo =
      Q_Titulo_Pagar->fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value();
  usaTitulos(*this, MainTable, [&](TitulosNota& t) {
    if (!t.abreTitulo(titulo)) {
      widgets::Dialogs::information(
          QStringLiteral("Usuário não possui direitos para alterar este vencimento !"));
      return;
    }
    t.preparaEditor(true);
    t.altera();
  });
  AbreListaNota(*Q_Titulo_Pagar, nota().fieldByName(kChave).value());
}

void TF_NotasEntradaDetalhe::b_exclui_vencimentoClick(QObject*) {
  if (!Q_Titulo_Pagar->active() || Q_Titulo_Pagar->isEmpty()) return;
  const QVariant titulo =
      Q_Titulo_Pagar->fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value();
  // The title's origin decides: some titles are only detached from the invoice and go on existing,
  // the others are deleted through the title windows, which also test the user's rights. The list
  // is read again on either path, since the row leaves it in both cases that succeed.
  if (TituloSoDesvincula(Q_Titulo_Pagar->fieldByName(QStringLiteral("ORIGEM")).asString())) {
    DesvinculaTituloNota(db(), titulo);
  } else {
    usaTitulos(*this, MainTable, [&](TitulosNota& t) {
      if (!t.abreTitulo(titulo)) {
        widgets::Dialogs::information(
            QStringLiteral("Usuário não possui direitos para excluir este vencimento !"));
        return;
      }
      t.exclui(*Q_Titulo_Pagar);
    });
  }
  AbreListaNota(*Q_Titulo_Pagar, nota().fieldByName(kChave).value());
}

// An empty text means the due dates agree. Otherwise the header goes back to editing so that the
// user can correct it, and the exception ends whatever the caller was about to do, such as a save.
void TF_NotasEntradaDetalhe::Verifica_Vencimento() {
  data::Query& q = nota();
  const QString recusa = VerificaVencimentos(db(), q);
  if (recusa.isEmpty()) return;
  widgets::Dialogs::error(recusa);
  ed::edit(q);
  throw widgets::SilentAbort();
}
