#pragma once
// Small presentation pieces that designers drive from animation and button events: a show /
// hide switch, a button sprite switcher, the end-of-level star chain, the rolling IQ number
// and a scrolling texture.

#include <array>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace game {

class EffectObject : public engine::Component {
  ENGINE_COMPONENT(EffectObject)
 public:
  engine::Ref<engine::GameObject> obj;

  static void Describe(engine::TypeBuilder<EffectObject>& type) {
    type.Field("obj", &EffectObject::obj)
        .Method("EnableObj", &EffectObject::EnableObj)
        .Method("DisableObj", &EffectObject::DisableObj)
        .Method("HideObject", &EffectObject::HideObject);
  }

  void EnableObj();
  void DisableObj();
  void HideObject();
};

class ButtonAnimController : public engine::Component {
  ENGINE_COMPONENT(ButtonAnimController)
 public:
  engine::Ref<engine::Image> img;
  std::vector<std::string> listSprite;

  static void Describe(engine::TypeBuilder<ButtonAnimController>& type) {
    type.Field("img", &ButtonAnimController::img)
        .Field("listSprite", &ButtonAnimController::listSprite)
        .Method("ChangeSprite", &ButtonAnimController::ChangeSprite);
  }

  // An index outside the list leaves the image as it is.
  void ChangeSprite(int i);
};

// One star of the end-of-level result; its appear animation calls these in turn, and each
// star shows the next one only while the result has that many stars.
class StarEndGame : public engine::Component {
  ENGINE_COMPONENT(StarEndGame)
 public:
  int id = 0;
  engine::Ref<StarEndGame> next;
  engine::Ref<engine::ParticleSystem> effect;
  engine::Ref<engine::GameObject> fadedStar;

  static void Describe(engine::TypeBuilder<StarEndGame>& type) {
    type.Field("id", &StarEndGame::id)
        .Field("next", &StarEndGame::next)
        .Field("effect", &StarEndGame::effect)
        .Field("fadedStar", &StarEndGame::fadedStar)
        .Method("DisableFadeStar", &StarEndGame::DisableFadeStar)
        .Method("Sound", &StarEndGame::Sound)
        .Method("ActiveNextStar", &StarEndGame::ActiveNextStar)
        .Method("ActiveEffect", &StarEndGame::ActiveEffect);
  }

  void DisableFadeStar();
  // Rising with the star's place: 0.3, 0.4, 0.5.
  void Sound();
  void ActiveNextStar();
  void ActiveEffect();
};

// Rolls random IQ values between the previous and the current IQ until stopped, then shows
// the current one.
class IQAnim : public engine::Component {
  ENGINE_COMPONENT(IQAnim)
 public:
  engine::Ref<engine::Label> iqTmp;
  engine::Ref<engine::Animator> anim;  // kept for the art
  float timeAnim = 0;                  // kept for the art
  float delay = 0.05f;

  static void Describe(engine::TypeBuilder<IQAnim>& type) {
    type.Field("iqTmp", &IQAnim::iqTmp)
        .Field("anim", &IQAnim::anim)
        .Field("timeAnim", &IQAnim::timeAnim)
        .Field("delay", &IQAnim::delay)
        .Method("Count", &IQAnim::Count)
        .Method("StopCount", &IQAnim::StopCount)
        .Method("Effect", &IQAnim::Effect);
  }

  // A panel hidden mid-roll stops the roll; shown again, it can count anew.
  void OnDisabled() override { run_ = false; }
  void Count();
  void StopCount();
  void Effect() {}
  bool running() const { return run_; }

 private:
  engine::Routine Roll();
  void Show(float iq);
  bool run_ = false;
  // Seeded so headless runs roll the same numbers.
  std::minstd_rand random_{7};
};

// Scrolls its sprite's art through the material's "_Offset": a steady drift, or with
// `isLoop` a ping-pong between 0.9 and 1.1.
class ScrollTexture : public engine::Component {
  ENGINE_COMPONENT(ScrollTexture)
 public:
  float currentscroll = 0;  // kept for the art
  float speed = 1;
  int direct = -1;
  float speedMove = 0.01f;
  std::array<float, 4> start{1, 1, 0, 0};   // kept for the art
  std::array<float, 4> end{0.5f, 1, 0, 0};  // kept for the art
  bool isLoop = false;

  static void Describe(engine::TypeBuilder<ScrollTexture>& type) {
    type.Field("currentscroll", &ScrollTexture::currentscroll)
        .Field("speed", &ScrollTexture::speed)
        .Field("direct", &ScrollTexture::direct)
        .Field("speedMove", &ScrollTexture::speedMove)
        .Field("isLoop", &ScrollTexture::isLoop);
  }

  void OnStart() override;
  // One frame's move of the offset.
  void Step();

 private:
  engine::Routine Scroll();
  engine::Ref<engine::SpriteRenderer> material_;
};

}  // namespace game
