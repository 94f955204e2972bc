#pragma once

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace orv::sdl {

class SdlPointer;

// Dear ImGui on the window: menus, pages and popups. The mouse reaches it from the game's
// primary pointer (so scripted touches press its buttons too); keys and text come from events.
class ImGuiLayer {
 public:
  ImGuiLayer(SDL_Window* window, SDL_Renderer* renderer);
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  void ProcessEvent(const SDL_Event& e);
  // Starts the frame's UI with the pointer's state.
  void NewFrame(const SdlPointer& pointer);
  // Draws what the frame's UI built.
  void Render();
  // Whether the pointer is over a window of the UI (its press does not reach the table).
  bool WantsPointer() const;

 private:
  SDL_Renderer* renderer_;
};

}  // namespace orv::sdl
