#pragma once
// Demo scenes behind `deflect --demo NAME`, for trying engine pieces on their own.
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace content {

using DemoBuilder = void (*)(engine::World&);

struct DemoEntry {
  std::string_view name;
  std::string_view description;
  DemoBuilder build;
};

// Every demo, in the order --help lists them.
const std::vector<DemoEntry>& Demos();
const DemoEntry* FindDemo(std::string_view name);

// One per file in this folder.
void BuildCoreDemo(engine::World& world);    // routines, delayed calls, time scale
void BuildRenderDemo(engine::World& world);  // lit shadowed figures, particles, glowing blade
void BuildUiDemo(engine::World& world);      // widget gallery
void BuildSliceDemo(engine::World& world);   // mesh cutting, two pieces then four
void BuildPlayerDemo(engine::World& world);  // the player's figure in each of its clips
void BuildBossDemo(engine::World& world);    // the saber boss's clips side by side

}  // namespace content
