// The frame's routines that show something: the company's logo for the papers and the
// CT-e invoicing refusal.
#pragma once

#include <QImage>

// The current company's logo; a null image when there is none or anything fails.
QImage LogotipoEmpresa();

// Refuses (warning, then widgets::SilentAbort) a user whose employee row does not
// allow invoicing CT-e, or who has no employee row.
void VerificaPermissaoFaturarCTe();
