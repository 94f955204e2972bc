#pragma once
// Salted slow password hashes: PBKDF2-HMAC-SHA256 (OpenSSL), stored as
// "pbkdf2-sha256$ITERATIONS$SALT_HEX$HASH_HEX" so the cost can rise without breaking old hashes.
#include <string>

namespace orv::server::social {

constexpr int kDefaultPasswordIterations = 200000;

std::string hashPassword(const std::string& password, int iterations = kDefaultPasswordIterations);
// Compares in constant time; false for a malformed stored hash.
bool verifyPassword(const std::string& password, const std::string& stored);

// 32 random bytes as 64 hex digits (access tokens), and the SHA-256 of a text as hex (how
// tokens are stored, so a copy of the database holds no usable token).
std::string randomToken();
std::string sha256Hex(const std::string& text);

}  // namespace orv::server::social
