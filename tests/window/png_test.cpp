/*
 * Checks the PNG writer by reading its output back with the tests' own decoder and comparing
 * pixels, and checks how it refuses bad input.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "host/sdl/PngWriter.h"
#include "tests/window/PngRead.h"

namespace orv::sdl {
namespace {

TEST(Png, RoundTripsPixelsAcrossManyStoredBlocks) {
  const int w = 300, h = 250;  // 225,250 bytes of image data: four stored blocks
  std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
  // The i / 7 term stretches the pattern's period from 256 to 896 bytes. A row is 900 bytes, so
  // neighbouring rows differ and a swap would show.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 31 + i / 7);
  const auto png = EncodePng(rgb, w, h);
  const auto img = testing::DecodeStoredPng(png);
  EXPECT_EQ(img.width, w);
  EXPECT_EQ(img.height, h);
  EXPECT_EQ(img.rgb, rgb);
}

TEST(Png, RejectsPixelsThatDoNotMatchTheSizeAndUnwritablePaths) {
  EXPECT_THROW(EncodePng(std::vector<uint8_t>(10), 2, 2), std::invalid_argument);
  // No pixels do match a 0 x 0 size, so here the empty size itself is refused.
  EXPECT_THROW(EncodePng({}, 0, 0), std::invalid_argument);
  const std::vector<uint8_t> px(12, 200);
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", px, 2, 2));
  const auto path = std::filesystem::temp_directory_path() / "orvanel_png_test.png";
  ASSERT_TRUE(WritePng(path.string(), px, 2, 2));
  EXPECT_EQ(testing::ReadPngFile(path.string()).rgb, px);
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace orv::sdl
