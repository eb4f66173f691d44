/*
 * Adapts data-aware controls to the field and check box views that the tax rules work with. Reads
 * and writes of values go through the bound data field, while read-only, enabled and colour
 * settings act on the control itself. Both classes keep only a reference to their control, which
 * must therefore outlive the view.
 */
#include "invoices/windows/VistaControle.h"

#include "platform/data/Field.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/FieldColours.h"

namespace regras {

namespace {

// Puts the control's data set into edit state when it browses (as a user change
// would); the data layer refuses the write when it cannot be edited.
void preparaEscrita(widgets::DbControl& c) {
  widgets::DataSource* ds = c.dataSource();
  if (ds && !ds->editing()) ds->edit();
}

}  // namespace

CampoControle::CampoControle(widgets::DbControl& controle)
    : CampoControle(controle, widgets::FieldColours::standard()) {}

CampoControle::CampoControle(widgets::DbControl& controle, const widgets::FieldColours& cores)
    : controle_(controle), cores_(cores) {}

QVariant CampoControle::valor() const {
  const data::Field* f = controle_.field();
  // An unbound control and a null column both give an invalid QVariant, so a caller cannot tell
  // them apart.
  if (!f || f->isNull()) return QVariant();
  return f->value();
}

void CampoControle::defineValor(const QVariant& v) {
  data::Field* f = controle_.field();
  if (!f) return;
  preparaEscrita(controle_);
  f->setValue(v);
}

bool CampoControle::somenteLeitura() const { return controle_.readOnly(); }

void CampoControle::defineSomenteLeitura(bool s) { controle_.setReadOnly(s); }

bool CampoControle::habilitado() const {
  // Qt sets WA_ForceDisabled when the widget itself is disabled, whereas isEnabled would also be
  // false because of a disabled parent.
  return !controle_.widget()->testAttribute(Qt::WA_ForceDisabled);
}

void CampoControle::defineHabilitado(bool h) { controle_.widget()->setEnabled(h); }

void CampoControle::defineCor(CorCampo c) {
  // The colour is kept as the rule's own value, because cor() has to return it and the painted
  // palette is not translated back.
  cor_ = c;
  QWidget* w = controle_.widget();
  switch (c) {
    case CorCampo::Destacado:
      widgets::paintField(w, cores_.highlight, cores_.windowText);
      break;
    case CorCampo::Travado:
      widgets::paintField(w, cores_.btnFace, cores_.grayText);
      break;
    case CorCampo::Menu:
      widgets::paintField(w, cores_.menu);
      break;
    case CorCampo::Janela:
      widgets::paintField(w, cores_.window);
      break;
  }
}

CaixaControle::CaixaControle(widgets::DbCheckBox& caixa) : caixa_(caixa) {}

bool CaixaControle::marcada() const { return caixa_.isChecked(); }

void CaixaControle::defineMarcada(bool m) {
  // Leaving early keeps an unchanged mark from putting a browsing data set into edit state.
  if (caixa_.isChecked() == m) return;
  data::Field* f = caixa_.field();
  if (!f || !caixa_.canWrite()) {
    caixa_.setChecked(m);
    return;
  }
  preparaEscrita(caixa_);
  f->setValue(m ? caixa_.valueChecked() : caixa_.valueUnchecked());
  // The mark is read back from the column, so the box shows what the field holds after the write.
  caixa_.refresh();
}

bool CaixaControle::habilitada() const { return !caixa_.testAttribute(Qt::WA_ForceDisabled); }

void CaixaControle::defineHabilitada(bool h) { caixa_.setEnabled(h); }

}  // namespace regras
