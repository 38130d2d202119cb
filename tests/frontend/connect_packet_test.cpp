// The matchmaking datagram: its bytes field by field, the receive filter over
// a table of datagrams (size, sender, status) and the checks of the values a
// peer sends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/connect_packet.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/udp_probe.h"
#include "tests/support/dress_up_places.h"

namespace {

// Reads four bytes from the offset as a little-endian int32, lowest byte first. For example E7 03
// 00 00 gives 0x3E7 = 999, as at offset 0x78.
int32_t At(const unsigned char* b, size_t off) {
  return static_cast<int32_t>(uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 |
                              uint32_t(b[off + 3]) << 24);
}

// A packet whose every word differs from its neighbours.
ConnectPacket Sample() {
  // Value-initialized, so every field not set below, including string tails, is zero.
  ConnectPacket p{};
  p.status = 1;
  std::strcpy(p.playerName, "PLAYER");
  std::strcpy(p.spareText, "No Data");
  p.driverRank = 11;
  p.roleRoll = 77;
  p.heardFlag = 1;
  // The thirteen car words in the order they sit on the wire from 0x34; the values match the words
  // array checked there.
  int32_t* words[13] = {&p.carId,  &p.colorSlot,   &p.paintType,   &p.completeAero, &p.aeroSet,
                        &p.bonnet, &p.rearSpoiler, &p.wheelNumber, &p.wheelBrand,   &p.special1,
                        &p.special2, &p.lights,    &p.plateType};
  const int values[13] = {42, 9, 2, 1, 5, 4, 6, 3, 2, 1, 0, 2, 4};
  for (int i = 0; i < 13; ++i) *words[i] = values[i];
  p.aura = 8;
  p.powerLevel = 1;
  p.bodyLevel = 2;
  p.steerLevel = 3;
  // 999 is the value whose low bytes E7 03 are checked, and 1000 is used as out of range in the
  // check cases.
  p.maintenanceLevel = 999;
  std::strcpy(p.plates[0], "PLACE");
  std::strcpy(p.plates[1], "300");
  std::strcpy(p.plates[2], "HI");
  std::strcpy(p.plates[3], "12-345");
  p.course = 12;
  p.direction = 1;
  p.timeOfDay = 2;
  p.bgmTrack = 7;
  p.selectStep = 6;
  p.ready = 1;
  return p;
}

// Encodes into a ConnectPacketBytes buffer and returns it as a string, so packets can be compared
// byte for byte.
std::string Bytes(const ConnectPacket& p) {
  unsigned char b[ConnectPacketBytes];
  EncodeConnectPacket(p, b);
  return std::string(reinterpret_cast<const char*>(b), ConnectPacketBytes);
}

TEST(ConnectPacket, EveryFieldSitsAtItsOffsetLittleEndian) {
  unsigned char b[ConnectPacketBytes];
  // Prefilled with 0xEE, so any byte the encoder did not write would show; the zero bytes at
  // 0x25..0x27 prove it writes the gap before driverRank.
  std::memset(b, 0xEE, sizeof b);
  EncodeConnectPacket(Sample(), b);
  EXPECT_EQ(At(b, 0x00), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 0x04)), "PLAYER");
  EXPECT_EQ(b[0x04 + 12], 0);  // the name ends inside its 13 bytes
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 0x11)), "No Data");
  EXPECT_EQ(b[0x25], 0);
  EXPECT_EQ(b[0x26], 0);
  EXPECT_EQ(b[0x27], 0);
  EXPECT_EQ(At(b, 0x28), 11);
  EXPECT_EQ(At(b, 0x2c), 77);
  EXPECT_EQ(At(b, 0x30), 1);
  const int words[13] = {42, 9, 2, 1, 5, 4, 6, 3, 2, 1, 0, 2, 4};
  // Word i sits at 0x34 + 4i, so the last car word, plateType, is at 0x64 and aura follows at
  // 0x68.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(At(b, 0x34 + 4 * size_t(i)), words[i]) << "car word " << i;
  EXPECT_EQ(At(b, 0x50), 3);  // wheel number before the brand
  EXPECT_EQ(At(b, 0x54), 2);
  EXPECT_EQ(At(b, 0x68), 8);
  EXPECT_EQ(At(b, 0x6c), 1);  // Power, Body, Steer
  EXPECT_EQ(At(b, 0x70), 2);
  EXPECT_EQ(At(b, 0x74), 3);
  EXPECT_EQ(At(b, 0x78), 999);
  // The four plates start 15 bytes apart: 0x7c, 0x8b, 0x9a, 0xa9.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 0x7c)), "PLACE");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 0x8b)), "300");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 0x9a)), "HI");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 0xa9)), "12-345");
  // The last six words run from 0xb8 to 0xcc; the ready word ends at 0xd0, byte 208.
  EXPECT_EQ(At(b, 0xb8), 12);
  EXPECT_EQ(At(b, 0xbc), 1);
  EXPECT_EQ(At(b, 0xc0), 2);
  EXPECT_EQ(At(b, 0xc4), 7);
  EXPECT_EQ(At(b, 0xc8), 6);
  EXPECT_EQ(At(b, 0xcc), 1);
  // Little-endian, byte by byte.
  EXPECT_EQ(b[0x78], 0xE7);
  EXPECT_EQ(b[0x79], 0x03);
  ConnectPacket back{};
  // Decoding then re-encoding gives the same 208 bytes.
  ASSERT_EQ(DecodeConnectPacket(b, ConnectPacketBytes, &back), 0);
  EXPECT_EQ(Bytes(back), std::string(reinterpret_cast<char*>(b), ConnectPacketBytes));
}

TEST(ConnectPacket, OnlyExactly208BytesDecode) {
  // The extra "x" makes 209 bytes readable, so the 209 case reads real data and is still refused.
  const std::string b = Bytes(Sample()) + "x";
  ConnectPacket p{};
  for (int size : {0, 64, 207, 209}) EXPECT_EQ(DecodeConnectPacket(b.data(), size, &p), -1) << size;
  EXPECT_EQ(DecodeConnectPacket(b.data(), 208, &p), 0);
}

class ConnectReceive : public ::testing::Test {
 protected:
  const Ipv4Address peer{{192, 168, 0, 20}};
  int socket = -1;
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    KitUdpSetLocalDelivery(false, Ipv4Address{{192, 168, 0, 10}});
    socket = OpenUdpSocket(ConnectPort);
    ASSERT_GE(socket, 0);
  }
  void TearDown() override { KitHeadlessFullReset(); }
};

TEST_F(ConnectReceive, OnlyTheTypedPeersWholePacketsWithStatusOneCount) {
  // roleRoll 5 marks the first good packet; a later one with 6 shows which was kept.
  ConnectPacket good = Sample();
  good.roleRoll = 5;
  ConnectPacket status0 = good, status2 = good;
  status0.status = 0;
  status2.status = 2;
  const std::string whole = Bytes(good);
  struct Case {
    const char* what;
    Ipv4Address from;
    int port;
    std::string bytes;
  };
  const std::vector<Case> refused = {
      {"empty", peer, ConnectPort, ""},
      {"a race datagram", peer, ConnectPort, whole.substr(0, 64)},
      {"207 bytes", peer, ConnectPort, whole.substr(0, 207)},
      {"209 bytes", peer, ConnectPort, whole + "x"},
      {"status 0", peer, ConnectPort, Bytes(status0)},
      {"status 2", peer, ConnectPort, Bytes(status2)},
      {"a foreign sender", Ipv4Address{{192, 168, 0, 21}}, ConnectPort, whole},
      {"the peer on another port", peer, ConnectPort + 1, whole},
      {"our own socket", Ipv4Address{{192, 168, 0, 10}}, ConnectPort, whole},
  };
  for (const Case& c : refused) {
    KitUdpScript(ConnectPort, 0, c.from, c.port, c.bytes);
    ConnectPacket got{};
    // Each refused datagram alone counts once as refused, and the output packet is left untouched
    // with status 0.
    const ConnectReceipt r = ReceiveNewestConnectPacket(socket, peer, 256, &got);
    EXPECT_EQ(r.accepted, 0) << c.what;
    EXPECT_EQ(r.refused, 1) << c.what;
    EXPECT_EQ(got.status, 0) << c.what;
  }
  // Every kind at once ahead of two good packets: all are read in one drain
  // (nothing jams the socket) and the newest good one is kept.
  for (const Case& c : refused) KitUdpScript(ConnectPort, 0, c.from, c.port, c.bytes);
  KitUdpScript(ConnectPort, 0, peer, ConnectPort, whole);
  good.roleRoll = 6;
  KitUdpScript(ConnectPort, 0, peer, ConnectPort, Bytes(good));
  KitUdpScript(ConnectPort, 0, peer, ConnectPort, whole.substr(0, 100));
  ConnectPacket got{};
  // Nine refused kinds, two good packets and a 100-byte tail make one drain: 2 accepted and 10
  // refused. The newest good packet, roleRoll 6, is kept and the socket ends empty.
  const ConnectReceipt r = ReceiveNewestConnectPacket(socket, peer, 256, &got);
  EXPECT_EQ(r.accepted, 2);
  EXPECT_EQ(r.refused, int(refused.size()) + 1);
  EXPECT_EQ(got.roleRoll, 6);
  EXPECT_EQ(HasUdpDatagram(socket), 0);
}

TEST_F(ConnectReceive, TheDrainStopsAtItsLimit) {
  for (int i = 0; i < 300; ++i) KitUdpScript(ConnectPort, 0, peer, ConnectPort, Bytes(Sample()));
  ConnectPacket got{};
  // 300 queued with a limit of 256 per call: the first drain accepts 256 and the second the
  // remaining 44.
  EXPECT_EQ(ReceiveNewestConnectPacket(socket, peer, 256, &got).accepted, 256);
  EXPECT_EQ(ReceiveNewestConnectPacket(socket, peer, 256, &got).accepted, 44);
}

// Each case edits a copy of Sample and names the verdict it expects; expect runs only for a usable
// verdict, on the packet as the check left it.
struct CheckCase {
  const char* what;
  void (*edit)(ConnectPacket&);
  ConnectPacketVerdict verdict;
  void (*expect)(const ConnectPacket&);
};

TEST(ConnectPacketCheck, ValuesAreCheckedOnReceipt) {
  const CheckCase cases[] = {
      {"a sound packet", [](ConnectPacket&) {}, ConnectPacketUsable,
       [](const ConnectPacket& p) { EXPECT_EQ(Bytes(p), Bytes(Sample())); }},
      {"car id 69", [](ConnectPacket& p) { p.carId = 69; }, ConnectPacketBadCar, nullptr},
      {"car id -1", [](ConnectPacket& p) { p.carId = -1; }, ConnectPacketBadCar, nullptr},
      {"ready on course 13", [](ConnectPacket& p) { p.course = 13; }, ConnectPacketBadChoice, nullptr},
      {"ready on course -1", [](ConnectPacket& p) { p.course = -1; }, ConnectPacketBadChoice, nullptr},
      {"ready on course 99", [](ConnectPacket& p) { p.course = 99; }, ConnectPacketBadChoice, nullptr},
      {"ready with direction 2", [](ConnectPacket& p) { p.direction = 2; }, ConnectPacketBadChoice, nullptr},
      {"ready with time 3", [](ConnectPacket& p) { p.timeOfDay = 3; }, ConnectPacketBadChoice, nullptr},
      {"browsing the Random bar", [](ConnectPacket& p) { p.ready = 0; p.course = 13; }, ConnectPacketUsable,
       [](const ConnectPacket& p) { EXPECT_EQ(p.course, 13); }},
      {"browsing course -1", [](ConnectPacket& p) { p.ready = 0; p.course = -1; }, ConnectPacketUsable,
       [](const ConnectPacket& p) { EXPECT_EQ(p.course, -1); }},
      {"browsing course 99", [](ConnectPacket& p) { p.ready = 0; p.course = 99; p.direction = 5; }, ConnectPacketUsable,
       [](const ConnectPacket& p) {
         // Course 99 while browsing becomes -1 and direction 5 becomes 0, while 13 and -1 are kept
         // as they are.
         EXPECT_EQ(p.course, -1);
         EXPECT_EQ(p.direction, 0);
       }},
      {"words out of range", [](ConnectPacket& p) {
         // Each word is set just outside its range, and the expectation below wants each reset to
         // 0.
         p.colorSlot = 10; p.paintType = -1; p.wheelNumber = 6; p.wheelBrand = 5; p.plateType = 5;
         p.rearSpoiler = 7; p.aura = 10; p.powerLevel = 6; p.maintenanceLevel = 1000; p.driverRank = 26;
         p.roleRoll = 101; p.heardFlag = 7; p.selectStep = 9; },
       ConnectPacketUsable,
       [](const ConnectPacket& p) {
         for (int v : {p.colorSlot, p.paintType, p.wheelNumber, p.wheelBrand, p.plateType, p.rearSpoiler, p.aura,
                       p.powerLevel, p.maintenanceLevel, p.driverRank, p.roleRoll})
           EXPECT_EQ(v, 0);
         // These two are not zeroed: a heard flag of 7 comes back as 1, and select step 9 as 6.
         EXPECT_EQ(p.heardFlag, 1);
         EXPECT_EQ(p.selectStep, 6);
       }},
      {"track 99", [](ConnectPacket& p) { p.bgmTrack = 99; }, ConnectPacketUsable,
       [](const ConnectPacket& p) { EXPECT_EQ(p.bgmTrack, 13); }},  // course 12 + 1
      {"an unterminated name and plate", [](ConnectPacket& p) {
         std::memset(p.playerName, 'N', sizeof p.playerName);
         std::memset(p.spareText, 'S', sizeof p.spareText);
         std::memset(p.plates[1], 'P', sizeof p.plates[1]); },
       ConnectPacketUsable,
       [](const ConnectPacket& p) {
         // The 13-byte name keeps 12 characters and the 15-byte plate keeps 14; the last byte of
         // each becomes the terminator.
         EXPECT_EQ(std::string(p.playerName), std::string(12, 'N'));
         EXPECT_EQ(std::string(p.plates[1]), std::string(14, 'P'));
       }},
      {"a name ending in half a character", [](ConnectPacket& p) {
         // Eleven 'A' remain: the lead byte at index 11 is dropped together with byte 12.
         std::memset(p.playerName, 'A', sizeof p.playerName);
         p.playerName[11] = char(0x82);  // a CP932 lead byte whose second byte would be past the field
         p.playerName[12] = char(0xA0); },
       ConnectPacketUsable,
       [](const ConnectPacket& p) { EXPECT_EQ(std::string(p.playerName), std::string(11, 'A')); }},
  };
  for (const CheckCase& c : cases) {
    ConnectPacket p = Sample();
    c.edit(p);
    // The check edits the packet in place, so expect reads the corrected values.
    EXPECT_EQ(CheckConnectPacket(&p, 16), c.verdict) << c.what;
    if (c.expect && c.verdict == ConnectPacketUsable) {
      SCOPED_TRACE(c.what);
      c.expect(p);
    }
  }
}

TEST(ConnectAddress, OnlyAPeersAddressIsConnectable) {
  const struct {
    Ipv4Address a;
    bool ok;
  } cases[] = {
      {{{192, 168, 1, 2}}, true},   {{{127, 0, 0, 2}}, true},     {{{223, 255, 255, 255}}, true},
      {{{240, 0, 0, 1}}, true},     {{{0, 0, 0, 0}}, false},      {{{255, 255, 255, 255}}, false},
      {{{224, 0, 0, 1}}, false},    {{{239, 255, 255, 250}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsConnectableAddress(c.a), c.ok) << int(c.a.octet[0]) << "." << int(c.a.octet[3]);
  }
}

// The packet keeps its dress-up words where the peer reads them (it carries
// no meter words).
TEST(ConnectPacket, DressUpWordsStayInTheirWirePlaces) {
  // Thirteen places: the car words after carId plus aura; carId itself is not listed.
  const std::vector<DressUpPlace> places = {
      DRESS_UP_PLACE(ConnectPacket, colorSlot),    DRESS_UP_PLACE(ConnectPacket, paintType),
      DRESS_UP_PLACE(ConnectPacket, completeAero), DRESS_UP_PLACE(ConnectPacket, aeroSet),
      DRESS_UP_PLACE(ConnectPacket, bonnet),       DRESS_UP_PLACE(ConnectPacket, rearSpoiler),
      DRESS_UP_PLACE(ConnectPacket, wheelBrand),   DRESS_UP_PLACE(ConnectPacket, wheelNumber),
      DRESS_UP_PLACE(ConnectPacket, special1),     DRESS_UP_PLACE(ConnectPacket, special2),
      DRESS_UP_PLACE(ConnectPacket, lights),       DRESS_UP_PLACE(ConnectPacket, plateType),
      DRESS_UP_PLACE(ConnectPacket, aura)};
  ExpectFromDressUpPlaces<ConnectPacket>(places);
  ExpectToDressUpPlaces<ConnectPacket>(places);
}

}  // namespace
