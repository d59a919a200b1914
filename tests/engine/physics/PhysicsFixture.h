#pragma once
// Small scene-building helpers shared by the physics tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

namespace engine::test {

// Records every contact event its object receives, as "<kind>:<other object's name>".
// The log is shared so a test can read it after the probe's object is gone.
struct ContactProbe : Component {
  std::shared_ptr<std::vector<std::string>> shared = std::make_shared<std::vector<std::string>>();
  std::vector<std::string>& log = *shared;
  std::vector<Collision> collisions;
  void OnCollisionBegin(const Collision& c) override {
    log.push_back("collision:" + c.gameObject->name());
    collisions.push_back(c);
  }
  void OnTriggerBegin(Collider& o) override { log.push_back("begin:" + o.name()); }
  void OnTriggerStay(Collider& o) override { log.push_back("stay:" + o.name()); }
  void OnTriggerEnd(Collider& o) override { log.push_back("end:" + o.name()); }
  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : log) n += e == entry;
    return n;
  }
};

// A headless world with one physics step per frame, and shape helpers.
class Scene {
 public:
  TestWorld tw{0.02f};

  GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
    auto* go = tw->CreateObject(name);
    go->transform().SetPosition(pos);
    auto* c = go->AddComponent<BoxCollider>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return go;
  }
  GameObject* Ball(const std::string& name, Vector3 pos, float radius = 0.5f, bool gravity = false) {
    auto* go = tw->CreateObject(name);
    go->transform().SetPosition(pos);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    go->AddComponent<Rigidbody>()->SetUseGravity(gravity);
    return go;
  }
  GameObject* Floor() { return Box("floor", {0, -0.5f, 0}, {40, 1, 40}); }
};

inline std::shared_ptr<Mesh> CubeMesh(float half = 0.5f) {
  auto m = std::make_shared<Mesh>();
  std::vector<Vector3> v;
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
  m->SetVertices(v);
  return m;
}

}  // namespace engine::test
