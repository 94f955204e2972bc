#pragma once
// The provider's stand-in profile pictures: a 128×128 PNG whose colours come from the user id,
// so each user has a stable picture of their own without any stored image.
#include <string>

namespace orv::server::social {

std::string profilePicturePng(const std::string& userId);

}  // namespace orv::server::social
