/*
 * Renders number plates into the two views' render targets and runs the plate text entry. A view
 * is set up in a fixed order: its texts are copied in, ResetPlateView sets its colour and text
 * inputs, LoadPlateView creates its picture, target and fonts, MeasurePlateView stores the byte
 * lengths that RenderPlate uses for placing text, and FreePlateViewTools then drops everything but
 * the target. Plate texts are 15-byte fields that may lack their end zero, so every copy and draw
 * goes through PlateTextLength. PlateInputFrame moves view 0 through the entry steps and
 * re-renders its preview every frame.
 */
#include "foundation/number_plate.h"

#include <cstdio>
#include <cstring>

#include "foundation/image_registry.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "platform/kit.h"


// Every handle starts at -1, so the first delete and release calls skip it; the other fields match
// what ResetPlateView sets for plate type 0.
PlateView PlateViews[PlateViewCount] = {
    {-1, -1, -1, -1, -1, {-1, -1, -1, -1}, 0, 0, 256, 256, 280, {0, 100, 0}, {}, {}},
    {-1, -1, -1, -1, -1, {-1, -1, -1, -1}, 0, 0, 256, 256, 280, {0, 100, 0}, {}, {}},
};

char randomHiragana[PlateFieldBytes];
char randomSerial[PlateFieldBytes];

const char* const PlatePicturePaths[5] = {
    "GameData\\Graph\\Race\\NumberPlate\\number.png",
    "GameData\\Graph\\Race\\NumberPlate\\number2.png",
    "GameData\\Graph\\Race\\NumberPlate\\number3.png",
    "GameData\\Graph\\Race\\NumberPlate\\number4.png",
    "GameData\\Graph\\Race\\NumberPlate\\number5.png",
};

namespace {

// The hiragana of generated plates, each drawn with equal chance.
const char* const kPlateHiragana[29] = {
    "さ", "す", "せ", "そ", "た", "ち", "つ", "て", "と", "な",
    "に", "ぬ", "ね", "の", "は", "ひ", "ふ", "ほ", "ま", "み",
    "む", "め", "も", "や", "ゆ", "ら", "り", "る", "ろ",
};

// A byte in these ranges starts a two-byte CP932 character, so the byte after it belongs to the
// same character.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

}  // namespace

int PlateTextLength(const char* text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (n < PlateTextMaxBytes && text[n] != 0) {
    if (IsLeadByte(static_cast<unsigned char>(text[n]))) {
      // A lead byte whose second byte would pass the 14-byte limit, or is the end zero, is left
      // out; e.g. 13 single bytes followed by a lead byte measure 13.
      if (n + 2 > PlateTextMaxBytes || text[n + 1] == 0) break;
      n += 2;
    } else {
      n += 1;
    }
  }
  return n;
}

void CopyPlateText(char* field, const char* text) {
  const int n = PlateTextLength(text);
  // A null or empty text gives n = 0, so the field ends up all zeros.
  if (n > 0) std::memmove(field, text, n);
  // Zero-filling the rest of the field means the result always has an end zero, at index n of at
  // most 14.
  std::memset(field + n, 0, PlateFieldBytes - n);
}

char* FormatPlateField(char* field, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(field, PlateFieldBytes, format, args);
  va_end(args);
  return field;
}

void FormatRandomPlate(const int digits[5], int r) {
  FormatPlateField(randomSerial, "%d%d-%d%d%d", digits[0], digits[1], digits[2], digits[3],
                   digits[4]);
  // The draw 0..86 maps onto the 29 hiragana at three draws each; e.g. r = 86 gives 28, the last
  // one, and the clamps hold any draw outside that range to the ends.
  int index = r / 3;
  if (index < 0) index = 0;
  if (index > 28) index = 28;
  CopyPlateText(randomHiragana, kPlateHiragana[index]);
}

void GenerateRandomPlate() {
  int digits[5];
  // Adding 1 keeps the first serial digit from being the draw's lowest value, 0.
  digits[0] = GetRandomUpTo(8) + 1;
  for (int i = 1; i < 5; ++i) digits[i] = GetRandomUpTo(9);
  const int r = GetRandomUpTo(86);
  FormatRandomPlate(digits, r);
}

// ---- plate views ----------------------------------------------------------------

namespace {

// R, G, B text colour by plate type 0..4.
constexpr int kPlateTextColors[5][3] = {
    {0, 100, 0}, {170, 170, 170}, {0, 0, 0}, {255, 255, 0}, {0, 0, 0},
};

const char* const kPlateFontName = "MS ゴシック";

// Null for a view outside 0..1, which every public view function treats as "do nothing".
PlateView* ViewAt(int view) {
  return (view >= 0 && view < PlateViewCount) ? &PlateViews[view] : nullptr;
}

// Setting the slot back to -1 makes a second delete of the same slot a no-op.
void DeleteSlot(int* slot) {
  if (*slot != -1) DeleteHandle(*slot);
  *slot = -1;
}

// 10 bytes, Esc not cancelling, any characters, no new lines.
int CreatePlateTextInput() { return CreateTextInput(PlateInputBytes, 0, 0, 0, 0, 0); }

void DeleteTextInputs(PlateView& v) {
  for (int& input : v.textInputs) {
    if (input != -1) DeleteTextInput(input);
    input = -1;
  }
}

void DeleteFonts(PlateView& v) {
  DeleteSlot(&v.labelFont);
  DeleteSlot(&v.smallFont);
  DeleteSlot(&v.serialFont);
}

// Also when the picture was missing from the pack: its registry entry goes.
void ReleasePlatePicture(PlateView& v) { ReleaseImageSlot(&v.platePicture); }

// k selects the field in the order 0 place name, 1 class number, 2 hiragana; any other k gives the
// serial.
char* PlateText(NumberPlate& p, int k) {
  switch (k) {
    case 0: return p.placeName;
    case 1: return p.classNumber;
    case 2: return p.hiragana;
    default: return p.serial;
  }
}

const char* PlateText(const NumberPlate& p, int k) {
  return PlateText(const_cast<NumberPlate&>(p), k);
}

// Draws a plate text through "%s" only, never more than its field holds.
void DrawPlateText(int x, int y, int colour, int font, const char* text) {
  // The local copy always ends in a zero, even when the field holds 15 bytes without one.
  char shown[PlateFieldBytes];
  CopyPlateText(shown, text);
  DrawTextFormattedWithFont(x, y, colour, font, "%s", shown);
}

}  // namespace

void ResetPlateView(int view) {
  PlateView* v = ViewAt(view);
  if (v == nullptr) return;
  v->inputStep = 0;
  for (int& n : v->lengths) n = 0;
  v->width = 256;
  v->height = 256;
  v->boxSlide = 280;
  // A plate type outside 0..4 keeps the colour the view already had.
  if (v->plateType >= 0 && v->plateType <= 4) {
    for (int c = 0; c < 3; ++c) v->textColor[c] = kPlateTextColors[v->plateType][c];
  }
  // The old inputs go first, so a view never holds more than its four.
  DeleteTextInputs(*v);
  for (int& input : v->textInputs) input = CreatePlateTextInput();
}

void LoadPlateView(int view) {
  PlateView* v = ViewAt(view);
  if (v == nullptr) return;
  ReleasePlatePicture(*v);
  if (v->plateType >= 0 && v->plateType <= 4) {
    v->platePicture = LoadPackImage(PlatePicturePaths[v->plateType], &v->platePicture);
  }
  DeleteSlot(&v->renderTarget);
  // The size comes from ResetPlateView, which therefore has to run before this.
  v->renderTarget = CreateRenderTargetImage(v->width, v->height, 0);
  DeleteFonts(*v);
  v->labelFont = CreateFontToHandle(kPlateFontName, -1, -1, FontTypeEdge | FontTypeAntialias);
  v->smallFont = CreateFontToHandle(kPlateFontName, 32, -1, FontTypeAntialias);
  v->serialFont = CreateFontToHandle(kPlateFontName, 70, -1, FontTypeAntialias);
}

void MeasurePlateView(int view) {
  PlateView* v = ViewAt(view);
  if (v == nullptr) return;
  // These lengths position the class number and the serial in RenderPlate.
  for (int k = 0; k < 4; ++k) v->lengths[k] = PlateTextLength(PlateText(v->plate, k));
}

void RenderPlate(int view) {
  PlateView* v = ViewAt(view);
  // Without a target the draws would land on the screen.
  if (v == nullptr || v->renderTarget == -1) return;
  const int cx = v->width / 2;
  const int cy = v->height / 2;
  SetDrawTarget(v->renderTarget);
  // Clearing first keeps the previous plate from showing through.
  ClearDrawTarget();
  DrawImageRotated(cx, cy, 1.0, 0.0, v->platePicture, 0);
  const int colour = MakeScreenColor(v->textColor[0], v->textColor[1], v->textColor[2]);
  DrawPlateText(cx - 80, cy - 65, colour, v->smallFont, v->plate.placeName);
  const int classLength = v->lengths[1];
  // The class number moves right by 20 / length pixels: one character gives cx + 40, two cx + 30,
  // three cx + 26; the guard avoids dividing by zero.
  const int classX = classLength > 0 ? cx + 20 + 20 / classLength : cx + 20;
  DrawPlateText(classX, cy - 65, colour, v->smallFont, v->plate.classNumber);
  DrawPlateText(cx - 130, cy, colour, v->smallFont, v->plate.hiragana);
  // The serial's start moves left by 10 pixels for each byte, e.g. "12-345" (6 bytes) starts at cx
  // - 100.
  DrawPlateText(cx - 10 * v->lengths[3] - 40, cy - 20, colour, v->serialFont, v->plate.serial);
  // Switching back is needed, or every later draw of the frame would land on the plate.
  SetDrawTarget(DrawTargetBackBuffer);
}

void RefreshPlatePreview() {
  MeasurePlateView(0);
  RenderPlate(0);
}

void FreePlateViewTools() {
  for (PlateView& v : PlateViews) {
    ReleasePlatePicture(v);
    DeleteFonts(v);
    DeleteTextInputs(v);
  }
}

void ReleasePlateViews() {
  FreePlateViewTools();
  // Deleting the render targets is left to this function alone, because the targets carry the
  // finished plates.
  for (PlateView& v : PlateViews) DeleteSlot(&v.renderTarget);
}

namespace {

void SetUpView(int view, int plateType, const NumberPlate& plate) {
  PlateView& v = PlateViews[view];
  v.plateType = plateType;
  // Copying through CopyPlateText cuts each source field to 14 bytes at a character boundary; the
  // later steps then run in the order their inputs require.
  for (int k = 0; k < 4; ++k) CopyPlateText(PlateText(v.plate, k), PlateText(plate, k));
  ResetPlateView(view);
  LoadPlateView(view);
  MeasurePlateView(view);
  RenderPlate(view);
}

}  // namespace

void SetUpRacePlates(const int* playbackTypes, const NumberPlate* playbackPlates) {
  // A playback needs both arrays, each read at indices 0 and 1.
  if (playbackTypes != nullptr && playbackPlates != nullptr) {
    SetUpView(0, playbackTypes[0], playbackPlates[0]);
    SetUpView(1, playbackTypes[1], playbackPlates[1]);
  } else {
    int car = Profile.selectedCar;
    // A selected car out of range falls back to garage car 0.
    if (car < 0 || car >= GarageCarCount) car = 0;
    SetUpView(0, Profile.garage[car].plateType, Profile.garage[car].plate);
    SetUpView(1, OpponentCar.plateType, OpponentCar.plate);
  }
  // The fonts, inputs and pictures are only needed for rendering, so they go right after it.
  FreePlateViewTools();
}

void PreviewCarPlate(int carId) {
  // An out-of-range car leaves view 0 as it was.
  if (carId < 0 || carId >= GarageCarCount) return;
  SetUpView(0, Profile.garage[carId].plateType, Profile.garage[carId].plate);
  FreePlateViewTools();
}

void PlateInputFrame(int screenWidth, int screenHeight) {
  static const char* const kPrompts[4] = {"地名入力", "分類番号入力", "ひらがな入力",
                                          "一連指定番号入力"};
  PlateView& v = PlateViews[0];
  const int cx = screenWidth / 2;
  const int cy = screenHeight / 2;
  if (v.inputStep == 0) {
    // Step 0 clears both views, including view 1's render target, before rebuilding view 0.
    ReleasePlateViews();
    ResetPlateView(0);
    LoadPlateView(0);
    // Each text starts as a single space.
    for (int k = 0; k < 4; ++k) CopyPlateText(PlateText(v.plate, k), " ");
    FocusTextInput(v.textInputs[0]);
    v.inputStep = 1;
  } else if (v.inputStep >= 1 && v.inputStep <= 4) {
    const int k = v.inputStep - 1;
    DrawTextBox(cx - 260 + v.boxSlide, cy - 40, cx + 260 - v.boxSlide, cy + 50);
    // The box narrows by 20 pixels a frame, opening fully from 280 in 14 frames.
    if (v.boxSlide > 0) v.boxSlide -= 20;
    DrawTextFormattedWithFont(cx - 190, cy - 20, MakeScreenColor(255, 255, 255), v.labelFont,
                              "%s", kPrompts[k]);
    DrawTextFormattedWithFont(v.inputStep == 4 ? cx - 30 : cx - 60, cy - 20,
                              MakeScreenColor(255, 150, 150), v.labelFont, "%s", "Enterで決定");
    DrawImeModeName(cx - 60, cy);
    DrawTextInput(cx - 60, cy + 20, v.textInputs[k]);
    // Only Enter ends a step (the inputs never end on Esc); a lost input
    // counts as ended.
    if (GetTextInputState(v.textInputs[k]) != 0) {
      SoundRequestFlags[SoundOk] = 1;
      // The buffer exceeds the field by the input limit and starts zeroed, so the typed text
      // always ends in a zero.
      char typed[PlateFieldBytes + PlateInputBytes] = {};
      // When the text cannot be read, the field gets a single space.
      if (CopyTextInput(v.textInputs[k], typed) == 0) {
        CopyPlateText(PlateText(v.plate, k), typed);
      } else {
        CopyPlateText(PlateText(v.plate, k), " ");
      }
      v.boxSlide = 280;
      // After the fourth text (k = 3) there is no further input to focus.
      if (k < 3) FocusTextInput(v.textInputs[k + 1]);
      ++v.inputStep;
    }
  } else if (v.inputStep == 5) {
    // The last step only measures the texts and marks the entry as done; the preview is still
    // rendered every frame after it.
    MeasurePlateView(0);
    v.inputStep = PlateInputDone;
  }
  RefreshPlatePreview();
}
