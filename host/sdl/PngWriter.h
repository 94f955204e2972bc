#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orv::sdl {

// Encodes 8-bit RGB pixels (rows top to bottom, 3 bytes a pixel, no padding) as a PNG file.
// The image data is stored without compression: screenshots stay exact and need no library.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb, int width, int height);

// Writes the PNG to path; returns false (and leaves no partial file) when it cannot be written.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);

}  // namespace orv::sdl
