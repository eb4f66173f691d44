// The correction letters of an NF-e as the invoice list sees them: the letters window
// shown modally on the NF-e of the selected invoice, leaving their number. The window
// belongs to the e-document library, which builds on this one; the module installs the
// entry before the first invoice list opens.
#pragma once

#include <QtGlobal>
#include <functional>

// May abort silently (widgets::SilentAbort) when the NF-e is not authorised: the
// window has already said so.
using CartaCorrecaoNota = std::function<void(int idNotaFiscal, qint16& quantidade)>;

// Installed once by the module; empty until then (the list's command stays disabled).
void InstalaCartaCorrecaoNota(CartaCorrecaoNota cartas);
const CartaCorrecaoNota& CartaCorrecaoNotaInstalada();
