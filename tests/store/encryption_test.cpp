/*
 * Pins down the encrypted message format and the primitives under it. The first test compares the
 * primitives with published vectors, and the layout test then uses them to take a message apart by
 * hand. The other tests go through EncryptionHelper, either with a password, where the salts
 * travel in the message and the keys are derived, or with two ready 32-byte keys. A message that
 * fails its check gives nullopt, while unusable arguments and text that is not Base64 throw.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/account/EncryptionHelper.h"
#include "host/crypto/OpenSslCrypto.h"

namespace orv {
namespace {

// Reads two digits per byte and drops a lone last one: "0a1" gives the single byte 10.
Bytes Hex(std::string_view hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

constexpr const char* PASSWORD = "orvanelcuestick7";

class EncryptionTest : public ::testing::Test {
 protected:
  // Keeps the address of what the install call returns, so tests can call the primitives directly
  // beside EncryptionHelper.
  void SetUp() override { crypto = &InstallOpenSslCrypto(); }
  ICrypto* crypto = nullptr;
};

// The primitives must be the published ones, or files written elsewhere would not read here.
TEST_F(EncryptionTest, PrimitivesMatchPublishedVectors) {
  EXPECT_EQ(crypto->Pbkdf2HmacSha1("password", B("salt"), 1, 20), Hex("0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"));
  EXPECT_EQ(crypto->Pbkdf2HmacSha1("password", B("salt"), 4096, 20), Hex("4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"));
  EXPECT_EQ(crypto->HmacSha256(B("Jefe"), B("what do ya want for nothing?")),
            Hex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
  const Bytes key = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const Bytes iv = Hex("000102030405060708090a0b0c0d0e0f");
  const Bytes ct = crypto->Aes256CbcEncrypt(key, iv, Hex("6bc1bee22e409f96e93d7e117393172a"));
  ASSERT_EQ(ct.size(), 32u) << "a whole block of input gains a whole block of padding";
  // The published vector has no padding, so just the first block can be compared with it.
  EXPECT_EQ(Bytes(ct.begin(), ct.begin() + 16), Hex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"));
  EXPECT_EQ(crypto->Aes256CbcDecrypt(key, iv, ct), Hex("6bc1bee22e409f96e93d7e117393172a"));

  const std::pair<const char*, const char*> base64[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (auto [plain, encoded] : base64) {
    EXPECT_EQ(crypto->Base64Encode(B(plain)), encoded);
    EXPECT_EQ(crypto->Base64Decode(encoded), B(plain));
  }
  // Line breaks inside or after the text are skipped, so a wrapped file still reads.
  EXPECT_EQ(crypto->Base64Decode("Zm9v\r\nYmFy\n"), B("foobar"));
  // In turn: an incomplete group, one data character that cannot fill a byte, padding inside a
  // group, a foreign character, and data after the padding.
  for (const char* bad : {"Zg=", "Z===", "Zm=9", "Zm9v!mFy", "Zg==Zg=="}) {
    EXPECT_EQ(crypto->Base64Decode(bad), std::nullopt) << bad;
  }
}

// The message is a file format: a reader that follows the layout (crypt salt, auth salt, IV,
// ciphertext, tag; keys by PBKDF2-HMAC-SHA1, 10000 rounds) must read what this code writes, and
// this code must read what such a reader's writer produces. The fixed message below was built
// step by step from the published algorithms, with salts 00..07 and 08..0f and IV 10..1f.
TEST_F(EncryptionTest, MessageLayoutIsTheFileFormat) {
  const std::string secret = "{\"version\":2.5,\"name\":\"Bois d'\xC3\xA9rable\"}";
  const char* fixed =
      "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh9gbiaskqdPdyl6UAN7Cb2F6XnoxkN/P5MqNYRFVJ4yMnBCBPzY1XpVlk3sXxeFnqzN"
      "uAoaPnQ+rIWnTbfFofEPF4PEnUmeSeSCaOyuk8vIWQ==";
  EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(fixed, PASSWORD), secret);

  const Bytes msg = EncryptionHelper::SimpleEncryptWithPassword(B(secret), PASSWORD);
  // The secret has 39 bytes, as the accented letter takes two, and pads to 48. With two 8-byte
  // salts, the 16-byte IV and the 32-byte tag that makes 112.
  ASSERT_EQ(msg.size(), 8u + 8u + 16u + 48u + 32u);
  const ByteView all(msg);
  const Bytes cryptKey = crypto->Pbkdf2HmacSha1(PASSWORD, all.subspan(0, 8), 10000, 32);
  const Bytes authKey = crypto->Pbkdf2HmacSha1(PASSWORD, all.subspan(8, 8), 10000, 32);
  EXPECT_EQ(crypto->HmacSha256(authKey, all.first(msg.size() - 32)), Bytes(msg.end() - 32, msg.end()))
      << "the tag covers salts, IV and ciphertext under the key of the second salt";
  // Taking 64 off the size leaves out the 32 bytes before the ciphertext and the 32-byte tag: 112
  // - 64 = 48.
  EXPECT_EQ(crypto->Aes256CbcDecrypt(cryptKey, all.subspan(16, 16), all.subspan(32, msg.size() - 64)), B(secret))
      << "the first salt's key decrypts, with the IV after the salts";
}

TEST_F(EncryptionTest, PasswordRoundTripIsFreshEachTime) {
  const std::string text = "{\"version\":1.5,\"name\":\"Quilleur \xC3\xA9t\xC3\xA9\"}";
  const std::string a = EncryptionHelper::SimpleEncryptWithPassword(text, PASSWORD);
  const std::string b = EncryptionHelper::SimpleEncryptWithPassword(text, PASSWORD);
  // Same text and password, yet different messages, because salts and IV are drawn anew. Both
  // still decrypt, as the reader takes them from the message.
  EXPECT_NE(a, b);
  EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(a, PASSWORD), text);
  EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(b, PASSWORD), text);
  EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(a, "anotherpassword1"), std::nullopt);
  EXPECT_EQ(a.find_first_of("\r\n"), std::string::npos);
}

TEST_F(EncryptionTest, OneByteSecretLayout) {
  const Bytes msg = EncryptionHelper::SimpleEncryptWithPassword(B("x"), PASSWORD);
  EXPECT_EQ(msg.size(), 8u + 8u + 16u + 16u + 32u);
  // The 80 bytes make 27 Base64 groups, the last one padded: 27 * 4 = 108 characters.
  EXPECT_EQ(EncryptionHelper::SimpleEncryptWithPassword("x", PASSWORD).size(), 108u);

  // The non-secret payload leads the message unchanged and is covered by the tag.
  const Bytes payload = B("hdr");
  Bytes withPayload = EncryptionHelper::SimpleEncryptWithPassword(B("x"), PASSWORD, payload);
  ASSERT_EQ(withPayload.size(), 83u);
  EXPECT_EQ(Bytes(withPayload.begin(), withPayload.begin() + 3), payload);
  // The caller passes the payload's length, here 3, and gets back the secret without the payload.
  EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(withPayload, PASSWORD, 3), B("x"));
  withPayload[0] ^= 1;
  EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(withPayload, PASSWORD, 3), std::nullopt);

  const Bytes ck = EncryptionHelper::NewKey(), ak = EncryptionHelper::NewKey();
  EXPECT_EQ(ck.size(), 32u);
  EXPECT_NE(ck, ak);
  // With ready keys there are no salts to carry, so the message is 16 bytes shorter than with a
  // password: IV, one block and tag.
  EXPECT_EQ(EncryptionHelper::SimpleEncrypt(B("x"), ck, ak).size(), 16u + 16u + 32u);
}

TEST_F(EncryptionTest, AnyBitFlipOrTruncationGivesNothing) {
  const Bytes ck = EncryptionHelper::NewKey(), ak = EncryptionHelper::NewKey();
  const Bytes keyed = EncryptionHelper::SimpleEncrypt(B("a secret of two blocks, more or less"), ck, ak);
  // No keys are derived here, so trying each bit is cheap: 36 bytes of secret pad to 48, giving a
  // 96-byte message and 768 flips.
  for (size_t bit = 0; bit < keyed.size() * 8; ++bit) {
    Bytes m = keyed;
    m[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    ASSERT_EQ(EncryptionHelper::SimpleDecrypt(m, ck, ak), std::nullopt) << "bit " << bit;
  }
  // Starts at 1 because an empty message is an argument error that throws, not a nullopt.
  for (size_t len = 1; len < keyed.size(); ++len) {
    ASSERT_EQ(EncryptionHelper::SimpleDecrypt(Bytes(keyed.begin(), keyed.begin() + len), ck, ak), std::nullopt) << len;
  }

  // With a password each decryption derives keys, so one bit in each field: salts, IV,
  // ciphertext, tag; then the cut of the last byte and cuts inside the salts.
  const Bytes msg = EncryptionHelper::SimpleEncryptWithPassword(B("x"), PASSWORD);
  // In this 80-byte message the crypt salt is at 0 to 7, the auth salt at 8 to 15, the IV at 16 to
  // 31, the ciphertext at 32 to 47 and the tag at 48 to 79.
  for (size_t byte : {0u, 9u, 20u, 40u, 79u}) {
    Bytes m = msg;
    m[byte] ^= 0x80;
    EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(m, PASSWORD), std::nullopt) << "byte " << byte;
  }
  for (size_t len : {79u, 40u, 15u, 1u}) {
    EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(Bytes(msg.begin(), msg.begin() + len), PASSWORD),
              std::nullopt)
        << len;
  }
}

TEST_F(EncryptionTest, RejectedArgumentsCarryTheirTexts) {
  // The short key has 31 bytes, one below the required 32, so the limit is tested right at its
  // edge.
  const Bytes key = EncryptionHelper::NewKey(), shortKey(31, 1);
  const Bytes msg = EncryptionHelper::SimpleEncrypt(B("x"), key, key);
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
    const char* param;
  };
  // Password length counts characters, not bytes, and blanks alone do not count as a password. A
  // blank message is reported as missing rather than as bad Base64. Encrypting uses one text for
  // both keys, so there the parameter name tells which was short.
  const Case cases[] = {
      {"11-character password", [] { EncryptionHelper::SimpleEncryptWithPassword("x", "elevenchars"); },
       "Must have a password of at least 12 characters!", "password"},
      {"white-space password", [] { EncryptionHelper::SimpleDecryptWithPassword("AAAA", "              "); },
       "Must have a password of at least 12 characters!", "password"},
      {"12 bytes but 6 characters", [] { EncryptionHelper::SimpleEncryptWithPassword("x", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"); },
       "Must have a password of at least 12 characters!", "password"},
      {"empty secret", [] { EncryptionHelper::SimpleEncryptWithPassword("", PASSWORD); }, "Secret Message Required!",
       "secretMessage"},
      {"empty secret, keys", [&] { EncryptionHelper::SimpleEncrypt(Bytes{}, key, key); }, "Secret Message Required!",
       "secretMessage"},
      {"blank message", [] { EncryptionHelper::SimpleDecryptWithPassword(" \n", PASSWORD); },
       "Encrypted Message Required!", "encryptedMessage"},
      {"empty message, keys", [&] { EncryptionHelper::SimpleDecrypt(Bytes{}, key, key); },
       "Encrypted Message Required!", "encryptedMessage"},
      {"short crypt key, encrypt", [&] { EncryptionHelper::SimpleEncrypt(B("x"), shortKey, key); },
       "Key needs to be 256 bit!", "cryptKey"},
      {"short auth key, encrypt", [&] { EncryptionHelper::SimpleEncrypt("x", key, Bytes{}); },
       "Key needs to be 256 bit!", "authKey"},
      {"short crypt key, decrypt", [&] { EncryptionHelper::SimpleDecrypt(msg, shortKey, key); },
       "CryptKey needs to be 256 bit!", "cryptKey"},
      {"short auth key, decrypt", [&] { EncryptionHelper::SimpleDecrypt(msg, key, shortKey); },
       "AuthKey needs to be 256 bit!", "authKey"},
  };
  for (const auto& c : cases) {
    // An exception of another type is not caught here and fails the test, so the type is checked
    // along with the text.
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ArgumentError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
      EXPECT_EQ(e.ParamName(), c.param) << c.what;
    }
  }
  // Text that is not Base64 throws, where a damaged message gives nullopt. A caller that wants to
  // recover from both has to handle both.
  EXPECT_THROW(EncryptionHelper::SimpleDecryptWithPassword("not base64!", PASSWORD), FormatError);
}

}  // namespace
}  // namespace orv
