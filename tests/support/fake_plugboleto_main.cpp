// The fake bank-slip registration service as a program, for the demo: it registers what
// it receives (fake::simularPlugBoleto), listens on a free port of 127.0.0.1, writes
// "porta N" on its first line of output and runs until it is interrupted or terminated.
#include <csignal>
#include <cstdio>

#include "tests/support/FakePlugBoleto.h"

int main() {
  sigset_t sinais;
  sigemptyset(&sinais);
  sigaddset(&sinais, SIGINT);
  sigaddset(&sinais, SIGTERM);
  // Blocked before the server's thread starts, so that only sigwait below sees them.
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);

  fake::FakeManager servico;
  fake::simularPlugBoleto(servico);
  std::printf("porta %d\n", servico.porta());
  std::fflush(stdout);

  int sinal = 0;
  sigwait(&sinais, &sinal);
  return 0;
}
