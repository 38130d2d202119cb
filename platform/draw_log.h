// The frame's draw list.
//
// Every 2D and 3D draw operation appends one record; `PresentFrame` closes
// the list. With a window, the renderer plays the closed list in order into
// the back buffer. Headless, nothing is rendered and the list is kept so a
// test can read what each frame drew. Either way the game code runs all of
// its drawing code.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class DrawOp : int {
  SetTarget,      // the draw target changed (handle = target image, -2 back buffer)
  Clear,          // ClearDrawTarget
  Image,          // any 2D picture draw (rotated, stretched, about a point, ...)
  CircularGauge,  // DrawImageCircularGauge
  Box,            // DrawBoxArea
  Text,           // DrawTextFormatted / DrawTextFormattedWithFont
  TextInput,      // DrawTextInput
  ImeModeName,    // DrawImeModeName
  Filter,         // ApplyImageFilter / ApplyImageFilterTo
  MaskRelease,    // ReleaseMaskScreen
  Model,          // DrawWholeModel / DrawModelFrame / DrawModelMesh
  Triangles,      // DrawIndexedTriangles3D
  Billboard,      // DrawImageBillboard
  Other
};

struct DrawRecord {
  DrawOp op = DrawOp::Other;
  const char* name = "";  // the kit operation, e.g. "DrawImageRotated"
  int target = -2;        // the draw target at the time of the draw
  int handle = -1;        // image, model or font handle drawn

  // 2D geometry: the four corners on the target, in the order
  // top-left, top-right, bottom-right, bottom-left of the source picture.
  float x[4] = {0, 0, 0, 0};
  float y[4] = {0, 0, 0, 0};
  // The source rectangle inside the decoded picture and the picture itself.
  int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
  int imageW = 0, imageH = 0;
  int parent = -1;                 // parent picture of a tile or sub-image
  const void* source = nullptr;    // the encoded bytes the picture came from
  int sourceSize = 0;

  // Global draw state at the time of the draw.
  int blend = 0;     // 0 none, 1 alpha, 2 add, 3 subtract
  int factor = 255;  // clamped 0..255
  int brightR = 255, brightG = 255, brightB = 255;  // clamped 0..255
  int filter = 1;    // 0 nearest, 1 bilinear
  bool transparent = false;
  bool mirror = false;
  // The clip circle on the target (SetDrawClipCircle): a 2D draw shows only
  // inside it. Radius 0: no clip.
  int clipX = 0, clipY = 0, clipRadius = 0;

  // Boxes and text.
  unsigned colour = 0;  // MakeScreenColor value
  bool fill = false;
  std::string_view text;  // CP932 bytes as the game passed them (held by the detail)
  std::string textUtf8;   // the same text converted; headless only (tests read it)
  int font = -1;
  int width = 0;         // measured width in pixels

  // Kind-specific payload (3D state, gauge angles, filter parameters, ...).
  std::shared_ptr<const void> detail;
};

struct DrawFrame {
  int index = 0;   // number of presents before this one
  int timeMs = 0;  // kit clock at the present
  std::vector<DrawRecord> records;
};

// Appends a record to the frame being built.
void KitDrawLogAppend(DrawRecord record);

// The records of the frame being built (not yet presented).
std::vector<DrawRecord>& KitDrawLogCurrent();

// Closes the frame being built; called by PresentFrame. The closed frame is
// handed to the renderer (with a window) and kept for tests (headless). The
// list of the frame before it is emptied and built on again, keeping its
// capacity.
void KitDrawLogClose(int frameIndex, int timeMs);

// The last closed frame, or null before the first present.
const DrawFrame* KitDrawLogLastFrame();

// Closed frames kept for tests: the most recent `KitDrawLogKeepFrames()`
// frames, oldest first. 0 (the default) keeps only the last one.
void KitDrawLogSetKeepFrames(int count);
const std::vector<DrawFrame>& KitDrawLogKeptFrames();
void KitDrawLogClear();
