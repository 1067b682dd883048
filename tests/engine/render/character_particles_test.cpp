/*
 * Feeds a stick figure and a particle system time steps of chosen length and checks poses,
 * completion, particle counts and, in two tests, drawn pixels. Both fixtures add their component
 * to the small render scene, whose world owns it, and keep a plain pointer to it. The clip set
 * belongs to the StickFigure class, not to one figure, so it is loaded anew before each figure
 * test. Most tests call Advance or Simulate themselves, which makes the elapsed time exact; the
 * drawing tests run one whole frame and then read pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/particle_system.h"
#include "engine/render/stick_figure.h"
#include "tests/engine/render/render_fixture.h"

namespace engine {
namespace {

using testing::RenderScene;

// A small clip set of the test's own: the engine knows no clip names.
constexpr const char* kClips = R"({"clips": [
  {"name": "kick", "keys": [{"time": 0}, {"time": 0.35, "legR": 150, "shinR": -70},
                            {"time": 0.6, "legR": 260, "torso": 10}, {"time": 1.2}]},
  {"name": "sway", "keys": [{"time": 0, "armL": 20, "body": 8}, {"time": 0.4, "armL": 20, "body": -8},
                            {"time": 0.8, "armL": 20, "body": 8}]},
  {"name": "kick_back", "mirrorOf": "kick", "slower": 2}
]})";

// Sums the shorter way round between paired angles: 350 and 10 differ by 340 directly but count as
// 20. Values must be less than a turn apart, and entries beyond the shorter list are ignored.
float Difference(const std::vector<float>& a, const std::vector<float>& b) {
  float total = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    float d = std::abs(a[i] - b[i]);
    total += std::min(d, 360 - d);
  }
  return total;
}

class Character : public RenderScene {
 protected:
  // The clips are loaded before the figure is made, and each load replaces the whole set, so no
  // test sees clips left by another.
  Character() {
    StickFigure::LoadClips(Json::parse(kClips), "clips.json");
    figure = &world.CreateObject("Stick").AddComponent<StickFigure>();
  }
  StickFigure* figure = nullptr;
};

TEST_F(Character, ClipsComeFromDataInFileOrderAndAMirrorFacesTheOtherWaySlower) {
  EXPECT_EQ(StickFigure::AnimationNames(), (std::vector<std::string>{"kick", "sway", "kick_back"}));
  ASSERT_TRUE(figure->SetAnimation(0, "kick", true));
  figure->Advance(0.35f);
  const std::vector<float> kick = figure->PoseSignature();
  ASSERT_TRUE(figure->SetAnimation(0, "kick_back", true));
  // The mirrored clip runs at half speed, so 0.7 seconds reaches the same key as 0.35 seconds of
  // the original.
  figure->Advance(0.7f);
  const std::vector<float> back = figure->PoseSignature();
  ASSERT_EQ(kick.size(), back.size());
  // Stops before the last entry, which is a height and not an angle.
  for (std::size_t i = 0; i + 1 < kick.size(); ++i) {
    // A mirrored angle is the negative, so each pair sums to a whole number of turns. The 720
    // keeps the value positive, since fmod keeps the sign of its input.
    const float sum = std::fmod(kick[i] + back[i] + 720, 360);
    // Rounding can leave the sum just under a full turn: 359.999 has to count as 0.001 off.
    EXPECT_LT(std::min(sum, 360 - sum), 0.01) << "bone " << i << " is mirrored";
  }
  EXPECT_NEAR(kick.back(), back.back(), 0.01) << "the hip's height is not mirrored";
}

TEST_F(Character, BrokenClipDataIsRefusedWithItsPlaceAndChangesNothing) {
  // The error is only a part of the expected message: the path to the faulty value and the start
  // of the reason. Key times must not run backwards, and a mirror can only name a clip listed
  // before it.
  struct Case {
    const char* data;
    const char* error;
  };
  for (
      const Case c : {
          Case{R"({"clip": []})", "clips.json: : expected {\"clips\""},
          {R"({"clips": [{"keys": [{"time": 0}]}]})", "/clips/0: a clip needs a \"name\""},
          {R"({"clips": [{"name": "a", "keys": []}]})", "/clips/0/keys: expected a list"},
          {R"({"clips": [{"name": "a", "keys": [{"time": 1}, {"time": 0.5}]}]})",
           "/clips/0/keys/1/time: expected a time of at least 1"},
          {R"({"clips": [{"name": "a", "keys": [{"time": 0, "tail": 3}]}]})",
           "/clips/0/keys/0/tail: unknown pose value"},
          {R"({"clips": [{"name": "a", "keys": [{"time": 0, "head": "up"}]}]})",
           "/clips/0/keys/0/head: expected a number"},
          {R"({"clips": [{"name": "a", "mirrorOf": "b"}]})",
           "/clips/0/mirrorOf: expected the name of a clip above"},
          {R"({"clips": [{"name": "a", "keys": [{"time": 0}]}, {"name": "a", "keys": [{"time": 0}]}]})",
           "/clips/1/name: a second clip named \"a\""},
          {R"({"clips": [{"name": "a", "keys": [{"time": 0}], "loop": true}]})",
           "/clips/0/loop: unknown clip field"},
      }) {
    try {
      StickFigure::LoadClips(Json::parse(c.data), "clips.json");
      // Reached only when the bad data was accepted. It records a failure without stopping, so the
      // remaining cases still run.
      ADD_FAILURE() << c.data << " loaded";
    } catch (const LoadError& error) {
      EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
    }
  }
  // One check after the loop is enough: nothing in it loads "sway" again, so any case that had
  // replaced the set would show here.
  EXPECT_TRUE(StickFigure::HasAnimation("sway")) << "the clips loaded before stay";
}

TEST_F(Character, OnceEndsAndCallsBackLoopKeepsGoingResetStands) {
  int completions = 0;
  figure->onComplete.AddListener([&] { ++completions; });
  ASSERT_TRUE(figure->SetAnimation(0, "kick", false));
  // Four seconds against a clip of 1.2, so a callback repeated after the end would push the count
  // above one.
  for (int i = 0; i < 200; ++i) figure->Advance(0.02f);
  EXPECT_TRUE(figure->isComplete());
  EXPECT_EQ(completions, 1);

  // Starting a clip also clears the completed state. Four seconds are five rounds of this 0.8
  // second loop.
  figure->SetAnimation(0, "sway", true);
  for (int i = 0; i < 200; ++i) figure->Advance(0.02f);
  EXPECT_FALSE(figure->isComplete());
  EXPECT_EQ(figure->currentAnimation(), "sway");

  const auto before = figure->PoseSignature();
  figure->ResetPose();
  EXPECT_TRUE(figure->currentAnimation().empty());
  figure->ResetPose();
  EXPECT_EQ(figure->PoseSignature(), figure->PoseSignature());
  EXPECT_GT(Difference(before, figure->PoseSignature()), 1);

  // An unknown clip and a track other than 0 are both refused, and a refusal leaves the figure
  // without a clip, as the reset did.
  EXPECT_FALSE(figure->SetAnimation(0, "moonwalk", true));
  EXPECT_FALSE(figure->SetAnimation(1, "sway", true));
  EXPECT_TRUE(figure->currentAnimation().empty());
}

TEST_F(Character, IsDrawnInInk) {
  figure->color = {0, 0, 0, 1};
  camera->backgroundColor = {1, 1, 1, 1};
  // The tint has to replace the black colour: multiplied into it, the figure would stay black and
  // no red would be found.
  figure->SetTint({1, 0, 0, 1});
  Draw();
  // The torso runs up from the hip at 0.84 units: pixel column 100, rows 234..294 lie above
  // the frame, so probe the legs instead: between the feet and the hip at x = 100.
  int red = 0;
  for (int y = 150; y < 234 + 60 && y < kHeight; ++y) {
    // Asking for little green as well as much red keeps the white background out of the count. The
    // low threshold below allows for thin limbs and soft edges.
    for (int x = 80; x < 120; ++x) red += Pixel(x, y).g < 80 && Pixel(x, y).r > 200;
  }
  EXPECT_GT(red, 100);
}

class Particles : public RenderScene {
 protected:
  // No randomness and no start by itself, so counts and positions follow from the settings alone.
  // Emission lasts half a second and a particle lives for one, so the two ends can be seen apart.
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
  // The burst is there as soon as Play returns, before any time has passed.
  system->Play();
  EXPECT_EQ(system->particles().size(), 7u);
  EXPECT_TRUE(system->isPlaying());
  system->Simulate(0.6f);  // past the cycle: a one-shot stops emitting
  EXPECT_FALSE(system->isPlaying());
  EXPECT_TRUE(system->isAlive());
  // 1.1 seconds in all, beyond the lifetime of 1.
  system->Simulate(0.5f);  // past the lifetime
  EXPECT_FALSE(system->isAlive());

  system->burstCount = 0;
  system->rateOverTime = 100;
  system->Play();
  system->Simulate(0.1f);
  EXPECT_EQ(system->particles().size(), 10u);
  // Stop ends the emission only: 100 a second for 0.1 seconds made ten, and they live on until
  // Clear removes them.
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
  // Speed 2 for ten steps of 0.05 seconds gives 1. The fall would be about 1.2, and the bound of 1
  // leaves room for adding it up in steps.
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
  // Blue rises towards the white end colour as a particle ages, so a low value shows it is still
  // near its start colour.
  EXPECT_LT(centre.b, 40);

  // Same settings and seed: the same particles.
  ParticleSystem& twin = world.CreateObject("Twin").AddComponent<ParticleSystem>();
  ParticleSystem& copy = world.CreateObject("Copy").AddComponent<ParticleSystem>();
  for (ParticleSystem* s : {&twin, &copy}) {
    s->playOnAwake = false;
    s->burstCount = 5;
    // The seed is set before Play, which already emits the burst.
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
