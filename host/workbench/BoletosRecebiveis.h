#pragma once

// The workbench's openings of the receivables' bank slips: the slips of outgoing invoices
// generated, stored, merged and previewed; the homologation divergences of a run.

#include <QVariant>
#include <functional>

namespace bancada {

// --key: invoice ids (sequencial_nota_saida) separated by commas; default the demo's
// outgoing invoices whose NF-e is authorised and whose titles are collected by slip.
void abreBoletosNotas(const QVariant& chave, const std::function<void()>& pronto);
// --key: invoice ids; default the demo's invoices 8101 and 8103: their duplicates previewed.
void abreDuplicatas(const QVariant& chave, const std::function<void()>& pronto);
// --key: invoice ids; default the demo's invoice 8103: its slips printed directly (shown).
void abreImpressaoDireta(const QVariant& chave, const std::function<void()>& pronto);
// --key: invoice ids; default the demo's invoice 8101 (an approved pair without key).
void abreDivergenciasHomologacao(const QVariant& chave, const std::function<void()>& pronto);

}  // namespace bancada
