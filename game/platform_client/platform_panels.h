#pragma once
// The platform's own panels on its canvas ("CheckConnectionCanvas"): the connection panel
// (checking, or no connection with Retry and Offline), the loading panel, the message panel and
// the blur backdrop behind the web view. They are apart from the game's screen stack: no back
// key. Each keeps its one instance in `Instance`, set by the manager when it finds the panel.
// A panel with an animator closes through its "Close" animation, which ends by calling
// `Deactive()`; without one it hides at once.

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"
#include "engine/ui/label.h"

namespace game {

// Starts the panel's closing animation, or hides it at once when it has none.
void ClosePanel(engine::Ref<engine::Animator>& anim, engine::GameObject& panel);

class CheckConnectionPanel : public engine::Component {
  ENGINE_COMPONENT(CheckConnectionPanel)
 public:
  static CheckConnectionPanel* Instance;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Label> text;
  engine::Ref<engine::GameObject> retryBtn;
  engine::Ref<engine::GameObject> offlineBtn;
  engine::Ref<engine::GameObject> loadingIcon;
  std::function<void(bool)> retryCallBack;
  // Spinner turn per frame, degrees about each axis.
  engine::Vec3 rot{0, 0, 2};

  static void Describe(engine::TypeBuilder<CheckConnectionPanel>& type);
  ~CheckConnectionPanel() override;

  void SetUp(std::function<void(bool)> callback = {});
  void SetNoConnection(std::function<void(bool)> callback);
  void Retry();
  void StartOfflineMode();
  void Close() { ClosePanel(anim, gameObject()); }
  void Deactive() { gameObject().SetActive(false); }
  // The state shown: hidden, checking (spinner), or no connection (Retry and Offline).
  bool offersRetry() const;
  void OnUpdate() override;
};

class LoadingPanel : public engine::Component {
  ENGINE_COMPONENT(LoadingPanel)
 public:
  static LoadingPanel* Instance;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> loadingIcon;
  engine::Vec3 rot{0, 0, 2};

  static void Describe(engine::TypeBuilder<LoadingPanel>& type);
  ~LoadingPanel() override;
  void SetUp();
  void Close() { ClosePanel(anim, gameObject()); }
  void Deactive() { gameObject().SetActive(false); }
  void OnUpdate() override;
};

// The message panel: status and sign-in texts.
class WelcomePanel : public engine::Component {
  ENGINE_COMPONENT(WelcomePanel)
 public:
  static WelcomePanel* Instance;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Label> text;

  static void Describe(engine::TypeBuilder<WelcomePanel>& type);
  ~WelcomePanel() override;
  void SetUp(const std::string& message);
  void Close() { ClosePanel(anim, gameObject()); }
  void Deactive() { gameObject().SetActive(false); }
};

class BlurBackGround : public engine::Component {
  ENGINE_COMPONENT(BlurBackGround)
 public:
  static BlurBackGround* Instance;
  static void Describe(engine::TypeBuilder<BlurBackGround>&) {}
  ~BlurBackGround() override;
  // Static: the web view manager shows and hides it whether or not a canvas exists.
  static void SetActive(bool active);
};

// Diagnostic status labels.
class StatusText : public engine::Component {
  ENGINE_COMPONENT(StatusText)
 public:
  static StatusText* Instance;
  std::vector<engine::Ref<engine::Label>> text;

  static void Describe(engine::TypeBuilder<StatusText>& type);
  void OnCreated() override { Instance = this; }
  ~StatusText() override;
  // Does nothing without a StatusText.
  static void Log(int index, const std::string& msg);
  void LogMessage(int index, const std::string& msg);
};

}  // namespace game
