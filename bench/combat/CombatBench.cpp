// The real game scene in a fight, headless and optimised: a level's busiest checkpoint topped
// up to 12 shooters, every one of them firing (not only the turn holder) fast enough to keep about 40 bullets in flight, while a
// scripted finger sweeps the saber across the lower screen and lifts now and then. After a
// warm-up it measures every frame: the game's own work (the frame less the time inside
// Bullet's step and Detour's crowd update), heap allocations, bullets in flight, and whether
// any pool grew or anything was made. Goals: own work <= 0.3 ms a frame, 0 allocations, no
// pool growth.
//
//   combat_bench [--frames N] [--warmup N] [--level L] [--interval S]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "src/enemies/Shooter.h"
#include "src/game/SpawnManager.h"
#include "src/presentation/ObjectPooler.h"
#include "src/projectiles/Bullet.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/BusiestCheckpoint.h"

using namespace engine;

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kShooters = 12;

struct Options {
  int frames = 1200, warmup = 600, level = 10;  // the finale opens with the largest group of shooters
  float interval = 1.8f;  // game seconds between two shots of one shooter: about 40 in flight
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Tops the checkpoint up to kShooters with more shooters in a row behind it, and sets every
// shooter's pace.
int ArmShooters(World& world, float interval) {
  std::vector<Shooter*> shooters = world.FindObjectsOfType<Shooter>();
  if (shooters.empty()) return 0;
  Vector3 behind = shooters.front()->transform().position() + Vector3(0, 0, 4);
  for (int i = static_cast<int>(shooters.size()); i < kShooters; ++i) {
    float x = (static_cast<float>(i % 6) - 2.5f) * 1.6f;
    world.Instantiate("Shooter", behind + Vector3(x, 0, 2.0f * static_cast<float>(i / 6)), quat::identity);
  }
  shooters = world.FindObjectsOfType<Shooter>();
  for (Shooter* s : shooters) s->minWaitTime = s->maxWaitTime = interval;
  return static_cast<int>(shooters.size());
}

// The game hands one shooter the turn at a time; the bench gives it to all of them, outside
// the measured frame, to keep the air full of bullets.
void EveryoneShoots(const std::vector<Ref<Shooter>>& shooters) {
  for (const Ref<Shooter>& s : shooters)
    if (Shooter* shooter = s.get()) shooter->EnableShooting();
}

// Bullets in flight, and how many of them the saber has turned back.
std::pair<int, int> BulletsInFlight(const ObjectPooler& pooler) {
  int n = 0, deflected = 0;
  for (const auto& copy : pooler.PoolObjectList[static_cast<size_t>(PoolId::RifleBullets)].m_PoolList)
    if (copy && copy->activeSelf()) {
      ++n;
      if (const Bullet* b = copy->GetComponent<Bullet>(); b && !b->CanDamage()) ++deflected;
    }
  return {n, deflected};
}

size_t PoolCopies(const ObjectPooler& pooler) {
  size_t n = 0;
  for (const PoolObject& p : pooler.PoolObjectList) n += p.m_PoolList.size();
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0) o.frames = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--warmup") == 0) o.warmup = std::max(0, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--level") == 0) o.level = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--interval") == 0) o.interval = static_cast<float>(std::atof(argv[i + 1]));
  }
  test::BusiestCheckpoint scene(o.level - 1, DEFLECT_BUILTIN_DATA_DIR, kFrameTime);
  if (!scene.ok()) {
    std::fprintf(stderr, "combat_bench: %s\n", scene.error().c_str());
    return 1;
  }
  World& world = scene.world();
  const int shooters = ArmShooters(world, o.interval);
  std::vector<Ref<Shooter>> armed;
  for (Shooter* s : world.FindObjectsOfType<Shooter>()) armed.emplace_back(s);
  ObjectPooler* pooler = ObjectPooler::instance;
  if (!pooler || shooters == 0) {
    std::fprintf(stderr, "combat_bench: no pools or no shooters at the busiest checkpoint\n");
    return 1;
  }
  PhysicsWorld& physics = world.System<PhysicsWorld>();
  NavigationSystem& navigation = world.System<NavigationSystem>();

  int frame = 0;
  for (; frame < o.warmup; ++frame) {
    scene.SweepFinger(frame);
    EveryoneShoots(armed);
    scene.Frame();
  }
  const size_t copies = PoolCopies(*pooler), objects = world.objectCount();
  std::vector<double> own, bullet;
  own.reserve(static_cast<size_t>(o.frames));
  bullet.reserve(static_cast<size_t>(o.frames));
  uint64_t allocations = 0, worstAllocations = 0;
  int fewest = 1 << 30, most = 0;
  double inFlight = 0, turnedBack = 0;
  for (int i = 0; i < o.frames; ++i, ++frame) {
    scene.SweepFinger(frame);
    EveryoneShoots(armed);
    const double physicsBefore = physics.simulationSeconds(), crowdBefore = navigation.crowdSeconds();
    const uint64_t heapBefore = test::HeapAllocations();
    const auto t0 = std::chrono::steady_clock::now();
    scene.Frame();
    const auto t1 = std::chrono::steady_clock::now();
    const uint64_t made = test::HeapAllocations() - heapBefore;
    allocations += made;
    worstAllocations = std::max(worstAllocations, made);
    const double library = (physics.simulationSeconds() - physicsBefore) + (navigation.crowdSeconds() - crowdBefore);
    own.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() - library * 1e6);
    bullet.push_back(library * 1e6);
    const auto [n, deflected] = BulletsInFlight(*pooler);
    fewest = std::min(fewest, n);
    most = std::max(most, n);
    inFlight += n;
    turnedBack += deflected;
  }
  const bool grew = PoolCopies(*pooler) != copies || world.objectCount() != objects;
  std::printf("combat_bench: level %d, %d shooters firing every %.2f s, %d frames after %d of warm-up\n", o.level,
              shooters, static_cast<double>(o.interval), o.frames, o.warmup);
  std::printf("  bullets in flight     mean %.1f, fewest %d, most %d (pool of %zu); deflected by the saber %.1f\n",
              inFlight / o.frames, fewest, most,
              pooler->PoolObjectList[static_cast<size_t>(PoolId::RifleBullets)].m_PoolList.size(), turnedBack / o.frames);
  std::printf("  game's own work       median %.1f us, p95 %.1f us, worst %.1f us a frame (goal <= 300 us)\n",
              Percentile(own, 0.5), Percentile(own, 0.95), Percentile(own, 1.0));
  std::printf("  Bullet + Detour steps median %.1f us a frame\n", Percentile(bullet, 0.5));
  std::printf("  heap allocations      %.2f a frame, worst frame %llu (goal 0)\n",
              static_cast<double>(allocations) / o.frames, static_cast<unsigned long long>(worstAllocations));
  std::printf("  pools and objects     %s\n", grew ? "GREW" : "unchanged");
  return 0;
}
