#pragma once
// The platform's popups on its canvas: the reward popup with its three amount cards, and the
// sign-in reminder. Each shows for three seconds (or until its button), then closes.

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/ui/label.h"
#include "game/platform_client/platform_records.h"

namespace game {

// One amount of the reward popup; it pops in whenever it is shown.
class PointRewardPanel : public engine::Component {
  ENGINE_COMPONENT(PointRewardPanel)
 public:
  engine::Ref<engine::Label> text;

  static void Describe(engine::TypeBuilder<PointRewardPanel>& type) {
    type.Field("text", &PointRewardPanel::text);
  }
  // 0 hides the card; otherwise "+<amount>" and the card is shown.
  void SetUp(int amount);
  engine::Routine DoShow();
  void OnEnabled() override { StartRoutine(DoShow()); }
};

class NotificationPopup : public engine::Component {
  ENGINE_COMPONENT(NotificationPopup)
 public:
  static NotificationPopup* Instance;
  // In the order vexoGem, vexoStar, luckyTicket.
  std::vector<engine::Ref<PointRewardPanel>> rewardCards;
  engine::Ref<engine::Animator> anim;

  static void Describe(engine::TypeBuilder<NotificationPopup>& type);
  ~NotificationPopup() override;
  void SetUp(const RewardData& rewardData);
  void Close();
  void Deactive() { gameObject().SetActive(false); }
};

class NotificationLoginPopup : public engine::Component {
  ENGINE_COMPONENT(NotificationLoginPopup)
 public:
  static NotificationLoginPopup* Instance;
  engine::Ref<engine::Animator> anim;

  static void Describe(engine::TypeBuilder<NotificationLoginPopup>& type);
  ~NotificationLoginPopup() override;
  void SetUp();
  // The reminder's button: close, then the sign-in routine.
  void Login();
  void Close();
  void Deactive() { gameObject().SetActive(false); }
};

}  // namespace game
