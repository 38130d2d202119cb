// Fonts and text drawing.
//
// Text is CP932 bytes everywhere in the game; the kit converts it when it
// draws. (x, y) is the top-left of the text; '\n' starts a new line at x.
#pragma once

#include <string>

// Font type bits.
enum {
  FontTypeEdge = 1,       // a black outline under the glyphs
  FontTypeAntialias = 2,  // smooth glyphs (without it: one-bit glyphs)
};

// `name` (CP932) picks the face: a font installed from memory whose family
// matches ("MS ゴシック" = "ＭＳ ゴシック" = "MS Gothic"), else the first
// installed one, else a Japanese system font. `size` is the pixel height of the
// em (-1: 16); `thickness` 7 or more emboldens; `edgeSize` -1 is 1 pixel;
// `italic` is ignored. A handle, or -1.
int CreateFontToHandle(const char* name, int size, int thickness, int type, int charset = -1,
                       int edgeSize = -1, int italic = 0, int handle = -1);

// printf over bytes into a 1 KiB buffer, then drawn in `colour`
// (MakeScreenColor) with the current blend and brightness. 0, or -1 for a bad font.
int DrawTextFormattedWithFont(int x, int y, int colour, int font, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The same with the kit's default font ("MS ゴシック", 16, antialiased).
int DrawTextFormatted(int x, int y, int colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Width in pixels of `byteLength` bytes of `text` (the widest line): the sum of
// the glyph advances, as drawn. A negative `byteLength` measures up to the
// terminator; a length that ends inside a double-byte character leaves that
// character out. -1 for a bad font.
int MeasureTextWidth(const char* text, int byteLength, int font);

// Deletes every font handle (the kit's default font survives).
int ResetAllFonts();

// ---- kit-internal ---------------------------------------------------------------

// Installs a font file (TrueType or a collection) from memory; the bytes are
// copied. Fonts created afterwards may use it. 0, or -1 when FreeType refuses it.
int KitFontRegisterMemory(const void* data, int size);
// Forgets the installed fonts (tests).
void KitFontForgetRegistered();

// CP932 <-> UTF-8 for the kit's edges (window caption, text entry, fonts).
// Invalid CP932 bytes become U+FFFD, a trailing lone lead byte is dropped;
// UTF-8 characters without a CP932 form become '?'.
std::string KitCp932ToUtf8(const char* bytes, int length);
std::string KitUtf8ToCp932(const std::string& utf8);
