#include "tests/support/BusiestCheckpoint.h"

#include "engine/physics/Collider.h"

namespace engine::test {

BusiestCheckpoint::BusiestCheckpoint(int level, const std::string& dataDir, double frameTime)
    : play_(level, dataDir, frameTime) {
  int most = -1;
  for (int k = 0; k < play_.checkpointCount(); ++k)
    if (play_.GridEnemies(k) > most) {
      most = play_.GridEnemies(k);
      checkpoint_ = k;
    }
  if (!play_.ReachCheckpoint(checkpoint_)) return;
  enemies_ = play_.Alive(checkpoint_);
  // The shooters fire for as long as the frames are played, aimed at the player's hit zone. Its
  // trigger is off, so their bullets pass the player by: no life is lost and no fail screen ends
  // the fight; each goes back to its pool after its longest flight. By then everything that
  // grows on first use has grown.
  if (GameObject* zone = world().Find("HitZone"))
    if (auto* trigger = zone->GetComponent<Collider>()) trigger->SetEnabled(false);
  for (int i = 0; i < 60; ++i) Frame();
}

}  // namespace engine::test
