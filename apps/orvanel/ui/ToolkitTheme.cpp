/*
 * Copies the menus' palette into Dear ImGui's global style, so the toolkit's windows look like the
 * canvas pages. An ImGui context has to exist before the call, and colours not set here keep their
 * earlier values.
 */
#include "apps/orvanel/ui/ToolkitTheme.h"

#include <imgui.h>

#include "apps/orvanel/ui/Style.h"

namespace orv::app::ui {
namespace {
// ImGui takes channels as floats from 0 to 1, so 255 maps to 1.
ImVec4 V(sdl::Rgba c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }
}  // namespace

void ApplyToolkitTheme() {
  ImGuiStyle& s = ImGui::GetStyle();
  // These lengths are plain pixels and don't pass through Style's scale, so they stay the same at
  // every window size.
  s.WindowRounding = 12.0f;
  s.FrameRounding = 10.0f;
  s.GrabRounding = 8.0f;
  s.WindowBorderSize = 1.5f;
  s.WindowPadding = ImVec2(18.0f, 16.0f);
  s.ItemSpacing = ImVec2(10.0f, 10.0f);
  s.FramePadding = ImVec2(12.0f, 8.0f);
  ImVec4* c = s.Colors;
  c[ImGuiCol_WindowBg] = V(Palette::Panel);
  c[ImGuiCol_Border] = V(Palette::PanelEdge);
  c[ImGuiCol_Text] = V(Palette::Text);
  c[ImGuiCol_TextDisabled] = V(Palette::DisabledText);
  c[ImGuiCol_Button] = V(Palette::Secondary);
  c[ImGuiCol_ButtonHovered] = V(Shade(Palette::Secondary, 0.12f));
  c[ImGuiCol_ButtonActive] = V(Palette::SecondaryDark);
  c[ImGuiCol_FrameBg] = V(Palette::Field);
  c[ImGuiCol_FrameBgHovered] = V(Shade(Palette::Field, 0.08f));
  c[ImGuiCol_FrameBgActive] = V(Shade(Palette::Field, 0.12f));
  c[ImGuiCol_SliderGrab] = V(Palette::Gold);
  c[ImGuiCol_SliderGrabActive] = V(Shade(Palette::Gold, 0.2f));
  c[ImGuiCol_CheckMark] = V(Palette::Gold);
  c[ImGuiCol_Separator] = V(Palette::PanelEdge);
  c[ImGuiCol_TextSelectedBg] = V(WithAlpha(Palette::Xp, 0.4f));
}

}  // namespace orv::app::ui
