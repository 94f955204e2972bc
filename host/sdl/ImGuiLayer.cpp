/*
 * Sets up a Dear ImGui context with its SDL2 input backend and SDL_Renderer drawing backend, and
 * steers both through a frame. Events go in through ProcessEvent, NewFrame then opens the UI, the
 * caller builds its widgets, and Render draws them. The context is ImGui's global one, so the
 * methods reach it through ImGui's own calls and not through a member.
 */
#include "host/sdl/ImGuiLayer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <string>

#include "host/sdl/Canvas.h"
#include "host/sdl/SdlPointer.h"

namespace orv::sdl {

ImGuiLayer::ImGuiLayer(SDL_Window* window, SDL_Renderer* renderer) : renderer_(renderer) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the layout is the game's, nothing to remember between runs
  io.LogFilename = nullptr;
  const std::string font = std::string(Canvas::FONT_DIR) + "DejaVuSans.ttf";
  // Probes for the file first, because ImGui can assert on a font it cannot open. With no font
  // added, ImGui falls back to its built-in one.
  if (SDL_RWops* f = SDL_RWFromFile(font.c_str(), "rb")) {
    SDL_RWclose(f);
    io.Fonts->AddFontFromFileTTF(font.c_str(), 20.0f);
  }
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 10.0f;
  style.FrameRounding = 8.0f;
  style.GrabRounding = 8.0f;
  style.FramePadding = ImVec2(12, 8);
  style.ItemSpacing = ImVec2(10, 10);
  style.Colors[ImGuiCol_WindowBg] = ImVec4(0.07f, 0.10f, 0.14f, 0.94f);
  style.Colors[ImGuiCol_Button] = ImVec4(0.10f, 0.45f, 0.30f, 1.0f);
  style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.14f, 0.58f, 0.38f, 1.0f);
  style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.08f, 0.36f, 0.24f, 1.0f);
  ImGui_ImplSDL2_InitForSDLRenderer(window);
  ImGui_ImplSDLRenderer_Init(renderer);
}

ImGuiLayer::~ImGuiLayer() {
  // The backends go before the context, since they keep their state in it.
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void ImGuiLayer::ProcessEvent(const SDL_Event& e) {
  // Mouse buttons and motion come through the pointer instead.
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION) return;
  ImGui_ImplSDL2_ProcessEvent(&e);
}

void ImGuiLayer::NewFrame(const SdlPointer& pointer) {
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // These values must be written after the SDL2 backend's NewFrame, which can set the mouse
  // itself, and before ImGui::NewFrame, which reads them.
  const Vector2 p = pointer.Pixel();
  io.MousePos = ImVec2(p.x, p.y);
  // Uses the raw state: Held() turns false while the pointer is captured, which is just when the
  // menus need the press.
  io.MouseDown[0] = pointer.RawHeld() || pointer.RawPressed();
  io.MouseDown[1] = io.MouseDown[2] = false;
  ImGui::NewFrame();
}

void ImGuiLayer::Render() {
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

// ImGui works this flag out in ImGui::NewFrame, so the answer is as fresh as the last NewFrame
// call.
bool ImGuiLayer::WantsPointer() const { return ImGui::GetIO().WantCaptureMouse; }

}  // namespace orv::sdl
