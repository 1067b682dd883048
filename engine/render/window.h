#pragma once
// The desktop window: portrait by default (540 x 960), resizable, with the game letterboxed
// inside it at a fixed aspect, and F11 for fullscreen (a borderless window covering its
// display, which needs no window manager to honour it). The window's renderer is SDL's
// accelerated one where the machine offers it: the game then draws its frame into a texture of
// that renderer (`device()`, `Graphics::DrawThrough`); otherwise it draws in memory, as a
// headless run does, and the window uploads the frame. Either way the window shows that frame
// scaled into its game area.
//
//   std::string why;
//   auto window = Window::Open({}, &why);          // nullptr + reason when no display
//   world.input().SetSource(std::make_unique<WindowInput>(*window));
//   loop: window->FitScreen(world.screen()); world.RunFrame(dt); window->Present(graphics);

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/render/graphics.h"

namespace engine {

// The largest rectangle of `aspect` (width / height) centred in a drawable of the given size,
// in drawable pixels from the top-left corner.
SDL_Rect LetterboxArea(int drawableWidth, int drawableHeight, float aspect);
// A point in window coordinates (top-left origin; HiDPI windows have fewer points than drawable
// pixels) as game-screen pixels: origin at the game area's bottom-left, y up.
Vec2 WindowToGameScreen(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize, SDL_Rect area);

// The game area (drawable pixels from the window's top-left) on the desktop: window-system
// coordinates, given the window's position and its size in points (what other windows, such as
// the web view's, are placed in).
SDL_Rect GameAreaOnDesktop(SDL_Point windowPosition, Vec2 windowSize, Vec2 drawableSize,
                           SDL_Rect area);

struct WindowOptions {
  std::string title = "Inkfall";
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool fullscreen = false;
};

class Window {
 public:
  // Starts SDL's video and opens the window; nullptr (and `error`) when there is no display.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Whether the window's renderer is an accelerated one.
  bool accelerated() const;
  // What the game's frame should be drawn through: the accelerated renderer, or null (the
  // frame is drawn in memory and uploaded).
  SDL_Renderer* device() const { return accelerated() ? renderer_ : nullptr; }

  // Width over height the game keeps (that of the first window size).
  float aspect() const { return aspect_; }
  // The game area inside the drawable, in drawable pixels from the top-left corner.
  SDL_Rect gameArea() const;
  // Sets the screen's size (and safe area) to the game area's.
  void FitScreen(Screen& screen) const;
  // What the window showed: its whole output, ARGB, rows top first.
  struct ShownFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
  };
  // Shows the frame (drawn in memory or through `device()`) in the game area, black bars
  // around it; with `shown`, also reads back what the window shows.
  void Present(const Graphics& graphics, ShownFrame* shown = nullptr);
  // Covers the window's display, or gives back the size and place it had before.
  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }

  // Where the game area is on the desktop now (window-system coordinates).
  SDL_Rect gameAreaOnDesktop() const;

  // Window-point to game-screen pixels (origin bottom-left, y up).
  Vec2 ToGameScreen(int windowX, int windowY) const;

  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  SDL_Window* sdl() const { return window_; }

 private:
  Window() = default;
  bool ReadShown(ShownFrame& shown) const;
  // The frame drawn in memory as a texture of the window's renderer.
  SDL_Texture* Upload(const Graphics& graphics);
  void EnterFullscreen();
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  int presentedWidth_ = 0;
  int presentedHeight_ = 0;
  float aspect_ = 0.5625f;
  bool fullscreen_ = false;
  SDL_Rect windowedPlace_{0, 0, 0, 0};
  bool quit_ = false;
};

// Pumps the window's events into the input each frame: the mouse (left button held counts as
// the first touch), Escape as "back", F11 fullscreen, closing the window as a quit request.
// With a scripted track the pointer and keys come from the track instead, while the window's
// own events are still pumped (so it stays responsive and can be closed).
class WindowInput : public InputSource {
 public:
  explicit WindowInput(Window& window, std::unique_ptr<InputSource> script = nullptr)
      : window_(window), script_(std::move(script)) {}
  void Poll(std::uint64_t frame, Input& input) override;
  bool finished() const override { return script_ && script_->finished(); }

 private:
  Window& window_;
  std::unique_ptr<InputSource> script_;
};

}  // namespace engine
