/*
 * Puts password key derivation, AES-256-CBC, HMAC-SHA-256, random bytes, Base64 and a
 * constant-time comparison behind the ICrypto interface.
 */
#pragma once
#include "game/platform/Crypto.h"

namespace orv {

// ICrypto on OpenSSL 3 (libcrypto).
class OpenSslCrypto final : public ICrypto {
 public:
  Bytes Pbkdf2HmacSha1(std::string_view password, ByteView salt, int iterations, size_t length) override;
  Bytes Aes256CbcEncrypt(ByteView key, ByteView iv, ByteView plaintext) override;
  // Decryption and Base64 decoding return an optional, which keeps a failure apart from a valid
  // result of zero bytes.
  std::optional<Bytes> Aes256CbcDecrypt(ByteView key, ByteView iv, ByteView ciphertext) override;
  Bytes HmacSha256(ByteView key, ByteView data) override;
  Bytes RandomBytes(size_t count) override;
  std::string Base64Encode(ByteView data) override;
  std::optional<Bytes> Base64Decode(std::string_view text) override;
  bool ConstantTimeEquals(ByteView a, ByteView b) override;
};

// The process's OpenSSL instance, installed with SetCrypto; returns it.
ICrypto& InstallOpenSslCrypto();

}  // namespace orv
