#pragma once
// The main loop both server programs share: start the server, print the address it bound, and
// stop it cleanly on SIGINT or SIGTERM. The signals are blocked before the server starts any
// thread, so only the sigwait here ever sees them.
#include <pthread.h>
#include <signal.h>

#include <exception>
#include <iostream>
#include <string>
#include <utility>

namespace srv {

template <class Server, class Options>
int ServeUntilStopped(const char* program, const char* banner, Options options, const std::string& host, int port) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    Server server(std::move(options));
    const int bound = server.Start(host, port);
    std::cout << banner << " listening on " << host << ":" << bound << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
  } catch (const std::exception& e) {
    std::cerr << program << ": " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace srv
