/*
 * Loads, runs, dumps and copies the call lists of designer events. Loading has two stages: the
 * JSON's shape is checked at once, while the method and its argument are resolved in a deferred
 * callback, when the target object can be found. After that Invoke needs no lookup by name, as
 * each call holds its method and a typed argument. A call without a method is the object's own
 * SetActive.
 */
#include "engine/core/designer_event.h"

#include "engine/core/component.h"
#include "engine/core/field_codecs.h"
#include "engine/log/log.h"

namespace engine {
namespace {

constexpr std::string_view kSetActive = "SetActive";

// The method's declared kind decides how the argument is read, not the JSON's own type, so 2 is
// accepted for a Float method and 2.0 for an Int one. An argument that is missing, or given to a
// method that takes none, is an error.
EventArg LoadArg(ArgKind kind, const Json& call, const FieldContext& context) {
  const bool has = call.contains("arg");
  if (kind == ArgKind::None) {
    if (has) context.At("arg").Fail("this method takes no argument");
    return {};
  }
  if (!has) context.Fail("missing \"arg\" (" + std::string(ArgKindName(kind)) + ")");
  const Json& arg = call["arg"];
  const FieldContext at = context.At("arg");
  switch (kind) {
    case ArgKind::Int: {
      int value = 0;
      FieldCodec<int>::Load(value, arg, at);
      return value;
    }
    case ArgKind::Float: {
      float value = 0;
      FieldCodec<float>::Load(value, arg, at);
      return value;
    }
    case ArgKind::Bool: {
      bool value = false;
      FieldCodec<bool>::Load(value, arg, at);
      return value;
    }
    case ArgKind::String: {
      std::string value;
      FieldCodec<std::string>::Load(value, arg, at);
      return value;
    }
    case ArgKind::None:
      break;
  }
  return {};
}

ArgKind KindOfJson(const Json& arg) {
  if (arg.is_boolean()) return ArgKind::Bool;
  // Integers are tested first because is_number() is true for them as well; null, arrays and
  // objects end up as None.
  if (arg.is_number_integer()) return ArgKind::Int;
  if (arg.is_number()) return ArgKind::Float;
  if (arg.is_string()) return ArgKind::String;
  return ArgKind::None;
}

Json DumpArg(const EventArg& arg) {
  return std::visit(
      [](const auto& value) -> Json {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>)
          return nullptr;
        else
          return value;
      },
      arg);
}

}  // namespace

// Calls run in list order, then the listeners. A call whose component or target is gone is
// skipped, and the rest still run.
void DesignerEvent::Invoke() const {
  // Copies, so a handler may change this event (or destroy its owner) safely.
  const auto calls = calls_;
  for (const EventCall& call : calls) {
    if (call.method) {
      if (Component* component = call.component.get()) call.method->invoke(*component, call.arg);
    } else if (GameObject* target = call.target.get()) {
      target->SetActive(std::get<bool>(call.arg));
    }
  }
  const auto listeners = listeners_;
  for (const auto& listener : listeners) listener();
}

void FieldCodec<DesignerEvent>::Load(DesignerEvent& value, const Json& json,
                                     const FieldContext& context) {
  value.calls().clear();
  if (json.is_null()) return;
  if (!json.is_array()) context.Fail("expected a list of calls, got " + JsonExcerpt(json));
  // The list gets its full size before the loop because the deferred callbacks keep references to
  // its slots. Growing or shrinking it before they have run would leave those references dangling.
  value.calls().resize(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    const Json& call = json[i];
    const FieldContext at = context.At(i);
    if (!call.is_object()) at.Fail("expected {\"target\", \"method\"}, got " + JsonExcerpt(call));
    // Unknown keys fail, so a misspelt "arg" is reported under its own name instead of being
    // ignored.
    for (const auto& [key, unused] : call.items()) {
      if (key != "target" && key != "method" && key != "component" && key != "arg") {
        at.At(key).Fail("unknown key of an event call");
      }
    }
    if (!call.contains("target") || !call["target"].is_string()) {
      at.Fail("an event call needs \"target\": an object path");
    }
    if (!call.contains("method") || !call["method"].is_string()) {
      at.Fail("an event call needs \"method\": a method name");
    }
    const std::string method = call["method"].get<std::string>();
    const std::string componentType = call.value("component", std::string());
    EventCall& slot = value.calls()[i];
    slot.methodName = method;
    // The argument's kind is checked against the method once the target is known.
    const Json callCopy = call;
    // The callback runs after this loop iteration is over, so it holds copies of the JSON call and
    // the context; only the slot is a reference. It returns an empty string on success, otherwise
    // the reason.
    at.Defer(call["target"].get<std::string>(),
             [&slot, method, componentType, callCopy, at](GameObject& target) -> std::string {
               slot.target.Reset(&target);
               for (const auto& component : target.components()) {
                 if (!componentType.empty() && component->typeInfo().name != componentType) {
                   continue;
                 }
                 // The first match in component order wins. If two components declare "Open" and
                 // no type is named, the earlier one is called.
                 if (const MethodInfo* info = component->typeInfo().FindMethod(method)) {
                   slot.component.Reset(component.get());
                   slot.method = info;
                   slot.arg = LoadArg(info->arg, callCopy, at);
                   return "";
                 }
               }
               // Reached only when no component declared the method, so a component's own
               // "SetActive" takes precedence over the object's. Naming a component type rules out
               // this fallback.
               if (componentType.empty() && method == kSetActive) {
                 // Checked here because no MethodInfo describes this call; Invoke later reads the
                 // argument with std::get<bool>, which throws for another type.
                 if (!callCopy.contains("arg") || KindOfJson(callCopy["arg"]) != ArgKind::Bool) {
                   at.Fail("SetActive needs \"arg\": true or false");
                 }
                 slot.arg = callCopy["arg"].get<bool>();
                 return "";
               }
               return "no component " +
                      (componentType.empty() ? "" : "\"" + componentType + "\" ") +
                      "of the target declares the method \"" + method + "\"";
             });
  }
}

Json FieldCodec<DesignerEvent>::Dump(const DesignerEvent& value, const DumpContext& context) {
  Json calls = Json::array();
  for (const EventCall& call : value.calls()) {
    Json entry{{"target", DumpReference(call.target.get(), context)}, {"method", call.methodName}};
    // The resolved type is written even if the loaded data didn't name one, which ties the call to
    // that component type when it is loaded again.
    if (call.component) entry["component"] = call.component->typeInfo().name;
    // Index 0 is the empty alternative, meaning the call has no argument.
    if (call.arg.index() != 0) entry["arg"] = DumpArg(call.arg);
    calls.push_back(std::move(entry));
  }
  return calls;
}

void FieldCodec<DesignerEvent>::Copy(DesignerEvent& to, const DesignerEvent& from,
                                     const RemapTable& remap) {
  // The listeners `to` already has stay in place, since only the calls are replaced.
  to.calls() = from.calls();
  for (EventCall& call : to.calls()) {
    // Source and destination are the same reference: the plain copy above still holds the
    // original's references, and this passes them through the remap table in place. The method
    // pointer needs no such step, as it describes the type and not an instance.
    FieldCodec<Ref<GameObject>>::Copy(call.target, call.target, remap);
    FieldCodec<Ref<Component>>::Copy(call.component, call.component, remap);
  }
}

}  // namespace engine
