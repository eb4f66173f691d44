#pragma once

// The confirmation of the first pre-printed form: the number the user reads on the form in
// the printer must be the next document's.

#include <QString>

namespace edocs {

// The refusal of the typed number (empty when it is `esperado`): nothing typed, or a
// number other than the expected one. Typed as a number in Brazil ("1.234" is 1234),
// leading zeros allowed.
QString recusaNumeroNota(const QString& digitado, double esperado);

}  // namespace edocs
