// The fake partners as a program, for the demo: the trip provider, the checkout and the
// webhook (fake::simularParceiros); the trip provider accepts everything it
// receives (fake::simularProvedorViagem), listens on a free port of 127.0.0.1, writes
// "porta N" on its first line of output and runs until it is interrupted or terminated.
#include <csignal>
#include <cstdio>

#include "tests/support/FakeParceiro.h"

int main() {
  sigset_t sinais;
  sigemptyset(&sinais);
  sigaddset(&sinais, SIGINT);
  sigaddset(&sinais, SIGTERM);
  // Blocked before the server's thread starts, so that only sigwait below sees them.
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);

  fake::FakeManager parceiro;
  fake::simularParceiros(parceiro);
  std::printf("porta %d\n", parceiro.porta());
  std::fflush(stdout);

  int sinal = 0;
  sigwait(&sinais, &sinal);
  return 0;
}
