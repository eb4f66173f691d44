/*
 * Supplies definitions for the Decimal type and its operators, and for the item value, unit cost,
 * release and PIS/COFINS credit functions, each of which passes control straight to aFazer. That
 * helper throws std::logic_error, so a call to one of them ends in an exception and never yields a
 * result. No argument is read first, which is why the parameters are unnamed and the outcome does
 * not depend on the input.
 */
#include "invoice_items/ValoresItem.h"

#include <stdexcept>

namespace tributacao {

namespace {
// The [[noreturn]] mark is what lets the bodies below omit a return statement although they
// promise a value: the compiler knows that control does not come back from here. If this helper
// did return, each of them would run off its end, which is undefined behaviour in C++.
[[noreturn]] void aFazer() { throw std::logic_error("not yet available"); }
}  // namespace

Decimal Decimal::de(double) { aFazer(); }
std::optional<Decimal> Decimal::deTexto(const QString&) { aFazer(); }
double Decimal::real() const { aFazer(); }
QString Decimal::texto() const { aFazer(); }
Decimal Decimal::arredondado(int, Arredondamento) const { aFazer(); }
Valor Decimal::valor(Arredondamento) const { aFazer(); }
Aliquota Decimal::aliquota(Arredondamento) const { aFazer(); }
Decimal operator+(const Decimal&, const Decimal&) { aFazer(); }
Decimal operator-(const Decimal&, const Decimal&) { aFazer(); }
Decimal operator-(const Decimal&) { aFazer(); }
Decimal operator*(const Decimal&, const Decimal&) { aFazer(); }
bool operator==(const Decimal&, const Decimal&) { aFazer(); }
std::strong_ordering operator<=>(const Decimal&, const Decimal&) { aFazer(); }
Decimal Divide(const Decimal&, const Decimal&, int, Arredondamento) { aFazer(); }

Decimal Redonda(const Decimal&, int) { aFazer(); }
double Redonda(double, int) { aFazer(); }
Decimal RedondaValores(const Decimal&, int) { aFazer(); }
double RedondaValores(double, int) { aFazer(); }

std::optional<Valor> Valor_Total_Item(const Decimal&, const Decimal&, Aliquota, Valor) { aFazer(); }
std::optional<Decimal> Valor_Unitario_Item(Valor, const Decimal&, Aliquota, Valor, const Decimal&) {
  aFazer();
}
Decimal ContribuicaoCustoItem(const LinhaCustoItem&) { aFazer(); }
CustoUnitario Valor_Unitario(FonteCadeiaNotas&, const NotaCadeia&, const LinhaCustoItem&, double) {
  aFazer();
}

const char* CaixaLiberacao(Liberacao) { aFazer(); }
const char* ColunaLiberacao(Liberacao) { aFazer(); }
const QList<DadosMembro>& TabelaFamilia() { aFazer(); }
const DadosMembro& DadosDoMembro(Membro) { aFazer(); }
SaidaMembro DecideSaidaMembro(Membro, double, double, Liberacoes, bool) { aFazer(); }
PedidoVerificacao PedidoSaidaIcmsDiferido(Liberacoes) { aFazer(); }
std::optional<PedidoVerificacao> PedidoSaidaValorCombatePobreza(bool, Valor, Liberacoes) {
  aFazer();
}
QList<Recalculo> RecalculosNaSaida(CampoValor) { aFazer(); }
const char* ColunaCredito(Credito) { aFazer(); }
std::optional<CliqueCredito> DecideCliqueCredito(Credito, bool, bool, Aliquota) { aFazer(); }
std::optional<CreditosPisCofins> CreditosPelaSituacao(const std::optional<TipoSituacaoPisCofins>&) {
  aFazer();
}

}  // namespace tributacao
