/*
 * Dresses the shop's preview for one pen and one effect, then replays its animation. Each change
 * hides the old burst, sets both numbers, paints the pen and its line, and turns the object off
 * and on. The burst waits until the animation calls DisplayEffect, which reads the effect number
 * stored at that moment.
 */
#include "game/rewards/shop_preview.h"

#include "engine/core/game_object.h"
#include "game/presentation/effect_manager.h"
#include "game/progress/pref_info.h"
#include "game/shell/controller.h"

namespace game {
namespace {

// Null for a missing list or a number outside it, so callers keep the picture they had; otherwise
// the result points into the list itself.
const std::string* Picture(const std::vector<std::string>* pictures, int number) {
  if (!pictures || number < 0 || number >= static_cast<int>(pictures->size())) return nullptr;
  return &(*pictures)[static_cast<std::size_t>(number)];
}

}  // namespace

void PreviewShopController::Describe(engine::TypeBuilder<PreviewShopController>& type) {
  type.Field("penTrans", &PreviewShopController::penTrans)
      .Field("lineSpriteRenderer", &PreviewShopController::lineSpriteRenderer)
      .Field("effectImg", &PreviewShopController::effectImg)
      .Method("DisplayEffect", &PreviewShopController::DisplayEffect)
      .Method("HideEffect", &PreviewShopController::HideEffect);
}

void PreviewShopController::OnChangePen(int pen) {
  HideEffect();
  idPen = pen;
  // Trying a pen pairs it with the equipped effect, so an effect tried before does not linger.
  idEffect = PrefInfo::GetEquipped(typeButton::Effect, Controller::Catalogue());
  ShowPen();
  Restart();
}

void PreviewShopController::OnChangeEffect(int effect) {
  HideEffect();
  idEffect = effect;
  idPen = PrefInfo::GetEquipped(typeButton::Pen, Controller::Catalogue());
  ShowPen();
  Restart();
}

void PreviewShopController::ChangeToDefault() {
  HideEffect();
  idPen = PrefInfo::GetEquipped(typeButton::Pen, Controller::Catalogue());
  idEffect = PrefInfo::GetEquipped(typeButton::Effect, Controller::Catalogue());
  ShowPen();
  Restart();
}

// One number indexes both the ink colours and the pen pictures, so the two lists must keep the
// same order. Each is checked on its own: a pen beyond one list can still use the other.
void PreviewShopController::ShowPen() {
  const EffectManager* effects = EffectManager::Instance;
  if (lineSpriteRenderer && effects && idPen >= 0 &&
      idPen < static_cast<int>(effects->colorDraw.size())) {
    lineSpriteRenderer->color = engine::Color::From(effects->colorDraw[idPen]);
  }
  const GameInfoPrefab* catalogue = Controller::Catalogue();
  if (const std::string* pen = Picture(catalogue ? &catalogue->listPens : nullptr, idPen);
      pen && penTrans) {
    penTrans->sprite = *pen;
  }
}

// Off and on again, so the preview's animation starts over.
void PreviewShopController::Restart() {
  gameObject().SetActive(false);
  gameObject().SetActive(true);
}

void PreviewShopController::DisplayEffect() {
  const GameInfoPrefab* catalogue = Controller::Catalogue();
  const std::string* burst = Picture(catalogue ? &catalogue->listEffects : nullptr, idEffect);
  if (!effectImg || !burst) return;
  effectImg->sprite = *burst;
  effectImg->gameObject().SetActive(true);
}

void PreviewShopController::HideEffect() {
  if (effectImg) effectImg->gameObject().SetActive(false);
}

}  // namespace game
