#pragma once
// Component: behaviour attached to a GameObject.
//
// Lifecycle (all hooks empty by default):
//   OnCreate   once, when the component first exists on an active object. Inside a build
//              scope (Instantiate, scene build) it waits until the whole hierarchy is built:
//              every OnCreate of the scope runs before any OnEnable.
//   OnEnable   each time it becomes enabled and active in the hierarchy.
//   Start      once, before its first frame (also for components made mid-frame: those start
//              at the beginning of the next frame, before its physics and Tick).
//   PhysicsTick  every physics step of 0.02 s game time (Time::deltaTime() is the step).
//   Tick       every frame.     LateTick  every frame, after all Ticks, routines and animators.
//   OnDisable  when it stops being enabled-and-active, and before OnDestroy.
//   OnDestroy  when it is destroyed (deferred to the end of the frame).
//   OnCollisionBegin / OnTriggerBegin/Stay/End  after each physics step (physics system).
//   OnPostRender  on the camera's object, after the scene is drawn (render system).
//   OnApplicationResume  when the application comes back to the foreground: at the input
//              sample of the next frame (a resume is an input event, so recordings keep it).
//
// Frame order (World::Frame). Components run in creation order within each phase; engine
// systems (WorldSystem) in the order of their number in system_order below, lower first.
//   1. input sample      ScriptedInput plays the script; the input observer (a recorder) sees
//                        the frame's raw events; then the frame's touches and keys are set, and
//                        OnApplicationResume runs when the platform reported a resume
//   2. pending Starts
//   3. physics steps     as many 0.02 s steps as the game time owes, each: PhysicsTick, then
//                        PhysicsWorld (push written poses, step, write back, contact events)
//   4. Tick
//   5. routines due, then delayed calls due
//   6. after update      NavigationSystem (obstacles, crowd, agent poses), AnimationSystem
//                        (animators, clip players), TweenSystem (tweens), UiSystem (layout,
//                        pointer to widgets: click listeners run here)
//   7. LateTick
//   8. render            UiSystem (layout again, overlay queue), RenderSystem (scene,
//                        OnPostRender passes, then the overlay)
//   9. end of frame      destroy queue, finished routines recycled, scene load when asked
// A system made on first use joins the order from the next phase on.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

// The engine systems' order within each phase (WorldSystem::order() returns its entry). The one
// place that says it: a system's header names its constant, never a number.
namespace system_order {
inline constexpr int kScriptedInput = -1000;  // input sample: the script's events before anything reads input
inline constexpr int kInputDriver = -900;     // input sample: a driver of the finger (the autoplay bot), after
                                              // the script, so a script's events are queued first
inline constexpr int kPhysics = -100;         // physics step: the one system stepping there
inline constexpr int kNavigation = 0;         // after update: agents move before animators pose them
inline constexpr int kAnimation = 10;         // after update: animators see the agents' new poses
inline constexpr int kTweens = 20;            // after update: tweens write over what animators set
inline constexpr int kInterface = 50;         // after update: layout and clicks see this frame's tweens;
                                              // render: fills the overlay queue before it is drawn
inline constexpr int kRender = 100;           // render: draws the scene, then the overlay
inline constexpr int kUnordered = 0;          // systems without frame work (stores, event sinks)
}  // namespace system_order

class World;
class Transform;
class Collider;
struct Collision;
class RenderTexture;

// Which hooks a component class overrides; phase lists only hold components that have them.
enum HookBits : uint32_t {
  kHookTick = 1u << 0,
  kHookLateTick = 1u << 1,
  kHookPhysicsTick = 1u << 2,
  kHookPostRender = 1u << 3,
  kHookCollisionBegin = 1u << 4,
  kHookTriggerBegin = 1u << 5,
  kHookTriggerStay = 1u << 6,
  kHookTriggerEnd = 1u << 7,
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  World& world() const { return owner_->world(); }
  const std::string& name() const { return owner_->name(); }
  bool CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const { return activeAndEnabled_; }
  bool started() const { return started_; }

  template <class T>
  T* GetComponent() const { return owner_->GetComponent<T>(); }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const { return owner_->GetComponentInChildren<T>(includeInactive); }
  template <class T>
  T* GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

  // --- hooks ---
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void PhysicsTick() {}
  virtual void Tick() {}
  virtual void LateTick() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionBegin(const Collision&) {}
  virtual void OnTriggerBegin(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerEnd(Collider&) {}
  virtual void OnPostRender(RenderTexture& /*src*/, RenderTexture& /*dst*/) {}
  virtual void OnApplicationResume() {}

  // --- timed routines ---
  // Runs the routine up to its first wait; an empty handle when the object is inactive.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // --- delayed calls (game time) ---
  template <class C>
  void Invoke(void (C::*method)(), float delay, std::string_view name = {}) {
    ScheduleCall(MakeCall(method), KeyOf(method), delay, -1.0f, name);
  }
  // First call after delay, then every rate seconds.
  template <class C>
  void InvokeRepeating(void (C::*method)(), float delay, float rate, std::string_view name = {}) {
    ScheduleCall(MakeCall(method), KeyOf(method), delay, rate, name);
  }
  // Cancels every pending call of this component, or only those of one method.
  void CancelInvoke();
  template <class C>
  void CancelInvoke(void (C::*method)()) { CancelCalls(KeyOf(method)); }
  bool IsInvoking() const;
  template <class C>
  bool IsInvoking(void (C::*method)()) const { return HasCalls(KeyOf(method)); }

  // Bit set of overridden hooks; filled when added to an object.
  uint32_t hookMask() const { return hooks_; }

  struct MethodKey {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    bool operator==(const MethodKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
  };

 private:
  friend class GameObject;
  friend class World;

  template <class C>
  static MethodKey KeyOf(void (C::*m)()) {
    static_assert(sizeof(m) <= sizeof(MethodKey::bytes));
    MethodKey k;
    std::memcpy(k.bytes, &m, sizeof(m));
    return k;
  }
  template <class C>
  std::function<void()> MakeCall(void (C::*m)()) {
    C* self = static_cast<C*>(this);
    return [self, m] { (self->*m)(); };
  }
  void ScheduleCall(std::function<void()> fn, MethodKey key, float delay, float rate, std::string_view name);
  void CancelCalls(const MethodKey& key);
  bool HasCalls(const MethodKey& key) const;

  GameObject* owner_ = nullptr;
  uint32_t hooks_ = 0;
  bool enabled_ = true;
  bool created_ = false;   // OnCreate has run
  bool activeAndEnabled_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyQueued_ = false;
  uint32_t routineCount_ = 0;  // running routines owned, to skip the search when zero
};

// Hook detection: &T::Tick has type void (Component::*)() unless T or a base overrides it.
template <class T>
constexpr uint32_t HookMaskOf() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Tick), void (Component::*)()>) m |= kHookTick;
  if constexpr (!std::is_same_v<decltype(&T::LateTick), void (Component::*)()>) m |= kHookLateTick;
  if constexpr (!std::is_same_v<decltype(&T::PhysicsTick), void (Component::*)()>) m |= kHookPhysicsTick;
  if constexpr (!std::is_same_v<decltype(&T::OnPostRender), void (Component::*)(RenderTexture&, RenderTexture&)>)
    m |= kHookPostRender;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionBegin), void (Component::*)(const Collision&)>)
    m |= kHookCollisionBegin;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerBegin), void (Component::*)(Collider&)>) m |= kHookTriggerBegin;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) m |= kHookTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnd), void (Component::*)(Collider&)>) m |= kHookTriggerEnd;
  return m;
}

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = c.get();
  raw->hooks_ = HookMaskOf<T>();
  Attach(std::move(c));
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* ch : transform_.children())
    if (T* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren<T>(out, includeInactive);
  return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (Transform* ch : transform_.children()) ch->gameObject().CollectInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace engine
