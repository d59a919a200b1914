#include "engine/navigation/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/render/MeshFilter.h"

namespace engine {

namespace {

constexpr int kLayersPerTile = 8;  // room for stacked floors in one tile
constexpr int kMaxObstacles = 256;
constexpr int kMinCrowdCapacity = 64;
constexpr unsigned short kWalkFlag = 1;  // poly flags must be non-zero to pass the default filter
// The crowd spreads path searches over frames; a flush caps the tile rebuild loop.
constexpr int kMaxTileCacheUpdates = 4096;
constexpr float kArriveSlack = 0.01f;  // reaching exactly zero distance takes forever when braking

// The tile cache wants a compressor; layers are small, so they are stored as they are.
struct PassThroughCompressor final : dtTileCacheCompressor {
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Bump allocator reset per tile build: the tile cache allocates many small temporaries.
struct LinearAllocator final : dtTileCacheAlloc {
  std::unique_ptr<unsigned char[]> buffer;  // left uninitialised: pages are touched only when used
  size_t capacity;
  size_t top = 0;
  explicit LinearAllocator(size_t bytes) : buffer(new unsigned char[bytes]), capacity(bytes) {}
  void reset() override { top = 0; }
  void* alloc(const size_t size) override {
    const size_t aligned = (size + 15) & ~size_t{15};
    if (top + aligned > capacity) return nullptr;
    void* p = buffer.get() + top;
    top += aligned;
    return p;
  }
  void free(void*) override {}
};

struct WalkableMeshProcess final : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
      polyFlags[i] = kWalkFlag;
    }
  }
};

// Recast reports through a context; builds run on worker threads, so failures are gathered
// per tile and logged once by the build instead.
struct LogContext final : rcContext {
  LogContext() : rcContext(false) {}
};

int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}
int Log2(int v) {
  int r = 0;
  while ((1 << (r + 1)) <= v) ++r;
  return r;
}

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
  PassThroughCompressor compressor;
  LinearAllocator allocator{32 * 1024 * 1024};
  WalkableMeshProcess meshProcess;
  dtQueryFilter filter;
  dtNavMesh* navMesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtTileCache* tileCache = nullptr;
  dtCrowd* crowd = nullptr;
  int crowdCapacity = 0;

  ~Impl() { Free(); }
  void FreeCrowd() {
    dtFreeCrowd(crowd);
    crowd = nullptr;
    crowdCapacity = 0;
  }
  void Free() {
    FreeCrowd();
    dtFreeTileCache(tileCache);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(navMesh);
    tileCache = nullptr;
    query = nullptr;
    navMesh = nullptr;
  }
  // Nearest polygon to p within the half extents; false when there is none.
  bool Nearest(const Vector3& p, const float* halfExtents, dtPolyRef* ref, float* out) const {
    if (!query) return false;
    float pos[3];
    ToArray(p, pos);
    *ref = 0;
    query->findNearestPoly(pos, halfExtents, &filter, ref, out);
    return *ref != 0;
  }
  // Runs the queued obstacle requests and the tile rebuilds they cause until nothing is left.
  void Flush() {
    if (!tileCache) return;
    bool upToDate = false;
    for (int i = 0; i < kMaxTileCacheUpdates && !upToDate; ++i) tileCache->update(0.0f, navMesh, &upToDate);
  }
};

NavigationSystem::NavigationSystem(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  AddSourceProvider([](const GameObject& obj, NavMeshGeometry& out) {
    const MeshFilter* filter = obj.GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh() || filter->sharedMesh()->empty()) return;
    const Mesh& mesh = *filter->sharedMesh();
    out.AddMesh(mesh.vertices(), mesh.triangles(), obj.transform().localToWorldMatrix());
  });
}

NavigationSystem::~NavigationSystem() {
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
dtNavMesh* NavigationSystem::navMesh() const { return impl_->navMesh; }
dtNavMeshQuery* NavigationSystem::query() const { return impl_->query; }
bool NavigationSystem::hasNavMesh() const { return impl_->navMesh != nullptr; }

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
  if (Distance(p, position) > maxDistance) return false;
  if (hit) *hit = p;
  return true;
}

void NavigationSystem::Clear() {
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
  settings_ = s;

  NavMeshGeometry geo;
  GatherGeometry(geo);
  if (geo.empty()) {
    Debug::LogWarning("navigation", "No static geometry to build the navigation mesh from; the mesh is empty");
    return false;
  }

  float bmin[3], bmax[3];
  rcCalcBounds(geo.vertices.data(), geo.vertexCount(), bmin, bmax);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = std::min(s.tileSize, 255 - 2 * (cfg.walkableRadius + 3));  // layers are at most 255 cells
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = 6.0f * cfg.cs;
  cfg.detailSampleMaxError = 1.0f * cfg.ch;

  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
  const int ts = cfg.tileSize;
  const int tw = (gw + ts - 1) / ts;
  const int th = (gh + ts - 1) / ts;
  const float tcs = static_cast<float>(ts) * cfg.cs;

  dtTileCacheParams tcp{};
  dtVcopy(tcp.orig, bmin);
  tcp.cs = cfg.cs;
  tcp.ch = cfg.ch;
  tcp.width = ts;
  tcp.height = ts;
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.agentMaxClimb;
  tcp.maxSimplificationError = cfg.maxSimplificationError;
  tcp.maxTiles = tw * th * kLayersPerTile;
  tcp.maxObstacles = kMaxObstacles;

  Impl& im = *impl_;
  im.tileCache = dtAllocTileCache();
  im.navMesh = dtAllocNavMesh();
  im.query = dtAllocNavMeshQuery();
  const int tileBits = std::min(Log2(NextPow2(tw * th * kLayersPerTile)), 14);
  dtNavMeshParams nmp{};
  dtVcopy(nmp.orig, bmin);
  nmp.tileWidth = tcs;
  nmp.tileHeight = tcs;
  nmp.maxTiles = 1 << tileBits;
  nmp.maxPolys = 1 << (22 - tileBits);
  if (!im.tileCache || !im.navMesh || !im.query ||
      dtStatusFailed(im.tileCache->init(&tcp, &im.allocator, &im.compressor, &im.meshProcess)) ||
      dtStatusFailed(im.navMesh->init(&nmp)) || dtStatusFailed(im.query->init(im.navMesh, 2048))) {
    Debug::LogWarning("navigation", "Could not set up the navigation mesh; the mesh is empty");
    Clear();
    return false;
  }

  // Bin triangles by the tiles their xz bounds (plus border) touch.
  std::vector<std::vector<int>> binned(static_cast<size_t>(tw * th));
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  for (int t = 0; t < geo.triangleCount(); ++t) {
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (int k = 0; k < 3; ++k) {
      const float* v = &geo.vertices[static_cast<size_t>(geo.triangles[static_cast<size_t>(t * 3 + k)]) * 3];
      lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - border - bmin[0]) / tcs)));
    const int x1 = std::min(tw - 1, static_cast<int>(std::floor((hi[0] + border - bmin[0]) / tcs)));
    const int y0 = std::max(0, static_cast<int>(std::floor((lo[1] - border - bmin[2]) / tcs)));
    const int y1 = std::min(th - 1, static_cast<int>(std::floor((hi[1] + border - bmin[2]) / tcs)));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) binned[static_cast<size_t>(x + y * tw)].push_back(t);
  }

  // Rasterising tiles is independent work, done on worker threads; the tile cache and mesh
  // are then filled on this thread in tile order, so the result does not depend on timing.
  struct TileLayers {
    std::vector<std::pair<unsigned char*, int>> layers;
    bool failed = false;
  };
  std::vector<TileLayers> built(binned.size());
  std::atomic<int> nextTile{0};
  auto worker = [&] {
    LogContext ctx;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (int i = nextTile++; i < tw * th; i = nextTile++) {
      const std::vector<int>& bin = binned[static_cast<size_t>(i)];
      if (bin.empty()) continue;
      const int tx = i % tw, ty = i / tw;
      rcConfig tcfg = cfg;
      tcfg.bmin[0] = bmin[0] + static_cast<float>(tx) * tcs - border;
      tcfg.bmin[1] = bmin[1];
      tcfg.bmin[2] = bmin[2] + static_cast<float>(ty) * tcs - border;
      tcfg.bmax[0] = bmin[0] + static_cast<float>(tx + 1) * tcs + border;
      tcfg.bmax[1] = bmax[1];
      tcfg.bmax[2] = bmin[2] + static_cast<float>(ty + 1) * tcs + border;

      tris.clear();
      for (int t : bin) tris.insert(tris.end(), geo.triangles.begin() + t * 3, geo.triangles.begin() + t * 3 + 3);
      const int ntris = static_cast<int>(tris.size() / 3);
      areas.assign(static_cast<size_t>(ntris), 0);

      rcHeightfield* solid = rcAllocHeightfield();
      rcCompactHeightfield* chf = rcAllocCompactHeightfield();
      rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
      bool ok = solid && chf && lset &&
                rcCreateHeightfield(&ctx, *solid, tcfg.width, tcfg.height, tcfg.bmin, tcfg.bmax, tcfg.cs, tcfg.ch);
      if (ok) {
        rcMarkWalkableTriangles(&ctx, tcfg.walkableSlopeAngle, geo.vertices.data(), geo.vertexCount(), tris.data(),
                                ntris, areas.data());
        ok = rcRasterizeTriangles(&ctx, geo.vertices.data(), geo.vertexCount(), tris.data(), areas.data(), ntris,
                                  *solid, tcfg.walkableClimb);
      }
      if (ok) {
        rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *solid);
        ok = rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid, *chf) &&
             rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *chf) &&
             rcBuildHeightfieldLayers(&ctx, *chf, tcfg.borderSize, tcfg.walkableHeight, *lset);
      }
      TileLayers& out = built[static_cast<size_t>(i)];
      out.failed = !ok;
      for (int l = 0; ok && l < lset->nlayers; ++l) {
        const rcHeightfieldLayer& layer = lset->layers[l];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = l;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusSucceed(dtBuildTileCacheLayer(&im.compressor, &header, layer.heights, layer.areas, layer.cons,
                                                  &data, &size)))
          out.layers.emplace_back(data, size);
        else
          out.failed = true;
      }
      rcFreeHeightfieldLayerSet(lset);
      rcFreeCompactHeightfield(chf);
      rcFreeHeightField(solid);
    }
  };
  const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(8, tw * th));
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();

  bool layerOverflow = false, tileFailed = false;
  for (int i = 0; i < tw * th; ++i) {
    TileLayers& tile = built[static_cast<size_t>(i)];
    tileFailed |= tile.failed;
    for (auto [data, size] : tile.layers) {
      if (dtStatusFailed(im.tileCache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
        dtFree(data);
        layerOverflow = true;
      }
    }
    if (!tile.layers.empty()) im.tileCache->buildNavMeshTilesAt(i % tw, i / tw, im.navMesh);
  }
  if (tileFailed) Debug::LogWarning("navigation", "Some navigation tiles could not be built; they are left out");
  if (layerOverflow)
    Debug::LogWarning("navigation", "Too many stacked floors in one navigation tile; some were left out");

  UpdateObstacles();
  meshChanged_ = false;
  int capacity = kMinCrowdCapacity;
  while (capacity < static_cast<int>(agents_.size()) * 2) capacity *= 2;
  RecreateCrowd(capacity);
  return true;
}

void NavigationSystem::RecreateCrowd(int capacity) {
  Impl& im = *impl_;
  im.FreeCrowd();
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  if (!im.navMesh) return;
  float maxRadius = settings_.agentRadius;
  for (NavMeshAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius);
  im.crowd = dtAllocCrowd();
  if (!im.crowd || !im.crowd->init(capacity, maxRadius, im.navMesh)) {
    Debug::LogWarning("navigation", "Could not set up the agent crowd");
    im.FreeCrowd();
    return;
  }
  im.crowdCapacity = capacity;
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

dtCrowdAgentParams ParamsOf(NavMeshAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = std::max(a.radius, 0.01f);
  p.height = std::max(a.height, 0.01f);
  p.maxAcceleration = std::max(a.acceleration, 0.0f);
  p.maxSpeed = a.isStopped ? 0.0f : std::max(a.speed, 0.0f);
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

void ZeroVelocity(dtCrowdAgent* ag) {
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
}

}  // namespace

void NavigationSystem::RegisterAgent(NavMeshAgent* agent) {
  assert(std::find(agents_.begin(), agents_.end(), agent) == agents_.end());
  agents_.push_back(agent);
  if (!impl_->crowd) return;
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
  if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
}

bool NavigationSystem::PlaceAgent(NavMeshAgent& agent) {
  RemoveFromCrowd(agent);
  Transform& tr = agent.transform();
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
  agent.pushedSpeed_ = agent.speed;
  agent.pushedAccel_ = agent.acceleration;
  agent.pushedRadius_ = agent.radius;
  agent.pushedHeight_ = agent.height;
  agent.pushedStopped_ = agent.isStopped;
  tr.SetPosition(Vector3(pos[0], pos[1], pos[2]));
  agent.writtenVersion_ = tr.version();
  agent.hasTarget_ = false;
  agent.arrived_ = false;
  if (agent.hasDestination_) RequestDestination(agent);
  return true;
}

void NavigationSystem::RequestDestination(NavMeshAgent& agent) {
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
  UpdateObstacles();
  if (dt > 0.0f) UpdateAgents(dt);
}

void NavigationSystem::UpdateAgents(float dt) {
  dtCrowd* crowd = impl_->crowd;
  if (!crowd || agents_.empty()) return;
  const bool replan = meshChanged_;
  meshChanged_ = false;

  for (NavMeshAgent* a : agents_) {
    Transform& tr = a->transform();
    if (tr.version() != a->writtenVersion_) {
      PlaceAgent(*a);  // moved by game code: teleport
      continue;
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
    if (a->hasDestination_ && (replan || !a->hasTarget_)) {
      RequestDestination(*a);
    } else if (a->arrived_) {
      // Pushed away (or the stopping distance shrank): walk back.
      const float* p = crowd->getAgent(a->crowdIndex_)->npos;
      if (Distance(Vector3(p[0], p[1], p[2]), a->target_) > a->stoppingDistance + 0.1f) RequestDestination(*a);
    }
  }

  crowd->update(dt, nullptr);

  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    dtCrowdAgent* ag = crowd->getEditableAgent(a->crowdIndex_);
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) continue;
    if (a->isStopped) ZeroVelocity(ag);
    if (a->hasTarget_ && !a->arrived_ && !a->pathPending() &&
        a->remainingDistance() <= a->stoppingDistance + kArriveSlack) {
      a->arrived_ = true;
      crowd->resetMoveTarget(a->crowdIndex_);
      ZeroVelocity(ag);
    }
    Transform& tr = a->transform();
    const Vector3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    const float vx = ag->vel[0], vz = ag->vel[2];
    if (a->angularSpeed > 0.0f && vx * vx + vz * vz > 0.01f) {
      const Quaternion rot = tr.rotation();
      const float turn = mathf::DeltaAngle(YawDegrees(rot), std::atan2(vx, vz) * mathf::Rad2Deg);
      const float maxStep = a->angularSpeed * dt;
      const float step = mathf::Clamp(turn, -maxStep, maxStep);
      if (step != 0.0f)
        tr.SetPositionAndRotation(pos, AngleAxis(step, vec3::up) * rot);
      else
        tr.SetPosition(pos);
    } else {
      tr.SetPosition(pos);
    }
    a->writtenVersion_ = tr.version();
  }
}

// --- obstacles ---

void NavigationSystem::RegisterObstacle(NavMeshObstacle* obstacle) {
  assert(std::find(obstacles_.begin(), obstacles_.end(), obstacle) == obstacles_.end());
  obstacles_.push_back(obstacle);
}

void NavigationSystem::UnregisterObstacle(NavMeshObstacle* obstacle) {
  std::erase(obstacles_, obstacle);
  if (obstacle->ref_ && impl_->tileCache) {
    if (impl_->tileCache->removeObstacle(obstacle->ref_) & DT_BUFFER_TOO_SMALL) {
      impl_->Flush();
      impl_->tileCache->removeObstacle(obstacle->ref_);
    }
    impl_->Flush();
    meshChanged_ = true;
  }
  obstacle->ref_ = 0;
  obstacle->carved_ = false;
}

void NavigationSystem::UpdateObstacles() {
  dtTileCache* cache = impl_->tileCache;
  if (!cache || obstacles_.empty()) return;
  bool changed = false;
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
      Vector3 half = o->size * scale * 0.5f + Vector3(r, climb * 0.5f, r);
      const float c[3] = {pos.x, pos.y - climb * 0.5f, pos.z};
      const float h[3] = {half.x, half.y, half.z};
      st = retrying([&] { return cache->addBoxObstacle(c, h, yaw * mathf::Deg2Rad, &ref); });
    } else {
      const float radius = o->radius * std::max(scale.x, scale.z) + r;
      const float height = o->height * scale.y + climb;
      const float bottom[3] = {pos.x, pos.y - o->height * scale.y * 0.5f - climb, pos.z};
      st = retrying([&] { return cache->addObstacle(bottom, radius, height, &ref); });
    }
    if (dtStatusFailed(st)) {
      Debug::LogWarningOnce("navigation.obstacles", "navigation",
                            "Too many navigation obstacles; " + o->name() + " does not carve");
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
    impl_->Flush();
    meshChanged_ = true;
  }
}

}  // namespace engine
