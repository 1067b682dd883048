/*
 * Looks up component types, fields and methods by name and gives load errors their place in the
 * file. While a resource is read, each nested value gets its own FieldContext through At, so Fail
 * can name the file and JSON path, and Defer can queue a reference until it can be bound.
 * InvokeMethod finds the method in the component's TypeInfo and calls it only when the argument
 * kind fits.
 */
#include "engine/core/type_info.h"

#include "engine/core/component.h"

namespace engine {

FieldContext FieldContext::At(std::string_view key) const {
  // JSON pointer escaping, so the path in an error can be pasted into a tool.
  std::string escaped;
  escaped.reserve(key.size());
  for (char c : key) {
    if (c == '~')
      escaped.append("~0");
    else if (c == '/')
      escaped.append("~1");
    else
      escaped.push_back(c);
  }
  // The copy keeps the same pending list, so references deferred at any depth are collected
  // together. Key "a/b" below "/x" gives "/x/a~1b".
  FieldContext inner = *this;
  inner.pointer.push_back('/');
  inner.pointer.append(escaped);
  return inner;
}

FieldContext FieldContext::At(std::size_t index) const {
  FieldContext inner = *this;
  inner.pointer.push_back('/');
  inner.pointer.append(std::to_string(index));
  return inner;
}

void FieldContext::Fail(std::string_view what) const {
  std::string message = file;
  // An empty pointer stands for the top-level value and is shown as "/".
  message.append(": ").append(pointer.empty() ? "/" : pointer).append(": ").append(what);
  throw LoadError(message);
}

void FieldContext::Defer(std::string path, std::function<std::string(GameObject&)> bind) const {
  if (!pending) Fail("references cannot be used here");
  pending->push_back({std::move(path), pointer, std::move(bind)});
}

std::string_view ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::String:
      return "string";
  }
  return "?";
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const auto& info : fields) {
    if (info.name == field) return &info;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
  for (const auto& info : methods) {
    if (info.name == method) return &info;
  }
  return nullptr;
}

bool InvokeMethod(Component& component, std::string_view method, const EventArg& arg) {
  const MethodInfo* info = component.typeInfo().FindMethod(method);
  // Compares positions: ArgKind and the alternatives of EventArg are listed in the same order (Int
  // is 1, as is a held int), so the two must change together. Nothing is converted; an int passed
  // to a float method returns false.
  if (!info || static_cast<int>(info->arg) != static_cast<int>(arg.index())) return false;
  info->invoke(component, arg);
  return true;
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Add(const TypeInfo& type) {
  // Only the address is kept, so the TypeInfo must outlive the registry. A second type of the same
  // name replaces the first.
  types_[type.name] = &type;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto found = types_.find(std::string(name));
  return found == types_.end() ? nullptr : found->second;
}

}  // namespace engine
