#pragma once

// Filling a slip form for a title: the choice of form by the title's bank, the texts
// of every band (FolhaBoleto) and the instruction lines. The fill asks the bank's rules
// for the check digit of our number, the slip texts, the bank's name and the bar code;
// their refusals (a bank without rules, a title that would print a wrong number) pass
// on as cobranca::ErroCobranca, and then nothing is drawn.

#include <QDate>

#include "bank_slips/layouts/FolhaBoleto.h"
#include "bank_slips/rules/qzCobranca.h"

namespace boletos {

// The form a title prints on: bank 399 without registered collection, 104 and 021
// have their own, every other bank the general form.
Formulario formularioDoTitulo(const cobranca::TqzTitulo& titulo);

// The form of the title's bank filled for it; `hoje` is the processing date. The
// title's ChaveASBACE is set when its bar code is read (bank 021).
FolhaBoleto preencheBoleto(cobranca::TqzTitulo& titulo, const QDate& hoje);
// One form filled, whatever the bank (the slip image always draws the general form).
FolhaBoleto preencheBoleto(Formulario formulario, cobranca::TqzTitulo& titulo, const QDate& hoje);

// The fills of the four forms.
FolhaBoleto PreencherBoleto(cobranca::TqzTitulo& titulo, const QDate& hoje);
FolhaBoleto PreencherBoleto021(cobranca::TqzTitulo& titulo, const QDate& hoje);
FolhaBoleto PreencherBoleto104(cobranca::TqzTitulo& titulo, const QDate& hoje);
FolhaBoleto PreencherBoletoSemRegistro(cobranca::TqzTitulo& titulo, const QDate& hoje);

// The instruction lines of a form for the title, in their order (the standard lines,
// the title's own, the correspondent's).
QStringList linhasInstrucao(Formulario formulario, const cobranca::TqzTitulo& titulo);

}  // namespace boletos
