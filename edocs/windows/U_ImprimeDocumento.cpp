/*
 * Turns a stored document model into output: a typed or searched number picks the model, the panel
 * is rebuilt with controls for its parameters, and the panel's values feed the data components
 * behind a report or a set of office documents. Calls from the window and calls without it meet in
 * saida, which reads the model and picks one of four routes: report or office, shown or printed.
 * The windowless functions build an unshown window, put the number in its field and fill the same
 * panel. The order matters: edtDocumentoExit must have built the panel for the current number
 * before valoresPainel reads it, and the components last from preparaComponentes until saida ends.
 */
#include "edocs/windows/U_ImprimeDocumento.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include "platform/data/Session.h"
#include "edocs/documents/ModeloOffice.h"
#include "edocs/operations/SaidasNFe.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/Arquivos.h"
#include "platform/reports/Renderer.h"
#include "platform/reports/Report.h"
#include "platform/system/Shell.h"
#include "ui_U_ImprimeDocumento.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/SilentAbort.h"

// Points at the unshown window while a windowless call runs; semJanela sets it and clears it
// again.
TF_ImprimeDocumento* F_ImprimeDocumento = nullptr;

namespace edocs {

const QString kSemSoftwareOffice = QStringLiteral(
    "Não existe nenhum Software necessário para visualizar o documento!\rVerifique a instalação "
    "do Microsoft Office ou OpenOffice");
const QString kAcessoModeloOffice = QStringLiteral(
    "Não foi possível acessar o modelo do OpenOffice.\r\nVerifique se existe layout do modelo "
    "cadastrado ou se o mesmo não está sendo visualizado!");

// The open call stands to the left of &&, so a failure does not stop the later documents. With
// three documents and the second one failing, the third is still opened and the answer is false.
// An empty list answers true.
bool mostraDocumentos(const QStringList& documentos) {
  bool todos = true;
  for (const QString& d : documentos) todos = sys::openWithDefaultProgram(d) && todos;
  return todos;
}

namespace {

// Runs one member function on a window that is built for the call and never shown here. `limpa` is
// declared after `janela` and so destroyed before it: the global pointer is null again before the
// window goes, also when the method throws.
template <class Metodo>
void semJanela(const ParametrosDocumento& Params, double ID, Metodo metodo) {
  auto janela = std::make_unique<TF_ImprimeDocumento>();
  F_ImprimeDocumento = janela.get();
  struct Limpa {
    ~Limpa() { F_ImprimeDocumento = nullptr; }
  } limpa;
  ((*janela).*metodo)(Params, ID);
}

}  // namespace

// Each failing step shows its own message and ends with false, so callers add only the success
// message.
bool saidaModeloOffice(const ModeloDocumento& m, ComponentesModelo& componentes,
                       const QString& pastaTemporaria, bool imprimir, bool semMestreUmaVez) {
  const QString advertencia = QStringLiteral(".:: Advertência ::.");
  // Shown documents stay for the desktop's program (they go with the module's temporary
  // folder); printed ones go once the print system has them.
  QTemporaryDir pasta(QDir(pastaTemporaria)
                          .filePath(imprimir ? QStringLiteral("impressao-XXXXXX")
                                             : QStringLiteral("modelo-XXXXXX")));
  // Automatic removal happens when `pasta` leaves scope, which includes the failure returns below.
  // Without it the folder outlives this call, as a program just started may not have read the
  // files yet.
  pasta.setAutoRemove(imprimir);
  QStringList documentos;
  try {
    // A folder that could not be created joins the path of a model that could not be filled: the
    // user gets the access warning, not this error text.
    if (!pasta.isValid()) throw ErroModeloOffice(pasta.errorString());
    documentos = geraDocumentosOffice(m, componentes, pasta.path(), semMestreUmaVez);
  } catch (const ErroModeloOffice&) {
    widgets::Dialogs::message(widgets::MsgIcon::Warning, advertencia, kAcessoModeloOffice);
    return false;
  }
  if (!imprimir) {
    if (mostraDocumentos(documentos)) return true;
    widgets::Dialogs::message(widgets::MsgIcon::Error, advertencia, kSemSoftwareOffice);
    return false;
  }
  // Unlike the generation above, conversion and printing errors are shown with the text they
  // carry.
  try {
    imprimeDocumentosOffice(documentos, pasta.path());
  } catch (const ErroModeloOffice& e) {
    widgets::Dialogs::message(widgets::MsgIcon::Error, advertencia, e.mensagem());
    return false;
  } catch (const ErroSaida& e) {
    widgets::Dialogs::message(widgets::MsgIcon::Error, advertencia, e.mensagem());
    return false;
  }
  return true;
}

void VisualizaDocumentoSemTela(const ParametrosDocumento& Params, double ID) {
  semJanela(Params, ID, &TF_ImprimeDocumento::VisualizaDocumentoSemTela);
}

void ImprimeDocumentoSemTela(const ParametrosDocumento& Params, double ID) {
  semJanela(Params, ID, &TF_ImprimeDocumento::ImprimeDocumentoSemTela);
}

}  // namespace edocs

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");
// It also marks a widget as a parameter field. The labels and search buttons of the panel lack it,
// so loops over the panel's children can skip them.
const char* kParametro = "parametro";  // the field's parameter name
const char* kOrdem = "ordem";          // the parameter's ORDEM (the design's tag)

data::Session& sessao() { return *DataModule_Library->Database1; }

void aviso(const QString& texto) {
  widgets::Dialogs::message(widgets::MsgIcon::Warning, kAdvertencia, texto);
}
void erro(const QString& texto) {
  widgets::Dialogs::message(widgets::MsgIcon::Error, kAdvertencia, texto);
}
void concluido() {
  widgets::Dialogs::message(widgets::MsgIcon::Information, QStringLiteral(".:: Aviso ::."),
                            QStringLiteral("Processo Concluído!"));
}

// A stored statement as a sub-select: a trailing ";" would end it.
QString subSelect(QString sql) {
  sql = sql.trimmed();
  while (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
  // The line break before the closing parenthesis keeps a stored statement that ends in a "--"
  // comment from swallowing it.
  return QStringLiteral("SELECT * FROM (") + sql + QStringLiteral("\n) x");
}

// Fifteen significant digits keep model numbers and keys out of exponent form: 1234567 stays
// "1234567", where the default of six digits would give "1.23457e+06". The 'g' format also drops
// trailing zeros.
QString textoNumero(double n) { return QString::number(n, 'g', 15); }

}  // namespace

TF_ImprimeDocumento::TF_ImprimeDocumento(QWidget* parent)
    : TF_Print_Form5(parent),
      ui(std::make_unique<Ui::TF_ImprimeDocumento>()),
      componentes_(std::make_unique<edocs::ComponentesModelo>(sessao(), this)) {
  setObjectName(QStringLiteral("F_ImprimeDocumento"));
  setWindowTitle(QStringLiteral("Impressão de Documentos"));
  ui->setupUi(clientArea());
  // The public pointers are set before the event filter and the connections below, whose handlers
  // use them.
  Label1 = ui->Label1;
  edtDocumento = ui->edtDocumento;
  btnDocumento = ui->btnDocumento;
  lblDocumento = ui->lblDocumento;
  gbParametros = ui->gbParametros;
  // The filter supplies the focus and key events of the field, which are handled in eventFilter.
  edtDocumento->installEventFilter(this);
  connect(edtDocumento, &QLineEdit::textChanged, this,
          [this](const QString& t) { edtDocumentoChange(t); });
  connect(btnDocumento, &QToolButton::clicked, this,
          [this] { widgets::guarded(btnDocumento, [this] { btnDocumentoClick(); }); });
  resize(520, 145);
  FormCreate();
}

TF_ImprimeDocumento::~TF_ImprimeDocumento() = default;

void TF_ImprimeDocumento::FormCreate() { DiretorioTemp = PastaTemporaria(); }

// Removes the model's components before the base class handles the close.
void TF_ImprimeDocumento::closeEvent(QCloseEvent* e) {
  componentes_->remove();
  TF_Print_Form5::closeEvent(e);
}

// Serves both the number field and the parameter fields, since MontaParametros installs it on each
// control it creates.
bool TF_ImprimeDocumento::eventFilter(QObject* o, QEvent* e) {
  if (o == edtDocumento) {
    if (e->type() == QEvent::FocusIn) edtDocumentoEnter();
    if (e->type() == QEvent::FocusOut)
      widgets::guarded(edtDocumento, [this] { edtDocumentoExit(); });
    // Tab and Enter resolve the number before the key is passed on. The focus loss that may follow
    // calls edtDocumentoExit again, which returns at once because the text is already recorded as
    // handled.
    if (e->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      if (k == Qt::Key_Tab || k == Qt::Key_Return || k == Qt::Key_Enter)
        widgets::guarded(edtDocumento, [this] { edtDocumentoExit(); });
      if (k == Qt::Key_F3) {
        widgets::guarded(edtDocumento, [this] { btnDocumentoClick(); });
        return true;
      }
    }
    return TF_Print_Form5::eventFilter(o, e);
  }
  auto* campo = qobject_cast<QWidget*>(o);
  if (campo && campo->property(kParametro).isValid()) {
    const QString nome = campo->property(kParametro).toString();
    // List fields are left out: they get no description label, so there is nothing to refresh.
    if (e->type() == QEvent::FocusOut && !qobject_cast<QPlainTextEdit*>(campo))
      widgets::guarded(campo, [this, campo] { DescricaoParametro(campo); });
    // F3 clicks the search button found by name, "psqCLIENTE" for a parameter CLIENTE. The key is
    // consumed even when the field has no such button.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3) {
      if (auto* b = gbParametros->findChild<QToolButton*>(QStringLiteral("psq") + nome)) b->click();
      return true;
    }
  }
  return TF_Print_Form5::eventFilter(o, e);
}

// Gives 0 for an empty field or text that is not a number.
double TF_ImprimeDocumento::numeroDocumento() const {
  bool ok = false;
  const double n = edtDocumento->text().trimmed().toDouble(&ok);
  return ok ? n : 0;
}

// ---- Choosing a model ------------------------------------------------------------------

void TF_ImprimeDocumento::edtDocumentoEnter() { NovoDocumento.clear(); }

void TF_ImprimeDocumento::edtDocumentoChange(const QString& texto) { NovoDocumento = texto; }

// Rebuilds the panel only when the text differs from the last one handled, so leaving the field
// unchanged keeps the values already typed into the parameters.
void TF_ImprimeDocumento::edtDocumentoExit() {
  NovoDocumento = edtDocumento->text();
  if (NovoDocumento == AntigoDocumento) return;
  // The components belong to the previous model and must not survive the change of number.
  componentes_->remove();
  // Recorded before the look-up, so an unknown number warns once: the next exit with the same text
  // stops at the comparison above.
  AntigoDocumento = NovoDocumento;
  LimpaParametros();
  lblDocumento->setText(QStringLiteral("<Nenhum>"));
  const QString numero = NovoDocumento.trimmed();
  // An emptied field is no error; it leaves an empty panel and "<Nenhum>".
  if (numero.isEmpty()) return;
  bool ok = false;
  const double n = numero.toDouble(&ok);
  // Text that is not a number skips the query and takes the same not-found path as an unknown
  // model.
  const std::optional<QString> descricao =
      ok ? edocs::descricaoModeloUsuario(sessao(), n) : std::nullopt;
  if (!descricao) {
    widgets::Dialogs::warning(
        QStringLiteral("Atenção! Documento não localizado. Por favor verifique."));
    // The exception also stops the callers: semTela never reaches the output, and the panel stays
    // empty.
    throw widgets::SilentAbort();
  }
  lblDocumento->setText(*descricao);
  MontaParametros(n);
}

void TF_ImprimeDocumento::btnDocumentoClick() {
  edtDocumento->setFocus();
  const QVariant v = F_PesquisaGlobal5->Open(edocs::comandoModelosUsuario(), 1, 1, 2, pgWordSearch);
  if (v.isNull()) return;
  // Setting the text causes no focus change, so the exit handler is called by hand to build the
  // panel. A null answer from the search has already returned, leaving the number as it was.
  edtDocumento->setText(textoNumero(v.toDouble()));
  edtDocumentoExit();
}

// ---- The parameter panel ---------------------------------------------------------------

void TF_ImprimeDocumento::LimpaParametros() {
  // Only direct children are listed, because deleting a control also deletes the widgets inside
  // it; a recursive list would then hold pointers to widgets already gone. Deleting at once also
  // frees the object names before MontaParametros reuses them. The layout is not a widget and
  // stays.
  const QList<QWidget*> filhos = gbParametros->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* w : filhos) delete w;
  adjustSize();
}

// Builds one grid row per parameter: label, control, search button, description. The object names
// tie a row together: for CLIENTE they are "lblCLIENTE", "CLIENTE", "psqCLIENTE" and
// "lblPsqCLIENTE", and the search and description methods find their partners through these
// prefixes.
void TF_ImprimeDocumento::MontaParametros(double numero) {
  const QList<edocs::ParametroModelo> parametros = edocs::parametrosModelo(sessao(), numero, false);
  // The cast is unchecked, so the group box must keep a grid layout in the form's design.
  auto* grade = static_cast<QGridLayout*>(gbParametros->layout());
  int linha = 0;
  for (const edocs::ParametroModelo& p : parametros) {
    auto* rotulo = new QLabel(p.label, gbParametros);
    rotulo->setObjectName(QStringLiteral("lbl") + p.nome);
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotulo->setMinimumWidth(100);
    grade->addWidget(rotulo, linha, 0);

    const QString tipo = p.tipo.toUpper();
    QWidget* campo = nullptr;
    bool lista = false;
    if (tipo == QLatin1String("CARACTER") || tipo == QString::fromUtf8("NUMÉRICO")) {
      auto* e = new QLineEdit(p.valorDefault, gbParametros);
      campo = e;
    } else if (tipo == QLatin1String("DATA")) {
      auto* d = new QDateEdit(QDate::currentDate(), gbParametros);
      d->setCalendarPopup(true);
      d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
      campo = d;
    } else if (tipo == QLatin1String("LISTA DE VALORES")) {
      auto* m = new QPlainTextEdit(gbParametros);
      m->setFixedHeight(50);
      m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      m->setToolTip(QStringLiteral("Pressione Ctrl+ENTER para adicionar itens"));
      campo = m;
      lista = true;
    }
    // A parameter of another type keeps its label but gets no control, and so is absent from
    // valoresPainel.
    if (campo) {
      campo->setObjectName(p.nome);
      campo->setProperty(kParametro, p.nome);
      campo->setProperty(kOrdem, p.ordem);
      // A size of 0 or less leaves the width to the layout.
      if (p.tamanho > 0) campo->setFixedWidth(p.tamanho);
      campo->installEventFilter(this);
      grade->addWidget(campo, linha, 1);
    }
    if (campo && p.pesquisaDescricao) {
      auto* b = new QToolButton(gbParametros);
      b->setObjectName(QStringLiteral("psq") + p.nome);
      b->setText(QStringLiteral("..."));
      b->setAutoRaise(true);
      b->setProperty(kOrdem, p.ordem);
      grade->addWidget(b, linha, 2, Qt::AlignTop);
      // The two kinds of search differ in their result: a list gains a line, while a line edit is
      // replaced and has its description shown beside it.
      if (lista) {
        connect(b, &QToolButton::clicked, this,
                [this, b] { widgets::guarded(b, [this, b] { PesquisaParametroLista(b); }); });
      } else {
        connect(b, &QToolButton::clicked, this,
                [this, b] { widgets::guarded(b, [this, b] { PesquisaParametro(b); }); });
        auto* d = new QLabel(gbParametros);
        d->setObjectName(QStringLiteral("lblPsq") + p.nome);
        d->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
        d->setProperty(kOrdem, p.ordem);
        grade->addWidget(d, linha, 3);
      }
    }
    ++linha;
  }
  adjustSize();
}

// Compares without regard to case and trims the given name, so callers may pass "cliente " for
// CLIENTE.
QWidget* TF_ImprimeDocumento::controlePainel(const QString& nome) const {
  const QList<QWidget*> filhos = gbParametros->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* w : filhos)
    if (w->property(kParametro).isValid() &&
        w->objectName().compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
      return w;
  return nullptr;
}

// Reads each control by its widget class, which has to match the classes MontaParametros creates.
// The result is a snapshot; later edits do not reach it.
edocs::Painel TF_ImprimeDocumento::valoresPainel() const {
  edocs::Painel painel;
  const QList<QWidget*> filhos = gbParametros->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* w : filhos) {
    if (!w->property(kParametro).isValid()) continue;
    edocs::ValorPainel v;
    v.ordem = w->property(kOrdem).toInt();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      v.texto = e->text();
    } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
      // A date travels in `data` alone; `texto` is not filled for it.
      v.tipo = edocs::ValorPainel::Tipo::Data;
      v.data = d->date();
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
      v.tipo = edocs::ValorPainel::Tipo::Lista;
      v.linhas = m->toPlainText().split(QLatin1Char('\n'));
      while (!v.linhas.isEmpty() && v.linhas.last().trimmed().isEmpty()) v.linhas.removeLast();
      v.texto = v.linhas.join(QLatin1Char('\n'));
    }
    painel.insert(w->property(kParametro).toString().trimmed().toUpper(), v);
  }
  return painel;
}

void TF_ImprimeDocumento::PesquisaParametro(QToolButton* botao) {
  // Cutting the three letters of "psq" from the button's name gives the parameter's name.
  QWidget* campo = controlePainel(botao->objectName().mid(3));
  auto* edit = qobject_cast<QLineEdit*>(campo);
  // Covers a missing control too, as casting a null pointer gives null.
  if (!edit) return;
  const QString sql =
      edocs::comandoPesquisaParametro(sessao(), numeroDocumento(), campo->objectName());
  if (!sql.isEmpty()) {
    const QVariant v = F_PesquisaGlobal5->Open(sql, 1, 1, 2, pgWordSearch);
    if (!v.isNull()) {
      edit->setText(v.typeId() == QMetaType::Double ? textoNumero(v.toDouble()) : v.toString());
      // Text set by code brings no focus loss, so the description is refreshed here.
      DescricaoParametro(campo);
    }
  }
  campo->setFocus();
}

void TF_ImprimeDocumento::PesquisaParametroLista(QToolButton* botao) {
  QWidget* campo = controlePainel(botao->objectName().mid(3));
  auto* lista = qobject_cast<QPlainTextEdit*>(campo);
  if (!lista) return;
  const QString sql =
      edocs::comandoPesquisaParametro(sessao(), numeroDocumento(), campo->objectName());
  if (!sql.isEmpty()) {
    // The look-up may select with the lists already filled (their ORDEM keys).
    for (const edocs::ValorPainel& v : valoresPainel()) {
      // Runs before the search opens, since its statement may depend on these lists. The list
      // being searched is passed along with the others, and an empty one goes as an empty set of
      // lines.
      if (v.tipo != edocs::ValorPainel::Tipo::Lista) continue;
      QVariantList linhas;
      for (const QString& l : v.linhas) linhas << l;
      edocs::substituiClausulaIn(sessao(), v.ordem, linhas);
    }
    // The chosen value is appended as a new line, so repeated searches build up the list.
    const QVariant v = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch);
    if (!v.isNull())
      lista->appendPlainText(v.typeId() == QMetaType::Double ? textoNumero(v.toDouble())
                                                             : v.toString());
  }
  lista->setFocus();
}

// Shows the description of a typed key by querying the parameter's own search statement. It does
// nothing for a field without a description label, which means one without a search button.
void TF_ImprimeDocumento::DescricaoParametro(QWidget* campo) {
  auto* edit = qobject_cast<QLineEdit*>(campo);
  auto* rotulo = gbParametros->findChild<QLabel*>(QStringLiteral("lblPsq") + campo->objectName());
  if (!edit || !rotulo) return;
  const QString texto = edit->text();
  if (texto.isEmpty()) {
    rotulo->clear();
    return;
  }
  const QString sql =
      edocs::comandoPesquisaParametro(sessao(), numeroDocumento(), campo->objectName());
  if (sql.isEmpty()) return;
  // Fetches no rows; only the column names are wanted, as the filter below needs the name of the
  // first one.
  const data::Result colunas = sessao().exec(subSelect(sql) + QStringLiteral(" LIMIT 0"));
  if (colunas.columnCount() == 0) return;
  QString primeira = colunas.columnName(0);
  // A quote inside a quoted identifier must be doubled, or it would end the name early.
  primeira.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  // The key is compared as text, so one statement serves numeric and character keys and typed
  // letters cause no conversion error. The match is exact: "007" does not find the integer 7.
  const data::Result r = sessao().exec(subSelect(sql) + QStringLiteral(" WHERE x.\"") + primeira +
                                           QStringLiteral("\"::text = $1 LIMIT 1"),
                                       {{texto}});
  // The second column is the description. No match, or a statement with a single column, clears
  // the label.
  rotulo->setText(r.rowCount() && r.columnCount() > 1 ? r.text(0, 1) : QString());
}

// ---- Output ----------------------------------------------------------------------------

void TF_ImprimeDocumento::B_ImprimeClick(QObject* Sender) { B_VisualizaClick(Sender); }

// Both buttons end here; B_ImprimeClick passes its sender on, and only the print button as sender
// means printing.
void TF_ImprimeDocumento::B_VisualizaClick(QObject* Sender) {
  TF_Print_Form5::B_VisualizaClick(Sender);
  saida(Sender == B_Imprime);
}

// The common output of the window and the windowless calls. The panel must already belong to the
// number in the field.
void TF_ImprimeDocumento::saida(bool imprimir) {
  if (edtDocumento->text().trimmed().isEmpty()) {
    aviso(QStringLiteral("Informe um modelo antes !!!"));
    return;
  }
  std::optional<edocs::ModeloDocumento> m;
  try {
    // A database error while reading is treated like a model that does not exist, and both get the
    // same message.
    m = edocs::leModelo(sessao(), numeroDocumento());
  } catch (const data::DatabaseError&) {
    m.reset();
  }
  if (!m) {
    erro(QStringLiteral("Problemas ao buscar o modelo. Verifique o cadastro de modelos!"));
    return;
  }
  // Removes the components on leaving the function, also when an output method throws.
  struct Remove {
    edocs::ComponentesModelo& c;
    ~Remove() { c.remove(); }
  } remove{*componentes_};
  if (m->relatorio())
    imprimir ? ImprimeRelatorio(*m) : VisualizaRelatorio(*m);
  else
    imprimir ? ImprimeModeloOffice(*m) : VisualizaModeloOffice(*m);
}

// The components must exist before they can take values, so creation comes first. The panel is
// read at this moment, which makes each output use the current entries.
void TF_ImprimeDocumento::preparaComponentes(double numero) {
  componentes_->cria(numero);
  componentes_->preenche(valoresPainel());
}

// The report is built from the components and previewed while they still exist; saida removes them
// afterwards.
void TF_ImprimeDocumento::VisualizaRelatorio(const edocs::ModeloDocumento& m) {
  preparaComponentes(m.id);
  const reports::Report relatorio = edocs::relatorioModelo(m, *componentes_);
  Preview(B_Visualiza, relatorio);
}

void TF_ImprimeDocumento::ImprimeRelatorio(const edocs::ModeloDocumento& m) {
  preparaComponentes(m.id);
  const reports::Report relatorio = edocs::relatorioModelo(m, *componentes_);
  reports::printDocument(relatorio.build(), printer());
}

void TF_ImprimeDocumento::VisualizaModeloOffice(const edocs::ModeloDocumento& m) {
  preparaComponentes(m.id);
  // Success is announced only on true; on false the user has already been told the cause.
  if (edocs::saidaModeloOffice(m, *componentes_, DiretorioTemp, false, true)) concluido();
}

void TF_ImprimeDocumento::ImprimeModeloOffice(const edocs::ModeloDocumento& m) {
  // Checked before the components are created, so no model data is prepared when printing cannot
  // go on. Showing the documents has no such check.
  if (!edocs::conversorPdfDisponivel()) {
    erro(edocs::kSemSoftwareOffice);
    return;
  }
  preparaComponentes(m.id);
  if (edocs::saidaModeloOffice(m, *componentes_, DiretorioTemp, true, true)) concluido();
}

// ---- Without the window ----------------------------------------------------------------

void TF_ImprimeDocumento::VisualizaDocumentoSemTela(const edocs::ParametrosDocumento& Params,
                                                    double ID) {
  semTela(Params, ID, false);
}

void TF_ImprimeDocumento::ImprimeDocumentoSemTela(const edocs::ParametrosDocumento& Params,
                                                  double ID) {
  semTela(Params, ID, true);
}

// Repeats what a user would do: enter the number, leave the field, fill the panel, ask for the
// output. Parameters not named in Params keep the panel's defaults, such as today's date.
void TF_ImprimeDocumento::semTela(const edocs::ParametrosDocumento& Params, double ID,
                                  bool imprimir) {
  edtDocumento->setText(textoNumero(ID));
  // An unknown ID throws here, and the exception passes through semJanela to the caller with
  // nothing shown or printed.
  edtDocumentoExit();
  for (const edocs::ParametroDocumento& p : Params) {
    QWidget* w = controlePainel(p.nome);
    if (!w) continue;  // a hidden parameter, or none of that name
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setText(p.valor.typeId() == QMetaType::Double ? textoNumero(p.valor.toDouble())
                                                       : p.valor.toString());
    } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
      // Text converts directly only in ISO form, 2024-12-31; 31/12/2024 comes out invalid and is
      // read again with the panel's own format.
      QDate data = p.valor.toDate();
      if (!data.isValid())
        data = QDate::fromString(p.valor.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
      d->setDate(data);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
      QString texto = p.valor.toString();
      // valoresPainel splits on a bare "\n", so line ends are brought to that form.
      texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      m->setPlainText(texto);
    }
  }
  saida(imprimir);
}
