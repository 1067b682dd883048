/*
 * Fills the platform's popups, shows them and closes them again after kShownSeconds. SetUp of
 * either popup activates its object and starts CloseAfter, which waits and then calls Close; Close
 * hands the animator and the object to ClosePanel. The reward popup also passes one amount to each
 * card, and a card grows from zero scale while DoShow runs.
 */
#include "game/platform_client/notification_popups.h"

#include "engine/core/game_object.h"
#include "game/platform_client/platform_panels.h"
#include "game/platform_client/vexo_manager.h"

namespace game {

NotificationPopup* NotificationPopup::Instance = nullptr;
NotificationLoginPopup* NotificationLoginPopup::Instance = nullptr;

namespace {

constexpr float kShownSeconds = 3;

engine::Routine CloseAfter(float seconds, std::function<void()> close) {
  co_await engine::WaitRealSeconds{seconds};
  close();
}

}  // namespace

void PointRewardPanel::SetUp(int amount) {
  if (amount == 0) {
    gameObject().SetActive(false);
    return;
  }
  if (text) text->text = "+" + std::to_string(amount);
  gameObject().SetActive(true);
}

engine::Routine PointRewardPanel::DoShow() {
  engine::GameObject& card = gameObject();
  card.SetLocalScale({0, 0, 1});
  // Each frame closes a quarter of the remaining gap, so the scale goes 0, 0.25, 0.4375 and passes
  // 0.98 after 14 steps. The steps shrink towards 1 without landing on it, hence the limit here
  // and the exact scale set after the loop.
  while (card.localScale().x < 0.98f) {
    const engine::Vec3 scale = card.localScale();
    card.SetLocalScale({scale.x + (1 - scale.x) * 0.25f, scale.y + (1 - scale.y) * 0.25f, 1});
    co_await engine::NextFrame{};
  }
  card.SetLocalScale({1, 1, 1});
}

void NotificationPopup::Describe(engine::TypeBuilder<NotificationPopup>& type) {
  type.Field("rewardCards", &NotificationPopup::rewardCards)
      .Field("anim", &NotificationPopup::anim)
      .Method("Close", &NotificationPopup::Close)
      .Method("Deactive", &NotificationPopup::Deactive);
}

NotificationPopup::~NotificationPopup() {
  // Clears the pointer only when it refers to this popup, so destroying another one leaves the
  // registered popup reachable.
  if (Instance == this) Instance = nullptr;
}

void NotificationPopup::SetUp(const RewardData& rewardData) {
  if (!anim) anim = gameObject().GetComponent<engine::Animator>();
  gameObject().SetActive(true);
  const auto amounts = rewardData.ToArray();
  // Stops at the shorter list, so extra cards or extra amounts are left alone.
  for (std::size_t i = 0; i < rewardCards.size() && i < amounts.size(); ++i) {
    if (rewardCards[i]) rewardCards[i]->SetUp(amounts[i]);
  }
  StartRoutine(CloseAfter(kShownSeconds, [this] { Close(); }));
}

void NotificationPopup::Close() {
  ClosePanel(anim, gameObject());
}

void NotificationLoginPopup::Describe(engine::TypeBuilder<NotificationLoginPopup>& type) {
  type.Field("anim", &NotificationLoginPopup::anim)
      .Method("Login", &NotificationLoginPopup::Login)
      .Method("Close", &NotificationLoginPopup::Close)
      .Method("Deactive", &NotificationLoginPopup::Deactive);
}

NotificationLoginPopup::~NotificationLoginPopup() {
  if (Instance == this) Instance = nullptr;
}

void NotificationLoginPopup::SetUp() {
  if (!anim) anim = gameObject().GetComponent<engine::Animator>();
  gameObject().SetActive(true);
  StartRoutine(CloseAfter(kShownSeconds, [this] { Close(); }));
}

void NotificationLoginPopup::Login() {
  Close();
  if (VexoManager::Instance) VexoManager::Instance->SignIn();
}

void NotificationLoginPopup::Close() {
  ClosePanel(anim, gameObject());
}

}  // namespace game
