/*
 * Checks how a checkpoint lays out its enemies on a grid, when their deaths complete it, and how
 * the grid's fields are read from JSON. The spawning cases register the still-enemy templates,
 * place a checkpoint, call SpawnEnemies() and compare the names and positions found in the world,
 * in creation order. The death cases go on from there: they kill the spawned enemies one at a time
 * and watch the completion action and the counters. Templates have to be registered before
 * SpawnEnemies(), since a path without one ends the spawning early. The JSON cases need no world
 * and look at the result and the message of ReadFields().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/game/CheckPoint.h"
#include "tests/src/game/checkpoints/EnemyTemplates.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// What a spawn is judged by: the object's name, which the test templates set to their path, and
// its position.
struct Spawned {
  std::string path;
  Vector3 position;
  bool operator==(const Spawned& o) const { return path == o.path && Equal(position, o.position); }
};
// GoogleTest picks this operator up through argument-dependent lookup; without it a failed
// comparison would print raw bytes instead of names and coordinates.
std::ostream& operator<<(std::ostream& os, const Spawned& s) {
  return os << s.path << " (" << s.position.x << ", " << s.position.y << ", " << s.position.z << ")";
}

CheckPoint* MakeCheckPoint(test::TestWorld& tw, Vector3 at, GridData grid, CheckPoint::EnemyType type) {
  GameObject* go = tw->CreateObject("CheckPoint");
  go->transform().SetPosition(at);
  auto* cp = go->AddComponent<CheckPoint>();
  cp->gridData = grid;
  cp->type = type;
  return cp;
}

// Relies on creation order, so comparing the result with a list also checks the order in which the
// cells were filled.
std::vector<Spawned> SpawnedIn(test::TestWorld& tw) {
  std::vector<Spawned> out;
  for (StillEnemy* e : StillEnemiesInOrder(tw.world())) out.push_back({e->name(), e->transform().position()});
  return out;
}

GridData Grid(int size, int length, int width) {
  GridData g;
  g.GridSize = size;
  g.Length = length;
  g.Width = width;
  return g;
}
// Takes the grid by value and returns the changed copy, so calls can be nested and the grid shared
// by the cases stays plain. It sets flag and index together, because an index without its flag
// must have no effect.
GridData WithBox(GridData g, int index) {
  g.SpawnBoxEnemy = true;
  g.BoxEnemySpawnIndex = index;
  return g;
}
GridData WithRunner(GridData g, int index) {
  g.SpawnRunnerEnemy = true;
  g.RunnerEnemySpawnIndex = index;
  return g;
}

// The six cells of the 2 x 3 grid at (100, 0, 50), row by row, each holding a plain path.
std::vector<Spawned> SixCells(const char* path) {
  // The first cell lies GridSize beyond the checkpoint on x and z, and each further row or column
  // is 2 units less: x is 100 + 4 = 104, then 102; z is 50 + 4 = 54, then 52 and 50. Index k is
  // row * Width + column, so index 4 is row 1, column 1, at (102, 0, 52).
  std::vector<Spawned> v;
  for (float x : {104.f, 102.f})
    for (float z : {54.f, 52.f, 50.f}) v.push_back({path, {x, 0, z}});
  return v;
}
std::vector<Spawned> Replace(std::vector<Spawned> v, size_t k, Spawned s) {
  v[k] = s;
  return v;
}

// Valid indices for the 2 x 3 grid run from 0 to 5, so 6 is the first one outside it. The box
// shooter is expected 10 further on x and 15 up from its cell, (104, 0, 54) becoming (114, 15,
// 54), and it wins over a runner given the same index.
TEST(CheckPointGrid, SpawnsItsCellsRowByRow) {
  using T = CheckPoint::EnemyType;
  const Vector3 at{100, 0, 50};
  struct Case {
    const char* name;
    Vector3 at;
    GridData grid;
    T type;
    std::vector<Spawned> want;
  };
  const GridData g = Grid(4, 2, 3);
  const Case cases[] = {
      {"plain grid", at, g, T::normalEnemy, SixCells("Shooter")},
      {"runner at index 4", at, WithRunner(g, 4), T::normalEnemy,
       Replace(SixCells("Shooter"), 4, {"Runner", {102, 0, 52}})},
      {"box shooter at index 0 stands raised and aside", at, WithBox(g, 0), T::normalEnemy,
       Replace(SixCells("Shooter"), 0, {"ShooterOnBox", {114, 15, 54}})},
      {"a cell named twice holds the box shooter", at, WithRunner(WithBox(g, 1), 1), T::normalEnemy,
       Replace(SixCells("Shooter"), 1, {"ShooterOnBox", {114, 15, 52}})},
      {"an index beyond the grid places nothing special", at, WithRunner(WithBox(g, 10), 6), T::normalEnemy,
       SixCells("Shooter")},
      {"indices without their flags place nothing special", at, [&] {
         // Set by hand because WithBox() and WithRunner() would switch the flags on as well.
         GridData n = g;
         n.BoxEnemySpawnIndex = 0;
         n.RunnerEnemySpawnIndex = 4;
         return n;
       }(),
       T::normalEnemy, SixCells("Shooter")},
      {"a none checkpoint still spawns shooters", at, g, T::none, SixCells("Shooter")},
      {"boss 1 x 1", at, Grid(4, 1, 1), T::boss, {{"SaberBoss", {104, 0, 54}}}},
      {"the grid stands on the world's floor", {100, 7, 50}, Grid(0, 1, 2), T::normalEnemy,
       {{"Shooter", {100, 0, 50}}, {"Shooter", {100, 0, 48}}}},
      {"no rows", at, Grid(4, 0, 3), T::normalEnemy, {}},
      {"negative rows", at, Grid(4, -1, 3), T::normalEnemy, {}},
      {"no columns", at, Grid(4, 2, 0), T::normalEnemy, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world per case, since SpawnedIn() collects all still enemies in the world and would
    // pick up those of the case before.
    test::TestWorld tw{0.02};
    RegisterStillEnemies(tw.world());
    CheckPoint* cp = MakeCheckPoint(tw, c.at, c.grid, c.type);
    cp->SpawnEnemies();
    EXPECT_EQ(SpawnedIn(tw), c.want);
    // The total has to be right as soon as SpawnEnemies() returns, with no frame in between; grids
    // without rows or columns give 0.
    EXPECT_EQ(cp->TotalEnemies(), static_cast<int>(c.want.size()));
  }
}

// Kills every spawned enemy through its interface, one by one; returns after which kill
// (1-based) the checkpoint completed, 0 for never.
int CompletedAfterKill(test::TestWorld& tw, CheckPoint* cp, int* completions) {
  // The handler below refers to these locals, so the checkpoint must not complete again after this
  // function has returned.
  int at = 0, kill = 0;
  cp->CheckPointCompleteAction.Add([&] {
    ++*completions;
    // The kill counter is raised before Kill(), so a completion raised inside the sixth Kill()
    // records 6. A repeated completion would overwrite this value, which is why the completions
    // are also counted separately.
    at = kill;
  });
  // The list is taken once before the first kill. Dead enemies stay in memory until the frame
  // ends, so its pointers hold through the loop, and the Step() afterwards removes them.
  for (StillEnemy* e : StillEnemiesInOrder(tw.world())) {
    ++kill;
    e->Kill();
  }
  tw.Step();
  return at;
}

TEST(CheckPointDeaths, CompletesOnTheLastDeathUnlessNone) {
  using T = CheckPoint::EnemyType;
  struct Case {
    const char* name;
    GridData grid;
    T type;
    int completedAfter;
  };
  const Case cases[] = {
      {"shooters", Grid(4, 2, 3), T::normalEnemy, 6},
      {"boss 1 x 1", Grid(4, 1, 1), T::boss, 1},
      {"none never completes", Grid(4, 2, 3), T::none, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld tw{0.02};
    RegisterStillEnemies(tw.world());
    CheckPoint* cp = MakeCheckPoint(tw, {100, 0, 50}, c.grid, c.type);
    cp->SpawnEnemies();
    tw.Step();  // the enemies start
    int completions = 0;
    EXPECT_EQ(CompletedAfterKill(tw, cp, &completions), c.completedAfter);
    // A completedAfter of 0 stands for no completion, so it doubles as the expected count; any
    // other value means exactly one.
    EXPECT_EQ(completions, c.completedAfter ? 1 : 0);
    // Holds for the none type too: its six deaths are counted although they complete nothing.
    EXPECT_EQ(cp->KilledEnemies(), cp->TotalEnemies());
    EXPECT_TRUE(tw->FindObjectsOfType<StillEnemy>().empty());
  }
}

TEST(CheckPointDeaths, CompletionWithoutSubscribersIsHarmless) {
  test::TestWorld tw{0.02};
  RegisterStillEnemies(tw.world());
  CheckPoint* cp = MakeCheckPoint(tw, {0, 0, 0}, Grid(0, 1, 1), CheckPoint::EnemyType::normalEnemy);
  cp->SpawnEnemies();
  // No frame runs between the spawn and this kill, so the death must be counted without waiting
  // for one.
  StillEnemiesInOrder(tw.world())[0]->Kill();
  EXPECT_EQ(cp->KilledEnemies(), 1);
}

TEST(CheckPointGrid, AMissingTemplateStopsTheSpawningWithOneError) {
  test::TestWorld tw{0.02};
  // With the runner's path left unregistered, cells 0 to 3 are filled and the spawning stops at
  // index 4, leaving cell 5 empty although its own template exists.
  RegisterStillEnemies(tw.world(), {"Shooter"});
  CheckPoint* cp = MakeCheckPoint(tw, {100, 0, 50}, WithRunner(Grid(4, 2, 3), 4), CheckPoint::EnemyType::normalEnemy);
  cp->SpawnEnemies();
  std::vector<Spawned> firstFour = SixCells("Shooter");
  // The first four cells are the whole row at x 104 and the first cell of the next row, (102, 0,
  // 54).
  firstFour.resize(4);
  EXPECT_EQ(SpawnedIn(tw), firstFour);
  EXPECT_EQ(cp->TotalEnemies(), 4);
  int errors = 0;
  for (const std::string& line : tw.LogLines())
    if (line.find("\"Runner\"") != std::string::npos) ++errors;  // one line names it, no other
  EXPECT_EQ(errors, 1);
  // The game goes on: the four made so far still count.
  int completions = 0;
  EXPECT_EQ(CompletedAfterKill(tw, cp, &completions), 4);
}

}  // namespace

namespace {

// Each case reads into a fresh GridData, and failures are matched by a part of the message, which
// starts from the name passed in, as in gridData.Length. The value -2147483649 is one below the
// smallest 32-bit int, so it cannot fit the field and must be refused.
TEST(GridDataJson, ReadsTheFieldsAndNamesAWrongOne) {
  struct Case {
    const char* name;
    Json json;
    bool ok;
    const char* whereHas;  // part of the message on failure
  };
  const Case cases[] = {
      {"complete", Json{{"GridSize", 4}, {"Length", 2}, {"Width", 3}, {"SpawnBoxEnemy", true},
                        {"BoxEnemySpawnIndex", 0}, {"SpawnRunnerEnemy", false}, {"RunnerEnemySpawnIndex", 4}},
       true, ""},
      {"a float count", Json{{"Length", 2.5}}, false, "gridData.Length: expected an integer from 1 to 16, got 2.5"},
      {"a number for a flag", Json{{"SpawnRunnerEnemy", 1}}, false, "gridData.SpawnRunnerEnemy"},
      {"a misspelt key", Json{{"Lenght", 3}}, false, "gridData.Lenght: unknown key"},
      {"a side that never completes", Json{{"Width", 0}}, false, "gridData.Width"},
      {"a side past the cap", Json{{"Width", 10000000}}, false, "gridData.Width"},
      {"wider than an int", Json{{"Length", -2147483649LL}}, false, "gridData.Length"},
      {"not an object", Json::array(), false, "object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridData g;
    std::string where;
    EXPECT_EQ(ReadFields(c.json, g, "gridData", &where), c.ok);
    EXPECT_NE(where.find(c.whereHas), std::string::npos) << where;
    if (c.ok) {
      EXPECT_EQ(g.GridSize, 4);
      EXPECT_EQ(g.Width, 3);
      EXPECT_TRUE(g.SpawnBoxEnemy);
      EXPECT_EQ(g.RunnerEnemySpawnIndex, 4);
    }
  }
}

}  // namespace
