// The fake emission manager as a program, for the demo: a whole manager that authorises
// every NF-e it receives and serves every later request on it (FakeManager::simularManager). It
// listens on a free port of 127.0.0.1, writes "porta N" on its first line of output and runs until
// it is interrupted or terminated.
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
  std::printf("porta %d\n", manager.porta());
  std::fflush(stdout);

  int sinal = 0;
  sigwait(&sinais, &sinal);
  return 0;
}
