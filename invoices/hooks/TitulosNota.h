// The payable-title windows as the invoice header editor sees them. The list
// TF_Titulo_Pagar and its editor TF_Titulo_Pagar_Detalhe belong to the payables
// library, which builds on this one; the module installs the factory before the
// first invoice list opens.
//
// One object stands for one use of the title list by the header: created (hidden,
// with its editor) for one command and released at its end, so nothing of one
// command is carried to the next.
#pragma once

#include <QVariant>
#include <functional>
#include <memory>

namespace data {
class Query;
}

class TitulosNota {
 public:
  // Releases the list window and its editor.
  virtual ~TitulosNota() = default;

  // Opens the list's company list and its title query on the key 1, every company
  // and the session's user, marks the list as used for an invoice's title and
  // inserts a row: the list's insert defaults (key, creation data) apply, the
  // caller then fills what it takes from the invoice.
  virtual void novoTitulo() = 0;

  // Opens the list's company list and its title query on `chave` (every company,
  // the session's user, open, settled and overdue titles); true when the title
  // came back, that is when the user may see it.
  virtual bool abreTitulo(const QVariant& chave) = 0;

  // The list's title query (Q_TituloPagar): the new row to fill, the opened title.
  virtual data::Query& titulo() = 0;

  // The editor as the header's commands use it. Always: its origin choice is
  // read-only and its new-record menu item has no shortcut. With `ocultaNovo`
  // its new-record button and menu item are hidden as well, the item disabled.
  virtual void preparaEditor(bool ocultaNovo) = 0;

  // Marks the editor editable and shows it modally on the new row of titulo();
  // returns when it closes (saving and cancelling are the editor's).
  virtual void mostraEditor() = 0;

  // The list's change command on the opened title (editable or view-only by the
  // title's approval and its company's parameter); returns when the editor closes.
  virtual void altera() = 0;

  // The editor's delete protocol (question, unit of work, commit hook) on the
  // current row of `titulos`, a list of the invoice's titles with a delete
  // statement by SEQUENCIAL_TITULO_PAGAR; returns whether the row was deleted.
  virtual bool exclui(data::Query& titulos) = 0;
};

// Creates the title windows for one command of the header.
using FabricaTitulosNota = std::function<std::unique_ptr<TitulosNota>()>;

// Installed once by the module; empty until then (the header's title commands then
// do nothing).
void InstalaTitulosNota(FabricaTitulosNota fabrica);
const FabricaTitulosNota& FabricaDeTitulosNota();
