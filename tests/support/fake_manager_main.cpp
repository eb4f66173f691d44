// The fake emission manager as a program, for the demo: a whole manager that authorises
// every NF-e it receives and serves every later request on it (FakeManager::simularManager),
// beside it the point-of-sale coupons' manager (FakeManager::simularCupons) and the SAT
// instance of a terminal (FakeManager::simularSat). Each listens on a free port of
// 127.0.0.1; it writes "porta N" (the manager) on its first line of output, then
// "porta_cupons N" and "porta_sat N", and runs until it is interrupted or terminated.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/FakeManager.h"

int main(int argc, char** argv) {
  std::string delimitador = "|";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--delimitador") == 0 && i + 1 < argc) {
      delimitador = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--delimitador D]\n", argv[0]);
      return 1;
    }
  }
  sigset_t sinais;
  sigemptyset(&sinais);
  sigaddset(&sinais, SIGINT);
  sigaddset(&sinais, SIGTERM);
  // Blocked before the server's thread starts, so that only sigwait below sees them.
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);

  fake::FakeManager manager;
  manager.simularManager(delimitador);
  fake::FakeManager cupons;
  cupons.simularCupons(delimitador);
  fake::FakeManager sat;
  sat.simularSat(delimitador);
  std::printf("porta %d\nporta_cupons %d\nporta_sat %d\n", manager.porta(), cupons.porta(),
              sat.porta());
  std::fflush(stdout);

  int sinal = 0;
  sigwait(&sinais, &sinal);
  return 0;
}
