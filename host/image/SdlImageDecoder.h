#pragma once
#include <string_view>

#include "game/platform/Picture.h"

namespace orv {

// Decodes downloaded PNG and JPEG bytes with SDL2_image into RGBA pixels. Needs no window and no
// SDL_Init: it only reads memory, so the headless tools use it as well as the window.
class SdlImageDecoder final : public IPictureDecoder {
 public:
  SdlImageDecoder();
  ~SdlImageDecoder() override;
  SdlImageDecoder(const SdlImageDecoder&) = delete;
  SdlImageDecoder& operator=(const SdlImageDecoder&) = delete;
  bool Decode(std::string_view bytes, Picture& out) override;

 private:
  bool ready_ = false;
};

}  // namespace orv
