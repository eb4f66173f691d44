#pragma once

// The slips' part of the manager's e-mail resend. Receivables steps that can generate the
// slips of a selection again implement it beside PassosReceber; for the others the resend
// runs their post-send step on the selection.

#include <QList>

#include "edocs/rules/ContextoEdoc.h"

namespace edocs {

class ReenvioEmailBoletos {
 public:
  virtual ~ReenvioEmailBoletos() = default;
  // The slips of the authorised NF-e of the selection generated again and e-mailed.
  virtual void reenviarEmailBoletos(const QList<NFeSelecionada>& selecao) = 0;
};

}  // namespace edocs
