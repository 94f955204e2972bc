/*
 * Turns a PNG on disk back into pixels that tests can probe. ReadPngFile loads the bytes and
 * DecodeStoredPng walks the chunks, joins the IDAT payloads, unpacks the zlib stream and strips
 * each row's filter byte. A failed check throws std::runtime_error, so the caller gets no
 * half-decoded image.
 */
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

// Reads back the PNG files the game writes (8-bit RGB, stored deflate blocks), checking every
// chunk's CRC and the zlib checksum.
namespace orv::testing {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Rows run from the top, three bytes a pixel: at width 1280, pixel (2, 1) starts at byte (1280 +
  // 2) * 3 = 3846. There is no bounds check, and the pointer lasts only as long as rgb is left
  // unchanged.
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3]; }
};

inline uint32_t PngCrc(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

inline uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

inline RgbImage DecodeStoredPng(const std::vector<uint8_t>& png) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || !std::equal(sig, sig + 8, png.begin())) throw std::runtime_error("not a PNG");
  RgbImage img;
  std::vector<uint8_t> z;
  size_t pos = 8;
  bool ended = false;
  while (pos + 12 <= png.size() && !ended) {
    const uint32_t len = Be32(&png[pos]);
    if (pos + 12 + len > png.size()) throw std::runtime_error("truncated chunk");
    const std::string type(reinterpret_cast<const char*>(&png[pos + 4]), 4);
    // The CRC covers the four type bytes and the data but not the length field, hence len + 4
    // bytes from pos + 4.
    if (PngCrc(&png[pos + 4], len + 4) != Be32(&png[pos + 8 + len])) throw std::runtime_error("bad CRC in " + type);
    const uint8_t* d = &png[pos + 8];
    if (type == "IHDR") {
      img.width = static_cast<int>(Be32(d));
      img.height = static_cast<int>(Be32(d + 4));
      if (d[8] != 8 || d[9] != 2) throw std::runtime_error("not 8-bit RGB");
    } else if (type == "IDAT") {
      z.insert(z.end(), d, d + len);
    } else if (type == "IEND") {
      ended = true;
    }
    pos += 12 + len;
  }
  if (!ended) throw std::runtime_error("no IEND");
  std::vector<uint8_t> raw;
  // Skips the two-byte zlib header.
  size_t p = 2;
  for (bool last = false; !last;) {
    if (p + 5 > z.size()) throw std::runtime_error("truncated deflate");
    last = z[p] & 1;
    // Bit 0 marks the last block and the next two bits give its type, 0 for stored. Stored blocks
    // end on a byte boundary, so each header is a whole byte, 0 or 1.
    if ((z[p] >> 1) != 0) throw std::runtime_error("compressed block");
    const size_t n = z[p + 1] | (z[p + 2] << 8);
    // Lengths here are little-endian, unlike PNG's own, and followed by their complement: 5 is
    // stored as 05 00 FA FF.
    if (static_cast<size_t>((z[p + 3] | (z[p + 4] << 8)) ^ 0xFFFF) != n) throw std::runtime_error("bad stored length");
    raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(p + 5), z.begin() + static_cast<std::ptrdiff_t>(p + 5 + n));
    p += 5 + n;
  }
  // Adler-32 runs over the unpacked bytes, filter bytes included.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521u;
    b = (b + a) % 65521u;
  }
  if (p + 4 > z.size() || Be32(&z[p]) != ((b << 16) | a)) throw std::runtime_error("bad Adler-32");
  const size_t row = static_cast<size_t>(img.width) * 3;
  // Each row is a filter byte plus its pixels: 1280x720 needs 3841 * 720 = 2765520 bytes.
  if (raw.size() != (row + 1) * static_cast<size_t>(img.height)) throw std::runtime_error("wrong data size");
  for (int y = 0; y < img.height; ++y) {
    const size_t at = static_cast<size_t>(y) * (row + 1);
    if (raw[at] != 0) throw std::runtime_error("filtered row");
    img.rgb.insert(img.rgb.end(), raw.begin() + static_cast<std::ptrdiff_t>(at + 1), raw.begin() + static_cast<std::ptrdiff_t>(at + 1 + row));
  }
  return img;
}

inline RgbImage ReadPngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return DecodeStoredPng(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace orv::testing
