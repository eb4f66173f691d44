/*
 * Each function here calls aFazer, which throws std::logic_error, so callers get an exception
 * instead of a value and nothing is changed.
 */
#include "invoice_items/LiberacaoManual.h"

#include <stdexcept>

namespace tributacao {

namespace {
[[noreturn]] void aFazer() { throw std::logic_error("not yet available"); }
}  // namespace

const char* EdicaoLiberada(Liberacao) { aFazer(); }
std::optional<DecisaoLiberacao> DecideLiberacao(const EntradaLiberacao&) { aFazer(); }
SaidaValorIcmsSt DecideSaidaValorIcmsSt(std::optional<int>, std::optional<Valor>) { aFazer(); }

}  // namespace tributacao
