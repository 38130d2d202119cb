// Number plates: two plate views that render a NumberPlate into a 256 x 256
// picture used as the car's plate texture (view 0 the player's car, view 1
// the opponent's), the dress-up shop's four-step plate text entry, and the
// random plate generator.
#pragma once

#include <cstdarg>

#include "foundation/profile.h"

constexpr int PlateViewCount = 2;
constexpr int PlateTextMaxBytes = PlateFieldBytes - 1;  // at most 14 bytes are drawn
constexpr int PlateInputBytes = 10;                     // text entry limit (CP932 bytes)
constexpr int PlateInputDone = 6;                       // inputStep when the entry is over

struct PlateView {
  int renderTarget;    // the 256 x 256 plate picture (no alpha); -1 none
  int platePicture;    // plate background, through the image registry; -1 none
  int labelFont;       // "MS ゴシック", default size, edged and antialiased
  int smallFont;       // size 32, antialiased
  int serialFont;      // size 70, antialiased
  int textInputs[4];   // place name, class number, hiragana, serial
  int inputStep;       // 0..6, the step of the plate text entry
  int plateType;       // 0..4
  int width, height;   // 256, 256
  int boxSlide;        // opening animation of the entry box (280 at reset)
  int textColor[3];    // R, G, B
  NumberPlate plate;
  int lengths[4];      // byte lengths of the four plate texts
};

extern PlateView PlateViews[PlateViewCount];

// Results of GenerateRandomPlate (CP932, zero-ended).
extern char randomHiragana[PlateFieldBytes];
extern char randomSerial[PlateFieldBytes];

// Plate pictures by plate type 0..4.
extern const char* const PlatePicturePaths[5];

// inputStep 0, lengths 0, size 256 x 256, boxSlide 280, the text colour of
// the plate type (another type keeps it) and four new text inputs (the old
// ones are deleted first).
void ResetPlateView(int view);
// The plate picture of the plate type (none for another type), a new render
// target (the view's previous one is deleted first) and the three fonts.
void LoadPlateView(int view);
// Measures the view's four plate texts into `lengths`.
void MeasurePlateView(int view);
// Draws the plate into the view's render target, then targets the back buffer.
void RenderPlate(int view);
// Measures view 0 and renders it.
void RefreshPlatePreview();
// Releases both views' plate pictures, fonts and text inputs; the render
// targets stay (they carry the rendered plates).
void FreePlateViewTools();
// Frees the tools and deletes both render targets.
void ReleasePlateViews();
// Race set-up of both views: view 0 from the selected car's GarageCar, view 1
// from the OpponentCar; in a playback (both arguments given) from the two
// replay records' plate types and plates. Then frees the tools.
void SetUpRacePlates(const int* playbackTypes = nullptr,
                     const NumberPlate* playbackPlates = nullptr);
// Renders the plate of the player's car `carId` into view 0.
void PreviewCarPlate(int carId);
// One frame of the dress-up shop's plate text entry; inputStep 6 = done.
void PlateInputFrame(int screenWidth, int screenHeight);

// Draws a random hiragana and serial ("%d%d-%d%d%d", first digit 1..9) into
// randomHiragana and randomSerial.
void GenerateRandomPlate();
// The plate of five serial digits and the hiragana draw r (0..86; the
// hiragana is number r / 3 of 29) into randomSerial and randomHiragana.
void FormatRandomPlate(const int digits[5], int r);
// vsnprintf into a 15-byte plate field (truncating). Returns the field.
char* FormatPlateField(char* field, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Byte length of a plate text that may lack its end zero: at most 14, never
// ending inside a double-byte character.
int PlateTextLength(const char* text);
// Copies a plate text (which may lack its end zero) into a 15-byte field,
// cut at a character boundary and zero-filled.
void CopyPlateText(char* field, const char* text);
