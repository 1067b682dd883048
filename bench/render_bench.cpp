// Rendering and UI speed: a full 1080 x 1920 headless frame of a busy screen, and rich-text
// layout of a long label.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/camera.h"
#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace {

using namespace engine;

// 30 widgets, 20 labels, 5 particle systems and 200 small sprites.
void BuildBusyScreen(World& world) {
  GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<Camera>().orthographicSize = 9.6f;
  const char* art[] = {"objects/ball", "objects/box", "objects/star_target", "icons/coin"};
  for (int i = 0; i < 200; ++i) {
    GameObject& object = world.CreateObject("Sprite");
    // A grid of 20 columns and 10 rows; the integer division picks the row. Sprite 199 is in
    // column 19, row 9, at {4.5, 7.2}.
    object.SetPosition({-5 + (i % 20) * 0.5f, -9 + (i / 20) * 1.8f});
    object.SetLocalScale({0.4f, 0.4f, 1});
    // 17 and 360 share no factor, so the 200 sprites get 200 different angles; sprite 22 gets 374
    // % 360 = 14 degrees.
    object.SetRotation(static_cast<float>(i * 17 % 360));
    object.AddComponent<SpriteRenderer>().sprite = art[i % 4];
  }
  for (int i = 0; i < 5; ++i) {
    GameObject& object = world.CreateObject("Particles");
    object.SetPosition({-4 + i * 2.f, 0});
    auto& particles = object.AddComponent<ParticleSystem>();
    particles.rateOverTime = 60;
    particles.spread = 360;
    // Fixed seeds from 1 to 5 make the systems differ from each other but not from run to run.
    particles.seed = i + 1;
  }
  GameObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  for (int i = 0; i < 30; ++i) {
    GameObject& widget = world.CreateObject("Widget", &canvasObject);
    auto& rect = widget.AddComponent<RectTransform>();
    rect.SetAnchors({0, 1}, {0, 1});
    // Three columns 360 apart and ten rows 180 apart, going down from the top: widget 29 is in
    // column 2, row 9, at {900, -1740}.
    rect.anchoredPosition = {180.f + (i % 3) * 360, -120.f - (i / 3) * 180};
    rect.sizeDelta = {320, 140};
    widget.AddComponent<Image>().sprite = i % 2 ? "ui/button_green" : "ui/button_blue";
    widget.AddComponent<Button>();
    // Only the first 20 widgets carry a label; the other 10 are a bare image and button.
    if (i < 20) {
      GameObject& text = world.CreateObject("Label", &widget);
      auto& textRect = text.AddComponent<RectTransform>();
      // The anchors span the parent from corner to corner and add no size of their own, so the
      // text area follows the widget's.
      textRect.SetAnchors({0, 0}, {1, 1});
      textRect.sizeDelta = {0, 0};
      auto& label = text.AddComponent<Label>();
      label.text = "<b>Level " + std::to_string(i + 1) + "</b> <sprite=0>";
      label.fontSize = 44;
      label.alignment = TextAlignment::Center;
    }
  }
}

void BM_RenderFrame(benchmark::State& state) {
  World world;
  world.screen().SetSize(1080, 1920);
  Renderer& renderer = world.AddSystem<Renderer>(world);
  BuildBusyScreen(world);
  HeadlessDriver driver(world);
  driver.RunFrames(30);  // art rasterised, particles flowing
  for (auto _ : state) {
    driver.RunFrames(1);
    // Reads the pixel at the centre of the 1080 x 1920 screen, so each frame's result is used.
    benchmark::DoNotOptimize(renderer.PixelAt(540, 960));
  }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

// Passes each measurement on unchanged to the graphics-backed measurer it holds, so layout can be
// timed with real font metrics and nothing drawn.
class MeasureOnly : public TextMeasurer {
 public:
  explicit MeasureOnly(Graphics& graphics) : inner_(graphics) {}
  float Width(const std::string& font, float size, std::string_view text) override {
    return inner_.Width(font, size, text);
  }
  float LineHeight(const std::string& font, float size) override {
    return inner_.LineHeight(font, size);
  }
  float Ascent(const std::string& font, float size) override { return inner_.Ascent(font, size); }

 private:
  GraphicsTextMeasurer inner_;
};

void BM_RichTextLayout(benchmark::State& state) {
  // Declared before the measurer built on it, so it is destroyed after it.
  Graphics graphics(64, 64, "");
  MeasureOnly measurer(graphics);
  // About 200 characters of the kind of text the game's panels carry.
  const std::string text =
      "<size=60>Level complete!</size>\nYou earned <color=#F7C81C>3 stars</color> <sprite=0> "
      "and <color=#F7C81C>120 coins</color> <sprite=1>. Draw fewer lines to finish faster, "
      "and try the <font=\"DejaVuSans-Bold\">next mode</font> for a new challenge.";
  for (auto _ : state) {
    // Parsing is inside the loop, so the time covers both parsing and layout. Size 40 and
    // DejaVuSans are the starting style, which the tags override: the first line is set at 60.
    const auto runs = ParseRichText(text, {40, "DejaVuSans"});
    benchmark::DoNotOptimize(LayoutRichText(runs, measurer, 900, 900, TextAlignment::Center));
  }
  // Counts the bytes of the source text, tags included, not the characters laid out.
  state.SetLabel(std::to_string(text.size()) + " chars");
}
BENCHMARK(BM_RichTextLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
