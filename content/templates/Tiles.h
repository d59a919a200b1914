#pragma once
// The twelve tile templates, registered under their resource paths. Each tile is 30 units
// long along +z from its origin's centre line, so tiles laid 30 apart meet end to end.
// Every tile carries two empty places filled by later content: "CheckPoint" and "Traps".
namespace engine {
class World;
}

namespace content {

void RegisterTileTemplates(engine::World& world);

}  // namespace content
