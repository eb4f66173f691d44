// An amount in Portuguese words as cheques, slips and duplicates print it.
#pragma once

#include <QString>

// "mil duzentos e trinta e quatro reais e cinquenta centavos", "um real", "zero reais",
// "um milhão de reais". The last group follows the one above it with " e " when it is
// below a hundred or a round hundred ("mil e cem", "um milhão e quinhentos mil"), every
// other with a blank; "menos " before a negative
// amount. Rounded half away from zero to cents. The database's zorva.extenso writes the
// same words.
QString ValorPorExtenso(double valor);
