#pragma once
// Water and fill-the-pot: a tap pours pooled drops (tag "Water") from its pour point; the pot
// counts the drops inside its trigger area, wins the level when it holds enough, and after the
// tap has finished gives a grace period and a visible countdown before the level is lost. A
// killing area swallows stray drops (back into the pool) and loses the level when the pot
// itself falls in. Two helpers serve the liquid look.
//
//   ObjectPooler           reusable copies of a template; a copy is free while inactive
//   PlayFillPotController  the tap: Fill() pours numberOfMax drops, delayDrop seconds apart
//   CheckTriggerWater      the pot: percentage label, win when full, grace + countdown -> onLose
//   DangerZoneM3           swallows drops; the pot's "Wall" collider entering -> its onLose
//   LiquidManager          sends the drops' camera into the liquid composite's texture
//   LiquidGenarate         fills a container with copies of a liquid piece when it starts

#include <random>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/designer_event.h"
#include "engine/core/schema.h"
#include "engine/render/liquid_composite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"

namespace game {

namespace elements {
inline constexpr const char* kWaterTag = "Water";
inline constexpr const char* kWallTag = "Wall";
}  // namespace elements

class ObjectPooler : public engine::Component {
  ENGINE_COMPONENT(ObjectPooler)
 public:
  static constexpr int kInitialAmount = 5;

  engine::Ref<engine::GameObject> poolObjects;
  std::vector<engine::Ref<engine::GameObject>> listPools;
  engine::Ref<engine::GameObject> start;

  static void Describe(engine::TypeBuilder<ObjectPooler>& type) {
    type.Field("poolObjects", &ObjectPooler::poolObjects)
        .Field("listPools", &ObjectPooler::listPools)
        .Field("start", &ObjectPooler::start)
        .Method("DisableAllPool", &ObjectPooler::DisableAllPool);
  }

  // Makes the first copies, inactive, as children of the pooler.
  void OnCreated() override;
  // The first inactive pooled object in creation order; when every one is in use a new
  // inactive copy is made under the pooler. Null without a template.
  engine::GameObject* getPoolObject();
  // The same, with new copies made under `start` (the pooler when unset).
  engine::GameObject* getPoolObjectGame();
  void DisableAllPool();
  int poolAmount() const { return poolAmount_; }

 private:
  engine::GameObject* FreeOrNew(engine::GameObject& parent);
  int poolAmount_ = 0;
};

class CheckTriggerWater : public engine::Component {
  ENGINE_COMPONENT(CheckTriggerWater)
 public:
  engine::Ref<engine::Label> precentTmp;
  int numberOfWater = 1;
  int currentWater = 0;
  float timeCheck = 5;
  float timeShow = 3;
  engine::DesignerEvent onWin;  // kept for designers; the win goes straight to the level run
  engine::DesignerEvent onLose;

  static void Describe(engine::TypeBuilder<CheckTriggerWater>& type) {
    type.Field("precentTmp", &CheckTriggerWater::precentTmp)
        .Field("numberOfWater", &CheckTriggerWater::numberOfWater)
        .Field("currentWater", &CheckTriggerWater::currentWater)
        .Field("timeCheck", &CheckTriggerWater::timeCheck)
        .Field("timeShow", &CheckTriggerWater::timeShow)
        .Field("onWin", &CheckTriggerWater::onWin)
        .Field("onLose", &CheckTriggerWater::onLose)
        .Method("CountDown", &CheckTriggerWater::CountDown)
        .Method("OnFinish", &CheckTriggerWater::OnFinish);
  }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerLeave(engine::Collider& other) override;
  // The label, then the win check; a full pot also holds the grace period at its start.
  void OnUpdate() override;
  // Starts the grace period and the final countdown, once.
  void CountDown();
  // Declares the win, once: a firework at the pot and the level run's finish.
  void OnFinish();
  void RaiseLose() const;

  bool isCounting() const { return isCounting_; }
  float remainingGrace() const { return timee_; }

 private:
  engine::Routine DoCountDown();
  float timee_ = 0;
  bool isCounting_ = false;
  bool end_ = false;
};

class PlayFillPotController : public engine::Component {
  ENGINE_COMPONENT(PlayFillPotController)
 public:
  // The drops' pool; the tap's own pooler when unset.
  engine::Ref<ObjectPooler> waterPool;
  engine::Ref<engine::GameObject> start;  // pour point
  float delayDrop = 0.1f;
  bool isFill = false;
  std::vector<engine::Ref<engine::GameObject>> listCheck;
  engine::Ref<engine::SpriteRenderer> emoji;  // kept for designers
  int numberOfMax = 200;
  float range = 0;
  float force = 1;
  engine::DesignerEvent onEndFill;  // kept for designers; never raised
  engine::Ref<engine::GameObject> cup;
  std::vector<engine::Color32> listColor;
  engine::Vec2 dir;
  // Seeds the spread and colour draws, so a level pours the same way on every run.
  int seed = 1;

  static void Describe(engine::TypeBuilder<PlayFillPotController>& type) {
    type.Field("waterPool", &PlayFillPotController::waterPool)
        .Field("start", &PlayFillPotController::start)
        .Field("delayDrop", &PlayFillPotController::delayDrop)
        .Field("isFill", &PlayFillPotController::isFill)
        .Field("listCheck", &PlayFillPotController::listCheck)
        .Field("emoji", &PlayFillPotController::emoji)
        .Field("numberOfMax", &PlayFillPotController::numberOfMax)
        .Field("range", &PlayFillPotController::range)
        .Field("force", &PlayFillPotController::force)
        .Field("onEndFill", &PlayFillPotController::onEndFill)
        .Field("cup", &PlayFillPotController::cup)
        .Field("listColor", &PlayFillPotController::listColor)
        .Field("dir", &PlayFillPotController::dir)
        .Field("seed", &PlayFillPotController::seed)
        .Method("Fill", &PlayFillPotController::Fill)
        .Method("DropWater", &PlayFillPotController::DropWater);
  }

  void OnCreated() override;
  // Starts pouring; a second call is ignored.
  void Fill();
  // One drop from the pool at a random point of the pour line, pushed along the tap's down.
  void DropWater();

 private:
  engine::Routine DoFill();
  float Uniform(float lo, float hi);  // both ends included
  std::mt19937 random_;
};

class DangerZoneM3 : public engine::Component {
  ENGINE_COMPONENT(DangerZoneM3)
 public:
  static void Describe(engine::TypeBuilder<DangerZoneM3>&) {}
  void OnTriggerEnter(engine::Collider& other) override;
};

class LiquidManager : public engine::Component {
  ENGINE_COMPONENT(LiquidManager)
 public:
  engine::Ref<engine::LiquidComposite> _material;  // NOLINT: designer name
  engine::Ref<engine::Camera> _liquidCamera;       // NOLINT: designer name
  // Kept for designers; nothing reads them.
  engine::Ref<engine::Camera> bgCam;
  std::string myRenderTexture;
  bool ren = false;

  static void Describe(engine::TypeBuilder<LiquidManager>& type) {
    type.Field("_material", &LiquidManager::_material)
        .Field("_liquidCamera", &LiquidManager::_liquidCamera)
        .Field("bgCam", &LiquidManager::bgCam)
        .Field("myRenderTexture", &LiquidManager::myRenderTexture)
        .Field("ren", &LiquidManager::ren);
  }

  // Points the drops' camera at the composite's texture, so each frame the drops are drawn
  // off screen first and then laid over the scene as one body of liquid.
  void OnStart() override;
  void OnUpdate() override;
  void SetMaterialColor(engine::Color color);
};

class LiquidGenarate : public engine::Component {
  ENGINE_COMPONENT(LiquidGenarate)
 public:
  int _numLiquid = 10;                      // NOLINT: designer name
  float _width = 1;                         // NOLINT: designer name; not used
  float _height = 1;                        // NOLINT: designer name; not used
  engine::Ref<engine::GameObject> _prefab;  // NOLINT: designer name

  static void Describe(engine::TypeBuilder<LiquidGenarate>& type) {
    type.Field("_numLiquid", &LiquidGenarate::_numLiquid)
        .Field("_width", &LiquidGenarate::_width)
        .Field("_height", &LiquidGenarate::_height)
        .Field("_prefab", &LiquidGenarate::_prefab);
  }

  void OnStart() override;
};

}  // namespace game
