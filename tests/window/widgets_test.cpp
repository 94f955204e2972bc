// The menus' controls: what counts as a click, a tab change and a swipe, and text that fits.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "apps/orvanel/ui/Widgets.h"

using namespace orv;
using namespace orv::app::ui;

namespace {

class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr);
    canvas_ = std::make_unique<sdl::Canvas>(renderer_, sdl::Canvas::AtlasUse::Off);
  }
  void TearDown() override {
    canvas_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  // One frame with the pointer at p: pressed, held or released as given.
  Widgets Frame(Vector2 p, bool pressed, bool held, bool released) {
    return Widgets(*canvas_, style_, PointerState{p, pressed, held, released}, memory_, 0.0f);
  }
  // Runs a press at a and a release at b over a button in r; true when it reported a click.
  bool ClickButton(Rect r, Vector2 a, Vector2 b, bool enabled = true) {
    bool clicked = Frame(a, true, true, false).Button("b", r, "OK", ButtonKind::Primary, enabled);
    clicked |= Frame(b, false, true, false).Button("b", r, "OK", ButtonKind::Primary, enabled);
    clicked |= Frame(b, false, false, true).Button("b", r, "OK", ButtonKind::Primary, enabled);
    return clicked;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<sdl::Canvas> canvas_;
  Style style_{1280, 720};
  WidgetMemory memory_;
};

TEST_F(WidgetsTest, AClickIsAPressAndAReleaseOnTheSameEnabledButton) {
  const Rect r{100, 100, 200, 60};
  const Vector2 in{150, 120}, out{600, 600};
  struct Case {
    Vector2 press, release;
    bool enabled, clicked;
  } cases[] = {
      {in, in, true, true},     // press and release on it
      {in, out, true, false},   // dragged off before letting go
      {out, in, true, false},   // the press began elsewhere
      {in, in, false, false},   // disabled
  };
  for (const Case& c : cases) {
    memory_ = {};
    EXPECT_EQ(ClickButton(r, c.press, c.release, c.enabled), c.clicked)
        << c.press.x << "->" << c.release.x << " enabled " << c.enabled;
  }
}

TEST_F(WidgetsTest, NothingUnderAnOpenPopupAnswers) {
  const Rect under{100, 100, 200, 60};
  const Vector2 p{150, 120};
  Widgets down = Frame(p, true, true, false);
  down.SetBlocked(true);
  down.Button("under", under, "Under");
  down.SetBlocked(false);
  Widgets up = Frame(p, false, false, true);
  up.SetBlocked(true);
  EXPECT_FALSE(up.Button("under", under, "Under"));
  up.SetBlocked(false);
  // The press began while the control was blocked: letting go over it later is no click either.
  EXPECT_FALSE(Frame(p, false, false, true).Button("under", under, "Under"));
}

TEST_F(WidgetsTest, TwoButtonsDoNotShareAPress) {
  const Rect a{0, 0, 100, 50}, b{200, 0, 100, 50};
  Frame({50, 25}, true, true, false).Button("a", a, "A");
  // Released over the other button: neither is clicked.
  Widgets w = Frame({250, 25}, false, false, true);
  EXPECT_FALSE(w.Button("a", a, "A"));
  EXPECT_FALSE(w.Button("b", b, "B"));
}

TEST_F(WidgetsTest, TabBarAnswersEnabledAndLockedTabsButNotDisabledOnes) {
  const Rect bar{0, 620, 1280, 100};
  const std::vector<Widgets::Tab> tabs = {
      {"One", Icon::Trophy, true, false, false}, {"Two", Icon::Store, true, true, false}, {"Three", Icon::Rooms, false, false, false}};
  const float tw = 1280.0f / 3.0f;
  for (int i = 0; i < 3; ++i) {
    memory_ = {};
    const Vector2 p{tw * (static_cast<float>(i) + 0.5f), 670};
    Frame(p, true, true, false).TabBar(bar, tabs, 0);
    const int got = Frame(p, false, false, true).TabBar(bar, tabs, 0);
    EXPECT_EQ(got, i == 2 ? -1 : i) << "tab " << i;
  }
}

TEST_F(WidgetsTest, SwipeIsALongSidewaysDrag) {
  const Rect area{0, 100, 1280, 500};
  struct Case {
    Vector2 from, to;
    int expected;
  } cases[] = {
      {{900, 300}, {500, 320}, -1},  // to the left: the next page
      {{300, 300}, {700, 300}, +1},
      {{600, 300}, {640, 300}, 0},   // too short: a click
      {{600, 150}, {700, 500}, 0},   // mostly vertical
      {{600, 50}, {100, 60}, 0},     // began outside the page
  };
  for (const Case& c : cases) {
    memory_ = {};
    EXPECT_EQ(Frame(c.from, true, true, false).Swipe(area), 0);
    EXPECT_EQ(Frame(c.to, false, false, true).Swipe(area), c.expected) << c.from.x << "->" << c.to.x;
  }
}

TEST_F(WidgetsTest, WrappedLinesFitAndKeepLineBreaks) {
  Widgets w = Frame({}, false, false, false);
  const std::string text = "Coins are earned by winning matches. The store needs an online account.\nSecond paragraph";
  const float width = 300.0f;
  const auto lines = w.Wrap(text, width, Type::Body);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), "Second paragraph");
  for (const auto& l : lines) EXPECT_LE(canvas_->MeasureText(l, style_.Font(Type::Body)).x, width) << l;
  // A word longer than the width stays whole on its own line rather than vanishing.
  EXPECT_EQ(w.Wrap("Supercalifragilistic", 10.0f, Type::Body), std::vector<std::string>{"Supercalifragilistic"});
}

TEST_F(WidgetsTest, FitCutsLongTextToTheWidthOnWholeLetters) {
  Widgets w = Frame({}, false, false, false);
  EXPECT_EQ(w.Fit("Ann", 500.0f, Type::Heading), "Ann");
  const std::string name = "A very long player name \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  for (float width : {40.0f, 120.0f, 300.0f}) {
    const std::string cut = w.Fit(name, width, Type::Heading);
    EXPECT_LE(canvas_->MeasureText(cut, style_.Font(Type::Heading), true).x, width) << width;
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    // No letter is cut in half: the byte before the dots is not the lead byte of a two-byte letter.
    const auto last = static_cast<unsigned char>(cut[cut.size() - 4 < cut.size() ? cut.size() - 4 : 0]);
    EXPECT_FALSE(last == 0xC3) << width;
  }
}

TEST(Initials, FromTheWordsOfTheName) {
  const std::pair<const char*, const char*> cases[] = {
      {"Ann Bo", "AB"}, {"ann", "A"}, {"  spaced   out  ", "SO"}, {"Player 1", "P1"}, {"", "?"}, {"   ", "?"},
      {"Ann Bo Cy", "AB"}};
  for (const auto& [name, initials] : cases) EXPECT_EQ(Initials(name), initials) << name;
}

}  // namespace
