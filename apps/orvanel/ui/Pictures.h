#pragma once
#include <map>
#include <string>

#include "game/platform/Picture.h"
#include "host/sdl/Canvas.h"

namespace orv::app::ui {

// Downloaded pictures as sprites of their own: players' pictures by address (fetched once through
// the game's request object) and pictures the game already holds, by a key. One per window.
class Pictures {
 public:
  explicit Pictures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~Pictures();
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;

  // The picture at url once it has arrived; an empty sprite before, after a failure, or for "".
  sdl::Canvas::Sprite ForUrl(const std::string& url);
  // A picture held in memory, turned into a sprite on first use of key.
  sdl::Canvas::Sprite For(const std::string& key, const Picture& picture);

  // The window's instance while one is installed.
  static Pictures* Current();
  static void SetCurrent(Pictures* p);

 private:
  SDL_Texture* Make(const Picture& p);
  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool requested = false;
  };
  sdl::Canvas::Sprite Sprite(const Entry& e) const;

  SDL_Renderer* renderer_;
  std::map<std::string, Entry> entries_;
  std::map<std::string, Picture> arrived_;  // downloads waiting to become textures
};

}  // namespace orv::app::ui
