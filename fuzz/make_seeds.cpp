// mvkr-fuzz-seeds CORPUS DATA GAME [EXTRA]: seeds every fuzz target's corpus
// folder (CORPUS/<target>/) from the demo data set: DATA is the generator's
// output (the files of the three packs), GAME the folder with the packs,
// EXTRA a folder of hand-made seeds by target (fuzz/seeds/<target>/), copied
// as they are. Files already in a corpus stay; seeds are written under names
// of their own ("seed-...").
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/pack_format.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "platform/headless.h"
#include "platform/sound_decode.h"
#include "frontend/connect_packet.h"
#include "race/chara_action.h"
#include "race/driving_line.h"
#include "race/race_datagram.h"

namespace fs = std::filesystem;

namespace {

fs::path Corpus;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  const fs::path dir = Corpus / target;
  fs::create_directories(dir);
  std::ofstream out(dir / ("seed-" + name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

// The files of `dir` (and below) ending in `ext`, smallest first, at most `count`.
std::vector<fs::path> Smallest(const fs::path& dir, const std::string& ext, size_t count) {
  std::vector<fs::path> found;
  if (!fs::exists(dir)) return found;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) found.push_back(e.path());
  std::sort(found.begin(), found.end(),
            [](const fs::path& a, const fs::path& b) { return fs::file_size(a) < fs::file_size(b); });
  if (found.size() > count) found.resize(count);
  return found;
}

// The first `count` lines of a text file.
std::string FirstLines(const fs::path& path, int count) {
  const std::string text = Read(path);
  size_t at = 0;
  for (int n = 0; n < count && at != std::string::npos; ++n) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? text : text.substr(0, at);
}

void Le16(std::string* out, unsigned v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Le32(std::string* out, unsigned v) {
  Le16(out, v & 0xFFFF);
  Le16(out, v >> 16);
}

// A demo picture as 32-bit BMP and TGA (the formats the demo set has none of).
void SeedBmpAndTga(const fs::path& png) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  const std::string bytes = Read(png);
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return;
  image.format = PNG_FORMAT_BGRA;
  std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return;
  const unsigned w = image.width, h = image.height, row = w * 4;

  std::string bmp = "BM";
  Le32(&bmp, 54 + row * h);
  Le32(&bmp, 0);
  Le32(&bmp, 54);
  Le32(&bmp, 40);
  Le32(&bmp, w);
  Le32(&bmp, h);  // bottom-up rows
  Le16(&bmp, 1);
  Le16(&bmp, 32);
  for (int k = 0; k < 6; ++k) Le32(&bmp, k == 1 ? row * h : 0);
  for (unsigned y = h; y-- > 0;) bmp.append(reinterpret_cast<const char*>(&px[y * row]), row);
  Seed("picture", png.stem().string() + ".bmp", bmp);

  std::string tga(18, '\0');
  tga[2] = 2;  // uncompressed true colour
  tga[12] = static_cast<char>(w & 0xFF);
  tga[13] = static_cast<char>(w >> 8);
  tga[14] = static_cast<char>(h & 0xFF);
  tga[15] = static_cast<char>(h >> 8);
  tga[16] = 32;
  tga[17] = 0x28;  // top-down rows, 8 alpha bits
  tga.append(reinterpret_cast<const char*>(px.data()), px.size());
  Seed("picture", png.stem().string() + ".tga", tga);
}

// A demo sound as 16-bit WAV.
void SeedWav(const fs::path& ogg) {
  const std::string bytes = Read(ogg);
  std::vector<int16_t> pcm;
  SoundFormat format;
  if (!SoundDecodeWhole(bytes.data(), static_cast<int>(bytes.size()), false, &pcm, &format)) return;
  pcm.resize(std::min<size_t>(pcm.size(), 8000));  // short: a seed, not a song
  const unsigned channels = static_cast<unsigned>(format.channels);
  std::string wav = "RIFF";
  Le32(&wav, 36 + static_cast<unsigned>(pcm.size() * 2));
  wav += "WAVEfmt ";
  Le32(&wav, 16);
  Le16(&wav, 1);
  Le16(&wav, channels);
  Le32(&wav, static_cast<unsigned>(format.rate));
  Le32(&wav, static_cast<unsigned>(format.rate) * channels * 2);
  Le16(&wav, channels * 2);
  Le16(&wav, 16);
  wav += "data";
  Le32(&wav, static_cast<unsigned>(pcm.size() * 2));
  wav.append(reinterpret_cast<const char*>(pcm.data()), pcm.size() * 2);
  Seed("sound", ogg.stem().string() + ".wav", wav);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: mvkr-fuzz-seeds CORPUS DATA GAME [EXTRA]\n");
    return 2;
  }
  Corpus = argv[1];
  const fs::path data = argv[2], game = argv[3];
  KitSetHeadless(true);
  KitHeadlessReset();

  // Packs: the real directories (their data cut off), an empty pack, and a
  // small whole pack of demo files.
  for (const char* name : {"0001.mvkr", "0002.mvkr", "0003.mvkr"}) {
    const std::string pack = Read(game / name);
    const PackDirectory dir = ParsePackDirectory(reinterpret_cast<const unsigned char*>(pack.data()), pack.size());
    if (dir.ok) Seed("pack_directory", name, pack.substr(0, static_cast<size_t>(dir.dataStart) + 64));
  }
  Seed("pack_directory", "empty", "(");
  std::vector<PackItem> items;
  for (const fs::path& p : Smallest(data / "0001", ".txt", 3)) items.push_back({p.filename().string(), Read(p), ""});
  std::string small, error;
  if (BuildPackBytes(items, &small, &error)) Seed("pack_directory", "small", small);

  // Save files: the records a first start writes, and one cut short.
  DefaultProfile();
  const std::string profile = Bytes(&Profile, sizeof Profile);
  Seed("profile", "default", profile);
  Seed("profile", "short", profile.substr(0, 1000));
  DefaultSystemRecord();
  Seed("record_book", "default", Bytes(&RecordBook, sizeof RecordBook));

  // Plates: the default plates of a few cars (plate type byte first).
  for (int car : {0, 8, 44, 68}) {
    const GarageCar& c = Profile.garage[car];
    Seed("plate_texts", "car" + std::to_string(car),
         std::string(1, static_cast<char>(c.plateType)) + Bytes(&c.plate, sizeof c.plate));
  }

  // Pictures, sounds and texts of the demo set.
  for (const char* ext : {".png", ".jpg"})
    for (const fs::path& p : Smallest(data / "0001", ext, 12)) Seed("picture", p.filename().string(), Read(p));
  for (const fs::path& p : Smallest(data / "0001", ".png", 2)) SeedBmpAndTga(p);
  for (const fs::path& p : Smallest(data / "0003", ".ogg", 8)) Seed("sound", p.filename().string(), Read(p));
  for (const fs::path& p : Smallest(data / "0003", ".ogg", 1)) SeedWav(p);
  for (const char* ext : {".txt", ".vso", ".pso"}) {
    for (const fs::path& p : Smallest(data / "0001", ext, 40)) {
      const std::string text = Read(p);
      Seed("text_lines", p.filename().string(), std::string(1, '\x1d') + text);  // a 30-byte buffer
    }
  }

  // Rival data: every rival's files of the demo set (the id byte first).
  for (int variant = 0; variant <= 1; ++variant) {
    for (int id = 0; id < RivalIdCount; ++id) {
      const char* name = RivalDataFileName(id, variant);
      if (name == nullptr || (variant == 1 && name == RivalDataFileName(id, 0))) continue;
      const fs::path file = data / "0001" / name;
      if (!fs::exists(file)) continue;
      Seed("rival_data", name, std::string(1, static_cast<char>(id + RivalIdCount * variant)) + Read(file));
    }
  }

  // Story scripts: the demo chapter's.
  for (const fs::path& p : Smallest(data / "0001", ".txt", 100000))
    if (p.filename().string().rfind("Story", 0) == 0) Seed("story_script", p.filename().string(), Read(p));

  // Replays: the demo replays of the demo set (recorded by the build beside
  // the generator's output), read and played.
  for (const fs::path& p : Smallest(data / "replays", ".dat", 3)) {
    Seed("replay", p.filename().string(), Read(p));
    Seed("replay_play", p.filename().string(), Read(p));
  }

  // Driving lines: the first points of each line file (the picking byte first).
  for (int course = 0; course <= 13; ++course) {
    for (int direction = 0; direction <= 1; ++direction) {
      const char* names[2] = {ComLineFileName(course, direction), RollingStartFileName(course, direction)};
      for (int rolling = 0; rolling <= 1; ++rolling) {
        if (names[rolling] == nullptr || !fs::exists(data / "0001" / names[rolling])) continue;
        const int pick = rolling ? (direction << 1) | 1 : (course << 2) | (direction << 1);
        Seed("driving_line", names[rolling],
             std::string(1, static_cast<char>(pick)) + FirstLines(data / "0001" / names[rolling], 13 * 40));
      }
    }
  }

  // Trigger files of the special actions.
  const int actionRivals[4] = {14, 17, 20, 21};
  for (int r = 0; r < 4; ++r) {
    for (int course = 0; course <= 13; ++course) {
      for (int direction = 0; direction <= 1; ++direction) {
        char path[128];
        if (!CharaActionPath(actionRivals[r], course, direction, path, sizeof path)) continue;
        const fs::path file = data / "0001" / PackBareName(path);
        if (!fs::exists(file)) continue;
        Seed("chara_trigger", file.filename().string(),
             std::string(1, static_cast<char>(r | (direction << 2) | (course << 3))) + Read(file));
      }
    }
  }

  // Comment texts: partner 3's comments, read as each reader reads its file,
  // and route 1's closing lines.
  for (const char* name : {"03_Kouji.txt", "Change_03_Kouji.txt", "Route01.txt"}) {
    const fs::path file = data / "0001" / name;
    if (!fs::exists(file)) continue;
    const std::string text = Read(file);
    const int reader = std::string(name) == "03_Kouji.txt" ? 0 : std::string(name) == "Route01.txt" ? 3 : 1;
    Seed("comment_texts", name, std::string(1, static_cast<char>(reader | (2 << 2))) + text);
    if (reader == 0)
      Seed("comment_texts", std::string("vs-") + name, std::string(1, static_cast<char>(2 | (2 << 2))) + text);
  }

  // The race datagram: a zero record and one with a car under way.
  NetRaceRecord datagram{};
  unsigned char bytes[NetRaceRecordBytes];
  EncodeNetRaceRecord(datagram, bytes);
  Seed("race_datagram", "zero", Bytes(bytes, sizeof bytes));
  datagram = NetRaceRecord{{100.5f, 0, -2000}, {0, 0, 1}, 1, 0, 0.25, 0, 120.0, 0, 2};
  EncodeNetRaceRecord(datagram, bytes);
  Seed("race_datagram", "moving", Bytes(bytes, sizeof bytes));

  // The matchmaking datagram: a browsing chooser and a ready one.
  ConnectPacket lobby{};
  lobby.status = 1;
  std::strcpy(lobby.playerName, "DEMO");
  std::strcpy(lobby.spareText, "No Data");
  lobby.carId = 12;
  lobby.roleRoll = 55;
  lobby.heardFlag = 1;
  lobby.course = 13;
  unsigned char lobbyBytes[ConnectPacketBytes];
  EncodeConnectPacket(lobby, lobbyBytes);
  Seed("connect_packet", "browsing", Bytes(lobbyBytes, sizeof lobbyBytes));
  lobby.course = 4;
  lobby.selectStep = 6;
  lobby.ready = 1;
  EncodeConnectPacket(lobby, lobbyBytes);
  Seed("connect_packet", "ready", Bytes(lobbyBytes, sizeof lobbyBytes));

  // Models of the demo set.
  for (const fs::path& p : Smallest(data, ".mqo", 8)) Seed("mqo_model", p.filename().string(), Read(p));

  // Hand-made seeds, as they are: EXTRA/<target>/<file>.
  if (argc > 4 && fs::is_directory(argv[4])) {
    for (const auto& target : fs::directory_iterator(argv[4])) {
      if (!target.is_directory()) continue;
      for (const auto& file : fs::directory_iterator(target.path()))
        if (file.is_regular_file())
          Seed(target.path().filename().string(), file.path().filename().string(), Read(file.path()));
    }
  }
  return 0;
}
