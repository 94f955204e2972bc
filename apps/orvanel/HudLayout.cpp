#include "apps/orvanel/HudLayout.h"

#include <algorithm>
#include <cmath>

#include "host/sdl/TableGeometry.h"
#include "host/sdl/TopDownCamera.h"

namespace orv::app {
namespace {
using G = sdl::TableGeometry;

sdl::TopDownCamera DefaultCamera(float w, float h) {
  sdl::TopDownCamera c;
  c.SetScreen(w, h);
  return c;
}

// Screen extent of one pocket.
struct Disc {
  Vector2 c;
  float r;
  float Left() const { return c.x - r; }
  float Right() const { return c.x + r; }
  float Top() const { return c.y - r; }
  float Bottom() const { return c.y + r; }
};
}  // namespace

bool HudRect::Touches(Vector2 c, float r) const {
  const float dx = std::max({x - c.x, 0.0f, c.x - Right()});
  const float dy = std::max({y - c.y, 0.0f, c.y - Bottom()});
  return dx * dx + dy * dy < r * r;
}

HudLayout::HudLayout(float w, float h) : HudLayout(DefaultCamera(w, h)) {}

HudLayout::HudLayout(const sdl::TopDownCamera& cam)
    : width(cam.ScreenWidth()), height(cam.ScreenHeight()), turned(cam.Turned()) {
  const float ppm = cam.PixelsPerMetre();
  const auto centres = G::PocketCentres();
  for (size_t i = 0; i < centres.size(); ++i) {
    pocketCentres[i] = cam.WorldToPixel(centres[i]);
    pocketRadii[i] = ((i < 4 ? G::CORNER_POCKET_R : G::MIDDLE_POCKET_R) + G::POCKET_RIM) * ppm;
  }
  const float rr = G::POT_RAIL_HALF_WIDTH;
  const Vector2 a = cam.WorldToPixel({G::POT_RAIL_X + rr, 0.0f, G::POT_RAIL_OPEN_Z});
  const Vector2 b = cam.WorldToPixel({G::POT_RAIL_X - rr, 0.0f, G::POT_RAIL_CLOSED_Z + rr});
  // The drawn rail has a 3-pixel wooden edge.
  potRail = {std::min(a.x, b.x) - 3.0f, std::min(a.y, b.y) - 3.0f, std::fabs(b.x - a.x) + 6.0f, std::fabs(b.y - a.y) + 6.0f};
  // The frame's outer edge (with its darker rim) on the side of the slider's column.
  const float outer = G::HALF_X + G::CUSHION + G::RAIL + 0.012f, outerZ = G::HALF_Z + G::CUSHION + G::RAIL + 0.012f;
  frameLeft = cam.WorldToPixel({outer, 0.0f, 0.0f}).x;
  frameBottom = cam.WorldToPixel({0.0f, 0.0f, -outerZ}).y;
  if (turned) BuildTurned(); else Build();
}

void HudLayout::BuildTurned() {
  const float w = width, h = height;
  ref = std::min(h * 0.5625f, w);  // the table's short side is the screen's width
  const float m = std::clamp(ref * 0.012f, 4.0f, 14.0f);
  const float g = std::clamp(ref * 0.008f, 3.0f, 10.0f);
  // The pockets' extent: the table's top and bottom edges and its left side; the middle pockets'
  // lowest point and the bottom corners' highest.
  float tableTop = h, tableBottom = 0.0f, tableLeft = w, middleBottom = 0.0f;
  for (size_t i = 0; i < pocketCentres.size(); ++i) {
    const Vector2 c = pocketCentres[i];
    const float r = pocketRadii[i];
    tableTop = std::min(tableTop, c.y - r);
    tableBottom = std::max(tableBottom, c.y + r);
    tableLeft = std::min(tableLeft, c.x - r);
    if (i >= 4) middleBottom = std::max(middleBottom, c.y + r);
  }
  float cornerBottom = h;
  for (size_t i = 0; i < 4; ++i)
    if (pocketCentres[i].y > middleBottom) cornerBottom = std::min(cornerBottom, pocketCentres[i].y - pocketRadii[i]);
  const float leftColumn = std::max(0.0f, std::min(tableLeft, frameLeft) - g - m);

  const float ps = std::clamp(ref * 0.062f, 26.0f, 60.0f);
  pauseButton = {m, m, ps * 1.25f, ps};
  const float prizeH = std::clamp(ref * 0.036f, 14.0f, 30.0f);
  const float panelH = std::clamp(ref * 0.07f, 28.0f, 64.0f);
  // The panels on the top strip right of the pause button; the prize under the pause button.
  const float lx = pauseButton.Right() + g;
  // Between them stays room for the match's Chat button beside the player's own panel.
  const float chatRoom = std::max(64.0f, panelH * 1.3f) + 16.0f;
  const float pw = (w - m - lx - g - chatRoom) * 0.5f;
  panelLeft = {lx, m, pw, panelH};
  panelRight = {w - m - pw, m, pw, panelH};
  prize = {m, std::max(pauseButton.Bottom(), panelLeft.Bottom()) + g, std::min(ref * 0.3f, w * 0.4f), prizeH};

  const float labelFont = std::clamp(ref * 0.022f, 10.0f, 18.0f), labelH = labelFont * 1.4f;
  sliderWidth = std::clamp(std::min(ref * 0.06f, leftColumn - 12.0f), 14.0f, 60.0f);
  sliderHeight = std::min(w * 817.0f / 1600.0f, h * 817.0f / 2560.0f * 1.6f);
  const float sliderLabelW = std::max(sliderWidth + 12.0f, std::min(labelFont * 4.4f, leftColumn + m));
  sliderX = m + std::max(6.0f, (std::min(sliderLabelW, leftColumn) - sliderWidth) * 0.5f);
  // High up the left column, so the whole drag length for full power fits below it.
  sliderTop = std::max(prize.Bottom() + g + 4.0f, tableTop + g);
  sliderBox = {sliderX - 6.0f, sliderTop - 4.0f, sliderWidth + 12.0f, sliderHeight + 8.0f};
  sliderLabel = {std::max(0.0f, sliderX + sliderWidth * 0.5f - sliderLabelW * 0.5f), sliderBox.Bottom() + g, sliderLabelW,
                 labelH};

  // Below the table: the spin button at the right, the notice and the music line at its left.
  spinButtonRadius = std::clamp(ref * 0.045f, 14.0f, 48.0f);
  const float sr = spinButtonRadius + 3.0f;
  const float spinLabelW = labelFont * 3.4f;
  const float stripY = std::max(tableBottom, frameBottom) + g;
  spinButton = {w - m - std::max(sr, spinLabelW * 0.5f), std::min(stripY + sr, h - m - labelH - g - sr)};
  spinLabel = {spinButton.x - spinLabelW * 0.5f, spinButton.y + sr + g, spinLabelW, labelH};
  const float stripH = std::max(0.0f, std::min(h - m - stripY, std::clamp(ref * 0.09f, 20.0f, 70.0f)));
  const float stripEnd = std::min(spinButton.x - sr, spinLabel.x) - g;
  const float noticeW = std::max(0.0f, (stripEnd - m - g) * 0.55f);
  networkNotice = {m, stripY, noticeW, stripH};
  musicLine = {networkNotice.Right() + g, stripY, std::max(0.0f, stripEnd - networkNotice.Right() - g), stripH * 0.6f};

  // Banners and toasts over the cloth, clear of the slider's column and the pot rail.
  const float clothLeft = std::max(sliderBox.Right(), tableLeft) + g, clothRight = potRail.x - g;
  const float half = std::max(0.0f, std::min((clothRight - clothLeft) * 0.5f, w * 0.45f));
  const float bx = (clothLeft + clothRight) * 0.5f - half, bw = 2.0f * half;
  const float font = std::clamp(ref * 0.035f, 14.0f, 36.0f);
  bannerFont = font;
  // Below the middle pockets, where the cloth is clear of the rack and the cue ball's end.
  const float stackTop = std::max(middleBottom, prize.Bottom()) + g;
  banner = {bx, stackTop, bw, font * 3.1f};
  callPotText = {bx, banner.Bottom() + g, bw, font * 1.6f};
  toastTop = {bx, callPotText.Bottom() + g, bw, font * 2.0f};
  toastBottom = {bx, cornerBottom - g - font * 2.0f, bw, font * 2.0f};

  const float selLabelH = 22.0f;
  spinSelectorRadius = std::max(20.0f, std::min(std::max(50.0f, ref * 0.3f), (w - 2.0f * m) * 0.4f));
  const float blockH = 2.0f * spinSelectorRadius + g + selLabelH;
  spinSelector = {w * 0.5f, (h - blockH) * 0.5f + spinSelectorRadius};
  spinKnobRadius = spinSelectorRadius * 0.14f;
  spinKnobTravel = spinSelectorRadius - spinKnobRadius - 1.0f;
  const float selLabelW = std::min(w - 2.0f * m, 240.0f);
  spinSelectorLabel = {w * 0.5f - selLabelW * 0.5f, spinSelector.y + spinSelectorRadius + g, selLabelW, selLabelH};
}

void HudLayout::Build() {
  const float w = width, h = height;
  ref = std::min(h, w * 0.5625f);
  const float m = std::clamp(ref * 0.012f, 4.0f, 14.0f);  // from the screen's edges
  const float g = std::clamp(ref * 0.008f, 3.0f, 10.0f);  // between neighbours

  // The pockets by where they show: top and bottom rows, each from left to right.
  std::vector<Disc> top, bottom;
  for (size_t i = 0; i < pocketCentres.size(); ++i)
    (pocketCentres[i].y < h * 0.5f ? top : bottom).push_back({pocketCentres[i], pocketRadii[i]});
  auto byX = [](const Disc& p, const Disc& q) { return p.c.x < q.c.x; };
  std::sort(top.begin(), top.end(), byX);
  std::sort(bottom.begin(), bottom.end(), byX);
  const Disc tl = top.front(), tm = top[top.size() / 2], tr = top.back();
  const Disc bl = bottom.front();
  // Above the top row's highest point, below its lowest; likewise for the bottom row.
  float topClear = h, topRowBottom = 0.0f, bottomRowTop = h, bottomClear = 0.0f;
  for (const Disc& p : top) {
    topClear = std::min(topClear, p.Top());
    topRowBottom = std::max(topRowBottom, p.Bottom());
  }
  for (const Disc& p : bottom) {
    bottomRowTop = std::min(bottomRowTop, p.Top());
    bottomClear = std::max(bottomClear, p.Bottom());
  }
  // The column left of the table's left pockets.
  const float leftColumn = std::max(0.0f, std::min(tl.Left(), bl.Left()) - g - m);

  const float ps = std::clamp(ref * 0.062f, 26.0f, 60.0f);
  pauseButton = {m, m, std::min(ps * 1.25f, leftColumn), ps};
  const float prizeH = std::clamp(ref * 0.036f, 14.0f, 30.0f);
  prize = {m, pauseButton.Bottom() + g, std::min(ref * 0.3f, leftColumn), prizeH};

  // Panels: above the pockets when the strip is high enough, else over the rail between them.
  const float panelH = std::clamp(ref * 0.07f, 28.0f, 64.0f);
  const float panelW = std::min(380.0f, w * 0.34f);
  if (m + panelH + g <= topClear) {
    const float lx = std::max(pauseButton.Right(), prize.Right()) + g;
    panelLeft = {lx, m, std::min(panelW, w * 0.5f - g - lx), panelH};
    const float rw = std::min(panelW, w * 0.5f - g - m);
    panelRight = {w - m - rw, m, rw, panelH};
  } else {
    const float lx = tl.Right() + g, lw = std::min(panelW, tm.Left() - g - lx);
    panelLeft = {lx, m, lw, panelH};
    const float rEnd = tr.Left() - g, rw = std::min(panelW, rEnd - (tm.Right() + g));
    panelRight = {rEnd - rw, m, rw, panelH};
  }

  // The power slider: the sliding area's height is the slider's own rule.
  const float labelFont = std::clamp(ref * 0.022f, 10.0f, 18.0f), labelH = labelFont * 1.4f;
  sliderWidth = std::clamp(ref * 0.06f, 22.0f, 60.0f);
  sliderHeight = std::min(w * 817.0f / 2560.0f, h * 817.0f / 1600.0f);
  const float sliderLabelW = std::min(labelFont * 4.4f, leftColumn);
  sliderX = m + std::max(6.0f, (sliderLabelW - sliderWidth) * 0.5f);
  const float highest = prize.Bottom() + g + 4.0f;
  // Landscape: in the middle of the left edge. Portrait: high up, so the whole drag length for
  // full power fits below it.
  sliderTop = h > w ? highest : std::max(highest, (h - sliderHeight) * 0.5f);
  sliderBox = {sliderX - 6.0f, sliderTop - 4.0f, sliderWidth + 12.0f, sliderHeight + 8.0f};
  sliderLabel = {sliderX + sliderWidth * 0.5f - sliderLabelW * 0.5f, sliderBox.Bottom() + g, sliderLabelW, labelH};

  // The spin button at the right edge, its label below.
  spinButtonRadius = std::clamp(ref * 0.045f, 14.0f, 48.0f);
  const float spinLabelW = labelFont * 3.4f;
  const float sr = spinButtonRadius + 3.0f;  // with its dark ring
  spinButton = {w - m - std::max(sr, spinLabelW * 0.5f), h * 0.5f - labelH * 0.5f};
  spinLabel = {spinButton.x - spinLabelW * 0.5f, spinButton.y + sr + g, spinLabelW, labelH};

  // Banners, the pocket call and toasts over the cloth between the pocket rows, between the
  // slider and the spin button; the text shrinks to fit a short table.
  const float half = std::min({w * 0.5f - (sliderBox.Right() + g), (spinButton.x - sr - g) - w * 0.5f, w * 0.35f});
  const float bx = w * 0.5f - half, bw = 2.0f * half;
  const float stackTop = std::max({topRowBottom, panelLeft.Bottom(), panelRight.Bottom()}) + g;
  const float room = bottomRowTop - g - stackTop - 3.0f * g;
  const float font = std::min(std::clamp(ref * 0.035f, 14.0f, 36.0f), room / (3.1f + 1.6f + 2.0f + 2.0f));
  bannerFont = font;
  banner = {bx, stackTop, bw, font * 3.1f};
  callPotText = {bx, banner.Bottom() + g, bw, font * 1.6f};
  toastTop = {bx, callPotText.Bottom() + g, bw, font * 2.0f};
  toastBottom = {bx, bottomRowTop - g - font * 2.0f, bw, font * 2.0f};

  // Below the table, either side of the pot rail: the connection notice and the music line,
  // clear of the slider's and the spin button's columns.
  const float stripY = bottomClear + g;
  const float stripH = std::max(0.0f, std::min(h - m - stripY, std::clamp(ref * 0.09f, 20.0f, 70.0f)));
  const float noticeX = std::max(sliderBox.Right(), sliderLabel.Right()) + g;
  networkNotice = {noticeX, stripY, std::max(0.0f, potRail.x - g - noticeX), stripH};
  const float musicX = potRail.Right() + g;
  const float musicEnd = std::min(spinButton.x - sr, spinLabel.x) - g;
  musicLine = {musicX, stripY, std::max(0.0f, musicEnd - musicX), std::min(stripH, font * 2.0f)};

  // The spin selector in the middle of the screen, the ball and its label within it.
  const float selLabelH = 22.0f;
  spinSelectorRadius = std::max(20.0f, std::min(std::max(50.0f, ref * 0.17f), (h - 2.0f * m - g - selLabelH) * 0.5f));
  const float blockH = 2.0f * spinSelectorRadius + g + selLabelH;
  spinSelector = {w * 0.5f, (h - blockH) * 0.5f + spinSelectorRadius};
  spinKnobRadius = spinSelectorRadius * 0.14f;
  spinKnobTravel = spinSelectorRadius - spinKnobRadius - 1.0f;
  const float selLabelW = std::min(w - 2.0f * m, 240.0f);
  spinSelectorLabel = {w * 0.5f - selLabelW * 0.5f, spinSelector.y + spinSelectorRadius + g, selLabelW, selLabelH};
}

std::vector<std::pair<std::string, HudRect>> HudLayout::Controls() const {
  const float sr = spinButtonRadius + 3.0f;
  return {{"pause button", pauseButton},
          {"prize", prize},
          {"left panel", panelLeft},
          {"right panel", panelRight},
          {"power slider", sliderBox},
          {"POWER", sliderLabel},
          {"spin button", {spinButton.x - sr, spinButton.y - sr, 2.0f * sr, 2.0f * sr}},
          {"SPIN", spinLabel},
          {"banner", banner},
          {"pocket call", callPotText},
          {"top toast", toastTop},
          {"bottom toast", toastBottom},
          {"connection notice", networkNotice},
          {"music line", musicLine},
          {"pot rail", potRail}};
}

}  // namespace orv::app
