#include "engine/core/input_track.h"

#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/core/world.h"

namespace {

struct Seen {
  bool held, down, up, back;
  float x;
  friend bool operator==(const Seen&, const Seen&) = default;
};

TEST(InputTrack, PlaysPressesDragsAndKeysOnTheirFrames) {
  engine::World world;
  world.RunFrame(1 / 60.);  // frames run before the track is attached do not shift it
  world.input().SetSource(engine::InputTrack::FromJson(engine::ParseJsonText(R"({"events": [
      {"frame": 1, "pointer": [10, 20], "button": true},
      {"frame": 2, "button": false},
      {"frame": 3, "drag": [[30, 0], [40, 0]]},
      {"frame": 6, "key": "back"}]})",
                                                                             "track.json"),
                                                       "track.json"));
  std::vector<Seen> seen;
  for (int frame = 0; frame < 7; ++frame) {
    world.RunFrame(1 / 60.);
    const auto& input = world.input();
    seen.push_back({input.GetMouseButton(), input.GetMouseButtonDown(), input.GetMouseButtonUp(),
                    input.GetBackKeyDown(), input.mousePosition().x});
  }
  const std::vector<Seen> expected = {
      {false, false, false, false, 0}, {true, true, false, false, 10},
      {false, false, true, false, 10}, {true, true, false, false, 30},
      {true, false, false, false, 40}, {false, false, true, false, 40},
      {false, false, false, true, 40},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(world.input().touchCount(), 0);
  EXPECT_TRUE(world.input().source()->finished());
}

TEST(InputTrack, ARecordingReplaysToTheSameInput) {
  const auto track = [] {
    return engine::InputTrack::FromJson(
        engine::ParseJsonText(R"({"events": [{"frame": 2, "drag": [[10, 20], [30, 40], [50, 60]]},
                                             {"frame": 9, "key": "back"}]})",
                              "t.json"),
        "t.json");
  };
  const auto play = [](std::unique_ptr<engine::InputSource> source) {
    engine::World world;
    world.input().SetSource(std::move(source));
    std::vector<std::string> seen;
    for (int frame = 0; frame < 12; ++frame) {
      world.RunFrame(1 / 60.);
      const auto& input = world.input();
      seen.push_back(std::to_string(input.GetMouseButton()) +
                     std::to_string(input.GetBackKeyDown()) +
                     (input.GetMouseButton() ? std::to_string(input.mousePosition().x) : ""));
    }
    return seen;
  };
  auto recorder = std::make_unique<engine::InputRecorder>(track());
  engine::InputRecorder* recorded = recorder.get();
  engine::World world;
  world.input().SetSource(std::move(recorder));
  for (int frame = 0; frame < 12; ++frame) world.RunFrame(1 / 60.);
  const engine::Json data = recorded->ToJson();
  EXPECT_EQ(play(engine::InputTrack::FromJson(data, "recorded")), play(track())) << data.dump();
}

TEST(InputTrack, ABrokenTrackNamesTheEvent) {
  try {
    engine::InputTrack::FromJson(
        engine::ParseJsonText(R"({"events": [{"frame": 0}, {"frame": 2, "jump": 1}]})", "t.json"),
        "t.json");
    FAIL();
  } catch (const engine::LoadError& error) {
    EXPECT_NE(std::string(error.what()).find("t.json: /events/1/jump: unknown key"),
              std::string::npos)
        << error.what();
  }
}

}  // namespace
