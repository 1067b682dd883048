#pragma once
// The small dialogs shown over other screens. Unless said otherwise the back key and the close
// control hide the dialog.

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/shell/scene.h"

namespace game {

// A mode without levels, or with every open level completed.
class ComingSoonPanel : public Scene {
  ENGINE_COMPONENT(ComingSoonPanel)
 public:
  static ComingSoonPanel* Instance;
  static void Describe(engine::TypeBuilder<ComingSoonPanel>& type);
  void InitInstance() override { Instance = this; }
  ~ComingSoonPanel() override;
  void SetUp() { gameObject().SetActive(true); }
};

class MessagePanel : public Scene {
  ENGINE_COMPONENT(MessagePanel)
 public:
  static MessagePanel* Instance;
  engine::Ref<engine::Label> titleTmp;
  engine::Ref<engine::Label> infoTmp;
  static void Describe(engine::TypeBuilder<MessagePanel>& type);
  void InitInstance() override { Instance = this; }
  ~MessagePanel() override;
  void SetUp(const std::string& title, const std::string& info);
};

class NoInternetPanel : public Scene {
  ENGINE_COMPONENT(NoInternetPanel)
 public:
  static NoInternetPanel* Instance;
  static void Describe(engine::TypeBuilder<NoInternetPanel>& type);
  void InitInstance() override { Instance = this; }
  ~NoInternetPanel() override;
  void SetUp() { Active(); }
  void Active() { gameObject().SetActive(true); }
  void Deactive() { gameObject().SetActive(false); }
};

// Shown while the advertising service checks the connection; the back key cannot dismiss it.
class PleaseWaitPanel : public Scene {
  ENGINE_COMPONENT(PleaseWaitPanel)
 public:
  static void Describe(engine::TypeBuilder<PleaseWaitPanel>& type) { DescribeScene(type); }
  void OnBack() override {}
};

class ThankPanel : public Scene {
  ENGINE_COMPONENT(ThankPanel)
 public:
  static void Describe(engine::TypeBuilder<ThankPanel>& type);
  void Active() { gameObject().SetActive(true); }
};

// Five stars and a submit button. Any submitted rating ends the prompts for good; five stars
// also open the game's store page.
class RatePanel : public Scene {
  ENGINE_COMPONENT(RatePanel)
 public:
  engine::Ref<engine::GameObject> rateObj;
  std::vector<engine::Ref<engine::Image>> starImgs;
  std::string activeStarSprite;
  std::string deactiveStarSprite;
  engine::Ref<engine::Button> rateBtn;
  int currentStar = 0;
  // The store's app-details page; the application's identifier is appended.
  std::string storePageAddress = "https://play.google.com/store/apps/details?id=";
  std::string applicationId = "com.inkfall.game";

  static void Describe(engine::TypeBuilder<RatePanel>& type);
  void SetUp();
  void SetStar(int index);
  void OnClickRateNow();
};

}  // namespace game
