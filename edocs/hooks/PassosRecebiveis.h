// The document manager's receivables steps (bank slips after a send, the "Documentos"
// button) and its card and supplier-payment steps belong to the bank slips, which build
// on this library; the module installs their factory at load. Without one the manager
// writes one line per step to its log and does nothing else.
#pragma once

#include <functional>
#include <memory>

#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/JanelaRecebiveis.h"

class QWidget;

namespace edocs {

struct PassosRecebiveis {
  std::unique_ptr<PassosReceber> receber;
  std::unique_ptr<PassosCartao> cartao;
};

// `gerente` is the manager window (the owner of what the steps show); `janela` lives as
// long as the steps.
using FabricaPassosRecebiveis = std::function<PassosRecebiveis(
    QWidget* gerente, data::Session& sessao, JanelaRecebiveis& janela)>;

void InstalaPassosRecebiveis(FabricaPassosRecebiveis fabrica);
// The installed factory; empty until one is installed.
const FabricaPassosRecebiveis& PassosRecebiveisInstalados();

}  // namespace edocs
