#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/udp.h"
#include "platform/udp_probe.h"
#include "platform/window.h"

namespace {

constexpr Ipv4Address kLocal1{{127, 0, 0, 1}};
constexpr Ipv4Address kLocal2{{127, 0, 0, 2}};

bool Same(Ipv4Address a, Ipv4Address b) { return std::memcmp(a.octet, b.octet, 4) == 0; }

std::string Bytes(int n, char fill) { return std::string(size_t(n), fill); }

// Loopback delivery is immediate on Linux, but give it a moment.
int WaitForDatagram(int socket) {
  for (int i = 0; i < 200; ++i) {
    int has = HasUdpDatagram(socket);
    if (has != 0) return has;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}

class UdpLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitUdpUseRealSockets(true);
    a_ = OpenUdpSocket(0);
    b_ = OpenUdpSocket(0);
    ASSERT_NE(a_, -1);
    ASSERT_NE(b_, -1);
    portA_ = KitUdpLocalPort(a_);
    portB_ = KitUdpLocalPort(b_);
  }
  void TearDown() override {
    DeleteHandle(a_);
    DeleteHandle(b_);
    KitUdpUseRealSockets(false);
  }
  int a_ = -1, b_ = -1, portA_ = 0, portB_ = 0;
};

TEST_F(UdpLoopbackTest, ReceiveResults) {
  // Each row: what a sends to b (none when empty), the receive size, the
  // expected result and how much of the buffer ends up written.
  struct Case {
    const char* name;
    int sendSize;  // -1: nothing sent
    int receiveSize;
    int result;
    int written;
  } cases[] = {
      {"nothing waiting", -1, 64, -3, 0},
      {"exact size", 64, 64, 64, 64},
      {"too large: dropped, buffer untouched", 208, 64, -2, 0},
      {"short datagram", 10, 64, 10, 10},
      {"empty datagram", 0, 64, 0, 0},
      {"large buffer", 208, 208, 208, 208},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.sendSize >= 0) {
      ASSERT_EQ(SendUdpDatagram(a_, kLocal2, portB_, Bytes(c.sendSize, 'd').data(), c.sendSize), c.sendSize);
      ASSERT_EQ(WaitForDatagram(b_), 1);
    } else {
      EXPECT_EQ(HasUdpDatagram(b_), 0);
    }
    std::string buffer = Bytes(256, '.');
    Ipv4Address from{{9, 9, 9, 9}};
    int fromPort = -7;
    EXPECT_EQ(ReceiveUdpDatagram(b_, &from, &fromPort, buffer.data(), c.receiveSize, 0), c.result);
    EXPECT_EQ(buffer, Bytes(c.written, 'd') + Bytes(256 - c.written, '.'));
    if (c.result >= 0) {
      EXPECT_TRUE(Same(from, kLocal1));  // loopback sends leave from 127.0.0.1
      EXPECT_EQ(fromPort, portA_);
    }
    EXPECT_EQ(HasUdpDatagram(b_), 0);  // whatever came was taken
  }
}

TEST_F(UdpLoopbackTest, OrderPeekAndReply) {
  for (char tag : {'1', '2', '3'}) ASSERT_EQ(SendUdpDatagram(a_, kLocal2, portB_, &tag, 1), 1);
  ASSERT_EQ(WaitForDatagram(b_), 1);
  char got = 0;
  EXPECT_EQ(ReceiveUdpDatagram(b_, nullptr, nullptr, &got, 1, 1), 1);  // peek leaves it waiting
  EXPECT_EQ(got, '1');
  for (char want : {'1', '2', '3'}) {
    ASSERT_EQ(WaitForDatagram(b_), 1);
    EXPECT_EQ(ReceiveUdpDatagram(b_, nullptr, nullptr, &got, 1, 0), 1);
    EXPECT_EQ(got, want);
  }
  // The reply reaches the sender, reported from b's port.
  ASSERT_EQ(SendUdpDatagram(b_, kLocal1, portA_, "r", 1), 1);
  ASSERT_EQ(WaitForDatagram(a_), 1);
  int port = 0;
  EXPECT_EQ(ReceiveUdpDatagram(a_, nullptr, &port, &got, 1, 0), 1);
  EXPECT_EQ(port, portB_);
}

TEST_F(UdpLoopbackTest, RefusalsAndBadHandles) {
  const char data[4] = {1, 2, 3, 4};
  EXPECT_EQ(OpenUdpSocket(portA_), -1);  // no second binder on a port
  EXPECT_EQ(SendUdpDatagram(a_, Ipv4Address{{0, 0, 0, 0}}, portB_, data, 4), -1);
  EXPECT_EQ(SendUdpDatagram(a_, Ipv4Address{{255, 255, 255, 255}}, portB_, data, 4), -1);
  EXPECT_EQ(SendUdpDatagram(a_, kLocal1, 0, data, 4), -1);
  EXPECT_EQ(SendUdpDatagram(a_, kLocal1, portB_, nullptr, 4), -1);
  EXPECT_EQ(ConnectUdpSocket(a_, Ipv4Address{{0, 0, 0, 0}}, portB_), -1);
  EXPECT_EQ(ConnectUdpSocket(a_, Ipv4Address{{255, 255, 255, 255}}, portB_), -1);
  EXPECT_EQ(ConnectUdpSocket(a_, kLocal1, 0), -1);
  EXPECT_EQ(ConnectUdpSocket(a_, kLocal1, 70000), -1);
  char buffer[4];
  for (int bad : {-1, 0, 12345}) {
    EXPECT_EQ(OpenUdpSocket(70000), -1);
    EXPECT_EQ(ConnectUdpSocket(bad, kLocal1, portB_), -1);
    EXPECT_EQ(SendUdpDatagram(bad, kLocal1, portB_, data, 4), -1);
    EXPECT_EQ(HasUdpDatagram(bad), -1);
    EXPECT_EQ(ReceiveUdpDatagram(bad, nullptr, nullptr, buffer, 4, 0), -1);
  }
  // A deleted socket frees its port.
  ASSERT_EQ(DeleteHandle(a_), 0);
  a_ = OpenUdpSocket(portA_);
  EXPECT_NE(a_, -1);
}

// A connected socket whose peer is not listening (yet) hears of it from the
// system in its next call: its sends still go, and its receives find nothing
// waiting rather than an error.
TEST_F(UdpLoopbackTest, AConnectedSocketGoesOnWhileItsPeerIsAway) {
  const int gone = OpenUdpSocket(0);
  ASSERT_NE(gone, -1);
  const int port = KitUdpLocalPort(gone);
  DeleteHandle(gone);
  ASSERT_EQ(ConnectUdpSocket(a_, kLocal1, port), 0);
  char buffer[4];
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(SendUdpDatagram(a_, kLocal1, port, "x", 1), 1) << i;
    EXPECT_EQ(SendUdpDatagram(a_, kLocal1, port, "y", 1), 1) << i;
    EXPECT_EQ(HasUdpDatagram(a_), 0) << i;
    EXPECT_EQ(SendUdpDatagram(a_, kLocal1, port, "z", 1), 1) << i;
    EXPECT_EQ(ReceiveUdpDatagram(a_, nullptr, nullptr, buffer, 4, 0), -3) << i;
  }
}

// ---- the headless virtual network -------------------------------------------------

class UdpVirtualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    KitUdpResetVirtualNetwork();
  }
  void TearDown() override {
    KitReleaseAllOfType(HandleType::Socket);
    KitUdpResetVirtualNetwork();
  }
};

TEST_F(UdpVirtualTest, ScriptedQueuesAndSendLog) {
  int s = OpenUdpSocket(57737);
  ASSERT_NE(s, -1);
  EXPECT_EQ(OpenUdpSocket(57737), -1);
  const Ipv4Address peer{{192, 168, 1, 20}};
  KitUdpScript(57737, 0, peer, 57737, Bytes(64, 'a'));
  KitUdpScript(57737, 3, peer, 57737, Bytes(208, 'b'));
  KitUdpScript(57737, 3, peer, 57737, Bytes(12, 'c'));

  std::string buffer = Bytes(64, '.');
  Ipv4Address from{};
  int fromPort = 0;
  EXPECT_EQ(HasUdpDatagram(s), 1);
  EXPECT_EQ(ReceiveUdpDatagram(s, &from, &fromPort, buffer.data(), 64, 0), 64);
  EXPECT_TRUE(Same(from, peer));
  EXPECT_EQ(fromPort, 57737);
  buffer = Bytes(64, '.');
  EXPECT_EQ(HasUdpDatagram(s), 0);  // the next ones wait for frame 3
  EXPECT_EQ(ReceiveUdpDatagram(s, nullptr, nullptr, buffer.data(), 64, 0), -3);
  for (int i = 0; i < 3; ++i) PresentFrame();  // frame 3 runs
  EXPECT_EQ(ReceiveUdpDatagram(s, nullptr, nullptr, buffer.data(), 64, 0), -2);
  EXPECT_EQ(buffer, Bytes(64, '.'));
  EXPECT_EQ(ReceiveUdpDatagram(s, nullptr, nullptr, buffer.data(), 64, 0), 12);
  EXPECT_EQ(buffer, Bytes(12, 'c') + Bytes(52, '.'));

  EXPECT_EQ(SendUdpDatagram(s, peer, 57737, buffer.data(), 64), 64);
  EXPECT_EQ(SendUdpDatagram(s, Ipv4Address{{0, 0, 0, 0}}, 57737, buffer.data(), 64), -1);
  const auto& log = KitUdpSendLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].fromPort, 57737);
  EXPECT_TRUE(Same(log[0].to, peer));
  EXPECT_EQ(log[0].bytes, buffer);
  EXPECT_EQ(log[0].frame, 3);
}

// From the frame of its connection on, a virtual socket takes only its
// peer's datagrams, as the system would; what was waiting before stays.
// Connecting again moves it to the new peer.
TEST_F(UdpVirtualTest, AConnectedSocketTakesOnlyItsPeerFromThenOn) {
  const int s = OpenUdpSocket(57737);
  ASSERT_NE(s, -1);
  const Ipv4Address peer{{192, 168, 1, 20}}, stranger{{192, 168, 1, 99}};
  KitUdpScript(57737, 0, stranger, 57737, "early");
  PresentFrame();
  PresentFrame();
  ASSERT_EQ(ConnectUdpSocket(s, peer, 57737), 0);
  KitUdpScript(57737, 2, stranger, 57737, "stranger");
  KitUdpScript(57737, 2, peer, 40000, "peer, other port");
  KitUdpScript(57737, 2, peer, 57737, "peer");
  KitUdpScript(57737, 3, stranger, 57737, "new peer");
  KitUdpScript(57737, 3, peer, 57737, "old peer");
  char buffer[32];
  auto next = [&]() {
    const int n = ReceiveUdpDatagram(s, nullptr, nullptr, buffer, sizeof buffer, 0);
    return n < 0 ? std::to_string(n) : std::string(buffer, size_t(n));
  };
  EXPECT_EQ(next(), "early");
  EXPECT_EQ(HasUdpDatagram(s), 1);
  EXPECT_EQ(next(), "peer");
  EXPECT_EQ(next(), "-3");
  PresentFrame();
  ASSERT_EQ(ConnectUdpSocket(s, stranger, 57737), 0);
  EXPECT_EQ(next(), "new peer");
  EXPECT_EQ(HasUdpDatagram(s), 0);
  // Refused peers leave the tie as it was.
  EXPECT_EQ(ConnectUdpSocket(s, Ipv4Address{{0, 0, 0, 0}}, 57737), -1);
  EXPECT_EQ(ConnectUdpSocket(s, peer, 0), -1);
  KitUdpScript(57737, 3, peer, 57737, "old peer");
  KitUdpScript(57737, 3, stranger, 57737, "new peer");
  EXPECT_EQ(next(), "new peer");
  EXPECT_EQ(ConnectUdpSocket(-1, peer, 57737), -1);
}

TEST_F(UdpVirtualTest, LocalDeliveryPairsTwoSockets) {
  KitUdpSetLocalDelivery(true, kLocal1);
  int a = OpenUdpSocket(57737);
  int b = OpenUdpSocket(0);
  int portB = KitUdpLocalPort(b);
  ASSERT_EQ(SendUdpDatagram(a, kLocal1, portB, "hi", 2), 2);
  char got[2];
  int port = 0;
  EXPECT_EQ(ReceiveUdpDatagram(b, nullptr, &port, got, 2, 0), 2);
  EXPECT_EQ(port, 57737);
  EXPECT_EQ(std::string(got, 2), "hi");
  DeleteHandle(a);
  EXPECT_NE(OpenUdpSocket(57737), -1);  // the port is free again
}

}  // namespace

namespace {

// Sends a datagram from `from` to `to`'s port on 127.0.0.1 and reports
// whether `to` takes it as its own.
int OwnVerdict(int from, int to) {
  if (SendUdpDatagram(from, kLocal1, KitUdpLocalPort(to), "x", 1) != 1 || WaitForDatagram(to) != 1) return -1;
  Ipv4Address sender{};
  int senderPort = 0;
  char byte = 0;
  if (ReceiveUdpDatagram(to, &sender, &senderPort, &byte, 1, 0) != 1) return -1;
  return IsOwnUdpSender(to, sender, senderPort);
}

}  // namespace

TEST_F(UdpLoopbackTest, ASocketKnowsItsOwnDatagramsFromAnotherSocketsOnThisHost) {
  EXPECT_EQ(OwnVerdict(a_, a_), 1);  // bound to every interface, looped back to itself
  EXPECT_EQ(OwnVerdict(b_, a_), 0);  // another socket of this host
  EXPECT_EQ(IsOwnUdpSender(a_, Ipv4Address{{10, 1, 2, 3}}, portA_), 0);
  EXPECT_EQ(IsOwnUdpSender(-1, kLocal1, portA_), 0);
}

TEST(UdpBindAddress, TheSettingBindsOneAddressAndABadOneBindsEvery) {
  KitSetHeadless(true);
  KitHeadlessReset();
  KitUdpUseRealSockets(true);
  setenv("MVKR_BIND_ADDRESS", "127.0.0.2", 1);
  const int bound = OpenUdpSocket(0);
  ASSERT_NE(bound, -1);
  const int port = KitUdpLocalPort(bound);
  EXPECT_EQ(IsOwnUdpSender(bound, kLocal2, port), 1);
  EXPECT_EQ(IsOwnUdpSender(bound, kLocal1, port), 0);  // another address of this host: a peer
  // A sender on 127.0.0.1 reaches it only at its address.
  unsetenv("MVKR_BIND_ADDRESS");
  const int sender = OpenUdpSocket(0);
  ASSERT_EQ(SendUdpDatagram(sender, kLocal2, port, "y", 1), 1);
  EXPECT_EQ(WaitForDatagram(bound), 1);
  EXPECT_EQ(SendUdpDatagram(sender, kLocal1, port, "z", 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  char buffer[4];
  EXPECT_EQ(ReceiveUdpDatagram(bound, nullptr, nullptr, buffer, 4, 0), 1);
  EXPECT_EQ(ReceiveUdpDatagram(bound, nullptr, nullptr, buffer, 4, 0), -3);  // "z" went to 127.0.0.1
  DeleteHandle(bound);
  DeleteHandle(sender);
  setenv("MVKR_BIND_ADDRESS", "not-an-address", 1);
  const int every = OpenUdpSocket(0);
  unsetenv("MVKR_BIND_ADDRESS");
  ASSERT_NE(every, -1);
  EXPECT_EQ(IsOwnUdpSender(every, kLocal1, KitUdpLocalPort(every)), 1);
  EXPECT_EQ(IsOwnUdpSender(every, kLocal2, KitUdpLocalPort(every)), 1);
  ASSERT_FALSE(KitHeadlessLogLines().empty());
  EXPECT_NE(KitHeadlessLogLines().back().find("MVKR_BIND_ADDRESS"), std::string::npos);
  DeleteHandle(every);
  KitUdpUseRealSockets(false);
}

namespace {

// A third host's flood: far more datagrams a frame than a socket's queue
// holds (about what 250,000 a second make at 60 frames a second).
constexpr int kFloodPerFrame = 4000;
constexpr int kFloodFrames = 30;
constexpr int kDrainPerFrame = 256;  // as the race reads its socket

// One frame on the loopback: the flood, then the peer's datagram carrying
// `frame`, then one bounded drain of the receiver. True when the peer's
// datagram of this frame was taken.
bool PeerHeardThroughFlood(int receiver, int flooder, int peer, int frame) {
  const int to = KitUdpLocalPort(receiver);
  const std::string junk = Bytes(64, 'f');
  for (int i = 0; i < kFloodPerFrame; ++i) SendUdpDatagram(flooder, kLocal1, to, junk.data(), 64);
  const std::string tag = "peer " + std::to_string(frame);
  if (SendUdpDatagram(peer, kLocal1, to, tag.data(), int(tag.size())) != int(tag.size())) return false;
  WaitForDatagram(receiver);
  bool heard = false;
  for (int n = 0; n < kDrainPerFrame; ++n) {
    char buffer[64];
    Ipv4Address from{};
    int fromPort = 0;
    const int size = ReceiveUdpDatagram(receiver, &from, &fromPort, buffer, sizeof buffer, 0);
    if (size < 0) break;
    if (Same(from, kLocal2) && fromPort == KitUdpLocalPort(peer) && std::string(buffer, size_t(size)) == tag)
      heard = true;
  }
  return heard;
}

int OpenBoundTo(const char* address) {
  setenv("MVKR_BIND_ADDRESS", address, 1);
  const int socket = OpenUdpSocket(0);
  unsetenv("MVKR_BIND_ADDRESS");
  return socket;
}

}  // namespace

// Connected to its peer, a socket hears it every frame while a third
// address floods it; connected to the flooder instead, it hears the flooder
// and no longer the old peer.
TEST(UdpFlood, AConnectedSocketHearsItsPeerEveryFrameThroughAThirdHostsFlood) {
  KitSetHeadless(true);
  KitHeadlessReset();
  KitUdpUseRealSockets(true);
  const int receiver = OpenBoundTo("127.0.0.1");
  const int peer = OpenBoundTo("127.0.0.2");
  const int flooder = OpenBoundTo("127.0.0.3");
  ASSERT_NE(receiver, -1);
  ASSERT_NE(peer, -1);
  ASSERT_NE(flooder, -1);
  ASSERT_EQ(ConnectUdpSocket(receiver, kLocal2, KitUdpLocalPort(peer)), 0);
  int heard = 0;
  for (int frame = 0; frame < kFloodFrames; ++frame) heard += PeerHeardThroughFlood(receiver, flooder, peer, frame);
  EXPECT_EQ(heard, kFloodFrames);

  const Ipv4Address third{{127, 0, 0, 3}};
  ASSERT_EQ(ConnectUdpSocket(receiver, third, KitUdpLocalPort(flooder)), 0);
  ASSERT_EQ(SendUdpDatagram(peer, kLocal1, KitUdpLocalPort(receiver), "p", 1), 1);
  ASSERT_EQ(SendUdpDatagram(flooder, kLocal1, KitUdpLocalPort(receiver), "f", 1), 1);
  ASSERT_EQ(WaitForDatagram(receiver), 1);
  char got = 0;
  Ipv4Address from{};
  EXPECT_EQ(ReceiveUdpDatagram(receiver, &from, nullptr, &got, 1, 0), 1);
  EXPECT_EQ(got, 'f');
  EXPECT_TRUE(Same(from, third));
  EXPECT_EQ(HasUdpDatagram(receiver), 0);  // "p", sent first, never came
  for (int socket : {receiver, peer, flooder}) DeleteHandle(socket);
  KitUdpUseRealSockets(false);
}
