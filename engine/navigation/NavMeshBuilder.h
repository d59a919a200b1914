#pragma once
// NavMeshBuilder: the navigation mesh's build pipeline, world-space triangles in, Detour tiles
// out. It checks the geometry against the limits below, lays the tile grid over its bounds,
// rasterises the tiles with Recast on worker threads and fills the tile cache and the mesh in
// tile order. It owns what it builds (tile cache, mesh, path query) and what the tile cache
// needs as long as it lives (compressor, allocator, mesh process); the NavigationSystem
// carves obstacles into that tile cache and runs its crowd on that mesh.
#include <memory>

class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;

namespace engine {

struct NavMeshGeometry;

// How the mesh is built; the defaults suit 1.8-unit-tall figures on the game's tiles.
struct NavMeshBuildSettings {
  float agentRadius = 0.4f;    // units; walls and obstacles are kept this far from agent centres
  float agentHeight = 1.8f;    // units of clearance needed above the floor
  float agentMaxClimb = 0.4f;  // highest step walked up, units
  float agentMaxSlope = 45.0f; // steepest walkable floor, degrees
  float cellSize = 0.2f;       // horizontal voxel size, units
  float cellHeight = 0.1f;     // vertical voxel size, units
  int tileSize = 48;           // tile edge in cells; an obstacle change rebuilds the tiles it touches
};

class NavMeshBuilder {
 public:
  // Every vertex lies within this distance of the origin on each axis, units: float keeps
  // about a centimetre there, a twentieth of a cell, and Recast's clipping stays sound.
  static constexpr float kMaxCoordinate = 100000.0f;
  // Tiles of the grid over the geometry's bounds (9.6 x 9.6 units each by default): the mesh
  // addresses 2^14 tiles, one floor in each; memory and set-up time grow with the grid.
  static constexpr int kMaxTiles = 1 << 14;

  NavMeshBuilder();
  ~NavMeshBuilder();
  NavMeshBuilder(const NavMeshBuilder&) = delete;
  NavMeshBuilder& operator=(const NavMeshBuilder&) = delete;

  // Replaces the mesh with one built from the (non-empty) geometry. False, with one warning and
  // no mesh, when the geometry breaks a limit or the mesh cannot be set up. Tiles that fail to
  // build, or floors beyond what a tile holds, are left out with a warning; it is still true.
  bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
  void Clear();

  // Null when there is no mesh.
  dtTileCache* tileCache() const;
  dtNavMesh* navMesh() const;
  dtNavMeshQuery* query() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
