#pragma once
// A label that always shows one of the player's counters (coins, total stars or IQ) as the
// store holds it: read when the label is shown and again whenever the store changes, so a win,
// a purchase or a claim shows on every screen at once, without a restart.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/field_codecs.h"
#include "engine/core/schema.h"
#include "engine/ui/label.h"

namespace game {

enum class ProgressCount { Coins, Stars, IQ };

}  // namespace game

ENGINE_ENUM_NAMES(game::ProgressCount, "Coins", "Stars", "IQ");

namespace game {

class ProgressCounter : public engine::Component {
  ENGINE_COMPONENT(ProgressCounter)
 public:
  ProgressCount counter = ProgressCount::Coins;
  // Written before the value ("IQ: ").
  std::string prefix;

  static void Describe(engine::TypeBuilder<ProgressCounter>& type) {
    type.Field("counter", &ProgressCounter::counter).Field("prefix", &ProgressCounter::prefix);
  }

  // The counter's text now: the prefix and the value, IQ in its one-decimal form.
  static std::string Text(ProgressCount counter, const std::string& prefix = "");

  void OnEnabled() override { Refresh(); }
  void OnUpdate() override;
  // Reads the store and writes the label on this object.
  void Refresh();

 private:
  std::uint64_t shownRevision_ = 0;
};

}  // namespace game
