/*
 * Keeps a non-owning pointer to the current session: after defineSessaoBiblioteca(nullptr),
 * sessaoBiblioteca throws a usage error while sessaoBibliotecaOuNula answers null.
 */
#include "frame/routines/SessaoBiblioteca.h"

#include "platform/data/DatabaseError.h"

namespace frame {
namespace {
data::Session* atual = nullptr;
}  // namespace

void defineSessaoBiblioteca(data::Session* sessao) { atual = sessao; }

data::Session& sessaoBiblioteca() {
  if (!atual)
    throw data::DatabaseError::usage(QStringLiteral("Data_Base: the data module does not exist"));
  return *atual;
}

data::Session* sessaoBibliotecaOuNula() { return atual; }

}  // namespace frame
