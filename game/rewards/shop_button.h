#pragma once
// One item of the shop's grids: a pen or a draw effect by number, with its four looks (locked,
// owned, equipped, and the purchase roulette's highlight). A tap on an owned item equips it;
// on a locked one it only shows the item in the preview.

#include <string>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/ui/image.h"
#include "game/shared/game_types.h"

namespace game {

class BtnShop : public engine::Component {
  ENGINE_COMPONENT(BtnShop)
 public:
  int id = 0;
  typeButton type = typeButton::Pen;
  engine::Ref<engine::Image> bgImg;
  engine::Ref<engine::Image> itemImg;
  engine::Ref<engine::GameObject> markObj;
  std::string bgLockSprite;
  std::string bgUnlockSprite;
  std::string bgCurrenSprite;
  std::string bgRandomSprite;
  bool isLock = true;

  static void Describe(engine::TypeBuilder<BtnShop>& type);

  // The look the store says: locked, owned, or equipped.
  void SetUp();
  void Lock();
  void Unlock();
  void Current();
  void Random();
  void OnClickBtn();

 private:
  void Look(const std::string& background, bool marked, bool tappable);
};

}  // namespace game
