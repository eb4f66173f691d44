#pragma once

// The invoice header's pages of its other items (description and service items,
// livestock-species items, customer-return items): the checks before such an item is
// written, the tax-line steps that follow it, and the modify commands that open the
// items' editors (EditorOutrosItens.h) on the header's queries.
//
// The checks and steps are plain functions over the item row; OutrosItensNota applies
// them to the header's queries and editors.

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "invoices/hooks/EditorOutrosItens.h"
#include "invoices/windows/NotasEntradaItens.h"

namespace data {
class DataSet;
class Query;
class Session;
}  // namespace data

// ---- checks before an item is written -------------------------------------------------

struct VerificacaoOutroItem {
  std::optional<RecusaItem> recusa;  // empty: the row may be written
  QString aviso;                     // told to the user when the row is written anyway
};

// A description or service item (in edit state): the NCM rule (an empty NCM is
// refused), SITUACAO_TRIBUTARIA_COFINS := SITUACAO_TRIBUTARIA_PIS, the deferral bounds.
// A description longer than the column's 250 characters is cut to them and the user is
// told (aviso).
VerificacaoOutroItem VerificaItemNotaServicoAntesGravar(data::Session& db, data::DataSet& item);

// A livestock item: the NCM rule, the deferral bounds, the CFOP (focus DBEdit18).
std::optional<RecusaItem> VerificaItemEspecieAntesGravar(data::Session& db, data::DataSet& item);

// The longest description a description item keeps.
inline constexpr int TamanhoDescricaoItemNota = 250;

// ---- tax lines ------------------------------------------------------------------------

// pkg_tributacao_entrada.gera_trib_gado_avulsa: the tax lines of the invoice's other
// items with the cattle's withholdings; the invoice must be of that company. Part of the
// caller's unit of work.
void GeraTributacaoGadoAvulsa(data::Session& db, const QVariant& sequencialNota,
                              const QVariant& codigoEmpresa);

// pkg_tributacao_entrada.gera_tributacao_resumida. Part of the caller's unit of work.
void GeraTributacaoResumida(data::Session& db, const QVariant& sequencialNota);

// ---- the header's commands ------------------------------------------------------------

// What the commands read of the header.
struct ContextoOutrosItens {
  std::function<data::Session&()> db;
  std::function<QVariant()> sequencialNota;  // the invoice's key
  std::function<QVariant()> codigoEmpresa;   // the invoice's company
  // Reopens the header's tax lists (its lines and its other taxes).
  std::function<void()> reabreTributacao;
  // Creates the editor of a kind (the installed factory, bound to the header); empty
  // answer: none installed.
  std::function<std::unique_ptr<EditorOutroItem>(TipoOutroItem)> criaEditor;
};

class OutrosItensNota {
 public:
  explicit OutrosItensNota(ContextoOutrosItens ctx);
  ~OutrosItensNota();

  // Installs the kind's steps on its query: the checks before a post (a refusal focuses
  // the editor's field, shows its message and stops silently) and the writing of the
  // row at once after the post.
  void liga(TipoOutroItem tipo, data::Query& itens);

  // The editor of a kind, created on first use; null when none is installed.
  EditorOutroItem* editor(TipoOutroItem tipo);

  // The modify command of a kind's page: does nothing without rows or without an
  // editor; otherwise the current item in its editor, whose save writes the item and
  // regenerates the invoice's tax lines in one unit of work (the description items by
  // gera_trib_gado_avulsa, the livestock items by gera_tributacao_resumida); the tax
  // lists are reopened when the editor closes.
  void modifica(TipoOutroItem tipo, data::Query& itens);

 private:
  [[noreturn]] void recusa(TipoOutroItem tipo, const RecusaItem& r);

  ContextoOutrosItens ctx_;
  std::array<std::unique_ptr<EditorOutroItem>, 3> editores_;
};
