/*
 * Answers designer-bound events by toggling objects, swapping sprites and walking the star chain,
 * and runs two coroutines of its own. References are tested before use, so an unset one makes that
 * step do nothing. IQAnim's Count, StopCount and Roll share `run_`, which both guards against a
 * second roll and ends the current one. ScrollTexture starts itself in OnStart and steps once per
 * frame.
 */
#include "game/presentation/effects/effect_components.h"

#include "engine/core/world.h"
#include "game/level/game_controller.h"
#include "game/presentation/sound_manager.h"
#include "game/progress/pref_info.h"
#include "game/shared/number_text.h"

namespace game {

void EffectObject::EnableObj() {
  if (obj) obj->SetActive(true);
}

void EffectObject::DisableObj() {
  if (obj) obj->SetActive(false);
}

void EffectObject::HideObject() {
  gameObject().SetActive(false);
}

void ButtonAnimController::ChangeSprite(int i) {
  if (!img || i < 0 || static_cast<std::size_t>(i) >= listSprite.size()) return;
  img->sprite = listSprite[i];
}

void StarEndGame::DisableFadeStar() {
  if (fadedStar) fadedStar->SetActive(false);
}

void StarEndGame::Sound() {
  if (SoundManager::Instance) SoundManager::Instance->PlaySFX(SFX::star, 0.3f + 0.1f * id);
}

void StarEndGame::ActiveNextStar() {
  const int stars = GameController::Instance ? GameController::Instance->gameStar : 0;
  // Ids count from 0: with 2 stars, star 0 shows star 1 (1 < 2), but star 1 leaves star 2 hidden.
  if (next && next->id < stars) next->gameObject().SetActive(true);
}

void StarEndGame::ActiveEffect() {
  if (effect) effect->Play();
}

void IQAnim::Count() {
  if (run_) return;
  run_ = true;
  StartRoutine(Roll());
}

// Roll tests the flag when its wait ends and then leaves without another Show, so the final IQ
// stays on the label.
void IQAnim::StopCount() {
  run_ = false;
  Show(PrefInfo::GetIQ());
}

void IQAnim::Show(float iq) {
  if (iqTmp) iqTmp->text = "IQ: " + ToDecimal(iq);
}

engine::Routine IQAnim::Roll() {
  while (run_ && gameObject().activeInHierarchy()) {
    const float from = PrefInfo::GetPrevIQ();
    const float to = PrefInfo::GetIQ();
    // Both ends can come up: the draw is scaled by the generator's largest value.
    const float share = static_cast<float>(random_() - std::minstd_rand::min()) /
                        static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
    Show(from + (to - from) * share);
    co_await engine::WaitSeconds{delay};
  }
  // Stopped by deactivation: the next Count starts a new roll.
  run_ = false;
}

void ScrollTexture::OnStart() {
  material_ = gameObject().GetComponent<engine::SpriteRenderer>();
  StartRoutine(Scroll());
}

void ScrollTexture::Step() {
  if (isLoop) {
    speed += direct * 0.01f;
    if (speed <= 0.9f || speed >= 1.1f) direct = -direct;
  } else {
    // Subtracting makes a negative `direct` increase the offset: with the defaults, 1 becomes
    // 1.01. `speedMove` counts only here; the loop steps by a fixed 0.01.
    speed -= speedMove * direct;
  }
  if (material_) material_->material.SetVector("_Offset", {speed, 1});
}

engine::Routine ScrollTexture::Scroll() {
  for (;;) {
    Step();
    co_await engine::NextFrame{};
  }
}

}  // namespace game
