/*
 * Reads the configured routine name through ValorConfiguracao, so the header's templates need no
 * Funcoes.h.
 */
#include "invoices/windows/U_ImpressaoConfigurada.h"

#include "frame/routines/Funcoes.h"

namespace impressao {

QVariant LeConfiguracao(const QString& coluna) { return ValorConfiguracao(coluna); }

}  // namespace impressao
