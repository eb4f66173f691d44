// The field views of the tax-rule checks over the data-aware controls of an editor.
#pragma once

#include "invoices/windows/RegrasTributarias.h"
#include "platform/widgets/FieldColours.h"

namespace widgets {
class DbCheckBox;
class DbControl;
}  // namespace widgets

namespace regras {

// A data-aware control (DbEdit, DbDateEdit, DbMemo, DbText, a combo, ...) as a field
// view. The value is read and written through the control's data field (nothing is
// read or written when the control is not bound); writing into a browsing data set
// first puts it into edit state, as a change typed in the control would. Read-only
// is the control's own switch, enabled its own flag (not its parent's); the colours
// are painted with the palette given.
class CampoControle : public VistaCampo {
 public:
  explicit CampoControle(widgets::DbControl& controle);
  CampoControle(widgets::DbControl& controle, const widgets::FieldColours& cores);  // copied

  QVariant valor() const override;
  void defineValor(const QVariant& v) override;
  bool somenteLeitura() const override;
  void defineSomenteLeitura(bool s) override;
  bool habilitado() const override;
  void defineHabilitado(bool h) override;
  // The colour last painted through this view (clWindow before any).
  CorCampo cor() const override { return cor_; }
  void defineCor(CorCampo c) override;

  widgets::DbControl& controle() const { return controle_; }

 private:
  widgets::DbControl& controle_;
  widgets::FieldColours cores_;
  CorCampo cor_ = CorCampo::Janela;
};

// A data-aware check box as a box view. Checking or unchecking it writes its
// column's checked or unchecked value (a browsing data set enters edit state
// first), and the box then shows the column. A box that cannot write (unbound, or
// its control, field or source read-only, as in a view-only window) only changes
// its mark.
// Nothing happens when the mark is already the one asked for.
class CaixaControle : public VistaCaixa {
 public:
  explicit CaixaControle(widgets::DbCheckBox& caixa);

  bool marcada() const override;
  void defineMarcada(bool m) override;
  bool habilitada() const override;
  void defineHabilitada(bool h) override;

  widgets::DbCheckBox& caixa() const { return caixa_; }

 private:
  widgets::DbCheckBox& caixa_;
};

}  // namespace regras
