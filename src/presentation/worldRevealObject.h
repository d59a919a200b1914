#pragma once
// worldRevealObject: publishes where its object stands as the global shader vector
// "_PlayerPos" (x, y, z, 0) every frame, the centre of the "Reveal" shader's visible world.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class worldRevealObject : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Object;  // authored, not read

  // After every update moved the object, so the frame draws where it stands now.
  void LateTick() override;
};
