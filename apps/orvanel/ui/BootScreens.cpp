/*
 * Draws the start-up and loading screens: the fading logo, the agreement, sign-in, update and
 * connection steps, and the progress bars. DrawBootScreen chooses by the view's step; every step
 * but Splash is drawn with the brand above it. MessagePanel sizes itself for its text and returns
 * the strip left for buttons, which the step then fills. Presses run the callbacks in BootActions,
 * while BootScreenState holds the sign-in popup's open flag, its opening time and what is typed.
 */
#include "apps/orvanel/ui/BootScreens.h"

#include <cmath>

namespace orv::app::ui {

using sdl::Rgba;

// Builds the ball from circles painted back to front: shadow, body, highlight and the white disc
// for the number. Each takes the same alpha, so the mark fades as a whole.
void DrawLogo(Widgets& w, Vector2 c, float size, float alpha) {
  sdl::Canvas& cv = w.Canvas();
  const float r = size * 0.5f;
  cv.FillCircle({c.x + r * 0.08f, c.y + r * 0.1f}, r, WithAlpha(Rgba{0, 0, 0, 120}, alpha));
  cv.FillCircle(c, r, WithAlpha(Rgba{16, 16, 20, 255}, alpha));
  cv.FillCircle({c.x - r * 0.25f, c.y - r * 0.3f}, r * 0.35f, WithAlpha(Rgba{255, 255, 255, 26}, alpha));
  cv.FillCircle(c, r * 0.45f, WithAlpha(Rgba{250, 250, 250, 255}, alpha));
  // The digit follows the ball's size but never falls below 8 pixels: a size of 130 gives r = 65
  // and 40 pixels.
  const int px = std::max(8, static_cast<int>(r * 0.62f));
  cv.Text("8", c.x, c.y - static_cast<float>(px) * 0.6f, px, WithAlpha(Rgba{16, 16, 20, 255}, alpha), sdl::Align::Centre, true);
}

namespace {

// The mark with the name under it; returns the bottom of the name.
float Brand(Widgets& w, float centreY, float alpha = 1.0f) {
  const Style& st = w.St();
  const float size = st.S(130);
  DrawLogo(w, {st.Width() * 0.5f, centreY}, size, alpha);
  const float y = centreY + size * 0.5f + st.Pad();
  w.Label("ORVANEL POOL", st.Width() * 0.5f, y, Type::Title, WithAlpha(Palette::Text, alpha), sdl::Align::Centre);
  return y + w.LineHeight(Type::Title);
}

// A panel centred below the brand with a heading and a message; returns the area left for buttons.
Rect MessagePanel(Widgets& w, float top, const std::string& heading, const std::string& message, int buttonRows) {
  const Style& st = w.St();
  const float width = std::min(st.Width() - 2 * st.Margin(), st.S(620));
  const float textW = width - 2 * st.Pad();
  // Wrapped at the width the paragraph below uses, so the count of lines matches what is drawn. An
  // empty message takes no height.
  const float textH = message.empty() ? 0.0f : static_cast<float>(w.Wrap(message, textW, Type::Body).size()) * w.LineHeight(Type::Body);
  // Every row counts a button and a gap, so callers must step by the same sum to stay inside the
  // panel.
  const float buttons = static_cast<float>(buttonRows) * (st.ButtonHeight() + st.Gap());
  const float h = st.Pad() * 2 + w.LineHeight(Type::Heading) + st.Gap() + textH + st.Pad() + buttons;
  // A panel too tall for the space under the brand moves up to keep the bottom margin: with top
  // 500, h 300, a margin of 20 and a screen of 720 it starts at 400.
  const float y = std::min(top, st.Height() - h - st.Margin());
  const Rect p{(st.Width() - width) * 0.5f, y, width, h};
  w.Panel(p);
  float at = p.y + st.Pad();
  w.Label(heading, p.x + p.w * 0.5f, at, Type::Heading, Palette::Text, sdl::Align::Centre);
  at += w.LineHeight(Type::Heading) + st.Gap();
  if (!message.empty()) at += w.Paragraph(message, p.x + st.Pad(), at, textW, Type::Body, Palette::TextDim, sdl::Align::Centre);
  at += st.Pad();
  return {p.x + st.Pad(), at, textW, buttons};
}

// Two buttons side by side in area (stacked when the area is narrow); true for the one pressed.
void TwoButtons(Widgets& w, Rect area, const char* a, ButtonKind ka, const std::function<void()>& fa, const char* b,
                ButtonKind kb, const std::function<void()>& fb) {
  const Style& st = w.St();
  const float bh = st.ButtonHeight();
  const float half = (area.w - st.Gap()) * 0.5f;
  // An empty callback leaves its button disabled. It is tested again before the call because
  // calling an empty std::function throws.
  if (w.Button(a, {area.x, area.y, half, bh}, a, ka, static_cast<bool>(fa)) && fa) fa();
  if (w.Button(b, {area.x + half + st.Gap(), area.y, half, bh}, b, kb, static_cast<bool>(fb)) && fb) fb();
}

void StatusAndTip(Widgets& w, const BootView& view, float bar, bool showBar) {
  const Style& st = w.St();
  const float width = std::min(st.Width() - 2 * st.Margin(), st.S(560));
  const float x = (st.Width() - width) * 0.5f;
  float y = st.Height() * (st.Portrait() ? 0.62f : 0.66f);
  const std::string status = view.statusText.empty() ? "Loading..." : view.statusText;
  w.Label(status, st.Width() * 0.5f, y, Type::Body, Palette::Text, sdl::Align::Centre);
  y += w.LineHeight(Type::Body) + st.Gap();
  if (showBar) {
    w.ProgressBar({x, y, width, st.S(14)}, bar, Palette::Primary);
  } else {
    // Waiting on the backend: a light runs along the track.
    w.ProgressBar({x, y, width, st.S(14)}, 0.0f);
    // The fraction grows by 0.6 a second and wraps at 1, so the light crosses in about 1.7 seconds
    // and starts again from the left.
    const float t = std::fmod(w.Now() * 0.6f, 1.0f);
    // The light's own width is taken off the path, so at t near 1 its right end meets the end of
    // the track.
    w.Canvas().FillRoundedRect(x + (width - st.S(90)) * t, y, st.S(90), st.S(14), st.S(7), Palette::Xp);
  }
  if (!view.tipText.empty()) {
    const float tipW = std::min(st.Width() - 2 * st.Margin(), st.S(900));
    // The tip is anchored to the bottom margin, so its height in lines has to be known before its
    // top can be placed.
    const float lines = static_cast<float>(w.Wrap(view.tipText, tipW, Type::Small).size());
    w.Paragraph(view.tipText, (st.Width() - tipW) * 0.5f, st.Height() - st.Margin() - lines * w.LineHeight(Type::Small), tipW,
                Type::Small, Palette::Gold, sdl::Align::Centre);
  }
}

void SocialPopup(Widgets& w, BootScreenState& s, const BootActions& actions) {
  const Style& st = w.St();
  const Rect in = w.PopupFrame(st.S(540), st.S(360), s.socialOpenedAt, "Sign in");
  const float fh = st.S(52);
  float y = in.y;
  w.Label("Name", in.x, y, Type::Small, Palette::TextDim);
  y += w.LineHeight(Type::Small);
  w.TextField("##socialname", {in.x, y, in.w, fh}, s.name, "Your name", 32);
  y += fh + st.Gap();
  w.Label("Password", in.x, y, Type::Small, Palette::TextDim);
  y += w.LineHeight(Type::Small);
  w.TextField("##socialpassword", {in.x, y, in.w, fh}, s.password, "Password", 64, true);
  // The buttons sit at the frame's bottom, unless the fields reach further down; then they follow
  // the password field.
  y = std::max(y + fh + st.Pad(), in.Bottom() - st.ButtonHeight());
  // Sign in gets a callback only when a name is typed and actions.social is set, and stays
  // disabled otherwise. The lambdas hold references to s and actions, so they must not outlive
  // this call; TwoButtons runs them at once and does not keep them.
  TwoButtons(
      w, {in.x, y, in.w, st.ButtonHeight()}, "Cancel##social", ButtonKind::Quiet, [&s] { s.socialOpen = false; },
      "Sign in##social", ButtonKind::Primary,
      !s.name.empty() && actions.social ? std::function<void()>([&s, &actions] {
        s.socialOpen = false;
        actions.social(s.name, s.password);
      })
                                        : std::function<void()>());
}

}  // namespace

void DrawBootScreen(Widgets& w, const BootView& view, float loadingBar, BootScreenState& state,
                    const BootActions& actions) {
  const Style& st = w.St();
  w.Backdrop();
  if (view.step == BootStep::Splash) {
    // The maker's logo fades in and grows a little, as the start-up's tween says.
    sdl::Canvas& cv = w.Canvas();
    cv.FillRect(0, 0, st.Width(), st.Height(), Rgba{4, 8, 16, 255});
    // Opacity and scale are held in range, so an overshooting tween still gives a logo between 85
    // and 340 scaled units across.
    const float a = std::clamp(view.logoOpacity, 0.0f, 1.0f);
    const float k = std::clamp(view.logoScale, 0.5f, 2.0f);
    const float size = st.S(170) * k;
    DrawLogo(w, {st.Width() * 0.5f, st.Height() * 0.42f}, size, a);
    w.Label("VANTOREL GAMES", st.Width() * 0.5f, st.Height() * 0.42f + size * 0.5f + st.Pad(), Type::Heading,
            WithAlpha(Palette::TextDim, a), sdl::Align::Centre);
    return;
  }
  const float brandY = st.Height() * (st.Portrait() ? 0.2f : 0.22f);
  const float below = Brand(w, brandY) + st.Pad();
  switch (view.step) {
    case BootStep::Agreement: {
      // The panel is still drawn under the open terms but must not answer, or a click on the popup
      // could also press the button behind it. The block is lifted before the popup's own widgets
      // are drawn.
      w.SetBlocked(view.agreementTextVisible);
      const Rect a = MessagePanel(w, below, "Before you play",
                                  "Please read and accept the terms of use and the privacy policy to continue.", 2);
      if (w.Button("Read the agreement##eula", {a.x, a.y, a.w, st.ButtonHeight()}, "Read the agreement",
                   ButtonKind::Secondary, static_cast<bool>(actions.readAgreement)) &&
          actions.readAgreement)
        actions.readAgreement();
      if (w.Button("Accept##agree", {a.x, a.y + st.ButtonHeight() + st.Gap(), a.w, st.ButtonHeight()}, "Accept and continue",
                   ButtonKind::Primary, static_cast<bool>(actions.agree)) &&
          actions.agree)
        actions.agree();
      if (view.agreementTextVisible) {
        w.SetBlocked(false);
        static constexpr const char* TERMS =
            "Orvanel Pool is a game of skill played for fun. Coins have no cash value. Your name, level and "
            "results are stored on the game's server to keep your progress and to show leaderboards. You "
            "can play as a guest without giving any personal data.";
        // The frame fits the text: its width first, then the lines that width gives.
        const float fw = std::min(st.S(760), st.Width() - 2 * st.Gap());
        const float textH = static_cast<float>(w.Wrap(TERMS, fw - 2 * st.Pad(), Type::Body).size()) * w.LineHeight(Type::Body);
        const Rect in = w.PopupFrame(fw, st.S(56) + textH + st.ButtonHeight() + st.Pad() * 4, 0.0f, "Terms of use");
        w.Paragraph(TERMS, in.x, in.y, in.w, Type::Body, Palette::TextDim);
        if (w.Button("Accept##agreepopup", {in.x, in.Bottom() - st.ButtonHeight(), in.w, st.ButtonHeight()},
                     "Accept and continue", ButtonKind::Primary, static_cast<bool>(actions.agree)) &&
            actions.agree)
          actions.agree();
      }
      break;
    }
    case BootStep::LoginScreen: {
      // The start-up may ask for the popup itself; once shown, Cancel closes it for good.
      if (view.socialPromptVisible && !state.promptTaken) {
        // The view's flag can stay raised over many frames; without promptTaken a Cancel would be
        // undone on the next one. The sign-in button can still open the popup again.
        state.promptTaken = true;
        state.socialOpen = true;
        state.socialOpenedAt = w.Now();
      }
      // Read before the buttons run, so that one frame stays consistent: a press on the sign-in
      // button below shows the popup from the next frame, when the panel is blocked under it.
      const bool popup = state.socialOpen;
      w.SetBlocked(popup);
      const Rect a = MessagePanel(w, below, "Choose how to play", "A guest keeps progress on this device; signing in keeps it everywhere.", 2);
      if (w.Button("Play as Guest##guest", {a.x, a.y, a.w, st.ButtonHeight()}, "Play as Guest", ButtonKind::Secondary,
                   static_cast<bool>(actions.guest)) &&
          actions.guest)
        actions.guest();
      if (w.Button("Sign in##socialopen", {a.x, a.y + st.ButtonHeight() + st.Gap(), a.w, st.ButtonHeight()},
                   "Sign in with an account", ButtonKind::Primary, static_cast<bool>(actions.social))) {
        state.socialOpen = true;
        state.socialOpenedAt = w.Now();
      }
      if (popup) {
        w.SetBlocked(false);
        SocialPopup(w, state, actions);
      }
      break;
    }
    case BootStep::UpdateRequired: {
      const Rect a = MessagePanel(w, below, "Update required", "A newer version of the game is out. Update to keep playing.", 1);
      TwoButtons(w, a, "Quit##update", ButtonKind::Quiet, actions.quit, "Update##update", ButtonKind::Gold, actions.update);
      break;
    }
    case BootStep::InternetUnavailable: {
      // The view's own error text is used only when it is flagged as visible and is not empty;
      // otherwise the fixed message keeps the panel from being blank.
      const std::string msg = view.internetUnavailableDuringLoginVisible && !view.errorConnectToInternet.empty()
                                  ? view.errorConnectToInternet
                                  : "The game server cannot be reached. Check your connection, or play offline.";
      const Rect a = MessagePanel(w, below, "No connection", msg, 1);
      TwoButtons(w, a, "Play Offline##offline", ButtonKind::Quiet, actions.playOffline, "Retry##retry",
                 ButtonKind::Primary, actions.retry);
      break;
    }
    case BootStep::Connecting:
    case BootStep::LoggingIn:
    case BootStep::Syncing:
      // These steps show no measured progress: the running light replaces the bar, and loadingBar
      // has no effect.
      StatusAndTip(w, view, loadingBar, false);
      break;
    case BootStep::LoadingMenus:
    case BootStep::Done:
    case BootStep::Splash:
      StatusAndTip(w, view, loadingBar, true);
      break;
  }
}

// Puts brand, heading and bar in a column from the top, the tip at the bottom margin, and the
// saying in a box under the bar. An empty tip or quote is simply left out.
void DrawLoadingScreen(Widgets& w, float progress, const std::string& quote, const std::string& tip) {
  const Style& st = w.St();
  w.Backdrop();
  const float below = Brand(w, st.Height() * (st.Portrait() ? 0.24f : 0.26f)) + st.Margin();
  const float width = std::min(st.Width() - 2 * st.Margin(), st.S(560));
  w.Label("Loading...", st.Width() * 0.5f, below, Type::Heading, Palette::Text, sdl::Align::Centre);
  const float barY = below + w.LineHeight(Type::Heading) + st.Gap();
  w.ProgressBar({(st.Width() - width) * 0.5f, barY, width, st.S(14)}, progress, Palette::Primary);
  if (!tip.empty()) {
    const float tipW = std::min(st.Width() - 2 * st.Margin(), st.S(900));
    const float lines = static_cast<float>(w.Wrap(tip, tipW, Type::Small).size());
    w.Paragraph(tip, (st.Width() - tipW) * 0.5f, st.Height() - st.Margin() - lines * w.LineHeight(Type::Small), tipW,
                Type::Small, Palette::Gold, sdl::Align::Centre);
  }
  if (quote.empty()) return;
  const float maxW = std::min(st.Width() - 2 * st.Margin(), st.S(820)) - 2 * st.Pad();
  const auto lines = w.Wrap(quote, maxW, Type::Body);
  // The box hugs the saying.
  float qw = 0;
  for (const auto& l : lines) qw = std::max(qw, w.Canvas().MeasureText(l, st.Font(Type::Body)).x);
  // The width is the longest line plus a little slack, and not over maxW. It must not be less than
  // the longest line, or the paragraph would wrap into more lines than the box height below was
  // counted for.
  qw = std::min(maxW, qw + st.Pad());
  const float y = barY + st.S(14) + st.Margin() * 1.5f;
  const Rect box{(st.Width() - qw) * 0.5f - st.Pad(), y - st.Pad(), qw + 2 * st.Pad(),
                 static_cast<float>(lines.size()) * w.LineHeight(Type::Body) + 2 * st.Pad()};
  w.Panel(box, WithAlpha(Palette::Panel, 0.8f), false);
  w.Canvas().FillRoundedRect(box.x, box.y, st.S(5), box.h, st.S(2.5f), Palette::Gold);
  w.Paragraph(quote, (st.Width() - qw) * 0.5f, y, qw, Type::Body, Palette::TextDim, sdl::Align::Centre);
}

}  // namespace orv::app::ui
