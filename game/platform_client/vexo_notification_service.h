#pragma once
// Posts the platform's device notifications on its own channel, registered once.

#include <string>

#include "engine/core/component.h"
#include "engine/core/schema.h"

namespace game {

class VexoNotificationService : public engine::Component {
  ENGINE_COMPONENT(VexoNotificationService)
 public:
  std::string channelId = "ZQK";
  bool isInitChannel = false;
  // The application's product name, which completes the channel identifier.
  static constexpr const char* kProductName = "Inkfall";

  static void Describe(engine::TypeBuilder<VexoNotificationService>&) {}

  void OnStart() override;
  // Posts one notification at once.
  void Set(const std::string& title, const std::string& message);
  void CreateChannel();
  // Withdraws every notification of the application (the id is not used).
  void Cancel(int id);
  void CancelAll() {}
};

}  // namespace game
