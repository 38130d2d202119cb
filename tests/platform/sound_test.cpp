#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/sound.h"
#include "platform/sound_decode.h"
#include "platform/sound_probe.h"
#include "platform/window.h"
#include "tests/platform/byte_writer_helpers.h"

namespace {

// ---- fixtures ---------------------------------------------------------------

using mvkr_test::Put16;
using mvkr_test::Put32;

float SampleAt(int frame, int channel, int rate) {
  return 0.5f * std::sin(2.0f * 3.14159265f * 441.0f * float(frame) / float(rate)) * (channel ? -1.0f : 1.0f);
}

// A RIFF WAV of a 441 Hz tone (the second channel inverted).
std::string MakeWav(int rate, int channels, int frames, int bits = 16, bool isFloat = false) {
  std::string pcm;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      float v = SampleAt(i, c, rate);
      if (isFloat) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        Put32(pcm, u);
      } else if (bits == 8) {
        pcm += char(int(std::lround(v * 127)) + 128);
      } else if (bits == 16) {
        Put16(pcm, int(std::lround(v * 32767)));
      } else {
        int x = int(std::lround(v * 8388607));
        Put16(pcm, x & 0xffff);
        pcm += char((x >> 16) & 0xff);
      }
    }
  std::string w = "RIFF";
  Put32(w, uint32_t(36 + pcm.size()));
  w += "WAVEfmt ";
  Put32(w, 16);
  Put16(w, isFloat ? 3 : 1);
  Put16(w, channels);
  Put32(w, uint32_t(rate));
  Put32(w, uint32_t(rate * channels * bits / 8));
  Put16(w, channels * bits / 8);
  Put16(w, bits);
  w += "data";
  Put32(w, uint32_t(pcm.size()));
  return w + pcm;
}

// An Ogg Vorbis file of the same tone.
std::string MakeOgg(int rate, int channels, int frames) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.1f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  std::string out;
  ogg_page og;
  ogg_packet op, oc, ocode;
  vorbis_analysis_headerout(&vd, &vc, &op, &oc, &ocode);
  ogg_stream_packetin(&os, &op);
  ogg_stream_packetin(&os, &oc);
  ogg_stream_packetin(&os, &ocode);
  while (ogg_stream_flush(&os, &og)) {
    out.append(reinterpret_cast<char*>(og.header), size_t(og.header_len));
    out.append(reinterpret_cast<char*>(og.body), size_t(og.body_len));
  }
  int done = 0;
  bool eos = false;
  while (!eos) {
    int n = std::min(1024, frames - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = SampleAt(done + i, c, rate);
      vorbis_analysis_wrote(&vd, n);
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          out.append(reinterpret_cast<char*>(og.header), size_t(og.header_len));
          out.append(reinterpret_cast<char*>(og.body), size_t(og.body_len));
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// ---- headless harness ----------------------------------------------------------

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    MarkNextSoundsAs3D(0);
    SetSoundListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  }
  void TearDown() override {
    DeleteAllSounds();
    MarkNextSoundsAs3D(0);
    KitSoundLogClear();
  }
  // Keeps the fixture bytes alive for the sound's life, as the packs are.
  int Load(std::string bytes) {
    keep_.push_back(std::move(bytes));
    return LoadSoundFromMemory(keep_.back().data(), int(keep_.back().size()), -1);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) PresentFrame();
  }
  static SoundState State(int h) {
    SoundState s;
    EXPECT_TRUE(KitSoundState(h, &s));
    return s;
  }
  std::deque<std::string> keep_;
};

// ---- decoding ----------------------------------------------------------------------

TEST(SoundDecode, WavAndOggFixtures) {
  struct Case {
    const char* name;
    std::string bytes;
    int channels, rate, frames;
    bool exact;  // PCM comparable sample by sample
  } cases[] = {
      {"wav16 mono", MakeWav(22050, 1, 1000), 1, 22050, 1000, true},
      {"wav16 stereo", MakeWav(44100, 2, 777), 2, 44100, 777, true},
      {"wav8 mono", MakeWav(11025, 1, 300, 8), 1, 11025, 300, false},
      {"wav24 stereo", MakeWav(48000, 2, 500, 24), 2, 48000, 500, true},
      {"wav float", MakeWav(8000, 1, 400, 32, true), 1, 8000, 400, true},
      {"ogg mono", MakeOgg(22050, 1, 5000), 1, 22050, 5000, false},
      {"ogg stereo", MakeOgg(44100, 2, 3000), 2, 44100, 3000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundFormat f;
    ASSERT_TRUE(SoundReadFormat(c.bytes.data(), int(c.bytes.size()), &f));
    EXPECT_EQ(f.channels, c.channels);
    EXPECT_EQ(f.rate, c.rate);
    EXPECT_EQ(f.frames, c.frames);
    std::vector<int16_t> pcm;
    ASSERT_TRUE(SoundDecodeWhole(c.bytes.data(), int(c.bytes.size()), false, &pcm, &f));
    ASSERT_EQ(pcm.size(), size_t(c.frames * c.channels));
    // The tone comes back: exactly for PCM, close for the lossy codec.
    double err = 0;
    for (int i = 0; i < c.frames; ++i)
      for (int ch = 0; ch < c.channels; ++ch)
        err = std::max(err, std::fabs(pcm[size_t(i * c.channels + ch)] / 32767.0 - SampleAt(i, ch, c.rate)));
    EXPECT_LT(err, c.exact ? 1e-3 : (c.bytes[0] == 'O' ? 0.1 : 0.02));
    // Mixed down to mono, the inverted channels of a stereo tone cancel.
    ASSERT_TRUE(SoundDecodeWhole(c.bytes.data(), int(c.bytes.size()), true, &pcm, &f));
    ASSERT_EQ(pcm.size(), size_t(c.frames));
    if (c.channels == 2 && c.exact) {
      for (int16_t v : pcm) ASSERT_LE(std::abs(v), 1);
    }
  }
}

// The same tone converted by sox, the encoder a sound editor hands its files
// to (tools/setup-deps.sh installs it), without dither so that every run
// gets the same bytes. Empty when the conversion fails.
std::string SoxConvert(const std::string& wav, const std::string& encoding) {
  static int serial = 0;
  const std::string base = ::testing::TempDir() + "mvkr_sox_" + std::to_string(::getpid()) + "_" +
                           std::to_string(serial++);
  const std::string in = base + "_in.wav", out = base + "_out.wav";
  if (FILE* f = std::fopen(in.c_str(), "wb")) {
    std::fwrite(wav.data(), 1, wav.size(), f);
    std::fclose(f);
  }
  const std::string command = "sox -D -R '" + in + "' " + encoding + " '" + out + "' 2>/dev/null";
  std::string bytes;
  if (std::system(command.c_str()) == 0) {
    if (FILE* f = std::fopen(out.c_str(), "rb")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
      std::fclose(f);
    }
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
  return bytes;
}

// A WAV of the given format tag whose samples are written as they stand.
std::string WavWith(int tag, int channels, int bits, const std::string& samples, uint32_t mask = 0) {
  std::string fmt;
  Put16(fmt, mask ? 0xFFFE : tag);
  Put16(fmt, channels);
  Put32(fmt, 8000);
  Put32(fmt, uint32_t(8000 * channels * bits / 8));
  Put16(fmt, channels * bits / 8);
  Put16(fmt, bits);
  if (mask) {
    Put16(fmt, 22);
    Put16(fmt, bits);
    Put32(fmt, mask);
    Put16(fmt, tag);
    fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  std::string w = "RIFF";
  Put32(w, uint32_t(4 + 8 + fmt.size() + 8 + samples.size()));
  w += "WAVEfmt ";
  Put32(w, uint32_t(fmt.size()));
  w += fmt + "data";
  Put32(w, uint32_t(samples.size()));
  return w + samples;
}

TEST(SoundDecode, CompressedWavEncodings) {
  const std::string tone = MakeWav(22050, 1, 2205);
  const std::string stereo = MakeWav(22050, 2, 2205);
  struct Case {
    const char* name;
    std::string bytes;
    int channels;
  } cases[] = {
      {"IMA ADPCM", SoxConvert(tone, "-e ima-adpcm"), 1},
      {"IMA ADPCM stereo", SoxConvert(stereo, "-e ima-adpcm"), 2},
      {"MS ADPCM", SoxConvert(tone, "-e ms-adpcm"), 1},
      {"MS ADPCM stereo", SoxConvert(stereo, "-e ms-adpcm"), 2},
      {"mu-law", SoxConvert(tone, "-e u-law"), 1},
      {"A-law", SoxConvert(tone, "-e a-law"), 1},
      {"64-bit float", SoxConvert(tone, "-e floating-point -b 64"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty()) << "sox could not convert (tools/setup-deps.sh installs it)";
    SoundFormat f;
    std::vector<int16_t> pcm;
    ASSERT_TRUE(SoundDecodeWhole(c.bytes.data(), int(c.bytes.size()), false, &pcm, &f));
    EXPECT_EQ(f.channels, c.channels);
    EXPECT_EQ(f.rate, 22050);
    ASSERT_EQ(f.frames, 2205);  // the length the file names, not its padded last block
    // Sample for sample what sox decodes the file to, and the tone.
    const std::string back = SoxConvert(c.bytes, "-e signed -b 16");
    std::vector<int16_t> reference;
    ASSERT_TRUE(SoundDecodeWhole(back.data(), int(back.size()), false, &reference, &f));
    ASSERT_GE(reference.size(), pcm.size());  // sox decodes the padding of the last block too
    int worst = 0;
    double err = 0;
    for (size_t i = 0; i < pcm.size(); ++i) worst = std::max(worst, std::abs(pcm[i] - reference[i]));
    for (int i = 0; i < 2205; ++i) err = std::max(err, std::fabs(pcm[size_t(i * c.channels)] / 32767.0 - SampleAt(i, 0, 22050)));
    EXPECT_LE(worst, 1);
    EXPECT_LT(err, 0.04);
    // Seeking into the middle of a block gives the same samples.
    auto decoder = SoundOpenDecoder(c.bytes.data(), int(c.bytes.size()), false);
    ASSERT_TRUE(decoder->Seek(1000));
    std::vector<int16_t> part(size_t(40 * c.channels));
    ASSERT_EQ(decoder->Read(part.data(), 40), 40);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), pcm.begin() + 1000 * c.channels));
  }
  // Single codes against their table values.
  std::vector<int16_t> pcm;
  SoundFormat f;
  const std::string mu = WavWith(7, 1, 8, std::string("\x80\x00\xFF", 3)), a = WavWith(6, 1, 8, "\xAA\x2A\xD5");
  ASSERT_TRUE(SoundDecodeWhole(mu.data(), int(mu.size()), false, &pcm, &f));
  EXPECT_EQ(pcm, (std::vector<int16_t>{32123, -32123, 0}));
  ASSERT_TRUE(SoundDecodeWhole(a.data(), int(a.size()), false, &pcm, &f));
  EXPECT_EQ(pcm, (std::vector<int16_t>{32255, -32255, 8}));
  // A block of the largest codes from the largest step: the step triples at every sample and stops
  // at its ceiling instead of passing an int, so the first code of the other sign after 32 of them
  // still swings from the bottom to the top.
  std::string block = std::string("\x00\xFF\x7F\x00\x00\x00\x00", 7) + std::string(16, '\x88') +
                      std::string(48, '\x77');
  std::string ms = WavWith(2, 1, 4, block);
  ms[32] = char(block.size());  // the block's size in bytes
  ASSERT_TRUE(SoundDecodeWhole(ms.data(), int(ms.size()), false, &pcm, &f));
  ASSERT_EQ(pcm.size(), 130u);
  EXPECT_EQ(std::count_if(pcm.begin() + 2, pcm.begin() + 34, [](int s) { return s < -32000; }), 32);
  EXPECT_EQ(std::count_if(pcm.begin() + 34, pcm.end(), [](int s) { return s > 32000; }), 96);
}

TEST(SoundDecode, MoreThanTwoChannelsMixDownToStereo) {
  // Each channel holds one constant; the low-frequency channel is left out,
  // centre and back channels count at -3 dB, each side is scaled back.
  const float kH = 0.70710678f;
  auto frames = [](const std::vector<float>& values, int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
      for (float v : values) Put16(s, int(std::lround(v * 32767)));
    return s;
  };
  const std::vector<float> six{0.4f, -0.4f, 0.2f, 0.9f, 0.1f, 0.3f};  // FL FR FC LFE BL BR
  const std::vector<float> quad{0.4f, -0.4f, 0.1f, 0.3f};             // FL FR BL BR by its mask
  struct Case {
    const char* name;
    std::string bytes;
    float left, right;
  } cases[] = {
      {"5.1 by its mask", WavWith(1, 6, 16, frames(six, 10), 0x3F), (0.4f + kH * 0.2f + kH * 0.1f) / (1 + 2 * kH),
       (-0.4f + kH * 0.2f + kH * 0.3f) / (1 + 2 * kH)},
      {"5.1 without a mask", WavWith(1, 6, 16, frames(six, 10)), (0.4f + kH * 0.2f + kH * 0.1f) / (1 + 2 * kH),
       (-0.4f + kH * 0.2f + kH * 0.3f) / (1 + 2 * kH)},
      {"quad by its mask", WavWith(1, 4, 16, frames(quad, 10), 0x33), (0.4f + kH * 0.1f) / (1 + kH),
       (-0.4f + kH * 0.3f) / (1 + kH)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> pcm;
    SoundFormat f;
    ASSERT_TRUE(SoundDecodeWhole(c.bytes.data(), int(c.bytes.size()), false, &pcm, &f));
    ASSERT_EQ(pcm.size(), 20u);
    EXPECT_NEAR(pcm[0] / 32767.0, c.left, 2e-4);
    EXPECT_NEAR(pcm[1] / 32767.0, c.right, 2e-4);
    ASSERT_TRUE(SoundDecodeWhole(c.bytes.data(), int(c.bytes.size()), true, &pcm, &f));
    ASSERT_EQ(pcm.size(), 10u);
    EXPECT_NEAR(pcm[0] / 32767.0, (c.left + c.right) / 2, 2e-4);
  }
  // Vorbis orders three channels L C R: the tone is +s, -s, -s, so the right
  // side carries the whole inverted tone and the left little of it.
  const std::string ogg = MakeOgg(22050, 3, 4000);
  std::vector<int16_t> pcm;
  SoundFormat f;
  ASSERT_TRUE(SoundDecodeWhole(ogg.data(), int(ogg.size()), false, &pcm, &f));
  EXPECT_EQ(f.channels, 3);
  ASSERT_EQ(pcm.size(), 8000u);
  double errRight = 0, peakLeft = 0;
  for (int i = 0; i < 4000; ++i) {
    errRight = std::max(errRight, std::fabs(pcm[size_t(i * 2 + 1)] / 32767.0 + SampleAt(i, 0, 22050)));
    peakLeft = std::max(peakLeft, std::fabs(pcm[size_t(i * 2)] / 32767.0));
  }
  EXPECT_LT(errRight, 0.1);
  EXPECT_NEAR(peakLeft, 0.5 * (1 - kH) / (1 + kH), 0.05);
}

TEST_F(SoundTest, BadBytesLoadAsMissing) {
  std::string wav = MakeWav(22050, 1, 100);
  std::string ogg = MakeOgg(22050, 1, 2000);
  std::mt19937 rng(5);
  std::string noise(4000, '\0');
  for (char& ch : noise) ch = char(rng());
  std::string badFmt = wav;
  badFmt[22] = 9;  // nine channels
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"noise", noise},
      {"wav header only", wav.substr(0, 30)},
      {"wav bad channels", badFmt},
      {"ogg capture only", "OggS"},
      {"ogg headers cut", ogg.substr(0, 60)},
      {"ogg noise", "OggS" + noise},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.bytes), -1);
  }
  EXPECT_EQ(LoadSoundFromMemory(nullptr, 100, -1), -1);
  // Cut or damaged files decode to whatever they hold, never past their end.
  for (const std::string* file : {&wav, &ogg}) {
    for (size_t cut = 0; cut < file->size(); cut += 97) {
      std::vector<char> bytes(file->begin(), file->begin() + long(cut));  // exact-size copy for ASan
      std::vector<int16_t> pcm;
      SoundFormat f;
      SoundDecodeWhole(bytes.data(), int(bytes.size()), false, &pcm, &f);
    }
    for (int round = 0; round < 20; ++round) {
      std::vector<char> bytes(file->begin(), file->end());
      for (int flips = 0; flips < 8; ++flips) bytes[rng() % bytes.size()] = char(rng());
      std::vector<int16_t> pcm;
      SoundFormat f;
      if (SoundDecodeWhole(bytes.data(), int(bytes.size()), true, &pcm, &f)) {
        EXPECT_LE(pcm.size(), 1u << 20);
      }
    }
  }
  // A WAV cut inside its samples plays what it holds.
  int h = Load(wav.substr(0, wav.size() - 50));
  ASSERT_NE(h, -1);
  EXPECT_EQ(State(h).lengthFrames, 75);
}

// ---- levels, rates, modes on the clock ----------------------------------------------

TEST_F(SoundTest, LevelCurve) {
  int h = Load(MakeWav(22050, 1, 100));
  struct Case {
    int in, level, centibels;
    float gain;
  } cases[] = {
      {0, 0, -10000, 0.0f},     {1, 1, -10000, 1e-5f},  {128, 128, -1497, 0.178515f},
      {255, 255, 0, 1.0f},      {300, 255, 0, 1.0f},    {-5, 0, -10000, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    ASSERT_EQ(SetSoundLevel(h, c.in), 0);
    SoundState s = State(h);
    EXPECT_EQ(s.level, c.level);
    EXPECT_EQ(s.levelCentibels, c.centibels);
    EXPECT_NEAR(s.gain, c.gain, 1e-5);
    // The gain is the level in hundredths of a decibel.
    if (c.level > 1) {
      EXPECT_NEAR(s.gain, std::pow(10.0, s.levelCentibels / 2000.0), 2e-4);
    }
  }
}

TEST_F(SoundTest, OnceSoundEndsOnTheClock) {
  int h = Load(MakeWav(44100, 2, 66150));  // 1.5 s
  ASSERT_NE(h, -1);
  EXPECT_EQ(GetSoundLengthMs(h), 1500);
  EXPECT_EQ(GetSoundLengthMs(-1), -1);
  EXPECT_EQ(IsSoundActive(h), 0);
  ASSERT_EQ(StartSound(h, SoundPlayOnce, 1), 0);
  Frames(89);
  EXPECT_EQ(IsSoundActive(h), 1);
  Frames(2);
  EXPECT_EQ(IsSoundActive(h), 0);
  EXPECT_EQ(State(h).positionFrames, 0);  // ended by itself: back at the start
  // Played at twice its rate it lasts half as long.
  ASSERT_EQ(SetSoundPlaybackRate(h, 88200), 0);
  ASSERT_EQ(StartSound(h, SoundPlayOnce, 0), 0);
  Frames(44);
  EXPECT_EQ(IsSoundActive(h), 1);
  Frames(2);
  EXPECT_EQ(IsSoundActive(h), 0);
}

TEST_F(SoundTest, PlaybackRateIsAbsoluteAndClamped) {
  int h = Load(MakeWav(22050, 1, 22050));
  struct Case {
    int hz, kept;
  } cases[] = {{36000, 36000}, {11600, 11600}, {90000, 90000}, {50, 100}, {250000, 200000}, {-7, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    ASSERT_EQ(SetSoundPlaybackRate(h, c.hz), 0);
    EXPECT_EQ(State(h).rateHz, c.kept);
  }
  // A rate change while playing: time so far ran at the old rate.
  SetSoundPlaybackRate(h, 22050);
  StartSound(h, SoundPlayLoop, 1);
  Frames(30);  // 0.5 s at 22050 -> 11025 frames
  SetSoundPlaybackRate(h, 44100);
  Frames(6);  // 0.1 s at 44100 -> 4410 frames
  EXPECT_NEAR(State(h).positionFrames, 15435, 1);
}

TEST_F(SoundTest, LoopsContinueFromTheLoopPoint) {
  // 1 s sounds at 22050 Hz; the position is in file time, whatever the rate.
  struct Case {
    int loopMs;
    int rateHz;
    int frames;
    double expectFrames;
  } cases[] = {
      {600, 22050, 72, 0.6 * 22050 + 0.2 * 22050},   // 1.2 s: end at 1.0, then 0.2 s after 600 ms
      {0, 22050, 72, 0.2 * 22050},                   // unset: from the start
      {1000, 22050, 72, 0.2 * 22050},                // at the end: from the start
      {-30, 22050, 72, 0.2 * 22050},                 // negative: from the start
      {600, 44100, 48, 0.6 * 22050 + 0.2 * 22050},   // 0.8 s at double speed = 1.6 s of file
      {900, 22050, 147, 0.9 * 22050 + 0.05 * 22050}, // 2.45 s: 1.0 + 14.5 rounds of 0.1 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loopMs);
    int h = Load(MakeWav(22050, 1, 22050));
    SetSoundLoopPointMs(h, c.loopMs);
    SetSoundPlaybackRate(h, c.rateHz);
    ASSERT_EQ(StartSound(h, SoundPlayLoop, 1), 0);
    Frames(c.frames);
    EXPECT_EQ(IsSoundActive(h), 1);
    EXPECT_NEAR(State(h).positionFrames, c.expectFrames, 2);
    DeleteHandle(h);
  }
}

TEST_F(SoundTest, RestartFlagAndHalt) {
  // 1 s sound; after 0.5 s of play the position is 11025 frames.
  enum Before { Playing, Halted, Ended };
  struct Case {
    const char* name;
    Before before;
    int restart;
    double expectFrames;
    int active;
  } cases[] = {
      {"playing, restart", Playing, 1, 0, 1},
      {"playing, no restart", Playing, 0, 11025, 1},
      {"halted, restart", Halted, 1, 0, 1},
      {"halted, resume", Halted, 0, 11025, 1},
      {"ended, no restart", Ended, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int h = Load(MakeWav(22050, 1, 22050));
    StartSound(h, SoundPlayOnce, 1);
    Frames(c.before == Ended ? 70 : 30);
    if (c.before == Halted) {
      ASSERT_EQ(HaltSoundPlayback(h), 0);
      EXPECT_EQ(IsSoundActive(h), 0);
      Frames(20);  // no time passes for a halted sound
      ASSERT_EQ(HaltSoundPlayback(h), 0);  // harmless twice
    }
    ASSERT_EQ(StartSound(h, SoundPlayOnce, c.restart), 0);
    EXPECT_EQ(IsSoundActive(h), c.active);
    EXPECT_NEAR(State(h).positionFrames, c.expectFrames, 1);
    DeleteHandle(h);
  }
  // Play-and-wait returns with the sound played out.
  int h = Load(MakeWav(22050, 1, 22050));
  ASSERT_EQ(StartSound(h, SoundPlayWait, 1), 0);
  EXPECT_EQ(IsSoundActive(h), 0);
  EXPECT_EQ(StartSound(h, 2, 1), -1);
}

TEST_F(SoundTest, AsynchronousLoads) {
  std::string wav = MakeWav(22050, 1, 22050);
  SetAsyncLoading(1);
  KitHeadlessSetAsyncPresents(2);
  int a = Load(wav);
  ASSERT_NE(a, -1);
  EXPECT_EQ(IsHandleLoading(a), 1);
  PresentFrame();
  PresentFrame();
  EXPECT_EQ(IsHandleLoading(a), 0);
  int b = Load(wav);
  EXPECT_EQ(IsHandleLoading(b), 1);
  EXPECT_EQ(StartSound(b, SoundPlayOnce, 1), 0);  // waits for the load
  EXPECT_EQ(IsHandleLoading(b), 0);
  EXPECT_EQ(IsSoundActive(b), 1);
  SetAsyncLoading(0);
}

// ---- 3D --------------------------------------------------------------------------------

TEST_F(SoundTest, ThreeDimensionalSounds) {
  int flat = Load(MakeWav(22050, 2, 100));
  MarkNextSoundsAs3D(1);
  int engine = Load(MakeWav(22050, 2, 100));
  int free3d = Load(MakeWav(22050, 1, 100));
  MarkNextSoundsAs3D(0);
  EXPECT_EQ(State(flat).source, keep_[0].data());
  EXPECT_FALSE(State(flat).is3D);
  EXPECT_EQ(State(flat).channels, 2);
  EXPECT_TRUE(State(engine).is3D);
  EXPECT_EQ(State(engine).channels, 1);  // mixed down for spatialising

  EXPECT_EQ(SetSound3DPosition(flat, {1, 2, 3}), -1);
  EXPECT_EQ(SetSound3DRange(flat, 100), -1);
  ASSERT_EQ(SetSound3DRange(engine, 10000), 0);

  SetSoundListener({0, 0, 0}, {0, 0, 100}, {0, 0, 0});
  struct Case {
    Vec3f at;
    float gain;
  } cases[] = {{{0, 0, 0}, 1.0f}, {{0, 0, 2500}, 0.75f}, {{3000, 0, -4000}, 0.5f}, {{0, 12000, 0}, 0.0f}};
  for (const Case& c : cases) {
    ASSERT_EQ(SetSound3DPosition(engine, c.at), 0);
    ASSERT_EQ(SetSound3DPosition(free3d, c.at), 0);
    EXPECT_NEAR(State(engine).distanceGain, c.gain, 1e-5);
    EXPECT_EQ(State(free3d).distanceGain, 1.0f);  // no range: not attenuated
  }
  // The listener: up (0,0,0) is (0,1,0); eye on the target keeps the facing.
  Vec3f eye, target, up;
  KitSoundListener(&eye, &target, &up);
  EXPECT_EQ(up.y, 1.0f);
  SetSoundListener({10, 0, 0}, {10, 0, 0}, {0, 1, 0});
  KitSoundListener(&eye, &target, &up);
  EXPECT_EQ(target.x, 10.0f);
  EXPECT_EQ(target.z, 100.0f);
  EXPECT_EQ(SetSound3DUnitsPerMetre(1000), 0);
}

TEST_F(SoundTest, DeletingAndTheLog) {
  KitSoundLogClear();
  int a = Load(MakeWav(22050, 1, 100));
  int b = Load(MakeWav(22050, 1, 100));
  EXPECT_EQ(KitLiveHandleCount(HandleType::Sound), 2);
  StartSound(a, SoundPlayLoop, 1);
  EXPECT_EQ(DeleteHandle(a), 0);
  EXPECT_EQ(IsSoundActive(a), -1);
  EXPECT_EQ(StartSound(a, SoundPlayOnce, 1), -1);
  EXPECT_EQ(DeleteAllSounds(), 0);
  EXPECT_EQ(IsSoundActive(b), -1);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Sound), 0);
  for (int bad : {-1, 0, 12345}) {
    EXPECT_EQ(SetSoundLevel(bad, 3), -1);
    EXPECT_EQ(HaltSoundPlayback(bad), -1);
  }
  const auto& log = KitSoundLog();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[2].op, "StartSound");
  EXPECT_EQ(log[2].handle, a);
  EXPECT_EQ(log[2].args[0], SoundPlayLoop);
}

// ---- real mixing on a loopback device ------------------------------------------------

class SoundMixTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    if (!KitSoundOpenLoopbackDevice(48000)) GTEST_SKIP() << "no OpenAL loopback device";
  }
  void TearDown() override {
    SoundTest::TearDown();
    KitSoundCloseDevice();
  }
  // Mixes `ms` milliseconds; returns the left channel.
  static std::vector<float> Mix(int ms) {
    std::vector<float> left;
    std::vector<float> out(2 * 480);
    for (int i = 0; i < ms / 10; ++i) {
      KitSoundRenderLoopback(out.data(), 480);
      for (int f = 0; f < 480; ++f) left.push_back(out[size_t(2 * f)]);
    }
    return left;
  }
  static double ToneHz(const std::vector<float>& v) {
    int crossings = 0;
    for (size_t i = 1; i < v.size(); ++i)
      if ((v[i - 1] < 0) != (v[i] < 0)) ++crossings;
    return crossings / 2.0 * 48000.0 / double(v.size());
  }
};

TEST_F(SoundMixTest, VoicesPlayPitchAndEnd) {
  int h = Load(MakeWav(22050, 1, 22050 * 3 / 2));
  ASSERT_TRUE(State(h).onDevice);
  ASSERT_EQ(StartSound(h, SoundPlayOnce, 1), 0);
  EXPECT_NEAR(ToneHz(Mix(200)), 441, 10);
  // Engine pitches far above the file's rate play at the asked frequency.
  for (int hz : {11600, 90000, 150000}) {
    SCOPED_TRACE(hz);
    SetSoundPlaybackRate(h, hz);
    StartSound(h, SoundPlayLoop, 1);
    EXPECT_NEAR(ToneHz(Mix(100)), 441.0 * hz / 22050, 441.0 * hz / 22050 * 0.03);
  }
  SetSoundPlaybackRate(h, 22050);
  StartSound(h, SoundPlayOnce, 1);
  Mix(1000);
  HaltSoundPlayback(h);
  EXPECT_EQ(IsSoundActive(h), 0);
  EXPECT_NEAR(State(h).positionFrames, 22050, 300);
  StartSound(h, SoundPlayOnce, 0);  // resumes
  Mix(400);
  EXPECT_EQ(IsSoundActive(h), 1);
  Mix(200);
  EXPECT_EQ(IsSoundActive(h), 0);
  // Level 0 is silent.
  SetSoundLevel(h, 0);
  StartSound(h, SoundPlayOnce, 1);
  for (float v : Mix(100)) ASSERT_EQ(v, 0.0f);
}

TEST_F(SoundMixTest, ThreeDimensionalPlacementAndRange) {
  MarkNextSoundsAs3D(1);
  int h = Load(MakeWav(22050, 1, 22050));
  MarkNextSoundsAs3D(0);
  SetSound3DRange(h, 10000);
  StartSound(h, SoundPlayLoop, 1);
  // Listener at the origin facing +z with y up: +x is on the right.
  SetSoundListener({0, 0, 0}, {0, 0, 100}, {0, 1, 0});
  struct Case {
    const char* name;
    Vec3f at;
    int louder;  // 0 left, 1 right, -1 neither
    double level;  // power relative to the sound at the listener (-1: not checked, panned)
  } cases[] = {
      {"at the listener", {0, 0, 0}, -1, 1.0},
      {"right", {2500, 0, 0}, 1, -1},
      {"left", {-2500, 0, 0}, 0, -1},
      {"ahead, quarter range", {0, 0, 2500}, -1, 0.5625},
      {"ahead, half range", {0, 0, 5000}, -1, 0.25},
      {"beyond the range", {0, 0, 12000}, -1, 0.0},
  };
  double reference = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetSound3DPosition(h, c.at);
    std::vector<float> out(2 * 4800);
    KitSoundRenderLoopback(out.data(), 480);  // let the gains settle
    KitSoundRenderLoopback(out.data(), 4800);
    double power[2] = {0, 0};
    for (size_t i = 0; i < out.size(); ++i) power[i % 2] += double(out[i]) * out[i];
    if (reference == 0) reference = power[0] + power[1];
    if (c.level >= 0) {
      EXPECT_NEAR((power[0] + power[1]) / reference, c.level, 0.05);
    }
    if (c.louder >= 0) {
      EXPECT_GT(power[c.louder], 2 * power[1 - c.louder]);
    }
  }
}

TEST_F(SoundMixTest, LoopPointsOnDecodedAndStreamedVoices) {
  struct Case {
    const char* name;
    std::string bytes;
    int rate;
    int seconds;
  } cases[] = {
      {"decoded wav", MakeWav(8000, 1, 8000 * 2), 8000, 2},
      {"streamed ogg", MakeOgg(8000, 1, 8000 * 11), 8000, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int h = Load(c.bytes);
    ASSERT_TRUE(State(h).onDevice);
    EXPECT_EQ(State(h).streamed, c.seconds > 10);
    SetSoundLoopPointMs(h, (c.seconds - 1) * 1000);  // loops over the last second
    StartSound(h, SoundPlayLoop, 1);
    Mix(c.seconds * 1000 + 500);
    EXPECT_EQ(IsSoundActive(h), 1);
    EXPECT_NEAR(State(h).positionFrames, (c.seconds - 0.5) * c.rate, c.rate * 0.05);
    HaltSoundPlayback(h);
    double kept = State(h).positionFrames;
    StartSound(h, SoundPlayOnce, 0);
    Mix(200);
    EXPECT_NEAR(State(h).positionFrames, kept + 0.2 * c.rate, c.rate * 0.05);
    Mix(500);
    EXPECT_EQ(IsSoundActive(h), 0);  // played out once from where it was
    DeleteHandle(h);
  }
}

}  // namespace
