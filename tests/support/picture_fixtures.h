// Small encoded pictures made in memory for the picture and drawing tests.
#pragma once

#include <png.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// RGBA (straight alpha) pixels from a function of (x, y).
inline std::vector<uint8_t> MakePixels(int w, int h, const std::function<uint32_t(int, int)>& rgbaAt) {
  // Four bytes per pixel, row by row, with the size computed in size_t.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t c = rgbaAt(x, y);
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      // The colour is read as 0xRRGGBBAA, so 0x3060A0FF stores the bytes 0x30, 0x60, 0xA0, 0xFF.
      p[0] = c >> 24, p[1] = (c >> 16) & 255, p[2] = (c >> 8) & 255, p[3] = c & 255;
    }
  return px;
}

// PNG of the given format (PNG_FORMAT_RGBA, PNG_FORMAT_GRAY, ...) from RGBA pixels.
inline std::string EncodePng(int w, int h, const std::vector<uint8_t>& rgba,
                             png_uint_32 format = PNG_FORMAT_RGBA) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  // The format starts as RGBA and changes only in the gray and RGB branches below. Any other
  // `format` writes the RGBA pixels as given.
  img.format = PNG_FORMAT_RGBA;
  // Convert through the simplified API: write RGBA, or reduce to the format first.
  std::vector<uint8_t> src = rgba;
  if (format == PNG_FORMAT_GRAY) {
    src.resize(static_cast<size_t>(w) * h);
    // Gray keeps only each pixel's red byte, so a pixel of 0x3060A0FF becomes gray 0x30.
    for (size_t i = 0; i < src.size(); ++i) src[i] = rgba[i * 4];
    img.format = PNG_FORMAT_GRAY;
  } else if (format == PNG_FORMAT_RGB) {
    src.resize(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
      for (int k = 0; k < 3; ++k) src[i * 3 + k] = rgba[i * 4 + k];
    img.format = PNG_FORMAT_RGB;
  }
  png_alloc_size_t size = 0;
  // The first call, with a null buffer, only reports the needed size in `size`. The second writes
  // into a string of that size, and a failure returns an empty string.
  png_image_write_to_memory(&img, nullptr, &size, 0, src.data(), 0, nullptr);
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, src.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

inline std::string SolidPng(int w, int h, uint32_t rgba) {
  return EncodePng(w, h, MakePixels(w, h, [rgba](int, int) { return rgba; }));
}

inline std::string EncodeJpeg(int w, int h, const std::vector<uint8_t>& rgba, bool arithmetic = false,
                              bool progressive = false) {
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
  // JCS_EXT_RGBA lets libjpeg-turbo read the four-byte pixels directly and ignore alpha.
  c.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  c.arith_code = arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&rgba[static_cast<size_t>(c.next_scanline) * w * 4]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::string out(reinterpret_cast<char*>(mem), size);
  jpeg_destroy_compress(&c);
  // jpeg_mem_dest allocated the output buffer, so the bytes are copied into the string and the
  // buffer is freed after the compressor is destroyed.
  free(mem);
  return out;
}

// An uncompressed 24-bit BMP of one colour.
inline std::string SolidBmp(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  // Each row is padded to a multiple of four bytes, so w = 5 gives 15 bytes, rounded up to 16.
  int stride = (w * 3 + 3) & ~3;
  // 54 header bytes (a 14-byte file header and a 40-byte info header) come first. The zero fill
  // leaves compression at 0 and the row padding at zero.
  std::string f(54 + static_cast<size_t>(stride) * h, '\0');
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>((v >> (8 * i)) & 255);
  };
  f[0] = 'B', f[1] = 'M';
  put32(2, static_cast<uint32_t>(f.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  f[26] = 1, f[28] = 24;
  // A positive height stores rows bottom to top, which does not matter for one colour. Each
  // pixel's bytes are blue, green, red.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t p = 54 + static_cast<size_t>(y) * stride + x * 3;
      f[p] = static_cast<char>(b), f[p + 1] = static_cast<char>(g), f[p + 2] = static_cast<char>(r);
    }
  return f;
}
