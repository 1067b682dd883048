/*
 * Turns a finger or mouse drag into a physical object: a visible line with a collider that is
 * released into the level when the drag ends. DrawArea decides when a stroke may start, go on and
 * stop, while StrokeDrawer does the work: InitStartPoint checks the spot and calls StarPrefab to
 * copy the path template, DrawVisibleLine feeds points to GrowTo, and EndDrawing completes
 * colliders, mass and body. The drawing flag ties these steps together, and FreezeMoving::freeze
 * is true while a stroke is under way. Points are kept in world coordinates, which works because
 * the copy sits at the origin until release.
 */
#include "game/level/draw_area.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/target_joint.h"
#include "engine/ui/ui_input.h"
#include "game/elements/freeze_moving.h"
#include "game/elements/movers.h"
#include "game/level/game_controller.h"
#include "game/level/game_ui.h"
#include "game/presentation/effect_manager.h"
#include "game/progress/game_store.h"
#include "game/progress/pref_info.h"
#include "game/shell/controller.h"
#include "game/shell/scene_manager_tarn.h"

namespace game {

namespace {

engine::Color32 ToColor32(engine::Color c) {
  const auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// The equipped pen's number, or -1 when the effects have no pen table.
int EquippedPen() {
  const EffectManager* effects = EffectManager::Instance;
  if (!effects || effects->colorDraw.empty()) return -1;
  // Without a game store there is no purchase to look up, so the first pen, number 0, applies.
  return HasGameStore() ? PrefInfo::GetEquipped(typeButton::Pen, Controller::Catalogue()) : 0;
}

}  // namespace

// --- StrokeDrawer

void StrokeDrawer::OnStart() {
  _transform = &gameObject();
  const int onDraw = engine::Layers::NameToLayer("OnDraw");
  // Objects on the "OnDraw" layer pass through each other. A negative number means the layer name
  // is unknown, and then no rule is set.
  if (onDraw >= 0) engine::PhysicsWorld::Of(world()).IgnoreLayerCollision(onDraw, onDraw);
  if (gameObject().childCount() > 0) mousePointer = &gameObject().GetChild(0);
  CloneCounter() = 0;
  tagsCantdraw.clear();
  std::size_t from = 0;
  // Splits at commas and drops empty parts: "A,,B" gives "A" and "B". Spaces are kept, so they
  // become part of the tag. The last part has no comma after it, so its end is clamped to the
  // string's size; from then becomes size + 1 and ends the loop.
  while (from <= tagCantDraw.size()) {
    const std::size_t comma = std::min(tagCantDraw.find(',', from), tagCantDraw.size());
    if (comma > from) tagsCantdraw.push_back(tagCantDraw.substr(from, comma - from));
    from = comma + 1;
  }
  if (!pathLineRenderer && path) pathLineRenderer = path->GetComponent<engine::LineRenderer>();
  if (pathLineRenderer) {
    // Line points are relative to the object, so the line moves along with the body once the
    // stroke is released.
    pathLineRenderer->useWorldSpace = false;
    pathLineRenderer->startColor = colorStart;
    pathLineRenderer->endColor = colorEnd;
    pathLineRenderer->startWidth = widthStart;
    pathLineRenderer->endWidth = widthEnd;
  }
  // posCount is the index of the line's last point, not the number of points: 0 means only the
  // starting point exists.
  posCount = 0;
}

float StrokeDrawer::CameraZ() const {
  const engine::Camera* camera = engine::Camera::Main(world());
  return camera ? camera->gameObject().position().z : 0.f;
}

engine::Vec3 StrokeDrawer::PointerPosition() const {
  return mousePointer ? mousePointer->position() : engine::Vec3{};
}

// Returns false and leaves point untouched when there is no touch or no main camera, so callers
// must test the result before using it.
bool StrokeDrawer::FingerWorldPoint(engine::Vec2& point) const {
  const engine::Input& input = world().input();
  const engine::Camera* camera = engine::Camera::Main(world());
  if (input.touchCount() == 0 || !camera) return false;
  point = camera->ScreenToWorld(input.firstTouchPosition()) + engine::Vec2{offsetX, offsetY};
  return true;
}

void StrokeDrawer::FollowFinger() {
  engine::Vec2 target;
  if (!mousePointer || !FingerWorldPoint(target)) return;
  engine::log::Diagnostic("Android||IOS");
  auto* joint = mousePointer->GetComponent<engine::TargetJoint>();
  if (joint) joint->SetTarget(target);
  // Stopped time pulls nothing (a level waiting for its first stroke): the pointer jumps.
  if (!joint || world().time().timeScale == 0) {
    mousePointer->SetPosition({target.x, target.y, mousePointer->position().z});
  }
}

// Picks the stroke's first point and marks how much of this frame's path it used up. With four
// path points on the press frame it takes point 0 and sets pathTaken_ to 1, so TakeFingerPath
// still delivers points 1 to 3. On a later frame it takes the last point and leaves nothing over
// for that frame. With no recorded path it falls back on the touch position.
bool StrokeDrawer::StartPoint(engine::Vec2& point) {
  const engine::Input& input = world().input();
  const std::vector<engine::Vec2>& path = input.pointerPath();
  const engine::Camera* camera = engine::Camera::Main(world());
  if (path.empty() || !camera) return FingerWorldPoint(point);
  // A press of this frame starts where it went down, however far it went since.
  const std::size_t at = input.GetMouseButtonDown() ? 0 : path.size() - 1;
  pathFrame_ = world().time().frameCount;
  pathTaken_ = at + 1;
  point = camera->ScreenToWorld(path[at]) + engine::Vec2{offsetX, offsetY};
  fingerEnd_ = point;
  return true;
}

// Appends the path points of this frame that have not been used yet. pathTaken_ belongs to one
// frame and restarts at 0 on the next, so a second call within the same frame adds nothing and no
// point is drawn twice.
void StrokeDrawer::TakeFingerPath(std::vector<engine::Vec2>& points) {
  const std::uint64_t frame = world().time().frameCount;
  if (pathFrame_ != frame) {
    pathFrame_ = frame;
    pathTaken_ = 0;
  }
  const std::vector<engine::Vec2>& path = world().input().pointerPath();
  const engine::Camera* camera = engine::Camera::Main(world());
  if (camera) {
    for (std::size_t i = pathTaken_; i < path.size(); ++i) {
      points.push_back(camera->ScreenToWorld(path[i]) + engine::Vec2{offsetX, offsetY});
    }
    if (!points.empty()) fingerEnd_ = points.back();
  }
  // Set even without a camera: points that could not be converted are dropped, not kept for a
  // later call.
  pathTaken_ = path.size();
}

engine::Color StrokeDrawer::StrokeColorStart() const {
  const int pen = EquippedPen();  // -1 without effects or a pen table
  if (pen < 0) return colorStart;
  // Instance needs no null check here, because EquippedPen gives -1 when it is null.
  const std::vector<engine::Color32>& colors = EffectManager::Instance->colorDraw;
  if (static_cast<std::size_t>(pen) >= colors.size()) return colorStart;
  return engine::Color::From(colors[pen]);
}

// A pen paints the whole line in one colour, so the end repeats the start; the gradient to
// colorEnd appears only when there is no pen table.
engine::Color StrokeDrawer::StrokeColorEnd() const {
  return EquippedPen() < 0 ? colorEnd : StrokeColorStart();
}

float StrokeDrawer::PenWidthShare() const {
  const int pen = EquippedPen();
  if (pen < 0) return 1;
  const std::vector<float>& shares = EffectManager::Instance->widthDraw;
  // The width table is separate from the colour table that EquippedPen checks, so it may be
  // shorter; a pen without an entry keeps the full width.
  if (static_cast<std::size_t>(pen) >= shares.size()) return 1;
  return shares[pen];
}

void StrokeDrawer::PlacePenAtPointer() {
  GameController* run = GameController::Instance;
  if (!run || !run->penObj) return;
  const engine::Vec3 p = PointerPosition();
  run->penObj->SetPosition({p.x, p.y, 0});
}

// Records once per press whether it went down on a UI widget. The answer stays until the next
// press, so a drag that began on a button keeps counting as the button's after it has left it.
// Must run on the press frame itself, which is why OnUpdate calls it even when nothing is being
// drawn.
void StrokeDrawer::NotePress() {
  const engine::Input& input = world().input();
  const std::uint64_t frame = world().time().frameCount;
  if (!input.GetMouseButtonDown() || pressNotedFrame_ == frame) return;
  pressNotedFrame_ = frame;
  const auto* ui = world().GetSystem<engine::UiInput>();
  pressOnWidget_ = ui && ui->HitTest(input.mousePosition()) != nullptr;
}

// A stroke may start or go on only if the press was not on a widget, the run lets the player play,
// and the top scene is the game's own UI. An empty scene list or a null top entry does not block.
bool StrokeDrawer::InputReachesPlay() {
  NotePress();
  if (pressOnWidget_) return false;
  const GameController* run = GameController::Instance;
  if (!run || !run->PlayerMayPlay()) return false;
  const SceneManagerTarn* screens = SceneManagerTarn::Instance;
  if (screens && !screens->listScene.empty()) {
    const Scene* top = screens->listScene.back().get();
    if (top && top != GameUI::Instance) return false;
  }
  return true;
}

// Opens a stroke, or refuses it when the start lies on an object with a forbidden tag. On refusal
// both drawing and FreezeMoving::freeze go back to false, so the caller can tell from drawing
// whether a stroke began.
void StrokeDrawer::InitStartPoint() {
  if (passesColorToEffects() && EffectManager::Instance) {
    EffectManager::Instance->ChangeColorDrawLevel(ToColor32(StrokeColorStart()));
  }
  FreezeMoving::freeze = true;

  engine::Vec2 start;
  const bool hasStart = StartPoint(start);
  canDraw = true;
  if (engine::Collider* under = hasStart ? ColliderUnderPointer(start) : nullptr) {
    for (const std::string& tag : tagsCantdraw) {
      if (under->gameObject().CompareTag(tag)) {
        engine::log::Info("{}", under->gameObject().name());
        canDraw = false;
      }
    }
  }
  if (!canDraw) {
    // No stroke is being drawn after a refused start; the next frame may try again.
    drawing = false;
    FreezeMoving::freeze = false;
    return;
  }

  PlacePenAtPointer();
  GameController* run = GameController::Instance;
  if (run) {
    run->PenActive();
    if (run->currentMode == GameMode::RirevEz) run->StartCountDown();
  }
  engine::log::Diagnostic("InitStartPoint!!!");
  drawing = true;

  if (mousePointer) {
    if (hasStart) {
      // The pointer starts every stroke at rest where it begins: the speed it gained being
      // pulled after the finger would bend the stroke's start into a hook.
      mousePointer->SetPosition({start.x, start.y, mousePointer->position().z});
      if (auto* body = mousePointer->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
      }
      if (auto* joint = mousePointer->GetComponent<engine::TargetJoint>()) joint->SetTarget(start);
    }
    // In this mode the pointer's circle is solid for as long as the stroke lasts; EndDrawing makes
    // it a trigger again.
    if (overlapHandling == overlapHandlingChoices::Follow_The_Edge) {
      if (auto* circle = mousePointer->GetComponent<engine::CircleCollider>()) {
        circle->SetTrigger(false);
      }
    }
    mousePointer->SetLocalScale({widthEnd, widthEnd, widthEnd});
  }
  // Has to come after the pointer was moved, because the copy takes its first point from the
  // pointer's position.
  StarPrefab();
  centerOfMass = {};
  centerOfMassCount = 0;
}

// Copies the path template into a new stroke and resets the point lists. newVerticies holds the
// path the collider follows, newVerticies_ the points of the visible line, and newVerticies2 the
// outline built around the path.
void StrokeDrawer::StarPrefab() {
  if (!path) return;
  const engine::Vec3 pointer = PointerPosition();
  engine::GameObject& copy = world().Instantiate(*path, listClones.get());
  copy.SetActive(true);
  copy.SetPosition(pointer);
  clone = &copy;
  // A reference, so the increment below carries over to the next stroke: the names run Drawing0,
  // Drawing1 and so on until OnStart resets the count.
  int& counter = CloneCounter();
  copy.SetName("Drawing" + std::to_string(counter));
  ++counter;

  pathLineRenderer = copy.GetComponent<engine::LineRenderer>();
  pathRigidbody = copy.GetComponent<engine::Rigidbody>();
  if (pathRigidbody) {
    // Kinematic while it is drawn, so gravity does not pull at an unfinished stroke.
    pathRigidbody->SetBodyType(engine::RigidbodyType::Kinematic);
    pathRigidbody->SetGravityScale(gravityScale);
  }
  // Back at the origin without rotation, the copy's local coordinates match world coordinates, so
  // pointer positions can serve directly as line and collider points.
  copy.SetPosition({0, 0, 0});
  copy.SetRotation(0);
  if (pathRigidbody) pathRigidbody->SetCenterOfMass({0, 0});

  const engine::Vec3 linePoint{pointer.x, pointer.y, pointer.z - CameraZ()};
  if (pathLineRenderer) {
    pathLineRenderer->startColor = StrokeColorStart();
    pathLineRenderer->endColor = StrokeColorEnd();
    // The pen changes how thick the line looks, never the body: a purchase must not change a
    // puzzle.
    pathLineRenderer->startWidth = widthStart * PenWidthShare();
    pathLineRenderer->endWidth = widthEnd * PenWidthShare();
    pathLineRenderer->positions = {linePoint};
  }
  newVerticies.clear();
  newVerticies2.clear();
  newVerticies_.clear();
  growingCollider_.Reset();
  newVerticies.push_back(pointer.xy());
  newVerticies_.push_back(pointer.xy());

  pathEdgeCollider = copy.GetComponent<engine::EdgeCollider>();
  pathPolygonCollider = copy.GetComponent<engine::PolygonCollider>();
  // The template may carry both colliders; only the one for the chosen type stays on the copy, and
  // the pointer to the other is cleared.
  if (colliderType == ColliderTypeChoices::Edge_Collider) {
    if (pathPolygonCollider) world().DestroyImmediate(*pathPolygonCollider);
    pathPolygonCollider = nullptr;
    if (pathEdgeCollider) pathEdgeCollider->SetPoints(newVerticies);
  } else {
    if (pathEdgeCollider) world().DestroyImmediate(*pathEdgeCollider);
    pathEdgeCollider = nullptr;
    if (pathPolygonCollider) {
      pathPolygonCollider->SetPoints(newVerticies2);
      pathPolygonCollider->SetPoints(newVerticies);
    }
  }

  if (pathLineRenderer) {
    pathLineRenderer->numCornerVertices = numConv;
    pathLineRenderer->numCapVertices = numConv;
  }
  prevPosMouse = pointer;
  if (GameController::Instance) GameController::Instance->CalculateInk(1);
}

void StrokeDrawer::DrawVisibleLine() {
  if (!FollowsFinger()) {
    GrowTo(PointerPosition());
    return;
  }
  std::vector<engine::Vec2> finger;
  TakeFingerPath(finger);
  const float z = PointerPosition().z;
  for (const engine::Vec2 p : finger) {
    // Once the finger crosses something that cuts the collider, mouseHit stays true until
    // EndDrawing, so later points lengthen the visible line but no longer the collider.
    if (CutsColliderAt(p)) mouseHit = true;
    GrowTo({p.x, p.y, z});
  }
}

// Adds one point if the pointer has moved more than verticesDistance from the last line point;
// shorter moves are ignored until they add up. The first check makes sure that newVerticies_
// really has an entry at posCount.
void StrokeDrawer::GrowTo(engine::Vec3 pointer) {
  if (!clone || newVerticies_.size() <= static_cast<std::size_t>(posCount)) return;
  const float d = engine::Distance(pointer.xy(), newVerticies_[posCount]);
  if (!(d > verticesDistance)) return;
  const float cameraZ = CameraZ();
  const auto toLine = [cameraZ](engine::Vec3 p) { return engine::Vec3{p.x, p.y, p.z - cameraZ}; };

  // prevPosMouse still holds the stroke's start at this point. With the start at x = 0 and the
  // pointer at x = 8, the three rounds give 4, 6 and 7, and the line's point 1 ends at 7.
  if (posCount == 1) {
    // A softer first bend: the collider path closes in on the pointer by halves.
    for (int k = 0; k < 3; ++k) {
      const engine::Vec3 mid = pointer - (pointer - prevPosMouse) * 0.5f;
      if (pathLineRenderer) pathLineRenderer->SetPosition(1, toLine(mid));
      newVerticies.push_back(mid.xy());
      prevPosMouse = mid;
    }
  }

  lineLength += d;
  // posCount and newVerticies_ must grow together, since the next call measures its distance from
  // newVerticies_[posCount].
  ++posCount;
  if (pathLineRenderer) {
    pathLineRenderer->SetPositionCount(posCount + 1);
    pathLineRenderer->SetPosition(posCount, toLine(pointer));
  }
  newVerticies_.push_back(pointer.xy());
  if (mouseHit) return;

  newVerticies.push_back(pointer.xy());
  if (colliderType == ColliderTypeChoices::Edge_Collider) {
    if (pathEdgeCollider) {
      if (newVerticies.size() >= 3) pathEdgeCollider->SetPoints(newVerticies);
      pathEdgeCollider->SetMaterial(material);
    }
    return;
  }

  const engine::Vec2 q = pointer.xy();
  growingCollider_.Grow(newVerticies, widthStart, widthEnd, colliderAngle, newVerticies2,
                        pathPolygonCollider.get());
  if (pathPolygonCollider) pathPolygonCollider->SetMaterial(material);
  GameController* run = GameController::Instance;
  // Counts the points of this stroke to space out the effect: with delayVerToEffect at 5 it shows
  // at points 5, 10, 15. The test for zero below also keeps the remainder from dividing by zero.
  ++delayEffect;
  if (run) {
    run->CalculateInk(1);
    run->ResetTimeAnim();
    if (run->delayVerToEffect != 0 && delayEffect % run->delayVerToEffect == 0 &&
        EffectManager::Instance) {
      EffectManager::Instance->DisplayDrawEffect(q);
    }
  }
}

// Finishes the stroke in a fixed order: colliders first, then centre of mass and mass, then the
// body's release, and last the notifications. drawing turns false only at the very end, so
// OnEndDraw and the onEndDraw listeners still see it as true.
void StrokeDrawer::EndDrawing() {
  delayEffect = 0;
  FreezeMoving::freeze = false;
  if (!drawing) {
    // A release with no stroke under way finishes nothing.
    canDraw = true;
    return;
  }
  if (canDraw && clone) {
    engine::GameObject& copy = *clone;
    if (mousePointer) {
      if (auto* circle = mousePointer->GetComponent<engine::CircleCollider>()) {
        circle->SetTrigger(true);
      }
    }
    mouseHit = false;
    // A finger-drawn stroke is released where the finger was let go.
    const engine::Vec2 release = FollowsFinger() ? fingerEnd_ : PointerPosition().xy();
    const float capRadius = widthStart / 2;

    if (colliderType == ColliderTypeChoices::Edge_Collider) {
      newVerticies.push_back(release);
    } else if (newVerticies.size() < 2) {
      // A tap: a round dot where the finger went down.
      if (pathPolygonCollider) {
        world().DestroyImmediate(*pathPolygonCollider);
      } else {
        engine::log::Warn("Null exception");
      }
      pathPolygonCollider = nullptr;
      auto& dot = copy.AddComponent<engine::CircleCollider>();
      dot.SetRadius(capRadius);
      dot.SetOffset({0, 0});
      // Two equal points at the local origin leave the line no length, so only its rounded caps
      // show. The object itself then moves to the tapped spot, which keeps line and circle
      // together.
      if (pathLineRenderer) pathLineRenderer->positions = {{0, 0, 0}, {0, 0, 0}};
      const engine::Vec2 at = newVerticies.empty() ? release : newVerticies.front();
      copy.SetPosition({at.x, at.y, 0});
    } else {
      newVerticies2.clear();
      newVerticies.push_back(release);
      // The release point does not shape the outline: its segment keeps the last direction.
      BuildStrokeOutline(newVerticies, widthStart, widthEnd, true, colliderAngle, newVerticies2);
      const std::size_t m = newVerticies.size();
      // Circles round off both ends of the outline. The last entry, m - 1, is the release point
      // just added, so the drawn end is m - 2.
      for (const engine::Vec2 end : {newVerticies[0], newVerticies[m - 2]}) {
        auto& cap = copy.AddComponent<engine::CircleCollider>();
        cap.SetRadius(capRadius);
        cap.SetOffset(end);
      }
      if (pathPolygonCollider) {
        pathPolygonCollider->SetPoints(newVerticies2);
        pathPolygonCollider->SetMaterial(material);
      }
      CalculatesPrevCenterOfMassAndMass(static_cast<float>(m - 1));
      // Turns the weighted sum into a mean: midpoints at x = 1 with 3 samples and x = 4 with 1
      // sample give 7 / 4 = 1.75.
      if ((widthStart != 0 || widthEnd != 0) && centerOfMassCount > 0) {
        centerOfMass = centerOfMass / static_cast<float>(centerOfMassCount);
        if (pathRigidbody) pathRigidbody->SetCenterOfMass(centerOfMass);
      }
    }

    copy.SetLayer("Drawing");
    copy.SetTag(FinishedTag());

    if (pathRigidbody) {
      // The body is dynamic only while its automatic mass is read, and that happens before
      // automatic mass is switched off. An automatic mass of 2 with massScale 1.5 becomes 3.
      // Without dynamicMass, massScale is the mass itself.
      if (dynamicMass) {
        pathRigidbody->SetBodyType(engine::RigidbodyType::Dynamic);
        const float automatic = pathRigidbody->autoMass();
        pathRigidbody->SetUseAutoMass(false);
        pathRigidbody->SetMass(automatic * massScale);
        pathRigidbody->SetBodyType(engine::RigidbodyType::Kinematic);
      } else {
        pathRigidbody->SetMass(massScale);
      }
    }

    if (showMassCenter && massCenter) {
      engine::GameObject& marker = world().Instantiate(*massCenter, &copy);
      marker.SetLocalPosition({centerOfMass.x, centerOfMass.y, 0});
      massCenterClone = &marker;
    }

    if (pathRigidbody) ReleaseBody(*pathRigidbody);

    posCount = 0;
    if (GameController::Instance) GameController::Instance->OnEndDraw();
    onEndDraw.Invoke();
  }
  canDraw = true;
  FreezeMoving::freeze = false;
  // A stroke that is not fixed gets a FreezeMoving component. A fixed one turns static here, which
  // overrides the dynamic body that ReleaseBody may have just set.
  if (!fixedPosition && clone) {
    clone->AddComponent<FreezeMoving>();
  } else if (pathRigidbody) {
    pathRigidbody->SetBodyType(engine::RigidbodyType::Static);
  }
  drawing = false;
}

// Despite its name, width is the number of path points without the release point. EndDrawing
// passes m - 1, so for m = 5 the loop covers i = 0 to 2, the three segments between the drawn
// points. It only adds up sums; EndDrawing does the division.
void StrokeDrawer::CalculatesPrevCenterOfMassAndMass(float width) {
  if (newVerticies.empty()) return;
  if (newVerticies.size() <= 2) {
    engine::log::Diagnostic("{}/{}", newVerticies[0].x, newVerticies[0].y);
    centerOfMass = newVerticies[0];
  }
  // Each segment's midpoint, weighted by its length in steps of 1/massCenterPrecision, with at
  // least one sample; the segment to the release point is left out.
  for (int i = 0;
       static_cast<float>(i) <= width - 2 && static_cast<std::size_t>(i) + 1 < newVerticies.size();
       ++i) {
    const engine::Vec2 a = newVerticies[i];
    const engine::Vec2 b = newVerticies[i + 1];
    const float s = engine::Distance(a, b) * static_cast<float>(massCenterPrecision);
    if (s < 0) continue;
    // A segment 0.25 long with massCenterPrecision at 10 gives s = 2.5 and so 3 samples; one of
    // length zero still counts once.
    const int samples = 1 + static_cast<int>(std::floor(s));
    centerOfMass += (a + b) * 0.5f * static_cast<float>(samples);
    centerOfMassCount += samples;
  }
}

// --- DrawArea

int DrawArea::cloneNumber = 0;

void DrawArea::OnUpdate() {
  // A press on a HUD button off the area, dragged onto it, stays the button's.
  NotePress();
  FollowFinger();
  if (!drawing) return;
  if (!InputReachesPlay()) {
    // Play stopped under a held stroke (a win, a loss, a pause, an overlay): it ends where it
    // is and costs nothing more.
    EndDrawing();
    return;
  }
  PlacePenAtPointer();
  DrawVisibleLine();
  // Checked after drawing, so the movement of the release frame is still part of the stroke.
  if (world().input().GetMouseButtonUp()) EndDrawing();
}

// Also starts a stroke when a held press slides onto the area, not just on the press itself.
// drawing is set before InitStartPoint, which clears it again if the spot is refused; the next
// call may then try once more.
void DrawArea::OnPointerOver() {
  const engine::Input& input = world().input();
  const bool pressed = input.GetMouseButton() || input.GetMouseButtonDown();
  if (drawing || !pressed || !InputReachesPlay()) return;
  drawing = true;
  InitStartPoint();
}

void DrawArea::OnPointerReleased() {
  engine::log::Diagnostic("Up");
  // OnUpdate may already have ended the stroke on this frame; the flag keeps it from being
  // finished twice.
  if (!drawing) return;
  // The release frame's path is drawn first: a flick may press, move and let go in one frame.
  if (InputReachesPlay()) DrawVisibleLine();
  EndDrawing();
}

// Returns the first collider at that spot whose object has a forbidden tag, skipping the area
// itself and the pointer, which would otherwise be found under their own stroke. Null means the
// stroke may start.
engine::Collider* DrawArea::ColliderUnderPointer(engine::Vec2 at) const {
  // The area itself records nothing under the pointer, so it looks at the stroke's start.
  if (tagsCantdraw.empty()) return nullptr;
  for (engine::Collider* c : engine::PhysicsWorld::Of(world()).OverlapPointAll(at)) {
    const engine::GameObject& owner = c->gameObject();
    if (&owner == &gameObject() || &owner == mousePointer.get()) continue;
    for (const std::string& tag : tagsCantdraw) {
      if (owner.CompareTag(tag)) return c;
    }
  }
  return nullptr;
}

void DrawArea::ReleaseBody(engine::Rigidbody& body) {
  // Leaves the body kinematic, as StarPrefab set it, so the finished stroke neither falls nor gets
  // a push.
  if (isKinematic) return;
  body.SetBodyType(engine::RigidbodyType::Dynamic);
  if (auto* drive = body.gameObject().GetComponent<DrawObjectM4>()) drive->SetUp(dir, force);
}

}  // namespace game
