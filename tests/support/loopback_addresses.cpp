/*
 * Finds loopback addresses on which a UDP port is free and reserves each for this process with a
 * lock file. The constructor walks 127.0.0.n in order. For each address it first takes the lock
 * with LockAddress, then test-binds the port with PortFree, and keeps the address only when both
 * succeed. The kept locks stay open in locks_ until destruction.
 */
#include "tests/support/loopback_addresses.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

namespace {

// True when a UDP socket can be bound to `address`:`port` now.
bool PortFree(const std::string& address, int port) {
  // The socket is closed straight after the test bind, which leaves the port free for the test's
  // own programs. The answer therefore holds only for that moment.
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &a.sin_addr);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return bound;
}

// The lock of `address`:`port` for this machine's probes: its open file, or
// -1 when another probe holds it.
int LockAddress(const std::string& address, int port) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("mvkr-loopback-" + address + "-" + std::to_string(port) + ".lock");
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  // With LOCK_NB, a lock held by another probe fails at once instead of waiting. The lock lasts
  // while this descriptor stays open.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

LoopbackAddresses::LoopbackAddresses(int port, int count) {
  int taken = 0, heldByProbes = 0;
  for (int n = 1; n <= kLoopbackProbeCount && static_cast<int>(addresses.size()) < count; ++n) {
    const std::string address = "127.0.0." + std::to_string(n);
    // Locking before probing keeps two concurrent runs from both probing and then both taking the
    // same address.
    const int lock = LockAddress(address, port);
    if (lock < 0) {
      ++heldByProbes;
      continue;
    }
    if (!PortFree(address, port)) {
      ++taken;
      close(lock);
      continue;
    }
    addresses.push_back(address);
    locks_.push_back(lock);
  }
  // A partial set is never kept. On a shortfall every address and lock found is released, so ok()
  // reads false and `problem` gives the counts.
  if (static_cast<int>(addresses.size()) < count) {
    problem = "UDP port " + std::to_string(port) + " is free on " + std::to_string(addresses.size()) + " of " +
              "127.0.0.1..127.0.0." + std::to_string(kLoopbackProbeCount) + " (taken by another program on " +
              std::to_string(taken) + ", held by another run of these tests on " + std::to_string(heldByProbes) +
              "); this test needs " + std::to_string(count);
    if (taken == kLoopbackProbeCount) problem += " (a program bound to every address holds the port on all of them)";
    addresses.clear();
    for (int fd : locks_) close(fd);
    locks_.clear();
  }
}

LoopbackAddresses::~LoopbackAddresses() {
  for (int fd : locks_) close(fd);
}
