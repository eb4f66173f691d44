// A shared library holding the utility routines, to see that CaminhoModulo names
// the library that holds it rather than the program that loaded it.
#include "frame/routines/Rotinas.h"

extern "C" __attribute__((visibility("default"))) const char* caminho_modulo_teste() {
  static const QByteArray caminho = CaminhoModulo().toUtf8();
  return caminho.constData();
}
