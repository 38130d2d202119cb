// The speed and rev meter of the race HUD in its three designs, with the
// boost and drift meters beside it.
//
// The needles, the rev gauge, the trail, the shift lights and the rev zone
// are stepped by the race frame (race/rev_meter.h) whether or not anything is
// drawn; MeterDraw and MeterDigitsDraw only read them. The two small meters
// (RaceMeter with BoostMeter and DriftMeter, one static object each) are
// stepped by the race sounds (StepRaceMeters) and drawn by MeterDraw.
//
// Pictures ("GameData\Graph\Race\Meter\..."): MeterLoad at every round start,
// MeterRelease after every round. A design outside 0..2 loads no meter
// pictures and draws nothing; a face number or variant outside its range
// leaves its slot empty (nothing drawn for it).
#pragma once

#include <cstdint>

// The base of the two small needle gauges. Its own operations do nothing;
// GetValue returns 0 and Configure does nothing in every class (nothing calls
// them).
class RaceMeter {
 public:
  // Stores the mode (0 off, 1 shown and working) and the hidden flag.
  virtual void Init(int mode, int hidden);
  // Unless hidden: the base, face and pointer pictures.
  virtual void LoadGraphics() {}
  // The round's defaults (mode 0 zeroes the values; mode 1 and not hidden
  // sets the class's starting values). shownAngle is never reset.
  virtual void Reset() {}
  // Releases the three pictures (slots back to -1) and sets `released`.
  virtual void ReleaseGraphics();
  virtual double GetValue() { return 0.0; }
  virtual void Configure(int, int) {}

  // The meter centred on (x, y) (mode 1 and not hidden): base at scale 0.3,
  // face in white (colour mode 0), tinted (255, 200, 0) (1) or in the
  // brightness already set (other values), pointer about (160, 150).
  void Draw(int x, int y, int colourMode) const;

  uint8_t released = 0;
  int mode = 0;
  int hidden = 0;
  int baseImage = -1, faceImage = -1, pointerImage = -1;
  double targetAngle = 0;  // radians
  double shownAngle = 0;   // radians; carries over between rounds
  double value = 0;        // degrees of needle travel

 protected:
  void LoadPictures(const char* base, const char* face, const char* pointer);
  // shownAngle eases a 3.5th of the way toward targetAngle; the trail entry.
  void Ease(double (&history)[10], int& index);
};

class BoostMeter : public RaceMeter {
 public:
  void LoadGraphics() override;
  void Reset() override;
  // Climbs 16 per frame while the accelerator is held (hold > 0) up to the
  // ceiling basis / 1000 x 90 + 137 (at most 242), falls 16 otherwise.
  void Update(int phase, int accelHold, int boostBasis);

  double startAngle = 0;  // degrees
  double maxValue = 0;
  double angleHistory[10] = {};
  int historyIndex = 0;
};

class DriftMeter : public RaceMeter {
 public:
  void LoadGraphics() override;
  void Reset() override;
  // Swings toward the side of the drift by its stage (1: 135, 2: 90, 3: 43,
  // on the no-boost ground 24), 8 degrees per frame.
  void Update(int phase, int accelHold, int leftState, int rightState, uint8_t zoneFlag, int driftStage);

  double stepSmall = 0, stepMedium = 0, stepLarge = 0;
  double angleHistory[10] = {};
  int historyIndex = 0;
};

extern BoostMeter MainBoostMeter;
extern DriftMeter MainDriftMeter;

// The meter's picture slots (-1 empty) and the design and variant loaded.
struct MeterPictures {
  int base = -1, face = -1, revBar = -1, pointer = -1, extra = -1;
  int atBadge = -1, mtBadge = -1;
  int settingBadge = -1, settingBase = -1;
  int design = -1, variant = 0;
};

extern MeterPictures MeterImages;

// At every round start: Init (and LoadGraphics) of both small meters with
// the four meter flags (boost mode, boost hidden, drift mode, drift hidden),
// then the pictures of the design, variant and face number, the gear and
// setting badges (by RaceSettings.handlingSetting); in design 1 with variant
// 0 or 3 the face is inverted in place.
void MeterLoad(int meterVariant, int carId, int meterFaceKind, int meterDesign, const int meterFlags[4]);
// Starts decoding the pictures MeterLoad with the same arguments loads, in the
// background (PrefetchPackImage), so that the load at the round start finds
// them decoded.
void MeterPrefetch(int meterVariant, int meterFaceKind, int meterDesign, const int meterFlags[4]);
// At every round start (from the HUD set-up): the rev-meter logic's reset
// and both small meters' Reset.
void MeterInit();
// One frame of the meter at the screen corner (x, y) by the design, in the
// colour mode (1 while the headlights are on).
void MeterDraw(int x, int y, int colourMode);
// Gear, speed (truncated), the AT or MT badge and, with the setting flag 1,
// the handling-setting badge.
void MeterDigitsDraw(int x, int y, float speed, int gear, int transmission, int settingFlag);
// Releases the meter pictures and both small meters' graphics.
void MeterRelease();

// The small meters' step of the frame (from the race sounds, after the
// needles): the player car's accelerator, boost basis and drift words.
void StepRaceMeters();
