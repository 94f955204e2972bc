#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// A failure inside the cryptography library (not a wrong key or an altered message).
struct CryptoError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Standard cryptography as published: PBKDF2 (RFC 2898), AES-256-CBC with PKCS#7 (FIPS 197),
// HMAC-SHA256 (RFC 2104), a secure random source, Base64 (RFC 4648, standard alphabet, padded).
class ICrypto {
 public:
  virtual ~ICrypto() = default;
  // PBKDF2 with HMAC-SHA1 over the password's bytes; length bytes of output.
  virtual Bytes Pbkdf2HmacSha1(std::string_view password, ByteView salt, int iterations, size_t length) = 0;
  // AES-256-CBC with PKCS#7 padding; key 32 bytes, iv 16 bytes.
  virtual Bytes Aes256CbcEncrypt(ByteView key, ByteView iv, ByteView plaintext) = 0;
  // The inverse; nothing when the ciphertext is not whole blocks or its padding is wrong.
  virtual std::optional<Bytes> Aes256CbcDecrypt(ByteView key, ByteView iv, ByteView ciphertext) = 0;
  // 32-byte HMAC-SHA256 tag of data under key.
  virtual Bytes HmacSha256(ByteView key, ByteView data) = 0;
  // count bytes from the cryptographically secure generator.
  virtual Bytes RandomBytes(size_t count) = 0;
  // Base64 text with "=" padding and no line breaks.
  virtual std::string Base64Encode(ByteView data) = 0;
  // The bytes of Base64 text (white space is skipped); nothing when the text is not Base64.
  virtual std::optional<Bytes> Base64Decode(std::string_view text) = 0;
  // Equality in time that depends only on the lengths.
  virtual bool ConstantTimeEquals(ByteView a, ByteView b) = 0;
};

// Process-wide cryptography installed by the host; Crypto() throws CryptoError when none is.
void SetCrypto(ICrypto* crypto);
ICrypto& Crypto();

}  // namespace orv
