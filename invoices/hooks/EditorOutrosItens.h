// The editors of an invoice's other items as the invoice header editor sees them: the
// description and service items (TF_NotasEntradaDetalheItemNota), the livestock-species
// items (TF_NotasEntradaDetalheItemEspecie) and the customer-return items
// (TF_NotasEntradaDetalheItemDevolucao). The windows belong to the items library, which
// builds on this one; the module installs one factory per kind before the first invoice
// list opens.
#pragma once

#include <functional>
#include <memory>

class TF_DetailGrid5;
class TF_NotasEntradaDetalhe;

// The kind of item an editor edits, by the header's page and query that lists them.
enum class TipoOutroItem {
  NotaServico,  // Q_ItemNotaServico
  Especie,      // Q_ItemEspecieNota
  Devolucao,    // Q_Item_Devolucao
};

class EditorOutroItem {
 public:
  virtual ~EditorOutroItem() = default;

  // The window: a record editor on the header's query of its kind (the header opens it
  // with NovoRegistro, AlteraRegistro or ConsultaRegistro on that query).
  virtual TF_DetailGrid5& janela() = 0;
};

// Creates the editor of one kind for a header editor (owned by the caller).
using FabricaEditorOutroItem =
    std::function<std::unique_ptr<EditorOutroItem>(TF_NotasEntradaDetalhe& cabecalho)>;

// Installed once by the module, per kind; empty until then (the header's commands for
// that kind then do nothing).
void InstalaEditorOutroItem(TipoOutroItem tipo, FabricaEditorOutroItem fabrica);
const FabricaEditorOutroItem& FabricaDoEditorOutroItem(TipoOutroItem tipo);
