/*
 * Gives planners pixel positions of widgets, through the world's WidgetLocator service, and swipes
 * on the shared finger.
 */
#include "src/autoplay/BotContext.h"

#include "engine/core/World.h"
#include "engine/platform/WidgetLocator.h"

using namespace engine;

std::optional<Vector2> BotContext::WidgetCentre(std::string_view objectName) const {
  const WidgetLocator* locator = world.GetService<WidgetLocator>();
  return locator ? locator->ScreenCenterOf(objectName) : std::nullopt;
}

// A length of 0.12 on 1920 pixels draws about 230, 115 either side.
void BotContext::Flick(Vector2 direction) const {
  const Vector2 centre = finger.down() ? finger.position() : RestPoint();
  const Vector2 half = direction * (FlickLength() * 0.5f);
  finger.Stroke(centre - half, centre + half);
}
