#pragma once
// Keeps the player figure's right arm reaching for the saber's grip after the animator has
// posed it, so the hand in view holds the blade wherever the finger moves it. The arm follows
// only while the figure idles or walks and the saber is near; dancing and dying play as authored.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

class SaberGrip : public engine::Component {
 public:
  engine::Ref<engine::GameObject> arm;  // the shoulder joint; the arm hangs along its -y
  float armLength = 0.6f;              // units from the shoulder to the wrist, unstretched
  // Where the wrist meets the hilt, in the saber's space (the fist's lower edge).
  engine::Vector3 gripPoint{0, -0.16f, 0.02f};
  float maxStretch = 1.6f;  // longest reach as a multiple of armLength; beyond it the arm lets go
  // Across the arm while it holds the saber: the saber's fist is smaller than the figure's hand
  // would be (the saber is sized for the view), so the wrist that meets it is thinner.
  float gripThickness = 0.5f;

  void LateTick() override;
};
