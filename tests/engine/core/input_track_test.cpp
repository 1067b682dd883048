/*
 * Checks scripted input: events written in JSON are played into a world's input, one frame at a
 * time, and the tests read back the buttons, keys and pointer path. A source has to be set on the
 * input before the frames it should drive, and its frame 0 is the next frame run after that.
 * Further tests record a run and play it again, map pointer positions to another view, and check
 * that a faulty track is refused with the place of the fault.
 */
#include "engine/core/input_track.h"

#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/core/world.h"

namespace {

// What one frame's input looks like. The defaulted comparison lets a whole run be checked as one
// vector.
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
  // One row per frame, 0 to 6. The two-point drag from frame 3 takes three of them: pressed at 30,
  // moved to 40 on frame 4, released there on frame 5. The pointer keeps its last place
  // afterwards, so the back key's row still shows 40.
  const std::vector<Seen> expected = {
      {false, false, false, false, 0}, {true, true, false, false, 10},
      {false, false, true, false, 10}, {true, true, false, false, 30},
      {true, false, false, false, 40}, {false, false, true, false, 40},
      {false, false, false, true, 40},
  };
  EXPECT_EQ(seen, expected);
  // The track's pointer acts as the mouse and is not counted as a touch.
  EXPECT_EQ(world.input().touchCount(), 0);
  EXPECT_TRUE(world.input().source()->finished());
}

TEST(InputTrack, AFlickPressesPassesAndReleasesWithinItsFrame) {
  engine::World world;
  world.input().SetSource(engine::InputTrack::FromJson(
      engine::ParseJsonText(R"({"events": [{"frame": 1, "flick": [[10, 0], [20, 5], [40, 9]]},
                                           {"frame": 3, "pointer": [0, 0], "button": true,
                                            "moves": [[5, 0], [9, 0]]},
                                           {"frame": 4, "button": false}]})",
                            "t.json"),
      "t.json"));
  // Lists only the x of each point, cut to a whole number, which is enough to tell the points
  // apart.
  const auto path = [&] {
    std::string text;
    for (const engine::Vec2 p : world.input().pointerPath()) text += std::to_string(int(p.x)) + " ";
    return text;
  };
  // Frame 0 has no event; the flick belongs to the second of these two frames.
  world.RunFrame(1 / 60.);
  world.RunFrame(1 / 60.);
  const engine::Input& input = world.input();
  // Press and release fall in the same frame, so both edges are reported while the button does not
  // read as held.
  EXPECT_TRUE(input.GetMouseButtonDown() && input.GetMouseButtonUp());
  EXPECT_FALSE(input.GetMouseButton());
  EXPECT_EQ(path(), "10 20 40 ");
  // Frame 2 has no event and the button is up, so the path must be empty and not repeat the
  // flick's last point.
  world.RunFrame(1 / 60.);
  EXPECT_FALSE(input.GetMouseButtonDown() || input.GetMouseButtonUp());
  EXPECT_EQ(path(), "");
  world.RunFrame(1 / 60.);
  // On frame 3 the press at 0 comes first and the moves follow in order.
  EXPECT_EQ(path(), "0 5 9 ");
  world.RunFrame(1 / 60.);
  EXPECT_TRUE(input.GetMouseButtonUp());
  EXPECT_EQ(path(), "9 ");  // a held pointer enters the frame where it was
}

TEST(InputTrack, ARecordingReplaysToTheSameInput) {
  // Builds a new track for each use, since a source is handed over to the world that plays it.
  const auto track = [] {
    return engine::InputTrack::FromJson(
        engine::ParseJsonText(R"({"events": [{"frame": 2, "drag": [[10, 20], [30, 40], [50, 60]]},
                                             {"frame": 6, "pointer": [1, 1], "button": true,
                                              "moves": [[3, 1], [7, 2]]},
                                             {"frame": 7, "moves": [[8, 2], [9, 3]]},
                                             {"frame": 8, "pointer": [12, 3], "button": false},
                                             {"frame": 9, "key": "back"},
                                             {"frame": 10, "flick": [[60, 5], [80, 9]]}]})",
                              "t.json"),
        "t.json");
  };
  // Plays a source in a world of its own and writes each frame as four flags followed by the path.
  // Twelve frames are enough for the last event, on frame 10.
  const auto play = [](std::unique_ptr<engine::InputSource> source) {
    engine::World world;
    world.input().SetSource(std::move(source));
    std::vector<std::string> seen;
    for (int frame = 0; frame < 12; ++frame) {
      world.RunFrame(1 / 60.);
      const auto& input = world.input();
      std::string frameSeen =
          std::to_string(input.GetMouseButton()) + std::to_string(input.GetMouseButtonDown()) +
          std::to_string(input.GetMouseButtonUp()) + std::to_string(input.GetBackKeyDown());
      for (const engine::Vec2 p : input.pointerPath()) {
        frameSeen += " " + std::to_string(p.x) + "," + std::to_string(p.y);
      }
      seen.push_back(frameSeen);
    }
    return seen;
  };
  engine::World world;
  world.screen().SetSize(1080, 2340);
  // The recorder takes over the track and passes its input on while noting it down. The screen
  // size is set before this, and it is the size found in the data at the end.
  auto recorder = std::make_unique<engine::InputRecorder>(track(), world.screen());
  // Kept from before the move so the recording can be read later; the world now owns the recorder,
  // so this pointer must not outlive it.
  engine::InputRecorder* recorded = recorder.get();
  world.input().SetSource(std::move(recorder));
  for (int frame = 0; frame < 12; ++frame) world.RunFrame(1 / 60.);
  const engine::Json data = recorded->ToJson();
  // Compares what the two tracks do and not their JSON, so a recording may describe the same input
  // with other events.
  EXPECT_EQ(play(engine::InputTrack::FromJson(data, "recorded")), play(track())) << data.dump();
  EXPECT_EQ(data["size"], engine::Json::array({1080, 2340})) << "the frame it was made at";
}

TEST(InputTrack, PointerGoesThroughTheProgramsMappingEveryFrame) {
  auto track = engine::InputTrack::FromJson(
      engine::ParseJsonText(
          R"({"size": [1080, 1920], "events": [{"frame": 0, "drag": [[100, 200], [300, 400]]}]})",
          "t.json"),
      "t.json");
  EXPECT_EQ(track->frameSize(), (engine::Vec2{1080, 1920}));
  float scale = 0.5f;
  engine::Vec2 madeAtSeen;
  // Captures `scale` and `madeAtSeen` by reference. Both are declared before the world that comes
  // to own the track, so they outlive the mapping.
  track->SetPointerMapping([&](engine::Vec2 point, engine::Vec2 madeAt) {
    madeAtSeen = madeAt;
    return point * scale;
  });
  engine::World world;
  world.input().SetSource(std::move(track));
  std::vector<float> xs;
  for (int frame = 0; frame < 4; ++frame) {
    if (frame == 3) scale = 2;  // the view changed while no event moved the pointer
    world.RunFrame(1 / 60.);
    xs.push_back(world.input().mousePosition().x);
  }
  // 100 * 0.5 = 50, then 300 * 0.5 = 150 for the move and again for the release. Frame 3 has no
  // event but gives 300 * 2 = 600, so the track must keep the unmapped point and map it again
  // every frame; scaling the mapped one would give 300.
  EXPECT_EQ(xs, (std::vector<float>{50, 150, 150, 600}));
  EXPECT_EQ(madeAtSeen, (engine::Vec2{1080, 1920}));

  const auto early =
      engine::InputTrack::FromJson(engine::ParseJsonText(R"({"events": []})", "e"), "e");
  EXPECT_EQ(early->frameSize(), (engine::Vec2{540, 960})) << "tracks that do not say";
}

TEST(InputTrack, ABrokenTrackNamesThePlaceAtFault) {
  // `message` is only a part of the expected error, so the rest of the wording may change.
  struct Case {
    const char* text;
    const char* message;
  };
  // The pointers count from 0, so the second event is /events/1. Two cases go just beyond a type:
  // 1e39 is too large for a float, and 2147483648 is one more than a 32-bit int holds.
  for (const Case c :
       {Case{R"({"events": [{"frame": 0}, {"frame": 2, "jump": 1}]})",
             "t.json: /events/1/jump: unknown key"},
        {R"({"size": [0, 960], "events": []})", "t.json: /size: a frame size is at least"},
        {R"({"size": "540x960", "events": []})", "t.json: /size: "},
        {R"({"sise": [540, 960], "events": []})", "t.json: /sise: unknown key of an input track"},
        {R"({"events": [{"frame": 0, "moves": []}]})", "t.json: /events/0/moves: needs at least"},
        {R"({"events": [{"frame": 0, "moves": "left"}]})", "t.json: /events/0/moves: expected"},
        {R"({"events": [{"frame": 0, "flick": [[0, 1e39]]}]})",
         "t.json: /events/0/flick/0/1: number out of range"},
        {R"({"events": [{"frame": 0, "tap": 5}]})", "t.json: /events/0/tap: expected a string"},
        {R"({"events": [{"frame": 0, "tap": ""}]})", "t.json: /events/0/tap: a tap needs"},
        {R"({"events": [{"frame": 2147483648, "tap": "x"}]})",
         "t.json: /events/0/frame: whole number out of range"}}) {
    try {
      engine::InputTrack::FromJson(engine::ParseJsonText(c.text, "t.json"), "t.json");
      // Notes the failure and goes on, so that one accepted text does not hide the cases after it.
      ADD_FAILURE() << c.text;
    } catch (const engine::LoadError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
