#pragma once
// Particles: bursts and streams of soft discs (or a piece of art) that fly, fall, grow or
// shrink and change colour over their life. Simulated in world space in the update phase with
// a seeded generator, so headless runs repeat exactly.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/schema.h"
#include "engine/render/drawable.h"

namespace engine {

class ParticleSystem : public WorldDrawable {
  ENGINE_COMPONENT(ParticleSystem)
 public:
  // Seconds of one emission cycle; a looping system starts a new one each time.
  float duration = 1;
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 1;
  float startSpeed = 3;
  // Speed, size and lifetime vary by up to this share either way.
  float randomness = 0.3f;
  // World units; the size blends from start to end over a particle's life.
  float startSize = 0.2f;
  float endSize = 0.05f;
  Color startColor;
  // Multiplies the start colour at the end of life (alpha 0 fades out).
  Color endColor{1, 1, 1, 0};
  // Share of world gravity (9.81 units/s² down).
  float gravityModifier = 0;
  // Particles a second while a cycle runs.
  float rateOverTime = 10;
  // Particles at the start of each cycle.
  int burstCount = 0;
  int maxParticles = 500;
  // Emission direction (degrees, 90 = up) and the cone around it (360 = every way).
  float direction = 90;
  float spread = 30;
  // Particles start anywhere within this radius of the object.
  float shapeRadius = 0;
  // Art drawn per particle; empty draws a soft disc.
  std::string sprite;
  int seed = 1;

  static void Describe(TypeBuilder<ParticleSystem>& type) {
    type.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("randomness", &ParticleSystem::randomness)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("direction", &ParticleSystem::direction)
        .Field("spread", &ParticleSystem::spread)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("sprite", &ParticleSystem::sprite)
        .Field("sortingOrder", &ParticleSystem::sortingOrder)
        .Field("seed", &ParticleSystem::seed)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Clear", &ParticleSystem::Clear);
  }

  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float sizeScale = 1;
  };

  // Starts a new cycle (a burst, then the stream).
  void Play();
  // Stops emitting; live particles finish their lives.
  void Stop();
  // Removes every live particle.
  void Clear();
  // Emitting now.
  bool isPlaying() const { return playing_; }
  // Emitting, or particles still alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  // Emits `count` particles now.
  void Emit(int count);
  // Advances the simulation (the update phase calls it with the frame's time).
  void Simulate(float seconds);
  const std::vector<Particle>& particles() const { return particles_; }

  void OnStart() override;
  void OnUpdate() override;
  void Draw(DrawContext& context) override;

 private:
  float Random01();
  std::minstd_rand random_{1};
  bool seeded_ = false;
  bool playing_ = false;
  bool started_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  std::vector<Particle> particles_;
};

}  // namespace engine
