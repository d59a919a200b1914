#pragma once
// How a finger presses a floor button in a portrait touch game: a touch that begins on the
// button's place on screen, while the player stands within reach of it, puts the player's foot
// on it (PlayerFoot) until the finger leaves the screen. Sits on the button's trigger object;
// the button itself (FanButton) then reacts to the foot as to the player standing on it.
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "src/input/InputBehaviour.h"

class PlayerFoot;

class TouchFloorButton : public InputBehaviour {
 public:
  float pickRadius = 130;  // pixels around the button's centre on screen
  float reach = 6;         // units from the player's object to the button

  // The player's foot; taken from the game manager's player before the first frame when empty.
  engine::Ref<PlayerFoot> foot;

  bool holding() const { return m_holding; }

  static void Describe(engine::Contract<TouchFloorButton>& c) {
    c.Field("pickRadius", &TouchFloorButton::pickRadius, {1, 1000}, "pixels",
            "how far from the button's centre on screen a touch still presses it")
        .Field("reach", &TouchFloorButton::reach, {0, 100}, "units",
               "how far from the player a button can still be pressed");
  }

  void Start() override;
  void Tick() override;
  using InputBehaviour::TouchBegan;
  using InputBehaviour::TouchEnd;
  void TouchBegan(const engine::Touch& touch) override;
  void TouchEnd(const engine::Touch& touch) override;

 private:
  bool m_holding = false;
  void Release();
};
