#include "platform/udp.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/udp_probe.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

constexpr int kMaxDatagram = 65536;

struct UdpSocket {
  int fd = -1;        // real socket, or -1 for a virtual one
  int port = 0;
  uint32_t boundAddress = 0;          // host order; 0 = every interface
  std::vector<uint32_t> hostAddresses;  // host order; the interfaces' addresses when bound to every one
  // Virtual sockets: the connected peer, and the frame from which datagrams of
  // other senders are dropped (-1 while not connected).
  Ipv4Address peer{};
  int peerPort = 0;
  int connectFrame = -1;
};

struct VirtualDatagram {
  int frame = 0;
  Ipv4Address from{};
  int fromPort = 0;
  std::string bytes;
};

struct Net {
  std::mutex mu;
  bool realWhenHeadless = false;
  std::map<int, int> virtualPorts;  // port -> socket handle
  std::map<int, std::deque<VirtualDatagram>> queues;
  std::vector<UdpSendRecord> sendLog;
  bool localDelivery = false;
  Ipv4Address ownAddress{{127, 0, 0, 1}};
  int nextEphemeral = 49152;
  unsigned char scratch[kMaxDatagram];
};

Net& N() {
  static Net net;
  return net;
}

int CurrentFrame() { return KitFrameIndex(); }

bool UseVirtual() { return KitIsHeadless() && !N().realWhenHeadless; }

void DestroySocket(void* object) {
  auto* s = static_cast<UdpSocket*>(object);
  if (s->fd >= 0) {
    close(s->fd);
  } else {
    std::lock_guard<std::mutex> lock(N().mu);
    N().virtualPorts.erase(s->port);
  }
  delete s;
}

uint32_t ToNetwork(Ipv4Address a) {
  return htonl(uint32_t(a.octet[0]) << 24 | uint32_t(a.octet[1]) << 16 | uint32_t(a.octet[2]) << 8 |
               uint32_t(a.octet[3]));
}
Ipv4Address FromNetwork(uint32_t n) {
  uint32_t h = ntohl(n);
  return Ipv4Address{{(unsigned char)(h >> 24), (unsigned char)(h >> 16), (unsigned char)(h >> 8),
                      (unsigned char)h}};
}

bool Refused(Ipv4Address a) {
  uint32_t h = ntohl(ToNetwork(a));
  return h == 0 || h == 0xffffffffu;  // "this host" and broadcast
}

// MVKR_BIND_ADDRESS as an address in host order; 0 (every interface) when
// it is not set or does not parse as dotted IPv4, which the log reports.
uint32_t BindAddressSetting() {
  const char* text = std::getenv("MVKR_BIND_ADDRESS");
  if (text == nullptr || *text == 0) return 0;
  in_addr parsed{};
  if (inet_pton(AF_INET, text, &parsed) != 1) {
    WriteLogLine("MVKR_BIND_ADDRESS is not an IPv4 address; binding every interface");
    return 0;
  }
  return ntohl(parsed.s_addr);
}

std::vector<uint32_t> HostAddresses() {
  std::vector<uint32_t> list;
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return list;
  for (ifaddrs* i = all; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    list.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr));
  }
  freeifaddrs(all);
  return list;
}

uint32_t HostOrder(Ipv4Address a) { return ntohl(ToNetwork(a)); }

// True when a connected virtual socket never takes `d`: it arrives from
// another sender once the socket is connected (the system would have dropped
// it on arrival).
bool DroppedByConnection(const UdpSocket& s, const VirtualDatagram& d) {
  return s.connectFrame >= 0 && d.frame >= s.connectFrame &&
         (HostOrder(d.from) != HostOrder(s.peer) || d.fromPort != s.peerPort);
}

// The oldest datagram of a virtual socket's port that is due, or null. Those
// the socket's connection drops on the way are discarded.
VirtualDatagram* DueDatagram(const UdpSocket& s) {
  auto it = N().queues.find(s.port);
  if (it == N().queues.end()) return nullptr;
  std::deque<VirtualDatagram>& q = it->second;
  while (!q.empty() && q.front().frame <= CurrentFrame()) {
    if (!DroppedByConnection(s, q.front())) return &q.front();
    q.pop_front();
  }
  return nullptr;
}

}  // namespace

int OpenUdpSocket(int port) {
  if (port < 0 || port > 65535) return -1;
  Net& net = N();
  if (UseVirtual()) {
    {
      std::lock_guard<std::mutex> lock(net.mu);
      if (port == 0) {
        while (net.virtualPorts.count(net.nextEphemeral)) ++net.nextEphemeral;
        port = net.nextEphemeral++;
      }
      if (net.virtualPorts.count(port)) return -1;
      net.virtualPorts[port] = -1;  // taken
    }
    auto* s = new UdpSocket{-1, port, 0, {}};
    int handle = KitNewHandle(HandleType::Socket, s, DestroySocket);
    std::lock_guard<std::mutex> lock(net.mu);
    net.virtualPorts[port] = handle;
    return handle;
  }
  // No SO_REUSEADDR / SO_REUSEPORT: a second binder must fail, not split the traffic.
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const uint32_t bindAddress = BindAddressSetting();
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(bindAddress);
  addr.sin_port = htons(uint16_t(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  auto* s = new UdpSocket{fd, ntohs(addr.sin_port), bindAddress, {}};
  if (bindAddress == 0) s->hostAddresses = HostAddresses();
  return KitNewHandle(HandleType::Socket, s, DestroySocket);
}

int SendUdpDatagram(int socket, Ipv4Address address, int port, const void* data, int size) {
  auto* s = KitLookup<UdpSocket>(socket, HandleType::Socket);
  if (!s || port <= 0 || port > 65535 || size < 0 || size > kMaxDatagram - 29 || (size > 0 && !data))
    return -1;
  if (Refused(address)) return -1;
  if (s->fd < 0) {
    Net& net = N();
    std::lock_guard<std::mutex> lock(net.mu);
    std::string bytes(static_cast<const char*>(data), size_t(size));
    net.sendLog.push_back(UdpSendRecord{s->port, address, port, bytes, CurrentFrame()});
    if (net.localDelivery && net.virtualPorts.count(port))
      net.queues[port].push_back(VirtualDatagram{CurrentFrame(), net.ownAddress, s->port, bytes});
    return size;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = ToNetwork(address);
  to.sin_port = htons(uint16_t(port));
  // A connected socket hears of a peer that was not listening (ICMP) in the
  // error of its next call; that report is not this send's fault, so the
  // send is tried again once.
  ssize_t n = -1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    n = sendto(s->fd, data, size_t(size), MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to);
    if (n >= 0 || errno != ECONNREFUSED) break;
  }
  return n < 0 ? -1 : int(n);
}

int ConnectUdpSocket(int socket, Ipv4Address address, int port) {
  auto* s = KitLookup<UdpSocket>(socket, HandleType::Socket);
  if (!s || port <= 0 || port > 65535 || Refused(address)) return -1;
  if (s->fd < 0) {
    std::lock_guard<std::mutex> lock(N().mu);
    s->peer = address;
    s->peerPort = port;
    s->connectFrame = CurrentFrame();
    return 0;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = ToNetwork(address);
  to.sin_port = htons(uint16_t(port));
  return connect(s->fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 ? 0 : -1;
}

int HasUdpDatagram(int socket) {
  auto* s = KitLookup<UdpSocket>(socket, HandleType::Socket);
  if (!s) return -1;
  if (s->fd < 0) {
    std::lock_guard<std::mutex> lock(N().mu);
    return DueDatagram(*s) ? 1 : 0;
  }
  for (int attempt = 0; attempt < 8; ++attempt) {
    unsigned char byte;
    ssize_t n = recv(s->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n >= 0) return 1;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (errno != ECONNREFUSED && errno != EINTR) return -1;  // ICMP reports are ignored
  }
  return 0;
}

int ReceiveUdpDatagram(int socket, Ipv4Address* senderAddress, int* senderPort, void* buffer, int size,
                       int peek) {
  auto* s = KitLookup<UdpSocket>(socket, HandleType::Socket);
  if (!s || size < 0 || (size > 0 && !buffer)) return -1;
  Net& net = N();
  std::lock_guard<std::mutex> lock(net.mu);
  if (s->fd < 0) {
    VirtualDatagram* d = DueDatagram(*s);
    if (!d) return -3;
    int n = int(d->bytes.size());
    if (senderAddress) *senderAddress = d->from;
    if (senderPort) *senderPort = d->fromPort;
    if (n <= size && n > 0) std::memcpy(buffer, d->bytes.data(), size_t(n));
    if (!peek) net.queues[s->port].pop_front();
    return n > size ? -2 : n;
  }
  // MSG_TRUNC gives the datagram's whole length, so one longer than the
  // caller's buffer is recognised and dropped whole.
  sockaddr_in from{};
  ssize_t n = -1;
  for (int attempt = 0; attempt < 8; ++attempt) {
    socklen_t len = sizeof from;
    n = recvfrom(s->fd, net.scratch, sizeof net.scratch, MSG_DONTWAIT | MSG_TRUNC | (peek ? MSG_PEEK : 0),
                 reinterpret_cast<sockaddr*>(&from), &len);
    if (n >= 0 || (errno != ECONNREFUSED && errno != EINTR)) break;
  }
  if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNREFUSED) ? -3 : -1;
  if (senderAddress) *senderAddress = FromNetwork(from.sin_addr.s_addr);
  if (senderPort) *senderPort = ntohs(from.sin_port);
  if (n > size || n > kMaxDatagram) return -2;
  if (n > 0) std::memcpy(buffer, net.scratch, size_t(n));
  return int(n);
}

int IsOwnUdpSender(int socket, Ipv4Address address, int port) {
  auto* s = KitLookup<UdpSocket>(socket, HandleType::Socket);
  if (!s || port != s->port) return 0;
  const uint32_t a = HostOrder(address);
  if (s->fd < 0) {
    std::lock_guard<std::mutex> lock(N().mu);
    return a == HostOrder(N().ownAddress) ? 1 : 0;
  }
  if (s->boundAddress != 0) return a == s->boundAddress ? 1 : 0;
  if ((a >> 24) == 127) return 1;
  for (uint32_t own : s->hostAddresses) {
    if (own == a) return 1;
  }
  return 0;
}

// ---- headless network ------------------------------------------------------------

const std::vector<UdpSendRecord>& KitUdpSendLog() { return N().sendLog; }

void KitUdpSendLogClear() {
  std::lock_guard<std::mutex> lock(N().mu);
  N().sendLog.clear();
}

void KitUdpScript(int port, int frame, Ipv4Address from, int fromPort, const std::string& bytes) {
  std::lock_guard<std::mutex> lock(N().mu);
  auto& q = N().queues[port];
  // Kept in frame order; equal frames stay in the order scripted.
  auto at = q.end();
  while (at != q.begin() && std::prev(at)->frame > frame) --at;
  q.insert(at, VirtualDatagram{frame, from, fromPort, bytes});
}

void KitUdpResetVirtualNetwork() {
  std::lock_guard<std::mutex> lock(N().mu);
  N().queues.clear();
  N().sendLog.clear();
  N().localDelivery = false;
}

void KitUdpSetLocalDelivery(bool on, Ipv4Address ownAddress) {
  std::lock_guard<std::mutex> lock(N().mu);
  N().localDelivery = on;
  N().ownAddress = ownAddress;
}

void KitUdpUseRealSockets(bool on) { N().realWhenHeadless = on; }

int KitUdpLocalPort(int socket) {
  auto* s = KitLookup<UdpSocket>(socket, HandleType::Socket);
  return s ? s->port : -1;
}
