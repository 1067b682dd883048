#pragma once
// Redraws of what did not change, answered with a copy. A frame in memory is drawn call by
// call onto a target its first call clears, so when this frame's calls begin with exactly the
// calls the last frame began with, the picture after them is exactly the same too. The cache
// keeps a snapshot of the frame after that shared beginning (backdrop, level parts, panels that
// stayed put) and copies it back instead of drawing those calls again; the rest is drawn as
// usual. The output is the same pixels as drawing everything, by construction.
//
// While a frame's calls match the last frame's they are held back; the first call that
// differs, the end of the frame, or a read of the frame brings the frame up to date (from the
// snapshot when it covers no more than the calls matched, then drawing the rest of them), and
// the snapshot moves to where this frame parted from the last. A frame that does not begin by
// clearing is drawn as it comes and leaves nothing to reuse.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

class FrameCache {
 public:
  // Opens a frame drawn by `renderer` onto `frame`, the surface it draws into. A frame still
  // open is finished first; a frame of another size than the snapshot's forgets it.
  void Begin(SDL_Renderer* renderer, SDL_Surface* frame);
  bool open() const { return open_; }
  // Whether calls are being held back (they match the last frame's so far).
  bool holding() const { return holding_; }
  // A call on the frame, under the renderer's current clip; it is drawn now or held back.
  void Submit(DrawCall call, const SDL_Vertex* vertices, const int* indices);
  // Draws what is held back; the frame stays open and draws each further call as it comes.
  void DrawHeldBack();
  void End();
  // Forgets the last frame and the snapshot (the frame surface or its renderer went away).
  void Forget();

  // How many calls of the last frame came from the snapshot instead of being drawn.
  std::size_t callsRestored() const { return callsRestored_; }

 private:
  // Brings the frame to where it is after this frame's first `calls` calls, then moves the
  // snapshot there.
  void BringUpTo(std::size_t calls);
  bool WorthKeeping(std::size_t calls) const;

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* frame_ = nullptr;
  DrawList previous_;
  DrawList current_;
  std::vector<std::uint8_t> snapshot_;
  int snapshotWidth_ = 0;
  int snapshotHeight_ = 0;
  // The snapshot shows the frame after this many of the last frame's calls; 0: none.
  std::size_t snapshotCalls_ = 0;
  std::size_t callsRestored_ = 0;
  bool open_ = false;
  bool holding_ = false;
};

}  // namespace engine
