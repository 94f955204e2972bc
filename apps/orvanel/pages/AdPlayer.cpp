#include "apps/orvanel/pages/PageKit.h"

#include <cmath>

#include "game/audio/AudioController.h"
#include "game/economy/AdsManagement.h"
#include "game/economy/MarqueeAdsAdapter.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
namespace Palette = ui::Palette;

// The rewarded advertisement over the whole screen: its frames in turn, each a colour with its
// caption sliding in, the time left to the reward, and Skip (which forfeits it).
void DrawAdPlayer(ui::Widgets& w) {
  MarqueeAdsAdapter* ad = AdsManagement::Instance().Marquee();
  if (!ad || ad->GetState() == MarqueeAdsAdapter::State::Idle) return;
  const ui::Style& st = w.St();
  sdl::Canvas& canvas = w.Canvas();
  canvas.FillRect(0, 0, st.Width(), st.Height(), sdl::Rgba{0, 0, 0, 235});
  const AdClip* clip = ad->Clip();
  if (!clip) {
    w.Label("Loading the video...", st.Width() * 0.5f, st.Height() * 0.5f, Type::Heading, Palette::TextDim, sdl::Align::Centre);
    return;
  }
  // The clip keeps 16:9 inside the screen with room for the controls below it.
  const float maxW = st.Width() - 2 * st.Margin(), maxH = st.Height() - 2 * st.Margin() - st.ButtonHeight() - st.S(40);
  const float vw = std::min(maxW, maxH * 16.0f / 9.0f), vh = vw * 9.0f / 16.0f;
  const Rect video{(st.Width() - vw) * 0.5f, st.Margin(), vw, vh};
  const double progress = ad->Progress();
  const size_t n = std::max<size_t>(1, clip->frames.size());
  const double position = progress * static_cast<double>(n);
  const size_t index = std::min(n - 1, static_cast<size_t>(position));
  const float within = static_cast<float>(position - std::floor(position));
  const AdClip::Frame frame = clip->frames.empty() ? AdClip::Frame{"#1e6091", clip->title} : clip->frames[index];
  const sdl::Rgba colour = ParseColour(frame.colour, Palette::Secondary);
  w.Gradient(video, ui::Shade(colour, 0.25f), ui::Shade(colour, -0.5f));
  // A ball rolls across each frame: motion that shows the clip is playing.
  const float r = vh * 0.12f;
  canvas.FillCircle({video.x + r + (video.w - 2 * r) * within, video.Bottom() - r * 1.6f}, r, Palette::Text);
  w.Label(clip->title, video.x + st.Pad(), video.y + st.Pad(), Type::Small, ui::WithAlpha(Palette::Text, 0.8f));
  const float slide = (1.0f - std::min(1.0f, within * 4.0f)) * st.S(40);
  w.Label(w.Fit(frame.caption, video.w - 2 * st.Pad(), Type::Title), video.x + video.w * 0.5f + slide,
          video.y + vh * 0.35f, Type::Title, Palette::Text, sdl::Align::Centre);
  w.ProgressBar({video.x, video.Bottom() + st.Gap(), video.w, st.S(8)}, static_cast<float>(progress), Palette::Gold);
  const float rowY = video.Bottom() + st.S(24);
  if (ad->GetState() == MarqueeAdsAdapter::State::Claiming) {
    w.Label("Collecting your reward...", video.x, rowY + st.S(12), Type::Body, Palette::Gold);
    return;
  }
  const int left = static_cast<int>(std::ceil(ad->SecondsLeft()));
  w.Label("Reward " + std::to_string(clip->coins) + " Chips in " + std::to_string(left) + " s", video.x, rowY + st.S(12),
          Type::Body, Palette::Gold);
  const float bw = std::min(st.S(220), video.w * 0.4f);
  if (w.Button("skip##ad", {video.Right() - bw, rowY, bw, st.ButtonHeight()}, "Skip", ButtonKind::Secondary)) {
    AudioController::PlayUISFX(2);
    ad->Skip();
  }
}

}  // namespace orv::app
