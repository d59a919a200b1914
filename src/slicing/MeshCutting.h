#pragma once
// Slices its object: DestroyMesh cuts the object's mesh with a random plane through each piece,
// CutCascades times over, makes every piece a physical object (renderer, mesh, convex collider,
// rigid body, deactivated 4 s later), pushes the pieces away from the object's pivot and
// destroys the object. An object tagged "Box" is detached first and raises BoxCutAction.
//
// The planes come from the world's seeded random stream, so a cut is the same for the same
// seed. The geometry is engine::CutByPlane (engine/geometry/PlaneCut.h); this class keeps the
// pieces as the game describes them (PartMesh) and builds their cap fans (AddEdge).
#include <cstdint>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/geometry/PlaneCut.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector.h"

class MeshCutting : public engine::Component {
 public:
  // One piece under construction: the lists are collected by AddTriangle, the arrays are what
  // the next pass reads and what the piece's mesh is made of. Positions are local to the cut
  // object. Colours ride along with the UVs: the game's meshes carry their palette per vertex.
  class PartMesh {
   public:
    std::vector<engine::Vector3> _Verticies;
    std::vector<engine::Vector3> _Normals;
    std::vector<std::vector<uint32_t>> _Triangles;  // per submesh
    std::vector<engine::Vector2> _UVs;
    std::vector<engine::Color> _Colors;
    std::vector<engine::Vector3> Vertices;
    std::vector<engine::Vector3> Normals;
    std::vector<std::vector<uint32_t>> Triangles;
    std::vector<engine::Vector2> UV;
    std::vector<engine::Color> Colors;
    engine::Ref<engine::GameObject> PartObject;
    // A cut piece's grows from a point at the local origin, so it always holds the origin (the
    // whole mesh's is the mesh's box); MakePartObject sets it to the piece mesh's own box.
    engine::Bounds Bounds;

    // Three new vertices appended to the submesh's list (earlier empty submeshes are opened so
    // numbering is kept); Bounds grows to hold them.
    void AddTriangle(int submesh, engine::Vector3 vert1, engine::Vector3 vert2, engine::Vector3 vert3,
                     engine::Vector3 normal1, engine::Vector3 normal2, engine::Vector3 normal3, engine::Vector2 uv1,
                     engine::Vector2 uv2, engine::Vector2 uv3, engine::Color color1 = engine::Color::White(),
                     engine::Color color2 = engine::Color::White(), engine::Color color3 = engine::Color::White());
    // The same as AddTriangle for each of count / 3 whole triangles lying in order from
    // vertex `first` of source, copied as ranges.
    void AddTriangles(int submesh, const engine::CutSource& source, uint32_t first, uint32_t count);
    // Arrays = the lists (their storage moves over: the lists are left empty).
    void FillArrays();
    // The piece's scene object at the cut object's pose, with the cut object's materials and a
    // mesh made of copies of the arrays.
    void MakePartObject(MeshCutting& original);
    // Empty again, keeping the storage (a new piece fills it without growing).
    void Reset();

   private:
    engine::Vector3 boundsMin_{0, 0, 0}, boundsMax_{0, 0, 0};
  };

  // Cap fan state, per submesh of the piece being built.
  bool edgeSet = false;
  engine::Vector3 edgeVertex{0, 0, 0};
  engine::Vector2 edgeUV{0, 0};
  engine::Plane edgePlane;
  engine::Color edgeColor = engine::Color::White();

  int CutCascades = 1;  // passes; 2^CutCascades pieces (more than kMaxCutCascades are clamped)
  float ExplodeForce = 0;  // newtons per unit of a piece's offset from the pivot, applied one step

  // Raised when a box is cut (shooters standing on boxes fall). Static: it outlives scenes, so
  // subscribers remove themselves when disabled.
  static engine::Action<> BoxCutAction;
  // Traces {"kind":"boxcut","object":NAME} and raises BoxCutAction (when it has subscribers).
  static void RaiseBoxCutAction(const engine::GameObject& box);

  // 2^6 = 64 pieces already costs a frame; more would stall it.
  static constexpr int kMaxCutCascades = 6;
  // How long a piece stays before it deactivates itself.
  static constexpr float kPieceLifetime = 4.0f;

  // Cuts this object and destroys it (at the end of the frame). Traced as {"kind":"cut",
  // "object":NAME,"pieces":n,"triangles":[per piece],"wall":{"micros":t}}; the cost is on the
  // wall clock, so it sits apart where comparisons of runs leave it out (docs/trace.md).
  void DestroyMesh();

 private:
  friend struct MeshCuttingTestAccess;
  class PartMeshSink;
  // The part of source on one side of plane (left: the positive side), capped.
  PartMesh GenerateMesh(const PartMesh& source, const engine::Plane& plane, bool left);
  // One step of the cap fan: the first segment of a submesh anchors it, each later one adds a
  // triangle facing along normal.
  void AddEdge(int subMesh, PartMesh& partMesh, engine::Vector3 normal, engine::Vector3 vertex1,
               engine::Vector3 vertex2, engine::Vector2 uv1, engine::Vector2 uv2,
               engine::Color color1 = engine::Color::White(), engine::Color color2 = engine::Color::White());
};
