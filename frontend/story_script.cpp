#include "frontend/story_script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/cp932_text.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// strtod's value at `text`, truncated and cut to 0..StoryNumberMax (a
// negative number or no number at all is 0).
int StoryNumber(const char* text, const char** end) {
  char* stop = nullptr;
  const double v = std::strtod(text, &stop);
  if (end) *end = stop;
  if (stop == text || !(v > 0)) return 0;  // also NaN
  return v >= StoryNumberMax ? StoryNumberMax : static_cast<int>(v);
}

// A list of five numbers: item i goes to slot 4 - i; missing items are 0.
void ReadList(const char* text, int out[StorySlotCount]) {
  for (int i = 0; i < StorySlotCount; ++i) out[i] = 0;
  const char* p = text;
  for (int i = 0; i < StorySlotCount; ++i) {
    const char* end = p;
    out[StorySlotCount - 1 - i] = StoryNumber(p, &end);
    if (*end != ',') break;
    p = end + 1;
  }
}

// Five digits: digit i goes to slot 4 - i; a non-digit or a missing digit is 0.
void ReadDigits(const char* text, int out[StorySlotCount]) {
  bool ended = false;
  for (int i = 0; i < StorySlotCount; ++i) {
    const char c = ended ? 0 : text[i];
    if (c == 0) ended = true;
    out[StorySlotCount - 1 - i] = c >= '0' && c <= '9' ? c - '0' : 0;
  }
}

bool Code(const char* line, const char* code) { return line[0] == code[0] && line[1] == code[1]; }

}  // namespace

void StoryScriptPath(char* out, int bytes, int chapter, int episode, int part) {
  if (out == nullptr || bytes < 1) return;
  const int c = Clamp(chapter, 0, 98) + 1;
  const int e = Clamp(episode, 0, 98) + 1;
  // Chapter 5, episode 6 has one script per tuner: "_TT" before ".txt".
  char tuner[8] = "";
  if (chapter == 5 && episode == 6) std::snprintf(tuner, sizeof tuner, "_%02d", Clamp(Profile.tuner, 0, 2));
  std::snprintf(out, static_cast<size_t>(bytes), "GameData\\ParaData\\StoryText\\Story%02d\\Story%02d-%02d-%02d%s.txt", c,
                c, e, part, tuner);
}

void ReadStoryScript(StoryScene* scene, int chapter, int episode, int part) {
  char path[128];
  StoryScriptPath(path, sizeof path, chapter, episode, part);
  scene->lastLine = 0;
  if (PackFileSize(path) <= 0) return;
  const int file = OpenPackFile(path);
  if (file == 0) return;
  char buffer[StoryTextBytes];
  int k = 0;  // text lines read
  while (k < StoryLineCount) {
    const int n = ReadTextLine(buffer, sizeof buffer, file);
    if (n < 0) break;  // the end of the file
    if (n == 0) continue;
    StoryLine& line = scene->lines[k];
    const char* rest = buffer + 2;
    if (buffer[0] == '\\' && buffer[1] == 0) break;
    if (n == 1) {
      // One byte holds no code: a text line.
    } else if (Code(buffer, "--")) {
      CopyCp932Text(line.speaker, sizeof line.speaker, rest, n - 2);
      continue;
    } else if (Code(buffer, "[[")) {
      ReadList(rest, scene->character);
      continue;
    } else if (Code(buffer, "]]")) {
      ReadList(rest, scene->background);
      continue;
    } else if (Code(buffer, "::")) {
      scene->bgm = StoryNumber(rest, nullptr);
      continue;
    } else if (Code(buffer, "^^")) {
      ReadDigits(rest, line.expression);
      continue;
    } else if (Code(buffer, "@@")) {
      ReadDigits(rest, line.position);
      continue;
    } else if (Code(buffer, "..")) {
      const int slot = StoryNumber(rest, nullptr);
      if (slot <= StorySlotCount - 1) line.backgroundSlot = slot;
      continue;
    } else if (Code(buffer, ",,")) {
      const int slot = StoryNumber(rest, nullptr);
      if (slot <= StorySlotCount) line.speakingSlot = slot;
      continue;
    } else if (Code(buffer, ";;")) {
      ReadDigits(rest, line.effect);
      continue;
    } else if (Code(buffer, "//")) {
      continue;
    }
    CopyCp932Text(line.text, sizeof line.text, buffer, n);
    ++k;
  }
  scene->lastLine = k > 0 ? k - 1 : 0;
  DeleteHandle(file);
}
