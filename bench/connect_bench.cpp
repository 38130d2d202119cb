// The matchmaking's receive: 10,000 datagrams waiting (a peer that flooded
// the socket while this side stalled, or a hostile sender) are drained in one
// pass, the newest valid packet kept. Target: at most 5 ms for the 10,000
// (the virtual network holds them all; a real socket's buffer keeps fewer).
#include <benchmark/benchmark.h>

#include <string>

#include "frontend/connect_packet.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/udp_probe.h"

static void BM_DrainTenThousandConnectDatagrams(benchmark::State& state) {
  KitSetHeadless(true);
  KitHeadlessFullReset();
  const Ipv4Address peer{{192, 168, 0, 20}}, stranger{{192, 168, 0, 66}};
  const int socket = OpenUdpSocket(ConnectPort);
  ConnectPacket p{};
  p.status = 1;
  p.carId = 3;
  unsigned char bytes[ConnectPacketBytes];
  EncodeConnectPacket(p, bytes);
  const std::string packet(reinterpret_cast<char*>(bytes), ConnectPacketBytes);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 10000; ++i) {
      // Every fourth from a stranger, every fourth cut short.
      const std::string& b = i % 4 == 3 ? packet.substr(0, 64) : packet;
      KitUdpScript(ConnectPort, 0, i % 4 == 1 ? stranger : peer, ConnectPort, b);
    }
    state.ResumeTiming();
    ConnectPacket newest{};
    const ConnectReceipt r = ReceiveNewestConnectPacket(socket, peer, 10000, &newest);
    benchmark::DoNotOptimize(r);
    if (r.accepted + r.refused != 10000) state.SkipWithError("not every datagram was read");
  }
  DeleteHandle(socket);
  KitHeadlessFullReset();
}
BENCHMARK(BM_DrainTenThousandConnectDatagrams)->Unit(benchmark::kMillisecond);
