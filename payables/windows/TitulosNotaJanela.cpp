#include "payables/windows/TitulosNotaJanela.h"

#include <QAction>
#include <QEvent>
#include <QToolBar>
#include <QToolButton>

#include "platform/data/Query.h"
#include "payables/windows/RelatorioHistoricoPagamento.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/DbControls.h"

namespace {

// The header's preparation of the editor (no new-record command, the origin read-only)
// applied again each time the editor has laid itself out for a show, which starts
// from a clean window.
class PreparoEditor : public QObject {
 public:
  PreparoEditor(TF_DetailGrid2& editor, bool ocultaNovo)
      : QObject(&editor), editor_(editor), ocultaNovo_(ocultaNovo) {
    aplica();
    editor.installEventFilter(this);
  }

  void aplica() {
    TF_DetailGrid2& d = editor_;
    d.Novo1->setShortcut(QKeySequence());
    if (ocultaNovo_) {
      for (QAction* a : d.ToolBar1->actions())
        if (d.ToolBar1->widgetForAction(a) == d.B_Novo) a->setVisible(false);
      d.B_Novo->setVisible(false);
      d.Novo1->setVisible(false);
      d.Novo1->setEnabled(false);
    }
    if (auto* e = qobject_cast<TF_Titulo_Pagar_Detalhe*>(&d)) e->RG_Origem->setReadOnly(true);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != &editor_ || e->type() != QEvent::Show || mostrando_) return false;
    mostrando_ = true;
    static_cast<QObject&>(editor_).event(e);  // the editor's own show first
    mostrando_ = false;
    aplica();
    return true;
  }

 private:
  TF_DetailGrid2& editor_;
  const bool ocultaNovo_;
  bool mostrando_ = false;
};

class TitulosNotaJanela : public TitulosNota {
 public:
  TitulosNotaJanela() {
    lista_ = new TF_Titulo_Pagar();
    F_Titulo_Pagar = lista_;
    if (TF_DetailGrid2* d = F_Titulo_Pagar_Detalhe) LigaHistoricoPagamento(*d);
  }
  ~TitulosNotaJanela() override { delete lista_.data(); }

  void novoTitulo() override { lista_->AbreParaInclusao(); }

  bool abreTitulo(const QVariant& chave) override { return lista_->AbrePorChave(chave); }

  data::Query& titulo() override { return *lista_->Q_TituloPagar; }

  void preparaEditor(bool ocultaNovo) override {
    if (TF_DetailGrid2* d = F_Titulo_Pagar_Detalhe) new PreparoEditor(*d, ocultaNovo);
  }

  void mostraEditor() override {
    TF_Titulo_Pagar_Detalhe* d = F_Titulo_Pagar_Detalhe;
    if (!d) return;
    lista_->PreparaDetalhe(true);
    // The new row is already there (inserted, or saved and put back into editing):
    // the editor's change protocol shows it and cancels what is left unsaved.
    d->AlteraRegistro(*lista_->Q_TituloPagar);
  }

  void altera() override { lista_->B_AlteraClick(); }

  bool exclui(data::Query& titulos) override {
    TF_Titulo_Pagar_Detalhe* d = F_Titulo_Pagar_Detalhe;
    if (!d || !titulos.active() || titulos.isEmpty()) return false;
    const QString chave = QStringLiteral("SEQUENCIAL_TITULO_PAGAR");
    const QVariant titulo = titulos.fieldByName(chave).value();
    lista_->PreparaDetalhe(true);
    d->ExcluiRegistro(titulos);
    return !titulos.locate(chave, titulo);
  }

 private:
  QPointer<TF_Titulo_Pagar> lista_;
};

}  // namespace

std::unique_ptr<TitulosNota> CriaTitulosNota() { return std::make_unique<TitulosNotaJanela>(); }
