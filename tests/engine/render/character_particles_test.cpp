#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/render/particle_system.h"
#include "engine/render/stick_figure.h"
#include "tests/engine/render/render_fixture.h"

namespace engine {
namespace {

using testing::RenderScene;

class Character : public RenderScene {
 protected:
  Character() { figure = &world.CreateObject("Stick").AddComponent<StickFigure>(); }
  StickFigure* figure = nullptr;
};

float Difference(const std::vector<float>& a, const std::vector<float>& b) {
  float total = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    float d = std::abs(a[i] - b[i]);
    total += std::min(d, 360 - d);
  }
  return total;
}

// What a glance sees: the pose a third of a second and a second into the animation.
std::vector<float> Glance(StickFigure& figure, const std::string& name) {
  figure.SetAnimation(0, name, true);
  figure.Advance(0.33f);
  std::vector<float> seen = figure.PoseSignature();
  figure.Advance(0.67f);
  const std::vector<float> later = figure.PoseSignature();
  seen.insert(seen.end(), later.begin(), later.end());
  return seen;
}

TEST_F(Character, EveryNamedAnimationPlaysAndLooksItsOwn) {
  const auto& names = StickFigure::AnimationNames();
  ASSERT_EQ(names.front(), "antrom_canhsat");
  for (const auto& idle : StickFigure::HomeIdleAnimations()) {
    EXPECT_NE(std::find(names.begin(), names.end(), idle), names.end()) << idle;
  }
  figure->ResetPose();
  const std::vector<float> standing = figure->PoseSignature();
  std::vector<std::vector<float>> glances;
  for (const auto& name : names) {
    ASSERT_TRUE(figure->SetAnimation(0, name, true)) << name;
    glances.push_back(Glance(*figure, name));
    EXPECT_GT(Difference(glances.back(), standing), 20) << name << " barely moves";
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      EXPECT_GT(Difference(glances[i], glances[j]), 20) << names[i] << " vs " << names[j];
    }
  }
}

TEST_F(Character, OnceEndsAndCallsBackLoopKeepsGoingResetStands) {
  int completions = 0;
  figure->onComplete.AddListener([&] { ++completions; });
  ASSERT_TRUE(figure->SetAnimation(0, "dabong", false));
  for (int i = 0; i < 200; ++i) figure->Advance(0.02f);
  EXPECT_TRUE(figure->isComplete());
  EXPECT_EQ(completions, 1);

  figure->SetAnimation(0, "dance_01", true);
  for (int i = 0; i < 200; ++i) figure->Advance(0.02f);
  EXPECT_FALSE(figure->isComplete());
  EXPECT_EQ(figure->currentAnimation(), "dance_01");

  const auto before = figure->PoseSignature();
  figure->ResetPose();
  EXPECT_TRUE(figure->currentAnimation().empty());
  figure->ResetPose();
  EXPECT_EQ(figure->PoseSignature(), figure->PoseSignature());
  EXPECT_GT(Difference(before, figure->PoseSignature()), 1);

  EXPECT_FALSE(figure->SetAnimation(0, "moonwalk", true));
  EXPECT_FALSE(figure->SetAnimation(1, "idle", true));
  EXPECT_TRUE(figure->currentAnimation().empty());
}

TEST_F(Character, IsDrawnInInk) {
  figure->color = {0, 0, 0, 1};
  camera->backgroundColor = {1, 1, 1, 1};
  figure->SetTint({1, 0, 0, 1});
  Draw();
  // The torso runs up from the hip at 0.84 units: pixel column 100, rows 234..294 lie above
  // the frame, so probe the legs instead: between the feet and the hip at x = 100.
  int red = 0;
  for (int y = 150; y < 234 + 60 && y < kHeight; ++y) {
    for (int x = 80; x < 120; ++x) red += Pixel(x, y).g < 80 && Pixel(x, y).r > 200;
  }
  EXPECT_GT(red, 100);
}

class Particles : public RenderScene {
 protected:
  Particles() {
    GameObject& object = world.CreateObject("Sparks");
    system = &object.AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    system->looping = false;
    system->duration = 0.5f;
    system->rateOverTime = 100;
    system->startLifetime = 1;
    system->randomness = 0;
  }
  ParticleSystem* system = nullptr;
};

TEST_F(Particles, BurstStreamStopAndClear) {
  system->burstCount = 7;
  system->rateOverTime = 0;
  system->Play();
  EXPECT_EQ(system->particles().size(), 7u);
  EXPECT_TRUE(system->isPlaying());
  system->Simulate(0.6f);  // past the cycle: a one-shot stops emitting
  EXPECT_FALSE(system->isPlaying());
  EXPECT_TRUE(system->isAlive());
  system->Simulate(0.5f);  // past the lifetime
  EXPECT_FALSE(system->isAlive());

  system->burstCount = 0;
  system->rateOverTime = 100;
  system->Play();
  system->Simulate(0.1f);
  EXPECT_EQ(system->particles().size(), 10u);
  system->Stop();
  system->Simulate(0.1f);
  EXPECT_EQ(system->particles().size(), 10u);
  system->Clear();
  EXPECT_TRUE(system->particles().empty());
}

TEST_F(Particles, GravityAndSpeedMoveThem) {
  system->burstCount = 1;
  system->rateOverTime = 0;
  system->startSpeed = 2;
  system->spread = 0;
  system->direction = 0;  // to the right
  system->gravityModifier = 1;
  system->Play();
  for (int i = 0; i < 10; ++i) system->Simulate(0.05f);
  const Vec2 p = system->particles().at(0).position;
  EXPECT_NEAR(p.x, 1.0f, 1e-3f);
  EXPECT_LT(p.y, -1.0f);  // fell about g t^2 / 2
}

TEST_F(Particles, DrawnWithStartColourAndRepeatable) {
  system->burstCount = 30;
  system->startSpeed = 0;
  system->startSize = 0.5f;
  system->endSize = 0.5f;
  system->startColor = {1, 1, 0, 1};
  system->endColor = {1, 1, 1, 1};
  system->Play();
  Draw();
  const Color32 centre = Pixel(100, 150);
  EXPECT_GT(centre.r, 200);
  EXPECT_GT(centre.g, 200);
  EXPECT_LT(centre.b, 40);

  // Same settings and seed: the same particles.
  ParticleSystem& twin = world.CreateObject("Twin").AddComponent<ParticleSystem>();
  ParticleSystem& copy = world.CreateObject("Copy").AddComponent<ParticleSystem>();
  for (ParticleSystem* s : {&twin, &copy}) {
    s->playOnAwake = false;
    s->burstCount = 5;
    s->seed = 42;
    s->Play();
    s->Simulate(0.3f);
  }
  ASSERT_EQ(twin.particles().size(), copy.particles().size());
  for (std::size_t i = 0; i < twin.particles().size(); ++i)
    EXPECT_EQ(twin.particles()[i].position, copy.particles()[i].position);
}

}  // namespace
}  // namespace engine
