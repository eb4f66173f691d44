#pragma once

// What the document manager's receivables steps (bank slips after a send, the
// "Documentos" button) ask of the window beyond JanelaEdoc: the rows of its pages, the
// authorisation check of a selection and the hourglass.

#include <QList>
#include <QVariant>

#include "edocs/rules/ContextoEdoc.h"

namespace edocs {

class JanelaRecebiveis {
 public:
  virtual ~JanelaRecebiveis() = default;
  virtual JanelaEdoc& janela() = 0;
  // Whether the NF-e page is the one shown (the romaneio page: JanelaEdoc).
  virtual bool abaNFeVisivel() = 0;
  // The SEQUENCIAL_ROMANEIO of every row of the romaneio page's query, from the first.
  virtual QList<qlonglong> romaneiosPagina() = 0;
  // ID_NOTA_FISCAL of the current row of the NF-e page's query; null when it has none.
  virtual QVariant nfeAtualPagina() = 0;
  // False (after warning) when a selected NF-e is neither authorised nor in contingency.
  virtual bool verificaSelecaoAutorizada(const QList<NFeSelecionada>& selecao) = 0;
  // The hourglass over the window while the registration request runs.
  virtual void cursorEspera(bool ligado) = 0;
};

}  // namespace edocs
