// A ready packet lost between two whole programs: A and B run the network
// battle headless with real sockets (mvkr-connect-side), each typing the
// address of its own face of a relay in this process, which passes every
// datagram on to the other side but drops the first three ready packets
// each way. B (the other side) is ready at once; A chooses the course and is
// ready last, so what is lost is the packet that would end B's wait. Both
// still start the race and race each other's car, and each closes its window
// some frames after its GO (the GO waits for both sides, so both race that
// long together however long either took to load). The addresses are four
// of the loopback range where the port is free
// (tests/support/loopback_addresses.h), chosen at the start; every child is
// ended by its pid and the run is bounded.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "frontend/connect_packet.h"
#include "tests/e2e/loopback/loopback_helpers.h"
#include "tests/support/loopback_addresses.h"
#include "tests/support/loopback_side.h"
#include "tests/support/test_support.h"

namespace ready_loss_test {

using mvkr_test::kBoundSeconds;
using mvkr_test::kPaceHz;
using mvkr_test::N;
using mvkr_test::ReadResult;

constexpr int kRaceFrames = 180;  // each side's race frames after its GO before it closes its window
constexpr int kDropped = 3;       // ready packets dropped each way

sockaddr_in Address(const std::string& text) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(ConnectPort);
  inet_pton(AF_INET, text.c_str(), &a.sin_addr);
  return a;
}

int BoundSocket(const std::string& address) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const sockaddr_in a = Address(address);
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// Passes each side's datagrams on to the other, from the face the other side
// typed, dropping the first kDropped ready packets each way.
struct Relay {
  int face[2] = {-1, -1};  // the sockets side 0 (A) and side 1 (B) send to
  sockaddr_in side[2] = {};
  int dropped[2] = {0, 0};  // ready packets dropped from side 0 and from side 1
  int passed[2] = {0, 0};
  std::atomic<bool> stop{false};
  std::thread thread;

  static bool Ready(const unsigned char* bytes, ssize_t size) {
    if (size != ConnectPacketBytes) return false;
    uint32_t ready = 0;
    for (int b = 3; b >= 0; --b) ready = ready << 8 | bytes[0xcc + b];
    return static_cast<int32_t>(ready) > 0;
  }
  void Run() {
    pollfd fds[2] = {{face[0], POLLIN, 0}, {face[1], POLLIN, 0}};
    unsigned char bytes[2048];
    while (!stop) {
      if (poll(fds, 2, 5) <= 0) continue;
      for (int from = 0; from < 2; ++from) {
        if ((fds[from].revents & POLLIN) == 0) continue;
        sockaddr_in sender{};
        socklen_t length = sizeof sender;
        const ssize_t size = recvfrom(face[from], bytes, sizeof bytes, MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&sender), &length);
        if (size < 0 || sender.sin_addr.s_addr != side[from].sin_addr.s_addr) continue;
        if (Ready(bytes, size) && dropped[from] < kDropped) {
          ++dropped[from];
          continue;
        }
        const int to = 1 - from;
        sendto(face[to], bytes, static_cast<size_t>(size), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&side[to]),
               sizeof side[to]);
        ++passed[from];
      }
    }
  }
};

pid_t StartSide(const std::string& dir, const std::string& bind, const std::string& peer, int roll) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(3);
  if (!freopen("log.txt", "w", stderr)) _exit(3);
  setenv("MVKR_BIND_ADDRESS", bind.c_str(), 1);
  const std::string out = dir + "/result.txt", r = std::to_string(roll), c = std::to_string(kRaceFrames),
                    pace = std::to_string(kPaceHz);
  execl(MVKR_CONNECT_SIDE, "mvkr-connect-side", out.c_str(), peer.c_str(), r.c_str(), c.c_str(), pace.c_str(),
        static_cast<char*>(nullptr));
  _exit(4);
}

std::string Text(const std::map<std::string, std::string>& r, const char* key) {
  auto it = r.find(key);
  return it == r.end() ? "" : it->second;
}

TEST(ReadyLoss, BothSidesStartThoughTheLastReadyPacketsAreLost) {
  if (!std::filesystem::exists(kLoopbackFontFile)) GTEST_SKIP() << "no game font source";
  // Side A, side B, the relay's face for A and its face for B.
  const LoopbackAddresses at(ConnectPort, 4);
  if (!at.ok()) GTEST_SKIP() << at.problem;
  SCOPED_TRACE(std::string("A on ") + at[0] + ", B on " + at[1] + ", the relay on " + at[2] + " and " + at[3]);
  TempDir dir;
  const std::string dirA = dir.path + "/a", dirB = dir.path + "/b";
  PrepareLoopbackSide(dirA, "ALPHA");
  PrepareLoopbackSide(dirB, "BRAVO");

  Relay relay;
  relay.side[0] = Address(at[0]);
  relay.side[1] = Address(at[1]);
  relay.face[0] = BoundSocket(at[2]);
  relay.face[1] = BoundSocket(at[3]);
  ASSERT_GE(relay.face[0], 0);
  ASSERT_GE(relay.face[1], 0);
  relay.thread = std::thread([&relay] { relay.Run(); });

  // A rolls 70 and chooses; B rolls 30.
  pid_t children[2] = {StartSide(dirA, at[0], at[2], 70), StartSide(dirB, at[1], at[3], 30)};
  int exits[2] = {-1, -1};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kBoundSeconds);
  while ((children[0] > 0 || children[1] > 0) && std::chrono::steady_clock::now() < deadline) {
    for (int k = 0; k < 2; ++k) {
      int status = 0;
      if (children[k] > 0 && waitpid(children[k], &status, WNOHANG) == children[k]) {
        exits[k] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        children[k] = -1;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (int k = 0; k < 2; ++k) {
    if (children[k] <= 0) continue;
    const std::string log = ReadWholeFile((k == 0 ? dirA : dirB) + "/log.txt");
    ADD_FAILURE() << (k == 0 ? "A" : "B") << " did not end; its last lines:\n"
                  << log.substr(log.size() > 1500 ? log.size() - 1500 : 0);
    kill(children[k], SIGKILL);
    waitpid(children[k], nullptr, 0);
  }
  relay.stop = true;
  relay.thread.join();
  close(relay.face[0]);
  close(relay.face[1]);

  const auto a = ReadResult(dirA + "/result.txt");
  const auto b = ReadResult(dirB + "/result.txt");
  EXPECT_EQ(exits[0], 0);
  EXPECT_EQ(exits[1], 0);
  // The losses happened: A's first ready packets never reached B.
  EXPECT_EQ(relay.dropped[0], kDropped);
  EXPECT_EQ(N(a, "chooser"), 1);
  EXPECT_EQ(N(b, "chooser"), 0);
  // Both raced, each against the other's car, and saw it move.
  for (const auto* side : {&a, &b}) {
    EXPECT_EQ(N(*side, "network"), 1);
    EXPECT_EQ(N(*side, "raceSocket"), 1);
    EXPECT_GT(N(*side, "goFrame"), 0);
    EXPECT_GE(N(*side, "raceFrames") - N(*side, "goFrame"), kRaceFrames);
    EXPECT_GT(N(*side, "peerMoves"), 10);
  }
  EXPECT_EQ(N(a, "course"), N(b, "course"));
  EXPECT_EQ(Text(a, "opponentName"), "BRAVO");
  EXPECT_EQ(Text(b, "opponentName"), "ALPHA");
  if (::testing::Test::HasFailure()) {
    for (const std::string& side : {dirA, dirB}) {
      const std::string log = ReadWholeFile(side + "/log.txt");
      ADD_FAILURE() << side << " log:\n" << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
  }
}

}  // namespace ready_loss_test
