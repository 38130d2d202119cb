/*
 * Decodes PNG, JPEG, BMP and TGA bytes into 8-bit RGBA. Before any pixel buffer is allocated, a
 * header must pass a size limit and, where possible, a check that the file is long enough for the
 * pixels it declares. An optional second picture supplies the alpha, and the result is
 * premultiplied. Each image handle is an ImageObject: a rectangle viewing a shared PixelStore, and
 * tiles and sub-images share one store. Loads either decode at once or are queued with the
 * asynchronous loader, one job per handle, with a single shared decode that publishes its pixels
 * into the store and queues the upload. Resolving a handle first finishes a pending load of its
 * store. A cache keyed by the source bytes' hash hands back stores that were already decoded.
 */
#include "platform/image.h"

#include <png.h>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <cstdio>
#include <cstring>

#include "platform/async_load.h"
#include "platform/bytes_owner.h"
#include "platform/gl_share.h"
#include "platform/handles.h"

namespace {

constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// The sizes are compared as long long, so w*h cannot overflow. 8192x8192 gives 67,108,864 pixels,
// exactly the limit, and passes; 16384x16384 is refused.
bool SizeOk(long long w, long long h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// ---- PNG ------------------------------------------------------------------

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Deflate never expands more than 1032 to 1, so the compressed image data
// bounds the picture: a header asking for more pixels than the file's IDAT
// chunks can hold is refused before anything is allocated.
bool PngFitsFile(const uint8_t* data, size_t size) {
  // The signature takes 8 bytes and the IHDR chunk takes 25 more (length, type, 13 data bytes,
  // CRC). Its type sits at offset 12, the width at 16, the height at 20, the depth at 24 and the
  // colour type at 25.
  if (size < 33 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  uint32_t w = Be32(data + 16), h = Be32(data + 20);
  unsigned depth = data[24], colorType = data[25];
  // Grey, RGB, palette and grey+alpha map to 1, 3, 1 and 2 channels; any other colour type is
  // counted as four.
  unsigned channels = colorType == 0 ? 1 : colorType == 2 ? 3 : colorType == 3 ? 1 : colorType == 4 ? 2 : 4;
  if (!SizeOk(w, h) || depth == 0 || depth > 16) return false;
  unsigned long long idat = 0;
  size_t pos = 8;
  // Walks the chunks: each one spans 12 bytes of length, type and CRC around its data.
  while (pos + 8 <= size) {
    size_t length = Be32(data + pos);
    size_t available = size - pos - 8;
    bool isIdat = std::memcmp(data + pos + 4, "IDAT", 4) == 0;
    // A chunk cut off by the end of the file counts only the bytes present, and the walk stops
    // there.
    if (length > available) {
      if (isIdat) idat += available;
      break;
    }
    if (isIdat) idat += length;
    if (std::memcmp(data + pos + 4, "IEND", 4) == 0) break;
    pos += 12 + length;
  }
  unsigned long long bits = static_cast<unsigned long long>(w) * h * channels * depth;
  // Example: 1024x1024 RGBA at 8 bits needs 4,194,304 bytes, so the IDAT chunks must hold at least
  // 4064 bytes. The extra 1032 covers the rounding.
  return bits / 8 <= idat * 1032 + 1032;
}

bool DecodePngSimple(const uint8_t* data, size_t size, DecodedPicture& out) {
  png_image img;
  // The simplified reader expects a zeroed structure with its version set.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) return false;
  // Whether the file carries alpha is read here, before the format is overwritten with RGBA below.
  bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0 ||
               (img.format & PNG_FORMAT_FLAG_COLORMAP) != 0;  // palettes may carry tRNS
  if (!SizeOk(img.width, img.height)) {
    png_image_free(&img);
    return false;
  }
  img.format = PNG_FORMAT_RGBA;
  out.w = static_cast<int>(img.width);
  out.h = static_cast<int>(img.height);
  // PNG_IMAGE_SIZE is taken after the format is set to RGBA, so it counts 4 bytes per pixel.
  out.rgba.assign(PNG_IMAGE_SIZE(img), 0);
  // A row stride of 0 asks for packed rows; no colour map buffer is needed for RGBA output.
  if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  out.hasAlpha = alpha;
  return true;
}

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void PngRead(png_structp png, png_bytep to, png_size_t n) {
  auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
  // Reading past the end raises a libpng error, which ends in the longjmp of PngFail.
  if (n > s->size - s->pos) png_error(png, "truncated");
  std::memcpy(to, s->data + s->pos, n);
  s->pos += n;
}
// Every libpng error jumps back to the setjmp in DecodePngFull; PngQuiet drops the warnings.
void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngQuiet(png_structp, png_const_charp) {}

// 16-bit interlaced files go through libpng's full interface: the simplified
// one garbles them in the library version Debian ships. The transforms are
// the ones the simplified reader sets up for RGBA output (16-bit data taken
// as linear unless the file says otherwise, scaled to 8-bit sRGB), so a file
// decodes the same interlaced or not.
bool DecodePngFull(const uint8_t* data, size_t size, DecodedPicture& out) {
  // The size comes from the raw IHDR bytes that PngFitsFile has already bounded, so the rows can
  // be laid out before libpng starts.
  const uint32_t w = Be32(data + 16), h = Be32(data + 20);
  out.w = static_cast<int>(w);
  out.h = static_cast<int>(h);
  out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  std::vector<png_bytep> rows(h);
  for (uint32_t y = 0; y < h; ++y) rows[y] = &out.rgba[static_cast<size_t>(y) * w * 4];
  PngSource source{data, size, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuiet);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Every later png_error returns here and frees the read structures; a failed info allocation
  // takes the same path.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, PngRead);
  png_read_info(png, info);
  // Refuses a file whose parsed size differs from the one the buffer was sized for.
  if (png_get_image_width(png, info) != w || png_get_image_height(png, info) != h)
    png_error(png, "size");
  const int colorType = png_get_color_type(png, info);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // The first alpha-mode call sets how the file's own data is taken, and the second one below sets
  // the 8-bit sRGB output; the transforms in between run under that pair.
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_GAMMA_LINEAR);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (trns) png_set_tRNS_to_alpha(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_scale_16(png);
  // A 0xFFFF filler makes the added alpha fully opaque.
  if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !trns) png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Every row must be exactly w*4 bytes, or png_read_image would write past the row buffers.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "layout");
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  out.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || trns;
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, DecodedPicture& out) {
  if (!PngFitsFile(data, size)) return false;
  // IHDR byte 24 is the bit depth and byte 28 the interlace method; only 16-bit interlaced files
  // take the full reader.
  const bool interlaced16 = data[24] == 16 && data[28] == 1;
  return interlaced16 ? DecodePngFull(data, size, out) : DecodePngSimple(data, size, out);
}

// ---- JPEG -----------------------------------------------------------------

struct JpegError {
  // `mgr` is the first member, so the pointer libjpeg keeps in `cinfo->err` can be cast back to
  // the whole JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  bool dataEnded = false;
};

void JpegFail(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
// A file cut off inside its coded data would decode with grey fill: it is
// refused, as a cut-off PNG is. The data running out alone is no fault (the
// decoder reads ahead, and files without their end marker are common); coded
// data missing after that is. Huffman decoding says so when it wants bits past
// the end; arithmetic decoding goes on quietly with zeros, so there the data
// must not end before the scan's last row of blocks.
void JpegWarn(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  // Non-negative levels are trace messages; only warnings (negative levels) are examined.
  if (level >= 0) return;
  if (err->mgr.msg_code == JWRN_JPEG_EOF) {
    err->dataEnded = true;
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    // In an arithmetic-coded scan, running out of data before the last iMCU row fails the decode.
    if (cinfo->is_decompressor && d->arith_code && d->input_iMCU_row + 1 < d->total_iMCU_rows)
      std::longjmp(err->jump, 1);
  }
  // A marker met after the data has run out means coded data is missing, so the decode fails.
  if (err->mgr.msg_code == JWRN_HIT_MARKER && err->dataEnded) std::longjmp(err->jump, 1);
}

// Huffman coding spends at least one bit on every block it codes; a header
// asking for more blocks than the file has bits cannot be a whole picture.
bool JpegFitsFile(const jpeg_decompress_struct& cinfo, size_t size) {
  if (cinfo.arith_code) return true;  // arithmetic coding has no such floor
  unsigned long long fewest = ~0ULL;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& comp = cinfo.comp_info[c];
    // Takes the component with the fewest blocks. For 4096x4096 that is 512x512 = 262,144 blocks,
    // so the file must hold at least 32,768 bytes.
    fewest = std::min(fewest, static_cast<unsigned long long>(comp.width_in_blocks) * comp.height_in_blocks);
  }
  return fewest / 8 <= size;
}

// CMYK and YCCK files come out as CMYK; Adobe's writers store the inks
// inverted (and say so with their marker), others store them plain.
void CmykRowToRgba(uint8_t* row, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x) {
    uint8_t* p = row + x * 4;
    unsigned c = p[0], m = p[1], y = p[2], k = p[3];
    // Plain inks are flipped into the inverted form, so one product gives RGB for both forms.
    // Plain c=0, k=0 becomes 255 and 255, which gives red 255 (white ink-free paper).
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    p[0] = static_cast<uint8_t>((c * k + 127) / 255);
    p[1] = static_cast<uint8_t>((m * k + 127) / 255);
    p[2] = static_cast<uint8_t>((y * k + 127) / 255);
    p[3] = 255;
  }
}

// No C++ objects with destructors live between setjmp and longjmp here.
bool DecodeJpegInto(const uint8_t* data, size_t size, uint8_t** pixels, int* w, int* h) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegWarn;
  // Declared volatile so the handler after setjmp sees the pointer assigned later.
  uint8_t* volatile buffer = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(buffer);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  const bool inverted = cinfo.saw_Adobe_marker != 0;
  // All other colour spaces are converted by libjpeg straight to RGBA; CMYK is converted by hand
  // per row.
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  if (!SizeOk(cinfo.image_width, cinfo.image_height) || !JpegFitsFile(cinfo, size)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  // Both requested outputs have four components; any other count is treated as a failure.
  if (cinfo.output_components != 4) std::longjmp(err.jump, 1);
  size_t stride = static_cast<size_t>(cinfo.output_width) * 4;
  // malloc instead of a vector: a longjmp out of libjpeg would skip a destructor.
  buffer = static_cast<uint8_t*>(std::malloc(stride * cinfo.output_height));
  if (!buffer) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = buffer + stride * cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) std::longjmp(err.jump, 1);
    if (cmyk) CmykRowToRgba(row, cinfo.output_width, inverted);
  }
  jpeg_finish_decompress(&cinfo);
  *w = static_cast<int>(cinfo.output_width);
  *h = static_cast<int>(cinfo.output_height);
  jpeg_destroy_decompress(&cinfo);
  *pixels = buffer;
  return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedPicture& out) {
  uint8_t* pixels = nullptr;
  int w = 0, h = 0;
  if (!DecodeJpegInto(data, size, &pixels, &w, &h)) return false;
  out.w = w;
  out.h = h;
  // The malloc'd buffer is copied into the vector and freed.
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  std::free(pixels);
  out.hasAlpha = false;
  return true;
}

// ---- BMP and TGA ------------------------------------------------------------

uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A colour field of a packed pixel, scaled to 0..255.
struct BitField {
  // `shift` is the position of the mask's lowest set bit and `max` the field's largest value. For
  // mask 0x7C00, shift is 10 and max is 31; a field value of 16 scales to (16*255+15)/31 = 132.
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  explicit BitField(uint32_t m = 0) : mask(m) {
    // An empty mask keeps max 0, so Get returns 0 for it.
    if (mask == 0) return;
    while (((mask >> shift) & 1u) == 0) ++shift;
    max = mask >> shift;
  }
  uint8_t Get(uint32_t v) const {
    if (max == 0) return 0;
    uint64_t x = (v & mask) >> shift;
    return static_cast<uint8_t>((x * 255 + max / 2) / max);
  }
};

void Put(DecodedPicture& out, size_t i, Rgba c) {
  uint8_t* o = &out.rgba[i * 4];
  o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a;
}

// A picture whose alpha plane is zero everywhere was written by a tool that
// leaves the fourth byte unused: it is opaque, not invisible.
void SettleAlpha(DecodedPicture& out, bool alphaStored) {
  // Only a stored alpha plane that is zero everywhere is rewritten to 255.
  out.hasAlpha = alphaStored;
  if (!alphaStored) return;
  for (size_t i = 3; i < out.rgba.size(); i += 4)
    if (out.rgba[i] != 0) return;
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  out.hasAlpha = false;
}

// Run-length BMP (8 or 4 bits). Pixels the runs skip stay transparent.
bool DecodeBmpRle(const uint8_t* data, size_t size, size_t pos, int bpp, const Rgba* palette, bool bottomUp,
                  DecodedPicture& out) {
  // The caller zero-fills the pixels, so alpha 0 marks a pixel no run has written. `written`
  // counts each pixel the first time it is filled, because palette colours are opaque.
  const long long w = out.w, h = out.h;
  long long x = 0, y = 0, written = 0;
  auto put = [&](unsigned index) {
    if (x < w && y < h) {
      size_t i = static_cast<size_t>((bottomUp ? h - 1 - y : y) * w + x);
      if (out.rgba[i * 4 + 3] == 0) ++written;
      Put(out, i, palette[index]);
    }
    ++x;
  };
  bool ended = false;
  while (!ended && y < h) {
    // Data ending before the end-of-bitmap code fails the decode.
    if (pos + 2 > size) return false;  // cut off before the end code
    unsigned count = data[pos], value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      // In 4-bit runs, the pixels alternate between the byte's high nibble and its low nibble.
      for (unsigned k = 0; k < count; ++k) put(bpp == 8 ? value : (k & 1) ? value & 15 : value >> 4);
    } else if (value == 0) {
      // The code pairs are: 0,0 ends a line, 0,1 ends the bitmap, 0,2 moves by a delta, and any
      // larger value starts an absolute run of that many pixels.
      x = 0, ++y;
    } else if (value == 1) {
      ended = true;
    } else if (value == 2) {
      if (pos + 2 > size) return false;
      // The delta moves right and toward later stored rows; pixels it passes over stay
      // transparent.
      x += data[pos], y += data[pos + 1];
      pos += 2;
    } else {
      size_t bytes = bpp == 8 ? value : (value + 1) / 2;
      if (bytes > size - pos) return false;
      for (unsigned k = 0; k < value; ++k)
        put(bpp == 8 ? data[pos + k] : (k & 1) ? data[pos + k / 2] & 15 : data[pos + k / 2] >> 4);
      // Absolute runs are padded to an even byte count. For a 4-bit run of 5 pixels that is 3
      // bytes, and the read position advances 4.
      pos += bytes + (bytes & 1);
    }
  }
  // Alpha is reported only when some pixel was never written.
  out.hasAlpha = written < w * h;
  return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, DecodedPicture& out) {
  if (size < 26 || data[0] != 'B' || data[1] != 'M') return false;
  const size_t offset = Le32(data + 10), header = Le32(data + 14);
  long long w = 0, h = 0;
  unsigned bpp = 0, compression = 0, used = 0;
  size_t paletteAt = 14 + header, entryBytes = 4;
  uint32_t masks[4] = {0, 0, 0, 0};
  bool bottomUp = true;
  // With a 12-byte header the width, height and depth are 16-bit fields, and palette entries take
  // 3 bytes.
  if (header == 12) {  // OS/2 1.x
    w = Le16(data + 18);
    h = Le16(data + 20);
    bpp = Le16(data + 24);
    entryBytes = 3;
  } else if (header >= 16 && header <= 124 && size >= 14 + std::min<size_t>(header, 40)) {
    const bool os2 = header == 64 || header < 40;  // OS/2 2.x
    w = static_cast<int32_t>(Le32(data + 18));
    const int32_t hs = static_cast<int32_t>(Le32(data + 22));
    bottomUp = hs > 0;
    // A negative height means the rows are stored top-down.
    h = hs > 0 ? hs : -static_cast<long long>(hs);
    bpp = Le16(data + 28);
    compression = header >= 20 ? Le32(data + 30) : 0;
    used = header >= 36 ? Le32(data + 46) : 0;
    if (os2 && compression > 2) return false;  // its own Huffman and 24-bit RLE
    if (compression == 3 || compression == 6) {
      // Four masks (alpha included) for compression 6 or a header of at least 56 bytes; otherwise
      // three.
      const int count = compression == 6 || header >= 56 ? 4 : 3;
      // The masks are read at offset 54, right after a 40-byte header.
      const size_t at = 54;
      if (at + count * 4 > size) return false;
      for (int k = 0; k < count; ++k) masks[k] = Le32(data + at + k * 4);
      // With a 40-byte header the masks sit outside the header, so the palette starts after them.
      if (header == 40) paletteAt += count * 4;
    }
  } else {
    return false;
  }
  // The pixels start after the headers (and the bit-field masks); a palette
  // ends where they start, whatever count it claims.
  if (!SizeOk(w, h) || offset >= size || offset < paletteAt) return false;
  const bool palettized = bpp == 1 || bpp == 4 || bpp == 8;
  switch (compression) {
    case 0: break;
    case 1: if (bpp != 8) return false; break;
    case 2: if (bpp != 4) return false; break;
    case 3:
    case 6: if (bpp != 16 && bpp != 32) return false; break;
    default: return false;
  }
  if (!palettized && bpp != 16 && bpp != 24 && bpp != 32) return false;

  Rgba palette[256];
  for (Rgba& c : palette) c = Rgba{0, 0, 0, 255};
  if (palettized) {
    // Up to 256 entries; entries that would reach the pixel data are not read and stay opaque
    // black.
    size_t count = used != 0 ? std::min<size_t>(used, 256) : size_t(1) << bpp;
    for (size_t i = 0; i < count; ++i) {
      size_t at = paletteAt + i * entryBytes;
      if (at + 3 > offset) break;
      // Entries are stored blue, green, red.
      palette[i] = Rgba{data[at + 2], data[at + 1], data[at], 255};
    }
  }

  out.w = static_cast<int>(w);
  out.h = static_cast<int>(h);
  if (compression == 1 || compression == 2) {
    // Zero-filled, so the pixels the runs skip stay transparent.
    out.rgba.assign(static_cast<size_t>(w * h) * 4, 0);
    return DecodeBmpRle(data, size, offset, static_cast<int>(bpp), palette, bottomUp, out);
  }
  // Rows are padded to 4 bytes, but the last one only needs its pixel bytes. For w=3 at 24 bits,
  // the stride is 12 and the last row needs 9.
  const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  const size_t lastRow = (static_cast<size_t>(w) * bpp + 7) / 8;
  if (stride * static_cast<size_t>(h - 1) + lastRow > size - offset) return false;
  // Without masks, 16-bit pixels are 5-5-5 and 32-bit pixels carry an alpha byte on top.
  if (compression == 0 && bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (compression == 0 && bpp == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000u;
  const BitField red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  out.rgba.resize(static_cast<size_t>(w * h) * 4);
  for (long long y = 0; y < h; ++y) {
    const uint8_t* row = data + offset + stride * static_cast<size_t>(bottomUp ? h - 1 - y : y);
    for (long long x = 0; x < w; ++x) {
      Rgba c;
      if (palettized) {
        unsigned bit = static_cast<unsigned>(x) * bpp;
        // Indices are packed from the high bit down. At 4 bits, x=1 starts at bit 4 and shifts by
        // 8-4-4 = 0, which takes the low nibble.
        unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        c = palette[index];
      } else if (bpp == 24) {
        const uint8_t* p = row + x * 3;
        c = Rgba{p[2], p[1], p[0], 255};
      } else {
        uint32_t v = bpp == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
        c = Rgba{red.Get(v), green.Get(v), blue.Get(v), alpha.mask ? alpha.Get(v) : uint8_t(255)};
      }
      Put(out, static_cast<size_t>(y * w + x), c);
    }
  }
  // Only 16- and 32-bit pixels with an alpha mask count as storing alpha. A 32-bit file whose
  // fourth byte is all zero is turned opaque.
  SettleAlpha(out, !palettized && bpp != 24 && alpha.mask != 0);
  return true;
}

// One TGA colour of 15, 16, 24 or 32 bits (`alphaBit`: the 16-bit attribute bit is alpha).
Rgba TgaColor(const uint8_t* p, int bits, bool alphaBit) {
  if (bits == 15 || bits == 16) {
    uint32_t v = Le16(p);
    // Scales a 5-bit field to 8 bits: 31 gives (31*255+15)/31 = 255.
    auto five = [](uint32_t f) { return static_cast<uint8_t>((f * 255 + 15) / 31); };
    return Rgba{five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31),
                static_cast<uint8_t>(bits == 16 && alphaBit ? ((v & 0x8000) ? 255 : 0) : 255)};
  }
  return Rgba{p[2], p[1], p[0], bits == 32 ? p[3] : uint8_t(255)};
}

bool DecodeTga(const uint8_t* data, size_t size, DecodedPicture& out) {
  if (size < 18) return false;
  const unsigned idLength = data[0], mapType = data[1], type = data[2];
  const unsigned mapFirst = Le16(data + 3), mapLength = Le16(data + 5), mapBits = data[7];
  const int w = static_cast<int>(Le16(data + 12)), h = static_cast<int>(Le16(data + 14));
  const int bpp = data[16], descriptor = data[17];
  // Bit 3 of the type marks run-length data. The kinds are 1 colour-mapped, 2 true colour and 3
  // grey.
  const unsigned kind = type & ~8u;
  const bool rle = (type & 8u) != 0;
  if (mapType > 1 || kind < 1 || kind > 3) return false;
  if (kind == 1 && (mapType != 1 || (bpp != 8 && bpp != 16))) return false;
  if (kind == 2 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (kind == 3 && bpp != 8 && bpp != 16) return false;
  if (!SizeOk(w, h)) return false;
  // The descriptor's low four bits count the attribute bits per pixel.
  const bool alphaBit = (descriptor & 15) >= 1;
  size_t pos = 18 + idLength;
  size_t mapAt = pos, mapEntry = 0;
  if (mapType == 1) {
    if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) return false;
    mapEntry = (mapBits + 7) / 8;
    // The colour map lies between the ID field and the pixels.
    pos += mapLength * mapEntry;
  }
  if (pos > size) return false;
  const size_t bytes = static_cast<size_t>(bpp + 7) / 8;
  const size_t count = static_cast<size_t>(w) * h;
  // Every pixel costs its bytes, or a share of a run of at most 128.
  if (rle ? count / 128 > (size - pos) / (1 + bytes) : count > (size - pos) / bytes) return false;

  auto color = [&](const uint8_t* p) -> Rgba {
    if (kind == 2) return TgaColor(p, bpp, alphaBit);
    if (kind == 3) return Rgba{p[0], p[0], p[0], bpp == 16 ? p[1] : uint8_t(255)};
    unsigned index = bpp == 8 ? p[0] : Le16(p);
    // An index outside the map gives opaque black.
    if (index < mapFirst || index - mapFirst >= mapLength) return Rgba{0, 0, 0, 255};
    return TgaColor(data + mapAt + (index - mapFirst) * mapEntry, static_cast<int>(mapBits), alphaBit);
  };
  out.w = w;
  out.h = h;
  out.rgba.resize(count * 4);
  // Descriptor bit 4 flips columns and bit 5 flips rows; by default the rows are stored bottom-up.
  const bool rightToLeft = (descriptor & 0x10) != 0, topDown = (descriptor & 0x20) != 0;
  auto put = [&](size_t i, Rgba c) {
    size_t row = i / static_cast<size_t>(w), col = i % static_cast<size_t>(w);
    if (!topDown) row = static_cast<size_t>(h) - 1 - row;
    if (rightToLeft) col = static_cast<size_t>(w) - 1 - col;
    Put(out, row * static_cast<size_t>(w) + col, c);
  };
  size_t i = 0;
  while (i < count) {
    if (!rle) {
      if (pos + bytes > size) return false;
      put(i++, color(data + pos));
      pos += bytes;
      continue;
    }
    if (pos >= size) return false;
    uint8_t head = data[pos++];
    size_t n = (head & 0x7F) + 1u;
    // A packet running past the last pixel fails the decode.
    if (n > count - i) return false;
    // A high bit set repeats one colour n times; clear means n literal colours follow.
    if (head & 0x80) {
      if (pos + bytes > size) return false;
      Rgba c = color(data + pos);
      for (size_t k = 0; k < n; ++k) put(i++, c);
      pos += bytes;
    } else {
      if (pos + n * bytes > size) return false;
      for (size_t k = 0; k < n; ++k, pos += bytes) put(i++, color(data + pos));
    }
  }
  int storedBits = kind == 1 ? static_cast<int>(mapBits) : bpp;
  // Colour-mapped pictures take alpha from the map's entry size; grey pictures store alpha only at
  // 16 bits.
  bool alphaStored = kind == 3 ? bpp == 16 : storedBits == 32 || (storedBits == 16 && alphaBit);
  SettleAlpha(out, alphaStored);
  return true;
}

// ---- alpha planes -----------------------------------------------------------

// Takes a picture's alpha from a second picture: its own alpha where it has
// any, else its brightness; a plane of another size is stretched to fit.
void ApplyAlphaPlane(DecodedPicture& pic, const DecodedPicture& plane) {
  bool planeAlpha = false;
  // The plane supplies its own alpha as soon as one texel is not 255; otherwise its brightness is
  // used.
  for (size_t i = 3; i < plane.rgba.size() && !planeAlpha; i += 4) planeAlpha = plane.rgba[i] != 255;
  for (int y = 0; y < pic.h; ++y) {
    // Nearest-neighbour stretch: for a 100-wide picture and a 50-wide plane, x=99 reads plane
    // column 49.
    const int py = static_cast<int>(static_cast<long long>(y) * plane.h / pic.h);
    for (int x = 0; x < pic.w; ++x) {
      const int px = static_cast<int>(static_cast<long long>(x) * plane.w / pic.w);
      const uint8_t* m = &plane.rgba[(static_cast<size_t>(py) * plane.w + px) * 4];
      // Brightness is a weighted sum (299, 587, 114 per thousand), rounded.
      unsigned a = planeAlpha ? m[3] : (m[0] * 299u + m[1] * 587u + m[2] * 114u + 500u) / 1000u;
      uint8_t& own = pic.rgba[(static_cast<size_t>(y) * pic.w + x) * 4 + 3];
      // Scales the picture's own alpha instead of replacing it.
      own = static_cast<uint8_t>((own * a + 127) / 255);
    }
  }
  pic.hasAlpha = true;
}

// Straight-alpha decode of any supported format.
bool DecodeStraight(const uint8_t* p, size_t n, DecodedPicture& out) {
  out = DecodedPicture{};
  bool ok = false;
  // Chosen by the leading bytes: PNG signature, JPEG start marker, "BM"; anything else is tried as
  // TGA.
  if (n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0)
    ok = DecodePng(p, n, out);
  else if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
    ok = DecodeJpeg(p, n, out);
  else if (n >= 2 && p[0] == 'B' && p[1] == 'M')
    ok = DecodeBmp(p, n, out);
  else
    ok = DecodeTga(p, n, out);
  // A failed decode leaves `out` empty instead of half-filled.
  if (!ok) out = DecodedPicture{};
  return ok;
}

// The picture at `data`, its alpha taken from the picture at `alphaData` when
// there is one (an alpha picture that does not decode is left out).
bool DecodeWithAlphaPlane(const void* data, int size, const void* alphaData, int alphaSize,
                          DecodedPicture& out) {
  out = DecodedPicture{};
  if (!data || size <= 0) return false;
  if (!DecodeStraight(static_cast<const uint8_t*>(data), static_cast<size_t>(size), out)) return false;
  if (alphaData && alphaSize > 0) {
    DecodedPicture plane;
    if (DecodeStraight(static_cast<const uint8_t*>(alphaData), static_cast<size_t>(alphaSize), plane))
      ApplyAlphaPlane(out, plane);
  }
  // Premultiplied only after the alpha plane is applied, so colours scale by the final alpha.
  KitPremultiply(out.rgba);
  return true;
}

// ---- image handles ------------------------------------------------------------------

struct ImageObject {
  // `handle` is kept so the destroy function can cancel the handle's own load.
  int handle = -1;
  KitImageView view;
  bool whole = false;  // the view follows the store's size (a loaded picture or target)
};

// When set, render targets made by KitCreateRenderTarget are cube maps.
bool g_createCube = false;

void DestroyImage(void* p) {
  auto* obj = static_cast<ImageObject*>(p);
  // A handle still loading drops its own load; the picture's other handles
  // (tiles) have loads of their own.
  KitAsyncCancel(obj->handle);
  // The store counts its views; the shared_ptr released with the object frees the store once no
  // view or pending load holds it.
  if (obj->view.store) --obj->view.store->views;
  delete obj;
}

// Pictures of the game and the textures the kit keeps for models look alike;
// only the wholesale deletions tell them apart.
ImageObject* LookupImage(int handle) {
  // Tries Image first, then ModelTexture, so every picture call serves both kinds.
  if (ImageObject* obj = KitLookup<ImageObject>(handle, HandleType::Image)) return obj;
  return KitLookup<ImageObject>(handle, HandleType::ModelTexture);
}

// The clip rectangle starts as the view's own rectangle. `parent` is recorded as given, with -1
// for none.
int NewImage(std::shared_ptr<PixelStore> store, int x, int y, int w, int h, bool whole, int parent,
             HandleType type = HandleType::Image) {
  auto* obj = new ImageObject;
  ++store->views;
  obj->view.store = std::move(store);
  obj->view.x = x;
  obj->view.y = y;
  obj->view.w = w;
  obj->view.h = h;
  obj->view.clipX0 = x;
  obj->view.clipY0 = y;
  obj->view.clipX1 = x + w;
  obj->view.clipY1 = y + h;
  obj->view.parent = parent;
  obj->whole = whole;
  // The handle is made last, so its destroy function never sees a half-filled object.
  obj->handle = KitNewHandle(type, obj, DestroyImage);
  return obj->handle;
}

void Publish(PixelStore& store, DecodedPicture& pic) {
  // Measures the picture if its box is not known yet, then copies the box, size and alpha and
  // moves the pixels out of `pic`.
  if (!pic.boxKnown) KitMeasurePicture(pic);
  store.boxKnown = pic.boxKnown;
  std::copy(pic.box, pic.box + 4, store.box);
  store.translucent = pic.translucent;
  store.w = pic.w;
  store.h = pic.h;
  store.hasAlpha = pic.hasAlpha;
  store.rgba = std::move(pic.rgba);
  // The version bump and the Ready state come last, after the pixels are in place.
  store.version++;
  store.state = PixelState::Ready;
}

// One decode shared by the loads of every handle of a picture (its tiles):
// whichever runs first decodes, the first publish fills the store.
struct SharedDecode {
  // The decode runs once, whichever handle's job reaches it first; `published` lets only the first
  // finisher fill the store.
  std::once_flag once;
  DecodedPicture pic;
  bool ok = false;
  bool published = false;
};

// Queues (or, with asynchronous loading off, runs) the decode of `data` into
// `store`, one load per handle so that each handle reports its own loading.
// `check` may refuse the decoded picture. Returns false on a synchronous
// failure; the store is then left as it was.
bool LoadInto(const std::shared_ptr<PixelStore>& store, const std::vector<int>& handles,
              const void* data, int size, const void* alphaData, int alphaSize,
              std::function<bool(const DecodedPicture&)> check) {
  // The bytes' owner stays with the decode, which may outlive every handle.
  std::shared_ptr<const void> owner = KitBytesOwner();
  if (!KitAsyncLoadingOn()) {
    // With asynchronous loading off, the store changes only on success.
    DecodedPicture pic;
    if (!DecodeWithAlphaPlane(data, size, alphaData, alphaSize, pic) || (check && !check(pic))) return false;
    Publish(*store, pic);
    return true;
  }
  auto shared = std::make_shared<SharedDecode>();
  // The first handle's load stands for the store, so a resolve of any view can finish it.
  store->loadHandle = handles.front();
  // A store that is already Ready (a reload) keeps its old pixels until the new ones are
  // published.
  if (store->state != PixelState::Ready) store->state = PixelState::Loading;
  for (int handle : handles)
    KitAsyncQueue(
        handle,
        [shared, owner, data, size, alphaData, alphaSize, check]() {
          (void)owner;
          // Every handle's job waits on the same once_flag, so one decode serves all of them.
          std::call_once(shared->once, [&] {
            shared->ok = DecodeWithAlphaPlane(data, size, alphaData, alphaSize, shared->pic) &&
                         (!check || check(shared->pic));
          });
        },
        [shared, weak = std::weak_ptr<PixelStore>(store)]() {
          if (shared->published) return;
          shared->published = true;
          std::shared_ptr<PixelStore> s = weak.lock();
          // The weak pointer lets the store go when all its views are deleted before the load
          // finishes.
          if (!s) return;  // every view was deleted meanwhile
          if (shared->ok) {
            Publish(*s, shared->pic);
            // Loaded in the background, uploaded over the next frames.
            KitQueueUpload(s);
          } else if (s->state == PixelState::Loading) {
            s->state = PixelState::Failed;
          }
        });
  return true;
}

}  // namespace

PixelStore::~PixelStore() {
  // GL objects made for the store are handed, with the generation they were made in, to the
  // graveyard instead of being deleted here.
  if (texture || depth || fbo[0]) KitGlGraveyardPush(texture, fbo, 6, depth, glGeneration);
}

void KitPremultiply(std::vector<uint8_t>& rgba) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    unsigned a = rgba[i + 3];
    // Opaque texels are skipped. Otherwise (200,100,0,128) becomes (100,50,0,128):
    // (200*128+127)/255 = 100.
    if (a == 255) continue;
    rgba[i + 0] = static_cast<uint8_t>((rgba[i + 0] * a + 127) / 255);
    rgba[i + 1] = static_cast<uint8_t>((rgba[i + 1] * a + 127) / 255);
    rgba[i + 2] = static_cast<uint8_t>((rgba[i + 2] * a + 127) / 255);
  }
}

bool KitDecodePicture(const void* data, int size, DecodedPicture& out) {
  return DecodeWithAlphaPlane(data, size, nullptr, 0, out);
}

bool KitDecodePictureWithAlpha(const void* data, int size, const void* alphaData, int alphaSize,
                               DecodedPicture& out) {
  return DecodeWithAlphaPlane(data, size, alphaData, alphaSize, out);
}

bool KitPictureHasSeeThroughTexels(const DecodedPicture& picture) {
  // A picture without alpha counts as fully opaque without scanning.
  if (!picture.hasAlpha) return false;
  for (size_t k = 3; k < picture.rgba.size(); k += 4)
    if (picture.rgba[k] != 255) return true;
  return false;
}

int KitCreateDecodedImage(DecodedPicture&& picture, int type) {
  const HandleType kind = static_cast<HandleType>(type);
  // Only picture and model-texture handles may be made here; other kinds give -1.
  if (kind != HandleType::Image && kind != HandleType::ModelTexture) return -1;
  // The pixel vector must match the declared size exactly; Publish then moves it out of `picture`.
  if (!SizeOk(picture.w, picture.h) || picture.rgba.size() != static_cast<size_t>(picture.w) * picture.h * 4)
    return -1;
  auto store = std::make_shared<PixelStore>();
  Publish(*store, picture);
  // A zero rectangle with `whole` set takes its size from the store at resolve time.
  return NewImage(store, 0, 0, 0, 0, true, -1, kind);
}

bool KitImageResolve(int handle, KitImageView* out) {
  ImageObject* obj = LookupImage(handle);
  if (!obj) return false;
  if (obj->view.store && obj->view.store->state == PixelState::Loading) {
    std::shared_ptr<PixelStore> store = obj->view.store;
    // Finishes the handle's own load first. If the store is still loading, the shared decode was
    // owned by another handle's job, which is finished next.
    KitAsyncFinish(handle);
    if (store->state == PixelState::Loading) KitAsyncFinish(store->loadHandle);
  }
  obj = LookupImage(handle);  // publishing never deletes, but stay safe
  if (!obj || !obj->view.store || obj->view.store->state != PixelState::Ready) return false;
  *out = obj->view;
  const PixelStore& s = *obj->view.store;
  // A whole view takes its size and clip from the store, which may have been reloaded at another
  // size.
  if (obj->whole) {
    out->w = s.w;
    out->h = s.h;
    out->clipX1 = s.w;
    out->clipY1 = s.h;
  }
  // Never sample outside the store.
  out->clipX0 = std::max(out->clipX0, 0);
  out->clipY0 = std::max(out->clipY0, 0);
  out->clipX1 = std::min(out->clipX1, s.w);
  out->clipY1 = std::min(out->clipY1, s.h);
  return true;
}

void KitSetCreateCubeMap(bool on) { g_createCube = on; }

int KitImageCount() { return KitLiveHandleCount(HandleType::Image); }

int CreateImageFromMemory(const void* data, int size, const void* alphaData, int alphaSize, int, int) {
  if (!data || size <= 0) return -1;
  // Pictures are kept by their bytes; one with an alpha plane is not.
  const bool keep = !(alphaData && alphaSize > 0);
  // Hashing is skipped when the picture is not kept.
  const uint64_t hash = keep ? KitPictureHash(data, size) : 0;
  // A kept store with the same bytes is shared by a new view with no decode.
  if (std::shared_ptr<PixelStore> kept = keep ? KitKeptPictureTake(data, size, hash) : nullptr)
    return NewImage(kept, 0, 0, 0, 0, true, -1);
  auto store = std::make_shared<PixelStore>();
  store->source = data;
  store->sourceSize = size;
  store->sourceOwner = KitBytesOwner();
  int handle = NewImage(store, 0, 0, 0, 0, true, -1);
  // On a synchronous failure the new handle is released, which also drops its view of the store.
  if (!LoadInto(store, {handle}, data, size, alphaData, alphaSize, nullptr)) {
    KitReleaseHandle(handle);
    return -1;
  }
  if (keep) KitKeptPicturePut(store, data, size, hash);
  return handle;
}

int PrefetchImageFromMemory(const void* data, int size) {
  if (!data || size <= 0) return -1;
  const uint64_t hash = KitPictureHash(data, size);
  // Returns 0 both when the cache does not want the picture and when its background decode is
  // queued.
  if (!KitKeptPictureWanted(data, size, hash)) return 0;
  auto store = std::make_shared<PixelStore>();
  store->source = data;
  store->sourceSize = size;
  store->sourceOwner = KitBytesOwner();
  auto pic = std::make_shared<DecodedPicture>();
  auto ok = std::make_shared<bool>(false);
  // The background load has no handle; a later picture made from the same bytes finds this store
  // in the cache.
  store->loadHandle = KitAsyncQueueBackground(
      [pic, ok, data, size, owner = store->sourceOwner]() {
        (void)owner;
        *ok = KitDecodePicture(data, size, *pic);
        // Measuring runs on the loader thread, so Publish on the finishing side need not do it.
        if (*ok) KitMeasurePicture(*pic);
      },
      [pic, ok, weak = std::weak_ptr<PixelStore>(store)]() {
        std::shared_ptr<PixelStore> s = weak.lock();
        if (!s) return;
        if (!*ok) {
          s->state = PixelState::Failed;
          return;
        }
        Publish(*s, *pic);
        KitQueueUpload(s);
      });
  KitKeptPicturePut(store, data, size, hash);
  return 0;
}

int CreateImageTilesFromMemory(const void* data, int size, int count, int perRow, int rows,
                               int tileW, int tileH, int* handles, int, int, const void*) {
  if (!handles || count <= 0) return -1;
  // Every slot is set to -1 first, so no failure leaves stale handles behind.
  for (int i = 0; i < count; ++i) handles[i] = -1;
  if (!data || size <= 0 || perRow <= 0 || rows <= 0 || tileW <= 0 || tileH <= 0 ||
      tileW > kMaxSide || tileH > kMaxSide)
    return -1;
  // The cells run row-major over as many rows as `count` needs.
  long long needW = static_cast<long long>(perRow) * tileW;
  // Example: count 10, perRow 4, 32x16 tiles need a 128x48 picture (three rows).
  long long needH = static_cast<long long>((count + perRow - 1) / perRow) * tileH;
  const uint64_t hash = KitPictureHash(data, size);
  std::shared_ptr<PixelStore> kept = KitKeptPictureTake(data, size, hash);
  // A kept store too small for the grid is not used; the bytes are decoded anew.
  if (kept && kept->w >= needW && kept->h >= needH) {
    for (int i = 0; i < count; ++i)
      handles[i] = NewImage(kept, (i % perRow) * tileW, (i / perRow) * tileH, tileW, tileH, false, -1);
    return 0;
  }
  auto store = std::make_shared<PixelStore>();
  store->source = data;
  store->sourceSize = size;
  store->sourceOwner = KitBytesOwner();
  // The handles go into `made` and reach the caller only after the load is accepted.
  std::vector<int> made(count, -1);
  for (int i = 0; i < count; ++i)
    made[i] = NewImage(store, (i % perRow) * tileW, (i / perRow) * tileH, tileW, tileH, false, -1);
  // A decoded picture smaller than the grid is refused like a failed decode.
  auto fits = [needW, needH](const DecodedPicture& p) { return p.w >= needW && p.h >= needH; };
  // An alpha picture without its size cannot be read safely: it is left out.
  if (!LoadInto(store, made, data, size, nullptr, 0, fits)) {
    for (int h : made) KitReleaseHandle(h);
    return -1;
  }
  for (int i = 0; i < count; ++i) handles[i] = made[i];
  KitKeptPicturePut(store, data, size, hash);
  return 0;
}

int ReloadImageFromMemory(const void* data, int size, int handle, const void* alphaData, int alphaSize, int,
                          int) {
  ImageObject* obj = LookupImage(handle);
  if (!obj || !obj->view.store || obj->view.store->renderTarget) return -1;
  if (!data || size <= 0) return -1;
  std::shared_ptr<PixelStore> store = obj->view.store;
  // Finishes any pending load of this store before the new one is queued.
  KitAsyncFinish(handle);
  if (store->state == PixelState::Loading) KitAsyncFinish(store->loadHandle);
  // Marked before the load, whether or not it succeeds.
  store->modified = true;  // no longer the picture it was loaded from
  if (!LoadInto(store, {handle}, data, size, alphaData, alphaSize, nullptr)) return -1;
  // The recorded source changes only once the new load is accepted.
  store->source = data;
  store->sourceSize = size;
  store->sourceOwner = KitBytesOwner();
  return 0;
}

// ---- pieces of 2D drawing that live with the pictures ----------------------------

int KitCreateSubImage(int srcX, int srcY, int w, int h, int parent) {
  ImageObject* p = LookupImage(parent);
  if (!p || w <= 0 || h <= 0 || !p->view.store || p->view.store->cube) return -1;
  // The new view's origin is relative to the parent's origin, and its clip is narrowed to the
  // parent's clip.
  int px = p->view.x, py = p->view.y;
  int cx0 = p->view.clipX0, cy0 = p->view.clipY0, cx1 = p->view.clipX1, cy1 = p->view.clipY1;
  if (p->whole) {
    cx0 = cy0 = 0;
    // For a whole parent the clip is left wide open; KitImageResolve clamps it to the store's
    // size.
    cx1 = cy1 = kMaxSide;  // follows the store's size at draw time
  }
  long long x = static_cast<long long>(px) + srcX, y = static_cast<long long>(py) + srcY;
  // Keeping the origin within twice kMaxSide either way makes the narrowing to int exact.
  if (x < -kMaxSide * 2LL || y < -kMaxSide * 2LL || x > kMaxSide * 2LL || y > kMaxSide * 2LL ||
      w > kMaxSide || h > kMaxSide)
    return -1;
  int handle = NewImage(p->view.store, static_cast<int>(x), static_cast<int>(y), w, h, false, parent);
  ImageObject* obj = LookupImage(handle);
  obj->view.clipX0 = std::max(obj->view.clipX0, cx0);
  obj->view.clipY0 = std::max(obj->view.clipY0, cy0);
  obj->view.clipX1 = std::min(obj->view.clipX1, cx1);
  obj->view.clipY1 = std::min(obj->view.clipY1, cy1);
  return handle;
}

// The store is Ready at once with no pixel data; its size is checked against the renderer's limit
// when one is reported.
int KitCreateRenderTarget(int w, int h, int alpha) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return -1;
  if (KitRendererMaxTextureSize() > 0 && (w > KitRendererMaxTextureSize() || h > KitRendererMaxTextureSize()))
    return -1;
  auto store = std::make_shared<PixelStore>();
  store->w = w;
  store->h = h;
  store->renderTarget = true;
  store->cube = g_createCube;
  // Cube targets always carry alpha.
  store->hasAlpha = alpha != 0 || g_createCube;
  store->state = PixelState::Ready;
  return NewImage(store, 0, 0, w, h, true, -1);
}

bool KitImageIsTarget(int handle, std::shared_ptr<PixelStore>* store) {
  ImageObject* obj = LookupImage(handle);
  if (!obj || !obj->view.store || !obj->view.store->renderTarget) return false;
  // `store` may be null when only the answer is wanted.
  if (store) *store = obj->view.store;
  return true;
}

std::shared_ptr<PixelStore> KitImageStore(int handle) {
  ImageObject* obj = LookupImage(handle);
  if (!obj) return nullptr;
  // Finishes a pending load the same way KitImageResolve does, but returns the store even when it
  // failed or is not ready.
  if (obj->view.store && obj->view.store->state == PixelState::Loading) {
    std::shared_ptr<PixelStore> store = obj->view.store;
    KitAsyncFinish(handle);
    if (store->state == PixelState::Loading) KitAsyncFinish(store->loadHandle);
  }
  obj = LookupImage(handle);
  return obj ? obj->view.store : nullptr;
}

// Only Image handles are released; model textures have their own handle type and survive this
// call.
void KitDeleteAllImageHandles() { KitReleaseAllOfType(HandleType::Image); }
