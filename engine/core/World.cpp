/*
 * Drives a scene through its life: objects are created, their components woken, started, ticked
 * and finally destroyed. Components pass from OnCreate to OnEnable straight away or when the
 * outermost build scope closes, then wait in a start queue that Frame empties before the physics
 * and tick phases. Destroy requests are queued as well and carried out after rendering, so
 * pointers held by the phase lists stay valid while a phase runs. The object and component lists
 * are kept in id order, which the binary searches depend on. State flags are set before the
 * matching callback runs, so a callback that re-enters this code does not trigger itself twice.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "engine/core/DelayedCall.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
World* g_current = nullptr;
}

World* World::Current() { return g_current; }
void World::MakeCurrent() { g_current = this; }

World::World(WorldOptions options) : options_(options), previous_(g_current), trace_(clock_), rng_(options.seed) {
  g_current = this;
}

// Becomes current first, so callbacks and system destructors that use the static views reach this
// world. Systems go after the scene, while the clock, trace and resources they may use still
// exist.
World::~World() {
  g_current = this;
  TearDownScene();
  for (auto& s : routines_) FinishSlot(*s);
  systems_.clear();
  g_current = previous_ == this ? nullptr : previous_;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = go.get();
  // Serials start at 1 and are not reset by a scene reload.
  raw->serial_ = ++objectSerial_;
  objects_.push_back(std::move(go));
  // Must precede SetParent: the pending flag makes ObjectActivationChanged return early, so
  // parenting cannot wake components before the scope ends.
  if (buildDepth_ > 0) {
    raw->buildPending_ = true;
    buildObjects_.push_back(raw);
  }
  if (parent) {
    raw->transform_.SetParent(parent, false);
  }
  return raw;
}

World::BuildScope::BuildScope(World& w) : w_(w) { ++w_.buildDepth_; }
// Nested scopes only lower the depth; the outermost one releases the lifecycle. A template
// instantiated inside a scene build therefore wakes together with the whole scene.
World::BuildScope::~BuildScope() {
  if (--w_.buildDepth_ == 0) w_.EndBuildScope();
}

// Takes the list by swap, because an OnCreate may open a scope of its own and needs an empty list
// to fill. The Refs let both passes skip objects that an earlier callback destroyed.
void World::EndBuildScope() {
  std::vector<GameObject*> built;
  built.swap(buildObjects_);
  std::vector<Ref<GameObject>> refs(built.begin(), built.end());
  for (GameObject* go : built) go->buildPending_ = false;
  // Every OnCreate of the scope before any OnEnable.
  for (auto& r : refs) {
    GameObject* go = r.get();
    if (!go || !go->activeInHierarchy_) continue;
    // Indexed with a fresh size each time, since OnCreate may add components and reallocate the
    // vector. A component added here has already been woken by OnComponentAttached, so created_
    // keeps it from being created twice.
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (!c->created_) {
        c->created_ = true;
        c->OnCreate();
      }
    }
  }
  for (auto& r : refs) {
    GameObject* go = r.get();
    if (!go) continue;
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      // For an inactive object this does nothing; its components get OnCreate when it is first
      // activated.
      SetComponentActive(*c, c->enabled_ && go->activeInHierarchy_);
    }
  }
}

// Wakes a component added to a live, active object at once. While the object is build-pending or
// inactive it is only registered, and EndBuildScope or ObjectActivationChanged wakes it later.
void World::OnComponentAttached(Component& c) {
  allComponents_.push_back(&c);
  GameObject& go = c.gameObject();
  if (go.buildPending_ || !go.activeInHierarchy_) return;
  c.created_ = true;
  c.OnCreate();
  SetComponentActive(c, c.enabled_ && go.activeInHierarchy_);
}

// The single gate for OnEnable and OnDisable. Repeating a state has no effect, so callers may pass
// the wanted state without checking the present one.
void World::SetComponentActive(Component& c, bool active) {
  GameObject& go = c.gameObject();
  if (active) {
    // During teardown nothing may be enabled, so an OnDestroy that activates something cannot
    // bring components back to life.
    if (tearingDown_) return;
    if (!c.created_) {
      c.created_ = true;
      c.OnCreate();
    }
    // Read again after OnCreate, which may have disabled the component or deactivated its object.
    if (!(c.enabled_ && go.activeInHierarchy_) || c.activeAndEnabled_) return;
    c.activeAndEnabled_ = true;
    // Start runs once in a component's life, so one that has started or is still queued is not
    // queued again on re-enabling.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.push_back(&c);
    }
    c.OnEnable();
  } else {
    if (!c.activeAndEnabled_) return;
    c.activeAndEnabled_ = false;
    c.OnDisable();
  }
}

// Applies a changed hierarchy state to the object's own components only. Deactivation also stops
// their routines, whereas merely disabling a component through SetComponentActive leaves them
// running.
void World::ObjectActivationChanged(GameObject& go) {
  if (go.buildPending_) return;
  bool active = go.activeInHierarchy_;
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component* c = go.components_[i].get();
    if (active) {
      if (!c->created_) {
        c->created_ = true;
        c->OnCreate();
      }
      SetComponentActive(*c, c->enabled_);
    } else {
      SetComponentActive(*c, false);
      StopRoutinesOf(*c);
    }
  }
}

// Marks the subtree but queues only its top. Destroying a child after its parent is thus a no-op,
// while child first and parent second queues both, and the child is gone when the parent's turn
// comes.
void World::Destroy(GameObject* go) {
  if (!go || go->destroyPending_) return;
  // The whole subtree reads as pending.
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyPending_ = true;
    for (Transform* c : g->transform_.children()) stack.push_back(&c->gameObject());
  }
  destroyObjects_.emplace_back(go);
}

void World::Destroy(Component* c) {
  if (!c || c->destroyQueued_) return;
  c->destroyQueued_ = true;
  destroyComponents_.emplace_back(c);
}

void World::DestroyImmediate(GameObject* go) {
  if (go) DestroyObjectNow(go);
}

// Runs the end-of-life callbacks and unlinks the component from the world's lists, but does not
// free it; the caller or the owning object does that. OnDestroy is skipped for a component that
// never had OnCreate.
void World::DestroyComponentNow(Component* c) {
  if (c->activeAndEnabled_) {
    c->activeAndEnabled_ = false;
    c->OnDisable();
  }
  StopRoutinesOf(*c);
  if (c->created_) c->OnDestroy();
  CancelCalls(*c, nullptr);
  // The entry is nulled rather than erased, which leaves the other queue positions alone.
  // FlushStarts skips nulls and ProcessDestroyQueue sweeps them out.
  if (c->startQueued_) {
    auto it = std::find(pendingStart_.begin(), pendingStart_.end(), c);
    if (it != pendingStart_.end()) *it = nullptr;
  }
  RemoveFromList(allComponents_, c);
  // Only started components were put into the phase lists.
  if (c->started_) {
    if (c->hooks_ & kHookTick) RemoveFromList(tickList_, c);
    if (c->hooks_ & kHookLateTick) RemoveFromList(lateTickList_, c);
    if (c->hooks_ & kHookPhysicsTick) RemoveFromList(physicsTickList_, c);
  }
}

void World::DestroyObjectNow(GameObject* root) {
  // Subtree in pre-order: OnDisable everywhere, then OnDestroy everywhere.
  std::vector<GameObject*> all;
  // Children are pushed in reverse so that they pop in sibling order: a root with children A and B
  // is visited as root, A, A's descendants, B.
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    all.push_back(g);
    auto& ch = g->transform_.children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (GameObject* g : all) {
    g->destroyPending_ = true;
    for (auto& c : g->components_)
      if (c->activeAndEnabled_) {
        // Cleared here so that DestroyComponentNow does not call OnDisable a second time.
        c->activeAndEnabled_ = false;
        c->OnDisable();
      }
  }
  for (GameObject* g : all)
    for (size_t i = 0; i < g->components_.size(); ++i) DestroyComponentNow(g->components_[i].get());
  // Unhooks the subtree from a surviving parent, whose child list would otherwise keep a dangling
  // pointer.
  root->transform_.SetParent(nullptr, true);
  // Children first, so no transform outlives its parent's bookkeeping.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GameObject* g = *it;
    auto pos = std::lower_bound(objects_.begin(), objects_.end(), g->instanceId(),
                                [](const std::unique_ptr<GameObject>& o, uint64_t id) { return o->instanceId() < id; });
    if (pos != objects_.end() && pos->get() == g) {
      // Ownership is moved out and the slot erased before the object dies, so its destructor runs
      // against a list that no longer contains it.
      std::unique_ptr<GameObject> owned = std::move(*pos);
      objects_.erase(pos);
      owned.reset();
    }
  }
}

// Loops until both queues are empty, because OnDisable and OnDestroy may queue more. Each round
// works on a swapped-out batch, leaving the member queues free for new entries.
void World::ProcessDestroyQueue() {
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c) continue;
      GameObject& go = c->gameObject();
      DestroyComponentNow(c);
      auto& list = go.components_;
      // The position is searched for after the callbacks, which may have changed the component
      // list.
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == c) {
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
    }
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyObjects_);
    for (auto& r : objs)
      if (GameObject* go = r.get()) DestroyObjectNow(go);
  }
  if (!pendingStart_.empty())
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr), pendingStart_.end());
}

GameObject* World::InstantiateTemplate(std::string_view path, const Vector3* position, const Quaternion* rotation,
                                       Transform* parent) {
  const TemplateBuilder* b = resources_.FindTemplate(path);
  DEFLECT_FAIL_ONCE_IF(!b, std::string("template:") + std::string(path), "resources",
                       "no template registered under \"" + std::string(path) + "\"", nullptr);
  GameObject* root = nullptr;
  {
    // The scope covers parenting and placement too, so OnCreate and OnEnable already see the final
    // parent and pose.
    BuildScope scope(*this);
    root = (*b)(*this);
    if (root) {
      if (parent) root->transform_.SetParent(parent, false);
      // Comes after SetParent so that the pose is a world pose even under a parent. Position and
      // rotation must be given together, as only position is tested.
      if (position) root->transform_.SetPositionAndRotation(*position, *rotation);
    }
  }
  if (root && trace_.enabled()) {
    Vector3 p = root->transform_.position();
    trace_.Emit("spawn", Json{{"path", std::string(path)}, {"position", {p.x, p.y, p.z}}});
  }
  return root;
}

GameObject* World::Instantiate(std::string_view path, Transform* parent) {
  return InstantiateTemplate(path, nullptr, nullptr, parent);
}

GameObject* World::Instantiate(std::string_view path, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  return InstantiateTemplate(path, &position, &rotation, parent);
}

// ---------------------------------------------------------------- queries

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  // Objects marked for destruction still match until the queue is processed.
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

GameObject* World::FindGameObjectWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

GameObject* World::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_) out.push_back(o.get());
  return out;
}

size_t World::objectCount() const { return objects_.size(); }

// ---------------------------------------------------------------- frame

void World::InsertSorted(std::vector<Component*>& list, Component* c) {
  // Keeps the list in ascending id order. The newest component is simply appended; an older one
  // starting late is placed by search, so id 5 goes between 3 and 7.
  if (list.empty() || list.back()->instanceId() < c->instanceId()) {
    list.push_back(c);
    return;
  }
  auto pos = std::lower_bound(list.begin(), list.end(), c->instanceId(),
                              [](Component* a, uint64_t id) { return a->instanceId() < id; });
  list.insert(pos, c);
}

// Does nothing when the component is not in the list. Relies on the id order that InsertSorted
// maintains.
void World::RemoveFromList(std::vector<Component*>& list, Component* c) {
  auto pos = std::lower_bound(list.begin(), list.end(), c->instanceId(),
                              [](Component* a, uint64_t id) { return a->instanceId() < id; });
  if (pos != list.end() && *pos == c) list.erase(pos);
}

void World::FlushStarts() {
  // Room in the phase lists for every component that exists, so that a pooled copy starting at
  // its first activation, mid-fight, never grows them. Made here, where the lists may change.
  for (auto* list : {&tickList_, &lateTickList_, &physicsTickList_})
    if (list->capacity() < allComponents_.size()) list->reserve(allComponents_.capacity());
  // A Start that enables other components refills the queue, and they start in a further batch of
  // the same frame. Swapping two member vectors reuses their storage.
  while (!pendingStart_.empty()) {
    startBatch_.clear();
    startBatch_.swap(pendingStart_);
    for (Component* c : startBatch_) {
      if (!c) continue;
      // Cleared before the test, so that a component disabled while waiting can be queued again.
      c->startQueued_ = false;
      if (!c->activeAndEnabled_ || c->started_) continue;  // queued again when next enabled
      c->started_ = true;
      if (c->hooks_ & kHookTick) InsertSorted(tickList_, c);
      if (c->hooks_ & kHookLateTick) InsertSorted(lateTickList_, c);
      if (c->hooks_ & kHookPhysicsTick) InsertSorted(physicsTickList_, c);
      c->Start();
    }
  }
  startBatch_.clear();
}

void World::RunPhase(std::vector<Component*>& list, void (Component::*hook)()) {
  // Lists only change in FlushStarts and at the end of the frame, never during a phase.
  Component* const* data = list.data();
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = data[i];
    // Tested just before the call, so a component disabled by an earlier one in this phase is
    // skipped. Disabled components stay in the list and need no reinsertion later.
    if (c->activeAndEnabled_) (c->*hook)();
  }
}

// Works on a snapshot of Refs, since a callback may create or destroy components. Disabled
// components on active objects are called too.
void World::ApplicationResumed() {
  std::vector<Ref<Component>> targets;
  for (Component* c : allComponents_)
    if (c->created_ && c->gameObject().activeInHierarchy_) targets.emplace_back(c);
  for (auto& r : targets)
    if (Component* c = r.get()) c->OnApplicationResume();
}

void World::Frame(double realDt) {
  assert(!inFrame_ && "World::Frame is not re-entrant");
  g_current = this;
  inFrame_ = true;
  if (realDt < 0) realDt = 0;
  clock_.frameCount++;
  clock_.unscaledDeltaTime = static_cast<float>(realDt);
  clock_.realDeltaTime = realDt;
  clock_.unscaledTime += realDt;
  // Only game time is capped and scaled; the unscaled clocks take the full realDt. With a maximum
  // of 0.1 and a timeScale of 0.5, a 0.5 s hitch advances game time by 0.05 s.
  const double scaled = std::min(realDt, static_cast<double>(clock_.maximumDeltaTime)) * clock_.timeScale;
  const float dt = static_cast<float>(scaled);
  clock_.deltaTime = dt;
  clock_.time += scaled;

  // Precedes BeginFrame so that systems can supply input for this frame.
  ForEachSystem([&](WorldSystem& s) { s.OnInputSample(); });
  input_.BeginFrame(clock_.unscaledTime);
  if (input_.applicationResumed()) ApplicationResumed();

  // Runs once per frame, so a component enabled during a later phase has its Start and first Tick
  // in the next frame.
  FlushStarts();

  clock_.physicsAccumulator += scaled;
  const float step = clock_.fixedDeltaTime;
  // Spends the accumulated time in whole steps: 0.05 s with a 0.02 s step gives two steps and
  // carries 0.01 s over. The epsilon admits a step that rounding left just short, and a step of
  // zero or less skips the loop, which could not end otherwise.
  while (step > 0 && clock_.physicsAccumulator >= step - kTimeEpsilon) {
    clock_.physicsAccumulator -= step;
    clock_.inPhysicsStep = true;
    RunPhase(physicsTickList_, &Component::PhysicsTick);
    ForEachSystem([&](WorldSystem& s) { s.OnPhysicsStep(step); });
    clock_.fixedTime += step;
    clock_.inPhysicsStep = false;
  }
  // The epsilon can leave a tiny negative remainder.
  if (clock_.physicsAccumulator < 0) clock_.physicsAccumulator = 0;

  RunPhase(tickList_, &Component::Tick);
  ResumeRoutines();
  RunDelayedCalls();
  ForEachSystem([&](WorldSystem& s) { s.OnAfterUpdate(dt); });
  RunPhase(lateTickList_, &Component::LateTick);
  ForEachSystem([&](WorldSystem& s) { s.OnRender(); });

  ProcessDestroyQueue();
  CompactRoutines();
  ForEachSystem([&](WorldSystem& s) { s.OnEndFrame(); });
  inFrame_ = false;
  // Reloading waits until inFrame_ is false, as LoadScene asserts. The request is cleared first,
  // so one made while the scene is being built survives to the next frame.
  if (reloadRequested_) {
    reloadRequested_ = false;
    LoadScene();
  }
}

// Systems may be created while a phase runs (a component asks for one on first use): walk by
// index so the growing list stays valid; a newcomer joins from the next phase on.
template <class F>
void World::ForEachSystem(F&& f) {
  // Iterates over copied pointers: AddSystem inserts by order and may shift the entries, but the
  // systems themselves do not move. Up to 16 systems fit the stack array, which avoids an
  // allocation per phase.
  const size_t n = systems_.size();
  WorldSystem* snapshot[16];
  if (n <= 16) {
    for (size_t i = 0; i < n; ++i) snapshot[i] = systems_[i].get();
    for (size_t i = 0; i < n; ++i) f(*snapshot[i]);
    return;
  }
  std::vector<WorldSystem*> copy;
  for (auto& s : systems_) copy.push_back(s.get());
  for (WorldSystem* s : copy) f(*s);
}

// ---------------------------------------------------------------- scene

void World::TearDownScene() {
  tearingDown_ = true;
  ProcessDestroyQueue();
  // Roots in creation order; each takes its subtree.
  while (!objects_.empty()) {
    // Searched afresh each round, because callbacks may create, destroy or reparent objects.
    // Anything they create is destroyed in a later round.
    GameObject* root = nullptr;
    for (auto& o : objects_)
      if (!o->transform_.parent()) {
        root = o.get();
        break;
      }
    if (!root) root = objects_.front().get();
    DestroyObjectNow(root);
    ProcessDestroyQueue();
  }
  // Systems outlive the scene and are told to drop its state only after every object is gone.
  ForEachSystem([&](WorldSystem& s) { s.OnSceneUnload(); });
  for (auto& s : routines_) FinishSlot(*s);
  CompactRoutines();
  calls_.clear();
  pendingStart_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
  tearingDown_ = false;
}

void World::LoadScene() {
  assert(!inFrame_ && "use ReloadScene() during a frame");
  g_current = this;
  TearDownScene();
  // Counted before the builder runs, so the builder sees 1 on the first load. Without a builder
  // the scene is empty but still counted and traced.
  ++sceneLoads_;
  if (sceneBuilder_) {
    BuildScope scope(*this);
    sceneBuilder_(*this);
  }
  trace_.Emit("scene", Json{{"event", "loaded"}});
}

// ---------------------------------------------------------------- systems, log

void World::AddSystem(std::type_index t, std::unique_ptr<WorldSystem> s) {
  systemIndex_[t] = s.get();
  // upper_bound puts a system after those of equal order, so ties run in creation order.
  auto pos = std::upper_bound(systems_.begin(), systems_.end(), s->order(),
                              [](int o, const std::unique_ptr<WorldSystem>& x) { return o < x->order(); });
  systems_.insert(pos, std::move(s));
}

// The trace receives every line regardless of the stderr options; info lines carry no level field.
void World::WriteLog(LogLevel level, std::string_view text, bool host) {
  if (trace_.enabled()) {
    Json f{{"text", std::string(text)}};
    if (level == LogLevel::Warning) f["level"] = "warning";
    if (level == LogLevel::Error) f["level"] = "error";
    if (host) f["host"] = true;
    trace_.Emit("log", f);
  }
  bool print = !options_.quiet && (level != LogLevel::Info || options_.echoLog);
  if (print) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

// True only the first time a key is seen; scene reloads do not reset the keys.
bool World::LogOnceKey(std::string_view key) { return logOnceKeys_.emplace(key).second; }

}  // namespace engine
