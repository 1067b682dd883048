/*
 * Runs the shop's two pages and its random purchase. Init loads the unowned numbers of both kinds,
 * SetUp adds the labels and opens a page, and ShowPage redraws the tiles of that kind. A purchase
 * is stored first and only then played out by DoRoulette, so the animation has no say in the
 * result. The unowned lists serve both as the draw's candidates and as the roulette's pool, and
 * isWaitting keeps taps and page changes out while it runs.
 */
#include "game/rewards/shop_panel.h"

#include <algorithm>

#include "engine/log/log.h"
#include "game/progress/owned_items.h"
#include "game/progress/pref_info.h"
#include "game/progress/transactions.h"
#include "game/rewards/coin_ads_panel.h"
#include "game/services/analytics_service.h"
#include "game/shell/controller.h"
#include "game/shell/home_controller.h"

namespace game {
namespace {

// Sold only once every other item of their kind is owned.
bool SoldLast(typeButton type, int number) {
  return type == typeButton::Pen ? (number == 1 || number == 2)
                                 : (number == 1 || number == 3 || number == 4);
}

// Erases the first match and does nothing when the number is absent.
void Remove(std::vector<int>& list, int number) {
  const auto found = std::find(list.begin(), list.end(), number);
  if (found != list.end()) list.erase(found);
}

}  // namespace

ShopPanel* ShopPanel::Instance = nullptr;

void ShopPanel::Describe(engine::TypeBuilder<ShopPanel>& type) {
  DescribeScene(type);
  type.Field("coinTmp", &ShopPanel::coinTmp)
      .Field("priceTmp", &ShopPanel::priceTmp)
      .Field("penBtn", &ShopPanel::penBtn)
      .Field("effectBtn", &ShopPanel::effectBtn)
      .Field("penSprite", &ShopPanel::penSprite)
      .Field("penFadeSprite", &ShopPanel::penFadeSprite)
      .Field("effectSprite", &ShopPanel::effectSprite)
      .Field("effectFadeSprite", &ShopPanel::effectFadeSprite)
      .Field("listBtnPen", &ShopPanel::listBtnPen)
      .Field("listBtnEffect", &ShopPanel::listBtnEffect)
      .Field("listPenObjs", &ShopPanel::listPenObjs)
      .Field("listEffectObjs", &ShopPanel::listEffectObjs)
      .Field("buyBtnObj", &ShopPanel::buyBtnObj)
      .Field("previewController", &ShopPanel::previewController)
      .Field("coinAdsPanel", &ShopPanel::coinAdsPanel)
      .Field("timeStop", &ShopPanel::timeStop)
      .Field("timeRan", &ShopPanel::timeRan)
      .Method("SetUp", &ShopPanel::SetUp)
      .Method("SetUpPen", &ShopPanel::SetUpPen)
      .Method("SetUpEffect", &ShopPanel::SetUpEffect)
      .Method("OnClickBuyRandom", &ShopPanel::OnClickBuyRandom)
      .Method("Deactive", &ShopPanel::Deactive);
}

void ShopPanel::InitInstance() {
  Instance = this;
  Init();
}

ShopPanel::~ShopPanel() {
  if (Instance == this) Instance = nullptr;
}

void ShopPanel::Init() {
  prices = PrefInfo::GetPrices();
  // Comes before the lists are built, so number 0 of each kind is not offered for sale. Without a
  // catalogue the totals are 1, which then leaves nothing to buy.
  OwnStarterItems();
  const GameInfoPrefab* catalogue = Controller::Catalogue();
  listPensRemain = Unowned(typeButton::Pen, catalogue ? catalogue->totalPen : 1);
  listEffectsRemain = Unowned(typeButton::Effect, catalogue ? catalogue->totalEffect : 1);
}

void ShopPanel::SetUp(bool pen) {
  // Rebuilds the unowned lists from the store, which also drops the bought item the roulette put
  // back into its pool.
  Init();
  isWaitting = false;
  if (coinTmp) coinTmp->SetText(std::to_string(PrefInfo::GetCoin()));
  if (priceTmp) {
    priceTmp->SetText("RANDOM \n" + std::to_string(PrefInfo::GetPrices()) + "<size=25><sprite=1>");
  }
  ShowPage(pen ? typeButton::Pen : typeButton::Effect);
  Active();
}

void ShopPanel::SetUpPen() {
  // Ignored during the roulette, whose highlights belong to the page it started on.
  if (!isWaitting) ShowPage(typeButton::Pen);
}

void ShopPanel::SetUpEffect() {
  if (!isWaitting) ShowPage(typeButton::Effect);
}

void ShopPanel::ShowPage(typeButton type) {
  typeShop = type;
  const bool pens = type == typeButton::Pen;
  if (previewController) {
    const int equipped = PrefInfo::GetEquipped(type, Controller::Catalogue());
    pens ? previewController->OnChangePen(equipped) : previewController->OnChangeEffect(equipped);
  }
  if (listPenObjs) listPenObjs->SetActive(pens);
  if (listEffectObjs) listEffectObjs->SetActive(!pens);
  if (penBtn) {
    if (auto* image = penBtn->gameObject().GetComponent<engine::Image>()) {
      image->sprite = pens ? penSprite : penFadeSprite;
    }
    penBtn->SetInteractable(!pens);
  }
  if (effectBtn) {
    if (auto* image = effectBtn->gameObject().GetComponent<engine::Image>()) {
      image->sprite = pens ? effectFadeSprite : effectSprite;
    }
    effectBtn->SetInteractable(pens);
  }
  for (const auto& button : Buttons(type)) {
    if (button) button->SetUp();
  }
  // Relies on the lists from Init; once every item of this kind is owned there is nothing left to
  // draw and the button goes.
  if (buyBtnObj) buyBtnObj->SetActive(!Remain(type).empty());
}

std::vector<engine::Ref<BtnShop>>& ShopPanel::Buttons(typeButton type) {
  return type == typeButton::Pen ? listBtnPen : listBtnEffect;
}

std::vector<int>& ShopPanel::Remain(typeButton type) {
  return type == typeButton::Pen ? listPensRemain : listEffectsRemain;
}

BtnShop* ShopPanel::Button(typeButton type, int id) {
  auto& buttons = Buttons(type);
  // The item number is used as the position in the list, so the tiles must be listed in number
  // order. A number outside the list gives null, as an unset entry does, and callers test for it.
  if (id < 0 || id >= static_cast<int>(buttons.size())) return nullptr;
  return buttons[static_cast<std::size_t>(id)].get();
}

void ShopPanel::OnClickBuyRandom() {
  if (isWaitting) return;
  // A reference to the panel's own list, so the Remove below shortens that list and not a copy.
  std::vector<int>& remain = Remain(typeShop);
  if (remain.empty()) return;
  if (PrefInfo::GetCoin() < PrefInfo::GetPrices()) {
    // typeShop is left as it is, which lets the coin offer re-open the shop on the same page.
    gameObject().SetActive(false);
    if (coinAdsPanel) coinAdsPanel->SetUp();
    return;
  }
  std::vector<int> candidates;
  std::copy_if(remain.begin(), remain.end(), std::back_inserter(candidates),
               [this](int number) { return !SoldLast(typeShop, number); });
  // With pens 1, 2 and 5 unowned only 5 can be drawn; when just 1 and 2 remain the filter leaves
  // nothing and both become candidates.
  if (candidates.empty()) candidates = remain;
  const int ran =
      candidates[static_cast<std::size_t>(PickIndex(static_cast<int>(candidates.size())))];
  // BuyItem tests coins and ownership again inside its transaction. On false nothing was written,
  // so the labels and lists stay as they are.
  if (!BuyItem(typeShop, ran)) return;
  AnalyticsService::LogEvent("SHOP_BUY_TIMES_" + std::to_string(PrefInfo::GetBuyTimes()));
  if (coinTmp) coinTmp->SetText(std::to_string(PrefInfo::GetCoin()));
  Remove(remain, ran);
  // Only the flag changes; the tile keeps its locked look so the roulette does not give the result
  // away early.
  if (BtnShop* bought = Button(typeShop, ran)) bought->isLock = false;
  if (typeShop == typeButton::Effect) engine::log::Diagnostic("RAn: {}", ran);
  StartRoutine(DoRoulette(typeShop, ran));
}

engine::Routine ShopPanel::DoRoulette(typeButton type, int ran) {
  isWaitting = true;
  if (buyBtnObj) buyBtnObj->SetActive(false);
  // The bought item joins the highlights, so the roulette may pass over it.
  std::vector<int>& pool = Remain(type);
  pool.push_back(ran);
  // With the bought item alone in the pool there is nothing to alternate with, and taking it out
  // would leave an empty list to draw from. One plain pause replaces the highlights.
  if (pool.size() < 2) {
    co_await engine::WaitSeconds{timeStop};
  } else {
    // Counts highlights, not seconds: a timeRan of 10 gives ten steps, each lasting timeStop.
    timee_ = timeRan;
    int shown = pool[static_cast<std::size_t>(PickIndex(static_cast<int>(pool.size())))];
    while (timee_ > 0) {
      --timee_;
      if (BtnShop* button = Button(type, shown)) button->Random();
      // From a pool of 4, 7 and 9 with 7 shown, the next draw is between 4 and 9, and 7 returns
      // afterwards. The size test above ensures at least one number is left.
      Remove(pool, shown);
      co_await engine::WaitSeconds{timeStop};
      // The locked look suits every tile in the pool, the bought one included, until SetUp redraws
      // them.
      if (BtnShop* button = Button(type, shown)) button->Lock();
      // Never the same item twice in a row: it is out of the pool while the next is drawn.
      const int previous = shown;
      shown = pool[static_cast<std::size_t>(PickIndex(static_cast<int>(pool.size())))];
      pool.push_back(previous);
    }
  }
  // Must come before the click below: it clears isWaitting, which would make OnClickBtn return at
  // once, and reads the new ownership into the tile.
  SetUp(type == typeButton::Pen);
  // Simulates a tap on the bought tile, which equips the item and shows it in the preview.
  if (BtnShop* bought = Button(type, ran)) bought->OnClickBtn();
}

void ShopPanel::ShowPreview(typeButton type, int id) {
  if (!previewController) return;
  type == typeButton::Pen ? previewController->OnChangePen(id)
                          : previewController->OnChangeEffect(id);
}

void ShopPanel::ShowPreview(int previous, int newValue, typeButton type) {
  // Called after the new item was stored as equipped, so the previous tile now draws itself as
  // merely owned.
  if (BtnShop* button = Button(type, previous)) button->SetUp();
  ShowPreview(type, newValue);
}

void ShopPanel::Active() {
  if (HomeController::Instance) HomeController::Instance->Deactive();
  gameObject().SetActive(true);
}

void ShopPanel::Deactive() {
  gameObject().SetActive(false);
  if (Controller::Instance) Controller::Instance->OnClickHomeBtn();
}

}  // namespace game
