/*
 * Resets the program's global state in place, so the next whole-program run in the same process
 * starts as a fresh one does. The course select comes back from kStartCourseSelect, a copy taken
 * at load. The other records return to their value-initialised forms.
 */
#include "tests/support/program_fixture.h"

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "foundation/save_file.h"
#include "frontend/arcade.h"
#include "frontend/course_select.h"
#include "frontend/entry.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "game/program.h"
#include "garage/tuning_shop.h"
#include "platform/headless.h"
#include "race/race_frame.h"
#include "race_view/after_race_menu.h"
#include "race_view/result_pages.h"

namespace {

// The course select's cursors as the program starts with them (constant
// data, so copied before any test runs).
const CourseSelectState kStartCourseSelect = CourseSelect;

}  // namespace

void ResetProgramState() {
  KitSetHeadless(true);
  KitHeadlessFullReset();
  // Each pack is closed and its opened flag cleared, so the next lookup opens it again from the
  // current working folder.
  for (ResourcePack* pack : {&ImagePack, &ModelPack, &SoundPack}) {
    pack->Close();
    pack->opened = false;
  }
  ClearImageRegistry();
  ResetSaveFileState();
  OuterLoop = DefaultOuterLoop;
  FramePacer = FramePacerState{};
  Input = KeyHoldCounters{};
  Caution = CautionState{};
  Title = TitleState{};
  TitleLogo = TitleLogoState{};
  MainMenu = MainMenuState{};
  Entry = EntryState{};
  CourseSelect = kStartCourseSelect;
  ArcadeRun = ArcadeRunState{};
  ResultPageState = ResultPageStateRecord{};
  ResultMenu = ResultMenuStateRecord{};
  TuningShopState = TuningShopStateRecord{};
  AfterRaceAction = 0;
  RivalRecord = RivalRecordData{};
  OpponentCar = OpponentCarRecord{};
}
