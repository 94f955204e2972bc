/*
 * Encrypts messages with AES-256-CBC and authenticates them with HMAC-SHA256, under keys given by
 * the caller or derived from a password. A message is laid out as the clear payload, the two salts
 * when a password is used, the IV, the ciphertext and the tag. The byte overloads do the work, the
 * password ones by deriving keys and calling the key ones; the text overloads add Base64 around
 * them. Unusable arguments throw, while a message that is too short or fails its tag gives an
 * empty optional. Both directions must agree on layout, sizes and iteration count, or stored
 * messages can no longer be read.
 */
#include "game/account/EncryptionHelper.h"

#include <algorithm>

namespace orv {
namespace {
// The public sizes are in bits; everything below counts bytes.
constexpr size_t BLOCK_BYTES = EncryptionHelper::BlockBitSize / 8;
constexpr size_t KEY_BYTES = EncryptionHelper::KeyBitSize / 8;
constexpr size_t SALT_BYTES = EncryptionHelper::SaltBitSize / 8;
// The length of an HMAC-SHA256 result.
constexpr size_t TAG_BYTES = 32;

bool IsWhiteSpace(std::string_view s) {
  // True for an empty string as well, so callers reject empty and blank text with one test. The
  // range from tab to carriage return covers codes 9 to 13.
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Characters, not bytes: UTF-8 continuation bytes do not start a character.
size_t CharacterCount(std::string_view s) {
  // The top two bits of a continuation byte are 10. An e with an acute accent is C3 A9: C3 masks
  // to C0 and counts, A9 masks to 80 and does not, so it is one character.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

void CheckPassword(std::string_view password) {
  if (!EncryptionHelper::IsValidPassword(password)) {
    throw ArgumentError("Must have a password of at least " + std::to_string(EncryptionHelper::MinPasswordLength) +
                            " characters!",
                        "password");
  }
}

std::string KeyBits() { return std::to_string(EncryptionHelper::KeyBitSize); }

Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }
std::string ToText(const Bytes& b) { return std::string(b.begin(), b.end()); }

Bytes FromBase64(std::string_view text) {
  // Blank input is an argument error and undecodable input a format error, both kept apart from
  // the empty optional of a message that fails authentication.
  if (text.empty() || IsWhiteSpace(text)) throw ArgumentError("Encrypted Message Required!", "encryptedMessage");
  auto bytes = Crypto().Base64Decode(text);
  if (!bytes) throw FormatError("The input is not a valid Base-64 string");
  return *bytes;
}

Bytes DeriveKey(std::string_view password, ByteView salt) {
  // The same password and salt give the same key again, which is why a message needs to carry its
  // salts but not its keys.
  return Crypto().Pbkdf2HmacSha1(password, salt, EncryptionHelper::Iterations, KEY_BYTES);
}
}  // namespace

bool EncryptionHelper::IsValidPassword(std::string_view password) {
  // A long run of spaces is refused even though it has enough characters.
  return !IsWhiteSpace(password) && CharacterCount(password) >= static_cast<size_t>(MinPasswordLength);
}

// The length fits either key argument of SimpleEncrypt; the encryption key and the authentication
// key each take one.
Bytes EncryptionHelper::NewKey() { return Crypto().RandomBytes(KEY_BYTES); }

Bytes EncryptionHelper::SimpleEncrypt(const Bytes& secretMessage, const Bytes& cryptKey, const Bytes& authKey,
                                      const Bytes& nonSecretPayload) {
  if (cryptKey.size() != KEY_BYTES) throw ArgumentError("Key needs to be " + KeyBits() + " bit!", "cryptKey");
  if (authKey.size() != KEY_BYTES) throw ArgumentError("Key needs to be " + KeyBits() + " bit!", "authKey");
  if (secretMessage.empty()) throw ArgumentError("Secret Message Required!", "secretMessage");

  ICrypto& crypto = Crypto();
  // A fresh IV for each message, so the same text under the same key does not give the same
  // ciphertext twice.
  const Bytes iv = crypto.RandomBytes(BLOCK_BYTES);
  const Bytes cipherText = crypto.Aes256CbcEncrypt(cryptKey, iv, secretMessage);

  Bytes message;
  message.reserve(nonSecretPayload.size() + iv.size() + cipherText.size() + TAG_BYTES);
  message.insert(message.end(), nonSecretPayload.begin(), nonSecretPayload.end());
  message.insert(message.end(), iv.begin(), iv.end());
  message.insert(message.end(), cipherText.begin(), cipherText.end());
  // The tag covers all that has been appended so far: payload, IV and ciphertext. The payload is
  // therefore readable by anyone but cannot be changed unnoticed. Anything added to the message
  // must go in before this line to be covered.
  const Bytes tag = crypto.HmacSha256(authKey, message);
  message.insert(message.end(), tag.begin(), tag.end());
  return message;
}

std::optional<Bytes> EncryptionHelper::SimpleDecrypt(const Bytes& encryptedMessage, const Bytes& cryptKey,
                                                     const Bytes& authKey, size_t nonSecretPayloadLength) {
  if (cryptKey.size() != KEY_BYTES) throw ArgumentError("CryptKey needs to be " + KeyBits() + " bit!", "cryptKey");
  if (authKey.size() != KEY_BYTES) throw ArgumentError("AuthKey needs to be " + KeyBits() + " bit!", "authKey");
  if (encryptedMessage.empty()) throw ArgumentError("Encrypted Message Required!", "encryptedMessage");

  // The least a message can hold is payload, IV and tag: 48 bytes with no payload and AES's block
  // of 16. The test also keeps the spans below within the buffer.
  if (encryptedMessage.size() < TAG_BYTES + nonSecretPayloadLength + BLOCK_BYTES) return std::nullopt;

  ICrypto& crypto = Crypto();
  const ByteView all(encryptedMessage);
  const ByteView signedPart = all.first(all.size() - TAG_BYTES);
  const ByteView sentTag = all.last(TAG_BYTES);
  // Computed over everything but the last 32 bytes, the same range the tag covered at encryption.
  const Bytes calcTag = crypto.HmacSha256(authKey, signedPart);

  // Every byte is compared whatever the first difference, so timing tells nothing of the tag.
  uint8_t diff = 0;
  // XOR gives zero for equal bytes, and OR keeps every bit once set: a single pair 0F and 0E
  // leaves diff at 1 or more to the end.
  for (size_t i = 0; i < TAG_BYTES; ++i) diff = static_cast<uint8_t>(diff | (sentTag[i] ^ calcTag[i]));
  // Decryption comes after this test, so altered data or a wrong authentication key ends here and
  // does not reach the cipher.
  if (diff != 0) return std::nullopt;

  const ByteView iv = all.subspan(nonSecretPayloadLength, BLOCK_BYTES);
  // Cut from signedPart rather than the whole message, so the tag is not taken for ciphertext. In
  // an 80-byte message without payload the IV is bytes 0 to 15, the ciphertext 16 to 47 and the
  // tag 48 to 79.
  const ByteView cipherText = signedPart.subspan(nonSecretPayloadLength + BLOCK_BYTES);
  return crypto.Aes256CbcDecrypt(cryptKey, iv, cipherText);
}

Bytes EncryptionHelper::SimpleEncryptWithPassword(const Bytes& secretMessage, std::string_view password,
                                                  const Bytes& nonSecretPayload) {
  CheckPassword(password);
  if (secretMessage.empty()) throw ArgumentError("Secret Message Required!", "secretMessage");

  ICrypto& crypto = Crypto();
  const Bytes cryptSalt = crypto.RandomBytes(SALT_BYTES);
  const Bytes cryptKey = DeriveKey(password, cryptSalt);
  // A second salt gives an authentication key different from the encryption key, although both
  // come from one password.
  const Bytes authSalt = crypto.RandomBytes(SALT_BYTES);
  const Bytes authKey = DeriveKey(password, authSalt);

  Bytes prefix = nonSecretPayload;
  // The salts travel as part of the clear payload: the reader needs them to derive the keys, and
  // the tag then covers them too. Encryption salt first, authentication salt second, is the order
  // the decryption reads.
  prefix.insert(prefix.end(), cryptSalt.begin(), cryptSalt.end());
  prefix.insert(prefix.end(), authSalt.begin(), authSalt.end());
  return SimpleEncrypt(secretMessage, cryptKey, authKey, prefix);
}

std::optional<Bytes> EncryptionHelper::SimpleDecryptWithPassword(const Bytes& encryptedMessage,
                                                                 std::string_view password,
                                                                 size_t nonSecretPayloadLength) {
  CheckPassword(password);
  if (encryptedMessage.empty()) throw ArgumentError("Encrypted Message Required!", "encryptedMessage");
  // Too short to hold the salts: nothing, like any other message that does not authenticate.
  if (encryptedMessage.size() < nonSecretPayloadLength + 2 * SALT_BYTES) return std::nullopt;

  const ByteView all(encryptedMessage);
  const Bytes cryptKey = DeriveKey(password, all.subspan(nonSecretPayloadLength, SALT_BYTES));
  // Both derivations run before the tag can be checked, since the check needs the authentication
  // key. Even a forged message costs their full time.
  const Bytes authKey = DeriveKey(password, all.subspan(nonSecretPayloadLength + SALT_BYTES, SALT_BYTES));
  // To the key overload the salts are payload, so the length to skip grows by both of them and the
  // IV is found right after.
  return SimpleDecrypt(encryptedMessage, cryptKey, authKey, nonSecretPayloadLength + 2 * SALT_BYTES);
}

std::string EncryptionHelper::SimpleEncrypt(std::string_view secretMessage, const Bytes& cryptKey,
                                            const Bytes& authKey, const Bytes& nonSecretPayload) {
  return Crypto().Base64Encode(SimpleEncrypt(ToBytes(secretMessage), cryptKey, authKey, nonSecretPayload));
}

std::optional<std::string> EncryptionHelper::SimpleDecrypt(std::string_view encryptedMessage, const Bytes& cryptKey,
                                                           const Bytes& authKey, size_t nonSecretPayloadLength) {
  if (encryptedMessage.empty() || IsWhiteSpace(encryptedMessage)) {
    throw ArgumentError("Encrypted Message Required!", "encryptedMessage");
  }
  // Decoding may still throw for malformed Base64; the empty optional is left for a message that
  // was decoded but did not authenticate.
  auto plain = SimpleDecrypt(FromBase64(encryptedMessage), cryptKey, authKey, nonSecretPayloadLength);
  if (!plain) return std::nullopt;
  return ToText(*plain);
}

std::string EncryptionHelper::SimpleEncryptWithPassword(std::string_view secretMessage, std::string_view password,
                                                        const Bytes& nonSecretPayload) {
  // The payload is inside the Base64 text, so it has to be decoded before it can be read.
  return Crypto().Base64Encode(SimpleEncryptWithPassword(ToBytes(secretMessage), password, nonSecretPayload));
}

std::optional<std::string> EncryptionHelper::SimpleDecryptWithPassword(std::string_view encryptedMessage,
                                                                       std::string_view password,
                                                                       size_t nonSecretPayloadLength) {
  // Checked before the text is decoded, so an unusable password is reported first even when the
  // message is malformed too.
  CheckPassword(password);
  auto plain = SimpleDecryptWithPassword(FromBase64(encryptedMessage), password, nonSecretPayloadLength);
  // A valid but wrong password ends here: it derives another authentication key, the tag does not
  // match, and the caller gets an empty optional, not an exception.
  if (!plain) return std::nullopt;
  return ToText(*plain);
}

}  // namespace orv
