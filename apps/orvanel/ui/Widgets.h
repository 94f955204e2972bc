#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/orvanel/ui/Style.h"
#include "host/sdl/Canvas.h"

namespace orv::app::ui {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  float Right() const { return x + w; }
  float Bottom() const { return y + h; }
  Vector2 Centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Rect Inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  // A w x h rectangle centred in this one.
  Rect Centred(float cw, float ch) const { return {x + (w - cw) * 0.5f, y + (h - ch) * 0.5f, cw, ch}; }
};

// The pointer as the widgets see it this frame (top-left pixels).
struct PointerState {
  Vector2 pixel{-1.0f, -1.0f};
  bool pressed = false, held = false, released = false;
};

// What the widgets remember between frames: the control a press began on (a click is a press and
// a release on the same control), and where a drag began.
struct WidgetMemory {
  std::string active;
  Vector2 dragStart{};
  bool dragging = false;
  std::string editing;  // the text field being typed into, set by the text editor; empty if none
};

enum class ButtonKind { Primary, Secondary, Gold, Quiet };
enum class Icon { Trophy, Store, Rooms, Events, Players, Lock, Coin };

// A one-line field for typed text: draws the editing control over rect and returns true when the
// text changed. Unset (no keyboard in the picture), the field shows its text only.
using TextEditor = std::function<bool(const std::string& id, Rect rect, std::string& text, size_t maxLength, bool secret)>;

// The menus' controls, drawn on the canvas in the style. Immediate: each call draws and answers
// for this frame; texts drawn are visible to automation as every canvas text is.
class Widgets {
 public:
  Widgets(sdl::Canvas& canvas, const Style& style, PointerState pointer, WidgetMemory& memory, float now)
      : canvas_(canvas), style_(style), pointer_(pointer), memory_(memory), now_(now) {}

  sdl::Canvas& Canvas() { return canvas_; }
  const Style& St() const { return style_; }
  const PointerState& Pointer() const { return pointer_; }
  float Now() const { return now_; }
  void SetTextEditor(TextEditor editor) { editor_ = std::move(editor); }
  const std::string& EditingField() const { return memory_.editing; }
  // While blocked (a popup is open over what is drawn next) no control answers the pointer.
  void SetBlocked(bool blocked) { blocked_ = blocked; }

  // The full-screen backdrop: a vertical gradient with a soft glow.
  void Backdrop();
  void Gradient(Rect r, sdl::Rgba top, sdl::Rgba bottom);
  void Panel(Rect r, sdl::Rgba fill = Palette::Panel, bool edge = true);
  // Text in a role; returns the drawn width.
  float Label(std::string_view text, float x, float y, Type type, sdl::Rgba c = Palette::Text,
              sdl::Align align = sdl::Align::Left);
  float LineHeight(Type type) const { return static_cast<float>(style_.Font(type)) * 1.3f; }
  // Text broken into lines that fit width (and at its own line breaks); returns the height used.
  float Paragraph(std::string_view text, float x, float y, float width, Type type, sdl::Rgba c = Palette::Text,
                  sdl::Align align = sdl::Align::Left);
  std::vector<std::string> Wrap(std::string_view text, float width, Type type);
  // The text cut to fit width with "..." at the end (whole UTF-8 letters kept); as it is if it fits.
  std::string Fit(std::string_view text, float width, Type type);

  // A button with its pressed and disabled looks; true on the frame it is clicked.
  bool Button(std::string_view id, Rect r, std::string_view label, ButtonKind kind = ButtonKind::Primary,
              bool enabled = true);
  // An area that answers like a button over what is drawn there (a picture, a name), lit while
  // pressed; true on the frame it is clicked.
  bool Clickable(std::string_view id, Rect r);
  // A rounded label, e.g. "Offline".
  void Badge(Rect r, std::string_view text, sdl::Rgba fill, sdl::Rgba textColour = Palette::Text);
  // The coin count in a pill; returns its width. right is the pill's right edge.
  float CoinBadge(float right, float y, int coins);
  // The wallet pill's width for this balance, pixels.
  float CoinBadgeWidth(int coins);
  // The "LV" badge: a disc with the level under the letters.
  void LevelBadge(Vector2 centre, float radius, int level);
  // A round picture made from the name's initials when there is no picture.
  void Avatar(Vector2 centre, float radius, std::string_view name);
  void ProgressBar(Rect r, float value, sdl::Rgba fill = Palette::Xp);
  void DrawIcon(Icon icon, Vector2 centre, float size, sdl::Rgba c);
  // The tab bar: one tab a page, the current one marked; returns the clicked tab or -1.
  struct Tab {
    std::string label;
    Icon icon;
    bool enabled = true;
    bool locked = false;  // drawn with a lock, yet clickable: its page says what it needs
    bool dot = false;     // something new on that page
  };
  int TabBar(Rect r, const std::vector<Tab>& tabs, int current);
  // A text in a dark box at the given centre (toasts and notices).
  void Toast(Vector2 centre, std::string_view text);
  // A popup's frame opening over the page: the page dims and the frame grows and fades in over
  // POPUP_SECONDS from openedAt. Returns where the frame lies (its content goes inside).
  static constexpr float POPUP_SECONDS = 0.25f;
  Rect PopupFrame(float w, float h, float openedAt, std::string_view title);
  // A labelled field for typed text; true when the text changed. While blocked it shows its text only.
  bool TextField(std::string_view id, Rect r, std::string& text, std::string_view placeholder, size_t maxLength,
                 bool secret = false);

  // A horizontal drag that began in area and was let go this frame: -1 (towards the left, i.e.
  // the next page), +1 (towards the right) or 0.
  int Swipe(Rect area);

 private:
  bool Hit(std::string_view id, Rect r, bool enabled, bool& down);

  sdl::Canvas& canvas_;
  const Style& style_;
  PointerState pointer_;
  WidgetMemory& memory_;
  float now_;
  TextEditor editor_;
  bool blocked_ = false;
};

// "Ann Bo" -> "AB", "ann" -> "A"; "?" for an empty name.
std::string Initials(std::string_view name);

}  // namespace orv::app::ui
