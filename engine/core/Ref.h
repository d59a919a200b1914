#pragma once
// Ref<T>: a weak reference that reads as empty once its object is destroyed. Components keep
// these, never raw pointers, across frames.
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Attach(p ? AsObject(p)->refBlock() : nullptr); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) { Attach(o.get() ? AsObject(static_cast<T*>(o.get()))->refBlock() : nullptr); }
  Ref(const Ref& o) { Attach(o.block_); }
  Ref(Ref&& o) noexcept : block_(o.block_) { o.block_ = nullptr; }
  Ref& operator=(const Ref& o) {
    if (this != &o) {
      RefBlock* b = o.block_;
      if (b) ++b->count;
      Release();
      block_ = b;
    }
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      Release();
      block_ = o.block_;
      o.block_ = nullptr;
    }
    return *this;
  }
  Ref& operator=(T* p) { return *this = Ref(p); }
  ~Ref() { Release(); }

  // The object, or null when none was set or it has been destroyed.
  T* get() const { return block_ && block_->target ? static_cast<T*>(block_->target) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { Release(); }

 private:
  template <class>
  friend class Ref;
  static Object* AsObject(T* p) { return static_cast<Object*>(p); }
  void Attach(RefBlock* b) {
    block_ = b;
    if (b) ++b->count;
  }
  void Release() {
    RefBlock* b = std::exchange(block_, nullptr);
    if (b && --b->count == 0) delete b;
  }
  RefBlock* block_ = nullptr;
};

}  // namespace engine
