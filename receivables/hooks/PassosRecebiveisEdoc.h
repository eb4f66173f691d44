// The document manager's receivables, card and supplier-payment steps
// (edocs/hooks/PassosRecebiveis.h) as the module installs them: the receivables road over
// the slip work window and the registration service's client, the card steps over the
// installed checkout client.
#pragma once

#include "edocs/hooks/PassosRecebiveis.h"

namespace recebiveis {

edocs::PassosRecebiveis passosRecebiveisEdoc(QWidget* gerente, data::Session& sessao,
                                             edocs::JanelaRecebiveis& janela);

}  // namespace recebiveis
