#pragma once
// Designer data held by the hub: how many pens and draw effects exist and their pictures by
// number (art names). Number 0 of each is always owned.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"

namespace game {

class GameInfoPrefab : public engine::Component {
  ENGINE_COMPONENT(GameInfoPrefab)
 public:
  int totalEffect = 1;
  int totalPen = 1;
  std::vector<std::string> listPens;
  std::vector<std::string> listEffects;

  static void Describe(engine::TypeBuilder<GameInfoPrefab>& type) {
    type.Field("totalEffect", &GameInfoPrefab::totalEffect)
        .Field("totalPen", &GameInfoPrefab::totalPen)
        .Field("listPens", &GameInfoPrefab::listPens)
        .Field("listEffects", &GameInfoPrefab::listEffects);
  }
};

}  // namespace game
