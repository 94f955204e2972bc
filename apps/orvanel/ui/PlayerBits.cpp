/*
 * Draws two small marks of a player: the round picture and the country chip. The picture is asked
 * for again on each draw, so the initials give way to it in the first frame that has its texture.
 * The chip needs no image data, since a hash of the code picks its colours and the direction of
 * its bands.
 */
#include "apps/orvanel/ui/PlayerBits.h"

#include <algorithm>
#include <string>

#include "apps/orvanel/ui/Pictures.h"

namespace orv::app::ui {

void PlayerAvatar(Widgets& w, Vector2 c, float radius, std::string_view name, const std::string& pictureUrl) {
  Pictures* pictures = Pictures::Current();
  // With no instance installed the sprite is empty, which leads to the initials as well.
  const sdl::Canvas::Sprite s = pictures ? pictures->ForUrl(pictureUrl) : sdl::Canvas::Sprite{};
  if (!s) {
    w.Avatar(c, radius, name);
    return;
  }
  w.Canvas().FillCircle(c, radius, Palette::Text);
  const float side = radius * 1.5f;  // the square that fits inside the ring
  w.Canvas().DrawSprite(s, c.x - side * 0.5f, c.y - side * 0.5f, side, side);
  w.Canvas().Ring(c, radius, w.St().S(3), Palette::Text);
}

void CountryChip(Widgets& w, Rect r, std::string_view code) {
  const bool known = code.size() == 2;
  // Three bands in colours drawn from the code, as a small made-up flag behind the letters.
  unsigned h = 2166136261u;
  // The unsigned product wraps, so the same code gives the same hash in every frame and session.
  for (char ch : code) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  static constexpr sdl::Rgba colours[] = {{200, 40, 52, 255},  {24, 92, 180, 255}, {20, 140, 80, 255},
                                          {236, 190, 40, 255}, {240, 240, 240, 255}, {30, 30, 36, 255},
                                          {0, 150, 170, 255},  {230, 110, 30, 255}};
  auto& cv = w.Canvas();
  const float rad = w.St().S(4);
  if (!known) {
    cv.FillRoundedRect(r.x, r.y, r.w, r.h, rad, Palette::Disabled);
  } else {
    // Successive base-8 digits of the hash pick the colours and the next bit the direction: h =
    // 1000 gives entries 0, 5 and 7, and 1000 / 512 = 1 is odd, so the bands lie flat.
    const sdl::Rgba a = colours[h % 8], b = colours[(h / 8) % 8], c = colours[(h / 64) % 8];
    cv.FillRoundedRect(r.x, r.y, r.w, r.h, rad, b);
    const bool vertical = (h / 512) % 2 == 0;
    if (vertical) {
      // The outer bands stop half a radius short of the chip's rounded ends: with width 60 and
      // radius 4, this one covers 2 to 20 and the other 40 to 58.
      cv.FillRect(r.x + rad * 0.5f, r.y, r.w / 3 - rad * 0.5f, r.h, a);
      cv.FillRect(r.x + r.w * 2 / 3, r.y, r.w / 3 - rad * 0.5f, r.h, c);
    } else {
      cv.FillRect(r.x, r.y + rad * 0.5f, r.w, r.h / 3 - rad * 0.5f, a);
      cv.FillRect(r.x, r.y + r.h * 2 / 3, r.w, r.h / 3 - rad * 0.5f, c);
    }
  }
  const std::string text = known ? std::string(code) : "?";
  const int px = std::max(9, static_cast<int>(r.h * 0.5f));
  const float ty = r.y + (r.h - static_cast<float>(px) * 1.17f) * 0.5f;
  // A dark halo keeps the letters legible on any band.
  cv.Text(text, r.Centre().x + 1, ty + 1, px, {0, 0, 0, 200}, sdl::Align::Centre, true);
  cv.Text(text, r.Centre().x, ty, px, Palette::Text, sdl::Align::Centre, true);
}

}  // namespace orv::app::ui
