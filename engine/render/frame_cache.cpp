/*
 * Records each submitted call in the current list and compares it with the call at the same
 * position in the last frame's list, which is only compared, never played. Submit and DrawHeldBack
 * pass the catching up to BringUpTo, which runs at most once a frame because it stops the holding;
 * later calls go straight to the renderer. End swaps the lists, so this frame becomes the one to
 * compare with.
 */
#include "engine/render/frame_cache.h"

#include <cstring>
#include <utility>

namespace engine {

namespace {

std::size_t FrameBytes(const SDL_Surface* frame) {
  return static_cast<std::size_t>(frame->pitch) * static_cast<std::size_t>(frame->h);
}

}  // namespace

void FrameCache::Begin(SDL_Renderer* renderer, SDL_Surface* frame) {
  if (open_) End();
  if (frame != frame_ || frame->w != snapshotWidth_ || frame->h != snapshotHeight_) Forget();
  renderer_ = renderer;
  frame_ = frame;
  snapshotWidth_ = frame->w;
  snapshotHeight_ = frame->h;
  current_.Clear();
  callsRestored_ = 0;
  open_ = true;
  holding_ = true;
}

void FrameCache::Submit(DrawCall call, const SDL_Vertex* vertices, const int* indices) {
  call.clipped = SDL_RenderIsClipEnabled(renderer_);
  if (call.clipped) SDL_RenderGetClipRect(renderer_, &call.clip);
  const std::size_t index = current_.size();
  current_.Add(call, vertices, indices);
  // If the last frame was Clear, A, B and this one is Clear, A, C, the third call differs at index
  // 2: BringUpTo(2) puts Clear and A on the frame, then C is drawn below.
  if (holding_) {
    // Only a cleared start makes the picture after equal calls equal.
    if (index == 0 && call.kind != DrawCall::Kind::Clear) {
      holding_ = false;
      // The snapshot belongs to the list this frame will replace, so it cannot be kept.
      snapshotCalls_ = 0;
    } else if (index < previous_.size() && current_.Same(index, previous_, index)) {
      return;
    } else {
      BringUpTo(index);
    }
  }
  DrawList::Make(renderer_, call, vertices, indices);
}

void FrameCache::DrawHeldBack() {
  if (holding_) BringUpTo(current_.size());
}

void FrameCache::End() {
  if (!open_) return;
  DrawHeldBack();
  std::swap(previous_, current_);
  current_.Clear();
  open_ = false;
  holding_ = false;
}

void FrameCache::Forget() {
  previous_.Clear();
  current_.Clear();
  snapshot_.clear();
  snapshotCalls_ = 0;
  frame_ = nullptr;
  open_ = false;
  holding_ = false;
}

bool FrameCache::WorthKeeping(std::size_t calls) const {
  // Restoring a snapshot of a cleared frame costs what clearing it does.
  for (std::size_t i = 0; i < calls; ++i) {
    if (current_[i].kind != DrawCall::Kind::Clear) return true;
  }
  return false;
}

void FrameCache::BringUpTo(std::size_t calls) {
  holding_ = false;
  std::size_t drawn = 0;
  // Calls still queued in SDL would otherwise run after the memcpy and paint over the restored
  // pixels.
  SDL_RenderFlush(renderer_);
  if (snapshotCalls_ > 0 && snapshotCalls_ <= calls) {
    std::memcpy(frame_->pixels, snapshot_.data(), snapshot_.size());
    drawn = snapshotCalls_;
    callsRestored_ = drawn;
  }
  if (drawn < calls) {
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
    for (std::size_t i = drawn; i < calls; ++i) current_.Play(renderer_, i);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  }
  if (calls == snapshotCalls_) return;
  // Zeroed first, so the early return leaves no snapshot that disagrees with the list End keeps.
  snapshotCalls_ = 0;
  if (!WorthKeeping(calls)) return;
  SDL_RenderFlush(renderer_);
  snapshot_.resize(FrameBytes(frame_));
  std::memcpy(snapshot_.data(), frame_->pixels, snapshot_.size());
  snapshotCalls_ = calls;
}

}  // namespace engine
