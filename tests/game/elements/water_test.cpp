#include "game/elements/water.h"

#include <cmath>
#include <filesystem>

#include "engine/render/art.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "game/elements/contact_checks.h"
#include "tests/game/elements/elements_fixture.h"

namespace {

using elements_test::ElementScene;
using elements_test::kAway;
using game::GameMode;
using Labels = std::vector<std::string>;

constexpr engine::Vec2 kTap{0, 3};
constexpr engine::Vec2 kPot{0, 0};

// A tap over a pot: drops fall through the pot's 4 x 2 trigger area onto a floor inside it.
class Water : public ElementScene {
 protected:
  void SetUp() override {
    ElementScene::SetUp();
    ASSERT_TRUE(Play(1, GameMode::HitBadMan));
  }

  game::CheckTriggerWater& MakePot(int needed) {
    engine::GameObject& floor = world->CreateObject("Floor");
    floor.SetPosition({kPot.x, kPot.y - 1.25f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({6, 0.5f});
    pot = &MakeElement<game::CheckTriggerWater>(kPot, {4, 2}, true);
    pot->gameObject().SetTag(game::elements::kWallTag);
    pot->numberOfWater = needed;
    pot->precentTmp = &world->CreateObject("Percent").AddComponent<engine::Label>();
    pot->onLose.AddListener([this] { ++losses; });
    return *pot;
  }

  // The tap is built inactive so the pool sees its template when it is created.
  game::PlayFillPotController& MakeTap(int drops, float dropGravity) {
    engine::GameObject& drop = world->CreateObject("Drop");
    drop.SetActive(false);
    drop.SetTag(game::elements::kWaterTag);
    drop.AddComponent<engine::Rigidbody>().SetGravityScale(dropGravity);
    drop.AddComponent<engine::CircleCollider>().SetRadius(0.15f);
    drop.AddComponent<engine::SpriteRenderer>();

    engine::GameObject& tapObject = world->CreateObject("Tap");
    tapObject.SetActive(false);
    tapObject.SetPosition({kTap.x, kTap.y, 0});
    engine::GameObject& pour = world->CreateObject("Pour", &tapObject);
    auto& pool = tapObject.AddComponent<game::ObjectPooler>();
    pool.poolObjects = &drop;
    pool.start = &pour;
    tap = &tapObject.AddComponent<game::PlayFillPotController>();
    tap->start = &pour;
    tap->numberOfMax = drops;
    tap->range = 0.5f;
    tap->cup = pot ? &pot->gameObject() : nullptr;
    tap->listColor = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 255},
                      {1, 2, 3, 255},   {4, 5, 6, 255},   {7, 8, 9, 255}};
    tapObject.SetActive(true);
    return *tap;
  }

  game::ObjectPooler& pool() { return *tap->gameObject().GetComponent<game::ObjectPooler>(); }
  std::string Percent() { return Text("Percent"); }
  bool won() {
    return run().attempt == game::AttemptState::Won || run().lastResult == game::LevelResult::Win;
  }

  game::CheckTriggerWater* pot = nullptr;
  game::PlayFillPotController* tap = nullptr;
  int losses = 0;
};

TEST_F(Water, PotFullWinsWhileTheTapStillPours) {
  game::EffectManager::Instance->fireworkPrefab = &world->CreateObject("Firework");
  MakePot(3);
  pot->gameObject().SetPosition({0.5f, 0, 0});
  MakeTap(40, 1).Fill();
  ASSERT_TRUE(driver->RunUntil([&] { return won(); }, 300));
  EXPECT_EQ(Percent(), "100%");
  EXPECT_LT(tap->listCheck.size(), 40u);
  EXPECT_FALSE(pot->isCounting());
  const engine::Vec3 firework = game::EffectManager::Instance->gameObject().GetChild(0).position();
  EXPECT_NEAR(firework.x, 0.5f, 1e-4f);
  EXPECT_NEAR(firework.y, 0, 1e-4f);
  RunSeconds(1);  // the count freezes once the level is done
  EXPECT_EQ(Percent(), "100%");
  EXPECT_EQ(losses, 0);
}

struct GraceCase {
  const char* name;
  double extraDropAt;  // seconds after the last drop; < 0: none
  bool wins;
  Labels countdown;  // labels seen until the end
};

const GraceCase kGraceCases[] = {
    {"no further drop", -1, false, {"3", "2", "1", "0"}},
    {"a drop during the grace period", 2.0, true, {}},
    // The countdown runs on to its end; being full by then, the pot does not lose.
    {"a drop during the countdown", 6.5, true, {"3", "2", "1", "0"}},
};

TEST_F(Water, AfterTheLastDropGraceThenCountdownThenLoss) {
  for (const GraceCase& c : kGraceCases) {
    SCOPED_TRACE(c.name);
    RunSeconds(2);  // a win's flow is through before the next attempt
    ASSERT_TRUE(Play(1, GameMode::HitBadMan));
    MakePot(3);
    MakeTap(2, 1).Fill();
    RunSeconds(0.25);  // both drops are out; the pot starts its grace period
    ASSERT_TRUE(pot->isCounting());
    RunSeconds(1);
    EXPECT_EQ(Percent(), "66.6%");

    Labels seen;
    double elapsed = 1.25;
    auto runTo = [&](double at) {
      for (const auto& label : LabelsDuring(at - elapsed)) seen.push_back(label);
      elapsed = at;
    };
    if (c.extraDropAt >= 0) {
      runTo(c.extraDropAt);
      MakeBall(game::elements::kWaterTag, kPot);
    }
    runTo(9.5);
    EXPECT_EQ(seen, c.countdown);
    EXPECT_EQ(won(), c.wins);
    EXPECT_EQ(losses, c.wins ? 0 : 1);

    world->DestroyImmediate(*Find("Tap"));
    world->DestroyImmediate(*Find("Drop"));
    for (const char* name : {"Element", "Floor", "Percent", "Ball"}) {
      if (auto* object = Find(name)) world->DestroyImmediate(*object);
    }
    pot = nullptr;
    losses = 0;
    if (won()) {
      RunSeconds(2);  // a win freezes the level for a moment before the next start
      ASSERT_TRUE(Play(1, GameMode::HitBadMan));
    }
    game::elements::SetTimingLabel("");
  }
}

TEST_F(Water, ADropLeavingLowersThePercentage) {
  MakePot(4);
  engine::GameObject& first = MakeBall(game::elements::kWaterTag, {-1, 0});
  engine::GameObject& second = MakeBall(game::elements::kWaterTag, {1, 0});
  driver->RunFrames(3);
  EXPECT_EQ(Percent(), "50%");
  Put(first, kAway);  // rolls out
  driver->RunFrames(3);
  EXPECT_EQ(Percent(), "25%");
  second.SetActive(false);  // swallowed, back in its pool
  driver->RunFrames(3);
  EXPECT_EQ(Percent(), "0%");
  EXPECT_EQ(pot->currentWater, 0);
}

TEST_F(Water, PotInAHazardLoses) {
  struct Case {
    const char* name;
    bool killingArea;  // a DangerZoneM3 swallowing the pot, or a "DangerZone" body touching it
  };
  for (const Case c : {Case{"killing area", true}, Case{"hazard body", false}}) {
    SCOPED_TRACE(c.name);
    MakePot(3);
    if (c.killingArea) {
      auto& walls = pot->gameObject().AddComponent<engine::Rigidbody>();
      walls.SetGravityScale(0);
      auto& area = MakeElement<game::DangerZoneM3>({10, 0}, {6, 6}, true);
      driver->RunFrames(2);
      Put(pot->gameObject(), area.gameObject().position().xy());
    } else {
      MakeBall(game::elements::kDangerZoneTag, kPot);
    }
    driver->RunFrames(3);
    EXPECT_GE(losses, 1);
    for (const char* name : {"Element", "Element", "Floor", "Percent", "Ball"}) {
      if (auto* object = Find(name)) world->DestroyImmediate(*object);
    }
    pot = nullptr;
    losses = 0;
  }
}

TEST_F(Water, DropsComeFromThePoolAndSwallowedOnesAreReused) {
  struct Case {
    const char* name;
    float gravity;  // 0: every drop stays in the air
    std::size_t poolSize;
  };
  for (const Case c : {Case{"swallowed drops", 1, 5}, Case{"drops in the air", 0, 8}}) {
    SCOPED_TRACE(c.name);
    auto& area = MakeElement<game::DangerZoneM3>({0, kTap.y - 1.5f}, {8, 1}, true);
    game::PlayFillPotController& filler = MakeTap(c.gravity > 0 ? 20 : 8, c.gravity);
    EXPECT_EQ(pool().listPools.size(), 5u);
    EXPECT_EQ(pool().poolAmount(), 5);
    filler.Fill();
    filler.Fill();  // a second press does not pour again
    RunSeconds(3);
    EXPECT_EQ(filler.listCheck.size(), static_cast<std::size_t>(filler.numberOfMax));
    EXPECT_EQ(pool().listPools.size(), c.poolSize);
    for (std::size_t i = 0; i < pool().listPools.size(); ++i) {
      const engine::GameObject* parent = pool().listPools[i]->parent();
      EXPECT_EQ(parent, i < 5 ? &filler.gameObject() : filler.start.get()) << i;
    }
    // Every drop comes out on the pour line under the tap, pushed along the tap's down.
    EXPECT_NEAR(filler.dir.x, 0, 1e-5f);
    EXPECT_NEAR(filler.dir.y, -1, 1e-5f);
    world->DestroyImmediate(area.gameObject());
    world->DestroyImmediate(*Find("Tap"));
    world->DestroyImmediate(*Find("Drop"));
  }
}

TEST_F(Water, DropsSpawnOnTheTapsRotatedPourLine) {
  game::PlayFillPotController& filler = MakeTap(1, 0);
  filler.gameObject().SetRotation(90);  // pour line vertical, the push along +x
  for (int i = 0; i < 30; ++i) {
    filler.DropWater();
    const engine::Vec2 at = filler.listCheck.back()->position().xy();
    EXPECT_NEAR(at.x, kTap.x, 1e-4f);
    EXPECT_LE(std::abs(at.y - kTap.y), filler.range + 1e-4f);
    filler.listCheck.back()->SetActive(false);
  }
  EXPECT_NEAR(filler.dir.x, 1, 1e-5f);
  EXPECT_NEAR(filler.dir.y, 0, 1e-5f);
}

}  // namespace

TEST_F(Water, LiquidLookSendsTheDropCameraIntoTheCompositeAndFillsContainers) {
  engine::GameObject& look = world->CreateObject("Look");
  look.SetActive(false);
  auto& composite = look.AddComponent<engine::LiquidComposite>();
  composite.liquidTexture = "Drops";
  auto& camera = world->CreateObject("LiquidCamera").AddComponent<engine::Camera>();
  auto& manager = look.AddComponent<game::LiquidManager>();
  manager._material = &composite;
  manager._liquidCamera = &camera;

  engine::GameObject& piece = world->CreateObject("Piece");
  piece.SetPosition({5, 5, 0});
  engine::GameObject& container = world->CreateObject("Container");
  container.SetActive(false);
  container.SetPosition({1, 2, 0});
  auto& fill = container.AddComponent<game::LiquidGenarate>();
  fill._prefab = &piece;
  fill._numLiquid = 4;

  look.SetActive(true);
  container.SetActive(true);
  driver->RunFrames(1);
  auto* target = camera.gameObject().GetComponent<engine::CameraTarget>();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->renderTexture, "Drops");
  EXPECT_EQ(camera.backgroundColor.a, 0);
  manager.SetMaterialColor({1, 0, 0, 1});
  EXPECT_EQ(composite.color.r, 1);
  EXPECT_EQ(composite.color.g, 0);

  ASSERT_EQ(container.childCount(), 4u);
  for (const auto& copy : container.children()) {
    EXPECT_EQ(copy->position().x, 1);
    EXPECT_EQ(copy->position().y, 2);
  }
}

// The same elements loaded from a level file: references point into the attempt's copy, the
// pool's drops live there too, and the pot's loss goes through the level map.
class WaterLevel : public ElementScene {
 protected:
  void SetUp() override {
    ElementScene::SetUp();
    world->resources().SetRoot(std::filesystem::path(PROJECT_SOURCE_DIR) /
                               "tests/game/elements/data/water");
  }
};

TEST_F(WaterLevel, EnoughDropsWinOtherwiseTheMapLoses) {
  struct Case {
    int drops;
    bool wins;
  };
  for (const Case c : {Case{30, true}, Case{4, false}}) {
    SCOPED_TRACE(c.drops);
    RunSeconds(2);  // a win freezes the level for a moment before the next start
    ASSERT_TRUE(Play(1, GameMode::HitBadMan)) << game::LevelManager::Instance->lastError();
    auto* tap = map().content->Find("Tap")->GetComponent<game::PlayFillPotController>();
    ASSERT_NE(tap, nullptr);
    ASSERT_NE(tap->cup, nullptr);
    EXPECT_TRUE(tap->cup->IsDescendantOf(*map().content));
    tap->numberOfMax = c.drops;
    tap->Fill();
    ASSERT_TRUE(driver->RunUntil([&] { return run().isLevelDone || map().isFinished; }, 900));
    // Both endings go through the map; a win is the run's as well.
    EXPECT_TRUE(map().isFinished);
    EXPECT_EQ(run().attempt == game::AttemptState::Won, c.wins);
    for (const auto& drop : tap->gameObject().GetComponent<game::ObjectPooler>()->listPools) {
      EXPECT_TRUE(drop->IsDescendantOf(*map().content));
    }
  }
}

// CandyRush level 3 as it ships, poured down a slide where its recorded solution lays one:
// every drop of the full tap ends inside the cup the player sees, and the pot fills.
class ShippedPot : public ElementScene {
 protected:
  void SetUp() override {
    ElementScene::SetUp();
    world->resources().SetRoot(assets);
  }
  const std::filesystem::path assets = std::filesystem::path(PROJECT_SOURCE_DIR) / "assets";
};

TEST_F(ShippedPot, AFullTapEndsInsideTheDrawnCupAndFillsThePot) {
  ASSERT_TRUE(Play(3, GameMode::CandyRush)) << game::LevelManager::Instance->lastError();
  engine::GameObject* cup = map().content->Find("Static/Pot");
  engine::GameObject* tapObject = map().content->Find("Static/Tap");
  ASSERT_NE(cup, nullptr);
  ASSERT_NE(tapObject, nullptr);
  auto& pot = *cup->GetComponent<game::CheckTriggerWater>();
  auto& tap = *tapObject->GetComponent<game::PlayFillPotController>();

  // Along the line where the level's recorded slide comes to rest (on the peg under the tap,
  // over the pot's rim), reaching further up so no drop bounces off behind it.
  const engine::Vec2 slideTop{-4.6f, 2.5f};
  const engine::Vec2 slideEnd{1.9f, 0.4f};
  engine::GameObject& slide = world->CreateObject("Slide");
  slide.SetPosition({(slideTop.x + slideEnd.x) / 2, (slideTop.y + slideEnd.y) / 2, 0});
  const engine::Vec2 along{slideEnd.x - slideTop.x, slideEnd.y - slideTop.y};
  slide.SetRotation(std::atan2(along.y, along.x) * 57.29578f);
  slide.AddComponent<engine::BoxCollider>().SetSize({std::hypot(along.x, along.y), 0.18f});

  // The level is won with fewer; wanting the whole tap keeps it in play until the last drop.
  pot.numberOfWater = tap.numberOfMax;
  tap.Fill();
  const auto poured = static_cast<std::size_t>(tap.numberOfMax);
  ASSERT_TRUE(driver->RunUntil([&] { return run().isLevelDone; }, 900)) << pot.currentWater;
  EXPECT_EQ(pot.currentWater, pot.numberOfWater);
  // The cup as drawn: its art's pivot decides where the picture sits on the pot.
  const auto& sprite = *cup->GetComponent<engine::SpriteRenderer>();
  engine::ArtLibrary art(assets / "art");
  const engine::Vec2 pivot = art.Info(sprite.sprite).pivot;
  const engine::Vec2 at = cup->position().xy();
  const engine::Vec2 low{at.x - pivot.x * sprite.size.x, at.y - pivot.y * sprite.size.y};
  const auto& drops = tapObject->GetComponent<game::ObjectPooler>()->listPools;
  EXPECT_EQ(drops.size(), poured) << "a drop was lost and its body reused";
  for (std::size_t i = 0; i < drops.size(); ++i) {
    const engine::Vec2 drop = drops[i]->position().xy();
    EXPECT_TRUE(drops[i]->activeSelf()) << i;
    EXPECT_TRUE(drop.x > low.x && drop.x < low.x + sprite.size.x && drop.y > low.y &&
                drop.y < low.y + sprite.size.y)
        << "drop " << i << " at " << drop.x << ", " << drop.y;
  }
}
