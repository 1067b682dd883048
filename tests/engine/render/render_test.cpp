/*
 * Sets up sprites, liquid drops or a bent line in the small render scene, draws a frame and probes
 * single pixels whose place follows from 100 pixels a unit, with y counted upwards. Settings are
 * often changed between two draws in one test, so the second picture shows the effect of that
 * change. The art tests need no scene: they ask an art library directly for sizes, pivots and
 * rasterised surfaces. The screenshot test goes one step further and reads the saved picture back
 * from disk.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/layers.h"
#include "engine/core/resources.h"
#include "engine/render/line_renderer.h"
#include "engine/render/liquid_composite.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/render/render_fixture.h"

namespace engine {
namespace {

using testing::Near;
using testing::RenderScene;

// Near compares red, green and blue only, so the alpha in these colours does not affect a check.
constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};

// The square's art is one unit wide, 100 pixels here. The world owns the object; the returned
// reference lets a test change the sprite before or between draws.
SpriteRenderer& AddSquare(World& world, Vec2 at, Color color, int order = 0) {
  GameObject& object = world.CreateObject("Square");
  object.SetPosition(Vec3(at));
  auto& sprite = object.AddComponent<SpriteRenderer>();
  sprite.sprite = "shapes/square";
  sprite.color = color;
  sprite.sortingOrder = order;
  return sprite;
}

class SpriteDrawing : public RenderScene {};

TEST_F(SpriteDrawing, CoversItsNativeSizeAtTheTransform) {
  AddSquare(world, {0.5f, 0}, {1, 0, 0, 1});
  Draw();
  // One unit wide square centred at world (0.5, 0): pixels 100..200 x 100..200.
  EXPECT_TRUE(Near(Pixel(150, 150), kRed));
  // The probes stay three or four pixels off the edges, so that antialiasing cannot tip them.
  EXPECT_TRUE(Near(Pixel(103, 103), kRed));
  EXPECT_TRUE(Near(Pixel(96, 150), kBlack));
  EXPECT_TRUE(Near(Pixel(150, 204), kBlack));
}

TEST_F(SpriteDrawing, TintScaleRotationAndPivot) {
  auto& sprite = AddSquare(world, {0, 0}, {0, 1, 0, 0.5f});
  // Now 50 by 200 pixels, covering x from 75 to 125 and y from 50 to 250. Half transparent green
  // over black gives 128.
  sprite.gameObject().SetLocalScale({0.5f, 2, 1});
  Draw();
  EXPECT_TRUE(Near(Pixel(100, 240), {0, 128, 0, 255}));  // tall and half transparent
  EXPECT_TRUE(Near(Pixel(130, 150), kBlack));            // narrow

  sprite.gameObject().SetLocalScale({1, 1, 1});
  sprite.gameObject().SetRotation(45);
  sprite.color = {0, 1, 0, 1};
  Draw();
  // Half the diagonal is about 70.7 pixels, so the tip is near y = 220. At (145, 195) the two
  // offsets add up to 90, which is outside the diamond.
  EXPECT_TRUE(Near(Pixel(100, 215), kGreen));  // a diamond reaches 70 px up
  EXPECT_TRUE(Near(Pixel(145, 195), kBlack));  // and leaves the square's corner empty
}

TEST_F(SpriteDrawing, LandsWhereTheCameraSaysAfterTheCameraMoves) {
  camera->gameObject().SetPosition({2, -1, 0});
  // Six units over 300 pixels make 50 pixels a unit, so the square's centre lands on (100 + 25,
  // 150 + 75) = (125, 225). The second probe is 15 pixels to the right of it, and the square
  // reaches only 5.
  camera->orthographicSize = 3;
  auto& sprite = AddSquare(world, {2.5f, 0.5f}, {1, 0, 0, 1});
  sprite.size = {0.2f, 0.2f};
  Draw();
  const Vec2 at = camera->WorldToScreen({2.5f, 0.5f});
  EXPECT_TRUE(Near(Pixel(static_cast<int>(at.x), static_cast<int>(at.y)), kRed));
  const Vec2 beside = camera->WorldToScreen({2.8f, 0.5f});
  EXPECT_TRUE(Near(Pixel(static_cast<int>(beside.x), static_cast<int>(beside.y)), kBlack));
}

TEST_F(SpriteDrawing, SortingOrderBeatsTreeOrder) {
  // The red square is made first, so by tree order the green one would cover it; only the higher
  // sorting order keeps red on top.
  AddSquare(world, {0, 0}, {1, 0, 0, 1}, 5);
  AddSquare(world, {0, 0}, {0, 1, 0, 1}, 1);
  Draw();
  EXPECT_TRUE(Near(Pixel(100, 150), kRed));
}

TEST_F(SpriteDrawing, DisabledOrExcludedLayerIsNotDrawn) {
  auto& sprite = AddSquare(world, {0, 0}, {1, 0, 0, 1});
  sprite.SetEnabled(false);
  Draw();
  EXPECT_TRUE(Near(Pixel(100, 150), kBlack));

  // Switched on again before the second draw, so that only the layer can be what keeps it off the
  // screen.
  sprite.SetEnabled(true);
  engine::Layers::Define(9, "Back");
  sprite.gameObject().SetLayer(std::string_view("Back"));
  camera->gameObject().AddComponent<CameraTarget>().excludeLayers = {"Back"};
  Draw();
  EXPECT_TRUE(Near(Pixel(100, 150), kBlack));
}

TEST_F(SpriteDrawing, MissingArtIsAVisiblePlaceholder) {
  auto& sprite = AddSquare(world, {0, 0}, {1, 1, 1, 1});
  sprite.sprite = "no/such/art";
  Draw();
  EXPECT_TRUE(renderer->graphics().art().Info("no/such/art").placeholder);
  const Color32 p = Pixel(100, 150);
  // The placeholder has magenta and white parts and the probe may hit either. The sprite's white
  // colour leaves both unchanged.
  EXPECT_TRUE(Near(p, {255, 0, 255, 255}) || Near(p, {255, 255, 255, 255}));
}

TEST_F(SpriteDrawing, ScrollingOffsetWrapsTheArt) {
  // Left half red, right half blue art; an offset of half a width swaps the halves.
  auto& sprite = AddSquare(world, {0, 0}, {1, 1, 1, 1});
  sprite.sprite = "shapes/test_halves";
  std::filesystem::path art = world.resources().root() / "art/shapes/test_halves.svg";
  // Without the file the placeholder would be drawn and the colour checks would fail for a
  // misleading reason.
  ASSERT_TRUE(std::filesystem::exists(art));
  sprite.size = {1, 1};
  Draw();
  EXPECT_TRUE(Near(Pixel(75, 150), kRed));
  // At pixel 75 the art is read at a quarter of its width, so the shift moves it to three
  // quarters, the blue half. Pixel 125 goes from 0.75 to 1.25, which wraps round to 0.25, the red
  // half.
  sprite.material.SetVector("_Offset", {0.5f, 0});
  Draw();
  EXPECT_TRUE(Near(Pixel(75, 150), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(125, 150), kRed));
}

TEST(Art, EveryShippedSvgLoads) {
  ArtLibrary art(std::filesystem::path(PROJECT_SOURCE_DIR) / "assets/art");
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(art.root())) {
    if (entry.path().extension() != ".svg") continue;
    ++files;
    // Builds the name sprites use, the path below the art folder without its extension:
    // objects/ball.svg becomes objects/ball.
    auto name = std::filesystem::relative(entry.path(), art.root()).replace_extension().string();
    EXPECT_FALSE(art.Info(name).placeholder) << name;
    EXPECT_GT(art.Info(name).nativeSize.x, 0) << name;
    // A fixed square size is asked for whatever the art's own proportions are.
    SurfacePtr surface = art.Rasterise(name, 32, 32);
    EXPECT_EQ(surface->w, 32) << name;
  }
  // An empty folder would otherwise pass without testing anything.
  EXPECT_GT(files, 0);
}

TEST(Art, BrokenSvgIsAPlaceholderNamingTheFile) {
  const auto folder = std::filesystem::temp_directory_path() / "inkfall_broken_art";
  std::filesystem::create_directories(folder);
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the library reads it.
  std::ofstream(folder / "broken.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=";
  ArtLibrary art(folder);
  EXPECT_TRUE(art.Info("broken").placeholder);
  SurfacePtr surface = art.Rasterise("broken", 8, 8);
  const auto first = static_cast<const std::uint32_t*>(surface->pixels)[0];
  EXPECT_TRUE(first == 0xFFFF00FFu || first == 0xFFFFFFFFu);
  std::filesystem::remove_all(folder);
}

TEST(Art, PivotFromTheSvg) {
  ArtLibrary art(std::filesystem::path(PROJECT_SOURCE_DIR) / "assets/art");
  // A pivot is a fraction of the art's size, not a pixel position: (0.5, 0.5) is the middle of the
  // ball.
  EXPECT_EQ(art.Info("objects/ground").pivot, (Vec2{0.5f, 1}));
  EXPECT_EQ(art.Info("objects/ball").pivot, (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(art.Info("objects/ground").nativeSize, (Vec2{1080, 160}));
}

TEST_F(SpriteDrawing, ScreenshotIsThePng) {
  AddSquare(world, {0, 0}, {1, 0, 0, 1});
  // A see-through clear (and the blending's rounding in play) leaves the frame's alpha below
  // full, which the picture must not show: the screen shows the frame opaque.
  camera->backgroundColor.a = 0.5f;
  Draw();
  const auto path = std::filesystem::temp_directory_path() / "inkfall_render_shot.png";
  ASSERT_TRUE(renderer->SaveScreenshot(path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->w, kWidth);
  EXPECT_EQ(loaded->h, kHeight);
  // The loaded picture may have any pixel layout, so it is converted to 32 bits with alpha in the
  // top byte, which the checks below rely on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  const auto* pixels = static_cast<const std::uint32_t*>(rgba->pixels);
  // The pitch is in bytes and a pixel takes four, hence the division. The probe is at the middle
  // of the picture, so it hits the square whether rows count from the top or the bottom.
  EXPECT_EQ(pixels[150 * (rgba->pitch / 4) + 100] & 0xFFFFFFu, 0xFF0000u);
  int seeThrough = 0;
  for (int y = 0; y < rgba->h; ++y) {
    // With alpha in the top byte, any pixel below 0xFF000000 is less than fully opaque, whatever
    // its colour.
    for (int x = 0; x < rgba->w; ++x) seeThrough += pixels[y * (rgba->pitch / 4) + x] < 0xFF000000u;
  }
  EXPECT_EQ(seeThrough, 0) << "a screenshot is as opaque as the screen";
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);
  std::filesystem::remove(path);
}

// Drops on their own layer reach the screen only through the render texture and composite.
class Liquid : public RenderScene {
 protected:
  Liquid() {
    engine::Layers::Define(11, "Drops");
    camera->gameObject().AddComponent<CameraTarget>().excludeLayers = {"Drops"};
    GameObject& dropCamera = world.CreateObject("Liquid Camera");
    // Both cameras show the same height from the same place, so a drop's place in the texture
    // matches its place on the screen.
    dropCamera.AddComponent<Camera>().orthographicSize = camera->orthographicSize;
    auto& target = dropCamera.AddComponent<CameraTarget>();
    target.layers = {"Drops"};
    target.renderTexture = "LiquidTex";
    // Centres at pixels 70, 100 and 130 with a width of 40, so neighbours overlap by 10 pixels.
    for (float x : {-0.3f, 0.f, 0.3f}) {
      SpriteRenderer& drop = AddSquare(world, {x, 0}, {1, 1, 1, 1});
      drop.sprite = "shapes/circle";
      drop.size = {0.4f, 0.4f};
      drop.gameObject().SetLayer(std::string_view("Drops"));
    }
  }
};

TEST_F(Liquid, DropsShowOnlyThroughTheCompositeInItsColour) {
  Draw();
  // A drop lies right here, yet without a composite nothing shows. The texture itself is filled
  // all the same.
  EXPECT_TRUE(Near(Pixel(100, 150), kBlack));
  ASSERT_NE(renderer->FindRenderTexture("LiquidTex"), nullptr);

  auto& composite = world.CreateObject("Liquid").AddComponent<LiquidComposite>();
  composite.material.SetColor("_Color", {0, 0, 1, 1});
  Draw();
  EXPECT_TRUE(Near(Pixel(100, 150), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(85, 150), {0, 0, 255, 255}));  // between drops: one body
  EXPECT_TRUE(Near(Pixel(100, 190), kBlack));           // above the drops
  EXPECT_TRUE(Near(Pixel(160, 150), kBlack));           // beyond the last drop

  // A texture name nobody renders to makes the composite draw nothing; it does not fall back to
  // the earlier texture.
  composite.material.SetTexture("_LiquidTex", "Missing");
  Draw();
  EXPECT_TRUE(Near(Pixel(100, 150), kBlack));
}

// A thick line bent by a right angle at world (0, -1), pixel (100, 50): 20 px wide.
struct BendCase {
  int cornerVertices;
  bool outerCornerCovered;
};

class BentLine : public RenderScene, public ::testing::WithParamInterface<BendCase> {};

TEST_P(BentLine, RoundsTheBendOnlyWithCornerVertices) {
  auto& line = world.CreateObject("Line").AddComponent<LineRenderer>();
  // The first leg runs along row 50 from x = 20 to 100, the second up column 100 to row 170: 0.8
  // and 1.2 units, 2 in all.
  line.positions = {{-0.8f, -1}, {0, -1}, {0, 0.2f}};
  line.startWidth = line.endWidth = 0.2f;
  line.startColor = {0, 1, 0, 1};
  line.endColor = {0, 0, 1, 1};
  line.numCornerVertices = GetParam().cornerVertices;
  Draw();
  EXPECT_TRUE(Near(Pixel(22, 50), kGreen, 16));              // start: the start colour
  EXPECT_TRUE(Near(Pixel(100, 168), {0, 0, 255, 255}, 16));  // end: the end colour
  // 0.4 of 2 units along, so about a fifth of the way from green to blue. The wide tolerance
  // allows for how the blend is spread over the line.
  EXPECT_TRUE(Near(Pixel(60, 42), {0, 190, 64, 255}, 40));   // blended along the length
  EXPECT_TRUE(Near(Pixel(60, 63), kBlack));                  // 10 px half width, no more
  // The sharp outer corner would be at (110, 40). The probe is 8.5 pixels from the bend, inside a
  // rounding of radius 10, but beyond the straight cut from (100, 40) to (110, 50). Any colour
  // counts as covered, as the gradient is mixed here.
  const bool covered = !Near(Pixel(106, 44), kBlack);
  EXPECT_EQ(covered, GetParam().outerCornerCovered);
}

INSTANTIATE_TEST_SUITE_P(Corners, BentLine,
                         ::testing::Values(BendCase{0, false}, BendCase{4, true}));

}  // namespace
}  // namespace engine
