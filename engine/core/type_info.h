#pragma once
// The one declaration per component type: its designer fields and the methods that designer
// events and animation events may call. Loading, copying and dumping are all driven from it.
//
//   class Spinner : public Component {
//     ENGINE_COMPONENT(Spinner)
//    public:
//     float speed = 90;
//     Ref<GameObject> target;
//     DesignerEvent onDone;
//     void Reverse();
//     static void Describe(TypeBuilder<Spinner>& type) {
//       type.Field("speed", &Spinner::speed).Field("target", &Spinner::target)
//           .Field("onDone", &Spinner::onDone).Method("Reverse", &Spinner::Reverse);
//     }
//   };

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Object;

using Json = nlohmann::json;

// A resource that cannot become objects. The message names the file and the JSON path.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Source object or component -> its copy, for references that point into a copied subtree.
using RemapTable = std::unordered_map<const Object*, Object*>;

// A reference by path, bound once every object of the file exists.
struct PendingReference {
  std::string path;
  std::string pointer;
  // Binds the found object; returns an error text, or "" when bound.
  std::function<std::string(GameObject& target)> bind;
};

struct FieldContext {
  std::string file;
  std::string pointer;  // JSON pointer of the value being read
  std::vector<PendingReference>* pending = nullptr;

  FieldContext At(std::string_view key) const;
  FieldContext At(std::size_t index) const;
  [[noreturn]] void Fail(std::string_view what) const;
  void Defer(std::string path, std::function<std::string(GameObject&)> bind) const;
};

struct DumpContext {
  const GameObject* root = nullptr;  // references are written as paths from here
};

struct FieldInfo {
  std::string name;
  std::string kind;  // "int", "list<float>", "ref<Rigidbody>", ... for dumps and errors

  void load(Component& component, const Json& value, const FieldContext& context) const {
    load_(*this, component, value, context);
  }
  Json dump(const Component& component, const DumpContext& context) const {
    return dump_(*this, component, context);
  }
  void copy(Component& to, const Component& from, const RemapTable& remap) const {
    copy_(*this, to, from, remap);
  }

  // Plain functions, one per component type and member type (shared by every field of that
  // kind on the type), with the member pointer kept as bytes: a type's description then
  // costs the compiler a few functions, not three closures per field.
  void (*load_)(const FieldInfo&, Component&, const Json&, const FieldContext&) = nullptr;
  Json (*dump_)(const FieldInfo&, const Component&, const DumpContext&) = nullptr;
  void (*copy_)(const FieldInfo&, Component&, const Component&, const RemapTable&) = nullptr;
  alignas(std::max_align_t) unsigned char member_[16] = {};
};

enum class ArgKind { None, Int, Float, Bool, String };
using EventArg = std::variant<std::monostate, int, float, bool, std::string>;
std::string_view ArgKindName(ArgKind kind);

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const EventArg&)> invoke;
};

struct TypeInfo {
  std::string name;
  // HookBits of the per-frame and per-step hooks the type defines.
  std::uint32_t hooks = ~0u;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  const FieldInfo* FindField(std::string_view field) const;
  const MethodInfo* FindMethod(std::string_view method) const;
};

// Calls a declared method by name; false when the type does not declare it or the argument
// kind does not match.
bool InvokeMethod(Component& component, std::string_view method, const EventArg& arg = {});

template <class T, class Enable = void>
struct FieldCodec;  // specialised in field_codecs.h

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class Owner, class Member>
  TypeBuilder& Field(std::string name, Member Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    using Pointer = Member T::*;
    static_assert(sizeof(Pointer) <= sizeof(FieldInfo::member_));
    static_assert(std::is_trivially_copyable_v<Pointer>);
    const Pointer pointer = member;
    FieldInfo field;
    field.name = std::move(name);
    field.kind = FieldCodec<Member>::KindName();
    std::memcpy(field.member_, &pointer, sizeof(Pointer));
    field.load_ = &LoadField<Member>;
    field.dump_ = &DumpField<Member>;
    field.copy_ = &CopyField<Member>;
    info_.fields.push_back(std::move(field));
    return *this;
  }

  template <class Owner>
  TypeBuilder& Method(std::string name, void (Owner::*method)()) {
    static_assert(std::is_base_of_v<Owner, T>);
    info_.methods.push_back(
        {std::move(name), ArgKind::None, [method](Component& component, const EventArg&) {
           (static_cast<T&>(component).*method)();
         }});
    return *this;
  }

  template <class Owner, class Arg>
  TypeBuilder& Method(std::string name, void (Owner::*method)(Arg)) {
    static_assert(std::is_base_of_v<Owner, T>);
    using Plain = std::remove_cvref_t<Arg>;
    info_.methods.push_back(
        {std::move(name), KindOf<Plain>(), [method](Component& component, const EventArg& arg) {
           (static_cast<T&>(component).*method)(std::get<Plain>(arg));
         }});
    return *this;
  }

 private:
  template <class Member>
  static Member T::*MemberOf(const FieldInfo& field) {
    Member T::*pointer;
    std::memcpy(&pointer, field.member_, sizeof(pointer));
    return pointer;
  }
  template <class Member>
  static void LoadField(const FieldInfo& field, Component& component, const Json& value,
                        const FieldContext& context) {
    FieldCodec<Member>::Load(static_cast<T&>(component).*MemberOf<Member>(field), value, context);
  }
  template <class Member>
  static Json DumpField(const FieldInfo& field, const Component& component,
                        const DumpContext& context) {
    return FieldCodec<Member>::Dump(static_cast<const T&>(component).*MemberOf<Member>(field),
                                    context);
  }
  template <class Member>
  static void CopyField(const FieldInfo& field, Component& to, const Component& from,
                        const RemapTable& remap) {
    const auto pointer = MemberOf<Member>(field);
    FieldCodec<Member>::Copy(static_cast<T&>(to).*pointer, static_cast<const T&>(from).*pointer,
                             remap);
  }

  template <class Plain>
  static constexpr ArgKind KindOf() {
    if constexpr (std::is_same_v<Plain, int>)
      return ArgKind::Int;
    else if constexpr (std::is_same_v<Plain, float>)
      return ArgKind::Float;
    else if constexpr (std::is_same_v<Plain, bool>)
      return ArgKind::Bool;
    else {
      static_assert(std::is_same_v<Plain, std::string>,
                    "event methods take int, float, bool or string");
      return ArgKind::String;
    }
  }

  TypeInfo& info_;
};

template <class T>
TypeInfo BuildTypeInfo(std::string name, std::uint32_t hooks = ~0u) {
  TypeInfo info;
  info.name = std::move(name);
  info.hooks = hooks;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create = [] { return std::make_unique<T>(); };
  }
  TypeBuilder<T> builder(info);
  if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
  return info;
}

// Component types by name, for loading resources. Each module registers its types at start-up.
class TypeRegistry {
 public:
  static TypeRegistry& Global();

  template <class T>
  void Add() {
    Add(T::StaticType());
  }
  void Add(const TypeInfo& type);
  const TypeInfo* Find(std::string_view name) const;

 private:
  std::unordered_map<std::string, const TypeInfo*> types_;
};

}  // namespace engine
