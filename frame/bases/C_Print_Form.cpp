/*
 * Runs the print and preview actions of a window one at a time. A button click goes through
 * LigaBotaoProtegido to ExecutaProtegido, which tests and sets the window's BotaoClicado flag, and
 * from there to the handler stored in the window, which calls the descendant's override. The
 * printer and its dialog are made on first use and then kept.
 */
#include "frame/bases/C_Print_Form.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

#include "frame/routines/Funcoes.h"
#include "frame/bases/WindowChrome.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/SilentAbort.h"

namespace frame {

void ExecutaProtegido(bool& botaoClicado, QWidget* window, const EventoClique& handler,
                      QObject* Sender) {
  // The focus is cleared before the flag is tested, so a refused click also ends the pending edit.
  if (QWidget* w = window ? window->focusWidget() : nullptr) w->clearFocus();
  if (botaoClicado) throw widgets::SilentAbort();
  botaoClicado = true;
  // The destructor clears the flag on return and on an exception alike. It is declared after the
  // throw above, so a refused click leaves the flag of the running one set.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{botaoClicado};
  if (handler) handler(Sender);
}

// The flag and the handler are captured by reference: both must live as long as the connection,
// and a handler assigned later is used from the next click on.
void LigaBotaoProtegido(QToolButton* button, QWidget* window, bool& botaoClicado,
                        const EventoClique& handler) {
  QObject::connect(button, &QToolButton::clicked, window,
                   [button, window, &botaoClicado, &handler] {
                     // Exceptions must not leave a slot and pass through Qt's event loop, so they
                     // all end here.
                     try {
                       ExecutaProtegido(botaoClicado, window, handler, button);
                     } catch (const widgets::SilentAbort&) {
                       // A second click while the first runs: nothing to do.
                     } catch (...) {
                       widgets::raiseLater(std::current_exception());
                     }
                   });
}

ImpressoraJanela::ImpressoraJanela() = default;
ImpressoraJanela::~ImpressoraJanela() = default;

QPrinter& ImpressoraJanela::printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

QPrintDialog* ImpressoraJanela::dialog(QWidget* window) {
  // The window of the first call becomes the dialog's parent and so its owner; later calls return
  // the same dialog whatever window they pass.
  if (!dialog_) {
    dialog_ = new QPrintDialog(&printer(), window);
    dialog_->setObjectName(QStringLiteral("PrintDialog1"));
    dialog_->setOption(QAbstractPrintDialog::PrintPageRange, true);
  }
  return dialog_;
}

void OcultaBotao(QToolButton* button) {
  // A button whose parent is not a toolbar skips the loop and is just hidden itself.
  if (auto* bar = qobject_cast<QToolBar*>(button->parentWidget()))
    for (QAction* a : bar->actions())
      if (bar->widgetForAction(a) == button) a->setVisible(false);
  button->setVisible(false);
}

}  // namespace frame

widgets::KeyPolicy TF_Print_Form::keyPolicy() {
  widgets::KeyPolicy p;
  p.grid = widgets::GridEnter::NextColumn;
  p.memo = widgets::MemoEnter::MoveOn;
  p.previewKeys = true;
  return p;
}

TF_Print_Form::TF_Print_Form(QWidget* parent) : TF_Global_Form(parent) {
  setObjectName(QStringLiteral("F_Print_Form"));
  setWindowTitle(QStringLiteral("Relatorio"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false);

  B_Visualiza = addToolButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                              QStringLiteral("Exibe o relatório no vídeo"));
  B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprime o relatório"));
  B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                         QStringLiteral("Fecha a tela"));
  connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto item = [this](const char* name, const QString& caption, const QKeySequence& key) {
    return frame::windowItem(this, PopupMenu1, name, caption, key);
  };
  Visualiza1 = item("Visualiza1", QStringLiteral("&Visualiza"), QKeySequence(Qt::CTRL | Qt::Key_L));
  Imprime1 = item("Imprime1", QStringLiteral("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
  Sair1 = item("Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
  frame::popupOnWindow(this, PopupMenu1);

  setKeyPolicy(keyPolicy());
  FormCreate();
}

TF_Print_Form::~TF_Print_Form() = default;

// The constructor calls this last because the wiring needs B_Visualiza and B_Imprime to exist.
void TF_Print_Form::FormCreate() {
  QApplication::processEvents();
  frame::LigaBotoesImpressao(*this);
}

void TF_Print_Form::FormShow() {
  // The right is looked up under the object name at each show, so a descendant with rights of its
  // own must set its name before it is shown. The one right governs both buttons.
  const bool pode = TemPermissao(QStringLiteral("print"), objectName());
  B_Imprime->setEnabled(pode);
  B_Visualiza->setEnabled(pode);
}

// Both actions share BotaoClicado, so printing is refused while a preview runs and the other way
// round. Called directly, a refusal reaches the caller as SilentAbort, which the button connection
// would have caught.
void TF_Print_Form::GuardaVisualiza(QObject* Sender) {
  frame::ExecutaProtegido(BotaoClicado, this, EventoVisualizaFilho, Sender);
}

void TF_Print_Form::GuardaImprime(QObject* Sender) {
  frame::ExecutaProtegido(BotaoClicado, this, EventoImprimeFilho, Sender);
}

void TF_Print_Form::B_VisualizaClick(QObject*) {}
void TF_Print_Form::B_ImprimeClick(QObject*) {}

QPrinter& TF_Print_Form::printer() { return impressora_.printer(); }

QPrintDialog* TF_Print_Form::PrintDialog1() { return impressora_.dialog(this); }

// The result of exec() is not read: settings the user accepts are stored in the printer that
// printer() returns.
void TF_Print_Form::B_ConfiguraClick() { PrintDialog1()->exec(); }

void TF_Print_Form::B_SairClick() { close(); }

void TF_Print_Form::ToolButton6Click() { close(); }
