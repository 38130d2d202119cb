// The network battle between two processes on the loopback: A and B each
// bound to port 57737 of an address of their own (MVKR_BIND_ADDRESS; the
// first addresses of 127.0.0.0/8 on which the port is free, as a game on
// this machine may hold it on 127.0.0.1), each running the whole program
// headless with real sockets, paced alike, each typing the other's address.
// Both reach the race with opposite roles and one choice, each racing the
// other's car; B closes its window mid-race, A sees the link time out,
// retires and comes back to the main menu. A second run adds a third process
// that floods both with well-formed packets from port 57737 of a third
// address and from A's address on another port, and garbage of every size:
// the outcome is the same. Every child is ended by its pid; the run is
// bounded.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "foundation/profile.h"
#include "frontend/connect_packet.h"
#include "tests/e2e/loopback/loopback_helpers.h"
#include "tests/support/loopback_addresses.h"
#include "tests/support/loopback_side.h"
#include "tests/support/test_support.h"

namespace connect_loopback_test {

using mvkr_test::BoundSocket;
using mvkr_test::kBoundSeconds;
using mvkr_test::kPaceHz;
using mvkr_test::N;
using mvkr_test::ReadResult;

constexpr int kCloseAfter = 180;  // B's race frames after its GO before its window closes

using Result = std::map<std::string, std::string>;

// B's side is told apart by its car's colour and plate; both may retire.
void PrepareSide(const std::string& dir, const char* name, int colour, const char* serial) {
  PrepareLoopbackSide(dir, name, [&] {
    Profile.retireEnabled = 1;
    GarageCar& car = Profile.garage[Profile.selectedCar];
    car.colorSlot = colour;
    std::strncpy(car.plate.serial, serial, sizeof car.plate.serial - 1);
  });
}

pid_t StartSide(const std::string& dir, const char* bind, const char* peer, int roll, int closeAfter) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(3);
  if (!freopen("log.txt", "w", stderr)) _exit(3);
  setenv("MVKR_BIND_ADDRESS", bind, 1);
  const std::string out = dir + "/result.txt", r = std::to_string(roll), c = std::to_string(closeAfter),
                    pace = std::to_string(kPaceHz);
  execl(MVKR_CONNECT_SIDE, "mvkr-connect-side", out.c_str(), peer, r.c_str(), c.c_str(), pace.c_str(),
        static_cast<char*>(nullptr));
  _exit(4);
}

void SendTo(int fd, const char* address, const void* bytes, size_t size) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(ConnectPort);
  inet_pton(AF_INET, address, &a.sin_addr);
  sendto(fd, bytes, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

// The hosts' addresses: A, B and the third one.
struct Hosts {
  const char* a;
  const char* b;
  const char* third;
};

// The third process: 60 times a second a ready packet with a winning roll and
// a datagram of the next size 0..300, from the third address's port 57737
// and from A's address on another port, to both sides.
pid_t StartSpoofer(const Hosts& hosts) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int fds[2] = {BoundSocket(hosts.third, ConnectPort), BoundSocket(hosts.a, 0)};
  ConnectPacket p{};
  p.status = 1;
  std::strcpy(p.playerName, "SPOOF");
  p.roleRoll = 100;
  p.heardFlag = 1;
  p.carId = 5;
  p.colorSlot = 9;
  p.course = 12;
  p.selectStep = 6;
  p.ready = 1;
  unsigned char packet[ConnectPacketBytes];
  EncodeConnectPacket(p, packet);
  unsigned char garbage[301];
  for (size_t i = 0; i < sizeof garbage; ++i) garbage[i] = static_cast<unsigned char>(i * 37 + 1);
  for (int tick = 0;; ++tick) {
    for (int fd : fds) {
      if (fd < 0) continue;
      for (const char* to : {hosts.a, hosts.b}) {
        SendTo(fd, to, packet, sizeof packet);
        SendTo(fd, to, garbage, size_t(tick % 301));
      }
    }
    usleep(1000000 / 60);
  }
}

struct Outcome {
  Result a, b;
  int exitA = -1, exitB = -1;
  bool timedOut = false;
};

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

Outcome RunBattle(const std::string& base, const Hosts& hosts, bool spoof) {
  Outcome o;
  const std::string dirA = base + "/a", dirB = base + "/b";
  std::filesystem::remove(dirA + "/result.txt");
  std::filesystem::remove(dirB + "/result.txt");
  const pid_t spoofer = spoof ? StartSpoofer(hosts) : -1;
  // A rolls 70 and B 30: A chooses. B closes its window kCloseAfter frames after its GO.
  pid_t a = StartSide(dirA, hosts.a, hosts.b, 70, 0);
  pid_t b = StartSide(dirB, hosts.b, hosts.a, 30, kCloseAfter);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kBoundSeconds);
  while ((a > 0 || b > 0) && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (a > 0 && waitpid(a, &status, WNOHANG) == a) {
      o.exitA = ExitCode(status);
      a = -1;
    }
    if (b > 0 && waitpid(b, &status, WNOHANG) == b) {
      o.exitB = ExitCode(status);
      b = -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (pid_t* child : {&a, &b}) {
    if (*child <= 0) continue;
    o.timedOut = true;
    const std::string log = ReadWholeFile((child == &a ? dirA : dirB) + "/log.txt");
    ADD_FAILURE() << (child == &a ? "A" : "B") << " did not end; its last lines:\n"
                  << log.substr(log.size() > 1500 ? log.size() - 1500 : 0);
    kill(*child, SIGKILL);
    waitpid(*child, nullptr, 0);
  }
  if (spoofer > 0) {
    kill(spoofer, SIGKILL);
    waitpid(spoofer, nullptr, 0);
  }
  o.a = ReadResult(dirA + "/result.txt");
  o.b = ReadResult(dirB + "/result.txt");
  return o;
}

TEST(ConnectLoopback, TwoProcessesMeetRaceAndPartAndAFloodChangesNothing) {
  if (!std::filesystem::exists(kLoopbackFontFile)) GTEST_SKIP() << "no game font source";
  const LoopbackAddresses free(ConnectPort, 3);
  if (!free.ok()) GTEST_SKIP() << free.problem;
  const Hosts hosts{free[0], free[1], free[2]};
  SCOPED_TRACE(std::string("A on ") + hosts.a + ", B on " + hosts.b + ", the third host on " + hosts.third);
  TempDir dir;
  PrepareSide(dir.path + "/a", "ALPHA", 1, "11-11");
  PrepareSide(dir.path + "/b", "BRAVO", 3, "22-22");

  const Outcome plain = RunBattle(dir.path, hosts, false);
  ASSERT_FALSE(plain.timedOut);
  EXPECT_EQ(plain.exitA, 0);
  EXPECT_EQ(plain.exitB, 0);
  const Result& a = plain.a;
  const Result& b = plain.b;
  // Opposite roles, one choice.
  EXPECT_EQ(N(a, "chooser"), 1);
  EXPECT_EQ(N(b, "chooser"), 0);
  for (const char* key : {"course", "direction", "time", "track", "network"}) EXPECT_EQ(N(a, key), N(b, key)) << key;
  EXPECT_EQ(N(a, "network"), 1);
  EXPECT_EQ(N(a, "swap"), 1);
  EXPECT_EQ(N(b, "swap"), 0);
  // Each races the other's car.
  EXPECT_EQ(a.at("opponentName"), b.at("ownName"));
  EXPECT_EQ(b.at("opponentName"), a.at("ownName"));
  EXPECT_EQ(N(a, "opponentCar"), N(b, "ownCar"));
  EXPECT_EQ(N(a, "opponentColour"), N(b, "ownColour"));
  EXPECT_EQ(N(b, "opponentColour"), N(a, "ownColour"));
  EXPECT_EQ(a.at("opponentPlate"), b.at("ownPlate"));
  EXPECT_EQ(b.at("opponentPlate"), a.at("ownPlate"));
  // Both raced with a socket and saw the other's car move.
  EXPECT_EQ(N(a, "raceSocket"), 1);
  EXPECT_EQ(N(b, "raceSocket"), 1);
  EXPECT_GT(N(a, "peerMoves"), 10);
  EXPECT_GT(N(b, "peerMoves"), 10);
  // B left mid-race; A timed out after the silence, retired and came back.
  EXPECT_GT(N(a, "goFrame"), 0);
  EXPECT_GE(N(a, "timeoutFrame") - N(a, "goFrame"), kCloseAfter + 1700);
  EXPECT_EQ(N(a, "retired"), 1);
  EXPECT_EQ(N(a, "menuAgain"), 1);

  if (::testing::Test::HasFailure()) {
    for (const char* side : {"/a", "/b"}) {
      const std::string log = ReadWholeFile(dir.path + side + "/log.txt");
      ADD_FAILURE() << side << " log:\n" << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
  }

  const Outcome flooded = RunBattle(dir.path, hosts, true);
  ASSERT_FALSE(flooded.timedOut);
  EXPECT_EQ(flooded.exitA, 0);
  EXPECT_EQ(flooded.exitB, 0);
  for (const char* key : {"chooser", "course", "direction", "time", "track", "swap", "opponentCar", "opponentColour"}) {
    EXPECT_EQ(N(flooded.a, key), N(a, key)) << key;
    EXPECT_EQ(N(flooded.b, key), N(b, key)) << key;
  }
  EXPECT_EQ(flooded.a.at("opponentName"), "BRAVO");
  EXPECT_EQ(flooded.b.at("opponentName"), "ALPHA");
  EXPECT_GT(N(flooded.a, "refused"), 0);
  EXPECT_EQ(N(flooded.a, "menuAgain"), 1);
}

}  // namespace connect_loopback_test
