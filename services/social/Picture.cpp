/*
 * Builds a complete PNG in memory from nothing but a user id. profilePicturePng hashes the id,
 * takes two colours from the digest, paints raw pixel rows and writes them out as a header, one
 * data chunk and an end chunk. zlibStored wraps the pixels as a valid stream without compressing
 * them, and chunk frames each part with its length and checksum.
 */
#include "social/Picture.h"

#include <array>
#include <cstdint>

#include <openssl/evp.h>

namespace orv::server::social {
namespace {

constexpr int kSize = 128;

std::uint32_t crc32(const std::string& bytes, std::size_t from) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) c = table[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The checksum covers the type and the data but not the length, so start is taken after the length
// is written.
void chunk(std::string& png, const char* type, const std::string& data) {
  put32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.append(type, 4);
  png += data;
  put32(png, crc32(png, start));
}

// A zlib stream of uncompressed deflate blocks: no compression library needed for a 48 KiB picture.
std::string zlibStored(const std::string& raw) {
  std::string z = "\x78\x01";
  // A stored block's length has 16 bits, hence at most 65535 bytes. The picture's 128 * 385 =
  // 49280 bytes fit in one; empty input still gets one final block of length 0.
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    const auto len = static_cast<std::uint16_t>(n);
    z.push_back(static_cast<char>(len & 0xFF));
    z.push_back(static_cast<char>(len >> 8));
    z.push_back(static_cast<char>(~len & 0xFF));
    z.push_back(static_cast<char>((~len >> 8) & 0xFF));
    z.append(raw, at, n);
    at += n;
    if (last) break;
  }
  // Adler-32 of the uncompressed bytes closes the stream, high byte first, unlike the block
  // lengths above.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);
  return z;
}

}  // namespace

std::string profilePicturePng(const std::string& userId) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(userId.data(), userId.size(), md, &len, EVP_sha256(), nullptr);
  // A digest byte of 200 gives 60 + 200 % 140 = 120 here and 255 - 120 / 3 = 215 for the face
  // below.
  const unsigned char back[3] = {static_cast<unsigned char>(60 + md[0] % 140), static_cast<unsigned char>(60 + md[1] % 140),
                                 static_cast<unsigned char>(60 + md[2] % 140)};
  const unsigned char face[3] = {static_cast<unsigned char>(255 - back[0] / 3), static_cast<unsigned char>(255 - back[1] / 3),
                                 static_cast<unsigned char>(255 - back[2] / 3)};
  std::string raw;
  raw.reserve(static_cast<std::size_t>(kSize * (kSize * 3 + 1)));
  for (int y = 0; y < kSize; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < kSize; ++x) {
      // A head and shoulders: a circle above a wider half disc.
      const int hx = x - kSize / 2, hy = y - kSize * 2 / 5, sy = y - kSize;
      const bool inside = hx * hx + hy * hy < 22 * 22 || (hx * hx + sy * sy < 46 * 46);
      for (int c = 0; c < 3; ++c) raw.push_back(static_cast<char>(inside ? face[c] : back[c]));
    }
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  put32(header, kSize);
  put32(header, kSize);
  // The explicit 5 keeps the zero bytes, at which a plain literal would end.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlibStored(raw));
  chunk(png, "IEND", {});
  return png;
}

}  // namespace orv::server::social
