#pragma once
// The four screens of the game (home, game play, end, fail) on one overlay canvas, with the
// panel stack and the screens' controller wired to them.
namespace engine {
class World;
}
class GameManager;

namespace content {


void BuildScreens(engine::World& world, GameManager* gameManager);

}  // namespace content
