/*
 * Draws the message bubble under a player's panel on the canvas, and the chat button with its
 * picker through ImGui. Both parts take their place from the panel rectangles in the layout, so
 * they follow the panels when the window changes. Nothing is kept here between frames: the bubble
 * is read from the panel's view, and whether the picker is open is asked of the UIManager's
 * popups. While it is open, a panel controller is built afresh each frame with hooks made from the
 * two send callbacks, and clicks on the grids are handed to it by table index.
 */
#include "apps/orvanel/HudQuickMessages.h"

#include <imgui.h>

#include <algorithm>

#include "game/match/PlayerController.h"
#include "game/screens/QuickMessageDisplay.h"
#include "game/screens/UIManager.h"
#include "host/sdl/Ui.h"

namespace orv::app {

namespace {
constexpr ImGuiWindowFlags FIXED = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
}

// An emoji takes precedence when both bubbles are due, and an empty string counts as nothing to
// show even if its flag is set.
void DrawQuickBubble(sdl::Canvas& canvas, const HudLayout& l, const PlayerPanelView& v, bool left) {
  const bool emoji = v.emojiBubbleVisible && !v.emoji.empty();
  if (!emoji && !(v.messageBubbleVisible && !v.messageText.empty())) return;
  const HudRect& p = left ? l.panelLeft : l.panelRight;
  const std::string& text = emoji ? v.emoji : v.messageText;
  const int size = static_cast<int>(p.h * (emoji ? 0.6f : 0.34f));
  const float tw = std::min(p.w, canvas.MeasureText(text, size, !emoji).x + p.h * 0.5f);
  const float h = static_cast<float>(size) * 1.5f;
  const float x = left ? p.x + p.h * 0.3f : p.x + p.w - p.h * 0.3f - tw;
  const float y = p.y + p.h + 8.0f;
  canvas.FillRoundedRect(x, y, tw, h, h * 0.35f, sdl::Rgba{250, 250, 250, 235});
  // The bubble's tail points up at the panel's picture.
  const float tx = left ? x + h * 0.5f : x + tw - h * 0.5f;
  // The fourth point lies midway along the base, so the quad is really a triangle. Its base sits
  // one pixel inside the bubble to leave no seam, and its tip at y - 8 touches the panel's bottom
  // edge.
  const Vector2 tail[4] = {{tx - 7.0f, y + 1.0f}, {tx, y - 8.0f}, {tx + 7.0f, y + 1.0f}, {tx, y + 1.0f}};
  canvas.FillQuad(tail, sdl::Rgba{250, 250, 250, 235});
  canvas.Text(text, x + tw * 0.5f, y + (h - static_cast<float>(size) * 1.2f) * 0.5f, size, sdl::Rgba{20, 28, 44, 255},
              sdl::Align::Centre, !emoji);
}

void DrawQuickMessages(const HudLayout& l, UIManager& ui, bool localIsLeft, const std::function<void(int)>& sendEmoji,
                       const std::function<void(int)>& sendText) {
  const HudRect& p = localIsLeft ? l.panelLeft : l.panelRight;
  // The minimums keep the button usable beside a small panel: a panel 40 high would give 52 by 28,
  // which is raised to 64 by 34.
  const float bw = std::max(64.0f, p.h * 1.3f), bh = std::max(34.0f, p.h * 0.7f);
  ImGui::SetNextWindowPos(ImVec2(localIsLeft ? p.x + p.w + 8.0f : p.x - bw - 8.0f, p.y + (p.h - bh) * 0.5f));
  ImGui::SetNextWindowBgAlpha(0.0f);
  // Without padding and border the window is exactly as large as the button, which the position
  // above counts on. Both styles must be pushed before Begin and matched by the PopStyleVar(2)
  // after End.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin("##quickmessages", nullptr, FIXED | ImGuiWindowFlags_AlwaysAutoResize);
  if (sdl::ui::Button("Chat##quickmessages", bw, bh)) {
    if (ui.Popups().Current() == PopupType::EmojiPanel)
      ui.Popups().OnPopupButtonBack();
    else
      ui.Popups().EnablePopupOfType(PopupType::EmojiPanel);
  }
  ImGui::End();
  ImGui::PopStyleVar(2);
  // The popup is asked for again after the button, so a click that opens the picker shows it in
  // the same frame.
  if (ui.Popups().Current() != PopupType::EmojiPanel) return;

  const auto& table = ShippedEmoji();
  EmojiPanelController panel(table, QuickMessageHooks(ui, sendEmoji, sendText));
  ImGuiIO& io = ImGui::GetIO();
  const float w = std::min(640.0f, io.DisplaySize.x - 20.0f);
  ImGui::SetNextWindowPos(ImVec2((io.DisplaySize.x - w) * 0.5f, io.DisplaySize.y * 0.22f));
  ImGui::SetNextWindowSize(ImVec2(w, 0.0f));
  ImGui::Begin("##emojipanel", nullptr, FIXED | ImGuiWindowFlags_AlwaysAutoResize);
  const float avail = ImGui::GetContentRegionAvail().x, gap = ImGui::GetStyle().ItemSpacing.x;
  sdl::ui::CentredText("Quick messages");
  ImGui::Separator();
  // Six cells in a row leave five gaps: with 600 available and a gap of 6, each cell is 95 wide.
  const float cell = (avail - 5.0f * gap) / 6.0f;
  for (size_t i = 0; i < table.size(); ++i) {
    if (i % 6 != 0) ImGui::SameLine();
    // The index in the id keeps two buttons with the same caption apart, since ImGui identifies
    // widgets by their label.
    if (sdl::ui::Button(table[i].emoji + "##emoji" + std::to_string(i), cell, 40.0f)) panel.EmojiClicked(static_cast<int>(i));
  }
  ImGui::Separator();
  const float mcell = (avail - 2.0f * gap) / 3.0f;
  for (size_t i = 0; i < table.size(); ++i) {
    if (i % 3 != 0) ImGui::SameLine();
    if (sdl::ui::Button(table[i].Message + "##message" + std::to_string(i), mcell, 40.0f))
      panel.MessageClicked(static_cast<int>(i));
  }
  if (sdl::ui::Button("Close##emojiclose", avail, 40.0f)) ui.Popups().OnPopupButtonBack();
  ImGui::End();
}

}  // namespace orv::app
