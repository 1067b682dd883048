#pragma once
// A game scene with physics for level-element tests: bodies are made in code and teleported
// into place; the HUD's countdown label is followed frame by frame.

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "game/level/level_manager.h"
#include "game/level/level_maps.h"
#include "game/presentation/effect_manager.h"
#include "tests/game/game_scene_fixture.h"
#include "tests/support/log_capture.h"

namespace elements_test {

// A place far from every element a test builds.
inline constexpr engine::Vec2 kAway{20, 20};

class ElementScene : public game_test::GameScene {
 protected:
  void SetUp() override {
    engine::RegisterPhysicsComponents();
    GameScene::SetUp();
    physics = &world->AddSystem<engine::PhysicsWorld>(*world);
  }
  game::LevelMap& map() { return *game::LevelManager::Instance->selectedLevelMap; }
  std::string Timing() { return Text("Canvas/Hud/Timing"); }

  // A static box (trigger or solid) carrying the element under test.
  template <class T>
  T& MakeElement(engine::Vec2 at, engine::Vec2 size, bool trigger) {
    engine::GameObject& object = world->CreateObject("Element");
    object.SetPosition({at.x, at.y, 0});
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return object.AddComponent<T>();
  }
  // A dynamic ball; without gravity it stays where it is put.
  engine::GameObject& MakeBall(const std::string& tag, engine::Vec2 at, float gravity = 0) {
    engine::GameObject& object = world->CreateObject("Ball");
    object.SetTag(tag);
    object.SetPosition({at.x, at.y, 0});
    auto& body = object.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(gravity);
    object.AddComponent<engine::CircleCollider>().SetRadius(0.25f);
    return object;
  }
  static void Put(engine::GameObject& object, engine::Vec2 at) {
    object.SetPosition({at.x, at.y, 0});
  }

  // Runs `seconds` and returns the timing label's texts in the order they appeared (the text
  // before the run excluded).
  std::vector<std::string> LabelsDuring(double seconds) {
    std::vector<std::string> seen;
    std::string last = Timing();
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      driver->RunFrames(1);
      if (Timing() != last) seen.push_back(last = Timing());
    }
    return seen;
  }

  engine::PhysicsWorld* physics = nullptr;
};

using test_support::LogCapture;

}  // namespace elements_test
