/*
 * Opens an SDL window with a renderer, shows the game's frame letterboxed inside it, and feeds its
 * events to the game's input. Three coordinate spaces meet here: window points, drawable pixels
 * and game-screen pixels with y up. The free functions hold that arithmetic, and the Window
 * methods call them with sizes read from SDL at that moment. FitScreen and Present both take their
 * rectangle from gameArea, so the game is drawn at the size it is shown at while the window keeps
 * its size between the two calls.
 */
#include "engine/render/window.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A failure at any step returns through `fail`, which destroys the partly built Window; its
// destructor skips handles that are still null, so whatever was created by then is released.
std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  const auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return fail(std::string("cannot start SDL video: ") + SDL_GetError());
  }
  std::unique_ptr<Window> window(new Window());
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!window->window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
  // The accelerated renderer where the machine offers one, SDL's software renderer otherwise.
  const Uint32 kKinds[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC,
                           SDL_RENDERER_ACCELERATED, SDL_RENDERER_SOFTWARE};
  // Tried in order of preference, and the first that can be created wins: accelerated with vsync,
  // accelerated without it, then software.
  for (const Uint32 kind : kKinds) {
    window->renderer_ = SDL_CreateRenderer(window->window_, -1, kind);
    if (window->renderer_) break;
  }
  if (!window->renderer_) return fail(std::string("cannot draw to the window: ") + SDL_GetError());
  // Taken from the requested size before going fullscreen, so the game keeps its shape on a
  // display of another shape: 540 x 960 gives 0.5625. The max keeps a zero height from dividing by
  // zero.
  window->aspect_ = static_cast<float>(options.width) / std::max(options.height, 1);
  if (options.fullscreen) window->EnterFullscreen();
  return window;
}

Window::~Window() {
  // Destroying a renderer also frees its textures, so the texture has to go first, while its
  // handle is still valid.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

// Keeps the full height when the drawable is wider than the aspect, and the full width otherwise.
// A 1920 x 1080 drawable at 0.5625 is too wide, so the width becomes 607.5 rounded to 608, and the
// area is 608 x 1080 at x = (1920 - 608) / 2 = 656. Sizes are held to at least 1, and an aspect of
// zero or less counts as square.
SDL_Rect LetterboxArea(int drawableWidth, int drawableHeight, float aspect) {
  const int width = std::max(drawableWidth, 1);
  const int height = std::max(drawableHeight, 1);
  aspect = aspect > 0 ? aspect : 1;
  int areaWidth = width, areaHeight = height;
  if (static_cast<float>(width) / height > aspect) {
    areaWidth = std::max(1, static_cast<int>(std::lround(height * aspect)));
  } else {
    areaHeight = std::max(1, static_cast<int>(std::lround(width / aspect)));
  }
  return {(width - areaWidth) / 2, (height - areaHeight) / 2, areaWidth, areaHeight};
}

// Scales to drawable pixels first, because `area` is measured in those, then shifts to the area's
// corner and flips y. With a 540 x 960 window on a 1080 x 1920 drawable that the area fills, the
// point (100, 200) becomes (200, 1920 - 400 = 1520). Points over the bars are not clamped: they
// come out negative or beyond the area's size.
Vec2 WindowToGameScreen(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize, SDL_Rect area) {
  const float sx = drawableSize.x / std::max(windowSize.x, 1.f);
  const float sy = drawableSize.y / std::max(windowSize.y, 1.f);
  return {windowPoint.x * sx - area.x, area.h - (windowPoint.y * sy - area.y)};
}

SDL_Rect GameAreaOnDesktop(SDL_Point windowPosition, Vec2 windowSize, Vec2 drawableSize,
                           SDL_Rect area) {
  // The inverse of the scale in WindowToGameScreen: 540 points across 1080 pixels gives 0.5, so an
  // area starting at pixel 100 lies 50 points from the window's left edge.
  const float sx = std::max(windowSize.x, 1.f) / std::max(drawableSize.x, 1.f);
  const float sy = std::max(windowSize.y, 1.f) / std::max(drawableSize.y, 1.f);
  return {windowPosition.x + static_cast<int>(std::lround(area.x * sx)),
          windowPosition.y + static_cast<int>(std::lround(area.y * sy)),
          static_cast<int>(std::lround(area.w * sx)), static_cast<int>(std::lround(area.h * sy))};
}

SDL_Rect Window::gameAreaOnDesktop() const {
  SDL_Point position{0, 0};
  int windowWidth = 1, windowHeight = 1, drawWidth = 1, drawHeight = 1;
  SDL_GetWindowPosition(window_, &position.x, &position.y);
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &drawWidth, &drawHeight);
  return GameAreaOnDesktop(
      position, {static_cast<float>(windowWidth), static_cast<float>(windowHeight)},
      {static_cast<float>(drawWidth), static_cast<float>(drawHeight)}, gameArea());
}

SDL_Rect Window::gameArea() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return LetterboxArea(width, height, aspect_);
}

void Window::FitScreen(Screen& screen) const {
  const SDL_Rect area = gameArea();
  // SetSize runs only when the area has changed, so calling this every frame costs the screen
  // nothing while the window keeps its size.
  if (screen.width != area.w || screen.height != area.h) screen.SetSize(area.w, area.h);
}

bool Window::accelerated() const {
  SDL_RendererInfo info{};
  // A failed query counts as not accelerated, which makes device() null and sends the game down
  // the in-memory path.
  return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
}

SDL_Texture* Window::Upload(const Graphics& graphics) {
  SDL_Surface* frame = graphics.frame();
  if (!frame) return nullptr;
  // The texture is kept from frame to frame and replaced only when the frame's size changes.
  if (!texture_ || textureWidth_ != frame->w || textureHeight_ != frame->h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 frame->w, frame->h);
    textureWidth_ = frame->w;
    textureHeight_ = frame->h;
  }
  // SDL may batch draw commands, so they are flushed into the surface before its pixels are
  // copied. The copy converts nothing: the surface must already hold 32-bit ARGB pixels. Passing
  // its pitch allows for padded rows.
  SDL_RenderFlush(graphics.sdl());
  SDL_UpdateTexture(texture_, nullptr, frame->pixels, frame->pitch);
  return texture_;
}

void Window::Present(const Graphics& graphics, ShownFrame* shown) {
  // A texture can be used only with the renderer that created it. A frame drawn through this
  // window's renderer is therefore copied directly, and one from any other renderer is uploaded
  // first.
  SDL_Texture* frame = graphics.sdl() == renderer_ ? graphics.frameTexture() : Upload(graphics);
  if (!frame) return;
  // The renderer may still be aimed at the frame's texture after the game has drawn; a null target
  // sends what follows to the window.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  if (width != presentedWidth_ || height != presentedHeight_) {
    // Some GL drivers take a new window size at a buffer swap only: the first frame drawn at
    // that size would land in the old buffer, cut off. A blank swap first lets them see it.
    SDL_RenderPresent(renderer_);
    // Cleared again because the back buffer's contents are undefined after a present. The
    // remembered size starts at 0 x 0, so the first call also takes this branch.
    SDL_RenderClear(renderer_);
    presentedWidth_ = width;
    presentedHeight_ = height;
  }
  const SDL_Rect area = gameArea();
  SDL_RenderCopy(renderer_, frame, nullptr, &area);
  // Must come before the final present, since the back buffer can't be relied on afterwards.
  if (shown) ReadShown(*shown);
  SDL_RenderPresent(renderer_);
}

bool Window::ReadShown(ShownFrame& shown) const {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
  shown.width = width;
  shown.height = height;
  // One 32-bit value per pixel with no padding, which is why the pitch passed below is width * 4:
  // 2160 bytes for a width of 540.
  shown.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.pixels.data(),
                              width * 4) == 0;
}

// SDL's own desktop fullscreen is a request to the window manager: without one (a bare X
// server) SDL reports the display's size while the window keeps its old one, and the game
// drew a frame for a size nobody showed. Moving and sizing the window ourselves is honoured
// by every X server, and window managers treat a borderless window covering a display as
// fullscreen.
void Window::EnterFullscreen() {
  SDL_Rect display{0, 0, 0, 0};
  // A negative index means SDL could not tell which display holds the window, so the first one is
  // used. If its bounds can't be read, the window stays as it was and `fullscreen_` stays false.
  if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) != 0) return;
  // Saved before anything is altered, because ToggleFullscreen restores the window from this
  // rectangle.
  SDL_GetWindowPosition(window_, &windowedPlace_.x, &windowedPlace_.y);
  SDL_GetWindowSize(window_, &windowedPlace_.w, &windowedPlace_.h);
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
  fullscreen_ = true;
}

void Window::ToggleFullscreen() {
  if (!fullscreen_) {
    EnterFullscreen();
    return;
  }
  SDL_SetWindowBordered(window_, SDL_TRUE);
  SDL_SetWindowSize(window_, windowedPlace_.w, windowedPlace_.h);
  SDL_SetWindowPosition(window_, windowedPlace_.x, windowedPlace_.y);
  fullscreen_ = false;
}

Vec2 Window::ToGameScreen(int windowX, int windowY) const {
  int windowWidth = 1, windowHeight = 1, drawWidth = 1, drawHeight = 1;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &drawWidth, &drawHeight);
  return WindowToGameScreen({static_cast<float>(windowX), static_cast<float>(windowY)},
                            {static_cast<float>(windowWidth), static_cast<float>(windowHeight)},
                            {static_cast<float>(drawWidth), static_cast<float>(drawHeight)},
                            gameArea());
}

// Empties the event queue every frame, with or without a script. A script only silences Escape and
// the mouse; F11 and closing the window still work.
void WindowInput::Poll(std::uint64_t frame, Input& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        window_.RequestQuit();
        break;
      case SDL_KEYDOWN:
        // Holding a key sends repeated key-down events, which would otherwise flip fullscreen back
        // and forth while F11 is down.
        if (event.key.repeat) break;
        if (event.key.keysym.sym == SDLK_F11) window_.ToggleFullscreen();
        if (event.key.keysym.sym == SDLK_ESCAPE && !script_) input.PressKey("back");
        break;
      case SDL_MOUSEMOTION:
        if (!script_) input.SetPointer(window_.ToGameScreen(event.motion.x, event.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (!script_ && event.button.button == SDL_BUTTON_LEFT) {
          // The pointer moves before the button changes, so a press or release takes effect where
          // it happened even if no motion event came first.
          input.SetPointer(window_.ToGameScreen(event.button.x, event.button.y));
          input.SetButtonHeld(event.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
      default:
        break;
    }
  }
  if (script_) script_->Poll(frame, input);
}

}  // namespace engine
