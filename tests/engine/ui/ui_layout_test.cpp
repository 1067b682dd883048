/*
 * Builds small canvases in code or from JSON and checks what comes out: rectangles, click counts,
 * tints and rendered pixels. UiScene supplies the world, canvas and systems, and the other
 * fixtures add parameters, a scrolling grid or a smaller screen. Pointer tests give world.input()
 * a scripted source, then let a HeadlessDriver run frames, since clicks and pixels appear only
 * once frames have run. Rectangles and scroll positions can also be read straight after a change.
 * Sizes given to widgets are canvas units, while ScreenRect, pointer positions and PixelAt use
 * screen pixels, with y growing upwards.
 */
#include <gtest/gtest.h>

#include "engine/core/frame_driver.h"
#include "engine/core/input_track.h"
#include "engine/core/object_loader.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_input.h"

namespace engine {
namespace {

// GoogleTest constructs a new fixture for each test, so no widget, input source or click carries
// over from one test to the next. At the default 540 x 960 the canvas scale is 0.5, which the
// expected numbers below rely on: 200 canvas units cover 100 pixels.
class UiScene : public ::testing::Test {
 protected:
  explicit UiScene(int width = 540, int height = 960) {
    world.screen().SetSize(width, height);
    renderer = &world.AddSystem<Renderer>(world);
    ui = &world.AddSystem<UiInput>(world);
    canvasObject = &world.CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<Canvas>();
  }

  // Both anchors are the same point, so sizeDelta is the whole size of the widget and the position
  // is measured from that point of the parent. Without a parent the widget goes directly on the
  // canvas. A test that wants a stretched widget calls SetAnchors again afterwards.
  RectTransform& Widget(const char* name, Vec2 position, Vec2 size, GameObject* parent = nullptr,
                        Vec2 anchor = {0.5f, 0.5f}) {
    GameObject& object = world.CreateObject(name, parent ? parent : canvasObject);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
  }

  // The Image makes the button visible to hit testing and carries its state tint. Buttons created
  // later lie in front of earlier ones, so the order of calls matters where they overlap.
  Button& AddButton(const char* name, Vec2 position, Vec2 size, int* clicks) {
    RectTransform& rect = Widget(name, position, size);
    rect.gameObject().AddComponent<Image>();
    auto& button = rect.gameObject().AddComponent<Button>();
    // The listener keeps the pointer, not the number, so the counter must outlive every frame that
    // can still deliver a click. Several buttons may share one counter.
    button.onClick.AddListener([clicks] { ++*clicks; });
    return button;
  }

  // Plays a scripted pointer: press at `from`, move to `to` over a few frames, release.
  void Tap(Vec2 from, Vec2 to) {
    // Track frames count from the track's first frame.
    const Json track = {
        {"events",
         {{{"frame", 0},
           {"drag",
            {{from.x, from.y}, {(from.x + to.x) / 2, (from.y + to.y) / 2}, {to.x, to.y}}}}}}};
    // Each tap installs a fresh source whose frames count from zero again, so a test can tap
    // several times in the same world. The five frames leave room for the three drag points and
    // the release that follows them.
    world.input().SetSource(InputTrack::FromJson(track, "taps.json"));
    HeadlessDriver(world).RunFrames(5);
  }

  // The world is the owner; the pointers below refer to objects and systems inside it and are
  // valid only while it lives. The constructor fills them in, so derived fixtures and tests can
  // use them without a null check.
  World world;
  Renderer* renderer = nullptr;
  UiInput* ui = nullptr;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

// One row of the layout table. The name becomes the suffix of the test name, so it must be unique
// and made of letters, digits or underscores.
struct LayoutCase {
  const char* name;
  int screenWidth, screenHeight;
  float match;
  Vec2 anchorMin, anchorMax, pivot;
  // Either a fixed size at a position, or offsets from stretched anchors.
  Vec2 position, size;
  // Chooses between the two descriptions: when false the offsets are ignored, and when true they
  // are applied on top of the position and size, which the stretched rows leave at zero.
  bool useOffsets;
  Vec2 offsetMin, offsetMax;
  Rect expectedScreen;
};

class Layout : public UiScene, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, PlacesTheRectangle) {
  const LayoutCase& c = GetParam();
  // The screen and the match value change after the canvas was created, and no frame runs before
  // the rectangle is read. ScreenRect therefore has to reflect the current settings, not a layout
  // stored by an earlier frame.
  world.screen().SetSize(c.screenWidth, c.screenHeight);
  canvas->matchWidthOrHeight = c.match;
  RectTransform& rect = Widget("Box", c.position, c.size);
  rect.SetAnchors(c.anchorMin, c.anchorMax);
  rect.pivot = c.pivot;
  if (c.useOffsets) {
    // The pivot is already in place when the offsets are set. Both are read back only after both
    // were written, which shows that moving the upper right corner leaves the lower left one where
    // it was.
    rect.SetOffsetMin(c.offsetMin);
    rect.SetOffsetMax(c.offsetMax);
    EXPECT_EQ(rect.offsetMin(), c.offsetMin);
    EXPECT_EQ(rect.offsetMax(), c.offsetMax);
  }
  const Rect r = rect.ScreenRect();
  EXPECT_FLOAT_EQ(r.x, c.expectedScreen.x);
  EXPECT_FLOAT_EQ(r.y, c.expectedScreen.y);
  EXPECT_FLOAT_EQ(r.width, c.expectedScreen.width);
  EXPECT_FLOAT_EQ(r.height, c.expectedScreen.height);
}

constexpr Vec2 kMid{0.5f, 0.5f};

// Match 0 scales by width against 1080, match 1 by height against 1920. For
// TopRightTallMatchHeight the scale is 2400 / 1920 = 1.25, so the 100 unit box is 125 pixels wide
// and its gap of 10 becomes 12.5: x = 1080 - 12.5 - 125 = 942.5 and y = 2400 - 12.5 - 125 =
// 2262.5. For StretchedOffsetsHalfSize the width is (1080 - 20 - 40) * 0.5 = 510.
INSTANTIATE_TEST_SUITE_P(Resolutions, Layout,
                         ::testing::Values(LayoutCase{"CentredReference",
                                                      1080,
                                                      1920,
                                                      0,
                                                      kMid,
                                                      kMid,
                                                      kMid,
                                                      {0, 0},
                                                      {200, 100},
                                                      false,
                                                      {},
                                                      {},
                                                      {440, 910, 200, 100}},
                                           LayoutCase{"CentredHalfSize",
                                                      540,
                                                      960,
                                                      0,
                                                      kMid,
                                                      kMid,
                                                      kMid,
                                                      {0, 0},
                                                      {200, 100},
                                                      false,
                                                      {},
                                                      {},
                                                      {220, 455, 100, 50}},
                                           LayoutCase{"StretchedOffsetsReference",
                                                      1080,
                                                      1920,
                                                      0,
                                                      {0, 0},
                                                      {1, 1},
                                                      kMid,
                                                      {},
                                                      {},
                                                      true,
                                                      {20, 30},
                                                      {-40, -50},
                                                      {20, 30, 1020, 1840}},
                                           LayoutCase{"StretchedOffsetsHalfSize",
                                                      540,
                                                      960,
                                                      0,
                                                      {0, 0},
                                                      {1, 1},
                                                      kMid,
                                                      {},
                                                      {},
                                                      true,
                                                      {20, 30},
                                                      {-40, -50},
                                                      {10, 15, 510, 920}},
                                           LayoutCase{"TopRightTallMatchWidth",
                                                      1080,
                                                      2400,
                                                      0,
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-10, -10},
                                                      {100, 100},
                                                      false,
                                                      {},
                                                      {},
                                                      {970, 2290, 100, 100}},
                                           LayoutCase{"TopRightTallMatchHeight",
                                                      1080,
                                                      2400,
                                                      1,
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-10, -10},
                                                      {100, 100},
                                                      false,
                                                      {},
                                                      {},
                                                      {942.5f, 2262.5f, 125, 125}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiScene, SafeAreaFitterKeepsChildrenOutOfTheNotch) {
  world.screen().SetSize(1080, 2400);
  // The area leaves 100 pixels free at the bottom and 100 at the top, so its upper edge is at 100
  // + 2200 = 2300.
  world.screen().safeArea = {0, 100, 1080, 2200};
  // The panel starts with no size, so the height of 2200 read below can only come from the fitter,
  // which gets one frame to do its work.
  RectTransform& panel = Widget("Safe", {}, {});
  panel.gameObject().AddComponent<SafeAreaFitter>();
  RectTransform& title = Widget("Title", {0, 0}, {100, 100}, &panel.gameObject(), {0.5f, 1});
  // With anchor and pivot both at the top centre, the top edge of the title coincides with the top
  // edge of the panel. The expected 2300 therefore holds whatever the canvas scale or the title's
  // height.
  title.pivot = {0.5f, 1};
  HeadlessDriver(world).RunFrames(1);
  const Rect safe = panel.ScreenRect();
  EXPECT_FLOAT_EQ(safe.y, 100);
  EXPECT_FLOAT_EQ(safe.height, 2200);
  EXPECT_FLOAT_EQ(title.ScreenRect().y + title.ScreenRect().height, 2300);
}

// Two overlapping buttons at the centre of a 540 x 960 screen (canvas scale 0.5): A (back) at
// canvas (0, 0) 400 x 200, B (front) at (150, 0) 400 x 200. Screen x: A 170..370, B 245..445.
struct HitCase {
  // Both buttons cover screen y 430..530. The cases press at x 200 for A alone, 300 for the
  // overlap and 420 for B alone; a release at y 700 is above both.
  const char* name;
  Vec2 press, release;
  bool frontInteractable;
  bool panelOnTop;
  int backClicks, frontClicks;
};

class HitTesting : public UiScene, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTesting, TopMostWidgetGetsThePress) {
  const HitCase& c = GetParam();
  int back = 0, front = 0;
  AddButton("A", {0, 0}, {400, 200}, &back);
  // A disabled button in front still takes the press. It must not fall through to A, so
  // NonInteractableFrontSwallows expects zero clicks on both.
  AddButton("B", {150, 0}, {400, 200}, &front).interactable = c.frontInteractable;
  if (c.panelOnTop) {
    GameObject& overlay = world.CreateObject("Overlay");
    // The higher sorting order puts this whole canvas above the one with the buttons, so canvas
    // order is compared before anything inside a canvas.
    overlay.AddComponent<Canvas>().sortingOrder = 10;
    auto& panel = overlay.AddComponent<RectTransform>();
    (void)panel;
    GameObject& shade = world.CreateObject("Shade", &overlay);
    auto& rect = shade.AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero sizeDelta make the shade fill its parent. It has an
    // Image but no Button, which is enough to block: the same press at (200, 480) clicks A in the
    // OnlyBack case.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.sizeDelta = {0, 0};
    shade.AddComponent<Image>().color = {0, 0, 0, 0.5f};
  }
  Tap(c.press, c.release);
  EXPECT_EQ(back, c.backClicks);
  EXPECT_EQ(front, c.frontClicks);
}

INSTANTIATE_TEST_SUITE_P(
    Overlaps, HitTesting,
    ::testing::Values(
        HitCase{"OnlyBack", {200, 480}, {200, 480}, true, false, 1, 0},
        HitCase{"OverlapGoesToFront", {300, 480}, {300, 480}, true, false, 0, 1},
        HitCase{"NonInteractableFrontSwallows", {300, 480}, {300, 480}, false, false, 0, 0},
        HitCase{"OnlyFront", {420, 480}, {420, 480}, true, false, 0, 1},
        HitCase{"ReleasedOutside", {300, 480}, {300, 700}, true, false, 0, 0},
        HitCase{"Nothing", {20, 20}, {20, 20}, true, false, 0, 0},
        HitCase{"PanelOnHigherCanvasBlocks", {200, 480}, {200, 480}, true, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A track taps buttons by path: the centre of the button at that frame, pressed and released in
// that one frame, or an error that names the track, the frame, the path and why it cannot be
// tapped.
TEST_F(UiScene, ATrackTapsAButtonByItsPathOrSaysWhyItCannot) {
  int clicks = 0;
  // Apart from Under and Cover the widgets do not overlap, so each failing tap has a single cause.
  // Cover is centred on Under and reaches 20 units past it on every side, and being created later
  // it lies in front.
  AddButton("Play", {0, 200}, {300, 120}, &clicks);
  AddButton("Off", {0, -200}, {300, 120}, &clicks).interactable = false;
  AddButton("Gone", {0, 0}, {100, 100}, &clicks).gameObject().SetActive(false);
  AddButton("Under", {-150, -400}, {200, 100}, &clicks);
  Widget("Cover", {-150, -400}, {240, 140}).gameObject().AddComponent<Image>();
  Widget("Picture", {150, 0}, {100, 100}).gameObject().AddComponent<Image>();
  struct Case {
    const char* path;
    const char* error;  // empty: the tap clicks
  };
  // The text is searched for inside the thrown message, so a fragment is enough. The Missing row
  // spells out the whole message once, to pin down the track name, frame and path.
  const Case cases[] = {
      {"Canvas/Play", ""},
      {"Canvas/Missing",
       "input track taps.json, frame 2: cannot tap: widget \"Canvas/Missing\" does not exist"},
      {"Canvas/Gone", "is hidden"},
      {"Canvas/Off", "is not interactable"},
      {"Canvas/Picture", "is not a button"},
      {"Canvas/Under", "is covered by \"Cover\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // All the buttons count into the same variable, so it has to start from zero for each path.
    clicks = 0;
    const Json track = {{"events", {{{"frame", 2}, {"tap", c.path}}}}};
    world.input().SetSource(InputTrack::FromJson(track, "taps.json"));
    if (*c.error == 0) {
      HeadlessDriver(world).RunFrames(4);
      EXPECT_EQ(clicks, 1);
      // The tap comes at frame 2 of the four frames run, and the pointer must not be left held
      // down when they are over.
      EXPECT_FALSE(world.input().GetMouseButton());
      continue;
    }
    try {
      HeadlessDriver(world).RunFrames(4);
      // ADD_FAILURE records the failure without throwing, so it does not end up in the catch
      // below. The loop then goes on to the next path in the same world.
      ADD_FAILURE() << "the tap should fail";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
    }
    EXPECT_EQ(clicks, 0);
  }
}

// A press and release inside one frame (a tap-to-click touchpad) clicks a button.
TEST_F(UiScene, APressAndReleaseInOneFrameClicks) {
  int clicks = 0;
  AddButton("Play", {0, 0}, {300, 120}, &clicks);
  struct OneFrameTap : engine::InputSource {
    void Poll(std::uint64_t frame, Input& input) override {
      if (frame != 1) return;
      input.SetPointer({270, 480});
      input.SetButtonHeld(true);
      // By the end of Poll the button is up again, exactly as it was before the frame. A click can
      // only come from the press and release being remembered as events, not from comparing the
      // held state between frames.
      input.SetButtonHeld(false);
    }
  };
  world.input().SetSource(std::make_unique<OneFrameTap>());
  HeadlessDriver(world).RunFrames(3);
  EXPECT_EQ(clicks, 1);
}

// The looks are read with no frame in between, so both setters must update the tint at once. The
// press is undone before disabling, so the disabled tint is not tested on top of a pressed state.
TEST_F(UiScene, ButtonShowsPressedAndDisabledLooks) {
  int clicks = 0;
  Button& button = AddButton("A", {0, 0}, {400, 200}, &clicks);
  auto* image = button.gameObject().GetComponent<Image>();
  button.SetPressed(true);
  EXPECT_EQ(image->stateTint, button.pressedColor);
  button.SetPressed(false);
  button.SetInteractable(false);
  EXPECT_EQ(image->stateTint, button.disabledColor);
}

// Twelve cells in a 900 x 600 view, of which three fit across: 3 * 250 + 2 * 20 = 790, while a
// fourth would need 1060. That gives four rows, 1060 units high, and so 460 units to scroll.
class GridInScrollView : public UiScene {
 protected:
  GridInScrollView() {
    RectTransform& view = Widget("Levels", {0, 0}, {900, 600});
    scroll = &view.gameObject().AddComponent<ScrollRect>();
    RectTransform& content = Widget("Content", {}, {0, 0}, &view.gameObject());
    // The content spans the view's width and hangs from its top edge. It starts with no height, so
    // the scroll range has to come from the height the grid gives it.
    content.SetAnchors({0, 1}, {1, 1});
    content.pivot = {0.5f, 1};
    grid = &content.gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {250, 250};
    grid->spacing = {20, 20};
    for (int i = 0; i < 12; ++i) {
      // The 10 x 10 size is deliberately unlike cellSize, so a cell that the grid failed to resize
      // would show up in the measurements.
      cells.push_back(&Widget("Cell", {}, {10, 10}, &content.gameObject()));
      cells.back()->gameObject().AddComponent<Image>();
    }
    scroll->content = &content;
    // Runs once all cells exist, so that the tests can read positions and the scroll range before
    // any frame has run.
    grid->Apply();
  }
  ScrollRect* scroll = nullptr;
  GridLayoutGroup* grid = nullptr;
  std::vector<RectTransform*> cells;
};

TEST_F(GridInScrollView, ThreeColumnsCentredAndContentFitsTheRows) {
  // Rows 250 + 20 apart; the 790 wide block is centred in the 900 wide view.
  const Rect view = scroll->gameObject().GetComponent<RectTransform>()->CanvasRect();
  const Rect fifth = cells[4]->CanvasRect();
  // The fifth cell is in the second column of the second row: the left margin is (900 - 790) / 2 =
  // 55, and one cell with its gap adds 270. Its top is likewise 270 below the top of the view.
  EXPECT_FLOAT_EQ(fifth.x - view.x, 55 + 270);
  EXPECT_FLOAT_EQ(view.y + view.height - (fifth.y + fifth.height), 270);
  EXPECT_FLOAT_EQ(scroll->scrollRange().y, 4 * 250 + 3 * 20 - 600);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
}

TEST_F(GridInScrollView, ContentPositionAndDragScroll) {
  // Normalized 1 is the top and 0 the bottom, while the content position grows as the content
  // moves up. Hence 0 gives 460, and a content position of 115 gives 1 - 115 / 460 = 0.75.
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(scroll->contentPosition().y, 460);
  scroll->SetContentPosition({0, 115});
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.75f);

  // Back to the top, so that the offset after the drag is the drag alone. The press lands on the
  // image of the fifth cell, so the drag has to reach the scroll view through a child.
  scroll->SetContentPosition({0, 0});
  // Drag up by 100 screen pixels = 200 canvas units; a button under the press would not click.
  Tap({270, 420}, {270, 520});
  EXPECT_FLOAT_EQ(scroll->contentPosition().y, 200);
  // This drag of 480 pixels asks for 960 more units on top of the 200 already scrolled, but the
  // position stops at the end of the range, 460. The pointer also leaves the view on the way,
  // whose top edge is at y 630.
  Tap({270, 420}, {270, 900});
  EXPECT_FLOAT_EQ(scroll->contentPosition().y, 460);
}

TEST_F(UiScene, WidgetsLoadFromData) {
  // The type names in the JSON are looked up among the registered components, so both
  // registrations have to come before LoadObjectTree.
  RegisterRenderComponents();
  RegisterUiComponents();
  const Json data = ParseJsonText(R"({
    "name": "Panel",
    "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                    "sizeDelta": [0, 0]},
                   {"type": "Image", "sprite": "ui/panel", "imageType": "Filled",
                    "fillMethod": "Radial360", "fillAmount": 0.5}],
    "children": [
      {"name": "List", "components": [{"type": "RectTransform"},
                                      {"type": "ScrollRect", "content": "List/Content"}],
       "children": [{"name": "Content", "components": [{"type": "RectTransform"},
                                                       {"type": "GridLayoutGroup"}]}]},
      {"name": "Title", "components": [{"type": "RectTransform"},
                                       {"type": "Label", "text": "<size=60>Hi</size>",
                                        "alignment": "Center"},
                                       {"type": "Button", "interactable": false}]}]
  })",
                                  "panel.json");
  GameObject& panel = world.Adopt(LoadObjectTree(data, "panel.json"), canvasObject);
  auto* image = panel.GetComponent<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
  auto* scroll = panel.Find("List")->GetComponent<ScrollRect>();
  // The path List/Content starts at the root of the loaded tree, not at the object holding the
  // ScrollRect. It names an object that comes later in the data, so the reference has to be
  // resolved once the children exist.
  EXPECT_EQ(scroll->content.get(), panel.Find("List/Content")->GetComponent<RectTransform>());
  EXPECT_EQ(panel.Find("Title")->GetComponent<Label>()->alignment, TextAlignment::Center);
  EXPECT_FALSE(panel.Find("Title")->GetComponent<Button>()->interactable);
}

TEST_F(GridInScrollView, CellsScrolledOutOfTheViewAreNeitherDrawnNorHit) {
  // Red makes a drawn cell recognisable by the red channel alone: 255 where a cell shows and 0 on
  // the background.
  for (RectTransform* cell : cells) cell->gameObject().GetComponent<Image>()->color = {1, 0, 0, 1};
  scroll->SetVerticalNormalizedPosition(0);  // the first row is above the view now
  HeadlessDriver(world).RunFrames(1);
  const Rect first = cells[0]->ScreenRect();
  const Vec2 centre{first.x + first.width / 2, first.y + first.height / 2};
  const Rect view = scroll->gameObject().GetComponent<RectTransform>()->ScreenRect();
  // Confirms the premise first. The first cell's centre is at about y 797, above the view's top
  // edge at 630 but still on the 960 pixel screen, so only clipping to the view can hide it, not
  // the edge of the frame.
  ASSERT_GT(centre.y, view.y + view.height);
  EXPECT_EQ(renderer->PixelAt(static_cast<int>(centre.x), static_cast<int>(centre.y)).r, 0);
  EXPECT_EQ(ui->HitTest(centre), nullptr);
  const Rect last = cells[11]->ScreenRect();
  const Vec2 inside{last.x + last.width / 2, last.y + last.height / 2};
  EXPECT_EQ(renderer->PixelAt(static_cast<int>(inside.x), static_cast<int>(inside.y)).r, 255);
  // The last cell is the counterpart: without it the two checks above would also pass if nothing
  // were drawn or hit at all. HitTest returns the Image, so a widget needs no Button to be found.
  EXPECT_EQ(ui->HitTest(inside), cells[11]->gameObject().GetComponent<Image>());
}

// Pixels of a small frame: a bar filled to 30 %, a quarter dial, and a label.
class UiPixels : public UiScene {
 protected:
  UiPixels() : UiScene(270, 480) {}  // canvas scale 0.25
  Color32 Pixel(int x, int y) const { return renderer->PixelAt(x, y); }
};

// The samples lie 3 pixels either side of the bar's end, leaving room for a soft edge. The dial is
// sampled in three quarters: blue at the top left would mean it fills the wrong way round, and
// blue at the bottom right that it fills too far.
TEST_F(UiPixels, FilledBarAndRadialDial) {
  Image& bar = Widget("Bar", {0, 0}, {400, 40}).gameObject().AddComponent<Image>();
  bar.color = {0, 1, 0, 1};
  bar.type = ImageType::Filled;
  bar.fillAmount = 0.3f;
  Image& dial = Widget("Dial", {0, 400}, {200, 200}).gameObject().AddComponent<Image>();
  dial.sprite = "shapes/square";
  dial.color = {0, 0, 1, 1};
  dial.type = ImageType::Filled;
  dial.fillMethod = FillMethod::Radial360;
  dial.fillOrigin = 2;  // from the top, clockwise: the top-right quarter
  dial.fillAmount = 0.25f;
  HeadlessDriver(world).RunFrames(1);
  // Bar: screen x 85..185 at y 240; 30 % ends at x 115.
  EXPECT_EQ(Pixel(90, 240).g, 255);
  EXPECT_EQ(Pixel(112, 240).g, 255);
  EXPECT_EQ(Pixel(118, 240).g, 0);
  EXPECT_EQ(Pixel(180, 240).g, 0);
  // Dial: centred at (135, 340), 50 px wide.
  EXPECT_EQ(Pixel(150, 355).b, 255);
  EXPECT_EQ(Pixel(120, 355).b, 0);
  EXPECT_EQ(Pixel(150, 325).b, 0);
}

TEST_F(UiPixels, RichTextLabelDrawsEachRunInItsColour) {
  Label& label = Widget("Label", {0, 0}, {1000, 300}).gameObject().AddComponent<Label>();
  label.fontSize = 160;  // 40 px
  label.alignment = TextAlignment::Center;
  // The full block character fills its cell with solid colour, which leaves plenty of pixels to
  // count. The second pair has no tag and takes the label's own colour, expected to be white.
  label.text = "<color=#FF0000>\u2588\u2588</color>\u2588\u2588<sprite=0>";
  HeadlessDriver(world).RunFrames(1);
  const Rect box = label.gameObject().GetComponent<RectTransform>()->ScreenRect();
  int red = 0, white = 0, gold = 0;
  // The starting values lie outside what the scan can find, so the first matching pixel replaces
  // them.
  float lastRed = 0, firstWhite = 1e9f;
  for (int y = static_cast<int>(box.y); y < box.y + box.height; ++y) {
    for (int x = static_cast<int>(box.x); x < box.x + box.width; ++x) {
      const Color32 p = Pixel(x, y);
      // The three colour tests cannot overlap, because green is below 20 for red, above 240 for
      // white and between 160 and 220 for gold. Blended pixels at glyph edges mostly match none of
      // them and are left out.
      if (p.r > 240 && p.g < 20 && p.b < 20) {
        ++red;
        lastRed = std::max(lastRed, static_cast<float>(x));
      }
      if (p.r > 240 && p.g > 240 && p.b > 240) {
        ++white;
        firstWhite = std::min(firstWhite, static_cast<float>(x));
      }
      if (p.r > 200 && p.g > 160 && p.g < 220 && p.b < 80) ++gold;
    }
  }
  EXPECT_GT(red, 200);
  EXPECT_GT(white, 200);
  EXPECT_GT(gold, 50);                                    // the star icon
  EXPECT_LT(lastRed, firstWhite);                         // red run first
  // The line is centred on x 135, but the icon lengthens the part after the red run, so the border
  // between red and white lies left of the centre. The tolerance accepts 93 to 153.
  EXPECT_NEAR((lastRed + firstWhite) / 2, 135 - 12, 30);  // centred line
}

}  // namespace
}  // namespace engine
