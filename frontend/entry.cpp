#include "frontend/entry.h"

#include <cstdio>
#include <cstring>

#include "foundation/button_guide.h"
#include "foundation/car_texts.h"
#include "foundation/cp932_text.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/car_select.h"
#include "platform/kit.h"

EntryState Entry;

namespace {

constexpr int kNameBytes = PlayerNameBytes - 1;  // 12

// ---- The car shop of the first start (caller mode 0). Every call into the
// shop is in this block.

// What the player chose in the shop, read by the closing step.
struct FirstCarChoice {
  int carId;
  int colour;
  int gearbox;
};
FirstCarChoice FirstCar = {0, 0, 0};

void OpenFirstCarShop() {
  CarSelectInit(CarSelectFirstStart);
  LoadCarSelectImages();
}

// One frame of the shop; true once a car is registered there and the shop
// has ended itself (everything it loaded is released by then).
bool StepFirstCarShop() {
  CarSelectStep();
  BookCarSelectSave();
  const CarSelectStateRecord& shop = CarSelectState;
  if (shop.selectState != CarSelectDone) return false;
  FirstCar = {ShopCarId(shop.makerTab, shop.carSlot), shop.colorChoice, shop.gearboxChoice};
  return true;
}

// ---- The screen.

void DrawLine(int x, int y, const char* text) {
  DrawTextFormattedWithFont(x, y, MakeScreenColor(255, 255, 255), Entry.font, "%s", text);
}

// A box from t to b that narrows to nothing and opens again while the box
// counter falls; true once it is open (its texts and keys count).
bool DrawBox(int t, int b) {
  const EntryState& e = Entry;
  DrawTextBox(e.width / 2 + e.boxCounter - 260, t, e.width / 2 - e.boxCounter + 260, b);
  return e.boxCounter <= 0;
}

bool TwoLineBox(const char* line1, int x1, const char* line2, int x2) {
  const EntryState& e = Entry;
  const int w = e.width, h = e.height;
  if (!DrawBox(h / 2 - 40, h / 2 + 70)) return false;
  DrawLine(w / 2 + x1, h / 2 - 20, line1);
  DrawLine(w / 2 + x2, h / 2 + 10, line2);
  return true;
}

void OpenNameEntry() {
  Entry.textInput = CreateTextInput(kNameBytes, 0, 0, 0, 0, 0);
  FocusTextInput(Entry.textInput);
}

// The name entry box with its prompt; true when the entry has ended.
bool NameEntryBox(const char* prompt, int promptX) {
  const EntryState& e = Entry;
  const int w = e.width, h = e.height;
  if (!DrawBox(h / 2 - 80, h / 2 + 50)) return false;
  DrawLine(w / 2 + promptX, h / 2 - 60, prompt);
  DrawTextFormattedWithFont(w / 2 - 60, h / 2 - 40, MakeScreenColor(255, 150, 150), e.font, "%s", "Enterで決定");
  DrawImeModeName(w / 2 - 55, h / 2 - 20);
  DrawTextInput(w / 2 - 60, h / 2, e.textInput);
  return GetTextInputState(e.textInput) != 0;
}

// The typed name into the zero-padded name buffer; the input goes.
void TakeName() {
  std::memset(Entry.name, 0, sizeof Entry.name);
  CopyTextInput(Entry.textInput, Entry.name);
  Entry.name[PlayerNameBytes - 1] = 0;
  DeleteTextInput(Entry.textInput);
  Entry.textInput = -1;
}

bool AccelPressed() { return ActionPressed(ActionAccel); }

// The closing Accel of either flow: the name, registered, both files.
void Register() {
  SetPlayerName(Entry.name);
  Profile.registered = 1;
  SaveProfileAndSystemRecord();  // a failure is logged and shown; the player stays registered
  Entry.newPlayerStep = 8;
  RequestMenuSound(SoundEngineStart);
  RequestMenuSound(SoundOk);
}

// The first car with the fixed values of a new player, in the colour and
// gearbox chosen in the shop; its plate type is kept.
void StoreFirstCar() {
  const int carId = FirstCar.carId;
  if (carId < 0 || carId >= GarageCarCount) return;
  CarDressUp dressUp{};
  dressUp.colorSlot = FirstCar.colour;
  dressUp.rearSpoiler = 1;
  dressUp.plateType = Profile.garage[carId].plateType;
  SetGarageCar(carId, dressUp, FirstCar.gearbox, 0, 0, 0, 0, 7);
}

bool OwnsAnyCar() {
  for (const GarageCar& car : Profile.garage) {
    if (car.owned != 0) return true;
  }
  return false;
}

}  // namespace

void FormatEntryGreeting(char (&out)[EntryGreetingBytes], const char* name) {
  char shown[PlayerNameBytes];
  CopyCp932Text(shown, sizeof shown, name, PlayerNameBytes);
  std::snprintf(out, sizeof out, "ようこそ%12sさん！", shown);
}

void EntryInit() {
  EntryState& e = Entry;
  e.width = Profile.screenWidth;
  e.height = Profile.screenHeight;
  e.boxCounter = 280;
  e.headerCounter = 280;
  e.newPlayerStep = 0;
  e.takeOverStep = 0;
  e.takeOverAlpha = 0;
  e.textInput = -1;
  std::memset(e.name, 0, sizeof e.name);
  e.font = CreateFontToHandle("MS ゴシック", 16, -1, 3, -1, -1, 0, -1);
  TipLineFont = e.font;
  e.takeOverPicture = -1;
  e.takeOverPicture = LoadPackImage("GameData\\Graph\\Menu\\Entry\\TakeOver.png", &e.takeOverPicture);
}

ScreenOutcome EntryFrame() {
  EntryState& e = Entry;
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  UpdateInput();
  DrawMenuBackdrop(e.width, e.height, 0, -1);
  DrawTipLine(e.width, e.height);
  StepNewPlayerFlow();
  StepTakeOverFlow();
  // The entry logo's bar in every step, the take-over's too.
  DrawHeaderBar(6, e.width, e.height, e.headerCounter);
  MenuSoundPlayer(MenuMusicMenu);
  PresentFrame();
  return Profile.registered != 0 || e.newPlayerStep > 8 ? ScreenDone : ScreenRunning;
}

void StepNewPlayerFlow() {
  EntryState& e = Entry;
  // The new-player flow waits while a take-over runs; the counters fall for both.
  if (e.takeOverStep == 0) {
    // A step that leaves at once passes to the next within the frame.
    if (e.newPlayerStep == 0 &&
        TwoLineBox("Marivelkaston Rの世界へようこそ！", -190, "まず初めに、貴方の名前を教えてください。", -190) &&
        AccelPressed()) {
      e.newPlayerStep = 1;
      e.boxCounter = 280;
      RequestMenuSound(SoundOk);
    }
    if (e.newPlayerStep == 1) {
      OpenNameEntry();
      e.newPlayerStep = 2;
    }
    if (e.newPlayerStep == 2 && NameEntryBox("名前を入力してください。(全角6文字まで)", -190)) e.newPlayerStep = 3;
    if (e.newPlayerStep == 3) {
      TakeName();
      e.boxCounter = 280;
      e.newPlayerStep = 4;
      RequestMenuSound(SoundOk);
    }
    if (e.newPlayerStep == 4) {
      char greeting[EntryGreetingBytes];
      FormatEntryGreeting(greeting, e.name);
      if (TwoLineBox(greeting, -130, "次に、マイカーを購入しましょう。", -150) && AccelPressed()) {
        e.newPlayerStep = 5;
        e.boxCounter = 280;
        e.headerCounter = 280;
        ReleaseModeLogo();
        LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\CARSELECT.png",
                     "GameData\\Graph\\Race\\ModeLogo\\SelectName\\CARSELECT_Effect.png", 0);
        RequestMenuSound(SoundOk);
      }
    }
    if (e.newPlayerStep == 5) {
      OpenFirstCarShop();
      e.newPlayerStep = 6;
    }
    if (e.newPlayerStep == 6 && StepFirstCarShop()) {
      e.boxCounter = 280;
      e.newPlayerStep = 7;
    }
    if (e.newPlayerStep == 7 &&
        TwoLineBox("これで準備は完了です。", -100, "それでは、最速の走り屋を目指し頑張りましょう！", -220) &&
        AccelPressed()) {
      StoreFirstCar();
      Register();
      e.boxCounter = 280;
    }
    if (e.newPlayerStep != 2) {
      if (e.newPlayerStep == 6) {
        ButtonGuideSelectDecideBack(e.height - 30);
      } else {
        ButtonGuideNext(e.height - 30);
      }
      ButtonGuideTick();
    }
  }
  if (e.boxCounter > 0) e.boxCounter -= 20;
  if (e.headerCounter > 0) e.headerCounter -= 20;
}

void StepTakeOverFlow() {
  EntryState& e = Entry;
  if (e.takeOverStep == 0) return;
  const int w = e.width, h = e.height;
  if (e.takeOverStep == 1) {
    SetDrawBlend(BlendAlpha, e.takeOverAlpha);
    DrawImageRotated(w / 2, h / 2, 1.0, 0.0, e.takeOverPicture, 1);
    SetDrawBlend(BlendNone, 255);
    if (e.boxCounter <= 0 && AccelPressed()) {
      ImportOldSave();
      e.takeOverStep = 2;
      e.boxCounter = 260;
      RequestMenuSound(SoundOk);
    }
  }
  if (e.takeOverStep == 2) {
    OpenNameEntry();
    e.takeOverStep = 3;
  }
  if (e.takeOverStep == 3 && NameEntryBox("新しい名前を入力してください。(全角6文字まで)", -220))
    e.takeOverStep = 4;
  if (e.takeOverStep == 4) {
    TakeName();
    RequestMenuSound(SoundOk);
    if (!OwnsAnyCar()) {
      // The old save brought no car: the greeting and the car shop of a new player follow.
      e.takeOverStep = 0;
      e.boxCounter = 280;
      e.newPlayerStep = 4;
      return;
    }
    e.boxCounter = 260;
    e.takeOverStep = 5;
  }
  if (e.takeOverStep == 5 &&
      TwoLineBox("これで準備は完了です。", -100, "それでは、最速の走り屋を目指し頑張りましょう！", -220) &&
      AccelPressed()) {
    Register();  // the imported save supplies the garage
    e.boxCounter = 260;
  }
  e.takeOverAlpha = e.takeOverAlpha + 20 > 255 ? 255 : e.takeOverAlpha + 20;
  if (e.newPlayerStep != 3) {
    ButtonGuideNext(h - 30);
    ButtonGuideTick();
  }
}
