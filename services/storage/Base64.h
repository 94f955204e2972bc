#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orv::server {

std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);
// Lower-case hexadecimal of n bytes (secrets in files, digests, password hashes).
std::string hexEncode(const unsigned char* bytes, std::size_t n);

}  // namespace orv::server
