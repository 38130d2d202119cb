// RGBA canvases, coverage masks, text through FreeType, PNG and JPEG output:
// the drawing floor of the demo-data generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

// "RRGGBB" or "RRGGBBAA"; anything else gives the fallback.
Rgba ParseColour(const std::string& hex, Rgba fallback);
Rgba Mix(Rgba a, Rgba b, float t);
Rgba WithAlpha(Rgba c, float a);

// The bounds of the visible ink of one line of text drawn onto a picture,
// in its pixels: [x0, x1) x [y0, y1).
struct InkBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Image {
  int w = 0, h = 0;
  std::vector<Rgba> px;
  // Every line of text drawn onto this picture (DrawTextLine and
  // DrawTextLineLeft record it), and any other mark a kind adds because it
  // must stay in sight (a face); WritePng keeps the list in the file.
  std::vector<InkBox> captions;
  Image() = default;
  Image(int width, int height) : w(width), h(height), px(size_t(width) * height) {}
  Rgba& at(int x, int y) { return px[size_t(y) * w + x]; }
  // Source-over blend of c with coverage cov (0..1) into pixel (x, y).
  void Blend(int x, int y, Rgba c, float cov);
};

struct Mask {
  int w = 0, h = 0;
  std::vector<float> v;
  Mask() = default;
  Mask(int width, int height) : w(width), h(height), v(size_t(width) * height, 0.f) {}
  float get(int x, int y) const {
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0.f : v[size_t(y) * w + x];
  }
  float& at(int x, int y) { return v[size_t(y) * w + x]; }
};

Mask Dilate(const Mask& m, int radius);       // grows a mask by a disc of radius
Mask Blur(const Mask& m, int radius);         // three box passes, same size
Mask Pad(const Mask& m, int border);          // adds an empty border
// Paints a mask at (x, y) (its top-left corner): colour from top to bottom
// runs from c1 to c2 over the mask's height.
void PaintMask(Image& img, const Mask& m, int x, int y, Rgba c1, Rgba c2, float opacity = 1.f);

// Shapes with antialiased edges.
void FillVertical(Image& img, Rgba top, Rgba bottom);
void FillRoundRect(Image& img, float x0, float y0, float x1, float y1, float radius, Rgba top,
                   Rgba bottom);
void StrokeRoundRect(Image& img, float x0, float y0, float x1, float y1, float radius,
                     float width, Rgba c);
void FillPolygon(Image& img, const std::vector<float>& xy, Rgba c);
void StrokeLine(Image& img, float x0, float y0, float x1, float y1, float width, Rgba c);
void FillDisc(Image& img, float cx, float cy, float radius, Rgba c);

// One FreeType face per generator thread (FreeType libraries are not shared
// between threads).
class Font {
 public:
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  bool ok() const { return face_ != nullptr; }
  // Renders one line of UTF-8 text at the pixel size into a mask exactly one
  // line high (ascender to descender) and as wide as the advances.
  Mask Line(const std::string& utf8, int pixelSize);

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

struct TextStyle {
  int size = 32;          // wanted pixel size (made smaller to fit)
  Rgba fill{1, 1, 1, 1};  // top of the letters
  Rgba fill2{1, 1, 1, 1}; // bottom of the letters
  Rgba edge{0, 0, 0, 1};
  int edgeWidth = 2;      // 0 = no edge
  int glow = 0;           // > 0: blurred glow of this radius instead of letters
  float slant = 0.f;      // horizontal shear (italic look), pixels per pixel
  int bold = 0;           // thickens the letters by this many pixels
};

// Draws one line centred on (cx, cy), shrunk so that it fits maxWidth and
// maxHeight. Returns the drawn width.
int DrawTextLine(Image& img, Font& font, const std::string& utf8, float cx, float cy,
                 int maxWidth, int maxHeight, const TextStyle& style);
// The same, left-aligned at x.
int DrawTextLineLeft(Image& img, Font& font, const std::string& utf8, float x, float cy,
                     int maxWidth, int maxHeight, const TextStyle& style);

// A picture with captions carries their ink boxes in a text chunk named
// kCaptionChunkKey: "x0 y0 x1 y1" per caption, separated by ';'. The game
// skips the chunk; the data tests read it to keep printed numbers clear of
// the captions beneath them.
inline constexpr const char* kCaptionChunkKey = "MVKR captions";
bool WritePng(const std::string& path, const Image& img);
bool WriteJpeg(const std::string& path, const Image& img, int quality);
