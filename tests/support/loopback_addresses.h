// Addresses of the loopback range for tests that run several hosts on one
// machine, each bound to a port of the game.
//
// The game, or another run of the same tests, may hold the port on
// 127.0.0.1 (or on more of the range). The probe walks 127.0.0.1,
// 127.0.0.2, ... and takes each address on which the port can be bound now.
// It leaves the port itself free for the test's programs to bind, and holds
// every address it took with a lock file that other probes on this machine
// honour, so two runs at the same time never share one.
#pragma once

#include <string>
#include <vector>

class LoopbackAddresses {
 public:
  // Takes `count` addresses on which UDP `port` is free, from the first
  // kLoopbackProbeCount of the range; none when fewer were free.
  LoopbackAddresses(int port, int count);
  ~LoopbackAddresses();
  LoopbackAddresses(const LoopbackAddresses&) = delete;
  LoopbackAddresses& operator=(const LoopbackAddresses&) = delete;

  bool ok() const { return !addresses.empty(); }
  const char* operator[](size_t i) const { return addresses[i].c_str(); }

  std::vector<std::string> addresses;  // dotted, in probe order
  // When none were taken: what the probe found, for the skip message.
  std::string problem;

 private:
  std::vector<int> locks_;  // one open lock file per address taken
};

constexpr int kLoopbackProbeCount = 32;
