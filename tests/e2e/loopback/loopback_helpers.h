// What the loopback tests share: the pace and the bound of the runs of
// mvkr-connect-side, the reading of a side's result file, and a UDP socket
// bound to an address and port.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace mvkr_test {

inline constexpr int kPaceHz = 120;
// Each run ends within this: a run takes about 30 s, more on a busy machine
// and in the sanitizer build, which runs the same frames slower.
#ifdef __SANITIZE_ADDRESS__
inline constexpr int kBoundSeconds = 280;
#else
inline constexpr int kBoundSeconds = 180;
#endif

// A side's result file: a key=value line per value.
inline std::map<std::string, std::string> ReadResult(const std::string& path) {
  std::map<std::string, std::string> r;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) r[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return r;
}

// The number under `key`, -999 when the side did not write it.
inline int N(const std::map<std::string, std::string>& r, const char* key) {
  auto it = r.find(key);
  return it == r.end() ? -999 : std::atoi(it->second.c_str());
}

// A datagram socket bound to `address` and `port` (0: any port), -1 when it
// cannot be had.
inline int BoundSocket(const char* address, int port) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, address, &a.sin_addr);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

}  // namespace mvkr_test
