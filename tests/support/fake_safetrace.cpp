// A stand-in for the traceability service's library, for the demo and the tests: it
// exports envioXML and answers from ZORVA_FAKE_SAFETRACE_RESPOSTA ("OK" when unset),
// appending each call's arguments to the file ZORVA_FAKE_SAFETRACE_LOG when it is set (the
// password masked: the file is readable by anyone who walks the demo).
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) const char* envioXML(const char* url,
                                                                       const char* xml,
                                                                       const char* usuario,
                                                                       const char* senha) {
  if (const char* log = std::getenv("ZORVA_FAKE_SAFETRACE_LOG")) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "url=%s\nusuario=%s\nsenha=%s\nxml=%s\n", url, usuario,
                   senha && *senha ? "********" : "", xml);
      std::fclose(f);
    }
  }
  const char* r = std::getenv("ZORVA_FAKE_SAFETRACE_RESPOSTA");
  return r ? r : "OK";
}
