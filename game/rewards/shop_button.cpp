/*
 * Keeps one shop tile in step with the store and handles its tap. SetUp picks the look from
 * ownership and the equipped number, and OnClickBtn either previews or equips through the shop
 * panel. The look methods change appearance only; isLock, set by SetUp and by the shop after a
 * purchase, decides what a tap does.
 */
#include "game/rewards/shop_button.h"

#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "game/progress/game_store.h"
#include "game/progress/owned_items.h"
#include "game/progress/pref_info.h"
#include "game/progress/transactions.h"
#include "game/rewards/shop_panel.h"
#include "game/shell/controller.h"

namespace game {

void BtnShop::Describe(engine::TypeBuilder<BtnShop>& type) {
  type.Field("id", &BtnShop::id)
      // "type" names the component itself in scene data.
      .Field("buttonType", &BtnShop::type)
      .Field("bgImg", &BtnShop::bgImg)
      .Field("itemImg", &BtnShop::itemImg)
      .Field("markObj", &BtnShop::markObj)
      .Field("bgLockSprite", &BtnShop::bgLockSprite)
      .Field("bgUnlockSprite", &BtnShop::bgUnlockSprite)
      .Field("bgCurrenSprite", &BtnShop::bgCurrenSprite)
      .Field("bgRandomSprite", &BtnShop::bgRandomSprite)
      .Method("OnClickBtn", &BtnShop::OnClickBtn);
}

void BtnShop::SetUp() {
  isLock = true;
  engine::log::Diagnostic("CheckSetUp BtnShop: {}", keys::Owned(type, id));
  if (!IsOwned(type, id)) {
    Lock();
    return;
  }
  isLock = false;
  if (PrefInfo::GetEquipped(type, Controller::Catalogue()) == id) {
    Current();
  } else {
    Unlock();
  }
}

// The equipped look is the one passed as not tappable, so the item in use cannot be equipped again
// by tapping.
void BtnShop::Look(const std::string& background, bool marked, bool tappable) {
  if (bgImg) bgImg->sprite = background;
  if (markObj) markObj->SetActive(marked);
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->SetInteractable(tappable);
}

void BtnShop::Lock() {
  Look(bgLockSprite, false, true);
}

void BtnShop::Unlock() {
  Look(bgUnlockSprite, false, true);
}

void BtnShop::Current() {
  Look(bgCurrenSprite, true, false);
}

void BtnShop::Random() {
  Look(bgRandomSprite, false, true);
}

void BtnShop::OnClickBtn() {
  ShopPanel* shop = ShopPanel::Instance;
  if (!shop || shop->isWaitting) return;
  if (Controller::Instance) Controller::Instance->ClickSound();
  // Read before EquipItem overwrites it: the shop needs the old number to redraw the tile that
  // loses its mark.
  const int previous = PrefInfo::GetEquipped(type, Controller::Catalogue());
  if (isLock) {
    shop->ShowPreview(type, id);
    return;
  }
  EquipItem(type, id);
  shop->ShowPreview(previous, id, type);
  // The panel redraws only the previous tile, so this one refreshes itself, after the new number
  // is stored.
  SetUp();
}

}  // namespace game
