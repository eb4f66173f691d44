#include "edocs/windows/U_eDocEpec.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/rules/ContingenciaEpec.h"
#include "edocs/rules/OperacoesNFe.h"
#include "frame/Application.h"
#include "frame/U_RotinasInterface.h"
#include "ui_U_eDocEpec.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/SilentAbort.h"

namespace {

// The selection column drawn as a check box: a click or the space bar ticks or unticks
// the row (1/0 in the list's cache); the value is never typed.
class DelegadoSelecao : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Paints in two passes: the style first draws the cell as an ordinary item, which keeps the
  // selection and focus look, and then the indicator goes on top.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem fundo = option;
    initStyleOption(&fundo, index);
    // Without this the raw 1 or 0 would show beside the box.
    fundo.text.clear();
    const QWidget* w = option.widget;
    QStyle* estilo = w ? w->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &fundo, painter, w);
    QStyleOptionButton caixa;
    // Just the value 1 counts as ticked; a null or non-numeric value converts to 0 and draws an
    // empty box.
    caixa.state = QStyle::State_Enabled |
                  (index.data(Qt::EditRole).toInt() == 1 ? QStyle::State_On : QStyle::State_Off);
    const QRect r = estilo->subElementRect(QStyle::SE_CheckBoxIndicator, &caixa, w);
    // Centres the indicator in the cell. For a cell from x 0 with width 30 the centre is 14, so a
    // 13 pixel box starts at 14 - 6 = 8.
    caixa.rect = QRect(option.rect.center() - QPoint(r.width() / 2, r.height() / 2), r.size());
    estilo->drawPrimitive(QStyle::PE_IndicatorCheckBox, &caixa, painter, w);
  }

  // With no editor the view cannot open a text field over the cell, so through this delegate the
  // value changes only in editorEvent.
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
    return nullptr;
  }

  // Returning true tells the view the event is consumed; false leaves other keys and mouse events
  // to its normal handling.
  bool editorEvent(QEvent* e, QAbstractItemModel* modelo, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    // Acts on the release, so one press and release toggles once, and a release outside the cell
    // does nothing.
    const bool clique = e->type() == QEvent::MouseButtonRelease &&
                        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
                        option.rect.contains(static_cast<QMouseEvent*>(e)->position().toPoint());
    const bool espaco =
        e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space;
    if (!clique && !espaco) return false;
    // A cell the model reports as not editable swallows the click or space and keeps its value.
    if (!(modelo->flags(index) & Qt::ItemIsEditable)) return true;
    // 1 becomes 0 and anything else, null included, becomes 1.
    modelo->setData(
        index, index.data(Qt::EditRole).toInt() == 1 ? QStringLiteral("0") : QStringLiteral("1"),
        Qt::EditRole);
    return true;
  }
};

}  // namespace

// The manager window as the resolve run sees it from this dialog: everything goes to the
// window, except that the log lines also reach this dialog's log and the processed
// documents are shown again in this list.
class TF_eDocContingenciaEPEC::JanelaDaLista : public edocs::JanelaEdoc,
                                               public edocs::LogProgresso {
 public:
  // Keeps references to the dialog and its manager window, so both must outlive this object; the
  // selection is taken by value and stays fixed for the whole run.
  JanelaDaLista(TF_eDocContingenciaEPEC& lista, QList<edocs::NFeSelecionada> selecao)
      : lista_(lista), j_(lista.janela_), selecao_(std::move(selecao)) {}

  data::Session& sessao() override { return j_.sessao(); }
  edocs::ManagerEdoc& manager() override { return j_.manager(); }
  // Returns this object instead of the manager's log, which is what routes the run's lines through
  // exibirLog below.
  edocs::LogProgresso& log() override { return *this; }
  edocs::DialogosEdoc& dialogos() override { return j_.dialogos(); }
  edocs::PassosReceber& passosReceber() override { return j_.passosReceber(); }
  edocs::PassosCartao& passosCartao() override { return j_.passosCartao(); }
  edocs::PassosParceiros& passosParceiros() override { return j_.passosParceiros(); }
  // The run gets the documents ticked in this dialog, whatever is selected in the manager window.
  QList<edocs::NFeSelecionada> selecionarNFe() override { return selecao_; }
  // Does nothing, so the manager window's own selection is left alone; processarDocumentosEPEC
  // reopens this list after the run instead.
  void marcarSelecionadosNFe(const QList<edocs::NFeSelecionada>&) override {}
  void habilitaBotoes(bool habilitar, bool reabilitarExtras) override {
    j_.habilitaBotoes(habilitar, reabilitarExtras);
  }
  int formaEmissaoSelecionadaNFe() override { return j_.formaEmissaoSelecionadaNFe(); }
  QString descricaoFormaEmissaoSelecionadaNFe() override {
    return j_.descricaoFormaEmissaoSelecionadaNFe();
  }
  QString motivoContingenciaSelecionado() override { return j_.motivoContingenciaSelecionado(); }
  void consultarStatusServico() override { j_.consultarStatusServico(); }
  bool semControle() override { return j_.semControle(); }
  // This and the next answer are fixed at false, so the run does not take the documents as coming
  // from those pages even when the manager window has one open.
  bool abaRomaneioVisivel() override { return false; }
  bool abaOrdemCompraVisivel() override { return false; }
  bool utilizaSistemaMonitoramento() override { return j_.utilizaSistemaMonitoramento(); }
  bool utilizaIntegracaoSafeTrace() override { return j_.utilizaIntegracaoSafeTrace(); }

  void exibirLog(const QString& texto, edocs::CorLog cor) override {
    j_.log().exibirLog(texto, cor);
    lista_.exibirLog(texto, cor);
  }
  // Clears the manager's log only. This dialog's log is cleared by processarDocumentosEPEC before
  // the run, so the waiting message written there survives a clear requested by the run.
  void limparLog() override { j_.log().limparLog(); }

 private:
  TF_eDocContingenciaEPEC& lista_;
  edocs::JanelaEdoc& j_;
  QList<edocs::NFeSelecionada> selecao_;
};

// The manager window is held by reference and must outlive the dialog. The order of the body
// matters: setupUi creates the widgets that the member pointers then alias, and the query must
// exist before the data source and grid that use it.
TF_eDocContingenciaEPEC::TF_eDocContingenciaEPEC(edocs::JanelaEdoc& janela, QWidget* parent,
                                                 ExecucaoResolver resolver)
    : TF_DetailGrid5(parent),
      janela_(janela),
      resolver_(std::move(resolver)),
      ui(std::make_unique<Ui::TF_eDocContingenciaEPEC>()) {
  setObjectName(QStringLiteral("F_eDocContingenciaEPEC"));
  setWindowTitle(QStringLiteral("Documentos em Contingência EPEC não Autorizados"));
  resize(980, 600);
  ui->setupUi(clientArea());
  // A caller may pass its own run; an empty one falls back to the normal resolve routine.
  if (!resolver_) resolver_ = &edocs::resolverNFeFacade;

  lblTransmQTD = ui->lblTransmQTD;
  lblAutorizadosQTD = ui->lblAutorizadosQTD;
  lblErrosQTD = ui->lblErrosQTD;
  RichProgresso = ui->RichProgresso;
  btnSelecionarTodos = ui->btnSelecionarTodos;
  btnDesmarcarTodos = ui->btnDesmarcarTodos;
  btnInverterSelecao = ui->btnInverterSelecao;
  btnExportarExcel = ui->btnExportarExcel;

  // The base's save button transmits; its new button is not used.
  B_Grava->setText(QStringLiteral("&Transmitir"));
  B_Grava->setToolTip(QStringLiteral("Transmitir NFe"));
  setToolButtonVisible(B_Novo, false);
  if (Novo1) Novo1->setVisible(false);
  btnGrava = addToolButton(QStringLiteral("btnGrava"), QStringLiteral("&Grava"),
                           QStringLiteral("Gravar e fechar a tela"), B_Sair);
  b_Resolver = addToolButton(QStringLiteral("b_Resolver"), QStringLiteral("&Resolver"),
                             QStringLiteral("Resolver NFe"), B_Sair);
  b_localiza = addToolButton(QStringLiteral("b_localiza"), QStringLiteral("&Localiza"),
                             QStringLiteral("Localizar NFe"), B_Sair);
  B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

  Q_Nota = new data::Query(janela_.sessao(), this);
  Q_Nota->setObjectName(QStringLiteral("Q_Nota"));
  Q_Nota->setSql(edocs::sqlNotasEpec());
  Q_Nota->setCachedUpdates(true);
  // No statements: the ticks stay in the cache.
  upd_Nota = new data::UpdateSql(this);
  upd_Nota->setObjectName(QStringLiteral("upd_Nota"));
  Q_Nota->setUpdateObject(upd_Nota);
  // The totals come as columns of the rows themselves, so they can be read only once the query is
  // open.
  Q_Nota->afterOpen = [this](data::DataSet&) { atualizarContadores(); };
  // Outside a run, moving through the list leaves the counter alone. During one, each move adds
  // one up to the total: with a total of 5, a counter at 5 stays at 5.
  Q_Nota->afterScroll = [this](data::DataSet&) {
    if (!vEnviandoSefaz) return;
    if (qtdEnvio < qtdTotal_) ++qtdEnvio;
    lblTransmQTD->setText(QStringLiteral("%1 / %2").arg(qtdEnvio).arg(qtdTotal_));
  };

  dsNota_ = new widgets::DataSource(Q_Nota, this);
  cxGridNFe = new widgets::DbGrid(ui->PanelGrid);
  cxGridNFe->setObjectName(QStringLiteral("cxGridNFe"));
  ui->layoutGrid->addWidget(cxGridNFe);
  cxGridNFe->setDataSource(dsNota_);
  // Marks a column read-only; the tick column is the one left without it, so it alone accepts
  // changes.
  auto so = [](widgets::DbColumn c) {
    c.readOnly = true;
    return c;
  };
  cxGridNFe->setColumns({
      widgets::column(QStringLiteral("sel"), QStringLiteral(" "), 30),
      so(widgets::column(QStringLiteral("modelo"), QStringLiteral("Mod."), 40)),
      so(widgets::column(QStringLiteral("especie"), QStringLiteral("Esp."), 45)),
      so(widgets::column(QStringLiteral("serie"), QStringLiteral("Serie "), 45)),
      so(widgets::column(QStringLiteral("numero_documento"), QStringLiteral("Documento"), 75)),
      so(widgets::column(QStringLiteral("id_nota_fiscal"), QStringLiteral("Chave"), 65)),
      so(widgets::column(QStringLiteral("descricao_forma_emissao"), QStringLiteral("Modo "), 70)),
      so(widgets::column(QStringLiteral("descricao_situacao"), QStringLiteral("Situação"), 100)),
      so(widgets::column(QStringLiteral("destinatario"), QStringLiteral("Destinatário"), 110)),
      so(widgets::column(QStringLiteral("nome_dest"), QStringLiteral("Razão Social"), 200)),
      so(widgets::column(QStringLiteral("data_emissao"), QStringLiteral("Emissão"), 80,
                         QStringLiteral("dd/mm/yyyy"))),
      so(widgets::column(QStringLiteral("data_saida_entrada"), QStringLiteral("Saída/Entrada"), 80,
                         QStringLiteral("dd/mm/yyyy"))),
      so(widgets::column(QStringLiteral("valor_total"), QStringLiteral("Valor Total"), 90,
                         QStringLiteral("###,###,##0.00"))),
      so(widgets::column(QStringLiteral("categoria"), QStringLiteral("Categoria "), 140)),
      so(widgets::column(QStringLiteral("criacao"), QStringLiteral("Usuário Criação"), 160)),
      so(widgets::column(QStringLiteral("chave_acesso"), QStringLiteral("Chave de Acesso"), 300)),
  });

  // Index 0 is the position of "sel" in the list above; if the columns are reordered, this index
  // must follow.
  cxGridNFe->setItemDelegateForColumn(0, new DelegadoSelecao(cxGridNFe));

  // Wraps a button's action so that no exception leaves the Qt slot. SilentAbort ends the action
  // without a message; anything else goes to the application's handler.
  auto guarda = [this](auto acao) {
    return [this, acao] {
      try {
        acao();
      } catch (const widgets::SilentAbort&) {
      } catch (...) {
        frame::ApplicationObject::handleException(this, std::current_exception());
      }
    };
  };
  connect(btnGrava, &QToolButton::clicked, this,
          guarda([this] { processarDocumentosEPEC(false); }));
  connect(b_Resolver, &QToolButton::clicked, this, guarda([this] { b_ResolverClick(); }));
  connect(b_localiza, &QToolButton::clicked, this, guarda([this] { b_localizaClick(); }));
  connect(btnSelecionarTodos, &QToolButton::clicked, this,
          guarda([this] { marcarDocumentosEPEC(1); }));
  connect(btnDesmarcarTodos, &QToolButton::clicked, this,
          guarda([this] { marcarDocumentosEPEC(0); }));
  connect(btnInverterSelecao, &QToolButton::clicked, this,
          guarda([this] { marcarDocumentosEPEC(2); }));
  // Exports only an open list with rows; otherwise the click does nothing. The active test comes
  // first so that isEmpty is not asked of a closed query.
  connect(btnExportarExcel, &QToolButton::clicked, this, guarda([this] {
            if (Q_Nota->active() && !Q_Nota->isEmpty()) ExportaGridExcel(cxGridNFe);
          }));

  // A new opening starts with no handled documents.
  vEnviandoSefaz = false;
  qtdEnvio = 0;
  edocs::limparTratadosEpec(janela_.sessao());
}

// Defined here, where the generated header has made the Ui class complete, as deleting it through
// unique_ptr requires.
TF_eDocContingenciaEPEC::~TF_eDocContingenciaEPEC() = default;

// The query is opened on showing rather than in the constructor, so each showing reads the list
// again.
void TF_eDocContingenciaEPEC::FormShow() {
  TF_DetailGrid5::FormShow();
  abrirNotas();
}

// Closing first forces the statement to run again, and the afterOpen hook then rewrites the
// counters.
void TF_eDocContingenciaEPEC::abrirNotas() {
  Q_Nota->close();
  Q_Nota->open();
}

// The three totals are read from the current row, so an empty list has nothing to read and shows
// zeros. qtdEnvio is not changed here: with 3 sent and a total of 7 the label reads "3 / 7".
void TF_eDocContingenciaEPEC::atualizarContadores() {
  const bool vazio = Q_Nota->isEmpty();
  qtdTotal_ =
      vazio ? 0 : static_cast<int>(Q_Nota->fieldByName(QStringLiteral("qtd_total")).asInteger());
  const qint64 autorizados =
      vazio ? 0 : Q_Nota->fieldByName(QStringLiteral("qtd_autorizados")).asInteger();
  const qint64 erros = vazio ? 0 : Q_Nota->fieldByName(QStringLiteral("qtd_erros")).asInteger();
  lblTransmQTD->setText(QStringLiteral("%1 / %2").arg(qtdEnvio).arg(qtdTotal_));
  lblAutorizadosQTD->setText(QString::number(autorizados));
  lblErrosQTD->setText(QString::number(erros));
}

// Posts a row still in edit, so that a tick just changed is in the cache before the rows are
// walked. In other states it does nothing.
void TF_eDocContingenciaEPEC::postarEdicao() {
  if (Q_Nota->state() == data::DataSetState::Edit) Q_Nota->post();
}

// Mode 0 unticks, 1 ticks and any other value inverts. It walks the whole list, opening it if
// needed, and ends on the first row.
void TF_eDocContingenciaEPEC::marcarDocumentosEPEC(int modo) {
  if (!Q_Nota->active()) abrirNotas();
  postarEdicao();
  Q_Nota->disableControls();
  try {
    for (Q_Nota->first(); !Q_Nota->eof(); Q_Nota->next()) {
      data::Field& sel = Q_Nota->fieldByName(QStringLiteral("sel"));
      // When inverting, 1 turns into 0 and everything else into 1, so rows holding 1, 0, 1 end as
      // 0, 1, 0.
      const int valor = modo == 0 ? 0 : modo == 1 ? 1 : (sel.asInteger() == 1 ? 0 : 1);
      Q_Nota->edit();
      sel.setAsInteger(valor);
      Q_Nota->post();
    }
    Q_Nota->first();
  } catch (...) {
    // The controls must be enabled again before the error goes on, or the grid would stay detached
    // from the query.
    Q_Nota->enableControls();
    throw;
  }
  Q_Nota->enableControls();
}

// Locks the send buttons and the ticks during a run. exibirLog processes pending events, so a
// second click could otherwise start a run inside the current one.
void TF_eDocContingenciaEPEC::habilitarControles(bool habilitar) {
  B_Grava->setEnabled(habilitar);
  btnGrava->setEnabled(habilitar);
  b_Resolver->setEnabled(habilitar);
  cxGridNFe->setReadOnly(!habilitar);
}

void TF_eDocContingenciaEPEC::regenerarNFeEPEC(double id_nota_fiscal) {
  edocs::regenerarNFeEPEC(janela_.sessao(), id_nota_fiscal);
}

// Common path of transmit and resolve; regenerar is passed on with the ticked ids and is the only
// difference between them. The ticks must be posted before the walk, and the ids handed over
// before the selection is read back.
void TF_eDocContingenciaEPEC::processarDocumentosEPEC(bool regenerar) {
  data::Session& s = janela_.sessao();
  habilitarControles(false);
  vEnviandoSefaz = true;
  // Called on both the normal and the failing path, so an error cannot leave the buttons locked or
  // the counter hook switched on.
  auto fim = [this] {
    habilitarControles(true);
    vEnviandoSefaz = false;
    RichProgresso->setFocus();
  };
  try {
    if (!Q_Nota->active()) abrirNotas();
    postarEdicao();  // a tick typed in the grid counts
    QList<double> marcados;
    Q_Nota->disableControls();
    for (Q_Nota->first(); !Q_Nota->eof(); Q_Nota->next())
      if (Q_Nota->fieldByName(QStringLiteral("sel")).asInteger() == 1)
        marcados << Q_Nota->fieldByName(QStringLiteral("id_nota_fiscal")).asFloat();
    Q_Nota->enableControls();
    edocs::entregarSelecaoEpec(s, marcados, regenerar);
    // Drops whatever the walk over the rows may have added through the afterScroll hook.
    qtdEnvio = 0;
    RichProgresso->clear();
    exibirLog(QStringLiteral("Aguarde o processamento em vermelho"), edocs::CorLog::Vermelho);
    // The run works on the full records the session returns for the ids just handed over, since
    // the grid walk collected only the ids.
    const QList<edocs::NFeSelecionada> selecao = edocs::lerSelecaoEpec(s);
    Q_Nota->first();
    // Lives on the stack for this one call, so the resolver must not keep a reference to it
    // afterwards.
    JanelaDaLista janela(*this, selecao);
    resolver_(janela, selecao);
    // The list does not move during the run: what was handed counts as sent.
    qtdEnvio = static_cast<int>(selecao.size());
    // Reads the documents again with their state after the run; qtdEnvio is set before this
    // because the afterOpen hook writes it to the label.
    abrirNotas();
    exibirLog(QStringLiteral("Processo Concluído"));
  } catch (...) {
    fim();
    throw;
  }
  fim();
}

// Appends one line in the colour of its kind, moves the view to it and lets the screen update, as
// the run occupies the interface thread.
void TF_eDocContingenciaEPEC::exibirLog(const QString& texto, edocs::CorLog cor) {
  QTextCharFormat f;
  switch (cor) {
    case edocs::CorLog::Vermelho:
      f.setForeground(QColor(0xFF, 0, 0));
      break;
    case edocs::CorLog::Verde:
      f.setForeground(QColor(0, 0x80, 0));
      break;
    case edocs::CorLog::Destaque:
      f.setForeground(QGuiApplication::palette().color(QPalette::Highlight));
      break;
    case edocs::CorLog::Preto:
      f.setForeground(QColor(0, 0, 0));
      break;
  }
  // Black lines are plain text; every other colour is also bold.
  f.setFontWeight(cor == edocs::CorLog::Preto ? QFont::Normal : QFont::Bold);
  QTextCursor c(RichProgresso->document());
  c.movePosition(QTextCursor::End);
  // The break goes before the text, not after it, so the log has no blank first line after a clear
  // and no trailing empty one.
  if (!RichProgresso->document()->isEmpty()) c.insertBlock();
  c.insertText(texto, f);
  // Handing the cursor to the editor scrolls it to the new line.
  RichProgresso->setTextCursor(c);
  if (RichProgresso->isVisible()) RichProgresso->setFocus();
  // Lets the line be painted while the run is still busy; it also delivers waiting clicks and
  // keys, which is why habilitarControles is called before the first line is logged.
  QCoreApplication::processEvents();
}

// The base's save action sends the ticked documents without asking for regeneration.
void TF_eDocContingenciaEPEC::B_GravaClick() { processarDocumentosEPEC(false); }

// Same run as transmit, but with the regeneration flag set for the ticked documents.
void TF_eDocContingenciaEPEC::b_ResolverClick() { processarDocumentosEPEC(true); }

// Asks for no search term; it reads the whole list again.
void TF_eDocContingenciaEPEC::b_localizaClick() { abrirNotas(); }

void TF_eDocContingenciaEPEC::B_SairClick() {
  TF_DetailGrid5::B_SairClick();
  close();
}
