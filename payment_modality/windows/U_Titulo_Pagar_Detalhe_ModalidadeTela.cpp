/*
 * Reads and changes the state of window controls addressed by object name, so that rules can work
 * without holding widget pointers. Each call looks the name up in the map the constructor fills,
 * then branches on the widget type it finds. A name that resolves to a page of a tab control is
 * redirected to its tab for visibility, enabling and caption. A missing or destroyed widget raises
 * no error: getters give a neutral answer and setters do nothing.
 */
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_ModalidadeTela.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

#include "frame/U_RotinasInterface.h"
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_ModalidadeLeiaute.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/FieldColours.h"

namespace modalidade::janela {

namespace {

// The page control that shows `pagina` as one of its tabs, and its index there.
QTabWidget* paginasDe(QWidget* pagina, int* indice) {
  // QTabWidget keeps its pages inside an internal QStackedWidget, so the tab control is the page's
  // grandparent. Any other parent chain gives null, which the callers take as "not a tab page";
  // `indice` is written only on success.
  if (!pagina) return nullptr;
  auto* pilha = qobject_cast<QStackedWidget*>(pagina->parentWidget());
  if (!pilha) return nullptr;
  auto* pg = qobject_cast<QTabWidget*>(pilha->parentWidget());
  if (!pg) return nullptr;
  const int i = pg->indexOf(pagina);
  if (i < 0) return nullptr;
  if (indice) *indice = i;
  return pg;
}

// Null for a widget that is neither kind of radio group, which turns the item setters below into
// no-ops and makes the item getters answer true.
QAbstractButton* botaoItem(QWidget* w, int i) {
  if (auto* g = qobject_cast<widgets::DbRadioGroup*>(w)) return g->button(i);
  if (auto* g = qobject_cast<GrupoOpcoes*>(w)) return g->button(i);
  return nullptr;
}

}  // namespace

// The plain pointers become QPointers, so an entry turns null by itself when its widget is
// destroyed.
TelaWidgets::TelaWidgets(QHash<QString, QWidget*> controles) {
  for (auto it = controles.cbegin(); it != controles.cend(); ++it) w_.insert(it.key(), it.value());
}

QWidget* TelaWidgets::widget(const QString& nome) const { return w_.value(nome).data(); }

bool TelaWidgets::visivel(const QString& c) const {
  QWidget* w = widget(c);
  if (!w) return true;
  int i = 0;
  if (QTabWidget* pg = paginasDe(w, &i)) return pg->isTabVisible(i);
  // isHidden() looks at the widget's own state. isVisible() would also be false while an ancestor
  // is not shown, for example before the window opens.
  return !w->isHidden();
}

void TelaWidgets::setVisivel(const QString& c, bool v) {
  QWidget* w = widget(c);
  if (!w) return;
  int i = 0;
  // The stack inside the tab control shows and hides the pages itself as the current one changes,
  // so a page is shown or hidden through its tab and not through its own visibility.
  if (QTabWidget* pg = paginasDe(w, &i)) {
    pg->setTabVisible(i, v);
    return;
  }
  w->setVisible(v);
}

bool TelaWidgets::habilitado(const QString& c) const {
  QWidget* w = widget(c);
  if (!w) return true;
  int i = 0;
  if (QTabWidget* pg = paginasDe(w, &i)) return pg->isTabEnabled(i);
  // Qt sets WA_ForceDisabled on an explicit setEnabled(false). isEnabled() would also be false
  // when only a parent is disabled, and the rules would read back a state they had not set.
  return !w->testAttribute(Qt::WA_ForceDisabled);
}

void TelaWidgets::setHabilitado(const QString& c, bool v) {
  QWidget* w = widget(c);
  if (!w) return;
  int i = 0;
  if (QTabWidget* pg = paginasDe(w, &i)) {
    pg->setTabEnabled(i, v);
    return;
  }
  w->setEnabled(v);
}

bool TelaWidgets::somenteLeitura(const QString& c) const {
  QWidget* w = widget(c);
  if (!w) return false;
  if (widgets::DbControl* d = widgets::DbControl::of(w)) return d->readOnly();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->isReadOnly();
  return false;
}

void TelaWidgets::setSomenteLeitura(const QString& c, bool v) {
  QWidget* w = widget(c);
  if (!w) return;
  // Edits, memos and combo boxes take this path even when they are bound to data; only other bound
  // controls reach DbControl below. HabilitaEdicaoCampo is told whether editing is allowed, hence
  // the negation.
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
      qobject_cast<QComboBox*>(w)) {
    HabilitaEdicaoCampo(w, !v);
    return;
  }
  if (widgets::DbControl* d = widgets::DbControl::of(w)) d->setReadOnly(v);
}

void TelaWidgets::setCorBotao(const QString& c) {
  if (QWidget* w = widget(c)) widgets::applyFieldState(w, widgets::FieldState::LockedFace);
}

QString TelaWidgets::legenda(const QString& c) const {
  QWidget* w = widget(c);
  if (!w) return {};
  int i = 0;
  // The tab is tested first because a page may itself be a widget with a title, which is not the
  // caption meant here.
  if (QTabWidget* pg = paginasDe(w, &i)) return pg->tabText(i);
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  return {};
}

void TelaWidgets::setLegenda(const QString& c, const QString& t) {
  QWidget* w = widget(c);
  if (!w) return;
  int i = 0;
  if (QTabWidget* pg = paginasDe(w, &i))
    pg->setTabText(i, t);
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(t);
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(t);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(t);
}

QString TelaWidgets::abaAtiva(const QString& p) const {
  auto* pg = qobject_cast<QTabWidget*>(widget(p));
  // Empty when the name is not a tab control or when it has no current page.
  if (!pg || !pg->currentWidget()) return {};
  return pg->currentWidget()->objectName();
}

void TelaWidgets::setAbaAtiva(const QString& p, const QString& a) {
  auto* pg = qobject_cast<QTabWidget*>(widget(p));
  QWidget* pagina = widget(a);
  if (!pg || !pagina) return;
  const int i = pg->indexOf(pagina);
  if (i < 0) return;
  // A page becomes the active one also while its tab is hidden (the rules show it
  // next); the tab bar would otherwise skip it.
  const bool oculta = !pg->isTabVisible(i);
  if (oculta) pg->setTabVisible(i, true);
  pg->setCurrentIndex(i);
  if (oculta) pg->setTabVisible(i, false);
}

int TelaWidgets::itemIndex(const QString& c) const {
  QWidget* w = widget(c);
  if (auto* g = qobject_cast<widgets::DbRadioGroup*>(w)) return g->itemIndex();
  if (auto* g = qobject_cast<GrupoOpcoes*>(w)) return g->itemIndex();
  if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->currentIndex();
  // -1 stands for a missing or unsuited control as well as for a combo box with nothing chosen.
  return -1;
}

void TelaWidgets::setItemIndex(const QString& c, int i) {
  QWidget* w = widget(c);
  if (auto* g = qobject_cast<GrupoOpcoes*>(w)) {
    g->setItemIndex(i);
  } else if (auto* g = qobject_cast<widgets::DbRadioGroup*>(w)) {
    // Choosing an item of a bound group gives the record its value while the record
    // is being edited; otherwise only the group shows it.
    const Controle* d = controle(c);
    // `janela::` is needed because the local `itens` already hides the function in its own
    // initialiser. A control without a description gets an empty list, which leads to ticking the
    // button below.
    const Itens itens = d ? janela::itens(*d) : Itens{};
    data::Field* f = g->field();
    const bool editando = f && g->dataSource() && g->dataSource()->dataSet() &&
                          (g->dataSource()->dataSet()->state() == data::DataSetState::Edit ||
                           g->dataSource()->dataSet()->state() == data::DataSetState::Insert);
    if (editando && i >= 0 && i < itens.valores.size()) {
      // With the values "A" and "B", i = 1 stores "B" in the field. No button is ticked on this
      // path.
      f->setValue(itens.valores[i]);
    } else if (QAbstractButton* b = g->button(i)) {
      b->setChecked(true);
    }
  } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
    // Slots connected to the combo box do not run for a choice made here; the radio group branches
    // above have no such block.
    const QSignalBlocker b(cb);
    cb->setCurrentIndex(i);
  }
}

bool TelaWidgets::itemHabilitado(const QString& c, int i) const {
  QAbstractButton* b = botaoItem(widget(c), i);
  // Only a button that was itself disabled counts, not one whose whole group is disabled.
  return !b || !b->testAttribute(Qt::WA_ForceDisabled);
}

void TelaWidgets::setItemHabilitado(const QString& c, int i, bool v) {
  if (QAbstractButton* b = botaoItem(widget(c), i)) b->setEnabled(v);
}

bool TelaWidgets::itemVisivel(const QString& c, int i) const {
  QAbstractButton* b = botaoItem(widget(c), i);
  return !b || !b->isHidden();
}

void TelaWidgets::setItemVisivel(const QString& c, int i, bool v) {
  if (QAbstractButton* b = botaoItem(widget(c), i)) b->setVisible(v);
}

void TelaWidgets::setLegendaItem(const QString& c, int i, const QString& t) {
  if (QAbstractButton* b = botaoItem(widget(c), i)) b->setText(t);
}

QString TelaWidgets::texto(const QString& c) const {
  QWidget* w = widget(c);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
  if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->currentText();
  return {};
}

void TelaWidgets::setTexto(const QString& c, const QString& t) {
  QWidget* w = widget(c);
  // Combo boxes are left alone here although texto reads them; their choice is changed through
  // setItemIndex.
  if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(t);
  else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
    m->setPlainText(t);
}

bool TelaWidgets::marcado(const QString& c) const {
  auto* b = qobject_cast<QAbstractButton*>(widget(c));
  return b && b->isChecked();
}

void TelaWidgets::setMarcado(const QString& c, bool v) {
  if (auto* b = qobject_cast<QAbstractButton*>(widget(c))) b->setChecked(v);
}

void TelaWidgets::setFoco(const QString& c) {
  // isEnabled() takes disabled ancestors into account, so focus does not go to a control the user
  // cannot operate.
  if (QWidget* w = widget(c); w && w->isEnabled()) w->setFocus();
}

}  // namespace modalidade::janela
