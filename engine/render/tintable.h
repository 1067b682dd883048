#pragma once
// Anything drawn with a colour that animators may fade or tint: sprites, lines, UI images and
// labels. An animator finds it with dynamic_cast on the object's components and drives it
// every frame; the drawable multiplies its own pixels by the tint.

#include "engine/core/math.h"

namespace engine {

class Tintable {
 public:
  virtual ~Tintable() = default;
  virtual Color tint() const = 0;
  virtual void SetTint(Color color) = 0;

  // Alpha only, for fades that keep the hue.
  float alpha() const { return tint().a; }
  void SetAlpha(float a) {
    Color c = tint();
    c.a = a;
    SetTint(c);
  }
};

}  // namespace engine
