// The same scene (200 dynamic bodies, 50 triggers, a static floor) stepped through the
// engine's PhysicsWorld and through raw Bullet. Each iteration builds the scene untimed and
// times kSteps steps from the drop to rest. After the benchmarks, an interleaved comparison
// prints the median engine/raw ratio per step.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/Timing.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr int kBodies = 200;
constexpr int kTriggers = 50;
constexpr int kSteps = 250;
constexpr float kDt = 0.02f;

// Body i: a sphere (even) or a cube (odd) on a 10 x 20 grid, staggered in height.
engine::Vector3 BodyPos(int i) { return {(i % 10) * 1.5f - 7.0f, 2.0f + (i % 3) * 1.2f, (i / 10) * 1.5f - 15.0f}; }
// Trigger j: a flat slab across part of the grid, 1 unit above the floor.
engine::Vector3 TriggerPos(int j) { return {(j % 5) * 3.0f - 6.0f, 1.0f, (j / 5) * 3.0f - 15.0f}; }
const engine::Vector3 kTriggerSize{2.5f, 0.5f, 2.5f};

struct Counter : engine::Component {
  int hits = 0;
  void OnTriggerBegin(engine::Collider&) override { ++hits; }
};

std::unique_ptr<engine::World> BuildEngineScene() {
  using namespace engine;
  auto world = std::make_unique<World>(WorldOptions{.quiet = true});
  auto* floor = world->CreateObject("floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
  for (int j = 0; j < kTriggers; ++j) {
    auto* t = world->CreateObject("trigger");
    t->transform().SetPosition(TriggerPos(j));
    auto* c = t->AddComponent<BoxCollider>();
    c->SetSize(kTriggerSize);
    c->SetIsTrigger(true);
    t->AddComponent<Counter>();
  }
  for (int i = 0; i < kBodies; ++i) {
    auto* b = world->CreateObject("body");
    b->transform().SetPosition(BodyPos(i));
    if (i % 2 == 0)
      b->AddComponent<SphereCollider>()->SetRadius(0.5f);
    else
      b->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    b->AddComponent<Rigidbody>();
  }
  world->System<PhysicsWorld>();
  return world;
}

// Kept out of line so instruction-count profiles can attribute it.
[[gnu::noinline]] void RunEngine(engine::World& world) {
  engine::PhysicsWorld& pw = world.System<engine::PhysicsWorld>();
  for (int s = 0; s < kSteps; ++s) pw.OnPhysicsStep(kDt);
}

void EngineStep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = BuildEngineScene();
    state.ResumeTiming();
    RunEngine(*world);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["step_us"] =
      benchmark::Counter(static_cast<double>(kSteps), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape floorShape{btVector3(50, 0.5f, 50)};
  btBoxShape triggerShape{btVector3(1.25f, 0.25f, 1.25f)};
  btSphereShape sphere{0.5f};
  btBoxShape cube{btVector3(0.5f, 0.5f, 0.5f)};
  btCollisionObject floor;
  std::vector<std::unique_ptr<btCollisionObject>> triggers;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btTransform> poses;

  RawScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    floor.setCollisionShape(&floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addCollisionObject(&floor, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    for (int j = 0; j < kTriggers; ++j) {
      auto t = std::make_unique<btCollisionObject>();
      t->setCollisionShape(&triggerShape);
      const engine::Vector3 p = TriggerPos(j);
      t->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      t->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(t.get(), 1 << 6, btBroadphaseProxy::AllFilter);
      triggers.push_back(std::move(t));
    }
    for (int i = 0; i < kBodies; ++i) {
      btCollisionShape* shape = i % 2 == 0 ? static_cast<btCollisionShape*>(&sphere) : &cube;
      btVector3 inertia;
      shape->calculateLocalInertia(1, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
      const engine::Vector3 p = BodyPos(i);
      info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
      info.m_angularDamping = 1 - std::exp(-0.05f);
      auto b = std::make_unique<btRigidBody>(info);
      world.addRigidBody(b.get());
      bodies.push_back(std::move(b));
    }
    poses.resize(kBodies);
  }
  ~RawScene() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& t : triggers) world.removeCollisionObject(t.get());
    world.removeCollisionObject(&floor);
  }
  // One step as a plain Bullet game would do it: step, read poses, scan touching pairs.
  // Kept out of line so instruction-count profiles can attribute it.
  [[gnu::noinline]] int Step() {
    world.stepSimulation(kDt, 0, kDt);
    for (int i = 0; i < kBodies; ++i) poses[i] = bodies[i]->getWorldTransform();
    int touching = 0;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(m);
      for (int k = 0; k < mf->getNumContacts(); ++k)
        if (mf->getContactPoint(k).getDistance() <= 0.005f) {
          ++touching;
          break;
        }
    }
    return touching;
  }
};

void RunRaw(RawScene& scene) {
  int touching = 0;
  for (int s = 0; s < kSteps; ++s) touching += scene.Step();
  benchmark::DoNotOptimize(touching);
}

void RawStep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<RawScene>();
    state.ResumeTiming();
    RunRaw(*scene);
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["step_us"] =
      benchmark::Counter(static_cast<double>(kSteps), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

BENCHMARK(RawStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EngineStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);



// The machine may be busy with other work: time raw and engine back to back in each round
// (alternating which goes first), on this thread's CPU clock, and report medians.
void CompareInterleaved(int rounds) {
  std::vector<double> raw, eng, ratio;
  for (int r = 0; r < rounds; ++r) {
    auto scene = std::make_unique<RawScene>();
    auto world = BuildEngineScene();
    double tRaw = 0, tEng = 0;
    for (int pass = 0; pass < 2; ++pass) {
      const bool rawNow = (pass == 0) == (r % 2 == 0);
      const double t0 = bench::ThreadSeconds();
      if (rawNow)
        RunRaw(*scene);
      else
        RunEngine(*world);
      (rawNow ? tRaw : tEng) = bench::ThreadSeconds() - t0;
    }
    raw.push_back(tRaw * 1e3 / kSteps);
    eng.push_back(tEng * 1e3 / kSteps);
    ratio.push_back(tEng / tRaw);
  }
  std::printf("physics step (%d bodies, %d triggers, floor), %d interleaved rounds, medians:\n"
              "  raw %.4f ms/step, engine %.4f ms/step, engine/raw %.3f (target <= 1.10)\n",
              kBodies, kTriggers, rounds, bench::Median(raw), bench::Median(eng), bench::Median(ratio));
}

}  // namespace

// --rounds=N sets the interleaved comparison's rounds (0 skips it); other flags go to
// Google Benchmark.
int main(int argc, char** argv) {
  const int rounds = bench::TakeRounds(argc, argv, 15);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (rounds > 0) CompareInterleaved(rounds);
  benchmark::Shutdown();
  return 0;
}
