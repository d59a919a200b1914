#pragma once
// Marks the saber boss's blade and names its owner; it has no behaviour of its own (the duel is
// decided by swipes, not by the blades touching).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SaberBoss;

class SaberBossSword : public engine::Component {
 public:
  engine::Ref<SaberBoss> m_saberBoss;
};
