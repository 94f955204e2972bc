/*
 * Hashes passwords with salted PBKDF2-HMAC-SHA256 and makes random tokens and SHA-256 digests, all
 * as hex text. hashPassword and verifyPassword share derive and one format,
 * pbkdf2-sha256$ITERATIONS$SALT$KEY, so a change to either must suit both.
 */
#include "social/Passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>
#include <vector>

#include "storage/Base64.h"

namespace orv::server::social {
namespace {

// Accepts an empty string, giving no bytes; an odd length or a non-hex character fails. For "4g"
// from_chars stops at the g, short of the pair's end. After a failure, out may hold the bytes read
// so far.
bool unhex(const std::string& s, std::vector<unsigned char>& out) {
  if (s.size() % 2 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < s.size(); i += 2) {
    unsigned v = 0;
    if (std::from_chars(s.data() + i, s.data() + i + 2, v, 16).ptr != s.data() + i + 2) return false;
    out.push_back(static_cast<unsigned char>(v));
  }
  return true;
}

std::vector<unsigned char> derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations) {
  std::vector<unsigned char> key(32);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), static_cast<int>(key.size()), key.data()) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return key;
}

}  // namespace

// A fresh salt gives equal passwords different results. The iteration count is stored too, so it
// can be changed later while older hashes still verify.
std::string hashPassword(const std::string& password, int iterations) {
  std::vector<unsigned char> salt(16);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) throw std::runtime_error("no random bytes");
  const auto key = derive(password, salt, iterations);
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + hexEncode(salt.data(), salt.size()) + "$" +
         hexEncode(key.data(), key.size());
}

bool verifyPassword(const std::string& password, const std::string& stored) {
  constexpr std::string_view scheme = "pbkdf2-sha256$";
  if (stored.rfind(scheme, 0) != 0) return false;
  const auto d1 = stored.find('$', scheme.size());
  // Passes npos on, because npos + 1 would wrap to 0 and search from the start.
  const auto d2 = d1 == std::string::npos ? d1 : stored.find('$', d1 + 1);
  if (d2 == std::string::npos) return false;
  int iterations = 0;
  const char* b = stored.data() + scheme.size();
  const char* e = stored.data() + d1;
  // A count too large for int leaves iterations at 0, which the lower limit rejects. The upper
  // limit bounds the work one stored string can cause.
  if (std::from_chars(b, e, iterations).ptr != e || iterations < 1 || iterations > 10'000'000) return false;
  std::vector<unsigned char> salt, expected;
  if (!unhex(stored.substr(d1 + 1, d2 - d1 - 1), salt) || !unhex(stored.substr(d2 + 1), expected) ||
      expected.size() != 32)
    return false;
  const auto key = derive(password, salt, iterations);
  // Takes the same time wherever the bytes differ. The size check above guarantees 32 bytes on
  // both sides.
  return CRYPTO_memcmp(key.data(), expected.data(), key.size()) == 0;
}

std::string randomToken() {
  unsigned char raw[32];
  if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no random bytes");
  return hexEncode(raw, sizeof raw);
}

std::string sha256Hex(const std::string& text) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr) != 1) throw std::runtime_error("SHA-256 failed");
  return hexEncode(md, len);
}

}  // namespace orv::server::social
