/*
 * Keeps agents and obstacles in step with the navigation mesh. Build drops the old state, gathers
 * static triangles through the providers, builds the mesh, carves the obstacles and only then
 * creates the crowd. After each update the obstacles are carved first; then agent changes are
 * pushed into the crowd, the crowd is stepped and its positions are written back to the
 * transforms. Recorded transform versions tell the system's own writes from those of game code,
 * and meshChanged_ carries a carve over to the agent update, which then replans.
 */
#include "engine/navigation/NavigationSystem.h"

#include <chrono>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/render/MeshFilter.h"

namespace engine {

namespace {

// The crowd has a fixed capacity, so Build and RegisterAgent double it from here and recreate the
// crowd when more is needed.
constexpr int kMinCrowdCapacity = 64;
// The crowd spreads path searches over frames; a flush caps the tile rebuild loop.
constexpr int kMaxTileCacheUpdates = 4096;
constexpr float kArriveSlack = 0.01f;  // reaching exactly zero distance takes forever when braking

// Heading in the xz plane: 0 along +z, 90 along +x. A forward vector that is almost vertical has
// no heading and gives 0.
float YawDegrees(const Quaternion& q) {
  const Vector3 f = q * vec3::forward;
  if (f.x * f.x + f.z * f.z < 1e-8f) return 0.0f;
  return std::atan2(f.x, f.z) * mathf::Rad2Deg;
}

void ToArray(const Vector3& v, float out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

}  // namespace

struct NavigationSystem::Impl {
  NavMeshBuilder mesh;  // tile cache, mesh and query
  dtQueryFilter filter;
  dtCrowd* crowd = nullptr;
  int crowdCapacity = 0;

  // The body runs before the mesh member is destroyed, so the crowd goes before the mesh it walks
  // on; Free keeps the same order.
  ~Impl() { FreeCrowd(); }
  void FreeCrowd() {
    dtFreeCrowd(crowd);
    crowd = nullptr;
    crowdCapacity = 0;
  }
  void Free() {
    FreeCrowd();
    mesh.Clear();
  }
  // Nearest polygon to p within the half extents; false when there is none.
  bool Nearest(const Vector3& p, const float* halfExtents, dtPolyRef* ref, float* out) const {
    const dtNavMeshQuery* query = mesh.query();
    // On this path ref and out stay unset, so callers may read them only after a true result.
    if (!query) return false;
    float pos[3];
    ToArray(p, pos);
    *ref = 0;
    query->findNearestPoly(pos, halfExtents, &filter, ref, out);
    return *ref != 0;
  }
  // Runs the queued obstacle requests and the tile rebuilds they cause until nothing is left.
  void Flush() {
    dtTileCache* tileCache = mesh.tileCache();
    if (!tileCache) return;
    bool upToDate = false;
    // One call rebuilds at most one tile, hence the loop. The zero time step is enough because the
    // requests do not depend on elapsed time.
    for (int i = 0; i < kMaxTileCacheUpdates && !upToDate; ++i) tileCache->update(0.0f, mesh.navMesh(), &upToDate);
  }
};

NavigationSystem::NavigationSystem(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  // The built-in source: the shared mesh of an object's MeshFilter. Objects without one, or with
  // an empty mesh, add nothing.
  AddSourceProvider([](const GameObject& obj, NavMeshGeometry& out) {
    const MeshFilter* filter = obj.GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh() || filter->sharedMesh()->empty()) return;
    const Mesh& mesh = *filter->sharedMesh();
    out.AddMesh(mesh.vertices(), mesh.triangles(), obj.transform().localToWorldMatrix());
  });
}

NavigationSystem::~NavigationSystem() {
  // Components still registered are detached, so none keeps a pointer to this system or an index
  // into its crowd.
  for (NavMeshAgent* a : agents_) {
    a->system_ = nullptr;
    a->crowdIndex_ = -1;
  }
  for (NavMeshObstacle* o : obstacles_) {
    o->ref_ = 0;
    o->carved_ = false;
  }
}

dtCrowd* NavigationSystem::crowd() const { return impl_->crowd; }
dtNavMesh* NavigationSystem::navMesh() const { return impl_->mesh.navMesh(); }
dtNavMeshQuery* NavigationSystem::query() const { return impl_->mesh.query(); }
bool NavigationSystem::hasNavMesh() const { return navMesh() != nullptr; }

int NavigationSystem::AddSourceProvider(NavMeshSourceProvider provider) {
  assert(provider);
  providers_.emplace_back(nextProviderHandle_, std::move(provider));
  return nextProviderHandle_++;
}

void NavigationSystem::RemoveSourceProvider(int handle) {
  std::erase_if(providers_, [handle](const auto& p) { return p.first == handle; });
}

void NavigationSystem::GatherGeometry(NavMeshGeometry& out) const {
  for (GameObject* obj : world_.AllObjects()) {
    // Objects already marked for destruction are skipped too, so a build made in the same frame
    // does not include them.
    if (!obj->isStatic() || !obj->activeInHierarchy() || obj->destroyPending()) continue;
    for (const auto& [handle, provider] : providers_) provider(*obj, out);
  }
}

bool NavigationSystem::SamplePosition(const Vector3& position, float maxDistance, Vector3* hit) const {
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref;
  float out[3];
  if (!impl_->Nearest(position, ext, &ref, out)) return false;
  const Vector3 p(out[0], out[1], out[2]);
  // The search covers a box, but the promise is a distance. With maxDistance 1, a point offset by
  // 0.9 on both x and z is inside the box yet about 1.27 away, so it is rejected.
  if (Distance(p, position) > maxDistance) return false;
  if (hit) *hit = p;
  return true;
}

void NavigationSystem::Clear() {
  // Agents and obstacles stay registered; only their links into the freed crowd and tile cache are
  // reset, so the next Build can place and carve them again.
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  for (NavMeshObstacle* o : obstacles_) {
    o->ref_ = 0;
    o->carved_ = false;
  }
  impl_->Free();
}

void NavigationSystem::OnSceneUnload() { Clear(); }

bool NavigationSystem::Build(const NavMeshBuildSettings& s) {
  assert(s.cellSize > 0 && s.cellHeight > 0 && s.tileSize > 0);
  Clear();
  // Stored before the steps below, since UpdateObstacles and RecreateCrowd read the agent size
  // from settings_.
  settings_ = s;

  NavMeshGeometry geo;
  GatherGeometry(geo);
  DEFLECT_FAIL_IF(geo.empty(), "navigation", "No static geometry to build the navigation mesh from; the mesh is empty",
                  false);
  if (!impl_->mesh.Build(geo, s)) return false;

  // Carving precedes the crowd so that agents are placed on the carved mesh. The flag is then
  // cleared, because placing an agent already requests its path.
  UpdateObstacles();
  meshChanged_ = false;
  // Leaves room to double before the next recreation: 100 agents need 200, so 64 grows to 256.
  int capacity = kMinCrowdCapacity;
  while (capacity < static_cast<int>(agents_.size()) * 2) capacity *= 2;
  RecreateCrowd(capacity);
  return true;
}

// Replaces the crowd and places every registered agent in it again. Crowd indices from before are
// invalid afterwards, and without a mesh the agents just end up with -1.
void NavigationSystem::RecreateCrowd(int capacity) {
  Impl& im = *impl_;
  im.FreeCrowd();
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  if (!navMesh()) return;
  // The crowd is given its largest agent radius once, at init, so the widest registered agent has
  // to count.
  float maxRadius = settings_.agentRadius;
  for (NavMeshAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius);
  im.crowd = dtAllocCrowd();
  if (!im.crowd || !im.crowd->init(capacity, maxRadius, navMesh())) {
    Debug::LogWarning("navigation", "Could not set up the agent crowd");
    im.FreeCrowd();
    return;
  }
  im.crowdCapacity = capacity;
  // Copied, adjusted and written back to slot 0, the slot that ParamsOf selects for each agent.
  dtObstacleAvoidanceParams avoid = *im.crowd->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  im.crowd->setObstacleAvoidanceParams(0, &avoid);
  for (NavMeshAgent* a : agents_) PlaceAgent(*a);
}

// --- agents ---

namespace {

// Clamps whatever game code has set to values the crowd can use. A stopped agent stays in the
// crowd with a top speed of 0, so others still avoid it.
dtCrowdAgentParams ParamsOf(NavMeshAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = std::max(a.radius, 0.01f);
  p.height = std::max(a.height, 0.01f);
  p.maxAcceleration = std::max(a.acceleration, 0.0f);
  p.maxSpeed = a.isStopped ? 0.0f : std::max(a.speed, 0.0f);
  // The ranges scale with the body: a radius of 0.4 looks 4.8 units ahead for neighbours and 12
  // for path shortcuts.
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  p.userData = &a;
  return p;
}

// Clears the actual, the avoidance-adjusted and the desired velocity together, so no leftover
// motion enters the next crowd step.
void ZeroVelocity(dtCrowdAgent* ag) {
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
}

}  // namespace

void NavigationSystem::RegisterAgent(NavMeshAgent* agent) {
  assert(std::find(agents_.begin(), agents_.end(), agent) == agents_.end());
  agents_.push_back(agent);
  // Without a crowd the agent just waits in the list; RecreateCrowd places it once a mesh is
  // built.
  if (!impl_->crowd) return;
  // The new agent is already in agents_, so recreating the crowd places it as well.
  if (static_cast<int>(agents_.size()) > impl_->crowdCapacity)
    RecreateCrowd(impl_->crowdCapacity * 2);
  else
    PlaceAgent(*agent);
}

void NavigationSystem::UnregisterAgent(NavMeshAgent* agent) {
  RemoveFromCrowd(*agent);
  std::erase(agents_, agent);
}

void NavigationSystem::RemoveFromCrowd(NavMeshAgent& agent) {
  // The index is valid only for the current crowd, so it is dropped together with the crowd entry;
  // calling this twice does no harm.
  if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
}

// Snaps the agent to the nearest polygon and adds it to the crowd. It returns false, with the
// agent outside the crowd, when there is no crowd, no mesh within reach or no free slot.
bool NavigationSystem::PlaceAgent(NavMeshAgent& agent) {
  RemoveFromCrowd(agent);
  Transform& tr = agent.transform();
  // Recorded even if placement fails below, so UpdateAgents does not search again every frame but
  // waits until the transform changes.
  agent.writtenVersion_ = tr.version();
  dtCrowd* crowd = impl_->crowd;
  if (!crowd) return false;
  const float reach = std::max(1.0f, agent.radius * 2.0f);
  const float ext[3] = {reach, std::max(agent.height, 1.0f), reach};
  dtPolyRef ref;
  float pos[3];
  if (!impl_->Nearest(tr.position(), ext, &ref, pos)) return false;
  const dtCrowdAgentParams params = ParamsOf(agent);
  const int idx = crowd->addAgent(pos, &params);
  if (idx < 0) return false;
  agent.crowdIndex_ = idx;
  // Remembers what the crowd was given, so that UpdateAgents can detect later edits by comparison.
  agent.pushedSpeed_ = agent.speed;
  agent.pushedAccel_ = agent.acceleration;
  agent.pushedRadius_ = agent.radius;
  agent.pushedHeight_ = agent.height;
  agent.pushedStopped_ = agent.isStopped;
  tr.SetPosition(Vector3(pos[0], pos[1], pos[2]));
  // Read after SetPosition, so that this write is not taken for a teleport on the next update.
  agent.writtenVersion_ = tr.version();
  agent.writtenPosition_ = tr.position();
  agent.hasTarget_ = false;
  agent.arrived_ = false;
  // The destination outlives teleports and mesh rebuilds; only the path to it is requested anew.
  if (agent.hasDestination_) RequestDestination(agent);
  return true;
}

void NavigationSystem::RequestDestination(NavMeshAgent& agent) {
  // Cleared first, so a failed lookup leaves no target and UpdateAgents tries again on its next
  // run.
  agent.hasTarget_ = false;
  agent.arrived_ = false;
  if (agent.crowdIndex_ < 0 || !impl_->crowd) return;
  // Near first (cheap); then far, so that any point off the mesh still finds its nearest.
  static const float kNear[3] = {2.0f, 4.0f, 2.0f};
  static const float kFar[3] = {64.0f, 64.0f, 64.0f};
  dtPolyRef ref;
  float pos[3];
  if (!impl_->Nearest(agent.destination_, kNear, &ref, pos) && !impl_->Nearest(agent.destination_, kFar, &ref, pos))
    return;
  agent.target_ = Vector3(pos[0], pos[1], pos[2]);
  agent.hasTarget_ = impl_->crowd->requestMoveTarget(agent.crowdIndex_, ref, pos);
}

void NavigationSystem::OnAfterUpdate(float dt) {
  // Runs even when dt is 0, so obstacles still carve while time stands still.
  UpdateObstacles();
  if (dt > 0.0f) UpdateAgents(dt);
}

void NavigationSystem::UpdateAgents(float dt) {
  dtCrowd* crowd = impl_->crowd;
  if (!crowd || agents_.empty()) return;
  // Taken into a local and cleared once for all agents. The early return above leaves the flag
  // set, so a carve made before there are agents is not lost.
  const bool replan = meshChanged_;
  meshChanged_ = false;

  for (NavMeshAgent* a : agents_) {
    Transform& tr = a->transform();
    if (tr.version() != a->writtenVersion_) {
      if (tr.position() != a->writtenPosition_) {
        PlaceAgent(*a);  // moved by game code: teleport
        // PlaceAgent has already pushed the current parameters and requested the path.
        continue;
      }
      a->writtenVersion_ = tr.version();  // only turned: it walks on at its speed
    }
    if (a->crowdIndex_ < 0) continue;
    if (a->speed != a->pushedSpeed_ || a->acceleration != a->pushedAccel_ || a->radius != a->pushedRadius_ ||
        a->height != a->pushedHeight_ || a->isStopped != a->pushedStopped_) {
      const dtCrowdAgentParams params = ParamsOf(*a);
      crowd->updateAgentParameters(a->crowdIndex_, &params);
      a->pushedSpeed_ = a->speed;
      a->pushedAccel_ = a->acceleration;
      a->pushedRadius_ = a->radius;
      a->pushedHeight_ = a->height;
      a->pushedStopped_ = a->isStopped;
    }
    // Applies to arrived agents too: after a mesh change their old target may have been carved
    // away.
    if (a->hasDestination_ && (replan || !a->hasTarget_)) {
      RequestDestination(*a);
    } else if (a->arrived_) {
      // Pushed away (or the stopping distance shrank): walk back.
      const float* p = crowd->getAgent(a->crowdIndex_)->npos;
      // The margin is wider than kArriveSlack so that an agent at the edge does not flip between
      // arriving and leaving: with a stopping distance of 0.5 it arrives at 0.51 and sets off
      // again beyond 0.6.
      if (Distance(Vector3(p[0], p[1], p[2]), a->target_) > a->stoppingDistance + 0.1f) RequestDestination(*a);
    }
  }

  const auto started = std::chrono::steady_clock::now();
  crowd->update(dt, nullptr);
  crowdSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    dtCrowdAgent* ag = crowd->getEditableAgent(a->crowdIndex_);
    // The crowd no longer has a valid mesh position for this agent, so its transform is left
    // alone.
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) continue;
    if (a->isStopped) ZeroVelocity(ag);
    // The distance is checked only once the path is no longer pending. hasTarget_ stays true after
    // arrival, which keeps the first loop from requesting the same target again.
    if (a->hasTarget_ && !a->arrived_ && !a->pathPending() &&
        a->remainingDistance() <= a->stoppingDistance + kArriveSlack) {
      a->arrived_ = true;
      crowd->resetMoveTarget(a->crowdIndex_);
      ZeroVelocity(ag);
    }
    Transform& tr = a->transform();
    const Vector3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    const float vx = ag->vel[0], vz = ag->vel[2];
    // Below 0.1 units per second the direction of the velocity means little, so the agent keeps
    // its facing.
    if (a->angularSpeed > 0.0f && vx * vx + vz * vz > 0.01f) {
      const Quaternion rot = tr.rotation();
      const float turn = mathf::DeltaAngle(YawDegrees(rot), std::atan2(vx, vz) * mathf::Rad2Deg);
      // Limits the turn per frame: at 120 degrees per second and a dt of 0.05 the agent turns at
      // most 6 degrees.
      const float maxStep = a->angularSpeed * dt;
      const float step = mathf::Clamp(turn, -maxStep, maxStep);
      // The step is applied on the left, about the world's up axis, so any tilt of the agent is
      // kept.
      if (step != 0.0f)
        tr.SetPositionAndRotation(pos, AngleAxis(step, vec3::up) * rot);
      else
        tr.SetPosition(pos);
    } else {
      tr.SetPosition(pos);
    }
    // Both are read back after the write; otherwise the next update would see its own change and
    // teleport the agent.
    a->writtenVersion_ = tr.version();
    a->writtenPosition_ = tr.position();
  }
}

// --- obstacles ---

void NavigationSystem::RegisterObstacle(NavMeshObstacle* obstacle) {
  assert(std::find(obstacles_.begin(), obstacles_.end(), obstacle) == obstacles_.end());
  obstacles_.push_back(obstacle);
}

void NavigationSystem::UnregisterObstacle(NavMeshObstacle* obstacle) {
  std::erase(obstacles_, obstacle);
  dtTileCache* cache = impl_->mesh.tileCache();
  if (obstacle->ref_ && cache) {
    // The request queue has a fixed size. When it is full, Flush works it off and the removal is
    // queued again.
    if (cache->removeObstacle(obstacle->ref_) & DT_BUFFER_TOO_SMALL) {
      impl_->Flush();
      cache->removeObstacle(obstacle->ref_);
    }
    // Flushed right away, because the obstacle drops its reference below and later updates no
    // longer visit it.
    impl_->Flush();
    meshChanged_ = true;
  }
  obstacle->ref_ = 0;
  obstacle->carved_ = false;
}

void NavigationSystem::UpdateObstacles() {
  dtTileCache* cache = impl_->mesh.tileCache();
  if (!cache || obstacles_.empty()) return;
  bool changed = false;
  // Repeats a request once after emptying a full queue. Other failures, such as having no obstacle
  // slot left, are returned unchanged because flushing is no cure for them.
  auto retrying = [&](auto&& op) {
    dtStatus st = op();
    if (dtStatusFailed(st) && (st & DT_BUFFER_TOO_SMALL)) {
      impl_->Flush();
      st = op();
    }
    return st;
  };
  for (NavMeshObstacle* o : obstacles_) {
    Transform& tr = o->transform();
    if (o->carved_ && tr.version() == o->carvedVersion_) continue;
    const Vector3 pos = tr.TransformPoint(o->center);
    const float yaw = YawDegrees(tr.rotation());
    if (o->carved_) {
      // The version is updated even when the move is too small, which skips the work until the
      // next change. carvedPosition_ is not, so small moves add up: with a threshold of 0.1, a
      // first move of 0.06 is ignored and a second reaches 0.12 and carves again.
      o->carvedVersion_ = tr.version();
      if (Distance(pos, o->carvedPosition_) <= o->moveThreshold && std::abs(mathf::DeltaAngle(yaw, o->carvedYaw_)) < 1.0f)
        continue;
      retrying([&] { return cache->removeObstacle(o->ref_); });
      o->ref_ = 0;
      o->carved_ = false;
      changed = true;
    }
    // Grown by the agent radius so that agent bodies, not only centres, stay clear; reaching
    // down by the climb height so that a shape resting on the floor cuts it.
    const Vector3 scale = glm::abs(tr.lossyScale());
    const float r = settings_.agentRadius, climb = settings_.agentMaxClimb;
    dtObstacleRef ref = 0;
    dtStatus st;
    if (o->shape == NavMeshObstacle::Shape::Box) {
      // Half the climb goes into the half height and the centre drops by as much, so the top stays
      // put. A unit box with radius and climb 0.4 gets half extents of 0.9, 0.7 and 0.9 and spans
      // from 0.9 below pos to 0.5 above.
      Vector3 half = o->size * scale * 0.5f + Vector3(r, climb * 0.5f, r);
      const float c[3] = {pos.x, pos.y - climb * 0.5f, pos.z};
      const float h[3] = {half.x, half.y, half.z};
      // Only the yaw is passed on, so a tilted box is carved as if it stood upright.
      st = retrying([&] { return cache->addBoxObstacle(c, h, yaw * mathf::Deg2Rad, &ref); });
    } else {
      // The carved cylinder is round, so under uneven scale the larger horizontal factor is used
      // and the shape is covered.
      const float radius = o->radius * std::max(scale.x, scale.z) + r;
      const float height = o->height * scale.y + climb;
      // addObstacle takes the centre of the base. At height 2 and climb 0.4 it starts 1.4 below
      // pos and is 2.4 tall, so the top stays 1 above.
      const float bottom[3] = {pos.x, pos.y - o->height * scale.y * 0.5f - climb, pos.z};
      st = retrying([&] { return cache->addObstacle(bottom, radius, height, &ref); });
    }
    if (dtStatusFailed(st)) {
      Debug::LogWarningOnce("navigation.obstacles", "navigation",
                            "Too many navigation obstacles; " + o->name() + " does not carve");
      // carved_ stays false, so the obstacle is tried again on each update and carves once a slot
      // is free, while the warning is logged only once.
      continue;
    }
    o->ref_ = ref;
    o->carved_ = true;
    o->carvedPosition_ = pos;
    o->carvedYaw_ = yaw;
    o->carvedVersion_ = tr.version();
    changed = true;
  }
  if (changed) {
    // One flush after the loop lets obstacles that touch the same tile share its rebuild.
    impl_->Flush();
    meshChanged_ = true;
  }
}

}  // namespace engine
