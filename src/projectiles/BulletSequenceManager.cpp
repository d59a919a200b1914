/*
 * Keeps the shots' patterns in a vector used as a queue: ADDAttackInfo appends, GetCoordinates
 * reads the front and RemoveAttackInfo erases it.
 */
#include "src/projectiles/BulletSequenceManager.h"

#include "engine/core/World.h"

using namespace engine;

BulletSequenceManager* BulletSequenceManager::instance = nullptr;

namespace {

// Enough for every shot of a long stage with no touch end (an idle player): a steady fight
// never grows the queue.
constexpr size_t kReservedPatterns = 1024;

void TracePattern(World& world, const char* event, const AttackCoordinates& coords) {
  if (!world.trace().enabled()) return;
  Json fields = Json::object();
  // A null event leaves the field out, which is how a queued pattern differs from a consumed one
  // in the trace.
  if (event) fields["event"] = event;
  fields["name"] = coords.name;
  world.trace().Emit("pattern", fields);
}

}  // namespace

void BulletSequenceManager::OnCreate() {
  if (!instance) instance = this;
  attackCoordinates.reserve(kReservedPatterns);
}

void BulletSequenceManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void BulletSequenceManager::ADDAttackInfo(std::shared_ptr<const AttackCoordinates> coords) {
  if (!coords) return;
  TracePattern(world(), nullptr, *coords);
  attackCoordinates.push_back(std::move(coords));
}

const std::shared_ptr<const AttackCoordinates>& BulletSequenceManager::GetCoordinates() const {
  // Static because the method returns a reference, which must outlive the call even when the queue
  // is empty.
  static const std::shared_ptr<const AttackCoordinates> none;
  return attackCoordinates.empty() ? none : attackCoordinates.front();
}

void BulletSequenceManager::RemoveAttackInfo(const AttackCoordinates*) {
  if (attackCoordinates.empty()) return;
  TracePattern(world(), "consumed", *attackCoordinates.front());
  // The remaining entries move forward one place and the capacity stays. A reference obtained from
  // GetCoordinates must not be used past this point.
  attackCoordinates.erase(attackCoordinates.begin());
}
