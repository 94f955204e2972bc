// Picture downloads through the game's request object over real HTTP on loopback, decoded by the
// host's SDL2_image decoder: PNG and JPEG become pixels; an HTTP error or bytes that are not a
// picture deliver nothing.
#include <gtest/gtest.h>

#ifdef ORVANEL_HAVE_PICTURE_DECODER
#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "game/account/VantorelRequest.h"
#include "game/core/Scheduler.h"
#include "host/headless/ManualClock.h"
#include "host/image/SdlImageDecoder.h"
#include "host/net/CurlHttpClient.h"
#include "tests/support/LoopbackHttpServer.h"

namespace orv {
namespace {

using testsupport::LoopbackServer;

// A w x h picture: red in the left half, blue in the right, written by SDL2_image as PNG or JPEG.
std::string Encoded(bool png, int w, int h) {
  // RGBA32 keeps the bytes in the order R, G, B, A on either endianness, the same order in which
  // Pixel reads them back.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  EXPECT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  SDL_Rect left{0, 0, w / 2, h};
  SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  // The process id keeps test processes that run at the same time from sharing a file. Within one
  // process the name is reused, which works because the file is removed after each read.
  const auto path = std::filesystem::temp_directory_path() /
                    ("orvanel-picture-" + std::to_string(::getpid()) + (png ? ".png" : ".jpg"));
  const int rc = png ? IMG_SavePNG(s, path.c_str()) : IMG_SaveJPG(s, path.c_str(), 95);
  SDL_FreeSurface(s);
  EXPECT_EQ(rc, 0) << IMG_GetError();
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::filesystem::remove(path);
  return bytes.str();
}

// Content-Length is taken from the body as given, so a cut-off picture still arrives as a complete
// HTTP reply and has to be refused for its content.
std::string Reply(const std::string& status, const std::string& type, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

class PictureDownload : public ::testing::Test {
 protected:
  // The HTTP client and the decoder are installed as global pointers to fixture members, so
  // TearDown clears them before those members are destroyed.
  void SetUp() override {
    SetHttp(&http_);
    SetPictureDecoder(&decoder_);
  }
  void TearDown() override {
    SetPictureDecoder(nullptr);
    SetHttp(nullptr);
  }
  // Downloads url and runs the loop until the request is done; the picture if the callback ran.
  std::optional<Picture> Fetch(const std::string& url) {
    std::optional<Picture> got;
    request_.LoadTexture(url, [&](const Picture& p) { got = p; });
    // Gives up after about five seconds. The pass that drains the last completion still ticks the
    // clock and updates the scheduler before the condition is tested again, so scheduled work gets
    // a turn after the reply.
    for (int i = 0; i < 1000 && http_.Pending() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      http_.DrainCompletions();
      clock_.Tick(1.0f / 60.0f);
      scheduler_.Update();
    }
    return got;
  }
  // Rows follow each other without padding, four bytes to a pixel. In a picture 32 wide, (4, 8)
  // starts at byte (8 * 32 + 4) * 4 = 1040. There is no bounds check, so the caller asserts the
  // size first.
  static std::array<int, 4> Pixel(const Picture& p, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2], p.rgba[i + 3]};
  }

  // The order matters: the scheduler is built on the clock and the request on the scheduler, and
  // destruction runs the other way round.
  CurlHttpClient http_{1, 5};
  SdlImageDecoder decoder_;
  ManualClock clock_;
  Scheduler scheduler_{clock_};
  VantorelRequest request_{scheduler_};
};

TEST_F(PictureDownload, PngAndJpegArriveAsPixels) {
  struct Case {
    bool png;
    int tolerance;  // JPEG is lossy
  };
  for (const Case c : {Case{true, 0}, Case{false, 12}}) {
    SCOPED_TRACE(c.png ? "PNG" : "JPEG");
    LoopbackServer server(Reply("200 OK", c.png ? "image/png" : "image/jpeg", Encoded(c.png, 32, 16)));
    const auto p = Fetch(server.Url() + "avatar");
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(p->width, 32);
    ASSERT_EQ(p->height, 16);
    ASSERT_EQ(p->rgba.size(), 32u * 16u * 4u);
    // Both points lie 12 pixels from the colour edge at x = 16, away from the blending that JPEG
    // causes there.
    const auto red = Pixel(*p, 4, 8), blue = Pixel(*p, 28, 8);
    EXPECT_NEAR(red[0], 255, c.tolerance);
    EXPECT_NEAR(red[2], 0, c.tolerance);
    EXPECT_NEAR(blue[0], 0, c.tolerance);
    EXPECT_NEAR(blue[2], 255, c.tolerance);
    // Alpha is compared exactly for both formats; JPEG stores none, so the decoder has to fill in
    // 255.
    EXPECT_EQ(red[3], 255);
  }
}

// The 404 carries a valid PNG, so only its status can rule it out. The text, the half PNG and the
// empty body come with status 200 and an image type, so only decoding can rule them out. The last
// request gets no HTTP reply at all.
TEST_F(PictureDownload, NothingArrivesForAnErrorOrBytesThatAreNoPicture) {
  const std::string png = Encoded(true, 8, 8);
  struct Case {
    const char* what;
    std::string reply;
  } cases[] = {
      {"a 404 carrying a picture", Reply("404 Not Found", "image/png", png)},
      {"a 500", Reply("500 Internal Server Error", "text/plain", "oops")},
      {"text", Reply("200 OK", "image/png", "<html>not a picture</html>")},
      {"a cut-off PNG", Reply("200 OK", "image/png", png.substr(0, png.size() / 2))},
      {"an empty body", Reply("200 OK", "image/png", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server(c.reply);
    EXPECT_FALSE(Fetch(server.Url()).has_value());
  }
  EXPECT_FALSE(Fetch("http://127.0.0.1:1/refused.png").has_value());
}

}  // namespace
}  // namespace orv
#endif
