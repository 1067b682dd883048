#pragma once
// The game's particle effects. Fireworks, star-collect and purchase effects live in pools
// that grow to the most ever out at once and never shrink, so play stops making objects
// after the first few events; the draw effects are one shared system per style, restarted at
// each call; a few fixed effects (win, target, level complete) are started and stopped by
// index.

#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/render/particle_system.h"

namespace game {

// A pooled firework: plays its own particles for half a second of scaled time, then hides
// and goes back to the manager's idle list. Deactivated early, it stops and stays out.
class FireWorkController : public engine::Component {
  ENGINE_COMPONENT(FireWorkController)
 public:
  static constexpr float kSeconds = 0.5f;

  static void Describe(engine::TypeBuilder<FireWorkController>& type) {
    type.Method("PlayFireWork", &FireWorkController::PlayFireWork);
  }

  void PlayFireWork();

 private:
  engine::Routine Run();
};

class EffectManager : public engine::Component {
  ENGINE_COMPONENT(EffectManager)
 public:
  static EffectManager* Instance;

  // Templates (inactive art objects that are copied).
  engine::Ref<engine::GameObject> fireworkPrefab;  // a particle system and a FireWorkController
  engine::Ref<engine::GameObject> fireWorkBuy;
  engine::Ref<engine::GameObject> fireWorkUnPark;
  engine::Ref<engine::GameObject> starM4Prefab;
  engine::Ref<engine::GameObject> gemWinGameEffect;  // kept for the art; nothing plays it
  // Parents of the copies; unset, the copies go under the manager's own object.
  engine::Ref<engine::GameObject> transListFireWork;
  engine::Ref<engine::GameObject> transListStarM4Effect;
  engine::Ref<engine::GameObject> transListBuy;
  engine::Ref<engine::GameObject> transListUnPark;
  // Stroke colour per pen number (the shop preview and the pen read it).
  std::vector<engine::Color32> colorDraw;
  // Idle pool entries (run time).
  std::vector<engine::Ref<FireWorkController>> listFireWork;
  std::vector<engine::Ref<engine::ParticleSystem>> listBuildingSmokes;
  std::vector<engine::Ref<engine::ParticleSystem>> listBuy;
  // Celebration copies; they stay listed while playing.
  std::vector<engine::Ref<engine::ParticleSystem>> listUnPark;
  // Fixed effects: 0 the win firework, 1 the target effect, 2 the level-complete effect.
  std::vector<engine::Ref<engine::ParticleSystem>> listParticle;
  // Draw effect per effect number, in the level and in the shop preview.
  std::vector<engine::Ref<engine::ParticleSystem>> listEffectDraws;
  std::vector<engine::Ref<engine::ParticleSystem>> listEffetDrawsPreview;

  static void Describe(engine::TypeBuilder<EffectManager>& type) {
    type.Field("fireWorkPar", &EffectManager::fireworkPrefab)
        .Field("fireWorkBuy", &EffectManager::fireWorkBuy)
        .Field("fireWorkUnPark", &EffectManager::fireWorkUnPark)
        .Field("starM4Effects", &EffectManager::starM4Prefab)
        .Field("gemWinGameEffect", &EffectManager::gemWinGameEffect)
        .Field("transListFireWork", &EffectManager::transListFireWork)
        .Field("transListStarM4Effect", &EffectManager::transListStarM4Effect)
        .Field("transListBuy", &EffectManager::transListBuy)
        .Field("transListUnPark", &EffectManager::transListUnPark)
        .Field("colorDraw", &EffectManager::colorDraw)
        .Field("listParticle", &EffectManager::listParticle)
        .Field("listEffectDraws", &EffectManager::listEffectDraws)
        .Field("listEffetDrawsPreview", &EffectManager::listEffetDrawsPreview)
        .Method("PlayWinGameFireWork", &EffectManager::PlayWinGameFireWork)
        .Method("HideWinGameFireWork", &EffectManager::HideWinGameFireWork)
        .Method("HideWinGameEffect", &EffectManager::HideWinGameEffect)
        .Method("HideTargetEffect", &EffectManager::HideTargetEffect)
        .Method("DisplayCompleteTut", &EffectManager::DisplayCompleteTut)
        .Method("HideCompleteTut", &EffectManager::HideCompleteTut)
        .Method("DisplayEffectTarget", &EffectManager::DisplayEffectTarget);
  }

  // The first manager becomes Instance and makes the pools' first copies; later ones stay
  // inert.
  void OnCreated() override;
  void OnDestroyed() override;
  void Init();

  void FireWorkAt(engine::Vec2 pos);
  // The star-collect effect placed at `at`, active; the caller tints and plays it. Null
  // without a template or when it has no particle system.
  engine::ParticleSystem* DisplayStarM4Effect(engine::GameObject& at);
  void HideBuildingSmoke(engine::ParticleSystem& effect);
  // Returns a handed-out star effect to its pool once it has played out (or was hidden), so
  // the caller that plays it need not outlive it.
  void HideBuildingSmokeWhenDone(engine::ParticleSystem& effect);
  engine::ParticleSystem* DisplayFireworkbuy();
  void HideFireworkbuy(engine::ParticleSystem& effect);
  void DisplayFireworkUnpark(engine::GameObject& at);

  void PlayWinGameFireWork();
  void HideWinGameFireWork();
  void HideWinGameEffect();
  void HideTargetEffect();
  void DisplayCompleteTut();
  void HideCompleteTut();

  // The selected style's draw effect at a point of the stroke being drawn.
  void DisplayDrawEffect(engine::Vec2 pos);
  // How many draw effects were asked for (the stroke checks when they fire).
  int drawEffectCount() const { return drawEffectCount_; }

  // The look does not follow the pen or mode; kept as the stroke's and shop's hooks.
  void DisplayEffectTarget() {}
  void ChangeColorDraw(int) {}
  void ChangeColorDrawLevel(engine::Color32) {}

  // Copies made so far (idle or out): each pool's peak.
  std::size_t fireworkPoolSize() const { return fireworksMade_; }
  std::size_t starEffectPoolSize() const { return starEffectsMade_; }
  std::size_t buyEffectPoolSize() const { return buyEffectsMade_; }

 private:
  engine::GameObject& ParentOr(const engine::Ref<engine::GameObject>& parent);
  engine::ParticleSystem* Fixed(std::size_t index, const char* what);
  FireWorkController* MakeFirework();
  engine::Routine DoHideWhenDone(engine::Ref<engine::ParticleSystem> effect);
  engine::ParticleSystem* MakeCopy(const engine::Ref<engine::GameObject>& prefab,
                                   const engine::Ref<engine::GameObject>& parent);

  std::size_t fireworksMade_ = 0;
  std::size_t starEffectsMade_ = 0;
  std::size_t buyEffectsMade_ = 0;
  int drawEffectCount_ = 0;
  std::array<bool, 3> warned_{};
};

}  // namespace game
