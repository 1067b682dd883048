/*
 * Provides three components and the function that registers them. Recorder logs its hooks, Holder
 * carries fields to load and dump, and Counter carries methods for events to call. Loading finds
 * them by type name, so RegisterTestComponents has to run before a resource that uses them is
 * read.
 */
#pragma once
// Small components the core tests load, copy and drive.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/schema.h"

namespace core_test {

enum class Mood { Calm, Angry, Sleepy };

}  // namespace core_test

// Names and values are paired by position, so the order here has to follow the enum.
ENGINE_ENUM_NAMES(core_test::Mood, "Calm", "Angry", "Sleepy");

namespace core_test {

// Every hook appends "<object>.<hook>" to one shared journal.
class Recorder : public engine::Component {
  ENGINE_COMPONENT(Recorder)
 public:
  // Built on first use and shared by every Recorder in the process. Tests that read it clear it
  // first.
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }
  void OnCreated() override { Note("created"); }
  void OnEnabled() override { Note("enabled"); }
  void OnDisabled() override { Note("disabled"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnFixedUpdate() override { Note("fixed"); }
  void OnDestroyed() override { Note("destroyed"); }

 private:
  // An object named Hub gives "Hub.created". OnDestroyed comes through here too, so the object
  // must still be reachable at that point.
  void Note(const char* hook) { Journal().push_back(gameObject().name() + "." + hook); }
};

// One field of every kind.
class Holder : public engine::Component {
  ENGINE_COMPONENT(Holder)
 public:
  int count = 1;
  float speed = 2.5f;
  bool flag = false;
  std::string label = "none";
  Mood mood = Mood::Calm;
  engine::Vec2 offset;
  engine::Vec3 place;
  engine::Color32 tint;
  engine::Color glow;
  std::vector<int> steps;
  std::vector<engine::Vec2> path;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Holder> peer;
  std::vector<engine::Ref<engine::GameObject>> others;
  engine::DesignerEvent onDone;

  // The string is the JSON key and the name used in error messages. A key that is not listed here
  // is refused as unknown, so a new member needs its own entry before a resource can set it.
  static void Describe(engine::TypeBuilder<Holder>& type) {
    type.Field("count", &Holder::count)
        .Field("speed", &Holder::speed)
        .Field("flag", &Holder::flag)
        .Field("label", &Holder::label)
        .Field("mood", &Holder::mood)
        .Field("offset", &Holder::offset)
        .Field("place", &Holder::place)
        .Field("tint", &Holder::tint)
        .Field("glow", &Holder::glow)
        .Field("steps", &Holder::steps)
        .Field("path", &Holder::path)
        .Field("target", &Holder::target)
        .Field("peer", &Holder::peer)
        .Field("others", &Holder::others)
        .Field("onDone", &Holder::onDone);
  }
};

// Methods that designer events call.
class Counter : public engine::Component {
  ENGINE_COMPONENT(Counter)
 public:
  int total = 0;
  std::vector<std::string> calls;
  void Bump() {
    ++total;
    calls.push_back("Bump");
  }
  void Add(int amount) {
    total += amount;
    calls.push_back("Add " + std::to_string(amount));
  }
  void Say(std::string text) { calls.push_back("Say " + text); }
  // Only total is a field, so calls can be neither loaded nor dumped. The method names are what an
  // event's "method" key is matched with.
  static void Describe(engine::TypeBuilder<Counter>& type) {
    type.Field("total", &Counter::total)
        .Method("Bump", &Counter::Bump)
        .Method("Add", &Counter::Add)
        .Method("Say", &Counter::Say);
  }
};

// Several suites call this in one process, and the scene tests do so before each test, so adding
// the same types again has to be accepted.
inline void RegisterTestComponents() {
  auto& registry = engine::TypeRegistry::Global();
  registry.Add<Recorder>();
  registry.Add<Holder>();
  registry.Add<Counter>();
}

}  // namespace core_test
