#pragma once
// The hint: a level's recorded solution replayed over the level as a dotted line that fades
// away. It only draws: no body, no collider, no ink, no stroke count.

#include <vector>

#include "engine/core/schema.h"
#include "engine/render/drawable.h"
#include "game/level/hint_solution.h"

namespace game {

class HintGhost : public engine::WorldDrawable {
  ENGINE_COMPONENT(HintGhost)
 public:
  // Seconds the whole solution stays once its replay is over; the last `fadeSeconds` of them
  // fade it out.
  float holdSeconds = 2.5f;
  float fadeSeconds = 1;
  // World units between two dots, and a dot's radius.
  float dotSpacing = 0.2f;
  float dotRadius = 0.06f;
  engine::Color color{1, 1, 1, 0.85f};

  static void Describe(engine::TypeBuilder<HintGhost>& type);

  // Starts the replay of `strokes` from its beginning.
  void Show(const std::vector<HintStroke>& strokes);
  void Hide();
  bool showing() const { return showing_; }
  // Dots drawn so far (what a test can see without pixels).
  std::size_t visibleDots() const;

  // Real time: a paused or frozen level still shows its hint.
  void OnUpdate() override;
  void Draw(engine::DrawContext& context) override;

 private:
  struct Dot {
    engine::Vec2 world;
    float revealAt = 0;
  };
  float Opacity() const;

  std::vector<Dot> dots_;
  float replaySeconds_ = 0;
  float elapsed_ = 0;
  bool showing_ = false;
};

}  // namespace game
