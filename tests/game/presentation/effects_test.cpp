/*
 * Drives pooled and fixed particle effects, end-of-level stars, the rolling IQ label and the
 * scrolling texture in a simulated scene, then checks the state they leave behind. Tests build
 * their own objects in the fixture's world, attach them through public fields and move time with
 * RunSeconds or RunFrames where timing matters. Prefab fields have to be set before Init, because
 * Init fills the pools from them. Sound checks read the volumes of recorded play events, so the
 * setup empties that record first.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/presentation/effect_manager.h"
#include "game/presentation/effects/effect_components.h"
#include "game/presentation/sound_manager.h"
#include "tests/game/game_scene_fixture.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using game::EffectManager;

class Effects : public game_test::GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    AddClips({"firework", "star"});
    // volAdd is added to an effect's volume; at 0 only the requested volume and the fixed 0.15
    // remain, which keeps the expected numbers exact.
    game::SoundManager::Instance->volAdd = 0;
    // Drops anything recorded during the setup, so volume lists hold only what the test itself
    // causes.
    sound->Clear();
  }

  EffectManager& fx() { return *EffectManager::Instance; }

  // An inactive particle template, the way the art ships them.
  GameObject& Template(const char* name, bool firework = false) {
    GameObject& prefab = world->CreateObject(name);
    // With playOnAwake off, activating a copy does not start it, so a later isPlaying check proves
    // that the manager did.
    auto& particles = prefab.AddComponent<ParticleSystem>();
    particles.playOnAwake = false;
    particles.looping = false;
    if (firework) prefab.AddComponent<game::FireWorkController>();
    prefab.SetActive(false);
    return prefab;
  }

  // Unlike Template, this leaves the object active: these effects are used in place by the manager
  // and not copied.
  ParticleSystem& Effect(const char* name) {
    auto& particles = world->CreateObject(name).AddComponent<ParticleSystem>();
    particles.playOnAwake = false;
    return particles;
  }
};

// listFireWork holds only idle fireworks, while fireworkPoolSize counts all that were made.
// FireWorkAt takes one out of the list or makes one when it is empty, and each goes back by itself
// about half a second later.
TEST_F(Effects, FireworksGrowToThePeakReturnThemselvesAndAreReused) {
  fx().fireworkPrefab = &Template("Firework", true);
  fx().Init();
  ASSERT_EQ(fx().listFireWork.size(), 4u);
  for (const auto& idle : fx().listFireWork) EXPECT_FALSE(idle->gameObject().activeSelf());

  // Five requests with no time passing meet four idle fireworks, so the pool has to grow by
  // exactly one.
  for (int i = 0; i < 5; ++i) fx().FireWorkAt({float(i), 2});
  EXPECT_TRUE(fx().listFireWork.empty());
  EXPECT_EQ(fx().fireworkPoolSize(), 5u) << "the fifth while four are out is a new one";
  RunSeconds(0.4);
  EXPECT_TRUE(fx().listFireWork.empty()) << "still out before half a second";
  RunSeconds(0.2);
  ASSERT_EQ(fx().listFireWork.size(), 5u);
  for (const auto& idle : fx().listFireWork) EXPECT_FALSE(idle->gameObject().activeSelf());

  // The object is inactive while the component is added, so the prefab is already in place when
  // activation happens. Having no children then shows that the second manager built no pool.
  GameObject& second = world->CreateObject("SecondManager");
  second.SetActive(false);
  second.AddComponent<EffectManager>().fireworkPrefab = fx().fireworkPrefab;
  second.SetActive(true);
  EXPECT_NE(EffectManager::Instance, second.GetComponent<EffectManager>());
  EXPECT_EQ(second.childCount(), 0u) << "a later manager stays inert";

  fx().FireWorkAt({7, 8});
  EXPECT_EQ(fx().fireworkPoolSize(), 5u) << "reused, not made";
  ASSERT_EQ(fx().listFireWork.size(), 4u);
  // A firework in use is no longer in the list, so it is looked up in the world; the four idle
  // ones and the template are inactive and are skipped.
  game::FireWorkController* out = nullptr;
  for (auto* firework : world->FindComponents<game::FireWorkController>()) {
    if (firework->gameObject().activeSelf()) out = firework;
  }
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->gameObject().position(), (engine::Vec3{7, 8, 0}));
  EXPECT_TRUE(out->gameObject().GetComponent<ParticleSystem>()->isPlaying());

  // One second is twice the usual return time, so a list still at 4 means the return was dropped
  // and not merely late.
  out->gameObject().SetActive(false);
  RunSeconds(1);
  EXPECT_EQ(fx().listFireWork.size(), 4u) << "deactivated early, it never comes back";
}

// Runs two pools through one script: show three with two idle, hide them all, then show one more.
// The first request after that must reuse an entry, leaving the number made at 3.
TEST_F(Effects, StarAndPurchasePoolsHandOutTheFirstIdleAndGrowToThePeak) {
  GameObject& at = world->CreateObject("Target");
  at.SetPosition({3, -1, 0});
  struct Case {
    const char* name;
    std::function<ParticleSystem*()> display;
    std::function<void(ParticleSystem&)> hide;
    std::function<std::size_t()> idle;
    std::function<std::size_t()> made;
  };
  // The lambdas look up the manager only when called, so this table can be built before the
  // prefabs are set and Init has run.
  const Case cases[] = {
      {"star", [&] { return fx().DisplayStarM4Effect(at); },
       [&](ParticleSystem& ps) { fx().HideBuildingSmoke(ps); },
       [&] { return fx().listBuildingSmokes.size(); }, [&] { return fx().starEffectPoolSize(); }},
      {"purchase", [&] { return fx().DisplayFireworkbuy(); },
       [&](ParticleSystem& ps) { fx().HideFireworkbuy(ps); }, [&] { return fx().listBuy.size(); },
       [&] { return fx().buyEffectPoolSize(); }},
  };
  fx().starM4Prefab = &Template("Star");
  fx().fireWorkBuy = &Template("Buy");
  fx().Init();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.idle(), 2u);
    std::vector<ParticleSystem*> out;
    for (int i = 0; i < 3; ++i) out.push_back(c.display());
    for (ParticleSystem* ps : out) {
      ASSERT_NE(ps, nullptr);
      EXPECT_TRUE(ps->gameObject().activeSelf());
    }
    EXPECT_EQ(c.idle(), 0u);
    EXPECT_EQ(c.made(), 3u) << "the third while two are out is a new one";
    EXPECT_NE(out[0], out[1]);
    // The idle list is empty here, so hiding in hand-out order puts out[0] at its front; the next
    // display check depends on that order.
    for (ParticleSystem* ps : out) c.hide(*ps);
    EXPECT_EQ(c.idle(), 3u);
    EXPECT_FALSE(out[0]->gameObject().activeSelf());
    EXPECT_EQ(c.display(), out[0]) << "the first idle one is taken";
    EXPECT_EQ(c.made(), 3u);
  }
  ParticleSystem* star = fx().DisplayStarM4Effect(at);
  EXPECT_EQ(star->gameObject().position(), at.position());
}

// Entries stay in listUnPark while in use, and isPlaying marks them as busy. The list goes from 1
// to 2 when the second call finds the only entry playing, and stays at 2 once both are stopped.
TEST_F(Effects, CelebrationAddsACopyOnlyWhenAllArePlaying) {
  fx().fireWorkUnPark = &Template("UnPark");
  fx().Init();
  ASSERT_EQ(fx().listUnPark.size(), 1u);
  GameObject& at = world->CreateObject("Car");
  at.SetPosition({1, 1, 0});
  fx().DisplayFireworkUnpark(at);
  fx().DisplayFireworkUnpark(at);
  ASSERT_EQ(fx().listUnPark.size(), 2u) << "the first was still playing";
  for (const auto& entry : fx().listUnPark) {
    EXPECT_TRUE(entry->isPlaying());
    EXPECT_EQ(entry->gameObject().position(), at.position());
    entry->Stop();
  }
  fx().DisplayFireworkUnpark(at);
  EXPECT_EQ(fx().listUnPark.size(), 2u);
}

TEST_F(Effects, FixedEffectsStartAndStopTheirEntry) {
  ParticleSystem* fixed[] = {&Effect("Win"), &Effect("Target"), &Effect("Complete")};
  for (ParticleSystem* ps : fixed) fx().listParticle.emplace_back(ps);
  // The member pointer also identifies the operation when the starting state is chosen below.
  // particlesLeft tells a stop that lets live particles finish from one that removes them as well.
  struct Case {
    const char* op;
    void (EffectManager::*call)();
    int entry;
    bool active, playing, particlesLeft;
  };
  // The hiding calls differ: HideWinGameFireWork switches the object off but leaves the system
  // playing, HideWinGameEffect stops it and keeps its live particles, and HideTargetEffect and
  // HideCompleteTut stop and clear it.
  for (const Case c : {
           Case{"PlayWinGameFireWork", &EffectManager::PlayWinGameFireWork, 0, true, true, true},
           Case{"HideWinGameFireWork", &EffectManager::HideWinGameFireWork, 0, false, true, true},
           Case{"HideWinGameEffect", &EffectManager::HideWinGameEffect, 0, true, false, true},
           Case{"HideTargetEffect", &EffectManager::HideTargetEffect, 1, true, false, false},
           Case{"DisplayCompleteTut", &EffectManager::DisplayCompleteTut, 2, true, true, true},
           Case{"HideCompleteTut", &EffectManager::HideCompleteTut, 2, true, false, false},
       }) {
    SCOPED_TRACE(c.op);
    for (ParticleSystem* ps : fixed) {
      // Entries start in a state the operation must change: stopped before the two calls that
      // start an effect, playing before those that hide one. A call that did nothing would
      // therefore fail.
      ps->gameObject().SetActive(c.call != &EffectManager::PlayWinGameFireWork);
      ps->Clear();
      if (c.call != &EffectManager::PlayWinGameFireWork &&
          c.call != &EffectManager::DisplayCompleteTut)
        ps->Play();
      else
        ps->Stop();
      // Emitting after Clear gives each entry known particles, so an empty list afterwards can
      // only come from the operation.
      ps->Emit(3);
    }
    (fx().*c.call)();
    for (int i = 0; i < 3; ++i) {
      ParticleSystem& ps = *fixed[i];
      const bool touched = i == c.entry;
      EXPECT_EQ(ps.gameObject().activeSelf(), touched ? c.active : ps.gameObject().activeSelf());
      if (!touched) continue;
      EXPECT_EQ(ps.isPlaying(), c.playing) << i;
      EXPECT_EQ(!ps.particles().empty(), c.particlesLeft) << i;
    }
  }
  // Over all six operations the firework clip sounds once, at the requested 0.3 plus the fixed
  // 0.15.
  EXPECT_EQ(EffectVolumes("firework"), (std::vector<float>{0.3f + 0.15f}));
}

TEST_F(Effects, DrawEffectOfTheSelectedStyleRestartsAtThePoint) {
  ParticleSystem* styles[] = {&Effect("Ink"), &Effect("Sparks"), &Effect("Hearts")};
  for (ParticleSystem* ps : styles) fx().listEffectDraws.emplace_back(ps);
  for (int style = 0; style < 3; ++style) {
    SCOPED_TRACE(style);
    // Stops the style started in the previous round, so whichever one plays after the call was
    // started by that call.
    for (ParticleSystem* ps : styles) ps->Stop();
    run().currentEffect = style;
    const int before = fx().drawEffectCount();
    fx().DisplayDrawEffect({float(style), 4});
    EXPECT_EQ(fx().drawEffectCount(), before + 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(styles[i]->isPlaying(), i == style) << i;
    EXPECT_EQ(styles[style]->gameObject().position(), (engine::Vec3{float(style), 4, 0}));
  }
}

// The stars form a chain through next, and each opens its successor only while the result has that
// many stars. With gameStar 2, star 0 opens star 1, but star 1 leaves star 2 hidden.
TEST_F(Effects, EndStarsShowTheNextWhileTheResultHasItAndSoundRising) {
  struct Case {
    int stars;
    std::vector<bool> shown;
  };
  for (const Case& c :
       {Case{1, {true, false, false}}, Case{2, {true, true, false}}, Case{3, {true, true, true}}}) {
    SCOPED_TRACE(c.stars);
    sound->Clear();
    run().gameStar = c.stars;
    std::vector<game::StarEndGame*> stars;
    for (int id = 0; id < 3; ++id) {
      GameObject& object = world->CreateObject("Star" + std::to_string(id));
      auto& star = object.AddComponent<game::StarEndGame>();
      star.id = id;
      star.fadedStar = &world->CreateObject("Faded", &object);
      if (!stars.empty()) stars.back()->next = &star;
      stars.push_back(&star);
      object.SetActive(id == 0);
    }
    // What each star's appear animation does once its object shows.
    for (game::StarEndGame* star : stars) {
      // Stars are visited in id order, so one opened by its predecessor is already active when the
      // loop reaches it; a single pass is enough for the whole chain.
      if (!star->gameObject().activeSelf()) continue;
      star->DisableFadeStar();
      star->Sound();
      star->ActiveNextStar();
      EXPECT_FALSE(star->fadedStar->activeSelf());
    }
    std::vector<bool> shown;
    for (game::StarEndGame* star : stars) shown.push_back(star->gameObject().activeSelf());
    EXPECT_EQ(shown, c.shown);
    const std::vector<float> volumes = EffectVolumes("star");
    ASSERT_EQ(volumes.size(), std::size_t(c.stars));
    for (std::size_t i = 1; i < volumes.size(); ++i) {
      EXPECT_NEAR(volumes[i] - volumes[i - 1], 0.1f, 1e-5);
    }
    for (game::StarEndGame* star : stars) world->DestroyImmediate(star->gameObject());
  }
}

TEST_F(Effects, IQRollsBetweenThePreviousAndTheNewValueUntilStopped) {
  game::GameStore().SetFloat(game::keys::kPrevIQ, 85);
  game::GameStore().SetFloat(game::keys::kIQ, 90.25f);
  GameObject& object = world->CreateObject("IQ");
  auto& label = object.AddComponent<engine::Label>();
  auto& iq = object.AddComponent<game::IQAnim>();
  iq.iqTmp = &label;
  iq.delay = 0.1f;
  iq.Count();
  iq.Count();
  EXPECT_EQ(iq.runningRoutineCount(), 1u) << "a second Count is ignored while rolling";
  std::vector<std::string> rolled;
  for (int i = 0; i < 8; ++i) {
    // rfind with position 0 tests for a prefix. It is asserted first because the next line skips
    // those four characters and stof would throw on text that is not a number.
    ASSERT_EQ(label.text.rfind("IQ: ", 0), 0u) << label.text;
    const float value = std::stof(label.text.substr(4));
    EXPECT_GE(value, 85);
    EXPECT_LE(value, 90.25f);
    // Stores only changes between neighbouring samples, so a label that stood still would leave a
    // single entry.
    if (rolled.empty() || rolled.back() != label.text) rolled.push_back(label.text);
    RunSeconds(0.1);
  }
  EXPECT_GT(rolled.size(), 2u) << "the number rolls";
  iq.StopCount();
  RunSeconds(0.3);
  // 90.25 is exact in binary and lies halfway between two one-decimal values; the tie goes to the
  // even digit, giving 90.2.
  EXPECT_EQ(label.text, "IQ: 90.2");
  EXPECT_EQ(iq.runningRoutineCount(), 0u);
}

// Without looping, x climbs from about 1 and stays below 1.5 for 45 frames. With looping it swings
// around 1, and 45 frames are enough to reach both ends, near 0.9 and 1.1.
TEST_F(Effects, ScrollTextureDriftsOrPingPongs) {
  struct Case {
    bool loop;
    float low, high;
  };
  for (const Case c : {Case{false, 1.0f, 1.5f}, Case{true, 0.889f, 1.111f}}) {
    SCOPED_TRACE(c.loop);
    GameObject& object = world->CreateObject("Scroll");
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    auto& scroll = object.AddComponent<game::ScrollTexture>();
    scroll.isLoop = c.loop;
    std::vector<float> offsets;
    for (int frame = 0; frame < 45; ++frame) {
      driver->RunFrames(1);
      const engine::Vec2 offset = sprite.material.GetVector("_Offset");
      EXPECT_EQ(offset.y, 1);
      EXPECT_GE(offset.x, c.low);
      EXPECT_LE(offset.x, c.high);
      offsets.push_back(offset.x);
    }
    if (c.loop) {
      EXPECT_LT(offsets[0], 1) << "going down first";
      EXPECT_NEAR(*std::min_element(offsets.begin(), offsets.end()), 0.9f, 0.011f);
      EXPECT_NEAR(*std::max_element(offsets.begin(), offsets.end()), 1.1f, 0.011f);
    } else {
      // Samples 0 and 10 are ten frames apart, so the difference is 10 times 0.01.
      EXPECT_NEAR(offsets[10] - offsets[0], 0.1f, 1e-4) << "+0.01 a frame";
    }
    world->DestroyImmediate(object);
  }
}

}  // namespace
