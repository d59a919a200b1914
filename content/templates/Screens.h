#pragma once
// The four screens of the game (home, game play, end, fail) on one overlay canvas, with the
// panel stack and the screens' controller wired to them.
namespace engine {
class World;
}
class GameManager;

#include <string_view>

namespace content {

// The burst shown on the throw gauge when the saber throw unlocks.
inline constexpr std::string_view kUnlockBurstTemplate = "UnlockBurst";

void BuildScreens(engine::World& world, GameManager* gameManager);
// Interface templates instantiated during play.
void RegisterScreenTemplates(engine::World& world);

}  // namespace content
