// The document manager's receivables, card and supplier-payment steps
// (edocs/hooks/PassosRecebiveis.h) as the module installs them: the receivables road over
// the slip work window and the registration service's client, the card steps over the
// installed checkout client.
#pragma once

#include <functional>
#include <memory>

#include "receivables/services/RecebiveisEdoc.h"
#include "edocs/hooks/PassosRecebiveis.h"

class TF_eDocImpressaoBoleto;

namespace recebiveis {

// The slip work window as the manager's steps use it (its messages in the manager's
// dialogs); `prepara` sets what else the caller needs of it (tests: its outputs).
std::unique_ptr<cobranca::JanelaImpressaoBoleto> janelaBoletoEdoc(
    data::Session& sessao, edocs::JanelaRecebiveis& janela,
    const std::function<void(TF_eDocImpressaoBoleto&)>& prepara = {});

edocs::PassosRecebiveis passosRecebiveisEdoc(QWidget* gerente, data::Session& sessao,
                                             edocs::JanelaRecebiveis& janela);

}  // namespace recebiveis
