#pragma once
// Generated low-poly meshes, flat-shaded (each face has its own vertices and normal).
#include <memory>

#include "engine/geometry/Mesh.h"

namespace engine {

// A box of this size centred on the origin.
std::shared_ptr<Mesh> CreateBoxMesh(const Vector3& size = {1, 1, 1});
// A flat quad in the xz plane facing +y.
std::shared_ptr<Mesh> CreatePlaneMesh(float width, float depth);
// A faceted cylinder along +y from 0 to height (caps included).
std::shared_ptr<Mesh> CreateCylinderMesh(float radius, float height, int sides = 8);
// A low-poly sphere (subdivided octahedron), flat-shaded.
std::shared_ptr<Mesh> CreateSphereMesh(float radius, int subdivisions = 1);

}  // namespace engine
