#pragma once

#include <functional>
#include <memory>

#include "frame/bases/C_Global_Form.h"

class QAction;
class QMenu;
class QPrintDialog;
class QPrinter;
class QToolButton;

namespace frame {

// A print window's action handler; the sender tells descendants that serve both
// buttons with one handler which button ran it.
using EventoClique = std::function<void(QObject* Sender)>;

// The click guard of the print windows: takes the focus away from the focused
// control of `window` (a pending edit is finished); when `botaoClicado` is already
// set, stops silently (widgets::SilentAbort); otherwise sets it, runs the handler
// with the sender and clears it again, also when the handler fails.
void ExecutaProtegido(bool& botaoClicado, QWidget* window, const EventoClique& handler,
                      QObject* Sender);

// Connects a button's click to the guarded handler: a refused second click is
// dropped, any other failure goes to the application's exception handler.
void LigaBotaoProtegido(QToolButton* button, QWidget* window, bool& botaoClicado,
                        const EventoClique& handler);

// Hides a toolbar button (through its toolbar action, so the toolbar keeps it
// hidden).
void OcultaBotao(QToolButton* button);

// The guarded clicks of a print window's B_Visualiza and B_Imprime: EventoVisualizaFilho
// and EventoImprimeFilho reach the descendant's B_VisualizaClick and B_ImprimeClick
// (the window is complete by then), and no click is running.
template <class Janela>
void LigaBotoesImpressao(Janela& w) {
  w.EventoVisualizaFilho = [&w](QObject* s) { w.B_VisualizaClick(s); };
  w.EventoImprimeFilho = [&w](QObject* s) { w.B_ImprimeClick(s); };
  LigaBotaoProtegido(w.B_Visualiza, &w, w.BotaoClicado, w.EventoVisualizaFilho);
  LigaBotaoProtegido(w.B_Imprime, &w, w.BotaoClicado, w.EventoImprimeFilho);
  w.BotaoClicado = false;
}

// A print window's printer (high resolution) and its print dialog (page numbers
// allowed), both made when first asked for.
class ImpressoraJanela {
 public:
  ImpressoraJanela();
  ~ImpressoraJanela();
  QPrinter& printer();
  QPrintDialog* dialog(QWidget* window);

 private:
  std::unique_ptr<QPrinter> printer_;
  QPrintDialog* dialog_ = nullptr;
};

}  // namespace frame

// The print window base. Descendants put their parameters on the window and
// override B_VisualizaClick and B_ImprimeClick (or assign EventoVisualizaFilho and
// EventoImprimeFilho); the buttons run them through the click guard, so a second
// click while one runs does nothing. Caption "Relatorio", single border with the
// system menu only.
class TF_Print_Form : public TF_Global_Form {
  Q_OBJECT
 public:
  explicit TF_Print_Form(QWidget* parent = nullptr);
  ~TF_Print_Form() override;

  bool BotaoClicado = false;
  frame::EventoClique EventoVisualizaFilho;
  frame::EventoClique EventoImprimeFilho;

  QToolButton* B_Visualiza = nullptr;
  QToolButton* B_Imprime = nullptr;
  QToolButton* B_Sair = nullptr;
  // The window menu; its items carry the shortcuts but the base binds no action.
  QMenu* PopupMenu1 = nullptr;
  QAction* Visualiza1 = nullptr;
  QAction* Imprime1 = nullptr;
  QAction* Sair1 = nullptr;

  // The print dialog (page numbers allowed) over the window's printer.
  QPrintDialog* PrintDialog1();
  QPrinter& printer();

  // The descendants' actions (empty here).
  virtual void B_VisualizaClick(QObject* Sender);
  virtual void B_ImprimeClick(QObject* Sender);
  // The guarded handlers the buttons run.
  void GuardaVisualiza(QObject* Sender);
  void GuardaImprime(QObject* Sender);
  // Printer setup.
  void B_ConfiguraClick();
  void B_SairClick() override;
  void ToolButton6Click();

  static widgets::KeyPolicy keyPolicy();

 protected:
  void FormCreate();
  void FormShow() override;

 private:
  frame::ImpressoraJanela impressora_;
};
