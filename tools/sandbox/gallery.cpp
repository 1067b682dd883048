/*
 * Builds a demo scene that puts sprites, a stroke, particles, liquid, an animated figure and a UI
 * on screen together. BuildGallery makes the world objects first, then a director component, then
 * the canvas, because the later steps look up earlier objects by name. The UI step hands the
 * director references to the widgets it has to move. From then on the director's per-frame update
 * drives the animation change, the dial and the bar, while taps on the play button run a listener
 * of their own.
 */
#include "tools/sandbox/gallery.h"

#include <cmath>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/render/line_renderer.h"
#include "engine/render/liquid_composite.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/stick_figure.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"

namespace inkfall::sandbox {

using namespace engine;

namespace {

const Color kInk{0.13f, 0.14f, 0.23f, 1};
const Color kPaper{0.957f, 0.937f, 0.902f, 1};

// Cycles the character through its animations, turns the clock and fills the bar.
class GalleryDirector : public Component {
  ENGINE_COMPONENT(GalleryDirector)
 public:
  Ref<StickFigure> figure;
  Ref<Label> animationName;
  Ref<Image> dial;
  Ref<Image> bar;
  Ref<Label> barLabel;
  float secondsPerAnimation = 2.5f;

  // Shows the first animation at once. Without this the figure would wait a full
  // secondsPerAnimation for it.
  void OnStart() override { Next(); }
  void OnUpdate() override {
    const float dt = world().time().deltaTime;
    elapsed_ += dt;
    if (elapsed_ >= secondsPerAnimation) {
      // The overshoot is dropped, not carried over, so a long frame moves on by one animation at
      // the most. Resetting before the dial is set also keeps its fill from going below 0.
      elapsed_ = 0;
      Next();
    }
    // The dial empties as time passes: 1 s into a 2.5 s animation it shows 1 - 0.4 = 0.6.
    if (dial) dial->fillAmount = 1 - elapsed_ / secondsPerAnimation;
    if (bar) {
      // The cosine is mapped to 0..1 and then to 0.3..1. At time 0 the share is 0.3, and it first
      // reaches 1 after about 3.9 s (0.8 * t = pi), then falls back.
      const float share = 0.3f + 0.7f * (0.5f - 0.5f * std::cos(world().time().time * 0.8f));
      bar->fillAmount = share;
      if (barLabel) barLabel->text = std::to_string(static_cast<int>(share * 100)) + " %";
    }
  }

 private:
  // Without a figure it returns before the index moves, so no animation is skipped. The index only
  // grows, and the modulo wraps it: with 5 names, index 5 shows the first again as "1/5".
  void Next() {
    const auto& names = StickFigure::AnimationNames();
    if (!figure) return;
    figure->ResetPose();
    figure->SetAnimation(0, names[index_ % names.size()], true);
    if (animationName) {
      animationName->text = "<color=#2B59C3>" + std::to_string(index_ % names.size() + 1) + "/" +
                            std::to_string(names.size()) + "</color> " +
                            names[index_ % names.size()];
    }
    ++index_;
  }
  std::size_t index_ = 0;
  float elapsed_ = 0;
};

// The art path doubles as the object's name, so objects made from the same art share a name and
// world.Find cannot be relied on to tell them apart.
GameObject& Sprite(World& world, const char* art, Vec2 at, float rotation = 0, int order = 0,
                   GameObject* parent = nullptr) {
  GameObject& object = world.CreateObject(art, parent);
  object.SetPosition(Vec3(at));
  object.SetRotation(rotation);
  auto& sprite = object.AddComponent<SpriteRenderer>();
  sprite.sprite = art;
  sprite.sortingOrder = order;
  return object;
}

// Both anchors are set to the same point, so the size is fixed and does not stretch with the
// parent. A caller that wants stretching sets the anchors again, as the level list does.
RectTransform& Rect(World& world, GameObject& parent, const char* name, Vec2 anchor, Vec2 position,
                    Vec2 size) {
  GameObject& object = world.CreateObject(name, &parent);
  auto& rect = object.AddComponent<RectTransform>();
  rect.SetAnchors(anchor, anchor);
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return rect;
}

Label& Text(World& world, GameObject& parent, const char* name, Vec2 anchor, Vec2 position,
            Vec2 size, std::string text, float fontSize, TextAlignment alignment,
            Color color = kInk) {
  auto& label =
      Rect(world, parent, name, anchor, position, size).gameObject().AddComponent<Label>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.alignment = alignment;
  label.color = color;
  return label;
}

Image& Picture(World& world, GameObject& parent, const char* name, const char* art, Vec2 anchor,
               Vec2 position, Vec2 size) {
  auto& image =
      Rect(world, parent, name, anchor, position, size).gameObject().AddComponent<Image>();
  image.sprite = art;
  return image;
}

// The names "Firework" and "StickMan" given here are looked up later by BuildUi and BuildGallery,
// which use the result unchecked. Renaming either object means changing the lookup too.
void BuildWorld(World& world) {
  GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.orthographicSize = 9.6f;
  camera.backgroundColor = kPaper;

  Sprite(world, "objects/ground", {0, -7.6f}, 0, 0);
  Sprite(world, "objects/platform", {-2.9f, -3.6f}, -8, 1);
  // The box has the platform's tilt of -8, so that it lies flat on it.
  Sprite(world, "objects/box", {-3.5f, -2.9f}, -8, 2);
  Sprite(world, "objects/ball", {-2.2f, -3.05f}, 0, 2);
  Sprite(world, "objects/star_target", {3.7f, -3.4f}, 12, 2);
  Sprite(world, "objects/bomb", {-4.2f, -7.15f}, 0, 2);
  Sprite(world, "objects/cup", {0.2f, -6.5f}, 0, 2);
  Sprite(world, "objects/bad_man", {4.3f, -7.6f}, 0, 2);

  // A drawn stroke: thick, bent, blue to violet, round at the bends.
  auto& stroke = world.CreateObject("Stroke").AddComponent<LineRenderer>();
  stroke.positions = {{-4.6f, -4.6f}, {-3.0f, -5.3f}, {-1.4f, -4.7f}, {-0.6f, -5.6f},
                      {0.9f, -5.2f},  {1.6f, -4.3f},  {2.9f, -4.6f}};
  stroke.startWidth = 0.22f;
  stroke.endWidth = 0.14f;
  stroke.startColor = {0.17f, 0.35f, 0.76f, 1};
  stroke.endColor = {0.48f, 0.18f, 0.75f, 1};
  stroke.numCornerVertices = 4;
  stroke.numCapVertices = 4;
  stroke.sortingOrder = 3;

  // Sparks rising from the star, and a looping firework.
  GameObject& sparksObject = world.CreateObject("Sparks");
  sparksObject.SetPosition({3.7f, -2.9f});
  auto& sparks = sparksObject.AddComponent<ParticleSystem>();
  sparks.rateOverTime = 30;
  sparks.startSpeed = 2.5f;
  sparks.spread = 70;
  sparks.gravityModifier = 0.25f;
  sparks.startSize = 0.25f;
  sparks.endSize = 0.05f;
  sparks.startColor = {0.97f, 0.78f, 0.11f, 1};
  sparks.sortingOrder = 4;
  sparks.seed = 3;

  GameObject& fireworkObject = world.CreateObject("Firework");
  fireworkObject.SetPosition({0.4f, -3.2f});
  auto& firework = fireworkObject.AddComponent<ParticleSystem>();
  // With no steady rate the particles come from the burst of 40. Their lifetime of 1.2 is shorter
  // than the duration of 1.6, which leaves a short pause between bursts.
  firework.rateOverTime = 0;
  firework.burstCount = 40;
  firework.duration = 1.6f;
  firework.startLifetime = 1.2f;
  firework.startSpeed = 3.2f;
  firework.spread = 360;
  firework.gravityModifier = 0.3f;
  firework.startSize = 0.22f;
  firework.endSize = 0.08f;
  firework.startColor = {0.9f, 0.33f, 0.29f, 1};
  firework.sortingOrder = 4;
  firework.seed = 7;

  // Liquid in the cup: drops drawn by their own camera, melted together by the composite. The
  // drops have a layer of the gallery's own (the engine names only "Default" and "UI").
  Layers::Define(8, "Drops");
  // The main camera leaves the drops out, or they would show as plain circles besides the melted
  // liquid.
  cameraObject.AddComponent<CameraTarget>().excludeLayers = {"Drops"};
  GameObject& dropCamera = world.CreateObject("Liquid Camera");
  // Both cameras need the same size, or the liquid would be drawn at another scale than the cup.
  dropCamera.AddComponent<Camera>().orthographicSize = camera.orthographicSize;
  auto& dropTarget = dropCamera.AddComponent<CameraTarget>();
  dropTarget.layers = {"Drops"};
  dropTarget.renderTexture = "LiquidTex";
  dropTarget.textureScale = 0.5f;
  for (int i = 0; i < 18; ++i) {
    // Three rows of six, with the middle row shifted by 0.15 so the drops interlock. For i = 7
    // (row 1, column 1) x is -0.8 + 0.34 + 0.15 = -0.31 and y is -7.25 + 0.3 = -6.95.
    const float x = -0.8f + (i % 6) * 0.34f + ((i / 6) % 2) * 0.15f;
    const float y = -7.25f + (i / 6) * 0.3f;
    // The 0.2 is the cup's own x, so x counts from the cup's middle. Moving the cup means moving
    // the drops here as well.
    GameObject& drop = Sprite(world, "shapes/circle", {0.2f + x * 0.95f, y}, 0, 0);
    drop.GetComponent<SpriteRenderer>()->size = {0.5f, 0.5f};
    drop.SetLayer(std::string_view("Drops"));
  }
  auto& liquid = world.CreateObject("Liquid").AddComponent<LiquidComposite>();
  // One above the cup's order of 2.
  liquid.sortingOrder = 3;

  GameObject& figureObject = world.CreateObject("StickMan");
  figureObject.SetPosition({2.3f, -7.6f});
  figureObject.SetLocalScale({1.3f, 1.3f, 1});
  figureObject.AddComponent<StickFigure>().color = kInk;
}

// Needs the finished world, because the play button's listener takes the firework from it. Fills
// the director's bar, barLabel, dial and animationName, which the director skips while they are
// unset.
void BuildUi(World& world, GalleryHooks hooks, GalleryDirector& director) {
  GameObject& canvasObject = world.CreateObject("Canvas");
  auto& canvas = canvasObject.AddComponent<Canvas>();
  canvas.matchWidthOrHeight = 0.5f;

  // Top: counters and the title.
  Picture(world, canvasObject, "CoinPill", "ui/pill", {0, 1}, {190, -80}, {300, 90});
  Text(world, canvasObject, "Coins", {0, 1}, {190, -80}, {280, 90}, "<sprite=1> 1250", 48,
       TextAlignment::Center, {1, 1, 1, 1});
  // Offsets count from the anchor, here the top right corner, so x is -190 to come inward where
  // the coin pill on the left uses 190.
  Picture(world, canvasObject, "StarPill", "ui/pill", {1, 1}, {-190, -80}, {300, 90});
  Text(world, canvasObject, "Stars", {1, 1}, {-190, -80}, {280, 90}, "<sprite=0> 36/90", 48,
       TextAlignment::Center, {1, 1, 1, 1});
  Text(world, canvasObject, "Title", {0.5f, 1}, {0, -230}, {1000, 220},
       "<size=110><b>INKFALL</b></size>\n<color=#F7C81C>draw</color> to solve <sprite=0>", 56,
       TextAlignment::Center);

  // Level progress bar at 30 % and the clock dial.
  Picture(world, canvasObject, "BarBack", "ui/bar_back", {0.5f, 1}, {-90, -400}, {600, 60});
  Image& bar =
      Picture(world, canvasObject, "BarFill", "ui/bar_fill", {0.5f, 1}, {-90, -400}, {600, 60});
  bar.type = ImageType::Filled;
  // Equals the share the director computes at time 0, so the bar does not jump on the first frame.
  bar.fillAmount = 0.3f;
  director.bar = &bar;
  director.barLabel = &Text(world, canvasObject, "BarText", {0.5f, 1}, {-90, -400}, {600, 60},
                            "30 %", 36, TextAlignment::Center);
  Picture(world, canvasObject, "Dial", "ui/dial", {0.5f, 1}, {340, -400}, {150, 150});
  Image& dialFill =
      Picture(world, canvasObject, "DialFill", "ui/dial_fill", {0.5f, 1}, {340, -400}, {150, 150});
  dialFill.type = ImageType::Filled;
  dialFill.fillMethod = FillMethod::Radial360;
  dialFill.fillOrigin = 2;
  dialFill.raycastTarget = false;
  director.dial = &dialFill;

  // Buttons: one live, one not interactable; clicks are counted.
  auto& clicks = Text(world, canvasObject, "Clicks", {0.5f, 0.5f}, {0, 250}, {900, 70}, "Tap PLAY",
                      40, TextAlignment::Center);
  RectTransform& play =
      Rect(world, canvasObject, "PlayButton", {0.5f, 0.5f}, {-220, 360}, {400, 140});
  play.gameObject().AddComponent<Image>().sprite = "ui/button_green";
  auto& playButton = play.gameObject().AddComponent<Button>();
  Text(world, play.gameObject(), "Label", {0.5f, 0.5f}, {0, 6}, {400, 120}, "<b>PLAY</b>", 64,
       TextAlignment::Center, {1, 1, 1, 1});
  Ref<Label> clickLabel(&clicks);
  Ref<ParticleSystem> burst(world.Find("Firework")->GetComponent<ParticleSystem>());
  // The count lives on the heap because the lambda is not mutable and may be copied with its
  // listener. All copies then add to one number.
  auto count = std::make_shared<int>(0);
  // The label and the firework are tested on each click, so one that is gone is skipped. The hook
  // is optional and runs last, after the count and the sparks.
  playButton.onClick.AddListener([clickLabel, burst, count, hooks] {
    ++*count;
    if (clickLabel)
      clickLabel->text = "Clicked <color=#E5534B>" + std::to_string(*count) + "</color>";
    if (burst) burst->Emit(30);
    if (hooks.onClick) hooks.onClick();
  });
  RectTransform& locked =
      Rect(world, canvasObject, "LockedButton", {0.5f, 0.5f}, {220, 360}, {400, 140});
  locked.gameObject().AddComponent<Image>().sprite = "ui/button_blue";
  locked.gameObject().AddComponent<Button>().interactable = false;
  Text(world, locked.gameObject(), "Label", {0.5f, 0.5f}, {0, 6}, {400, 120}, "<b>LOCKED</b>", 56,
       TextAlignment::Center, {1, 1, 1, 1});

  // Left empty here, as the director writes the text when it starts and at each change of
  // animation.
  director.animationName = &Text(world, canvasObject, "AnimationName", {0.5f, 0}, {0, 80},
                                 {1000, 70}, "", 40, TextAlignment::Center, {1, 1, 1, 1});

  // Level list: three columns in a scroll view, in a panel.
  Image& panel =
      Picture(world, canvasObject, "LevelPanel", "ui/panel", {0.5f, 0.5f}, {0, -30}, {960, 500});
  panel.raycastTarget = true;
  RectTransform& view =
      Rect(world, panel.gameObject(), "Levels", {0.5f, 0.5f}, {0, -6}, {900, 440});
  view.gameObject().AddComponent<ScrollRect>();
  RectTransform& content = Rect(world, view.gameObject(), "Content", {0, 1}, {0, 0}, {0, 0});
  // Replaces the single anchor point set by Rect with the whole top edge of the view, so the
  // content is as wide as the view. With the pivot at the top middle it grows downward from there.
  content.SetAnchors({0, 1}, {1, 1});
  content.pivot = {0.5f, 1};
  auto& grid = content.gameObject().AddComponent<GridLayoutGroup>();
  // Three cells and two gaps take 3 * 250 + 2 * 30 = 810 of the view's 900, and a fourth column
  // would need 1090. Fifteen levels make five rows, 5 * 200 + 4 * 24 + 40 = 1136 high with the
  // padding, so the 440 high view has something to scroll.
  grid.cellSize = {250, 200};
  grid.spacing = {30, 24};
  grid.paddingTop = 20;
  grid.paddingBottom = 20;
  view.gameObject().GetComponent<ScrollRect>()->content = &content;
  for (int level = 1; level <= 15; ++level) {
    // Levels 1 to 7 are open and 8 to 15 locked. Of the open ones, 1 to 3 show three stars, 4 to 6
    // show two, and 7 shows none, like a level not yet solved.
    const bool open = level <= 7;
    RectTransform& cell = Rect(world, content.gameObject(), "Level", {0, 1}, {}, {250, 200});
    cell.gameObject().AddComponent<Image>().sprite =
        open ? "ui/level_cell" : "ui/level_cell_locked";
    cell.gameObject().AddComponent<Button>().interactable = open;
    const std::string stars =
        level < 4 ? "<sprite=0><sprite=0><sprite=0>" : (level < 7 ? "<sprite=0><sprite=0>" : "");
    // A locked level keeps its number label but with no text, as the lock picture takes that
    // place.
    Text(world, cell.gameObject(), "Number", {0.5f, 0.5f}, {0, 20}, {240, 120},
         open ? "<size=72><b>" + std::to_string(level) + "</b></size>" : "", 40,
         TextAlignment::Center, {1, 1, 1, 1});
    Text(world, cell.gameObject(), "Stars", {0.5f, 0.5f}, {0, -58}, {240, 50}, stars, 40,
         TextAlignment::Center);
    if (!open) {
      Picture(world, cell.gameObject(), "Lock", "icons/lock", {0.5f, 0.5f}, {0, 0}, {90, 90})
          .raycastTarget = false;
    }
  }
  // Runs after the loop because the cells were all created at the same position and the grid has
  // to know every one to place them.
  grid.Apply();
}

}  // namespace

// The order matters: the figure must exist before the director can find it, and the director
// before BuildUi can give it its widgets.
void BuildGallery(World& world, GalleryHooks hooks) {
  BuildWorld(world);
  auto& director = world.CreateObject("Director").AddComponent<GalleryDirector>();
  director.figure = world.Find("StickMan")->GetComponent<StickFigure>();
  BuildUi(world, std::move(hooks), director);
}

}  // namespace inkfall::sandbox
