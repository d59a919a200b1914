#pragma once
// Action<Args...>: a multicast callback. Subscribers run synchronously in subscription order on
// a snapshot taken when it is raised; removing a handler removes its last occurrence; raising
// an empty one does nothing. Handlers bound to a destroyed object are skipped.
//
// Subscribe with the object and its member function so that removal matches:
//   action.Add(this, &ForceMeter::RegisterKill);   action.Remove(this, &ForceMeter::RegisterKill);
// Free handlers (lambdas) get an id back for removal.
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <class... Args>
class Action {
  struct MethodKey {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    bool operator==(const MethodKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
  };
  struct Entry {
    RefBlock* owner = nullptr;  // null for free handlers
    MethodKey key{};
    void (*thunk)(Object*, const MethodKey&, Args...) = nullptr;
    std::function<void(Args...)>* fn = nullptr;  // free handler, owned by the list
    uint64_t id = 0;
  };
  // Copy-on-write list: raising pins it, so a raise allocates nothing and handlers may edit
  // the action freely (the edit copies the list only while a raise is in progress).
  struct List {
    std::vector<Entry> entries;
    uint32_t pins = 0;
    uint32_t refs = 1;
  };

 public:
  Action() = default;
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;
  ~Action() { Unref(list_); }

  // C may also be an interface implemented by an engine object (found by dynamic_cast).
  template <class C, class R>
  void Add(C* owner, R (C::*method)(Args...)) {
    static_assert(sizeof(method) <= sizeof(MethodKey::bytes));
    Object* obj = ToObject(owner);
    if (!obj) return;
    Entry e;
    e.owner = obj->refBlock();
    ++e.owner->count;
    std::memcpy(e.key.bytes, &method, sizeof(method));
    e.thunk = [](Object* o, const MethodKey& k, Args... a) {
      R (C::*m)(Args...);
      std::memcpy(&m, k.bytes, sizeof(m));
      (FromObject<C>(o)->*m)(std::forward<Args>(a)...);
    };
    Writable().entries.push_back(e);
  }

  // Free handler; returns an id for RemoveHandler.
  uint64_t Add(std::function<void(Args...)> handler) {
    Entry e;
    e.fn = new std::function<void(Args...)>(std::move(handler));
    e.id = ++nextId_;
    Writable().entries.push_back(e);
    return e.id;
  }

  // Removes the last occurrence of (owner, method); returns whether one was found.
  template <class C, class R>
  bool Remove(C* owner, R (C::*method)(Args...)) {
    if (!list_) return false;
    MethodKey key{};
    std::memcpy(key.bytes, &method, sizeof(method));
    Object* obj = ToObject(owner);
    if (!obj) return false;
    RefBlock* block = obj->refBlock();
    for (size_t i = list_->entries.size(); i-- > 0;) {
      const Entry& e = list_->entries[i];
      if (e.owner == block && e.fn == nullptr && e.key == key) {
        EraseAt(i);
        return true;
      }
    }
    return false;
  }

  bool RemoveHandler(uint64_t id) {
    if (!list_ || id == 0) return false;
    for (size_t i = list_->entries.size(); i-- > 0;)
      if (list_->entries[i].id == id) {
        EraseAt(i);
        return true;
      }
    return false;
  }

  void Clear() {
    Unref(list_);
    list_ = nullptr;
  }

  // Number of subscriptions, including ones whose owner has since been destroyed.
  size_t Count() const { return list_ ? list_->entries.size() : 0; }
  bool HasHandlers() const { return Count() > 0; }

  void Invoke(Args... args) {
    List* snap = list_;
    if (!snap || snap->entries.empty()) return;
    ++snap->refs;
    ++snap->pins;
    for (const Entry& e : snap->entries) {
      if (e.fn) {
        (*e.fn)(args...);
      } else if (e.owner->target) {
        e.thunk(e.owner->target, e.key, args...);
      }
    }
    --snap->pins;
    Unref(snap);
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  template <class C>
  static Object* ToObject(C* p) {
    if constexpr (std::is_base_of_v<Object, C>)
      return static_cast<Object*>(p);
    else
      return dynamic_cast<Object*>(p);
  }
  template <class C>
  static C* FromObject(Object* o) {
    if constexpr (std::is_base_of_v<Object, C>)
      return static_cast<C*>(o);
    else
      return dynamic_cast<C*>(o);
  }
  static void Unref(List* l) {
    if (!l || --l->refs) return;
    for (Entry& e : l->entries) DropEntry(e);
    delete l;
  }
  static void DropEntry(Entry& e) {
    if (e.owner && --e.owner->count == 0) delete e.owner;
    delete e.fn;
  }
  static Entry CopyEntry(const Entry& e) {
    Entry c = e;
    if (c.owner) ++c.owner->count;
    if (c.fn) c.fn = new std::function<void(Args...)>(*e.fn);
    return c;
  }
  List& Writable() {
    if (!list_) {
      list_ = new List;
    } else if (list_->pins > 0) {
      List* copy = new List;
      copy->entries.reserve(list_->entries.size() + 1);
      for (const Entry& e : list_->entries) copy->entries.push_back(CopyEntry(e));
      Unref(list_);
      list_ = copy;
    }
    return *list_;
  }
  void EraseAt(size_t i) {
    List& l = Writable();
    DropEntry(l.entries[i]);
    l.entries.erase(l.entries.begin() + static_cast<std::ptrdiff_t>(i));
  }

  List* list_ = nullptr;
  uint64_t nextId_ = 0;
};

}  // namespace engine
