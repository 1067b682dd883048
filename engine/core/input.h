#pragma once
// Pointer, touch and key state for one frame. Screen positions are in pixels with the origin at
// the bottom-left corner and y up.
//
// A source (the window's event pump, or a scripted input track) writes the raw state each
// frame; the world then derives what was pressed or released this frame. On the desktop the
// mouse with its primary button held counts as the first touch.
//
// A frame can hold more than its end state: a quick flick may press, move and release between
// two frames. Presses and releases are latched for the frame they happened in, and every
// position the held pointer passed through is kept in order (`pointerPath`).

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Input;

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Writes this frame's raw state (frame counts from 0).
  virtual void Poll(std::uint64_t frame, Input& input) = 0;
  // False once a scripted source has nothing more to play.
  virtual bool finished() const { return false; }
};

class Input {
 public:
  // --- read by game code
  bool GetMouseButton() const { return held_; }
  // Pressed / released during this frame; both at once for a press released within the frame.
  bool GetMouseButtonDown() const { return pressed_; }
  bool GetMouseButtonUp() const { return released_; }
  Vec2 mousePosition() const { return pointer_; }
  // Where the pointer went while held this frame, oldest first: from the press point (or where
  // a pointer already held was when the frame began) to the release point or the last
  // position. Empty when it was not held.
  const std::vector<Vec2>& pointerPath() const { return path_; }
  int touchCount() const { return held_ ? 1 : 0; }
  // Position of the first touch (the held pointer).
  Vec2 firstTouchPosition() const { return pointer_; }
  // The device back key (Escape on the desktop), pressed this frame.
  bool GetBackKeyDown() const { return GetKeyDown("back"); }
  bool GetKeyDown(std::string_view key) const { return keysDown_.count(std::string(key)) > 0; }

  // --- written by sources
  void SetPointer(Vec2 screenPosition);
  void SetButtonHeld(bool held);
  void PressKey(std::string key) { keysDown_.insert(std::move(key)); }

  // Where a widget named by its object path is on screen now, for sources that tap widgets
  // by name; throws std::runtime_error saying why when it cannot be tapped (missing, hidden,
  // covered, not interactable). The UI system provides it.
  using WidgetLocator = std::function<Vec2(std::string_view path)>;
  void SetWidgetLocator(WidgetLocator locator) { locator_ = std::move(locator); }
  Vec2 LocateWidget(std::string_view path) const;

  void SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
  InputSource* source() const { return source_.get(); }

  // Called by the world at the start of each frame.
  void BeginFrame(std::uint64_t frame);

 private:
  Vec2 pointer_;
  bool held_ = false;
  bool pressed_ = false;
  bool released_ = false;
  std::vector<Vec2> path_;
  WidgetLocator locator_;
  std::set<std::string> keysDown_;
  std::unique_ptr<InputSource> source_;
};

}  // namespace engine
