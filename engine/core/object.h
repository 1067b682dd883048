#pragma once
// Base of everything that lives in the object tree, and the checked reference to it.
//
// A `Ref<T>` becomes null the moment its target is destroyed (immediately or at the end of the
// frame), so designer references never dangle.

#include <memory>

namespace engine {

class Object {
 public:
  Object() : alive_(std::make_shared<bool>(true)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *alive_ = false; }

  bool IsAlive() const { return *alive_; }
  const std::shared_ptr<bool>& Lifeline() const { return alive_; }

 protected:
  void MarkDead() { *alive_ = false; }

 private:
  std::shared_ptr<bool> alive_;
};

template <class T>
class Ref {
 public:
  using element_type = T;

  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }  // NOLINT: a reference is made from a pointer implicitly

  void Reset(T* target = nullptr) {
    ptr_ = target;
    alive_ = target ? static_cast<const Object*>(target)->Lifeline() : nullptr;
  }
  T* get() const { return ptr_ && *alive_ ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<const bool> alive_;
};

}  // namespace engine
