#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;

namespace orv::sdl {

// The game's window and its renderer. Resizable, any aspect; 1280x720 landscape by default.
class SdlWindow {
 public:
  // The smallest window the game opens or can be resized to.
  static constexpr int MIN_WIDTH = 640, MIN_HEIGHT = 360;
  struct Options {
    int width = 1280;
    int height = 720;
    bool vsync = true;
    std::string title = "Orvanel Pool";
  };

  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the window; false with a message when there is no display or no renderer.
  bool Open(const Options& options, std::string& error);

  SDL_Window* Window() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  // Size of the drawing area in pixels.
  int Width() const;
  int Height() const;
  // Name of the renderer SDL chose ("opengl", "software"...).
  std::string RendererName() const;
  // Sends the queued drawing to the graphics driver and waits until it has been carried out.
  void FinishDrawing() const;
  // The drawn frame (before it is shown) as RGB rows, top to bottom.
  bool ReadPixels(std::vector<uint8_t>& rgb, int& width, int& height, std::string& error) const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  void (*glFinish_)() = nullptr;  // with an OpenGL renderer
};

}  // namespace orv::sdl
