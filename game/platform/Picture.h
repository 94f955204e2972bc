#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// A picture: decoded pixels, or a built-in resource named by its path.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top first
  std::string resource;       // "UI/Avatar/avatar-default" for a built-in picture
  bool Empty() const { return rgba.empty() && resource.empty(); }
};

// Turns the bytes of a downloaded picture (PNG, JPEG) into pixels; the host provides it.
class IPictureDecoder {
 public:
  virtual ~IPictureDecoder() = default;
  // False, leaving out as it was, when the bytes are not a picture it can read.
  virtual bool Decode(std::string_view bytes, Picture& out) = 0;
};

// Process-wide decoder installed by the host; nullptr (the default) decodes nothing.
void SetPictureDecoder(IPictureDecoder* decoder);
IPictureDecoder* PictureDecoder();

}  // namespace orv
