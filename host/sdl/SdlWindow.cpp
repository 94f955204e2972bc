/*
 * Opens the game's window with an SDL renderer and answers questions about its drawing area. Open
 * comes first and creates the window, then the renderer on it; until a renderer exists the size
 * reads as 0 and drawing cannot be finished or read back. A failed Open leaves whatever it had
 * created to the destructor.
 */
#include "host/sdl/SdlWindow.h"

#include <SDL.h>

namespace orv::sdl {

SdlWindow::~SdlWindow() {
  // The renderer draws into the window, so it goes first.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open(const Options& o, std::string& error) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                             SDL_WINDOW_RESIZABLE);  // drawing and pointer share one pixel space
  if (!window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  // The match page is laid out for windows from this size up.
  SDL_SetWindowMinimumSize(window_, MIN_WIDTH, MIN_HEIGHT);
  Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
  if (o.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  renderer_ = SDL_CreateRenderer(window_, -1, flags | SDL_RENDERER_ACCELERATED);
  // The software renderer is the fallback when no accelerated one can be created with these flags.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, flags | SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const std::string name = RendererName();
  // A prefix test, so "opengles2" matches as well as "opengl". With other renderers the pointer
  // stays null and FinishDrawing only flushes.
  if (name.rfind("opengl", 0) == 0)
    glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  return true;
}

void SdlWindow::FinishDrawing() const {
  if (!renderer_) return;
  SDL_RenderFlush(renderer_);
  if (glFinish_) glFinish_();
}

int SdlWindow::Width() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlWindow::Height() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

std::string SdlWindow::RendererName() const {
  SDL_RendererInfo info{};
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
  return info.name ? info.name : "unknown";
}

bool SdlWindow::ReadPixels(std::vector<uint8_t>& rgb, int& width, int& height, std::string& error) const {
  width = Width();
  height = Height();
  // This also catches a missing renderer, since both sizes are then 0.
  if (width <= 0 || height <= 0) {
    error = "the window has no size";
    return false;
  }
  rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3u, 0);
  // Rows are packed without padding: a width of 1280 gives a pitch of 3840 bytes.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace orv::sdl
