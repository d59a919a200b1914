#include "src/sword/Sword.h"

#include "engine/core/World.h"

using namespace engine;

Sword* Sword::instance = nullptr;
bool Sword::CanMove = true;

void Sword::OnCreate() {
  if (instance && instance != this) {
    // A second saber removes itself.
    Destroy(&gameObject());
    return;
  }
  instance = this;
}

void Sword::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Sword::Enable() {
  if (GameObject* mesh = saberMeshObject.get()) mesh->SetActive(true);
}

void Sword::Disable() {
  if (GameObject* mesh = saberMeshObject.get()) mesh->SetActive(false);
}
