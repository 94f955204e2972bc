/*
 * Implements the game's crypto interface on OpenSSL. Failures of the library and wrongly sized
 * keys or IVs throw CryptoError, while undecodable ciphertext or Base64 comes back as an empty
 * optional, so callers can tell bad data from a broken call. The object holds no state between
 * calls; InstallOpenSslCrypto makes one shared instance and registers it.
 */
#include "host/crypto/OpenSslCrypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace orv {
namespace {

// Reports the oldest queued OpenSSL error, then empties the queue so that a later failure does not
// report a stale one.
[[noreturn]] void Fail(const char* what) {
  char buf[256];
  ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
  ERR_clear_error();
  throw CryptoError(std::string(what) + ": " + buf);
}

// These OpenSSL calls take lengths as int; a larger size_t would be cut or turn negative in the
// cast.
int IntSize(size_t n) {
  if (n > static_cast<size_t>(INT_MAX)) throw CryptoError("input too large");
  return static_cast<int>(n);
}

// Frees the context on every way out, including a throw from Fail or IntSize.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

void CheckKeyIv(ByteView key, ByteView iv) {
  if (key.size() != 32) throw CryptoError("AES-256 needs a 32-byte key");
  if (iv.size() != 16) throw CryptoError("AES-CBC needs a 16-byte IV");
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

Bytes OpenSslCrypto::Pbkdf2HmacSha1(std::string_view password, ByteView salt, int iterations, size_t length) {
  Bytes out(length);
  if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), IntSize(password.size()), salt.data(), IntSize(salt.size()),
                             iterations, IntSize(length), out.data()) != 1) {
    Fail("PBKDF2");
  }
  return out;
}

Bytes OpenSslCrypto::Aes256CbcEncrypt(ByteView key, ByteView iv, ByteView plaintext) {
  CheckKeyIv(key, iv);
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) Fail("cipher context");
  // Padding adds 1 to 16 bytes, so one extra block is enough: 20 bytes of plaintext give 32, and
  // 16 also give 32.
  Bytes out(plaintext.size() + 16);
  int n1 = 0, n2 = 0;
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out.data(), &n1, plaintext.data(), IntSize(plaintext.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out.data() + n1, &n2) != 1) {
    Fail("AES encrypt");
  }
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

std::optional<Bytes> OpenSslCrypto::Aes256CbcDecrypt(ByteView key, ByteView iv, ByteView ciphertext) {
  CheckKeyIv(key, iv);
  // Padded CBC output is at least one block and a whole number of blocks, so other lengths are
  // refused before OpenSSL sees them.
  if (ciphertext.empty() || ciphertext.size() % 16 != 0) return std::nullopt;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) Fail("cipher context");
  Bytes out(ciphertext.size() + 16);
  int n1 = 0, n2 = 0;
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1) Fail("AES decrypt");
  if (EVP_DecryptUpdate(ctx.get(), out.data(), &n1, ciphertext.data(), IntSize(ciphertext.size())) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), out.data() + n1, &n2) != 1) {
    ERR_clear_error();  // bad padding: the caller hears "nothing"
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

Bytes OpenSslCrypto::HmacSha256(ByteView key, ByteView data) {
  Bytes tag(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  if (!HMAC(EVP_sha256(), key.data(), IntSize(key.size()), data.data(), data.size(), tag.data(), &len)) {
    Fail("HMAC-SHA256");
  }
  tag.resize(len);
  return tag;
}

Bytes OpenSslCrypto::RandomBytes(size_t count) {
  Bytes out(count);
  if (count > 0 && RAND_bytes(out.data(), IntSize(count)) != 1) Fail("random bytes");
  return out;
}

std::string OpenSslCrypto::Base64Encode(ByteView data) {
  // Four characters for each started group of three bytes: 4 bytes give 8. EVP_EncodeBlock also
  // writes a closing NUL, which lands on the string's own terminator.
  std::string out(4 * ((data.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), IntSize(data.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// EVP_DecodeBlock accepts some malformed input and ignores padding, so the text is checked
// here first: whole quads, the alphabet only, "=" only as the last one or two characters.
std::optional<Bytes> OpenSslCrypto::Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (!IsSpace(c)) clean.push_back(c);
  }
  if (clean.size() % 4 != 0) return std::nullopt;
  size_t pad = 0;
  while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == '=') ++pad;
  for (size_t i = 0; i + pad < clean.size(); ++i) {
    if (!IsBase64Char(clean[i])) return std::nullopt;
  }
  // Empty or all-blank text is valid and decodes to no bytes, unlike malformed text.
  if (clean.empty()) return Bytes{};
  Bytes out(clean.size() / 4 * 3);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()), IntSize(clean.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes, so they are cut off here: "TQ==" gives n = 3 and
  // pad = 2, leaving one byte.
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

bool OpenSslCrypto::ConstantTimeEquals(ByteView a, ByteView b) {
  // Different lengths return at once; for equal lengths the time does not depend on where the
  // bytes differ.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

ICrypto& InstallOpenSslCrypto() {
  // Static, so the registered pointer stays valid after this function returns.
  static OpenSslCrypto crypto;
  SetCrypto(&crypto);
  return crypto;
}

}  // namespace orv
