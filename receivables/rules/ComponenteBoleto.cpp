/*
 * Supplies the one refusal text and the exception that carries it, so a print attempt fails
 * loudly, not silently.
 */
#include "receivables/rules/ComponenteBoleto.h"

namespace recebiveis {

QString ComponenteIndisponivel::mensagem() {
  return QStringLiteral("O componente de boletos CobreBemX não está disponível neste sistema.");
}

void ComponenteIndisponivel::imprimeSemPreview(const ContaCobreBemX&, const DocumentoCobreBemX&) {
  throw ErroComponente(mensagem().toStdString());
}

}  // namespace recebiveis
