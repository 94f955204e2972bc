/*
 * Draws the menus' controls in immediate mode: a call paints its control and, if it can be
 * clicked, reports the click in the same call. Sizes come from style_, and painting goes to
 * canvas_ in call order, so whatever must lie on top is called later. What has to last from one
 * frame to the next, the control being pressed and the start of a drag, sits in memory_. Buttons,
 * tabs and clickable areas share Hit, which also turns them off while blocked_ is set.
 */
#include "apps/orvanel/ui/Widgets.h"

#include <cctype>
#include <cmath>

#include "game/core/Easing.h"
#include "game/economy/CoinText.h"

namespace orv::app::ui {

using sdl::Rgba;

// Takes the first byte of up to two words in upper case: "anna maria lopez" gives "AM". Only ASCII
// is kept, so the result never holds half a letter, and a name with nothing to keep gives "?".
std::string Initials(std::string_view name) {
  std::string out;
  bool start = true;
  for (char ch : name) {
    // std::isspace and std::toupper are undefined for negative values, which a plain char can hold
    // in UTF-8 text.
    const auto u = static_cast<unsigned char>(ch);
    if (std::isspace(u)) {
      start = true;
      continue;
    }
    // Bytes of a multi-byte letter are skipped unless they start a word: one whole letter is kept.
    if (start && out.size() < 2 && u < 0x80) out += static_cast<char>(std::toupper(u));
    start = false;
  }
  return out.empty() ? "?" : out;
}

void Widgets::Gradient(Rect r, Rgba top, Rgba bottom) {
  // Bands a few pixels high: smooth to the eye, and cheap on every renderer.
  const int bands = std::clamp(static_cast<int>(r.h / 6.0f), 1, 64);
  const float bh = r.h / static_cast<float>(bands);
  // Whole-pixel band edges: soft edges between bands would show as seams.
  float y0 = std::round(r.y);
  for (int i = 0; i < bands; ++i) {
    // The first band has exactly the top colour and the last exactly the bottom one: five bands
    // get 0, 0.25, 0.5, 0.75 and 1. A single band is a case of its own because it would divide by
    // zero.
    const float t = bands == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(bands - 1);
    // The last band ends on the true bottom edge, so rounding neither leaves a gap nor spills
    // over. Each band starts where the one before ended.
    const float y1 = i + 1 == bands ? r.y + r.h : std::round(r.y + bh * static_cast<float>(i + 1));
    canvas_.FillRect(r.x, y0, r.w, y1 - y0, Mix(top, bottom, t));
    y0 = y1;
  }
}

// Covers the whole window, so it has to be drawn before anything else on the page.
void Widgets::Backdrop() {
  const float w = style_.Width(), h = style_.Height();
  Gradient({0, 0, w, h}, Palette::BackgroundTop, Palette::BackgroundBottom);
  // A faint light over the upper middle, as over a table.
  const Vector2 c{w * 0.5f, h * 0.35f};
  const float r = std::max(w, h) * 0.45f;
  // The sixteen discs shrink from r to 0.175 r, and each is almost clear. They add up where they
  // overlap, which makes the light strongest at the centre and lets it fade outwards without a
  // visible rim.
  for (int i = 0; i < 16; ++i) canvas_.FillCircle(c, r * (1.0f - 0.055f * static_cast<float>(i)), Rgba{60, 110, 170, 3});
}

void Widgets::Panel(Rect r, Rgba fill, bool edge) {
  const float rad = style_.Radius();
  canvas_.FillRoundedRect(r.x, r.y + style_.S(3), r.w, r.h, rad, Rgba{0, 0, 0, 70});  // shadow
  // The edge is a slightly larger shape under the fill, which leaves 1.5 pixels of it showing all
  // round. That is why the order is shadow, edge, fill.
  if (edge) canvas_.FillRoundedRect(r.x - 1.5f, r.y - 1.5f, r.w + 3.0f, r.h + 3.0f, rad + 1.5f, WithAlpha(Palette::PanelEdge, 0.55f));
  canvas_.FillRoundedRect(r.x, r.y, r.w, r.h, rad, fill);
  // A lighter top edge: the panel catches the light from above.
  canvas_.FillRoundedRect(r.x + rad, r.y + 1, r.w - 2 * rad, std::max(1.0f, style_.S(2)), style_.S(1), Rgba{255, 255, 255, 40});
}

float Widgets::Label(std::string_view text, float x, float y, Type type, Rgba c, sdl::Align align) {
  return canvas_.Text(text, x, y, style_.Font(type), c, align, style_.Bold(type));
}

// Breaks text into lines no wider than width, at spaces and at '\n'. A word that is too wide by
// itself is not split and gets a line of its own. Empty text gives one empty line, so callers that
// count lines get at least 1.
std::vector<std::string> Widgets::Wrap(std::string_view text, float width, Type type) {
  std::vector<std::string> lines;
  const int px = style_.Font(type);
  const bool bold = style_.Bold(type);
  size_t start = 0;
  // The test includes start == size, so a '\n' at the very end adds an empty last line: "a\n"
  // gives "a" and "".
  while (start <= text.size()) {
    const size_t nl = text.find('\n', start);
    const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
      size_t j = para.find(' ', i);
      if (j == std::string_view::npos) j = para.size();
      const std::string word(para.substr(i, j - i));
      const std::string candidate = line.empty() ? word : line + " " + word;
      // The whole candidate is measured rather than a sum of word widths. A line that is still
      // empty takes its word unmeasured, or a wide word would push out empty lines.
      if (!line.empty() && canvas_.MeasureText(candidate, px, bold).x > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      i = j + 1;
    }
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Returns the text unchanged if it fits, else the longest beginning that fits together with "...".
// Letters are dropped from the end one at a time and the rest is measured again each time. If not
// even one letter fits, the result is "..." alone, which may be wider than width.
std::string Widgets::Fit(std::string_view text, float width, Type type) {
  const int px = style_.Font(type);
  const bool bold = style_.Bold(type);
  if (canvas_.MeasureText(text, px, bold).x <= width) return std::string(text);
  std::string cut(text);
  while (!cut.empty()) {
    // Drop one whole letter: continuation bytes go with the byte that starts them.
    size_t n = cut.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(cut[n]) & 0xC0) == 0x80) --n;
    cut.resize(n);
    if (canvas_.MeasureText(cut + "...", px, bold).x <= width) break;
  }
  return cut + "...";
}

float Widgets::Paragraph(std::string_view text, float x, float y, float width, Type type, Rgba c, sdl::Align align) {
  const float lh = LineHeight(type);
  // Label takes x as the anchor of its alignment, so it is moved to the middle or the right end of
  // the column: x = 50 and width = 200 give 150 when centred and 250 at the right.
  const float ax = align == sdl::Align::Centre ? x + width * 0.5f : align == sdl::Align::Right ? x + width : x;
  float at = y;
  for (const auto& line : Wrap(text, width, type)) {
    // An empty line draws nothing but still takes its height, so blank lines keep paragraphs apart
    // and count in the returned height.
    if (!line.empty()) Label(line, ax, at, type, c, align);
    at += lh;
  }
  return at - y;
}

// Decides whether the control was clicked in this frame: the press and the release must both fall
// inside r. down is set for the look only, while the pointer is held over the control. The id ties
// the press to a later frame's release, so it must stay the same between frames and be unique
// among the controls on show.
bool Widgets::Hit(std::string_view id, Rect r, bool enabled, bool& down) {
  if (blocked_) {
    down = false;
    return false;
  }
  const bool inside = r.Contains(pointer_.pixel);
  // A press claims the control before the release is tested, so a press and release that arrive in
  // one frame still count as a click.
  if (enabled && pointer_.pressed && inside) memory_.active = std::string(id);
  const bool mine = memory_.active == id;
  down = enabled && mine && (pointer_.held || pointer_.pressed) && inside;
  // Letting go ends the claim even outside the control, where it is no click. Sliding off before
  // the release thus cancels it.
  if (mine && pointer_.released) {
    memory_.active.clear();
    return enabled && inside;
  }
  return false;
}

bool Widgets::Clickable(std::string_view id, Rect r) {
  bool down = false;
  const bool clicked = Hit(id, r, true, down);
  // The highlight is painted over what is already there, so the area's contents are drawn before
  // this call to be tinted with it.
  if (down) canvas_.FillRoundedRect(r.x, r.y, r.w, r.h, style_.Radius(), Rgba{255, 255, 255, 28});
  return clicked;
}

bool Widgets::Button(std::string_view id, Rect r, std::string_view label, ButtonKind kind, bool enabled) {
  bool down = false;
  const bool clicked = Hit(id, r, enabled, down);
  Rgba face = Palette::Primary, base = Palette::PrimaryDark, text = Palette::Text;
  switch (kind) {
    case ButtonKind::Primary: break;
    case ButtonKind::Secondary: face = Palette::Secondary; base = Palette::SecondaryDark; break;
    case ButtonKind::Gold: face = Palette::Gold; base = Palette::GoldDark; text = Rgba{40, 26, 0, 255}; break;
    case ButtonKind::Quiet: face = Palette::PanelRaised; base = Palette::Panel; break;
  }
  if (!enabled) {
    face = Palette::Disabled;
    // The disabled look replaces the colours of every kind, so the base is darkened here rather
    // than taken from the palette.
    base = Shade(Palette::Disabled, -0.3f);
    text = Palette::DisabledText;
  }
  const float rad = std::min(style_.Radius(), r.h * 0.5f);
  const float lip = style_.S(4);
  // Pressed, the face sinks onto its base.
  const float sink = down ? lip * 0.75f : 0.0f;
  // The base starts one lip lower and the face is one lip shorter than r, so together they fill r
  // exactly. The pressed face moves down by three quarters of the lip and stays inside r.
  canvas_.FillRoundedRect(r.x, r.y + lip, r.w, r.h - lip, rad, base);
  const Rect f{r.x, r.y + sink, r.w, r.h - lip};
  canvas_.FillRoundedRect(f.x, f.y, f.w, f.h, rad, down ? Shade(face, -0.12f) : face);
  canvas_.FillRoundedRect(f.x + rad * 0.5f, f.y + 2, f.w - rad, f.h * 0.3f, std::max(0.0f, rad * 0.6f), Rgba{255, 255, 255, down ? uint8_t{6} : uint8_t{18}});
  // Text from "##" on is not drawn, so "Play##2" shows "Play"; with no "##" the whole label is
  // kept.
  const std::string s(label.substr(0, label.find("##")));
  // The largest size whose label fits the face with some air on each side.
  Type type = r.h >= style_.S(50) ? Type::Heading : Type::Body;
  for (Type smaller : {Type::Body, Type::Small, Type::Caption}) {
    // Each round measures the current size and goes one step down only if it is too wide. Starting
    // from Body, the first round changes nothing, as Body isn't smaller. Caption is the last
    // resort and is used without being measured.
    if (canvas_.MeasureText(s, style_.Font(type), type == Type::Heading).x <= f.w - 2 * style_.Pad()) break;
    if (static_cast<int>(smaller) > static_cast<int>(type)) type = smaller;
  }
  const float th = static_cast<float>(style_.Font(type));
  canvas_.Text(s, f.x + f.w * 0.5f, f.y + (f.h - th * 1.17f) * 0.5f, style_.Font(type), text, sdl::Align::Centre,
               type == Type::Heading);
  return clicked;
}

void Widgets::Badge(Rect r, std::string_view text, Rgba fill, Rgba textColour) {
  canvas_.FillRoundedRect(r.x, r.y, r.w, r.h, r.h * 0.5f, fill);
  const int px = style_.Font(Type::Small);
  // Text is placed by its top edge, so the line is taken as 1.17 times the font size and centred:
  // a height of 40 with 17-pixel text leaves about 10 above it.
  canvas_.Text(text, r.x + r.w * 0.5f, r.y + (r.h - static_cast<float>(px) * 1.17f) * 0.5f, px, textColour,
               sdl::Align::Centre, true);
}

float Widgets::CoinBadgeWidth(int coins) {
  // The 40 is the badge's height, the square where the coin sits. The 20 covers the gap of 4
  // before the number and leaves 16 after it, so a change to CoinBadge's layout has to be made
  // here too.
  return canvas_.MeasureText(FormatCoins(coins), style_.Font(Type::Body), true).x + style_.S(40) + style_.S(20);
}

// The right edge is fixed and the badge grows to the left with the number; the returned width lets
// the caller place something beside it.
float Widgets::CoinBadge(float right, float y, int coins) {
  const std::string grouped = FormatCoins(coins);
  const int px = style_.Font(Type::Body);
  const float h = style_.S(40), coin = h * 0.38f;
  const float w = CoinBadgeWidth(coins);
  const Rect r{right - w, y, w, h};
  canvas_.FillRoundedRect(r.x, r.y, r.w, r.h, h * 0.5f, Palette::Bar);
  canvas_.FillRoundedRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2, h * 0.5f - 1, Rgba{255, 255, 255, 14});
  DrawIcon(Icon::Coin, {r.x + h * 0.5f, r.y + h * 0.5f}, coin * 2.0f, Palette::Gold);
  canvas_.Text(grouped, r.x + h + style_.S(4), r.y + (h - static_cast<float>(px) * 1.17f) * 0.5f, px, Palette::Gold,
               sdl::Align::Left, true);
  return w;
}

void Widgets::LevelBadge(Vector2 c, float radius, int level) {
  // A gold star-cut rim around a blue disc.
  Vector2 pts[16];
  for (int i = 0; i < 16; ++i) {
    const float a = static_cast<float>(i) * 3.14159265f / 8.0f;
    const float rr = radius * (i % 2 == 0 ? 1.0f : 0.9f);
    pts[i] = {c.x + rr * std::cos(a), c.y + rr * std::sin(a)};
  }
  canvas_.FillConvex(pts, 16, Palette::GoldDark);
  canvas_.FillCircle(c, radius * 0.86f, Palette::Gold);
  canvas_.FillCircle(c, radius * 0.72f, Rgba{28, 70, 140, 255});
  const int small = std::max(8, static_cast<int>(radius * 0.42f));
  // Three digits need a smaller size to stay within the disc: with a radius of 40, level 99 is
  // drawn at 28 pixels and level 100 at 22.
  const int big = std::max(10, static_cast<int>(radius * (level >= 100 ? 0.55f : 0.7f)));
  canvas_.Text("LV", c.x, c.y - radius * 0.62f, small, Palette::Gold, sdl::Align::Centre, true);
  canvas_.Text(std::to_string(level), c.x, c.y - radius * 0.32f, big, Palette::Text, sdl::Align::Centre, true);
}

void Widgets::Avatar(Vector2 c, float radius, std::string_view name) {
  // The colour follows the name, so a player keeps theirs.
  unsigned h = 2166136261u;
  for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  static constexpr Rgba hues[] = {{214, 88, 88, 255},  {84, 160, 220, 255}, {92, 184, 120, 255},
                                  {200, 132, 60, 255}, {150, 104, 210, 255}, {56, 170, 170, 255}};
  const Rgba fill = hues[h % 6];
  canvas_.FillCircle(c, radius, Palette::Text);
  canvas_.FillCircle(c, radius * 0.92f, fill);
  canvas_.FillCircle({c.x, c.y - radius * 0.3f}, radius * 0.6f, Shade(fill, 0.12f));
  const int px = std::max(10, static_cast<int>(radius * 0.8f));
  canvas_.Text(Initials(name), c.x, c.y - static_cast<float>(px) * 0.6f, px, Palette::Text, sdl::Align::Centre, true);
}

void Widgets::ProgressBar(Rect r, float value, Rgba fill) {
  // NaN passes through std::clamp unchanged, so values that aren't finite become 0 first; infinity
  // therefore shows an empty bar, not a full one.
  value = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
  const float rad = r.h * 0.5f;
  canvas_.FillRoundedRect(r.x, r.y, r.w, r.h, rad, Palette::Track);
  if (value > 0.0f) {
    // The filled part is never narrower than the bar is high, so its round ends keep their shape:
    // in a bar of 200 by 20, a value of 0.05 draws 20 pixels instead of 10.
    const float w = std::max(r.h, r.w * value);
    canvas_.FillRoundedRect(r.x, r.y, w, r.h, rad, fill);
    canvas_.FillRoundedRect(r.x + 2, r.y + 1, w - 4, r.h * 0.4f, rad * 0.5f, Rgba{255, 255, 255, 50});
  }
}

// Builds each icon from simple shapes around c, with s as half the size, so that offsets between
// -1 and 1 span the icon. Later shapes cover earlier ones: details in the dark bar colour come
// after the body they mark.
void Widgets::DrawIcon(Icon icon, Vector2 c, float size, Rgba col) {
  const float s = size * 0.5f;
  switch (icon) {
    case Icon::Trophy: {
      const Vector2 cup[4] = {{c.x - s * 0.7f, c.y - s * 0.8f}, {c.x + s * 0.7f, c.y - s * 0.8f},
                              {c.x + s * 0.35f, c.y + s * 0.15f}, {c.x - s * 0.35f, c.y + s * 0.15f}};
      canvas_.FillQuad(cup, col);
      canvas_.Ring({c.x - s * 0.7f, c.y - s * 0.45f}, s * 0.3f, s * 0.12f, col);
      canvas_.Ring({c.x + s * 0.7f, c.y - s * 0.45f}, s * 0.3f, s * 0.12f, col);
      canvas_.FillRect(c.x - s * 0.1f, c.y + s * 0.1f, s * 0.2f, s * 0.45f, col);
      canvas_.FillRoundedRect(c.x - s * 0.5f, c.y + s * 0.55f, s, s * 0.25f, s * 0.08f, col);
      break;
    }
    case Icon::Store: {
      canvas_.FillRoundedRect(c.x - s * 0.75f, c.y - s * 0.35f, s * 1.5f, s * 1.1f, s * 0.15f, col);
      canvas_.Ring({c.x, c.y - s * 0.35f}, s * 0.42f, s * 0.14f, col);
      canvas_.FillCircle({c.x, c.y + s * 0.2f}, s * 0.16f, Palette::Bar);
      break;
    }
    case Icon::Rooms: {
      canvas_.FillRoundedRect(c.x - s * 0.9f, c.y - s * 0.6f, s * 1.8f, s * 1.2f, s * 0.2f, col);
      canvas_.FillRoundedRect(c.x - s * 0.72f, c.y - s * 0.42f, s * 1.44f, s * 0.84f, s * 0.08f, Shade(col, -0.55f));
      for (float px : {-0.78f, 0.0f, 0.78f})
        for (float py : {-0.48f, 0.48f}) canvas_.FillCircle({c.x + s * px, c.y + s * py}, s * 0.13f, Palette::Bar);
      canvas_.FillCircle({c.x + s * 0.25f, c.y}, s * 0.14f, col);
      break;
    }
    case Icon::Events: {
      Vector2 pts[10];
      for (int i = 0; i < 10; ++i) {
        // The angle starts at a quarter turn back, which is straight up as y grows downwards. Even
        // points are the tips and odd ones the notches between them.
        const float a = -1.5707963f + static_cast<float>(i) * 3.14159265f / 5.0f;
        const float rr = s * (i % 2 == 0 ? 0.95f : 0.42f);
        pts[i] = {c.x + rr * std::cos(a), c.y + rr * std::sin(a)};
      }
      // A star is not convex: a fan of triangles from its centre.
      for (int i = 0; i < 10; ++i) {
        // The centre is given twice to make a quad of a triangle, and the modulo joins the last
        // point to the first.
        const Vector2 tri[4] = {c, pts[i], pts[(i + 1) % 10], c};
        canvas_.FillQuad(tri, col);
      }
      break;
    }
    case Icon::Players: {
      canvas_.FillCircle({c.x - s * 0.38f, c.y - s * 0.4f}, s * 0.3f, col);
      canvas_.FillArc({c.x - s * 0.38f, c.y + s * 0.55f}, s * 0.55f, 180.0f, 360.0f, col);
      canvas_.FillCircle({c.x + s * 0.42f, c.y - s * 0.3f}, s * 0.26f, Shade(col, -0.2f));
      canvas_.FillArc({c.x + s * 0.42f, c.y + s * 0.6f}, s * 0.48f, 180.0f, 360.0f, Shade(col, -0.2f));
      break;
    }
    case Icon::Lock: {
      canvas_.Ring({c.x, c.y - s * 0.2f}, s * 0.38f, s * 0.14f, col);
      canvas_.FillRoundedRect(c.x - s * 0.6f, c.y - s * 0.15f, s * 1.2f, s * 0.95f, s * 0.15f, col);
      break;
    }
    case Icon::Coin: {
      canvas_.FillCircle(c, s, Palette::GoldDark);
      // The face sits a little above the dark disc, so more of the rim shows below and the coin
      // looks thick.
      canvas_.FillCircle({c.x, c.y - s * 0.08f}, s * 0.9f, col);
      canvas_.Ring({c.x, c.y - s * 0.08f}, s * 0.58f, std::max(1.0f, s * 0.12f), Palette::GoldDark);
      break;
    }
  }
}

// Draws the tabs in equal widths and returns the index of the one clicked in this frame, or -1. It
// doesn't change the current tab, so the caller has to act on the result. A click on the current
// tab is reported too.
int Widgets::TabBar(Rect r, const std::vector<Tab>& tabs, int current) {
  canvas_.FillRect(r.x, r.y, r.w, r.h, Palette::Bar);
  canvas_.FillRect(r.x, r.y, r.w, std::max(1.0f, style_.S(2)), WithAlpha(Palette::PanelEdge, 0.6f));
  int clicked = -1;
  // An empty list counts as one tab here, which avoids a division by zero.
  const float tw = r.w / static_cast<float>(std::max<size_t>(1, tabs.size()));
  for (size_t i = 0; i < tabs.size(); ++i) {
    const Tab& t = tabs[i];
    const Rect tr{r.x + tw * static_cast<float>(i), r.y, tw, r.h};
    bool down = false;
    // Only enabled decides whether a tab takes clicks. A tab that is merely locked is drawn dimmed
    // with a padlock but still reports its click, so the caller has to handle it.
    if (Hit("tab" + std::to_string(i), tr, t.enabled, down)) clicked = static_cast<int>(i);
    const bool cur = static_cast<int>(i) == current;
    if (cur) {
      canvas_.FillRoundedRect(tr.x + style_.S(6), tr.y + style_.S(6), tr.w - style_.S(12), tr.h - style_.S(12),
                              style_.Radius(), Palette::PanelRaised);
      canvas_.FillRoundedRect(tr.x + tr.w * 0.25f, tr.y + style_.S(2), tr.w * 0.5f, style_.S(4), style_.S(2), Palette::Gold);
    } else if (down) {
      canvas_.FillRoundedRect(tr.x + style_.S(6), tr.y + style_.S(6), tr.w - style_.S(12), tr.h - style_.S(12),
                              style_.Radius(), Palette::Panel);
    }
    const Rgba col = cur ? Palette::Gold : !t.enabled || t.locked ? Palette::DisabledText : Palette::TextDim;
    const float iconSize = style_.S(cur ? 34 : 30);
    const Vector2 ic{tr.x + tr.w * 0.5f, tr.y + r.h * 0.36f};
    DrawIcon(t.icon, ic, iconSize, col);
    if ((!t.enabled || t.locked) && !cur) DrawIcon(Icon::Lock, {ic.x + iconSize * 0.55f, ic.y + iconSize * 0.3f}, iconSize * 0.45f, Palette::TextDim);
    if (t.dot) canvas_.FillCircle({ic.x + iconSize * 0.6f, ic.y - iconSize * 0.4f}, style_.S(6), Palette::Warning);
    // A narrow screen keeps the labels on one line by going a size down.
    Type type = Type::Small;
    // The current tab's label is drawn bold, so it is measured bold as well.
    if (canvas_.MeasureText(t.label, style_.Font(type), cur).x > tr.w - style_.S(6)) type = Type::Caption;
    canvas_.Text(t.label, ic.x, tr.y + r.h * 0.64f, style_.Font(type), cur ? Palette::Text : col, sdl::Align::Centre, cur);
  }
  return clicked;
}

void Widgets::Toast(Vector2 c, std::string_view text) {
  const float maxW = std::min(style_.Width() - 2 * style_.Margin(), style_.S(760));
  const auto lines = Wrap(text, maxW - 2 * style_.Pad(), Type::Body);
  // The box shrinks to the widest line, so a short message gets a small toast, while a long one
  // wraps at the limit above.
  float w = 0;
  for (const auto& l : lines) w = std::max(w, canvas_.MeasureText(l, style_.Font(Type::Body)).x);
  const float h = LineHeight(Type::Body) * static_cast<float>(lines.size()) + style_.Pad();
  const Rect r{c.x - (w + 2 * style_.Pad()) * 0.5f, c.y - h * 0.5f, w + 2 * style_.Pad(), h};
  canvas_.FillRoundedRect(r.x, r.y, r.w, r.h, style_.Radius(), Rgba{6, 10, 20, 230});
  Paragraph(text, r.x + style_.Pad(), r.y + style_.Pad() * 0.5f, r.w - 2 * style_.Pad(), Type::Body, Palette::Text,
            sdl::Align::Centre);
}

// Dims the page, draws the popup's frame as it opens and returns the area for its contents.
// openedAt must be on the same clock as now_. The size is cut down to the window less a gap on
// each side, so callers lay out by the returned area, not by the size they asked for.
Rect Widgets::PopupFrame(float w, float h, float openedAt, std::string_view title) {
  const float t = std::clamp((now_ - openedAt) / POPUP_SECONDS, 0.0f, 1.0f);
  const float e = Easing::InOutQuad(t);
  canvas_.FillRect(0, 0, style_.Width(), style_.Height(), WithAlpha(Palette::Dim, e));
  w = std::min(w, style_.Width() - 2 * style_.Gap());
  h = std::min(h, style_.Height() - 2 * style_.Gap());
  const float k = 0.85f + 0.15f * e;  // grows to full size as it fades in
  const Rect full{(style_.Width() - w) * 0.5f, (style_.Height() - h) * 0.5f, w, h};
  // Only the drawn frame is scaled: at the start a popup 600 wide is drawn 510 wide around the
  // same centre.
  const Rect r = Rect{0, 0, style_.Width(), style_.Height()}.Centred(w * k, h * k);
  Panel(r, WithAlpha(Palette::PanelRaised, 0.4f + 0.6f * e));
  const float bar = style_.S(56);
  canvas_.FillRoundedRect(r.x, r.y, r.w, bar * k, style_.Radius(), WithAlpha(Palette::Secondary, e));
  Label(title, r.x + r.w * 0.5f, r.y + (bar * k - static_cast<float>(style_.Font(Type::Heading)) * 1.17f) * 0.5f,
        Type::Heading, WithAlpha(Palette::Text, e), sdl::Align::Centre);
  // The contents' area comes from the full-size frame, so text and buttons stay in place while the
  // frame grows.
  return {full.x + style_.Pad(), full.y + bar + style_.Pad(), full.w - 2 * style_.Pad(), full.h - bar - 2 * style_.Pad()};
}

// Draws the field and, if an editor is installed, lets it edit text in place and returns its
// result. Without one, or under a popup, the field only shows its text and returns false.
bool Widgets::TextField(std::string_view id, Rect r, std::string& text, std::string_view placeholder, size_t maxLength,
                        bool secret) {
  canvas_.FillRoundedRect(r.x, r.y, r.w, r.h, style_.S(8), Palette::Field);
  canvas_.FillRoundedRect(r.x, r.Bottom() - style_.S(3), r.w, style_.S(3), style_.S(1.5f), WithAlpha(Palette::Xp, 0.8f));
  const int px = style_.Font(Type::Body);
  const float ty = r.y + (r.h - static_cast<float>(px) * 1.17f) * 0.5f;
  // A field under a popup takes no typing: the editing control would lie over the popup.
  if (editor_ && !blocked_) {
    // The placeholder goes on the canvas first, then the editor is called for the same area.
    if (text.empty()) canvas_.Text(placeholder, r.x + style_.Pad(), ty, px, Palette::TextDim);
    return editor_(std::string(id), r, text, maxLength, secret);
  }
  if (text.empty())
    canvas_.Text(placeholder, r.x + style_.Pad(), ty, px, Palette::TextDim);
  else
    canvas_.Text(secret ? std::string(text.size(), '*') : text, r.x + style_.Pad(), ty, px, Palette::Text);
  return false;
}

// Returns -1 for a swipe to the left, 1 for one to the right, else 0. Only the press has to fall
// inside area; the release counts anywhere. The start is kept in memory_, so this has to be called
// in the frames of both the press and the release.
int Widgets::Swipe(Rect area) {
  if (pointer_.pressed && area.Contains(pointer_.pixel)) {
    memory_.dragStart = pointer_.pixel;
    memory_.dragging = true;
  }
  if (!memory_.dragging || !pointer_.released) return 0;
  memory_.dragging = false;
  // At scale 1, a move of -100 across and 30 down passes both tests and gives -1. With 60 down it
  // gives 0, as 100 is less than twice 60.
  const float dx = pointer_.pixel.x - memory_.dragStart.x, dy = pointer_.pixel.y - memory_.dragStart.y;
  // A swipe is a clear sideways move; anything shorter is a click.
  if (std::fabs(dx) < style_.S(80) || std::fabs(dx) < 2.0f * std::fabs(dy)) return 0;
  return dx < 0 ? -1 : 1;
}

}  // namespace orv::app::ui
