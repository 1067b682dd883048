// The shipped levels react to what happens in them: the bad man breathes and blinks while he
// waits and plays his hit as he falls when hit, a bomb's blast throws what is near it, the box's
// lid opens, a collected star leaves and its effect goes back to the pool. Each level is played
// headless and its watched body is put where the hit happens.

#include "game/elements/reactions.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/elements/collectibles.h"
#include "game/elements/hazards.h"
#include "tests/game/elements/elements_fixture.h"

namespace {

using elements_test::ElementScene;
using game::GameMode;

class Reactions : public ElementScene {
 protected:
  void SetUp() override {
    ElementScene::SetUp();
    world->resources().SetRoot(std::filesystem::path(PROJECT_SOURCE_DIR) / "assets");
    world->screen().SetSize(540, 960);
    world->AddSystem<engine::AnimationSystem>(*world);
    AddMainCamera();
  }
  engine::GameObject& Part(std::string_view path) {
    engine::GameObject* part = map().content->Find(path);
    EXPECT_NE(part, nullptr) << path;
    return *part;
  }
  // Puts the level's body at `path` onto `at` and lets the contact happen.
  void Hit(std::string_view path, engine::Vec2 at) {
    engine::GameObject& body = Part(path);
    Put(body, at);
    body.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0});
    driver->RunFrames(2);
  }
  static float Tilt(const engine::GameObject& object) {
    const float z = object.rotation();
    return std::min(z, 360 - z);
  }
};

TEST_F(Reactions, TheBadManFallsWhenTheBallHitsHim) {
  for (int level : {2, 4, 8}) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(Play(level, GameMode::HitBadMan)) << game::LevelManager::Instance->lastError();
    engine::GameObject& badMan = Part("Static/Bad Man");
    auto& reaction = *badMan.GetComponent<game::KnockOver>();
    EXPECT_FALSE(reaction.fallen());
    driver->RunFrames(30);
    EXPECT_LT(Tilt(badMan), 1) << "he stands until hit";

    const engine::Vec3 feet = badMan.position();
    Hit("Dynamic/Ball", {feet.x - 0.5f, feet.y + 1.2f});
    EXPECT_TRUE(map().isFinished) << "the hit wins";
    EXPECT_TRUE(reaction.fallen());
    auto& art = *badMan.Find("Art")->GetComponent<engine::Animator>();
    driver->RunFrames(1);
    EXPECT_EQ(art.currentState(), "Hit");
    EXPECT_TRUE(badMan.Find("Art/Head/Hit Face")->activeSelf());
    EXPECT_FALSE(badMan.Find("Art/Head/Face")->activeSelf());
    EXPECT_NE(badMan.Find("Art")->localScale().y, 1) << "squashed by the hit";
    RunSeconds(1);
    EXPECT_GT(Tilt(badMan), 45) << "knocked over";
    EXPECT_EQ(art.currentState(), "Dazed") << "the hit played to its end";
    EXPECT_TRUE(badMan.Find("Art/Head/Dizzy")->activeSelf());
    // He keeps touching things as he tumbles: the hit does not start over.
    reaction.Fall();
    driver->RunFrames(1);
    EXPECT_EQ(art.currentState(), "Dazed");
    hub().OnClickHomeBtn();
    driver->RunFrames(1);
  }
}

TEST_F(Reactions, TheBadManBreathesAndBlinksWhileHisBodyStaysPut) {
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(Play(level, GameMode::HitBadMan)) << game::LevelManager::Instance->lastError();
    engine::GameObject& badMan =
        *map().content->Find(level == 5 ? "Dynamic/Bad Man" : "Static/Bad Man");
    engine::GameObject* head = badMan.Find("Art/Head");
    engine::GameObject* eyes = badMan.Find("Art/Head/Face/Eyes");
    ASSERT_TRUE(head && eyes) << "his art is a child of his body";
    const engine::Vec3 feet = badMan.position();
    float lowest = head->localPosition().y, highest = lowest, narrowestEyes = 1;
    // He blinks every 2.4 s, so 2.5 s of play hold a blink wherever the idle is.
    for (int frame = 0; frame < 150; ++frame) {
      driver->RunFrames(1);
      lowest = std::min(lowest, head->localPosition().y);
      highest = std::max(highest, head->localPosition().y);
      narrowestEyes = std::min(narrowestEyes, eyes->localScale().y);
    }
    EXPECT_GT(highest - lowest, 0.04f) << "his head bobs";
    EXPECT_LT(narrowestEyes, 0.5f) << "he blinks";
    // Level 5's cart carries him along; the others stand where they are put.
    if (level != 5) {
      EXPECT_EQ(badMan.position(), feet) << "the idle never moves his body";
    }
    hub().OnClickHomeBtn();
    driver->RunFrames(1);
  }
}

TEST_F(Reactions, TheBombsBlastThrowsTheBadManItHits) {
  ASSERT_TRUE(Play(3, GameMode::HitBadMan)) << game::LevelManager::Instance->lastError();
  engine::GameObject& badMan = Part("Static/Bad Man");
  engine::GameObject& bomb = Part("Dynamic/Bomb");
  const engine::Vec3 feet = badMan.position();
  Hit("Dynamic/Bomb", {feet.x - 0.8f, feet.y + 0.8f});
  ASSERT_TRUE(map().isFinished);
  EXPECT_FALSE(bomb.GetComponent<engine::SpriteRenderer>()->enabled()) << "the bomb went off";
  // The level gives the hit itself no push: whatever throws him is the blast.
  const engine::Vec2 thrown = badMan.GetComponent<engine::Rigidbody>()->velocity();
  EXPECT_GT(thrown.y, 2) << "up and away from the bomb";
  RunSeconds(0.3);
  EXPECT_GT(badMan.position().y, feet.y + 0.3f);
  // A second explosion (another contact with the spent bomb) throws nothing more.
  auto& body = *badMan.GetComponent<engine::Rigidbody>();
  body.SetVelocity({0, 0});
  bomb.GetComponent<game::BombController>()->OnExplode();
  driver->RunFrames(1);
  EXPECT_LT(std::abs(body.velocity().y), 1);
}

TEST_F(Reactions, TheBoxLidSwingsOpenWhenTheBallReachesIt) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(Play(level, GameMode::OpenTheBox)) << game::LevelManager::Instance->lastError();
    engine::GameObject& box = Part("Static/Box");
    engine::GameObject& lid = Part("Static/Box/Lid");
    EXPECT_LT(Tilt(lid), 1) << "closed";
    Hit("Dynamic/Ball", {box.position().x, box.position().y + 0.8f});
    EXPECT_TRUE(map().isFinished);
    RunSeconds(0.6);
    EXPECT_NEAR(lid.rotation(), 110, 1e-3) << "open, and it stays open";
    hub().OnClickHomeBtn();
    driver->RunFrames(1);
  }
}

TEST_F(Reactions, ACollectedStarLeavesAndItsEffectReturnsToThePool) {
  engine::GameObject& prefab = world->CreateObject("StarBurst");
  auto& burst = prefab.AddComponent<engine::ParticleSystem>();
  burst.playOnAwake = false;
  burst.looping = false;
  burst.duration = 0.3f;
  burst.burstCount = 10;
  burst.startLifetime = 0.4f;
  prefab.SetActive(false);
  game::EffectManager& effects = *game::EffectManager::Instance;
  effects.starM4Prefab = &prefab;
  ASSERT_TRUE(Play(1, GameMode::HitTheStar)) << game::LevelManager::Instance->lastError();
  engine::GameObject& star = Part("Static/Star");
  const std::size_t idle = effects.listBuildingSmokes.size();

  Hit("Dynamic/Ball", star.position().xy());
  ASSERT_TRUE(star.GetComponent<game::StarObjectM4>()->collected());
  EXPECT_EQ(effects.listBuildingSmokes.size(), idle - (idle > 0 ? 1 : 0)) << "the effect is out";
  RunSeconds(0.5);
  EXPECT_FALSE(star.activeSelf()) << "the star has left";
  RunSeconds(1);
  EXPECT_EQ(effects.listBuildingSmokes.size(), std::max<std::size_t>(idle, 1))
      << "the effect is back, idle";
}

}  // namespace
