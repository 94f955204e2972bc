/*
 * Draws the matchmaking screen from the controller's view: the room's band, a status line, two
 * seats with the pot between them, and below them the controls for the current phase. The page
 * decides nothing about the match itself; presses go back to MatchMakerController, and what they
 * change shows through its view. The only thing kept here between frames is the friend code being
 * typed, in ctx.state.matchmaking. A running y carries the layout down the column, while the toast
 * and Cancel are placed from the bottom of the screen.
 */
#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>
#include <cmath>

#include "game/audio/AudioController.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

namespace {

// One seat: the picture, the name, the level and the stake still in front of the player. An empty
// name is the seat still to be filled, drawn as a pulsing ring over waiting (the search's, with
// dots that run) or the friend's name placeholder.
void DrawSeat(Widgets& w, Rect r, const std::string& name, const std::string& level, const std::string& stake,
              sdl::Rgba edge, const std::string& waiting = "Searching") {
  const ui::Style& st = w.St();
  const float radius = std::min(r.w * 0.32f, st.S(64));
  const Vector2 c{r.x + r.w * 0.5f, r.y + radius + st.Gap()};
  if (name.empty()) {
    // Brings the sine from -1..1 to 0..1, so the alpha below swings between 0.25 and 0.60.
    const float pulse = 0.5f + 0.5f * std::sin(w.Now() * 4.0f);
    w.Canvas().FillCircle(c, radius, ui::WithAlpha(edge, 0.25f + 0.35f * pulse));
    // A smaller disc in the panel colour covers the middle, which leaves only the outer 12% of the
    // radius as a ring.
    w.Canvas().FillCircle(c, radius * 0.88f, Palette::Panel);
    w.Label("?", c.x, c.y - w.LineHeight(Type::Title) * 0.5f, Type::Title, Palette::TextDim, sdl::Align::Centre);
  } else {
    w.Canvas().FillCircle(c, radius * 1.06f, edge);
    w.Avatar(c, radius, name);
  }
  float y = c.y + radius + st.Gap();
  // Steps through 0, 1, 2 and 3 as Now() grows by 0.5 each time: at 1.7 it is 3, giving
  // "Searching...".
  const int dots = static_cast<int>(w.Now() * 2.0f) % 4;
  // The dots depend on the text itself, so any other waiting text stays still.
  const std::string empty = waiting == "Searching" ? waiting + std::string(static_cast<size_t>(dots), '.') : waiting;
  w.Label(name.empty() ? empty : w.Fit(name, r.w, Type::Heading),
          c.x, y, Type::Heading, name.empty() ? Palette::TextDim : Palette::Text, sdl::Align::Centre);
  y += w.LineHeight(Type::Heading);
  if (!level.empty()) w.Label(level, c.x, y, Type::Small, Palette::Xp, sdl::Align::Centre);
  // The level's line is taken up even when there is no level, so the stakes of both seats stay at
  // the same height.
  y += w.LineHeight(Type::Small) + st.Gap();
  const float bw = std::min(r.w, st.S(170));
  const Rect pill{c.x - bw * 0.5f, y, bw, w.LineHeight(Type::Body) + st.Gap()};
  w.Panel(pill, Palette::Bar);
  w.DrawIcon(ui::Icon::Coin, {pill.x + st.S(16), pill.y + pill.h * 0.5f}, st.S(20), Palette::Gold);
  w.Label(stake, pill.x + pill.w * 0.5f + st.S(10), pill.y + st.Gap() * 0.5f, Type::Body, Palette::Gold, sdl::Align::Centre);
}

}  // namespace

void DrawMatchmakingPage(PageContext& ctx, MatchMakerController& mm) {
  Widgets& w = ctx.w;
  const ui::Style& st = w.St();
  const MatchMakerView& v = mm.View();
  const float W = st.Width(), H = st.Height();
  // The column is capped at S(900) and centred: with a width of 1280, a margin of 20 and S(900)
  // equal to 900, it starts at x 190.
  const float cw = std::min(W - 2 * st.Margin(), st.S(900));
  const Rect col{(W - cw) * 0.5f, st.Margin(), cw, H - 2 * st.Margin()};
  const sdl::Rgba colour = ParseColour(v.roomColor, Palette::Secondary);
  // The room's band with its name, and the line saying where the search is.
  const Rect band{col.x, col.y, col.w, st.S(64)};
  w.Gradient(band, colour, ui::Shade(colour, -0.4f));
  w.Label(w.Fit(mm.CurrentRoom().Name, band.w - 2 * st.Pad(), Type::Title), band.x + band.w * 0.5f,
          band.y + (band.h - w.LineHeight(Type::Title)) * 0.5f, Type::Title, Palette::Text, sdl::Align::Centre);
  float y = band.Bottom() + st.Pad();
  // Later lines win over earlier ones: waitText over "Opponent found", that over the controller's
  // statusText, and the searching text fills in only when statusText is empty.
  std::string status = v.statusText;
  if (status.empty() && v.phase == MatchMakerPhase::Searching) status = "Searching for a opponent";
  const bool found = v.phase == MatchMakerPhase::Found || v.phase == MatchMakerPhase::Stakes ||
                     v.phase == MatchMakerPhase::Countdown || v.phase == MatchMakerPhase::Started;
  if (found) status = "Opponent found";
  if (!v.waitText.empty()) status = v.waitText;
  w.Label(w.Fit(status, col.w, Type::Heading), col.x + col.w * 0.5f, y, Type::Heading, Palette::Text, sdl::Align::Centre);
  y += w.LineHeight(Type::Heading) + st.Pad();
  // On a tall screen the seats and what follows them sit a third of the way down the free space.
  if (st.Portrait()) y += std::max(0.0f, (H - y - st.S(520)) / 3.0f);

  // The two seats and the pot between them.
  const float seatsH = std::min(st.S(300), (H - y) * 0.5f);
  // Two seats of 36% leave 28% of the column between them for "VS" and the pot.
  const float seatW = col.w * 0.36f;
  DrawSeat(w, {col.x, y, seatW, seatsH}, v.playerName, v.playerLevel, v.playerStake, Palette::Primary);
  // An opponent without a name has not been found yet, so the seat borrows the player's own stake
  // and a dim edge until the name arrives.
  const bool searching = v.opponentName.empty();
  // In these phases the empty seat is waiting for an invited friend, so it reads "Your friend"
  // instead of the running search text.
  const bool friendPhase = v.phase == MatchMakerPhase::ModeChoice || v.phase == MatchMakerPhase::Creating ||
                           v.phase == MatchMakerPhase::WaitingForFriend || v.phase == MatchMakerPhase::CodeEntry ||
                           v.phase == MatchMakerPhase::Connecting;
  DrawSeat(w, {col.Right() - seatW, y, seatW, seatsH}, v.opponentName, v.opponentLevel,
           searching ? v.playerStake : v.opponentStake, searching ? Palette::TextDim : Palette::Warning,
           friendPhase ? "Your friend" : "Searching");
  const float mid = col.x + col.w * 0.5f;
  w.Label("VS", mid, y + st.S(40), Type::Title, Palette::Gold, sdl::Align::Centre);
  w.Label("Pot", mid, y + st.S(40) + w.LineHeight(Type::Title) + st.Gap(), Type::Small, Palette::TextDim, sdl::Align::Centre);
  w.Label(v.potText, mid, y + st.S(40) + w.LineHeight(Type::Title) + st.Gap() + w.LineHeight(Type::Small), Type::Heading,
          Palette::Gold, sdl::Align::Centre);
  y += seatsH + st.Pad();

  // What the phase asks for: a mode, a code, the code to hand a friend, or the countdown.
  const float bw = std::min(col.w, st.S(420));
  const float bx = mid - bw * 0.5f;
  // One branch at most runs, and the order counts: a countdown hides the mode buttons and the code
  // field even if their flags are still set. The plain search matches no phase here and leaves the
  // space empty unless codeFieldVisible is set.
  if (v.phase == MatchMakerPhase::Countdown) {
    w.Label(v.countdownText, mid, y, Type::Heading, Palette::Text, sdl::Align::Centre);
    y += w.LineHeight(Type::Heading) + st.Gap();
    w.ProgressBar({bx, y, bw, st.S(10)}, v.countdownRing, Palette::Gold);
  } else if (v.phase == MatchMakerPhase::ModeChoice && v.hostJoinVisible) {
    // Two equal buttons with one pad between them fill bw exactly: 420 with a pad of 20 gives 200
    // each.
    const float half = (bw - st.Pad()) * 0.5f;
    if (w.Button("Host##mm", {bx, y, half, st.ButtonHeight()}, "Host a game", ButtonKind::Primary)) {
      AudioController::PlayUISFX(2);
      mm.OnBtnHostPressed();
    }
    if (w.Button("Join##mm", {bx + half + st.Pad(), y, half, st.ButtonHeight()}, "Join a game", ButtonKind::Secondary)) {
      AudioController::PlayUISFX(2);
      // Cleared before the controller is told, so a code left from an earlier try does not show up
      // in the field.
      ctx.state.matchmaking.code.clear();
      mm.OnBtnJoinPressed();
    }
  } else if (v.phase == MatchMakerPhase::CodeEntry || v.codeFieldVisible) {
    const float fieldW = bw * 0.62f;
    w.TextField("mmcode", {bx, y, fieldW, st.ButtonHeight()}, ctx.state.matchmaking.code, "Code", 12);
    // Stays disabled while the code is empty, so the controller is not asked to join with nothing.
    if (w.Button("Connect##mm", {bx + fieldW + st.Pad(), y, bw - fieldW - st.Pad(), st.ButtonHeight()}, "Connect",
                 ButtonKind::Primary, !ctx.state.matchmaking.code.empty()))
      mm.OnBtnJoinWithCodePressed(ctx.state.matchmaking.code);
    y += st.ButtonHeight() + st.Gap();
    if (!v.errorText.empty())
      w.Paragraph(v.errorText, col.x, y, col.w, Type::Small, Palette::Warning, sdl::Align::Centre);
  } else if (v.phase == MatchMakerPhase::WaitingForFriend) {
    if (!v.inviteLine.empty()) {
      // Paragraph answers the height it used, so a wrapped invite line pushes the code box down.
      y += w.Paragraph(v.inviteLine, col.x, y, col.w, Type::Small, Palette::TextDim, sdl::Align::Centre);
      y += st.Gap();
    }
    // The box appears only once the view has a code to hand over.
    if (!v.code.empty()) {
      w.Panel({bx, y, bw, st.ButtonHeight()}, Palette::Field);
      w.Label(v.code, mid, y + (st.ButtonHeight() - w.LineHeight(Type::Title)) * 0.5f, Type::Title, Palette::Gold,
              sdl::Align::Centre);
    }
  }
  // Sits one gap above the place of the Cancel button, whether or not that button is visible, so
  // it does not jump when Cancel goes away.
  if (!v.toast.empty())
    w.Label(w.Fit(v.toast, col.w, Type::Small), mid, H - st.Margin() - st.ButtonHeight() - w.LineHeight(Type::Small) - st.Gap(),
            Type::Small, Palette::Warning, sdl::Align::Centre);
  if (v.cancelVisible) {
    const float cbw = std::min(col.w, st.S(260));
    if (w.Button("Cancel##mm", {mid - cbw * 0.5f, H - st.Margin() - st.ButtonHeight(), cbw, st.ButtonHeight()}, "Cancel",
                 ButtonKind::Quiet))
      mm.OnBtnCancel();
  }
}

}  // namespace orv::app
