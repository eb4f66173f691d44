/*
 * The PIS/COFINS rate, deduction and base functions each call aFazer, which throws
 * std::logic_error before any argument is read. The helper is marked noreturn, which is why
 * functions with a result type need no return statement.
 */
#include "invoice_items/PisCofinsItem.h"

#include <stdexcept>

namespace tributacao {

namespace {
[[noreturn]] void aFazer() { throw std::logic_error("not yet available"); }
}  // namespace

AliquotasPisCofins AliquotasPadrao(const SituacaoPisCofinsEmpresa&) { aFazer(); }
std::optional<EscolhaPisCofins> EscolheAliquotasPisCofins(
    const QList<ClassificacaoPisCofins>&, const std::optional<SituacaoPisCofinsEmpresa>&, bool) {
  aFazer();
}
PedidoVerificacao PedidoSaidaSituacaoPisCofins(bool, Liberacoes) { aFazer(); }
DeducoesPisCofins DeducoesAplicaveis(const FlagsBasePisCofins&, const DeducoesPisCofins&) {
  aFazer();
}
std::optional<BasesPisCofins> CalculaBasePisCofins(const EntradaBasePisCofins&) { aFazer(); }

}  // namespace tributacao
