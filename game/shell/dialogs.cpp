/*
 * Fills, opens and closes the small dialogs, which other code reaches through static Instance
 * pointers that it tests for null. The rate prompt keeps the chosen number of stars between
 * SetStar and OnClickRateNow, and its stored answer is what Controller reads after the prompt
 * closes.
 */
#include "game/shell/dialogs.h"

#include "game/progress/game_store.h"
#include "game/services/master_control.h"

namespace game {

ComingSoonPanel* ComingSoonPanel::Instance = nullptr;
MessagePanel* MessagePanel::Instance = nullptr;
NoInternetPanel* NoInternetPanel::Instance = nullptr;

void ComingSoonPanel::Describe(engine::TypeBuilder<ComingSoonPanel>& type) {
  DescribeScene(type);
  type.Method("SetUp", &ComingSoonPanel::SetUp);
}

ComingSoonPanel::~ComingSoonPanel() {
  // Resets the pointer just when it refers to this panel, so destroying a duplicate leaves the
  // registered one reachable.
  if (Instance == this) Instance = nullptr;
}

void MessagePanel::Describe(engine::TypeBuilder<MessagePanel>& type) {
  DescribeScene(type);
  type.Field("titleTmp", &MessagePanel::titleTmp).Field("infoTmp", &MessagePanel::infoTmp);
}

MessagePanel::~MessagePanel() {
  if (Instance == this) Instance = nullptr;
}

void MessagePanel::SetUp(const std::string& title, const std::string& info) {
  // The texts are set before the panel is activated, so it does not open with those of the
  // previous message.
  if (titleTmp) titleTmp->SetText(title);
  if (infoTmp) infoTmp->SetText(info);
  gameObject().SetActive(true);
}

void NoInternetPanel::Describe(engine::TypeBuilder<NoInternetPanel>& type) {
  DescribeScene(type);
  type.Method("Deactive", &NoInternetPanel::Deactive);
}

NoInternetPanel::~NoInternetPanel() {
  if (Instance == this) Instance = nullptr;
}

void ThankPanel::Describe(engine::TypeBuilder<ThankPanel>& type) {
  DescribeScene(type);
}

void RatePanel::Describe(engine::TypeBuilder<RatePanel>& type) {
  DescribeScene(type);
  type.Field("rateObj", &RatePanel::rateObj)
      .Field("starImgs", &RatePanel::starImgs)
      .Field("activeStarSprite", &RatePanel::activeStarSprite)
      .Field("deactiveStarSprite", &RatePanel::deactiveStarSprite)
      .Field("rateBtn", &RatePanel::rateBtn)
      .Field("storePageAddress", &RatePanel::storePageAddress)
      .Field("applicationId", &RatePanel::applicationId)
      .Method("SetStar", &RatePanel::SetStar)
      .Method("OnClickRateNow", &RatePanel::OnClickRateNow);
}

void RatePanel::SetUp() {
  // Clears the choice from an earlier opening: no star is lit and the rate button stays disabled
  // until one is picked.
  SetStar(-1);
  gameObject().SetActive(true);
}

void RatePanel::SetStar(int index) {
  if (rateBtn) rateBtn->SetInteractable(index != -1);
  // The index is zero-based: 3 lights the first four stars and stores 4, while -1 lights none and
  // stores 0.
  currentStar = index + 1;
  for (int k = 0; k < static_cast<int>(starImgs.size()); ++k) {
    if (starImgs[k]) starImgs[k]->sprite = k <= index ? activeStarSprite : deactiveStarSprite;
  }
}

void RatePanel::OnClickRateNow() {
  // Five stars open the store page; fewer just close the prompt. Both store the same answer, so
  // Controller shows its thanks either way.
  if (currentStar >= 5) MasterControl::OpenURL(storePageAddress + applicationId);
  gameObject().SetActive(false);
  GameStore().SetInt(keys::kRate, 1);
}

}  // namespace game
