/*
 * Translates the player's trigger contacts into fan starts and stops and moves the cap between two
 * positions worked out once in Start.
 */
#include "src/traps/FanButton.h"

#include "engine/physics/Collider.h"
#include "src/player/PlayerCharacter.h"
#include "src/traps/Fan.h"

using namespace engine;

namespace {
bool IsPlayer(Collider& other) { return other.gameObject().GetComponent<PlayerCharacter>() != nullptr; }
}  // namespace

void FanButton::Start() {
  if (GameObject* cap = button.get()) m_originalPos = cap->transform().position();
  // The offset is added in world axes, so a turned button does not turn it.
  m_pressedPos = m_originalPos + pressedOffset;
}

void FanButton::OnTriggerBegin(Collider& other) { Press(other); }

// Pressing again on each stay contact is harmless: the cap goes to a fixed position instead of
// being shifted again, and a running fan does not restart its gust.
void FanButton::OnTriggerStay(Collider& other) { Press(other); }

void FanButton::Press(Collider& other) {
  if (!IsPlayer(other)) return;
  if (Fan* f = fan.get()) f->EnableRotation();
  if (GameObject* cap = button.get()) cap->transform().SetPosition(m_pressedPos);
}

void FanButton::OnTriggerEnd(Collider& other) {
  // A player going with its scene (a reload, the end of the run) does not step off.
  if (!IsPlayer(other) || other.gameObject().destroyPending()) return;
  if (Fan* f = fan.get()) f->DisableRotation();
  if (GameObject* cap = button.get()) cap->transform().SetPosition(m_originalPos);
}
