/*
 * Turns strokes into one list of timed dots and reveals them against a single running clock. Show
 * builds the list and restarts the clock, OnUpdate advances it and hides the ghost once replay and
 * hold are over, and Draw compares each dot's reveal time with it.
 */
#include "game/level/hint_ghost.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/graphics.h"

namespace game {
namespace {

// A dot's own fade-in as the replay reaches it, in seconds.
constexpr float kDotFadeIn = 0.15f;

}  // namespace

void HintGhost::Describe(engine::TypeBuilder<HintGhost>& type) {
  type.Field("holdSeconds", &HintGhost::holdSeconds)
      .Field("fadeSeconds", &HintGhost::fadeSeconds)
      .Field("dotSpacing", &HintGhost::dotSpacing)
      .Field("dotRadius", &HintGhost::dotRadius)
      .Field("color", &HintGhost::color)
      .Field("sortingOrder", &HintGhost::sortingOrder);
}

void HintGhost::Show(const std::vector<HintStroke>& strokes) {
  dots_.clear();
  replaySeconds_ = 0;
  // A spacing of zero or less would keep the dot loop below from ever advancing.
  const float spacing = std::max(dotSpacing, 0.01f);
  for (const HintStroke& stroke : strokes) {
    if (stroke.empty()) continue;
    dots_.push_back({stroke.front().world, stroke.front().seconds});
    // Dots sit every `spacing` along the path, each revealed when the replay passes it.
    float carried = 0;
    for (std::size_t i = 1; i < stroke.size(); ++i) {
      const HintPoint& from = stroke[i - 1];
      const HintPoint& to = stroke[i];
      const float length = engine::Distance(from.world, to.world);
      // `carried` is the path walked since the last dot, so spacing stays even across corners.
      // With spacing 0.2, a 0.5 segment gets dots at 0.2 and 0.4 and carries 0.1; the next
      // segment's first dot then sits 0.1 in.
      float along = spacing - carried;
      for (; along <= length; along += spacing) {
        const float t = along / length;
        dots_.push_back({from.world + (to.world - from.world) * t,
                         from.seconds + (to.seconds - from.seconds) * t});
      }
      carried = length - (along - spacing);
    }
    replaySeconds_ = std::max(replaySeconds_, stroke.back().seconds);
  }
  // The replay starts with the first press, not with the track's idle lead-in.
  if (!dots_.empty()) {
    // A first press at 2 s and a last point at 5 s give a 3 s replay; pauses between strokes are
    // kept.
    const float start =
        std::min_element(dots_.begin(), dots_.end(), [](const Dot& a, const Dot& b) {
          return a.revealAt < b.revealAt;
        })->revealAt;
    for (Dot& dot : dots_) dot.revealAt -= start;
    replaySeconds_ -= start;
  }
  elapsed_ = 0;
  showing_ = !dots_.empty();
}

void HintGhost::Hide() {
  showing_ = false;
  dots_.clear();
}

std::size_t HintGhost::visibleDots() const {
  if (!showing_) return 0;
  return static_cast<std::size_t>(std::count_if(
      dots_.begin(), dots_.end(), [&](const Dot& dot) { return dot.revealAt <= elapsed_; }));
}

// With a 3 s replay, 2.5 s hold and 1 s fade, opacity is 1 until 4.5 s, 0.5 at 5 s and 0 at 5.5 s.
// A fade of zero cuts off instead of dividing by it.
float HintGhost::Opacity() const {
  const float left = replaySeconds_ + holdSeconds - elapsed_;
  return fadeSeconds > 0 ? std::clamp(left / fadeSeconds, 0.f, 1.f) : (left > 0 ? 1.f : 0.f);
}

void HintGhost::OnUpdate() {
  if (!showing_) return;
  elapsed_ += world().time().unscaledDeltaTime;
  if (elapsed_ >= replaySeconds_ + holdSeconds) Hide();
}

void HintGhost::Draw(engine::DrawContext& context) {
  if (!showing_) return;
  const float opacity = Opacity();
  const float radius = std::max(dotRadius * context.pixelsPerUnit, 1.f);
  for (const Dot& dot : dots_) {
    if (dot.revealAt > elapsed_) continue;
    engine::Color shade = color;
    // Two fades multiply: the ghost's overall one and the dot's own, which is half done 0.075 s
    // after its reveal.
    shade.a *= opacity * std::min((elapsed_ - dot.revealAt) / kDotFadeIn, 1.f);
    context.graphics.FillCircle(context.worldToPixels.Apply(dot.world), radius, shade, 12);
  }
}

}  // namespace game
