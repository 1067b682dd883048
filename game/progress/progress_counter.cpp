/*
 * Turns a stored counter into label text and compares the store's revision on each update,
 * rewriting the label when it differs from the one last shown.
 */
#include "game/progress/progress_counter.h"

#include "engine/core/game_object.h"
#include "game/progress/game_store.h"
#include "game/progress/pref_info.h"
#include "game/shared/number_text.h"

namespace game {

std::string ProgressCounter::Text(ProgressCount counter, const std::string& prefix) {
  switch (counter) {
    case ProgressCount::Coins:
      return prefix + std::to_string(PrefInfo::GetCoin());
    case ProgressCount::Stars:
      return prefix + std::to_string(PrefInfo::GetTotalStar());
    case ProgressCount::IQ:
      return prefix + ToDecimal(PrefInfo::GetIQ());
  }
  return prefix;
}

void ProgressCounter::OnUpdate() {
  if (HasGameStore() && GameStore().revision() != shownRevision_) Refresh();
}

void ProgressCounter::Refresh() {
  if (!HasGameStore()) return;
  // Recorded before the value is read, and even without a label, so OnUpdate handles a revision
  // once.
  shownRevision_ = GameStore().revision();
  if (auto* label = gameObject().GetComponent<engine::Label>())
    label->SetText(Text(counter, prefix));
}

}  // namespace game
