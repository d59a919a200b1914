#pragma once
// The trace line of a damage receiver taking a hit:
//   {"kind":"hit","target":"player"|NAME,"by":"bullet"|"glove"|"boxingGlove"}
// `target` is "player" for the player's hit zone, else the receiver's or the enemy's object;
// `by` what struck it: a rifle bullet, a glove gun's projectile, a glove trap's punch.
#include <string_view>

namespace engine {
class GameObject;
class World;
}  // namespace engine

void ReportHit(engine::World& world, std::string_view target, std::string_view by);

// "glove" for a glove gun's projectile (pool 1's copies), "bullet" for anything else that flies.
std::string_view ProjectileKind(const engine::GameObject& projectile);
