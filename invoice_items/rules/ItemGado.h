// The computations of a livestock-species item of an incoming invoice over plain values:
// the recompute of its taxes from its tax situations (the editor's verifica_situacao),
// the line total, and the CFOP's direction against the company's and the supplier's
// states.
//
// Values are exact decimals; a stored value is rounded once, to the cent with halves
// away from zero, as the database stores it. Nothing here touches a widget or the
// database.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "invoice_items/rules/ValoresItem.h"

namespace item_gado {

using tributacao::Decimal;

// What the item's three situations say (a code without a row reads as 0 throughout).
struct Situacoes {
  int tipoIcms = 0;       // codigo_tipo_tributacao of the ICMS situation
  int tipoReducao = 0;    // codigo_tipo_reducao
  int diferimento = 0;    // 1: the ICMS may be deferred
  int tipoIpi = 0;        // of the IPI situation
  int tipoPisCofins = 0;  // of the PIS/COFINS situation
};

// The item's values the recompute reads and writes.
struct Valores {
  Decimal total;
  Decimal aliquotaIcms, reducao, diferido;
  std::optional<Decimal> baseIcms;  // empty: no base yet
  Decimal valorIcms;
  Decimal aliquotaIpi, baseIpi, valorIpi;
  Decimal basePis, aliquotaPis, aliquotaCofins, valorPis, valorCofins, credPresumido;
};

// What the caller asks to recompute (the editor's verifica_situacao flags), and whether the
// PIS/COFINS base is taken from the total (false keeps a base the user typed; the values
// follow it).
struct Pedido {
  bool pergunta = false;  // ask before recomputing an ICMS base already filled
  bool atualiza = false;  // recompute the ICMS base and value anyway
  bool atualizaBaseIpi = false;
  bool atualizaValorIpi = false;
  bool atualizaPisCofins = false;
  bool basePisDoTotal = true;
};

// Which fields the situations open.
struct Campos {
  bool diferimento = false;  // Edt_IcmsDiferido
  bool reducao = false;      // DBEdit16
  bool icms = false;         // DBEdit6 (rate); the base DBEdit43 opens with it
  bool ipi = false;          // DBEdit8 and DBEdit48
  bool pisCofins = false;    // DBEdit53 to DBEdit57
};

struct Resultado {
  Valores valores;
  Campos campos;
};

// The recompute, in this order: the deferral field (closed: the deferral is 0),
// ICMS by its type (type 1: reduction open when the situation has a reduction type,
// base = total - reduction, value = rate x base x (1 - deferral), when the base is empty
// or atualiza, or after `confirma` when pergunta; other types: rate and reduction 0,
// base = total when empty or atualiza, value 0), IPI (type 1: base = total, value = rate
// x base; other types: rate 0, base = total + the IPI value still held, value 0), and
// PIS/COFINS (type 1: base and values; other types: rates, values and presumed credit 0).
Resultado VerificaSituacao(const Situacoes& s, Valores v, const Pedido& p,
                           const std::function<bool()>& confirma);

// The line total: unit price x quantity, to the cent.
Decimal ValorTotal(const Decimal& valorUnitario, const Decimal& quantidade);

// The CFOP of the item against the states of the company and of the supplier ("EX"
// abroad): its TIPO_NATUREZA must be "DE" within the state, "EI" for a supplier abroad,
// "FE" otherwise. The refusal's message; an unknown CFOP (empty type) always fails.
std::optional<QString> VerificaDirecaoCfop(const QString& ufEmpresa, const QString& ufFornecedor,
                                           const QString& tipoNatureza);

// The TIPO_NATUREZA the CFOP look-up lists.
QString TipoNaturezaBusca(const QString& ufEmpresa, const QString& ufFornecedor);

}  // namespace item_gado
