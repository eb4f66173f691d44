// The window every other-item editor is built on (description and service items,
// livestock items, customer-return items): a record editor on the header's query of
// its kind that never inserts a row, with the ways its fields are read, written, bound
// and wired, and its look-ups run. What the editors decide and read is in the rules
// (ItemNota.h, ItemGado.h, ItemDevolucao.h, ConsultasOutrosItens.h, BuscasItem.h).
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>

#include "frame/bases/C_DetailGrid5.h"
#include "invoices/hooks/EditorOutrosItens.h"

class QAbstractButton;

namespace data {
class Session;
}  // namespace data
namespace item_buscas {
struct Busca;
}
namespace widgets {
class DataSource;
class DbControl;
}  // namespace widgets

class JanelaOutroItem : public TF_DetailGrid5, public EditorOutroItem {
  Q_OBJECT
 public:
  TF_DetailGrid5& janela() override { return *this; }

 protected:
  // `db` the session (null: the module's); the items come from the invoice's NF-e, so
  // the window has no command that adds one.
  JanelaOutroItem(data::Session* db, QWidget* parent);

  data::Session& db() const;
  // The edited row is in edit or insert state.
  bool editando() const;
  // A column of the edited row (null, or empty, when the row has no such column).
  QVariant valor(const char* campo) const;
  QString texto(const char* campo) const;
  // Writes a column of the edited row while it is edited, unless it holds the value
  // already (nothing when the row has no such column).
  void escreve(const char* campo, const QVariant& v);

  // Binds each control to its column of the header's data source.
  struct Ligacao {
    widgets::DbControl* controle;
    const char* campo;
  };
  static void liga(widgets::DataSource* ds, std::initializer_list<Ligacao> ligacoes);
  // A control's exit runs `f`.
  static void saida(widgets::DbControl* c, std::function<void()> f);
  // A look-up: the button and F3 in the field run `f` (F3 also while the button is
  // disabled), each guarded as an event handler.
  void busca(widgets::DbControl* c, QAbstractButton* b, std::function<void()> f);
  // The same for a handler of the editor `J`.
  template <class J>
  void sai(widgets::DbControl* c, void (J::*m)()) {
    J* j = static_cast<J*>(this);
    saida(c, [j, m] { (j->*m)(); });
  }
  template <class J>
  void buscaPor(widgets::DbControl* c, QAbstractButton* b, void (J::*m)()) {
    J* j = static_cast<J*>(this);
    busca(c, b, [j, m] { (j->*m)(); });
  }
  // The search dialog over `b` after the focus goes to `campo` (when given): the
  // picked value, null when cancelled.
  static QVariant pesquisa(QWidget* campo, const item_buscas::Busca& b);
  // A field the tax situation opens (editable) or closes (disabled; `pintaInativo`
  // paints it in the inactive-border colour).
  static void estado(QWidget* w, bool habilitado, bool pintaInativo = true);

 private:
  data::Session* db_;
};
