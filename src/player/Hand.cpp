#include "src/player/Hand.h"

#include "engine/core/World.h"

using namespace engine;

Hand* Hand::instance = nullptr;

void Hand::OnCreate() {
  if (instance && instance != this) {
    Destroy(&gameObject());
    return;
  }
  instance = this;
}

void Hand::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Hand::Enable() {
  if (GameObject* mesh = handMeshObject.get()) mesh->SetActive(true);
}

void Hand::Disable() {
  if (GameObject* mesh = handMeshObject.get()) mesh->SetActive(false);
}
