// Mesh cutting on shared meshes: icospheres of 1,280, 5,120 and 20,480 faces and a figure of
// about 10,000 triangles in two submeshes, all flat-shaded with colours like the game's meshes.
//  - PlaneCut: the geometry of one plane, both sides, into reused pieces (engine::CutByPlane).
//  - CgalClip: the same plane by CGAL's Polygon_mesh_processing::clip with capping
//    (clip_volume), once per half, on the same surface as a closed Surface_mesh.
//  - Copy: a plain copy of the mesh's vertex data and indices, the memory floor.
//  - DestroyMesh: the whole cut of the figure (CutCascades 1 and 2), pieces made into objects
//    with colliders and bodies; "+step" adds the next frame, where the hulls are built.
//  - PhysicsStep: the physics step of the game at its first checkpoint, without and with the
//    pieces of three cuts falling.
// After the benchmarks, a comparison on the thread's CPU clock prints the ratios side by side.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "bench/support/Timing.h"
#include "content/GameScene.h"
#include "content/templates/SlicedDouble.h"
#include "engine/core/World.h"
#include "engine/geometry/Mesh.h"
#include "engine/geometry/PlaneCut.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "src/slicing/MeshCutting.h"

namespace {

using namespace engine;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// A closed mesh with shared corners, as CGAL wants it.
struct IndexedMesh {
  std::vector<Vector3> points;
  std::vector<std::array<uint32_t, 3>> faces;
};

IndexedMesh Icosphere(int subdivisions) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  IndexedMesh m;
  m.points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  m.faces = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
             {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
             {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  for (Vector3& p : m.points) p = Normalize(p);
  for (int s = 0; s < subdivisions; ++s) {
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
    auto middle = [&](uint32_t a, uint32_t b) {
      auto key = std::minmax(a, b);
      auto [it, added] = mid.try_emplace(key, static_cast<uint32_t>(m.points.size()));
      if (added) m.points.push_back(Normalize(m.points[a] + m.points[b]));
      return it->second;
    };
    std::vector<std::array<uint32_t, 3>> next;
    for (auto [a, b, c] : m.faces) {
      const uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
      next.push_back({a, ab, ca});
      next.push_back({b, bc, ab});
      next.push_back({c, ca, bc});
      next.push_back({ab, bc, ca});
    }
    m.faces = std::move(next);
  }
  return m;
}

// An ellipsoid of an icosphere, moved into place; parts of the figure.
IndexedMesh Ellipsoid(int subdivisions, Vector3 radii, Vector3 at) {
  IndexedMesh m = Icosphere(subdivisions);
  for (Vector3& p : m.points) p = Vector3(p.x * radii.x, p.y * radii.y, p.z * radii.z) + at;
  return m;
}

// The flat-shaded, coloured game mesh of one or more indexed parts, a submesh per group.
struct FlatMesh {
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<std::vector<uint32_t>> submeshes;
  size_t triangles() const {
    size_t n = 0;
    for (const auto& s : submeshes) n += s.size() / 3;
    return n;
  }
  CutSource AsSource() const { return {vertices, normals, uv, colors, submeshes}; }
  std::shared_ptr<Mesh> ToMesh() const {
    auto m = std::make_shared<Mesh>();
    m->SetVertices(vertices);
    m->SetNormals(normals);
    m->SetUVs(uv);
    m->SetColors(colors);
    for (size_t i = 0; i < submeshes.size(); ++i) m->SetTriangles(submeshes[i], static_cast<int>(i));
    return m;
  }
};

FlatMesh Flatten(const std::vector<std::vector<const IndexedMesh*>>& groups) {
  FlatMesh f;
  for (const auto& group : groups) {
    f.submeshes.emplace_back();
    for (const IndexedMesh* part : group)
      for (auto [a, b, c] : part->faces) {
        const Vector3 pa = part->points[a], pb = part->points[b], pc = part->points[c];
        const Vector3 n = Normalize(Cross(pb - pa, pc - pa));
        for (const Vector3& p : {pa, pb, pc}) {
          f.submeshes.back().push_back(static_cast<uint32_t>(f.vertices.size()));
          f.vertices.push_back(p);
          f.normals.push_back(n);
          f.uv.push_back({p.x * 0.5f + 0.5f, p.y * 0.5f + 0.5f});
          f.colors.push_back(f.submeshes.size() == 1 ? Color::Hex(0xffd23f) : Color::Hex(0xc68642));
        }
      }
  }
  return f;
}

SurfaceMesh ToSurfaceMesh(const std::vector<const IndexedMesh*>& parts) {
  SurfaceMesh sm;
  for (const IndexedMesh* part : parts) {
    std::vector<SurfaceMesh::Vertex_index> v;
    for (const Vector3& p : part->points) v.push_back(sm.add_vertex(Kernel::Point_3(p.x, p.y, p.z)));
    for (auto [a, b, c] : part->faces) sm.add_face(v[a], v[b], v[c]);
  }
  return sm;
}

// A shared mesh in both forms.
struct Shape {
  const char* name;
  FlatMesh flat;
  SurfaceMesh surface;
};

std::vector<std::unique_ptr<Shape>>& Shapes() {
  static std::vector<std::unique_ptr<Shape>> shapes = [] {
    std::vector<std::unique_ptr<Shape>> out;
    static const IndexedMesh spheres[] = {Icosphere(3), Icosphere(4), Icosphere(5)};
    const char* names[] = {"sphere1280", "sphere5120", "sphere20480"};
    for (int i = 0; i < 3; ++i)
      out.push_back(std::make_unique<Shape>(Shape{names[i], Flatten({{&spheres[i]}}), ToSurfaceMesh({&spheres[i]})}));
    // The figure: body and limbs in submesh 0, head, hands and feet in submesh 1. The parts do
    // not touch, so CGAL sees a mesh without self-intersections.
    static const IndexedMesh parts[] = {
        Ellipsoid(3, {0.3f, 0.38f, 0.2f}, {0, 1.35f, 0}),        Ellipsoid(3, {0.24f, 0.14f, 0.16f}, {0, 0.8f, 0}),
        Ellipsoid(3, {0.08f, 0.34f, 0.08f}, {-0.45f, 1.3f, 0}),  Ellipsoid(3, {0.08f, 0.34f, 0.08f}, {0.45f, 1.3f, 0}),
        Ellipsoid(3, {0.1f, 0.3f, 0.1f}, {-0.13f, 0.34f, 0}),    Ellipsoid(3, {0.1f, 0.3f, 0.1f}, {0.13f, 0.34f, 0}),
        Ellipsoid(3, {0.17f, 0.19f, 0.17f}, {0, 1.95f, 0}),      Ellipsoid(2, {0.07f, 0.07f, 0.07f}, {-0.45f, 0.87f, 0}),
        Ellipsoid(2, {0.07f, 0.07f, 0.07f}, {0.45f, 0.87f, 0}),  Ellipsoid(2, {0.1f, 0.035f, 0.15f}, {-0.13f, -0.04f, 0.04f}),
        Ellipsoid(2, {0.1f, 0.035f, 0.15f}, {0.13f, -0.04f, 0.04f}),
    };
    std::vector<const IndexedMesh*> body = {&parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5]};
    std::vector<const IndexedMesh*> ends = {&parts[6], &parts[7], &parts[8], &parts[9], &parts[10]};
    std::vector<const IndexedMesh*> all = body;
    all.insert(all.end(), ends.begin(), ends.end());
    out.push_back(std::make_unique<Shape>(Shape{"figure", Flatten({body, ends}), ToSurfaceMesh(all)}));
    return out;
  }();
  return shapes;
}

Shape& ShapeAt(int64_t i) { return *Shapes()[static_cast<size_t>(i)]; }

// Through the middle of the mesh, tilted: every shape is cut roughly in half.
Plane CutPlane(const Shape& s) {
  Bounds b;
  b.SetMinMax(s.flat.vertices[0], s.flat.vertices[0]);
  for (const Vector3& v : s.flat.vertices) b.Encapsulate(v);
  return Plane(Normalize(Vector3(0.3f, 1, 0.2f)), b.center + Vector3(0.01f, 0.02f, 0));
}

// --- the three ways, each once ---

struct Pieces {
  CutMesh positive, rest;
};

void CutOnce(const Shape& s, const Plane& plane, Pieces& out) {
  out.positive.Clear();
  out.rest.Clear();
  CutByPlane(s.flat.AsSource(), plane, &out.positive, &out.rest);
}

void CgalOnce(const Shape& s, const Plane& plane, SurfaceMesh& a, SurfaceMesh& b) {
  a = s.surface;
  b = s.surface;
  const Kernel::Plane_3 p(plane.normal.x, plane.normal.y, plane.normal.z, plane.distance);
  PMP::clip(a, p, CGAL::parameters::clip_volume(true));
  PMP::clip(b, p.opposite(), CGAL::parameters::clip_volume(true));
}

void CopyOnce(const Shape& s, FlatMesh& into) {
  into.vertices.assign(s.flat.vertices.begin(), s.flat.vertices.end());
  into.normals.assign(s.flat.normals.begin(), s.flat.normals.end());
  into.uv.assign(s.flat.uv.begin(), s.flat.uv.end());
  into.colors.assign(s.flat.colors.begin(), s.flat.colors.end());
  into.submeshes.resize(s.flat.submeshes.size());
  for (size_t i = 0; i < s.flat.submeshes.size(); ++i)
    into.submeshes[i].assign(s.flat.submeshes[i].begin(), s.flat.submeshes[i].end());
}

void ShapeArgs(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < 4; ++i) b->Arg(i);
}

void PlaneCut(benchmark::State& state) {
  Shape& s = ShapeAt(state.range(0));
  const Plane plane = CutPlane(s);
  Pieces pieces;
  CutOnce(s, plane, pieces);  // the storage is warm from here on
  for (auto _ : state) {
    CutOnce(s, plane, pieces);
    benchmark::DoNotOptimize(pieces.positive.vertices.data());
  }
  state.SetLabel(s.name);
}
BENCHMARK(PlaneCut)->Apply(ShapeArgs)->Unit(benchmark::kMicrosecond);

void CgalClip(benchmark::State& state) {
  Shape& s = ShapeAt(state.range(0));
  const Plane plane = CutPlane(s);
  SurfaceMesh a, b;
  for (auto _ : state) {
    CgalOnce(s, plane, a, b);
    benchmark::DoNotOptimize(a.number_of_faces());
  }
  state.SetLabel(s.name);
}
BENCHMARK(CgalClip)->Apply(ShapeArgs)->Unit(benchmark::kMicrosecond);

void Copy(benchmark::State& state) {
  Shape& s = ShapeAt(state.range(0));
  FlatMesh into;
  CopyOnce(s, into);
  for (auto _ : state) {
    CopyOnce(s, into);
    benchmark::DoNotOptimize(into.vertices.data());
  }
  state.SetLabel(s.name);
}
BENCHMARK(Copy)->Apply(ShapeArgs)->Unit(benchmark::kMicrosecond);

// --- the whole cut in a world ---

std::unique_ptr<World> NewWorld(uint64_t seed = 1) {
  WorldOptions o;
  o.quiet = true;
  o.seed = seed;
  return std::make_unique<World>(o);
}

MeshCutting* MakeFigure(World& w, const std::shared_ptr<Mesh>& mesh, int cascades, Vector3 at = {0, 1, 0}) {
  GameObject* go = w.CreateObject("Figure");
  go->transform().SetPosition(at);
  go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  go->AddComponent<MeshRenderer>()->SetSharedMaterials(
      {std::make_shared<Material>("Lit"), std::make_shared<Material>("Lit")});
  auto* cut = go->AddComponent<MeshCutting>();
  cut->CutCascades = cascades;
  cut->ExplodeForce = 150;
  return cut;
}

std::shared_ptr<Mesh> FigureMesh() {
  static const std::shared_ptr<Mesh> mesh = ShapeAt(3).flat.ToMesh();
  return mesh;
}

void DestroyMesh(benchmark::State& state) {
  const int cascades = static_cast<int>(state.range(0));
  const bool withStep = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = NewWorld();
    MeshCutting* cut = MakeFigure(*world, FigureMesh(), cascades);
    world->Frame(0.02);
    state.ResumeTiming();
    cut->DestroyMesh();
    if (withStep) world->Frame(0.02);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.SetLabel(withStep ? "figure, +step" : "figure");
}
BENCHMARK(DestroyMesh)->Args({1, 0})->Args({2, 0})->Args({2, 1})->Unit(benchmark::kMillisecond);

// The game at its first checkpoint: the level laid, Play pressed, the enemies spawned.
struct Game {
  PreferencesStore prefs;
  std::unique_ptr<World> world = NewWorld();
  Game() {
    world->SetService<PreferencesStore>(&prefs);
    world->resources().SetDataDirectories({DEFLECT_BUILTIN_DATA_DIR});
    world->SetSceneBuilder(&content::BuildGameScene);
    world->LoadScene();
    world->Frame(0.02);
    if (GameObject* play = world->Find("PlayButton")) play->GetComponent<Button>()->onClick.Invoke();
    for (int i = 0; i < 100; ++i) world->Frame(0.02);
  }
  PhysicsWorld& physics() { return world->System<PhysicsWorld>(); }
};

// Three cuts in front of the player, CutCascades as authored: "Runner" doubles in two,
// "SaberBoss" doubles in four; "Figure" is the benchmark's 10,000-triangle figure in four.
// fullHulls gives the pieces colliders over all their vertices, for comparison.
void CutThree(World& world, const char* kind, bool fullHulls = false) {
  std::vector<MeshCutting*> cuts;
  for (int i = 0; i < 3; ++i) {
    const Vector3 at(-1.5f + 1.5f * static_cast<float>(i), 0, 6);
    if (std::strcmp(kind, "Figure") == 0) {
      cuts.push_back(MakeFigure(world, FigureMesh(), 2, at));
      continue;
    }
    GameObject* figure = world.Instantiate(kind, at, quat::identity);
    // The double hangs under the figure, which may sit turned about under the root.
    GameObject& body = figure->transform().FindDeep(content::kSlicedDoubleName)->gameObject();
    body.transform().SetParent(nullptr);
    body.SetActive(true);
    Destroy(figure);
    cuts.push_back(body.GetComponent<MeshCutting>());
  }
  for (MeshCutting* c : cuts) c->DestroyMesh();
  if (fullHulls)
    for (MeshCollider* c : world.FindObjectsOfType<MeshCollider>())
      c->SetSharedMesh(c->GetComponent<MeshFilter>()->sharedMesh());
  world.Frame(0.02);  // the cut objects go, the pieces' hulls are built
}

// One game a run: 60 steps, the first 1.2 s of the pieces falling and landing.
void PhysicsStep(benchmark::State& state) {
  const char* kinds[] = {nullptr, "Runner", "SaberBoss", "Figure", "Figure"};
  const char* kind = kinds[state.range(0)];
  const bool fullHulls = state.range(0) == 4;
  Game game;
  if (kind) CutThree(*game.world, kind, fullHulls);
  for (auto _ : state) game.physics().OnPhysicsStep(0.02f);
  state.SetLabel(kind ? std::string("three cut ") + kind + (fullHulls ? ", hulls of every vertex" : "")
                      : "first checkpoint");
}
BENCHMARK(PhysicsStep)->DenseRange(0, 4)->Iterations(60)->Unit(benchmark::kMicrosecond);

// --- side by side ---



// Median seconds per call of f over rounds of `calls` calls each.
template <class F>
double PerCall(int rounds, int calls, F&& f) {
  std::vector<double> t;
  for (int r = 0; r < rounds; ++r) {
    const double t0 = bench::ThreadSeconds();
    for (int i = 0; i < calls; ++i) f();
    t.push_back((bench::ThreadSeconds() - t0) / calls);
  }
  return bench::Median(t);
}

void Compare(int rounds) {
  std::printf("\none plane, both sides (median of %d rounds, thread CPU time):\n", rounds);
  std::printf("  %-12s %9s %9s %11s %9s %11s %13s\n", "mesh", "faces", "ours us", "CGAL us", "copy us", "CGAL/ours",
              "ours/copy");
  for (size_t i = 0; i < Shapes().size(); ++i) {
    const Shape& s = *Shapes()[i];
    const Plane plane = CutPlane(s);
    Pieces pieces;
    FlatMesh copy;
    SurfaceMesh a, b;
    CutOnce(s, plane, pieces);
    CopyOnce(s, copy);
    const int calls = s.flat.triangles() > 10000 ? 20 : 100;
    const double ours = PerCall(rounds, calls, [&] { CutOnce(s, plane, pieces); });
    const double floor = PerCall(rounds, calls, [&] { CopyOnce(s, copy); });
    const double cgal = PerCall(std::max(3, rounds / 3), 2, [&] { CgalOnce(s, plane, a, b); });
    std::printf("  %-12s %9zu %9.1f %11.1f %9.1f %10.0fx %12.2fx\n", s.name, s.flat.triangles(), ours * 1e6,
                cgal * 1e6, floor * 1e6, cgal / ours, ours / floor);
  }
  std::printf("  goals on sphere5120: CGAL/ours >= 200, ours/copy <= 10\n");

  std::printf("\nDestroyMesh of the figure (%zu triangles, 2 submeshes), median ms:\n", ShapeAt(3).flat.triangles());
  for (int cascades : {1, 2}) {
    std::vector<double> cut, withStep;
    for (int r = 0; r < rounds; ++r) {
      auto world = NewWorld(1);
      MeshCutting* m = MakeFigure(*world, FigureMesh(), cascades);
      world->Frame(0.02);
      const double t0 = bench::ThreadSeconds();
      m->DestroyMesh();
      const double t1 = bench::ThreadSeconds();
      world->Frame(0.02);
      const double t2 = bench::ThreadSeconds();
      cut.push_back((t1 - t0) * 1e3);
      withStep.push_back((t2 - t0) * 1e3);
    }
    std::printf("  CutCascades %d: %.3f ms, with the next frame (hulls built, one step) %.3f ms\n", cascades,
                bench::Median(cut), bench::Median(withStep));
  }
  std::printf("  goal: CutCascades 2 <= 2 ms\n");

  std::printf("\nthe game at its first checkpoint, median of %d rounds, us: frame (one physics step) "
              "and physics step alone, without and with the pieces of three cuts falling (first 1.2 s):\n",
              rounds);
  for (const char* kind : {"Runner", "SaberBoss", "Figure"}) {
    std::vector<double> frame[2], step[2], ratio;
    for (int r = 0; r < rounds; ++r) {
      for (int cut = 0; cut < 2; ++cut) {
        Game game;
        if (cut) CutThree(*game.world, kind);
        double t0 = bench::ThreadSeconds();
        for (int f = 0; f < 60; ++f) game.world->Frame(0.02);
        frame[cut].push_back((bench::ThreadSeconds() - t0) / 60 * 1e6);
        Game again;
        if (cut) CutThree(*again.world, kind);
        t0 = bench::ThreadSeconds();
        for (int f = 0; f < 60; ++f) again.physics().OnPhysicsStep(0.02f);
        step[cut].push_back((bench::ThreadSeconds() - t0) / 60 * 1e6);
      }
      ratio.push_back(frame[1].back() / frame[0].back());
    }
    std::printf("  %-9s pieces %2d: frame %.1f -> %.1f (x%.2f, goal <= 1.5); physics step %.1f -> %.1f\n", kind,
                std::strcmp(kind, "Runner") == 0 ? 6 : 12, bench::Median(frame[0]), bench::Median(frame[1]), bench::Median(ratio),
                bench::Median(step[0]), bench::Median(step[1]));
  }
}

}  // namespace

// --rounds=N sets the side-by-side comparison's rounds (0 skips it); other flags go to Google
// Benchmark (--benchmark_filter=none runs only the comparison).
int main(int argc, char** argv) {
  const int rounds = bench::TakeRounds(argc, argv, 15);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (rounds > 0) Compare(rounds);
  benchmark::Shutdown();
  return 0;
}
