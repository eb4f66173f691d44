/*
 * Runs the shared field work of the item editors on the base window's MainTable. Controls are
 * bound to columns by name; their exit, F3 and button events then run callbacks that read the
 * edited row and write back to it. Reads tolerate a missing table or column, and writes take
 * effect only while the row is being edited.
 */
#include "invoice_items/windows/JanelaOutroItem.h"

#include <QAbstractButton>
#include <QAction>

#include "frame/U_Datamodule_Library.h"
#include "frame/bases/EditorProtocol.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemApoio.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/FieldColours.h"

JanelaOutroItem::JanelaOutroItem(data::Session* db, QWidget* parent)
    : TF_DetailGrid5(parent), db_(db) {
  setToolButtonVisible(B_Novo, false);
  Novo1->setVisible(false);
}

data::Session& JanelaOutroItem::db() const { return db_ ? *db_ : *DataModule_Library->Database1; }

// The null test on MainTable comes first, so a true result also means the pointer can be used;
// escreve relies on that.
bool JanelaOutroItem::editando() const { return MainTable && frame::editor::editing(*MainTable); }

QVariant JanelaOutroItem::valor(const char* campo) const {
  const data::Field* f = MainTable ? MainTable->findField(QString::fromLatin1(campo)) : nullptr;
  return f ? f->value() : QVariant();
}

QString JanelaOutroItem::texto(const char* campo) const {
  const data::Field* f = MainTable ? MainTable->findField(QString::fromLatin1(campo)) : nullptr;
  return f ? f->asString() : QString();
}

void JanelaOutroItem::escreve(const char* campo, const QVariant& v) {
  if (!editando()) return;
  // Null is compared apart from the value, so a change between null and a value that compares
  // equal to it is still written. An unchanged column is left alone and setValue is not called.
  if (data::Field* f = MainTable->findField(QString::fromLatin1(campo)))
    if (f->value() != v || f->isNull() != v.isNull()) f->setValue(v);
}

void JanelaOutroItem::liga(widgets::DataSource* ds, std::initializer_list<Ligacao> ligacoes) {
  for (const Ligacao& l : ligacoes) l.controle->bind(ds, QString::fromLatin1(l.campo));
}

void JanelaOutroItem::saida(widgets::DbControl* c, std::function<void()> f) {
  c->onExit = std::move(f);
}

void JanelaOutroItem::busca(widgets::DbControl* c, QAbstractButton* b, std::function<void()> f) {
  // The button and the field share one guarded handler, which holds its own copy of `f`, so the
  // callback may outlive the caller's.
  auto guardado = [this, f] { widgets::guarded(this, f); };
  connect(b, &QAbstractButton::clicked, this, guardado);
  c->onLookup = guardado;
}

QVariant JanelaOutroItem::pesquisa(QWidget* campo, const item_buscas::Busca& b) {
  if (campo) campo->setFocus();
  return item_apoio::Pesquisa(b);
}

void JanelaOutroItem::estado(QWidget* w, bool habilitado, bool pintaInativo) {
  widgets::applyFieldState(
      w, habilitado ? widgets::FieldState::Editable : widgets::FieldState::Disabled);
  // The paint comes after applyFieldState so that its colours replace those of the Disabled state.
  if (!habilitado && pintaInativo)
    widgets::paintField(w, widgets::FieldColours::standard().inactiveBorder,
                        widgets::FieldColours::standard().grayText);
}
