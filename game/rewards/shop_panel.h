#pragma once
// The shop: two pages (pens, draw effects), each a grid of item buttons, a live preview, and
// one random buy of an unowned item of the shown page at a price that rises with every
// purchase. A purchase is stored the moment the coins are taken, then a short roulette runs
// over the locked items before the bought one is equipped. Too few coins close the shop and
// open the coin offer.

#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/rewards/shop_button.h"
#include "game/rewards/shop_preview.h"
#include "game/shared/game_types.h"
#include "game/shell/scene.h"

namespace game {

class CoinAdsPanel;

class ShopPanel : public Scene {
  ENGINE_COMPONENT(ShopPanel)
 public:
  static ShopPanel* Instance;

  engine::Ref<engine::Label> coinTmp;
  engine::Ref<engine::Label> priceTmp;
  engine::Ref<engine::Button> penBtn;
  engine::Ref<engine::Button> effectBtn;
  std::string penSprite;
  std::string penFadeSprite;
  std::string effectSprite;
  std::string effectFadeSprite;
  // Entry n is the button of item n.
  std::vector<engine::Ref<BtnShop>> listBtnPen;
  std::vector<engine::Ref<BtnShop>> listBtnEffect;
  engine::Ref<engine::GameObject> listPenObjs;
  engine::Ref<engine::GameObject> listEffectObjs;
  engine::Ref<engine::GameObject> buyBtnObj;
  int prices = 500;
  // Unowned numbers, ascending (run time); the end-of-level gift reads the store instead.
  std::vector<int> listPensRemain;
  std::vector<int> listEffectsRemain;
  engine::Ref<PreviewShopController> previewController;
  engine::Ref<CoinAdsPanel> coinAdsPanel;
  typeButton typeShop = typeButton::Pen;
  // A purchase roulette is running: item taps and buys are ignored.
  bool isWaitting = false;
  // Seconds each roulette highlight stays, and how many highlights.
  float timeStop = 0.2f;
  int timeRan = 6;

  static void Describe(engine::TypeBuilder<ShopPanel>& type);
  void InitInstance() override;
  ~ShopPanel() override;
  void OnBack() override { Deactive(); }

  void Init();
  void SetUp(bool pen);
  void SetUpPen();
  void SetUpEffect();
  void OnClickBuyRandom();
  void ShowPreview(typeButton type, int id);
  void ShowPreview(int previous, int newValue, typeButton type);
  void Active();
  void Deactive();

 private:
  void ShowPage(typeButton type);
  std::vector<engine::Ref<BtnShop>>& Buttons(typeButton type);
  std::vector<int>& Remain(typeButton type);
  BtnShop* Button(typeButton type, int id);
  engine::Routine DoRoulette(typeButton type, int ran);
  int timee_ = 0;
};

}  // namespace game
