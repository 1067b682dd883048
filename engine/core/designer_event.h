#pragma once
// Designer events: an ordered list of calls (target, method name, optional argument) set in
// data, plus listeners added by code. Invoking an unset event does nothing.
//
// In JSON: [{"target": "Door", "method": "Open"},
//           {"target": "Door/Light", "method": "SetActive", "arg": false},
//           {"target": ".", "component": "Counter", "method": "Add", "arg": 2}]
// The method is looked up on the named component type, or on the first component of the
// target that declares it; "SetActive" (bool) is the object's own. A method no component of
// the target declares is a load error.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/field_codecs.h"

namespace engine {

struct EventCall {
  Ref<GameObject> target;
  Ref<Component> component;  // null for the object's own SetActive
  const MethodInfo* method = nullptr;
  std::string methodName;
  EventArg arg;
};

class DesignerEvent {
 public:
  void Invoke() const;
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  bool empty() const { return calls_.empty() && listeners_.empty(); }
  const std::vector<EventCall>& calls() const { return calls_; }
  std::vector<EventCall>& calls() { return calls_; }

 private:
  std::vector<EventCall> calls_;
  std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldCodec<DesignerEvent> {
  static std::string KindName() { return "event"; }
  static void Load(DesignerEvent& value, const Json& json, const FieldContext& context);
  static Json Dump(const DesignerEvent& value, const DumpContext& context);
  // Listeners added by code belong to the original and are not copied.
  static void Copy(DesignerEvent& to, const DesignerEvent& from, const RemapTable& remap);
};

}  // namespace engine
