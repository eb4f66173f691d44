/*
 * Runs the editor window of one payable title, working directly on the current row of the list's
 * data source rather than on a copy. Construction binds controls to columns and exit handlers;
 * each show then reads the configuration, gathers the facts about the title, has the rules turn
 * them into a control state and applies that state over a full reset. Saves of the title go
 * through one routine that checks locked fields against the stored row and carries any pending
 * detachment of invoices. Closing may be refused, and otherwise resets the controls and cancels
 * the open row, because the same window serves the next title. A small holder at the top builds
 * the editor only when somebody first asks for it.
 */
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_RotinasInterface.h"
#include "frame/routines/Rotinas.h"
#include "frame/bases/WindowChrome.h"
#include "payables/hooks/EditorModalidade.h"
#include "payables/windows/ModalidadeTitulo.h"
#include "payables/rules/CamposTitulo.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/rules/ConsultasTitulo.h"
#include "payables/windows/U_Titulo_Pagar_DetalheInterno.h"
#include "payables/windows/U_Titulo_Pagar_Parcelas.h"
#include "payables/windows/U_Titulo_Pagar_Ocorrencia.h"
#include "ui_U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"

EditorDaLista F_Titulo_Pagar_Detalhe;

// Returns the editor, building it on first use from the function left by aguarda. While that
// construction runs the answer is null, even though the constructor has already registered itself
// through operator=, so code reached from the constructor must not expect to find the editor here.
TF_Titulo_Pagar_Detalhe* EditorDaLista::data() const {
  if (construindo_) return nullptr;
  if (!editor_ && lista_ && cria_) {
    // Built once: the editor's construction names itself here.
    const std::function<void()> cria = std::move(cria_);
    // The function was moved to a local before the call because the constructor's assignment to
    // the holder clears cria_; running it from the member would destroy it in mid-execution. It
    // also means that a construction that throws is not tried again until aguarda supplies a new
    // function.
    cria_ = nullptr;
    lista_ = nullptr;
    construindo_ = true;
    try {
      cria();
    } catch (...) {
      // Without this reset a failed construction would leave the holder answering null from then
      // on, whatever was registered later.
      construindo_ = false;
      throw;
    }
    construindo_ = false;
  }
  return editor_.data();
}

// Registering an editor drops any pending construction, so a later data() call cannot build a
// second one over it.
EditorDaLista& EditorDaLista::operator=(TF_Titulo_Pagar_Detalhe* e) {
  editor_ = e;
  lista_ = nullptr;
  cria_ = nullptr;
  return *this;
}

// The latest list wins: the holder forgets the editor and the function it had, without deleting
// the editor, and waits for the next data() call to build one for the new list.
void EditorDaLista::aguarda(const QObject* lista, std::function<void()> cria) {
  editor_ = nullptr;
  lista_ = lista;
  cria_ = std::move(cria);
}

// Only the list whose construction is still pending can withdraw it. If list A registers, then
// list B, a late call from A finds B in lista_ and leaves B's function alone.
void EditorDaLista::esquece(const QObject* lista) {
  if (lista_ != lista) return;
  lista_ = nullptr;
  cria_ = nullptr;
}

namespace ed = frame::editor;
using namespace titulo_detalhe;

namespace titulo_detalhe {

const QString kChave = QStringLiteral("SEQUENCIAL_TITULO_PAGAR");

// Every control the show's rules name: each show starts from all of them enabled,
// writable and visible (the close step of the design re-enables them the same way).
const char* const kControles[] = {
    "DBEdit20",         "b_Empresa",
    "DBEdit13",         "B_Local",
    "DBEdit15",         "B_Especie",
    "DBEdit1",          "DBEdit2",
    "b_Fornecedor",     "DBEdit18",
    "B_Contrato",       "dbdtDocumento",
    "b_Matricula",      "RG_Origem",
    "DBDateEdit1",      "DBDateEdit2",
    "DBDateEdit3",      "DBDateEdit4",
    "DBEdit4",          "b_indice",
    "DBEdit10",         "b_Banco",
    "DBEdit11",         "DBEdit7",
    "DBEdit8",          "dbMultaPerc",
    "DBEdit9",          "dbMoraPerc",
    "DBEdit12",         "DBEdit14",
    "DBEdit16",         "TirvelDBCalcEdit4",
    "DBComboBox1",      "dbEdtTaxaBoleto",
    "edmObservacao",    "edmObservacaoPagEletronico",
    "b_adiciona",       "b_modifica",
    "b_exclui",         "SpeedButton1",
    "SpeedButton2",     "SpeedButton3",
    "b_add_ocorrencia", "b_del_ocorrencia",
    "cxGridAnexosDBTV", "B_AdicionaAnexos",
    "B_ModificaAnexos", "B_ExcluiAnexos",
    "TabSheet5",        "pnlFechamentoCambio",
    "p_Total",          "gbTipoBaixa",
    "Panel12",          "DBEdit3",
    "DBDateEdit5",      "edtFavorecido",
    "btnFavorecido",    "b_imprimir",
};

// The controls painted by their state at the end of a show.
const char* const kPintados[] = {"DBEdit20",    "DBEdit15", "DBEdit1", "DBDateEdit1", "DBDateEdit2",
                                 "DBDateEdit3", "DBEdit7",  "DBEdit2", "DBEdit4"};

}  // namespace titulo_detalhe

// Sets up everything that lasts for the life of the window; what depends on the title is left to
// FormShow. The window registers itself in the global holder before its queries and pages are
// made, but data() goes on answering null until a construction started there has returned.
TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(widgets::DataSource* dsTitulo, QWidget* parent)
    : TF_DetailGrid2(parent),
      DS_TituloPagar(dsTitulo),
      ui(std::make_unique<Ui::TF_Titulo_Pagar_Detalhe>()) {
  setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe"));
  setWindowTitle(QStringLiteral("Título Pagar Detalhe"));
  resize(1000, 680);
  ui->setupUi(clientArea());
  PageControl1 = ui->PageControl1;
  RG_Origem = ui->RG_Origem;
  // Only a parent that is the title list becomes JanelaDireitos; with another parent the member
  // keeps its former value.
  if (auto* lista = qobject_cast<TF_Titulo_Pagar*>(parent)) JanelaDireitos = lista;
  F_Titulo_Pagar_Detalhe = this;

  // The divider and the installment button after the base's buttons.
  QAction* divisor = ToolBar1->addSeparator();
  divisor->setObjectName(QStringLiteral("ToolButton1"));
  QToolButton* parcela =
      addToolButton(QStringLiteral("b_parcela"), QStringLiteral("G&erar Parcelas"),
                    QStringLiteral("Gera as parcelas do Título"));
  connect(parcela, &QToolButton::clicked, this,
          [this] { frame::guarded([this] { b_parcelaClick(); }); });

  ui->DBComboBox1->setItems({QStringLiteral("%"), QStringLiteral("$")});
  // The legend of the history: reversals in red.
  widgets::paintField(ui->lbEstorno, QColor(), QColor(Qt::red));

  criaConsultas();
  alinhaResumo();
  ligaRateio();
  // The page creates its own data sets, and the three members assigned below are only second names
  // for them. They have to be taken after this line and hold nothing before it.
  AbaModalidade = new modalidade::AbaModalidade(*this);
  Q_Titulo_Modalidade = AbaModalidade->Q_Titulo_Modalidade;
  DS_Titulo_Modalidade = AbaModalidade->DS_Titulo_Modalidade;
  Q_Total_Modalidade = AbaModalidade->Q_Total_Modalidade;
  AbaModalidade->setEditor(CriaEditorModalidade(*this));
  ligaCampos();
  ligaBuscas();
  ligaSaidas();
  montaOrigem();
  Ocorrencias = new OcorrenciasTitulo(*this);

  // FormShow changes the current page and may hide pages, each of which can emit this signal.
  // mostrando_ keeps the page handler, which reloads data, from running while the show is still
  // half done.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
    if (!mostrando_) frame::guarded([this, i] { PageControl1Change(i); });
  });
  // The origin group's entry and exit follow the focus.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* depois) {
    // Being inside means the group itself or one of its descendants, so moving from one origin
    // button to another is neither an entry nor an exit.
    const bool estava = antes && (antes == RG_Origem || RG_Origem->isAncestorOf(antes));
    const bool esta = depois && (depois == RG_Origem || RG_Origem->isAncestorOf(depois));
    if (!estava && esta) frame::guarded([this] { RG_OrigemEnter(); });
    // Leaving counts only when the focus lands on another control of this editor. Switching to
    // another window or application gives a null or foreign widget, and the exit handler is not
    // run.
    if (estava && !esta && depois && isAncestorOf(depois))
      frame::guarded([this] { RG_OrigemExit(); });
  });
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe() {
  // The focus moves while the controls go: the origin group's handler must not see it.
  disconnect(qApp, nullptr, this, nullptr);
}

// The data source must already point at a data::Query: the cast is not checked, and a missing data
// set would be dereferenced. Nearly every method here goes through this reference, so they all see
// the list's own row.
data::Query& TF_Titulo_Pagar_Detalhe::titulo_() const {
  return *static_cast<data::Query*>(DS_TituloPagar->dataSet());
}

data::Session& TF_Titulo_Pagar_Detalhe::db() const { return titulo_().session(); }

bool TF_Titulo_Pagar_Detalhe::editando() const { return ed::editing(titulo_()); }

bool TF_Titulo_Pagar_Detalhe::inserindo() const {
  return titulo_().state() == data::DataSetState::Insert;
}

// Searches all levels below the client area by object name and gives null when there is no such
// control, which is why callers test the result. Toolbar buttons and menu actions are not reached
// this way.
QWidget* TF_Titulo_Pagar_Detalhe::controle(const QString& nome) const {
  return clientArea()->findChild<QWidget*>(nome);
}

widgets::DbEdit* TF_Titulo_Pagar_Detalhe::edit(const char* nome) const {
  return clientArea()->findChild<widgets::DbEdit*>(QString::fromLatin1(nome));
}

// ---- creation ------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::montaOrigem() {
  // The academic origin by the configuration; "Adiantamento" is never chosen here.
  academico_ = false;
  // A failure to read the setting is swallowed on purpose: the window still opens, with the
  // non-academic set of origins.
  try {
    academico_ = titulos::utilizaAcademico(db());
  } catch (const std::exception&) {
  }
  // A button's position in the group equals its position in codigosOrigem for the same academico_.
  // limpaEstado and PageControl1Change count buttons by that list, so captions, values and flag
  // must keep changing together.
  QVariantList valores;
  for (const QString& c : titulos::codigosOrigem(academico_)) valores << c;
  RG_Origem->setItems(titulos::legendasOrigem(academico_), valores);
  // After the group has written the chosen origin into the row.
  if (auto* grupo = RG_Origem->findChild<QButtonGroup*>())
    connect(grupo, &QButtonGroup::idClicked, this,
            [this](int i) { frame::guarded([this, i] { RG_OrigemClick(i); }); });
  RG_Origem->button(titulos::IndiceAdiantamento)->setEnabled(false);
}

void TF_Titulo_Pagar_Detalhe::ligaCampos() {
  // Pairs each control with its column by object name. A name that matches no data control is
  // skipped silently, so renaming a control in the form unbinds it without an error.
  const struct {
    const char* controle;
    const char* campo;
  } ligacoes[] = {
      {"DBText1", "SEQUENCIAL_TITULO_PAGAR"},
      {"DBEdit20", "CODIGO_EMPRESA"},
      {"DBEdit13", "CODIGO_EMPRESA_LOCAL"},
      {"DBEdit15", "CODIGO_ESPECIE"},
      {"DBEdit1", "NUMERO_TITULO"},
      {"DBEdit2", "CODIGO_FORNECEDOR"},
      {"DBEdit18", "ID_CONTRATO"},
      {"dbdtDocumento", "DOCUMENTO"},
      {"RG_Origem", "ORIGEM"},
      {"DBDateEdit1", "DATA_EMISSAO"},
      {"DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL"},
      {"DBDateEdit3", "DATA_VENCIMENTO"},
      {"DBDateEdit4", "DATA_DESCONTO"},
      {"DBEdit4", "CODIGO_INDICE"},
      {"DBEdit10", "CODIGO_BANCO"},
      {"DBEdit11", "NUMERO_TITULO_BANCO"},
      {"DBEdit7", "VALOR"},
      {"DBEdit8", "MULTA"},
      {"dbMultaPerc", "JUROS_MULTA"},
      {"DBEdit9", "MORA_DIARIA"},
      {"dbMoraPerc", "JUROS_MORA"},
      {"DBEdit12", "VALOR_JUROS"},
      {"DBEdit14", "DESPESAS"},
      {"DBEdit16", "DESCONTO_DIARIO"},
      {"TirvelDBCalcEdit4", "DESCONTO"},
      {"DBComboBox1", "DESC_TIPO_DESCONTO"},
      {"dbEdtTaxaBoleto", "TAXA_BOLETO"},
      {"DBText28", "COTACAO_DIA"},
      {"DBDateEdit5", "DATA_FECHAMENTO_CAMBIO"},
      {"DBEdit3", "VALOR_FECHAMENTO_CAMBIO"},
      {"edmObservacao", "OBSERVACAO"},
      {"edmObservacaoPagEletronico", "OBSERVACAO_PAGFOR"},
      {"edtFavorecido", "CODIGO_FAVORECIDO"},
      {"DBEdit_CGC_FAVORECIDO", "CGC_FAVORECIDO"},
      {"DBText_VALOR_ATUALIZADO_N", "VALOR_ATUALIZADO"},
      {"DBText_COTACAO_HOJE2", "COTACAO_HOJE"},
      {"DBText_VALOR_LIQUIDO_DOLAR1", "VALOR_LIQUIDO_DOLAR"},
      {"DBText_VALOR_LIQUIDO_DOLAR2", "VALOR_LIQUIDO_DOLAR"},
      {"DBText_VALOR_ATUALIZADO_DOLAR2", "VALOR_ATUALIZADO_DOLAR"},
  };
  // These bindings must come before the loop over the display labels. Some labels carry a numeric
  // suffix, such as DBText_COTACAO_HOJE2, and would otherwise be bound to a column named
  // COTACAO_HOJE2; bound here first, they no longer have an empty field and the loop passes over
  // them.
  for (const auto& l : ligacoes)
    if (auto* c = widgets::DbControl::of(controle(QString::fromLatin1(l.controle))))
      c->bind(DS_TituloPagar, QString::fromLatin1(l.campo));
  // The display labels are named after the column they show.
  for (widgets::DbText* t : clientArea()->findChildren<widgets::DbText*>()) {
    // The prefix "DBText_" is seven characters long, so DBText_CGC_FORNECEDOR yields the column
    // CGC_FORNECEDOR. A new label of this kind needs no entry in the table above, only the right
    // name.
    const QString nome = t->objectName();
    // the cost total comes from its own query
    if (nome.startsWith(QLatin1String("DBText_")) && t->dataField().isEmpty() &&
        t != ui->DBText_TOTAL_CUSTO)
      t->bind(DS_TituloPagar, nome.mid(7));
  }
  ui->DBEdit_CGC_FAVORECIDO->setReadOnly(true);
  // The supplier's and the favoured party's CNPJ or CPF with their mask.
  ui->DBEdit_CGC_FAVORECIDO->formatShown = &FormataCpfCnpj;
  ui->DBText_CGC_FORNECEDOR->formatShown = &FormataCpfCnpj;
}

void TF_Titulo_Pagar_Detalhe::ligaSaidas() {
  // Maps controls to the method run when they are left. Some share one: DBEdit7 and DBEdit3 both
  // run DBEdit7Exit, and DBEdit8 and DBDateEdit4 both run DBEdit8Exit, so a change to either
  // method affects two fields.
  const struct {
    const char* controle;
    void (TF_Titulo_Pagar_Detalhe::*saida)();
  } saidas[] = {
      {"DBEdit20", &TF_Titulo_Pagar_Detalhe::DBEdit20Exit},
      {"DBEdit13", &TF_Titulo_Pagar_Detalhe::DBEdit13Exit},
      {"DBEdit15", &TF_Titulo_Pagar_Detalhe::DBEdit15Exit},
      {"DBEdit1", &TF_Titulo_Pagar_Detalhe::DBEdit1Exit},
      {"DBEdit2", &TF_Titulo_Pagar_Detalhe::DBEdit2Exit},
      {"DBEdit18", &TF_Titulo_Pagar_Detalhe::DBEdit18Exit},
      {"DBDateEdit2", &TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit},
      {"DBDateEdit3", &TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit},
      {"DBEdit10", &TF_Titulo_Pagar_Detalhe::DBEdit10Exit},
      {"edtFavorecido", &TF_Titulo_Pagar_Detalhe::edtFavorecidoExit},
      {"DBEdit7", &TF_Titulo_Pagar_Detalhe::DBEdit7Exit},
      {"DBEdit3", &TF_Titulo_Pagar_Detalhe::DBEdit7Exit},
      {"dbMultaPerc", &TF_Titulo_Pagar_Detalhe::dbMultaPercExit},
      {"dbMoraPerc", &TF_Titulo_Pagar_Detalhe::dbMoraPercExit},
      {"DBEdit8", &TF_Titulo_Pagar_Detalhe::DBEdit8Exit},
      {"DBDateEdit4", &TF_Titulo_Pagar_Detalhe::DBEdit8Exit},
      {"DBEdit9", &TF_Titulo_Pagar_Detalhe::DBEdit9Exit},
      {"DBEdit12", &TF_Titulo_Pagar_Detalhe::DBEdit12Exit},
      {"DBEdit16", &TF_Titulo_Pagar_Detalhe::DBEdit16Exit},
      {"TirvelDBCalcEdit4", &TF_Titulo_Pagar_Detalhe::TirvelDBCalcEdit4Exit},
      {"DBComboBox1", &TF_Titulo_Pagar_Detalhe::DBComboBox1Exit},
      {"dbEdtTaxaBoleto", &TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit},
      {"DBEdit4", &TF_Titulo_Pagar_Detalhe::DBEdit4Exit},
  };
  for (const auto& s : saidas)
    if (auto* c = widgets::DbControl::of(controle(QString::fromLatin1(s.controle))))
      c->onExit = [this, f = s.saida] { (this->*f)(); };
  // The data changes the origin shown: the tabs and fields follow it.
  connect(DS_TituloPagar, &widgets::DataSource::recordChanged, this, [this](int campo) {
    // A negative index is taken as a change of the whole record. Otherwise only a change of ORIGEM
    // itself passes, so typing in other fields does not rearrange the tabs.
    data::Field* f = titulo_().findField(QStringLiteral("ORIGEM"));
    if (f && (campo < 0 || campo == f->index())) frame::guarded([this] { RG_OrigemChange(); });
  });
  // Moving to another row can change the origin without a field being edited, so the tabs are
  // refreshed here as well.
  connect(DS_TituloPagar, &widgets::DataSource::scrolled, this,
          [this] { frame::guarded([this] { RG_OrigemChange(); }); });
}

// ---- state of the controls ----------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::limpaEstado() {
  // Brings the controls back to one known starting point. aplicaEstado touches only the names its
  // maps contain, so a control missing from them would otherwise keep what the previous title left
  // on it. A control that a new rule disables or hides therefore belongs in kControles too.
  for (const char* n : kControles) {
    QWidget* w = controle(QString::fromLatin1(n));
    if (!w) continue;
    w->setEnabled(true);
    if (auto* c = widgets::DbControl::of(w)) c->setReadOnly(false);
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setReadOnly(false);
    // A page of the tab control is enabled through its tab; calling setVisible on the page itself
    // would interfere with the tab control, which decides which page is showing.
    if (PageControl1->indexOf(w) >= 0)
      PageControl1->setTabEnabled(PageControl1->indexOf(w), true);
    else
      w->setVisible(true);
  }
  HabilitaControlesFilhos(ui->Panel1, true);
  HabilitaControlesFilhos(PageControl1, true);
  ui->DBEdit_CGC_FAVORECIDO->setReadOnly(true);
  for (int i = 0; i < PageControl1->count(); ++i) PageControl1->setTabVisible(i, true);
  // The advance origin stays disabled even in the fully open state, matching what montaOrigem set
  // up.
  for (int i = 0; i < int(titulos::codigosOrigem(academico_).size()); ++i)
    RG_Origem->button(i)->setEnabled(i != titulos::IndiceAdiantamento);
  // A widget placed in a toolbar is shown or hidden through its QAction; setVisible on the button
  // itself has no lasting effect. The search finds the action that carries B_Novo.
  for (QAction* a : ToolBar1->actions())
    if (ToolBar1->widgetForAction(a) == B_Novo) a->setVisible(true);
  B_Novo->setEnabled(true);
  Novo1->setVisible(true);
  Novo1->setEnabled(true);
  Novo1->setShortcut(QKeySequence(Qt::Key_Insert));
  // The contract and document controls end the reset hidden, although the loop above has just made
  // several of them visible. This block must stay after that loop, and a later step has to show
  // them when they apply.
  for (QWidget* w :
       {static_cast<QWidget*>(ui->Label40), static_cast<QWidget*>(ui->DBEdit18),
        static_cast<QWidget*>(ui->B_Contrato), static_cast<QWidget*>(ui->lblDocumento),
        static_cast<QWidget*>(ui->dbdtDocumento), static_cast<QWidget*>(ui->b_Matricula)})
    w->setVisible(false);
}

void TF_Titulo_Pagar_Detalhe::aplicaEstado(const titulos::EstadoEditor& e) {
  // The general block comes first so that the individual entries below can open exceptions to it.
  // In the reverse order the block would wipe them out.
  if (e.bloqueioGeral) {
    HabilitaControlesFilhos(ui->Panel1, false);
    HabilitaControlesFilhos(PageControl1, false);
  }
  for (auto it = e.habilitado.constBegin(); it != e.habilitado.constEnd(); ++it) {
    // The base's button and menu actions are matched by name before controle() is asked, because
    // that search covers only widgets of the client area. b_parcela sits on the toolbar and is
    // looked up from the whole window in the last branch.
    if (it.key() == QLatin1String("B_Novo")) {
      B_Novo->setEnabled(it.value());
    } else if (it.key() == QLatin1String("Novo1")) {
      Novo1->setEnabled(it.value());
    } else if (it.key() == QLatin1String("Adiciona1")) {
      Adiciona1->setEnabled(it.value());
    } else if (it.key() == QLatin1String("Modifica1")) {
      Modifica1->setEnabled(it.value());
    } else if (it.key() == QLatin1String("Exclui1")) {
      Exclui1->setEnabled(it.value());
    } else if (QWidget* w = controle(it.key())) {
      const int aba = PageControl1->indexOf(w);
      if (aba >= 0)
        PageControl1->setTabEnabled(aba, it.value());
      else
        w->setEnabled(it.value());
    } else if (it.key() == QLatin1String("b_parcela")) {
      if (auto* b = findChild<QToolButton*>(QStringLiteral("b_parcela"))) b->setEnabled(it.value());
    }
  }
  for (auto it = e.somenteLeitura.constBegin(); it != e.somenteLeitura.constEnd(); ++it) {
    QWidget* w = controle(it.key());
    if (auto* c = widgets::DbControl::of(w))
      c->setReadOnly(it.value());
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
      m->setReadOnly(it.value());
  }
  for (auto it = e.visivel.constBegin(); it != e.visivel.constEnd(); ++it) {
    QWidget* w = controle(it.key());
    if (!w) continue;
    const int aba = PageControl1->indexOf(w);
    if (aba >= 0) {
      // When the page about to disappear is the one on screen, the first page is chosen
      // explicitly; otherwise the tab control would pick a replacement by itself.
      if (!it.value() && PageControl1->currentIndex() == aba) PageControl1->setCurrentIndex(0);
      PageControl1->setTabVisible(aba, it.value());
    } else {
      w->setVisible(it.value());
    }
  }
  // Flags are matched to buttons by position, so the list may be shorter than the group but not
  // longer. Buttons beyond its end keep what limpaEstado gave them.
  for (int i = 0; i < e.itensOrigem.size(); ++i) RG_Origem->button(i)->setEnabled(e.itensOrigem[i]);
  // A contract title: no "Novo", no shortcut.
  for (QAction* a : ToolBar1->actions())
    if (ToolBar1->widgetForAction(a) == B_Novo) a->setVisible(e.novoVisivel);
  Novo1->setVisible(e.novoVisivel);
  if (!e.novoVisivel) Novo1->setShortcut(QKeySequence());
  PageControl1->setTabText(PageControl1->indexOf(ui->TabSheet6), e.legendaNotaEntrada);
  ui->Label32->setText(e.legendaEmissao);
  altera_distribuicao = e.alteraDistribuicao;
  pintaCampos();
}

void TF_Titulo_Pagar_Detalhe::pintaCampos() {
  const widgets::FieldColours& cores = widgets::FieldColours::standard();
  // The colour follows isEnabled(), which is also false when a parent is disabled. The painting
  // must therefore follow every change of state, which is why aplicaEstado calls it last.
  for (const char* n : kPintados)
    if (QWidget* w = controle(QString::fromLatin1(n)))
      widgets::paintField(w, w->isEnabled() ? cores.window : cores.btnFace);
}

titulos::EntradaEstadoEditor TF_Titulo_Pagar_Detalhe::entradaEstado() {
  data::Query& t = titulo_();
  titulos::EntradaEstadoEditor e;
  // A row that is in neither insert nor edit state counts as being consulted, the most restricted
  // of the three modes.
  e.modo = t.state() == data::DataSetState::Insert ? titulos::ModoTitulo::Inserindo
           : t.state() == data::DataSetState::Edit ? titulos::ModoTitulo::Alterando
                                                   : titulos::ModoTitulo::Consultando;
  e.origem = texto(t, "ORIGEM");
  e.situacaoAprovacao = texto(t, "SITUACAO_APROVACAO");
  e.aprovacaoPagamento = aprovacaoPagamento_;
  e.academico = academico_;
  e.replicacao = replicacao_;
  e.planoContasUnificado = plano_contas_unificado == 1;
  e.metodoC = metodoC_;
  e.editavel = AtivaOuDesativa;
  e.alteraTituloPagar = AlteraTituloPagar != 0;
  e.listaExibida = ListaExibida;
  e.tituloDaNota = titulo == 1;
  // A closed query counts as having no rows, here and in the three tests below. These queries must
  // already be open on the current title when the state is computed, or its payments would go
  // unnoticed.
  e.temPagamentos = Q_Baixa->active() && !Q_Baixa->isEmpty();
  e.temConversao = Q_ConversaoDestino->active() && !Q_ConversaoDestino->isEmpty();
  e.temTitulosAdiantamento = Q_TitulosAdiantamento->active() && !Q_TitulosAdiantamento->isEmpty();
  e.temCancelamentoPagFor =
      Q_HistoricoCancelamentoPagFor->active() && !Q_HistoricoCancelamentoPagFor->isEmpty();
  e.contratoCambio = inteiro(t, "CONTRATO_CAMBIO");
  // Both marks are needed: a title with an integration date but a zero record number does not
  // count as integrated.
  e.integrado = !nulo(t, "DATA_INTEGRACAO") && inteiro(t, "NUMERO_RECNO_DATAFLEX") != 0;
  e.impostoRetido = !nulo(t, "SEQUENCIAL_TRIBUTACAO_ENTRADA");
  e.baixado = !nulo(t, "DATA_BAIXA");
  // An unset national currency is passed on as no value rather than as 0, which could be mistaken
  // for a currency code.
  e.fechamentoCambio = titulos::mostraFechamentoCambio(
      moedaNacional_.isNull() ? std::nullopt : std::optional<qint64>(moedaNacional_.toLongLong()),
      inteiro(t, "CODIGO_INDICE"));

  // The stored title: alterar_distribuicao of the user, the integration record, the
  // stored approval and the days to the original due date, in one round trip.
  data::Query q(db());
  q.setSql(titulos::sqlDadosGravados());
  q.paramByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))
      .setValue(valor(t, "DATA_VENCIMENTO_ORIGINAL"));
  q.paramByName(QStringLiteral("CHAVE")).setValue(inteiro(t, "SEQUENCIAL_TITULO_PAGAR"));
  q.open();
  // Without an employee record for the user the field keeps its default instead of being read as a
  // refusal. The null test on the days further down works the same way, so an unknown number of
  // days is not taken for 0.
  if (q.fieldByName(QStringLiteral("tem_funcionario")).asBoolean())
    e.alterarDistribuicao = q.fieldByName(QStringLiteral("alterar_distribuicao")).asInteger() != 0;
  e.recnoGravado = !q.fieldByName(QStringLiteral("numero_recno_dataflex")).isNull();
  e.situacaoGravada = q.fieldByName(QStringLiteral("situacao_aprovacao")).asString();
  if (!q.fieldByName(QStringLiteral("dias")).isNull())
    e.diasAteVencimento = q.fieldByName(QStringLiteral("dias")).asInteger();

  // The lookup of the user's collection place reaches the database only for origin "M"; for the
  // others the first half of the condition already settles it as false.
  e.localCobrancaUsuario = e.origem == QStringLiteral("M") &&
                           titulos::localCobranca(db(), valor(t, "CODIGO_EMPRESA")).has_value();
  e.dataEmissaoLiberada = titulos::habilitarDataEmissao(e.modo == titulos::ModoTitulo::Inserindo
                                                            ? titulos::Estado::Inserindo
                                                            : titulos::Estado::Alterando,
                                                        e.origem, titulos::diasEmissaoAvulso(db()));
  // The rule for the issue date knows only inserting and changing, so a consulted title was passed
  // to it as a change. This line takes back any permission that gave.
  if (e.modo == titulos::ModoTitulo::Consultando) e.dataEmissaoLiberada = false;
  return e;
}

void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle() {
  // The state is computed from the data, not from the controls, so resetting them afterwards loses
  // nothing. The reset must come before the new state is applied, and the attachment buttons are
  // settled after both.
  estado_ = titulos::estadoEditor(entradaEstado());
  limpaEstado();
  aplicaEstado(estado_);
  if (Ocorrencias) Ocorrencias->botoesAnexos();
  mostraSituacaoBaixa();
}

// A settled title says so at the top of its "Documento" page: paid or cancelled, and when.
void TF_Titulo_Pagar_Detalhe::mostraSituacaoBaixa() {
  // The label is created the first time and found again by its object name on later shows, so
  // repeated shows do not pile up labels on the page.
  auto* aviso = ui->TabSheet1->findChild<QLabel*>(QStringLiteral("lblSituacaoBaixa"));
  if (!aviso) {
    aviso = new QLabel(ui->TabSheet1);
    aviso->setObjectName(QStringLiteral("lblSituacaoBaixa"));
    QFont f = aviso->font();
    f.setBold(true);
    aviso->setFont(f);
    aviso->setStyleSheet(QStringLiteral("color: #a00000;"));
    if (auto* l = qobject_cast<QBoxLayout*>(ui->TabSheet1->layout())) l->insertWidget(0, aviso);
  }
  const data::DataSet& t = *DS_TituloPagar->dataSet();
  // This local hides the helper texto() for the rest of the method, which is why the row is read
  // below with nulo and valor.
  QString texto;
  // With no open row, an empty set or a null DATA_BAIXA the text stays empty and the label is
  // hidden. A title settled by payment on 5 March 2024 reads "Título pago em 05/03/2024.".
  if (t.active() && !t.isEmpty() && !nulo(t, "DATA_BAIXA")) {
    const QString dia = valor(t, "DATA_BAIXA").toDate().toString(QStringLiteral("dd/MM/yyyy"));
    texto = (titulos::baixaDeCancelamento(valor(t, "CODIGO_TIPO_BAIXA"))
                 ? QStringLiteral("Título cancelado em %1.")
                 : QStringLiteral("Título pago em %1."))
                .arg(dia);
  }
  aviso->setText(texto);
  aviso->setVisible(!texto.isEmpty());
}

// ---- show --------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::FormShow() {
  mostrando_ = true;
  // The destructor clears the flag however the method ends. If a query threw and the flag stayed
  // set, the page handler would remain silent for the life of the window.
  struct Fim {
    bool& b;
    ~Fim() { b = false; }
  } fim{mostrando_};
  MainTable = &titulo_();
  data::Query& t = titulo_();
  ui->pgcObservacao->setCurrentIndex(0);
  sql_baixa = Q_Baixa->sqlText();

  // The values are picked up by position below, so a new name goes at the end of this list. A
  // missing or empty value becomes 0 through toInt, which leaves the approval and replication
  // options off.
  const QVariantList cfg = ValoresConfiguracao(
      db(), {QStringLiteral("CALCULO_FATURAMENTO"), QStringLiteral("plano_contas_unificado"),
             QStringLiteral("APROVACAO_PAGAMENTO"), QStringLiteral("utiliza_replicacao_dados"),
             QStringLiteral("MOEDA_NACIONAL"), QStringLiteral("MOEDA_ESTRANGEIRA1")});
  metodoC_ = cfg.value(0).toString() == QStringLiteral("METODO_C");
  plano_contas_unificado = cfg.value(1).toInt();
  aprovacaoPagamento_ = cfg.value(2).toInt() == 1;
  replicacao_ = cfg.value(3).toInt() == 1;
  moedaNacional_ = cfg.value(4);
  moedaEstrangeira1_ = cfg.value(5);
  PageControl1->setCurrentWidget(ui->TabSheet1);

  // The amounts show as the value does.
  if (data::Field* v = t.findField(QStringLiteral("VALOR")))
    for (const char* n : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO",
                          "VALOR_LIQUIDO", "DESCONTO", "DESCONTO_DIARIO"})
      if (data::Field* f = t.findField(QString::fromLatin1(n)))
        f->setDisplayFormat(v->displayFormat());
  // The list set the formats after its controls had shown the row: show it again with
  // them (the summary's displays read "13000" otherwise).
  for (QWidget* w : clientArea()->findChildren<QWidget*>())
    if (widgets::DbControl* c = widgets::DbControl::of(w);
        c && c->widget() == w && c->dataSource() == DS_TituloPagar)
      c->refresh();

  reabreDisplays();
  Ocorrencias->reabreAnexos();

  // A new title without origin is an invoice title.
  if (editando() && texto(t, "ORIGEM").isEmpty())
    t.fieldByName(QStringLiteral("ORIGEM")).setValue(QStringLiteral("M"));

  // A row being inserted is not stored yet, so there is no earlier cheque request to warn about.
  if (!inserindo()) {
    if (titulos::temPedidoCheque(valor(t, "SEQUENCIAL_TITULO_PAGAR")))
      widgets::Dialogs::information(
          QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"));
  }

  gerou_parcela = false;
  // Must follow the default origin set above, because origin is one of the facts the state is
  // built from. It must also precede the choice of the first field, which looks for an enabled
  // control.
  AtivaDesativaControle();
  AbaModalidade->abre(false);
  DefineEmpresaLocal();
  mostraCotacaoDia(false);
  MostraFechamentoCambio();
  RG_OrigemChange();

  FirstTabField = nullptr;
  for (QWidget* w : {static_cast<QWidget*>(RG_Origem), static_cast<QWidget*>(ui->DBEdit13),
                     static_cast<QWidget*>(ui->DBEdit20), static_cast<QWidget*>(ui->DBEdit15)})
    if (w->isEnabled()) {
      // For the origin group the focus goes to the button that is chosen, or to the group when
      // none is. The first enabled control in the order origin, local company, company, kind of
      // title wins.
      FirstTabField = w == RG_Origem && RG_Origem->itemIndex() >= 0
                          ? static_cast<QWidget*>(RG_Origem->button(RG_Origem->itemIndex()))
                          : w;
      break;
    }
  TF_DetailGrid2::FormShow();
}

// ---- saving ----------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::salva(const std::function<void()>& depois) {
  // ExecutaOnExit runs before the check, so whatever it still writes into the row is also compared
  // with the stored title. Either call may throw, and then nothing is saved.
  ExecutaOnExit();
  verificaBloqueios();
  // The callback keeps its own copy of OnCommit, so replacing the member during the save does not
  // change which function runs.
  const std::function<void(bool)> externo = OnCommit;
  // The detachment of the invoices is executed within the save and before the caller's own step,
  // so that step already finds the invoices detached.
  ed::save(titulo_(), [this, externo](bool exclusao) {
    aplicaDesvinculo();
    if (externo) externo(exclusao);
    // The detachment is done once it is stored: a save that fails, here or in a unit
    // of work around this one, leaves it pending for the next.
    ed::whenCommitted([this] {
      // The step is registered on every save, pending or not, and several saves may share one unit
      // of work. The flag is tested again so that the invoices are reloaded once and only when
      // something was detached.
      if (!desvincularNotas_) return;
      desvincularNotas_ = false;
      reabreNotas();
    });
  });
  // Reached only when the save did not throw, so callers can count on a saved title here.
  if (depois) depois();
}

void TF_Titulo_Pagar_Detalhe::Grava() { salva({}); }

void TF_Titulo_Pagar_Detalhe::Gravar(data::Query& ds) {
  // Another data set is simply saved and put back into edit; the exit handlers, the locked-field
  // check and the detachment belong to the title alone.
  if (&ds != &titulo_()) {
    ed::save(ds, {});
    ed::edit(ds);
    return;
  }
  salva([this] {
    ItensOrigem();
    ed::edit(titulo_());
  });
}

void TF_Titulo_Pagar_Detalhe::aplicaDesvinculo() {
  // Leaves the flag set: it is cleared only after the commit, in salva, so a rolled-back save
  // repeats the detachment next time.
  if (!desvincularNotas_) return;
  titulos::desvinculaNotas(db(), valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR"));
}

void TF_Titulo_Pagar_Detalhe::verificaBloqueios() {
  data::Query& t = titulo_();
  // Only a change has a stored version to compare with; an insertion passes without a query.
  if (t.state() != data::DataSetState::Edit) return;
  data::Query q(db());
  q.setSql(titulos::sqlTituloGravado());
  q.paramByName(QStringLiteral("CHAVE")).setValue(inteiro(t, "SEQUENCIAL_TITULO_PAGAR"));
  q.open();
  if (q.isEmpty()) return;
  titulos::ContextoBloqueio c;
  c.aprovacaoPagamento = aprovacaoPagamento_;
  // Approval and origin come from the stored row, not from the screen. Otherwise changing the
  // origin in the editor could by itself lift the lock that the stored title is under.
  c.situacaoAprovacao = texto(q, "SITUACAO_APROVACAO");
  c.origem = texto(q, "ORIGEM");
  c.replicacao = replicacao_;
  c.listaExibida = ListaExibida;
  c.temPagamentos = q.fieldByName(QStringLiteral("tem_pagamentos")).asBoolean();
  const QStringList campos = titulos::camposBloqueados(c);
  if (campos.isEmpty()) return;
  // Compares the locked fields of the database with those of the row being edited. If VALOR is
  // locked, stored as 100 and now 120, the rule returns a refusal, and mostraRecusa ends the save
  // by throwing.
  QHash<QString, QString> gravado, atual;
  for (const QString& campo : campos) {
    gravado.insert(campo, comparavel(q.findField(campo)));
    atual.insert(campo, comparavel(t.findField(campo)));
  }
  if (auto r = titulos::verificaCamposBloqueados(campos, gravado, atual)) mostraRecusa(*r);
}

void TF_Titulo_Pagar_Detalhe::mostraRecusa(const titulos::Recusa& r) {
  // Shows a refusal and then always throws SilentAbort, so callers need no return after it. The
  // table leads from the refused field to the control that edits it.
  static const QHash<QString, const char*> controles{
      {QStringLiteral("CODIGO_EMPRESA"), "DBEdit20"},
      {QStringLiteral("CODIGO_EMPRESA_LOCAL"), "DBEdit13"},
      {QStringLiteral("ORIGEM"), "RG_Origem"},
      {QStringLiteral("CODIGO_ESPECIE"), "DBEdit15"},
      {QStringLiteral("NUMERO_TITULO"), "DBEdit1"},
      {QStringLiteral("CODIGO_FORNECEDOR"), "DBEdit2"},
      {QStringLiteral("DATA_EMISSAO"), "DBDateEdit1"},
      {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), "DBDateEdit2"},
      {QStringLiteral("DATA_VENCIMENTO"), "DBDateEdit3"},
      {QStringLiteral("DATA_DESCONTO"), "DBDateEdit4"},
      {QStringLiteral("CODIGO_INDICE"), "DBEdit4"},
      {QStringLiteral("VALOR"), "DBEdit7"},
      {QStringLiteral("NUMERO_TITULO_BANCO"), "DBEdit11"},
      {QStringLiteral("DESCONTO"), "TirvelDBCalcEdit4"},
      {QStringLiteral("TIPO_DESCONTO"), "DBComboBox1"},
  };
  // A field that is not in the table gives null: the message is still shown, but page and focus
  // stay where they are.
  if (const char* n = controles.value(r.campo)) {
    PageControl1->setCurrentWidget(ui->TabSheet1);
    QWidget* w = controle(QString::fromLatin1(n));
    if (w && w->isEnabled()) w->setFocus();
  }
  const widgets::MsgIcon icone =
      r.tipo == titulos::TipoMensagem::Informacao ? widgets::MsgIcon::Information
      : r.tipo == titulos::TipoMensagem::Aviso    ? widgets::MsgIcon::Warning
                                                  : widgets::MsgIcon::Error;
  widgets::Dialogs::message(icone, r.titulo, r.mensagem, widgets::MsgButtons::Ok);
  throw widgets::SilentAbort();
}

// ---- buttons -------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::B_GravaClick() {
  // Both checks read the row, not the text of the controls, and stop the command before the base's
  // save starts.
  data::Query& t = titulo_();
  if (texto(t, "NUMERO_TITULO").isEmpty()) {
    widgets::Dialogs::error(QStringLiteral("Numero do Titulo Precisa Ser Preenchido !"));
    throw widgets::SilentAbort();
  }
  if (texto(t, "CODIGO_ESPECIE").isEmpty()) {
    widgets::Dialogs::error(
        QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"));
    throw widgets::SilentAbort();
  }
  ed::edit(t);
  TF_DetailGrid2::B_GravaClick();
}

void TF_Titulo_Pagar_Detalhe::B_NovoClick() {
  // The title left behind must be fully distributed before the next one starts.
  GeraCustoTituloPagar();
  // Checked after the cost lines have been generated, since those lines are what has to add up. If
  // the check throws, the current title stays in the editor.
  Verifica_Rateio();
  ed::edit(titulo_());
  TF_DetailGrid2::B_NovoClick();
  // From here on, the limits the previous title may have left are lifted by hand, because FormShow
  // and its full reset do not run for a title started this way.
  if (auto* b = findChild<QToolButton*>(QStringLiteral("b_parcela"))) b->setEnabled(true);
  if (B_Novo->isEnabled() && RG_Origem->isEnabled()) RG_Origem->setFocus();
  for (QWidget* w :
       {static_cast<QWidget*>(ui->DBEdit20), static_cast<QWidget*>(ui->b_Empresa),
        static_cast<QWidget*>(ui->TirvelDBCalcEdit4), static_cast<QWidget*>(ui->DBDateEdit4)})
    w->setEnabled(true);
  ui->DBEdit20->setReadOnly(false);
  widgets::paintField(ui->DBEdit20, widgets::FieldColours::standard().window);
  ui->edmObservacao->setReadOnly(false);
  ui->edmObservacaoPagEletronico->setReadOnly(false);
}

// The installment generator on the saved title; afterwards the editor goes on with the
// installment created last, when the run created any.
void TF_Titulo_Pagar_Detalhe::b_parcelaClick() {
  if (ui->DBEdit7->text().trimmed().isEmpty()) {
    widgets::Dialogs::error(QStringLiteral("Valor deve ser digitado !"));
    throw widgets::SilentAbort();
  }
  GeraCustoTituloPagar();
  data::Query& t = titulo_();
  // The title is saved before the generator opens, so the generator finds it stored with its
  // latest values. Gravar puts the row back into edit afterwards.
  if (editando()) Gravar(t);
  TF_GerarParcelasContasPagar& g = *F_GerarParcelasContasPagar;
  g.Edit1->setText(QStringLiteral("1"));
  g.Label7->setText(dinheiro(t, "VALOR").formatted());
  g.cxDateEdit1->setDate(valor(t, "DATA_VENCIMENTO_ORIGINAL").toDate());
  g.setModo(2);
  g.exec();
  // Zero means that the run created no installment; the editor stays on the present title with its
  // row still open.
  if (g.v_new_sequencial == 0) return;
  auto* lista = qobject_cast<TF_Titulo_Pagar*>(parent());
  // The list's query is about to be reopened on another key, so the open row has to be given up
  // first. An edited title was already saved before the dialog.
  ed::cancelOpenRow(&t);
  if (lista && lista->AbrePorChave(g.v_new_sequencial)) {
    ed::edit(t);
    FormShow();
    // Set after FormShow because FormShow clears it.
    gerou_parcela = true;
  }
}

void TF_Titulo_Pagar_Detalhe::PageControl1Change(int index) {
  QWidget* pagina = PageControl1->widget(index);
  // The present state of the buttons is read, narrowed by the rule and written back, so what
  // aplicaEstado disabled serves as the starting point instead of being recomputed.
  QVector<bool> itens;
  for (int i = 0; i < int(titulos::codigosOrigem(academico_).size()); ++i)
    itens << RG_Origem->button(i)->isEnabled();
  titulos::restringeOrigemAvulso(itens, texto(titulo_(), "ORIGEM"), ListaExibida);
  for (int i = 0; i < itens.size(); ++i) RG_Origem->button(i)->setEnabled(itens[i]);
  // Pages refresh their data when they are opened rather than at every show. Opening TabSheet2 is
  // more than a display: it generates the title's cost lines.
  if (pagina == ui->TabSheet3) reabreResumo();
  if (pagina == ui->TabSheet2) GeraCustoTituloPagar();
  if (pagina == ui->TabSheet4) AbaModalidade->abre(true);
  if (pagina == ui->tbFavorecido)
    aplicaMascaraFavorecido(texto(titulo_(), "TIPO_PESSOA_FAVORECIDO_CCE"));
}

// ---- closing ------------------------------------------------------------------------------

bool TF_Titulo_Pagar_Detalhe::FormClose() {
  try {
    // The base decides first, and the title's own checks run only if it agrees. A refusal from
    // either skips aoFechar, so the controls and the open row stay as the user left them.
    if (!TF_DetailGrid2::FormClose() || !verificaFechamento()) return false;
  } catch (const data::DatabaseError& e) {
    // Without a connection the window closes unsaved (the base drops the changes and
    // says so); it is left as every close leaves it.
    if (e.kind() == data::ErrorKind::ConnectionLost) aoFechar();
    throw;
  }
  aoFechar();
  return true;
}

bool TF_Titulo_Pagar_Detalhe::verificaFechamento() {
  data::Query& t = titulo_();
  // An incompletely distributed title keeps the window open.
  if (AtivaOuDesativa) Verifica_Rateio();
  // The due-date rule is consulted only for an editable title with changes not yet saved, so
  // looking at an old title and closing it is never refused on these grounds.
  if (AtivaOuDesativa && (t.updatesPending() || RegistroAlterado(&t))) {
    const titulos::PrazoVencimento p =
        titulos::lePrazoVencimento(db(), valor(t, "DATA_VENCIMENTO"), valor(t, "DATA_EMISSAO"),
                                   valor(t, "CODIGO_EMPRESA_LOCAL"), valor(t, "CODIGO_EMPRESA"),
                                   valor(t, "SEQUENCIAL_TITULO_PAGAR"));
    if (const auto recusa = titulos::recusaPrazoVencimento(p)) {
      widgets::Dialogs::information(*recusa);
      PageControl1->setCurrentWidget(ui->TabSheet1);
      if (ui->DBDateEdit2->isEnabled()) ui->DBDateEdit2->setFocus();
      return false;
    }
  }
  return true;
}

void TF_Titulo_Pagar_Detalhe::aoFechar() {
  // The window is kept for the next title, so captions changed for this one go back to their
  // starting texts.
  ui->LbNacional->setText(QStringLiteral("Liquidado"));
  ui->LbEstrangeira1->setText(QStringLiteral("Liquidado"));
  ui->pMoedaNacional->setTitle(QStringLiteral("Moeda Nacional"));
  limpaEstado();
  // A detachment that was asked for but never saved ends here; left set, it would be applied to
  // whichever title is saved next in this window.
  desvincularNotas_ = false;
  // The query belongs to the list and outlives this show, so it must not be left in insert or edit
  // state.
  ed::cancelOpenRow(&titulo_());
}
