// The race's socket on the loopback under a third host's flood: a network
// race set up on port 57737 of a loopback address (MVKR_BIND_ADDRESS) with
// its peer on port 57737 of another, while a third address sends well-formed
// race datagrams to its port far faster than one frame's read can take them.
// The addresses are the first of 127.0.0.0/8 on which the port is free (a
// game on this machine may hold it on 127.0.0.1). Each frame the flood comes
// first, then the peer's datagram, then the race's own receive; the peer must
// be heard every frame. The frames are counted, not timed.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/udp_probe.h"
#include "race/race_datagram.h"
#include "race/race_settings.h"
#include "tests/e2e/loopback/loopback_helpers.h"
#include "tests/race/race_test_env.h"
#include "tests/support/loopback_addresses.h"

namespace race_flood_test {

// About what 250,000 datagrams a second make at 60 frames a second: many
// times what the socket's queue holds.
constexpr int kFloodPerFrame = 4000;
constexpr int kFrames = 60;

using mvkr_test::BoundSocket;

void SendRecord(int fd, const char* address, const NetRaceRecord& record) {
  unsigned char bytes[NetRaceRecordBytes];
  EncodeNetRaceRecord(record, bytes);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(RacePort);
  inet_pton(AF_INET, address, &to.sin_addr);
  sendto(fd, bytes, sizeof bytes, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// Loopback delivery is all but immediate; wait a bounded while for the queue
// to hold something.
void WaitForDatagram(int socket) {
  for (int i = 0; i < 500 && HasUdpDatagram(socket) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class RaceSocketLoopback : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    KitUdpUseRealSockets(true);
  }
  void TearDown() override {
    for (int fd : {peer_, flooder_}) {
      if (fd >= 0) close(fd);
    }
    if (RaceSettings.socket != -1) DeleteHandle(RaceSettings.socket);
    RaceSettings.socket = -1;
    KitUdpUseRealSockets(false);
    RaceTest::TearDown();
  }
  int peer_ = -1, flooder_ = -1;
};

TEST_F(RaceSocketLoopback, ThePeerIsHeardEveryFrameThroughAThirdHostsFlood) {
  const LoopbackAddresses free(RacePort, 3);
  if (!free.ok()) GTEST_SKIP() << free.problem;
  const char* const own = free[0];
  peer_ = BoundSocket(free[1], RacePort);
  ASSERT_GE(peer_, 0) << "UDP " << free[1] << ":" << RacePort << " is taken";
  flooder_ = BoundSocket(free[2], 0);
  ASSERT_GE(flooder_, 0);

  RaceRequest = RaceRequestRecord{};
  RaceRequest.mode = -1;
  RaceRequest.network = 1;
  in_addr peer{};
  ASSERT_EQ(inet_pton(AF_INET, free[1], &peer), 1);
  std::memcpy(RaceRequest.peerAddress.octet, &peer.s_addr, 4);  // both in network order
  setenv("MVKR_BIND_ADDRESS", own, 1);
  InitRaceSettings();
  unsetenv("MVKR_BIND_ADDRESS");
  ASSERT_NE(RaceSettings.socket, -1) << "UDP " << own << ":" << RacePort << " is taken";
  NetLink = NetLinkState{};
  NetReceiveRecord = NetRaceRecord{};

  NetRaceRecord flood{};
  flood.position[0] = -1.0f;
  int heard = 0;
  for (int frame = 1; frame <= kFrames; ++frame) {
    for (int i = 0; i < kFloodPerFrame; ++i) SendRecord(flooder_, own, flood);
    NetRaceRecord fromPeer{};
    fromPeer.position[0] = float(frame);
    SendRecord(peer_, own, fromPeer);
    WaitForDatagram(RaceSettings.socket);
    NetReceiveNewest();
    if (NetLink.lastPollResult > 0 && NetReceiveRecord.position[0] == float(frame)) ++heard;
  }
  EXPECT_EQ(heard, kFrames);
  EXPECT_EQ(NetLink.refused, 0);  // the flood never reached the queue
}

}  // namespace race_flood_test
