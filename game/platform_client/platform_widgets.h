#pragma once
// Platform components the designer places in the game's own screens: the sign-in status icon,
// the sign-in and tournament buttons, a listener with button handlers, the safe-area fitters and
// a label-centring component.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"
#include "engine/core/screen.h"
#include "engine/ui/image.h"
#include "game/platform_client/platform_records.h"

namespace game {

class VexoStatusIcon : public engine::Component {
  ENGINE_COMPONENT(VexoStatusIcon)
 public:
  std::string loggedInSprite;
  std::string notLoggedInSprite;
  engine::Ref<engine::Image> img;

  static void Describe(engine::TypeBuilder<VexoStatusIcon>& type) {
    type.Field("loggedInSprite", &VexoStatusIcon::loggedInSprite)
        .Field("notLoggedInSprite", &VexoStatusIcon::notLoggedInSprite);
  }
  void OnStart() override;
  void OnDestroyed() override;
  void OnSignedIn(const LoginData& loginData);
  void OnSignedOut();

 private:
  std::uint64_t signedInHandler_ = 0;
  std::uint64_t signedOutHandler_ = 0;
};

class VexoLoginButton : public engine::Component {
  ENGINE_COMPONENT(VexoLoginButton)
 public:
  static void Describe(engine::TypeBuilder<VexoLoginButton>& type) {
    type.Method("Login", &VexoLoginButton::Login);
  }
  void Login();
};

class VexoTournamentButton : public engine::Component {
  ENGINE_COMPONENT(VexoTournamentButton)
 public:
  static void Describe(engine::TypeBuilder<VexoTournamentButton>& type) {
    type.Method("ShowTournamentPage", &VexoTournamentButton::ShowTournamentPage);
  }
  void ShowTournamentPage() {}
};

class VexoListenner : public engine::Component {  // NOLINT: the platform's name
  ENGINE_COMPONENT(VexoListenner)
 public:
  static void Describe(engine::TypeBuilder<VexoListenner>& type) {
    type.Method("Login", &VexoListenner::Login)
        .Method("ShowLeaderBoard", &VexoListenner::ShowLeaderBoard)
        .Method("AddValidAction", &VexoListenner::AddValidAction)
        .Method("CallNoti", &VexoListenner::CallNoti)
        .Method("OpenProfilePage", &VexoListenner::OpenProfilePage);
  }
  void Login();
  void ShowLeaderBoard();
  void AddValidAction();
  void CallNoti();
  void OpenProfilePage() {}
};

// Moves a rectangle's top edge down by half of the unsafe band at the top of the screen and
// its bottom edge to the bottom, once, when it starts.
class SafeAreaDetector : public engine::Component {
  ENGINE_COMPONENT(SafeAreaDetector)
 public:
  engine::Rect rect;
  static void Describe(engine::TypeBuilder<SafeAreaDetector>&) {}
  void OnStart() override;
};

// The same fit, keeping the resulting offsets in `min` and `max`.
class SafeAreaHandler : public engine::Component {
  ENGINE_COMPONENT(SafeAreaHandler)
 public:
  engine::Rect rect;
  engine::Vec2 min;
  engine::Vec2 max;
  static void Describe(engine::TypeBuilder<SafeAreaHandler>&) {}
  void OnStart() override;
};

// Centres the label on its object.
class TextMeshHandler : public engine::Component {
  ENGINE_COMPONENT(TextMeshHandler)
 public:
  static void Describe(engine::TypeBuilder<TextMeshHandler>&) {}
  void OnStart() override;
};

}  // namespace game
