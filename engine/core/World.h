#pragma once
// World: one scene with its clock, input, trace, random generator, resources and engine
// systems. Nothing else is global: a process may run many worlds one after another.
// The world constructed last (and not yet destroyed) is the current one; the static views
// (Time, Input, Random, Debug) read it.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace engine {

// An engine subsystem (physics, navigation, animation, rendering) driven by the frame loop.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // Its entry in system_order (Component.h), the one table of system order; lower runs first.
  virtual int order() const { return system_order::kUnordered; }
  virtual void OnInputSample() {}
  virtual void OnPhysicsStep(float /*dt*/) {}  // after the components' PhysicsTick
  virtual void OnAfterUpdate(float /*dt*/) {}  // after routines and delayed calls, before LateTick
  virtual void OnRender() {}
  virtual void OnEndFrame() {}
  virtual void OnSceneUnload() {}
};

struct WorldOptions {
  uint64_t seed = 1;
  bool echoLog = false;  // also print info log lines on stderr
  bool quiet = false;    // print nothing on stderr, not even warnings
  int screenWidth = 1080;
  int screenHeight = 1920;
};

struct DelayedCall;

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  void MakeCurrent();

  // --- objects ---
  GameObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // Marks an object (with its children) or a component for destruction at the end of the frame.
  void Destroy(GameObject* obj);
  void Destroy(Component* c);
  // Destroys now; for teardown and tools, not for game code mid-frame.
  void DestroyImmediate(GameObject* obj);

  // Instantiates the template registered under path; null (logged once) when none is.
  // Traced as {"kind":"spawn","path":...,"position":[x,y,z]}.
  // The root keeps the template's own pose (local to parent when given).
  GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
  // The root is placed at this world position and rotation.
  GameObject* Instantiate(std::string_view path, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  // Builds an object hierarchy with the lifecycle held back until the outermost scope ends:
  // then every OnCreate of the scope runs, then every OnEnable.
  class BuildScope {
   public:
    explicit BuildScope(World& w);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& w_;
  };
  bool building() const { return buildDepth_ > 0; }

  // --- queries ---
  // Every component of a kind, newest first; inactive ones only when asked.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto it = allComponents_.rbegin(); it != allComponents_.rend(); ++it) {
      Component* c = *it;
      if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto it = allComponents_.rbegin(); it != allComponents_.rend(); ++it) {
      Component* c = *it;
      if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }
  // Active objects with the tag, in creation order.
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* FindGameObjectWithTag(std::string_view tag) const;
  // First active object with this name, in creation order.
  GameObject* Find(std::string_view name) const;
  // Every live object in creation order (inactive included).
  std::vector<GameObject*> AllObjects() const;
  size_t objectCount() const;

  // --- frame ---
  // Runs one frame of realDeltaTime real seconds (double, so fixed steps add up exactly).
  void Frame(double realDeltaTime);
  // The application came back to the foreground: OnApplicationResume on every component of an
  // active object, in creation order.
  void ApplicationResumed();
  bool inFrame() const { return inFrame_; }

  // --- scene ---
  void SetSceneBuilder(std::function<void(World&)> builder) { sceneBuilder_ = std::move(builder); }
  // Builds the scene now (tears down what is there first).
  void LoadScene();
  // Tears the scene down and builds it again at the end of this frame.
  void ReloadScene() { reloadRequested_ = true; }
  bool reloadRequested() const { return reloadRequested_; }
  int sceneLoads() const { return sceneLoads_; }

  // --- services ---
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  InputState& input() { return input_; }
  Trace& trace() { return trace_; }
  Rng& random() { return rng_; }
  Resources& resources() { return resources_; }
  const WorldOptions& options() const { return options_; }
  int screenWidth() const { return options_.screenWidth; }
  int screenHeight() const { return options_.screenHeight; }
  void SetScreenSize(int w, int h) {
    options_.screenWidth = w;
    options_.screenHeight = h;
  }

  // The engine system of type S, created on first use (S must be constructible from World&).
  template <class S>
  S& System() {
    auto it = systemIndex_.find(typeid(S));
    if (it != systemIndex_.end()) return *static_cast<S*>(it->second);
    auto s = std::make_unique<S>(*this);
    S* raw = s.get();
    AddSystem(typeid(S), std::move(s));
    return *raw;
  }
  template <class S>
  S* FindSystem() const {
    auto it = systemIndex_.find(typeid(S));
    return it == systemIndex_.end() ? nullptr : static_cast<S*>(it->second);
  }
  // Typed services owned elsewhere (preferences store, haptics, ...); null when not set.
  template <class S>
  void SetService(S* s) { services_[typeid(S)] = s; }
  template <class S>
  S* GetService() const {
    auto it = services_.find(typeid(S));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second);
  }

  // Log plumbing used by Debug.
  void WriteLog(LogLevel level, std::string_view text, bool host = false);
  bool LogOnceKey(std::string_view key);

  // --- internals for Component ---
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle& h);
  void StopRoutinesOf(Component& owner);
  size_t runningRoutines() const;
  void ScheduleCall(Component& owner, std::function<void()> fn, const Component::MethodKey& key, float delay,
                    float rate, std::string_view name);
  void CancelCalls(Component& owner, const Component::MethodKey* key);
  bool HasCalls(const Component& owner, const Component::MethodKey* key) const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  GameObject* InstantiateTemplate(std::string_view path, const Vector3* position, const Quaternion* rotation,
                                  Transform* parent);
  void AddSystem(std::type_index t, std::unique_ptr<WorldSystem> s);
  template <class F>
  void ForEachSystem(F&& f);
  void OnComponentAttached(Component& c);
  void WakeComponent(Component& c, bool runEnable);
  void SetComponentActive(Component& c, bool active);
  void ObjectActivationChanged(GameObject& go);
  void EndBuildScope();
  void FlushStarts();
  void RunPhase(std::vector<Component*>& list, void (Component::*hook)());
  void InsertSorted(std::vector<Component*>& list, Component* c);
  void RemoveFromList(std::vector<Component*>& list, Component* c);
  void ResumeRoutines();
  void RunDelayedCalls();
  void ProcessDestroyQueue();
  void DestroyObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void TearDownScene();
  void FinishSlot(RoutineSlot& s);
  void CompactRoutines();

  WorldOptions options_;
  World* previous_ = nullptr;
  Clock clock_;
  InputState input_;
  Trace trace_;
  Rng rng_;
  Resources resources_;

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation (= id) order
  std::vector<Component*> allComponents_;             // creation (= id) order
  std::vector<Component*> tickList_, lateTickList_, physicsTickList_;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> buildObjects_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<Component*> startBatch_;
  std::vector<DelayedCall*> dueCalls_;
  int buildDepth_ = 0;
  bool inFrame_ = false;
  bool tearingDown_ = false;

  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  std::vector<std::unique_ptr<RoutineSlot>> freeSlots_;
  uint64_t nextRoutineId_ = 1;
  std::vector<std::unique_ptr<DelayedCall>> calls_;
  uint64_t nextCallId_ = 1;

  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::unordered_map<std::type_index, WorldSystem*> systemIndex_;
  std::unordered_map<std::type_index, void*> services_;
  std::set<std::string, std::less<>> logOnceKeys_;
  uint64_t objectSerial_ = 0;  // GameObject::serial

  std::function<void(World&)> sceneBuilder_;
  bool reloadRequested_ = false;
  int sceneLoads_ = 0;
};

// Handy free functions for game code.
inline void Destroy(GameObject* go) {
  if (go) go->world().Destroy(go);
}
inline void Destroy(Component* c) {
  if (c) c->world().Destroy(c);
}

}  // namespace engine
