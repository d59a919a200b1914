#pragma once
// How the saber cuts down a walking enemy: a fast stroke of the finger across the enemy's body
// on screen, while the enemy stands within the saber's reach of the player, throws it down
// along the stroke (its KillCharacter(force, direction): the basic enemy leaves a ragdoll),
// reported as a slice. One stroke cuts every enemy it crosses. Sits on the enemy's object and
// hears the touch reader like any listener.
#include "engine/core/DataContract.h"
#include "engine/math/Vector.h"
#include "src/input/InputBehaviour.h"

class EnemyBehaviour;

class StrokeCut : public InputBehaviour {
 public:
  float reach = 8;         // units between the enemy and the player
  float minSpeed = 1500;   // pixels per real second the finger must move
  float slack = 70;        // pixels beside the body's centre line that still cut
  float force = 7;         // units per second the body is thrown at
  float bodyHeight = 1.8f; // units, feet to crown, before the object's scale

  static void Describe(engine::Contract<StrokeCut>& c) {
    c.Field("reach", &StrokeCut::reach, {0, 100}, "units", "how far from the player the saber cuts")
        .Field("minSpeed", &StrokeCut::minSpeed, {0, 100000}, "pixels per second",
               "how fast the finger must move for a stroke to cut")
        .Field("slack", &StrokeCut::slack, {0, 1000}, "pixels", "how far beside the body a stroke still cuts")
        .Field("force", &StrokeCut::force, {0, 100}, "units per second", "how hard a cut body is thrown");
  }

  // Whether the screen segment from a to b (pixels) passes over the body now, the camera's view.
  bool Crosses(engine::Vector2 a, engine::Vector2 b) const;

  void Start() override;
  using InputBehaviour::TouchBegan;
  using InputBehaviour::TouchEnd;
  void TouchBegan(const engine::Touch& touch) override;
  void TouchesMoved(const engine::Touch& touch) override;
  void TouchEnd(const engine::Touch& touch) override;

 private:
  engine::Vector2 m_last{0, 0};  // the finger at the previous touch event
  bool m_tracking = false;
  void Stroke(engine::Vector2 to);
  void Cut(EnemyBehaviour& enemy, engine::Vector2 along);
};
