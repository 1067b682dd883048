/*
 * Simulates particles on the CPU. OnUpdate passes the frame time to Simulate, which moves and ages
 * the live ones, drops the dead and then, while playing, calls Emit and handles the end of the
 * cycle. Draw turns the same particle list into one batch of quads.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
}

// Seeds on first use, so a seed set after construction still counts; a seed of 0 or less becomes
// 1. Results run from 0 to 1, both included.
float ParticleSystem::Random01() {
  if (!seeded_) {
    random_.seed(static_cast<std::uint32_t>(seed > 0 ? seed : 1));
    seeded_ = true;
  }
  return static_cast<float>(random_() - random_.min()) /
         static_cast<float>(random_.max() - random_.min());
}

// A Play or Stop called before the start also sets started_, so this does not override it.
void ParticleSystem::OnStart() {
  if (playOnAwake && !started_) Play();
}

void ParticleSystem::Play() {
  started_ = true;
  playing_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop() {
  started_ = true;
  playing_ = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
}

// The order of the Random01 calls is part of the result: adding or swapping one changes what a
// given seed produces. At maxParticles the rest of the count is dropped.
void ParticleSystem::Emit(int count) {
  const Vec2 origin = gameObject().position().xy();
  const auto vary = [this](float value) { return value * (1 + randomness * (Random01() * 2 - 1)); };
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle particle;
    const float angle = (direction + spread * (Random01() - 0.5f)) * kDegToRad;
    // The square root spreads the points evenly over the disc's area; without it they would crowd
    // the centre.
    const float radius = shapeRadius * std::sqrt(Random01());
    const float around = Random01() * 360 * kDegToRad;
    particle.position = origin + Vec2{std::cos(around), std::sin(around)} * radius;
    particle.velocity = Vec2{std::cos(angle), std::sin(angle)} * vary(startSpeed);
    // The lower limit keeps Draw's age / lifetime from dividing by zero.
    particle.lifetime = std::max(0.01f, vary(startLifetime));
    particle.sizeScale = std::max(0.f, vary(1));
    particles_.push_back(particle);
  }
}

void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0) return;
  for (Particle& particle : particles_) {
    particle.age += seconds;
    particle.velocity.y -= kGravity * gravityModifier * seconds;
    particle.position += particle.velocity * seconds;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  cycleTime_ += seconds;
  // Whole particles are emitted and the fraction carries over: 10 a second over 0.25 s gives 2.5,
  // so 2 now and 0.5 kept.
  emitDebt_ += rateOverTime * seconds;
  const int due = static_cast<int>(emitDebt_);
  emitDebt_ -= due;
  Emit(due);
  if (cycleTime_ >= duration) {
    if (looping) {
      // A step longer than a cycle still gives one burst: with duration 1, a time of 2.3 wraps to
      // 0.3.
      cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
      if (burstCount > 0) Emit(burstCount);
    } else {
      playing_ = false;
    }
  }
}

void ParticleSystem::OnUpdate() {
  Simulate(world().time().deltaTime);
}

void ParticleSystem::Draw(DrawContext& context) {
  if (particles_.empty()) return;
  Graphics& graphics = context.graphics;
  // One batch per frame: every particle shares the texture.
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  vertices.reserve(particles_.size() * 4);
  indices.reserve(particles_.size() * 6);
  float largest = 1;
  for (const Particle& particle : particles_) {
    const float life = std::clamp(particle.age / particle.lifetime, 0.f, 1.f);
    const float size =
        (startSize + (endSize - startSize) * life) * particle.sizeScale * context.pixelsPerUnit;
    if (size < 0.5f) continue;
    const Color color = Multiply(startColor, Lerp({1, 1, 1, 1}, endColor, life));
    if (color.a <= 0) continue;
    largest = std::max(largest, size);
    const Vec2 centre = context.worldToPixels.Apply(particle.position);
    const float half = size / 2;
    const int first = static_cast<int>(vertices.size());
    vertices.push_back({centre + Vec2{-half, -half}, color, {0, 0}});
    vertices.push_back({centre + Vec2{half, -half}, color, {1, 0}});
    vertices.push_back({centre + Vec2{half, half}, color, {1, 1}});
    vertices.push_back({centre + Vec2{-half, half}, color, {0, 1}});
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  // The texture is shared by all sizes, so art is requested at the size of the largest particle.
  const int textureSize = static_cast<int>(std::ceil(largest));
  SDL_Texture* texture = sprite.empty() ? graphics.SoftDiscTexture()
                                        : graphics.SpriteTexture(sprite, textureSize, textureSize);
  graphics.DrawTriangles(texture, vertices, indices);
}

}  // namespace engine
