// The electronic-document manager as the invoice list sees it: shown modally on the
// NF-e of the selected invoice. The window belongs to the e-document library, which
// builds on this one; the module installs the entry before the first invoice list
// opens.
#pragma once

#include <functional>

using GerenciadorNFe = std::function<void(int idNotaFiscal)>;

// Installed once by the module; empty until then (the list's command stays disabled).
void InstalaGerenciadorNFe(GerenciadorNFe gerenciador);
const GerenciadorNFe& GerenciadorNFeInstalado();
