/*
 * Runs navigation end to end in a test world: static boxes are built into a Detour mesh, an agent
 * is given a destination, time is stepped, and the agent's position is compared with coordinates
 * worked out by hand. The usual order is floor, build, agent, destination, then time; what a test
 * changes after that shows how agents cope with rebuilds, obstacles and a game that moves or turns
 * them. Later tests feed the build bad or oversized geometry, compare repeated builds byte by
 * byte, and swap Detour's allocator so that setting up the mesh fails at a chosen point.
 */
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/MeshFilter.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Unit cube mesh centred on the origin, faces clockwise seen from outside.
std::shared_ptr<Mesh> UnitCube() {
  // Built on the first call and then shared by the boxes of every test. One mesh is enough because
  // MakeBox sets the size through the object's scale.
  static std::shared_ptr<Mesh> cube = [] {
    NavMeshGeometry g;
    g.AddBox(vec3::zero, vec3::one, Matrix4x4(1.0f));
    return g.ToMesh();
  }();
  return cube;
}

// A box of the given centre and size, drawn by a MeshFilter; static unless told otherwise.
GameObject* MakeBox(World& w, const Vector3& center, const Vector3& size, bool isStatic = true) {
  GameObject* go = w.CreateObject("box");
  // The static flag decides whether a build takes the box in: NoMeshTest passes false here and
  // gets an empty mesh from the same floor.
  go->SetStatic(isStatic);
  go->transform().SetPosition(center);
  go->transform().SetLocalScale(size);
  go->AddComponent<MeshFilter>()->SetSharedMesh(UnitCube());
  return go;
}

// A floor whose top face is at y = 0.
GameObject* MakeFloor(World& w, float cx, float cz, float sx, float sz) {
  // The box is 1 high and centred at -0.5, so it fills y -1..0. Tests rely on this when they
  // expect heights near zero on the mesh.
  return MakeBox(w, {cx, -0.5f, cz}, {sx, 1.0f, sz});
}

NavMeshAgent* MakeAgent(World& w, const Vector3& at) {
  GameObject* go = w.CreateObject("agent");
  // The position is set before the component is added, so the agent starts out at the given point.
  // Placing it afterwards would count as the game moving the agent.
  go->transform().SetPosition(at);
  return go->AddComponent<NavMeshAgent>();
}

NavMeshSurface* MakeSurface(World& w) { return w.CreateObject("surface")->AddComponent<NavMeshSurface>(); }

// Distance over the ground, ignoring y. The mesh may lie slightly off the floor's true height, and
// that error should not count against how near an agent came.
float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct StopCase {
  float stoppingDistance;
};

class StoppingTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppingTest, RoutesAroundStaticBoxAndStopsWithinStoppingDistance) {
  test::TestWorld tw;
  MakeFloor(tw.world(), 0, 0, 30, 30);
  // The box fills x -5..5 and z -0.5..0.5, while the floor reaches x -15..15, so there is room to
  // pass at either end.
  MakeBox(tw.world(), {0, 1, 0}, {10, 2, 1});  // wall across the straight line
  ASSERT_TRUE(MakeSurface(tw.world())->BuildNavMesh());
  NavMeshAgent* agent = MakeAgent(tw.world(), {0, 0, -6});
  agent->stoppingDistance = GetParam().stoppingDistance;
  agent->angularSpeed = 800;
  const Vector3 goal{0, 0, 6};
  ASSERT_TRUE(agent->SetDestination(goal));
  tw.Step(3);
  // The straight line is 12 units long. The shortest way round an end of the wall is about 7.43 to
  // the corner (5, -0.5), 1 along the end and 7.43 on to the goal, 15.9 in all, so a value above
  // 14 can only be a detour.
  EXPECT_GT(agent->remainingDistance(), 14.0f) << "the path goes round the wall, not through it";

  bool faced = false;
  // Up to 15 seconds at 60 frames a second. The position is checked after every frame, since a
  // look at the end point alone would not show which way the agent went.
  for (int frame = 0; frame < 60 * 15; ++frame) {
    tw.Step();
    const Vector3 p = agent->transform().position();
    // These bounds are the wall's own footprint, tested against the agent's centre. The assertion
    // ends the test at the first bad frame instead of repeating the failure for the rest of the
    // walk.
    ASSERT_FALSE(std::abs(p.x) < 5.0f && std::abs(p.z) < 0.5f) << "walked through the wall at " << p.x << "," << p.z;
    const Vector3 v = agent->velocity();
    // One good frame is enough, as the flag is never cleared. Slow frames are skipped because the
    // direction of a velocity near zero means little; a dot product of 0.95 allows about 18
    // degrees between heading and motion.
    if (Magnitude(v) > 1.0f && Dot(agent->transform().forward(), Normalize(v)) > 0.95f) faced = true;
  }
  EXPECT_TRUE(faced) << "the heading turns toward the motion";
  const Vector3 end = agent->transform().position();
  EXPECT_LE(Flat(end, goal), GetParam().stoppingDistance + 0.05f);
  // Together with the line above this makes a band: for a stopping distance of 2 the agent must
  // end 1.7 to 2.05 units from the goal. For 0 the lower bound is -0.3 and holds for any distance.
  EXPECT_GE(Flat(end, goal), GetParam().stoppingDistance - 0.3f) << "stopped at, not past, the stopping distance";
  EXPECT_LT(Magnitude(agent->velocity()), 1e-3f);
  EXPECT_NEAR(end.y, 0.0f, 0.15f);
  // Another second with the destination still set, to catch an agent that creeps or jitters after
  // arriving.
  tw.RunFor(1.0f);
  EXPECT_LT(Distance(agent->transform().position(), end), 1e-3f) << "it stays stopped";
}

INSTANTIATE_TEST_SUITE_P(Distances, StoppingTest, ::testing::Values(StopCase{0.0f}, StopCase{0.5f}, StopCase{2.0f}));

TEST(Navigation, RebuildAfterLayingATileLetsTheAgentWalkOntoIt) {
  test::TestWorld tw;
  MakeFloor(tw.world(), 0, 0, 30, 30);
  NavMeshSurface* surface = MakeSurface(tw.world());
  ASSERT_TRUE(surface->BuildNavMesh());
  NavMeshAgent* agent = MakeAgent(tw.world(), {0, 0, 0});
  agent->speed = 6;
  agent->SetDestination({0, 0, 40});  // beyond the edge of the only tile
  // At speed 6 this is time for 36 units, far more than the 15 to the edge, so the agent has come
  // to rest there when its position is read.
  tw.RunFor(6.0f);
  const float edge = agent->transform().position().z;
  EXPECT_GT(edge, 14.0f);
  EXPECT_LT(edge, 15.0f);

  // The new floor meets the old one at z = 15 without a gap, so the rebuilt mesh can carry a path
  // across the seam.
  MakeFloor(tw.world(), 0, 30, 30, 30);  // the next tile, z 15..45
  ASSERT_TRUE(surface->BuildNavMesh());
  EXPECT_TRUE(agent->isOnNavMesh()) << "the rebuild keeps the agent";
  EXPECT_NEAR(agent->transform().position().z, edge, 0.3f) << "re-placed where it stood";
  // No new SetDestination: the agent must have kept the point first asked for, not the edge point
  // it was able to reach. About 25 units remain, and 6 seconds at speed 6 cover 36.
  tw.RunFor(6.0f);
  EXPECT_LT(Flat(agent->transform().position(), {0, 0, 40}), 0.1f);
}

struct OffMeshCase {
  const char* name;
  Vector3 destination;
  Vector3 expected;  // where the agent ends up
  float tolerance;
};

class OffMeshTest : public ::testing::TestWithParam<OffMeshCase> {};

TEST_P(OffMeshTest, DestinationOffTheMeshGoesToTheNearestPoint) {
  test::TestWorld tw;
  MakeFloor(tw.world(), 0, 0, 30, 30);
  ASSERT_TRUE(MakeSurface(tw.world())->BuildNavMesh());
  NavMeshAgent* agent = MakeAgent(tw.world(), {0, 0, 0});
  agent->speed = 8;
  // A destination off the mesh is still accepted, as long as the agent itself stands on the mesh.
  // NoMeshTest covers the refusal.
  EXPECT_TRUE(agent->SetDestination(GetParam().destination));
  // Time for 64 units at speed 8. The farthest expected point, the corner, is about 20.6 away, so
  // the agent should be at rest when measured.
  tw.RunFor(8.0f);
  EXPECT_LT(Flat(agent->transform().position(), GetParam().expected), GetParam().tolerance)
      << "ended at " << agent->transform().position().x << "," << agent->transform().position().z;
}

// The edge is 15 units out; the mesh stops an agent radius (0.4) short of it and its
// corners are cut by about as much again.
INSTANTIATE_TEST_SUITE_P(Cases, OffMeshTest,
                         ::testing::Values(OffMeshCase{"PastAnEdge", {0, 0, 40}, {0, 0, 14.6f}, 0.3f},
                                           OffMeshCase{"PastACorner", {40, 0, -40}, {14.6f, 0, -14.6f}, 1.0f},
                                           OffMeshCase{"HighAbove", {5, 10, 3}, {5, 0, 3}, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Disable switches the obstacle component off where it stands. MoveAway leaves it on and moves its
// object, so the carved hole has to follow the transform.
enum class Reopen { Disable, MoveAway };
struct ObstacleCase {
  const char* name;
  NavMeshObstacle::Shape shape;
  Reopen reopen;
};

class ObstacleTest : public ::testing::TestWithParam<ObstacleCase> {};

TEST_P(ObstacleTest, ObstacleAcrossACorridorBlocksItUntilRemoved) {
  test::TestWorld tw;
  MakeFloor(tw.world(), 0, 0, 4, 30);  // corridor x -2..2, z -15..15
  // Built before the obstacle exists and not built again, so both the blocking and the reopening
  // must come from carving the finished mesh.
  ASSERT_TRUE(MakeSurface(tw.world())->BuildNavMesh());
  GameObject* block = tw->CreateObject("block");
  block->transform().SetPosition({0, 0.5f, 0});
  auto* obstacle = block->AddComponent<NavMeshObstacle>();
  obstacle->shape = GetParam().shape;
  // Dimensions for both shapes are set, whichever one the case uses. The box spans x -3..3 and the
  // cylinder has radius 3, so either covers the corridor's 4 units of width with no gap at the
  // sides.
  obstacle->size = {6, 1, 1};
  obstacle->radius = 3;
  obstacle->height = 1;
  NavMeshAgent* agent = MakeAgent(tw.world(), {0, 0, -10});
  agent->speed = 6;
  const Vector3 goal{0, 0, 10};
  agent->SetDestination(goal);
  tw.RunFor(6.0f);
  EXPECT_TRUE(obstacle->carving());
  EXPECT_LT(agent->transform().position().z, -0.5f) << "the carved corridor is closed";
  // The lower bound has to suit both shapes. The box's near face is at z = -0.5, but the cylinder
  // reaches to z = -3 on the centre line, and the agent's radius keeps it a little further back
  // still.
  EXPECT_GT(agent->transform().position().z, -5.0f) << "it walks as far as it can";

  if (GetParam().reopen == Reopen::Disable)
    obstacle->SetEnabled(false);
  else
    block->transform().SetPosition({20, 0.5f, 0});
  // The destination is not given again, so the agent must notice by itself that the corridor has
  // opened and carry on to the goal.
  tw.RunFor(6.0f);
  EXPECT_LT(Flat(agent->transform().position(), goal), 0.1f) << "the way is open again";
}

INSTANTIATE_TEST_SUITE_P(Cases, ObstacleTest,
                         ::testing::Values(ObstacleCase{"BoxDisabled", NavMeshObstacle::Shape::Box, Reopen::Disable},
                                           ObstacleCase{"CylinderDisabled", NavMeshObstacle::Shape::Cylinder,
                                                        Reopen::Disable},
                                           ObstacleCase{"BoxMovedAway", NavMeshObstacle::Shape::Box, Reopen::MoveAway}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Navigation, DisabledAgentLeavesTheTransformToTheGame) {
  test::TestWorld tw;
  MakeFloor(tw.world(), 0, 0, 30, 30);
  ASSERT_TRUE(MakeSurface(tw.world())->BuildNavMesh());
  NavMeshAgent* agent = MakeAgent(tw.world(), {0, 0, -10});
  agent->SetDestination({0, 0, 10});
  tw.RunFor(1.0f);

  agent->SetEnabled(false);
  // Checked with no step in between: disabling takes the agent off the mesh at once.
  EXPECT_FALSE(agent->isOnNavMesh());
  const Vector3 held{3, 4, 3};  // in the air, as a thrown or grabbed figure would be
  agent->transform().SetPosition(held);
  tw.RunFor(1.0f);
  // Compared exactly, because a disabled agent must not write the transform at all, not even to
  // snap it by a small amount.
  EXPECT_EQ(agent->transform().position(), held);
  EXPECT_EQ(agent->velocity(), vec3::zero);

  agent->transform().SetPosition({3, 0.5f, 3});
  agent->SetEnabled(true);
  // Enabling finds the mesh again within the call itself. The object was put at y = 0.5, close
  // enough to the floor for a nearest point to be found.
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_LT(Distance(agent->transform().position(), {3, 0, 3}), 0.15f) << "re-placed at the nearest mesh point";
  tw.RunFor(6.0f);
  EXPECT_LT(Flat(agent->transform().position(), {0, 0, 10}), 0.1f) << "the destination survives the disable";
}

TEST(Navigation, GameWritingAnEnabledAgentsTransformTeleportsIt) {
  test::TestWorld tw;
  MakeFloor(tw.world(), 0, 0, 30, 30);
  ASSERT_TRUE(MakeSurface(tw.world())->BuildNavMesh());
  NavMeshAgent* agent = MakeAgent(tw.world(), {-10, 0, 0});
  agent->SetDestination({10, 0, 0});
  // Half a second is enough to have the agent under way, so the write below interrupts a walk in
  // progress.
  tw.RunFor(0.5f);
  agent->transform().SetPosition({9, 0, 5});
  tw.Step();
  // The slack of 0.2 leaves room for the distance the agent walks during this one step after being
  // re-placed.
  EXPECT_LT(Flat(agent->transform().position(), {9, 0, 5}), 0.2f);
  // From (9, 0, 5) the goal is about 5.1 units away. The destination is not set again, so the path
  // must be planned afresh from the new place.
  tw.RunFor(3.0f);
  EXPECT_LT(Flat(agent->transform().position(), {10, 0, 0}), 0.1f);
}

// A figure that turns itself every step (to face its target) walks at the agent's speed: only a
// move of its position re-places it.
TEST(Navigation, GameTurningAnEnabledAgentKeepsItWalking) {
  test::TestWorld tw;
  MakeFloor(tw.world(), 0, 0, 30, 30);
  ASSERT_TRUE(MakeSurface(tw.world())->BuildNavMesh());
  NavMeshAgent* agent = MakeAgent(tw.world(), {0, 0, -10});
  agent->speed = 3;
  // The agent does no turning of its own, so the rotation read at the end can be compared with the
  // one the loop wrote.
  agent->angularSpeed = 0;
  agent->SetDestination({0, 0, 10});
  float turn = 0;
  for (int i = 0; i < 120; ++i) {  // 2 s
    agent->transform().SetRotation(Euler(0, turn += 3, 0));
    tw.Step();
  }
  // The bound works out to z = -5.2: 80 percent of the 6 units that speed 3 covers in 2 seconds,
  // which leaves room for speeding up at the start. An agent re-placed on every step would fall
  // short of it.
  EXPECT_GT(agent->transform().position().z, -10 + 3 * 2 * 0.8f) << "close to 6 units in 2 s, not held back";
  EXPECT_LT(Angle(agent->transform().rotation(), Euler(0, turn, 0)), 0.01f) << "the game's turn is kept";
}

// A dynamic body on the agent writes back, at every physics step, the pose the agent gave it
// (here written by hand): no move, so the agent walks at its speed from its first placing on.
TEST(Navigation, AnAgentWhosePoseIsWrittenBackEveryStepWalksAtItsSpeed) {
  test::TestWorld tw;
  MakeFloor(tw.world(), 0, 0, 30, 30);
  ASSERT_TRUE(MakeSurface(tw.world())->BuildNavMesh());
  NavMeshAgent* agent = MakeAgent(tw.world(), {0, 0, -10});
  agent->speed = 3;
  agent->SetDestination({0, 0, 10});
  for (int i = 0; i < 120; ++i) {  // 2 s
    // The setter runs on every frame but the value stays the same. A check for whether the
    // transform was written, in place of whether the position differs, would take this for a
    // teleport each time.
    agent->transform().SetPosition(agent->transform().position());
    tw.Step();
  }
  EXPECT_GT(agent->transform().position().z, -10 + 3 * 2 * 0.8f) << "close to 6 units in 2 s, not held back";
}

struct NoMeshCase {
  const char* name;
  bool staticFloor;
  Vector3 agentAt;
};

class NoMeshTest : public ::testing::TestWithParam<NoMeshCase> {};

TEST_P(NoMeshTest, AgentWithNoMeshUnderItStandsStill) {
  test::TestWorld tw;
  // Both cases lay the same floor and differ only in the static flag, so an empty mesh can be put
  // down to the flag and not to the shape.
  MakeBox(tw.world(), {0, -0.5f, 0}, {30, 1, 30}, GetParam().staticFloor);
  const bool built = MakeSurface(tw.world())->BuildNavMesh();
  EXPECT_EQ(built, GetParam().staticFloor);
  EXPECT_EQ(tw.Logged("navigation: No static geometry to build the navigation mesh from; the mesh is empty"),
            !GetParam().staticFloor);
  NavMeshAgent* agent = MakeAgent(tw.world(), GetParam().agentAt);
  // The destination is a point on the floor in both cases, so in the far case the refusal comes
  // from where the agent stands, 85 units past the edge.
  EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
  tw.RunFor(2.0f);
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_EQ(agent->transform().position(), GetParam().agentAt);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoMeshTest,
                         ::testing::Values(NoMeshCase{"NothingStatic", false, {5, 0, 5}},
                                           NoMeshCase{"FarFromTheMesh", true, {100, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Navigation, SourceProvidersAddGeometryOfTheirOwn) {
  test::TestWorld tw;
  GameObject* marker = tw->CreateObject("pad");  // static, but with no mesh of its own
  marker->SetStatic(true);
  auto& nav = tw->System<NavigationSystem>();
  // The provider is handed scene objects one by one and must pick out its own; without the name
  // test it would add a pad for other objects too. The box is given in local space, and the matrix
  // puts it where the object is.
  const int handle = nav.AddSourceProvider([](const GameObject& obj, NavMeshGeometry& out) {
    if (obj.name() == "pad") out.AddBox({0, -0.5f, 0}, {10, 1, 10}, obj.transform().localToWorldMatrix());
  });
  ASSERT_TRUE(MakeSurface(tw.world())->BuildNavMesh());
  Vector3 hit;
  // The query point is 0.3 above the pad's top at y = 0, within the reach of 0.5, and well inside
  // the pad's x and z range of -5..5.
  EXPECT_TRUE(nav.SamplePosition({2, 0.3f, 2}, 0.5f, &hit));
  EXPECT_NEAR(hit.y, 0.0f, 0.15f);
  nav.RemoveSourceProvider(handle);
  // The pad was the only source of geometry, so with the provider gone the build has nothing to
  // work from and reports failure.
  EXPECT_FALSE(MakeSurface(tw.world())->BuildNavMesh());
}

// Geometry no scene should make: a vertex far away or not a number, or bounds needing more
// tiles than a mesh holds. The build refuses it with one warning and leaves no mesh, and the
// next build of sane geometry works.
struct FarCase {
  const char* name;
  Vector3 vertex;
  const char* warned;  // part of the warning
};

class FarGeometryTest : public ::testing::TestWithParam<FarCase> {};

TEST_P(FarGeometryTest, IsRefusedWithOneWarningAndTheNextBuildWorks) {
  test::TestWorld tw;
  // Good ground is present as well, so a refusal is due to the one bad triangle and not to a lack
  // of geometry.
  MakeFloor(tw.world(), 0, 0, 30, 30);
  GameObject* marker = tw->CreateObject("far");
  marker->SetStatic(true);
  auto& nav = tw->System<NavigationSystem>();
  const Vector3 at = GetParam().vertex;
  const int far = nav.AddSourceProvider([at](const GameObject& obj, NavMeshGeometry& out) {
    // Near 1e9 neighbouring floats are 64 apart, so adding 1 to that coordinate changes nothing
    // and the triangle collapses. The build must still report the vertex and not quietly drop the
    // triangle.
    if (obj.name() == "far") out.AddTriangle(at, at + Vector3(0, 0, 1), at + Vector3(1, 0, 0));
  });
  NavMeshSurface* surface = MakeSurface(tw.world());
  EXPECT_FALSE(surface->BuildNavMesh());
  EXPECT_FALSE(nav.hasNavMesh());
  const std::vector<std::string> lines = tw.LogLines();
  // Stops the test unless there is exactly one line, since the checks below index into the list.
  ASSERT_EQ(lines.size(), 1u);
  // A reverse search limited to position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(lines[0].rfind("navigation: Navigation geometry ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(GetParam().warned), std::string::npos) << lines[0];
  EXPECT_FALSE(MakeAgent(tw.world(), {0, 0, 0})->isOnNavMesh());

  nav.RemoveSourceProvider(far);
  EXPECT_TRUE(surface->BuildNavMesh());
  tw.Step();
  // The agent made while there was no mesh has to find its place on the new one without any call
  // from the game.
  EXPECT_TRUE(tw->FindObjectOfType<NavMeshAgent>()->isOnNavMesh());
}

// The last case keeps both coordinates under the 100000 limit. It fails because the bounds run
// from the floor at -15 to 90000 along both x and z, which needs too many tiles.
INSTANTIATE_TEST_SUITE_P(
    Cases, FarGeometryTest,
    ::testing::Values(FarCase{"TenMillionOnX", {1e7f, 0, 0}, "(1e+07, 0, 0), beyond 100000 units"},
                      FarCase{"BillionOnZ", {0, 0, 1e9f}, "(0, 0, 1e+09)"},
                      FarCase{"OneE30Everywhere", {1e30f, 1e30f, 1e30f}, "(1e+30, 1e+30, 1e+30)"},
                      FarCase{"NotANumber", {NAN, 0, 0}, "(nan, 0, 0)"},
                      FarCase{"JustPastTheLimit", {100001, 0, 0}, "(100001, 0, 0)"},
                      FarCase{"TooManyTilesWithinRange", {90000, 0, 90000}, "tiles, more than 16384"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Navigation, TheTileLimitIsTheLargestGridThatBuilds) {
  test::TestWorld tw;
  const NavMeshBuildSettings s;
  const float tile = s.cellSize * static_cast<float>(s.tileSize);
  // Tries the limit itself and then one tile more, so an off-by-one error in either direction
  // shows.
  for (int tiles : {NavMeshBuilder::kMaxTiles, NavMeshBuilder::kMaxTiles + 1}) {
    SCOPED_TRACE(tiles);
    // Two unit boxes whose bounds span that many tiles along x (ten cells short of the last
    // tile's edge) and one along z.
    const float half = (static_cast<float>(tiles) * tile - 10 * s.cellSize) / 2 - 0.5f;
    NavMeshGeometry geo;
    // Each box reaches 0.5 beyond its centre, so the bounds are 2 * half + 1 wide, which is the
    // chosen number of tiles less ten cells. The ten cells keep rounding from pushing the width
    // into another tile.
    geo.AddBox({-half, 0, 0}, vec3::one, Matrix4x4(1.0f));
    geo.AddBox({half, 0, 0}, vec3::one, Matrix4x4(1.0f));
    NavMeshBuilder builder;
    const bool fits = tiles <= NavMeshBuilder::kMaxTiles;
    EXPECT_EQ(builder.Build(geo, s), fits);
    EXPECT_EQ(builder.navMesh() != nullptr, fits);
  }
  // Counts both rounds together: the build that fits logs nothing and the one that does not logs a
  // single line.
  EXPECT_EQ(tw.LogLines().size(), 1u);
}

// Worker threads share the tiles out differently on every build; the mesh must not show it.
TEST(Navigation, EveryBuildOfTheSameGeometryGivesTheSameMeshToTheByte) {
  test::TestWorld tw;
  NavMeshGeometry geo;
  geo.AddBox({0, -0.5f, 0}, {60, 1, 60}, Matrix4x4(1.0f));  // 7 x 7 tiles
  // Twelve boxes from x = -25 to 22.3, with z swinging between -10 and 10, so that tiles differ in
  // content and a mix-up in their order would change the bytes.
  for (int i = 0; i < 12; ++i)
    geo.AddBox({-25.0f + 4.3f * static_cast<float>(i), 0.5f, 10.0f * std::sin(static_cast<float>(i))}, {1.5f, 2, 3},
               Matrix4x4(1.0f));
  auto meshBytes = [&] {
    NavMeshBuilder builder;
    EXPECT_TRUE(builder.Build(geo, {}));
    const dtNavMesh& mesh = *builder.navMesh();
    std::vector<unsigned char> bytes;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
      const dtMeshTile* tile = mesh.getTile(i);
      // getMaxTiles gives the number of slots, not of tiles in use; a slot without a header holds
      // no tile.
      if (!tile || !tile->header) continue;
      // Copied out because the mesh belongs to the builder, which is gone when the lambda returns.
      // Tiles are appended in slot order, so a tile landing in another slot counts as a difference
      // too.
      bytes.insert(bytes.end(), tile->data, tile->data + tile->dataSize);
    }
    return bytes;
  };
  const std::vector<unsigned char> first = meshBytes();
  // Guards against an empty result, which would equal every other empty result. Each of the 49
  // tiles holds a header and more besides.
  EXPECT_GT(first.size(), 49u * sizeof(dtMeshHeader));
  for (int build = 0; build < 5; ++build) EXPECT_EQ(meshBytes(), first) << "build " << build;
}

// Detour allocations through a counter, the chosen one failing (out of memory).
std::atomic<int> g_detourAllocations{0};
// Counted from 1, since the counter is raised before the comparison; 0 therefore makes no
// allocation fail.
int g_failingAllocation = 0;
void* CountingAlloc(size_t size, dtAllocHint) {
  // The increment is atomic, so even if threads allocate at once just one call gets the chosen
  // number. Calls after it succeed again, which leaves a partly made set of objects to clean up.
  return ++g_detourAllocations == g_failingAllocation ? nullptr : std::malloc(size);
}
void PlainFree(void* p) { std::free(p); }

// The set-up makes eight Detour allocations: the tile cache, mesh and query objects, then the
// tile cache's obstacles, tiles and lookup, the mesh's tiles and lookup. Whichever fails, the
// half-made objects are freed safely (the sanitizers watch), no mesh is left and the next
// build works.
TEST(Navigation, AFailedSetUpIsCleanedUpAndTheNextBuildWorks) {
  for (int failing = 1; failing <= 8; ++failing) {
    SCOPED_TRACE(failing);
    test::TestWorld tw;
    MakeFloor(tw.world(), 0, 0, 30, 30);
    NavMeshSurface* surface = MakeSurface(tw.world());
    // Reset after the scene is made, just before the build, so the numbering starts with the
    // build's own allocations.
    g_detourAllocations = 0;
    g_failingAllocation = failing;
    dtAllocSetCustom(CountingAlloc, PlainFree);
    const bool built = surface->BuildNavMesh();
    // Passing null puts Detour's default functions back, so the second build below runs without a
    // forced failure. The defaults also use malloc and free, so a block from one pair can be
    // released by the other.
    dtAllocSetCustom(nullptr, nullptr);
    EXPECT_FALSE(built);
    EXPECT_FALSE(tw->System<NavigationSystem>().hasNavMesh());
    EXPECT_EQ(tw.LogLines(),
              std::vector<std::string>{"navigation: Could not set up the navigation mesh; the mesh is empty"});
    EXPECT_TRUE(surface->BuildNavMesh());
  }
}

}  // namespace
