#pragma once
// "DuelOverlay": the boss duel's layer of the interface, under the HUD: the slow-motion vignette
// and the quick-time prompt (a pointing hand that swipes the demanded way, and that side's
// arrows with "SWIPE LEFT" or "SWIPE RIGHT"). Its clips are animations/QuicktimePrompt.json.
namespace engine {
class World;
}

namespace content {

class Tuning;

void BuildDuelOverlay(engine::World& world, const Tuning& tuning);

}  // namespace content
