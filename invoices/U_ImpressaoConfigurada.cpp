/*
 * Hands the column name to ValorConfiguracao and returns its value unchanged.
 */
#include "invoices/U_ImpressaoConfigurada.h"

#include "frame/Funcoes.h"

namespace impressao {

QVariant LeConfiguracao(const QString& coluna) { return ValorConfiguracao(coluna); }

}  // namespace impressao
