/*
 * Runs the fan as one unit: rotor, hitting box and gust are switched together, and a character
 * that hits the box is killed with a push away from the hub. Start looks up the rotor and box on
 * its own object before switching them off, and later changes go through the same Switch.
 */
#include "src/traps/Fan.h"

#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/render/ParticleSystem.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/input/CharacterBehaviour.h"
#include "src/traps/AutoMoveAndRotate.h"

using namespace engine;

void Fan::Start() {
  autoRotateComponent = GetComponent<AutoMoveAndRotate>();
  collider = GetComponent<BoxCollider>();
  DisableRotation();
}

void Fan::EnableRotation() { Switch(true); }

void Fan::DisableRotation() { Switch(false); }

void Fan::Switch(bool on) {
  if (AutoMoveAndRotate* rotor = autoRotateComponent.get()) rotor->SetEnabled(on);
  if (BoxCollider* c = collider.get()) c->SetEnabled(on);
  // Rotor and box are set before this check because m_running starts false: the stop made in Start
  // would otherwise return early and leave them on. Repeated calls end here, so the gust and the
  // trace follow real changes only.
  if (on == m_running) return;
  m_running = on;
  if (ParticleSystem* gust = updraft.get()) on ? gust->Play() : gust->Stop();
  if (world().trace().enabled())
    world().trace().Emit("fan", Json{{"event", on ? "on" : "off"}, {"name", gameObject().name()}});
}

void Fan::OnCollisionBegin(const Collision& collision) {
  if (!collision.gameObject) return;
  auto* character = collision.gameObject->GetComponent<CharacterBehaviour>();
  if (!character) return;
  const Vector3 other = collision.gameObject->transform().position();
  const Vector3 self = transform().position();
  // Not normalised: the farther from the hub, the harder the knock.
  const Vector3 d(other.x - self.x, 2, other.z - self.z);
  // The cause is set before the kill so that code run by KillCharacter already finds it.
  if (auto* enemy = dynamic_cast<EnemyBehaviour*>(character)) enemy->killCause = KillCause::Fan;
  character->KillCharacter(force, d);
}
