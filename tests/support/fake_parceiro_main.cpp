// The fake partners as a program, for the demo: the trip provider, the checkout and the
// webhook (fake::simularParceiros); the trip provider accepts everything it
// receives (fake::simularProvedorViagem), listens on a free port of 127.0.0.1, writes
// "porta N" on its first line of output (then each SOAP envelope it receives) and runs
// until it is interrupted or terminated.
#include <csignal>
#include <cstdio>

#include "tests/support/FakeParceiro.h"
#include "tests/support/FakeServicoViagem.h"

int main() {
  sigset_t sinais;
  sigemptyset(&sinais);
  sigaddset(&sinais, SIGINT);
  sigaddset(&sinais, SIGTERM);
  // Blocked before the server's thread starts, so that only sigwait below sees them.
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);

  fake::FakeManager parceiro;
  fake::simularParceiros(parceiro);
  // Every SOAP envelope received goes to the output after the port line, so that a walk
  // through the demo can read what reached the trip service.
  parceiro.aoResponder([](const fake::Requisicao& r, const fake::Resposta&) {
    if (!fake::ehSoap(r)) return;
    std::printf("SOAP %s %s\n%s\n", r.metodo.c_str(), r.cabecalho("SOAPAction").c_str(),
                r.corpo.c_str());
    std::fflush(stdout);
  });
  std::printf("porta %d\n", parceiro.porta());
  std::fflush(stdout);

  int sinal = 0;
  sigwait(&sinais, &sinal);
  return 0;
}
