#pragma once
// The four screens of the game (home, game play, end, fail) on one overlay canvas, with the
// panel stack and the screens' controller wired to them, and the feedback drawn over them.
#include <string_view>

namespace engine {
class World;
}
class GameManager;

namespace content {

class Tuning;

// The burst shown on the throw gauge when the saber throw unlocks.
inline constexpr std::string_view kUnlockBurstTemplate = "UnlockBurst";

void BuildScreens(engine::World& world, GameManager* gameManager, const Tuning& tuning);
// "HUDFeedback": the health bars' easing and the interface bursts, over the screens.
void BuildHud(engine::World& world, const Tuning& tuning);
// Interface templates instantiated during play.
void RegisterScreenTemplates(engine::World& world);

}  // namespace content
