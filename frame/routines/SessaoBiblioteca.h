// The library's shared database session ("Data_Base") as the frame's routines and the
// subsystems' rules reach it. The data module sets it when it is created and clears it
// when it goes.
#pragma once

namespace data {
class Session;
}

namespace frame {

void defineSessaoBiblioteca(data::Session* sessao);
// The session; a usage error when the data module does not exist.
data::Session& sessaoBiblioteca();
// The session, or nullptr when the data module does not exist.
data::Session* sessaoBibliotecaOuNula();

}  // namespace frame
