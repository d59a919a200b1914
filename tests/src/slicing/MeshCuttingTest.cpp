/*
 * Cuts meshes through DestroyMesh and checks what it leaves behind: pieces with their own mesh,
 * materials, collider and rigidbody, and the events and warnings it records. Each cascade splits
 * the pieces of the one before, so their number doubles. The cut object lives until the frame ends
 * while its pieces are already in the world, which is why some checks run straight after the call
 * and others after a step. One test bypasses the random planes and compares single pieces with the
 * engine's own plane cut.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/geometry/HullPoints.h"
#include "engine/geometry/Mesh.h"
#include "engine/geometry/PlaneCut.h"
#include "engine/geometry/Primitives.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "src/slicing/MeshCutting.h"
#include "tests/support/TestWorld.h"

using namespace engine;

// Forwards to GenerateMesh for the tests. It stands at global scope because a struct inside the
// unnamed namespace would be a different type from a MeshCuttingTestAccess named elsewhere.
struct MeshCuttingTestAccess {
  static MeshCutting::PartMesh Generate(MeshCutting& m, const MeshCutting::PartMesh& source, const Plane& plane,
                                        bool left) {
    return m.GenerateMesh(source, plane, left);
  }
};

namespace {

// A sliceable object: its mesh in two submeshes with a material each.
MeshCutting* MakeCuttable(World& w, const char* name, std::shared_ptr<Mesh> mesh, Vector3 at = {0, 1, 0}) {
  GameObject* go = w.CreateObject(name);
  go->transform().SetPosition(at);
  // Starts out static so that a test can see DestroyMesh clear the flag.
  go->SetStatic(true);
  go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
  go->AddComponent<MeshRenderer>()->SetSharedMaterials(
      {std::make_shared<Material>("Lit"), std::make_shared<Material>("Unlit")});
  return go->AddComponent<MeshCutting>();
}

// A sphere whose upper half is submesh 1.
std::shared_ptr<Mesh> TwoPartSphere(float radius = 1) {
  auto mesh = CreateSphereMesh(radius, 2);
  std::vector<uint32_t> lower, upper;
  const auto& t = mesh->GetTriangles(0);
  for (size_t i = 0; i < t.size(); i += 3) {
    // The sign of the summed heights tells on which side of y = 0 the triangle's centre lies; a
    // sum of exactly zero goes to the lower half.
    auto& into = mesh->vertices()[t[i]].y + mesh->vertices()[t[i + 1]].y + mesh->vertices()[t[i + 2]].y > 0 ? upper : lower;
    into.insert(into.end(), {t[i], t[i + 1], t[i + 2]});
  }
  // Replaces the list that t refers to, so it may only happen once the loop has finished reading
  // it.
  mesh->SetTriangles(std::move(lower), 0);
  mesh->SetTriangles(std::move(upper), 1);
  return mesh;
}

// Pieces carry the name of the object they came from. The MeshCollider tells them apart, since
// MakeCuttable gives the uncut object none.
std::vector<GameObject*> Pieces(World& w, const std::string& name, bool includeInactive = false) {
  std::vector<GameObject*> out;
  for (GameObject* go : w.AllObjects())
    if (go->name() == name && go->GetComponent<MeshCollider>() && (includeInactive || go->activeSelf()))
      out.push_back(go);
  return out;
}

TEST(MeshCuttingTest, TwoCascadesMakeFourPhysicalPiecesThatGoAwayFourSecondsLater) {
  test::TestWorld tw;
  auto* cut = MakeCuttable(tw.world(), "Runner", TwoPartSphere());
  cut->CutCascades = 2;
  cut->ExplodeForce = 100;
  tw.Step();
  // The Ref turns false when its object is destroyed, so it can still be asked after the step,
  // when the plain pointer cut no longer may be used.
  Ref<GameObject> cutObject(&cut->gameObject());
  cut->DestroyMesh();
  EXPECT_FALSE(cutObject->isStatic());
  EXPECT_TRUE(cutObject);  // destroyed at the end of the frame
  tw.Step();
  EXPECT_FALSE(cutObject);

  const std::vector<GameObject*> pieces = Pieces(tw.world(), "Runner");
  ASSERT_EQ(pieces.size(), 4u);
  const auto cuts = tw.Events("cut");
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0]["object"], "Runner");
  EXPECT_EQ(cuts[0]["pieces"], 4);
  ASSERT_EQ(cuts[0]["triangles"].size(), 4u);
  EXPECT_TRUE(cuts[0]["wall"]["micros"].is_number_integer());
  for (size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(i);
    GameObject* p = pieces[i];
    const Mesh& mesh = *p->GetComponent<MeshFilter>()->sharedMesh();
    // Pairs piece i with count i, which holds only while the world lists the pieces in the order
    // in which the cut reported them.
    EXPECT_EQ(mesh.triangles().size() / 3, cuts[0]["triangles"][i].get<size_t>());
    EXPECT_EQ(p->GetComponent<MeshRenderer>()->sharedMaterials().size(), 2u);
    EXPECT_LE(p->GetComponent<MeshCollider>()->sharedMesh()->vertices().size(), static_cast<size_t>(kMaxHullPoints));
    EXPECT_NE(p->GetComponent<Rigidbody>(), nullptr);
  }
  // The two waits bracket the lifetime: after 3.9 s all four pieces are still active, and 0.2 s
  // more takes them past four seconds.
  tw.RunFor(3.9f);
  EXPECT_EQ(Pieces(tw.world(), "Runner").size(), 4u);
  tw.RunFor(0.2f);
  EXPECT_TRUE(Pieces(tw.world(), "Runner").empty());
  EXPECT_EQ(Pieces(tw.world(), "Runner", true).size(), 4u);  // deactivated, not destroyed
}

TEST(MeshCuttingTest, APlaneThatMissesGivesAFullAndAnEmptyPieceBothMadeAndPushed) {
  // A tiny box in a box grown by 0.25 a side: the random plane misses it for this seed.
  test::TestWorld tw(1.0 / 60.0, 7);
  auto* cut = MakeCuttable(tw.world(), "Crate", CreateBoxMesh({0.02f, 0.02f, 0.02f}), {0, 5, 0});
  cut->ExplodeForce = 50;
  tw.Step();
  cut->DestroyMesh();
  const Json counts = tw.Events("cut").at(0)["triangles"];
  ASSERT_EQ(counts.size(), 2u);
  // A box has six faces of two triangles each. A plane that misses cuts none of them and adds no
  // cap, so one side keeps all 12 and the other gets 0.
  EXPECT_EQ(counts[0].get<int>() + counts[1].get<int>(), 12);
  EXPECT_TRUE(counts[0] == 0 || counts[1] == 0) << counts.dump();
  tw.Step();
  const auto pieces = Pieces(tw.world(), "Crate");
  ASSERT_EQ(pieces.size(), 2u);
  for (GameObject* p : pieces) {
    // The empty piece has a collider component too, but one of kind None, as there are no points
    // to build a hull from.
    const bool empty = p->GetComponent<MeshFilter>()->sharedMesh()->empty();
    EXPECT_EQ(p->GetComponent<MeshCollider>()->kind(), empty ? ColliderKind::None : ColliderKind::ConvexMesh);
  }
}

TEST(MeshCuttingTest, PiecesArePushedAwayFromThePivotOrLeftToGravity) {
  for (float force : {0.0f, 400.0f}) {
    SCOPED_TRACE(force);
    test::TestWorld tw;
    auto* cut = MakeCuttable(tw.world(), "Boss", TwoPartSphere(), {0, 10, 0});
    cut->ExplodeForce = force;
    tw.Step();
    cut->DestroyMesh();
    tw.Step(3);
    for (GameObject* p : Pieces(tw.world(), "Boss")) {
      const Vector3 v = p->GetComponent<Rigidbody>()->velocity();
      // The piece keeps the mesh coordinates of the object it was cut from, so the centre of its
      // bounds is also its offset from the pivot, and that offset sets the direction and strength
      // of the push.
      const Vector3 centre = p->GetComponent<MeshFilter>()->sharedMesh()->bounds().center;
      if (force == 0) {
        EXPECT_NEAR(v.x, 0, 1e-4f);
        EXPECT_NEAR(v.z, 0, 1e-4f);
        EXPECT_LT(v.y, 0);
      } else {
        // One step of ExplodeForce x centre on a 1 kg body, then gravity.
        EXPECT_NEAR(v.x, centre.x * force * 0.02f, 0.05f);
        // For example, a centre 0.25 off the pivot gives 0.25 x 400 x 0.02 = 2 units a second. The
        // height is left out of the comparison because gravity changes it as well.
        EXPECT_NEAR(v.z, centre.z * force * 0.02f, 0.05f);
      }
    }
  }
}

TEST(MeshCuttingTest, ABoxIsDetachedAndRaisesTheCallbackBeforeItIsCutOtherObjectsRaiseNothing) {
  test::TestWorld tw;
  int raised = 0;
  const uint64_t handler = MeshCutting::BoxCutAction.Add([&raised] { ++raised; });
  GameObject* shooter = tw->CreateObject("ShooterOnBox");
  auto* box = MakeCuttable(tw.world(), "Box", CreateBoxMesh({2, 3, 2}));
  box->gameObject().SetTag("Box");
  box->transform().SetParent(&shooter->transform());
  auto* plain = MakeCuttable(tw.world(), "Crate", CreateBoxMesh({1, 1, 1}));
  plain->transform().SetParent(&shooter->transform());
  tw.Step();
  // No step is taken from here to the last check: a cut object is destroyed when its frame ends,
  // and both plain and box are read after their cuts.
  plain->DestroyMesh();
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(plain->transform().parent(), &shooter->transform());
  box->DestroyMesh();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(box->transform().parent(), nullptr);
  EXPECT_TRUE(tw.Logged("In Box MeshCutting"));
  ASSERT_EQ(tw.Events("boxcut").size(), 1u);
  EXPECT_EQ(tw.Events("boxcut")[0]["object"], "Box");
  // The action is static and the handler holds a reference to the local variable raised, so a
  // handler left behind could write to it after the test has returned.
  MeshCutting::BoxCutAction.RemoveHandler(handler);
}

TEST(MeshCuttingTest, TheSameSeedCutsTheSameWay) {
  // Each call builds a fresh world, so the seed is the one thing that differs between runs.
  auto cutOnce = [](uint64_t seed) {
    test::TestWorld tw(1.0 / 60.0, seed);
    auto* cut = MakeCuttable(tw.world(), "Runner", TwoPartSphere());
    cut->CutCascades = 2;
    tw.Step();
    cut->DestroyMesh();
    std::vector<Vector3> firstVertices;
    for (GameObject* p : Pieces(tw.world(), "Runner")) {
      const Mesh& m = *p->GetComponent<MeshFilter>()->sharedMesh();
      // A plane may miss and leave a piece without vertices, which has no first one to compare.
      if (!m.empty()) firstVertices.push_back(m.vertices()[0]);
    }
    return std::make_pair(tw.Events("cut")[0]["triangles"], firstVertices);
  };
  EXPECT_EQ(cutOnce(3), cutOnce(3));
  EXPECT_NE(cutOnce(3).first, cutOnce(4).first);
}

// The piece as the game builds it (lists, cap fan on the component) matches the engine's cut.
TEST(MeshCuttingTest, GeneratedPiecesMatchTheEngineCutAndKeepSubmeshNumbers) {
  test::TestWorld tw;
  auto mesh = TwoPartSphere();
  auto* cut = MakeCuttable(tw.world(), "Runner", mesh);
  MeshCutting::PartMesh source;
  source.Vertices = mesh->vertices();
  source.Normals = mesh->normals();
  source.UV = mesh->uv();
  source.Triangles = {mesh->GetTriangles(0), mesh->GetTriangles(1)};
  // The first plane is tilted and passes near the middle. The other two lie at 0.9 of the radius,
  // near the top and the bottom, so that one side is a thin cap and the other almost the whole
  // sphere.
  const Plane planes[] = {Plane(Vector3(0.3f, 1, 0.1f), {0, 0.2f, 0}), Plane({0, 1, 0}, {0, 0.9f, 0}),
                          Plane({0, 1, 0}, {0, -0.9f, 0})};
  for (const Plane& plane : planes) {
    for (bool left : {true, false}) {
      SCOPED_TRACE(testing::Message() << plane.distance << (left ? " left" : " right"));
      MeshCutting::PartMesh piece = MeshCuttingTestAccess::Generate(*cut, source, plane, left);
      CutMesh expected;
      // Only the side being compared gets an output; the left one comes first.
      CutByPlane({source.Vertices, source.Normals, source.UV, {}, source.Triangles}, plane,
                 left ? &expected : nullptr, left ? nullptr : &expected);
      // The comparison is exact and includes the order, so both cutters have to emit the same
      // vertices in the same sequence.
      EXPECT_EQ(piece.Vertices, expected.vertices);
      EXPECT_EQ(piece.Normals, expected.normals);
      EXPECT_EQ(piece.Triangles, expected.triangles);
      EXPECT_TRUE(piece._Verticies.empty());  // handed to the arrays
      EXPECT_TRUE(Equal(piece.Bounds.min(), expected.bounds().min()));
      // This holds even for the cap above y = 0.9, whose vertices are all far from the origin: the
      // bounds grow from the origin and not from the first vertex.
      EXPECT_TRUE(piece.Bounds.Contains({0, 0, 0}));
    }
  }
  // A piece that gets nothing from submesh 0 still numbers its triangles from submesh 1 as 1.
  MeshCutting::PartMesh top = MeshCuttingTestAccess::Generate(*cut, source, Plane({0, 1, 0}, {0, 0.5f, 0}), true);
  // Left is the side the normal points to, so this piece lies above y = 0.5. The count of two also
  // shows that the cap shares an existing list, and the checks below that it does not land in list
  // 0.
  ASSERT_EQ(top.Triangles.size(), 2u);
  EXPECT_TRUE(top.Triangles[0].empty());  // nothing from the lower half, still numbered
  EXPECT_FALSE(top.Triangles[1].empty());
}

TEST(MeshCuttingTest, BadInputIsCutWithoutCrashing) {
  test::TestWorld tw;
  // Too many cascades: clamped to six passes, one warning.
  auto* many = MakeCuttable(tw.world(), "Many", CreateBoxMesh({1, 1, 1}));
  many->CutCascades = 9;
  // A mesh with positions and triangles only: normals and UVs read as zero.
  auto bare = std::make_shared<Mesh>();
  bare->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}});
  // Four triangles over the four vertices form a closed tetrahedron.
  bare->SetTriangles({0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2}, 0);
  auto* plain = MakeCuttable(tw.world(), "Bare", bare);
  auto* empty = MakeCuttable(tw.world(), "Empty", std::make_shared<Mesh>());
  GameObject* meshless = tw->CreateObject("Meshless");
  auto* none = meshless->AddComponent<MeshCutting>();
  tw.Step();
  many->DestroyMesh();
  many->DestroyMesh();  // the same object cut again in its last frame: no second warning
  plain->DestroyMesh();
  empty->DestroyMesh();
  none->DestroyMesh();
  const auto cuts = tw.Events("cut");
  ASSERT_EQ(cuts.size(), 5u);
  // The events follow the order of the calls: 0 and 1 are "Many", 2 is "Bare", 3 is "Empty" and 4
  // is "Meshless". Six passes double one mesh into 2^6 = 64 pieces.
  EXPECT_EQ(cuts[0]["pieces"], 64);
  EXPECT_EQ(cuts[2]["pieces"], 2);
  // Nothing to cut still yields the usual two pieces, with no triangles in either.
  EXPECT_EQ(cuts[3]["triangles"], Json::array({0, 0}));
  EXPECT_EQ(cuts[4]["pieces"], 2);
  int warnings = 0;
  // Matching on the text keeps other warnings out of the count.
  for (const Json& e : tw.Events("log"))
    if (e.value("level", "") == "warning" && e["text"].get<std::string>().find("CutCascades 9") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(tw.Logged("slicing: Meshless has no mesh to cut; its pieces are empty"));
  // Lets the physics run for a few frames with the empty and the tiny pieces in the world.
  tw.Step(5);
  for (GameObject* p : Pieces(tw.world(), "Bare")) {
    const Mesh& m = *p->GetComponent<MeshFilter>()->sharedMesh();
    for (const Vector3& n : m.normals()) {
      // Zeros where the source had no normals; the caps get the plane's.
      EXPECT_TRUE(Equal(n, {0, 0, 0}) || std::abs(Magnitude(n) - 1) < 1e-4f);
    }
    // Every vertex needs a UV entry, including those the cut added, although the source had none.
    EXPECT_EQ(m.uv().size(), m.vertices().size());
  }
}

}  // namespace
