// Picture files in the variants image tools write, made byte by byte here
// (or encoded here through libpng and libjpeg), one table row per variant.
#include <gtest/gtest.h>

#include <png.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/draw2d.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "tests/platform/byte_writer_helpers.h"
#include "tests/support/picture_fixtures.h"

namespace {

using mvkr_test::Put16;
using mvkr_test::Put32;

// Rows of pixel values (top row first) packed at `bpp` bits, each row padded
// to `align` bytes, stored bottom-up unless `topDown`.
std::string PackRows(const std::vector<std::vector<uint32_t>>& rows, int bpp, bool topDown, int align = 4) {
  // Each output row is built in `bytes` and then padded, so every row starts on an `align`-byte
  // boundary; with the default of 4, a 3-pixel 24-bit row of 9 bytes grows to 12.
  std::string out;
  for (size_t r = 0; r < rows.size(); ++r) {
    // Bottom-up storage walks the given rows backwards, so for rows {A, B} row B is written first
    // and A last, as BMP keeps them unless `topDown`.
    const std::vector<uint32_t>& row = rows[topDown ? r : rows.size() - 1 - r];
    std::string bytes;
    if (bpp < 8) {
      // Sub-byte depths round the row up to whole bytes, e.g. 3 pixels at 1 bit take (3 + 7) / 8 =
      // 1 byte.
      bytes.assign((row.size() * bpp + 7) / 8, '\0');
      for (size_t x = 0; x < row.size(); ++x) {
        size_t bit = x * bpp;
        // The first pixel goes into the most significant bits: at 1 bit the row {1, 0, 1} becomes
        // 0b10100000, and at 4 bits pixel 0 shifts by 4 and pixel 1 by 0.
        bytes[bit / 8] = static_cast<char>(bytes[bit / 8] | (row[x] << (8 - bpp - bit % 8)));
      }
    } else {
      // Wider depths write each value low byte first, so 0x102030 at 24 bits is stored 30 20 10,
      // i.e. blue, green, red.
      for (uint32_t v : row)
        for (int k = 0; k < bpp / 8; ++k) bytes += static_cast<char>((v >> (8 * k)) & 255);
    }
    while (bytes.size() % align) bytes += '\0';
    out += bytes;
  }
  return out;
}

// Builds a whole BMP file from the header variant, size, depth, compression, palette, bit masks
// and already packed pixel bytes; the variant decides the header layout and how palette entries
// are written.
struct Bmp {
  int header = 40;  // 12 OS/2 1.x, 40 Windows, 64 OS/2 2.x, 124 V5
  // `compression` holds the BMP method number: 0 for plain rows, 1 for 8-bit run-length, 2 for
  // 4-bit run-length and 3 for bit fields.
  int w = 0, h = 0, bpp = 24, compression = 0;
  bool topDown = false;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  std::vector<uint32_t> masks;    // bit fields: red, green, blue (, alpha)
  std::string pixels;
  std::string Bytes() const {
    std::string head;
    if (header == 12) {
      // The 12-byte header keeps width and height as 16-bit fields and has no compression, size or
      // palette-count fields.
      Put32(head, 12), Put16(head, w), Put16(head, h), Put16(head, 1), Put16(head, bpp);
    } else {
      // A negative height is how BMP marks rows stored top-down.
      Put32(head, header), Put32(head, w), Put32(head, topDown ? -h : h), Put16(head, 1), Put16(head, bpp);
      // 2835 pixels per metre is written for both resolutions; the image size field is the byte
      // length of `pixels`.
      Put32(head, compression), Put32(head, pixels.size()), Put32(head, 2835), Put32(head, 2835);
      // Colours used is the palette length (0 for none), followed by a zero important-colours
      // count.
      Put32(head, palette.size()), Put32(head, 0);
      if (header == 40) {
        // With the 40-byte header, masks follow it as separate words; they count into `head`, so
        // the pixel offset below skips them.
        for (uint32_t m : masks) Put32(head, m);
      } else {
        // Larger headers keep four mask slots inside themselves, and unused slots stay zero.
        for (size_t k = 0; k < 4; ++k) Put32(head, k < masks.size() ? masks[k] : 0);
      }
      // Pads a 64 or 124 header to its declared size, e.g. 40 + 16 mask bytes = 56, then zeros up
      // to 64. The 40-byte variant keeps its trailing masks.
      head.resize(header == 40 ? head.size() : header, '\0');
    }
    // Palette entries are stored blue, green, red, so 0xFF8000 becomes 00 80 FF; only the 12-byte
    // variant omits the fourth, reserved byte.
    for (uint32_t c : palette) {
      head += static_cast<char>(c & 255), head += static_cast<char>((c >> 8) & 255);
      head += static_cast<char>(c >> 16);
      if (header != 12) head += '\0';
    }
    std::string f = "BM";
    // The pixel offset is the 14-byte file header plus everything in `head`. A 40-byte header with
    // a 4-entry palette gives 14 + 40 + 16 = 70.
    Put32(f, 14 + head.size() + pixels.size()), Put32(f, 0), Put32(f, 14 + head.size());
    return f + head + pixels;
  }
};

// Builds a TGA file. `type` is the TGA image type (1 colour-mapped, 2 true colour, 3 grey, plus 8
// for run-length). The descriptor's low bits count attribute (alpha) bits, 0x20 means top-down and
// 0x10 means right to left.
struct Tga {
  int type = 2, w = 0, h = 0, bpp = 24, descriptor = 0x20;
  int mapFirst = 0, mapBits = 0;
  std::string map, pixels;  // stored as written
  std::string Bytes() const {
    std::string f;
    f += '\x03';  // an id field of three bytes, to be skipped
    // Colour-map type 1 is written only when a map entry size is given.
    f += static_cast<char>(mapBits ? 1 : 0), f += static_cast<char>(type);
    // The map length is counted in entries, not bytes: a 6-byte map of 24-bit entries is 6 / 3 = 2
    // entries.
    Put16(f, mapFirst), Put16(f, mapBits ? map.size() / ((mapBits + 7) / 8) : 0), f += static_cast<char>(mapBits);
    Put16(f, 0), Put16(f, 0), Put16(f, w), Put16(f, h);
    f += static_cast<char>(bpp), f += static_cast<char>(descriptor);
    // "id!" is the three-byte id field whose length was written first.
    return f + "id!" + map + pixels;
  }
};

// Each value is truncated to one byte, so callers pass 0 to 255.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

// Expected value of one decoded pixel, written 0xRRGGBBAA.
struct Pixel {
  int x, y;
  uint32_t rgba;  // premultiplied, as the kit keeps it
};

// One decode expectation: the file bytes, its size, whether it reports alpha, sampled pixels, and
// a per-byte tolerance for lossy formats.
struct Case {
  const char* what;
  std::string file;
  int w, h;
  bool alpha;
  std::vector<Pixel> pixels;
  int tolerance = 0;
};

// Decodes `c.file` and checks size, alpha flag and each sampled pixel; a failed decode stops this
// case only.
void Check(const Case& c) {
  SCOPED_TRACE(c.what);
  DecodedPicture pic;
  ASSERT_TRUE(KitDecodePicture(c.file.data(), static_cast<int>(c.file.size()), pic));
  EXPECT_EQ(pic.w, c.w);
  EXPECT_EQ(pic.h, c.h);
  EXPECT_EQ(pic.hasAlpha, c.alpha);
  for (const Pixel& p : c.pixels) {
    // Decoded pixels are row-major with 4 bytes each, so (x, y) starts at (y * w + x) * 4.
    const uint8_t* got = &pic.rgba[(static_cast<size_t>(p.y) * pic.w + p.x) * 4];
    // Byte k is compared with the expected word's most significant byte first, which matches R, G,
    // B, A order in memory.
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(got[k], (p.rgba >> (24 - 8 * k)) & 255, c.tolerance) << "pixel " << p.x << "," << p.y << " byte " << k;
  }
}

TEST(PictureFormats, BmpVariants) {
  const std::vector<uint32_t> pal{0x000000, 0xFF8000, 0x0040FF, 0x20A060};
  // RLE bitmaps leave skipped pixels without colour, which is why their cases below expect alpha
  // and fully zero pixels there.
  Bmp rle8{40, 4, 3, 8, 1, false, pal, {}, {}};
  // Bottom row: a run of 3 x colour 1, then one of colour 2 by absolute mode
  // (padded), end of line; middle row: skipped by a delta; top row: 2 x colour 3, end.
  rle8.pixels = Bytes({3, 1, 0, 3, 2, 2, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 0, 1});
  Bmp rle4{40, 4, 2, 4, 2, false, pal, {}, {}};
  // Bottom row: 4 pixels alternating colours 1 and 2; top row: absolute 3, 1, 0.
  rle4.pixels = Bytes({4, 0x12, 0, 0, 0, 3, 0x31, 0x00, 0, 1});
  // Rows are given top first, so the bottom-up file still decodes with colours 0, 1 on the top
  // row.
  Bmp core{12, 2, 2, 8, 0, false, {0xFF0000, 0x00FF00, 0x0000FF}, {}, PackRows({{0, 1}, {2, 0}}, 8, false)};
  Bmp os2v2{64, 2, 1, 24, 0, false, {}, {}, PackRows({{0x102030, 0x405060}}, 24, false)};
  // 0x80FF0000 is stored 00 00 FF 80, i.e. blue, green, red, alpha, giving red at alpha 0x80 and
  // premultiplied 0x80000080.
  Bmp alpha32{40, 2, 1, 32, 0, false, {}, {}, PackRows({{0x80FF0000u, 0xFF00FF00u}}, 32, false)};
  // The masks put red in the lowest byte, so 0x40302010 reads R 0x10, G 0x20, B 0x30, A 0x40.
  // Premultiplied, that is about 4, 8, 12 with alpha 0x40, hence a tolerance of 1.
  Bmp v5{124, 2, 1, 32, 3, false, {}, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u},
         PackRows({{0x40302010u, 0xFF0000FFu}}, 32, false)};
  // In the 5-6-5 case, 0x8010 has red and blue at 16 of 31, which scales to 0x84; in 5-5-5, 0x7C00
  // is full red and 0x03FF full green and blue.
  const Case cases[] = {
      {"1-bit palette", Bmp{40, 3, 2, 1, 0, false, {0x000000, 0xFF8000}, {}, PackRows({{1, 0, 1}, {0, 0, 1}}, 1, false)}.Bytes(),
       3, 2, false, {{0, 0, 0xFF8000FF}, {1, 0, 0x000000FF}, {2, 1, 0xFF8000FF}}},
      {"4-bit palette", Bmp{40, 3, 2, 4, 0, false, pal, {}, PackRows({{3, 2, 1}, {0, 1, 2}}, 4, false)}.Bytes(), 3, 2,
       false, {{0, 0, 0x20A060FF}, {1, 0, 0x0040FFFF}, {2, 1, 0x0040FFFF}}},
      {"8-bit palette, three colours used", Bmp{40, 2, 2, 8, 0, false, {0x112233, 0x445566, 0x778899}, {},
                                                PackRows({{2, 1}, {0, 2}}, 8, false)}.Bytes(),
       2, 2, false, {{0, 0, 0x778899FF}, {1, 0, 0x445566FF}, {0, 1, 0x112233FF}}},
      {"8-bit run-length", rle8.Bytes(), 4, 3, true,
       {{0, 2, 0xFF8000FF}, {2, 2, 0xFF8000FF}, {3, 2, 0x0040FFFF}, {0, 1, 0}, {1, 0, 0x20A060FF}, {2, 0, 0}}},
      {"4-bit run-length", rle4.Bytes(), 4, 2, true,
       {{0, 1, 0xFF8000FF}, {1, 1, 0x0040FFFF}, {3, 1, 0x0040FFFF}, {0, 0, 0x20A060FF}, {1, 0, 0xFF8000FF},
        {2, 0, 0x000000FF}, {3, 0, 0}}},
      {"16-bit, 5-5-5", Bmp{40, 2, 1, 16, 0, false, {}, {}, PackRows({{0x7C00, 0x03FF}}, 16, false)}.Bytes(), 2, 1,
       false, {{0, 0, 0xFF0000FF}, {1, 0, 0x00FFFFFF}}},
      {"16-bit bit fields, 5-6-5", Bmp{40, 2, 1, 16, 3, false, {}, {0xF800, 0x07E0, 0x001F},
                                       PackRows({{0x07E0, 0x8010}}, 16, false)}.Bytes(),
       2, 1, false, {{0, 0, 0x00FF00FF}, {1, 0, 0x840084FF}}},
      {"24-bit top-down", Bmp{40, 1, 2, 24, 0, true, {}, {}, PackRows({{0xFF0000}, {0x0000FF}}, 24, true)}.Bytes(), 1,
       2, false, {{0, 0, 0xFF0000FF}, {0, 1, 0x0000FFFF}}},
      {"32-bit, fourth byte zero everywhere: opaque",
       Bmp{40, 2, 1, 32, 0, false, {}, {}, PackRows({{0x00FF0000, 0x000000FF}}, 32, false)}.Bytes(), 2, 1, false,
       {{0, 0, 0xFF0000FF}, {1, 0, 0x0000FFFF}}},
      {"32-bit with alpha", alpha32.Bytes(), 2, 1, true, {{0, 0, 0x80000080u}, {1, 0, 0x00FF00FF}}},
      {"32-bit V5 bit fields, bytes R G B A", v5.Bytes(), 2, 1, true,
       {{0, 0, 0x04080C40}, {1, 0, 0xFF0000FF}}, 1},
      {"OS/2 1.x, three-byte palette", core.Bytes(), 2, 2, false, {{0, 0, 0xFF0000FF}, {1, 0, 0x00FF00FF}, {0, 1, 0x0000FFFF}}},
      {"OS/2 2.x header", os2v2.Bytes(), 2, 1, false, {{0, 0, 0x102030FF}, {1, 0, 0x405060FF}}},
  };
  // Each case runs under its own trace, so a failure names its variant.
  for (const Case& c : cases) Check(c);
}

// `file` with the 32-bit word at `at` replaced.
std::string Patched32(std::string file, size_t at, uint32_t v) {
  std::string word;
  Put32(word, v);
  // Replaces four bytes in place, so the file keeps its length.
  return file.replace(at, 4, word);
}

TEST(PictureFormats, ABmpPaletteEndsWherePixelsStart) {
  // Two palette entries written, more claimed (by the count, or by none for all
  // 256): the pixels are read from the offset the file header gives, and the
  // entries it cuts off are black, not pixel bytes.
  const std::string twoEntries =
      Bmp{40, 4, 1, 8, 0, false, {0xFF0000, 0x00FF00}, {}, PackRows({{2, 1, 0x40, 0x30}}, 8, false)}.Bytes();
  // Offset 46 is the colours-used field (14-byte file header plus 32 bytes into the info header).
  // Index 2 and index 0x40 fall outside the two written entries, so they are expected black.
  const Case cases[] = {
      {"count 0 (all 256)", Patched32(twoEntries, 46, 0), 4, 1, false,
       {{0, 0, 0x000000FF}, {1, 0, 0x00FF00FF}, {2, 0, 0x000000FF}}},
      {"count 4", Patched32(twoEntries, 46, 4), 4, 1, false, {{0, 0, 0x000000FF}, {1, 0, 0x00FF00FF}}},
  };
  for (const Case& c : cases) Check(c);
  // Pixels that would start inside the headers are refused.
  for (uint32_t offset : {0u, 30u, 53u}) {
    SCOPED_TRACE(offset);
    const std::string file = Patched32(twoEntries, 10, offset);
    DecodedPicture pic;
    EXPECT_FALSE(KitDecodePicture(file.data(), static_cast<int>(file.size()), pic));
  }
}

// Grey stored bottom-up: bytes 10 20 | 30 40 give 0x30 at the top left and 0x20 at the bottom
// right. In the run-length grey case, 0x81 repeats 0x55 twice and 0x00 is one literal pixel 0x99.
TEST(PictureFormats, TgaVariants) {
  // Stored rows run bottom-up unless the descriptor's 0x20 is set; 0x10 runs them right to left.
  const Case cases[] = {
      {"grey", Tga{3, 2, 2, 8, 0x00, 0, 0, "", Bytes({0x10, 0x20, 0x30, 0x40})}.Bytes(), 2, 2, false,
       {{0, 0, 0x303030FF}, {1, 1, 0x202020FF}}},
      {"grey run-length", Tga{11, 3, 1, 8, 0x20, 0, 0, "", Bytes({0x81, 0x55, 0x00, 0x99})}.Bytes(), 3, 1, false,
       {{0, 0, 0x555555FF}, {1, 0, 0x555555FF}, {2, 0, 0x999999FF}}},
      {"grey with alpha", Tga{3, 1, 1, 16, 0x28, 0, 0, "", Bytes({0xFF, 0x80})}.Bytes(), 1, 1, true, {{0, 0, 0x80808080}}},
      {"colour-mapped, 24-bit map from entry 2",
       Tga{1, 3, 1, 8, 0x20, 2, 24, Bytes({0, 0, 0xFF, 0, 0xFF, 0}), Bytes({2, 3, 9})}.Bytes(), 3, 1, false,
       {{0, 0, 0xFF0000FF}, {1, 0, 0x00FF00FF}, {2, 0, 0x000000FF}}},
      {"colour-mapped run-length, 32-bit map", Tga{9, 3, 1, 8, 0x28, 0, 32, Bytes({0x10, 0x20, 0x30, 0x80}),
                                                   Bytes({0x82, 0})}.Bytes(),
       3, 1, true, {{2, 0, 0x18100880}}},
      {"16-bit with attribute alpha", Tga{2, 2, 1, 16, 0x21, 0, 0, "", Bytes({0x1F, 0x80, 0xE0, 0x03})}.Bytes(), 2, 1,
       true, {{0, 0, 0x0000FFFF}, {1, 0, 0}}},
      {"15-bit", Tga{2, 1, 1, 15, 0x20, 0, 0, "", Bytes({0x00, 0x7C})}.Bytes(), 1, 1, false, {{0, 0, 0xFF0000FF}}},
      {"right to left, top down", Tga{2, 2, 1, 24, 0x30, 0, 0, "", Bytes({0, 0, 0xFF, 0xFF, 0, 0})}.Bytes(), 2, 1, false,
       {{1, 0, 0xFF0000FF}, {0, 0, 0x0000FFFF}}},
      {"right to left, bottom up", Tga{2, 2, 2, 24, 0x10, 0, 0, "", Bytes({0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0})}.Bytes(),
       2, 2, false, {{1, 1, 0xFF0000FF}, {0, 1, 0x000000FF}}},
      {"32-bit, alpha zero everywhere: opaque", Tga{2, 1, 1, 32, 0x20, 0, 0, "", Bytes({1, 2, 3, 0})}.Bytes(), 1, 1,
       false, {{0, 0, 0x030201FF}}},
  };
  // Expected values: map indices start at `mapFirst`, so 2 and 3 are the first two entries and 9
  // is outside, giving black. The 32-bit entry 10 20 30 80 is BGRA, about 0x18, 0x10, 0x08
  // premultiplied at 0x80. In 16-bit, the top bit is the alpha bit, so 0x03E0 is fully
  // transparent.
  for (const Case& c : cases) Check(c);
}

// Encodes a w x h JPEG through libjpeg in memory, every pixel the given four ink bytes. `stored`
// picks CMYK or YCCK in the file, and `adobeMarker` controls the Adobe marker. Quality 100 keeps
// the lossy error small.
std::string EncodeCmykJpeg(int w, int h, const uint8_t cmyk[4], J_COLOR_SPACE stored, bool adobeMarker) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, stored);
  c.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
  for (int x = 0; x < w; ++x) std::memcpy(&row[static_cast<size_t>(x) * 4], cmyk, 4);
  // jpeg_write_scanlines advances next_scanline, so the same row buffer is written once per image
  // row.
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // The bytes are copied out before the compressor is destroyed, then the buffer jpeg_mem_dest
  // allocated is released.
  std::string out(reinterpret_cast<char*>(mem), size);
  jpeg_destroy_compress(&c);
  free(mem);
  return out;
}

// A 16-bit PNG through libpng's full writer (which can interlace).
std::string EncodePng16(int w, int h, int colorType, bool interlaced) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Each chunk libpng writes is appended to `out`, reached through the io pointer.
  png_set_write_fn(
      png, &out, [](png_structp p, png_bytep d, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(d), n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, 16, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The channel count follows from the colour type set in the header, e.g. 3 for RGB and 2 for
  // grey with alpha.
  const int channels = png_get_channels(png, info);
  std::vector<std::vector<uint8_t>> rows(h, std::vector<uint8_t>(static_cast<size_t>(w) * channels * 2));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        // The top-left sample is 0xFFFF. Others repeat a byte in both halves (×257) and add 1 on
        // odd columns, e.g. x 1, y 0, channel 0 gives 40 * 257 + 1 = 0x2829, so high and low bytes
        // differ there.
        int v = (x == 0 && y == 0) ? 0xFFFF : ((x * 40 + y * 7 + c * 60) & 255) * 257 + (x & 1);
        // PNG stores 16-bit samples high byte first.
        rows[y][(x * channels + c) * 2] = static_cast<uint8_t>(v >> 8);
        rows[y][(x * channels + c) * 2 + 1] = static_cast<uint8_t>(v & 255);
      }
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  // png_write_image writes every Adam7 pass itself when the header asks for interlacing.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PictureFormats, CmykJpegAndSixteenBitInterlacedPng) {
  const uint8_t inverted[4] = {200, 100, 50, 255};  // Adobe's inverted inks: RGB (200, 100, 50)
  const uint8_t plain[4] = {55, 155, 205, 0};       // plain inks of the same colour
  // All three JPEGs should come out as RGB (200, 100, 50) = 0xC86432 within 3 per byte; the PNG
  // cases check the 0xFFFF corner reads as full white.
  const Case cases[] = {
      {"CMYK, Adobe marker (inverted)", EncodeCmykJpeg(16, 8, inverted, JCS_CMYK, true), 16, 8, false,
       {{0, 0, 0xC86432FF}, {15, 7, 0xC86432FF}}, 3},
      {"YCCK, Adobe marker", EncodeCmykJpeg(16, 8, inverted, JCS_YCCK, true), 16, 8, false, {{3, 3, 0xC86432FF}}, 3},
      {"CMYK without a marker (plain)", EncodeCmykJpeg(8, 8, plain, JCS_CMYK, false), 8, 8, false,
       {{7, 0, 0xC86432FF}}, 3},
      {"16-bit RGB interlaced", EncodePng16(9, 7, PNG_COLOR_TYPE_RGB, true), 9, 7, false, {{0, 0, 0xFFFFFFFF}}},
      {"16-bit grey and alpha interlaced", EncodePng16(9, 7, PNG_COLOR_TYPE_GRAY_ALPHA, true), 9, 7, true,
       {{0, 0, 0xFFFFFFFF}}},
  };
  for (const Case& c : cases) Check(c);
  // Interlaced or not, a 16-bit picture decodes to the same pixels.
  for (int type : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA}) {
    SCOPED_TRACE(type);
    std::string plainPng = EncodePng16(9, 7, type, false), interlacedPng = EncodePng16(9, 7, type, true);
    DecodedPicture a, b;
    ASSERT_TRUE(KitDecodePicture(plainPng.data(), static_cast<int>(plainPng.size()), a));
    ASSERT_TRUE(KitDecodePicture(interlacedPng.data(), static_cast<int>(interlacedPng.size()), b));
    EXPECT_EQ(a.rgba, b.rgba);
    EXPECT_EQ(a.hasAlpha, b.hasAlpha);
  }
}

// The reflected CRC-32 used by PNG chunks: start at all ones, process bits low first with
// polynomial 0xEDB88320, invert at the end.
uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// A copy of `png` whose header claims w x h (with its checksum mended).
std::string PngClaiming(std::string png, uint32_t w, uint32_t h) {
  // After the 8-byte signature and IHDR's length and type, width sits at bytes 16 to 19 and height
  // at 20 to 23, big-endian.
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(w >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(h >> (24 - 8 * i));
  }
  // The chunk CRC covers the type and 13 data bytes (12 through 28) and is stored at 29, so the
  // patched header still passes its checksum.
  uint32_t crc = Crc32(png.substr(12, 17));
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

// A copy of `jpeg` whose frame header claims w x h.
std::string JpegClaiming(std::string jpeg, int w, int h) {
  // From the baseline frame marker, bytes +2..3 are the segment length and +4 the precision;
  // height and width follow big-endian.
  size_t sof = jpeg.find("\xFF\xC0");
  jpeg[sof + 5] = static_cast<char>(h >> 8), jpeg[sof + 6] = static_cast<char>(h & 255);
  jpeg[sof + 7] = static_cast<char>(w >> 8), jpeg[sof + 8] = static_cast<char>(w & 255);
  return jpeg;
}

TEST(PictureFormats, PicturesAreBoundedByTheirFile) {
  const std::string png = SolidPng(16, 16, 0xFF0000FFu);
  const std::string jpeg = EncodeJpeg(32, 32, MakePixels(32, 32, [](int x, int y) { return 0x10203000u | ((x ^ y) & 255); }));
  // An 18-byte header alone: type 2, 32 bits, and 0x2020 = 8224 for both width and height, with no
  // pixel data.
  std::string tga(18, '\0');
  tga[2] = 2, tga[16] = 32;
  tga[12] = tga[13] = tga[14] = tga[15] = '\x20';  // 8224 x 8224
  std::string tgaRle = tga;
  tgaRle[2] = 10;
  tgaRle += std::string(64, '\xFF');  // at most 64 / 5 runs of 128 pixels
  // 8192 x 8192 at 24 bits, but only 300 pixel bytes.
  Bmp bmp{40, 8192, 8192, 24, 0, false, {}, {}, std::string(300, '\0')};
  struct Refused {
    const char* what;
    std::string file;
  } refused[] = {
      {"PNG header past its data", PngClaiming(png, 16384, 4096)},
      {"JPEG header past its data", JpegClaiming(jpeg, 16384, 4096)},
      {"18-byte TGA", tga},
      {"run-length TGA past its data", tgaRle},
      {"BMP header past its data", bmp.Bytes()},
      {"JPEG cut inside its scan", jpeg.substr(0, jpeg.size() * 3 / 5)},
      {"PNG over the size cap", PngClaiming(png, 16385, 16)},
  };
  // A refused file must also leave the output picture empty.
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    DecodedPicture pic;
    EXPECT_FALSE(KitDecodePicture(r.file.data(), static_cast<int>(r.file.size()), pic));
    EXPECT_TRUE(pic.rgba.empty());
  }
  // A JPEG whose end marker alone is missing has every pixel: it loads.
  std::string noEnd = jpeg.substr(0, jpeg.size() - 2);
  DecodedPicture pic;
  EXPECT_TRUE(KitDecodePicture(noEnd.data(), static_cast<int>(noEnd.size()), pic));
  // Arithmetic coding, one scan or progressive: the same. (Its decoder reads
  // zeros past the end without a word, so a cut inside a scan's last row of
  // blocks cannot be told from a whole file without its end marker.)
  const std::vector<uint8_t> busy =
      MakePixels(64, 128, [](int x, int y) { return 0x10203000u | ((x * 7 ^ y * 13) & 255) << 8; });
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "arithmetic, progressive" : "arithmetic");
    const std::string whole = EncodeJpeg(64, 128, busy, true, progressive);
    // The frame marker proves the encoder used arithmetic coding: 0xFFC9 for one scan, 0xFFCA for
    // progressive.
    ASSERT_NE(whole.find(progressive ? "\xFF\xCA" : "\xFF\xC9"), std::string::npos);  // arithmetic frame header
    // Both the whole file and the file without its end marker must load with the full height.
    for (size_t keep : {whole.size(), whole.size() - 2}) {
      EXPECT_TRUE(KitDecodePicture(whole.data(), static_cast<int>(keep), pic)) << keep;
      EXPECT_EQ(pic.h, 128);
    }
    // Cuts at one half and three fifths fall inside scan data and must be refused with nothing
    // left in `cut`.
    for (size_t keep : {whole.size() / 2, whole.size() * 3 / 5}) {
      DecodedPicture cut;
      EXPECT_FALSE(KitDecodePicture(whole.data(), static_cast<int>(keep), cut)) << keep << " of " << whole.size();
      EXPECT_TRUE(cut.rgba.empty());
    }
  }
  // Highly compressed pictures are still within the bound.
  std::string flat = EncodePng(1024, 1024, std::vector<uint8_t>(size_t(1024) * 1024 * 4, 0), PNG_FORMAT_GRAY);
  EXPECT_TRUE(KitDecodePicture(flat.data(), static_cast<int>(flat.size()), pic));
  EXPECT_EQ(pic.w, 1024);
}

// Runs in headless mode and deletes every image after each test, so handles from one case do not
// leak into the next.
class AlphaPlaneTest : public ::testing::Test {
 protected:
  void SetUp() override { KitSetHeadless(true); }
  void TearDown() override { DeleteAllImages(); }
};

TEST_F(AlphaPlaneTest, ASecondPictureGivesTheAlpha) {
  const std::string picture = SolidPng(4, 2, 0xFF8000FFu);
  struct Case {
    const char* what;
    std::string plane;
    uint8_t alphaLeft, alphaRight;
  } cases[] = {
      {"grey plane: its brightness", EncodePng(4, 2, MakePixels(4, 2, [](int x, int) {
                                                 return x < 2 ? 0x404040FFu : 0xFFFFFFFFu;
                                               }), PNG_FORMAT_GRAY),
       0x40, 0xFF},
      {"plane with alpha: its alpha", EncodePng(4, 2, MakePixels(4, 2, [](int x, int) {
                                                  return x < 2 ? 0xFFFFFF20u : 0x000000FFu;
                                                })),
       0x20, 0xFF},
      {"smaller plane: stretched", EncodePng(2, 1, MakePixels(2, 1, [](int x, int) {
                                               return x < 1 ? 0x000000FFu : 0xFFFFFFFFu;
                                             }), PNG_FORMAT_GRAY),
       0x00, 0xFF},
      {"plane that does not decode: left out", "not a picture", 0xFF, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second buffer is read as an alpha plane for the first picture.
    int h = CreateImageFromMemory(picture.data(), static_cast<int>(picture.size()), c.plane.data(),
                                  static_cast<int>(c.plane.size()), 1, 0);
    ASSERT_NE(h, -1);
    std::shared_ptr<PixelStore> s = KitImageStore(h);
    // Byte 3 is pixel (0, 0)'s alpha; byte 11 is pixel (2, 0), the first in the right half.
    EXPECT_EQ(s->rgba[3], c.alphaLeft);
    EXPECT_EQ(s->rgba[(2 * 4) + 3], c.alphaRight);
    // Red is 0xFF before premultiplying, e.g. alpha 0x40 gives (255 * 64 + 127) / 255 = 64.
    EXPECT_EQ(s->rgba[0], (0xFF * c.alphaLeft + 127) / 255);  // premultiplied
    DeleteHandle(h);
  }
}

}  // namespace
