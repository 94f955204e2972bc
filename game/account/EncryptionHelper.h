#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/platform/Crypto.h"

namespace orv {

// A rejected argument: what() is the message, ParamName() the argument's name.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(const std::string& message, std::string paramName)
      : std::invalid_argument(message), paramName_(std::move(paramName)) {}
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

// Text that is not Base64.
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Password-based authenticated encryption of text: PBKDF2-HMAC-SHA1 turns the password into two
// independent 256-bit keys, AES-256-CBC encrypts, HMAC-SHA256 over everything before the tag
// detects any change. Message layout: payload | crypt salt (8) | auth salt (8) | IV (16) |
// ciphertext (16 x n) | tag (32); the key forms omit the salts. Decryption of an altered,
// truncated or wrongly keyed message gives nothing rather than an error.
class EncryptionHelper {
 public:
  static constexpr int BlockBitSize = 128;
  static constexpr int KeyBitSize = 256;
  static constexpr int SaltBitSize = 64;
  static constexpr int Iterations = 10000;
  static constexpr int MinPasswordLength = 12;

  // Whether a password is accepted: not blank and at least MinPasswordLength characters.
  static bool IsValidPassword(std::string_view password);

  // 32 fresh random bytes.
  static Bytes NewKey();

  // Base64 message of the UTF-8 secret under two 32-byte keys.
  static std::string SimpleEncrypt(std::string_view secretMessage, const Bytes& cryptKey, const Bytes& authKey,
                                   const Bytes& nonSecretPayload = {});
  // The secret of a Base64 message, or nothing when it does not authenticate.
  static std::optional<std::string> SimpleDecrypt(std::string_view encryptedMessage, const Bytes& cryptKey,
                                                  const Bytes& authKey, size_t nonSecretPayloadLength = 0);
  // Base64 message of the UTF-8 secret under a password of at least 12 characters.
  static std::string SimpleEncryptWithPassword(std::string_view secretMessage, std::string_view password,
                                               const Bytes& nonSecretPayload = {});
  // The secret of a Base64 message, or nothing when it does not authenticate.
  static std::optional<std::string> SimpleDecryptWithPassword(std::string_view encryptedMessage,
                                                              std::string_view password,
                                                              size_t nonSecretPayloadLength = 0);

  // Byte forms of the above.
  static Bytes SimpleEncrypt(const Bytes& secretMessage, const Bytes& cryptKey, const Bytes& authKey,
                             const Bytes& nonSecretPayload = {});
  static std::optional<Bytes> SimpleDecrypt(const Bytes& encryptedMessage, const Bytes& cryptKey,
                                            const Bytes& authKey, size_t nonSecretPayloadLength = 0);
  static Bytes SimpleEncryptWithPassword(const Bytes& secretMessage, std::string_view password,
                                         const Bytes& nonSecretPayload = {});
  static std::optional<Bytes> SimpleDecryptWithPassword(const Bytes& encryptedMessage, std::string_view password,
                                                        size_t nonSecretPayloadLength = 0);
};

}  // namespace orv
