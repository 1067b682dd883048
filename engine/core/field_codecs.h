/*
 * Converts field values to and from JSON and copies them between objects, with one FieldCodec
 * specialisation per C++ type. The right codec is picked at compile time: Load fills a value in
 * place and reports bad input through the FieldContext, Dump builds the JSON, and Copy carries a
 * value to another object. Plain values copy by assignment. Lists hand each element to the
 * element's own codec, so nested types work at any depth. References need more: loading hands the
 * path to the context with a callback that fills the field, and copying looks the target up in a
 * RemapTable.
 */
#pragma once
// How each kind of designer field is read from JSON, written back and copied.
//
//   int, float, bool, string       JSON number / bool / string (an int must be a whole number)
//   enums                          the enumerator's name, declared with ENGINE_ENUM_NAMES
//   Vec2, Vec3                     [x, y] / [x, y] or [x, y, z]
//   Color32, Color                 "#RRGGBB" or "#RRGGBBAA", or [r, g, b, a] (0..255 / 0..1)
//   std::vector<T>                 array of T
//   Ref<GameObject>, Ref<T>        path of the object inside the file, or null
//   DesignerEvent                  see designer_event.h

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace engine {

// The start of a value's JSON text, for error messages: a huge value must not make a huge one.
std::string JsonExcerpt(const Json& json);

// Enumerator names by value (values run from 0 without gaps).
template <class E>
struct EnumNames;

// Supplies Copy for types that hold no references to other objects, so the RemapTable is ignored.
// A type that contains a Ref must define its own Copy, or the copy would go on pointing at the
// original's objects.
template <class T>
struct FieldCodecBase {
  static void Copy(T& to, const T& from, const RemapTable&) { to = from; }
};

template <>
struct FieldCodec<int> : FieldCodecBase<int> {
  static std::string KindName() { return "int"; }
  static void Load(int& value, const Json& json, const FieldContext& context);
  static Json Dump(int value, const DumpContext&) { return value; }
};

template <>
struct FieldCodec<float> : FieldCodecBase<float> {
  static std::string KindName() { return "float"; }
  static void Load(float& value, const Json& json, const FieldContext& context);
  static Json Dump(float value, const DumpContext&) { return value; }
};

template <>
struct FieldCodec<bool> : FieldCodecBase<bool> {
  static std::string KindName() { return "bool"; }
  static void Load(bool& value, const Json& json, const FieldContext& context);
  static Json Dump(bool value, const DumpContext&) { return value; }
};

template <>
struct FieldCodec<std::string> : FieldCodecBase<std::string> {
  static std::string KindName() { return "string"; }
  static void Load(std::string& value, const Json& json, const FieldContext& context);
  static Json Dump(const std::string& value, const DumpContext&) { return value; }
};

template <>
struct FieldCodec<Vec2> : FieldCodecBase<Vec2> {
  static std::string KindName() { return "vec2"; }
  static void Load(Vec2& value, const Json& json, const FieldContext& context);
  static Json Dump(Vec2 value, const DumpContext&) { return Json::array({value.x, value.y}); }
};

template <>
struct FieldCodec<Vec3> : FieldCodecBase<Vec3> {
  static std::string KindName() { return "vec3"; }
  static void Load(Vec3& value, const Json& json, const FieldContext& context);
  // z is written even when it is 0, so the output has three numbers whatever the value.
  static Json Dump(Vec3 value, const DumpContext&) {
    return Json::array({value.x, value.y, value.z});
  }
};

template <>
struct FieldCodec<Color32> : FieldCodecBase<Color32> {
  static std::string KindName() { return "color32"; }
  static void Load(Color32& value, const Json& json, const FieldContext& context);
  static Json Dump(Color32 value, const DumpContext&);
};

template <>
struct FieldCodec<Color> : FieldCodecBase<Color> {
  static std::string KindName() { return "color"; }
  static void Load(Color& value, const Json& json, const FieldContext& context);
  // The array form keeps the float channels as they are; two hex digits per channel would hold
  // only 256 steps.
  static Json Dump(Color value, const DumpContext&) {
    return Json::array({value.r, value.g, value.b, value.a});
  }
};

// Reads "#RRGGBB" / "#RRGGBBAA"; false when the text is not such a colour.
bool ParseHexColor(std::string_view text, Color32& color);

// Matches every enum type, so an enum needs no codec of its own, only its EnumNames. Without
// those, Load and Dump do not compile.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : FieldCodecBase<E> {
  static std::string KindName() { return "enum"; }
  static void Load(E& value, const Json& json, const FieldContext& context) {
    if (json.is_string()) {
      const auto& text = json.get_ref<const std::string&>();
      int index = 0;
      // The position of the matching name is the enumerator's value. With names {"Idle", "Run"},
      // the text "Run" matches at index 1 and gives the enumerator whose value is 1. The match is
      // exact, including case.
      for (std::string_view name : EnumNames<E>::names) {
        if (name == text) {
          value = static_cast<E>(index);
          return;
        }
        ++index;
      }
    }
    // Reached for an unknown name and for JSON that is not a string; both list the accepted names,
    // joined by commas.
    std::string names;
    for (std::string_view name : EnumNames<E>::names)
      names += (names.empty() ? "" : ", ") + std::string(name);
    context.Fail("expected one of " + names + ", got " + JsonExcerpt(json));
  }
  static Json Dump(E value, const DumpContext&) {
    // A negative enumerator turns into a huge size_t here, so the single comparison below catches
    // values off either end of the table. Such a value is written as a number instead of a name.
    const auto index = static_cast<std::size_t>(value);
    const auto& names = EnumNames<E>::names;
    return index < std::size(names) ? Json(std::string(names[index])) : Json(index);
  }
};

// Has its own Copy instead of the one in FieldCodecBase, because the elements may be references
// that have to be remapped one by one. Kind names nest the same way: a vector of vectors of int is
// "list<list<int>>".
template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string KindName() { return "list<" + FieldCodec<T>::KindName() + ">"; }
  static void Load(std::vector<T>& value, const Json& json, const FieldContext& context) {
    if (!json.is_array()) context.Fail("expected an array, got " + std::string(json.type_name()));
    // Clearing first makes resize build every element afresh, so nothing of the old contents shows
    // through. The full size is set before any element loads because a Ref element hands out its
    // own address for later; growing the vector during the loop would move the elements and leave
    // that address dangling.
    value.clear();
    value.resize(json.size());
    for (std::size_t i = 0; i < json.size(); ++i)
      FieldCodec<T>::Load(value[i], json[i], context.At(i));
  }
  static Json Dump(const std::vector<T>& value, const DumpContext& context) {
    Json array = Json::array();
    for (const auto& item : value) array.push_back(FieldCodec<T>::Dump(item, context));
    return array;
  }
  // Resizing first gives each source element a slot to copy into; surplus elements of the target
  // are dropped.
  static void Copy(std::vector<T>& to, const std::vector<T>& from, const RemapTable& remap) {
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) FieldCodec<T>::Copy(to[i], from[i], remap);
  }
};

Json DumpReference(const GameObject* target, const DumpContext& context);

// A reference is stored as the path of a GameObject, even when it points at a component. The path
// does not say which component was meant: loading takes the first one of type T on that object.
template <class T>
struct FieldCodec<Ref<T>> {
  static std::string KindName() {
    if constexpr (std::is_same_v<T, GameObject>)
      return "ref<GameObject>";
    else
      return "ref<component>";
  }
  static void Load(Ref<T>& value, const Json& json, const FieldContext& context) {
    // Emptied before anything else, so null, or a path that is never resolved, leaves the
    // reference empty and not at its old target.
    value.Reset();
    if (json.is_null()) return;
    if (!json.is_string())
      context.Fail("expected an object path or null, got " + JsonExcerpt(json));
    // The callback holds the field by reference, so the field must stay alive and at the same
    // address until the callback has run. An empty result string means success; other text is the
    // reason the target does not fit.
    context.Defer(json.get<std::string>(), [&value](GameObject& target) -> std::string {
      if constexpr (std::is_same_v<T, GameObject>) {
        value.Reset(&target);
        return "";
      } else {
        T* component = target.GetComponent<T>();
        if (!component) return "object has no component of the referenced type";
        value.Reset(component);
        return "";
      }
    });
  }
  static Json Dump(const Ref<T>& value, const DumpContext& context) {
    if constexpr (std::is_same_v<T, GameObject>)
      return DumpReference(value.get(), context);
    else
      return DumpReference(value ? &value->gameObject() : nullptr, context);
  }
  // A target listed in the table is replaced by its counterpart; one that is not listed is kept,
  // so a reference to something outside the copied set still points at the same object. An empty
  // reference skips the lookup and stays empty.
  static void Copy(Ref<T>& to, const Ref<T>& from, const RemapTable& remap) {
    T* target = from.get();
    if (target) {
      auto found = remap.find(target);
      // The cast is unchecked: the table must map an object to one of the same type.
      if (found != remap.end()) target = static_cast<T*>(found->second);
    }
    to.Reset(target);
  }
};

}  // namespace engine

// Declares an enum's names for designer fields: ENGINE_ENUM_NAMES(GameMode, "HitBadMan", ...)
#define ENGINE_ENUM_NAMES(Enum, ...)                           \
  template <>                                                  \
  struct engine::EnumNames<Enum> {                             \
    static constexpr std::string_view names[] = {__VA_ARGS__}; \
  }
