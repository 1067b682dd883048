// The reward panel's item view through the shipped scene.
#include "game/rewards/reward_panel.h"

#include "engine/core/input_track.h"
#include "engine/ui/image.h"
#include "game/presentation/effect_manager.h"
#include "tests/game/shell/screens_fixture.h"

namespace {

using game::GameStore;
using game::typeButton;
using game_test::ShippedScene;
namespace keys = game::keys;

constexpr const char* kPreview = "Canvas/Reward/Body/Item/Preview";

class RewardItem : public ShippedScene {
 protected:
  engine::Image& Part(const char* name) {
    return *Find(std::string(kPreview) + "/" + name)->GetComponent<engine::Image>();
  }
  void PressBack() {
    world->input().SetSource(engine::InputTrack::FromJson(
        engine::Json::parse(R"({"events": [{"frame": 0, "key": "back"}]})"), "back key"));
    driver->RunFrames(2);
  }
};

TEST_F(RewardItem, PreviewShowsTheGrantedItemEquippedAndHidesOnBack) {
  struct Case {
    const char* name;
    int pensOwnedUpTo;  // the picker takes the first unowned item
    int pen, effect;    // the equipped pair the preview then shows
  };
  for (const Case c : {Case{"a pen", 0, 1, 0}, Case{"an effect, with pen 3 held", 7, 3, 1}}) {
    SCOPED_TRACE(c.name);
    for (int n = 1; n <= c.pensOwnedUpTo; ++n)
      GameStore().SetInt(keys::Owned(typeButton::Pen, n), 1);
    if (c.pensOwnedUpTo > 0) GameStore().SetInt(keys::kCurrentPen, 3);
    game::RewardPanel& panel = *game::RewardPanel::Instance;
    // What an earlier showing left tried on is not what this gift shows.
    panel.preView->OnChangePen(6);

    panel.SetUp(false, 500);
    ASSERT_TRUE(Shown(kPreview));
    EXPECT_EQ(Part("Pen").sprite, "pens/pen_" + std::to_string(c.pen));
    EXPECT_EQ(Part("Line").color,
              engine::Color::From(game::EffectManager::Instance->colorDraw[c.pen]));
    driver->RunFrames(80);  // the line is written and the effect bursts at its end
    EXPECT_TRUE(Shown(std::string(kPreview) + "/Burst"));
    EXPECT_EQ(Part("Burst").sprite, "effects/effect_" + std::to_string(c.effect));

    PressBack();
    EXPECT_FALSE(Shown("Canvas/Reward"));
    EXPECT_FALSE(Find(kPreview)->activeSelf()) << "the preview is put away with the panel";
    EXPECT_FALSE(Find(std::string(kPreview) + "/Burst")->activeSelf());
  }
}

}  // namespace
