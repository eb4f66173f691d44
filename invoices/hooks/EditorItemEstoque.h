// The stock-item editor as the invoice header editor sees it. The window itself
// (TF_NotasEntradaDetalheItem) belongs to the items library, which builds on this
// one; the module installs its factory before the first invoice list opens.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class TF_DetailGrid2;
class TF_NotasEntradaDetalhe;

class EditorItemEstoque {
 public:
  virtual ~EditorItemEstoque() = default;

  // The window: a record editor whose controls carry the names the header's checks
  // before a post refer to (DBText14, DBEdit18, edtNotaRemessa, ...), found with
  // findChild.
  virtual TF_DetailGrid2& janela() = 0;

  // The DIEF operation list for an operation, its local type and the ST value.
  virtual void configurarDief(const QString& p_operacao, const QString& p_localOperacao,
                              double p_valorImposto) = 0;

  // The lots' quantity total of the current item (the editor's Q_TotalLote
  // reopened for it).
  virtual double totalLoteItem() = 0;

  // Whether the box "Aplicação Direta" is checked.
  virtual bool aplicacaoDireta() const = 0;

  // Shows the page "ICMS ST" and focuses the retained-ST format list.
  virtual void mostraFormatoICMSST() = 0;

  // The supplier's own code of the current item into the plain field Edit1.
  virtual void mostraCodigoMaterialFornecedor(const QString& codigo) = 0;
};

// Creates the stock-item editor of a header editor (owned by the caller).
using FabricaEditorItemEstoque =
    std::function<std::unique_ptr<EditorItemEstoque>(TF_NotasEntradaDetalhe& cabecalho)>;

// Installed once by the module; empty until then (the header then has no editor
// and its stock-item modify command does nothing).
void InstalaEditorItemEstoque(FabricaEditorItemEstoque fabrica);
const FabricaEditorItemEstoque& FabricaDoEditorItemEstoque();
