/*
 * Paints the match page's controls on the canvas from plain view data and the rectangles of
 * HudLayout. It holds no state besides the canvas reference, so each call depends on its arguments
 * alone and draws over whatever came before. Text goes through FitSize or DrawBoxedText where it
 * has to keep to a rectangle, and the panels build their rack from DrawMiniBall. Within a method
 * the order of the calls is the stacking order, from background to foreground.
 */
#include "apps/orvanel/HudRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "apps/orvanel/ui/NameText.h"
#include "game/screens/HUDScreenController.h"
#include "game/match/PlayerController.h"
#include "game/match/SpinSelector.h"
#include "host/sdl/TableRenderer.h"

namespace orv::app {
namespace {
using sdl::Rgba;
// Turns an opacity of 0..1 into a colour byte. The clamp comes first because converting a float
// outside the byte's range is undefined; 0.5 gives 127.
uint8_t A(float a) { return static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f); }
// Weighs the channels 3:6:1 for brightness, halves the result and lifts it by 40, so greyed
// colours stay between 40 and 167. For {230, 60, 50} that is 1100 / 10 / 2 + 40 = 95. The opacity
// is kept.
Rgba Grey(Rgba c) {
  const uint8_t g = static_cast<uint8_t>((c.r * 3 + c.g * 6 + c.b) / 10 / 2 + 40);
  return {g, g, g, c.a};
}
}  // namespace

// Measures once and scales in proportion, taking text width to grow evenly with size: size 20
// measuring 200 in a width of 150 becomes 15. Empty text measures 0 and returns early, which also
// avoids dividing by zero. The result of a reduction is at least 8, so very long text may still be
// wider than asked.
int HudRenderer::FitSize(const std::string& text, int size, float width, bool bold) {
  const float tw = canvas_.MeasureText(text, size, bold).x;
  if (tw <= width || tw <= 0.0f) return size;
  return std::max(8, static_cast<int>(static_cast<float>(size) * width / tw));
}

// The size leaves some air above and below, and centring counts a line as 1.2 times its size: a
// rectangle 28 high gives size 20, a line of 24 and an offset of 2.
void HudRenderer::DrawLabel(const HudRect& r, const std::string& text, Rgba c) {
  const int size = FitSize(text, static_cast<int>(r.h / 1.4f), r.w, true);
  canvas_.Text(text, r.x + r.w * 0.5f, r.y + (r.h - static_cast<float>(size) * 1.2f) * 0.5f, size, c, sdl::Align::Centre,
               true);
}

void HudRenderer::DrawBoxedText(const HudRect& r, const std::string& text, int maxSize, Rgba c) {
  if (text.empty()) return;
  std::vector<std::string> lines;
  // Splits at line breaks and leaves after the piece that has none behind it. There is at least
  // one line, so the division by n below is sound; a trailing break adds an empty line that still
  // takes up height.
  for (size_t start = 0;;) {
    const size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  const float n = static_cast<float>(lines.size());
  // Height sets the first limit: 60 pixels with two lines give (60 - 8) / 2.6 = 20. The loop then
  // lowers the size for each line that is too wide, so all lines end up with one common size.
  int size = std::min(maxSize, static_cast<int>((r.h - 8.0f) / (1.3f * n)));
  for (const auto& line : lines) size = std::min(size, FitSize(line, size, r.w - 20.0f, false));
  size = std::max(8, size);
  float w = 0.0f;
  for (const auto& line : lines) w = std::max(w, canvas_.MeasureText(line, size).x);
  // The box shrinks to the widest line plus 20 pixels of margin and is centred in the rectangle,
  // instead of filling it.
  w = std::min(r.w, w + 20.0f);
  const float lineH = static_cast<float>(size) * 1.3f, h = std::min(r.h, lineH * n + 8.0f);
  const float x = r.x + (r.w - w) * 0.5f, y = r.y + (r.h - h) * 0.5f;
  canvas_.FillRoundedRect(x, y, w, h, std::min(10.0f, h * 0.3f), Rgba{0, 0, 0, 200});
  for (size_t i = 0; i < lines.size(); ++i)
    canvas_.Text(lines[i], x + w * 0.5f, y + 4.0f + lineH * static_cast<float>(i), size, c, sdl::Align::Centre);
}

// Ids from 9 up are drawn as stripes, a white disc with a coloured band; lower ids are a full
// disc. Opacity is set before greying because Grey passes it through, and the white takes the same
// opacity so that both parts fade together.
void HudRenderer::DrawMiniBall(Vector2 at, float r, int id, float alpha, bool grey) {
  Rgba c = sdl::BallColour(id);
  c.a = A(alpha);
  if (grey) c = Grey(c);
  if (id >= 9) {
    Rgba white = grey ? Grey(sdl::BallColour(0)) : sdl::BallColour(0);
    white.a = c.a;
    canvas_.FillCircle(at, r, white);
    canvas_.FillRect(at.x - r * 0.95f, at.y - r * 0.45f, r * 1.9f, r * 0.9f, c);
  } else {
    canvas_.FillCircle(at, r, c);
  }
  canvas_.FillCircle({at.x, at.y}, r * 0.45f, Rgba{250, 250, 245, A(alpha)});
  canvas_.Text(std::to_string(id), at.x, at.y - r * 0.42f, std::max(7, static_cast<int>(r * 0.8f)), Rgba{20, 20, 20, A(alpha)},
               sdl::Align::Centre, true);
}

// The right panel mirrors the left: the picture sits at the outer edge, and name, level and rack
// run from it towards the other side. For the right panel tx is therefore the right end of the
// text and offsets are subtracted.
void HudRenderer::DrawPanel(const HudLayout& l, const PlayerPanelView& v, bool left, bool onTurn) {
  const HudRect& r = left ? l.panelLeft : l.panelRight;
  const float w = r.w, h = r.h, x = r.x, y = r.y;
  canvas_.FillRoundedRect(x, y, w, h, h * 0.3f, Rgba{8, 12, 18, static_cast<uint8_t>(onTurn ? 215 : 170)});
  const Rgba text = v.isGray ? Rgba{150, 150, 150, 255} : Rgba{255, 255, 255, 255};
  // The picture: a disc with the name's initial, the turn ring around it.
  const float pr = h * 0.36f;
  const Vector2 pc{left ? x + h * 0.5f : x + w - h * 0.5f, y + h * 0.5f};
  const Rgba ringBack{60, 60, 60, 255};
  canvas_.FillCircle(pc, pr + 4.0f, ringBack);
  // The arc starts at the top and covers the backing disc; the picture drawn next hides all but
  // the outer 4 pixels, which leaves a ring. A fill of 0.25 spans 90 degrees and is still green,
  // as red begins just below it.
  if (v.timerFill > 0.0f) {
    const Rgba ring = v.isGray ? Rgba{120, 120, 120, 255} : v.timerFill < 0.25f ? Rgba{230, 60, 50, 255} : Rgba{70, 210, 120, 255};
    canvas_.FillArc(pc, pr + 4.0f, -90.0f, -90.0f + 360.0f * std::clamp(v.timerFill, 0.0f, 1.0f), ring);
  }
  canvas_.FillCircle(pc, pr, v.isGray ? Rgba{90, 90, 90, 255} : Rgba{40, 90, 160, 255});
  const std::string initial = v.playerName.empty() ? "?" : v.playerName.substr(0, 1);
  canvas_.Text(initial, pc.x, pc.y - pr * 0.62f, static_cast<int>(pr * 1.1f), text, sdl::Align::Centre, true);
  if (v.timeLeftBGVisible) {
    const Vector2 bc{pc.x + pr * 0.85f, pc.y + pr * 0.75f};
    canvas_.FillCircle(bc, pr * 0.55f, Rgba{220, 40, 40, 255});
    canvas_.Text(v.timerText, bc.x, bc.y - pr * 0.4f, static_cast<int>(pr * 0.7f), Rgba{255, 255, 255, 255}, sdl::Align::Centre, true);
  }
  // Name and level share the room beside the picture; both shrink to fit a narrow panel.
  const float tx = left ? pc.x + pr + 10.0f : pc.x - pr - 10.0f;
  // The picture takes a square as wide as the panel is high, so a panel of 260 by 60 leaves 188
  // for text and rack.
  const float room = w - h - 12.0f;
  const sdl::Align align = left ? sdl::Align::Left : sdl::Align::Right;
  const bool level = v.levelVisible && !v.LevelText.empty();
  const std::string name = ui::ShapeName(v.playerName);  // Arabic-script names right to left
  const std::string line = level ? name + "  " + v.LevelText : name;
  // Name and level are measured as one line so they share a size, then drawn separately because
  // the level has its own colour. The width returned for the name tells where the level goes.
  const int nameSize = FitSize(line, static_cast<int>(h * 0.34f), room, true);
  const float nameW = canvas_.Text(name, tx, y + h * 0.08f, nameSize, text, align, true);
  if (level) {
    const float gap = canvas_.MeasureText("  ", nameSize, true).x;
    canvas_.Text(v.LevelText, left ? tx + nameW + gap : tx - nameW - gap, y + h * 0.08f, nameSize,
                 v.isGray ? text : Rgba{255, 205, 70, 255}, align, true);
  }
  // The rack of balls still to pocket: seven places across the room beside the picture.
  const float slot = std::min(h * 0.32f + 3.0f, room / 7.0f), br = (slot - 3.0f) * 0.5f;
  // At a height of 60 and a room of 188 a slot is 22.2 wide and a ball's radius 9.6; in a narrow
  // panel a seventh of the room sets the slot. The dark disc is drawn for every slot, so a hidden
  // or missing ball leaves its place marked and the others do not move up.
  for (size_t i = 0; i < v.rack.size(); ++i) {
    const RackSlot& s = v.rack[i];
    const float off = static_cast<float>(i) * slot + br;
    const Vector2 at{left ? tx + off : tx - off, y + h * 0.72f};
    canvas_.FillCircle(at, br + 1.5f, Rgba{30, 30, 30, 255});
    if (s.visible && s.ball != BallId::None) DrawMiniBall(at, br, ToInt(s.ball), s.alpha, v.isGray);
  }
  if (v.messageBubbleVisible && !v.messageText.empty()) {
    const float by = y + h + 8.0f;
    const float bw = canvas_.MeasureText(v.messageText, 16).x + 24.0f;
    const float bx = left ? x + 10.0f : x + w - 10.0f - bw;
    canvas_.FillRoundedRect(bx, by, bw, 30.0f, 10.0f, Rgba{255, 255, 255, 235});
    canvas_.Text(v.messageText, bx + 12.0f, by + 6.0f, 16, Rgba{20, 20, 20, 255});
  }
}

void HudRenderer::DrawBanner(const HudLayout& l, const std::string& text) {
  if (text.empty()) return;
  // A banner may carry a second line after a line break.
  const size_t nl = text.find('\n');
  // Without a line break nl is npos and substr takes the whole text. Just the first break splits
  // the banner.
  const std::string a = text.substr(0, nl), b = nl == std::string::npos ? "" : text.substr(nl + 1);
  const HudRect& r = l.banner;
  int size = std::max(8, static_cast<int>(l.bannerFont));
  // Both lines use the smaller of the two fitted sizes. The 40 pixels held back here are the side
  // margins added to the box width below.
  size = std::min(FitSize(a, size, r.w - 40.0f, true), b.empty() ? size : FitSize(b, size, r.w - 40.0f, true));
  const float fs = static_cast<float>(size);
  const float w = std::min(r.w, std::max(canvas_.MeasureText(a, size, true).x, canvas_.MeasureText(b, size, true).x) + 40.0f);
  // At size 20 the box is 38 high for one line and 62 for two, with the second line starting 32
  // below the top.
  const float h = fs * (b.empty() ? 1.9f : 3.1f);
  canvas_.FillRoundedRect(l.width * 0.5f - w * 0.5f, r.y, w, h, std::min(14.0f, h * 0.3f), Rgba{10, 14, 22, 225});
  canvas_.Text(a, l.width * 0.5f, r.y + fs * 0.4f, size, Rgba{255, 255, 255, 255}, sdl::Align::Centre, true);
  if (!b.empty()) canvas_.Text(b, l.width * 0.5f, r.y + fs * 1.6f, size, Rgba{255, 215, 90, 255}, sdl::Align::Centre, true);
}

void HudRenderer::DrawMatchOver(const HudLayout& l, const MatchOverBannerView& v) {
  if (!v.visible) return;
  // The lower limits keep the text drawable while the scale is near zero: with ref 600, scale 1
  // gives size 54, and scale 0 gives 10, raised to 12.
  const int size = std::max(12, static_cast<int>(l.ref * 0.09f * std::max(0.2f, v.scale)));
  const float cy = l.height * 0.45f;
  const float w = canvas_.MeasureText(v.text, size, true).x + 80.0f;
  canvas_.FillRoundedRect((l.width - w) * 0.5f, cy - static_cast<float>(size) * 0.9f, w, static_cast<float>(size) * 1.9f, 20.0f,
                          Rgba{10, 14, 22, 210});
  canvas_.Text(v.text, l.width * 0.5f, cy - static_cast<float>(size) * 0.62f, size, Rgba{255, 210, 60, A(v.textAlpha)},
               sdl::Align::Centre, true);
}

void HudRenderer::DrawSlider(const HudLayout& l, float value, bool enabled) {
  const float x = l.sliderX, y = l.sliderTop, w = l.sliderWidth, h = l.sliderHeight;
  canvas_.FillRoundedRect(x - 4, y - 4, w + 8, h + 8, w * 0.5f, Rgba{10, 10, 10, 200});
  canvas_.FillRoundedRect(x, y, w, h, w * 0.45f, Rgba{45, 45, 50, 255});
  const float v = std::clamp(value, 0.0f, 1.0f);
  if (v > 0.0f) {
    // The colour runs from green to red with power: at half power red is 167, green 140 and the
    // opacity 0.7. Both channels stay within a byte because v has been clamped.
    const uint8_t r = static_cast<uint8_t>(80 + 175 * v), g = static_cast<uint8_t>(220 - 160 * v);
    // The bar grows downwards from the top, and its minimum height of half the width keeps its
    // rounded shape at a slight pull.
    canvas_.FillRoundedRect(x + 3, y + 3, w - 6, std::max(w * 0.5f, (h - 6) * v), w * 0.4f, Rgba{r, g, 40, A(0.4f + 0.6f * v)});
  }
  // The handle: the butt of a cue, pulled down with the power.
  const float hy = y + std::min(h - 18.0f, v * h);
  // The handle is 18 high, so its top stops at h - 18: in a slider of 200, full power puts it at
  // 182 with its lower edge on the end of the track.
  canvas_.FillRoundedRect(x - 6, hy, w + 12, 18, 6, enabled ? Rgba{200, 170, 110, 255} : Rgba{110, 110, 110, 255});
  DrawLabel(l.sliderLabel, "POWER", enabled ? Rgba{230, 230, 230, 255} : Rgba{130, 130, 130, 255});
}

void HudRenderer::DrawSpinButton(const HudLayout& l, Vector2 spin, bool enabled) {
  const Vector2 c = l.spinButton;
  const float r = l.spinButtonRadius;
  canvas_.FillCircle(c, r + 3.0f, Rgba{10, 10, 10, 200});
  canvas_.FillCircle(c, r, enabled ? Rgba{245, 242, 230, 255} : Rgba{150, 150, 150, 255});
  // Spin has y pointing up and the screen has it pointing down, hence the minus. The dot's centre
  // moves at most 0.7 r for spin in the unit disc, so with its own radius of 0.18 r it stays
  // inside the ball.
  canvas_.FillCircle({c.x + spin.x * r * 0.7f, c.y - spin.y * r * 0.7f}, r * 0.18f, Rgba{220, 30, 30, 255});
  DrawLabel(l.spinLabel, "SPIN", enabled ? Rgba{230, 230, 230, 255} : Rgba{130, 130, 130, 255});
}

void HudRenderer::DrawSpinSelector(const HudLayout& l, const SpinSelectorView& v) {
  // After closing, the selector is still drawn until its opacity reaches zero, which lets it fade
  // out.
  if (!v.open && v.alpha <= 0.0f) return;
  const float a = std::clamp(v.alpha, 0.0f, 1.0f);
  // The dimming covers the whole screen, so controls meant to be dimmed must be drawn before this
  // call.
  canvas_.FillRect(0, 0, l.width, l.height, Rgba{0, 0, 0, A(0.45f * a)});
  const Vector2 c = l.spinSelector;
  canvas_.FillCircle(c, l.spinSelectorRadius, Rgba{245, 242, 230, A(a)});
  canvas_.Circle(c, l.spinSelectorRadius * 0.5f, Rgba{160, 160, 160, A(a)});
  // The view's points are screen pixels with the origin at the bottom-left.
  const Vector2 knob{v.knob.x, l.height - v.knob.y};
  canvas_.FillCircle(knob, l.spinKnobRadius, Rgba{220, 30, 30, A(a)});
  const HudRect& lr = l.spinSelectorLabel;
  const std::string label = "Drag to choose the spin";
  const int size = FitSize(label, static_cast<int>(lr.h * 0.8f), lr.w, false);
  canvas_.Text(label, lr.x + lr.w * 0.5f, lr.y + (lr.h - static_cast<float>(size) * 1.2f) * 0.5f, size, Rgba{255, 255, 255, A(a)},
               sdl::Align::Centre);
}

void HudRenderer::DrawCallPot(const HudLayout& l, const std::string& text) {
  const HudRect& r = l.callPotText;
  const int size = FitSize(text, static_cast<int>(r.h / 1.4f), r.w, true);
  canvas_.Text(text, r.x + r.w * 0.5f, r.y + (r.h - static_cast<float>(size) * 1.2f) * 0.5f, size, Rgba{255, 255, 255, 255},
               sdl::Align::Centre, true);
}

// The rectangle's full height is passed as the largest size, so in effect the limits inside
// DrawBoxedText decide.
void HudRenderer::DrawPrize(const HudLayout& l, const std::string& text) {
  DrawBoxedText(l.prize, text, static_cast<int>(l.prize.h), Rgba{255, 255, 255, 255});
}

void HudRenderer::DrawNetworkNotice(const HudLayout& l, const std::string& text) {
  DrawBoxedText(l.networkNotice, text, 18, Rgba{255, 215, 90, 255});
}

}  // namespace orv::app
