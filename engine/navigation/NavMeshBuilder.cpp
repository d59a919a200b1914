/*
 * Turns world-space triangles into a tiled Detour mesh that can still be changed by obstacles.
 * Build validates the coordinates and the tile count, converts the settings to voxel units, has
 * Impl::SetUp create the tile cache, mesh and query, and then hands over to FillTiles. There each
 * tile's triangles become height layers, which go into the tile cache first; the mesh tiles are
 * then built from the cache. The cache holds pointers to Impl's compressor, allocator and mesh
 * process, so it must be freed before they are.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <DetourCommon.h>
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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshGeometry.h"

namespace engine {

namespace {

constexpr int kLayersPerTile = 8;  // room for stacked floors in one tile
constexpr int kMaxObstacles = 256;
constexpr unsigned short kWalkFlag = 1;  // poly flags must be non-zero to pass the default filter

// The tile cache wants a compressor; layers are small, so they are stored as they are.
struct PassThroughCompressor final : dtTileCacheCompressor {
  // With no compression the output is exactly as large as the input, so the input size is also the
  // bound. The struct has no state, which lets the worker threads in FillTiles share one instance.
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
  // new[] without parentheses leaves the bytes unset, whereas std::make_unique would zero the
  // whole block up front.
  std::unique_ptr<unsigned char[]> buffer;  // left uninitialised: pages are touched only when used
  size_t capacity;
  size_t top = 0;
  explicit LinearAllocator(size_t bytes) : buffer(new unsigned char[bytes]), capacity(bytes) {}
  void reset() override { top = 0; }
  void* alloc(const size_t size) override {
    // Sizes are rounded up to a multiple of 16, so each returned pointer keeps the alignment of
    // the block: 20 bytes take 32, and 32 stay 32.
    const size_t aligned = (size + 15) & ~size_t{15};
    // A full buffer yields null instead of growing, and top stays as it was, so a smaller request
    // can still succeed.
    if (top + aligned > capacity) return nullptr;
    void* p = buffer.get() + top;
    top += aligned;
    return p;
  }
  // Single blocks are not given back; their space returns only with reset, which invalidates every
  // pointer handed out before it.
  void free(void*) override {}
};

// Runs on each mesh tile as the tile cache builds it, including rebuilds caused by obstacles, so
// the walk flag survives carving. Ground cells arrive with the tile cache's own walkable area id
// and are renumbered to area 0.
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

// Smallest power of two not below v: 528 gives 1024, 1024 stays 1024, and anything up to 1 gives
// 1.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}
// Rounds down, so it is exact only for powers of two; Build therefore passes it the result of
// NextPow2.
int Log2(int v) {
  int r = 0;
  while ((1 << (r + 1)) <= v) ++r;
  return r;
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Converts settings in world units to Recast's cell counts. The defaults give a height of 18
// cells, a climb of 4, a radius of 2, a border of 5 and a grid of 48 + 2 * 5 = 58 cells per side.
rcConfig ConfigOf(const NavMeshBuildSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up while climb rounds down, so voxel rounding makes the agent more
  // demanding, not less: a climb of 0.45 at 0.1 per cell still counts as 4 cells.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // The cap leaves room for the border on both sides within 255 cells. A radius of 125 cells or
  // more brings it to zero or below, which Build asserts against.
  cfg.tileSize = std::min(s.tileSize, 255 - 2 * (cfg.walkableRadius + 3));  // layers are at most 255 cells
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = 6.0f * cfg.cs;
  cfg.detailSampleMaxError = 1.0f * cfg.ch;
  return cfg;
}

// The first vertex beyond kMaxCoordinate on an axis (or not a number), or null.
const float* VertexOutOfRange(const NavMeshGeometry& geo) {
  for (size_t i = 0; i < geo.vertices.size(); i += 3) {
    const float* v = &geo.vertices[i];
    // The test is a negated <= because every ordered comparison with a NaN is false; a plain >
    // would let one through.
    for (int k = 0; k < 3; ++k)
      if (!(std::abs(v[k]) <= NavMeshBuilder::kMaxCoordinate)) return v;
  }
  return nullptr;
}

// Detour's destructors walk every tile slot that init was given, and an init that failed may
// have left the slots unallocated or unset: these make a failed object safe to free.
void FreeFailedInit(dtTileCache* cache) {
  if (!cache) return;
  const_cast<dtTileCacheParams*>(cache->getParams())->maxTiles = 0;  // no tile of ours is in it
  dtFreeTileCache(cache);
}
void FreeFailedInit(dtNavMesh* mesh) {
  if (!mesh) return;
  const dtNavMesh& view = *mesh;  // the public getTile is the const one
  auto* slots = const_cast<dtMeshTile*>(view.getTile(0));  // the slot array, null if never allocated
  if (!slots) {
    dtFree(mesh);  // nothing was allocated past it; its destructor would walk the missing slots
    return;
  }
  // Zeroed slots carry no flag telling the destructor to free tile data, so it does not follow
  // pointers that were never set.
  std::memset(static_cast<void*>(slots), 0, sizeof(dtMeshTile) * static_cast<size_t>(mesh->getMaxTiles()));
  dtFreeNavMesh(mesh);
}

}  // namespace

struct NavMeshBuilder::Impl {
  PassThroughCompressor compressor;
  LinearAllocator allocator{32 * 1024 * 1024};
  WalkableMeshProcess meshProcess;
  dtTileCache* tileCache = nullptr;
  dtNavMesh* navMesh = nullptr;
  dtNavMeshQuery* query = nullptr;

  // The destructor body runs before the members are destroyed, so the tile cache is gone while its
  // allocator and compressor still exist.
  ~Impl() { Free(); }
  void Free() {
    // Detour's free functions accept null, and the pointers are reset below, so Free may run on a
    // partly built or already empty Impl. The query goes before the mesh it refers to.
    dtFreeTileCache(tileCache);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(navMesh);
    tileCache = nullptr;
    query = nullptr;
    navMesh = nullptr;
  }

  // Allocates and initialises the tile cache, the mesh and the query; false, with nothing
  // left, when any of it fails.
  bool SetUp(const dtTileCacheParams& tcp, const dtNavMeshParams& nmp) {
    tileCache = dtAllocTileCache();
    navMesh = dtAllocNavMesh();
    query = dtAllocNavMeshQuery();
    if (tileCache && navMesh && query) {
      if (dtStatusFailed(tileCache->init(&tcp, &allocator, &compressor, &meshProcess))) {
        // The failed object is freed here and its pointer cleared, so that the Free below handles
        // only the objects left over and does not free this one twice.
        FreeFailedInit(tileCache);
        tileCache = nullptr;
      } else if (dtStatusFailed(navMesh->init(&nmp))) {
        FreeFailedInit(navMesh);
        navMesh = nullptr;
      } else if (dtStatusSucceed(query->init(navMesh, 2048))) {
        return true;
      }
    }
    Free();
    return false;
  }

  // Works in three stages: bin the triangles per tile, turn each bin into layers in parallel, then
  // add the layers and build the mesh tiles on the calling thread. SetUp must have succeeded
  // first. A tile that fails costs only its own floor and a warning.
  void FillTiles(const NavMeshGeometry& geo, const rcConfig& cfg, const float* bmin, const float* bmax, int tw,
                 int th, float tcs) {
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
      // The border widens the range because a tile also rasterises a margin around itself. With
      // 9.6-unit tiles, a 1-unit border and the grid starting at 0, a triangle from x = 9.7 to
      // 10.5 gives floor(8.7 / 9.6) = 0 and floor(11.5 / 9.6) = 1, so tile 0 gets it too. The
      // clamps keep border overlap inside the grid.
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
    // Sized before the threads start and never resized. Each worker writes only the slots whose
    // index it claimed, so no lock is needed.
    std::vector<TileLayers> built(binned.size());
    std::atomic<int> nextTile{0};
    auto worker = [&] {
      LogContext ctx;
      // Declared outside the loop so that their storage is reused from tile to tile.
      std::vector<int> tris;
      std::vector<unsigned char> areas;
      // The atomic increment hands each index to exactly one worker, and a thread that draws cheap
      // tiles simply takes more of them.
      for (int i = nextTile++; i < tw * th; i = nextTile++) {
        const std::vector<int>& bin = binned[static_cast<size_t>(i)];
        // A tile without triangles is not a failure; its slot stays empty and the final loop
        // builds nothing for it.
        if (bin.empty()) continue;
        const int tx = i % tw, ty = i / tw;
        rcConfig tcfg = cfg;
        // The bounds include the border on both sides and must match tcfg.width. With the defaults
        // and the grid starting at 0, tile 1 runs from 9.6 - 1 = 8.6 to 19.2 + 1 = 20.2, which is
        // 11.6 units or 58 cells.
        tcfg.bmin[0] = bmin[0] + static_cast<float>(tx) * tcs - border;
        tcfg.bmin[1] = bmin[1];
        tcfg.bmin[2] = bmin[2] + static_cast<float>(ty) * tcs - border;
        tcfg.bmax[0] = bmin[0] + static_cast<float>(tx + 1) * tcs + border;
        tcfg.bmax[1] = bmax[1];
        tcfg.bmax[2] = bmin[2] + static_cast<float>(ty + 1) * tcs + border;

        tris.clear();
        // Only indices are copied; they still point into the whole vertex array, which is why the
        // Recast calls below receive all of geo.vertices.
        for (int t : bin) tris.insert(tris.end(), geo.triangles.begin() + t * 3, geo.triangles.begin() + t * 3 + 3);
        const int ntris = static_cast<int>(tris.size() / 3);
        // Zero is Recast's unwalkable area. rcMarkWalkableTriangles sets only the triangles that
        // are flat enough, so values left from the previous tile must be cleared.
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
          // The order matters: this filter makes low steps walkable again, and the next two then
          // clear spans at ledges or under low ceilings, including ones just restored.
          rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *solid);
          rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid);
          rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *solid);
          ok = rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid, *chf) &&
               rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *chf) &&
               rcBuildHeightfieldLayers(&ctx, *chf, tcfg.borderSize, tcfg.walkableHeight, *lset);
        }
        TileLayers& out = built[static_cast<size_t>(i)];
        out.failed = !ok;
        // Testing ok first matters, since lset may be null when an allocation failed.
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
          // These casts lose nothing because ConfigOf keeps a tile below 256 cells per side.
          header.width = static_cast<unsigned char>(layer.width);
          header.height = static_cast<unsigned char>(layer.height);
          header.minx = static_cast<unsigned char>(layer.minx);
          header.maxx = static_cast<unsigned char>(layer.maxx);
          header.miny = static_cast<unsigned char>(layer.miny);
          header.maxy = static_cast<unsigned char>(layer.maxy);
          header.hmin = static_cast<unsigned short>(layer.hmin);
          header.hmax = static_cast<unsigned short>(layer.hmax);
          // The buffer comes from dtBuildTileCacheLayer and belongs to this tile's entry until
          // addTile takes it over.
          unsigned char* data = nullptr;
          int size = 0;
          if (dtStatusSucceed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons,
                                                    &data, &size)))
            out.layers.emplace_back(data, size);
          else
            out.failed = true;
        }
        // Reached on success and failure alike; Recast's free functions accept null.
        rcFreeHeightfieldLayerSet(lset);
        rcFreeCompactHeightfield(chf);
        rcFreeHeightField(solid);
      }
    };
    // hardware_concurrency may return 0, which the lower bound turns into 1. The calling thread
    // works too, so only threads - 1 are started.
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(8, tw * th));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // Joining also makes the workers' writes to built visible to this thread.
    for (std::thread& t : pool) t.join();

    bool layerOverflow = false, tileFailed = false;
    for (int i = 0; i < tw * th; ++i) {
      TileLayers& tile = built[static_cast<size_t>(i)];
      tileFailed |= tile.failed;
      for (auto [data, size] : tile.layers) {
        // With this flag the cache owns the buffer once addTile succeeds; after a failure it is
        // still ours to free.
        if (dtStatusFailed(tileCache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
          dtFree(data);
          layerOverflow = true;
        }
      }
      // Comes after all layers of the tile are added, because it builds a mesh tile for each layer
      // the cache holds at this position.
      if (!tile.layers.empty()) tileCache->buildNavMeshTilesAt(i % tw, i / tw, navMesh);
    }
    if (tileFailed) Debug::LogWarning("navigation", "Some navigation tiles could not be built; they are left out");
    if (layerOverflow)
      Debug::LogWarning("navigation", "Too many stacked floors in one navigation tile; some were left out");
  }
};

NavMeshBuilder::NavMeshBuilder() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
NavMeshBuilder::~NavMeshBuilder() = default;

// The pointers from these three accessors go stale with the next Build or Clear, so callers should
// fetch them again.
dtTileCache* NavMeshBuilder::tileCache() const { return impl_->tileCache; }
dtNavMesh* NavMeshBuilder::navMesh() const { return impl_->navMesh; }
dtNavMeshQuery* NavMeshBuilder::query() const { return impl_->query; }
void NavMeshBuilder::Clear() { impl_->Free(); }

bool NavMeshBuilder::Build(const NavMeshGeometry& geo, const NavMeshBuildSettings& s) {
  assert(s.cellSize > 0 && s.cellHeight > 0 && s.tileSize > 0);
  // Dropping the old mesh first means that every early return below leaves none behind.
  Clear();
  if (const float* v = VertexOutOfRange(geo)) {
    Debug::LogWarning("navigation", "Navigation geometry reaches (" + Number(v[0]) + ", " + Number(v[1]) + ", " +
                                        Number(v[2]) + "), beyond " + Number(kMaxCoordinate) +
                                        " units on an axis; the mesh is empty");
    return false;
  }
  float bmin[3], bmax[3];
  // Needs at least one vertex. It runs after the range check, so the bounds are finite.
  rcCalcBounds(geo.vertices.data(), geo.vertexCount(), bmin, bmax);
  const rcConfig cfg = ConfigOf(s);
  assert(cfg.tileSize > 0 && "agentRadius leaves no room for a tile of this cellSize");

  // The grid as rcCalcGridSize makes it, counted before any of it becomes an int.
  const float cellsX = (bmax[0] - bmin[0]) / cfg.cs + 0.5f;
  const float cellsZ = (bmax[2] - bmin[2]) / cfg.cs + 0.5f;
  const int ts = cfg.tileSize;
  // For geometry of 100 x 50 units with the defaults this is 500 x 250 cells, 500 / 48 rounded up
  // to 11 and 250 / 48 rounded up to 6, so 66 tiles.
  const double tilesX = std::ceil(std::floor(cellsX) / ts), tilesZ = std::ceil(std::floor(cellsZ) / ts);
  if (!(tilesX * tilesZ <= kMaxTiles)) {  // also when a cell size made it not a number
    Debug::LogWarning("navigation", "Navigation geometry spans " + Number(bmax[0] - bmin[0]) + " x " +
                                        Number(bmax[2] - bmin[2]) + " units, " + Number(tilesX) + " x " +
                                        Number(tilesZ) + " tiles, more than " + Number(kMaxTiles) +
                                        "; the mesh is empty");
    return false;
  }
  const int gw = static_cast<int>(cellsX), gh = static_cast<int>(cellsZ);
  // Integer division rounding up, which agrees with the count above: (500 + 47) / 48 = 11.
  const int tw = (gw + ts - 1) / ts;
  const int th = (gh + ts - 1) / ts;
  const float tcs = static_cast<float>(ts) * cfg.cs;

  dtTileCacheParams tcp{};
  dtVcopy(tcp.orig, bmin);
  tcp.cs = cfg.cs;
  tcp.ch = cfg.ch;
  // The border is left out, since rcBuildHeightfieldLayers strips it from the layers.
  tcp.width = ts;
  tcp.height = ts;
  // These three are in world units, unlike the cell counts in rcConfig.
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.agentMaxClimb;
  tcp.maxSimplificationError = cfg.maxSimplificationError;
  // The slots are one pool for the whole grid: 66 tiles reserve 528.
  tcp.maxTiles = tw * th * kLayersPerTile;
  tcp.maxObstacles = kMaxObstacles;

  // Tile and polygon indices share 22 bits of a polygon reference. 528 slots round up to 1024, so
  // 10 bits go to tiles and 12 remain, or 4096 polygons per tile. At the cap of 14 bits, 8 remain
  // for 256 polygons.
  const int tileBits = std::min(Log2(NextPow2(tw * th * kLayersPerTile)), 14);
  dtNavMeshParams nmp{};
  dtVcopy(nmp.orig, bmin);
  nmp.tileWidth = tcs;
  nmp.tileHeight = tcs;
  nmp.maxTiles = 1 << tileBits;
  nmp.maxPolys = 1 << (22 - tileBits);
  DEFLECT_FAIL_IF(!impl_->SetUp(tcp, nmp), "navigation", "Could not set up the navigation mesh; the mesh is empty",
                  false);
  impl_->FillTiles(geo, cfg, bmin, bmax, tw, th, tcs);
  return true;
}

}  // namespace engine
