// A story script, read from the image pack as a scene before a race reads
// it, then played for a few frames with Accel tapped. The reader must end,
// keep every text ended inside its field and every value in its range, and
// the player must stay inside its records whatever the script says.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/input_pacing.h"
#include "foundation/pack_format.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "game/story_scene.h"
#include "frontend/story_script.h"
#include "fuzz/fuzz_support.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/race_frame.h"
#include "race/race_settings.h"

namespace {

bool Ended(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

bool Digits(const int (&v)[StorySlotCount]) {
  for (int d : v)
    if (d < 0 || d > 9) return false;
  return true;
}

bool Numbers(const int (&v)[StorySlotCount]) {
  for (int n : v)
    if (n < 0 || n > StoryNumberMax) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  FuzzStartKit();
  if (size < 1) return 0;  // an empty file is no file (OpenPackFile gives 0)
  std::string pack;
  std::string error;
  if (!BuildPackBytes({PackItem{"Story01-01-00.txt", std::string(reinterpret_cast<const char*>(data), size), ""}},
                      &pack, &error))
    return 0;
  file.Write(pack.data(), pack.size());
  if (ImagePack.Open(file.path()) != 0) FuzzFail("the pack does not open");

  static StoryScene scene;
  scene = StoryScene{};
  ReadStoryScript(&scene, 0, 0, 0);
  if (scene.lastLine < 0 || scene.lastLine >= StoryLineCount) FuzzFail("a last line outside the record");
  if (!Numbers(scene.character) || !Numbers(scene.background) || scene.bgm < 0 || scene.bgm > StoryNumberMax)
    FuzzFail("a scene value out of its range");
  for (const StoryLine& l : scene.lines) {
    if (!Ended(l.text, sizeof l.text) || !Ended(l.speaker, sizeof l.speaker)) FuzzFail("a text not ended inside its field");
    if (!Digits(l.expression) || !Digits(l.position) || !Digits(l.effect)) FuzzFail("a digit out of 0..9");
    if (l.backgroundSlot < 0 || l.backgroundSlot > 4 || l.speakingSlot < 0 || l.speakingSlot > 5)
      FuzzFail("a slot out of its range");
  }

  // The scene before the race, for a few frames: Accel on every other frame.
  DefaultProfile();
  RaceSettings = RaceSettingsRecord{};
  CopyRaceKeys(ActiveKeyBindings, RaceSettings.raceKeys);
  RaceSettings.storyChapter = 1;
  RaceSettings.storyEpisode = 1;
  RaceResult = RaceUndecided;
  StorySceneInit();
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  for (int f = 0; f < 24 && StorySceneDone == 0; ++f) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), f % 2 == 0 ? accel : 0, 0, 0);
    UpdateInput();
    UpdateStoryText();
    UpdateStorySound();
    DrawStoryScene();
    PresentFrame();
    if (StoryPlayer.line < 0 || StoryPlayer.line > StoryPlayer.lastLine) FuzzFail("a line outside the script");
    if (!Ended(StoryPlayer.display, sizeof StoryPlayer.display)) FuzzFail("the display text is not ended");
  }
  StorySceneEnd();
  return 0;
}
