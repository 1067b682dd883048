#pragma once
// What shows an advertisement to the player. The desktop shows house ads in an overlay; tests
// script the outcome. Results always arrive in a later frame, never inside the request.

#include <deque>
#include <functional>

namespace game {

class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  // Calls `done(true)` only when the ad was watched to the end, `done(false)` otherwise.
  virtual void ShowRewarded(std::function<void(bool)> done) = 0;
  virtual void ShowInterstitial() = 0;
  virtual bool showing() const = 0;
  // Once a frame, to deliver results.
  virtual void Tick() {}
};

// Plays back scripted outcomes: each rewarded ad ends on the next Tick with the next outcome
// (false once the script is used up).
class ScriptedAdPresenter final : public AdPresenter {
 public:
  explicit ScriptedAdPresenter(std::deque<bool> outcomes = {}) : outcomes_(std::move(outcomes)) {}
  void Script(bool watchedToTheEnd) { outcomes_.push_back(watchedToTheEnd); }
  void ShowRewarded(std::function<void(bool)> done) override { pending_ = std::move(done); }
  void ShowInterstitial() override { ++interstitialsShown; }
  bool showing() const override { return static_cast<bool>(pending_); }
  void Tick() override {
    if (!pending_) return;
    const bool outcome = !outcomes_.empty() && outcomes_.front();
    if (!outcomes_.empty()) outcomes_.pop_front();
    auto done = std::move(pending_);
    pending_ = {};
    done(outcome);
  }
  int interstitialsShown = 0;

 private:
  std::deque<bool> outcomes_;
  std::function<void(bool)> pending_;
};

}  // namespace game
