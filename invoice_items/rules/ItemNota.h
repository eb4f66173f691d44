// The computations of a description or service item of an incoming invoice over plain
// values: the line total (by weight when the unit is "KG"), the ICMS value with its
// deferred share, the IPI, PIS, COFINS and ISS values, what a tax situation's type does
// to the fields, and the check of the IPI situation.
//
// Values are exact decimals; a stored value is rounded once, to the cent with halves
// away from zero, as the database stores it. Nothing here touches a widget or the
// database: the editor reads its fields, calls these, and writes the answers back.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

#include "invoice_items/rules/ValoresItem.h"

namespace item_nota {

using tributacao::Decimal;

// "Valor Total": the unit price times the weight when the unit is exactly "KG"
// (case-sensitive: "kg" is not it), else times the quantity. Not rounded.
Decimal ValorTotal(const QString& unidade, const Decimal& valorUnitario, const Decimal& quantidade,
                   const Decimal& peso);

// The stored item total: ValorTotal to the cent.
money::Money ValorTotalItem(const Decimal& valorTotal);

// The ICMS value: total x rate / 100; with a deferral above 0 only the share not
// deferred, (1 - deferral / 100) of it (a deferral of 100 gives 0; one of 0 or below
// leaves the whole value). The base reduction does not enter it.
money::Money ValorIcms(const Decimal& total, const Decimal& aliquota, const Decimal& diferido);

// A value at a rate: base x rate / 100 (IPI, PIS, COFINS, ISS).
money::Money ValorAliquota(const Decimal& base, const Decimal& aliquota);

// What the ICMS situation's type does: type 1 enables the rate and the value; any
// other disables them and zeroes the rate, the value and the deferral. No situation
// (an empty or unknown code) changes nothing.
enum class EfeitoSituacao { Nenhum, Habilita, ZeraEDesabilita };
EfeitoSituacao EfeitoSituacaoIcms(std::optional<int> codigoTipoTributacao);

// The IPI situation's type: 1 enables rate and value; any other, or none, zeroes and
// disables them.
EfeitoSituacao EfeitoSituacaoIpi(std::optional<int> codigoTipoTributacao);

// The PIS/COFINS situation's type (no row reads as 0): type 2 zeroes both rates, both
// values and the presumed credit and disables the four rate and value fields; any
// other enables them and restores nothing.
EfeitoSituacao EfeitoSituacaoPisCofins(int codigoTipoTributacao);

// The check of the IPI situation: its description as looked up (null for an empty or
// unknown code). The message when it is refused.
std::optional<QString> VerificaSituacaoIpi(const QVariant& descricao);

}  // namespace item_nota
