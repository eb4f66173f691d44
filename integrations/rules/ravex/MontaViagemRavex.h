#pragma once

// Fills an empty trip (Viagem) with one shipping manifest for ImportarViagem: the header
// from the manifest, its company, parameters, sales region, driver and weighing; one
// delivery per delivery place of the load (a customer's own address where the order
// names no place); under each, the issued invoices for that place; under each invoice,
// its lines. The load is the manifest itself, or, when it has transshipments, the
// manifests that carry its load. It only reads.
//
// Values read: a null text is empty, a null number 0, a null date of the header or of a
// delivery or invoice the zero date (30/12/1899); a line's null batch dates stay empty
// and go out as nil (both fields are nillable), never as the zero date.

namespace data {
class Session;
}

namespace ravex {

struct Viagem;

// A manifest the header statement does not find (no company postal code, parameters row
// or sales region) leaves the trip as it is. A database error is raised.
void MontaViagemRavex(data::Session& sessao, Viagem& viagem, double sequencialRomaneio);

}  // namespace ravex
