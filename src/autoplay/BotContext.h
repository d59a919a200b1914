#pragma once
// What every planner of the bot works with in a frame: its settings, its finger, the screen.
#include <optional>
#include <string_view>

#include "engine/math/Vector.h"
#include "src/autoplay/AutoplaySettings.h"
#include "src/autoplay/Finger.h"

namespace engine {
class World;
}

struct BotContext {
  engine::World& world;
  const AutoplaySettings& settings;
  Finger& finger;
  float screenWidth, screenHeight;

  // The screen-pixel centre of the widget on the object of that name, as the eye finds a button.
  std::optional<engine::Vector2> WidgetCentre(std::string_view objectName) const;
  // Where the finger rests when it holds the blade and nothing asks for more.
  engine::Vector2 RestPoint() const { return {screenWidth * 0.5f, screenHeight * settings.holdHeight}; }
  float FlickLength() const { return screenHeight * settings.flickLength; }
  // A swipe of the flick's length centred where the finger is (so the roll it passes through
  // swings back), along (dx, dy) (a unit direction, y up).
  void Flick(engine::Vector2 direction) const;
};
